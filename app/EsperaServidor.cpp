#include "app/EsperaServidor.h"

#include "database/ErrosBanco.h"

#include <array>
#include <ibase.h>
#include <iberror.h>

bool FalhaAberturaPassageira(int32_t iCodigoErro)
{
    switch (iCodigoErro) {
    case isc_network_error:
    case isc_net_connect_err:
    case isc_net_connect_listen_err:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_unavailable:
    case isc_shutdown:
    case isc_shutinprog:
    case isc_att_shutdown:
    case isc_io_error: // the server cannot open the file yet (share not mounted)
        return true;
    default:
        return false;
    }
}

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

QString MotivoNaTela(int32_t iCodigoErro)
{
    const QString frase = FraseErroBanco(iCodigoErro);
    if (!frase.isEmpty())
        return frase;
    return QStringLiteral("Erro %1 do banco de dados").arg(iCodigoErro);
}
