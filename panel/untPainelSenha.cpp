#include "panel/untPainelSenha.h"

#include "ui_TfrmPainelSenha.h"

#include "common/Caminhos.h"
#include "common/ColorText.h"
#include "gui/Cores.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "gui/Tela.h"
#include "gui/Boxes.h"
#include "gui/ErrorReport.h"
#include "common/untFuncoes.h"
#include "controls/ZabrelOfficeImage.h"
#include "dialogs/untConfirmar.h"
#include "dialogs/untMensagem.h"
#include "common/Recursos.h"
#include "panel/AnuncioChamada.h"
#include "panel/AparenciaPainel.h"
#include "panel/CacheTextoRotulo.h"
#include "panel/FilaChamadas.h"
#include "panel/FaixaStatus.h"
#include "panel/MidiaSegura.h"
#include "panel/LayoutPainel.h"
#include "panel/DecisaoConsulta.h"
#include "platform/AvisoServico.h"
#include "platform/Locutor.h"
#include "platform/MediaPlayer.h"
#include "platform/Paths.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <exception>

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

void PintarTexto(QLabel* l, const QColor& cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

} // namespace

TfrmPainelSenha::TfrmPainelSenha(FonteConsulta& fonte, const CadastroPainel& cadastro,
                                 QWidget* parent)
    : TfrmPainelSenha(parent)
{
    m_fonte = &fonte;
    m_cadastro = cadastro;
}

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
    Player->OnError = &HandleException;

    // The window's own colour shows wherever no background picture covers it.
    QPalette janela = palette();
    janela.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(janela);
    setAutoFillBackground(true);
    m_rolagem->viewport()->setAutoFillBackground(false);
    ui->pnlConteudo->setAutoFillBackground(false);

    for (QLabel* l : ui->pnlConteudo->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const FonteAjustada f = MontarFonteNaCaixa(FonteDoRotulo(l->objectName()), l->height());
        l->setFont(f.fonte);
        l->setContentsMargins(0, f.margemTopo, 0, 0);
        PintarTexto(l, QColor(0xFF, 0xFF, 0xFF));
    }
    imgSetaG->setPicture(QImage(QStringLiteral(":/panel/SetaG.png")));
    imgSetaP->setPicture(QImage(QStringLiteral(":/panel/SetaP.png")));
    connect(imgSair1, &ZabrelOfficeImage::Click, this, [this] { imgSair1Click(imgSair1); });
    connect(imgSair2, &ZabrelOfficeImage::Click, this, [this] { imgSair2Click(imgSair2); });

    for (QWidget* w : ui->pnlConteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_geometriaProjeto.insert(w->objectName(), w->geometry());
    m_aparencia = std::make_unique<AparenciaPainel>(ui->pnlConteudo, m_geometriaProjeto);
    m_tmrVez = new QTimer(this);
    m_tmrVez->setSingleShot(true);
    connect(m_tmrVez, &QTimer::timeout, this, &TfrmPainelSenha::VezDaFila);

    // Below the scrolled content, in the window's own layout: while it shows, the
    // content is placed in what is left.
    m_faixa = new TFaixaStatus(this);
    layout()->addWidget(m_faixa);
    m_bTracarTela = !qEnvironmentVariableIsEmpty("VPS_TRACE_TELA");
    // Before the highlight's filter, which then paints its block under the text.
    m_cacheTextos = new CacheTextoRotulo(this);
    m_anuncio = new AnuncioChamada(lblSenha1, lblInfAdicional, [] { return Env::now(); }, this);

    FormCreate(this);
    PosicionarControles(size());
}

TfrmPainelSenha::~TfrmPainelSenha() = default;

QWidget* TfrmPainelSenha::conteudo() const
{
    return ui->pnlConteudo;
}

void TfrmPainelSenha::FormCreate(QObject*)
{
    m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const QSize tela = TamanhoTela();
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
    m_aparencia->Preparar(size());
    for (QWidget* w : ui->pnlConteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto projeto = m_geometriaProjeto.constFind(w->objectName());
        if (projeto == m_geometriaProjeto.constEnd())
            continue;
        w->setGeometry(m_aparencia->Posicionar(w->objectName(), *projeto, janela));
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
    if (m_faixa)
        m_faixa->Dimensionar(height());
    if (AreaControles() != m_tamanhoPosicionado && !m_geometriaProjeto.isEmpty())
        PosicionarControles(AreaControles());
}

QSize TfrmPainelSenha::AreaControles() const
{
    if (!m_faixa || m_faixa->isHidden())
        return size();
    return QSize(width(), height() - AlturaFaixaStatus(height()));
}

void TfrmPainelSenha::MostrarFaixa(const QString& sTexto)
{
    if (m_faixa->isHidden())
        m_faixa->Dimensionar(height());
    m_faixa->Exibir(sTexto);
    SaudePainel().DefinirFaixa(sTexto, true);
    if (!m_faixa->isHidden())
        return;
    m_faixa->show();
    PosicionarControles(AreaControles());
    RecolocarSenha1();
}

void TfrmPainelSenha::EsconderFaixa()
{
    if (m_faixa->isHidden())
        return;
    m_faixa->hide();
    SaudePainel().DefinirFaixa(QString(), false);
    PosicionarControles(AreaControles());
    RecolocarSenha1();
}

void TfrmPainelSenha::TracarTela()
{
    if (!m_bTracarTela)
        return;
    const QString tela = QStringLiteral("TELA %1|%2\n")
                             .arg(lblSenha1->text(), m_faixa->isHidden() ? QStringLiteral("0")
                                                                         : QStringLiteral("1"));
    if (tela == m_sUltimaTela)
        return;
    m_sUltimaTela = tela;
    const QByteArray linha = tela.toUtf8();
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
    std::fflush(stderr);
}

void TfrmPainelSenha::RecolocarSenha1()
{
    if (m_aparencia->ajustar()) {
        // The box moved: the big number and its line are fitted to where they are now.
        MostrarTexto(lblInfAdicional, m_aparencia->TextoRecebido(lblInfAdicional));
        MostrarTexto(lblSenha1, m_aparencia->TextoRecebido(lblSenha1));
    }
    lblSenha1->resize(LarguraAutoAjuste(lblSenha1->font(), lblSenha1->text()), lblSenha1->height());
    if (!m_bSenha1Preenchida)
        return;
    const PosicaoSenha pos = CentrarSenha(width(), lblSenha1->width(), imgSetaG->width());
    lblSenha1->move(pos.senhaLeft, lblSenha1->y());
    imgSetaG->move(pos.setaLeft, imgSetaG->y());
    lblInfAdicional->move(lblInfAdicional->x(), lblSenha1->y() - lblInfAdicional->height());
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
    bool bRespondeu = false;
    if (m_bSemOperador) {
        ConsultarSemOperador();
        bRespondeu = !m_conexao.Perdida();
    } else {
        Guarded([this, &bRespondeu] {
            ExecutarConsulta();
            bRespondeu = true;
        });
    }
    // The GUI thread got through a whole tick: the service manager's watchdog is fed,
    // and its state says whether the calls shown are current.
    AvisarServicoConsulta(bRespondeu);
    AvisarServicoVivo();
}

void TfrmPainelSenha::ExecutarConsulta()
{
    tmrConsulta->stop();
    if (!m_fonte)
        throw Exception(QStringLiteral("Painel sem fonte de consulta"));
    ResultadoConsulta resultado = ConsultarFonte();

    if (!resultado.ok) {
        // The engine refused the poll: its error box, then the tick ends on the
        // missing column, with the arrows hidden and the other slots as they were.
        if (const auto texto = TextoFalhaConsulta(resultado.bErroDeChave, resultado.codigoErro,
                                                   resultado.mensagemErro))
            Boxes::Plain(*texto);
        MostrarTexto(lblInfAdicional, QString());
        imgSetaG->setVisible(false);
        imgSetaP->setVisible(false);
        throw Exception(TextoCampoAusente());
    }
    MostrarConsulta(std::move(resultado));
}

void TfrmPainelSenha::ConsultarSemOperador()
{
    ReligarTimer religar(tmrConsulta);
    tmrConsulta->stop();
    const qint64 agora = Env::now().toMSecsSinceEpoch();
    ResultadoConsulta resultado;
    QString falha;
    try {
        if (!m_fonte)
            throw Exception(QStringLiteral("Painel sem fonte de consulta"));
        resultado = ConsultarFonte();
        if (!resultado.ok)
            falha = resultado.mensagemErro.isEmpty() ? QStringLiteral("erro do banco de dados")
                                                     : resultado.mensagemErro;
    } catch (const Exception& e) {
        falha = e.Message();
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    if (!falha.isEmpty()) {
        // The last good calls stay on screen; the strip says since when.
        const QString linha = m_conexao.Falhou(agora, falha);
        if (!linha.isEmpty())
            RegistrarEvento(linha);
        MostrarFaixa(m_conexao.TextoFaixa(agora));
        TracarTela();
        return;
    }
    const QString linha = m_conexao.Respondeu(agora);
    if (!linha.isEmpty())
        RegistrarEvento(linha);
    try {
        EsconderFaixa();
        MostrarConsulta(std::move(resultado));
    } catch (const Exception& e) {
        RegistrarEvento(QStringLiteral("Erro na consulta: ") + e.Message().simplified());
    } catch (const std::exception& e) {
        RegistrarEvento(QStringLiteral("Erro na consulta: ") + QString::fromUtf8(e.what()));
    }
}

ResultadoConsulta TfrmPainelSenha::ConsultarFonte()
{
    // How each poll went is also the status endpoint's business.
    QElapsedTimer duracao;
    duracao.start();
    try {
        ResultadoConsulta r = m_fonte->Consultar(sSQLConsulta);
        const FalhaConsulta falha = r.ok  ? FalhaConsulta::Nenhuma
            : r.bLinkPerdido              ? FalhaConsulta::LinkPerdido
                                          : FalhaConsulta::ErroBanco;
        SaudePainel().RegistrarConsulta(duracao.elapsed(), falha);
        SaudePainel().DefinirEstado(r.ok ? EstadoPainel::Exibindo : EstadoPainel::ConexaoPerdida);
        return r;
    } catch (...) {
        SaudePainel().RegistrarConsulta(duracao.elapsed(), FalhaConsulta::ErroBanco);
        SaudePainel().DefinirEstado(EstadoPainel::ConexaoPerdida);
        throw;
    }
}

void TfrmPainelSenha::MostrarConsulta(ResultadoConsulta resultado)
{
    const std::exception_ptr erroSeq = resultado.erroSeq;
    std::optional<bool> anunciar; // decided by the turns of a rush, when they are on
    if (m_fila) {
        m_tmrVez->stop();
        m_ultimasLinhas = resultado.linhas;
        const qint64 agora = Env::now().toMSecsSinceEpoch();
        FilaChamadas::Vez vez = m_fila->Consulta(resultado.linhas, agora, AnuncioEmCurso());
        resultado.linhas = std::move(vez.linhas);
        anunciar = vez.anunciar;
        if (vez.msProximaVez >= 0)
            m_tmrVez->start(int(std::clamp<qint64>(vez.msProximaVez - agora, 0, 60000)));
    }
    EntradaConsulta entrada;
    entrada.linhas = std::move(resultado.linhas);
    entrada.sAlerta = sAlerta;
    entrada.iUltimaChamada = iUltimaChamada;
    entrada.iQtdeAlertaCadastro = m_cadastro.iPNL_QTDEALERTA;
    PlanoConsulta plano = DecidirConsulta(entrada);
    if (anunciar)
        plano.iniciarAlerta = *anunciar && plano.senha1Preenchida && !Empty(sAlerta)
            && m_cadastro.iPNL_QTDEALERTA > 0;

    MostrarTexto(lblInfAdicional, QString());
    imgSetaG->setVisible(plano.setaGVisivel);
    imgSetaP->setVisible(plano.setaPVisivel);

    for (int k = 1; k <= 5; ++k) {
        QLabel* slot = findChild<QLabel*>(QStringLiteral("lblSenha") + QString::number(k));
        MostrarTexto(slot, plano.textos[size_t(k - 1)]);
        if (slot == lblSenha1)
            lblSenha1->resize(LarguraAutoAjuste(lblSenha1->font(), lblSenha1->text()),
                              lblSenha1->height());
        if (k != 1 || !plano.senha1Preenchida)
            continue;

        MostrarTexto(lblInfAdicional, plano.infAdicional);
        const PosicaoSenha pos = CentrarSenha(width(), lblSenha1->width(), imgSetaG->width());
        lblSenha1->move(pos.senhaLeft, lblSenha1->y());
        imgSetaG->move(pos.setaLeft, imgSetaG->y());
        lblInfAdicional->move(lblInfAdicional->x(), lblSenha1->y() - lblInfAdicional->height());

        // SEN_SEQ serves only this check: a failed read of it (a BIGINT beyond 32
        // bits) ends the tick here, after slot 1 is shown, and only with a sound
        if (!Empty(sAlerta) && erroSeq)
            std::rethrow_exception(erroSeq);
        iUltimaChamada = plano.iUltimaChamada;
        m_anuncio->AposConsulta(true, entrada.linhas.front().seq, plano.textos[0],
                                plano.infAdicional, plano.iniciarAlerta, anunciar);
        if (plano.iniciarAlerta) {
            if (m_bSemOperador) {
                if (!IniciarAlertaSemOperador())
                    m_anuncio->AlertaFalhou(); // no sound to wait for
            } else {
                try {
                    IniciarAlerta();
                } catch (...) {
                    SaudePainel().RegistrarProblemaAlerta();
                    m_anuncio->AlertaFalhou(); // no sound to wait for
                    throw;
                }
            }
        }
    }
    if (!plano.senha1Preenchida)
        m_anuncio->AposConsulta(false, 0, QString(), QString(), false);
    m_bSenha1Preenchida = plano.senha1Preenchida;
    AjustarAreaRolagem();
    TracarTela();
}

// ---- display features of [Recursos]: the window only hands its labels, sizes and
// polls to AparenciaPainel and FilaChamadas and shows what they decide.

void TfrmPainelSenha::MostrarTexto(QLabel* l, const QString& texto)
{
    if (l != lblSenha1 || !m_aparencia->ajustar()) {
        m_aparencia->MostrarTexto(l, texto);
        return;
    }
    LimitesSenha limites;
    limites.larguraJanela = width();
    limites.alturaArea = AreaControles().height();
    limites.larguraSeta = imgSetaG->width();
    limites.topoCaixa = lblSenha1->y();
    limites.alturaCaixa = lblSenha1->height();
    limites.obstaculo = lblAnteriores->geometry();
    m_aparencia->MostrarTexto(l, texto, &limites);
}

void TfrmPainelSenha::setRecursos(const Recursos& r)
{
    m_anuncio->setRecursos(r);
    m_aparencia->setRecursos(r.bEscala, r.bAjustar);
    if (r.bEscala && !m_bTextosEmCache) {
        // Scaled up, the big texts are drawn once per change, not at every repaint.
        // The highlight's filter must run first: it is installed again after this one.
        for (QLabel* l : {lblSenha1, lblInfAdicional, lblSenha2, lblSenha3, lblSenha4, lblSenha5,
                          lblAnteriores, lblTraco})
            m_cacheTextos->Observar(l);
        for (QLabel* l : {lblSenha1, lblInfAdicional}) {
            l->removeEventFilter(m_anuncio);
            l->installEventFilter(m_anuncio);
        }
        m_bTextosEmCache = true;
    }
    if (r.bUmaPorVez)
        m_fila = std::make_unique<FilaChamadas>(r.iSegundosPorChamada);
    else
        m_fila.reset();
    PosicionarControles(AreaControles());
    RecolocarSenha1();
}

bool TfrmPainelSenha::AnuncioEmCurso() const
{
    return Player->Tocando() || m_anuncio->falando();
}

void TfrmPainelSenha::VezDaFila()
{
    if (!m_fila)
        return;
    ResultadoConsulta r;
    r.linhas = m_ultimasLinhas;
    if (!m_bSemOperador) {
        Guarded([this, &r] { MostrarConsulta(std::move(r)); });
        return;
    }
    try {
        MostrarConsulta(std::move(r));
    } catch (const Exception& e) {
        RegistrarEvento(QStringLiteral("Erro na exibição: ") + e.Message().simplified());
    } catch (const std::exception& e) {
        RegistrarEvento(QStringLiteral("Erro na exibição: ") + QString::fromUtf8(e.what()));
    }
}

// ---- end of the [Recursos] display features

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

void TfrmPainelSenha::setSemOperador(bool b)
{
    m_bSemOperador = b;
    if (!b) {
        Player->OnError = &HandleException;
        return;
    }
    // An error of the alert's notification goes to the log, never to a box.
    Player->OnError = [this](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const Exception& ex) {
            AvisarFalhaAlerta(ex.Message().simplified());
        } catch (const std::exception& ex) {
            AvisarFalhaAlerta(QString::fromUtf8(ex.what()).simplified());
        } catch (...) {
            AvisarFalhaAlerta(QStringLiteral("erro desconhecido"));
        }
    };
}

bool TfrmPainelSenha::IniciarAlertaSemOperador()
{
    try {
        IniciarAlerta();
        return true;
    } catch (const Exception& e) {
        AvisarFalhaAlerta(e.Message().simplified());
    } catch (const std::exception& e) {
        AvisarFalhaAlerta(QString::fromUtf8(e.what()).simplified());
    }
    return false;
}

void TfrmPainelSenha::AvisarFalhaAlerta(const QString& sCausa)
{
    SaudePainel().RegistrarProblemaAlerta(); // every time; the log only once
    if (m_avisoAlerta.Novo(sCausa))
        RegistrarEvento(QStringLiteral("Alerta sonoro ") + sAlerta + QStringLiteral(": ") + sCausa);
}

void TfrmPainelSenha::PlayerNotify(QObject*)
{
    if (m_bSemOperador) {
        if (Player->NotifyValue() == TMPNotifyValues::nvSuccessful)
            m_avisoAlerta.Limpar();
        else if (Player->NotifyValue() == TMPNotifyValues::nvFailure)
            AvisarFalhaAlerta(QStringLiteral("o dispositivo de áudio não tocou o som"));
    } else if (Player->NotifyValue() == TMPNotifyValues::nvFailure) {
        SaudePainel().RegistrarProblemaAlerta();
    }
    const DecisaoNotificacao d = DecidirNotificacao(
        iQtdeAlerta, m_cadastro.iPNL_QTDEALERTA, Player->NotifyValue() == TMPNotifyValues::nvSuccessful);
    iQtdeAlerta = d.iQtdeAlerta;
    if (d.tocarDeNovo)
        Player->Play();
    const TMPNotifyValues v = Player->NotifyValue();
    m_anuncio->AvisoDoAlerta(
        d.tocarDeNovo, v == TMPNotifyValues::nvSuccessful || v == TMPNotifyValues::nvFailure);
}

void TfrmPainelSenha::imgSair1Click(QObject*)
{
    bSair = true;
}

void TfrmPainelSenha::imgSair2Click(QObject*)
{
    if (bSair) {
        // Unattended, a question nobody answers goes away by itself as "Cancelar".
        if (Confirmar(QStringLiteral("Deseja fechar o painel de senha?"), true,
                      m_bSemOperador ? kSegundosConfirmacaoSemOperador : 0)) {
            RegistrarEvento(QStringLiteral("Painel fechado pelo gesto de saída"));
            close();
        } else {
            bSair = false;
        }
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
    RegistrarEvento(QStringLiteral("Painel exibido"));
    AvisarServicoPronto();
    if (isVisible())
        loop.exec();
    m_loopModal = nullptr;
}

void TfrmPainelSenha::ExibirForm(FonteConsulta& fonte, const CadastroPainel& cadastro)
{
    const QSize tela = TamanhoTela();
    if (tela.width() < 1366 || tela.height() < 768)
        Mensagem(QStringLiteral("Atenção"),
                 QStringLiteral("Resolução do monitor deve ser maior ou igual à 1366 X 768."),
                 true, true, true);

    std::unique_ptr<TfrmPainelSenha> janela(new TfrmPainelSenha(fonte, cadastro));
    frmPainelSenha = janela.get();
    // Declared after the window so it runs first: the global is cleared before the
    // window is destroyed, also when the start fails.
    struct LimparGlobal {
        ~LimparGlobal() { frmPainelSenha = nullptr; }
    } limpar;

    janela->sSQLConsulta = MontarSQLConsulta(cadastro.iLojaPadrao, cadastro.iPNL_CODIGO);
    janela->AplicarCorFonte(cadastro.sPNL_CORFONTETEXTO);
    // media copied from Windows keep whatever letter case they had there; a name that
    // would leave its media folder gives no path at all
    const QString fundo = LocalizarSemCaixa(
        CaminhoMidiaSeguro(Env::exeDir(), QStringLiteral("Imagem"), cadastro.sPNL_IMAGEM));
    if (!Empty(cadastro.sPNL_ALERTA))
        janela->sAlerta = LocalizarSemCaixa(
            CaminhoMidiaSeguro(Env::exeDir(), QStringLiteral("Alerta"), cadastro.sPNL_ALERTA));
    janela->imgBackground->setPicture(CarregarFundo(fundo));
    const Recursos recursos = LerRecursos(PanelSettingsFile());
    janela->setRecursos(recursos);
    if (recursos.bVoz) {
        // The speech engine takes seconds to list its voices: the panel shows its
        // calls first.
        AnuncioChamada* anuncio = janela->m_anuncio;
        QTimer::singleShot(0, anuncio, [anuncio] { anuncio->setLocutor(CriarLocutorDoSistema()); });
    }

    janela->setSemOperador(cadastro.bSemOperador);
    if (janela->semOperador())
        janela->ConsultarSemOperador();
    else
        janela->tmrConsultaTimer(janela->tmrConsulta);
    janela->MostrarModal();
}
