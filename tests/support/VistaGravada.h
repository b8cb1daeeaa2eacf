#pragma once
// Displays that only record what they are asked, for tests of the poll cycle and of
// the panel's controller without a window. `falhar` makes the next MostrarConsulta
// raise.
#include "panel/CicloConsulta.h"
#include "panel/VistaPainel.h"

#include <QStringList>
#include <memory>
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

// The panel's window as its controller sees it, recording what it is told:
// "chamadas <slots updated> <big number>", "recusa", "faixa <text>", "sem faixa",
// "fechar".
class VistaGravadaPainel : public VistaPainel
{
public:
    QStringList pedidos;
    QuadroChamadas ultimo;

    void MostrarChamadas(const QuadroChamadas& quadro) override
    {
        ultimo = quadro;
        pedidos << QStringLiteral("chamadas %1 %2").arg(quadro.iSlots).arg(quadro.plano.textos[0]);
    }
    void MostrarRecusa() override { pedidos << QStringLiteral("recusa"); }
    void MostrarFaixa(const QString& sTexto) override
    {
        pedidos << QStringLiteral("faixa ") + sTexto;
    }
    void EsconderFaixa() override { pedidos << QStringLiteral("sem faixa"); }
    void Fechar() override { pedidos << QStringLiteral("fechar"); }
    void Destacar(int iSegundos) override
    {
        pedidos << QStringLiteral("destacar %1").arg(iSegundos);
    }
};
