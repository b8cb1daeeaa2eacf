// The unattended panel's view of its poll: outage start and end for the log, the
// strip's text, the strip's size, and alert problems written once per cause.
#include "panel/EstadoConexao.h"
#include "panel/FaixaStatus.h"

#include <QTest>

namespace
{
// The fixed part of the strip's text. The rows append the age of the last answer to it, or expect
// it alone when there has been no answer yet.
const QString kSem = QString::fromUtf8("Sem conexão com o servidor – tentando novamente");
}

class TestEstadoConexao : public QObject
{
    Q_OBJECT
private slots:
    void sequencia_data();
    void sequencia();
    void avisoUnico();
    void alturaFaixa_data();
    void alturaFaixa();
};

void TestEstadoConexao::sequencia_data()
{
    // Events "ok <ms>" or "falha <ms> <reason>"; the log lines they produce; the strip
    // at a given time after the last event.
    QTest::addColumn<QStringList>("eventos");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<qint64>("msFaixa");
    QTest::addColumn<QString>("faixa");

    QTest::newRow("answers only: no line, no strip")
        << QStringList { "ok 0", "ok 1000", "ok 2000" } << QStringList {} << qint64(2500) << "";
    // The length runs from the first failure to the next answer, 21000 - 1000 = 20 s. A changed
    // reason during the outage, "outra", does not write a second line.
    QTest::newRow("outage of 20 s, one line each way")
        << QStringList { "ok 0", "falha 1000 Unable to complete network request",
               "falha 2000 Unable to complete network request", "falha 3000 outra", "ok 21000" }
        << QStringList { QString::fromUtf8("Conexão com o servidor perdida: Unable to complete "
                                           "network request"),
               QString::fromUtf8("Conexão com o servidor restabelecida após 20 s") }
        << qint64(21500) << "";
    // 70000 - 5000 = 65 s since the last answer. Counted from the first failure at 5900 it would
    // be 64.1 s and read 1 min 04 s.
    QTest::newRow("strip counts from the last answer, not the first failure")
        << QStringList { "ok 5000", "falha 5900 x", "falha 6900 x" }
        << QStringList { QString::fromUtf8("Conexão com o servidor perdida: x") } << qint64(70000)
        << kSem + QString::fromUtf8(" · última atualização há 1 min 05 s");
    // With no earlier answer there is no age to give, so the strip shows the fixed text alone.
    QTest::newRow("failure before any answer")
        << QStringList { "falha 0 recusada" }
        << QStringList { QString::fromUtf8("Conexão com o servidor perdida: recusada") }
        << qint64(9000) << kSem;
    // The CR LF becomes a single blank, so that one event stays one line in the log.
    QTest::newRow("multi-line client text on one log line")
        << QStringList { "ok 0", "falha 1000 linha um\r\nlinha dois" }
        << QStringList { QString::fromUtf8("Conexão com o servidor perdida: linha um linha dois") }
        << qint64(1000) << kSem + QString::fromUtf8(" · última atualização há 1 s");
    // The first outage lasts 3400 - 1000 = 2.4 s and is written as 2 s, cut to whole seconds. The
    // second starts afresh at 10000: 90 s, or 1 min 30 s.
    QTest::newRow("two outages, each reported with its own length")
        << QStringList { "ok 0", "falha 1000 a", "ok 3400", "falha 10000 b", "ok 100000" }
        << QStringList { QString::fromUtf8("Conexão com o servidor perdida: a"),
               QString::fromUtf8("Conexão com o servidor restabelecida após 2 s"),
               QString::fromUtf8("Conexão com o servidor perdida: b"),
               QString::fromUtf8("Conexão com o servidor restabelecida após 1 min 30 s") }
        << qint64(100500) << "";
}

void TestEstadoConexao::sequencia()
{
    QFETCH(QStringList, eventos);
    QFETCH(QStringList, linhas);
    QFETCH(qint64, msFaixa);
    QFETCH(QString, faixa);
    EstadoConexao e;
    QStringList escritas;
    for (const QString& ev : eventos) {
        const QStringList p = ev.split(QLatin1Char(' '));
        const qint64 ms = p.at(1).toLongLong();
        // The reason is everything after the second blank, so it may contain blanks itself; taking
        // only the third part of the split would keep just its first word.
        const QString linha = p.at(0) == QLatin1String("ok")
            ? e.Respondeu(ms)
            : e.Falhou(ms, ev.section(QLatin1Char(' '), 2));
        // An empty result means that there is nothing to log for this event, as with repeated
        // answers or repeated failures.
        if (!linha.isEmpty())
            escritas << linha;
        QCOMPARE(e.Perdida(), p.at(0) != QLatin1String("ok"));
        // Checked after each event: the strip has a text exactly while the connection counts as
        // lost, from the first failure on.
        QCOMPARE(e.TextoFaixa(ms).isEmpty(), !e.Perdida());
    }
    QCOMPARE(escritas, linhas);
    // The strip's text follows from the time passed in, without a further event, so the age can
    // keep growing between polls.
    QCOMPARE(e.TextoFaixa(msFaixa), faixa);
}

// Only the last cause is remembered, not a list of those seen: A, A, B, A gives new, not new, new,
// new. Limpar() forgets it, so the same cause counts as new again.
void TestEstadoConexao::avisoUnico()
{
    AvisoUnico a;
    const QString semArquivo = QStringLiteral("chamada.wav: No such file or directory");
    QVERIFY(a.Novo(semArquivo));
    QVERIFY(!a.Novo(semArquivo)); // the next calls fail the same way: not written again
    QVERIFY(a.Novo(QStringLiteral("no audio device")));
    QVERIFY(a.Novo(semArquivo)); // another cause came in between
    a.Limpar(); // a call was played
    QVERIFY(a.Novo(semArquivo));
}

void TestEstadoConexao::alturaFaixa_data()
{
    QTest::addColumn<int>("janela");
    QTest::addColumn<int>("altura");
    // A limit at either end: the rows in the middle match 6 percent of the window's height rounded
    // down, 768 giving 46.08 and 1080 giving 64.8. The same share would make 18 here and 129 at
    // 2160, where 28 and 80 are expected.
    QTest::newRow("small window keeps it readable") << 300 << 28;
    QTest::newRow("1366 x 768") << 768 << 46;
    QTest::newRow("1920 x 1080") << 1080 << 64;
    QTest::newRow("4K stays a strip") << 2160 << 80;
}

void TestEstadoConexao::alturaFaixa()
{
    QFETCH(int, janela);
    QFETCH(int, altura);
    QCOMPARE(AlturaFaixaStatus(janela), altura);
    TFaixaStatus f;
    // The strip takes the height of the window, not its own, and derives both its height and its
    // font from it.
    f.Dimensionar(janela);
    QCOMPARE(f.height(), altura);
    // The text fills about half the strip and fits in it.
    QVERIFY(f.font().pixelSize() * 2 >= altura);
    // The line height of the font, with ascent and descent, must fit, not just its pixel size. For
    // a strip of 46 the font is at least 23 pixels and its line at most 46.
    QVERIFY(QFontMetrics(f.font()).height() <= altura);
}

QTEST_MAIN(TestEstadoConexao)
#include "tst_estadoconexao.moc"
