#pragma once
// The full-screen ticket panel: the big newest number, the four previous ones, the
// one-second poll, the call alert and the hidden two-corner exit. The poll is asked of
// an OrigemConsulta and answered later: the window never waits on the database.
#include "common/InformeTela.h"
#include "panel/CicloConsulta.h"
#include "panel/EstadoConexao.h"
#include "panel/ObservadorPainel.h"
#include "panel/OrigemConsulta.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AlertaSonoro;
class AnuncioChamada;
class AparenciaPainel;
class CacheTextoRotulo;
class FilaChamadas;
class GestoSaida;
struct Recursos;
class QEventLoop;
class QLabel;
class QScrollArea;
class QTimer;
class TFaixaStatus;
class TMediaPlayer;
class VigiaProgresso;
class ZabrelOfficeImage;

namespace Ui
{
class TfrmPainelSenha;
}

class TfrmPainelSenha : public QWidget, private VistaConsulta, public FonteInformeTela
{
    Q_OBJECT
public:
    // Without a poll source the panel only lays itself out (a poll raises).
    explicit TfrmPainelSenha(QWidget* parent = nullptr);
    // `observador` (none: nobody) hears the health figures and the cycle's decisions.
    TfrmPainelSenha(OrigemConsulta& origem, const CadastroPainel& cadastro,
        ObservadorPainel* observador = nullptr, QWidget* parent = nullptr);
    ~TfrmPainelSenha() override;

    // Creates the panel, runs the first poll (waiting for its answer, at most the
    // deadline, with the event loop running), shows it modally until staff close it,
    // then destroys it. Errors before the panel is shown propagate to the caller; a
    // stop request during the first poll raises EHalt.
    // `aoCriar`, when given, sees the window once it exists (for whoever watches it).
    static void ExibirForm(OrigemConsulta& origem, const CadastroPainel& cadastro,
        ObservadorPainel* observador = nullptr, const std::function<void(QWidget*)>& aoCriar = {});

    // The window's controls (the form's own, in component order).
    QLabel* lblSenha1() const;
    QLabel* lblSenha2() const;
    QLabel* lblSenha3() const;
    QLabel* lblSenha4() const;
    QLabel* lblInfAdicional() const;
    ZabrelOfficeImage* imgBackground() const;
    ZabrelOfficeImage* imgSetaG() const;
    ZabrelOfficeImage* imgSetaP() const;
    QLabel* lblAnteriores() const;
    QLabel* lblTraco() const;
    ZabrelOfficeImage* imgSair1() const;
    ZabrelOfficeImage* imgSair2() const;
    QLabel* lblSenha5() const;
    // The alert's player, never visible.
    TMediaPlayer* player() const { return m_player; }

    // The parent of every visible control (the scrolled content of the window).
    QWidget* conteudo() const;

    // ---- state, read (and set up) by tests
    bool bSairArmado() const;
    const QString& alerta() const;
    void setAlerta(const QString& s);
    const QString& sqlConsulta() const { return m_ciclo->sql(); }
    void setSqlConsulta(const QString& s) { m_ciclo->setSql(s); }
    const CadastroPainel& cadastro() const { return m_cadastro; }
    int32_t ultimaChamada() const { return m_iUltimaChamada; }
    int32_t qtdeAlerta() const;

    // The new-call announcement: voice and highlight, both off until switched on.
    AnuncioChamada* anuncio() const { return m_anuncio; }

    // Places the controls for a window of the given size (anchor rules).
    void PosicionarControles(QSize janela);
    // Covers `area` of the desktop (its screen's, as it is now): moved and resized,
    // the controls placed again as for a panel started at that size.
    void CobrirTela(const QRect& area);

    // The optional features of [Recursos] that change the display: the voice and the
    // highlight, the layout scaled to the screen, fitted texts, calls one at a time.
    void setRecursos(const Recursos& r);
    AparenciaPainel* aparencia() const { return m_aparencia.get(); }
    FilaChamadas* fila() const { return m_fila.get(); }
    // Shows the next call of a rush when its turn has come (called by its own timer;
    // tests call it after moving their clock).
    void VezDaFila();

    // ---- without an operator ([Recursos] SemOperador=1)
    // Polls never open a box: a failed poll keeps the display and shows the status
    // strip, alert problems go to the log. Set before the first poll.
    void setSemOperador(bool b);
    bool semOperador() const { return m_bSemOperador; }
    // The poll cycle: timer, requests, deadline, connection state.
    CicloConsulta* ciclo() const { return m_ciclo; }
    // The strip along the bottom edge (hidden while the poll answers).
    TFaixaStatus* faixaStatus() const { return m_faixa; }
    // Sets the font colour of every label, in component order.
    void AplicarCorFonte(const QString& sCor);

    // How long a poll may take before the link is taken for lost
    // ([Recursos] PrazoServidor).
    void setPrazoConsulta(int iMs);
    int prazoConsulta() const { return m_ciclo->prazo(); }
    // A request is under way.
    bool consultaPendente() const { return m_ciclo->pendente(); }

    // What the window holds now: the big slot's call as its label shows it, the newest
    // call the last poll read, the strip, the size and the layout's scale.
    InformeTela InformeAtual() const override;

signals:
    // For whoever watches the panel's health: each poll as it ends (its length from
    // the request to the answer or the deadline, and how it failed).
    void ConsultaTerminou(qint64 iMsDuracao, FalhaConsulta falha);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // VistaConsulta: what the poll cycle shows.
    void MostrarConsulta(std::vector<LinhaSenha> linhas) override;
    void MostrarRecusa() override;
    void MostrarFaixa(const QString& sTexto) override;
    void EsconderFaixa() override;
    // The window's own set-up: full screen at the origin, the dashed line's length.
    void PrepararJanela();
    void AjustarAreaRolagem();
    // Sets a slot's or the information line's text, fitted when the settings ask.
    void MostrarTexto(QLabel* l, const QString& texto);
    bool AnuncioEmCurso() const;
    // The part of the window the controls are placed in: all of it, less the strip
    // while it shows.
    QSize AreaControles() const;
    // Puts the big number, its arrow and the information line back where the last
    // poll put them (after the controls were placed anew).
    void RecolocarSenha1();
    // With VPS_TRACE_TELA set, each change of the big number or of the strip is
    // written to standard error as "TELA <number>|<strip 0/1>", so that scripts
    // driving the program see what is on screen and when.
    void TracarTela();
    // ---- the health report's view of the screen: hands InformeAtual() to the health
    // registry at each change, and notes each paint of the window. The one place that
    // feeds it; it moves to whoever observes the view.
    void InformarTela();
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    std::optional<qint64> m_seqExibida; // the call in the big slot
    std::optional<qint64> m_seqLida; // the newest call of the last poll, when it has a number
    // ---- end of the health report's view
    // With VPS_TRACE_TELA set, each new place of the window, once laid out there, as
    // "JANELA <width>x<height>+<x>+<y>".
    void TracarJanela();
    // Shows the window and returns once it has been closed.
    void MostrarModal();

    std::unique_ptr<Ui::TfrmPainelSenha> m_ui;
    TMediaPlayer* m_player = nullptr;
    QScrollArea* m_rolagem = nullptr;
    QHash<QString, QRect> m_geometriaProjeto; // where each control sits at 1366 x 768
    QSize m_tamanhoPosicionado; // window size the controls are placed for
    QEventLoop* m_loopModal = nullptr;
    AnuncioChamada* m_anuncio = nullptr;
    // ---- display features of [Recursos] (scaled layout, fitted texts, calls in turn):
    // decided in AparenciaPainel and FilaChamadas, only wired here
    std::unique_ptr<AparenciaPainel> m_aparencia;
    std::unique_ptr<FilaChamadas> m_fila;
    QTimer* m_tmrVez = nullptr;
    CacheTextoRotulo* m_cacheTextos = nullptr;
    bool m_bTextosEmCache = false;
    std::vector<LinhaSenha> m_ultimasLinhas; // the last poll's rows, for the next turn
    // ---- end of the [Recursos] display features

    static constexpr int kSlots = kMaxLinhasConsulta; // the big number and the four before it
    // The longest wait for a rush's next turn without a poll.
    static constexpr int kMaxEsperaVezMs = 60000;
    // How much longer than a poll's deadline the cycle may go without deciding.
    static constexpr int kFolgaVigiaMs = 5000;

    ObservadorNulo m_observadorNulo;
    ObservadorPainel* m_observador = nullptr;
    VigiaProgresso* m_vigia = nullptr;
    AlertaSonoro* m_alerta = nullptr;
    GestoSaida* m_gesto = nullptr;
    CicloConsulta* m_ciclo = nullptr;
    CadastroPainel m_cadastro;
    int32_t m_iUltimaChamada = 0;

    bool m_bSemOperador = false;
    bool m_bSenha1Preenchida = false;
    TFaixaStatus* m_faixa = nullptr;
    bool m_bTracarTela = false;
    QString m_sUltimaTela;
    QString m_sUltimaJanela;
};
