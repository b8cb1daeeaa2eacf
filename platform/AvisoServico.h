#pragma once
// What the panel tells the service manager that runs it (systemd's notification
// protocol): started, still alive, what it is doing, stopping. Outside such a
// manager (no NOTIFY_SOCKET), on Windows and in builds without libsystemd every call
// does nothing.
#include <QString>

// The panel is up and showing: the manager's start is complete and its watchdog, if
// the unit has one, begins to count.
void AvisarServicoPronto();
// One tick ran: the GUI thread is alive (resets the watchdog).
void AvisarServicoVivo();
// A one-line state for `systemctl status`.
void AvisarServicoEstado(const QString& texto);
// An orderly stop has begun.
void AvisarServicoParando();
// Whether this build can talk to the service manager at all.
bool AvisoServicoDisponivel();
