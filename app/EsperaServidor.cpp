#include "app/EsperaServidor.h"

#include <array>

int SegundosAteNovaTentativa(int iTentativa)
{
    static constexpr std::array<int, 4> kInicio{2, 3, 5, 8};
    if (iTentativa < 1)
        return kInicio.front();
    if (size_t(iTentativa) <= kInicio.size())
        return kInicio[size_t(iTentativa - 1)];
    return kMaxEsperaSegundos;
}

QString TextoContagem(int iSegundosRestantes)
{
    if (iSegundosRestantes <= 0)
        return QStringLiteral("Tentando conectar…");
    return QStringLiteral("Nova tentativa em %1 s").arg(iSegundosRestantes);
}
