#include "panel/untPainelSenha.h"

#include "ui_TfrmPainelSenha.h"

#include "app/untMD.h"
#include "common/ColorText.h"
#include "common/Environment.h"
#include "common/ErrorReport.h"
#include "common/untFuncoes.h"
#include "controls/ZabrelOfficeImage.h"
#include "dialogs/untConfirmar.h"
#include "dialogs/untMensagem.h"
#include "panel/MidiaSegura.h"
#include "panel/PanelLayout.h"
#include "panel/TickLogic.h"
#include "platform/IBX.h"
#include "platform/MediaPlayer.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

TfrmPainelSenha* frmPainelSenha = nullptr;

namespace {

// The desktop's button-face colour: system colour 15.
constexpr TColor clBtnFace = TColor(0xFF00000Fu);

// Switches the poll timer on when it goes out of scope, however the tick ended.
class ReligarTimer {
public:
    explicit ReligarTimer(QTimer* t) : m_timer(t) {}
    ~ReligarTimer() { m_timer->start(); }
    ReligarTimer(const ReligarTimer&) = delete;
    ReligarTimer& operator=(const ReligarTimer&) = delete;

private:
    QTimer* m_timer;
};

// The rows a poll needs. The first read of SEN_SENHA comes before anything else, as
// a failed query leaves a result without columns and must fail right there.
std::vector<LinhaSenha> LerLinhas(TDataSet& d)
{
    std::vector<LinhaSenha> linhas;
    QString senha = d.FieldAsString(QStringLiteral("SEN_SENHA"));
    while (!d.Eof() && linhas.size() < 5) {
        LinhaSenha l;
        l.senha = linhas.empty() ? senha : d.FieldAsString(QStringLiteral("SEN_SENHA"));
        if (linhas.empty()) {
            l.infAdicional = d.FieldAsString(QStringLiteral("SEN_INFADICIONAL"));
            l.seq = d.FieldAsInteger(QStringLiteral("SEN_SEQ"));
        }
        linhas.push_back(l);
        d.Next();
    }
    return linhas;
}

void PintarTexto(QLabel* l, const QColor& cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

} // namespace

TfrmPainelSenha::TfrmPainelSenha(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , ui(new Ui::TfrmPainelSenha)
{
    ui->setupUi(this);
    m_rolagem = ui->sbxRolagem;
    lblSenha1 = ui->lblSenha1;
    lblSenha2 = ui->lblSenha2;
    lblSenha3 = ui->lblSenha3;
    lblSenha4 = ui->lblSenha4;
    lblInfAdicional = ui->lblInfAdicional;
    imgBackground = ui->imgBackground;
    imgSetaG = ui->imgSetaG;
    imgSetaP = ui->imgSetaP;
    lblAnteriores = ui->lblAnteriores;
    lblTraco = ui->lblTraco;
    imgSair1 = ui->imgSair1;
    imgSair2 = ui->imgSair2;
    lblSenha5 = ui->lblSenha5;

    tmrConsulta = new QTimer(this);
    tmrConsulta->setObjectName(QStringLiteral("tmrConsulta"));
    tmrConsulta->setInterval(1000);
    connect(tmrConsulta, &QTimer::timeout, this, &TfrmPainelSenha::TimerDisparou);

    Player = new TMediaPlayer(this);
    Player->setObjectName(QStringLiteral("Player"));
    Player->Visible = false;
    Player->OnNotify = [this] { PlayerNotify(Player); };

    // The window's own colour shows wherever no background picture covers it.
    QPalette janela = palette();
    janela.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(janela);
    setAutoFillBackground(true);
    m_rolagem->viewport()->setAutoFillBackground(false);
    ui->pnlConteudo->setAutoFillBackground(false);

    for (QLabel* l : ui->pnlConteudo->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        l->setFont(MontarFonte(FonteDoRotulo(l->objectName())));
        PintarTexto(l, QColor(0xFF, 0xFF, 0xFF));
    }
    imgSetaG->setPicture(QImage(QStringLiteral(":/panel/SetaG.png")));
    imgSetaP->setPicture(QImage(QStringLiteral(":/panel/SetaP.png")));
    connect(imgSair1, &ZabrelOfficeImage::Click, this, [this] { imgSair1Click(imgSair1); });
    connect(imgSair2, &ZabrelOfficeImage::Click, this, [this] { imgSair2Click(imgSair2); });

    for (QWidget* w : ui->pnlConteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_geometriaProjeto.insert(w->objectName(), w->geometry());

    FormCreate(this);
    PosicionarControles(size());
}

TfrmPainelSenha::~TfrmPainelSenha()
{
    // The last result set belongs to the data module; give it back now.
    delete dtsConsulta;
    dtsConsulta = nullptr;
}

QWidget* TfrmPainelSenha::conteudo() const
{
    return ui->pnlConteudo;
}

void TfrmPainelSenha::FormCreate(QObject*)
{
    m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const QSize tela = Env::screenSize();
    move(0, 0);
    resize(tela.width(), height());
    resize(width(), tela.height());

    // The controls are still at their design places here: the line's design width
    // decides how many dashes it carries.
    const int w = lblTraco->width();
    lblTraco->setText(TextoTracoEstendido(lblTraco->text(), w));
}

void TfrmPainelSenha::PosicionarControles(QSize janela)
{
    for (QWidget* w : ui->pnlConteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto projeto = m_geometriaProjeto.constFind(w->objectName());
        if (projeto == m_geometriaProjeto.constEnd())
            continue;
        w->setGeometry(
            PosicionarAncorado(*projeto, AncorasDoControle(w->objectName()), janela));
    }
    m_tamanhoPosicionado = janela;
    AjustarAreaRolagem();
}

void TfrmPainelSenha::AjustarAreaRolagem()
{
    // Auto-scroll: the content reaches as far as its farthest visible control, and
    // never less than the window; the scroll area shows bars for what does not fit.
    int direita = m_tamanhoPosicionado.width();
    int base = m_tamanhoPosicionado.height();
    for (QWidget* w : ui->pnlConteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == imgBackground || w->isHidden())
            continue;
        direita = std::max(direita, w->geometry().right() + 1);
        base = std::max(base, w->geometry().bottom() + 1);
    }
    if (ui->pnlConteudo->size() != QSize(direita, base))
        ui->pnlConteudo->resize(direita, base);
}

void TfrmPainelSenha::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (size() != m_tamanhoPosicionado && !m_geometriaProjeto.isEmpty())
        PosicionarControles(size());
}

void TfrmPainelSenha::AplicarCorFonte(const QString& sCor)
{
    // Converted once per label, in component order, as each label takes it.
    QLabel* const ordem[] = {lblSenha1,       lblSenha2,     lblSenha3, lblSenha4,
                             lblInfAdicional, lblAnteriores, lblTraco,  lblSenha5};
    for (QLabel* l : ordem)
        PintarTexto(l, ToQColor(StringToColor(sCor)));
}

void TfrmPainelSenha::FormShow(QObject*)
{
    tmrConsulta->start();
}

void TfrmPainelSenha::tmrConsultaTimer(QObject*)
{
    ReligarTimer religar(tmrConsulta);
    ExecutarConsulta();
}

void TfrmPainelSenha::TimerDisparou()
{
    // The error box is modal inside the tick: the timer stays off until it closes.
    ReligarTimer religar(tmrConsulta);
    Guarded([this] { ExecutarConsulta(); });
}

void TfrmPainelSenha::ExecutarConsulta()
{
    tmrConsulta->stop();
    if (dtsConsulta) {
        TDataSet* anterior = dtsConsulta;
        dtsConsulta = nullptr;
        delete anterior;
    }
    MD->Consultar(sSQLConsulta, dtsConsulta, 3);

    lblInfAdicional->setText(QString());
    const int n = dtsConsulta->RecordCount();
    imgSetaG->setVisible(n > 0);
    imgSetaP->setVisible(n > 1);

    EntradaConsulta entrada;
    entrada.linhas = LerLinhas(*dtsConsulta);
    entrada.sAlerta = sAlerta;
    entrada.iUltimaChamada = iUltimaChamada;
    entrada.iQtdeAlertaCadastro = MD->iPNL_QTDEALERTA;
    const PlanoConsulta plano = DecidirConsulta(entrada);

    for (int k = 1; k <= 5; ++k) {
        QLabel* slot = findChild<QLabel*>(QStringLiteral("lblSenha") + QString::number(k));
        slot->setText(plano.textos[size_t(k - 1)]);
        if (slot == lblSenha1)
            lblSenha1->resize(LarguraAutoAjuste(lblSenha1->font(), lblSenha1->text()),
                              lblSenha1->height());
        if (k != 1 || !plano.senha1Preenchida)
            continue;

        lblInfAdicional->setText(plano.infAdicional);
        const PosicaoSenha pos = CentrarSenha(width(), lblSenha1->width(), imgSetaG->width());
        lblSenha1->move(pos.senhaLeft, lblSenha1->y());
        imgSetaG->move(pos.setaLeft, imgSetaG->y());
        lblInfAdicional->move(lblInfAdicional->x(), lblSenha1->y() - lblInfAdicional->height());

        iUltimaChamada = plano.iUltimaChamada;
        if (plano.iniciarAlerta)
            IniciarAlerta();
    }
    AjustarAreaRolagem();
}

void TfrmPainelSenha::IniciarAlerta()
{
    Player->Close();
    Player->setParent(this);
    Player->Visible = false;
    Player->FileName = sAlerta;
    Player->Open();
    iQtdeAlerta = 1;
    Player->Play();
}

void TfrmPainelSenha::PlayerNotify(QObject*)
{
    const DecisaoNotificacao d = DecidirNotificacao(
        iQtdeAlerta, MD->iPNL_QTDEALERTA, Player->NotifyValue() == TMPNotifyValues::nvSuccessful);
    iQtdeAlerta = d.iQtdeAlerta;
    if (d.tocarDeNovo)
        Player->Play();
}

void TfrmPainelSenha::imgSair1Click(QObject*)
{
    bSair = true;
}

void TfrmPainelSenha::imgSair2Click(QObject*)
{
    if (bSair) {
        if (Confirmar(QStringLiteral("Deseja fechar o painel de senha?"), true))
            close();
        else
            bSair = false;
    } else {
        bSair = false;
    }
}

void TfrmPainelSenha::FormClose(QObject*)
{
    bSair = false;
}

void TfrmPainelSenha::closeEvent(QCloseEvent* event)
{
    FormClose(this);
    event->accept();
    if (m_loopModal)
        m_loopModal->quit();
}

void TfrmPainelSenha::MostrarModal()
{
    QEventLoop loop;
    m_loopModal = &loop;
    show();
    FormShow(this);
    if (isVisible())
        loop.exec();
    m_loopModal = nullptr;
}

void TfrmPainelSenha::ExibirForm()
{
    const QSize tela = Env::screenSize();
    if (tela.width() < 1366 || tela.height() < 768)
        Mensagem(QStringLiteral("Atenção"),
                 QStringLiteral("Resolução do monitor deve ser maior ou igual à 1366 X 768."),
                 true, true, true);

    std::unique_ptr<TfrmPainelSenha> janela(new TfrmPainelSenha());
    frmPainelSenha = janela.get();
    // Declared after the window so it runs first: the global is cleared before the
    // window is destroyed, also when the start fails.
    struct LimparGlobal {
        ~LimparGlobal() { frmPainelSenha = nullptr; }
    } limpar;

    janela->sSQLConsulta = MontarSQLConsulta(MD->iLojaPadrao, MD->iPNL_CODIGO);
    janela->AplicarCorFonte(MD->sPNL_CORFONTETEXTO);
    const QString fundo
        = CaminhoMidiaSeguro(Env::exeDir(), QStringLiteral("Imagem"), MD->sPNL_IMAGEM);
    if (!Empty(MD->sPNL_ALERTA))
        janela->sAlerta
            = CaminhoMidiaSeguro(Env::exeDir(), QStringLiteral("Alerta"), MD->sPNL_ALERTA);
    janela->imgBackground->setPicture(CarregarFundo(fundo));

    janela->tmrConsultaTimer(janela->tmrConsulta);
    janela->MostrarModal();
}
