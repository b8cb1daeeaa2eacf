// The panel on screens as shops have them: which screen it covers ([Recursos] Tela=),
// and a screen that changes size under a running panel (a TV switched on after the
// PC), which must end exactly as a panel started at the new size, nothing else
// disturbed. Runs on an offscreen platform with two screens side by side.
#include "common/Contexto.h"
#include "common/Recursos.h"
#include "controls/ZabrelOfficeImage.h"
#include "gui/SeguidorTela.h"
#include "panel/AparenciaPainel.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/FakeMediaBackend.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace
{

QList<DescricaoTela> Telas(const QStringList& nomes)
{
    QList<DescricaoTela> telas;
    for (int i = 0; i < nomes.size(); ++i)
        telas.append({ nomes[i], QRect(i * 1920, 0, 1920, 1080) });
    return telas;
}

// What a customer sees of the panel's controls: place, font, margins, text.
QStringList Retrato(const TfrmPainelSenha& w)
{
    QStringList linhas;
    for (QWidget* c : w.conteudo()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = c->geometry();
        QString r = QStringLiteral("%1 %2,%3 %4x%5 %6")
                        .arg(c->objectName())
                        .arg(g.x())
                        .arg(g.y())
                        .arg(g.width())
                        .arg(g.height())
                        .arg(c->isHidden() ? 0 : 1);
        if (auto* l = qobject_cast<QLabel*>(c)) {
            const QMargins m = l->contentsMargins();
            r += QStringLiteral(" %1 px%2 m%3/%4 '%5'")
                     .arg(l->font().family())
                     .arg(l->font().pixelSize())
                     .arg(m.left())
                     .arg(m.top())
                     .arg(l->text().left(20));
        }
        linhas << r;
    }
    return linhas
        << QStringLiteral("content %1x%2").arg(w.conteudo()->width()).arg(w.conteudo()->height());
}

} // namespace

class TstPanelTela : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;
private slots:
    void init();
    void cleanup();
    void escolherTela_data();
    void escolherTela();
    void seguirTela_data();
    void seguirTela();
    void primeiraTelaQueAparece();
    void seguidorNaTelaPedida_data();
    void seguidorNaTelaPedida();
    void segueATela_data();
    void segueATela();
};

void TstPanelTela::init()
{
    m_bancada.emplace(std::nullopt); // the two screens of the platform
}

void TstPanelTela::cleanup()
{
    m_bancada.reset();
}

void TstPanelTela::escolherTela_data()
{
    QTest::addColumn<QStringList>("telas");
    QTest::addColumn<int>("primaria");
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("motivo");
    const QStringList duas = { "HDMI-1", "HDMI-2" };
    QTest::newRow("absent: primary") << duas << 1 << "" << 1 << false;
    QTest::newRow("by name") << duas << 0 << "HDMI-2" << 1 << false;
    QTest::newRow("by name, other case, blanks") << duas << 0 << " hdmi-2 " << 1 << false;
    QTest::newRow("number 1 is the first") << duas << 1 << "1" << 0 << false;
    QTest::newRow("number 2") << duas << 0 << "2" << 1 << false;
    QTest::newRow("number 0: primary, why") << duas << 1 << "0" << 1 << true;
    QTest::newRow("number past the last: primary, why") << duas << 0 << "3" << 0 << true;
    QTest::newRow("name not there: primary, why") << duas << 1 << "DP-1" << 1 << true;
    QTest::newRow("a name that looks like a number wins")
        << QStringList { "2", "1" } << 0 << "1" << 1 << false;
    QTest::newRow("one screen, the second asked for")
        << QStringList { "HDMI-1" } << 0 << "HDMI-2" << 0 << true;
}

void TstPanelTela::escolherTela()
{
    QFETCH(QStringList, telas);
    QFETCH(int, primaria);
    QFETCH(QString, pedido);
    const EscolhaTela e = EscolherTela(Telas(telas), primaria, pedido);
    QTEST(e.indice, "indice");
    QFETCH(bool, motivo);
    QCOMPARE(!e.motivo.isEmpty(), motivo);
    if (motivo) // the log names what was asked for and what there is
        QVERIFY(e.motivo.contains(pedido.trimmed()) && e.motivo.contains(telas.last()));
    QCOMPARE(EscolherTela({}, 0, pedido).indice, -1);
}

void TstPanelTela::seguirTela_data()
{
    QTest::addColumn<QStringList>("telas");
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<bool>("esteveNela");
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("ausente");
    const QStringList duas = { "HDMI-1", "HDMI-2" };
    const QStringList primeira = { "HDMI-1" };
    QTest::newRow("its screen there") << duas << "hdmi-2" << true << 1 << false;
    QTest::newRow("its screen gone: stays") << primeira << "HDMI-2" << true << -1 << true;
    QTest::newRow("its screen, by number, gone: stays") << primeira << "2" << true << -1 << true;
    QTest::newRow("the primary named, gone: stays")
        << QStringList { "HDMI-2" } << "HDMI-1" << true << -1 << true;
    QTest::newRow("no screen left: stays") << QStringList {} << "HDMI-2" << true << -1 << true;
    // Still the start's fallback: its screen has not been there yet.
    QTest::newRow("never there: the primary") << primeira << "HDMI-2" << false << 0 << false;
    QTest::newRow("never there, now there") << duas << "HDMI-2" << false << 1 << false;
    QTest::newRow("none asked for: the primary, whichever")
        << QStringList { "HDMI-2" } << "" << true << 0 << false;
    QTest::newRow("none asked for, no screen") << QStringList {} << "" << true << -1 << false;
}

// The choice once the start is past: a panel whose screen went away is not put on
// another one, where another panel may be.
void TstPanelTela::seguirTela()
{
    QFETCH(QStringList, telas);
    QFETCH(QString, pedido);
    QFETCH(bool, esteveNela);
    QFETCH(bool, ausente);
    const EscolhaTela e = SeguirTela(Telas(telas), 0, pedido, esteveNela);
    QTEST(e.indice, "indice");
    QCOMPARE(e.ausente, ausente);
    if (ausente) // the log says which screen is awaited
        QVERIFY2(e.motivo.contains(pedido.trimmed()), qPrintable(e.motivo));
    else
        QCOMPARE(e.motivo, EscolherTela(Telas(telas), 0, pedido).motivo);
}

// A panel started before any screen was there covers the first one that comes.
void TstPanelTela::primeiraTelaQueAparece()
{
    QSize tamanho; // no screen yet
    ContextoAtual().tamanhoTela = [&tamanho] { return tamanho; };
    SeguidorTela s;
    QVERIFY(s.geometria().isEmpty());
    QSignalSpy mudou(&s, &SeguidorTela::GeometriaMudou);
    s.Reavaliar();
    QCOMPARE(mudou.size(), 0);
    tamanho = QSize(1366, 768);
    s.Reavaliar();
    QCOMPARE(mudou.size(), 1);
    QCOMPARE(mudou.first().first().toRect(), QRect(0, 0, 1366, 768));
    QCOMPARE(s.geometria(), QRect(0, 0, 1366, 768));
    s.Reavaliar(); // nothing changed
    QCOMPARE(mudou.size(), 1);
}

void TstPanelTela::seguidorNaTelaPedida_data()
{
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QRect>("geometria");
    QTest::newRow("absent: primary") << ""
                                     << "HDMI-1" << QRect(0, 0, 1366, 768);
    QTest::newRow("by name") << "HDMI-2"
                             << "HDMI-2" << QRect(1366, 0, 1920, 1080);
    QTest::newRow("by number") << "2"
                               << "HDMI-2" << QRect(1366, 0, 1920, 1080);
    QTest::newRow("not there") << "DP-3"
                               << "HDMI-1" << QRect(0, 0, 1366, 768);
}

// What the system lists, as the offscreen platform lists it, and the window placed
// on the screen chosen.
void TstPanelTela::seguidorNaTelaPedida()
{
    QFETCH(QString, pedido);
    QFETCH(QString, tela);
    QFETCH(QRect, geometria);
    QCOMPARE(QGuiApplication::screens().size(), 2);
    SeguidorTela s(pedido);
    QVERIFY(s.tela());
    QCOMPARE(s.tela()->name(), tela);
    QCOMPARE(s.geometria(), geometria);
    QCOMPARE(s.motivo().isEmpty(), pedido != QLatin1String("DP-3"));

    BancadaPainel& b = *m_bancada;
    b.origem.Mostrar(10, { "A-1001" });
    Painel& w = b.MontarPainel(b.origem);
    w.janela.CobrirTela(s.geometria());
    QVERIFY(b.Consultar());
    w.janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.janela));
    QCOMPARE(w.janela.geometry(), geometria);
    QCOMPARE(w.janela.screen()->name(), tela);
    QCOMPARE(w.janela.imgBackground()->geometry(), QRect(QPoint(), geometria.size()));
}

void TstPanelTela::segueATela_data()
{
    QTest::addColumn<QSize>("inicio");
    QTest::addColumn<QRect>("fim");
    QTest::addColumn<bool>("escala");
    QTest::addColumn<bool>("ajustar");
    QTest::newRow("TV on after the PC, scaled")
        << QSize(1024, 768) << QRect(0, 0, 1920, 1080) << true << false;
    QTest::newRow("grows, anchored")
        << QSize(1366, 768) << QRect(0, 0, 1920, 1080) << false << false;
    QTest::newRow("grows, scaled and fitted")
        << QSize(1366, 768) << QRect(0, 0, 3840, 2160) << true << true;
    QTest::newRow("shrinks back, fitted")
        << QSize(1920, 1080) << QRect(0, 0, 1366, 768) << false << true;
    QTest::newRow("moves to the second screen")
        << QSize(1366, 768) << QRect(1366, 0, 1920, 1080) << true << true;
}

// The screen changes under a running panel: the window covers it, every control ends
// as in a panel started at that size, the background is scaled once more, and the
// poll, the calls and the alert go on as they were; no box.
void TstPanelTela::segueATela()
{
    QFETCH(QSize, inicio);
    QFETCH(QRect, fim);
    QFETCH(bool, escala);
    QFETCH(bool, ajustar);
    BancadaPainel& b = *m_bancada;
    b.caixas.Responder(Resposta::Cancelar);
    b.cadastro.recursos.bEscala = escala;
    b.cadastro.recursos.bAjustar = ajustar;
    b.Som();
    OrigemSimulada& origem = b.origem;
    origem.Mostrar(10, { "A-1005", "A-1004", "A-1003", "A-1002", "A-1001" },
        QStringLiteral("Maria da Conceição"));
    QImage fundo(64, 36, QImage::Format_RGB32);
    fundo.fill(Qt::darkBlue);

    ContextoAtual().tamanhoTela = [inicio] { return inicio; };
    Painel& w = b.MontarPainel(origem);
    w.janela.imgBackground()->setPicture(fundo);
    b.Tique();
    w.janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.janela));
    QTRY_COMPARE(w.janela.imgBackground()->scaleCount(), 1);
    // what the alert was asked so far: nothing more follows without a new call
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QVERIFY(fake);
    const QStringList alertas = fake->log();
    QVERIFY(b.timer()->isActive());

    w.janela.CobrirTela(fim);
    QCOMPARE(w.janela.geometry(), fim);
    QTRY_COMPARE(w.janela.imgBackground()->scaleCount(), 2);
    w.janela.repaint();
    QCOMPARE(w.janela.imgBackground()->scaleCount(), 2); // once per size, not per paint
    QVERIFY(b.timer()->isActive());
    QCOMPARE(fake->log(), alertas);

    // Before any further tick: the window's own relayout, not the poll, places it all.
    {
        BancadaPainel outra(fim.size());
        outra.cadastro = b.cadastro;
        Painel& novo = outra.MontarPainel(origem);
        QVERIFY(outra.Consultar());
        QCOMPARE(Retrato(w.janela), Retrato(novo.janela));
        QCOMPARE(w.janela.aparencia()->fator(), novo.janela.aparencia()->fator());
        QVERIFY(outra.caixas.isEmpty());

        // the next tick: same calls, nothing new
        QVERIFY(b.Consultar());
        QCOMPARE(fake->log(), alertas);
        QCOMPARE(Retrato(w.janela), Retrato(novo.janela));
    }
    QVERIFY(b.caixas.isEmpty());
}

int main(int argc, char** argv)
{
    // Two screens side by side, named as X outputs are.
    const QByteArray config = QByteArrayLiteral("offscreen:configfile=") + qgetenv("VPS_SOURCE_DIR")
        + QByteArrayLiteral("/tests/panel/duas_telas.json");
    qputenv("QT_QPA_PLATFORM", config);
    QApplication app(argc, argv);
    TstPanelTela t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_panel_tela.moc"
