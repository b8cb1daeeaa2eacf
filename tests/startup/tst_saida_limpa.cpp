// Every orderly refusal of the start-up, run many times over with a sound server up:
// each run ends with its own exit code, never by a signal, and leaves no lock behind.
// An abort at exit shows up only now and then, hence the repetitions.
#include "ProgramaInstalado.h"
#include "common/Versao.h"
#include "platform/untTravamento.h"
#include "support/FbFixture.h"
#include "support/ServidorXTeste.h"
#include "support/TestEnv.h"

#include <QStandardPaths>
#include <memory>
#include <unistd.h>

using namespace CaixaPreta;

namespace
{

// The count applies to each data row, so the five rows make 100 runs of the program.
constexpr int kRepeticoes = 20;
// The terminal of every run, held by the test itself for "terminal in use".
constexpr int kTerminal = 4;

// True only when pactl ends by itself with code 0 within 5 seconds. If pactl is not installed, the
// process never starts, waitForFinished returns false and the answer is no.
bool servidorDeSomNoAr()
{
    QProcess p;
    p.start(QStringLiteral("pactl"), { QStringLiteral("info") });
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// Display, database and database folder are made once and shared by all rows. Each row writes its
// own Installation, and each repetition starts a fresh Run in it.
class TstSaidaLimpa : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void recusaTerminaLimpa_data();
    void recusaTerminaLimpa();

private:
    ServidorXTeste m_xvfb;
    QString m_display;
    std::unique_ptr<FbFixture> m_fb;
    std::unique_ptr<QTemporaryDir> m_pastaBanco;
};

void TstSaidaLimpa::initTestCase()
{
    // Missing tools skip the tests, while a missing sound server or executable fails them.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("Xvfb and xdotool are needed");
    QVERIFY2(servidorDeSomNoAr(), "a sound server is needed (tools/pulse-start.sh)");
    QVERIFY2(
        QFileInfo::exists(qEnvironmentVariable("VPS_EXE")), "VPS_EXE must name the executable");
    QVERIFY2(m_xvfb.iniciar(), qPrintable(m_xvfb.erro()));
    m_display = m_xvfb.display();

    m_fb = std::make_unique<FbFixture>(QStringList { TabelaCadastro() });
    QVERIFY2(m_fb->ok(), qPrintable(m_fb->error()));
    // The only registration is panel 2 with flag 'N', which the "disabled" row needs. Panel 7 must
    // stay without a row for "not registered".
    m_fb->exec(QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (1, 2, '', '', 0, 'N', '')"));
    m_pastaBanco = PastaDoBanco(m_fb->filePath(), QStringLiteral("saida"));
    QVERIFY(m_pastaBanco);
}

void TstSaidaLimpa::cleanupTestCase()
{
    // Taken down in the reverse order of the set-up: the folder made from the fixture's file goes
    // before the fixture.
    m_pastaBanco.reset();
    m_fb.reset();
    m_xvfb.parar();
}

void TstSaidaLimpa::recusaTerminaLimpa_data()
{
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<int>("painel");
    QTest::addColumn<bool>("servidorFora");
    QTest::addColumn<bool>("terminalEmUso");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<int>("codigo");
    QTest::newRow("wrong folder") << "Outra" << 2 << false << false << "Mensagem" << 0;
    QTest::newRow("terminal in use") << "ZabrelWin" << 2 << false << true << "Mensagem" << 0;
    QTest::newRow("database unreachable") << "ZabrelWin" << 2 << true << false << "Error" << 1;
    QTest::newRow("not registered") << "ZabrelWin" << 7 << false << false << "Mensagem" << 0;
    QTest::newRow("disabled") << "ZabrelWin" << 2 << false << false << "Mensagem" << 0;
}

void TstSaidaLimpa::recusaTerminaLimpa()
{
    QFETCH(QString, pasta);
    QFETCH(int, painel);
    QFETCH(bool, servidorFora);
    QFETCH(bool, terminalEmUso);
    QFETCH(QString, caixa);
    QFETCH(int, codigo);
    Installation inst(pasta);
    QVERIFY(inst.ok);
    // Port 1 in place of the real host makes the connection fail, while the rest of the settings
    // stay valid.
    inst.zabrelIni(
        servidorFora ? QStringLiteral("127.0.0.1/1") : TestEnv::fbHost(), m_pastaBanco->path());
    inst.panelIni(painel, kTerminal);
    // Declared outside the loop so that, once taken, the lock is held through all the repetitions.
    TextFileLock trava;
    if (terminalEmUso)
        QVERIFY(TravarJanela(kTerminal, kNomePrograma, trava, inst.cwd()));
    for (int i = 0; i < kRepeticoes; ++i) {
        Run run(inst, m_display);
        QVERIFY2(run.nextBox(), run.otherOutput.constData());
        QVERIFY2(run.boxes.last().kind == caixa,
            qPrintable(run.boxes.last().kind + QStringLiteral(": ") + run.boxes.last().text));
        QVERIFY2(run.answerLast(), run.failure.constData());
        // Compared through QVERIFY2 to report the run number, the signal and the program's output
        // with the exit code.
        const int fim = run.finish();
        QVERIFY2(fim == codigo,
            qPrintable(QStringLiteral("run %1 ended with %2 (signal %3)\n%4")
                           .arg(i + 1)
                           .arg(fim)
                           .arg(run.signal)
                           .arg(QString::fromUtf8(run.otherOutput))));
        // Counted after the end, so a second box on the way out fails too.
        QCOMPARE(run.boxes.size(), 1);
        // With the terminal in use, the file that must remain is the test's own lock: a refused
        // run may not remove it. In the other rows nothing may remain.
        QCOMPARE(inst.lockFiles().isEmpty(), !terminalEmUso);
    }
}

QTEST_GUILESS_MAIN(TstSaidaLimpa)
#include "tst_saida_limpa.moc"
