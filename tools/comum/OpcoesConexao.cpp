#include "tools/comum/OpcoesConexao.h"

#include <QFile>
#include <QRegularExpression>

namespace OpcoesComuns
{

void LerAmbiente(Conexao& o, const QProcessEnvironment& env)
{
    o.banco = env.value(
        QStringLiteral("VPS_BANCO"), QStringLiteral("127.0.0.1:/tmp/vps-demo/banco/Zabrel.fdb"));
    o.usuario = env.value(QStringLiteral("VPS_FB_USER"), QStringLiteral("SYSDBA"));
    o.senhaBanco = env.value(QStringLiteral("VPS_FB_PASSWORD"), QStringLiteral("tarnvesel"));
}

bool LerOpcao(const QStringList& args, int& i, Conexao& o, QString& erro)
{
    static const QStringList comValor
        = { "--banco", "--usuario", "--senha-arquivo", "--loja", "--painel" };
    const QString& a = args[i];
    if (!comValor.contains(a))
        return false;
    erro.clear();
    if (i + 1 >= args.size()) {
        erro = QStringLiteral("falta o valor de %1").arg(a);
        return true;
    }
    const QString v = args[++i];

    if (a == QLatin1String("--banco")) {
        if (v.trimmed().isEmpty())
            erro = QStringLiteral("--banco vazio");
        else
            o.banco = v;
    } else if (a == QLatin1String("--usuario")) {
        if (v.trimmed().isEmpty())
            erro = QStringLiteral("--usuario vazio");
        else
            o.usuario = v;
    } else if (a == QLatin1String("--senha-arquivo")) {
        // read here so that a missing file is an argument error
        QFile f(v);
        if (!f.open(QIODevice::ReadOnly))
            erro = QStringLiteral("não foi possível ler o arquivo de senha %1").arg(v);
        else
            o.senhaBanco = QString::fromUtf8(f.readLine()).remove(QRegularExpression("[\r\n]+$"));
    } else {
        // plain decimal only: no blanks, no hex, no sign
        static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,10}$"));
        const bool painel = a == QLatin1String("--painel");
        const qint64 max = painel ? 32767 : 2147483647;
        const qint64 n = inteiro.match(v).hasMatch() ? v.toLongLong() : 0;
        if (n < 1 || n > max)
            erro = QStringLiteral("%1 deve ser um número inteiro de 1 a %2: %3")
                       .arg(a)
                       .arg(max)
                       .arg(v);
        else
            (painel ? o.painel : o.loja) = static_cast<int32_t>(n);
    }
    return true;
}

} // namespace OpcoesComuns
