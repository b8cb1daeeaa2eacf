#pragma once
// The text of the box for a failed opening of the database at start.
#include <QString>
#include <cstdint>

// The database layer's sentence (FraseFalhaAbertura), with the settings to check when
// the database file does not exist, a line break, then the engine's own text; the
// engine's text alone when there is no sentence.
QString TextoFalhaAbertura(int32_t iCodigo, const QString& sMensagem);
