#pragma once
// Feeds the service manager's watchdog from the poll cycle's progress, not from a
// live event loop: each check sends "alive" only when the cycle decided something
// within the limit. A cycle that stops deciding is logged once and no longer fed, so
// the service manager restarts the panel.
#include <QObject>
#include <functional>

class QTimer;

class VigiaProgresso : public QObject
{
    Q_OBJECT
public:
    using Relogio = std::function<qint64()>; // steady milliseconds
    using Alimentar = std::function<void()>;

    // Checks every `iIntervaloMs`; a cycle is stopped after `iLimiteMs` without a
    // decision (longer than a poll's deadline plus a tick).
    VigiaProgresso(Alimentar alimentar, Relogio relogio, int iLimiteMs, QObject* parent = nullptr,
        int iIntervaloMs = kIntervaloMs);

    static constexpr int kIntervaloMs = 1000;

    // The cycle decided something (counts from now).
    void Progrediu();
    // A box waits for someone: counted as progress until the next decision.
    void AguardandoOperador(bool b);
    // One check: feeds when the cycle progressed in time (the timer calls it).
    void Verificar();
    void setLimite(int iLimiteMs) { m_iLimiteMs = iLimiteMs; }
    // Nothing decided within the limit (feeding stopped until the next decision).
    bool parado() const { return m_bParado; }

private:
    Alimentar m_alimentar;
    Relogio m_relogio;
    int m_iLimiteMs;
    QTimer* m_timer;
    qint64 m_msUltimo = 0;
    bool m_bIniciado = false; // by the first decision
    bool m_bAguardando = false;
    bool m_bParado = false;
};
