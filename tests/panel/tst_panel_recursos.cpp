// The panel window with its optional display features on, as customers see it: the
// design scaled to 1366 x 768, 1920 x 1080 and 3840 x 2160 screens (measured on
// renderings), every name and number fully inside its box, a rush of five calls each
// announced in turn, and the exit question that closes itself when nobody answers.
#include "common/Contexto.h"
#include "common/Recursos.h"
#include "controls/ZabrelOfficeImage.h"
#include "dialogs/DialogDriver.h"
#include "dialogs/untConfirmar.h"
#include "panel/AnuncioChamada.h"
#include "panel/AparenciaPainel.h"
#include "panel/EscalaPainel.h"
#include "panel/FilaChamadas.h"
#include "panel/Painel.h"
#include "platform/MediaPlayer.h"
#include "support/BancadaPainel.h"
#include "support/FakeLocutor.h"
#include "support/FakeMediaBackend.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace
{

// The ink of a label's own drawing (its text alone), in the panel's coordinates.
QRect Tinta(QLabel* l, QWidget* painel)
{
    QImage img(l->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    l->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect tinta;
    for (int y = 0; y < img.height(); ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(px[x]))
                tinta |= QRect(x, y, 1, 1);
    }
    return tinta.isEmpty() ? tinta : tinta.translated(l->mapTo(painel, QPoint()));
}

QRect Caixa(QWidget* c, QWidget* painel)
{
    return QRect(c->mapTo(painel, QPoint()), c->size());
}

QString Descrever(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TstPanelRecursos : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;
private slots:
    void init();
    void cleanup();
    void semChavesComoSempre();
    void escalaNaTela_data();
    void escalaNaTela();
    void textosCabem_data();
    void textosCabem();
    void numerosNaoSeTocam_data();
    void numerosNaoSeTocam();
    void ajusteUmaVezPorTexto();
    void rajadaDeCinco();
    void perguntaDeSaidaSeFecha_data();
    void perguntaDeSaidaSeFecha();
};

void TstPanelRecursos::init()
{
    m_bancada.emplace();
    m_bancada->caixas.Responder(Resposta::Cancelar);
}

void TstPanelRecursos::cleanup()
{
    m_bancada.reset();
}

// The keys absent: the same places, fonts and texts as a panel never told of them.
void TstPanelRecursos::semChavesComoSempre()
{
    OrigemSimulada& origem = m_bancada->origem;
    origem.Mostrar(10, { "A-1234", "2" }, QStringLiteral("Ana\nPaula"));
    // one panel built as if the keys were never read, one from [Recursos] all absent
    BancadaPainel& bancadaA = *m_bancada;
    bancadaA.cadastro = {};
    ContextoAtual().tamanhoTela = [] { return QSize(1920, 1080); };
    Painel& a = bancadaA.MontarPainel(origem);
    QVERIFY(bancadaA.Consultar());
    BancadaPainel bancadaB(QSize(1920, 1080));
    bancadaB.cadastro.recursos = Recursos {};
    Painel& b = bancadaB.MontarPainel(origem);
    QVERIFY(bancadaB.Consultar());
    for (QWidget* c : a.janela.conteudo()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QWidget* d = b.janela.conteudo()->findChild<QWidget*>(c->objectName());
        QCOMPARE(d->geometry(), c->geometry());
        if (auto* l = qobject_cast<QLabel*>(c)) {
            QCOMPARE(static_cast<QLabel*>(d)->text(), l->text());
            QCOMPARE(d->font(), c->font());
        }
    }
    QCOMPARE(b.janela.lblInfAdicional()->text(), QStringLiteral("Ana\nPaula"));
    // No turns: two new calls at once show the newest at once.
    origem.Mostrar(12, { "C", "B", "A-1234", "2" });
    QVERIFY(bancadaB.Consultar());
    QCOMPARE(b.janela.lblSenha1()->text(), QStringLiteral("C"));
    QVERIFY(!bancadaB.timerVez()->isActive());
}

void TstPanelRecursos::escalaNaTela_data()
{
    QTest::addColumn<QSize>("tela");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
}

// Escala=1: the big number's ink grows by the factor (within 2 %), stays centred with
// its arrow; the row spans the width at the bottom; the exits sit in the corners;
// nothing scrolls.
void TstPanelRecursos::escalaNaTela()
{
    QFETCH(QSize, tela);
    OrigemSimulada& origem = m_bancada->origem;
    origem.Mostrar(10, { "0123", "122", "121", "120", "119" }, QStringLiteral("MARIANA"));
    Recursos r;
    r.bEscala = true;

    BancadaPainel& b = *m_bancada;
    b.cadastro.recursos = r;
    Painel& projeto = b.MontarPainel(origem);
    QVERIFY(b.Consultar());
    const QRect tintaProjeto = Tinta(projeto.janela.lblSenha1(), &projeto.janela);

    ContextoAtual().tamanhoTela = [tela] { return tela; };
    Painel& w = b.MontarPainel(origem);
    QVERIFY(b.Consultar());
    w.janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.janela));
    const double f = FatorEscala(tela);
    QCOMPARE(w.janela.aparencia()->fator(), f);

    const QRect tinta = Tinta(w.janela.lblSenha1(), &w.janela);
    QVERIFY2(
        std::abs(tinta.height() - tintaProjeto.height() * f) <= tintaProjeto.height() * f * 0.02,
        qPrintable(
            QStringLiteral("%1 vs %2 x %3").arg(tinta.height()).arg(tintaProjeto.height()).arg(f)));
    QVERIFY(std::abs(tinta.width() - tintaProjeto.width() * f) <= tintaProjeto.width() * f * 0.02);
    // The pair (arrow, number) centred on the window, as the tick centres it.
    const PosicaoSenha pos = CentrarSenha(
        w.janela.width(), w.janela.lblSenha1()->width(), w.janela.imgSetaG()->width());
    QCOMPARE(w.janela.lblSenha1()->x(), pos.senhaLeft);
    QCOMPARE(w.janela.imgSetaG()->x(), pos.setaLeft);
    QCOMPARE(w.janela.imgSetaG()->width(), EscalarRetangulo(QRect(344, 239, 137, 293), f).width());
    QCOMPARE(w.janela.imgSetaG()->Picture().size(), QSize(Escalar(137, f), Escalar(236, f)));
    QCOMPARE(w.janela.lblInfAdicional()->geometry().bottom() + 1, w.janela.lblSenha1()->y());

    // The row spans the width, near the bottom edge as designed.
    QVERIFY(w.janela.lblSenha2()->x() <= w.janela.width() * 0.1);
    QVERIFY(w.janela.lblSenha5()->geometry().right() >= w.janela.width() * 0.98);
    for (QLabel* s : { w.janela.lblSenha2(), w.janela.lblSenha3(), w.janela.lblSenha4(),
             w.janela.lblSenha5() }) {
        QVERIFY(std::abs((w.janela.height() - s->geometry().bottom() - 1) - 8 * f) <= 2.0);
        const QRect t = Tinta(s, &w.janela);
        QVERIFY2(Caixa(s, &w.janela).contains(t), qPrintable(s->objectName()));
        QVERIFY(t.height() >= 60 * f); // grown with the design
    }
    QVERIFY(
        std::abs(w.janela.width() - 1 - w.janela.imgSair2()->geometry().right() - 14 * f) <= 1.0);
    QCOMPARE(w.janela.imgSair1()->geometry().topLeft(), QPoint(qRound(5 * f), qRound(3 * f)));
    QCOMPARE(w.janela.imgBackground()->geometry(), QRect(QPoint(), tela));
    auto* area = w.janela.findChild<QScrollArea*>();
    QVERIFY(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible());
    QCOMPARE(w.janela.conteudo()->size(), tela);
}

void TstPanelRecursos::numerosNaoSeTocam_data()
{
    QTest::addColumn<QSize>("tela");
    QTest::addColumn<bool>("escala");
    for (const QSize& t : { QSize(1366, 768), QSize(1920, 1080), QSize(1024, 768) })
        for (bool e : { false, true })
            QTest::addRow("%dx%d%s", t.width(), t.height(), e ? ", scaled" : "") << t << e;
}

// Ajustar=1 with five calls "A-1001".."A-1005": on screen, the row's numbers keep a
// blank of the row's font between their inks, and the big number a blank of its own
// from the arrow.
void TstPanelRecursos::numerosNaoSeTocam()
{
    QFETCH(QSize, tela);
    QFETCH(bool, escala);
    ContextoAtual().tamanhoTela = [tela] { return tela; };
    OrigemSimulada& origem = m_bancada->origem;
    origem.Mostrar(50, { "A-1005", "A-1004", "A-1003", "A-1002", "A-1001" }, "MARIANA");
    BancadaPainel& b = *m_bancada;
    b.cadastro.recursos.bEscala = escala;
    b.cadastro.recursos.bAjustar = true;
    Painel& w = b.MontarPainel(origem);
    QVERIFY(b.Consultar());

    // The row's blank: that of the numbers' font as designed (scaled with the design).
    const int branco = QFontMetrics(
        MontarFonteNaCaixa(
            EscalarFonte(FonteDoRotulo(QStringLiteral("lblSenha2")), w.janela.aparencia()->fator()),
            w.janela.lblSenha2()->height())
            .fonte)
                           .horizontalAdvance(QLatin1Char(' '));
    const QList<QLabel*> fileira = { w.janela.lblSenha2(), w.janela.lblSenha3(),
        w.janela.lblSenha4(), w.janela.lblSenha5() };
    for (int i = 0; i + 1 < fileira.size(); ++i) {
        const QRect a = Tinta(fileira[i], &w.janela);
        const QRect b = Tinta(fileira[i + 1], &w.janela);
        QVERIFY2(b.left() - (a.right() + 1) >= branco,
            qPrintable(fileira[i]->text() + " to " + fileira[i + 1]->text() + ": "
                + QString::number(b.left() - (a.right() + 1)) + " px, blank "
                + QString::number(branco)));
        QVERIFY(Caixa(fileira[i], &w.janela).contains(a));
    }
    const QRect senha = Tinta(w.janela.lblSenha1(), &w.janela);
    const QRect seta = Caixa(w.janela.imgSetaG(), &w.janela);
    const int brancoSenha
        = QFontMetrics(w.janela.lblSenha1()->font()).horizontalAdvance(QLatin1Char(' '));
    QVERIFY2(senha.left() - (seta.right() + 1) >= brancoSenha,
        qPrintable(QStringLiteral("arrow to %1, ink from %2, blank %3")
                       .arg(seta.right() + 1)
                       .arg(senha.left())
                       .arg(brancoSenha)));
    QVERIFY(QRect(QPoint(), tela).contains(senha));
    // Still the pair centred as the tick centres it.
    const PosicaoSenha pos = CentrarSenha(
        w.janela.width(), w.janela.lblSenha1()->width(), w.janela.imgSetaG()->width());
    QCOMPARE(w.janela.lblSenha1()->x(), pos.senhaLeft);
}

void TstPanelRecursos::textosCabem_data()
{
    QTest::addColumn<QSize>("tela");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("senhas");
    const QList<QSize> telas = { QSize(1366, 768), QSize(1920, 1080), QSize(3840, 2160) };
    const QStringList nomes = { QStringLiteral("Conceição Aparecida"),
        QStringLiteral("Maria D'Ávila Gonçalves"),
        QStringLiteral("Maria da Conceição Aparecida dos Santos Gonçalves de Araújo"),
        QStringLiteral("Ana\nPaula"), QStringLiteral("João\tPedro"), QString(60, QChar(u'W')) };
    const QList<QStringList> senhas = { { "A-1234", "A-104", "A-103", "A-102", "A-101" },
        { "1234567890", "9876543210", "0000000000", "7", "A-1" },
        { "A-104", "A-1234", "1234567890", "WWWWWWWWWW", "318" } };
    for (const QSize& t : telas)
        for (int n = 0; n < nomes.size(); ++n)
            QTest::addRow("%dx%d, name %d, numbers %d", t.width(), t.height(), n, n % 3)
                << t << nomes[n] << senhas[n % 3];
}

// Ajustar=1 (with Escala=1): every text of the display whole inside its box, no box
// over its neighbour, the big number clear of "Anteriores" and inside the window, no
// scrolling.
void TstPanelRecursos::textosCabem()
{
    QFETCH(QSize, tela);
    QFETCH(QString, nome);
    QFETCH(QStringList, senhas);
    ContextoAtual().tamanhoTela = [tela] { return tela; };
    OrigemSimulada& origem = m_bancada->origem;
    origem.Mostrar(50, senhas, nome);
    BancadaPainel& b = *m_bancada;
    b.cadastro.recursos.bEscala = true;
    b.cadastro.recursos.bAjustar = true;
    Painel& w = b.MontarPainel(origem);
    QVERIFY(b.Consultar());

    const QString linha = w.janela.lblInfAdicional()->text();
    QCOMPARE(QString(linha).replace(QLatin1Char('\n'), QLatin1Char(' ')),
        QString(nome).replace(QRegularExpression(QStringLiteral("[\\n\\t]")), QStringLiteral(" ")));
    const QRect janela(QPoint(), tela);
    QList<QLabel*> rotulos
        = { w.janela.lblInfAdicional(), w.janela.lblSenha2(), w.janela.lblSenha3(),
              w.janela.lblSenha4(), w.janela.lblSenha5(), w.janela.lblAnteriores() };
    for (int i = 0; i < 4; ++i)
        QCOMPARE(rotulos[i + 1]->text(), senhas[i + 1]);
    for (QLabel* l : rotulos) {
        const QRect caixa = Caixa(l, &w.janela);
        const QRect t = Tinta(l, &w.janela);
        QVERIFY2(!t.isEmpty(), qPrintable(l->objectName()));
        // Fitted texts keep a free pixel at every edge; the heading is drawn as designed.
        const QRect dentro = l == w.janela.lblAnteriores() ? caixa : caixa.adjusted(1, 1, -1, -1);
        QVERIFY2(dentro.contains(t) && janela.contains(caixa),
            qPrintable(l->objectName() + ": ink " + Descrever(t) + " box " + Descrever(caixa)));
        for (QLabel* outro : rotulos)
            if (outro != l && outro != w.janela.lblAnteriores() && l != w.janela.lblAnteriores())
                QVERIFY2(!caixa.intersects(Caixa(outro, &w.janela)),
                    qPrintable(l->objectName() + " over " + outro->objectName()));
    }
    // The big number: whole, in the window, clear of the heading, the row and its name.
    QCOMPARE(w.janela.lblSenha1()->text(), senhas[0]);
    const QRect t1 = Tinta(w.janela.lblSenha1(), &w.janela);
    QVERIFY2(Caixa(w.janela.lblSenha1(), &w.janela).contains(t1)
            && janela.contains(Caixa(w.janela.lblSenha1(), &w.janela)),
        qPrintable(
            "ink " + Descrever(t1) + " box " + Descrever(Caixa(w.janela.lblSenha1(), &w.janela))));
    for (QLabel* l : rotulos)
        QVERIFY2(
            !t1.intersects(Tinta(l, &w.janela)), qPrintable("big number over " + l->objectName()));
    QVERIFY(!t1.intersects(Caixa(w.janela.lblAnteriores(), &w.janela)));
    QCOMPARE(w.janela.conteudo()->size(), tela); // nothing reaches past the window: no scrolling
}

// The fit is worked out when a text changes, not at every poll or paint.
void TstPanelRecursos::ajusteUmaVezPorTexto()
{
    ContextoAtual().tamanhoTela = [] { return QSize(1920, 1080); };
    OrigemSimulada& origem = m_bancada->origem;
    origem.Mostrar(20, { "A-1234", "A-104" }, QStringLiteral("Conceição Aparecida"));
    BancadaPainel& b = *m_bancada;
    b.cadastro.recursos.bAjustar = true;
    Painel& w = b.MontarPainel(origem);
    QVERIFY(b.Consultar());
    const int depoisDaPrimeira = w.janela.aparencia()->ajustesCalculados();
    QVERIFY(depoisDaPrimeira > 0);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(b.Consultar());
        w.janela.grab();
    }
    QCOMPARE(w.janela.aparencia()->ajustesCalculados(), depoisDaPrimeira);
    origem.Mostrar(21, { "A-1235", "A-1234", "A-104" }, QStringLiteral("Ana"));
    QVERIFY(b.Consultar());
    QVERIFY(w.janela.aparencia()->ajustesCalculados() > depoisDaPrimeira);
    QVERIFY(w.janela.aparencia()->ajustesCalculados() <= depoisDaPrimeira + 6);
}

// UmaPorVez=1: five calls committed together give five announcements in order, each
// with its own chime, voice and turn, ending on the newest; none twice.
void TstPanelRecursos::rajadaDeCinco()
{
    BancadaPainel& b = *m_bancada;
    b.FixarRelogio(QDateTime(QDate(2024, 5, 6), QTime(12, 0)));
    OrigemSimulada& origem = b.origem;
    b.cadastro.iPNL_QTDEALERTA = 1;
    b.Som();
    b.cadastro.recursos.bUmaPorVez = true;
    b.cadastro.recursos.bVoz = true;
    b.cadastro.recursos.iSegundosPorChamada = 4;
    Painel& w = b.MontarPainel(origem);
    auto* locutor = new FakeLocutor;
    w.controle.anuncio()->setLocutor(std::unique_ptr<Locutor>(locutor));
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QVERIFY(fake);

    origem.Mostrar(10, { "310", "309", "308", "307", "306" });
    QVERIFY(b.Consultar());
    QCOMPARE(fake->playCount(), 1); // the call there at start sounds once, as always
    QSignalSpy fim(b.player(), &TMediaPlayer::Notify);
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    QTRY_COMPARE(fim.count(), 1);
    fake->clearCalls();

    origem.Mostrar(15, { "315", "314", "313", "312", "311" });
    QStringList grandes, linhas;
    for (int vez = 0; vez < 10; ++vez) {
        if (vez % 2 == 0)
            QVERIFY(b.Consultar()); // polls go on during the turns
        else
            b.VezDaFila();
        if (grandes.isEmpty() || grandes.last() != w.janela.lblSenha1()->text()) {
            grandes << w.janela.lblSenha1()->text();
            linhas << QStringList { w.janela.lblSenha2()->text(), w.janela.lblSenha3()->text(),
                w.janela.lblSenha4()->text(), w.janela.lblSenha5()->text() }
                          .join(QLatin1Char(' '));
        }
        // Its chime ends, then its sentence.
        if (fake->isPlaying()) {
            QSignalSpy fim(b.player(), &TMediaPlayer::Notify);
            QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
            QTRY_COMPARE(fim.count(), 1);
        }
        locutor->terminar();
        b.Avancar(vez % 2 == 0 ? 1000 : 3000);
    }
    QCOMPARE(grandes, (QStringList { "311", "312", "313", "314", "315" }));
    QCOMPARE(linhas.first(), QStringLiteral("310 309 308 307")); // the calls before it, as usual
    QCOMPARE(linhas.last(), QStringLiteral("314 313 312 311"));
    QCOMPARE(fake->playCount(), 5);
    QCOMPARE(locutor->falas(),
        (QStringList { "Senha trezentos e onze", "Senha trezentos e doze",
            "Senha trezentos e treze", "Senha trezentos e quatorze", "Senha trezentos e quinze" }));
    // Later polls: nothing more, and no turn left to wait for.
    b.Avancar(10000);
    QVERIFY(b.Consultar());
    QVERIFY(!b.timerVez()->isActive());
    b.VezDaFila();
    QCOMPARE(fake->playCount(), 5);
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("315"));
}

void TstPanelRecursos::perguntaDeSaidaSeFecha_data()
{
    QTest::addColumn<bool>("semOperador");
    QTest::newRow("unattended: closes as Cancelar after 30 s") << true;
    QTest::newRow("with an operator: waits for an answer") << false;
}

// The exit question left open: unattended, 30 s on (by the panel's clock) it closes
// as "Cancelar" and disarms the gesture, the calls updating behind it meanwhile.
void TstPanelRecursos::perguntaDeSaidaSeFecha()
{
    QFETCH(bool, semOperador);
    BancadaPainel& b = *m_bancada;
    ContextoAtual().respostaCaixa = {}; // the real window
    b.FixarRelogio(QDateTime(QDate(2024, 5, 6), QTime(12, 0)));
    OrigemSimulada& origem = b.origem;
    origem.Mostrar(10, { "41" });
    b.cadastro.recursos.bSemOperador = semOperador;
    Painel& w = b.MontarPainel(origem);
    b.Tique();
    b.timer()->setInterval(50);
    w.janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.janela));

    bool respondeu = false;
    QString textoDurante;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(janelaViva<TfrmConfirmar>() && janelaViva<TfrmConfirmar>()->isVisible());
        const QPointer<TfrmConfirmar> pergunta = janelaViva<TfrmConfirmar>();
        origem.Mostrar(11, { "42", "41" });
        b.Avancar(29000);
        QTest::qWait(600);
        QVERIFY(pergunta && pergunta->isVisible()); // 29 s: still asking
        QTRY_COMPARE(
            w.janela.lblSenha1()->text(), QStringLiteral("42")); // the poll goes on behind it
        b.Avancar(1000);
        if (semOperador) {
            QTRY_VERIFY_WITH_TIMEOUT(!pergunta || !pergunta->isVisible(), 2000);
        } else {
            QTest::qWait(600);
            QVERIFY(pergunta && pergunta->isVisible());
            pergunta->reject(); // the operator closes it
        }
        respondeu = true;
    });
    QTest::mouseClick(w.janela.imgSair1(), Qt::LeftButton, {}, QPoint(50, 40));
    QTest::mouseClick(w.janela.imgSair2(), Qt::LeftButton, {}, QPoint(50, 40));
    QVERIFY(respondeu);
    QVERIFY(w.janela.isVisible());
    // The gesture is disarmed: the right corner alone asks nothing.
    b.timer()->stop();
    b.caixas.Instalar();
    QTest::mouseClick(w.janela.imgSair2(), Qt::LeftButton, {}, QPoint(50, 40));
    QVERIFY(b.caixas.isEmpty());
}

QTEST_MAIN(TstPanelRecursos)
#include "tst_panel_recursos.moc"
