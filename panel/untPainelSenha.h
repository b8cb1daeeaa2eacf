#pragma once
// The full-screen ticket panel: the big newest number, the four previous ones, the
// one-second poll, the call alert and the hidden two-corner exit.
#include "panel/FonteConsulta.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "panel/EstadoConexao.h"

class AnuncioChamada;
class AparenciaPainel;
class CacheTextoRotulo;
class FilaChamadas;
struct Recursos;
class QEventLoop;
class QLabel;
class QScrollArea;
class QTimer;
class TFaixaStatus;
class TMediaPlayer;
class ZabrelOfficeImage;

namespace Ui {
class TfrmPainelSenha;
}

class TfrmPainelSenha : public QWidget {
    Q_OBJECT
public:
    // Without a poll source the panel only lays itself out (a poll raises).
    explicit TfrmPainelSenha(QWidget* parent = nullptr);
    TfrmPainelSenha(FonteConsulta& fonte, const CadastroPainel& cadastro,
                    QWidget* parent = nullptr);
    ~TfrmPainelSenha() override;

    // Creates the panel, runs the first poll, shows it modally until staff close it,
    // then destroys it. Errors before the panel is shown propagate to the caller.
    static void ExibirForm(FonteConsulta& fonte, const CadastroPainel& cadastro);

    // ---- event handlers
    // One poll. Errors propagate; the timer is switched on again however it ends.
    void tmrConsultaTimer(QObject* Sender = nullptr);
    void FormCreate(QObject* Sender = nullptr);
    void FormShow(QObject* Sender = nullptr);
    void PlayerNotify(QObject* Sender = nullptr);
    void imgSair1Click(QObject* Sender = nullptr);
    void imgSair2Click(QObject* Sender = nullptr);
    void FormClose(QObject* Sender = nullptr);

    // ---- components
    QTimer* tmrConsulta = nullptr;
    QLabel* lblSenha1 = nullptr;
    QLabel* lblSenha2 = nullptr;
    QLabel* lblSenha3 = nullptr;
    QLabel* lblSenha4 = nullptr;
    QLabel* lblInfAdicional = nullptr;
    ZabrelOfficeImage* imgBackground = nullptr;
    ZabrelOfficeImage* imgSetaG = nullptr;
    ZabrelOfficeImage* imgSetaP = nullptr;
    QLabel* lblAnteriores = nullptr;
    QLabel* lblTraco = nullptr;
    TMediaPlayer* Player = nullptr;
    ZabrelOfficeImage* imgSair1 = nullptr;
    ZabrelOfficeImage* imgSair2 = nullptr;
    QLabel* lblSenha5 = nullptr;

    // The parent of every visible control (the scrolled content of the window).
    QWidget* conteudo() const;

    // ---- state, read (and set up) by tests
    bool bSairArmado() const { return bSair; }
    const QString& alerta() const { return sAlerta; }
    void setAlerta(const QString& s) { sAlerta = s; }
    const QString& sqlConsulta() const { return sSQLConsulta; }
    void setSqlConsulta(const QString& s) { sSQLConsulta = s; }
    const CadastroPainel& cadastro() const { return m_cadastro; }
    int32_t ultimaChamada() const { return iUltimaChamada; }
    int32_t qtdeAlerta() const { return iQtdeAlerta; }

    // The new-call announcement: voice and highlight, both off until switched on.
    AnuncioChamada* anuncio() const { return m_anuncio; }

    // Places the controls for a window of the given size (anchor rules).
    void PosicionarControles(QSize janela);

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
    // One poll of that mode; never raises.
    void ConsultarSemOperador();
    // The strip along the bottom edge (hidden while the poll answers).
    TFaixaStatus* faixaStatus() const { return m_faixa; }
    // Sets the font colour of every label, in component order.
    void AplicarCorFonte(const QString& sCor);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ExecutarConsulta();
    // The source's answer to the poll, counted in the health registry.
    ResultadoConsulta ConsultarFonte();
    void TimerDisparou();
    void IniciarAlerta();
    void AjustarAreaRolagem();
    void MostrarConsulta(ResultadoConsulta resultado);
    // Sets a slot's or the information line's text, fitted when the settings ask.
    void MostrarTexto(QLabel* l, const QString& texto);
    bool AnuncioEmCurso() const;
    bool IniciarAlertaSemOperador(); // false when the sound could not start (logged)
    void AvisarFalhaAlerta(const QString& sCausa);
    // The part of the window the controls are placed in: all of it, less the strip
    // while it shows.
    QSize AreaControles() const;
    void MostrarFaixa(const QString& sTexto);
    void EsconderFaixa();
    // Puts the big number, its arrow and the information line back where the last
    // poll put them (after the controls were placed anew).
    void RecolocarSenha1();
    // With VPS_TRACE_TELA set, each change of the big number or of the strip is
    // written to standard error as "TELA <number>|<strip 0/1>", so that scripts
    // driving the program see what is on screen and when.
    void TracarTela();
    // Shows the window and returns once it has been closed.
    void MostrarModal();

    std::unique_ptr<Ui::TfrmPainelSenha> ui;
    QScrollArea* m_rolagem = nullptr;
    QHash<QString, QRect> m_geometriaProjeto; // where each control sits at 1366 x 768
    QSize m_tamanhoPosicionado;               // window size the controls are placed for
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

    bool bSair = false;
    QString sAlerta;
    QString sSQLConsulta;
    FonteConsulta* m_fonte = nullptr;
    CadastroPainel m_cadastro;
    int32_t iUltimaChamada = 0;
    int32_t iQtdeAlerta = 0;

    bool m_bSemOperador = false;
    bool m_bSenha1Preenchida = false;
    TFaixaStatus* m_faixa = nullptr;
    bool m_bTracarTela = false;
    QString m_sUltimaTela;
    EstadoConexao m_conexao;
    AvisoUnico m_avisoAlerta;
};

// The panel while it exists; null otherwise.
extern TfrmPainelSenha* frmPainelSenha;
