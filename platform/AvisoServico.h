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
// What the last poll found, as the one-line state: "Mostrando as chamadas" when the
// database answered, "Sem conexão com o banco de dados" when it did not, and when it
// answered but the window has been kept unexposed too long (`bJanelaExposta` false),
// that nothing shows. Sent only when it differs from the state last sent, so a poll
// once a second costs nothing.
void AvisarServicoConsulta(bool bBancoRespondeu, bool bJanelaExposta);
// The state texts of AvisarServicoConsulta.
extern const char* const kEstadoMostrando;
extern const char* const kEstadoSemConexao;
extern const char* const kEstadoJanelaNaoExposta;
// An orderly stop has begun.
void AvisarServicoParando();
// Whether this build can talk to the service manager at all.
bool AvisoServicoDisponivel();
