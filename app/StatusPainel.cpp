#include "app/StatusPainel.h"

#include "saude/ServidorStatus.h"

#include <memory>

namespace
{
std::unique_ptr<ServidorStatus>& Servidor()
{
    static std::unique_ptr<ServidorStatus> s;
    return s;
}
} // namespace

void IniciarStatusPainel(const QString& sConfig, const IdentidadeSaude& identidade)
{
    SaudePainel().DefinirIdentidade(identidade);
    if (!Servidor())
        Servidor() = IniciarStatusConfigurado(sConfig, SaudePainel());
}

void EncerrarStatusPainel()
{
    Servidor().reset();
}
