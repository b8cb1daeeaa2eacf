#pragma once
// The bench a panel test runs on: a context of its own (the screen size, a clock the
// test moves when it asks for one, the boxes answered by name and recorded), the folder
// the program would run from (its alert sounds), the registration and [Recursos] a
// panel is built from, and a watcher recording what the panel tells. It builds the
// panel as the program does and polls it through the cycle's own timer.
//
//   BancadaPainel b;                        // 1366x768, fake audio, boxes answered Ok
//   b.cadastro.recursos.bSemOperador = true;
//   b.Som();                                // the registration names an alert sound
//   Painel& p = b.MontarPainel(origem);     // or MontarControlador: over b.vista
//   QVERIFY(b.Consultar());                 // one poll, handled, the timer on again
#include "common/Contexto.h"
#include "panel/Painel.h"
#include "support/CaixasGravadas.h"
#include "support/ObservadorGravado.h"
#include "support/OrigemSimulada.h"
#include "support/VistaGravada.h"

#include <QDateTime>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class TMediaPlayer;

class BancadaPainel
{
public:
    // `tela`: the screen size the panel is told (none: the platform's own screens).
    explicit BancadaPainel(std::optional<QSize> tela = QSize(1366, 768));
    ~BancadaPainel();
    BancadaPainel(const BancadaPainel&) = delete;
    BancadaPainel& operator=(const BancadaPainel&) = delete;

    // From now on the clock (the local one and the steady one) stands at `inicio` and
    // moves only by Avancar.
    void FixarRelogio(const QDateTime& inicio);
    void Avancar(qint64 iMs);

    // The registration names the alert sound `nome`, found in the media folder of the
    // program's folder; `existe`: the file is there (an empty one).
    QString Som(const QString& nome = QStringLiteral("ding.wav"), bool existe = true);
    // The program's media folder `pasta` ("Alerta", "Imagem"), made when missing.
    QString PastaMidia(const QString& pasta);

    // The panel as the program builds it, window and controller, from `cadastro`; the
    // bench's watcher hears it. Any panel built before is freed first.
    Painel& MontarPainel(OrigemConsulta& origem);
    // The panel as the program starts it (TfrmPainelSenha::ExibirForm): its first poll
    // waited for, shown, its timer running. Errors of the start propagate.
    Painel& ExibirPainel(OrigemConsulta& origem);
    // The same, then runs it until its window closes and frees it as the program does;
    // `aoExibir` (when given) sees it once it shows. Errors of the start propagate.
    void ExibirAteFechar(OrigemConsulta& origem, const std::function<void(Painel&)>& aoExibir = {});
    // The controller alone, drawing on `vista`.
    ControladorPainel& MontarControlador(OrigemConsulta& origem);
    void Desmontar();

    // The controller of what was built last.
    ControladorPainel& controle() const;

    // The poll cycle's timer, as the program runs it.
    QTimer* timer() const;
    // The timer fires once: returns when its slot returned (an answer given later is
    // still under way then).
    void Tique();
    // One poll: a tick, then until its outcome was handled. True when it ended and
    // the timer came on again; the timer is then switched off, so that only the test
    // polls.
    bool Consultar();
    // The timer of a rush's next turn ([Recursos] UmaPorVez) fires once, as it would
    // once the test moved the clock past the turn.
    void VezDaFila();
    QTimer* timerVez() const;
    // The alert's player, as the program names it.
    TMediaPlayer* player() const;

    ContextoInstalado contexto;
    CaixasGravadas caixas;
    // A source for the panel that outlives it (one a test makes itself must outlive the
    // panel too, or the test frees the panel first: Desmontar).
    OrigemSimulada origem;
    CadastroPainel cadastro;
    ObservadorGravado observador;
    VistaGravadaPainel vista;

private:
    QTemporaryDir m_pasta;
    qint64 m_iAgora = 0;
    std::unique_ptr<Painel> m_painel;
    std::unique_ptr<ControladorPainel> m_controle;
};

// The poll cycle's timer of a panel's controller, as the program runs it.
QTimer* TimerDaConsulta(const ControladorPainel& controle);
// That timer fires once: returns when its slot returned (an answer given later is still
// under way then).
void TiqueDoTimer(const ControladorPainel& controle);

// The five slots' texts, the big number first.
QStringList Textos(const TfrmPainelSenha& w);
