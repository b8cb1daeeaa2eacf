#pragma once
// Opening the database at start for a panel that may come up before its server: a
// state of the program's one event loop (app/Programa.cpp), driven by its timer.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

class TfrmAguardandoServidor;

// Runs `abrir` (one try, which raises its failure). Without an operator (bSemOperador)
// a failure that may pass by itself (FalhaAberturaPassageira) is waited out on the
// full-screen waiting display, trying again on the schedule of
// SegundosAteNovaTentativa, until `abrir` succeeds; every other failure, and any
// failure with an operator, ends it as it came. The exit gesture on the waiting
// display (confirmed) ends the wait. Each stage goes to the log. Exactly one of
// Aberto, Falhou and Encerrada says how it ended, never from within Iniciar.
class AguardarServidor : public QObject
{
    Q_OBJECT
public:
    AguardarServidor(std::function<void()> abrir, QString sServidor, QString sBanco,
        bool bSemOperador, QObject* parent = nullptr);
    ~AguardarServidor() override;

    // The first try, once the event loop runs.
    void Iniciar();
    // Whether the waiting display counts down to the next try.
    bool Contando() const { return m_iRestantes > 0 || m_bSegundoPendente; }
    // The loop was left by the system's stop request while counting down: logged.
    void EncerradaPeloSistema();

signals:
    void Aberto();
    void Falhou(std::exception_ptr erro);
    void Encerrada(); // the exit gesture, confirmed

private:
    void Tentar();
    void Esperar(const QString& motivoTela, const QString& motivoLinha);
    void Segundo();
    void SaidaPedida();
    void OcultarTela();

    std::function<void()> m_abrir;
    QString m_sServidor;
    QString m_sBanco;
    bool m_bSemOperador = false;
    std::unique_ptr<TfrmAguardandoServidor> m_tela;
    QTimer m_segundo; // one second of the countdown
    QElapsedTimer m_espera;
    QString m_ultimoMotivo;
    int m_iTentativa = 0;
    int m_iRestantes = 0; // seconds to the next try
    bool m_bPerguntando = false; // the exit question is open
    bool m_bSegundoPendente = false; // a second passed while it was open
    bool m_bTerminou = false;
};
