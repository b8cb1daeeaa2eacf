// The panel never waits for its source: a request that does not answer within the
// deadline shows the strip (without an operator) or the poll's error box (with one),
// its late answer is ignored, only one request is ever in flight, and the exit
// gesture works while the source hangs.
#include "common/Exceptions.h"
#include "controls/ZabrelOfficeImage.h"
#include "panel/FaixaStatus.h"
#include "panel/OrigemConsulta.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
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

constexpr int kPrazoSegundos = 1;
constexpr int kPrazoMs = kPrazoSegundos * 1000;

} // namespace

class TstPanelPrazo : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;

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
    m_bancada.emplace();
    m_bancada->caixas.Responder(Boxes::Kind::Confirmar, Resposta::Confirmar);
}

void TstPanelPrazo::cleanup()
{
    m_bancada.reset();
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
    OrigemSimulada& origem = m_bancada->origem;
    origem.Linhas(Chamadas(2, { "42", "41" }));
    BancadaPainel& b = *m_bancada;
    b.cadastro.recursos.bSemOperador = semOperador;
    b.cadastro.recursos.iPrazoServidorSegundos = kPrazoSegundos;
    Painel& w = b.MontarPainel(origem);
    b.Tique();
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("42"));
    QVERIFY(b.timer()->isActive());

    origem.modo = OrigemSimulada::Modo::Nunca;
    QSignalSpy fim(&b.observador, &ObservadorGravado::Terminou);
    QElapsedTimer relogio;
    relogio.start();
    b.timer()->setInterval(10); // the hang starts with the next tick
    if (semOperador)
        QTRY_VERIFY_WITH_TIMEOUT(!w.janela.faixaStatus()->isHidden(), kPrazoMs + 1000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(b.caixas.size() >= 2, kPrazoMs + 1000);
    QVERIFY(relogio.elapsed() <= kPrazoMs + 1000);
    QCOMPARE(origem.cancelamentos, 1);
    QCOMPARE(fim.size(), 1);
    QCOMPARE(fim.at(0).at(1).value<FalhaConsulta>(), FalhaConsulta::PrazoEsgotado);
    QCOMPARE(w.janela.lblSenha2()->text(), QStringLiteral("41"));
    if (semOperador) {
        QVERIFY(b.caixas.isEmpty());
        QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("42"));
    } else {
        // The same two boxes as an engine error while polling, the first one naming
        // the deadline.
        QCOMPARE(b.caixas.at(0).kind, Boxes::Kind::Plain);
        QCOMPARE(b.caixas.at(0).text, TextoServidorNaoRespondeu(1));
        QCOMPARE(b.caixas.at(1).kind, Boxes::Kind::Error);
    }
    // Polling goes on after the deadline.
    QTRY_VERIFY(origem.pedidos >= 3);
    b.timer()->stop();

    // The source answers again: the display is current, the strip gone.
    origem.modo = OrigemSimulada::Modo::Agora;
    origem.Linhas(Chamadas(3, { "43", "42", "41" }));
    QTRY_VERIFY_WITH_TIMEOUT(origem.emCurso() == 0, kPrazoMs + 1000);
    QVERIFY(b.Consultar());
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("43"));
    QVERIFY(w.janela.faixaStatus()->isHidden());
}

// An answer that comes after its deadline changes nothing.
void TstPanelPrazo::respostaAtrasadaIgnorada()
{
    OrigemSimulada& origem = m_bancada->origem;
    origem.Linhas(Chamadas(1, { "10" }));
    BancadaPainel& b = *m_bancada;
    b.cadastro.recursos.bSemOperador = true;
    b.cadastro.recursos.iPrazoServidorSegundos = kPrazoSegundos;
    Painel& w = b.MontarPainel(origem);
    QVERIFY(b.Consultar());

    origem.modo = OrigemSimulada::Modo::Nunca;
    origem.Linhas(Chamadas(2, { "99", "10" }));
    b.Tique();
    QCOMPARE(origem.emCurso(), 1);
    QTRY_VERIFY(!w.janela.faixaStatus()->isHidden());
    b.timer()->stop();
    QVERIFY(origem.Responder()); // the late answer
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("10"));
    QVERIFY(!w.janela.faixaStatus()->isHidden());
    QVERIFY(!b.timer()->isActive());
}

// Ticks that fall while a request is under way are skipped, not queued.
void TstPanelPrazo::umPedidoEmCurso()
{
    OrigemSimulada& origem = m_bancada->origem;
    origem.modo = OrigemSimulada::Modo::Nunca;
    BancadaPainel& b = *m_bancada;
    b.cadastro.recursos.iPrazoServidorSegundos = 60;
    b.MontarPainel(origem);
    for (int i = 0; i < 5; ++i)
        b.Tique();
    QCOMPARE(origem.pedidos, 1);
    QCOMPARE(origem.maxEmCurso, 1);
    QVERIFY(!b.timer()->isActive()); // off until the answer
    origem.Linhas(Chamadas(7, { "7" }));
    QVERIFY(origem.Responder());
    QVERIFY(b.timer()->isActive());
    QVERIFY(b.Consultar());
    QCOMPARE(origem.pedidos, 2);
}

// An answer that comes later is shown when it comes; the timer starts again then, so
// the next tick follows one interval after the display changed.
void TstPanelPrazo::respostaDepoisDoTique()
{
    OrigemSimulada& origem = m_bancada->origem;
    origem.modo = OrigemSimulada::Modo::Depois;
    origem.iAtrasoMs = 50;
    origem.Linhas(Chamadas(5, { "55", "54" }));
    BancadaPainel& b = *m_bancada;
    Painel& w = b.MontarPainel(origem);
    const QString projeto = w.janela.lblSenha1()->text();
    b.Tique();
    QCOMPARE(w.janela.lblSenha1()->text(), projeto); // nothing yet
    QVERIFY(!b.timer()->isActive());
    QTRY_COMPARE(w.janela.lblSenha1()->text(), QStringLiteral("55"));
    QCOMPARE(w.janela.lblSenha2()->text(), QStringLiteral("54"));
    QVERIFY(b.timer()->isActive());
    QVERIFY(b.caixas.isEmpty());
}

// While the source hangs, the exit gesture and its question work and close the
// window.
void TstPanelPrazo::saidaDuranteTravamento()
{
    OrigemSimulada& origem = m_bancada->origem;
    origem.modo = OrigemSimulada::Modo::Nunca;
    BancadaPainel& b = *m_bancada;
    b.cadastro.recursos.iPrazoServidorSegundos = 60;
    Painel& w = b.MontarPainel(origem);
    w.janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.janela));
    b.Tique();
    QCOMPARE(origem.emCurso(), 1);
    emit w.janela.imgSair1()->Click();
    emit w.janela.imgSair2()->Click();
    QCOMPARE(b.caixas.tipos(), QList { Boxes::Kind::Confirmar });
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
    BancadaPainel& b = *m_bancada;
    for (bool semOperador : { false, true }) {
        b.caixas.clear();
        OrigemSimulada origem;
        origem.Linhas(Chamadas(1, { "1" }));
        b.cadastro.recursos.bSemOperador = semOperador;
        Painel& w = b.MontarPainel(origem);
        QVERIFY(b.Consultar());
        origem.Falhar(FalhaConsulta(tipo), 335544726, QStringLiteral("Error reading data"));
        QVERIFY(b.Consultar());
        if (semOperador) {
            QVERIFY(!w.janela.faixaStatus()->isHidden());
            QVERIFY(b.caixas.isEmpty());
        } else {
            QCOMPARE(b.caixas.size(), 2);
            QCOMPARE(b.caixas.at(0).kind, Boxes::Kind::Plain);
            QCOMPARE(b.caixas.at(1).kind, Boxes::Kind::Error);
            QCOMPARE(b.caixas.at(1).text, QStringLiteral("Field 'SEN_SENHA' not found."));
        }
        QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("1"));
        b.Desmontar(); // before its source goes
    }
}

QTEST_MAIN(TstPanelPrazo)
#include "tst_panel_prazo.moc"
