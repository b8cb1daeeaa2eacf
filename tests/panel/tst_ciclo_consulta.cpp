// The poll cycle and the watchdog it feeds, each without a window: the outcomes the
// cycle hands over, the stand-in source, a clock the test moves.
#include "panel/CicloConsulta.h"
#include "panel/ControladorPainel.h"
#include "panel/VigiaProgresso.h"
#include "support/BancadaPainel.h"
#include "support/OrigemSimulada.h"

#include <QTimer>
#include <QtTest>
#include <optional>
#include <stdexcept>

class TstCicloConsulta : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;

private slots:
    void init();
    void cleanup();
    void pedidoQueFalhaNaoParaOCiclo_data();
    void pedidoQueFalhaNaoParaOCiclo();
    void prazoCancelaSoOProprioPedido();
    void falhaAoTratarNaoParaOCiclo();
    void vigia_data();
    void vigia();
    void cicloParadoDeixaDeAlimentarOVigia();
};

void TstCicloConsulta::init()
{
    m_bancada.emplace();
}

void TstCicloConsulta::cleanup()
{
    m_bancada.reset();
}

void TstCicloConsulta::pedidoQueFalhaNaoParaOCiclo_data()
{
    QTest::addColumn<bool>("semOperador");
    QTest::newRow("with operator") << false;
    QTest::newRow("without operator") << true;
}

// A source whose request itself raises (no worker, no memory): each tick is a failed
// poll, reported as such, and the cycle goes on polling; once the source works again
// the calls show. Run as the panel runs it, under its controller.
void TstCicloConsulta::pedidoQueFalhaNaoParaOCiclo()
{
    QFETCH(bool, semOperador);
    OrigemSimulada& origem = m_bancada->origem;
    origem.falharPedido = true;
    BancadaPainel& b = *m_bancada;
    const VistaGravadaPainel& vista = b.vista;
    const ObservadorGravado& observador = b.observador;
    b.cadastro.recursos.bSemOperador = semOperador;
    b.MontarControlador(origem);
    QTimer& timer = *b.timer();
    timer.setInterval(10);
    timer.start();

    QTRY_VERIFY(origem.pedidos >= 3);
    QCOMPARE(origem.emCurso(), 0);
    QVERIFY(timer.isActive());
    if (semOperador) {
        QVERIFY(b.caixas.isEmpty());
        QVERIFY(vista.pedidos.last().startsWith(QStringLiteral("faixa ")));
    } else {
        // the error report's box, one per tick
        QVERIFY(b.caixas.size() >= 2);
        QVERIFY(b.caixas.last().text.contains(QStringLiteral("pedido recusado pela origem")));
    }
    QVERIFY(observador.decisoes.size() >= 3);

    origem.falharPedido = false;
    origem.Mostrar(7, { QStringLiteral("7") });
    QTRY_VERIFY(vista.pedidos.contains(QStringLiteral("chamadas 5 7")));
    QCOMPARE(observador.decisoes.last().first, DecisaoCiclo::Exibida);
    QVERIFY(observador.decisoes.last().second);
}

// A deadline gives up its own request only: a held answer of that request that comes
// late is ignored, and the next poll runs. Each poll is handed over once.
void TstCicloConsulta::prazoCancelaSoOProprioPedido()
{
    OrigemSimulada origem;
    origem.modo = OrigemSimulada::Modo::Nunca;
    origem.Mostrar(5, { QStringLiteral("5") });
    CicloConsulta ciclo(origem);
    ciclo.setPrazo(20);
    QList<DesfechoConsulta> desfechos;
    connect(&ciclo, &CicloConsulta::Consultou, this,
        [&desfechos](const DesfechoConsulta& d) { desfechos << d; });
    ciclo.Tique();
    QCOMPARE(origem.emCurso(), 1);
    QTRY_COMPARE(origem.emCurso(), 0);
    QCOMPARE(desfechos.size(), 1);
    QCOMPARE(desfechos.last().tipo, DesfechoConsulta::Tipo::PrazoPassou);
    QCOMPARE(desfechos.last().falha, FalhaConsulta::PrazoEsgotado);
    QCOMPARE(desfechos.last().texto, TextoServidorNaoRespondeu(1));
    QVERIFY(desfechos.last().msDuracao >= 0);
    QCOMPARE(origem.cancelamentos, 1);
    QCOMPARE(origem.emCurso(), 0);
    QVERIFY(ciclo.timer()->isActive());
    ciclo.timer()->stop();
    QVERIFY(origem.Responder()); // the late answer
    QCOMPARE(desfechos.size(), 1);

    origem.modo = OrigemSimulada::Modo::Agora;
    ciclo.Tique();
    QCOMPARE(desfechos.size(), 2);
    QCOMPARE(desfechos.last().tipo, DesfechoConsulta::Tipo::Respondeu);
    QCOMPARE(desfechos.last().falha, FalhaConsulta::Nenhuma);
    QCOMPARE(desfechos.last().linhas.size(), size_t(1));
    QCOMPARE(desfechos.last().linhas.front().senha, QStringLiteral("5"));
    ciclo.timer()->stop();
}

// Whatever raises while a poll's outcome is handled (it then goes to the application's
// handler), the timer is on again: the panel keeps polling.
void TstCicloConsulta::falhaAoTratarNaoParaOCiclo()
{
    OrigemSimulada origem;
    origem.Mostrar(5, { QStringLiteral("5") });
    CicloConsulta ciclo(origem);
    connect(&ciclo, &CicloConsulta::Consultou, this,
        [](const DesfechoConsulta&) { throw std::runtime_error("falha ao mostrar"); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ciclo.Tique());
    QVERIFY(ciclo.timer()->isActive());
    QCOMPARE(origem.emCurso(), 0);
    ciclo.timer()->stop();
}

void TstCicloConsulta::vigia_data()
{
    // Each step: "d" a decision, "o" a box waiting for the operator, "+N" the clock
    // moves N ms, "v" one check. `alimentado`: how often the service manager was told
    // the panel lives.
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<int>("alimentado");
    QTest::addColumn<bool>("parado");
    QTest::newRow("nothing decided yet") << QStringList { "+5000", "v" } << 0 << false;
    QTest::newRow("decisions keep coming")
        << QStringList { "d", "+1000", "v", "d", "+1000", "v", "d", "+1000", "v" } << 4 << false;
    QTest::newRow("within the limit") << QStringList { "d", "+3000", "v" } << 2 << false;
    QTest::newRow("past the limit") << QStringList { "d", "+3001", "v", "+1000", "v" } << 1 << true;
    QTest::newRow("a box waits for the operator")
        << QStringList { "d", "o", "+60000", "v", "+60000", "v" } << 3 << false;
    QTest::newRow("decides again after a stop")
        << QStringList { "d", "+4000", "v", "d", "+1000", "v" } << 2 << false;
}

// The watchdog is fed only while the cycle keeps deciding.
void TstCicloConsulta::vigia()
{
    QFETCH(QStringList, passos);
    QFETCH(int, alimentado);
    QFETCH(bool, parado);
    qint64 agora = 1000;
    int vezes = 0;
    VigiaProgresso vigia([&vezes] { ++vezes; }, [&agora] { return agora; }, 3000);
    for (const QString& p : passos) {
        if (p == QLatin1String("d"))
            vigia.Progrediu();
        else if (p == QLatin1String("o"))
            vigia.AguardandoOperador(true);
        else if (p == QLatin1String("v"))
            vigia.Verificar();
        else
            agora += p.mid(1).toLongLong();
    }
    QCOMPARE(vezes, alimentado);
    QCOMPARE(vigia.parado(), parado);
}

// Wired as the panel wires it: while the cycle polls the watchdog is fed; a request
// that keeps the event loop waiting past the limit (a call that blocks, the clock
// moving on meanwhile) is a cycle that decided nothing, and the feeding stops until
// its answer comes.
void TstCicloConsulta::cicloParadoDeixaDeAlimentarOVigia()
{
    OrigemSimulada origem;
    origem.Mostrar(1, { QStringLiteral("1") });
    CicloConsulta ciclo(origem);
    qint64 agora = 0;
    int vezes = 0;
    VigiaProgresso vigia([&vezes] { ++vezes; }, [&agora] { return agora; }, 2000);
    connect(&ciclo, &CicloConsulta::Consultou, &vigia, [&vigia] { vigia.Progrediu(); });
    connect(&ciclo, &CicloConsulta::TiquePulado, &vigia, [&vigia] { vigia.Progrediu(); });
    ciclo.timer()->setInterval(10);
    ciclo.timer()->start();
    QTRY_VERIFY(origem.pedidos >= 2);
    vigia.Verificar();
    QVERIFY(vezes >= 2);

    // the next request blocks past the limit, and its answer is held
    origem.modo = OrigemSimulada::Modo::Depois;
    const ResultadoConsulta linhas = origem.resposta;
    origem.gerar = [&agora, linhas](const QString&) {
        agora += 2001;
        return linhas;
    };
    const int pedidos = origem.pedidos;
    QTRY_COMPARE(origem.pedidos, pedidos + 1);
    QCOMPARE(origem.emCurso(), 1);
    const int antes = vezes;
    vigia.Verificar();
    vigia.Verificar();
    QCOMPARE(vezes, antes);
    QVERIFY(vigia.parado());

    QVERIFY(origem.Responder());
    QVERIFY(!vigia.parado());
    vigia.Verificar();
    QCOMPARE(vezes, antes + 1);
}

QTEST_MAIN(TstCicloConsulta)
#include "tst_ciclo_consulta.moc"
