#include "app/ErroAbertura.h"

#if __has_include("database/ErrosBanco.h")
#include "database/ErrosBanco.h"
#define VPS_TEM_ERROS_BANCO 1
#endif

#include <ibase.h>
#include <iberror.h>

bool ArquivoBancoInexistente(int32_t iCodigo, const QString& sMensagem)
{
    // The server says "I/O error during "open" operation for file …", then the
    // system's reason; only "no such file" makes it a wrong name.
    return iCodigo == isc_io_error
        && sMensagem.contains(QLatin1String("No such file or directory"), Qt::CaseInsensitive);
}

QString FraseFalhaAbertura(int32_t iCodigo, const QString& sMensagem)
{
    if (ArquivoBancoInexistente(iCodigo, sMensagem))
        return QStringLiteral("O arquivo do banco de dados não existe no servidor: confira Servidor "
                              "e PathDB no Zabrel.Ini.");
#ifdef VPS_TEM_ERROS_BANCO
    return FraseErroBanco(iCodigo);
#else
    switch (iCodigo) {
    case isc_network_error:
    case isc_net_connect_err:
    case isc_net_connect_listen_err:
        return QStringLiteral("Não foi possível alcançar o servidor do banco de dados.");
    case isc_login:
        return QStringLiteral("Usuário ou senha do banco de dados incorretos.");
    default:
        return QString();
    }
#endif
}

QString TextoFalhaAbertura(int32_t iCodigo, const QString& sMensagem)
{
    const QString frase = FraseFalhaAbertura(iCodigo, sMensagem);
    return frase.isEmpty() ? sMensagem : frase + QLatin1Char('\n') + sMensagem;
}
