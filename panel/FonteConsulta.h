#pragma once
// What the panel needs from outside: the rows of its poll and the panel's
// registration. The start-up hands both over; tests hand over their own.
#include "panel/DecisaoConsulta.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <vector>

// One run of the poll query.
struct ResultadoConsulta {
    bool ok = true;
    std::vector<LinhaSenha> linhas; // newest first, at most five
    // Reading the newest row's SEN_SEQ failed (e.g. a BIGINT beyond 32 bits): the
    // error, raised only where the alert check needs the number.
    std::exception_ptr erroSeq;
    // When !ok: the engine's error code and message.
    int32_t codigoErro = 0;
    QString mensagemErro;
    bool bErroDeChave = false; // a unique or foreign key code (reported without a box)
    bool bLinkPerdido = false; // the server or the connection is gone (counted apart)
};

// Runs the poll query. An engine error comes back as a failed result; any other
// error (client side, no permission) is raised.
class FonteConsulta {
public:
    virtual ~FonteConsulta() = default;
    virtual ResultadoConsulta Consultar(const QString& sSQL) = 0;
};

// The panel's registration, as the start-up loaded it.
struct CadastroPainel {
    int32_t iLojaPadrao = 0;
    int16_t iPNL_CODIGO = 0;
    QString sPNL_IMAGEM;
    QString sPNL_ALERTA;
    int32_t iPNL_QTDEALERTA = 0;
    QString sPNL_CORFONTETEXTO;
    // [Recursos] SemOperador=1 in the panel's own settings: no boxes while polling.
    bool bSemOperador = false;
};
