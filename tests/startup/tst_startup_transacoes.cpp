// A started panel must not hold back the shared database: after the start-up sequence
// and while the panel polls, the counter's calls are seen at once and the server's
// oldest snapshot moves past the panel's start-up transactions, so old record versions
// of the whole database can be collected (read from the database header with fbstat).
#include "StartupHarness.h"
#include "app/OrigemConsultaBanco.h"
#include "app/untMD.h"
#include "common/Contexto.h"
#include "panel/DecisaoConsulta.h"
#include "support/FbFixture.h"
#include "support/InicioAguardado.h"
#include "support/MDComTrabalhador.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <unistd.h>

namespace
{

// "Oldest transaction", "Oldest active", "Oldest snapshot", "Next transaction" of the
// database header; empty when fbstat cannot read it.
std::map<QString, qint64> Cabecalho(const FbFixture& fb)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), TestEnv::fbUser());
    env.insert(QStringLiteral("ISC_PASSWORD"), TestEnv::fbPassword());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("fbstat"), { QStringLiteral("-h"), fb.databaseName() });
    std::map<QString, qint64> campos;
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return campos;
    static const QRegularExpression linha(
        QStringLiteral(
            "^\\s*(Oldest transaction|Oldest active|Oldest snapshot|Next transaction)\\s+(\\d+)"),
        QRegularExpression::MultilineOption);
    auto it = linha.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        campos[m.captured(1)] = m.captured(2).toLongLong();
    }
    return campos;
}

} // namespace

class TestStartupTransacoes : public QObject
{
    Q_OBJECT
private slots:
    void pollHoldsNothingBack();
};

void TestStartupTransacoes::pollHoldsNothingBack()
{
    if (QStandardPaths::findExecutable(QStringLiteral("fbstat")).isEmpty())
        QSKIP("fbstat (firebird3.0-utils) is needed");
    FbFixture fb({ QStringLiteral(
                       "CREATE TABLE CADPAINELSENHA (LOJ_CODIGO INTEGER, PNL_CODIGO INTEGER, "
                       "PNL_IMAGEM VARCHAR(100), PNL_ALERTA VARCHAR(100), "
                       "PNL_QTDEALERTA INTEGER, PNL_ATIVO CHAR(1), PNL_CORFONTETEXTO VARCHAR(30))"),
        QStringLiteral(
            "CREATE TABLE SENHA (LOJ_CODIGO INTEGER NOT NULL, PNL_CODIGO INTEGER NOT NULL, "
            "SEN_SEQ INTEGER NOT NULL, SEN_SENHA VARCHAR(10), SEN_INFADICIONAL VARCHAR(60), "
            "PRIMARY KEY (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ))"),
        QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (1, 1, 'fundo.jpg', 'alerta.wav', 1, "
                       "'S', 'clWhite')") });
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    QTemporaryDir pasta(TestEnv::fbDir() + QStringLiteral("/transacoes-XXXXXX"));
    QVERIFY(pasta.isValid());
    QCOMPARE(::link(QFile::encodeName(fb.filePath()).constData(),
                 QFile::encodeName(pasta.filePath(QStringLiteral("Zabrel.fdb"))).constData()),
        0);

    StartupHarness h;
    h.writeZabrelIni(
        QStringLiteral("[Configuracoes]\r\nLojaPadrao=1\r\nServidor=%1\r\nPathDB=%2/\r\n"
                       "[BancoDados]\r\nUsuario=%3\r\nSenha=%4\r\n")
            .arg(TestEnv::fbHost(), pasta.path(), TestEnv::fbUser(), TestEnv::fbPassword())
            .toUtf8());
    h.writePanelIni(QByteArrayLiteral("[Configuracoes]\r\nPainel=1\r\nTerminal=4\r\n"));

    MDComTrabalhador m;
    auto& md = m.md;
    IniciarModulo(*md);
    QVERIFY(h.events.isEmpty());
    QCOMPARE(md->sPNL_IMAGEM, QStringLiteral("fundo.jpg"));
    // The panel's poll, as the worker runs it for the window.
    const QString sql = MontarSQLConsulta(1, 1);
    auto consultar = [&m, &sql] {
        ResultadoConsulta r;
        m.NoTrabalhador([&r, &sql](ConexaoBanco& c) { r = LerConsulta(c.db, sql); });
        return r;
    };
    // The first tick, right after the start-up.
    QVERIFY(consultar().ok());
    // The newest transaction the panel holds now (the start-up's and the first tick's;
    // the header page on disk lags behind the server, so the numbers come from the
    // monitoring tables). The panel's is the only other attachment.
    const qint64 doPainel
        = fb.scalar(QStringLiteral("SELECT MAX(MON$TRANSACTION_ID) FROM MON$TRANSACTIONS "
                                   "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
              .toLongLong();
    QVERIFY(doPainel > 0);

    // Further ticks while the counter calls 50 numbers from its own connection.
    for (int i = 1; i <= 50; ++i) {
        fb.exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, %1, '%2', 'CLIENTE')")
                    .arg(i)
                    .arg(100 + i));
        const ResultadoConsulta r = consultar();
        QVERIFY2(r.ok(), qPrintable(r.falha() ? r.falha()->texto : QString()));
        QVERIFY(!r.linhas().empty());
        // Read committed: each tick sees the call committed just before it.
        QCOMPARE(r.linhas().front().senha, QString::number(100 + i));
    }

    const auto fim = Cabecalho(fb);
    QVERIFY2(
        fim.count(QStringLiteral("Oldest snapshot")) && fim.count(QStringLiteral("Oldest active")),
        "fbstat -h gave no header");
    for (const QString& marca :
        { QStringLiteral("Oldest active"), QStringLiteral("Oldest snapshot") })
        QVERIFY2(fim.at(marca) > doPainel,
            qPrintable(QStringLiteral("%1 is %2: held back by the panel's transaction %3")
                           .arg(marca)
                           .arg(fim.at(marca))
                           .arg(doPainel)));
    md.reset();
}

QTEST_MAIN(TestStartupTransacoes)
#include "tst_startup_transacoes.moc"
