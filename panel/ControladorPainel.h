#pragma once
// The panel's controller: the poll cycle, the call alert, the exit gesture, calls in
// turn and the announcement of a new call, built complete from the registration and
// its [Recursos]. It decides; the window (VistaPainel) only draws. Whatever watches
// the panel from outside hears it through one ObservadorPainel.
//
// Each poll's outcome (the cycle's DesfechoConsulta) becomes pixels here, in
// Consultou: what the window shows, then at most one report (RelatoConsulta). With an
// operator a failed poll or alert opens a box; without one ([Recursos] SemOperador=1)
// it shows the status strip and the report goes to the log. This is the only place
// that choice is made for a poll.
#include "panel/CicloConsulta.h"
#include "panel/EstadoConexao.h"
#include "panel/ObservadorPainel.h"
#include "panel/OrigemConsulta.h"
#include "panel/VistaPainel.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AlertaSonoro;
class AnuncioChamada;
class FilaChamadas;
class GestoSaida;
class QTimer;
class TMediaPlayer;
class VigiaProgresso;

// What a poll's handling tells beyond what the window shows, once it is drawn: with an
// operator the error report's box (`erro`, the error as raised), without one a line of
// the log.
struct RelatoConsulta {
    std::exception_ptr erro;
    QString sRegistro;
    // The call alert failed to start: reported even by the start's first poll, whose
    // other errors go to the start's caller.
    bool bAlerta = false;
    bool vazio() const { return !erro && sRegistro.isEmpty(); }
    static RelatoConsulta Caixa(std::exception_ptr e, bool bAlerta = false)
    {
        return { std::move(e), QString(), bAlerta };
    }
    static RelatoConsulta Registro(const QString& sLinha) { return { nullptr, sLinha, false }; }
};

class ControladorPainel : public QObject
{
    Q_OBJECT
public:
    // `observador` (none: nobody) hears the health figures and the cycle's decisions.
    ControladorPainel(VistaPainel& vista, OrigemConsulta& origem, const CadastroPainel& cadastro,
        ObservadorPainel* observador = nullptr);
    ~ControladorPainel() override;

    // The start's first poll (CicloConsulta::TiqueEsperando): its report reaches the
    // caller raised, except a failed alert, which is reported as at any later poll once
    // the call is shown.
    void ConsultaInicial();
    // The panel shows: the poll timer starts and the watchers learn it.
    void Iniciar();

    // ---- what the window reports
    void CantoEsquerdo();
    void CantoDireito();
    // The window closed, by the gesture or otherwise.
    void JanelaFechada();

    // The announcement of a new call, which takes its speech engine once that is ready.
    AnuncioChamada* anuncio() const { return m_anuncio; }

private:
    // A poll's outcome: shown, its decisions told, its report given.
    void Consultou(const DesfechoConsulta& desfecho);
    // What the window shows of the outcome, and what to report after it.
    RelatoConsulta MostrarComOperador(const DesfechoConsulta& desfecho);
    RelatoConsulta MostrarSemOperador(const DesfechoConsulta& desfecho);
    // The rows of a poll that answered (or a rush's next turn); the report holds an
    // error that came after the big number was drawn (its alert failed with an
    // operator, or its SEN_SEQ could not be read).
    RelatoConsulta MostrarConsulta(std::vector<LinhaSenha> linhas);
    void Relatar(const RelatoConsulta& relato);
    void Decidir(DecisaoCiclo decisao, bool bChamadasAtuais);
    void MostrarFaixa(const QString& sTexto);
    void EsconderFaixa();
    // Shows the next call of a rush when its turn has come (by its own timer).
    void VezDaFila();
    // Starts the alert of a new call; the error when it failed with an operator.
    std::exception_ptr IniciarAlerta();
    bool AnuncioEmCurso() const;

    // The longest wait for a rush's next turn without a poll.
    static constexpr int kMaxEsperaVezMs = 60000;
    // How much longer than a poll's deadline the cycle may go without deciding.
    static constexpr int kFolgaVigiaMs = 5000;

    VistaPainel& m_vista;
    CadastroPainel m_cadastro;
    ObservadorNulo m_observadorNulo;
    ObservadorPainel* m_observador;
    CicloConsulta* m_ciclo = nullptr;
    VigiaProgresso* m_vigia = nullptr;
    TMediaPlayer* m_player = nullptr;
    AlertaSonoro* m_alerta = nullptr;
    GestoSaida* m_gesto = nullptr;
    AnuncioChamada* m_anuncio = nullptr;
    std::unique_ptr<FilaChamadas> m_fila;
    QTimer* m_tmrVez = nullptr;
    std::vector<LinhaSenha> m_ultimasLinhas; // the last poll's rows, for the next turn
    int32_t m_iUltimaChamada = 0;
    bool m_bSemOperador = false;
    bool m_bFaixaVisivel = false;
    bool m_bRespondeu = false; // the latest poll answered
    EstadoConexao m_conexao; // without an operator: since when the link is down
    // Inside ConsultaInicial: where its report goes instead of a box.
    std::optional<RelatoConsulta>* m_relatoInicial = nullptr;
};
