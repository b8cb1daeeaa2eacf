#pragma once
// Optional features of one panel, section [Recursos] of its own settings file. Every
// switch is off unless its key holds exactly "1" (and the status endpoint unless it is
// given an address), so a file without the section keeps the panel as it always was.
#include <QString>
#include <QStringList>
#include <optional>

struct Recursos {
    bool bSemOperador = false; // SemOperador=1: no boxes while running, heals itself
    bool bVoz = false; // Voz=1: speaks each new call
    bool bDestaque = false; // Destaque=1: the new call stands out for a while
    int iDestaqueSegundos = 5; // DestaqueSegundos: 1 to 60, default 5
    // PrazoServidor: seconds a database request may take before the link is taken
    // for lost, 3 to 120, default 10.
    int iPrazoServidorSegundos = 10;
    // Status=ADDRESS:PORT (or a bare port): where the status endpoint listens; empty:
    // nothing listens. Checked where the endpoint starts.
    QString sStatus;
    // StatusChave: the key every request to the endpoint must carry as
    // "Authorization: Bearer <key>"; empty: none. Checked where the endpoint starts.
    QString sStatusChave;
    bool bStatusTela = false; // StatusTela=1: the endpoint serves a picture of the screen
    bool bEscala = false; // Escala=1: the whole layout grows or shrinks with the screen
    bool bAjustar = false; // Ajustar=1: every text takes a font at which it fits its box
    bool bUmaPorVez = false; // UmaPorVez=1: each call of a rush is shown big in turn
    int iSegundosPorChamada = 4; // SegundosPorChamada: 2 to 30, default 4
    // Tela=: the screen the panel covers, by output name ("HDMI-2") or number (1 the
    // first the system lists); empty: the primary screen.
    QString sTela;
};

inline constexpr int kSegundosPorChamadaPadrao = 4;
inline constexpr int kMinSegundosPorChamada = 2;
inline constexpr int kMaxSegundosPorChamada = 30;

// Reads the section silently: a missing file or key, or a value that means nothing,
// gives the defaults.
Recursos LerRecursos(const QString& arquivoIni);

// One log line for each value of the section that means nothing (a switch other
// than empty, "0" or "1"; seconds that are not a whole number in their range: 1 to 60
// for the highlight, 2 to 30 per call), naming the key, the value, the file and the
// value used instead. Empty when all is well.
QStringList AvisosRecursos(const QString& arquivoIni);

// The log's account of the features in use: every key of the section with the
// value taken, e.g. "sem operador: sim, voz: não, destaque: sim, segundos de
// destaque: 5"; the display's features (Escala, Ajustar, UmaPorVez and its seconds)
// follow once one of them is on.
QString TextoRecursos(const Recursos& recursos);
