#pragma once
// The panel's status endpoint, started by the start-up once the terminal is locked
// (so a second panel of the same terminal never takes the port), and stopped on the
// way out.
#include "common/Saude.h"

#include <QString>

// Tells the health registry who the panel is and, when [Recursos] Status gives an
// address, starts the endpoint there. Never throws; every outcome is a log line.
void IniciarStatusPainel(const QString& sConfig, const IdentidadeSaude& identidade);
// Closes the endpoint's connections and ends its thread (nothing when none runs).
void EncerrarStatusPainel();
