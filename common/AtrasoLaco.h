#pragma once
// How late the event loop of a thread runs: a timer that should fire every
// iIntervaloMs notes how much later each firing came. The longest lateness of the
// last minute is readable from any thread (for a health report); the samples can be
// kept for a benchmark.
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>

class AtrasoLaco : public QObject
{
    Q_OBJECT
public:
    explicit AtrasoLaco(int iIntervaloMs = 50, QObject* parent = nullptr);
    void Iniciar();
    void Parar();
    // The longest lateness of the last 60 seconds, in ms. Any thread.
    qint64 MaiorAtrasoUltimoMinutoMs() const;
    // Keeps every lateness from now on (ms), for Amostras().
    void GuardarAmostras(bool b) { m_bGuardar = b; }
    std::vector<double> Amostras() const;
    void LimparAmostras();
    // Called with each lateness as it is measured (on the measured thread).
    std::function<void(qint64)> aoMedir;

private:
    void Disparou();
    qint64 Anotar(); // under the lock: the lateness of this firing

    const int m_iIntervaloMs;
    QTimer m_timer;
    QElapsedTimer m_relogio;
    qint64 m_msUltimo = 0;
    bool m_bGuardar = false;
    mutable QMutex m_mutex;
    // Per second of the last minute: which second it holds and its longest lateness.
    std::array<qint64, 60> m_segundo {};
    std::array<qint64, 60> m_maior {};
    std::vector<double> m_amostras;
};
