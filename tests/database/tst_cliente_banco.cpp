// The client of the database worker, against the real server: each request is given
// up by its own ticket and no other, shutdown leaves nothing a late call can reach,
// and a wait at start-up ends by what happened, not by how the event loop was left.
#include "app/ClienteBanco.h"
#include "app/OrigemConsultaBanco.h"
#include "panel/DecisaoConsulta.h"
#include "support/FbFixture.h"
#include "support/PainelBanco.h"
#include "support/Retransmissor.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <future>
#include <memory>

namespace
{

constexpr int kPrazoSegundos = 5;

// A task that holds the worker until the test lets it go.
struct Trava {
    std::promise<void> soltar;
    std::shared_future<void> solta = soltar.get_future().share();
    TrabalhadorBanco::Tarefa Tarefa() const
    {
        return [f = solta](ConexaoBanco&) { f.wait(); };
    }
};

} // namespace

class TstClienteBanco : public QObject
{
    Q_OBJECT
    std::unique_ptr<FbFixture> m_fb;
private slots:
    void init()
    {
        m_fb = std::make_unique<FbFixture>(PainelBanco::TabelaSenha());
        QVERIFY2(m_fb->ok(), qPrintable(m_fb->error()));
        m_fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 1, '51', 'NOME')"));
    }
    void cleanup() { m_fb.reset(); }
    void cancelarSoOProprio();
    void cancelarDepoisDeEncerrar();
    void esperaDeixadaPelaAplicacao_data();
    void esperaDeixadaPelaAplicacao();
};

// A request on a link that went silent, and one queued behind it: giving up the queued
// one neither releases the other's call nor lets the queued task run.
void TstClienteBanco::cancelarSoOProprio()
{
    Retransmissor relay(TestEnv::fbHost(), 3050);
    QVERIFY(relay.Iniciar());
    ClienteBanco cliente;
    cliente.Configurar(PainelBanco::ViaRelay(*m_fb, relay.Porta()), kPrazoSegundos);
    cliente.ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); });
    relay.Silenciar();

    std::optional<std::exception_ptr> fimA;
    std::atomic<int> linhasA = 0;
    const ClienteBanco::Pedido a = cliente.Executar(
        [&linhasA](ConexaoBanco& c) {
            const ResultadoConsulta r = LerConsulta(c.db, MontarSQLConsulta(1, 1));
            if (!r.ok())
                throw Exception(r.falha()->texto);
            linhasA = int(r.linhas().size());
        },
        [&fimA](std::exception_ptr e) { fimA = e; });
    auto rodouB = std::make_shared<std::atomic<bool>>(false);
    bool fimB = false;
    const ClienteBanco::Pedido b = cliente.Executar(
        [rodouB](ConexaoBanco&) { *rodouB = true; }, [&fimB](std::exception_ptr) { fimB = true; });
    QVERIFY(a != b);
    QVERIFY(a != ClienteBanco::kNenhum && b != ClienteBanco::kNenhum);

    cliente.Cancelar(b);
    relay.Retomar();
    QTRY_VERIFY(fimA.has_value());
    if (*fimA)
        QFAIL(qPrintable(TextoExcecao(*fimA)));
    QCOMPARE(linhasA.load(), 1);
    // A later request on the same worker ends after where the queued one stood.
    cliente.ExecutarEsperando([](ConexaoBanco&) {});
    QVERIFY(!*rodouB);
    QVERIFY(!fimB);
    QCOMPARE(cliente.TrabalhadoresCriados(), 1);
    QVERIFY(cliente.Encerrar(2000));
}

// Giving up a request after shutdown (a poll cycle destroyed late, its tick in flight)
// does nothing, and a new request is refused with an error, not a crash.
void TstClienteBanco::cancelarDepoisDeEncerrar()
{
    ClienteBanco cliente;
    ParametrosConexao p;
    p.sBanco = m_fb->databaseName();
    p.params = m_fb->params();
    cliente.Configurar(p, kPrazoSegundos);
    Trava trava;
    bool terminou = false;
    const ClienteBanco::Pedido pedido
        = cliente.Executar(trava.Tarefa(), [&terminou](std::exception_ptr) { terminou = true; });
    trava.soltar.set_value();
    QVERIFY(cliente.Encerrar(2000));
    cliente.Cancelar(pedido);
    QVERIFY_THROWS_EXCEPTION(
        Exception, cliente.Executar([](ConexaoBanco&) {}, [](std::exception_ptr) {}));
    QCoreApplication::processEvents();
    QVERIFY(!terminou);
}

void TstClienteBanco::esperaDeixadaPelaAplicacao_data()
{
    QTest::addColumn<int>("codigo");
    QTest::newRow("exit(0)") << 0;
    QTest::newRow("exit(1)") << 1;
    QTest::newRow("exit(2)") << 2;
}

// The application asked to quit, with any exit code, while a start-up call waits: the
// wait ends in EHalt and the call's late end reaches nothing of the wait.
void TstClienteBanco::esperaDeixadaPelaAplicacao()
{
    QFETCH(int, codigo);
    ClienteBanco cliente;
    ParametrosConexao p;
    p.sBanco = m_fb->databaseName();
    p.params = m_fb->params();
    cliente.Configurar(p, kPrazoSegundos);
    QSignalSpy concluidas(&cliente, &ClienteBanco::TarefaConcluida);
    Trava trava;
    QTimer::singleShot(50, &cliente, [codigo] { QCoreApplication::exit(codigo); });
    bool halt = false;
    try {
        cliente.ExecutarEsperando(trava.Tarefa());
    } catch (const EHalt&) {
        halt = true;
    } catch (...) {
        QFAIL(qPrintable(TextoExcecao(std::current_exception())));
    }
    // QCoreApplication::exit outside exec() leaves every later loop quitting at once:
    // one run of exec() clears that for the next row.
    QTimer::singleShot(0, &cliente, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    trava.soltar.set_value();
    QTRY_COMPARE(concluidas.count(), 1);
    QVERIFY(halt);
    QVERIFY(cliente.Encerrar(2000));
}

QTEST_MAIN(TstClienteBanco)
#include "tst_cliente_banco.moc"
