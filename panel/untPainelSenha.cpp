#include "panel/untPainelSenha.h"

#include "common/Caminhos.h"
#include "common/ColorText.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/Recursos.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "common/untFuncoes.h"
#include "controls/ZabrelOfficeImage.h"
#include "gui/Boxes.h"
#include "gui/Cores.h"
#include "gui/ErrorReport.h"
#include "gui/SeguidorTela.h"
#include "gui/Tela.h"
#include "panel/AlertaSonoro.h"
#include "panel/AnuncioChamada.h"
#include "panel/AparenciaPainel.h"
#include "panel/AvisoResolucao.h"
#include "panel/CacheTextoRotulo.h"
#include "panel/DecisaoConsulta.h"
#include "panel/FaixaStatus.h"
#include "panel/FilaChamadas.h"
#include "panel/GestoSaida.h"
#include "panel/LayoutPainel.h"
#include "panel/MidiaSegura.h"
#include "platform/AvisoServico.h"
#include "platform/Locutor.h"
#include "platform/MediaPlayer.h"
#include "platform/Paths.h"
#include "ui_TfrmPainelSenha.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMoveEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <exception>

namespace
{

// The desktop's button-face colour: system colour 15.
constexpr TColor clBtnFace = TColor(0xFF00000Fu);

void PintarTexto(QLabel* l, const QColor& cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

} // namespace

TfrmPainelSenha::TfrmPainelSenha(
    OrigemConsulta& origem, const CadastroPainel& cadastro, QWidget* parent)
    : TfrmPainelSenha(parent)
{
    m_ciclo->setOrigem(&origem);
    m_cadastro = cadastro;
    m_alerta->iQtdeCadastro = cadastro.iPNL_QTDEALERTA;
    setPrazoConsulta(cadastro.recursos.iPrazoServidorSegundos * 1000);
}

TfrmPainelSenha::TfrmPainelSenha(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , ui(new Ui::TfrmPainelSenha)
{
    ui->setupUi(this);
    m_rolagem = ui->sbxRolagem;

    m_ciclo = new CicloConsulta(nullptr, *this, this);
    tmrConsulta = m_ciclo->timer();
    connect(m_ciclo, &CicloConsulta::ConsultaTerminou, this, &TfrmPainelSenha::ConsultaTerminou);
    connect(m_ciclo, &CicloConsulta::ConexaoMudou, this, &TfrmPainelSenha::ConexaoMudou);
    // The GUI thread got through a tick: the service manager's watchdog is fed.
    // and its state says whether the calls shown are current.
    connect(m_ciclo, &CicloConsulta::TiqueRodou, this, [](bool bRespondeu) {
        AvisarServicoConsulta(bRespondeu);
        AvisarServicoVivo();
    });

    Player = new TMediaPlayer(this);
    Player->setObjectName(QStringLiteral("Player"));
    Player->Visible = false;
    Player->OnNotify = [this] { PlayerNotify(); };
    m_alerta = new AlertaSonoro(Player, this);
    m_gesto = new GestoSaida(this);
    connect(m_gesto, &GestoSaida::Confirmada, this, [this] { close(); });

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
    ui->imgSetaG->setPicture(QImage(QStringLiteral(":/panel/SetaG.png")));
    ui->imgSetaP->setPicture(QImage(QStringLiteral(":/panel/SetaP.png")));
    connect(ui->imgSair1, &ZabrelOfficeImage::Click, this, [this] { imgSair1Click(); });
    connect(ui->imgSair2, &ZabrelOfficeImage::Click, this, [this] { imgSair2Click(); });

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
    m_anuncio = new AnuncioChamada(
        ui->lblSenha1, ui->lblInfAdicional, [] { return Env::now(); }, this);

    FormCreate();
    PosicionarControles(size());
}

TfrmPainelSenha::~TfrmPainelSenha() = default;

QLabel* TfrmPainelSenha::lblSenha1() const
{
    return ui->lblSenha1;
}

QLabel* TfrmPainelSenha::lblSenha2() const
{
    return ui->lblSenha2;
}

QLabel* TfrmPainelSenha::lblSenha3() const
{
    return ui->lblSenha3;
}

QLabel* TfrmPainelSenha::lblSenha4() const
{
    return ui->lblSenha4;
}

QLabel* TfrmPainelSenha::lblSenha5() const
{
    return ui->lblSenha5;
}

QLabel* TfrmPainelSenha::lblInfAdicional() const
{
    return ui->lblInfAdicional;
}

ZabrelOfficeImage* TfrmPainelSenha::imgBackground() const
{
    return ui->imgBackground;
}

ZabrelOfficeImage* TfrmPainelSenha::imgSetaG() const
{
    return ui->imgSetaG;
}

ZabrelOfficeImage* TfrmPainelSenha::imgSetaP() const
{
    return ui->imgSetaP;
}

QLabel* TfrmPainelSenha::lblAnteriores() const
{
    return ui->lblAnteriores;
}

QLabel* TfrmPainelSenha::lblTraco() const
{
    return ui->lblTraco;
}

ZabrelOfficeImage* TfrmPainelSenha::imgSair1() const
{
    return ui->imgSair1;
}

ZabrelOfficeImage* TfrmPainelSenha::imgSair2() const
{
    return ui->imgSair2;
}

bool TfrmPainelSenha::bSairArmado() const
{
    return m_gesto->armado();
}

const QString& TfrmPainelSenha::alerta() const
{
    return m_alerta->sAlerta;
}

void TfrmPainelSenha::setAlerta(const QString& s)
{
    m_alerta->sAlerta = s;
}

int32_t TfrmPainelSenha::qtdeAlerta() const
{
    return m_alerta->qtde();
}

QWidget* TfrmPainelSenha::conteudo() const
{
    return ui->pnlConteudo;
}

void TfrmPainelSenha::FormCreate()
{
    m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    move(0, 0);
    resize(TamanhoTela());

    // The controls are still at their design places here: the line's design width
    // decides how many dashes it carries.
    const int w = ui->lblTraco->width();
    ui->lblTraco->setText(TextoTracoEstendido(ui->lblTraco->text(), w));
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
        if (w == ui->imgBackground || w->isHidden())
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
    if (AreaControles() != m_tamanhoPosicionado && !m_geometriaProjeto.isEmpty()) {
        PosicionarControles(AreaControles());
        // The big number is placed by the tick, after the anchors: again for this size.
        RecolocarSenha1();
    }
    TracarJanela();
}

void TfrmPainelSenha::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    TracarJanela();
}

void TfrmPainelSenha::TracarJanela()
{
    if (!m_bTracarTela || !isVisible())
        return;
    const QRect g = geometry();
    const QString janela = QStringLiteral("JANELA %1x%2+%3+%4\n")
                               .arg(g.width())
                               .arg(g.height())
                               .arg(g.x())
                               .arg(g.y());
    if (janela == m_sUltimaJanela)
        return;
    m_sUltimaJanela = janela;
    const QByteArray linha = janela.toUtf8();
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
    std::fflush(stderr);
}

void TfrmPainelSenha::CobrirTela(const QRect& area)
{
    if (area.isEmpty() || geometry() == area)
        return;
    setGeometry(area);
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
    if (m_faixa->isHidden()) {
        m_faixa->show();
        PosicionarControles(AreaControles());
        RecolocarSenha1();
    }
    TracarTela();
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
                             .arg(ui->lblSenha1->text(),
                                 m_faixa->isHidden() ? QStringLiteral("0") : QStringLiteral("1"));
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
        // The boxes moved or grew (and with Escala their fonts changed): every text is
        // fitted to where it is now, the big number last, after its line.
        for (QLabel* l : { ui->lblSenha2, ui->lblSenha3, ui->lblSenha4, ui->lblSenha5,
                 ui->lblInfAdicional, ui->lblSenha1 })
            MostrarTexto(l, m_aparencia->TextoRecebido(l));
    }
    ui->lblSenha1->resize(AparenciaPainel::LarguraSenha(ui->lblSenha1), ui->lblSenha1->height());
    if (m_bSenha1Preenchida) {
        const PosicaoSenha pos
            = CentrarSenha(width(), ui->lblSenha1->width(), ui->imgSetaG->width());
        ui->lblSenha1->move(pos.senhaLeft, ui->lblSenha1->y());
        ui->imgSetaG->move(pos.setaLeft, ui->imgSetaG->y());
        ui->lblInfAdicional->move(
            ui->lblInfAdicional->x(), ui->lblSenha1->y() - ui->lblInfAdicional->height());
    }
    // A number wider than the window scrolls, as in a panel started at this size.
    AjustarAreaRolagem();
}

void TfrmPainelSenha::AplicarCorFonte(const QString& sCor)
{
    // Converted once per label, in component order, as each label takes it.
    QLabel* const ordem[] = { ui->lblSenha1, ui->lblSenha2, ui->lblSenha3, ui->lblSenha4,
        ui->lblInfAdicional, ui->lblAnteriores, ui->lblTraco, ui->lblSenha5 };
    for (QLabel* l : ordem)
        PintarTexto(l, ToQColor(StringToColor(sCor)));
}

void TfrmPainelSenha::FormShow()
{
    tmrConsulta->start();
}

void TfrmPainelSenha::tmrConsultaTimer()
{
    m_ciclo->Tique();
}

void TfrmPainelSenha::MostrarRecusa()
{
    MostrarTexto(ui->lblInfAdicional, QString());
    ui->imgSetaG->setVisible(false);
    ui->imgSetaP->setVisible(false);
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
    entrada.sAlerta = m_alerta->sAlerta;
    entrada.iUltimaChamada = iUltimaChamada;
    entrada.iQtdeAlertaCadastro = m_cadastro.iPNL_QTDEALERTA;
    PlanoConsulta plano = DecidirConsulta(entrada);
    if (anunciar)
        plano.iniciarAlerta = *anunciar && plano.senha1Preenchida && !Empty(m_alerta->sAlerta)
            && m_cadastro.iPNL_QTDEALERTA > 0;

    MostrarTexto(ui->lblInfAdicional, QString());
    ui->imgSetaG->setVisible(plano.setaGVisivel);
    ui->imgSetaP->setVisible(plano.setaPVisivel);

    for (int k = 1; k <= 5; ++k) {
        QLabel* slot = findChild<QLabel*>(QStringLiteral("lblSenha") + QString::number(k));
        MostrarTexto(slot, plano.textos[size_t(k - 1)]);
        if (slot == ui->lblSenha1)
            ui->lblSenha1->resize(
                AparenciaPainel::LarguraSenha(ui->lblSenha1), ui->lblSenha1->height());
        if (k != 1 || !plano.senha1Preenchida)
            continue;

        MostrarTexto(ui->lblInfAdicional, plano.infAdicional);
        const PosicaoSenha pos
            = CentrarSenha(width(), ui->lblSenha1->width(), ui->imgSetaG->width());
        ui->lblSenha1->move(pos.senhaLeft, ui->lblSenha1->y());
        ui->imgSetaG->move(pos.setaLeft, ui->imgSetaG->y());
        ui->lblInfAdicional->move(
            ui->lblInfAdicional->x(), ui->lblSenha1->y() - ui->lblInfAdicional->height());

        // SEN_SEQ serves only this check: a failed read of it (a BIGINT beyond 32
        // bits) ends the tick here, after slot 1 is shown, and only with a sound
        if (!Empty(m_alerta->sAlerta) && erroSeq)
            std::rethrow_exception(erroSeq);
        iUltimaChamada = plano.iUltimaChamada;
        m_anuncio->AposConsulta(true, entrada.linhas.front().seq, plano.textos[0],
            plano.infAdicional, plano.iniciarAlerta, anunciar);
        if (plano.iniciarAlerta) {
            if (m_bSemOperador) {
                if (!m_alerta->IniciarSemOperador())
                    m_anuncio->AlertaFalhou(); // no sound to wait for
            } else {
                try {
                    m_alerta->Iniciar();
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
    if (l != ui->lblSenha1 || !m_aparencia->ajustar()) {
        m_aparencia->MostrarTexto(l, texto);
        return;
    }
    LimitesSenha limites;
    limites.larguraJanela = width();
    limites.alturaArea = AreaControles().height();
    limites.larguraSeta = ui->imgSetaG->width();
    limites.topoCaixa = ui->lblSenha1->y();
    limites.alturaCaixa = ui->lblSenha1->height();
    limites.obstaculo = ui->lblAnteriores->geometry();
    m_aparencia->MostrarTexto(l, texto, &limites);
}

void TfrmPainelSenha::setRecursos(const Recursos& r)
{
    m_anuncio->setRecursos(r);
    m_aparencia->setRecursos(r.bEscala, r.bAjustar);
    if (r.bEscala && !m_bTextosEmCache) {
        // Scaled up, the big texts are drawn once per change, not at every repaint.
        // The highlight's filter must run first: it is installed again after this one.
        for (QLabel* l : { ui->lblSenha1, ui->lblInfAdicional, ui->lblSenha2, ui->lblSenha3,
                 ui->lblSenha4, ui->lblSenha5, ui->lblAnteriores, ui->lblTraco })
            m_cacheTextos->Observar(l);
        for (QLabel* l : { ui->lblSenha1, ui->lblInfAdicional }) {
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

void TfrmPainelSenha::setSemOperador(bool b)
{
    m_bSemOperador = b;
    m_ciclo->setSemOperador(b);
    m_alerta->setSemOperador(b);
    m_gesto->setSemOperador(b);
}

void TfrmPainelSenha::PlayerNotify()
{
    const AlertaSonoro::Fim fim = m_alerta->Notificar();
    m_anuncio->AvisoDoAlerta(fim.tocarDeNovo, fim.terminou);
}

void TfrmPainelSenha::imgSair1Click()
{
    m_gesto->CantoEsquerdo();
}

void TfrmPainelSenha::imgSair2Click()
{
    m_gesto->CantoDireito();
}

void TfrmPainelSenha::FormClose()
{
    m_gesto->Desarmar();
}

void TfrmPainelSenha::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    if (m_loopModal)
        m_loopModal->quit();
}

void TfrmPainelSenha::MostrarModal()
{
    QEventLoop loop;
    m_loopModal = &loop;
    show();
    FormShow();
    RegistrarEvento(QStringLiteral("Painel exibido"));
    TracarJanela();
    AvisarServicoPronto();
    if (isVisible())
        loop.exec();
    m_loopModal = nullptr;
}

void TfrmPainelSenha::ExibirForm(OrigemConsulta& origem, const CadastroPainel& cadastro)
{
    // ---- the screen the panel covers ([Recursos] Tela=), followed while it changes
    SeguidorTela seguidor(cadastro.recursos.sTela);
    AvisarResolucao(seguidor.geometria().size(), cadastro.recursos.bSemOperador);
    std::unique_ptr<TfrmPainelSenha> janela(new TfrmPainelSenha(origem, cadastro));
    janela->CobrirTela(seguidor.geometria());
    connect(&seguidor, &SeguidorTela::GeometriaMudou, janela.get(), &TfrmPainelSenha::CobrirTela);
    // ---- end of the screen's wiring

    janela->setSqlConsulta(MontarSQLConsulta(cadastro.iLojaPadrao, cadastro.iPNL_CODIGO));
    janela->AplicarCorFonte(cadastro.sPNL_CORFONTETEXTO);
    // media copied from Windows keep whatever letter case they had there; a name that
    // would leave its media folder gives no path at all
    const QString fundo = LocalizarSemCaixa(
        CaminhoMidiaSeguro(Env::exeDir(), QStringLiteral("Imagem"), cadastro.sPNL_IMAGEM));
    if (!Empty(cadastro.sPNL_ALERTA))
        janela->m_alerta->sAlerta = LocalizarSemCaixa(
            CaminhoMidiaSeguro(Env::exeDir(), QStringLiteral("Alerta"), cadastro.sPNL_ALERTA));
    janela->ui->imgBackground->setPicture(CarregarFundo(fundo));
    janela->setRecursos(cadastro.recursos);
    if (cadastro.recursos.bVoz) {
        // The speech engine takes seconds to list its voices: it starts on a thread of
        // its own and speaks from the first call after it is ready.
        AnuncioChamada* anuncio = janela->m_anuncio;
        CriarLocutorSemEsperar(
            anuncio, [anuncio](std::unique_ptr<Locutor> l) { anuncio->setLocutor(std::move(l)); });
    }

    janela->setSemOperador(cadastro.recursos.bSemOperador);
    janela->m_ciclo->TiqueEsperando();
    janela->MostrarModal();
}
