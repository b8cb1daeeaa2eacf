#include "panel/CicloConsulta.h"

#include "common/Environment.h"
#include "common/Exceptions.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

DesfechoConsulta DesfechoConsulta::De(ResultadoConsulta resultado, qint64 msDuracao)
{
    DesfechoConsulta d;
    d.msDuracao = msDuracao;
    d.falha = resultado.tipoFalha();
    const auto& f = resultado.falha();
    if (!f) {
        d.linhas = resultado.TomarLinhas();
        return d;
    }
    d.codigo = f->codigo;
    d.bErroDeChave = f->bErroDeChave;
    if (f->excecao) {
        d.tipo = Tipo::Falhou;
        d.erro = f->excecao;
        d.texto = TextoExcecao(f->excecao);
    } else {
        d.tipo = f->tipo == FalhaConsulta::PrazoEsgotado ? Tipo::PrazoPassou : Tipo::Recusou;
        d.texto = f->texto;
    }
    return d;
}

CicloConsulta::CicloConsulta(OrigemConsulta& origem, QObject* parent)
    : QObject(parent)
    , m_origem(origem)
    , m_timer(new QTimer(this))
    , m_tmrPrazo(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmrConsulta"));
    m_timer->setInterval(kIntervaloMs);
    connect(m_timer, &QTimer::timeout, this, &CicloConsulta::Tique);
    m_tmrPrazo->setSingleShot(true);
    m_tmrPrazo->setInterval(m_iPrazoMs);
    connect(m_tmrPrazo, &QTimer::timeout, this, &CicloConsulta::PrazoPassou);
}

CicloConsulta::~CicloConsulta()
{
    // An answer still to come has nowhere to go.
    if (m_bPendente)
        m_origem.Cancelar(m_pedidoOrigem);
}

void CicloConsulta::setPrazo(int iMs)
{
    m_iPrazoMs = iMs;
    m_tmrPrazo->setInterval(iMs);
}

void CicloConsulta::Tique()
{
    Consultar(false);
}

void CicloConsulta::TiqueEsperando()
{
    Consultar(true);
}

void CicloConsulta::Consultar(bool bEsperar)
{
    if (m_bPendente) {
        // One request at a time: this tick is skipped, not queued. Progress only while
        // the request's deadline runs; a request nothing ends is no progress.
        if (m_tmrPrazo->isActive())
            emit TiquePulado();
        return;
    }
    m_timer->stop();
    std::optional<DesfechoConsulta> resposta;
    QEventLoop loop;
    m_respostaEsperada = &resposta;
    m_loopEspera = bEsperar ? &loop : nullptr;
    struct Limpar {
        CicloConsulta* c;
        ~Limpar()
        {
            c->m_respostaEsperada = nullptr;
            c->m_loopEspera = nullptr;
        }
    } limpar { this };

    const uint64_t pedido = ++m_iPedido;
    m_bPendente = true;
    m_msInicioPedido = Env::steadyMs();
    QPointer<CicloConsulta> ciclo(this);
    try {
        const OrigemConsulta::Pedido p
            = m_origem.Pedir(m_sSQL, [ciclo, pedido](ResultadoConsulta r) {
                  if (ciclo)
                      ciclo->Respondeu(pedido, std::move(r));
              });
        if (m_bPendente)
            m_pedidoOrigem = p;
    } catch (...) {
        // The request never left: it is answered here with its error, as a failed poll,
        // so that the cycle goes on.
        Respondeu(pedido, ResultadoConsulta::Excecao(std::current_exception()));
    }
    if (m_bPendente) {
        m_tmrPrazo->start();
        if (!bEsperar)
            return; // the answer comes later
        loop.exec();
        if (!resposta) {
            // The application was asked to quit while the first poll was under way.
            m_origem.Cancelar(m_pedidoOrigem);
            m_bPendente = false;
            m_tmrPrazo->stop();
            throw EHalt {};
        }
    }
    Concluir(std::move(*resposta));
}

void CicloConsulta::Respondeu(uint64_t iPedido, ResultadoConsulta resultado)
{
    if (!m_bPendente || iPedido != m_iPedido)
        return; // its deadline passed: the display has moved on
    m_bPendente = false;
    m_tmrPrazo->stop();
    Entregar(std::move(resultado));
}

void CicloConsulta::PrazoPassou()
{
    if (!m_bPendente)
        return;
    m_bPendente = false;
    m_origem.Cancelar(m_pedidoOrigem);
    Entregar(ResultadoConsulta::Falha(
        FalhaConsulta::PrazoEsgotado, 0, TextoServidorNaoRespondeu((m_iPrazoMs + 999) / 1000)));
}

void CicloConsulta::Entregar(ResultadoConsulta resultado)
{
    DesfechoConsulta desfecho
        = DesfechoConsulta::De(std::move(resultado), Env::steadyMs() - m_msInicioPedido);
    if (m_respostaEsperada) {
        // Handed over where it was asked for, once the source's call returned.
        *m_respostaEsperada = std::move(desfecho);
        if (m_loopEspera)
            m_loopEspera->quit();
        return;
    }
    Concluir(std::move(desfecho));
}

void CicloConsulta::Concluir(DesfechoConsulta desfecho)
{
    // A box opened while it is handled is modal: the timer stays off until it closes.
    // However the handling ends (a fault raised past the controller too), the next
    // poll comes: a kiosk must not stop polling for good.
    struct Religar {
        QTimer* timer;
        ~Religar() { timer->start(); }
    } religar { m_timer };
    emit Consultou(desfecho);
}
