/*
 * Stateless helpers that give the waiting loop its delay and its display texts.
 */
#include "app/EsperaServidor.h"

#include "database/ErrosBanco.h"

#include <array>

int SegundosAteNovaTentativa(int iTentativa)
{
    static constexpr std::array<int, 4> kInicio { 2, 3, 5, 8 };
    if (iTentativa < 1)
        return kInicio.front();
    // Tries 1 to 4 wait 2, 3, 5 and 8 seconds, and from try 5 on it is 10; the check above keeps
    // the index from going negative.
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

QString MotivoNaTela(int32_t iCodigoErro)
{
    const QString frase = FraseErroBanco(iCodigoErro);
    if (!frase.isEmpty())
        return frase;
    return QStringLiteral("Erro %1 do banco de dados").arg(iCodigoErro);
}
