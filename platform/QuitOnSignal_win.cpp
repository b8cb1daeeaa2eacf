#include "platform/QuitOnSignal.h"

// A windowed program on Windows is asked to end through its windows (WM_CLOSE,
// WM_ENDSESSION), which Qt already turns into close events; nothing to install.
void InstallQuitOnSignal(QObject*) { }

bool AtenderParadaPendente()
{
    return false;
}

int PedidosDeParada()
{
    return 0;
}
