#pragma once
// The connection options the command-line tools share. The password comes from
// VPS_FB_PASSWORD, the first line of --senha-arquivo or Zabrel.Ini, never from the
// command line.
//
// Which database: --banco, else VPS_BANCO, else the Zabrel.Ini of --pasta or of the
// tool's own folder (the tools are installed beside the panel), read by the panel's
// rules: server, folder, store and login. The tool says which one it uses.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace OpcoesComuns
{

struct Conexao {
    QString banco; // "servidor:/caminho/Zabrel.fdb"
    QString usuario;
    QString senhaBanco; // never printed
    int32_t loja = 1;
    int32_t painel = 1;
    QString pasta; // --pasta: the folder of Zabrel.Ini
    QString origemBanco; // where banco came from, for the user: "--banco", a file, ...
    bool usuarioDado = false; // --usuario or VPS_FB_USER
    bool senhaDada = false; // --senha-arquivo or VPS_FB_PASSWORD
    bool lojaDada = false; // --loja
};

// Defaults from env: VPS_BANCO, VPS_FB_USER, VPS_FB_PASSWORD.
void LerAmbiente(Conexao& o, const QProcessEnvironment& env);

// True when args[i] is --banco, --usuario, --senha-arquivo, --loja, --painel or
// --pasta; then i moves past its value, and erro tells what is wrong with it (empty
// when nothing).
bool LerOpcao(const QStringList& args, int& i, Conexao& o, QString& erro);

// With no database given, takes it from Zabrel.Ini in o.pasta, else in
// pastaPrograma (nothing is looked up when both are empty): database name, store
// (unless --loja), user and password (unless given). Returns what is wrong (the file
// missing or unreadable, a store that is not a number); empty when all is well.
QString CompletarComZabrelIni(Conexao& o, const QString& pastaPrograma);

// The message for an option the tool does not know, pointing to the right one: the
// password's variable for "--senha", the spaced form for "--loja=1", the nearest
// known name for a misspelt one.
QString OpcaoDesconhecida(const QString& opcao, const QStringList& conhecidas);
// The options LerOpcao reads.
QStringList OpcoesConexaoConhecidas();

// One line naming the database the tool acts on and where that name came from.
QString TextoBanco(const Conexao& o);

} // namespace OpcoesComuns
