#pragma once
// The terminal lock: a file "ATIVO_<system>.<terminal>" held open for writing while
// the panel runs. The open handle is the lock; the content only says who holds it.
#include "platform/TextFileLock.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

// Days since 1899-12-30 00:00 with the time of day as the fraction.
double DayNumber(const QDateTime& when);
// 23 characters: sign blank or "-", d.dddddddddddddd, "E", exponent sign, 4 digits;
// 15 significant digits, a 5 in the sixteenth rounding up.
QString FormatDayNumber(double value);
// Path (with a closing separator added when missing) + "ATIVO_" + Sistema + "." +
// the terminal number padded with zeros to 3 characters.
QString LockFileName(int16_t PDV_CODIGO, const QString& Sistema, const QString& Path);
// The one line written into the lock file, CR LF included.
QByteArray LockContentLine(int16_t PDV_CODIGO, const QString& Sistema, const QDateTime& when);

// True when the lock is held. Never raises, never shows anything.
bool TravarJanela(
    int16_t PDV_CODIGO, const QString& Sistema, TextFileLock& Arq, const QString& Path);
// Why TravarJanela returned false, for the log: the file (its full path) and either
// "aberto por outro processo" or the system's reason ("Permissão negada").
QString MotivoFalhaTrava(const TextFileLock& Arq);
// Closes the handle and deletes the lock file of the current folder; a handle that is
// not open deletes nothing. Never raises, never shows anything.
void DestravarJanela(int16_t PDV_CODIGO, const QString& Sistema, TextFileLock& Arq);
