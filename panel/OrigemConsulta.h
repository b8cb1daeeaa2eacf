#pragma once
// What the panel needs from outside: the rows of its poll, asked for without waiting,
// and the panel's registration. The start-up hands both over; tests hand over their
// own (tests/support/OrigemSimulada.h).
#include "common/Recursos.h"
#include "common/Saude.h" // FalhaConsulta: how a poll failed
#include "panel/DecisaoConsulta.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

// How a poll failed.
struct FalhaResposta {
    FalhaConsulta tipo = FalhaConsulta::ErroBanco; // never Nenhuma
    int32_t codigo = 0; // the engine's error code; 0 when the engine did not answer
    QString texto; // the engine's message, or the deadline's text
    bool bErroDeChave = false; // a unique or foreign key code (reported without a box)
    // An error of another kind than the engine's (client side, no permission): raised
    // where the tick handles the answer, as if the query had raised it there. Counted
    // as ErroBanco.
    std::exception_ptr excecao;
};

// One answer of the poll: its rows (newest first, at most five), or how it failed.
class ResultadoConsulta
{
public:
    ResultadoConsulta() = default; // answered, no rows
    static ResultadoConsulta Linhas(std::vector<LinhaSenha> linhas);
    // The engine refused the query, the link is gone, or the deadline passed.
    static ResultadoConsulta Falha(
        FalhaConsulta tipo, int32_t codigo, const QString& texto, bool bErroDeChave = false);
    static ResultadoConsulta Excecao(std::exception_ptr e);

    bool ok() const { return !m_falha; }
    FalhaConsulta tipoFalha() const { return m_falha ? m_falha->tipo : FalhaConsulta::Nenhuma; }
    // Empty when the poll answered.
    const std::optional<FalhaResposta>& falha() const { return m_falha; }
    const std::vector<LinhaSenha>& linhas() const { return m_linhas; }
    std::vector<LinhaSenha> TomarLinhas() { return std::move(m_linhas); }

private:
    std::vector<LinhaSenha> m_linhas;
    std::optional<FalhaResposta> m_falha;
};

// Runs the poll query away from the GUI thread. Used on the GUI thread only.
class OrigemConsulta
{
public:
    // A request's own handle; 0 is none.
    using Pedido = uint64_t;
    using Resposta = std::function<void(ResultadoConsulta)>;
    virtual ~OrigemConsulta() = default;
    // Asks for one run of sSQL and returns the request's handle. `resposta` is called
    // once, on the GUI thread, either inside this call or later, and never after that
    // request was cancelled.
    virtual Pedido Pedir(const QString& sSQL, Resposta resposta) = 0;
    // Gives that request up (its deadline passed): its answer never comes, and
    // whatever holds the call is released. Other requests go on; an unknown or
    // finished one is ignored.
    virtual void Cancelar(Pedido pedido) = 0;
};

// The text of a request that passed its deadline.
QString TextoServidorNaoRespondeu(int iSegundos);

// The panel's registration, as the start-up loaded it.
struct CadastroPainel {
    int32_t iLojaPadrao = 0;
    int16_t iPNL_CODIGO = 0;
    QString sPNL_IMAGEM;
    QString sPNL_ALERTA;
    int32_t iPNL_QTDEALERTA = 0;
    QString sPNL_CORFONTETEXTO;
    // [Recursos] of the panel's own settings, read once at start.
    Recursos recursos;
};
