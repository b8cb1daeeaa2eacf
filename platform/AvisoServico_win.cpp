#include "platform/AvisoServico.h"

// Windows has no such manager for a desktop program: the session starts the panel
// (Task Scheduler or the Startup folder) and the scheduled task restarts it.

void AvisarServicoPronto() { }
void AvisarServicoVivo() { }
void AvisarServicoEstado(const QString&) { }
void AvisarServicoConsulta(bool, bool) { }
void AvisarServicoParando() { }
const char* const kEstadoMostrando = "Mostrando as chamadas";
const char* const kEstadoSemConexao = "Sem conexão com o banco de dados – tentando novamente";
const char* const kEstadoJanelaNaoExposta
    = "Janela do painel não exposta na tela – as chamadas não aparecem";
bool AvisoServicoDisponivel()
{
    return false;
}
