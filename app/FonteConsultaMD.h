#pragma once
// The panel's poll source over the data module, and the registration it loaded.
#include "panel/FonteConsulta.h"

class TMD;

class FonteConsultaMD : public FonteConsulta {
public:
    explicit FonteConsultaMD(TMD& md) : m_md(md) {}
    // The query runs on the connection's default transaction, read to its end.
    ResultadoConsulta Consultar(const QString& sSQL) override;

private:
    TMD& m_md;
};

CadastroPainel CadastroDe(const TMD& md);
