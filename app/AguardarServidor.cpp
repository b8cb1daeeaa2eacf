#include "app/AguardarServidor.h"

#include "app/ClienteBanco.h"
#include "app/EsperaServidor.h"
#include "common/Duracao.h"
#include "common/Exceptions.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "database/ErrosBanco.h"
#include "database/IBX.h"
#include "dialogs/untAguardandoServidor.h"
#include "dialogs/untConfirmar.h"
#include "platform/AvisoServico.h"
#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <optional>
#include <utility>

namespace
{

// Why a failure is worth waiting out, for the log and for the screen.
struct Motivo {
    QString linha;
    QString tela;
};

// Worth waiting out: a failure to open that may pass by itself, or a server that did
// not answer within the deadline (a silent link). The client's own text (it may carry
// the database's path) goes only to the log; the screen gets a sentence of its own.
std::optional<Motivo> MotivoParaEsperar(std::exception_ptr erro, bool bSemOperador)
{
    if (!bSemOperador)
        return std::nullopt;
    try {
        std::rethrow_exception(erro);
    } catch (const EIBInterBaseError& e) {
        if (!FalhaAberturaPassageira(e.IBErrorCode(), e.Message()))
            return std::nullopt;
        return Motivo { e.Message().simplified(), MotivoNaTela(e.IBErrorCode()) };
    } catch (const EPrazoBanco& e) {
        return Motivo { e.Message().simplified(), e.Message() };
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

AguardarServidor::AguardarServidor(std::function<void()> abrir, QString sServidor, QString sBanco,
    bool bSemOperador, QObject* parent)
    : QObject(parent)
    , m_abrir(std::move(abrir))
    , m_sServidor(std::move(sServidor))
    , m_sBanco(std::move(sBanco))
    , m_bSemOperador(bSemOperador)
{
    m_segundo.setSingleShot(true);
    // Whole seconds, as the countdown shows them (a coarse timer may fire 5 % early).
    m_segundo.setTimerType(Qt::PreciseTimer);
    connect(&m_segundo, &QTimer::timeout, this, &AguardarServidor::Segundo);
}

AguardarServidor::~AguardarServidor()
{
    OcultarTela();
}

// The health report says whether the waiting display is up, however this ends.
void AguardarServidor::OcultarTela()
{
    if (!m_tela)
        return;
    if (m_tela->isVisible())
        SaudePainel().DefinirEsperaVisivel(false);
    m_tela->hide();
}

void AguardarServidor::Iniciar()
{
    Tentar();
}

void AguardarServidor::EncerradaPeloSistema()
{
    if (!m_bTerminou && Contando())
        RegistrarEvento(QStringLiteral("Espera pelo servidor encerrada por pedido do sistema"));
    m_bTerminou = true;
    m_segundo.stop();
}

void AguardarServidor::Tentar()
{
    ++m_iTentativa;
    try {
        m_abrir();
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        if (const std::optional<Motivo> motivo = MotivoParaEsperar(erro, m_bSemOperador)) {
            Esperar(motivo->tela, motivo->linha);
            return;
        }
        m_bTerminou = true;
        // The failure's box, if any, comes over what was there before.
        OcultarTela();
        m_tela.reset();
        emit Falhou(erro);
        return;
    }
    if (m_tela) {
        SaudePainel().DefinirEstado(EstadoPainel::Iniciando);
        RegistrarEvento(QStringLiteral("Banco de dados aberto após ")
            + TextoDuracao((m_espera.elapsed() + 500) / 1000) + QStringLiteral(" de espera"));
        AvisarServicoEstado(QStringLiteral("Iniciando"));
        OcultarTela();
        m_tela.reset();
    }
    m_bTerminou = true;
    emit Aberto();
}

void AguardarServidor::Esperar(const QString& motivoTela, const QString& motivoLinha)
{
    if (!m_tela) {
        m_espera.start();
        m_tela = std::make_unique<TfrmAguardandoServidor>();
        m_tela->Preparar(m_sServidor, m_sBanco);
        connect(m_tela.get(), &TfrmAguardandoServidor::SaidaPedida, this,
            &AguardarServidor::SaidaPedida);
        m_tela->show();
        SaudePainel().DefinirEstado(EstadoPainel::AguardandoServidor);
        SaudePainel().DefinirEsperaVisivel(true);
        RegistrarEvento(QStringLiteral("Aguardando o servidor do banco de dados ") + m_sBanco
            + QStringLiteral(": ") + motivoLinha);
        AvisarServicoEstado(QStringLiteral("Aguardando o servidor do banco de dados"));
    } else if (motivoLinha != m_ultimoMotivo) {
        RegistrarEvento(QStringLiteral("Ainda sem o banco de dados: ") + motivoLinha);
    }
    m_ultimoMotivo = motivoLinha;
    m_tela->MostrarMotivo(motivoTela);
    // A failed attach may have put the client library's own handlers back.
    InstallQuitOnSignal(QCoreApplication::instance());
    m_iRestantes = SegundosAteNovaTentativa(m_iTentativa);
    m_tela->MostrarContagem(TextoContagem(m_iRestantes));
    m_segundo.start(1000);
}

void AguardarServidor::Segundo()
{
    if (m_bTerminou)
        return;
    // The exit question holds the countdown: the next second starts once it is answered.
    if (m_bPerguntando) {
        m_bSegundoPendente = true;
        return;
    }
    m_bSegundoPendente = false;
    if (--m_iRestantes > 0) {
        m_tela->MostrarContagem(TextoContagem(m_iRestantes));
        m_segundo.start(1000);
        return;
    }
    m_tela->MostrarContagem(TextoContagem(0));
    QCoreApplication::processEvents(); // "Tentando conectar…" is seen during the try
    Tentar();
}

// Only while counting down: clicks during a try wait for nobody.
void AguardarServidor::SaidaPedida()
{
    if (m_bTerminou || m_bPerguntando || !Contando())
        return;
    m_bPerguntando = true;
    const int iPedidos = PedidosDeParada();
    // unanswered, it closes as "Cancelar"
    const bool bSair = Confirmar(
        QStringLiteral("Deseja fechar o painel de senha?"), true, kSegundosConfirmacaoSemOperador);
    m_bPerguntando = false;
    if (m_bTerminou || PedidosDeParada() != iPedidos)
        return; // the system's stop request closed the question: the loop is being left
    if (bSair) {
        m_bTerminou = true;
        m_segundo.stop();
        RegistrarEvento(QStringLiteral("Espera pelo servidor encerrada pelo gesto de saída"));
        // Inside the display's own click: it goes with this object, not now.
        OcultarTela();
        emit Encerrada();
        return;
    }
    // From the timer, not from inside the display's click, which a try may close.
    if (std::exchange(m_bSegundoPendente, false))
        m_segundo.start(0);
}
