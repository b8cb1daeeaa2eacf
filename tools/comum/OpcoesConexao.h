#pragma once
// The connection options the command-line tools share. The password comes from
// VPS_FB_PASSWORD or the first line of --senha-arquivo, never from the command line.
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
};

// Defaults from env: VPS_BANCO, VPS_FB_USER, VPS_FB_PASSWORD.
void LerAmbiente(Conexao& o, const QProcessEnvironment& env);

// True when args[i] is --banco, --usuario, --senha-arquivo, --loja or --painel; then
// i moves past its value, and erro tells what is wrong with it (empty when nothing).
bool LerOpcao(const QStringList& args, int& i, Conexao& o, QString& erro);

} // namespace OpcoesComuns
