#pragma once
// The panel's poll source over the database worker, the poll as the worker runs it,
// and the registration the start-up loaded.
#include "app/ClienteBanco.h"
#include "panel/OrigemConsulta.h"

class TIBDatabase;
class TMD;

// Runs the poll query on db's default transaction (the main, read-committed one) and
// reads at most kMaxLinhasConsulta rows. Engine errors come back as failures of their
// kind; any other error as an exception failure. Never throws. Runs on the thread that uses db.
// bCadaLinha: every row's name and sequence are read (calls shown one at a time each
// need their own); otherwise only the newest row's.
ResultadoConsulta LerConsulta(TIBDatabase& db, const QString& sSQL, bool bCadaLinha = false);

class OrigemConsultaBanco : public OrigemConsulta
{
public:
    explicit OrigemConsultaBanco(ClienteBanco& cliente, bool bCadaLinha = false)
        : m_cliente(cliente)
        , m_bCadaLinha(bCadaLinha)
    {
    }
    Pedido Pedir(const QString& sSQL, Resposta resposta) override;
    void Cancelar(Pedido pedido) override;

private:
    ClienteBanco& m_cliente;
    bool m_bCadaLinha;
};

CadastroPainel CadastroDe(const TMD& md);
