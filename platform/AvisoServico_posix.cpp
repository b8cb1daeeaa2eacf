#include "platform/AvisoServico.h"

#ifdef VPS_HAVE_LIBSYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace {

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
    avisar(QByteArrayLiteral("STATUS=") + linha.toUtf8());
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
