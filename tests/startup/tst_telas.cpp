// The installed program on a real X server whose screen changes (Xorg with the dummy
// driver, no window manager, as a kiosk runs): the window follows the screen as it
// grows and shrinks, ending exactly as a panel started at that size, an unattended
// panel on a small screen starts without a box, and two panels on two outputs each
// cover their own, one of them following its output as it goes and comes back.
#include "startup/ProgramaInstalado.h"
#include "support/FbFixture.h"
#include "support/TestEnv.h"

#include <QImage>
#include <QStandardPaths>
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
    // Captures `area` until it shows `esperada`, for at most `ms`.
    bool Mostra(const QRect& area, const QImage& esperada, int ms = 10000);
    // A panel's installation: its own folders, terminal and [Recursos].
    std::unique_ptr<Installation> Instalar(int terminal, const QString& recursos);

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

std::unique_ptr<Installation> TstTelas::Instalar(int terminal, const QString& recursos)
{
    auto inst = std::make_unique<Installation>(QStringLiteral("ZabrelWin"));
    if (!inst->ok)
        return nullptr;
    inst->zabrelIni(TestEnv::fbHost(), m_dbFolder->path() + QLatin1Char('/'));
    inst->panelIni(1, terminal, recursos);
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
        QCOMPARE(run.finish(), 0);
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

// Two panels on one PC, each with its own settings folder, terminal and Tela=: each
// covers its own output. The second output switched off, its panel goes to the
// primary screen and keeps polling; switched on again, the panel goes back to it.
void TstTelas::duasTelas()
{
    const QMap<QString, QString> trace { { QStringLiteral("VPS_TRACE_TELA"),
        QStringLiteral("1") } };
    QVERIFY(Tamanho(QSize(1366, 768)));
    auto a = Instalar(41, kSemOperador + QStringLiteral("Tela=DUMMY0\r\n"));
    auto b = Instalar(42, kSemOperador + QStringLiteral("Tela=2\r\n"));
    QVERIFY(a && b);
    Run ra(*a, m_display, {}, false, trace);
    Run rb(*b, m_display, {}, false, trace);
    // The second output is not there yet: the primary screen, and the log says why.
    QVERIFY(!ra.waitForLine(Janela(QRect(0, 0, 1366, 768))).isEmpty());
    QVERIFY(!rb.waitForLine(Janela(QRect(0, 0, 1366, 768))).isEmpty());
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

    // The TV unplugged: the panel comes to the primary screen and shows new calls.
    QVERIFY(
        Xrandr({ QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--off") }));
    QVERIFY(!rb.waitForLine(Janela(QRect(0, 0, 1366, 768)), 2000).isEmpty());
    m_fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 6, 'A-1006', 'ANA')"));
    QVERIFY(!rb.waitForLine(QStringLiteral("TELA A-1006|0"), 5000).isEmpty());
    QVERIFY(ligar());
    QVERIFY(!rb.waitForLine(Janela(direita), 2000).isEmpty());
    m_fb->exec(QStringLiteral("DELETE FROM SENHA WHERE SEN_SEQ = 6"));

    QVERIFY(ra.boxes.isEmpty() && rb.boxes.isEmpty());
    ::kill(pid_t(ra.pid()), SIGTERM);
    ::kill(pid_t(rb.pid()), SIGTERM);
    QCOMPARE(ra.finish(), 0);
    QCOMPARE(rb.finish(), 0);
}

QTEST_GUILESS_MAIN(TstTelas)
#include "tst_telas.moc"
