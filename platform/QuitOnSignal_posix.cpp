/*
 * Turns a stop signal into an ordinary event: the handler writes one byte into a socket pair, and
 * the notifier on the other end wakes the event loop, logs the request and calls exit. The pair in
 * g_pipe is made once; a later call only installs the handlers again.
 */
#include "common/Registro.h"
#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

int g_pipe[2] = { -1, -1 };

extern "C" void onStopSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the GUI thread does the rest.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

} // namespace

void InstallQuitOnSignal(QObject* parent)
{
    if (g_pipe[0] < 0) {
        // Made before the handlers are installed, so a signal always finds an open descriptor.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
            return;
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, parent);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buf[16];
            [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], buf, sizeof buf);
            RegistrarEvento(QStringLiteral("Pedido de parada do sistema"));
            // Leaves every running loop, nested ones included, and any started later.
            QCoreApplication::exit(0);
        });
    }
    struct sigaction sa {
    };
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    // Lets interrupted system calls that support it resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(sig, &sa, nullptr);
}
