#pragma once
// The hidden two-corner exit: a click on the top-left corner arms it, however long
// before; a click on the top-right corner then asks whether to close the panel. A
// refused question, or the top-right corner alone, leaves it disarmed. Without an
// operator the question nobody answers goes away by itself as "Cancelar".
#include <QObject>

class GestoSaida : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void CantoEsquerdo() { m_bArmado = true; }
    void CantoDireito();
    void Desarmar() { m_bArmado = false; }
    void setSemOperador(bool b) { m_bSemOperador = b; }

signals:
    // Staff confirmed: the panel closes.
    void Confirmada();

private:
    bool m_bArmado = false;
    bool m_bSemOperador = false;
};
