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

class QEventLoop;
class QLabel;
class QScrollArea;
class QTimer;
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

    // Places the controls for a window of the given size (anchor rules).
    void PosicionarControles(QSize janela);
    // Sets the font colour of every label, in component order.
    void AplicarCorFonte(const QString& sCor);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ExecutarConsulta();
    void TimerDisparou();
    void IniciarAlerta();
    void AjustarAreaRolagem();
    // Shows the window and returns once it has been closed.
    void MostrarModal();

    std::unique_ptr<Ui::TfrmPainelSenha> ui;
    QScrollArea* m_rolagem = nullptr;
    QHash<QString, QRect> m_geometriaProjeto; // where each control sits at 1366 x 768
    QSize m_tamanhoPosicionado;               // window size the controls are placed for
    QEventLoop* m_loopModal = nullptr;

    bool bSair = false;
    QString sAlerta;
    QString sSQLConsulta;
    FonteConsulta* m_fonte = nullptr;
    CadastroPainel m_cadastro;
    int32_t iUltimaChamada = 0;
    int32_t iQtdeAlerta = 0;
    // VPS_TRACE_CALLS set: each newest call shown also goes to stderr as one line
    // "CALL seq|number", for scripts that check what reached the screen
    bool m_rastrearChamadas = false;
    int32_t m_seqRastreada = 0;
};

// The panel while it exists; null otherwise.
extern TfrmPainelSenha* frmPainelSenha;
