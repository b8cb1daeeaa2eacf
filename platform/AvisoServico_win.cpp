#include "platform/AvisoServico.h"

// Windows has no such manager for a desktop program: the session starts the panel
// (Task Scheduler or the Startup folder) and the scheduled task restarts it.

void AvisarServicoPronto() {}
void AvisarServicoVivo() {}
void AvisarServicoEstado(const QString&) {}
void AvisarServicoParando() {}
bool AvisoServicoDisponivel()
{
    return false;
}
