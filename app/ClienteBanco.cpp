#include "app/ClienteBanco.h"

#include <QEventLoop>
#include <QPointer>
#include <algorithm>

ClienteBanco::ClienteBanco(QObject* parent)
    : QObject(parent)
    , m_caixa(std::make_shared<Caixa>())
{
    m_caixa->alvo = this;
    m_recolha.setInterval(kIntervaloRecolhaMs);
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
    if (!m_bEncerrado)
        Encerrar(kEsperaDestrutorMs);
}

void ClienteBanco::NovoTrabalhador()
{
    m_atual = std::make_unique<TrabalhadorBanco>(m_parametros);
    m_pedidoRetido = kNenhum;
    ++m_iCriados;
}

ClienteBanco::Pedido ClienteBanco::Executar(TrabalhadorBanco::Tarefa tarefa, Fim fim)
{
    if (!m_atual)
        throw Exception(QStringLiteral("Conexão com o banco de dados não configurada"));
    Recolher();
    if (m_pedidoRetido != kNenhum && m_atual->Ocupado() && m_abandonados.size() < kMaxAbandonados) {
        // Abort did not release its call: it ends by itself once the call returns.
        m_atual->Encerrar();
        m_abandonados.push_back(std::move(m_atual));
        m_recolha.start();
        NovoTrabalhador();
    }
    const Pedido pedido = ++m_ultimoPedido;
    auto estado = std::make_shared<EstadoPedido>();
    estado->trabalhador = m_atual.get();
    m_pendentes.emplace(pedido, Pendente { std::move(fim), estado });
    std::shared_ptr<Caixa> caixa = m_caixa;
    m_atual->Enviar([tarefa = std::move(tarefa), caixa, estado, pedido](ConexaoBanco& conexao) {
        bool bRodar = false;
        {
            std::lock_guard trava(estado->mutex);
            bRodar = !estado->bDesistido;
            estado->bEmCurso = bRodar;
        }
        std::exception_ptr erro;
        if (bRodar) {
            try {
                tarefa(conexao);
            } catch (...) {
                erro = std::current_exception();
            }
            std::lock_guard trava(estado->mutex);
            estado->bEmCurso = false;
        }
        std::lock_guard trava(caixa->mutex);
        if (ClienteBanco* alvo = caixa->alvo)
            QMetaObject::invokeMethod(
                alvo, [alvo, pedido, erro] { alvo->Concluiu(pedido, erro); }, Qt::QueuedConnection);
    });
    return pedido;
}

void ClienteBanco::Concluiu(Pedido pedido, std::exception_ptr erro)
{
    if (pedido == m_pedidoRetido)
        m_pedidoRetido = kNenhum;
    emit TarefaConcluida();
    const auto it = m_pendentes.find(pedido);
    if (it == m_pendentes.end())
        return; // given up: the answer is too late
    Fim fim = std::move(it->second.fim);
    m_pendentes.erase(it);
    if (fim)
        fim(erro);
}

void ClienteBanco::Cancelar(Pedido pedido)
{
    const auto it = m_pendentes.find(pedido);
    if (it == m_pendentes.end())
        return;
    const std::shared_ptr<EstadoPedido> estado = std::move(it->second.estado);
    m_pendentes.erase(it);
    // Under the request's lock: its task cannot end and the worker start another
    // request's call, which the abort would then release instead.
    std::lock_guard trava(estado->mutex);
    estado->bDesistido = true;
    if (!estado->bEmCurso)
        return; // still queued: it will not run
    estado->trabalhador->Abortar();
    if (estado->trabalhador == m_atual.get())
        m_pedidoRetido = pedido;
}

void ClienteBanco::ExecutarEsperando(const std::function<void(ConexaoBanco&)>& tarefa)
{
    // What the request's end writes to: shared, so that an end that came late could
    // not reach this frame's locals (it is given up below anyway).
    struct Espera {
        bool bTerminou = false;
        std::exception_ptr erro;
        QPointer<QEventLoop> loop;
    };
    auto espera = std::make_shared<Espera>();
    const Pedido pedido = Executar(tarefa, [espera](std::exception_ptr e) {
        espera->bTerminou = true;
        espera->erro = e;
        if (espera->loop)
            espera->loop->quit();
    });
    bool bPrazo = false;
    if (!espera->bTerminou) {
        QEventLoop loop;
        espera->loop = &loop;
        QTimer prazo;
        prazo.setSingleShot(true);
        connect(&prazo, &QTimer::timeout, &loop, [&loop, &bPrazo] {
            bPrazo = true;
            loop.quit();
        });
        prazo.start(m_iPrazoSegundos * 1000);
        // Left when the request ends, at the deadline, or when the application is
        // asked to quit (QCoreApplication::exit ends every loop, whatever its code).
        loop.exec();
        espera->loop = nullptr;
    }
    if (espera->bTerminou) {
        if (espera->erro)
            std::rethrow_exception(espera->erro);
        return;
    }
    Cancelar(pedido);
    if (bPrazo)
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
    m_bEncerrado = true;
    {
        std::lock_guard trava(m_caixa->mutex);
        m_caixa->alvo = nullptr;
    }
    m_pendentes.clear();
    m_recolha.stop();
    std::vector<std::unique_ptr<TrabalhadorBanco>> todos = std::move(m_abandonados);
    m_abandonados.clear();
    if (m_atual) {
        if (m_pedidoRetido != kNenhum)
            m_atual->Abortar();
        todos.push_back(std::move(m_atual));
    }
    m_pedidoRetido = kNenhum;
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
