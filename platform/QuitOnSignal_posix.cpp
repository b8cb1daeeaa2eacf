#include "common/Registro.h"
#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace
{

int g_pipe[2] = { -1, -1 };
int g_iPedidos = 0;
// Handled while no event loop ran: QCoreApplication::exit was lost.
bool g_bForaDoLaco = false;

extern "C" void onStopSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the GUI thread does the rest.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

// Reads what the signal handler wrote; with anything there, the request is handled.
bool Atender()
{
    char buf[16];
    if (::read(g_pipe[0], buf, sizeof buf) <= 0)
        return false;
    RegistrarEvento(QStringLiteral("Pedido de parada do sistema"));
    ++g_iPedidos;
    if (QThread::currentThread()->loopLevel() == 0)
        g_bForaDoLaco = true;
    // Leaves every running loop, nested ones included.
    QCoreApplication::exit(0);
    return true;
}

} // namespace

void InstallQuitOnSignal(QObject* parent)
{
    if (g_pipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
            return;
        ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, parent);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, &Atender);
    }
    struct sigaction sa {
    };
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(sig, &sa, nullptr);
}

bool AtenderParadaPendente()
{
    const bool bAgora = g_pipe[0] >= 0 && Atender();
    return std::exchange(g_bForaDoLaco, false) || bAgora;
}

int PedidosDeParada()
{
    return g_iPedidos;
}
