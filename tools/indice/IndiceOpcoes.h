#pragma once
// Command line of vps_indice. The connection options and the password work exactly
// as in vps_chamar: the password comes from VPS_FB_PASSWORD or the first line of
// --senha-arquivo, never from the command line.
#include "tools/comum/OpcoesConexao.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace Indice
{

// Exit codes of the tool.
enum Saida : int {
    kPronto = 0, // the poll has an index (found or created)
    kErroConexao = 1, // no connection: wrong server, path, user or password
    kErroArgumentos = 2, // bad command line
    kIndiceAusente = 3, // check only: no index serves the poll
    kTabelaAusente = 4, // the database has no table SENHA
    kSemPermissao = 5, // the user may not create the index
    kErroBanco = 6, // any other database error
};

// loja and painel: the store and panel whose poll is planned.
struct Opcoes : OpcoesComuns::Conexao {
    bool criar = false;
    bool ajuda = false;
    bool versao = false;
};

struct ResultadoOpcoes {
    Opcoes opcoes;
    QString erro; // empty when the command line is valid
};

// args without the program name. Defaults come from env: VPS_BANCO, VPS_FB_USER,
// VPS_FB_PASSWORD.
// Without a database, from Zabrel.Ini in --pasta or pastaPrograma.
ResultadoOpcoes LerOpcoes(const QStringList& args, const QProcessEnvironment& env,
    const QString& pastaPrograma = QString());

QString TextoAjuda();

} // namespace Indice
