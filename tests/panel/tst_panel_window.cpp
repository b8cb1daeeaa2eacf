// The panel window without a database: where its controls sit at the screen's
// size, how it looks, the hidden two-corner exit, and a poll over a stand-in source.
#include "common/ColorText.h"
#include "common/Contexto.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "controls/ZabrelOfficeImage.h"
#include "database/ErrosBanco.h"
#include "gui/Boxes.h"
#include "gui/Cores.h"
#include "panel/LayoutPainel.h"
#include "panel/Painel.h"
#include "platform/MediaPlayer.h"
#include "support/BancadaPainel.h"
#include "support/FakeMediaBackend.h"
#include "support/OrigemSimulada.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace
{

// A poll source answering from a list: each poll takes the next answer, the last one
// repeats.
class OrigemEmLista : public OrigemSimulada
{
public:
    // Answers in the order the polls will receive them. An empty list is allowed:
    // respostas.value(0) then yields a default-constructed ResultadoConsulta.
    QList<ResultadoConsulta> respostas;
    // The SQL text of each poll, in order, so its length is also the number of polls made.
    QStringList consultas;
    // The hook captures this, so it is usable only while the object stays alive at the same
    // address.
    OrigemEmLista()
    {
        gerar = [this](const QString& sSQL) {
            consultas << sSQL;
            // With answers [A, B], the first poll sees two entries and removes A; the second sees
            // one and returns B without removing it, so a third poll gets B again. Keeping the
            // last entry lets a running timer poll any number of times.
            return respostas.size() > 1 ? respostas.takeFirst() : respostas.value(0);
        };
    }
};

// Builds a successful answer with one row per text, in the order given. The sequence numbers fall
// from 100, so { "9", "8" } becomes row "9" with 100 and row "8" with 99. An empty list gives an
// answer with no rows, which is still a success.
ResultadoConsulta Linhas(const QStringList& senhas)
{
    std::vector<LinhaSenha> linhas;
    int32_t seq = 100;
    for (const QString& s : senhas)
        linhas.push_back({ s, QString(), seq--, {} });
    return ResultadoConsulta::Linhas(std::move(linhas));
}

// Builds a refused poll. Whether it counts as a key error follows from the code alone through
// ErroDeChave, so a test picks that case by its number and the message plays no part.
ResultadoConsulta Falha(int32_t codigo, const QString& mensagem)
{
    // key-ness as the real source tells
    return ResultadoConsulta::Falha(
        FalhaConsulta::ErroBanco, codigo, mensagem, ErroDeChave(codigo));
}

} // namespace

Q_DECLARE_METATYPE(Resposta)

class TstPanelWindow : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<BancadaPainel> m_bancada;
private slots:
    void init();
    void cleanup();
    void componentes();
    void layoutNaTela_data();
    void layoutNaTela();
    void rolagemQuandoNaoCabe_data();
    void rolagemQuandoNaoCabe();
    void corDaFonte_data();
    void corDaFonte();
    void corInvalidaFalhaNoPrimeiroRotulo();
    void gestoDeSaida_data();
    void gestoDeSaida();
    void glifosCabemNaCaixa_data();
    void glifosCabemNaCaixa();
    void consultaPelaOrigem_data();
    void consultaPelaOrigem();
    void consultaRecusada_data();
    void consultaRecusada();
};

namespace
{

// Rows of a rendering that hold ink: any pixel not fully transparent.
QList<bool> LinhasComTinta(QLabel* l)
{
    // One image row stands for one row of the label's box, so indexes in the result can be
    // compared with the label's height.
    QImage img(l->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Without this fill, leftover bits would count as ink.
    img.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the label's background out of the image; a
    // filled background would mark rows that hold no text.
    l->render(&img, QPoint(), QRegion(), QWidget::DrawChildren); // the text alone
    QList<bool> linhas;
    for (int y = 0; y < img.height(); ++y) {
        bool tinta = false;
        // This format stores each pixel as 32 bits with alpha in the top byte, as QRgb does, so
        // qAlpha reads it directly although the colours are premultiplied.
        const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width() && !tinta; ++x)
            tinta = qAlpha(px[x]) != 0;
        linhas << tinta;
    }
    return linhas;
}

// Searches from the bottom up and returns the row index, or -1 when nothing was drawn. For rows {
// false, true, true, false } the result is 2.
int UltimaLinhaComTinta(const QList<bool>& linhas)
{
    for (int y = int(linhas.size()) - 1; y >= 0; --y)
        if (linhas[y])
            return y;
    return -1;
}

} // namespace

void TstPanelWindow::init()
{
    m_bancada.emplace();
}

void TstPanelWindow::cleanup()
{
    m_bancada.reset();
}

void TstPanelWindow::componentes()
{
    BancadaPainel& b = *m_bancada;
    Painel& p = b.MontarPainel(b.origem);
    TfrmPainelSenha& w = p.janela;
    QCOMPARE(w.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QVERIFY(b.timer());
    QCOMPARE(b.timer()->interval(), 1000);
    QVERIFY(!b.timer()->isActive());
    QVERIFY(p.controle.findChild<TMediaPlayer*>(QStringLiteral("Player")));
    QCOMPARE(w.lblAnteriores()->text(), QStringLiteral("Anteriores"));
    // Unarmed: the right corner alone asks nothing.
    p.controle.CantoDireito();
    QVERIFY(b.caixas.isEmpty());

    // Drawing order, bottom to top, as the content's children are stacked.
    QStringList ordem;
    for (QObject* o : w.conteudo()->children())
        if (o->isWidgetType())
            ordem << o->objectName();
    QCOMPARE(ordem,
        (QStringList { "imgBackground", "lblSenha1", "lblSenha2", "lblSenha3", "lblSenha4",
            "lblInfAdicional", "imgSetaP", "lblAnteriores", "lblTraco", "imgSair1", "imgSair2",
            "imgSetaG", "lblSenha5" }));

    struct Fonte {
        QLabel* l;
        int px;
        bool aa;
        Qt::Alignment h;
    };
    const Fonte fontes[] = {
        { w.lblSenha1(), 380, true, Qt::AlignLeft },
        { w.lblSenha2(), 157, false, Qt::AlignHCenter },
        { w.lblSenha5(), 157, false, Qt::AlignHCenter },
        { w.lblInfAdicional(), 216, true, Qt::AlignHCenter },
        { w.lblAnteriores(), 64, false, Qt::AlignLeft },
        { w.lblTraco(), 56, false, Qt::AlignLeft },
    };
    for (const Fonte& f : fontes) {
        // The layout's size; a stand-in for a missing face may be smaller (it must fit
        // its box, see glifosCabemNaCaixa), the named face is used as designed.
        const FonteRotulo projeto = FonteDoRotulo(f.l->objectName());
        QCOMPARE(projeto.pixels, f.px);
        if (QFontDatabase::hasFamily(projeto.face))
            QCOMPARE(f.l->font().pixelSize(), f.px);
        else
            QVERIFY(f.l->font().pixelSize() > 0 && f.l->font().pixelSize() <= f.px);
        QCOMPARE(f.l->font().styleStrategy() == QFont::PreferAntialias, f.aa);
        QCOMPARE(f.l->alignment(), f.h | Qt::AlignTop);
        QVERIFY(!f.l->wordWrap());
        QCOMPARE(f.l->textFormat(), Qt::PlainText); // database text is never markup
        QCOMPARE(f.l->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    QCOMPARE(w.imgSetaG()->Picture().size(), QSize(137, 236));
    QCOMPARE(w.imgSetaP()->Picture().size(), QSize(58, 99));
    QVERIFY(w.imgSair1()->isEmpty());
    QVERIFY(w.imgSair2()->isEmpty());
    QVERIFY(w.imgBackground()->Stretch());
    QCOMPARE(w.palette().color(QPalette::Window), ToQColor(StringToColor("clBtnFace")));

    // No sound in the registration: a first call shows and nothing plays.
    b.origem.Mostrar(1, { QStringLiteral("1") });
    QVERIFY(b.Consultar());
    QCOMPARE(w.lblSenha1()->text(), QStringLiteral("1"));
    QVERIFY(!FakeMediaBackend::last() || FakeMediaBackend::last()->playCount() == 0);
}

void TstPanelWindow::layoutNaTela_data()
{
    QTest::addColumn<QSize>("tela");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QRect>("esperado");
    const QSize d(1366, 768), hd(1920, 1080);
    QTest::newRow("design: big number before the first tick")
        << d << "lblSenha1" << QRect(499, 230, 633, 425);
    QTest::newRow("design: big arrow") << d << "imgSetaG" << QRect(344, 239, 137, 293);
    QTest::newRow("design: information line") << d << "lblInfAdicional" << QRect(14, 67, 1342, 190);
    QTest::newRow("design: dashed line") << d << "lblTraco" << QRect(14, 577, 1340, 60);
    QTest::newRow("design: exit right") << d << "imgSair2" << QRect(1247, 3, 105, 96);
    QTest::newRow("design: slot 5") << d << "lblSenha5" << QRect(1050, 616, 299, 144);
    QTest::newRow("design: background") << d << "imgBackground" << QRect(0, 0, 1366, 768);
    // Compared with the design size, this screen is 554 wider and 312 taller. The bottom row moves
    // down by the full difference (616 + 312 = 928) and keeps its x, the right exit moves right
    // (1247 + 554 = 1801), and the dashed line stretches (1340 + 554 = 1894). The big arrow moves
    // down by half (239 + 156 = 395).
    QTest::newRow("hd: slot 2") << hd << "lblSenha2" << QRect(128, 928, 299, 144);
    QTest::newRow("hd: slot 5") << hd << "lblSenha5" << QRect(1050, 928, 299, 144);
    QTest::newRow("hd: heading") << hd << "lblAnteriores" << QRect(53, 854, 311, 69);
    QTest::newRow("hd: small arrow") << hd << "imgSetaP" << QRect(53, 947, 58, 99);
    QTest::newRow("hd: dashed line") << hd << "lblTraco" << QRect(14, 889, 1894, 60);
    QTest::newRow("hd: exit right") << hd << "imgSair2" << QRect(1801, 3, 105, 96);
    QTest::newRow("hd: exit left") << hd << "imgSair1" << QRect(5, 3, 105, 96);
    QTest::newRow("hd: big number") << hd << "lblSenha1" << QRect(830, 410, 633, 425);
    QTest::newRow("hd: big arrow") << hd << "imgSetaG" << QRect(511, 395, 137, 293);
    QTest::newRow("hd: information line") << hd << "lblInfAdicional" << QRect(292, 133, 1342, 190);
    QTest::newRow("hd: background") << hd << "imgBackground" << QRect(0, 0, 1920, 1080);
}

void TstPanelWindow::layoutNaTela()
{
    QFETCH(QSize, tela);
    QFETCH(QString, nome);
    ContextoAtual().tamanhoTela = ([tela] { return tela; });
    // The window alone is enough here: without a Painel there is no source and no poll that could
    // move a control.
    TfrmPainelSenha w;
    QCOMPARE(w.size(), tela);
    QCOMPARE(w.pos(), QPoint(0, 0));
    QWidget* c = w.conteudo()->findChild<QWidget*>(nome);
    QVERIFY(c);
    QTEST(c->geometry(), "esperado");
    // The dashes are counted from the design width, whatever the screen.
    QCOMPARE(w.lblTraco()->text(), QString(1403, QLatin1Char('-')));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTEST(c->geometry(), "esperado"); // showing does not move anything
}

void TstPanelWindow::rolagemQuandoNaoCabe_data()
{
    QTest::addColumn<QSize>("tela");
    QTest::addColumn<bool>("barras");
    QTest::newRow("1366x768") << QSize(1366, 768) << false;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
    // Slot 5 ends at x 1050 + 299 = 1349, which fits in 1366 but not in 1280.
    QTest::newRow("1280x1024: slot 5 reaches past the right edge") << QSize(1280, 1024) << true;
}

void TstPanelWindow::rolagemQuandoNaoCabe()
{
    QFETCH(QSize, tela);
    QFETCH(bool, barras);
    ContextoAtual().tamanhoTela = ([tela] { return tela; });
    TfrmPainelSenha w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* area = w.findChild<QScrollArea*>();
    QVERIFY(area);
    // The scroll bars are settled while events are processed, so the check retries instead of
    // reading the state once.
    QTRY_COMPARE(area->horizontalScrollBar()->isVisible(), barras);
    // The content ends exactly at slot 5's right edge, 1349, so scrolling to the end shows the
    // whole slot and no empty strip.
    if (barras)
        QCOMPARE(w.conteudo()->width(), 1050 + 299);
}

// Three spellings of one colour. The lowest byte is red: 65535 is $00FFFF, that is blue 00, green
// FF, red FF, which is the yellow the test expects as QColor(0xFF, 0xFF, 0x00).
void TstPanelWindow::corDaFonte_data()
{
    QTest::addColumn<QString>("cor");
    QTest::newRow("name, any case") << "clyellow";
    QTest::newRow("decimal") << "65535";
    QTest::newRow("hex") << "$00FFFF";
}

void TstPanelWindow::corDaFonte()
{
    QFETCH(QString, cor);
    TfrmPainelSenha w;
    w.AplicarCorFonte(cor);
    // All eight labels of the window are listed; a label added to it has to be added here to be
    // covered.
    for (QLabel* l : { w.lblSenha1(), w.lblSenha2(), w.lblSenha3(), w.lblSenha4(),
             w.lblInfAdicional(), w.lblAnteriores(), w.lblTraco(), w.lblSenha5() })
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0x00));
}

void TstPanelWindow::corInvalidaFalhaNoPrimeiroRotulo()
{
    TfrmPainelSenha w;
    try {
        // Without the "cl" prefix the text is no colour name and is then read as a number, hence a
        // message about integers.
        w.AplicarCorFonte(QStringLiteral("yellow"));
        QFAIL("no error");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("'yellow' is not a valid integer value"));
    }
    // The conversion fails before the first label is touched, so a bad setting leaves the white it
    // was built with.
    QCOMPARE(w.lblSenha1()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void TstPanelWindow::gestoDeSaida_data()
{
    QTest::addColumn<QString>("cliques"); // E: top left, D: top right, M: middle
    QTest::addColumn<QList<Resposta>>("respostas"); // modal results given to the questions
    QTest::addColumn<int>("perguntas");
    QTest::addColumn<bool>("fechada");
    QTest::addColumn<bool>("armada");
    // What each sequence of corners means is the gesture's own table (tst_ciclo_consulta);
    // here, that real clicks on the window's corners reach it and that it closes the window.
    const Resposta sim = Resposta::Confirmar;
    const Resposta nao = Resposta::Recusar;
    QTest::newRow("right then left: armed only")
        << "DE" << QList<Resposta> {} << 0 << false << true;
    QTest::newRow("left, middle, right, yes")
        << "EMD" << QList<Resposta> { sim } << 1 << true << false;
    QTest::newRow("refused, then armed again and confirmed")
        << "EDED" << QList<Resposta> { nao, sim } << 2 << true << false;
}

void TstPanelWindow::gestoDeSaida()
{
    QFETCH(QString, cliques);
    QFETCH(QList<Resposta>, respostas);
    BancadaPainel& b = *m_bancada;
    b.caixas.Responder(Resposta::Cancelar);
    b.caixas.ResponderEmOrdem(respostas);
    Painel& p = b.MontarPainel(b.origem);
    TfrmPainelSenha& w = p.janela;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (QChar c : cliques) {
        QWidget* alvo = c == 'E' ? static_cast<QWidget*>(w.imgSair1())
            : c == 'D'           ? static_cast<QWidget*>(w.imgSair2())
                                 : static_cast<QWidget*>(w.lblSenha3());
        QTest::mouseClick(alvo, Qt::LeftButton, {}, QPoint(50, 40));
    }
    QTEST(int(b.caixas.size()), "perguntas");
    for (const Boxes::Event& e : std::as_const(b.caixas.eventos)) {
        QCOMPARE(e.kind, Boxes::Kind::Confirmar);
        QCOMPARE(e.text, QStringLiteral("Deseja fechar o painel de senha?"));
        QVERIFY(e.expandido);
    }
    QFETCH(bool, fechada);
    QCOMPARE(!w.isVisible(), fechada);
    // Armed, the right corner asks again (refused: nothing more closes).
    QFETCH(bool, armada);
    const qsizetype perguntas = b.caixas.size();
    b.caixas.Responder(Resposta::Recusar);
    p.controle.CantoDireito();
    QCOMPARE(b.caixas.size(), perguntas + (armada ? 1 : 0));
}

void TstPanelWindow::glifosCabemNaCaixa_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("texto");
    const QStringList rotulos = { "lblInfAdicional", "lblSenha1", "lblSenha2", "lblSenha3",
        "lblSenha4", "lblSenha5", "lblAnteriores" };
    // A cedilla under a small letter, a tilde above capitals, letters with tails, and plain
    // digits. With seven labels this gives 28 rows; lblTraco is left out, as it shows nothing but
    // dashes.
    const QStringList textos = { QStringLiteral("Conceição"), QStringLiteral("ÇÃO JOÃO"),
        QStringLiteral("gjpqy"), QStringLiteral("0123456789") };
    for (const QString& r : rotulos)
        for (const QString& t : textos)
            QTest::addRow("%s: %s", qPrintable(r), qPrintable(t)) << r << t;
}

// Accents above capitals and the tails below the line stay inside each label's box,
// whatever face stands in for the layout's own.
void TstPanelWindow::glifosCabemNaCaixa()
{
    QFETCH(QString, nome);
    QFETCH(QString, texto);
    ContextoAtual().tamanhoTela = [] { return QSize(1366, 768); };
    TfrmPainelSenha w;
    QLabel* l = w.conteudo()->findChild<QLabel*>(nome);
    QVERIFY(l);
    const int altura = l->height();
    // Wide enough for the whole text: only the height of the box is under test.
    l->resize(std::max(l->width(), LarguraAutoAjuste(l->font(), texto) + 8), altura);

    // The letter has no tail, so its lowest inked row marks the baseline for this label's font and
    // alignment.
    l->setText(QStringLiteral("n")); // sits on the baseline
    const int linhaDeBase = UltimaLinhaComTinta(LinhasComTinta(l));
    // Also rejects -1, the result when nothing was drawn; a later comparison with that baseline
    // would mean nothing.
    QVERIFY(linhaDeBase > 0);

    l->setText(texto);
    const QList<bool> linhas = LinhasComTinta(l);
    QCOMPARE(linhas.size(), altura);
    // Ink on a border row could be a glyph cut off by the box. An empty first and last row shows
    // that the glyphs end inside it.
    QVERIFY2(!linhas.first(), "ink on the box's top row");
    QVERIFY2(!linhas.last(), "ink on the box's bottom row");
    // The search is case-sensitive, so "ÇÃO JOÃO" skips this check, as do the digits; "Conceição"
    // and "gjpqy" take it.
    if (texto.contains(QChar(u'ç')) || texto.contains(QLatin1Char('g'))) {
        // The descender band (well below the baseline, above the bottom row) holds ink.
        bool cauda = false;
        // The row just below the baseline is skipped because round letters may dip slightly under
        // it, which would pass for a tail. The bottom row is already known to be empty.
        for (int y = linhaDeBase + 2; y < altura - 1; ++y)
            cauda = cauda || linhas[y];
        QVERIFY2(cauda, "no descender below the baseline");
    }
}

// The big arrow needs at least one row and the small one at least two. Rows are counted, not
// texts: { " ", "6" } shows both arrows although its first number is displayed as empty.
void TstPanelWindow::consultaPelaOrigem_data()
{
    QTest::addColumn<QStringList>("senhas");
    QTest::addColumn<bool>("setaG");
    QTest::addColumn<bool>("setaP");
    QTest::addColumn<QStringList>("textos");
    QTest::newRow("none") << QStringList {} << false << false << QStringList { "", "", "", "", "" };
    QTest::newRow("one") << QStringList { "7" } << true << false
                         << QStringList { "7", "", "", "", "" };
    QTest::newRow("two, first blank")
        << QStringList { " ", "6" } << true << true << QStringList { "", "6", "", "", "" };
    QTest::newRow("five") << QStringList { "5", "4", "3", "2", "1" } << true << true
                          << QStringList { "5", "4", "3", "2", "1" };
}

void TstPanelWindow::consultaPelaOrigem()
{
    QFETCH(QStringList, senhas);
    OrigemEmLista origem;
    origem.respostas = { Linhas({ "9", "8" }), Linhas(senhas) };
    BancadaPainel& b = *m_bancada;
    b.cadastro.iLojaPadrao = 4;
    b.cadastro.iPNL_CODIGO = 2;
    Painel& w = b.MontarPainel(origem);
    QVERIFY(b.Consultar());
    QVERIFY(b.Consultar());
    QCOMPARE(origem.consultas, QStringList(2, MontarSQLConsulta(4, 2)));
    QTEST(!w.janela.imgSetaG()->isHidden(), "setaG");
    QTEST(!w.janela.imgSetaP()->isHidden(), "setaP");
    QTEST(Textos(w.janela), "textos");
    b.Desmontar(); // before its source goes
}

void TstPanelWindow::consultaRecusada_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QStringList>("caixas");
    const QString campo = QStringLiteral("Field 'SEN_SENHA' not found.");
    // An ordinary engine error gives two boxes in this order: a plain one with the code and the
    // engine's message, then the error about the field that cannot be read. The two key errors
    // skip the first box but still end with the second.
    QTest::newRow("engine error: its box, then the missing column")
        << 335544569 << QStringList { "Plain:Erro: 335544569\rTable unknown", "Error:" + campo };
    QTest::newRow("unique key: no box of its own") << 335544665 << QStringList { "Error:" + campo };
    QTest::newRow("foreign key: no box of its own")
        << 335544466 << QStringList { "Error:" + campo };
}

void TstPanelWindow::consultaRecusada()
{
    QFETCH(int, codigo);
    QStringList caixas;
    OrigemEmLista origem;
    BancadaPainel& b = *m_bancada;
    b.caixas.aoAbrir = [&](const Boxes::Event& e) {
        if (e.kind == Boxes::Kind::Error)
            b.timer()->setInterval(3600 * 1000); // no further tick in this test
        caixas << (e.kind == Boxes::Kind::Plain          ? "Plain:"
                          : e.kind == Boxes::Kind::Error ? "Error:"
                                                         : "?:")
                + e.text;
    };
    origem.respostas = { Linhas({ "9", "8" }), Falha(codigo, QStringLiteral("Table unknown")) };
    Painel& w = b.MontarPainel(origem);
    QVERIFY(b.Consultar());
    QVERIFY(caixas.isEmpty());

    // As the timer runs it: the error report shows what ended the tick.
    b.timer()->setInterval(1);
    b.timer()->start();
    QTRY_VERIFY(!caixas.isEmpty() && caixas.last().startsWith(QStringLiteral("Error:")));
    b.timer()->stop();
    QTEST(caixas, "caixas");
    // The arrows went with the rows; the numbers stay as they were.
    QVERIFY(w.janela.imgSetaG()->isHidden());
    QVERIFY(w.janela.imgSetaP()->isHidden());
    QCOMPARE(Textos(w.janela), (QStringList { "9", "8", "", "", "" }));

    // The start's first poll: the poll's own box, and the error report's reaches the
    // start's caller instead of a box.
    origem.respostas = { Falha(codigo, QStringLiteral("Table unknown")) };
    caixas.clear();
    QString erro;
    try {
        w.controle.ConsultaInicial();
    } catch (const Exception& e) {
        erro = e.Message();
    }
    QCOMPARE(erro, QStringLiteral("Field 'SEN_SENHA' not found"));
    QVERIFY(caixas.filter(QStringLiteral("Error:")).isEmpty());
    QVERIFY(b.timer()->isActive()); // switched on again however the poll ended
    b.Desmontar(); // before its source goes
}

// Supplies main(), which creates the application object and runs the slots above. The moc file is
// included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstPanelWindow)
#include "tst_panel_window.moc"
