/*
 * Decides from the platform, DISPLAY and Wayland values whether a local X server would be used,
 * and if so tries a real connection to it. The overload without arguments reads the environment
 * and hands it to the other one, whose text checks run before connectX opens a socket. Windows and
 * macOS builds answer NotChecked without looking.
 */
#include "platform/DisplayCheck.h"

#include <QRegularExpression>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#define VPS_X11_CHECK 1
#endif

namespace
{

#ifdef VPS_X11_CHECK
// Connects to the local socket of X display `numero`: the file in /tmp/.X11-unix,
// then Linux's abstract name of the same path, which X servers also listen on.
bool connectX(const QString& numero)
{
    const QByteArray path = QByteArrayLiteral("/tmp/.X11-unix/X") + numero.toLatin1();
    for (bool abstract : { false, true }) {
#ifndef __linux__
        if (abstract)
            break;
#endif
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;
        // Leaves room for the extra zero byte: after the path for the file, before it for the
        // abstract name.
        if (size_t(path.size()) + offset >= sizeof(addr.sun_path))
            return false;
        std::memcpy(addr.sun_path + offset, path.constData(), size_t(path.size()));
        // An abstract name is matched over its exact length, so no closing zero is counted. For
        // display 0 the path has 17 characters and both forms add 18 to the offset of sun_path.
        const socklen_t len = socklen_t(
            offsetof(sockaddr_un, sun_path) + offset + size_t(path.size()) + (abstract ? 0 : 1));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0;
        ::close(fd);
        if (ok)
            return true;
    }
    return false;
}
#endif

} // namespace

DisplayState CheckDisplay(const QString& platform, const QString& display, const QString& wayland)
{
#ifdef VPS_X11_CHECK
    // Options after a colon are cut off, so "xcb:option" still counts as xcb.
    const QString p = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (!p.isEmpty() && p != QLatin1String("xcb"))
        return DisplayState::NotChecked;
    if (p.isEmpty() && !wayland.isEmpty())
        return DisplayState::NotChecked; // Qt may well take Wayland
    if (display.isEmpty())
        return DisplayState::NotSet;
    // [host]:number[.screen]; only a local server is looked at.
    static const QRegularExpression re(QStringLiteral("^(unix)?:([0-9]+)(\\.[0-9]+)?$"));
    // ":1.0" gives display 1; "host:0" does not match and stays NotChecked.
    const auto m = re.match(display);
    if (!m.hasMatch())
        return DisplayState::NotChecked;
    return connectX(m.captured(2)) ? DisplayState::Reachable : DisplayState::NotAnswering;
#else
    (void)platform;
    (void)display;
    (void)wayland;
    return DisplayState::NotChecked;
#endif
}

DisplayState CheckDisplay()
{
    return CheckDisplay(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
        qEnvironmentVariable("WAYLAND_DISPLAY"));
}
