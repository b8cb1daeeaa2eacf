// The program's one event loop (Programa): a stop request from the system ends the
// start in order, exit code 0 and the lock released, whenever it comes: before the
// loop runs, handled while no loop ran, or while the waiting display waits for the
// database server (with the exit question open, too).
#include "StartupHarness.h"
#include "app/Programa.h"
#include "app/untMD.h"
#include "common/Registro.h"
#include "dialogs/untAguardandoServidor.h"
#include "panel/ObservadorPainel.h"
#include "platform/QuitOnSignal.h"
#include "support/InicioAguardado.h"
#include "support/MDComTrabalhador.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>

namespace
{

enum class Quando { AntesDoLaco, AtendidaSemLaco, AguardandoServidor, PerguntaAberta };

} // namespace

class TestPrograma : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void paradaNoInicio_data();
    void paradaNoInicio();
};

void TestPrograma::initTestCase()
{
    InstallQuitOnSignal(qApp);
}

void TestPrograma::paradaNoInicio_data()
{
    QTest::addColumn<Quando>("quando");
    QTest::newRow("signal before the loop runs") << Quando::AntesDoLaco;
    QTest::newRow("request handled while no loop ran") << Quando::AtendidaSemLaco;
    QTest::newRow("while waiting for the server") << Quando::AguardandoServidor;
    QTest::newRow("exit question open on the waiting display") << Quando::PerguntaAberta;
}

void TestPrograma::paradaNoInicio()
{
    QFETCH(Quando, quando);
    StartupHarness h;
    ContextoAtual().tamanhoTela = [] { return QSize(1366, 768); };
    // Nothing listens on port 1: without an operator the server is waited for.
    h.writeZabrelIni(
        QStringLiteral("[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1/1\r\n"
                       "PathDB=/srv/zabrel\r\n[BancoDados]\r\nUsuario=%1\r\nSenha=%2\r\n")
            .arg(TestEnv::fbUser(), TestEnv::fbPassword())
            .toUtf8());
    h.writePanelIni("[Configuracoes]\r\nPainel=1\r\nTerminal=7\r\n[Recursos]\r\nSemOperador=1\r\n");
    const QString registro = h.root() + QStringLiteral("/registro.log");
    AbrirArquivoRegistro(registro);
    // The exit question is a real box, left open.
    const auto responder = ContextoAtual().respostaCaixa;
    ContextoAtual().respostaCaixa
        = [responder](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        if (e.kind == Boxes::Kind::Confirmar)
            return std::nullopt;
        return responder(e);
    };

    MDComTrabalhador m;
    ObservadorNulo observador;
    Programa programa(*m.md, observador);
    QTimer vigia;
    QTimer pergunta;
    bool bPerguntou = false;
    switch (quando) {
    case Quando::AntesDoLaco:
        QCOMPARE(::raise(SIGTERM), 0);
        break;
    case Quando::AtendidaSemLaco: {
        const int iAntes = PedidosDeParada();
        QCOMPARE(::raise(SIGTERM), 0);
        // Handled here, where QCoreApplication::exit has no loop to leave.
        QTRY_COMPARE(PedidosDeParada(), iAntes + 1);
        break;
    }
    case Quando::AguardandoServidor:
    case Quando::PerguntaAberta:
        connect(&vigia, &QTimer::timeout, this, [&] {
            // Between tries only: a stop during a try ends the try, not the countdown.
            TfrmAguardandoServidor* tela = TelaAguardandoVisivel();
            if (!tela || !tela->Textos().join(QString()).contains(QStringLiteral("Nova tentativa")))
                return;
            vigia.stop();
            if (quando == Quando::AguardandoServidor) {
                ::raise(SIGTERM);
                return;
            }
            // The stop comes once the question is open, from another timer: this one's
            // slot is where the question waits.
            connect(&pergunta, &QTimer::timeout, this, [&] {
                if (!QApplication::activeModalWidget())
                    return;
                pergunta.stop();
                bPerguntou = true;
                ::raise(SIGTERM);
            });
            pergunta.start(100);
            QTest::mouseClick(tela, Qt::LeftButton, {}, QPoint(57, 51));
            QTest::mouseClick(tela, Qt::LeftButton, {}, QPoint(1366 - 14 - 52, 51));
        });
        vigia.start(100);
        break;
    }

    QCOMPARE(programa.Executar(), 0);
    QCOMPARE(programa.estado(), EstadoPrograma::Encerrando);
    QVERIFY(TelaAguardandoVisivel() == nullptr);
    QVERIFY(h.events.isEmpty()); // no box
    m.Encerrar(); // the module (the lock) first, then the worker
    QVERIFY(!QFileInfo::exists(h.lockFile(7)));
    const QStringList linhas = TestEnv::LinhasDoRegistro(registro);
    FecharArquivoRegistro();
    QCOMPARE(linhas.count(QStringLiteral("Pedido de parada do sistema")), 1);
    const bool bEsperou = quando == Quando::AguardandoServidor || quando == Quando::PerguntaAberta;
    // Stopped before the start-up ran, or while it waited.
    QCOMPARE(std::any_of(linhas.begin(), linhas.end(),
                 [](const QString& l) { return l.startsWith(QStringLiteral("Configuração:")); }),
        bEsperou);
    QCOMPARE(
        linhas.contains(QStringLiteral("Espera pelo servidor encerrada por pedido do sistema")),
        bEsperou);
    QCOMPARE(bPerguntou, quando == Quando::PerguntaAberta);
}

QTEST_MAIN(TestPrograma)
#include "tst_programa.moc"
