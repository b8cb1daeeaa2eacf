// The panel's decisions without a window or a database: what a poll shows, the poll
// query, the centring of the big number, placement at other screen sizes, the alert
// counter and the background loader.
#include "panel/DecisaoConsulta.h"
#include "panel/LayoutPainel.h"
#include "panel/MidiaSegura.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

// Storing the vector in a test table goes through Qt's meta-type system, so both addColumn and
// QFETCH need this declaration. It has to stand at global scope and ahead of the first use.
Q_DECLARE_METATYPE(std::vector<LinhaSenha>)

namespace
{
// A bare braced list cannot be the right operand of <<, so the rows pass through this function to
// become a vector of the exact column type.
std::vector<LinhaSenha> Linhas(std::initializer_list<LinhaSenha> l)
{
    return l;
}
const QString kAlerta = QStringLiteral("/opt/zw/PainelSenha/Alerta/ding.wav");
} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table first, then the slot with the same name without that ending runs once per row. The name is
// the only link between the two, so rename them together.
class TstPanelLogic : public QObject
{
    Q_OBJECT
private slots:
    void decidirConsulta_data();
    void decidirConsulta();
    void sqlConsulta_data();
    void sqlConsulta();
    void centrarSenha_data();
    void centrarSenha();
    void posicionarAncorado_data();
    void posicionarAncorado();
    void mulDivArredondaAoMaisProximo();
    void tracoEstendido();
    void larguraAutoAjuste();
    void fonteNaCaixa_data();
    void fonteNaCaixa();
    void notificacao_data();
    void notificacao();
    void sequenciaDeToques_data();
    void sequenciaDeToques();
    void caminhoMidia();
    void nomeMidiaDentroDaPasta_data();
    void nomeMidiaDentroDaPasta();
    void midiaForaDaPastaNaoAbreNada();
    void carregarFundo_data();
    void carregarFundo();
    void formatosDoLeiaMe_data();
    void formatosDoLeiaMe();
};

// The first four columns are the input of one poll, the rest the expected plan. Values are
// streamed in column order and fetched by column name at run time, so a new column has to be added
// to every row and to decidirConsulta().
void TstPanelLogic::decidirConsulta_data()
{
    QTest::addColumn<std::vector<LinhaSenha>>("linhas");
    QTest::addColumn<QString>("alerta");
    QTest::addColumn<int>("ultima");
    QTest::addColumn<int>("qtde");
    QTest::addColumn<bool>("setaG");
    QTest::addColumn<bool>("setaP");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<bool>("centrar");
    QTest::addColumn<QString>("inf");
    QTest::addColumn<int>("novaUltima");
    QTest::addColumn<bool>("alertar");

    const QString P = QStringLiteral("PEDIDO");
    // No rows: both arrows are hidden, the texts are blank and the last call stays at 4, so an
    // empty poll does not make the same call sound again later.
    QTest::newRow("none") << Linhas({}) << kAlerta << 4 << 1 << false << false
                          << QStringList { "", "", "", "", "" } << false << "" << 4 << false;
    QTest::newRow("one") << Linhas({ { "12", "MARIA", 7 } }) << kAlerta << 0 << 1 << true << false
                         << QStringList { "12", "", "", "", "" } << true << "MARIA" << 7 << true;
    // Rows arrive newest first. The remembered call becomes 8, from the first row, and the small
    // arrow appears because there is a second row.
    QTest::newRow("two") << Linhas({ { "12", "MARIA", 8 }, { "11", "JOSE", 7 } }) << kAlerta << 0
                         << 2 << true << true << QStringList { "12", "11", "", "", "" } << true
                         << "MARIA" << 8 << true;
    QTest::newRow("five") << Linhas({ { "15", "E", 5 }, { "14", "D", 4 }, { "13", "C", 3 },
        { "12", "B", 2 }, { "11", "A", 1 } })
                          << kAlerta << 0 << 3 << true << true
                          << QStringList { "15", "14", "13", "12", "11" } << true << "E" << 5
                          << true;
    // The arrows follow the number of rows, not their text, so both are visible here. A blank top
    // number still suppresses its information text and the alert, and the last call stays 5
    // although the row carries 9.
    QTest::newRow("blank number at the top")
        << Linhas({ { "  ", "JOAO", 9 }, { "11", "", 8 }, { "10", "", 7 } }) << kAlerta << 5 << 1
        << true << true << QStringList { "", "11", "10", "", "" } << false << "" << 5 << false;
    QTest::newRow("control characters only at the top")
        << Linhas({ { "\t\r\n", "JOAO", 9 } }) << kAlerta << 5 << 1 << true << false
        << QStringList { "", "", "", "", "" } << false << "" << 5 << false;
    // Text position equals row position: the blank third row leaves index 2 empty and "12" stays
    // at index 3 instead of closing the gap.
    QTest::newRow("blank number in a later row keeps the others in place")
        << Linhas({ { "15", "E", 5 }, { "14", "", 4 }, { " \t", "", 3 }, { "12", "", 2 },
               { "11", "", 1 } })
        << kAlerta << 0 << 1 << true << true << QStringList { "15", "14", "", "12", "11" } << true
        << "E" << 5 << true;
    // With a number but no information, the word PEDIDO takes its place. The next row shows that
    // blanks and tabs alone count as no information too.
    QTest::newRow("empty information")
        << Linhas({ { "7", "", 3 } }) << kAlerta << 0 << 1 << true << false
        << QStringList { "7", "", "", "", "" } << true << P << 3 << true;
    QTest::newRow("blank information")
        << Linhas({ { "7", "   \t", 3 } }) << kAlerta << 0 << 1 << true << false
        << QStringList { "7", "", "", "", "" } << true << P << 3 << true;
    // Trimming serves only to decide whether a text is blank; what is shown keeps its blanks, here
    // and for the number in the next row.
    QTest::newRow("name with blanks around is shown with them")
        << Linhas({ { "7", "  ANA ", 3 } }) << kAlerta << 0 << 1 << true << false
        << QStringList { "7", "", "", "", "" } << true << "  ANA " << 3 << true;
    QTest::newRow("number with blanks around is shown with them")
        << Linhas({ { " 42 ", "ANA", 3 }, { " 41", "", 2 } }) << kAlerta << 0 << 1 << true << true
        << QStringList { " 42 ", " 41", "", "", "" } << true << "ANA" << 3 << true;
    // The sequence equals the remembered 7, so nothing sounds, yet the screen contents are still
    // filled in full.
    QTest::newRow("same newest call again")
        << Linhas({ { "12", "MARIA", 7 } }) << kAlerta << 7 << 1 << true << false
        << QStringList { "12", "", "", "", "" } << true << "MARIA" << 7 << false;
    // A call is new when its sequence differs from the remembered one, not when it is greater: 5
    // after 9 sounds and becomes the new last call.
    QTest::newRow("lower sequence at the top is a new call")
        << Linhas({ { "9", "", 5 } }) << kAlerta << 9 << 1 << true << false
        << QStringList { "9", "", "", "", "" } << true << P << 5 << true;
    // The remembered call starts at 0 here, so a real sequence of 0 looks like the call already
    // seen.
    QTest::newRow("sequence 0 on a fresh window is not new")
        << Linhas({ { "9", "", 0 } }) << kAlerta << 0 << 1 << true << false
        << QStringList { "9", "", "", "", "" } << true << P << 0 << false;
    // Without an alert file the last call stays 0 although sequence 7 was shown. The same call
    // would therefore still count as new once a file is given, as in the row "one".
    QTest::newRow("no alert file: last call untouched")
        << Linhas({ { "12", "MARIA", 7 } }) << "" << 0 << 1 << true << false
        << QStringList { "12", "", "", "", "" } << true << "MARIA" << 0 << false;
    QTest::newRow("blank alert file: last call untouched")
        << Linhas({ { "12", "MARIA", 7 } }) << "  " << 3 << 1 << true << false
        << QStringList { "12", "", "", "", "" } << true << "MARIA" << 3 << false;
    // Here the last call does advance, from 0 to 7, and only the sound is left out. A repeat count
    // below 1 thus behaves differently from a missing alert file.
    QTest::newRow("repeat count 0: follows the call, no sound")
        << Linhas({ { "12", "MARIA", 7 } }) << kAlerta << 0 << 0 << true << false
        << QStringList { "12", "", "", "", "" } << true << "MARIA" << 7 << false;
    QTest::newRow("negative repeat count: follows the call, no sound")
        << Linhas({ { "12", "MARIA", 8 } }) << kAlerta << 7 << -3 << true << false
        << QStringList { "12", "", "", "", "" } << true << "MARIA" << 8 << false;
}

void TstPanelLogic::decidirConsulta()
{
    QFETCH(std::vector<LinhaSenha>, linhas);
    QFETCH(QString, alerta);
    QFETCH(int, ultima);
    QFETCH(int, qtde);

    EntradaConsulta e;
    e.linhas = linhas;
    e.sAlerta = alerta;
    e.iUltimaChamada = ultima;
    e.iQtdeAlertaCadastro = qtde;
    const PlanoConsulta p = DecidirConsulta(e);

    QTEST(p.setaGVisivel, "setaG");
    QTEST(p.setaPVisivel, "setaP");
    // Copying the texts into a list makes the comparison cover their number as well, so the plan
    // must hold exactly five entries, blank ones included.
    QTEST(QStringList(p.textos.begin(), p.textos.end()), "textos");
    QTEST(p.senha1Preenchida, "centrar");
    QTEST(p.infAdicional, "inf");
    // QTEST looks the column up by the type of the actual value, so the cast is needed to match
    // the int column.
    QTEST(int(p.iUltimaChamada), "novaUltima");
    QTEST(p.iniciarAlerta, "alertar");
}

void TstPanelLogic::sqlConsulta_data()
{
    QTest::addColumn<int>("loja");
    QTest::addColumn<int>("painel");
    QTest::addColumn<QByteArray>("esperado");
    // The lines end in a lone carriage return and some carry trailing blanks; the comparison is
    // byte for byte, so any change of spacing in the query shows. The five rows requested fill the
    // five texts of the plan, and the descending order puts the newest call first, as
    // DecidirConsulta() expects.
    const QByteArray cabeca = "SELECT FIRST 5 \r       SEN_SENHA \r     , SEN_INFADICIONAL \r"
                              "     , SEN_SEQ \rFROM SENHA \r";
    const QByteArray pe = "ORDER BY SEN_SEQ DESC ";
    QTest::newRow("store 1 panel 3")
        << 1 << 3 << cabeca + "WHERE LOJ_CODIGO = 1\r  AND PNL_CODIGO = 3\r" + pe;
    QTest::newRow("negative numbers")
        << -12 << -2 << cabeca + "WHERE LOJ_CODIGO = -12\r  AND PNL_CODIGO = -2\r" + pe;
    // The limits of both parameter types: the store is 32 bits wide and the panel 16, and the
    // lowest store number must keep its sign and all its digits.
    QTest::newRow("extremes") << int(INT32_MIN) << int(INT16_MAX)
                              << cabeca
            + "WHERE LOJ_CODIGO = -2147483648\r  AND PNL_CODIGO = 32767\r" + pe;
}

void TstPanelLogic::sqlConsulta()
{
    QFETCH(int, loja);
    QFETCH(int, painel);
    // The table holds the panel as int, so values in that column must fit 16 bits or this cast
    // changes them before the query is built.
    QTEST(MontarSQLConsulta(loja, int16_t(painel)).toUtf8(), "esperado");
}

void TstPanelLogic::centrarSenha_data()
{
    QTest::addColumn<int>("janela");
    QTest::addColumn<int>("senha");
    QTest::addColumn<int>("seta");
    QTest::addColumn<int>("senhaLeft");
    QTest::addColumn<int>("setaLeft");
    // Worked through: 1366 / 2 = 683, 633 / 2 = 316 and 137 / 2 = 68. The number goes to 683 - 316
    // + 68 = 435 and the arrow to 683 - 316 - 68 = 299. Halving the difference, (1366 - 633) / 2 =
    // 366, would put both one pixel further left.
    QTest::newRow("633: each half truncated on its own") << 1366 << 633 << 137 << 435 << 299;
    QTest::newRow("634") << 1366 << 634 << 137 << 434 << 298;
    QTest::newRow("odd window") << 1365 << 633 << 137 << 434 << 298;
    QTest::newRow("full hd") << 1920 << 400 << 137 << 828 << 692;
}

void TstPanelLogic::centrarSenha()
{
    QFETCH(int, janela);
    QFETCH(int, senha);
    QFETCH(int, seta);
    const PosicaoSenha p = CentrarSenha(janela, senha, seta);
    QTEST(p.senhaLeft, "senhaLeft");
    QTEST(p.setaLeft, "setaLeft");
}

void TstPanelLogic::posicionarAncorado_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QRect>("projeto");
    QTest::addColumn<QSize>("janela");
    QTest::addColumn<QRect>("esperado");

    // Design places, written out independently of the window's layout file.
    const QList<QPair<QString, QRect>> projeto = {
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
    // At the design size every control must come back exactly where it was drawn, whatever its
    // anchors, so rounding may not shift anything here.
    for (const auto& [nome, r] : projeto)
        QTest::newRow(qPrintable(nome + " at 1366x768")) << nome << r << QSize(1366, 768) << r;

    // The window grows by 554 by 312. Bottom-anchored controls move down 312 (616 to 928),
    // imgSair2 moves right 554 (1247 to 1801) and lblTraco widens by 554 (1340 to 1894). Controls
    // without a fixed edge keep their size and have their centre scaled: lblSenha1 has its centre
    // row at 230 + 212 = 442, which scales to 622, giving a top of 622 - 212 = 410.
    const QHash<QString, QRect> hd = {
        { "imgBackground", { 0, 0, 1920, 1080 } },
        { "lblSenha1", { 830, 410, 633, 425 } },
        { "lblSenha2", { 128, 928, 299, 144 } },
        { "lblSenha3", { 435, 928, 299, 144 } },
        { "lblSenha4", { 751, 928, 299, 144 } },
        { "lblInfAdicional", { 292, 133, 1342, 190 } },
        { "imgSetaP", { 53, 947, 58, 99 } },
        { "lblAnteriores", { 53, 854, 311, 69 } },
        { "lblTraco", { 14, 889, 1894, 60 } },
        { "imgSair1", { 5, 3, 105, 96 } },
        { "imgSair2", { 1801, 3, 105, 96 } },
        { "imgSetaG", { 511, 395, 137, 293 } },
        { "lblSenha5", { 1050, 928, 299, 144 } },
    };
    // A name absent from the table above yields a null rectangle, so a control added to the design
    // list but forgotten there fails instead of passing unnoticed.
    for (const auto& [nome, r] : projeto)
        QTest::newRow(qPrintable(nome + " at 1920x1080"))
            << nome << r << QSize(1920, 1080) << hd.value(nome);

    // The height grows by 256, so 616 becomes 872. The width shrinks by 86, which a left-anchored
    // control ignores.
    QTest::newRow("lblSenha2 at 1280x1024 moves down")
        << "lblSenha2" << QRect(128, 616, 299, 144) << QSize(1280, 1024)
        << QRect(128, 872, 299, 144);
    QTest::newRow("lblTraco at 1280x1024 is 26 px narrower than the window")
        << "lblTraco" << QRect(14, 577, 1340, 60) << QSize(1280, 1024) << QRect(14, 833, 1254, 60);
}

void TstPanelLogic::posicionarAncorado()
{
    QFETCH(QString, nome);
    QFETCH(QRect, projeto);
    QFETCH(QSize, janela);
    QTEST(PosicionarAncorado(projeto, AncorasDoControle(nome), janela), "esperado");
}

// These roundings decide whole pixels in the placement: the first case is the centre row of
// lblSenha1 at a height of 1080. In the last case the product is 6000000000, beyond 32 bits,
// although the quotient fits.
void TstPanelLogic::mulDivArredondaAoMaisProximo()
{
    QCOMPARE(MulDivArredondado(442, 1080, 768), 622); // 621.56
    QCOMPARE(MulDivArredondado(1, 3, 2), 2); // halves away from zero
    QCOMPARE(MulDivArredondado(-1, 3, 2), -2);
    QCOMPARE(MulDivArredondado(5, 1, 4), 1); // 1.25
    QCOMPARE(MulDivArredondado(2000000000, 3, 4), 1500000000); // no overflow inside
}

// The text grows by one dash per pixel of width, plus one: 62 + 1340 + 1 = 1403. Width 0 therefore
// still adds a dash, and a negative width adds none.
void TstPanelLogic::tracoEstendido()
{
    const QString desenho(62, QLatin1Char('-'));
    QCOMPARE(TextoTracoEstendido(desenho, 1340).size(), 1403);
    QCOMPARE(TextoTracoEstendido(desenho, 1340), QString(1403, QLatin1Char('-')));
    QCOMPARE(TextoTracoEstendido(desenho, 0).size(), 63);
    QCOMPARE(TextoTracoEstendido(desenho, -1), desenho);
    QCOMPARE(TextoTracoEstendido(desenho, -50), desenho);
}

void TstPanelLogic::larguraAutoAjuste()
{
    const QFont f = MontarFonte(FonteDoRotulo(QStringLiteral("lblSenha1")));
    QCOMPARE(f.pixelSize(), 380);
    const QFontMetrics fm(f);
    QCOMPARE(
        LarguraAutoAjuste(f, QStringLiteral("123")), fm.horizontalAdvance(QStringLiteral("123")));
    // Blanks around the number belong to its width.
    QVERIFY(
        LarguraAutoAjuste(f, QStringLiteral(" 12 ")) > LarguraAutoAjuste(f, QStringLiteral("12")));
    // An empty text measures as wide as one blank, so the label does not collapse to zero width.
    QCOMPARE(LarguraAutoAjuste(f, QString()), fm.horizontalAdvance(QLatin1Char(' ')));
}

void TstPanelLogic::fonteNaCaixa_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("caixa");
    QTest::addColumn<bool>("instalada");
    // DejaVu Sans is the one face every build machine has.
    QTest::newRow("installed face taller than its box: as designed")
        << "DejaVu Sans" << 216 << 190 << true;
    QTest::newRow("installed face, small box") << "DejaVu Sans" << 157 << 144 << true;
    QTest::newRow("missing face, information line") << "Omnes Medium" << 216 << 190 << false;
    QTest::newRow("missing face, big number") << "Omnes Bold" << 380 << 425 << false;
    QTest::newRow("missing face, small number") << "Omnes Light" << 157 << 144 << false;
    QTest::newRow("missing face, heading") << "Omnes Semibold" << 64 << 69 << false;
}

void TstPanelLogic::fonteNaCaixa()
{
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(int, caixa);
    QFETCH(bool, instalada);
    // Whether a face is installed depends on the machine, and each row is valid for one of the two
    // situations only. The skip ends just this row.
    if (QFontDatabase::hasFamily(face) != instalada)
        QSKIP("this machine's fonts differ from the case");
    const FonteRotulo projeto { face, pixels, true };
    const FonteAjustada a = MontarFonteNaCaixa(projeto, caixa);
    if (instalada) {
        // An installed face is used unchanged even when it is taller than its box, as with 216
        // pixels in a box of 190, and gets no top margin.
        QCOMPARE(a.fonte, MontarFonte(projeto));
        QCOMPARE(a.margemTopo, 0);
        return;
    }
    // The stand-in's whole height fits between a free row above and below, and it
    // is not made smaller than that needs: it still fills most of the box.
    const QFontMetrics fm(a.fonte);
    QVERIFY(a.margemTopo >= 1);
    QVERIFY(a.margemTopo + fm.ascent() + fm.descent() <= caixa - 1);
    QVERIFY(a.fonte.pixelSize() <= pixels);
    // The lower bound stops a tiny font from passing. For a box of 190, ascent plus descent must
    // reach 188 * 9 / 10 = 169 and, with a top margin of 1, may be at most 188.
    QVERIFY(fm.ascent() + fm.descent() >= (caixa - 2) * 9 / 10);
}

void TstPanelLogic::notificacao_data()
{
    QTest::addColumn<int>("qtde");
    QTest::addColumn<int>("cadastro");
    QTest::addColumn<bool>("sucesso");
    QTest::addColumn<int>("novaQtde");
    QTest::addColumn<bool>("tocar");
    QTest::newRow("count 1: first end completes") << 1 << 1 << true << 1 << false;
    // The counter holds the plays already started, so an end at 1 of 3 raises it to 2 and asks for
    // another. At 3 of 3 it stays put and the alert is over.
    QTest::newRow("count 3 at 1 plays again") << 1 << 3 << true << 2 << true;
    QTest::newRow("count 3 at 2 plays again") << 2 << 3 << true << 3 << true;
    QTest::newRow("count 3 at 3 stops") << 3 << 3 << true << 3 << false;
    // A failed playback still raises the counter but ends the sequence, so a file that cannot be
    // played is not tried again and again.
    QTest::newRow("failure counts but plays nothing") << 1 << 3 << false << 2 << false;
    // Subtracting 1 from the lowest 32-bit count would wrap to a huge positive limit and start
    // more plays. The expected answer is that nothing is played and the counter stays.
    QTest::newRow("bottom of range does not wrap") << 0 << int(INT32_MIN) << true << 0 << false;
}

void TstPanelLogic::notificacao()
{
    QFETCH(int, qtde);
    QFETCH(int, cadastro);
    QFETCH(bool, sucesso);
    const DecisaoNotificacao d = DecidirNotificacao(qtde, cadastro, sucesso);
    QTEST(int(d.iQtdeAlerta), "novaQtde");
    QTEST(d.tocarDeNovo, "tocar");
}

void TstPanelLogic::sequenciaDeToques_data()
{
    QTest::addColumn<int>("cadastro");
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
    QTest::newRow("7") << 7;
}

void TstPanelLogic::sequenciaDeToques()
{
    // Start plays once with the counter at 1; every successful end asks again.
    QFETCH(int, cadastro);
    int32_t qtde = 1;
    int toques = 1;
    // The bound keeps a decision that never stops from hanging the test; toques would then be 101
    // and the comparison below would fail. For a count of 3 the counter goes 1, 2, 3 and the third
    // end stops.
    for (int guarda = 0; guarda < 100; ++guarda) {
        const DecisaoNotificacao d = DecidirNotificacao(qtde, cadastro, true);
        qtde = d.iQtdeAlerta;
        if (!d.tocarDeNovo)
            break;
        ++toques;
    }
    QCOMPARE(toques, cadastro);
}

// The first argument is joined as it is, so it has to end in a separator already. A leading blank
// in the file name is kept, and an empty name gives the folder with its final separator.
void TstPanelLogic::caminhoMidia()
{
    const QChar s = QDir::separator();
    QCOMPARE(CaminhoMidia(QStringLiteral("/opt/ZabrelWin") + s, QStringLiteral("Imagem"),
                 QStringLiteral(" fundo.jpg")),
        QStringLiteral("/opt/ZabrelWin") + s + "PainelSenha" + s + "Imagem" + s + " fundo.jpg");
    QCOMPARE(CaminhoMidia(QStringLiteral("X") + s, QStringLiteral("Alerta"), QString()),
        QStringLiteral("X") + s + "PainelSenha" + s + "Alerta" + s);
}

void TstPanelLogic::nomeMidiaDentroDaPasta_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("dentro");
    QTest::newRow("plain") << "fundo.jpg" << true;
    QTest::newRow("subfolder") << "loja1/fundo.jpg" << true;
    QTest::newRow("subfolder, Windows separator") << "loja1\\fundo.jpg" << true;
    // What counts is the depth after each part: 1, then 0, then the file, never above the media
    // folder. In "a/../../fundo.jpg" the depth goes 1, 0, -1, so that name is refused.
    QTest::newRow(".. inside a subfolder") << "loja1/../fundo.jpg" << true;
    // Only a part that is exactly two dots climbs; dots within a longer name are ordinary
    // characters.
    QTest::newRow("dots in the name") << "..fundo..jpg" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("parent") << "../fundo.jpg" << false;
    QTest::newRow("parent, Windows separator") << "..\\..\\Zabrel.Ini" << false;
    QTest::newRow("climbs after a subfolder") << "a/../../fundo.jpg" << false;
    QTest::newRow("climbs through dot parts") << "./a/./../.." << false;
    QTest::newRow("only ..") << ".." << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("absolute, Windows") << "\\Windows\\win.ini" << false;
    QTest::newRow("server share") << "\\\\servidor\\c$\\x.wav" << false;
    QTest::newRow("drive letter") << "C:\\Windows\\Media\\ding.wav" << false;
    // A drive letter is enough for refusal, even with no separator after it.
    QTest::newRow("drive relative") << "d:ding.wav" << false;
}

void TstPanelLogic::nomeMidiaDentroDaPasta()
{
    QFETCH(QString, nome);
    QFETCH(bool, dentro);
    QCOMPARE(NomeMidiaDentroDaPasta(nome), dentro);
}

// A name that leaves the media folder gives no path at all, however the file outside
// looks, and one line on standard error; a subfolder name keeps its path.
void TstPanelLogic::midiaForaDaPastaNaoAbreNada()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exeDir = dir.path() + QDir::separator();
    QVERIFY(QDir().mkpath(dir.filePath("PainelSenha/Imagem/loja1")));
    QImage azul(8, 8, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    // The outside file is a real, loadable picture exactly where the climbing name leads. An empty
    // result therefore comes from the refusal of the name and not from a missing or damaged file.
    QVERIFY(azul.save(dir.filePath("segredo.png")));
    QVERIFY(azul.save(dir.filePath("PainelSenha/Imagem/loja1/fundo.png")));

    QTemporaryFile capturado;
    QVERIFY(capturado.open());
    // Text already buffered has to reach the real standard error before the descriptor is swapped,
    // or it would land in the captured file and upset the line count.
    std::fflush(stderr);
    // The copy of descriptor 2 is what restores standard error afterwards. No QVERIFY or QCOMPARE
    // may stand between the swap and the restore, because a failing one returns at once and would
    // leave later output going to the temporary file.
    const int antigo = ::dup(2);
    ::dup2(capturado.handle(), 2);
    // The line feed at the end of the name is deliberate: the message has to show it as a question
    // mark, so that a name cannot split the report into two lines.
    const QString fora = CaminhoMidiaSeguro(
        exeDir, QStringLiteral("Imagem"), QStringLiteral("loja1/../../../segredo.png\n"));
    const QString dentro
        = CaminhoMidiaSeguro(exeDir, QStringLiteral("Imagem"), QStringLiteral("loja1/fundo.png"));
    // Flushed while descriptor 2 still points at the temporary file, so that the message is
    // captured there.
    std::fflush(stderr);
    ::dup2(antigo, 2);
    ::close(antigo);

    QVERIFY(fora.isEmpty());
    QVERIFY(CarregarFundo(fora).isNull());
    QCOMPARE(CarregarFundo(dentro).pixelColor(0, 0), QColor(Qt::blue));
    // The duplicated descriptor shares its file offset with this object, so after the message was
    // written the offset stands at the end and reading must start over.
    capturado.seek(0);
    const QList<QByteArray> linhas = capturado.readAll().split('\n');
    QCOMPARE(linhas.size(), 2); // one line and the final line end
    QVERIFY2(linhas[0].endsWith("fora da pasta PainelSenha/Imagem ignorado: "
                                "loja1/../../../segredo.png?"),
        linhas[0].constData());
}

void TstPanelLogic::carregarFundo_data()
{
    QTest::addColumn<QString>("arquivo");
    // The text is also the format name handed to QImage::save(), except for "garbage", which
    // carregarFundo() treats separately.
    QTest::addColumn<QByteArray>("conteudo"); // written format, empty: write nothing
    QTest::addColumn<bool>("carrega");
    // The extension is matched without regard to case, as the mixed-case rows below show too.
    QTest::newRow("capital JPG") << "FUNDO.JPG" << QByteArray("JPEG") << true;
    QTest::newRow("png") << "fundo.png" << QByteArray("PNG") << true;
    QTest::newRow("bitmap named dib") << "fundo.Dib" << QByteArray("BMP") << true;
    QTest::newRow("tiff named fax") << "fundo.fax" << QByteArray("TIFF") << true;
    // The file holds a valid JPEG in this and the next three rows, so the failure can only come
    // from the extension.
    QTest::newRow("no extension") << "FUNDO" << QByteArray("JPEG") << false;
    QTest::newRow("dot at the end") << "FUNDO." << QByteArray("JPEG") << false;
    QTest::newRow("text extension") << "fundo.txt" << QByteArray("JPEG") << false;
    QTest::newRow("known but unsupported") << "fundo.pcx" << QByteArray("JPEG") << false;
    QTest::newRow("extension decides, not contents") << "fundo.png" << QByteArray("JPEG") << false;
    QTest::newRow("missing") << "nada.jpg" << QByteArray() << false;
    // The path then ends in a slash and names the temporary folder, which exists; loading it must
    // give a null image.
    QTest::newRow("empty name: the folder itself") << "" << QByteArray() << false;
    QTest::newRow("damaged") << "ruim.jpg" << QByteArray("garbage") << false;
}

void TstPanelLogic::carregarFundo()
{
    QFETCH(QString, arquivo);
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, carrega);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString caminho = dir.path() + QLatin1Char('/') + arquivo;
    // The accepted .jpg extension takes this case as far as decoding, which must then fail. The
    // inner scope closes the file, so its bytes are on disk before it is loaded.
    if (conteudo == "garbage") {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8\xFF\xE0 not really a picture");
    } else if (!conteudo.isEmpty()) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        // The format is given explicitly because save() would otherwise derive it from the
        // extension, which is missing, unknown or intentionally wrong in several rows.
        QVERIFY(img.save(caminho, conteudo.constData()));
    }
    const QImage img = CarregarFundo(caminho);
    QCOMPARE(!img.isNull(), carrega);
    if (carrega)
        QCOMPARE(img.size(), QSize(40, 30));
}

// Every picture format the README names, in a file written by ImageMagick: white at
// the top left, blue elsewhere, so a picture drawn upside down or mirrored shows.
void TstPanelLogic::formatosDoLeiaMe_data()
{
    QTest::addColumn<QString>("arquivo");
    // These options are applied after the picture has been assembled and just before the output
    // name, so they affect only how it is stored.
    QTest::addColumn<QStringList>("opcoes");
    QTest::newRow("JPEG") << "fundo.jpg" << QStringList {};
    QTest::newRow("PNG") << "fundo.png" << QStringList {};
    QTest::newRow("BMP") << "fundo.bmp" << QStringList {};
    QTest::newRow("GIF") << "fundo.gif" << QStringList {};
    QTest::newRow("TIFF") << "fundo.tif" << QStringList {};
    // ImageMagick 6 writes TGA rows top first but, unless told the origin, marks them
    // as starting at the bottom; so the origin is given (TGA files have no footer here)
    const QString tl = QStringLiteral("TopLeft");
    QTest::newRow("TGA true colour")
        << "fundo.tga" << QStringList { "-type", "TrueColor", "-orient", tl };
    // The picture is flipped before it is written and marked as starting at the bottom. A reader
    // that honours the mark turns it upright again, and one that ignores it fails the corner
    // checks.
    QTest::newRow("TGA rows from the bottom")
        << "fundo.tga" << QStringList { "-flip", "-type", "TrueColor", "-orient", "BottomLeft" };
    QTest::newRow("TGA run-length coded")
        << "fundo.tga" << QStringList { "-compress", "RLE", "-orient", tl };
    QTest::newRow("TGA grey") << "fundo.tga" << QStringList { "-type", "Grayscale", "-orient", tl };
    QTest::newRow("TGA colour-mapped")
        << "fundo.tga" << QStringList { "-type", "Palette", "-orient", tl };
    QTest::newRow("TGA with alpha")
        << "fundo.tga" << QStringList { "-type", "TrueColorAlpha", "-orient", tl };
    QTest::newRow("ICO") << "fundo.ico" << QStringList {};
    QTest::newRow("PBM") << "fundo.pbm" << QStringList {};
    QTest::newRow("PGM") << "fundo.pgm" << QStringList {};
    QTest::newRow("PPM") << "fundo.ppm" << QStringList {};
}

void TstPanelLogic::formatosDoLeiaMe()
{
    QFETCH(QString, arquivo);
    QFETCH(QStringList, opcoes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString caminho = dir.filePath(arquivo);
    QProcess convert;
    // White and blue blocks of 16x6 are joined side by side, then a blue strip of 32x6 goes below,
    // giving 32x12. The arguments reach the program without a shell, so the parentheses need no
    // quoting.
    convert.start(QStringLiteral("convert"),
        QStringList { "-size", "16x6", "xc:white", "xc:blue", "+append", "(", "-size", "32x6",
            "xc:blue", ")", "-append" }
            + opcoes + QStringList { caminho });
    // This is also false when the program could not be started, hence the package name in the
    // message. The limit is 60 seconds.
    QVERIFY2(convert.waitForFinished(60000), "ImageMagick's convert (package imagemagick)");
    QVERIFY2(convert.exitCode() == 0, convert.readAllStandardError().constData());

    const QImage img = CarregarFundo(caminho);
    QVERIFY(!img.isNull());
    QCOMPARE(img.size(), QSize(32, 12));
    // Grey levels are compared instead of colours because some formats store only grey or black
    // and white, and JPEG is lossy. White gives 255 and pure blue 255 * 5 / 32 = 39, well clear of
    // both limits. A mirrored or upside-down picture would have blue at this first point.
    QVERIFY2(qGray(img.pixel(3, 2)) > 200, "top left is white");
    QVERIFY2(qGray(img.pixel(28, 2)) < 100, "top right is blue");
    QVERIFY2(qGray(img.pixel(3, 9)) < 100, "bottom left is blue");
}

// The generated main() creates the application object before any slot runs; the font cases depend
// on it. The moc output is included after it because a Q_OBJECT class defined in a source file
// needs its meta-object code in the same translation unit.
QTEST_MAIN(TstPanelLogic)
#include "tst_panel_logic.moc"
