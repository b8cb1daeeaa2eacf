// How the panel's window covers its screen on X11 and under a Wayland compositor: on
// X11 exactly the screen, as always; under Wayland (native or through Xwayland) never
// a surface of the output's exact size, which wlroots kiosks scan out directly and
// then no longer show or capture as it changes; through Xwayland, where cage keeps
// the window at the output's size, a child that never shows keeps it composed.
#include "gui/CoberturaTela.h"

#include <QtTest>
#include <tuple>

Q_DECLARE_METATYPE(ServidorGrafico)

class TstCoberturaTela : public QObject
{
    Q_OBJECT
private slots:
    void servidor_data();
    void servidor();
    void cobertura_data();
    void cobertura();
    void telaVazia();
    void reposicao_data();
    void reposicao();
    void aviso_data();
    void aviso();
};

void TstCoberturaTela::servidor_data()
{
    QTest::addColumn<QString>("plataforma");
    QTest::addColumn<QString>("tela");
    QTest::addColumn<ServidorGrafico>("esperado");
    QTest::newRow("X11 server") << "xcb"
                                << "HDMI-1" << ServidorGrafico::X11;
    QTest::newRow("Xvfb") << "xcb"
                          << "screen" << ServidorGrafico::X11;
    QTest::newRow("no screen yet") << "xcb" << QString() << ServidorGrafico::X11;
    QTest::newRow("Xwayland") << "xcb"
                              << "XWAYLAND0" << ServidorGrafico::Xwayland;
    QTest::newRow("Xwayland, 2nd output") << "xcb"
                                          << "XWAYLAND1" << ServidorGrafico::Xwayland;
    QTest::newRow("Wayland") << "wayland"
                             << "HEADLESS-1" << ServidorGrafico::Wayland;
    QTest::newRow("Wayland EGL") << "wayland-egl"
                                 << "HDMI-A-1" << ServidorGrafico::Wayland;
    QTest::newRow("tests' offscreen") << "offscreen"
                                      << "XWAYLAND0" << ServidorGrafico::X11;
    QTest::newRow("framebuffer") << "linuxfb"
                                 << "fb0" << ServidorGrafico::X11;
}

void TstCoberturaTela::servidor()
{
    QFETCH(QString, plataforma);
    QFETCH(QString, tela);
    QFETCH(ServidorGrafico, esperado);
    QCOMPARE(ServidorGraficoDe(plataforma, tela), esperado);
}

void TstCoberturaTela::cobertura_data()
{
    QTest::addColumn<ServidorGrafico>("servidor");
    QTest::addColumn<QRect>("tela");
    QTest::addColumn<bool>("filhaInvisivel");
    const QRect primeira(0, 0, 1280, 720);
    const QRect segunda(1920, 0, 1366, 768);
    for (const auto& [nome, s, bFilha] : { std::tuple { "X11", ServidorGrafico::X11, false },
             std::tuple { "Wayland", ServidorGrafico::Wayland, false },
             std::tuple { "Xwayland", ServidorGrafico::Xwayland, true } }) {
        QTest::addRow("%s, first screen", nome) << s << primeira << bFilha;
        QTest::addRow("%s, second screen", nome) << s << segunda << bFilha;
    }
}

void TstCoberturaTela::cobertura()
{
    QFETCH(ServidorGrafico, servidor);
    QFETCH(QRect, tela);
    QFETCH(bool, filhaInvisivel);
    const Cobertura c = CoberturaDaTela(tela, servidor);
    // only an X11 client of a compositor needs the child: natively the row is enough
    QCOMPARE(c.bFilhaInvisivel, filhaInvisivel);
    if (servidor == ServidorGrafico::X11) {
        // exactly as the panel has always covered an X11 screen
        QCOMPARE(c.geometria, tela);
        QVERIFY(!c.bTamanhoMinimo);
        return;
    }
    // the whole screen is covered from its corner, and the surface is composed: its
    // size is never the output's
    QVERIFY(c.geometria.contains(tela));
    QCOMPARE(c.geometria.topLeft(), tela.topLeft());
    QVERIFY(c.geometria.size() != tela.size());
    // hidden below the edge by no more than a row
    QCOMPARE(c.geometria.width(), tela.width());
    QCOMPARE(c.geometria.height(), tela.height() + 1);
    // a compositor that maximizes to the output must not undo it
    QVERIFY(c.bTamanhoMinimo);
}

void TstCoberturaTela::telaVazia()
{
    // no screen known: nothing to cover, on any server
    for (ServidorGrafico s :
        { ServidorGrafico::X11, ServidorGrafico::Wayland, ServidorGrafico::Xwayland }) {
        const Cobertura c = CoberturaDaTela(QRect(), s);
        QVERIFY(c.geometria.isEmpty());
        QVERIFY(!c.bTamanhoMinimo);
        QVERIFY(!c.bFilhaInvisivel);
    }
}

void TstCoberturaTela::reposicao_data()
{
    QTest::addColumn<QSize>("atual");
    QTest::addColumn<QRect>("pedida");
    QTest::addColumn<bool>("jaReposta");
    QTest::addColumn<bool>("repor");
    const QRect pedida(0, 0, 1280, 721);
    QTest::newRow("maximized by the compositor") << QSize(1280, 720) << pedida << false << true;
    QTest::newRow("given what was asked") << QSize(1280, 721) << pedida << false << false;
    QTest::newRow("asked again already") << QSize(1280, 720) << pedida << true << false;
    QTest::newRow("X11: nothing to keep") << QSize(1280, 720) << QRect() << false << false;
}

void TstCoberturaTela::reposicao()
{
    QFETCH(QSize, atual);
    QFETCH(QRect, pedida);
    QFETCH(bool, jaReposta);
    QFETCH(bool, repor);
    QCOMPARE(ReporCobertura(atual, pedida, jaReposta), repor);
}

void TstCoberturaTela::aviso_data()
{
    QTest::addColumn<ServidorGrafico>("servidor");
    QTest::addColumn<QString>("tela");
    // what the line must say; empty: no line
    QTest::addColumn<QString>("diz");
    QTest::newRow("X11") << ServidorGrafico::X11 << QString() << QString();
    QTest::newRow("X11, Tela= set") << ServidorGrafico::X11 << "HDMI-2" << QString();
    QTest::newRow("Xwayland") << ServidorGrafico::Xwayland << "2" << QString();
    QTest::newRow("Wayland") << ServidorGrafico::Wayland << QString()
                             << "[Recursos] Tela= não leva o painel a outra saída";
    QTest::newRow("Wayland, blank Tela=") << ServidorGrafico::Wayland << "  "
                                          << "[Recursos] Tela= não leva o painel a outra saída";
    QTest::newRow("Wayland, Tela= names an output")
        << ServidorGrafico::Wayland << " HEADLESS-2 "
        << "[Recursos] Tela=HEADLESS-2 não leva o painel a essa saída: ele toma o tamanho dela";
    QTest::newRow("Wayland, Tela= by number") << ServidorGrafico::Wayland << "2"
                                              << "[Recursos] Tela=2 não leva o painel a essa saída";
}

void TstCoberturaTela::aviso()
{
    // one line on Wayland, naming the setting that cannot work there (and its value when
    // set); none where windows are placed as asked
    QFETCH(ServidorGrafico, servidor);
    QFETCH(QString, tela);
    QFETCH(QString, diz);
    const QString linha = AvisoServidorGrafico(servidor, tela);
    if (diz.isEmpty()) {
        QVERIFY(linha.isEmpty());
        return;
    }
    QVERIFY(linha.startsWith(QLatin1String("Wayland: o compositor decide")));
    QVERIFY2(linha.contains(diz), qPrintable(linha));
    QVERIFY(linha.contains(QStringLiteral("as caixas não se centram sozinhas")));
    QVERIFY(!linha.contains(QLatin1Char('\n')));
}

QTEST_GUILESS_MAIN(TstCoberturaTela)
#include "tst_cobertura_tela.moc"
