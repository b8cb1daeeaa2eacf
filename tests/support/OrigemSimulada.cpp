/*
 * Answers poll requests with prepared results, at once or from a queue of held answers. The
 * setters store a fixed result or a generator, and Gerar picks between them. Pedir numbers a
 * request and delivers or queues its answer, Responder releases the oldest one, and Cancelar marks
 * an entry but leaves it in the queue.
 */
#include "support/OrigemSimulada.h"

#include "common/Exceptions.h"

#include <QTimer>
#include <algorithm>

void OrigemSimulada::Falhar(FalhaConsulta tipo, int32_t codigo, const QString& mensagem)
{
    resposta = ResultadoConsulta::Falha(tipo, codigo, mensagem);
    // Gerar prefers the generator, so one set earlier would hide this answer.
    gerar = nullptr;
}

void OrigemSimulada::Linhas(std::vector<LinhaSenha> linhas)
{
    resposta = ResultadoConsulta::Linhas(std::move(linhas));
    gerar = nullptr;
}

void OrigemSimulada::Mostrar(int32_t seq, const QStringList& senhas, const QString& nome)
{
    std::vector<LinhaSenha> linhas;
    // With seq 12 and calls A, B the rows are A, 12 with nome and B, 11 without it.
    for (const QString& s : senhas)
        linhas.push_back({ s, linhas.empty() ? nome : QString(), seq--, {} });
    Linhas(std::move(linhas));
}

void OrigemSimulada::ChamadaNovaACadaPedido(int32_t seq, const QString& nome)
{
    // The lambda keeps its own seq between requests: from 100, the first answer starts at 101 and
    // the next at 102.
    gerar = [seq, nome](const QString&) mutable {
        ++seq;
        std::vector<LinhaSenha> linhas;
        for (int k = 0; k < kMaxLinhasConsulta; ++k)
            linhas.push_back({ QString::number(seq - k), nome, seq - k, {} });
        return ResultadoConsulta::Linhas(std::move(linhas));
    };
}

ResultadoConsulta OrigemSimulada::Gerar(const QString& sSQL)
{
    // An error of gerar travels in the answer, as a real source hands it over.
    try {
        return gerar ? gerar(sSQL) : resposta;
    } catch (...) {
        return ResultadoConsulta::Excecao(std::current_exception());
    }
}

OrigemConsulta::Pedido OrigemSimulada::Pedir(const QString& sSQL, Resposta r)
{
    ++pedidos;
    if (falharPedido)
        throw Exception(QStringLiteral("pedido recusado pela origem"));
    const Pedido pedido = ++m_iUltimo;
    ultimoSQL = sSQL;
    ++m_emCurso;
    maxEmCurso = std::max(maxEmCurso, m_emCurso);
    if (modo == Modo::Agora) {
        // Lowered before the callback, so a new Pedir made inside it does not count as a second
        // request in flight.
        --m_emCurso;
        r(Gerar(sSQL));
        return pedido;
    }
    // The result is fixed now; changing resposta later does not alter a held answer.
    m_retidas.push_back({ pedido, Gerar(sSQL), std::move(r), false });
    if (modo == Modo::Depois && iAtrasoMs > 0)
        QTimer::singleShot(iAtrasoMs, &m_contexto, [this] { Responder(); });
    return pedido;
}

void OrigemSimulada::Cancelar(Pedido pedido)
{
    ++cancelamentos;
    for (Retida& r : m_retidas)
        if (r.pedido == pedido && !r.cancelada) {
            r.cancelada = true;
            --m_emCurso;
        }
}

bool OrigemSimulada::Responder()
{
    if (m_retidas.empty())
        return false;
    Retida r = std::move(m_retidas.front());
    m_retidas.pop_front();
    // Cancelar has already taken a cancelled request off the count.
    if (!r.cancelada)
        --m_emCurso;
    r.resposta(std::move(r.resultado));
    return true;
}
