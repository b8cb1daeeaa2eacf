#pragma once
// Calls that come in a rush, one at a time: each new call gets its turn as the big
// number, oldest first, for at least a set time, and the panel ends on the newest.
// Decides only what to show and when to announce; the window shows and plays.
#include "panel/DecisaoConsulta.h"

#include <QtGlobal>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <vector>

class FilaChamadas
{
public:
    // `segundosPorChamada`: the shortest turn of a call.
    explicit FilaChamadas(int segundosPorChamada);

    struct Vez {
        // What the panel shows, as a poll would give it: the call in its turn first,
        // then the calls before it, newest first.
        std::vector<LinhaSenha> linhas;
        // Whether the first row is announced now (alert, voice, highlight). Empty on
        // the first poll, which the panel treats as it always has.
        std::optional<bool> anunciar;
        // When to look again even without a poll (end of the turn); -1 for never.
        qint64 msProximaVez = -1;
    };

    // The rows of a poll (newest first, at most five) at `msAgora` (any steady clock),
    // and whether the announcement of the call in its turn is still playing or being
    // spoken (a turn lasts until it has ended, up to kMaxSegundosPorVez).
    Vez Consulta(const std::vector<LinhaSenha>& linhas, qint64 msAgora, bool anuncioEmCurso);

    // Calls waiting for their turn.
    int Pendentes() const { return int(m_fila.size()); }

    static constexpr int kMaxSegundosPorVez = 30;

private:
    void Anotar(const std::vector<LinhaSenha>& linhas);

    int m_msPorChamada;
    bool m_primeira = true;
    std::set<int32_t> m_vistas; // calls seen; a new one is announced once
    std::vector<LinhaSenha> m_historico; // known calls, newest first, at most ten
    bool m_anteriorCheia = false; // the previous poll had five rows
    int32_t m_menorAnterior = 0; // and this was its oldest SEN_SEQ
    std::deque<int32_t> m_fila; // SEN_SEQ of the calls waiting, oldest first
    std::optional<int32_t> m_atual; // the call in its turn
    qint64 m_msInicio = 0; // when its turn began
};

// How long the big number may show an older call than the newest one read before it
// counts as stale. Without turns a poll's answer goes on screen at once (a few seconds
// of slack for a busy display); with them each turn may last up to
// kMaxSegundosPorVez, counted from the last change of the call shown.
qint64 PrazoAtrasoMs(bool bUmaPorVez);
