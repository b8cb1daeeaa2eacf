#pragma once
// The panel's event log: one line per event (start, settings in use, connection lost
// and back, media problems, stop), with date and time. Until a log file is opened the
// lines go to standard error only.
#include <QString>

// Writes one event line. Never throws; never write a password through it.
void RegistrarEvento(const QString& texto);
