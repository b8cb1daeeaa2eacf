// The call tool's command line: any arguments give either an error text or options
// that fit the table's columns, and the statement built from them carries every text
// as one literal that reads back as the text itself.
#include "FuzzSupport.h"
#include "tools/chamar/ChamarOpcoes.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

// The literals of the insert statement, in order; stops the run when a quote is left
// open or anything but a literal, a number, NULL or punctuation sits between them.
QStringList Literais(const QString& sql)
{
    const QString cabeca = QStringLiteral("INSERT INTO SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ, "
                                          "SEN_SENHA, SEN_INFADICIONAL) VALUES (");
    if (!sql.startsWith(cabeca) || !sql.endsWith(u')'))
        Fuzz::Falha("statement shape", sql);
    QStringList out;
    qsizetype i = cabeca.size();
    const qsizetype fim = sql.size() - 1;
    while (i < fim) {
        const QChar c = sql[i];
        if (c == u'\'') {
            QString lit;
            ++i;
            for (;;) {
                if (i >= fim)
                    Fuzz::Falha("literal left open", sql);
                if (sql[i] == u'\'') {
                    if (i + 1 < fim && sql[i + 1] == u'\'') {
                        lit.append(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                lit.append(sql[i++]);
            }
            out.append(lit);
        } else if (c.isDigit() || c == u'-' || c == u',' || c == u' ') {
            ++i;
        } else if (sql.mid(i, 4) == QLatin1String("NULL")) {
            i += 4;
        } else {
            Fuzz::Falha("text outside a literal", sql);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString senhaArquivo = [] {
        const QString p = dir.filePath(QStringLiteral("senha"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write("segredo\r\n");
        return p;
    }();

    FuzzedDataProvider fdp(data, size);
    QStringList args;
    while (fdp.remaining_bytes() > 0 && args.size() < 16) {
        QString a = Fuzz::Texto(fdp, 40);
        // the password file is opened: keep the run away from the machine's files
        if (!args.isEmpty() && args.back() == QLatin1String("--senha-arquivo"))
            a = a.isEmpty() ? dir.filePath(QStringLiteral("ausente")) : senhaArquivo;
        args.append(a);
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("VPS_FB_PASSWORD"), QStringLiteral("x"));
    const Chamar::ResultadoOpcoes r = Chamar::LerOpcoes(args, env);
    if (!r.erro.isEmpty())
        return 0;
    const Chamar::Opcoes& o = r.opcoes;
    if (o.loja < 1 || o.painel < 1 || o.painel > 32767)
        Fuzz::Falha("store or panel out of range");
    if (o.repetirSegundos < 0 || o.repetirSegundos > 86400 || o.vezes < 0 || o.vezes > 86400)
        Fuzz::Falha("repeat out of range");
    const QString numero = o.numero.value_or(QStringLiteral("1"));
    const QString info = o.info.value_or(QString());
    if (!Chamar::ValidarTexto(numero, Chamar::kMaxSenha, {}).isEmpty()
        || !Chamar::ValidarTexto(info, Chamar::kMaxInfAdicional, {}).isEmpty())
        Fuzz::Falha("accepted text does not fit its column", numero + u'|' + info);

    const QStringList lits = Literais(Chamar::SqlInserirChamada(o.loja, o.painel, 1, numero, info));
    QStringList esperado { numero };
    if (!info.isEmpty())
        esperado.append(info);
    if (lits != esperado)
        Fuzz::Falha("literals differ from the texts", lits.join(u'|'));
    if (Chamar::ProximoNumero(numero).size() > Chamar::kMaxSenha)
        Fuzz::Falha("next number does not fit", numero);
    return 0;
}
