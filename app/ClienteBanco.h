#pragma once
// The GUI thread's side of the database worker: hands it tasks and gets their end
// back as a queued call, so the GUI thread never waits on the network. A request
// given up (Cancelar: its deadline passed) has its call released with fb_cancel_abort;
// when abort cannot release it, the worker is left to end by itself and a fresh one
// takes the next request. Abandoned workers are few (kMaxAbandonados) and reaped once
// their call returns; a thread is never destroyed while it runs.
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

    explicit ClienteBanco(QObject* parent = nullptr);
    // Encerrar with a short wait; threads still running are let go.
    ~ClienteBanco() override;

    // How to connect, and the deadline of each request in seconds (also the wait for
    // the server's answer at attach). Before the first request.
    void Configurar(ParametrosConexao parametros, int iPrazoSegundos);
    int PrazoSegundos() const { return m_iPrazoSegundos; }

    // Runs `tarefa` on the worker (it may throw); `fim` gets what it threw (null when
    // nothing) on the GUI thread, unless the request was given up first.
    using Fim = std::function<void(std::exception_ptr)>;
    void Executar(TrabalhadorBanco::Tarefa tarefa, Fim fim);
    // Gives up the request under way: its end is not reported and its call is
    // released; the next request goes to a fresh worker when this one is still held.
    void Cancelar();
    // Runs `tarefa` and waits for it while the GUI thread goes on with its events, at
    // most the deadline. Raises what `tarefa` raised, EPrazoBanco at the deadline, and
    // EHalt when the application is asked to quit meanwhile.
    void ExecutarEsperando(const std::function<void(ConexaoBanco&)>& tarefa);

    // Fresh workers start with a read-only main transaction from now on.
    void setSomenteLeitura();
    // Closes the connection and ends every worker, waiting at most iMs in all. True
    // when no thread of it is left running.
    bool Encerrar(int iMs);

    size_t Abandonados() const { return m_abandonados.size(); }
    // Workers made so far (the first one included).
    int TrabalhadoresCriados() const { return m_iCriados; }

signals:
    // After each task that ran to its end (on the GUI thread).
    void TarefaConcluida();

private:
    // The end of a request, on the GUI thread.
    void Concluiu(uint64_t iPedido, std::exception_ptr erro);
    void Recolher();
    void NovoTrabalhador();

    // What a worker's thread may still reach after this object is gone: nothing.
    struct Caixa {
        std::mutex mutex;
        ClienteBanco* alvo = nullptr;
    };

    ParametrosConexao m_parametros;
    int m_iPrazoSegundos = 10;
    std::shared_ptr<Caixa> m_caixa;
    std::unique_ptr<TrabalhadorBanco> m_atual;
    bool m_atualRetido = false; // its last request was given up while running
    std::vector<std::unique_ptr<TrabalhadorBanco>> m_abandonados;
    std::map<uint64_t, Fim> m_pendentes;
    uint64_t m_iUltimoPedido = 0;
    uint64_t m_iPedidoAtual = 0; // the latest one sent, while it runs
    int m_iCriados = 0;
    QTimer m_recolha;
    bool m_encerrado = false;
};
