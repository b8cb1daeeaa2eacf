#include "app/ClienteBanco.h"

#include <QEventLoop>
#include <algorithm>

namespace
{
constexpr int kTerminou = 1;
constexpr int kPrazo = 2;
} // namespace

ClienteBanco::ClienteBanco(QObject* parent)
    : QObject(parent)
    , m_caixa(std::make_shared<Caixa>())
{
    m_caixa->alvo = this;
    m_recolha.setInterval(1000);
    connect(&m_recolha, &QTimer::timeout, this, &ClienteBanco::Recolher);
}

void ClienteBanco::Configurar(ParametrosConexao parametros, int iPrazoSegundos)
{
    m_parametros = std::move(parametros);
    m_iPrazoSegundos = iPrazoSegundos;
    m_parametros.iPrazoConexaoSegundos = iPrazoSegundos;
    if (m_atual && !m_atual->Ocupado())
        m_atual.reset(); // joins at once: it has nothing to do
    if (m_atual) {
        m_atual->Encerrar();
        m_abandonados.push_back(std::move(m_atual));
        m_recolha.start();
    }
    NovoTrabalhador();
}

ClienteBanco::~ClienteBanco()
{
    if (!m_encerrado)
        Encerrar(1000);
}

void ClienteBanco::NovoTrabalhador()
{
    m_atual = std::make_unique<TrabalhadorBanco>(m_parametros);
    m_atualRetido = false;
    ++m_iCriados;
}

void ClienteBanco::Executar(TrabalhadorBanco::Tarefa tarefa, Fim fim)
{
    if (!m_atual)
        throw Exception(QStringLiteral("Conexão com o banco de dados não configurada"));
    Recolher();
    if (m_atualRetido && m_atual->Ocupado() && m_abandonados.size() < kMaxAbandonados) {
        // Abort did not release its call: it ends by itself once the call returns.
        m_atual->Encerrar();
        m_abandonados.push_back(std::move(m_atual));
        m_recolha.start();
        NovoTrabalhador();
    }
    const uint64_t pedido = ++m_iUltimoPedido;
    m_pendentes.emplace(pedido, std::move(fim));
    m_iPedidoAtual = pedido;
    std::shared_ptr<Caixa> caixa = m_caixa;
    m_atual->Enviar([tarefa = std::move(tarefa), caixa, pedido](ConexaoBanco& conexao) {
        std::exception_ptr erro;
        try {
            tarefa(conexao);
        } catch (...) {
            erro = std::current_exception();
        }
        std::lock_guard trava(caixa->mutex);
        if (ClienteBanco* alvo = caixa->alvo)
            QMetaObject::invokeMethod(
                alvo, [alvo, pedido, erro] { alvo->Concluiu(pedido, erro); }, Qt::QueuedConnection);
    });
}

void ClienteBanco::Concluiu(uint64_t iPedido, std::exception_ptr erro)
{
    if (iPedido == m_iPedidoAtual) {
        m_iPedidoAtual = 0;
        m_atualRetido = false;
    }
    emit TarefaConcluida();
    const auto it = m_pendentes.find(iPedido);
    if (it == m_pendentes.end())
        return; // given up: the answer is too late
    Fim fim = std::move(it->second);
    m_pendentes.erase(it);
    if (fim)
        fim(erro);
}

void ClienteBanco::Cancelar()
{
    if (m_iPedidoAtual == 0)
        return;
    m_pendentes.erase(m_iPedidoAtual);
    m_iPedidoAtual = 0;
    m_atualRetido = true;
    m_atual->Abortar();
}

void ClienteBanco::ExecutarEsperando(const std::function<void(ConexaoBanco&)>& tarefa)
{
    QEventLoop loop;
    bool terminou = false;
    std::exception_ptr erro;
    Executar(tarefa, [&](std::exception_ptr e) {
        erro = e;
        terminou = true;
        loop.exit(kTerminou);
    });
    QTimer prazo;
    prazo.setSingleShot(true);
    connect(&prazo, &QTimer::timeout, &loop, [&loop] { loop.exit(kPrazo); });
    prazo.start(m_iPrazoSegundos * 1000);
    const int r = terminou ? kTerminou : loop.exec();
    if (terminou || r == kTerminou) {
        if (erro)
            std::rethrow_exception(erro);
        return;
    }
    Cancelar();
    if (r == kPrazo)
        throw EPrazoBanco(m_iPrazoSegundos);
    throw EHalt {}; // the application was asked to quit
}

void ClienteBanco::setSomenteLeitura()
{
    m_parametros.bSomenteLeitura = true;
}

void ClienteBanco::Recolher()
{
    std::erase_if(
        m_abandonados, [](const std::unique_ptr<TrabalhadorBanco>& t) { return t->Terminou(); });
    if (m_abandonados.empty())
        m_recolha.stop();
}

bool ClienteBanco::Encerrar(int iMs)
{
    m_encerrado = true;
    {
        std::lock_guard trava(m_caixa->mutex);
        m_caixa->alvo = nullptr;
    }
    m_pendentes.clear();
    m_recolha.stop();
    std::vector<std::unique_ptr<TrabalhadorBanco>> todos = std::move(m_abandonados);
    m_abandonados.clear();
    if (m_atual) {
        if (m_atualRetido)
            m_atual->Abortar();
        todos.push_back(std::move(m_atual));
    }
    for (auto& t : todos)
        t->Encerrar();
    // The detach of a healthy connection takes milliseconds; a call on a silent link
    // is released by abort once half the time has passed.
    const int n = std::max(1, int(todos.size()));
    const int metade = iMs / 2;
    bool todosTerminaram = true;
    for (auto& t : todos)
        if (!t->EsperarFim(metade / n))
            t->Abortar();
    for (auto& t : todos)
        if (!t->EsperarFim((iMs - metade) / n))
            todosTerminaram = false;
    for (auto& t : todos) {
        if (t->Terminou())
            continue;
        t->Soltar();
        (void)t.release(); // its thread still uses it
    }
    return todosTerminaram;
}
