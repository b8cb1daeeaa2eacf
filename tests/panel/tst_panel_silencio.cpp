// The panel over the database worker against the real server, behind a relay the test
// owns: a link that goes silent mid-run shows the strip within deadline + 1 s, the
// calls stay, and the display comes back by itself once the link returns; the GUI
// thread never waits.
#include "app/ClienteBanco.h"
#include "app/OrigemConsultaBanco.h"
#include "panel/FaixaStatus.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/FbFixture.h"
#include "support/PainelBanco.h"
#include "support/Retransmissor.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>
#include <optional>

namespace
{
constexpr int kPrazoSegundos = 3;
} // namespace

using PainelBanco::ViaRelay;

class TstPanelSilencio : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;
private slots:
    void init() { m_bancada.emplace(); }
    void cleanup() { m_bancada.reset(); }
    void silencioNoMeio();
};

void TstPanelSilencio::silencioNoMeio()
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
    BancadaPainel& b = *m_bancada;
    b.cadastro.iLojaPadrao = 1;
    b.cadastro.iPNL_CODIGO = 1;
    b.cadastro.recursos.bSemOperador = true;
    b.cadastro.recursos.iPrazoServidorSegundos = kPrazoSegundos;
    Painel& w = b.MontarPainel(origem);
    b.Tique();
    QTRY_COMPARE(w.janela.lblSenha1()->text(), QStringLiteral("42"));

    // Every poll's end, for the failure messages below.
    QElapsedTimer relogio;
    QStringList consultas;
    connect(
        &b.observador, &ObservadorGravado::Terminou, this, [&](qint64 iMs, FalhaConsulta falha) {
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
    QVERIFY(b.caixas.isEmpty());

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
    QVERIFY(b.caixas.isEmpty());
    b.Desmontar(); // before its source and the worker
    QVERIFY(cliente.Encerrar(2000));
}

QTEST_MAIN(TstPanelSilencio)
#include "tst_panel_silencio.moc"
