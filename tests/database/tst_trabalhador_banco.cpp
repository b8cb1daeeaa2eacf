// The database worker against the real server behind a relay that the test owns: a
// link that goes silent mid-run shows the strip within deadline + 1 s and the display
// comes back by itself once the link returns; a link silent at start shows the waiting
// display, then the calls; the GUI thread never waits.
#include "app/ClienteBanco.h"
#include "app/OrigemConsultaBanco.h"
#include "common/Contexto.h"
#include "dialogs/untAguardandoServidor.h"
#include "panel/FaixaStatus.h"
#include "panel/Painel.h"
#include "support/FbFixture.h"
#include "support/InicioAguardado.h"
#include "support/PainelBanco.h"
#include "support/Retransmissor.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>
#include <optional>

namespace
{

constexpr int kPrazoSegundos = 3;

bool AguardandoVisivel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmAguardandoServidor*>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

using PainelBanco::ViaRelay;

class TstTrabalhadorBanco : public QObject
{
    Q_OBJECT
    std::optional<ContextoInstalado> m_contexto;
    QList<Boxes::Event> m_caixas;
private slots:
    void init()
    {
        m_contexto.emplace();
        PainelBanco::GravarCaixas(m_caixas);
    }
    void cleanup() { m_contexto.reset(); }
    void silencioNoMeio();
    void silencioNoInicio();
    void encerrarDuranteTravamento();
    void linhasPeloTrabalhador_data();
    void linhasPeloTrabalhador();
};

void TstTrabalhadorBanco::silencioNoMeio()
{
    FbFixture fb(PainelBanco::TabelaSenha());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    PainelBanco::Chamar(fb, 1, "41");
    PainelBanco::Chamar(fb, 2, "42");
    Retransmissor relay(TestEnv::fbHost(), 3050);
    QVERIFY(relay.Iniciar());

    ClienteBanco cliente;
    cliente.Configurar(ViaRelay(fb, relay.Porta()), kPrazoSegundos);
    cliente.ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); });
    OrigemConsultaBanco origem(cliente);
    CadastroPainel cadastro;
    cadastro.iLojaPadrao = 1;
    cadastro.iPNL_CODIGO = 1;
    cadastro.recursos.bSemOperador = true;
    cadastro.recursos.iPrazoServidorSegundos = kPrazoSegundos;
    Painel w(origem, cadastro);
    w.controle.setSemOperador(true);
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    w.controle.ciclo()->Tique();
    QTRY_COMPARE(w.janela.lblSenha1()->text(), QStringLiteral("42"));

    // Every poll's end, for the failure messages below.
    QElapsedTimer relogio;
    QStringList consultas;
    connect(&w.controle, &ControladorPainel::ConsultaTerminou, this,
        [&](qint64 iMs, FalhaConsulta falha) {
            consultas << QStringLiteral("at %1 ms: a poll of %2 ms ended, failure %3")
                             .arg(relogio.elapsed())
                             .arg(iMs)
                             .arg(int(falha));
        });
    relay.Silenciar();
    relogio.start();
    // The next tick comes within a second, its deadline after kPrazoSegundos.
    QTRY_VERIFY_WITH_TIMEOUT(!w.janela.faixaStatus()->isHidden(), (kPrazoSegundos + 3) * 1000);
    QVERIFY2(relogio.elapsed() <= (kPrazoSegundos + 1) * 1000 + 1000 + 300,
        qPrintable(QString::number(relogio.elapsed())));
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("42"));
    QVERIFY(m_caixas.isEmpty());

    // Silent for a while: the window goes on (several deadlines pass).
    QTest::qWait(2 * kPrazoSegundos * 1000);
    QVERIFY(cliente.Abandonados() <= ClienteBanco::kMaxAbandonados);

    PainelBanco::Chamar(fb, 3, "43");
    relay.Retomar();
    relogio.restart();
    consultas << QStringLiteral("the link is back");
    // Back by itself, with no box. How soon is the machine's business: a poll already
    // under way may still run out its deadline, and on a loaded two-core machine a
    // fresh attach alone can take more than one (measured: three polls, 7.8 s, while a
    // sanitizer build started dozens of processes beside it). A panel stuck on the old
    // link would wait for the system's TCP timeout, minutes, so five deadlines and
    // their ticks tell the two apart.
    const int iVolta = 5 * (kPrazoSegundos + 1) * 1000;
    const auto voltou = [&] {
        return w.janela.lblSenha1()->text() == QStringLiteral("43")
            && w.janela.faixaStatus()->isHidden();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(voltou(), qPrintable(consultas.join(QLatin1Char('\n'))), iVolta);
    QVERIFY(m_caixas.isEmpty());
    w.controle.ciclo()->timer()->stop();
    QVERIFY(cliente.Encerrar(2000));
}

void TstTrabalhadorBanco::silencioNoInicio()
{
    FbFixture fb(PainelBanco::TabelaSenha());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    PainelBanco::Chamar(fb, 1, "77");
    Retransmissor relay(TestEnv::fbHost(), 3050);
    QVERIFY(relay.Iniciar());
    relay.Silenciar();

    ClienteBanco cliente;
    cliente.Configurar(ViaRelay(fb, relay.Porta()), kPrazoSegundos);
    bool viuEspera = false;
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, this, [&] {
        if (!viuEspera && AguardandoVisivel()) {
            viuEspera = true;
            relay.Retomar();
        }
    });
    vigia.start(50);
    QElapsedTimer relogio;
    relogio.start();
    AbrirAguardando([&cliente] { cliente.ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); }); },
        QStringLiteral("127.0.0.1"), QStringLiteral("Zabrel.fdb"), true);
    QVERIFY(viuEspera);
    QVERIFY(m_caixas.isEmpty());

    OrigemConsultaBanco origem(cliente);
    CadastroPainel cadastro;
    cadastro.recursos.bSemOperador = true;
    Painel w(origem, cadastro);
    w.controle.setSemOperador(true);
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    w.controle.ciclo()->Tique();
    QTRY_COMPARE(w.janela.lblSenha1()->text(), QStringLiteral("77"));
    w.controle.ciclo()->timer()->stop();
}

// Shutting down while a call hangs on a silent link ends within the given time: the
// call is released by abort, no thread is left.
void TstTrabalhadorBanco::encerrarDuranteTravamento()
{
    FbFixture fb(PainelBanco::TabelaSenha());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    Retransmissor relay(TestEnv::fbHost(), 3050);
    QVERIFY(relay.Iniciar());
    auto cliente = std::make_unique<ClienteBanco>();
    cliente->Configurar(ViaRelay(fb, relay.Porta()), 60);
    cliente->ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); });
    relay.Silenciar();
    bool respondeu = false;
    cliente->Executar([](ConexaoBanco& c) { LerConsulta(c.db, MontarSQLConsulta(1, 1)); },
        [&respondeu](std::exception_ptr) { respondeu = true; });
    QTest::qWait(300); // the call is on the wire by now
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(cliente->Encerrar(1500));
    QVERIFY(relogio.elapsed() < 2000);
    QVERIFY(!respondeu);
}

void TstTrabalhadorBanco::linhasPeloTrabalhador_data()
{
    QTest::addColumn<bool>("cadaLinha");
    QTest::newRow("newest row only") << false;
    QTest::newRow("every row (UmaPorVez=1)") << true;
}

// The poll as the worker runs it: the newest row's name and sequence, and with calls
// shown one at a time every row's own.
void TstTrabalhadorBanco::linhasPeloTrabalhador()
{
    QFETCH(bool, cadaLinha);
    FbFixture fb(PainelBanco::TabelaSenha());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    for (int seq = 1; seq <= 3; ++seq)
        PainelBanco::Chamar(fb, seq, QString::number(100 + seq));
    ClienteBanco cliente;
    ParametrosConexao p;
    p.sBanco = fb.databaseName();
    p.params = fb.params();
    cliente.Configurar(p, kPrazoSegundos);
    cliente.ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); });
    OrigemConsultaBanco origem(cliente, cadaLinha);
    std::optional<ResultadoConsulta> resposta;
    origem.Pedir(MontarSQLConsulta(1, 1), [&resposta](ResultadoConsulta r) { resposta = r; });
    QTRY_VERIFY(resposta.has_value());
    QVERIFY(resposta->ok());
    QStringList vistas;
    for (const LinhaSenha& l : resposta->linhas())
        vistas << QStringLiteral("%1/%2/%3").arg(l.senha, l.infAdicional).arg(l.seq);
    if (cadaLinha)
        QCOMPARE(vistas, (QStringList { "103/NOME/3", "102/NOME/2", "101/NOME/1" }));
    else
        QCOMPARE(vistas, (QStringList { "103/NOME/3", "102//0", "101//0" }));
    QVERIFY(cliente.Encerrar(2000));
}

QTEST_MAIN(TstTrabalhadorBanco)
#include "tst_trabalhador_banco.moc"
