// The real executable, started as an installation would start it, on its own X
// server; its boxes are answered with key presses as a user would.
#include "ProgramaInstalado.h"
#include "app/ErroAbertura.h"
#include "common/Versao.h"
#include "database/ErrosBanco.h"
#include "startup/ProgramaInstalado.h"
#include "support/FbFixture.h"
#include "support/Retransmissor.h"
#include "support/ServidorXTeste.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace CaixaPreta;

namespace
{

const QString kAtencao = QString::fromUtf8("ATENÇÃO");
const QString kMsgPasta = QString::fromUtf8(
    "Painel de Senha somente pode ser iniciado a partir da pasta ZabrelWin do servidor do sistema "
    "Zabrel.");

} // namespace

class TestBlackBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedFolder_data();
    void refusedFolder();
    void orderlyRefusal_data();
    void orderlyRefusal();
    void installedAsShopsBringIt();
    void startupError_data();
    void startupError();
    void secondInstanceRefusedThenPanelClosed();
    void missingAlertAtStart();
    void stopRequestEndsNormally_data();
    void stopRequestEndsNormally();
    void unattendedWaitsForTheServer();
    void exitDuringHang_data();
    void exitDuringHang();
    void unattendedKeepsConfigurationBoxes_data();
    void unattendedKeepsConfigurationBoxes();
    void installerMistakes_data();
    void installerMistakes();
    void versionWithoutWindow();
    void displayAwaited();
    void noDisplayVariable();

private:
    ServidorXTeste m_xvfb;
    QString m_display;
    std::unique_ptr<FbFixture> m_fb;
    std::unique_ptr<QTemporaryDir> m_dbFolder;
};

void TestBlackBox::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("Xvfb and xdotool are needed");
    QVERIFY2(
        QFileInfo::exists(qEnvironmentVariable("VPS_EXE")), "VPS_EXE must name the executable");

    // Our own X server on a free display number, which it tells us itself.
    QVERIFY2(m_xvfb.iniciar(), qPrintable(m_xvfb.erro()));
    m_display = m_xvfb.display();

    m_fb = std::make_unique<FbFixture>(QStringList { TabelaCadastro(), TabelaSenha() });
    QVERIFY2(m_fb->ok(), qPrintable(m_fb->error()));
    m_fb->exec(
        QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (1, 1, '', '', 0, 'S', 'clWhite')"));
    m_fb->exec(QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (1, 2, '', '', 0, 'N', '')"));
    m_fb->exec(QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (1, 3, '', '', 0, 'S', 'azul')"));
    m_fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 1, '42', 'MARIA')"));
    // Panel 4 announces its calls with a sound file nobody installed; one call waits.
    m_fb->exec(QStringLiteral(
        "INSERT INTO CADPAINELSENHA VALUES (1, 4, '', 'nenhum.wav', 1, 'S', 'clWhite')"));
    m_fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 4, 1, '77', 'ANA')"));

    m_dbFolder = PastaDoBanco(m_fb->filePath(), QStringLiteral("blackbox"));
    QVERIFY(m_dbFolder);
}

void TestBlackBox::cleanupTestCase()
{
    m_dbFolder.reset();
    m_fb.reset();
    m_xvfb.parar();
}

void TestBlackBox::refusedFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("ZabrelWin2") << "ZabrelWin2" << QStringList {};
    QTest::newRow("debbug in lower case") << "ZabrelWin2" << QStringList { "debbug" };
    QTest::newRow("DEBBUG as second argument") << "Outra" << QStringList { "x", "DEBBUG" };
}

void TestBlackBox::refusedFolder()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, args);
    Installation inst(folder);
    QVERIFY(inst.ok);
    inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path());
    inst.panelIni(1, 1);
    Run run(inst, m_display, args);
    QVERIFY(run.nextBox());
    QCOMPARE(run.boxes.last().kind, QStringLiteral("Mensagem"));
    QCOMPARE(run.boxes.last().title, kAtencao);
    QCOMPARE(run.boxes.last().text, kMsgPasta);
    QVERIFY2(run.answerLast(), run.failure.constData());
    QCOMPARE(run.finish(), 0);
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY(inst.lockFiles().isEmpty());
}

void TestBlackBox::orderlyRefusal_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("painel");
    QTest::addColumn<QString>("message");
    const QString desabilitado = QString::fromUtf8("Painel de Senha está desabilitado.");
    QTest::newRow("disabled") << "ZabrelWin" << QStringList {} << 2 << desabilitado;
    QTest::newRow("not registered")
        << "zabrelwin" << QStringList {} << 7
        << QString::fromUtf8("Painel de Senha não esta cadastrado no sistema.");
    QTest::newRow("DEBBUG from elsewhere")
        << "Outra" << QStringList { "DEBBUG" } << 2 << desabilitado;
}

void TestBlackBox::orderlyRefusal()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, args);
    QFETCH(int, painel);
    QFETCH(QString, message);
    Installation inst(folder);
    QVERIFY(inst.ok);
    inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path());
    inst.panelIni(painel, 5);
    Run run(inst, m_display, args);
    QVERIFY2(run.nextBox(), run.otherOutput.constData());
    QCOMPARE(run.boxes.last().kind, QStringLiteral("Mensagem"));
    QCOMPARE(run.boxes.last().title, kAtencao);
    QCOMPARE(run.boxes.last().text, message);
    // The lock was taken before the registration was read.
    QVERIFY(QFileInfo::exists(inst.lockFile(5)));
    QVERIFY2(run.answerLast(), run.failure.constData());
    QCOMPARE(run.finish(), 0);
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY(inst.lockFiles().isEmpty());
}

// Run through a linked ZabrelWin folder, its settings file named in capitals as
// copied from Windows: the folder check passes and the file is read, so the start
// gets as far as the database (panel 2 is registered disabled).
void TestBlackBox::installedAsShopsBringIt()
{
    Installation inst(QStringLiteral("painel-1.4"));
    QVERIFY(inst.ok);
    QVERIFY(inst.startThrough(QStringLiteral("opt/zabrel/ZabrelWin")));
    inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path(), QStringLiteral("ZABREL.INI"));
    inst.panelIni(2, 5);
    Run run(inst, m_display);
    QVERIFY2(run.nextBox(), run.otherOutput.constData());
    QCOMPARE(run.boxes.last().kind, QStringLiteral("Mensagem"));
    QCOMPARE(run.boxes.last().text, QString::fromUtf8("Painel de Senha está desabilitado."));
    QVERIFY2(run.answerLast(), run.failure.constData());
    QCOMPARE(run.finish(), 0);
    QCOMPARE(run.boxes.size(), 1); // no "Arquivo Inexistente" warning before it
}

void TestBlackBox::startupError_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("painel");
    QTest::addColumn<QString>("message"); // empty: any text
    QTest::newRow("database unreachable") << "127.0.0.1/1" << 1 << "";
    QTest::newRow("colour that is not colour text")
        << "" << 3 << "'azul' is not a valid integer value.";
}

void TestBlackBox::startupError()
{
    QFETCH(QString, server);
    QFETCH(int, painel);
    QFETCH(QString, message);
    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    inst.zabrelIni(server.isEmpty() ? TestEnv::fbHost() : server, m_dbFolder->path());
    inst.panelIni(painel, 6);
    Run run(inst, m_display);
    QVERIFY2(run.nextBox(), run.otherOutput.constData());
    QCOMPARE(run.boxes.last().kind, QStringLiteral("Error"));
    QCOMPARE(run.boxes.last().title, QStringLiteral("Vornpainelsenha"));
    if (!message.isEmpty())
        QCOMPARE(run.boxes.last().text, message);
    QVERIFY(!run.boxes.last().text.contains(TestEnv::fbPassword()));
    QVERIFY2(run.answerLast(), run.failure.constData());
    QCOMPARE(run.finish(), 1);
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY(inst.lockFiles().isEmpty());
}

void TestBlackBox::secondInstanceRefusedThenPanelClosed()
{
    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path());
    inst.panelIni(1, 8);
    Run first(inst, m_display);
    // The first panel is up and holds terminal 8.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(inst.lockFile(8)), 30000);
    QVERIFY(first.running());

    // The file is created first and its line written right after.
    QFile lock(inst.lockFile(8));
    const auto conteudo = [&lock] {
        if (!lock.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray c = lock.readAll();
        lock.close();
        return c;
    };
    QTRY_VERIFY_WITH_TIMEOUT(conteudo().startsWith("VornPainelSenha 8 ATIVADO EM "), 10000);
    const QByteArray content = conteudo();

    Run second(inst, m_display);
    QVERIFY2(second.nextBox(), second.otherOutput.constData());
    QCOMPARE(second.boxes.last().kind, QStringLiteral("Mensagem"));
    QCOMPARE(second.boxes.last().title, kAtencao);
    QCOMPARE(second.boxes.last().text,
        QString::fromUtf8("Painel de Senha JÁ CARREGADO NESTE TERMINAL \rou JÁ CARREGADO EM OUTRO "
                          "COMPUTADOR com o mesmo número de TERMINAL (8)."));
    QVERIFY2(second.answerLast(), second.failure.constData());
    QCOMPARE(second.finish(), 0);

    QVERIFY(first.running());
    QCOMPARE(conteudo(), content);
    QVERIFY(first.boxes.isEmpty());

    // Staff close the panel with the two-corner gesture: the process ends at once and
    // its lock file goes with it.
    QVERIFY(!first.waitForWindow().isEmpty());
    exitGesture(m_display);
    QVERIFY2(first.nextBox(), first.otherOutput.constData());
    QCOMPARE(first.boxes.last().kind, QStringLiteral("Confirmar"));
    QVERIFY2(first.answer(QStringLiteral("Return")), first.failure.constData());
    QCOMPARE(first.finish(), 0);
    QCOMPARE(first.boxes.size(), 1);
    QVERIFY(inst.lockFiles().isEmpty());
}

// With an operator, the alert file missing and a call already waiting: the first
// poll's box is answered and the panel shows that call and goes on polling, the next
// new call trying the sound again.
void TestBlackBox::missingAlertAtStart()
{
    const QString semSom = QString::fromUtf8("O arquivo de som não foi encontrado");
    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path());
    inst.panelIni(4, 13);
    Run run(
        inst, m_display, {}, false, { { QStringLiteral("VPS_TRACE_TELA"), QStringLiteral("1") } });
    QVERIFY2(run.nextBox(), run.otherOutput.constData());
    QCOMPARE(run.boxes.last().kind, QStringLiteral("Error"));
    QVERIFY2(run.boxes.last().text.startsWith(semSom), qPrintable(run.boxes.last().text));
    QVERIFY2(run.answerLast(), run.failure.constData());
    QTRY_VERIFY_WITH_TIMEOUT(inst.log().contains(QStringLiteral("Painel exibido")), 30000);
    QVERIFY(!run.waitForWindow().isEmpty());

    m_fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 4, 2, '78', 'BIA')"));
    QVERIFY2(!run.waitForLine(QStringLiteral("TELA 78|0")).isEmpty(), run.otherOutput.constData());
    // Its box may have come while the line was awaited.
    if (run.boxes.size() < 2)
        QVERIFY2(run.nextBox(), run.otherOutput.constData());
    QCOMPARE(run.boxes.size(), 2);
    QVERIFY2(run.boxes.last().text.startsWith(semSom), qPrintable(run.boxes.last().text));
    QVERIFY2(run.answerLast(), run.failure.constData());
    QVERIFY(run.running());
    m_fb->exec(QStringLiteral("DELETE FROM SENHA WHERE PNL_CODIGO = 4 AND SEN_SEQ = 2"));

    QCOMPARE(::kill(static_cast<pid_t>(run.pid()), SIGTERM), 0);
    QCOMPARE(run.finish(), 0);
    QCOMPARE(run.boxes.size(), 2);
    QVERIFY(inst.log().filter(QStringLiteral("Erro no início")).isEmpty());
    QVERIFY(inst.lockFiles().isEmpty());
}

void TestBlackBox::stopRequestEndsNormally_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("underQuestion");
    QTest::newRow("SIGTERM, panel idle") << int(SIGTERM) << false;
    QTest::newRow("SIGINT, panel idle") << int(SIGINT) << false;
    QTest::newRow("SIGTERM, close question open") << int(SIGTERM) << true;
}

// A stop request from the system (service manager, logout, Ctrl+C) ends the panel
// through the normal shutdown: exit code 0 and no lock file left, also while a modal
// box is open. The database client library puts its own handlers on these signals,
// which would otherwise leave the program running without its connection.
void TestBlackBox::stopRequestEndsNormally()
{
    QFETCH(int, signal);
    QFETCH(bool, underQuestion);
    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path());
    inst.panelIni(1, 9);
    Run run(inst, m_display);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(inst.lockFile(9)), 30000);
    QVERIFY(!run.waitForWindow().isEmpty());
    if (underQuestion) {
        exitGesture(m_display);
        QVERIFY2(run.nextBox(), run.otherOutput.constData());
        QCOMPARE(run.boxes.last().kind, QStringLiteral("Confirmar"));
        QVERIFY(!run.boxWindow().isEmpty());
    }
    QCOMPARE(::kill(static_cast<pid_t>(run.pid()), signal), 0);
    QCOMPARE(run.finish(), 0);
    QVERIFY(inst.lockFiles().isEmpty());
}

namespace
{
const QString kSemOperador = QStringLiteral("[Recursos]\r\nSemOperador=1\r\n");

// A relay to the database server on a thread of its own, so that it forwards while
// this test waits in blocking calls.
class RelayEmThread
{
public:
    RelayEmThread()
    {
        m_thread.start();
        m_contexto.moveToThread(&m_thread);
        Rodar([this] {
            m_relay = new Retransmissor(TestEnv::fbHost(), 3050);
            m_ok = m_relay->Iniciar();
            m_porta = m_relay->Porta();
        });
    }
    ~RelayEmThread()
    {
        Rodar([this] { delete m_relay; });
        m_thread.quit();
        m_thread.wait();
    }
    bool ok() const { return m_ok; }
    quint16 porta() const { return m_porta; }
    void Silenciar()
    {
        Rodar([this] { m_relay->Silenciar(); });
    }

private:
    template <class F> void Rodar(F f)
    {
        QMetaObject::invokeMethod(&m_contexto, f, Qt::BlockingQueuedConnection);
    }
    QThread m_thread;
    QObject m_contexto;
    Retransmissor* m_relay = nullptr;
    bool m_ok = false;
    quint16 m_porta = 0;
};

bool anyLineStartsWith(const QStringList& lines, const QString& start)
{
    return std::any_of(
        lines.begin(), lines.end(), [&start](const QString& l) { return l.startsWith(start); });
}
} // namespace

void TestBlackBox::exitDuringHang_data()
{
    QTest::addColumn<bool>("gesto"); // the exit gesture, else SIGTERM
    QTest::newRow("exit gesture") << true;
    QTest::newRow("SIGTERM") << false;
}

// The link to the server goes silent while the panel runs (its poll hangs): the exit
// gesture and a stop request still end the process within 2 s, lock file removed.
void TestBlackBox::exitDuringHang()
{
    QFETCH(bool, gesto);
    RelayEmThread relay;
    QVERIFY(relay.ok());
    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    inst.zabrelIni(QStringLiteral("127.0.0.1/%1").arg(relay.porta()), m_dbFolder->path());
    inst.panelIni(1, 11, QStringLiteral("[Recursos]\r\nPrazoServidor=60\r\n"));
    Run run(inst, m_display);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(inst.lockFile(11)), 30000);
    QVERIFY2(!run.waitForWindow().isEmpty(), run.otherOutput.constData());
    relay.Silenciar();
    QTest::qWait(2500); // a poll is stuck on the silent link by now
    QVERIFY(run.running());
    QElapsedTimer relogio;
    if (gesto) {
        exitGesture(m_display);
        QVERIFY2(run.nextBox(), run.otherOutput.constData());
        QCOMPARE(run.boxes.last().kind, QStringLiteral("Confirmar"));
        relogio.start();
        QVERIFY2(run.answer(QStringLiteral("Return")), run.failure.constData());
    } else {
        relogio.start();
        QCOMPARE(::kill(static_cast<pid_t>(run.pid()), SIGTERM), 0);
    }
    QCOMPARE(run.finish(5000), 0);
    QVERIFY2(relogio.elapsed() <= 2000, qPrintable(QString::number(relogio.elapsed())));
    QVERIFY(inst.lockFiles().isEmpty());
}

// Without an operator a database server that cannot be reached at start is waited
// for on the waiting display, with no box; a stop request still ends it in order.
void TestBlackBox::unattendedWaitsForTheServer()
{
    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    inst.zabrelIni(QStringLiteral("127.0.0.1/1"), m_dbFolder->path()); // nothing listens
    inst.panelIni(1, 10, kSemOperador);
    Run run(inst, m_display);
    const QString janela = run.waitForWindow();
    QVERIFY2(!janela.isEmpty(), run.otherOutput.constData());
    QTRY_VERIFY_WITH_TIMEOUT(
        anyLineStartsWith(
            inst.log(), QStringLiteral("Aguardando o servidor do banco de dados 127.0.0.1/1:")),
        15000);
    // Several tries later: still there, still one window, never a box.
    QVERIFY(!run.nextBox(6000));
    QVERIFY(run.running());
    QCOMPARE(xdotool(m_display,
                 { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--pid"), QString::number(run.pid()) }),
        janela);
    QVERIFY(QFileInfo::exists(inst.lockFile(10)));

    QCOMPARE(::kill(static_cast<pid_t>(run.pid()), SIGTERM), 0);
    QCOMPARE(run.finish(), 0);
    QVERIFY(run.boxes.isEmpty());
    QVERIFY(inst.lockFiles().isEmpty());
    const QStringList log = inst.log();
    QVERIFY2(log.contains(QStringLiteral("Fim (código de saída 0)")), qPrintable(log.join('\n')));
    QVERIFY(anyLineStartsWith(log, QStringLiteral("Configuração: loja 1, painel 1, terminal 10,")));
    for (const QString& l : log)
        QVERIFY2(!l.contains(TestEnv::fbPassword()), qPrintable(l));
}

void TestBlackBox::unattendedKeepsConfigurationBoxes_data()
{
    QTest::addColumn<int>("painel");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("disabled") << 2 << "Mensagem"
                              << QString::fromUtf8("Painel de Senha está desabilitado.") << 0
                              << QString::fromUtf8(
                                     "Início recusado: Painel de Senha está desabilitado.");
    QTest::newRow("not registered")
        << 7 << "Mensagem" << QString::fromUtf8("Painel de Senha não esta cadastrado no sistema.")
        << 0
        << QString::fromUtf8("Início recusado: Painel de Senha não esta cadastrado no sistema.");
    QTest::newRow("bad colour") << 3 << "Error"
                                << "'azul' is not a valid integer value." << 1
                                << QString::fromUtf8(
                                       "Erro no início: 'azul' is not a valid integer value");
}

// Wrong configuration is no reason to wait: its box comes exactly as with an operator,
// and it is also written to the log.
void TestBlackBox::unattendedKeepsConfigurationBoxes()
{
    QFETCH(int, painel);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    QFETCH(QString, logLine);
    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path());
    inst.panelIni(painel, 11, kSemOperador);
    Run run(inst, m_display);
    QVERIFY2(run.nextBox(), run.otherOutput.constData());
    QCOMPARE(run.boxes.last().kind, kind);
    QCOMPARE(run.boxes.last().text, message);
    QVERIFY2(run.answerLast(), run.failure.constData());
    QCOMPARE(run.finish(), exitCode);
    QCOMPARE(run.boxes.size(), 1);
    QVERIFY(inst.lockFiles().isEmpty());
    QVERIFY2(inst.log().contains(logLine), qPrintable(inst.log().join('\n')));
}

namespace
{

// Every folder from the installation's root down to `path` open to user "nobody",
// and `writable` ones (with the files in them) owned by it.
bool openToNobody(const Installation& inst)
{
    for (const QString& d :
        { inst.root(), inst.exeDir(), inst.root() + QStringLiteral("/PDVZabrel"), inst.cwd() }) {
        if (::chmod(QFile::encodeName(d).constData(), 0755) != 0)
            return false;
    }
    for (const QString& d : { inst.root() + QStringLiteral("/PDVZabrel"), inst.cwd() }) {
        if (::chown(QFile::encodeName(d).constData(), 65534, 65534) != 0)
            return false;
        for (const QString& f : QDir(d).entryList(QDir::Files))
            if (::chown(QFile::encodeName(d + QLatin1Char('/') + f).constData(), 65534, 65534) != 0)
                return false;
    }
    return ::chmod(QFile::encodeName(inst.exePath()).constData(), 0755) == 0;
}

} // namespace

void TestBlackBox::installerMistakes_data()
{
    QTest::addColumn<QString>("mistake");
    QTest::addColumn<bool>("semOperador");
    // "Kind|start of the text" per box, in order.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("exitCode"); // -1: the panel runs; it is stopped with SIGTERM
    QTest::addColumn<QStringList>("logLines"); // each the start of a line of the log

    const QString trava = QString::fromUtf8(
        "Mensagem|Painel de Senha JÁ CARREGADO NESTE TERMINAL \rou JÁ CARREGADO EM OUTRO "
        "COMPUTADOR com o mesmo número de TERMINAL (12).");
    const QString motivoTrava = QString::fromUtf8(
        "Início recusado: Painel de Senha JÁ CARREGADO NESTE TERMINAL ou JÁ CARREGADO EM OUTRO "
        "COMPUTADOR com o mesmo número de TERMINAL (12). Motivo: não foi possível criar o arquivo "
        "de trava ");
    const QString login = QStringLiteral("Error|")
        + FraseFalhaAbertura(335544472 /* isc_login */, QString()) + QLatin1Char('\n');
    // The engine's text for a file the server does not find, as the client gives it.
    const QString semArquivo = QStringLiteral(
        "I/O error during \"open\" operation for file \"/nao/existe/Zabrel.fdb\"\r\n"
        "Error while trying to open file\r\nNo such file or directory");
    const QString fraseSemArquivo = TextoFalhaAbertura(335544344 /* isc_io_error */, semArquivo)
                                        .section(QLatin1Char('\n'), 0, 0);
    QVERIFY(fraseSemArquivo.contains(QStringLiteral("Zabrel.Ini")));
    const QString inexistente = QStringLiteral("Error|") + fraseSemArquivo + QLatin1Char('\n');
    const QString semIni = QString::fromUtf8("Warning|Arquivo Inexistente: \n");

    for (bool so : { false, true }) {
        const QString modo = so ? QStringLiteral(", unattended") : QString();
        QTest::newRow(qPrintable("current folder not writable" + modo))
            << "cwd-readonly" << so << QStringList { trava } << 0
            << QStringList { motivoTrava + QString::fromUtf8("…: Permissão negada"),
                   QString::fromUtf8("Fim (código de saída 0)") };
        QTest::newRow(qPrintable("Zabrel.Ini unreadable" + modo))
            << "ini-unreadable" << so
            << QStringList { QString::fromUtf8(
                   "Error|Arquivo de configurações Zabrel.Ini ilegível: ") }
            << 1
            << QStringList { QString::fromUtf8("Arquivo de configurações Zabrel.Ini ilegível: "),
                   QString::fromUtf8("O banco de dados :\\Zabrel.fdb não abriu: "
                                     "Arquivo de configurações Zabrel.Ini ilegível: ") };
        QTest::newRow(qPrintable("Zabrel.Ini missing" + modo))
            << "ini-missing" << so
            << QStringList { semIni, semIni, semIni,
                   QString::fromUtf8("Error|Arquivo de configurações Zabrel.Ini não encontrado: ") }
            << 1
            << QStringList { QString::fromUtf8(
                                 "Arquivo de configurações Zabrel.Ini não encontrado: "),
                   QString::fromUtf8("O banco de dados :\\Zabrel.fdb não abriu: ") };
        QTest::newRow(qPrintable("wrong password" + modo))
            << "password" << so << QStringList { login } << 1
            << QStringList { QString::fromUtf8("O banco de dados ") };
        QTest::newRow(qPrintable("database file missing" + modo))
            << "no-database-file" << so << QStringList { inexistente } << 1
            << QStringList { QString::fromUtf8(
                                 "O banco de dados 127.0.0.1:/nao/existe/Zabrel.fdb não abriu: ")
                   + fraseSemArquivo };
        QTest::newRow(qPrintable("LojaPadrao not a number" + modo))
            << "store-letters" << so
            << QStringList { QStringLiteral("Error|'1a' is not a valid integer value.") } << 1
            << QStringList { QStringLiteral("Chave LojaPadrao da seção [Configuracoes] de "),
                   QStringLiteral("Erro no início: '1a' is not a valid integer value") };
    }
    QTest::newRow("no sound device")
        << "no-sound" << true << QStringList {} << -1
        << QStringList { QString::fromUtf8(
               "Nenhum dispositivo de som encontrado: o alerta sonoro e a voz "
               "não serão ouvidos") };
    QTest::newRow("invalid [Recursos] values")
        << "recursos" << false << QStringList {} << -1
        << QStringList { QStringLiteral("Início: ") + TextoVersao(QStringLiteral("VornPainelSenha"))
                   + ", ",
               QString::fromUtf8("Valor inválido em [Recursos] Voz=sim ("),
               QString::fromUtf8("Valor inválido em [Recursos] DestaqueSegundos=abc ("),
               QString::fromUtf8("Configuração: loja 1, painel 1, terminal 12, "),
               QString::fromUtf8("Fim (código de saída 0)") };
}

// What an installer gets wrong on the first day: each mistake shows exactly the boxes
// it always showed (a Portuguese sentence may come before an engine's text), ends as
// before, and leaves its cause in the log, with or without an operator; a setup
// mistake is never taken for an outage.
void TestBlackBox::installerMistakes()
{
    QFETCH(QString, mistake);
    QFETCH(bool, semOperador);
    QFETCH(QStringList, boxes);
    QFETCH(int, exitCode);
    QFETCH(QStringList, logLines);

    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    QString recursos = semOperador ? kSemOperador : QString();
    bool asNobody = false;
    QMap<QString, QString> env;
    if (mistake == QLatin1String("password")) {
        inst.write(inst.exeDir() + QStringLiteral("Zabrel.Ini"),
            QStringLiteral("[Configuracoes]\r\nLojaPadrao=1\r\nServidor=%1\r\nPathDB=%2\r\n"
                           "[BancoDados]\r\nUsuario=%3\r\nSenha=errada-de-proposito\r\n")
                .arg(TestEnv::fbHost(), m_dbFolder->path(), TestEnv::fbUser())
                .toUtf8());
    } else if (mistake == QLatin1String("no-database-file")) {
        inst.zabrelIni(TestEnv::fbHost(), QStringLiteral("/nao/existe"));
    } else if (mistake == QLatin1String("store-letters")) {
        inst.write(inst.exeDir() + QStringLiteral("Zabrel.Ini"),
            QByteArrayLiteral("[Configuracoes]\r\nLojaPadrao=1a\r\n"));
    } else if (mistake != QLatin1String("ini-missing")) {
        inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path());
    }
    if (mistake == QLatin1String("recursos"))
        recursos += QStringLiteral("[Recursos]\r\nVoz=sim\r\nDestaqueSegundos=abc\r\n");
    if (mistake == QLatin1String("no-sound")) {
        // No sound server to be found: an empty runtime folder and a server that is not there.
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/pulse"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), inst.root());
    }
    inst.panelIni(1, 12, recursos);
    if (mistake == QLatin1String("cwd-readonly") || mistake == QLatin1String("ini-unreadable")) {
        if (::geteuid() != 0)
            QSKIP("needs root to run the program as another user");
        QVERIFY(openToNobody(inst));
        if (mistake == QLatin1String("cwd-readonly"))
            QCOMPARE(::chown(QFile::encodeName(inst.cwd()).constData(), 0, 0), 0);
        else // as a careful installer protects a password: root's, group root, 640
            QCOMPARE(
                ::chmod(QFile::encodeName(inst.exeDir() + QStringLiteral("Zabrel.Ini")).constData(),
                    0640),
                0);
        asNobody = true;
    }

    Run run(inst, m_display, {}, asNobody, env);
    for (const QString& expected : boxes) {
        QVERIFY2(run.nextBox(), run.otherOutput.constData());
        QCOMPARE(run.boxes.last().kind, expected.section(QLatin1Char('|'), 0, 0));
        QString text = expected.section(QLatin1Char('|'), 1);
        text.replace(QLatin1String("\\r"), QLatin1String("\r"));
        QVERIFY2(run.boxes.last().text.startsWith(text), qPrintable(run.boxes.last().text));
        QVERIFY2(run.answerLast(), run.failure.constData());
    }
    if (exitCode < 0) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(inst.lockFile(12)), 30000);
        QVERIFY(!run.waitForWindow().isEmpty());
        QCOMPARE(::kill(static_cast<pid_t>(run.pid()), SIGTERM), 0);
        QCOMPARE(run.finish(), 0);
    } else {
        const int fim = run.finish();
        if (fim != exitCode) // whole, as a test message is cut short
            std::fprintf(stderr, "--- its output:\n%s\n---\n", run.otherOutput.constData());
        QVERIFY2(fim == exitCode,
            qPrintable(QStringLiteral("exit %1 instead of %2").arg(fim).arg(exitCode)));
    }
    QCOMPARE(run.boxes.size(), boxes.size());
    QVERIFY(inst.lockFiles().isEmpty());
    const QStringList log = inst.log();
    // "start…end": a line with that start and that end.
    for (const QString& line : logLines) {
        const QString inicio = line.section(QChar(0x2026), 0, 0);
        const QString fim
            = line.contains(QChar(0x2026)) ? line.section(QChar(0x2026), 1) : QString();
        const bool achou = std::any_of(log.begin(), log.end(),
            [&](const QString& l) { return l.startsWith(inicio) && l.endsWith(fim); });
        QVERIFY2(achou, qPrintable(line + "\n---\n" + log.join('\n')));
    }
    for (const QString& l : log)
        QVERIFY2(!l.contains(TestEnv::fbPassword()), qPrintable(l));
}

// --versao prints the version and ends at once: no display, no settings, no lock.
void TestBlackBox::versionWithoutWindow()
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("VPS_EXE"), { QStringLiteral("--versao") });
    QVERIFY(p.waitForFinished(15000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
        TextoVersao(QStringLiteral("VornPainelSenha")));
}

namespace
{

// A display number that no X server uses: neither its socket nor its lock file exists.
QString freeDisplay()
{
    for (int n = 150; n < 250; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    return QString();
}

} // namespace

// A kiosk service started before its X server: the panel waits for the display
// (Qt would abort without it, and the service manager restart it over and over),
// says so in the log, and comes up once the server is there.
void TestBlackBox::displayAwaited()
{
    const QString display = freeDisplay();
    QVERIFY(!display.isEmpty());
    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path());
    inst.panelIni(1, 13);
    Run run(inst, display);
    const QString espera
        = QStringLiteral("Aguardando a tela %1: o servidor gráfico não responde").arg(display);
    QTRY_VERIFY_WITH_TIMEOUT(inst.log().contains(espera), 15000);
    QTest::qWait(1500);
    QVERIFY2(run.running(), run.otherOutput.constData());
    QVERIFY(inst.lockFiles().isEmpty());

    ServidorXTeste xvfb(QStringLiteral("1366x768"), display);
    QVERIFY2(xvfb.iniciar(), qPrintable(xvfb.erro()));
    const QString janela = run.waitForWindow();
    QVERIFY2(!janela.isEmpty(), run.otherOutput.constData());
    QCOMPARE(::kill(static_cast<pid_t>(run.pid()), SIGTERM), 0);
    QCOMPARE(run.finish(), 0);
    xvfb.parar();
    QVERIFY(run.boxes.isEmpty());
    const QStringList log = inst.log();
    QVERIFY2(anyLineStartsWith(log, QStringLiteral("Tela %1 disponível após ").arg(display)),
        qPrintable(log.join('\n')));
    QVERIFY(anyLineStartsWith(log, QStringLiteral("Configuração: loja 1, painel 1, terminal 13,")));
    QCOMPARE(log.last(), QStringLiteral("Fim (código de saída 0)"));
}

// Without DISPLAY at all the environment cannot change by waiting: the panel says
// what the session must hand to the service, and a stop request ends it in order.
void TestBlackBox::noDisplayVariable()
{
    Installation inst(QStringLiteral("ZabrelWin"));
    QVERIFY(inst.ok);
    inst.zabrelIni(TestEnv::fbHost(), m_dbFolder->path());
    inst.panelIni(1, 14);
    Run run(inst, QString());
    QTRY_VERIFY_WITH_TIMEOUT(anyLineStartsWith(inst.log(),
                                 QStringLiteral("Sem tela: a variável DISPLAY não está definida")),
        15000);
    QVERIFY(run.running());
    QCOMPARE(::kill(static_cast<pid_t>(run.pid()), SIGTERM), 0);
    QCOMPARE(run.finish(), 0);
    QVERIFY(run.boxes.isEmpty());
    QCOMPARE(inst.log().last(), QStringLiteral("Fim (código de saída 0)"));
}

QTEST_GUILESS_MAIN(TestBlackBox)
#include "tst_blackbox.moc"
