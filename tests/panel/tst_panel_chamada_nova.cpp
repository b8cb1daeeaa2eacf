// A new call on the panel window: its sentence after the alert (fake speaker, fake
// audio back end) and its highlight under an injected clock, over a stand-in poll
// source.
#include "common/Contexto.h"
#include "panel/AnuncioChamada.h"
#include "panel/Destaque.h"
#include "panel/Painel.h"
#include "platform/MediaPlayer.h"
#include "support/BancadaPainel.h"
#include "support/FakeLocutor.h"
#include "support/FakeMediaBackend.h"
#include "support/OrigemSimulada.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace
{

QHash<QString, QRect> Geometrias(const TfrmPainelSenha& w)
{
    QHash<QString, QRect> g;
    for (QWidget* c : w.conteudo()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        g.insert(c->objectName(), c->geometry());
    return g;
}

// Where a highlighted label's block goes, in the label.
QRect Bloco(QLabel* l)
{
    return BlocoDoTexto(l->font(), l->text(), l->contentsRect(), l->alignment());
}

// The colour on screen just inside the corner of the label's block, where no glyph
// reaches.
QColor CantoDoRotulo(TfrmPainelSenha& w, QLabel* l)
{
    const QImage tela = w.grab().toImage();
    return tela.pixelColor(l->mapTo(&w, Bloco(l).topLeft() + QPoint(1, 1)));
}

} // namespace

class TstPanelChamadaNova : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;
private slots:
    void init();
    void cleanup();
    void falaAposOAlerta_data();
    void falaAposOAlerta();
    void chamadaMaisNovaCortaAFala();
    void destaque_data();
    void destaque();
};

void TstPanelChamadaNova::init()
{
    m_bancada.emplace();
}

void TstPanelChamadaNova::cleanup()
{
    m_bancada.reset();
}

void TstPanelChamadaNova::falaAposOAlerta_data()
{
    QTest::addColumn<bool>("voz");
    QTest::addColumn<bool>("comAlerta");
    QTest::addColumn<int>("qtdeAlerta");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("frase");
    QTest::newRow("after two plays") << true << true << 2 << "CONCEIÇÃO"
                                     << "Senha quarenta e dois, CONCEIÇÃO";
    QTest::newRow("after one play, PEDIDO") << true << true << 1 << ""
                                            << "Senha quarenta e dois";
    QTest::newRow("no alert sound: at once") << true << false << 2 << "ANA"
                                             << "Senha quarenta e dois, ANA";
    QTest::newRow("repeat count 0: at once") << true << true << 0 << "ANA"
                                             << "Senha quarenta e dois, ANA";
    QTest::newRow("voice off: never") << false << true << 2 << "ANA"
                                      << "";
}

void TstPanelChamadaNova::falaAposOAlerta()
{
    QFETCH(bool, voz);
    QFETCH(bool, comAlerta);
    QFETCH(int, qtdeAlerta);
    QFETCH(QString, nome);
    QFETCH(QString, frase);
    BancadaPainel& b = *m_bancada;
    OrigemSimulada& origem = b.origem;
    b.cadastro.iPNL_QTDEALERTA = qtdeAlerta;
    if (comAlerta)
        b.Som();
    b.cadastro.recursos.bVoz = voz;
    Painel& w = b.MontarPainel(origem);
    auto* locutor = new FakeLocutor;
    w.controle.anuncio()->setLocutor(std::unique_ptr<Locutor>(locutor));

    // The call already there at start is not spoken (its alert sounds as always).
    origem.Mostrar(10, { "41" }, QStringLiteral("BIA"));
    QVERIFY(b.Consultar());
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QVERIFY(fake);
    QSignalSpy avisos(b.player(), &TMediaPlayer::Notify);
    for (int i = 0; fake->isPlaying() && i < qtdeAlerta; ++i) {
        QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
        QTRY_COMPARE(avisos.count(), i + 1);
    }
    QVERIFY(locutor->falas().isEmpty());

    origem.Mostrar(11, { "42", "41" }, nome);
    fake->clearCalls();
    avisos.clear();
    QVERIFY(b.Consultar());
    const bool tocou = fake->playCount() > 0;
    QCOMPARE(tocou, comAlerta && qtdeAlerta > 0);
    // Silent while the alert sequence runs; the sentence once its last play ended.
    for (int i = 1; i <= qtdeAlerta && tocou; ++i) {
        QVERIFY(locutor->falas().isEmpty());
        QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
        QTRY_COMPARE(avisos.count(), i);
    }
    QCOMPARE(locutor->falas(), frase.isEmpty() ? QStringList() : QStringList { frase });

    // The same call on later polls is not spoken again.
    QVERIFY(b.Consultar());
    QCOMPARE(locutor->falas().size(), frase.isEmpty() ? 0 : 1);
}

void TstPanelChamadaNova::chamadaMaisNovaCortaAFala()
{
    BancadaPainel& b = *m_bancada;
    OrigemSimulada& origem = b.origem;
    b.cadastro.iPNL_QTDEALERTA = 2;
    b.Som();
    b.cadastro.recursos.bVoz = true;
    Painel& w = b.MontarPainel(origem);
    auto* locutor = new FakeLocutor;
    w.controle.anuncio()->setLocutor(std::unique_ptr<Locutor>(locutor));
    origem.Mostrar(1, {});
    QVERIFY(b.Consultar());

    QSignalSpy avisos(b.player(), &TMediaPlayer::Notify);
    origem.Mostrar(5, { "50" }, QStringLiteral("ANA"));
    QVERIFY(b.Consultar());
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    QTRY_COMPARE(avisos.count(), 1);
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    QTRY_COMPARE(avisos.count(), 2);
    QCOMPARE(locutor->falas(), QStringList { "Senha cinquenta, ANA" });
    QVERIFY(locutor->falando());

    // A newer call while the sentence is read: it stops at once, and the new call's
    // alert starts over; its own sentence waits for that alert.
    origem.Mostrar(6, { "51", "50" }, QStringLiteral("BIA"));
    fake->clearCalls();
    QVERIFY(b.Consultar());
    QVERIFY(!locutor->falando());
    QCOMPARE(locutor->interrupcoes(), 1);
    QCOMPARE(fake->playCount(), 1);

    // A call arriving during the alert of another cuts the waiting sentence too.
    origem.Mostrar(7, { "52", "51", "50" }, QStringLiteral("CAIO"));
    QVERIFY(b.Consultar());
    // The cut playback's notification is not the end of the new sequence.
    QTRY_COMPARE(avisos.count(), 3);
    QCOMPARE(b.player()->NotifyValue(), TMPNotifyValues::nvAborted);
    QCOMPARE(locutor->falas().size(), 1);
    while (fake->isPlaying()) {
        const int antes = int(avisos.count());
        QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
        QTRY_COMPARE(avisos.count(), antes + 1);
    }
    QCOMPARE(
        locutor->falas(), (QStringList { "Senha cinquenta, ANA", "Senha cinquenta e dois, CAIO" }));
}

void TstPanelChamadaNova::destaque_data()
{
    QTest::addColumn<bool>("ligado");
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("cor");
    QTest::newRow("on, 5 s, white text") << true << 5 << "clWhite";
    QTest::newRow("on, 2 s, yellow text") << true << 2 << "clYellow";
    QTest::newRow("off") << false << 5 << "clWhite";
}

void TstPanelChamadaNova::destaque()
{
    QFETCH(bool, ligado);
    QFETCH(int, segundos);
    QFETCH(QString, cor);
    BancadaPainel& b = *m_bancada;
    b.FixarRelogio(QDateTime(QDate(2026, 12, 17), QTime(12, 0)));
    OrigemSimulada& origem = b.origem;
    b.cadastro.sPNL_CORFONTETEXTO = cor;
    b.cadastro.recursos.bDestaque = ligado;
    b.cadastro.recursos.iDestaqueSegundos = segundos;
    Painel& w = b.MontarPainel(origem);
    w.janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.janela));

    // The clock stands still unless the test moves it: a highlight that is on shows
    // inverted at once, and stays so until the clock moves on.
    origem.Mostrar(10, { "41" }, QStringLiteral("BIA"));
    QVERIFY(b.Consultar());
    const QColor texto = w.janela.lblSenha1()->palette().color(QPalette::WindowText);
    const QColor fundoNumero = CantoDoRotulo(w.janela, w.janela.lblSenha1());
    const QColor fundoNome = CantoDoRotulo(w.janela, w.janela.lblInfAdicional());
    QVERIFY(fundoNumero != texto); // the call already there at start stays normal

    origem.Mostrar(11, { "42", "41" }, QStringLiteral("CONCEIÇÃO"));
    QVERIFY(b.Consultar());
    const QHash<QString, QRect> lugares = Geometrias(w.janela);
    // Inverted: the text's colour as a block behind both lines.
    QCOMPARE(CantoDoRotulo(w.janela, w.janela.lblSenha1()), ligado ? texto : fundoNumero);
    QCOMPARE(CantoDoRotulo(w.janela, w.janela.lblInfAdicional()), ligado ? texto : fundoNome);
    if (ligado)
        QCOMPARE(w.janela.lblSenha1()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The blocks hold their text and cover none of the other numbers or the heading.
    for (QLabel* l : { w.janela.lblSenha1(), w.janela.lblInfAdicional() }) {
        const QRect bloco = Bloco(l).translated(l->pos());
        const QRect tinta = QFontMetrics(l->font()).tightBoundingRect(l->text());
        QVERIFY(bloco.width() > tinta.width() && bloco.height() > tinta.height());
        for (QLabel* outro : { w.janela.lblSenha2(), w.janela.lblSenha3(), w.janela.lblSenha4(),
                 w.janela.lblSenha5(), w.janela.lblAnteriores() })
            QVERIFY2(!bloco.intersects(outro->geometry()), qPrintable(outro->objectName()));
    }

    // The blink's normal phase, then inverted again in the next second.
    b.Avancar(800);
    QTRY_COMPARE(CantoDoRotulo(w.janela, w.janela.lblSenha1()), fundoNumero);
    b.Avancar(400);
    QTRY_COMPARE(CantoDoRotulo(w.janela, w.janela.lblSenha1()), ligado ? texto : fundoNumero);
    QCOMPARE(Geometrias(w.janela), lugares);

    // After the window, at a moment that would be inverted while it lasted: the normal
    // look for good, and nothing has moved.
    b.Avancar(segundos * 1000);
    QTRY_COMPARE(CantoDoRotulo(w.janela, w.janela.lblSenha1()), fundoNumero);
    QCOMPARE(CantoDoRotulo(w.janela, w.janela.lblInfAdicional()), fundoNome);
    QCOMPARE(w.janela.lblSenha1()->palette().color(QPalette::WindowText), texto);
    QCOMPARE(Geometrias(w.janela), lugares);

    // Later polls of the same call leave it normal.
    QVERIFY(b.Consultar());
    QCOMPARE(CantoDoRotulo(w.janela, w.janela.lblSenha1()), fundoNumero);
    QCOMPARE(Geometrias(w.janela), lugares);
}

QTEST_MAIN(TstPanelChamadaNova)
#include "tst_panel_chamada_nova.moc"
