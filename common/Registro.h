#pragma once
// The panel's event log: one line per event (start, settings in use, connection lost
// and back, media problems, stop), with date and time, to standard error and, once
// a file has been given, to that file as well. The file is kept small: when the next
// line would take it past its cap it becomes "<file>.1" (replacing the older one) and
// a new file starts, so the log never holds much more than twice the cap.
#include <QString>

inline constexpr qint64 kLimiteRegistroPadrao = 1024 * 1024;

// Writes one event line. Never throws; never write a password through it.
void RegistrarEvento(const QString& texto);

// From now on lines also go to `arquivo` (appended to). Lines written while the file
// cannot be opened (its folder is created later in the start) wait in memory, up to
// a few hundred, and go in first once it can.
void AbrirArquivoRegistro(const QString& arquivo, qint64 iLimiteBytes = kLimiteRegistroPadrao);
// Back to standard error only; forgets waiting lines.
void FecharArquivoRegistro();

// A text that never reaches the log: it is written as "***" wherever a line holds it
// (the database password, should a message of the client library ever carry it).
// Texts under four characters are not looked for.
void OcultarNoRegistro(const QString& segredo);
void EsquecerOcultos();

// Whether the file of `iTamanhoAtual` bytes moves aside before a line of
// `iTamanhoLinha` bytes is added, under a cap of `iLimite` bytes. An empty file
// never moves, so a line longer than the cap still gets written.
bool RodarRegistro(qint64 iTamanhoAtual, qint64 iTamanhoLinha, qint64 iLimite);
