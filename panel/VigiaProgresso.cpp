/*
 * Progrediu and AguardandoOperador stamp the clock and set the flags that Verificar reads on each
 * timer tick to feed, stay silent or log a stall; the timer does not run before the first
 * Progrediu.
 */
#include "panel/VigiaProgresso.h"

#include "common/Registro.h"

#include <QTimer>

VigiaProgresso::VigiaProgresso(
    Alimentar alimentar, Relogio relogio, int iLimiteMs, QObject* parent, int iIntervaloMs)
    : QObject(parent)
    , m_alimentar(std::move(alimentar))
    , m_relogio(std::move(relogio))
    , m_iLimiteMs(iLimiteMs)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(iIntervaloMs);
    connect(m_timer, &QTimer::timeout, this, &VigiaProgresso::Verificar);
}

void VigiaProgresso::Progrediu()
{
    m_msUltimo = m_relogio();
    m_bAguardando = false;
    if (m_bParado) {
        m_bParado = false;
        RegistrarEvento(QStringLiteral("Ciclo de consulta voltou a decidir"));
    }
    if (!m_bIniciado) {
        m_bIniciado = true;
        m_timer->start();
        m_alimentar(); // the first decision: alive from now
    }
}

void VigiaProgresso::AguardandoOperador(bool b)
{
    m_bAguardando = b;
    // Stamped when the wait ends too, so the time a box stayed open is not counted against the
    // limit.
    m_msUltimo = m_relogio();
}

void VigiaProgresso::Verificar()
{
    // Once stopped, only Progrediu resumes feeding; AguardandoOperador leaves m_bParado set.
    if (!m_bIniciado || m_bParado)
        return;
    const qint64 parado = m_relogio() - m_msUltimo;
    // The limit itself still passes: with 5000, a gap of 5000 feeds and 5001 stops.
    if (m_bAguardando || parado <= m_iLimiteMs) {
        m_alimentar();
        return;
    }
    m_bParado = true;
    RegistrarEvento(QStringLiteral("Ciclo de consulta parado há %1 ms: o vigia do serviço deixa de "
                                   "ser alimentado")
                        .arg(parado));
}
