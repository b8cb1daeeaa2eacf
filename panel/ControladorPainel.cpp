#include "panel/ControladorPainel.h"

#include "common/Caminhos.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/Recursos.h"
#include "common/Registro.h"
#include "common/untFuncoes.h"
#include "gui/Boxes.h"
#include "gui/ErrorReport.h"
#include "panel/AlertaSonoro.h"
#include "panel/AnuncioChamada.h"
#include "panel/DecisaoConsulta.h"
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
    const CadastroPainel& cadastro, ObservadorPainel* observador)
    : m_vista(vista)
    , m_cadastro(cadastro)
    , m_observador(observador ? observador : &m_observadorNulo)
{
    m_ciclo = new CicloConsulta(origem, this);
    connect(m_ciclo, &CicloConsulta::Consultou, this, &ControladorPainel::Consultou);
    connect(m_ciclo, &CicloConsulta::TiquePulado, this,
        [this] { Decidir(DecisaoCiclo::PedidoEmCurso, m_bRespondeu); });
    // The service manager's watchdog is fed while the cycle keeps deciding, not
    // while the GUI loop merely runs.
    m_vigia = new VigiaProgresso([this] { m_observador->Vivo(); }, [] { return Env::steadyMs(); },
        m_ciclo->prazo() + kFolgaVigiaMs, this);

    m_player = new TMediaPlayer(this);
    m_player->setObjectName(QStringLiteral("Player"));
    m_player->Visible = false;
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
    m_tmrVez->setObjectName(QStringLiteral("tmrVez"));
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
    // ---- [Recursos]: the poll's deadline, who is there to answer, the announcement's
    // voice and highlight, calls one at a time
    const Recursos& r = cadastro.recursos;
    const int iPrazoMs = r.iPrazoServidorSegundos * 1000;
    m_ciclo->setPrazo(iPrazoMs);
    m_vigia->setLimite(iPrazoMs + kFolgaVigiaMs);
    m_bSemOperador = r.bSemOperador;
    m_alerta->setSemOperador(r.bSemOperador);
    m_gesto->setSemOperador(r.bSemOperador);
    m_anuncio->setRecursos(r);
    if (r.bUmaPorVez)
        m_fila = std::make_unique<FilaChamadas>(r.iSegundosPorChamada);
}

ControladorPainel::~ControladorPainel() = default;

void ControladorPainel::ConsultaInicial()
{
    std::optional<RelatoConsulta> relato;
    {
        const QScopedValueRollback<std::optional<RelatoConsulta>*> inicial(
            m_relatoInicial, &relato);
        m_ciclo->TiqueEsperando();
    }
    if (relato && relato->erro)
        std::rethrow_exception(relato->erro);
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

bool ControladorPainel::AnuncioEmCurso() const
{
    return m_player->Tocando() || m_anuncio->falando();
}

void ControladorPainel::Consultou(const DesfechoConsulta& desfecho)
{
    m_observador->ConsultaTerminou(desfecho.msDuracao, desfecho.falha);
    m_bRespondeu = desfecho.respondeu();
    DecisaoCiclo decisao = DecisaoCiclo::Exibida;
    if (desfecho.tipo == DesfechoConsulta::Tipo::PrazoPassou)
        decisao = DecisaoCiclo::PrazoPassou;
    else if (!desfecho.respondeu())
        decisao = DecisaoCiclo::FalhaTratada;

    if (m_bSemOperador) {
        Relatar(MostrarSemOperador(desfecho));
        Decidir(decisao, m_bRespondeu);
        return;
    }
    Decidir(DecisaoCiclo::AguardaOperador, m_bRespondeu); // a box may open
    const RelatoConsulta relato = MostrarComOperador(desfecho);
    if (relato.vazio()) {
        Decidir(decisao, m_bRespondeu);
        return;
    }
    if (m_relatoInicial && relato.bAlerta) {
        // A missing sound is no reason not to start: the start's poll reports it here,
        // as any later poll does, and the panel goes on.
        Relatar(relato);
        Decidir(decisao, m_bRespondeu);
        return;
    }
    // The report's box waits for the operator; the calls shown are not current.
    Decidir(DecisaoCiclo::AguardaOperador, false);
    if (m_relatoInicial)
        *m_relatoInicial = relato; // the start's caller reports it
    else
        Relatar(relato);
}

RelatoConsulta ControladorPainel::MostrarComOperador(const DesfechoConsulta& desfecho)
{
    switch (desfecho.tipo) {
    case DesfechoConsulta::Tipo::Respondeu:
        return MostrarConsulta(desfecho.linhas);
    case DesfechoConsulta::Tipo::Falhou:
        return RelatoConsulta::Caixa(desfecho.erro); // before anything on the display changed
    case DesfechoConsulta::Tipo::PrazoPassou:
        Boxes::Plain(desfecho.texto);
        break;
    case DesfechoConsulta::Tipo::Recusou:
        if (const auto texto
            = TextoFalhaConsulta(desfecho.bErroDeChave, desfecho.codigo, desfecho.texto))
            Boxes::Plain(*texto);
        break;
    }
    // The refused poll's own box, then the poll ends on the missing column, with the
    // arrows hidden and the slots as they were.
    m_vista.MostrarRecusa();
    return RelatoConsulta::Caixa(std::make_exception_ptr(Exception(TextoCampoAusente())));
}

RelatoConsulta ControladorPainel::MostrarSemOperador(const DesfechoConsulta& desfecho)
{
    const qint64 agora = Env::steadyMs();
    QString falha;
    if (!desfecho.respondeu())
        falha = desfecho.tipo == DesfechoConsulta::Tipo::Falhou || !desfecho.texto.isEmpty()
            ? desfecho.texto
            : QStringLiteral("erro do banco de dados");
    if (!falha.isEmpty()) {
        // The last good calls stay on screen; the strip says since when.
        const QString linha = m_conexao.Falhou(agora, falha);
        if (!linha.isEmpty())
            RegistrarEvento(linha);
        MostrarFaixa(m_conexao.TextoFaixa(agora));
        return {};
    }
    const QString linha = m_conexao.Respondeu(agora);
    if (!linha.isEmpty())
        RegistrarEvento(linha);
    EsconderFaixa();
    const RelatoConsulta relato = MostrarConsulta(desfecho.linhas);
    if (!relato.erro)
        return {};
    return RelatoConsulta::Registro(
        QStringLiteral("Erro na consulta: ") + TextoExcecao(relato.erro).simplified());
}

void ControladorPainel::Relatar(const RelatoConsulta& relato)
{
    if (relato.erro)
        HandleException(relato.erro);
    if (!relato.sRegistro.isEmpty())
        RegistrarEvento(relato.sRegistro);
}

void ControladorPainel::Decidir(DecisaoCiclo decisao, bool bChamadasAtuais)
{
    m_observador->Decidiu(decisao, bChamadasAtuais);
    if (decisao == DecisaoCiclo::AguardaOperador)
        m_vigia->AguardandoOperador(true);
    else
        m_vigia->Progrediu();
}

std::exception_ptr ControladorPainel::IniciarAlerta()
{
    if (m_bSemOperador) {
        if (!m_alerta->IniciarSemOperador())
            m_anuncio->AlertaFalhou(); // no sound to wait for
        return nullptr;
    }
    try {
        m_alerta->Iniciar();
        return nullptr;
    } catch (...) {
        m_observador->ProblemaAlerta();
        m_anuncio->AlertaFalhou(); // no sound to wait for
        return std::current_exception();
    }
}

RelatoConsulta ControladorPainel::MostrarConsulta(std::vector<LinhaSenha> linhas)
{
    const std::exception_ptr erroSeq = linhas.empty() ? nullptr : linhas.front().erroSeq;
    QuadroChamadas quadro;
    if (!linhas.empty() && !Empty(linhas.front().senha))
        quadro.seqLida = linhas.front().seq;
    std::optional<bool> anunciar; // decided by the turns of a rush, when they are on
    if (m_fila) {
        m_tmrVez->stop();
        m_ultimasLinhas = linhas;
        const qint64 agora = Env::now().toMSecsSinceEpoch();
        FilaChamadas::Vez vez = m_fila->Consulta(linhas, agora, AnuncioEmCurso());
        linhas = std::move(vez.linhas);
        anunciar = vez.anunciar;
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
    if (anunciar)
        plano.iniciarAlerta = *anunciar && plano.senha1Preenchida && !Empty(m_alerta->som())
            && m_cadastro.iPNL_QTDEALERTA > 0;

    if (!plano.senha1Preenchida) {
        m_vista.MostrarChamadas(quadro);
        m_anuncio->AposConsulta(false, 0, QString(), QString(), false);
        return {};
    }
    quadro.seqExibida = entrada.linhas.front().seq;
    // SEN_SEQ serves only the alert's check: a failed read of it (a BIGINT beyond 32
    // bits) ends the poll once the big number is shown, and only with a sound
    if (!Empty(m_alerta->som()) && erroSeq) {
        quadro.bSoPrimeira = true;
        m_vista.MostrarChamadas(quadro);
        return RelatoConsulta::Caixa(erroSeq);
    }
    m_iUltimaChamada = plano.iUltimaChamada;
    m_anuncio->AposConsulta(true, entrada.linhas.front().seq, plano.textos[0], plano.infAdicional,
        plano.iniciarAlerta, anunciar);
    const std::exception_ptr falhaAlerta = plano.iniciarAlerta ? IniciarAlerta() : nullptr;
    // a failed alert's report follows the big number
    quadro.bSoPrimeira = falhaAlerta != nullptr;
    m_vista.MostrarChamadas(quadro);
    return RelatoConsulta::Caixa(falhaAlerta, falhaAlerta != nullptr);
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
    if (!m_fila)
        return;
    const RelatoConsulta relato = MostrarConsulta(m_ultimasLinhas);
    if (!relato.erro)
        return;
    if (m_bSemOperador)
        RegistrarEvento(
            QStringLiteral("Erro na exibição: ") + TextoExcecao(relato.erro).simplified());
    else
        HandleException(relato.erro);
}
