#include "platform/AvisoServico.h"

#ifdef VPS_HAVE_LIBSYSTEMD
#include <systemd/sd-daemon.h>
#endif

#include <atomic>

const char* const kEstadoMostrando = "Mostrando as chamadas";
const char* const kEstadoSemConexao = "Sem conexão com o banco de dados – tentando novamente";
const char* const kEstadoJanelaNaoExposta
    = "Janela do painel não exposta na tela – as chamadas não aparecem";

namespace
{

// The poll state last sent: -1 none (or another state was sent since), 0 lost, 1
// answering, 2 answering but not on screen.
std::atomic<int> g_ultimaConsulta { -1 };

void avisar([[maybe_unused]] const QByteArray& estado)
{
#ifdef VPS_HAVE_LIBSYSTEMD
    // Keeps NOTIFY_SOCKET for later messages; a failed send is not worth reporting.
    sd_notify(0, estado.constData());
#endif
}

} // namespace

void AvisarServicoPronto()
{
    avisar(QByteArrayLiteral("READY=1"));
}

void AvisarServicoVivo()
{
    avisar(QByteArrayLiteral("WATCHDOG=1"));
}

void AvisarServicoEstado(const QString& texto)
{
    QString linha = texto;
    linha.replace(QLatin1Char('\n'), QLatin1Char(' '));
    linha.replace(QLatin1Char('\r'), QLatin1Char(' '));
    g_ultimaConsulta = -1;
    avisar(QByteArrayLiteral("STATUS=") + linha.toUtf8());
}

void AvisarServicoConsulta(bool bBancoRespondeu, bool bJanelaExposta)
{
    const int estado = !bBancoRespondeu ? 0 : bJanelaExposta ? 1 : 2;
    if (g_ultimaConsulta.exchange(estado) == estado)
        return;
    const char* const textos[] = { kEstadoSemConexao, kEstadoMostrando, kEstadoJanelaNaoExposta };
    avisar(QByteArrayLiteral("STATUS=") + QByteArray(textos[estado]));
}

void AvisarServicoParando()
{
    avisar(QByteArrayLiteral("STOPPING=1"));
}

bool AvisoServicoDisponivel()
{
#ifdef VPS_HAVE_LIBSYSTEMD
    return true;
#else
    return false;
#endif
}
