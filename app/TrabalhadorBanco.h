#pragma once
// The panel's database work off the GUI thread: one thread that owns its own
// connection (one attachment, the data module's two transactions) and runs tasks on
// it, one at a time, in the order they came. A call stuck on a silent link is released
// from another thread with Abortar; a worker whose call abort cannot release (blocked
// in connect() or a send) is left to end by itself (ClienteBanco).
#include "common/Exceptions.h"
#include "database/IBX.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A request to the database server that did not answer within its deadline.
class EPrazoBanco : public Exception
{
public:
    explicit EPrazoBanco(int iSegundos);
};

// How a worker connects.
struct ParametrosConexao {
    QString sBanco; // "server:path"
    QStringList params; // "user_name=...", "password=..."
    QByteArray codePage = "WINDOWS-1252";
    // The wait for the server's answer once TCP is up (isc_dpb_connect_timeout);
    // 0: the client library's own.
    int iPrazoConexaoSegundos = 0;
    // The main transaction is read-only (once the registration is loaded).
    bool bSomenteLeitura = false;
};

// The connection of one worker, made and destroyed on its thread.
struct ConexaoBanco {
    explicit ConexaoBanco(const ParametrosConexao& p);
    ~ConexaoBanco() { Fechar(); }
    // Attaches. A server that accepts the connection and then says nothing until the
    // connect timeout is a silent link: EPrazoBanco; other failures as the client
    // library gives them.
    void Abrir();
    // Commits what is open and detaches, silently.
    void Fechar();
    TIBDatabase db;
    TIBTransaction principal; // the default one: the poll's
    TIBTransaction aux; // the registration load's

private:
    int m_iPrazoSegundos = 0;
};

class TrabalhadorBanco
{
public:
    // A task must not throw.
    using Tarefa = std::function<void(ConexaoBanco&)>;

    explicit TrabalhadorBanco(ParametrosConexao p);
    // Only for a worker that has ended (Terminou) or will end at once: asks it to end
    // and joins it.
    ~TrabalhadorBanco();
    TrabalhadorBanco(const TrabalhadorBanco&) = delete;
    TrabalhadorBanco& operator=(const TrabalhadorBanco&) = delete;

    void Enviar(Tarefa tarefa);
    // Releases the call under way (fb_cancel_abort); the attachment is gone
    // afterwards and the next task attaches afresh. Any thread.
    void Abortar();
    // No more tasks: the thread runs those queued, detaches and ends.
    void Encerrar();
    // A task is queued or running.
    bool Ocupado() const;
    // The thread has ended: destroying the worker does not wait.
    bool Terminou() const { return m_bTerminou.load(); }
    // Waits up to iMs for the thread to end; true when it has.
    bool EsperarFim(int iMs);
    // Lets the thread run on by itself; the object must then live as long as the
    // process (the thread uses it).
    void Soltar();

private:
    void Rodar();

    const ParametrosConexao m_params;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Tarefa> m_fila;
    bool m_bEmTarefa = false;
    bool m_bEncerrar = false;
    TIBDatabase* m_db = nullptr; // while the thread holds its connection
    std::atomic<bool> m_bTerminou { false };
    std::thread m_thread;
};
