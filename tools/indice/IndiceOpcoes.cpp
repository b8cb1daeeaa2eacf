/*
 * Parses the command line of vps_indice and holds its help text. LerOpcoes takes the environment
 * as a base, lets the arguments override it and finally asks Zabrel.Ini for what is still open,
 * handing the connection options to OpcoesComuns and treating only its own switches here. The
 * first error ends the parsing and is returned as text in erro, so the caller must look at erro
 * before using opcoes.
 */
#include "tools/indice/IndiceOpcoes.h"

namespace Indice
{

// This text repeats facts kept elsewhere: the exit codes of enum Saida, the index name and
// columns, and the order in which defaults are found. A change to one of them has to be made here
// by hand as well.
QString TextoAjuda()
{
    return QStringLiteral(
        "Uso: vps_indice [opções]\n"
        "Verifica se a tabela SENHA tem um índice que atende a consulta do painel de\n"
        "senha (as cinco últimas chamadas da loja e do painel, da mais nova para a mais\n"
        "antiga) e mostra o plano do servidor para essa consulta. Sem o índice, o\n"
        "servidor lê e ordena todo o histórico do painel a cada segundo.\n"
        "Com --criar, cria o índice que falta:\n"
        "  CREATE DESCENDING INDEX IX_SENHA_ULTIMAS ON SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ)\n"
        "e mostra o plano antes e depois. Rodar de novo não muda nada.\n"
        "\n"
        "  --banco SERVIDOR:CAMINHO  banco de dados (padrão: $VPS_BANCO ou o banco do\n"
        "                            Zabrel.Ini de --pasta ou da pasta do programa)\n"
        "  --pasta PASTA             pasta do Zabrel.Ini de onde vêm banco, loja, usuário\n"
        "                            e senha (padrão: a pasta do programa)\n"
        "  --usuario NOME            usuário do banco (padrão: $VPS_FB_USER, o Usuario do\n"
        "                            Zabrel.Ini ou SYSDBA); para criar o índice, o dono\n"
        "                            da tabela ou o SYSDBA\n"
        "  --senha-arquivo ARQUIVO   lê a senha do banco da primeira linha do arquivo\n"
        "                            (padrão: $VPS_FB_PASSWORD, a Senha do Zabrel.Ini ou a\n"
        "                            senha de fábrica); a senha nunca vai na linha de comando\n"
        "  --loja N                  loja cuja consulta é planejada (padrão: LojaPadrao do\n"
        "                            Zabrel.Ini, ou 1)\n"
        "  --painel N                painel cuja consulta é planejada (padrão 1)\n"
        "  --criar                   cria o índice quando nenhum atende a consulta\n"
        "  --versao                  mostra a versão\n"
        "  --help                    mostra esta ajuda\n"
        "\n"
        "Saída: 0 a consulta tem índice (já existia ou foi criado); 1 sem conexão (servidor,\n"
        "caminho, usuário ou senha errados); 2 argumentos inválidos; 3 falta o índice (sem\n"
        "--criar); 4 o banco não tem a tabela SENHA; 5 o usuário não pode criar o índice;\n"
        "6 outro erro do banco de dados.\n");
}

ResultadoOpcoes LerOpcoes(
    const QStringList& args, const QProcessEnvironment& env, const QString& pastaPrograma)
{
    ResultadoOpcoes r;
    Opcoes& o = r.opcoes;
    // Has to precede the loop, since it writes banco and the login without looking at what is
    // there.
    OpcoesComuns::LerAmbiente(o, env);

    // Stores the message and returns a copy of r, so an error can be reported in one statement.
    auto falha = [&r](const QString& msg) {
        r.erro = msg;
        return r;
    };

    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Parsing goes on after this switch, so "--help --xyz" still reports the unknown
            // option.
            o.ajuda = true;
            continue;
        }
        if (a == QLatin1String("--criar")) {
            o.criar = true;
            continue;
        }
        if (a == QLatin1String("--versao")) {
            o.versao = true;
            continue;
        }
        QString erro;
        // On success LerOpcao has moved i onto the option's value, and the loop's own increment
        // then steps past it. The list passed on failure adds this tool's switches, so that
        // "--cria" is answered with "--criar".
        if (!OpcoesComuns::LerOpcao(args, i, o, erro))
            return falha(OpcoesComuns::OpcaoDesconhecida(a,
                OpcoesComuns::OpcoesConexaoConhecidas()
                    + QStringList { QStringLiteral("--criar"), QStringLiteral("--help"),
                        QStringLiteral("--versao") }));
        if (!erro.isEmpty())
            return falha(erro);
    }
    // Leaves before Zabrel.Ini is looked up, so help and version work where that file is missing
    // or unreadable.
    if (o.ajuda || o.versao)
        return r;
    const QString erro = OpcoesComuns::CompletarComZabrelIni(o, pastaPrograma);
    if (!erro.isEmpty())
        return falha(erro);
    return r;
}

} // namespace Indice
