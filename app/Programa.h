#pragma once
// The program from its start to its exit as the states of its one event loop (the
// application's): the start-up steps, the wait for the database server, the panel's
// run and the end. Each state moves on from a signal or a timer; none runs a loop of
// its own (the boxes' own loops and the start-up's awaited database requests aside).
#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AguardarServidor;
class ObservadorPainel;
class OrigemConsultaBanco;
class TMD;
struct Painel;

enum class EstadoPrograma {
    Iniciando, // the data module's start-up steps (settings, terminal, lock, registration)
    AguardandoServidor, // opening the database, its server waited for on the waiting display
    Exibindo, // the panel runs until its window closes
    Encerrando, // the exit code decided; the loop is left (or left once the last window closes)
};

class Programa : public QObject
{
    Q_OBJECT
public:
    // `md`: the data module whose start-up runs (its client is the panel's source);
    // `observador` hears the panel.
    Programa(TMD& md, ObservadorPainel& observador, QObject* parent = nullptr);
    ~Programa() override;

    // Runs the application's event loop from the start-up to the exit, and frees the
    // panel and the waiting display; returns the exit code: 0 for an orderly end (a
    // refusal, the exit gesture, a stop request), 1 for an error (0 when its report was
    // answered with a halt).
    int Executar();
    EstadoPrograma estado() const { return m_estado; }

private:
    void Comecar();
    void BancoAberto();
    void PainelFechado();
    // Runs one part of the start-up; false when it ended the program (the exit decided).
    bool Etapa(const std::function<void()>& etapa);
    void Encerrar(int iCodigo);

    TMD& m_md;
    ObservadorPainel& m_observador;
    EstadoPrograma m_estado = EstadoPrograma::Iniciando;
    std::optional<int> m_codigo; // the exit decided here
    std::unique_ptr<AguardarServidor> m_espera;
    std::unique_ptr<OrigemConsultaBanco> m_origem;
    std::unique_ptr<Painel> m_painel;
};
