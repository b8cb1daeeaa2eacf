// The start over a link that is silent from the first call, through the database worker
// against the real server behind a relay the test owns: the waiting display shows, the
// link comes back, and the panel then shows the calls.
#include "app/ClienteBanco.h"
#include "app/OrigemConsultaBanco.h"
#include "dialogs/untAguardandoServidor.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/FbFixture.h"
#include "support/InicioAguardado.h"
#include "support/PainelBanco.h"
#include "support/Retransmissor.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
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

class TstInicioSilencioso : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;
private slots:
    void init() { m_bancada.emplace(); }
    void cleanup() { m_bancada.reset(); }
    void silencioNoInicio();
};

void TstInicioSilencioso::silencioNoInicio()
{
    FbFixture fb(PainelBanco::TabelaSenha());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    PainelBanco::Chamar(fb, 1, "77");
    Retransmissor relay(TestEnv::fbHost(), 3050);
    QVERIFY(relay.Iniciar());
    relay.Silenciar();

    ClienteBanco cliente;
    cliente.Configurar(ViaRelay(fb, relay.Porta()), kPrazoSegundos);
    BancadaPainel& b = *m_bancada;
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
    QVERIFY(b.caixas.isEmpty());

    OrigemConsultaBanco origem(cliente);
    b.cadastro.iLojaPadrao = 1;
    b.cadastro.iPNL_CODIGO = 1;
    b.cadastro.recursos.bSemOperador = true;
    Painel& w = b.MontarPainel(origem);
    QVERIFY(b.Consultar());
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("77"));
    b.Desmontar(); // before its source and the worker
}

QTEST_MAIN(TstInicioSilencioso)
#include "tst_inicio_silencioso.moc"
