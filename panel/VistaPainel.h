#pragma once
// What the panel's controller asks of its window. The window only draws what it is
// told; none of these raises.
#include "panel/DecisaoConsulta.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// A poll's outcome as the window shows it.
struct QuadroChamadas {
    PlanoConsulta plano;
    // Only the big number (and its line) changes, the other slots keep what they had:
    // the poll's handling ends on a report right after it (its alert failed with an
    // operator, or its SEN_SEQ could not be read).
    bool bSoPrimeira = false;
    std::optional<qint64> seqExibida; // the call now in the big slot
    std::optional<qint64> seqLida; // the newest call the poll read, when it has a number
};

class VistaPainel
{
public:
    virtual ~VistaPainel() = default;
    virtual void MostrarChamadas(const QuadroChamadas& quadro) = 0;
    // A poll that failed with an operator: the information line empties and both
    // arrows hide; the slots keep what they had.
    virtual void MostrarRecusa() = 0;
    virtual void MostrarFaixa(const QString& sTexto) = 0;
    virtual void EsconderFaixa() = 0;
    // Staff confirmed the exit: the window closes.
    virtual void Fechar() = 0;
    // The big number and its information line stand out from now, for iSegundos.
    virtual void Destacar(int iSegundos) = 0;
};
