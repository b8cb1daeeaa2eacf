/*
 * Joins the poll cycle to the window, the alert sound, the call announcement, the exit gesture and
 * an observer of the panel's health. The cycle hands each answer back through MostrarConsulta or
 * MostrarRecusa. There the rows, first passed through the queue of turns when one exists, become a
 * plan; the announcement is told of it, the alert is started and the window is given the result,
 * in that order when a new alert is due. ConsultaInicial runs one poll and waits for it, while the
 * repeating timer runs only from Iniciar on.
 */
#include "panel/ControladorPainel.h"

#include "common/Caminhos.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/Recursos.h"
#include "common/Registro.h"
#include "common/untFuncoes.h"
#include "gui/ErrorReport.h"
#include "panel/AlertaSonoro.h"
#include "panel/AnuncioChamada.h"
#include "panel/FilaChamadas.h"
#include "panel/GestoSaida.h"
#include "panel/MidiaSegura.h"
#include "panel/VigiaProgresso.h"
#include "platform/MediaPlayer.h"

#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <exception>

ControladorPainel::ControladorPainel(VistaPainel& vista, OrigemConsulta& origem,
    const CadastroPainel& cadastro, ObservadorPainel* observador, QObject* parent)
    : QObject(parent)
    , m_vista(vista)
    , m_cadastro(cadastro)
    , m_observador(observador ? observador : &m_observadorNulo)
{
    // The controller is itself the cycle's display, so answers and strip changes come back to the
    // overrides below.
    m_ciclo = new CicloConsulta(&origem, *this, this);
    connect(
        m_ciclo, &CicloConsulta::ConsultaTerminou, this, [this](qint64 iMs, FalhaConsulta falha) {
            m_observador->ConsultaTerminou(iMs, falha);
            emit ConsultaTerminou(iMs, falha);
        });
    // The service manager's watchdog is fed while the cycle keeps deciding, not
    // while the GUI loop merely runs.
    m_vigia = new VigiaProgresso([this] { m_observador->Vivo(); }, [] { return Env::steadyMs(); },
        m_ciclo->prazo() + kFolgaVigiaMs, this);
    connect(m_ciclo, &CicloConsulta::Decidiu, this, [this](DecisaoCiclo d, bool bAtuais) {
        m_observador->Decidiu(d, bAtuais);
        // A box may stay open for as long as nobody clicks it, so that wait is not counted as a
        // stall; every other decision counts as progress.
        if (d == DecisaoCiclo::AguardaOperador)
            m_vigia->AguardandoOperador(true);
        else
            m_vigia->Progrediu();
    });

    m_player = new TMediaPlayer(this);
    m_player->setObjectName(QStringLiteral("Player"));
    m_player->Visible = false;
    // The alert and the announcement are created further down; the lambda reads them only when a
    // notification comes.
    m_player->OnNotify = [this] {
        const AlertaSonoro::Fim fim = m_alerta->Notificar();
        m_anuncio->AvisoDoAlerta(fim.tocarDeNovo, fim.terminou);
    };
    m_alerta = new AlertaSonoro(m_player, this);
    m_alerta->aoProblema = [this] { m_observador->ProblemaAlerta(); };
    m_gesto = new GestoSaida(this);
    connect(m_gesto, &GestoSaida::Confirmada, this, [this] { m_vista.Fechar(); });

    m_anuncio = new AnuncioChamada(this);
    m_anuncio->aoExibir = [this] { m_observador->ChamadaExibida(); };
    m_anuncio->aoDestacar = [this](int iSegundos) { m_vista.Destacar(iSegundos); };
    m_tmrVez = new QTimer(this);
    m_tmrVez->setSingleShot(true);
    connect(m_tmrVez, &QTimer::timeout, this, &ControladorPainel::VezDaFila);

    // ---- the registration, all of it
    m_ciclo->setSql(MontarSQLConsulta(cadastro.iLojaPadrao, cadastro.iPNL_CODIGO));
    m_alerta->setQtdeCadastro(cadastro.iPNL_QTDEALERTA);
    // media copied from Windows keep whatever letter case they had there; a name that
    // would leave its media folder gives no path at all
    if (!Empty(cadastro.sPNL_ALERTA))
        m_alerta->setSom(LocalizarSemCaixa(
            CaminhoMidiaSeguro(Env::exeDir(), QStringLiteral("Alerta"), cadastro.sPNL_ALERTA)));
    // Seconds to milliseconds: 10 becomes 10000. This and the two calls after it pass values on to
    // the cycle, watchdog, announcement, alert and gesture, so they come after all of those are
    // created.
    setPrazoConsulta(cadastro.recursos.iPrazoServidorSegundos * 1000);
    setRecursos(cadastro.recursos);
    setSemOperador(cadastro.recursos.bSemOperador);
}

ControladorPainel::~ControladorPainel() = default;

void ControladorPainel::ConsultaInicial()
{
    // Restored also when the poll raises, so that later alert failures are not taken for the
    // start's.
    const QScopedValueRollback<bool> inicial(m_bConsultaInicial, true);
    m_ciclo->TiqueEsperando();
}

void ControladorPainel::Iniciar()
{
    m_ciclo->timer()->start();
    RegistrarEvento(QStringLiteral("Painel exibido"));
    m_observador->Pronto();
}

void ControladorPainel::CantoEsquerdo()
{
    m_gesto->CantoEsquerdo();
}

void ControladorPainel::CantoDireito()
{
    m_gesto->CantoDireito();
}

void ControladorPainel::JanelaFechada()
{
    m_gesto->Desarmar();
}

const QString& ControladorPainel::alerta() const
{
    return m_alerta->som();
}

void ControladorPainel::setAlerta(const QString& sCaminho)
{
    m_alerta->setSom(sCaminho);
}

int32_t ControladorPainel::qtdeAlerta() const
{
    return m_alerta->qtde();
}

bool ControladorPainel::saidaArmada() const
{
    return m_gesto->armado();
}

void ControladorPainel::setPrazoConsulta(int iMs)
{
    m_ciclo->setPrazo(iMs);
    // The watchdog's limit stays above the poll's deadline by a fixed margin, so a poll that runs
    // to its deadline still reports a decision in time. Change both together.
    m_vigia->setLimite(iMs + kFolgaVigiaMs);
}

void ControladorPainel::setSemOperador(bool b)
{
    m_bSemOperador = b;
    m_ciclo->setSemOperador(b);
    m_alerta->setSemOperador(b);
    m_gesto->setSemOperador(b);
}

void ControladorPainel::setRecursos(const Recursos& r)
{
    m_anuncio->setRecursos(r);
    // A new queue replaces the old one even if one was already in use, so the turns it held are
    // dropped.
    if (r.bUmaPorVez)
        m_fila = std::make_unique<FilaChamadas>(r.iSegundosPorChamada);
    else
        m_fila.reset();
}

bool ControladorPainel::AnuncioEmCurso() const
{
    return m_player->Tocando() || m_anuncio->falando();
}

// Returns false only with an operator and a sound that failed to start, leaving the error in
// `falha` for the caller to raise after the display is updated. Unattended it returns true even
// without sound.
bool ControladorPainel::IniciarAlerta(std::exception_ptr& falha)
{
    if (m_bSemOperador) {
        if (!m_alerta->IniciarSemOperador())
            m_anuncio->AlertaFalhou(); // no sound to wait for
        return true;
    }
    try {
        m_alerta->Iniciar();
        return true;
    } catch (...) {
        m_observador->ProblemaAlerta();
        m_anuncio->AlertaFalhou(); // no sound to wait for
        falha = std::current_exception();
        return false;
    }
}

void ControladorPainel::MostrarConsulta(std::vector<LinhaSenha> linhas)
{
    // Taken before the queue, which may put other rows in place of the ones read; the same goes
    // for seqLida.
    const std::exception_ptr erroSeq = linhas.empty() ? nullptr : linhas.front().erroSeq;
    QuadroChamadas quadro;
    if (!linhas.empty() && !Empty(linhas.front().senha))
        quadro.seqLida = linhas.front().seq;
    std::optional<bool> anunciar; // decided by the turns of a rush, when they are on
    if (m_fila) {
        // This answer works out the next turn afresh, so one still pending from the previous
        // answer is dropped.
        m_tmrVez->stop();
        // Kept as read, not as the queue rearranges them, because VezDaFila passes them through
        // the queue again.
        m_ultimasLinhas = linhas;
        const qint64 agora = Env::now().toMSecsSinceEpoch();
        FilaChamadas::Vez vez = m_fila->Consulta(linhas, agora, AnuncioEmCurso());
        linhas = std::move(vez.linhas);
        anunciar = vez.anunciar;
        // A negative time means no turn to wait for. A turn 3000 ms ahead waits 3000, one already
        // 200 ms late waits 0, and a distant one is cut to the maximum, after which the queue is
        // simply asked again.
        if (vez.msProximaVez >= 0)
            m_tmrVez->start(int(std::clamp<qint64>(vez.msProximaVez - agora, 0, kMaxEsperaVezMs)));
    }
    EntradaConsulta entrada;
    entrada.linhas = std::move(linhas);
    entrada.sAlerta = m_alerta->som();
    entrada.iUltimaChamada = m_iUltimaChamada;
    entrada.iQtdeAlertaCadastro = m_cadastro.iPNL_QTDEALERTA;
    quadro.plano = DecidirConsulta(entrada);
    PlanoConsulta& plano = quadro.plano;
    // With turns on, their decision replaces the plan's, but it still needs a number to call, a
    // sound and a registered count above zero.
    if (anunciar)
        plano.iniciarAlerta = *anunciar && plano.senha1Preenchida && !Empty(m_alerta->som())
            && m_cadastro.iPNL_QTDEALERTA > 0;

    if (!plano.senha1Preenchida) {
        m_vista.MostrarChamadas(quadro);
        m_anuncio->AposConsulta(false, 0, QString(), QString(), false);
        return;
    }
    quadro.seqExibida = entrada.linhas.front().seq;
    // SEN_SEQ serves only the alert's check: a failed read of it (a BIGINT beyond 32
    // bits) ends the poll once the big number is shown, and only with a sound
    if (!Empty(m_alerta->som()) && erroSeq) {
        // Leaving here skips the update of m_iUltimaChamada and the announcement, so this poll
        // does not count as a call handled.
        quadro.iSlots = 1;
        m_vista.MostrarChamadas(quadro);
        std::rethrow_exception(erroSeq);
    }
    // Stored before the sound starts, so a sound that fails does not bring back the previous value
    // at the next poll.
    m_iUltimaChamada = plano.iUltimaChamada;
    // Before IniciarAlerta, which may tell the announcement that there is no sound to wait for;
    // that must refer to this call.
    m_anuncio->AposConsulta(true, entrada.linhas.front().seq, plano.textos[0], plano.infAdicional,
        plano.iniciarAlerta, anunciar);
    std::exception_ptr falhaAlerta;
    if (plano.iniciarAlerta && !IniciarAlerta(falhaAlerta))
        quadro.iSlots = 1; // the poll's error report follows the big number
    m_vista.MostrarChamadas(quadro);
    if (!falhaAlerta)
        return;
    // A missing sound is no reason not to start: the start's poll reports it here, as
    // the timer's report does at any later one, and the panel goes on.
    if (m_bConsultaInicial)
        HandleException(falhaAlerta);
    else
        std::rethrow_exception(falhaAlerta);
}

void ControladorPainel::MostrarRecusa()
{
    m_vista.MostrarRecusa();
}

void ControladorPainel::MostrarFaixa(const QString& sTexto)
{
    m_bFaixaVisivel = true;
    m_vista.MostrarFaixa(sTexto);
    m_observador->FaixaMudou(sTexto, true);
}

void ControladorPainel::EsconderFaixa()
{
    // An unattended panel comes here on each good poll; the flag lets only the first one after a
    // failure reach the window and the observer.
    if (!m_bFaixaVisivel)
        return;
    m_bFaixaVisivel = false;
    m_vista.EsconderFaixa();
    m_observador->FaixaMudou(QString(), false);
}

void ControladorPainel::VezDaFila()
{
    // setRecursos may have removed the queue while this timer was still running.
    if (!m_fila)
        return;
    // A timer's slot: whatever the display raises is reported here, whatever it is.
    try {
        // Passed by value: MostrarConsulta assigns m_ultimasLinhas while working on its own copy.
        // The same rows may give another result, as the queue now sees a later time.
        MostrarConsulta(m_ultimasLinhas);
    } catch (...) {
        if (m_bSemOperador)
            RegistrarEvento(QStringLiteral("Erro na exibição: ")
                + TextoExcecao(std::current_exception()).simplified());
        else
            HandleException(std::current_exception());
    }
}
