#include "panel/FilaChamadas.h"

#include "common/untFuncoes.h"

#include <algorithm>

namespace
{
constexpr size_t kLinhasPoll = 5;
constexpr size_t kHistorico = 10;

bool MaisNova(const LinhaSenha& a, const LinhaSenha& b)
{
    return a.seq > b.seq;
}
} // namespace

FilaChamadas::FilaChamadas(int segundosPorChamada)
    : m_msPorChamada(segundosPorChamada * 1000)
{
}

void FilaChamadas::Anotar(const std::vector<LinhaSenha>& linhas)
{
    // The calls older than this poll's oldest stay known from earlier polls, so the
    // row under an older call in its turn shows what came before it. A call no longer
    // among the five but newer than their oldest was deleted: forgotten.
    const bool cheia = linhas.size() >= kLinhasPoll;
    const int32_t menor
        = linhas.empty() ? 0 : std::min_element(linhas.begin(), linhas.end(), [](auto& a, auto& b) {
              return a.seq < b.seq;
          })->seq;
    std::vector<LinhaSenha> historico = linhas;
    if (cheia)
        for (const LinhaSenha& h : m_historico)
            if (h.seq < menor)
                historico.push_back(h);
    std::stable_sort(historico.begin(), historico.end(), MaisNova);
    if (historico.size() > kHistorico)
        historico.resize(kHistorico);
    m_historico = std::move(historico);

    for (const LinhaSenha& l : linhas) {
        if (m_vistas.count(l.seq))
            continue;
        m_vistas.insert(l.seq);
        // Shown for the first time: a call of its own, unless it only came up from
        // below the five (the newest were deleted) or has no number to show.
        const bool nova
            = !m_primeira && !Empty(l.senha) && (!m_anteriorCheia || l.seq > m_menorAnterior);
        if (nova)
            m_fila.insert(std::upper_bound(m_fila.begin(), m_fila.end(), l.seq), l.seq);
    }
    // What lies below the five can only come back as an old call: no need to keep it.
    if (cheia)
        m_vistas.erase(m_vistas.begin(), m_vistas.lower_bound(menor));
    m_anteriorCheia = cheia;
    m_menorAnterior = menor;
}

FilaChamadas::Vez FilaChamadas::Consulta(
    const std::vector<LinhaSenha>& linhas, qint64 msAgora, bool anuncioEmCurso)
{
    Anotar(linhas);
    Vez vez;
    if (m_primeira) {
        m_primeira = false;
        vez.linhas = linhas;
        return vez;
    }

    auto conhecida = [this](int32_t seq) {
        return std::any_of(m_historico.begin(), m_historico.end(),
            [seq](const LinhaSenha& h) { return h.seq == seq; });
    };
    // A call deleted while it waited loses its turn.
    m_fila.erase(
        std::remove_if(m_fila.begin(), m_fila.end(), [&](int32_t s) { return !conhecida(s); }),
        m_fila.end());

    bool anunciar = false;
    if (m_atual) {
        const qint64 decorrido = msAgora - m_msInicio;
        const bool acabou = !conhecida(*m_atual) || decorrido < 0
            || decorrido >= qint64(kMaxSegundosPorVez) * 1000
            || (decorrido >= m_msPorChamada && !anuncioEmCurso);
        if (acabou)
            m_atual.reset();
    }
    if (!m_atual && !m_fila.empty()) {
        m_atual = m_fila.front();
        m_fila.pop_front();
        m_msInicio = msAgora;
        anunciar = true;
    }
    vez.anunciar = anunciar;

    if (!m_atual || (!linhas.empty() && linhas.front().seq == *m_atual)) {
        vez.linhas = linhas;
    } else {
        for (const LinhaSenha& h : m_historico)
            if (h.seq <= *m_atual && vez.linhas.size() < kLinhasPoll)
                vez.linhas.push_back(h);
    }
    if (m_atual) {
        // Looked at again when the turn may end, and then often while its
        // announcement still plays.
        const qint64 fim = m_msInicio + m_msPorChamada;
        vez.msProximaVez = msAgora < fim ? fim : msAgora + 250;
    }
    return vez;
}

qint64 PrazoAtrasoMs(bool bUmaPorVez)
{
    constexpr qint64 kFolgaMs = 5000;
    return kFolgaMs + (bUmaPorVez ? qint64(FilaChamadas::kMaxSegundosPorVez) * 1000 : 0);
}
