// The scaled design and the fitted texts as plain decisions: where each control goes
// at a factor, and the font at which a name or a number fits its box, checked on a
// rendering of a label that uses the result.
#include "panel/AjusteTexto.h"
#include "panel/DecisaoConsulta.h"
#include "panel/EscalaPainel.h"
#include "panel/LayoutPainel.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

namespace
{

// The panel's controls at the design size, by name.
const QList<QPair<QString, QRect>> kProjeto = {
    { "imgBackground", { 0, 0, 1366, 768 } },
    { "lblSenha1", { 499, 230, 633, 425 } },
    { "lblSenha2", { 128, 616, 299, 144 } },
    { "lblSenha3", { 435, 616, 299, 144 } },
    { "lblSenha4", { 751, 616, 299, 144 } },
    { "lblInfAdicional", { 14, 67, 1342, 190 } },
    { "imgSetaP", { 53, 635, 58, 99 } },
    { "lblAnteriores", { 53, 542, 311, 69 } },
    { "lblTraco", { 14, 577, 1340, 60 } },
    { "imgSair1", { 5, 3, 105, 96 } },
    { "imgSair2", { 1247, 3, 105, 96 } },
    { "imgSetaG", { 344, 239, 137, 293 } },
    { "lblSenha5", { 1050, 616, 299, 144 } },
};

// A linear search by name over kProjeto. A name that is not in the table gives a null rectangle,
// so a misspelt one does not stop here: it reaches the callers as a box of size 0x0 and shows up
// as a failed comparison further on.
QRect Projeto(const QString& nome)
{
    for (const auto& p : kProjeto)
        if (p.first == nome)
            return p.second;
    return {};
}

// The ink of a label showing `r`, in the label's own coordinates.
QRect TintaRenderizada(const TextoAjustado& r, QSize caixa, Qt::Alignment alinhamento)
{
    QLabel l;
    // Plain text keeps QLabel from guessing the format: with its default, a text that looks like
    // markup would be laid out as rich text and the ink would no longer match the fitted font.
    l.setTextFormat(Qt::PlainText);
    l.setAlignment(alinhamento);
    l.setFont(r.fonte);
    // The fit hands its left and top margins over as contents margins, which lie inside the
    // label's box. Word wrap stays off, as QLabel has it by default, so the only line breaks are
    // those already in r.texto.
    l.setContentsMargins(r.margemEsquerda, r.margemTopo, 0, 0);
    l.setText(r.texto);
    l.resize(caixa);
    QImage img(caixa, QImage::Format_ARGB32_Premultiplied);
    // The image starts out fully transparent, so that later a pixel with some alpha can only come
    // from the text.
    img.fill(Qt::transparent);
    // DrawChildren alone leaves out DrawWindowBackground, which is among the default flags. With
    // the background painted, the whole box would count as ink.
    l.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect tinta;
    for (int y = 0; y < img.height(); ++y) {
        // The cast to QRgb relies on the 32-bit format chosen above; another image format would
        // need another way of reading pixels.
        const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // The faintest antialiased pixel counts as ink, so the rectangle is the outermost extent
        // of the text and not just its solid part.
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(px[x]))
                tinta |= QRect(x, y, 1, 1);
    }
    // Nothing drawn leaves the rectangle null. The callers check isEmpty() before they rely on the
    // position, or compare with contains(), which is false for a null rectangle.
    return tinta;
}

// The font a control has in the unscaled design: its own font description fitted to its own design
// height. The tests take it as the upper limit for fitted fonts.
FonteAjustada FonteProjeto(const QString& nome)
{
    return MontarFonteNaCaixa(FonteDoRotulo(nome), Projeto(nome).height());
}

} // namespace

// Qt Test pairs the slots by name: each x_data() fills the table, then x() runs once per row. A
// renamed test slot needs its _data slot renamed with it, otherwise the test runs without its
// rows.
class TstEscalaAjuste : public QObject
{
    Q_OBJECT
private slots:
    void fator_data();
    void fator();
    void posicoesEscaladas_data();
    void posicoesEscaladas();
    void ancorasMantidas_data();
    void ancorasMantidas();
    void umaLinha_data();
    void umaLinha();
    void textoNaCaixa_data();
    void textoNaCaixa();
    void senhaGrande_data();
    void senhaGrande();
    void margensDaFileira_data();
    void margensDaFileira();
    void fileiraSeparada_data();
    void fileiraSeparada();
};

// The expected factor is the smaller of width / 1366 and height / 768, so the scaled design never
// exceeds the window. For 1600x1200 these are 1.171 and 1.563, so the width decides; for 2560x1080
// they are 1.874 and 1.406, so the height does. Full HD is a close case: 1.4056 against 1.4063.
void TstEscalaAjuste::fator_data()
{
    QTest::addColumn<QSize>("janela");
    QTest::addColumn<double>("fator");
    QTest::newRow("design") << QSize(1366, 768) << 1.0;
    QTest::newRow("full HD") << QSize(1920, 1080) << 1920.0 / 1366;
    QTest::newRow("4K") << QSize(3840, 2160) << 3840.0 / 1366;
    QTest::newRow("4:3, the width decides") << QSize(1600, 1200) << 1600.0 / 1366;
    QTest::newRow("21:9, the height decides") << QSize(2560, 1080) << 1080.0 / 768;
    QTest::newRow("smaller than the design") << QSize(1280, 720) << 1280.0 / 1366;
}

void TstEscalaAjuste::fator()
{
    QFETCH(QSize, janela);
    QFETCH(double, fator);
    // For doubles QCOMPARE allows a small relative difference, so the quotients need not agree to
    // the last bit.
    QCOMPARE(FatorEscala(janela), fator);
}

void TstEscalaAjuste::posicoesEscaladas_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QRect>("esperado");
    const QSize hd(1920, 1080), largo(2560, 1080);
    // Slot 2 keeps its distance to the bottom, not to the top. The design leaves 768 - (616 + 144)
    // = 8 pixels below it, which become 8 * 1.4056 = 11.2, and 867 + 202 = 1069 is 11 short of
    // 1080. Scaling the top alone would give 866.
    QTest::newRow("hd: slot 2") << hd << "lblSenha2" << QRect(180, 867, 420, 202);
    // Held at the right edge: the design's gap of 1366 - (1247 + 105) = 14 becomes 19.7, and 1753
    // + 147 = 1900 leaves 20 of the 1920.
    QTest::newRow("hd: exit right") << hd << "imgSair2" << QRect(1753, 4, 147, 135);
    QTest::newRow("hd: background") << hd << "imgBackground" << QRect(0, 0, 1920, 1080);
    // At 1.40625 the design is 1920.9 wide, so 639.1 of the 2560 pixels are left over and half of
    // them, 319.5, go to the left. Slot 2 scales to 128 * 1.40625 = 180 and so lands at 499.
    QTest::newRow("21:9: slot 2 in the centred design")
        << largo << "lblSenha2" << QRect(499, 866, 420, 203);
    // The exit areas do not take part in the centring: the left one sits at 5 * 1.40625 = 7,
    // without the 319.5 the row is moved by.
    QTest::newRow("21:9: exit left in the corner") << largo << "imgSair1" << QRect(7, 4, 148, 135);
    QTest::newRow("21:9: exit right in the corner")
        << largo << "imgSair2" << QRect(2393, 4, 147, 135);
}

void TstEscalaAjuste::posicoesEscaladas()
{
    QFETCH(QSize, area);
    QFETCH(QString, nome);
    QTEST(PosicionarEscalado(Projeto(nome), AncorasDoControle(nome), area, FatorEscala(area)),
        "esperado");
}

void TstEscalaAjuste::ancorasMantidas_data()
{
    QTest::addColumn<QSize>("area");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
    QTest::newRow("1600x1200") << QSize(1600, 1200);
    QTest::newRow("2560x1080") << QSize(2560, 1080);
    // Here the height decides, 1015 / 768 = 1.3216, although the width is that of full HD. The
    // design is then 1805 wide and centred with about 57 pixels on either side.
    QTest::newRow("1920x1080 less a status strip") << QSize(1920, 1015);
}

// Whatever the screen: the design as it is at its own size; everything inside the
// window; the row and its heading at the bottom, the exit areas in the corners; the
// boxes of the row side by side as designed.
void TstEscalaAjuste::ancorasMantidas()
{
    QFETCH(QSize, area);
    const double f = FatorEscala(area);
    for (const auto& [nome, projeto] : kProjeto) {
        const QRect r = PosicionarEscalado(projeto, AncorasDoControle(nome), area, f);
        // At the design size the factor is 1, and the scaled placing must then give exactly what
        // the unscaled PosicionarAncorado gives, without a pixel of tolerance.
        if (area == QSize(1366, 768))
            QCOMPARE(r, PosicionarAncorado(projeto, AncorasDoControle(nome), area));
        QVERIFY2(QRect(QPoint(), area).contains(r), qPrintable(nome));
        const Ancoras a = AncorasDoControle(nome);
        // A filling control takes the window's shape, not the design's, so the size checks below
        // must be skipped: at 2560x1080 it is 2560 wide, while 1366 * f is only 1921.
        if (a == Ancoras::Preenche) {
            QCOMPARE(r, QRect(QPoint(), area));
            continue;
        }
        // One pixel of tolerance, because the result is in whole pixels: the exit area's width of
        // 105 scales to 147.6 in full HD, where the table above expects 147.
        QVERIFY2(std::abs(r.width() - projeto.width() * f) <= 1.0, qPrintable(nome));
        QVERIFY2(std::abs(r.height() - projeto.height() * f) <= 1.0, qPrintable(nome));
        // QRect::bottom() is the last row inside the rectangle, hence the extra - 1 to count the
        // free rows below. For slot 2 that is 768 - 759 - 1 = 8 in the design.
        if (a == Ancoras::EsquerdaBase || a == Ancoras::EsquerdaDireitaBase)
            QVERIFY2(std::abs((area.height() - r.bottom() - 1) - (768 - projeto.bottom() - 1) * f)
                    <= 2.0,
                qPrintable(nome));
        // The 14 is the design gap to the right of imgSair2. Another control with this anchor but
        // a different gap would fail here, so the number has to change along with the table.
        if (a == Ancoras::TopoDireita)
            QVERIFY(std::abs((area.width() - r.right() - 1) - 14 * f) <= 1.0);
        // 5 and 3 are the top left corner of imgSair1 in the design. A second control with this
        // anchor at another place would need its own expectation.
        if (a == Ancoras::EsquerdaTopo)
            QCOMPARE(r.topLeft(), QPoint(qRound(5 * f), qRound(3 * f)));
    }
    // The row spans the design's width, centred.
    const QRect s2 = PosicionarEscalado(Projeto("lblSenha2"), Ancoras::EsquerdaBase, area, f);
    const QRect s5 = PosicionarEscalado(Projeto("lblSenha5"), Ancoras::EsquerdaBase, area, f);
    // Compares the middle of the row, from slot 2's left to slot 5's right, with the design's
    // middle scaled and then moved by half the leftover width. 1348 is the inclusive right edge,
    // 1050 + 299 - 1. For 2560x1080 the target is 738 * 1.40625 + 319.5 = 1357.4.
    QVERIFY(std::abs((s2.left() + s5.right()) / 2.0 - (128 + 1348) / 2.0 * f
                - (area.width() - 1366 * f) / 2)
        <= 2.0);
    const QRect s4 = PosicionarEscalado(Projeto("lblSenha4"), Ancoras::EsquerdaBase, area, f);
    // Slots 4 and 5 share an edge in the design, 751 + 299 = 1050. There is no tolerance: a single
    // pixel of gap or overlap from rounding them differently would fail.
    QCOMPARE(s4.right() + 1, s5.left()); // neighbours in the design stay neighbours
}

// A line feed, a tab and a CR LF pair each become one blank; the pair must not turn into two.
// Blanks at the ends stay, so QString::simplified() could not stand in for this, as it would trim
// them.
void TstEscalaAjuste::umaLinha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("line feed") << "Ana\nPaula"
                               << "Ana Paula";
    QTest::newRow("CR LF") << "Ana\r\nPaula"
                           << "Ana Paula";
    QTest::newRow("tab") << "Ana\tPaula"
                         << "Ana Paula";
    QTest::newRow("blanks around kept") << "  Ana  "
                                        << "  Ana  ";
    QTest::newRow("plain") << "João D'Ávila"
                           << "João D'Ávila";
}

void TstEscalaAjuste::umaLinha()
{
    QFETCH(QString, texto);
    QTEST(TextoEmUmaLinha(texto), "esperado");
}

void TstEscalaAjuste::textoNaCaixa_data()
{
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("linhas");
    // True demands exactly the design's font and top margin. False does not demand a smaller font;
    // it demands that the text makes good use of the box.
    QTest::addColumn<bool>("comoProjetado");
    QTest::newRow("short name as designed") << "lblInfAdicional"
                                            << "MARIANA" << 1 << true;
    QTest::newRow("PEDIDO as designed") << "lblInfAdicional"
                                        << "PEDIDO" << 1 << true;
    QTest::newRow("accented name") << "lblInfAdicional"
                                   << "Conceição Aparecida" << 1 << false;
    QTest::newRow("apostrophe") << "lblInfAdicional"
                                << "Maria D'Ávila Gonçalves" << 1 << false;
    // The one row that expects two lines: at this length the name is broken at a blank instead of
    // being shrunk to a single line.
    QTest::newRow("60 characters")
        << "lblInfAdicional"
        << "Maria da Conceição Aparecida dos Santos Gonçalves de Araújo" << 2 << false;
    // Without a blank there is nowhere to break, so the word stays on one line and only a smaller
    // font can make it fit.
    QTest::newRow("one long word") << "lblInfAdicional" << QString(40, QChar(u'Ç')) << 1 << false;
    QTest::newRow("line break") << "lblInfAdicional"
                                << "Ana\nPaula" << 1 << true;
    QTest::newRow("slot: 3 signs") << "lblSenha2"
                                   << "318" << 1 << true;
    QTest::newRow("slot: A-104") << "lblSenha2"
                                 << "A-104" << 1 << false;
    QTest::newRow("slot: A-1234") << "lblSenha3"
                                  << "A-1234" << 1 << false;
    QTest::newRow("slot: 10 signs") << "lblSenha5"
                                    << "1234567890" << 1 << false;
}

void TstEscalaAjuste::textoNaCaixa()
{
    QFETCH(QString, rotulo);
    QFETCH(QString, texto);
    const FonteAjustada projeto = FonteProjeto(rotulo);
    const QSize caixa = Projeto(rotulo).size();
    // The flag is true for lblInfAdicional alone, the one control that has a two-line row in the
    // table. No side margins are passed here; fileiraSeparada() covers those.
    const TextoAjustado r
        = AjustarNaCaixa(texto, projeto, caixa, rotulo == QLatin1String("lblInfAdicional"));
    QTEST(r.linhas, "linhas");
    // The breaks the fit chose are part of the returned text, one fewer than its lines. A line
    // feed that came in with the text must be gone, or the counts would differ.
    QCOMPARE(r.texto.count(QLatin1Char('\n')), r.linhas - 1);
    QVERIFY(!r.texto.contains(QLatin1Char('\t')) && !r.texto.contains(QLatin1Char('\r')));
    // Meaningful only for fonts set in pixels: QFont::pixelSize() is -1 for a font set in points.
    QVERIFY(r.fonte.pixelSize() <= projeto.fonte.pixelSize());
    QFETCH(bool, comoProjetado);
    if (comoProjetado) {
        QCOMPARE(r.fonte, projeto.fonte);
        QCOMPARE(r.margemTopo, projeto.margemTopo);
    }
    // Rendered: all the ink inside the box, a free pixel at every edge.
    const QRect tinta = TintaRenderizada(r, caixa, Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(!tinta.isEmpty());
    // The image is as large as the box, so ink beyond it is cut off and cannot be seen as such.
    // Ink that touches an edge may therefore have been clipped, which is why a free pixel is
    // required: for a slot of 299x144 the ink must stay within x 1 to 297 and y 1 to 142.
    QVERIFY2(QRect(QPoint(1, 1), caixa - QSize(2, 2)).contains(tinta),
        qPrintable(QStringLiteral("ink %1,%2 %3x%4 in %5x%6")
                       .arg(tinta.x())
                       .arg(tinta.y())
                       .arg(tinta.width())
                       .arg(tinta.height())
                       .arg(caixa.width())
                       .arg(caixa.height())));
    // Not needlessly small: the fitted text uses most of the box's width, or of its height.
    QVERIFY(comoProjetado || tinta.width() >= caixa.width() * 0.8
        || tinta.height() >= caixa.height() * 0.6);
}

void TstEscalaAjuste::senhaGrande_data()
{
    // True requires the design's font unchanged. False sets no expectation on the font, and the
    // geometric checks still apply to the row.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("comoProjetado");
    // Four signs are what the design is measured for; whether they need a smaller
    // font depends on how wide the installed face is: no expectation.
    QTest::newRow("4 signs") << "0123" << false;
    QTest::newRow("1 sign as designed") << "7" << true;
    QTest::newRow("2 signs as designed") << "12" << true;
    QTest::newRow("A-104") << "A-104" << false;
    QTest::newRow("A-1234") << "A-1234" << false;
    QTest::newRow("10 signs") << "1234567890" << false;
    QTest::newRow("letters and a line break") << "AB\nCD" << false;
}

void TstEscalaAjuste::senhaGrande()
{
    QFETCH(QString, texto);
    QFETCH(bool, comoProjetado);
    const FonteAjustada projeto = FonteProjeto(QStringLiteral("lblSenha1"));
    // The limits repeat the design's numbers by hand: 137 is the width of imgSetaG, 230 and 425
    // are the top and height of lblSenha1. They must follow kProjeto if that changes. The number's
    // box reaches down to 654 and so passes the heading's rows 542 to 610; a wide number that
    // starts left of x = 364 could run over it.
    LimitesSenha lim;
    lim.larguraJanela = 1366;
    lim.alturaArea = 768;
    lim.larguraSeta = 137;
    lim.topoCaixa = 230;
    lim.alturaCaixa = 425;
    lim.obstaculo = Projeto("lblAnteriores");
    const TextoAjustado r = AjustarSenhaGrande(texto, projeto, lim);
    QVERIFY(!r.texto.contains(QLatin1Char('\n')));
    if (comoProjetado)
        QCOMPARE(r.fonte, projeto.fonte);
    // The left margin lies inside the label, so it is added to the text's own width. Without it
    // the label would be too narrow and cut off the last sign.
    const int largura = LarguraAutoAjuste(r.fonte, r.texto) + r.margemEsquerda;
    const int esquerda = EsquerdaSenha(lim, largura);
    QVERIFY(esquerda >= 0 && esquerda + largura <= lim.larguraJanela);
    // The label is rendered at the width just computed and its ink moved to window coordinates,
    // since the window, the heading and the arrow are given in those.
    const QRect tinta
        = TintaRenderizada(r, QSize(largura, lim.alturaCaixa), Qt::AlignLeft | Qt::AlignTop)
              .translated(esquerda, lim.topoCaixa);
    QVERIFY(!tinta.isEmpty());
    QVERIFY(QRect(0, 0, lim.larguraJanela, lim.alturaArea).contains(tinta));
    QVERIFY2(!tinta.intersects(lim.obstaculo), "over the heading");
    // A blank of its font between the arrow's box and the number's ink.
    const PosicaoSenha pos = CentrarSenha(lim.larguraJanela, largura, lim.larguraSeta);
    // The blank is measured in the fitted font, not the design's, so a number that had to shrink
    // is also allowed a smaller distance to the arrow.
    const int branco = QFontMetrics(r.fonte).horizontalAdvance(QLatin1Char(' '));
    QVERIFY2(tinta.left() - (pos.setaLeft + lim.larguraSeta) >= branco,
        qPrintable(QStringLiteral("ink at %1, arrow to %2, blank %3")
                       .arg(tinta.left())
                       .arg(pos.setaLeft + lim.larguraSeta)
                       .arg(branco)));
    // Ink of the design's number: the fitted one is never taller.
    const QRect projetada
        = TintaRenderizada({ QStringLiteral("0123"), projeto.fonte, projeto.margemTopo, 1 },
            QSize(1000, lim.alturaCaixa), Qt::AlignLeft | Qt::AlignTop);
    // Only the height of the reference ink matters, so its image has a fixed width of 1000. One
    // pixel of leeway remains for the comparison.
    QVERIFY(tinta.height() <= projetada.height() + 1);
}

void TstEscalaAjuste::margensDaFileira_data()
{
    QTest::addColumn<QList<QRect>>("caixas");
    QTest::addColumn<int>("branco");
    QTest::addColumn<QString>("esperado"); // left/right of each box, in the given order
    // Neighbours share what the gap between them lacks of a blank: (25 - 0) / 2 = 12.5, rounded up
    // to 13. Outer sides, with no neighbour, get the one free pixel.
    QTest::newRow("adjacent boxes: half a blank each, rounded up")
        << QList<QRect> { { 0, 0, 100, 50 }, { 100, 0, 100, 50 } } << 25 << "1/13 13/1";
    // The boxes are 110 - 100 = 10 apart, which leaves 30 - 10 = 20 to share, 10 on each side.
    QTest::newRow("a gap takes its share")
        << QList<QRect> { { 0, 0, 100, 50 }, { 110, 0, 100, 50 } } << 30 << "1/10 10/1";
    // A gap of 40 already exceeds the blank of 30; the share must not become zero or negative but
    // stops at one pixel.
    QTest::newRow("a gap wider than a blank: a free pixel")
        << QList<QRect> { { 0, 0, 100, 50 }, { 140, 0, 100, 50 } } << 30 << "1/1 1/1";
    // Neighbours are found by position, while the results keep the order of the list: the first
    // box is the rightmost, so it has its neighbour on the left.
    QTest::newRow("out of order, the middle one both sides") << QList<QRect> { { 200, 0, 100, 50 },
        { 0, 0, 100, 50 }, { 100, 0, 100, 50 } } << 20 << "10/1 1/10 10/10";
    QTest::newRow("one box") << QList<QRect> { { 0, 0, 100, 50 } } << 40 << "1/1";
}

void TstEscalaAjuste::margensDaFileira()
{
    QFETCH(QList<QRect>, caixas);
    QFETCH(int, branco);
    QStringList r;
    for (const MargensLaterais& m : MargensDaFileira(caixas, branco))
        r << QStringLiteral("%1/%2").arg(m.esquerda).arg(m.direita);
    QTEST(r.join(QLatin1Char(' ')), "esperado");
}

void TstEscalaAjuste::fileiraSeparada_data()
{
    QTest::addColumn<QStringList>("senhas");
    QTest::newRow("A-1004 .. A-1001") << QStringList { "A-1004", "A-1003", "A-1002", "A-1001" };
    QTest::newRow("short ones as designed") << QStringList { "7", "12", "318", "9" };
    // W is among the widest signs in most faces, so this row presses hardest against the side
    // margins.
    QTest::newRow("ten signs") << QStringList { "1234567890", "WWWWWWWWWW", "0000000000", "A-1" };
}

// The row's numbers fitted with the row's margins: rendered, the ink of neighbours
// keeps a blank of the design's font apart, however close their boxes are.
void TstEscalaAjuste::fileiraSeparada()
{
    QFETCH(QStringList, senhas);
    const QStringList nomes = { "lblSenha2", "lblSenha3", "lblSenha4", "lblSenha5" };
    QList<QRect> caixas;
    for (const QString& n : nomes)
        caixas << Projeto(n);
    // All four numbers are fitted from slot 2's font, and the blank is measured in it as well. The
    // four boxes have the same size, 299x144.
    const FonteAjustada projeto = FonteProjeto(QStringLiteral("lblSenha2"));
    const int branco = QFontMetrics(projeto.fonte).horizontalAdvance(QLatin1Char(' '));
    // The design's gaps are 8, 17 and 0 pixels, so the margins differ between the pairs. With a
    // blank of 40, for example, the facing sides get 16, 12 and 20, and the distances come to 40,
    // 41 and 40.
    const QList<MargensLaterais> margens = MargensDaFileira(caixas, branco);
    QList<QRect> tintas;
    for (int i = 0; i < nomes.size(); ++i) {
        const TextoAjustado r
            = AjustarNaCaixa(senhas[i], projeto, caixas[i].size(), false, margens[i]);
        QVERIFY(r.fonte.pixelSize() <= projeto.fonte.pixelSize());
        // Moved to window coordinates, because the distance between neighbours can only be
        // measured in a common system.
        const QRect t = TintaRenderizada(r, caixas[i].size(), Qt::AlignHCenter | Qt::AlignTop)
                            .translated(caixas[i].topLeft());
        QVERIFY(caixas[i].adjusted(1, 1, -1, -1).contains(t));
        tintas << t;
    }
    // The names run from left to right, so i + 1 is the right-hand neighbour. QRect::right() is
    // inclusive, hence the + 1 before subtracting: ink ending at 99 and ink starting at 110 are 10
    // pixels apart.
    for (int i = 0; i + 1 < tintas.size(); ++i)
        QVERIFY2(tintas[i + 1].left() - (tintas[i].right() + 1) >= branco,
            qPrintable(QStringLiteral("%1 to %2: %3 px, blank %4")
                           .arg(senhas[i], senhas[i + 1])
                           .arg(tintas[i + 1].left() - (tintas[i].right() + 1))
                           .arg(branco)));
}

QTEST_MAIN(TstEscalaAjuste)
#include "tst_escala_ajuste.moc"
