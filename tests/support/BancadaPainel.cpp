/*
 * Builds a panel, or its controller alone, on a prepared context and drives it by firing the
 * controller's timers from the test. At most one of the two is held, since a build frees the
 * former one first, and controle() returns whichever is there. The timer and player lookups go
 * through it, so something must be built before them. Consultar joins the parts: the tick starts a
 * poll, and the watcher's signal tells that it ended.
 */
#include "support/BancadaPainel.h"

#include "panel/CicloConsulta.h"
#include "platform/MediaPlayer.h"
#include "support/FakeMediaBackend.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

namespace
{
// A poll that answers later ends within its deadline; this much more is allowed.
constexpr int kFolgaMs = 5000;
} // namespace

BancadaPainel::BancadaPainel(std::optional<QSize> tela)
{
    if (tela)
        contexto->tamanhoTela = [tela = *tela] { return tela; };
    caixas.Instalar();
    FakeMediaBackend::install();
}

BancadaPainel::~BancadaPainel()
{
    Desmontar();
}

void BancadaPainel::FixarRelogio(const QDateTime& inicio)
{
    // Both clocks read this one value at call time, so they advance together; without this call,
    // Avancar moves a number that no clock reads.
    m_iAgora = inicio.toMSecsSinceEpoch();
    contexto->agora = [this] { return QDateTime::fromMSecsSinceEpoch(m_iAgora); };
    contexto->relogioEstavel = [this] { return m_iAgora; };
}

void BancadaPainel::Avancar(qint64 iMs)
{
    m_iAgora += iMs;
}

QString BancadaPainel::PastaMidia(const QString& pasta)
{
    // the program's folder, with the program's media folders beside the executable
    contexto->caminhoExecutavel
        = [this] { return m_pasta.filePath(QStringLiteral("VornPainelSenha")); };
    const QString caminho = m_pasta.filePath(QStringLiteral("PainelSenha/") + pasta);
    QDir().mkpath(caminho);
    return caminho;
}

QString BancadaPainel::Som(const QString& nome, bool existe)
{
    const QString caminho = PastaMidia(QStringLiteral("Alerta")) + QLatin1Char('/') + nome;
    // With `existe` false nothing is deleted, so a file made earlier under that name stays.
    if (existe) {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly))
            qWarning("cannot create %s", qPrintable(caminho));
    }
    cadastro.sPNL_ALERTA = nome;
    return caminho;
}

Painel& BancadaPainel::MontarPainel(OrigemConsulta& origem)
{
    // Freed before the new one is built; the assignment alone would have both alive during
    // construction.
    Desmontar();
    m_painel = std::make_unique<Painel>(origem, cadastro, &observador);
    return *m_painel;
}

Painel& BancadaPainel::ExibirPainel(OrigemConsulta& origem)
{
    Desmontar();
    // If this throws, nothing is held, and controle() must not be called.
    m_painel = TfrmPainelSenha::ExibirForm(origem, cadastro, &observador);
    return *m_painel;
}

void BancadaPainel::ExibirAteFechar(
    OrigemConsulta& origem, const std::function<void(Painel&)>& aoExibir)
{
    Painel& painel = ExibirPainel(origem);
    if (painel.janela.isVisible()) {
        QEventLoop loop;
        // Queued: the window is freed after its close event, as the program frees it.
        QObject::connect(&painel.janela, &TfrmPainelSenha::Fechada, &loop, &QEventLoop::quit,
            Qt::QueuedConnection);
        // Fechada emitted in here comes before exec(), where a direct quit would be lost; the
        // queued one waits for the loop.
        if (aoExibir)
            aoExibir(painel);
        loop.exec();
    }
    Desmontar();
}

ControladorPainel& BancadaPainel::MontarControlador(OrigemConsulta& origem)
{
    Desmontar();
    m_controle = std::make_unique<ControladorPainel>(vista, origem, cadastro, &observador);
    return *m_controle;
}

void BancadaPainel::Desmontar()
{
    m_controle.reset();
    m_painel.reset();
}

ControladorPainel& BancadaPainel::controle() const
{
    return m_controle ? *m_controle : m_painel->controle;
}

QTimer* BancadaPainel::timer() const
{
    return TimerDaConsulta(controle());
}

void BancadaPainel::Tique()
{
    TiqueDoTimer(controle());
}

bool BancadaPainel::Consultar()
{
    // Watches before the tick, as the poll may end inside it, and wait() counts just later
    // signals.
    QSignalSpy fim(&observador, &ObservadorGravado::Terminou);
    Tique();
    // A server deadline of 10 s gives 10 * 1000 + 5000 = 15000 ms.
    if (fim.isEmpty() && !fim.wait(cadastro.recursos.iPrazoServidorSegundos * 1000 + kFolgaMs))
        return false;
    QTimer* t = timer();
    // Read before stop(), which would make it false every time.
    const bool religado = t->isActive();
    t->stop();
    return religado;
}

QTimer* BancadaPainel::timerVez() const
{
    return controle().findChild<QTimer*>(QStringLiteral("tmrVez"));
}

void BancadaPainel::VezDaFila()
{
    // Runs the slots before returning, even if the timer is off.
    QMetaObject::invokeMethod(timerVez(), "timeout", Qt::DirectConnection);
}

TMediaPlayer* BancadaPainel::player() const
{
    return controle().findChild<TMediaPlayer*>(QStringLiteral("Player"));
}

QTimer* TimerDaConsulta(const ControladorPainel& controle)
{
    return controle.findChild<QTimer*>(QStringLiteral("tmrConsulta"));
}

void TiqueDoTimer(const ControladorPainel& controle)
{
    // QTimer's timeout as the timer itself emits it
    QMetaObject::invokeMethod(TimerDaConsulta(controle), "timeout", Qt::DirectConnection);
}

QStringList Textos(const TfrmPainelSenha& w)
{
    return { w.lblSenha1()->text(), w.lblSenha2()->text(), w.lblSenha3()->text(),
        w.lblSenha4()->text(), w.lblSenha5()->text() };
}
