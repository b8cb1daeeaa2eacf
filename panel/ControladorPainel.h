#pragma once
// The panel's controller: the poll cycle, the call alert, the exit gesture, calls in
// turn and the announcement of a new call, built complete from the registration and
// its [Recursos]. It decides; the window (VistaPainel) only draws. Whatever watches
// the panel from outside hears it through one ObservadorPainel.
//
// With an operator a failed poll or alert opens a box; without one ([Recursos]
// SemOperador=1) it shows the status strip or goes to the log. That choice is made
// here and in the cycle, from the same setting.
#include "panel/CicloConsulta.h"
#include "panel/ObservadorPainel.h"
#include "panel/OrigemConsulta.h"
#include "panel/VistaPainel.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class AlertaSonoro;
class AnuncioChamada;
class FilaChamadas;
class GestoSaida;
class QTimer;
struct Recursos;
class TMediaPlayer;
class VigiaProgresso;

class ControladorPainel : public QObject, private VistaConsulta
{
    Q_OBJECT
public:
    // `observador` (none: nobody) hears the health figures and the cycle's decisions.
    ControladorPainel(VistaPainel& vista, OrigemConsulta& origem, const CadastroPainel& cadastro,
        ObservadorPainel* observador = nullptr, QObject* parent = nullptr);
    ~ControladorPainel() override;

    // The start's first poll (CicloConsulta::TiqueEsperando): its errors reach the
    // caller, except a failed alert, which is reported as at any later poll once the
    // call is shown.
    void ConsultaInicial();
    // The panel shows: the poll timer starts and the watchers learn it.
    void Iniciar();

    // ---- what the window reports
    void CantoEsquerdo();
    void CantoDireito();
    // The window closed, by the gesture or otherwise.
    void JanelaFechada();

    // ---- settings the registration gives; tests change them after the start
    // Full path of the alert sound (empty: none).
    const QString& alerta() const;
    void setAlerta(const QString& sCaminho);
    // How long a poll may take before the link is taken for lost (ms).
    void setPrazoConsulta(int iMs);
    // Polls and alerts never open a box: the strip and the log instead.
    void setSemOperador(bool b);
    bool semOperador() const { return m_bSemOperador; }
    // The announcement's voice and highlight, and calls one at a time.
    void setRecursos(const Recursos& r);

    // ---- state
    const CadastroPainel& cadastro() const { return m_cadastro; }
    CicloConsulta* ciclo() const { return m_ciclo; }
    AnuncioChamada* anuncio() const { return m_anuncio; }
    FilaChamadas* fila() const { return m_fila.get(); }
    // The alert's player.
    TMediaPlayer* player() const { return m_player; }
    int32_t ultimaChamada() const { return m_iUltimaChamada; }
    int32_t qtdeAlerta() const;
    bool saidaArmada() const;
    // Shows the next call of a rush when its turn has come (called by its own timer;
    // tests call it after moving their clock).
    void VezDaFila();

signals:
    // Each poll as it ends: its length from the request to the answer or the
    // deadline, and how it failed.
    void ConsultaTerminou(qint64 iMsDuracao, FalhaConsulta falha);

private:
    // VistaConsulta: what the cycle's answers lead to.
    void MostrarConsulta(std::vector<LinhaSenha> linhas) override;
    void MostrarRecusa() override;
    void MostrarFaixa(const QString& sTexto) override;
    void EsconderFaixa() override;
    // Starts the alert of a new call; false when it failed with an operator (then
    // `falha` holds what to raise once the big number is shown).
    bool IniciarAlerta(std::exception_ptr& falha);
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
    bool m_bConsultaInicial = false; // inside ConsultaInicial
};
