// The panel never waits for its source: a request that does not answer within the
// deadline shows the strip (without an operator) or the poll's error box (with one),
// its late answer is ignored, only one request is ever in flight, and the exit
// gesture works while the source hangs.
#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "controls/ZabrelOfficeImage.h"
#include "panel/FaixaStatus.h"
#include "panel/OrigemConsulta.h"
#include "panel/Painel.h"
#include "support/ContextoPainel.h"
#include "support/OrigemSimulada.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace
{

std::vector<LinhaSenha> Chamadas(int32_t seq, const QStringList& senhas)
{
    std::vector<LinhaSenha> l;
    for (const QString& s : senhas)
        l.push_back({ s, QStringLiteral("NOME"), seq-- });
    return l;
}

constexpr int kPrazoMs = 1000;

} // namespace

class TstPanelPrazo : public QObject
{
    Q_OBJECT
    std::optional<ContextoInstalado> m_contexto;
    QList<Boxes::Event> m_caixas;
    int m_respostaConfirmar = 6;

private slots:
    void init();
    void cleanup();
    void prazoMostraFaixaOuCaixa_data();
    void prazoMostraFaixaOuCaixa();
    void respostaAtrasadaIgnorada();
    void umPedidoEmCurso();
    void respostaDepoisDoTique();
    void saidaDuranteTravamento();
    void falhaPorTipo_data();
    void falhaPorTipo();
};

void TstPanelPrazo::init()
{
    m_contexto.emplace();
    m_caixas.clear();
    ContextoAtual().tamanhoTela = [] { return QSize(1366, 768); };
    ContextoAtual().respostaCaixa = [this](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        m_caixas << e;
        if (e.kind == Boxes::Kind::Confirmar)
            return Boxes::Answer(m_respostaConfirmar);
        return Boxes::Answer(1);
    };
}

void TstPanelPrazo::cleanup()
{
    m_contexto.reset();
}

void TstPanelPrazo::prazoMostraFaixaOuCaixa_data()
{
    QTest::addColumn<bool>("semOperador");
    QTest::newRow("without an operator: strip") << true;
    QTest::newRow("with an operator: box") << false;
}

// A source that stops answering: at the deadline the request is given up, the calls
// stay, and the strip (or the poll's error box) says so within deadline + 1 s.
void TstPanelPrazo::prazoMostraFaixaOuCaixa()
{
    QFETCH(bool, semOperador);
    OrigemSimulada origem;
    origem.Linhas(Chamadas(2, { "42", "41" }));
    CadastroPainel cadastro;
    cadastro.recursos.bSemOperador = semOperador;
    Painel w(origem, cadastro);
    w.controle.setSemOperador(semOperador);
    w.controle.setPrazoConsulta(kPrazoMs);
    w.controle.ciclo()->Tique();
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("42"));
    QVERIFY(w.controle.ciclo()->timer()->isActive());

    origem.modo = OrigemSimulada::Modo::Nunca;
    QSignalSpy fim(&w.controle, &ControladorPainel::ConsultaTerminou);
    QElapsedTimer relogio;
    relogio.start();
    w.controle.ciclo()->timer()->setInterval(10); // the hang starts with the next tick
    if (semOperador)
        QTRY_VERIFY_WITH_TIMEOUT(!w.janela.faixaStatus()->isHidden(), kPrazoMs + 1000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(m_caixas.size() >= 2, kPrazoMs + 1000);
    QVERIFY(relogio.elapsed() <= kPrazoMs + 1000);
    QCOMPARE(origem.cancelamentos, 1);
    QCOMPARE(fim.size(), 1);
    QCOMPARE(fim.at(0).at(1).value<FalhaConsulta>(), FalhaConsulta::PrazoEsgotado);
    QCOMPARE(w.janela.lblSenha2()->text(), QStringLiteral("41"));
    if (semOperador) {
        QVERIFY(m_caixas.isEmpty());
        QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("42"));
    } else {
        // The same two boxes as an engine error while polling, the first one naming
        // the deadline.
        QCOMPARE(m_caixas.at(0).kind, Boxes::Kind::Plain);
        QCOMPARE(m_caixas.at(0).text, TextoServidorNaoRespondeu(1));
        QCOMPARE(m_caixas.at(1).kind, Boxes::Kind::Error);
    }
    // Polling goes on after the deadline.
    QTRY_VERIFY(origem.pedidos >= 3);
    w.controle.ciclo()->timer()->stop();

    // The source answers again: the display is current, the strip gone.
    origem.modo = OrigemSimulada::Modo::Agora;
    origem.Linhas(Chamadas(3, { "43", "42", "41" }));
    QTRY_VERIFY_WITH_TIMEOUT(!w.controle.ciclo()->pendente(), kPrazoMs + 1000);
    w.controle.ciclo()->Tique();
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("43"));
    QVERIFY(w.janela.faixaStatus()->isHidden());
}

// An answer that comes after its deadline changes nothing.
void TstPanelPrazo::respostaAtrasadaIgnorada()
{
    OrigemSimulada origem;
    origem.Linhas(Chamadas(1, { "10" }));
    CadastroPainel cadastro;
    cadastro.recursos.bSemOperador = true;
    Painel w(origem, cadastro);
    w.controle.setSemOperador(true);
    w.controle.setPrazoConsulta(200);
    UmaConsulta(w);

    origem.modo = OrigemSimulada::Modo::Nunca;
    origem.Linhas(Chamadas(2, { "99", "10" }));
    w.controle.ciclo()->Tique();
    QVERIFY(w.controle.ciclo()->pendente());
    QTRY_VERIFY(!w.janela.faixaStatus()->isHidden());
    w.controle.ciclo()->timer()->stop();
    QVERIFY(origem.Responder()); // the late answer
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("10"));
    QVERIFY(!w.janela.faixaStatus()->isHidden());
    QVERIFY(!w.controle.ciclo()->timer()->isActive());
}

// Ticks that fall while a request is under way are skipped, not queued.
void TstPanelPrazo::umPedidoEmCurso()
{
    OrigemSimulada origem;
    origem.modo = OrigemSimulada::Modo::Nunca;
    Painel w(origem, CadastroPainel {});
    w.controle.setPrazoConsulta(60000);
    for (int i = 0; i < 5; ++i)
        w.controle.ciclo()->Tique();
    QCOMPARE(origem.pedidos, 1);
    QCOMPARE(origem.maxEmCurso, 1);
    QVERIFY(!w.controle.ciclo()->timer()->isActive()); // off until the answer
    origem.Linhas(Chamadas(7, { "7" }));
    QVERIFY(origem.Responder());
    QVERIFY(w.controle.ciclo()->timer()->isActive());
    w.controle.ciclo()->Tique();
    QCOMPARE(origem.pedidos, 2);
}

// An answer that comes later is shown when it comes; the timer starts again then, so
// the next tick follows one interval after the display changed.
void TstPanelPrazo::respostaDepoisDoTique()
{
    OrigemSimulada origem;
    origem.modo = OrigemSimulada::Modo::Depois;
    origem.iAtrasoMs = 50;
    origem.Linhas(Chamadas(5, { "55", "54" }));
    Painel w(origem, CadastroPainel {});
    const QString projeto = w.janela.lblSenha1()->text();
    w.controle.ciclo()->Tique();
    QCOMPARE(w.janela.lblSenha1()->text(), projeto); // nothing yet
    QVERIFY(!w.controle.ciclo()->timer()->isActive());
    QTRY_COMPARE(w.janela.lblSenha1()->text(), QStringLiteral("55"));
    QCOMPARE(w.janela.lblSenha2()->text(), QStringLiteral("54"));
    QVERIFY(w.controle.ciclo()->timer()->isActive());
    QVERIFY(m_caixas.isEmpty());
}

// While the source hangs, the exit gesture and its question work and close the
// window.
void TstPanelPrazo::saidaDuranteTravamento()
{
    OrigemSimulada origem;
    origem.modo = OrigemSimulada::Modo::Nunca;
    Painel w(origem, CadastroPainel {});
    w.controle.setPrazoConsulta(60000);
    w.janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.janela));
    w.controle.ciclo()->Tique();
    QVERIFY(w.controle.ciclo()->pendente());
    emit w.janela.imgSair1()->Click();
    emit w.janela.imgSair2()->Click();
    QCOMPARE(m_caixas.size(), 1);
    QCOMPARE(m_caixas.at(0).kind, Boxes::Kind::Confirmar);
    QVERIFY(!w.janela.isVisible());
}

void TstPanelPrazo::falhaPorTipo_data()
{
    QTest::addColumn<int>("tipo");
    QTest::newRow("engine error") << int(FalhaConsulta::ErroBanco);
    QTest::newRow("link lost") << int(FalhaConsulta::LinkPerdido);
    QTest::newRow("deadline") << int(FalhaConsulta::PrazoEsgotado);
}

// Each kind of failure, answered at once: with an operator the poll's box and the
// error report; without one the strip, and the log says why.
void TstPanelPrazo::falhaPorTipo()
{
    QFETCH(int, tipo);
    for (bool semOperador : { false, true }) {
        m_caixas.clear();
        OrigemSimulada origem;
        origem.Linhas(Chamadas(1, { "1" }));
        Painel w(origem, CadastroPainel {});
        w.controle.setSemOperador(semOperador);
        w.controle.ciclo()->Tique();
        origem.Falhar(FalhaConsulta(tipo), 335544726, QStringLiteral("Error reading data"));
        if (semOperador) {
            w.controle.ciclo()->Tique();
            QVERIFY(!w.janela.faixaStatus()->isHidden());
            QVERIFY(m_caixas.isEmpty());
        } else {
            w.controle.ciclo()->Tique();
            QCOMPARE(m_caixas.size(), 2);
            QCOMPARE(m_caixas.at(0).kind, Boxes::Kind::Plain);
            QCOMPARE(m_caixas.at(1).kind, Boxes::Kind::Error);
            QCOMPARE(m_caixas.at(1).text, QStringLiteral("Field 'SEN_SENHA' not found."));
        }
        QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("1"));
        QVERIFY(w.controle.ciclo()->timer()->isActive());
    }
}

QTEST_MAIN(TstPanelPrazo)
#include "tst_panel_prazo.moc"
