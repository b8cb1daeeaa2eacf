#pragma once
// The panel's status endpoint, started by the start-up once the terminal is locked
// (so a second panel of the same terminal never takes the port), and stopped on the
// way out.
#include "common/Recursos.h"
#include "common/Saude.h"

class QWidget;

// Tells the health registry who the panel is and, when [Recursos] Status gives an
// address, starts the endpoint there (with its key and picture as the section asks).
// Never throws; every outcome is a log line.
void IniciarStatusPainel(const Recursos& recursos, const IdentidadeSaude& identidade);
// The panel's window, for the picture of the screen: painted on request until it is
// destroyed.
void RegistrarJanelaStatus(QWidget* janela);
// Closes the endpoint's connections and ends its thread (nothing when none runs).
void EncerrarStatusPainel();
