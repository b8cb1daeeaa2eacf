#pragma once
// What a failed opening of the database at start says, and whether it is a setup
// mistake rather than an outage.
#include <QString>
#include <cstdint>

// The database file does not exist on the server (wrong Servidor/PathDB): a mistake
// of the installation, never waited out.
bool ArquivoBancoInexistente(int32_t iCodigo, const QString& sMensagem);

// The Portuguese sentence for the commonest failures (server unreachable, wrong user
// or password, database file not found); empty for the others.
QString FraseFalhaAbertura(int32_t iCodigo, const QString& sMensagem);

// The text of the error box: the sentence, a line break, the engine's own text; the
// engine's text alone when there is no sentence.
QString TextoFalhaAbertura(int32_t iCodigo, const QString& sMensagem);
