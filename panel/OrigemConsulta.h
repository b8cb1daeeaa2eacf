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
#include <vector>

// One run of the poll query.
struct ResultadoConsulta {
    FalhaConsulta falha = FalhaConsulta::Nenhuma;
    bool ok() const { return falha == FalhaConsulta::Nenhuma && !erro; }
    std::vector<LinhaSenha> linhas; // newest first, at most five
    // Reading the newest row's SEN_SEQ failed (e.g. a BIGINT beyond 32 bits): the
    // error, raised only where the alert check needs the number.
    std::exception_ptr erroSeq;
    // ErroBanco, LinkPerdido: the engine's error code and message.
    int32_t codigoErro = 0;
    QString mensagemErro;
    bool bErroDeChave = false; // a unique or foreign key code (reported without a box)
    // An error of another kind than the engine's (client side, no permission): raised
    // where the tick handles the answer, as if the query had raised it there.
    std::exception_ptr erro;
};

// Runs the poll query away from the GUI thread.
class OrigemConsulta
{
public:
    using Resposta = std::function<void(ResultadoConsulta)>;
    virtual ~OrigemConsulta() = default;
    // Asks for one run of sSQL. `resposta` is called once, on the GUI thread, either
    // inside this call or later, and never after Cancelar.
    virtual void Pedir(const QString& sSQL, Resposta resposta) = 0;
    // Gives the request under way up (its deadline passed): its answer never comes,
    // and whatever holds the call is released.
    virtual void Cancelar() = 0;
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
