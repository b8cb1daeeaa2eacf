/*
 * Builds one Conexao from three sources of rising or falling priority, depending on which fields
 * were already given. LerAmbiente must run first, because it overwrites banco and the login;
 * LerOpcao then replaces values argument by argument; CompletarComZabrelIni comes last and fills
 * in only what nobody gave. The flags usuarioDado, senhaDada and lojaDada carry that knowledge
 * between the steps. Errors travel as texts for the user, with an empty text meaning success.
 */
#include "tools/comum/OpcoesConexao.h"

#include "common/SystemError.h"
#include "common/ZabrelIni.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace OpcoesComuns
{

namespace
{

// Edit distance between two texts: the fewest insertions, deletions and replacements that turn a
// into b. One row of the table is enough, as each cell needs only its left, upper and diagonal
// neighbours. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, and the last cell gives 1.
int distancia(const QString& a, const QString& b)
{
    std::vector<int> linha(size_t(b.size()) + 1);
    for (size_t j = 0; j < linha.size(); ++j)
        linha[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Keeps the upper-left cell of the previous row, which is overwritten before the next
        // column needs it.
        int diagonal = linha[0];
        linha[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int acima = linha[size_t(j)];
            linha[size_t(j)] = std::min(
                { acima + 1, linha[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = acima;
        }
    }
    return linha.back();
}

} // namespace

// An empty VPS_BANCO counts as no database. The two login flags follow the presence of the
// variable, so the built-in defaults written here still give way to Zabrel.Ini.
void LerAmbiente(Conexao& o, const QProcessEnvironment& env)
{
    o.banco = env.value(QStringLiteral("VPS_BANCO"));
    if (!o.banco.isEmpty())
        o.origemBanco = QStringLiteral("variável VPS_BANCO");
    o.usuarioDado = env.contains(QStringLiteral("VPS_FB_USER"));
    o.usuario = env.value(QStringLiteral("VPS_FB_USER"), QStringLiteral("SYSDBA"));
    o.senhaDada = env.contains(QStringLiteral("VPS_FB_PASSWORD"));
    o.senhaBanco = env.value(QStringLiteral("VPS_FB_PASSWORD"), QStringLiteral("tarnvesel"));
}

QStringList OpcoesConexaoConhecidas()
{
    return { QStringLiteral("--banco"), QStringLiteral("--usuario"),
        QStringLiteral("--senha-arquivo"), QStringLiteral("--loja"), QStringLiteral("--painel"),
        QStringLiteral("--pasta") };
}

// When the option is not one of the connection options, i and erro are left untouched and the
// caller decides what to do.
bool LerOpcao(const QStringList& args, int& i, Conexao& o, QString& erro)
{
    const QString& a = args[i];
    if (!OpcoesConexaoConhecidas().contains(a))
        return false;
    erro.clear();
    if (i + 1 >= args.size()) {
        erro = QStringLiteral("falta o valor de %1").arg(a);
        return true;
    }
    // The next argument is taken as the value whatever it looks like: "--banco --loja" sets banco
    // to "--loja". The reference a still points to the option name after i moves.
    const QString v = args[++i];

    if (a == QLatin1String("--banco")) {
        if (v.trimmed().isEmpty()) {
            erro = QStringLiteral("--banco vazio");
        } else {
            o.banco = v;
            o.origemBanco = QStringLiteral("opção --banco");
        }
    } else if (a == QLatin1String("--usuario")) {
        if (v.trimmed().isEmpty()) {
            erro = QStringLiteral("--usuario vazio");
        } else {
            o.usuario = v;
            o.usuarioDado = true;
        }
    } else if (a == QLatin1String("--pasta")) {
        if (v.trimmed().isEmpty())
            erro = QStringLiteral("--pasta vazio");
        else
            o.pasta = v;
    } else if (a == QLatin1String("--senha-arquivo")) {
        // read here so that a missing file is an argument error
        QFile f(v);
        if (!f.open(QIODevice::ReadOnly)) {
            erro = QStringLiteral("não foi possível ler o arquivo de senha %1").arg(v);
        } else {
            // readLine keeps the line ending, so it is cut off here, for Windows files too. Blanks
            // stay, as they may belong to the password.
            o.senhaBanco = QString::fromUtf8(f.readLine()).remove(QRegularExpression("[\r\n]+$"));
            o.senhaDada = true;
        }
    } else {
        // plain decimal only: no blanks, no hex, no sign
        static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,10}$"));
        const bool painel = a == QLatin1String("--painel");
        // The panel number must fit 16 bits, since the query builder takes it as int16_t; the
        // store may use the whole positive int32_t range.
        const qint64 max = painel ? 32767 : 2147483647;
        // Ten digits fit easily in 64 bits, so 9999999999 is read correctly and then refused by
        // the range. A text that is no number becomes 0, which the same test refuses.
        const qint64 n = inteiro.match(v).hasMatch() ? v.toLongLong() : 0;
        if (n < 1 || n > max) {
            erro = QStringLiteral("%1 deve ser um número inteiro de 1 a %2: %3")
                       .arg(a)
                       .arg(max)
                       .arg(v);
        } else {
            (painel ? o.painel : o.loja) = static_cast<int32_t>(n);
            if (!painel)
                o.lojaDada = true;
        }
    }
    return true;
}

// Call it after all arguments are read, because it relies on the flags they set. When a database
// was already given, Zabrel.Ini is not consulted for store or login either. Nothing in o changes
// when an error is returned.
QString CompletarComZabrelIni(Conexao& o, const QString& pastaPrograma)
{
    if (!o.banco.isEmpty())
        return QString();
    const QString pasta = o.pasta.isEmpty() ? pastaPrograma : o.pasta;
    if (pasta.isEmpty())
        return QString();
    const ConfigZabrel c = LerConfigZabrel(pasta);
    if (c.erroLeitura != 0)
        return TextoArquivoIlegivel(c.arquivo, c.erroLeitura)
            + QStringLiteral("; informe o banco com --banco ou a pasta do Zabrel.Ini com --pasta");
    // A bad store in the file matters only if it would be used; --loja makes it irrelevant. Past
    // this check c.loja has a value whenever lojaDada is false, which the dereference below
    // depends on.
    if (!c.loja && !o.lojaDada)
        return QStringLiteral("LojaPadrao de %1 não é um número inteiro: '%2'")
            .arg(c.arquivo, c.lojaTexto);
    o.banco = c.banco;
    o.origemBanco = c.arquivo;
    if (!o.lojaDada)
        o.loja = *c.loja;
    if (!o.usuarioDado)
        o.usuario = c.credenciais.usuario;
    if (!o.senhaDada)
        o.senhaBanco = c.credenciais.senha;
    return QString();
}

// The order of the checks matters: the password names come before the search for similar names, or
// "--pass", two changes away from "--pasta", would be answered with that folder option.
QString OpcaoDesconhecida(const QString& opcao, const QStringList& conhecidas)
{
    const QString base = QStringLiteral("opção desconhecida: %1").arg(opcao);
    const QString nome = opcao.section(QLatin1Char('='), 0, 0);
    static const QStringList senhas = { QStringLiteral("--senha"), QStringLiteral("--password"),
        QStringLiteral("-p"), QStringLiteral("--pass") };
    if (senhas.contains(nome, Qt::CaseInsensitive))
        return base
            + QStringLiteral("; a senha do banco não vai na linha de comando: use a variável de "
                             "ambiente VPS_FB_PASSWORD ou --senha-arquivo ARQUIVO");
    // Case counts here: "--loja=1" gets the spaced form as advice, while "--LOJA=1" falls through
    // to the search below, which ignores case and suggests "--loja".
    if (opcao.contains(QLatin1Char('=')) && conhecidas.contains(nome))
        return base
            + QStringLiteral("; escreva o valor depois de um espaço: %1 %2")
                  .arg(nome, opcao.section(QLatin1Char('='), 1));
    QString melhor;
    int menor = 3; // more than two changes away is no longer a slip
    for (const QString& c : conhecidas) {
        const int d = distancia(nome.toLower(), c);
        // Strictly smaller, so on a tie the option listed first in conhecidas wins.
        if (d < menor) {
            menor = d;
            melhor = c;
        }
    }
    if (!melhor.isEmpty())
        return base + QStringLiteral("; quis dizer %1?").arg(melhor);
    return base;
}

QString TextoBanco(const Conexao& o)
{
    return QStringLiteral("Banco de dados: %1 (de %2)").arg(o.banco, o.origemBanco);
}

} // namespace OpcoesComuns
