#pragma once
// A display that only records what it is asked, for tests of the panel's controller
// without a window.
#include "panel/VistaPainel.h"

#include <QStringList>

// The panel's window as its controller sees it, recording what it is told:
// "chamadas <slots updated> <big number>" (1: only the big number), "recusa",
// "faixa <text>", "sem faixa", "fechar", "destacar <seconds>".
class VistaGravadaPainel : public VistaPainel
{
public:
    QStringList pedidos;
    QuadroChamadas ultimo;

    void MostrarChamadas(const QuadroChamadas& quadro) override
    {
        ultimo = quadro;
        pedidos << QStringLiteral("chamadas %1 %2")
                       .arg(quadro.bSoPrimeira ? 1 : kMaxLinhasConsulta)
                       .arg(quadro.plano.textos[0]);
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
