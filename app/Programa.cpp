#include "app/Programa.h"

#include "app/AguardarServidor.h"
#include "app/OrigemConsultaBanco.h"
#include "app/StatusPainel.h"
#include "app/untMD.h"
#include "common/Exceptions.h"
#include "common/Registro.h"
#include "gui/ErrorReport.h"
#include "panel/Painel.h"
#include "platform/QuitOnSignal.h"
#include "platform/SoundServerBackend.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace
{

bool restaJanelaAberta()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return true;
    }
    return false;
}

} // namespace

Programa::Programa(TMD& md, ObservadorPainel& observador, QObject* parent)
    : QObject(parent)
    , m_md(md)
    , m_observador(observador)
{
}

Programa::~Programa() = default;

int Programa::Executar()
{
    // The exit is decided here, not by the last window that closes (the configuration
    // dialog, a box, the waiting display).
    QApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, this, &Programa::Comecar);
    const int iCodigoLaco = QApplication::exec();
    // Not decided here: the system's stop request, or a halt inside an event handler
    // (TApplication), left the loop.
    if (m_estado == EstadoPrograma::AguardandoServidor && m_espera)
        m_espera->EncerradaPeloSistema();
    m_estado = EstadoPrograma::Encerrando;
    m_painel.reset();
    m_origem.reset();
    m_espera.reset();
    return m_codigo.value_or(iCodigoLaco);
}

void Programa::Comecar()
{
    // A stop request that came before the loop ran is not lost.
    if (AtenderParadaPendente()) {
        Encerrar(0);
        return;
    }
    TMD::AberturaBanco abertura;
    if (!Etapa([this, &abertura] { abertura = m_md.IniciarAteBanco(); }))
        return;
    m_estado = EstadoPrograma::AguardandoServidor;
    m_espera = std::make_unique<AguardarServidor>(
        [this] { m_md.AbrirBanco(); }, abertura.sServidor, abertura.sBanco, abertura.bAguardar);
    connect(m_espera.get(), &AguardarServidor::Aberto, this, &Programa::BancoAberto);
    connect(m_espera.get(), &AguardarServidor::Falhou, this,
        [this](std::exception_ptr erro) { Etapa([this, erro] { m_md.FalhaAbertura(erro); }); });
    connect(m_espera.get(), &AguardarServidor::Encerrada, this, [this] { Encerrar(0); });
    m_espera->Iniciar();
}

void Programa::BancoAberto()
{
    m_estado = EstadoPrograma::Iniciando;
    if (!Etapa([this] { m_md.ConcluirInicio(); }))
        return;
    Etapa([this] {
        InstallQuitOnSignal(QCoreApplication::instance());
        // Only now, once the panel is sure to run: the check starts the sound system's
        // own thread, which a refusal then never has to take down at exit.
        if (!HasAudioOutput())
            RegistrarEvento(QStringLiteral("Nenhum dispositivo de som encontrado: o alerta "
                                           "sonoro e a voz não serão ouvidos"));
        // The panel gets its rows through the worker and its registration from the
        // data module.
        m_origem
            = std::make_unique<OrigemConsultaBanco>(m_md.clienteBanco(), m_md.recursos.bUmaPorVez);
        m_estado = EstadoPrograma::Exibindo;
        m_painel = TfrmPainelSenha::ExibirForm(
            *m_origem, CadastroDe(m_md), &m_observador, [this](Painel& painel) {
                RegistrarJanelaStatus(&painel.janela);
                // Queued: the window is freed after its close event, not inside it.
                connect(&painel.janela, &TfrmPainelSenha::Fechada, this, &Programa::PainelFechado,
                    Qt::QueuedConnection);
            });
        if (!m_painel->janela.isVisible())
            PainelFechado(); // closed before it was shown
    });
}

void Programa::PainelFechado()
{
    if (m_estado != EstadoPrograma::Exibindo)
        return;
    m_painel.reset();
    m_origem.reset();
    m_estado = EstadoPrograma::Encerrando;
    m_codigo = 0;
    // The panel has been closed and freed. A window still open keeps the program
    // until it is closed too, as before the panel.
    if (restaJanelaAberta()) {
        QApplication::setQuitOnLastWindowClosed(true);
        return;
    }
    QCoreApplication::exit(0);
}

bool Programa::Etapa(const std::function<void()>& etapa)
{
    try {
        etapa();
        return true;
    } catch (const EHalt&) {
        Encerrar(0);
    } catch (...) {
        RegistrarEvento(QStringLiteral("Erro no início: ")
            + TextoExcecao(std::current_exception()).simplified());
        try {
            HandleException(std::current_exception());
        } catch (const EHalt&) {
            Encerrar(0);
            return false;
        }
        Encerrar(1);
    }
    return false;
}

void Programa::Encerrar(int iCodigo)
{
    m_estado = EstadoPrograma::Encerrando;
    if (!m_codigo)
        m_codigo = iCodigo;
    QCoreApplication::exit(*m_codigo);
}
