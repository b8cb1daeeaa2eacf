// The picture control on its own: where it places its picture, that it paints with the
// picture's transparency, and that a stretched picture is scaled once per size.
#include "controls/ZabrelOfficeImage.h"

#include <QImage>
#include <QPalette>
#include <QtTest>

class TstZabrelOfficeImage : public QObject
{
    Q_OBJECT
private slots:
    void posicaoImagem_data();
    void posicaoImagem();
    void imagemPintaComTransparencia();
    void imagemEsticadaEscalaUmaVezPorTamanho();
};

void TstZabrelOfficeImage::posicaoImagem_data()
{
    QTest::addColumn<QSize>("controle");
    QTest::addColumn<QSize>("imagem");
    QTest::addColumn<bool>("center");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QRect>("esperado");
    // The spare height is 293 - 236 = 57, and 57 / 2 gives 28, the same offset the painting test
    // below adds to its sample row.
    QTest::newRow("big arrow in its box")
        << QSize(137, 293) << QSize(137, 236) << true << false << QRect(0, 28, 137, 236);
    QTest::newRow("small arrow fills its box")
        << QSize(58, 99) << QSize(58, 99) << true << false << QRect(0, 0, 58, 99);
    QTest::newRow("odd remainder truncated")
        << QSize(10, 11) << QSize(3, 4) << true << false << QRect(3, 3, 3, 4);
    // Halves of negative remainders drop toward zero: -3 / 2 is -1 and -5 / 2 is -2. Rounding down
    // would give -2 and -3 and fail this row.
    QTest::newRow("picture larger than the control: toward zero")
        << QSize(10, 10) << QSize(13, 15) << true << false << QRect(-1, -2, 13, 15);
    QTest::newRow("not centred") << QSize(100, 100) << QSize(10, 10) << false << false
                                 << QRect(0, 0, 10, 10);
    // Both flags are set, so this row also fixes that stretch wins: centring alone would give
    // (640, 300) at the picture's own size.
    QTest::newRow("stretch fills")
        << QSize(1920, 1080) << QSize(640, 480) << true << true << QRect(0, 0, 1920, 1080);
}

void TstZabrelOfficeImage::posicaoImagem()
{
    QFETCH(QSize, controle);
    QFETCH(QSize, imagem);
    QFETCH(bool, center);
    QFETCH(bool, stretch);
    // QTEST reads the expected rectangle from the row's "esperado" column itself, so that column
    // has no QFETCH.
    QTEST(PosicaoImagem(controle, imagem, center, stretch), "esperado");
}

void TstZabrelOfficeImage::imagemPintaComTransparencia()
{
    // The arrow is drawn over what lies below: red shows through around it.
    QWidget fundo;
    fundo.resize(137, 293);
    fundo.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::red);
    fundo.setPalette(pal);
    ZabrelOfficeImage seta(&fundo);
    seta.setGeometry(0, 0, 137, 293);
    QImage arquivo(QStringLiteral(":/panel/SetaG.png"));
    // The sample points below depend on this size: centred in 293 rows, the picture covers y 28 to
    // 263.
    QCOMPARE(arquivo.size(), QSize(137, 236));
    QVERIFY(arquivo.hasAlphaChannel());
    seta.setPicture(arquivo);

    const QImage tela = fundo.grab().toImage();
    QCOMPARE(tela.pixelColor(68, 5), QColor(Qt::red)); // above the picture
    // This is picture pixel (130, 12), inside its rectangle, so red here comes from the alpha
    // channel and not from the placement.
    QCOMPARE(tela.pixelColor(130, 40), QColor(Qt::red)); // transparent corner
    QCOMPARE(tela.pixelColor(10, 28 + 118), QColor(Qt::white)); // inside the triangle
    QCOMPARE(tela.pixelColor(68, 290), QColor(Qt::red)); // below the picture

    seta.Clear();
    // Row 146 is 28 + 118, the point that was white before Clear.
    QCOMPARE(fundo.grab().toImage().pixelColor(10, 146), QColor(Qt::red));
}

void TstZabrelOfficeImage::imagemEsticadaEscalaUmaVezPorTamanho()
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ZabrelOfficeImage fundo;
    fundo.setStretch(true);
    fundo.resize(320, 200);
    fundo.setPicture(img);
    for (int i = 0; i < 3; ++i)
        fundo.grab();
    QCOMPARE(fundo.scaleCount(), 1);
    // The far corner is blue only if the 64x48 picture was stretched over the full 320x200.
    QCOMPARE(fundo.grab().toImage().pixelColor(319, 199), QColor(Qt::blue));
    fundo.resize(400, 300);
    fundo.grab();
    fundo.grab();
    // Two paints at the new size add one scaling, and the extra grab before the resize added none.
    QCOMPARE(fundo.scaleCount(), 2);
}

QTEST_MAIN(TstZabrelOfficeImage)
#include "tst_zabrelofficeimage.moc"
