#include "app/TrabalhadorBanco.h"

#include "app/untMD.h"
#include "panel/OrigemConsulta.h"

#include <chrono>

namespace
{
// The client library's connect timeout may run out a little before the whole second:
// a failure this close to it is the timeout.
constexpr int kFolgaPrazoConexaoMs = 250;
} // namespace

EPrazoBanco::EPrazoBanco(int iSegundos)
    : Exception(TextoServidorNaoRespondeu(iSegundos))
{
}

ConexaoBanco::ConexaoBanco(const ParametrosConexao& p)
    : m_iPrazoSegundos(p.iPrazoConexaoSegundos)
{
    db.DatabaseName = p.sBanco;
    db.Params = p.params;
    db.setCodePage(p.codePage);
    db.ConnectTimeout = p.iPrazoConexaoSegundos;
    // Attached first, so it is the connection's default transaction.
    principal.Params = ParametrosTransacaoPrincipal(p.bSomenteLeitura);
    principal.setDefaultDatabase(&db);
    aux.setDefaultDatabase(&db);
}

void ConexaoBanco::Abrir()
{
    const auto inicio = std::chrono::steady_clock::now();
    try {
        db.Open();
    } catch (const EIBInterBaseError&) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - inicio)
                            .count();
        // the client library says "connection rejected" when its connect timeout runs out
        if (m_iPrazoSegundos > 0 && ms >= m_iPrazoSegundos * 1000 - kFolgaPrazoConexaoMs)
            throw EPrazoBanco(m_iPrazoSegundos);
        throw;
    }
}

void ConexaoBanco::Fechar()
{
    for (TIBTransaction* t : { &principal, &aux }) {
        try {
            if (t->InTransaction())
                t->Commit();
        } catch (...) {
            // Nothing is written through these transactions: nothing is lost.
        }
    }
    try {
        db.Close();
    } catch (...) {
        db.dropDeadAttachment();
    }
}

TrabalhadorBanco::TrabalhadorBanco(ParametrosConexao p)
    : m_params(std::move(p))
    , m_thread([this] { Rodar(); })
{
}

TrabalhadorBanco::~TrabalhadorBanco()
{
    Encerrar();
    if (m_thread.joinable())
        m_thread.join();
}

void TrabalhadorBanco::Enviar(Tarefa tarefa)
{
    {
        std::lock_guard trava(m_mutex);
        m_fila.push_back(std::move(tarefa));
    }
    m_cv.notify_one();
}

void TrabalhadorBanco::Abortar()
{
    // Under the lock, so that the connection cannot be destroyed meanwhile.
    std::lock_guard trava(m_mutex);
    if (m_db)
        m_db->AbortOperation();
}

void TrabalhadorBanco::Encerrar()
{
    {
        std::lock_guard trava(m_mutex);
        m_bEncerrar = true;
    }
    m_cv.notify_one();
}

bool TrabalhadorBanco::Ocupado() const
{
    std::lock_guard trava(m_mutex);
    return m_bEmTarefa || !m_fila.empty();
}

bool TrabalhadorBanco::EsperarFim(int iMs)
{
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(iMs);
    while (!Terminou()) {
        if (std::chrono::steady_clock::now() >= fim)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void TrabalhadorBanco::Soltar()
{
    if (m_thread.joinable())
        m_thread.detach();
}

void TrabalhadorBanco::Rodar()
{
    {
        ConexaoBanco conexao(m_params);
        {
            std::lock_guard trava(m_mutex);
            m_db = &conexao.db;
        }
        for (;;) {
            Tarefa tarefa;
            {
                std::unique_lock trava(m_mutex);
                m_bEmTarefa = false;
                m_cv.wait(trava, [this] { return !m_fila.empty() || m_bEncerrar; });
                if (m_fila.empty())
                    break;
                tarefa = std::move(m_fila.front());
                m_fila.pop_front();
                m_bEmTarefa = true;
            }
            tarefa(conexao);
        }
        // Closed while Abortar can still reach it: a detach on a silent link waits
        // like any other call.
        conexao.Fechar();
        std::lock_guard trava(m_mutex);
        m_db = nullptr;
    }
    m_bTerminou = true;
}
