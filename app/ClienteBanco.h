#pragma once
// The GUI thread's side of the database worker: hands it tasks and gets their end
// back as a queued call, so the GUI thread never waits on the network. A request
// given up (Cancelar: its deadline passed) has its call released with fb_cancel_abort;
// when abort cannot release it, the worker is left to end by itself and a fresh one
// takes the next request. Abandoned workers are few (kMaxAbandonados) and reaped once
// their call returns; a thread is never destroyed while it runs.
//
// Threads: the object and all its members belong to the GUI thread (the thread that
// made it); every call is made there and every end is reported there. A worker's
// thread reaches only two things: the shared Caixa (is this object still there to be
// told?) and its request's EstadoPedido (given up? running?), each behind its mutex.
#include "app/TrabalhadorBanco.h"
#include "common/Exceptions.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class ClienteBanco : public QObject
{
    Q_OBJECT
public:
    static constexpr size_t kMaxAbandonados = 4;
    // How often abandoned workers are looked at, while there are any.
    static constexpr int kIntervaloRecolhaMs = 1000;
    // The wait of the destructor when Encerrar was not called.
    static constexpr int kEsperaDestrutorMs = 1000;

    // A request's own handle, for Cancelar. Never kNenhum.
    using Pedido = uint64_t;
    static constexpr Pedido kNenhum = 0;

    explicit ClienteBanco(QObject* parent = nullptr);
    // Encerrar with a short wait; threads still running are let go.
    ~ClienteBanco() override;

    // How to connect, and the deadline of each request in seconds (also the wait for
    // the server's answer at attach). Before the first request.
    void Configurar(ParametrosConexao parametros, int iPrazoSegundos);
    int PrazoSegundos() const { return m_iPrazoSegundos; }

    // Runs `tarefa` on the worker (it may throw). The request's end is one value, given
    // to `fim` on the GUI thread: null when the task ran through, else what it threw.
    // It never comes for a request given up. Throws when no worker is configured or
    // the client was shut down.
    using Fim = std::function<void(std::exception_ptr)>;
    Pedido Executar(TrabalhadorBanco::Tarefa tarefa, Fim fim);
    // Gives up that request only: its end is not reported; a task still queued does
    // not run; a call under way is released, and the next request goes to a fresh
    // worker when this one is still held. A request already ended, given up or
    // unknown: nothing.
    void Cancelar(Pedido pedido);
    // Runs `tarefa` and waits for it while the GUI thread goes on with its events, at
    // most the deadline. Raises what `tarefa` raised, EPrazoBanco at the deadline, and
    // EHalt when the application is asked to quit meanwhile (whatever its exit code).
    void ExecutarEsperando(const std::function<void(ConexaoBanco&)>& tarefa);

    // Fresh workers start with a read-only main transaction from now on.
    void setSomenteLeitura();
    // Closes the connection and ends every worker, waiting at most iMs in all. True
    // when no thread of it is left running. Afterwards no request is pending and
    // Executar throws.
    bool Encerrar(int iMs);

    size_t Abandonados() const { return m_abandonados.size(); }
    // Workers made so far (the first one included).
    int TrabalhadoresCriados() const { return m_iCriados; }

signals:
    // After each task that ran to its end (on the GUI thread).
    void TarefaConcluida();

private:
    // The end of a request, on the GUI thread.
    void Concluiu(Pedido pedido, std::exception_ptr erro);
    void Recolher();
    void NovoTrabalhador();

    // What a worker's thread may still reach after this object is gone: nothing.
    struct Caixa {
        std::mutex mutex;
        ClienteBanco* alvo = nullptr;
    };
    // One request, seen by the GUI thread (Cancelar) and the worker's thread (running
    // it), so that giving it up aborts its own call and no other.
    struct EstadoPedido {
        std::mutex mutex;
        bool bEmCurso = false;
        bool bDesistido = false;
        // Reached only while bEmCurso: its thread is running then, so it exists.
        TrabalhadorBanco* trabalhador = nullptr;
    };
    struct Pendente {
        Fim fim;
        std::shared_ptr<EstadoPedido> estado;
    };

    ParametrosConexao m_parametros;
    int m_iPrazoSegundos = 10;
    std::shared_ptr<Caixa> m_caixa;
    std::unique_ptr<TrabalhadorBanco> m_atual;
    // Given up while its call ran on m_atual; kNenhum once its end came back.
    Pedido m_pedidoRetido = kNenhum;
    std::vector<std::unique_ptr<TrabalhadorBanco>> m_abandonados;
    std::map<Pedido, Pendente> m_pendentes;
    Pedido m_ultimoPedido = kNenhum;
    int m_iCriados = 0;
    QTimer m_recolha;
    bool m_bEncerrado = false;
};
