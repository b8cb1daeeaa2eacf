// The panel's controller without a window: what a poll with a new call leads to, with
// and without an operator, and the exit gesture, over a recording view, a stand-in
// poll source and a fake audio back end.
#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "dialogs/ZabrelForm.h"
#include "dialogs/untConfirmar.h"
#include "panel/ControladorPainel.h"
#include "platform/MediaPlayer.h"
#include "support/ContextoPainel.h"
#include "support/FakeMediaBackend.h"
#include "support/ObservadorGravado.h"
#include "support/OrigemSimulada.h"
#include "support/VistaGravada.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

class TstControladorPainel : public QObject
{
    Q_OBJECT
    std::optional<ContextoInstalado> m_contexto;
    QList<Boxes::Event> m_caixas;
    int m_respostaCaixa = 1;
    QTemporaryDir m_dir;
    QString m_som;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chamadaNova_data();
    void chamadaNova();
    void consultaInicial_data();
    void consultaInicial();
    void faixaSoQuandoMuda();
    void destaqueSoDaChamadaNova_data();
    void destaqueSoDaChamadaNova();
    void gestoFechaAJanela();
};

void TstControladorPainel::initTestCase()
{
    m_som = m_dir.filePath(QStringLiteral("ding.wav"));
    QFile f(m_som);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

void TstControladorPainel::init()
{
    m_contexto.emplace();
    m_caixas.clear();
    m_respostaCaixa = 1;
    ContextoAtual().respostaCaixa = [this](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        m_caixas << e;
        return m_respostaCaixa;
    };
    FakeMediaBackend::install();
}

void TstControladorPainel::cleanup()
{
    m_contexto.reset();
}

void TstControladorPainel::chamadaNova_data()
{
    QTest::addColumn<bool>("semOperador");
    QTest::addColumn<bool>("somExiste");
    QTest::addColumn<bool>("levanta"); // the poll's handling raises (the error report)
    QTest::addColumn<int>("atualizados"); // slots the window is told to update
    QTest::addColumn<bool>("tocou");
    QTest::addColumn<int>("ultimaChamada");
    QTest::newRow("with operator, the alert plays") << false << true << false << 5 << true << 7;
    // The big number shows, the rest of the row keeps what it had, the error report
    // follows.
    QTest::newRow("with operator, the alert cannot start")
        << false << false << true << 1 << false << 7;
    QTest::newRow("without operator, the alert plays") << true << true << false << 5 << true << 7;
    // Nobody to tell: the log has it, the panel goes on as if it had played.
    QTest::newRow("without operator, the alert cannot start")
        << true << false << false << 5 << false << 7;
}

void TstControladorPainel::chamadaNova()
{
    QFETCH(bool, semOperador);
    QFETCH(bool, somExiste);
    OrigemSimulada origem;
    VistaGravadaPainel vista;
    ObservadorGravado observador;
    CadastroPainel cadastro;
    cadastro.iPNL_QTDEALERTA = 2;
    cadastro.recursos.bSemOperador = semOperador;
    ControladorPainel controle(vista, origem, cadastro, &observador);
    controle.setAlerta(somExiste ? m_som : m_dir.filePath(QStringLiteral("nenhum.wav")));

    origem.Mostrar(7, { "15", "14", "13" }, QStringLiteral("ANA"));
    bool levantou = false;
    try {
        controle.ciclo()->Tique();
    } catch (const Exception&) {
        levantou = true;
    }
    controle.ciclo()->timer()->stop();
    QTEST(levantou, "levanta");
    QFETCH(int, atualizados);
    QCOMPARE(vista.pedidos, QStringList { QStringLiteral("chamadas %1 15").arg(atualizados) });
    QCOMPARE(vista.ultimo.seqExibida, std::optional<qint64>(7));
    QCOMPARE(vista.ultimo.plano.textos[1], QStringLiteral("14"));
    QTEST(FakeMediaBackend::last()->isPlaying(), "tocou");
    QTEST(controle.ultimaChamada(), "ultimaChamada");
    QCOMPARE(observador.problemasAlerta > 0, !somExiste);
    QCOMPARE(observador.chamadasExibidas, 0); // the call already there at start
    QVERIFY(m_caixas.isEmpty()); // the caller reports what was raised

    // The same call again: shown, not announced, no second alert.
    FakeMediaBackend::last()->clearCalls();
    controle.ciclo()->Tique();
    controle.ciclo()->timer()->stop();
    QCOMPARE(vista.pedidos.last(), QStringLiteral("chamadas 5 15"));
    QCOMPARE(FakeMediaBackend::last()->playCount(), 0);
    QCOMPARE(observador.chamadasExibidas, 0);

    // A newer call is announced.
    origem.Mostrar(8, { "16", "15", "14", "13" }, QStringLiteral("BIA"));
    try {
        controle.ciclo()->Tique();
    } catch (const Exception&) {
    }
    controle.ciclo()->timer()->stop();
    QCOMPARE(vista.ultimo.plano.textos[0], QStringLiteral("16"));
    QCOMPARE(observador.chamadasExibidas, 1);
}

void TstControladorPainel::consultaInicial_data()
{
    QTest::addColumn<bool>("somExiste");
    QTest::addColumn<bool>("pollFalha");
    QTest::addColumn<bool>("levanta"); // reaches the start's own handler
    QTest::addColumn<QList<Boxes::Kind>>("caixas");
    QTest::addColumn<int>("atualizados");
    QTest::newRow("the alert plays") << true << false << false << QList<Boxes::Kind> {} << 5;
    // Reported in its box as at any later poll, the call shown, the cycle goes on.
    QTest::newRow("the alert cannot start")
        << false << false << false << QList { Boxes::Kind::Error } << 1;
    // Not the alert: the start still ends on it, after the poll's own box.
    QTest::newRow("the poll fails") << false << true << true << QList { Boxes::Kind::Plain } << 0;
}

// The start's first poll with an operator and a call already waiting.
void TstControladorPainel::consultaInicial()
{
    QFETCH(bool, somExiste);
    QFETCH(bool, pollFalha);
    QFETCH(QList<Boxes::Kind>, caixas);
    QFETCH(int, atualizados);
    OrigemSimulada origem;
    VistaGravadaPainel vista;
    ObservadorGravado observador;
    CadastroPainel cadastro;
    cadastro.iPNL_QTDEALERTA = 2;
    ControladorPainel controle(vista, origem, cadastro, &observador);
    controle.setAlerta(somExiste ? m_som : m_dir.filePath(QStringLiteral("nenhum.wav")));
    origem.Mostrar(7, { "15", "14", "13" }, QStringLiteral("ANA"));
    if (pollFalha)
        origem.Falhar(FalhaConsulta::ErroBanco, -902, QStringLiteral("sem servidor"));

    bool levantou = false;
    try {
        controle.ConsultaInicial();
    } catch (const Exception&) {
        levantou = true;
    }
    QTEST(levantou, "levanta");
    QList<Boxes::Kind> tipos;
    for (const Boxes::Event& e : std::as_const(m_caixas))
        tipos << e.kind;
    QCOMPARE(tipos, caixas);
    if (!somExiste && !pollFalha)
        QCOMPARE(m_caixas.first().text, FakeMediaBackend::missingFileText());
    if (pollFalha)
        return;
    QCOMPARE(vista.pedidos, QStringList { QStringLiteral("chamadas %1 15").arg(atualizados) });
    QCOMPARE(controle.ultimaChamada(), 7);
    QCOMPARE(observador.problemasAlerta > 0, !somExiste);

    // The panel goes on: the same call again, no new box; a newer call's alert failure
    // goes to the timer's report again, not handled in the poll.
    m_caixas.clear();
    controle.ciclo()->Tique();
    QCOMPARE(vista.pedidos.last(), QStringLiteral("chamadas 5 15"));
    QVERIFY(m_caixas.isEmpty());
    origem.Mostrar(8, { "16", "15", "14", "13" }, QStringLiteral("BIA"));
    bool levantouDepois = false;
    try {
        controle.ciclo()->Tique();
    } catch (const Exception&) {
        levantouDepois = true;
    }
    controle.ciclo()->timer()->stop();
    QCOMPARE(levantouDepois, !somExiste);
    QCOMPARE(vista.ultimo.plano.textos[0], QStringLiteral("16"));
    QVERIFY(m_caixas.isEmpty());
}

// Without an operator a failed poll shows the strip once; the next answer hides it
// and the watchers hear each change.
void TstControladorPainel::faixaSoQuandoMuda()
{
    OrigemSimulada origem;
    VistaGravadaPainel vista;
    ObservadorGravado observador;
    CadastroPainel cadastro;
    cadastro.recursos.bSemOperador = true;
    ControladorPainel controle(vista, origem, cadastro, &observador);
    origem.Mostrar(3, { "9" });
    controle.ciclo()->Tique();
    origem.Falhar(FalhaConsulta::LinkPerdido);
    controle.ciclo()->Tique();
    origem.Mostrar(4, { "10", "9" });
    controle.ciclo()->Tique();
    controle.ciclo()->Tique();
    controle.ciclo()->timer()->stop();
    QCOMPARE(vista.pedidos.size(), 5);
    QVERIFY(vista.pedidos[1].startsWith(QStringLiteral("faixa ")));
    QCOMPARE(vista.pedidos[2], QStringLiteral("sem faixa"));
    QCOMPARE(vista.pedidos[3], QStringLiteral("chamadas 5 10"));
    QCOMPARE(observador.faixas.size(), 2);
    QCOMPARE(observador.faixas.last(), QStringLiteral("-"));
    QVERIFY(m_caixas.isEmpty());
}

void TstControladorPainel::destaqueSoDaChamadaNova_data()
{
    QTest::addColumn<bool>("ligado");
    QTest::addColumn<QStringList>("pedidos");
    // The highlight is asked for before the new call's texts are set, as one change.
    QTest::newRow("on, 4 s") << true
                             << QStringList { "chamadas 5 9", "destacar 4", "chamadas 5 10",
                                    "chamadas 5 10" };
    QTest::newRow("off") << false
                         << QStringList { "chamadas 5 9", "chamadas 5 10", "chamadas 5 10" };
}

// The window is asked to make a call stand out once, when it is new, for the seconds
// of [Recursos]; never the call already there at start.
void TstControladorPainel::destaqueSoDaChamadaNova()
{
    QFETCH(bool, ligado);
    OrigemSimulada origem;
    VistaGravadaPainel vista;
    CadastroPainel cadastro;
    cadastro.recursos.bDestaque = ligado;
    cadastro.recursos.iDestaqueSegundos = 4;
    ControladorPainel controle(vista, origem, cadastro);
    origem.Mostrar(3, { "9" });
    controle.ciclo()->Tique();
    origem.Mostrar(4, { "10", "9" });
    controle.ciclo()->Tique();
    controle.ciclo()->Tique();
    controle.ciclo()->timer()->stop();
    QTEST(vista.pedidos, "pedidos");
}

// The window's corners reach the gesture; a confirmed exit closes the window.
void TstControladorPainel::gestoFechaAJanela()
{
    OrigemSimulada origem;
    VistaGravadaPainel vista;
    ControladorPainel controle(vista, origem, CadastroPainel {});
    m_respostaCaixa = ModalResult::mrYes;
    controle.CantoDireito();
    QVERIFY(m_caixas.isEmpty());
    controle.CantoEsquerdo();
    QVERIFY(controle.saidaArmada());
    controle.CantoDireito();
    QCOMPARE(m_caixas.size(), 1);
    QCOMPARE(vista.pedidos, QStringList { QStringLiteral("fechar") });
    controle.JanelaFechada();
    QVERIFY(!controle.saidaArmada());
}

QTEST_MAIN(TstControladorPainel)
#include "tst_controlador_painel.moc"
