#pragma once
// The full-screen ticket panel's window: the big newest number, the four previous
// ones, the status strip and the two hidden corners. It draws what its controller
// (ControladorPainel) tells it and reports the corners' clicks and its closing; it
// decides nothing about calls.
#include "common/InformeTela.h"
#include "panel/VistaPainel.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AparenciaPainel;
class ObservadorPainel;
class OrigemConsulta;
struct CadastroPainel;
struct Painel;
class CacheTextoRotulo;
class DestaqueRotulos;
struct Recursos;
class QLabel;
class QScrollArea;
class TFaixaStatus;
class ZabrelOfficeImage;

namespace Ui
{
class TfrmPainelSenha;
}

class TfrmPainelSenha : public QWidget, public VistaPainel, public FonteInformeTela
{
    Q_OBJECT
public:
    explicit TfrmPainelSenha(QWidget* parent = nullptr);
    ~TfrmPainelSenha() override;

    // Starts the panel (defined with Painel, which builds it): creates it on the screen
    // [Recursos] Tela= names (following that screen while it changes), runs the first
    // poll (waiting for its answer, at most the deadline, with the event loop running)
    // and shows it. The panel then runs in the caller's event loop until its window
    // closes (Fechada; a window no longer visible on return has closed already), and
    // the caller destroys it. Errors before the panel is shown propagate to the
    // caller; a stop request during the first poll raises EHalt.
    // `aoCriar`, when given, sees the panel once it exists.
    static std::unique_ptr<Painel> ExibirForm(OrigemConsulta& origem,
        const CadastroPainel& cadastro, ObservadorPainel* observador = nullptr,
        const std::function<void(Painel&)>& aoCriar = {});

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

    // The parent of every visible control (the scrolled content of the window).
    QWidget* conteudo() const;

    // Places the controls for a window of the given size (anchor rules).
    void PosicionarControles(QSize janela);
    // Covers `area` of the desktop (its screen's, as it is now): moved and resized,
    // the controls placed again as for a panel started at that size.
    void CobrirTela(const QRect& area);
    // The screen it covers has gone (true) or is back (false): told in the window's
    // report, as nobody can see it meanwhile.
    void MarcarTelaAusente(bool bAusente);

    // The optional features of [Recursos] that change the drawing: the layout scaled
    // to the screen and fitted texts.
    void setRecursos(const Recursos& r);
    AparenciaPainel* aparencia() const { return m_aparencia.get(); }
    // The strip along the bottom edge (hidden while the poll answers).
    TFaixaStatus* faixaStatus() const { return m_faixa; }
    // Sets the font colour of every label, in component order.
    void AplicarCorFonte(const QString& sCor);

    // What the window holds now: the big slot's call as its label shows it, the newest
    // call the last poll read, the strip, the size, the layout's scale, and whether the
    // platform has the window exposed and on which output.
    InformeTela InformeAtual() const override;

    // VistaPainel
    void MostrarChamadas(const QuadroChamadas& quadro) override;
    void MostrarRecusa() override;
    void MostrarFaixa(const QString& sTexto) override;
    void EsconderFaixa() override;
    void Fechar() override;
    void Destacar(int iSegundos) override;

signals:
    // A click on the top-left or top-right hidden corner.
    void CantoEsquerdoClicado();
    void CantoDireitoClicado();
    // The window has closed.
    void Fechada();
    // What the window holds now (InformeAtual), at each change; and each paint of it.
    void TelaMudou(const InformeTela& tela);
    void Pintada();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The window's own set-up: full screen at the origin, the dashed line's length.
    void PrepararJanela();
    void AjustarAreaRolagem();
    // Sets a slot's or the information line's text, fitted when the settings ask.
    void MostrarTexto(QLabel* l, const QString& texto);
    // The part of the window the controls are placed in: all of it, less the strip
    // while it shows.
    QSize AreaControles() const;
    // Puts the big number, its arrow and the information line back where the last
    // poll put them (after the controls were placed anew).
    void RecolocarSenha1();
    // Centres the big number and its arrow, the information line right above it.
    void CentrarSenha1();
    // With VPS_TRACE_TELA set, each change of the big number or of the strip is
    // written to standard error as "TELA <number>|<strip 0/1>", so that scripts
    // driving the program see what is on screen and when.
    void TracarTela();
    // With VPS_TRACE_TELA set, each new place of the window, once laid out there, as
    // "JANELA <width>x<height>+<x>+<y>".
    void TracarJanela();
    // ---- the health report's view of the screen: tells InformeAtual() at each change,
    // and each paint of the window.
    void InformarTela();
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    std::optional<qint64> m_seqExibida; // the call in the big slot
    std::optional<qint64> m_seqLida; // the newest call of the last poll, when it has a number
    bool m_bTelaAusente = false;
    // The geometry asked for where the compositor sizes windows itself (empty on X11),
    // and whether it has been asked for again after the compositor changed it.
    QRect m_cobertura;
    bool m_bCoberturaReposta = false;
    // ---- end of the health report's view

    std::unique_ptr<Ui::TfrmPainelSenha> m_ui;
    QScrollArea* m_rolagem = nullptr;
    QHash<QString, QRect> m_geometriaProjeto; // where each control sits at the design size
    QSize m_tamanhoPosicionado; // window size the controls are placed for
    // scaled layout and fitted texts of [Recursos], decided in AparenciaPainel
    std::unique_ptr<AparenciaPainel> m_aparencia;
    CacheTextoRotulo* m_cacheTextos = nullptr;
    // The new call's highlight: its filter on the big number and the name line runs
    // before the text cache's, so that its block lies under the text.
    DestaqueRotulos* m_destaque = nullptr;
    bool m_bTextosEmCache = false;
    bool m_bUmaPorVez = false; // calls in turn: the big number may lag longer

    bool m_bSenha1Preenchida = false;
    TFaixaStatus* m_faixa = nullptr;
    bool m_bTracarTela = false;
    QString m_sUltimaTela;
    QString m_sUltimaJanela;
};
