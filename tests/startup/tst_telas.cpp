// The installed program on a real X server whose screen changes (Xorg with the dummy
// driver, no window manager, as a kiosk runs): the window follows the screen as it
// grows and shrinks, ending exactly as a panel started at that size, an unattended
// panel on a small screen starts without a box, and two panels on two outputs each
// cover their own, one of them waiting off screen while its output is gone and
// coming back with it.
#include "startup/ProgramaInstalado.h"
#include "support/FbFixture.h"
#include "support/TestEnv.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <memory>

using namespace CaixaPreta;

namespace
{

const QString kSemOperador = QStringLiteral("[Recursos]\r\nSemOperador=1\r\n");

bool Rodar(const QString& display, const QString& programa, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(programa, args);
    return p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString Janela(const QRect& r)
{
    return QStringLiteral("JANELA %1x%2+%3+%4")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y());
}

// Where `area` of `img` holds anything but its background (the colour at its top
// left corner).
QRect Tinta(const QImage& img, const QRect& area)
{
    if (img.isNull())
        return QRect();
    const int fundo = qGray(img.pixel(area.topLeft()));
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qGray(img.pixel(x, y)) - fundo) > 8)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The same picture: glyph edges blended in another order may differ by one level.
bool Iguais(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1
                || std::abs(qBlue(p) - qBlue(q)) > 1)
                return false;
        }
    return true;
}

// The status endpoint's report of the panel's screen (the "tela" object of /saude);
// empty when it does not answer.
QJsonObject TelaNaSaude(quint16 porta)
{
    QProcess p;
    p.start(QStringLiteral("curl"),
        { QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("5"),
            QStringLiteral("http://127.0.0.1:%1/saude").arg(porta) });
    if (!p.waitForFinished(10000))
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput())
        .object()
        .value(QStringLiteral("tela"))
        .toObject();
}

} // namespace

class TstTelas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void segueATela_data();
    void segueATela();
    void duasTelas();

private:
    bool Xrandr(const QStringList& args)
    {
        return Rodar(m_display, QStringLiteral("xrandr"), args);
    }
    bool Tamanho(QSize s)
    {
        return Xrandr(
            { QStringLiteral("-s"), QStringLiteral("%1x%2").arg(s.width()).arg(s.height()) });
    }
    QImage Captura(const QRect& area);
    // Captures until two in a row are alike: the screen has settled; null when it has
    // not within `ms`. A capture takes a good part of a second, so time is measured
    // here: QTRY counts its steps, not the time the expression takes.
    QImage Assentada(const QRect& area, int ms = 10000);
    // Settled with something drawn on it: a screen just switched on or a window just
    // moved stays dark until the panel paints it. Null when not within `ms`.
    QImage Pintada(const QRect& area, int ms = 10000);
    // Captures `area` until it shows `esperada`, for at most `ms`.
    bool Mostra(const QRect& area, const QImage& esperada, int ms = 10000);
    // A panel's installation: its own folders, terminal and [Recursos].
    std::unique_ptr<Installation> Instalar(int terminal, const QString& recursos, int painel = 1);

    QProcess m_xorg;
    QString m_display;
    std::unique_ptr<FbFixture> m_fb;
    std::unique_ptr<QTemporaryDir> m_dbFolder;
    QTemporaryDir m_capturas;
    int m_iCaptura = 0;
};

void TstTelas::initTestCase()
{
    for (const char* p : { "Xorg", "xrandr", "import", "xdotool" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty())
            QSKIP("Xorg (xserver-xorg-video-dummy), xrandr, imagemagick and xdotool are needed");
    QVERIFY2(
        QFileInfo::exists(qEnvironmentVariable("VPS_EXE")), "VPS_EXE must name the executable");
    m_xorg.start(QStringLiteral("bash"),
        { qEnvironmentVariable("VPS_SOURCE_DIR") + QStringLiteral("/tools/xorg-dummy.sh"),
            QStringLiteral("-displayfd"), QStringLiteral("1") });
    QVERIFY(m_xorg.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_xorg.canReadLine(), 30000);
    m_display = QLatin1Char(':') + QString::fromLatin1(m_xorg.readLine()).trimmed();

    m_fb = std::make_unique<FbFixture>(QStringList { TabelaCadastro(), TabelaSenha() });
    QVERIFY2(m_fb->ok(), qPrintable(m_fb->error()));
    m_fb->exec(
        QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (1, 1, '', '', 0, 'S', 'clWhite')"));
    for (int i = 1; i <= 5; ++i)
        m_fb->exec(
            QStringLiteral("INSERT INTO SENHA VALUES (1, 1, %1, 'A-100%1', 'MARIANA')").arg(i));
    // A second panel with calls of its own, so that the two screens differ.
    m_fb->exec(
        QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (1, 2, '', '', 0, 'S', 'clWhite')"));
    m_fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 2, 1, 'B-2001', 'JOAO')"));
    m_dbFolder = PastaDoBanco(m_fb->filePath(), QStringLiteral("telas"));
    QVERIFY(m_dbFolder);
}

void TstTelas::cleanupTestCase()
{
    m_dbFolder.reset();
    m_fb.reset();
    if (m_xorg.state() != QProcess::NotRunning) {
        m_xorg.terminate();
        m_xorg.waitForFinished();
    }
}

void TstTelas::init()
{
    // Each case starts from one output at 1024 x 768, as a PC booted with the TV off.
    Xrandr({ QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--off") });
    QVERIFY(Tamanho(QSize(1024, 768)));
}

std::unique_ptr<Installation> TstTelas::Instalar(int terminal, const QString& recursos, int painel)
{
    auto inst = std::make_unique<Installation>(QStringLiteral("ZabrelWin"));
    if (!inst->ok)
        return nullptr;
    inst->zabrelIni(TestEnv::fbHost(), m_dbFolder->path() + QLatin1Char('/'));
    inst->panelIni(painel, terminal, recursos);
    return inst;
}

QImage TstTelas::Captura(const QRect& area)
{
    const QString arquivo = m_capturas.filePath(QStringLiteral("%1.png").arg(++m_iCaptura));
    if (!Rodar(m_display, QStringLiteral("import"),
            { QStringLiteral("-window"), QStringLiteral("root"), arquivo }))
        return QImage();
    return QImage(arquivo).copy(area).convertToFormat(QImage::Format_RGB32);
}

QImage TstTelas::Assentada(const QRect& area, int ms)
{
    QElapsedTimer t;
    t.start();
    QImage anterior = Captura(area);
    while (t.elapsed() < ms) {
        QImage atual = Captura(area);
        if (!atual.isNull() && atual == anterior)
            return atual;
        anterior = std::move(atual);
        QTest::qWait(50);
    }
    return QImage();
}

QImage TstTelas::Pintada(const QRect& area, int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QImage img = Assentada(area, ms);
        if (!Tinta(img, QRect(QPoint(), area.size())).isEmpty())
            return img;
    } while (t.elapsed() < ms);
    return QImage();
}

bool TstTelas::Mostra(const QRect& area, const QImage& esperada, int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        if (Iguais(Captura(area), esperada))
            return true;
        QTest::qWait(50);
    } while (t.elapsed() < ms);
    return false;
}

void TstTelas::segueATela_data()
{
    QTest::addColumn<QSize>("inicio");
    QTest::addColumn<QSize>("fim");
    QTest::addColumn<QString>("recursos");
    QTest::newRow("1024x768 unattended, scaled, grows to 1920x1080")
        << QSize(1024, 768) << QSize(1920, 1080) << "Escala=1\r\n";
    QTest::newRow("1366x768 grows to 1920x1080") << QSize(1366, 768) << QSize(1920, 1080) << "";
    QTest::newRow("1920x1080 shrinks back to 1366x768, fitted")
        << QSize(1920, 1080) << QSize(1366, 768) << "Escala=1\r\nAjustar=1\r\n";
}

// The screen changes under a running unattended panel: no box at any size, the
// window covers the new screen at once, its row sits on the bottom edge, and what it
// shows is, pixel for pixel, what a panel started at that size shows.
void TstTelas::segueATela()
{
    QFETCH(QSize, inicio);
    QFETCH(QSize, fim);
    QFETCH(QString, recursos);
    const QMap<QString, QString> trace { { QStringLiteral("VPS_TRACE_TELA"),
        QStringLiteral("1") } };
    // Where the row of earlier calls lies.
    const QRect fileira(0, fim.height() * 3 / 4, fim.width(), fim.height() / 4);
    QVERIFY(Tamanho(inicio));
    auto inst = Instalar(31, kSemOperador + recursos);
    QVERIFY(inst);
    QImage seguida;
    {
        Run run(*inst, m_display, {}, false, trace);
        QVERIFY2(!run.waitForLine(QStringLiteral("TELA A-1005|0")).isEmpty(), run.otherOutput);
        QVERIFY(!run.waitForLine(Janela(QRect(QPoint(), inicio))).isEmpty());
        QElapsedTimer t;
        t.start();
        QVERIFY(Tamanho(fim));
        QVERIFY2(!run.waitForLine(Janela(QRect(QPoint(), fim)), 2000).isEmpty(), run.otherOutput);
        const qint64 msJanela = t.elapsed();
        // Settled: two captures alike, the panel redrawn for the new size.
        seguida = Assentada(QRect(QPoint(), fim));
        QVERIFY(!seguida.isNull());
        qInfo("%dx%d -> %dx%d: window laid out after %lld ms, settled after %lld ms",
            inicio.width(), inicio.height(), fim.width(), fim.height(), msJanela, t.elapsed());
        QVERIFY2(run.boxes.isEmpty(),
            qPrintable(run.boxes.isEmpty() ? QString() : run.boxes.first().text));
        ::kill(pid_t(run.pid()), SIGTERM);
        const int codigo = run.finish();
        // A sanitizer's report starts with "ERROR: "; else the last lines tell.
        const qsizetype relato = run.otherOutput.indexOf("ERROR: ");
        QVERIFY2(codigo == 0,
            qPrintable(QStringLiteral("ended with %1 (signal %2): %3")
                           .arg(codigo)
                           .arg(run.signal)
                           .arg(QString::fromUtf8(relato >= 0 ? run.otherOutput.mid(relato, 6000)
                                                              : run.otherOutput.right(3000)))));
    }
    if (inicio.width() < 1366)
        QVERIFY(inst->log()
                    .filter(QStringLiteral(
                        "Resolução do monitor deve ser maior ou igual à 1366 X 768."))
                    .size()
            == 1);

    Run novo(*inst, m_display, {}, false, trace);
    QVERIFY(!novo.waitForLine(QStringLiteral("TELA A-1005|0")).isEmpty());
    QVERIFY(!novo.waitForLine(Janela(QRect(QPoint(), fim))).isEmpty());
    QVERIFY2(
        Mostra(QRect(QPoint(), fim), seguida), "the followed panel differs from one started there");
    // The row sits on the bottom edge.
    const QRect tinta = Tinta(seguida, fileira);
    QVERIFY(!tinta.isEmpty());
    QVERIFY2(fim.height() - tinta.bottom() < fim.height() / 12,
        qPrintable(QString::number(tinta.bottom())));
    QVERIFY(novo.boxes.isEmpty());
    ::kill(pid_t(novo.pid()), SIGTERM);
    QCOMPARE(novo.finish(), 0);
}

// Two panels on one PC, each with its own settings folder, terminal, registration and
// Tela=: each covers its own output. The second, started before its output is there,
// waits on the primary screen and moves to the output when it comes. Switched off,
// that output's panel stays where it was, off any screen, polling, its health saying
// so, and the first panel stays in view, uncovered; switched on again, the output
// shows its panel with the latest call.
void TstTelas::duasTelas()
{
    const QMap<QString, QString> trace { { QStringLiteral("VPS_TRACE_TELA"),
        QStringLiteral("1") } };
    QVERIFY(Tamanho(QSize(1366, 768)));
    QTcpServer livre;
    QVERIFY(livre.listen(QHostAddress::LocalHost));
    const quint16 porta = livre.serverPort();
    livre.close();
    auto a = Instalar(41, kSemOperador + QStringLiteral("Tela=DUMMY0\r\n"));
    auto b = Instalar(
        42, kSemOperador + QStringLiteral("Tela=2\r\nStatus=127.0.0.1:%1\r\n").arg(porta), 2);
    QVERIFY(a && b);
    Run ra(*a, m_display, {}, false, trace);
    Run rb(*b, m_display, {}, false, trace);
    // The second output is not there yet: the primary screen, and the log says why.
    const QRect esquerda(0, 0, 1366, 768);
    QVERIFY(!ra.waitForLine(Janela(esquerda)).isEmpty());
    QVERIFY(!rb.waitForLine(Janela(esquerda)).isEmpty());
    QVERIFY(!b->log().filter(QStringLiteral("A tela 2 de [Recursos] Tela= não existe")).isEmpty());

    const QRect direita(1366, 0, 1366, 768);
    auto ligar = [this] {
        return Xrandr({ QStringLiteral("--addmode"), QStringLiteral("DUMMY1"),
                   QStringLiteral("1366x768") })
            && Xrandr({ QStringLiteral("--output"), QStringLiteral("DUMMY1"),
                QStringLiteral("--mode"), QStringLiteral("1366x768"), QStringLiteral("--right-of"),
                QStringLiteral("DUMMY0") });
    };
    QVERIFY(ligar());
    QVERIFY2(!rb.waitForLine(Janela(direita), 2000).isEmpty(), rb.otherOutput);
    QCOMPARE(ra.waitForLine(QStringLiteral("JANELA"), 500), QString()); // the first stays
    const QImage primeiro = Pintada(esquerda);
    const QImage segundo = Pintada(direita);
    QVERIFY(!primeiro.isNull() && !segundo.isNull());
    QVERIFY(!Iguais(primeiro, segundo)); // each panel can be told from the other
    // On X11 the mapped window is exposed, on the output it covers.
    const QJsonObject naDireita = TelaNaSaude(porta);
    QCOMPARE(naDireita.value(QStringLiteral("tela_ausente")), QJsonValue(false));
    QCOMPARE(naDireita.value(QStringLiteral("exposta")), QJsonValue(true));
    QCOMPARE(naDireita.value(QStringLiteral("saida")).toString(), QStringLiteral("DUMMY1"));

    // The TV unplugged: the panel stays off screen, keeps polling, its health says so;
    // the first panel is still what its output shows.
    const qsizetype depoisDeIr = rb.otherOutput.size();
    QVERIFY(
        Xrandr({ QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--off") }));
    QTRY_VERIFY_WITH_TIMEOUT(
        !b->log().filter(QStringLiteral("A tela 2 de [Recursos] Tela= saiu")).isEmpty(), 5000);
    QVERIFY2(Mostra(esquerda, primeiro), "the first panel is covered");
    QTRY_COMPARE_WITH_TIMEOUT(
        TelaNaSaude(porta).value(QStringLiteral("tela_ausente")), QJsonValue(true), 5000);
    m_fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 2, 2, 'B-2002', 'ANA')"));
    QVERIFY(!rb.waitForLine(QStringLiteral("TELA B-2002|0"), 5000).isEmpty());
    QVERIFY2(Mostra(esquerda, primeiro), "the first panel is covered");

    // Plugged back: the output shows the panel again, with the call that came meanwhile.
    QVERIFY(ligar());
    QTRY_VERIFY_WITH_TIMEOUT(
        !b->log().filter(QStringLiteral("A tela 2 de [Recursos] Tela= apareceu")).isEmpty(), 5000);
    const QImage devolta = Pintada(direita);
    QVERIFY(!devolta.isNull());
    QVERIFY(!Iguais(devolta, segundo)); // not the call it showed before it went
    QVERIFY(!Iguais(devolta, primeiro));
    QTRY_COMPARE_WITH_TIMEOUT(
        TelaNaSaude(porta).value(QStringLiteral("tela_ausente")), QJsonValue(false), 5000);
    const QJsonObject saude = TelaNaSaude(porta);
    QCOMPARE(saude.value(QStringLiteral("numero_exibido")).toString(), QStringLiteral("B-2002"));
    QCOMPARE(saude.value(QStringLiteral("largura")).toInt(), 1366);
    QVERIFY(Iguais(Captura(esquerda), primeiro));
    m_fb->exec(QStringLiteral("DELETE FROM SENHA WHERE PNL_CODIGO = 2 AND SEN_SEQ = 2"));

    QVERIFY(ra.boxes.isEmpty() && rb.boxes.isEmpty());
    ::kill(pid_t(ra.pid()), SIGTERM);
    ::kill(pid_t(rb.pid()), SIGTERM);
    QCOMPARE(ra.finish(), 0);
    QCOMPARE(rb.finish(), 0);
    // Never over the first panel since its output went.
    QVERIFY2(!rb.otherOutput.mid(depoisDeIr).contains(Janela(esquerda).toUtf8()),
        rb.otherOutput.mid(depoisDeIr).constData());
}

QTEST_GUILESS_MAIN(TstTelas)
#include "tst_telas.moc"
