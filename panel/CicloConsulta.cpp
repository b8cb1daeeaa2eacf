#include "panel/CicloConsulta.h"

#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/Registro.h"
#include "gui/Boxes.h"
#include "gui/ErrorReport.h"
#include "panel/DecisaoConsulta.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace
{

// Switches the poll timer on when it goes out of scope, however the tick ended.
class ReligarTimer
{
public:
    explicit ReligarTimer(QTimer* t, bool bAtivo = true)
        : m_timer(bAtivo ? t : nullptr)
    {
    }
    ~ReligarTimer()
    {
        if (m_timer)
            m_timer->start();
    }
    ReligarTimer(const ReligarTimer&) = delete;
    ReligarTimer& operator=(const ReligarTimer&) = delete;

private:
    QTimer* m_timer;
};

} // namespace

CicloConsulta::CicloConsulta(OrigemConsulta* origem, VistaConsulta& vista, QObject* parent)
    : QObject(parent)
    , m_origem(origem)
    , m_vista(vista)
    , m_timer(new QTimer(this))
    , m_tmrPrazo(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmrConsulta"));
    m_timer->setInterval(kIntervaloMs);
    connect(m_timer, &QTimer::timeout, this, &CicloConsulta::TimerDisparou);
    m_tmrPrazo->setSingleShot(true);
    m_tmrPrazo->setInterval(m_iPrazoMs);
    connect(m_tmrPrazo, &QTimer::timeout, this, &CicloConsulta::PrazoPassou);
}

CicloConsulta::~CicloConsulta()
{
    // An answer still to come has nowhere to go.
    if (m_bPendente && m_origem)
        m_origem->Cancelar(m_pedidoOrigem);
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
            emit Decidiu(DecisaoCiclo::PedidoEmCurso, m_bRespondeu);
        return;
    }
    m_timer->stop();
    if (!m_origem) {
        ReligarTimer religar(m_timer, !m_bNoTique);
        throw Exception(QStringLiteral("Painel sem origem de consulta"));
    }
    std::optional<ResultadoConsulta> resposta;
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
            = m_origem->Pedir(m_sSQL, [ciclo, pedido](ResultadoConsulta r) {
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
            m_origem->Cancelar(m_pedidoOrigem);
            m_bPendente = false;
            m_tmrPrazo->stop();
            throw EHalt {};
        }
    }
    // Inside the timer's tick the timer goes on after the error report, not before.
    ReligarTimer religar(m_timer, !m_bNoTique);
    Decidir(std::move(*resposta));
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
    m_origem->Cancelar(m_pedidoOrigem);
    Entregar(ResultadoConsulta::Falha(
        FalhaConsulta::PrazoEsgotado, 0, TextoServidorNaoRespondeu((m_iPrazoMs + 999) / 1000)));
}

void CicloConsulta::Entregar(ResultadoConsulta resultado)
{
    // How each poll went is also the status endpoint's business.
    const qint64 duracao = Env::steadyMs() - m_msInicioPedido;
    const FalhaConsulta falha = resultado.tipoFalha();
    m_bRespondeu = falha == FalhaConsulta::Nenhuma;
    emit ConsultaTerminou(duracao, falha);
    if (m_respostaEsperada) {
        *m_respostaEsperada = std::move(resultado);
        if (m_loopEspera)
            m_loopEspera->quit();
        return;
    }
    RespostaAtrasada(std::move(resultado));
}

void CicloConsulta::RespostaAtrasada(ResultadoConsulta resultado)
{
    // An error box is modal inside the tick: the timer stays off until it closes.
    ReligarTimer religar(m_timer);
    // Whatever escapes goes to the error report: nothing leaves a timer's slot.
    Guarded([this, &resultado] { Decidir(std::move(resultado)); });
}

void CicloConsulta::TimerDisparou()
{
    // The error box is modal inside the tick: the timer stays off until it closes.
    m_bNoTique = true;
    Guarded([this] { Tique(); });
    m_bNoTique = false;
    if (!m_bPendente)
        m_timer->start();
}

void CicloConsulta::Decidir(ResultadoConsulta resultado)
{
    // The decision is reported however the handling ended: an error raised here is
    // handled by the caller (the error report, or the start's own).
    DecisaoCiclo decisao = DecisaoCiclo::Exibida;
    if (resultado.tipoFalha() == FalhaConsulta::PrazoEsgotado)
        decisao = DecisaoCiclo::PrazoPassou;
    else if (!resultado.ok())
        decisao = DecisaoCiclo::FalhaTratada;
    const bool bRespondeu = resultado.ok();
    if (!m_bSemOperador)
        emit Decidiu(DecisaoCiclo::AguardaOperador, m_bRespondeu); // a box may open
    try {
        TratarResposta(std::move(resultado));
    } catch (...) {
        // The caller reports it in a box, which waits for the operator; the calls
        // shown are not current.
        emit Decidiu(DecisaoCiclo::AguardaOperador, false);
        throw;
    }
    emit Decidiu(decisao, bRespondeu);
}

void CicloConsulta::TratarResposta(ResultadoConsulta resultado)
{
    if (m_bSemOperador)
        TratarSemOperador(std::move(resultado));
    else
        TratarComOperador(std::move(resultado));
}

void CicloConsulta::TratarComOperador(ResultadoConsulta resultado)
{
    if (const auto& falha = resultado.falha()) {
        if (falha->excecao)
            std::rethrow_exception(falha->excecao); // before anything on the display changed
        // The engine refused the poll, or the server did not answer in time: its box,
        // then the tick ends on the missing column, with the arrows hidden and the
        // other slots as they were.
        if (falha->tipo == FalhaConsulta::PrazoEsgotado)
            Boxes::Plain(falha->texto);
        else if (const auto texto
            = TextoFalhaConsulta(falha->bErroDeChave, falha->codigo, falha->texto))
            Boxes::Plain(*texto);
        m_vista.MostrarRecusa();
        throw Exception(TextoCampoAusente());
    }
    m_vista.MostrarConsulta(resultado.TomarLinhas());
}

void CicloConsulta::TratarSemOperador(ResultadoConsulta resultado)
{
    const qint64 agora = Env::steadyMs();
    QString falha;
    if (const auto& f = resultado.falha())
        falha = f->excecao       ? TextoExcecao(f->excecao)
            : f->texto.isEmpty() ? QStringLiteral("erro do banco de dados")
                                 : f->texto;
    if (!falha.isEmpty()) {
        // The last good calls stay on screen; the strip says since when.
        const QString linha = m_conexao.Falhou(agora, falha);
        if (!linha.isEmpty())
            RegistrarEvento(linha);
        m_vista.MostrarFaixa(m_conexao.TextoFaixa(agora));
        return;
    }
    const QString linha = m_conexao.Respondeu(agora);
    if (!linha.isEmpty())
        RegistrarEvento(linha);
    try {
        m_vista.EsconderFaixa();
        m_vista.MostrarConsulta(resultado.TomarLinhas());
    } catch (...) {
        RegistrarEvento(QStringLiteral("Erro na consulta: ")
            + TextoExcecao(std::current_exception()).simplified());
    }
}
