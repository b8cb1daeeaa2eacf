/*
 * Puts a readable sentence, when the database layer has one for this failure, above the engine's
 * own message in the start-up error text.
 */
#include "app/ErroAbertura.h"

#include "database/ErrosBanco.h"

QString TextoFalhaAbertura(int32_t iCodigo, const QString& sMensagem)
{
    QString frase = FraseFalhaAbertura(iCodigo, sMensagem);
    if (frase.isEmpty())
        return sMensagem;
    // The database's name comes from these two keys.
    if (ArquivoBancoInexistente(iCodigo, sMensagem))
        frase += QStringLiteral(" Confira Servidor e PathDB no Zabrel.Ini.");
    return frase + QLatin1Char('\n') + sMensagem;
}
