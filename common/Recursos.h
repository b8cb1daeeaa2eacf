#pragma once
// Optional features of one panel, section [Recursos] of its own settings file. Every
// feature is off unless its key holds exactly "1", so a file without the section keeps
// the panel as it always was.
#include <QString>
#include <QStringList>

struct Recursos {
    bool bSemOperador = false; // SemOperador=1: no boxes while running, heals itself
    bool bVoz = false; // Voz=1: speaks each new call
    bool bDestaque = false; // Destaque=1: the new call stands out for a while
    int iDestaqueSegundos = 5; // DestaqueSegundos: 1 to 60, default 5
    bool bEscala = false; // Escala=1: the whole layout grows or shrinks with the screen
    bool bAjustar = false; // Ajustar=1: every text takes a font at which it fits its box
    bool bUmaPorVez = false; // UmaPorVez=1: each call of a rush is shown big in turn
    int iSegundosPorChamada = 4; // SegundosPorChamada: 2 to 30, default 4

    // One line per value present but not understood, naming the value used instead.
    QStringList avisos;
};

inline constexpr int kSegundosPorChamadaPadrao = 4;
inline constexpr int kMinSegundosPorChamada = 2;
inline constexpr int kMaxSegundosPorChamada = 30;

// Reads the section without any box: a missing file or key gives the defaults; a
// value that is not understood gives the default too, with a line in `avisos` for the
// caller's log.
Recursos LerRecursos(const QString& arquivoIni);
