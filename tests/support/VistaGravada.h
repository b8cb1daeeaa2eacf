#pragma once
// A display that only records what the poll cycle asks of it, for tests of the
// cycle without a window. `falhar` makes the next MostrarConsulta raise.
#include "panel/CicloConsulta.h"

#include <QStringList>
#include <stdexcept>

class VistaGravada : public VistaConsulta
{
public:
    QStringList pedidos; // "consulta <newest>", "recusa", "faixa <text>", "sem faixa"
    bool falhar = false;

    void MostrarConsulta(std::vector<LinhaSenha> linhas) override
    {
        pedidos << QStringLiteral("consulta ")
                + (linhas.empty() ? QString() : linhas.front().senha);
        if (falhar)
            throw std::runtime_error("falha da vista");
    }
    void MostrarRecusa() override { pedidos << QStringLiteral("recusa"); }
    void MostrarFaixa(const QString& sTexto) override
    {
        pedidos << QStringLiteral("faixa ") + sTexto;
    }
    void EsconderFaixa() override { pedidos << QStringLiteral("sem faixa"); }
};
