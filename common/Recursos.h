#pragma once
// Optional features of one panel, section [Recursos] of its own settings file. Every
// feature is off unless its key holds exactly "1", so a file without the section keeps
// the panel as it always was.
#include <QString>

struct Recursos {
    bool bSemOperador = false;   // SemOperador=1: no boxes while running, heals itself
    bool bVoz = false;           // Voz=1: speaks each new call
    bool bDestaque = false;      // Destaque=1: the new call stands out for a while
    int iDestaqueSegundos = 5;   // DestaqueSegundos: 1 to 60, default 5
    // PrazoServidor: seconds a database request may take before the link is taken
    // for lost, 3 to 120, default 10.
    int iPrazoServidorSegundos = 10;
};

// Reads the section silently: a missing file or key gives the defaults.
Recursos LerRecursos(const QString& arquivoIni);
