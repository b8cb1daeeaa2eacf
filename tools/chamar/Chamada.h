#pragma once
// Records calls in table SENHA over the project's database layer: the next sequence
// number of the store and panel (MAX + 1) and the insert run in one transaction.
#include "database/IBX.h"
#include "tools/chamar/ChamarOpcoes.h"

namespace Chamar
{

struct Chamada {
    int32_t seq = 0;
    QString numero;
    QString info;
};

class Chamador
{
public:
    explicit Chamador(const Opcoes& opcoes);
    ~Chamador();

    // Raises EIBError when the connection cannot be opened.
    void Conectar();
    // Records one call; an empty number becomes the call's sequence number. When
    // another caller takes the same sequence number first, tries again with the next.
    // Raises EIBError on a database failure (nothing is recorded then).
    Chamada Chamar(const QString& numero, const QString& info);
    // Whether CADPAINELSENHA has a row for the store and panel (a panel shows only
    // the calls of its own registration). Raises EIBError on a database failure.
    bool PainelCadastrado();
    // Lets go of the connection, also when the server is gone, so that the next call
    // connects again.
    void Desconectar();

private:
    Opcoes m_opcoes;
    TIBDatabase m_db;
    TIBTransaction m_tr;
};

// One line for the user: what failed, in Portuguese, with the engine's own message.
QString DescreverErro(const EIBError& e, const QString& banco, bool aoConectar);

} // namespace Chamar
