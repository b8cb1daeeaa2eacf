/*
 * Measures lateness by comparing the time between two timer firings with the interval asked for.
 * Each firing updates a ring of 60 one-second slots and, if wanted, a list of samples. One mutex
 * guards ring and list, so readers on other threads see them whole.
 */
#include "common/AtrasoLaco.h"

#include <QMutexLocker>
#include <algorithm>

AtrasoLaco::AtrasoLaco(int iIntervaloMs, QObject* parent)
    : QObject(parent)
    , m_iIntervaloMs(iIntervaloMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(iIntervaloMs);
    connect(&m_timer, &QTimer::timeout, this, &AtrasoLaco::Disparou);
    // -1 marks a slot as never used, since 0 is a real second.
    m_segundo.fill(-1);
}

void AtrasoLaco::Iniciar()
{
    QMutexLocker trava(&m_mutex);
    m_relogio.start();
    m_msUltimo = 0;
    m_timer.start();
}

void AtrasoLaco::Parar()
{
    m_timer.stop();
}

void AtrasoLaco::Disparou()
{
    qint64 medido = 0;
    {
        // The lock ends before aoMedir runs, so the callback may call the reading methods without
        // deadlock.
        QMutexLocker trava(&m_mutex);
        medido = Anotar();
    }
    if (aoMedir)
        aoMedir(medido);
}

qint64 AtrasoLaco::Anotar()
{
    const qint64 agora = m_relogio.elapsed();
    // With an interval of 50, a firing at 180 after one at 100 is 30 late; an early one counts as
    // 0.
    const qint64 atraso = std::max<qint64>(0, agora - m_msUltimo - m_iIntervaloMs);
    m_msUltimo = agora;
    const qint64 segundo = agora / 1000;
    const size_t i = size_t(segundo % 60);
    // Second 65 reuses slot 5, so the maximum left by second 5 is dropped first.
    if (m_segundo[i] != segundo) {
        m_segundo[i] = segundo;
        m_maior[i] = 0;
    }
    m_maior[i] = std::max(m_maior[i], atraso);
    if (m_bGuardar)
        m_amostras.push_back(double(atraso));
    return atraso;
}

qint64 AtrasoLaco::MaiorAtrasoUltimoMinutoMs() const
{
    QMutexLocker trava(&m_mutex);
    const qint64 agora = m_relogio.isValid() ? m_relogio.elapsed() / 1000 : 0;
    // A loop that stands still right now counts too, though its timer has not fired.
    qint64 maior = m_relogio.isValid()
        ? std::max<qint64>(0, m_relogio.elapsed() - m_msUltimo - m_iIntervaloMs)
        : 0;
    for (size_t i = 0; i < 60; ++i)
        if (m_segundo[i] >= 0 && agora - m_segundo[i] < 60)
            maior = std::max(maior, m_maior[i]);
    return maior;
}

std::vector<double> AtrasoLaco::Amostras() const
{
    QMutexLocker trava(&m_mutex);
    return m_amostras;
}

void AtrasoLaco::LimparAmostras()
{
    QMutexLocker trava(&m_mutex);
    m_amostras.clear();
}
