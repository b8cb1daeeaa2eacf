// The service manager notifications, received by a stand-in for the manager: a unix
// datagram socket named by NOTIFY_SOCKET, as systemd hands it to the services it runs.
#include "platform/AvisoServico.h"
#include "support/GerenteServico.h"

#include <QTest>
#include <functional>

using Gerente = GerenteServico;

class TestAvisoServico : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void messages_data();
    void messages();
    void everyNotificationArrives();
    void pollStateOnChangeOnly();
};

void TestAvisoServico::initTestCase()
{
    if (!AvisoServicoDisponivel())
        QSKIP("built without libsystemd: the notifications do nothing by design");
}

void TestAvisoServico::messages_data()
{
    QTest::addColumn<std::function<void()>>("aviso");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("ready") << std::function<void()>(AvisarServicoPronto) << QByteArray("READY=1");
    QTest::newRow("alive") << std::function<void()>(AvisarServicoVivo) << QByteArray("WATCHDOG=1");
    QTest::newRow("stopping") << std::function<void()>(AvisarServicoParando)
                              << QByteArray("STOPPING=1");
    // One line only: a line break would start a field of its own.
    QTest::newRow("state on one line") << std::function<void()>([] {
        AvisarServicoEstado(QString::fromUtf8("Aguardando o servidor\nWATCHDOG=1\r…"));
    }) << QString::fromUtf8("STATUS=Aguardando o servidor WATCHDOG=1 …").toUtf8();
}

void TestAvisoServico::messages()
{
    QFETCH(std::function<void()>, aviso);
    QFETCH(QByteArray, esperado);
    Gerente gerente;
    QVERIFY(gerente.ok);
    aviso();
    QCOMPARE(gerente.receber(), esperado);
    // Each notification is sent once.
    QCOMPARE(gerente.receber(100), QByteArray());
}

// Started by hand (no manager) the calls do nothing; under a manager every one of
// them arrives, not just the first (the socket's name must stay in the environment).
void TestAvisoServico::everyNotificationArrives()
{
    qunsetenv("NOTIFY_SOCKET");
    AvisarServicoPronto();
    AvisarServicoVivo();
    Gerente gerente;
    QVERIFY(gerente.ok);
    AvisarServicoPronto();
    for (int i = 0; i < 3; ++i)
        AvisarServicoVivo();
    QCOMPARE(gerente.receber(), QByteArray("READY=1"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(gerente.receber(), QByteArray("WATCHDOG=1"));
}

// The poll's state, once a second, reaches the manager only when it changes, and again
// after any other state was sent in between, so that `systemctl status` stays true.
void TestAvisoServico::pollStateOnChangeOnly()
{
    Gerente gerente;
    QVERIFY(gerente.ok);
    const QByteArray mostrando = QByteArray("STATUS=") + kEstadoMostrando;
    const QByteArray semConexao = QByteArray("STATUS=") + kEstadoSemConexao;
    const QByteArray naoExposta = QByteArray("STATUS=") + kEstadoJanelaNaoExposta;
    AvisarServicoEstado(QStringLiteral("Iniciando"));
    QCOMPARE(gerente.receber(), QByteArray("STATUS=Iniciando"));
    for (int i = 0; i < 3; ++i)
        AvisarServicoConsulta(true, true);
    QCOMPARE(gerente.receber(), mostrando);
    QCOMPARE(gerente.receber(100), QByteArray());
    AvisarServicoConsulta(false, true);
    AvisarServicoConsulta(false, true);
    QCOMPARE(gerente.receber(), semConexao);
    QCOMPARE(gerente.receber(100), QByteArray());
    // The database answers but the window is kept off the screen: nothing shows.
    AvisarServicoConsulta(true, false);
    AvisarServicoConsulta(true, false);
    QCOMPARE(gerente.receber(), naoExposta);
    QCOMPARE(gerente.receber(100), QByteArray());
    AvisarServicoConsulta(false, false); // the lost connection is said first
    QCOMPARE(gerente.receber(), semConexao);
    AvisarServicoConsulta(true, true);
    QCOMPARE(gerente.receber(), mostrando);
    AvisarServicoEstado(QStringLiteral("Outro"));
    QCOMPARE(gerente.receber(), QByteArray("STATUS=Outro"));
    AvisarServicoConsulta(true, true);
    QCOMPARE(gerente.receber(), mostrando);
}

QTEST_GUILESS_MAIN(TestAvisoServico)
#include "tst_avisoservico.moc"
