// Whether the display Qt is about to open is there, decided from the environment and
// a connection to the X server's local socket (a stand-in socket here).
#include "platform/DisplayCheck.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_METATYPE(DisplayState)

namespace
{

// A display number whose socket file does not exist.
int numeroLivre()
{
    for (int n = 300; n < 400; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    return -1;
}

} // namespace

class TestDisplayCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void estado_data();
    void estado();

private:
    int m_socket = -1;
    QByteArray m_caminho;
    int m_numero = -1;
};

void TestDisplayCheck::initTestCase()
{
    m_numero = numeroLivre();
    QVERIFY(m_numero > 0);
    QDir().mkpath(QStringLiteral("/tmp/.X11-unix"));
    // Only the socket file is listened on: the abstract name stays free, as with a
    // server started with "-nolisten abstract".
    m_caminho = QFile::encodeName(QStringLiteral("/tmp/.X11-unix/X%1").arg(m_numero));
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, m_caminho.constData(), size_t(m_caminho.size()));
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(m_socket >= 0);
    QCOMPARE(::bind(m_socket, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    QCOMPARE(::listen(m_socket, 8), 0);
}

void TestDisplayCheck::cleanupTestCase()
{
    if (m_socket >= 0) {
        ::close(m_socket);
        ::unlink(m_caminho.constData());
    }
}

void TestDisplayCheck::estado_data()
{
    QTest::addColumn<QString>("plataforma");
    QTest::addColumn<QString>("display"); // %1: the stand-in server's number
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<DisplayState>("esperado");
    using D = DisplayState;
    // clang-format off
    QTest::newRow("server there") << "" << ":%1" << "" << D::Reachable;
    QTest::newRow("server there, screen named") << "xcb" << ":%1.0" << "" << D::Reachable;
    QTest::newRow("server there, unix: form") << "" << "unix:%1" << "" << D::Reachable;
    QTest::newRow("no server on that number") << "" << ":%2" << "" << D::NotAnswering;
    QTest::newRow("no DISPLAY") << "" << "" << "" << D::NotSet;
    QTest::newRow("no DISPLAY, X asked for by name") << "xcb" << "" << "" << D::NotSet;
    QTest::newRow("offscreen") << "offscreen" << "" << "" << D::NotChecked;
    QTest::newRow("offscreen with options")
        << "offscreen:configfile=/x.json" << ":%2" << "" << D::NotChecked;
    QTest::newRow("Wayland session") << "" << "" << "wayland-0" << D::NotChecked;
    QTest::newRow("X asked for in a Wayland session")
        << "xcb" << ":%2" << "wayland-0" << D::NotAnswering;
    QTest::newRow("remote server") << "" << "painel2:0" << "" << D::NotChecked;
    // clang-format on
}

void TestDisplayCheck::estado()
{
    QFETCH(QString, plataforma);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(DisplayState, esperado);
    const QString d = QString(display)
                          .replace(QLatin1String("%1"), QString::number(m_numero))
                          .replace(QLatin1String("%2"), QString::number(m_numero + 1000));
    QCOMPARE(CheckDisplay(plataforma, d, wayland), esperado);
}

QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
