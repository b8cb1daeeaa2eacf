#include "panel/untPainelSenha.h"

#include "common/Caminhos.h"
#include "common/ColorText.h"
#include "common/Environment.h"
#include "common/Recursos.h"
#include "common/Registro.h"
#include "common/untFuncoes.h"
#include "controls/ZabrelOfficeImage.h"
#include "gui/CoberturaTela.h"
#include "gui/Cores.h"
#include "gui/FilhaInvisivel.h"
#include "gui/Tela.h"
#include "panel/AparenciaPainel.h"
#include "panel/CacheTextoRotulo.h"
#include "panel/DecisaoConsulta.h"
#include "panel/DestaqueRotulos.h"
#include "panel/FaixaStatus.h"
#include "panel/FilaChamadas.h"
#include "panel/LayoutPainel.h"
#include "ui_TfrmPainelSenha.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdio>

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

// Writes a trace line to standard error unless it repeats the last one of its kind.
void TracarSeMudou(const QString& linha, QString& ultima)
{
    if (linha == ultima)
        return;
    ultima = linha;
    const QByteArray bytes = linha.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

TfrmPainelSenha::TfrmPainelSenha(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(new Ui::TfrmPainelSenha)
{
    m_ui->setupUi(this);
    m_rolagem = m_ui->sbxRolagem;

    // The window's own colour shows wherever no background picture covers it.
    QPalette janela = palette();
    janela.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(janela);
    setAutoFillBackground(true);
    m_rolagem->viewport()->setAutoFillBackground(false);
    m_ui->pnlConteudo->setAutoFillBackground(false);

    for (QLabel* l : m_ui->pnlConteudo->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const FonteAjustada f = MontarFonteNaCaixa(FonteDoRotulo(l->objectName()), l->height());
        l->setFont(f.fonte);
        l->setContentsMargins(0, f.margemTopo, 0, 0);
        PintarTexto(l, QColor(0xFF, 0xFF, 0xFF));
    }
    m_ui->imgSetaG->setPicture(QImage(QStringLiteral(":/panel/SetaG.png")));
    m_ui->imgSetaP->setPicture(QImage(QStringLiteral(":/panel/SetaP.png")));
    connect(
        m_ui->imgSair1, &ZabrelOfficeImage::Click, this, &TfrmPainelSenha::CantoEsquerdoClicado);
    connect(m_ui->imgSair2, &ZabrelOfficeImage::Click, this, &TfrmPainelSenha::CantoDireitoClicado);

    for (QWidget* w : m_ui->pnlConteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_geometriaProjeto.insert(w->objectName(), w->geometry());
    m_aparencia = std::make_unique<AparenciaPainel>(m_ui->pnlConteudo, m_geometriaProjeto);

    // Below the scrolled content, in the window's own layout: while it shows, the
    // content is placed in what is left.
    m_faixa = new TFaixaStatus(this);
    layout()->addWidget(m_faixa);
    m_bTracarTela = !qEnvironmentVariableIsEmpty("VPS_TRACE_TELA");
    m_cacheTextos = new CacheTextoRotulo(this);
    m_destaque = new DestaqueRotulos(
        m_ui->lblSenha1, m_ui->lblInfAdicional, [] { return Env::now(); }, this);

    PrepararJanela();
    PosicionarControles(size());
    installEventFilter(this);
}

TfrmPainelSenha::~TfrmPainelSenha() = default;

QLabel* TfrmPainelSenha::lblSenha1() const
{
    return m_ui->lblSenha1;
}

QLabel* TfrmPainelSenha::lblSenha2() const
{
    return m_ui->lblSenha2;
}

QLabel* TfrmPainelSenha::lblSenha3() const
{
    return m_ui->lblSenha3;
}

QLabel* TfrmPainelSenha::lblSenha4() const
{
    return m_ui->lblSenha4;
}

QLabel* TfrmPainelSenha::lblSenha5() const
{
    return m_ui->lblSenha5;
}

QLabel* TfrmPainelSenha::lblInfAdicional() const
{
    return m_ui->lblInfAdicional;
}

ZabrelOfficeImage* TfrmPainelSenha::imgBackground() const
{
    return m_ui->imgBackground;
}

ZabrelOfficeImage* TfrmPainelSenha::imgSetaG() const
{
    return m_ui->imgSetaG;
}

ZabrelOfficeImage* TfrmPainelSenha::imgSetaP() const
{
    return m_ui->imgSetaP;
}

QLabel* TfrmPainelSenha::lblAnteriores() const
{
    return m_ui->lblAnteriores;
}

QLabel* TfrmPainelSenha::lblTraco() const
{
    return m_ui->lblTraco;
}

ZabrelOfficeImage* TfrmPainelSenha::imgSair1() const
{
    return m_ui->imgSair1;
}

ZabrelOfficeImage* TfrmPainelSenha::imgSair2() const
{
    return m_ui->imgSair2;
}

QWidget* TfrmPainelSenha::conteudo() const
{
    return m_ui->pnlConteudo;
}

void TfrmPainelSenha::PrepararJanela()
{
    m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    move(0, 0);
    resize(TamanhoTela());

    // The controls are still at their design places here: the line's design width
    // decides how many dashes it carries.
    const int w = m_ui->lblTraco->width();
    m_ui->lblTraco->setText(TextoTracoEstendido(m_ui->lblTraco->text(), w));
}

void TfrmPainelSenha::PosicionarControles(QSize janela)
{
    m_aparencia->Preparar(size());
    for (QWidget* w : m_ui->pnlConteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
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
    for (QWidget* w : m_ui->pnlConteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == m_ui->imgBackground || w->isHidden())
            continue;
        direita = std::max(direita, w->geometry().right() + 1);
        base = std::max(base, w->geometry().bottom() + 1);
    }
    if (m_ui->pnlConteudo->size() != QSize(direita, base))
        m_ui->pnlConteudo->resize(direita, base);
}

void TfrmPainelSenha::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (ReporCobertura(event->size(), m_cobertura, m_bCoberturaReposta)) {
        m_bCoberturaReposta = true;
        // after this resize is through: the compositor answers the request with another
        QTimer::singleShot(0, this, [this] {
            if (!m_cobertura.isEmpty())
                setGeometry(m_cobertura);
        });
    }
    if (m_faixa)
        m_faixa->Dimensionar(height());
    if (AreaControles() != m_tamanhoPosicionado && !m_geometriaProjeto.isEmpty()) {
        PosicionarControles(AreaControles());
        // The big number is placed by the tick, after the anchors: again for this size.
        RecolocarSenha1();
    }
    InformarTela();
    TracarJanela();
}

void TfrmPainelSenha::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    TracarJanela();
}

void TfrmPainelSenha::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The platform's window exists from the first show: its exposure and output are
    // told as they change (a window a compositor never exposes gets no event at all,
    // hence the report right here).
    if (QWindow* w = windowHandle()) {
        w->installEventFilter(this);
        connect(
            w, &QWindow::screenChanged, this, &TfrmPainelSenha::InformarTela, Qt::UniqueConnection);
    }
    InformarTela();
    TracarJanela();
}

void TfrmPainelSenha::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    InformarTela();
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
    TracarSeMudou(janela, m_sUltimaJanela);
}

void TfrmPainelSenha::CobrirTela(const QRect& area)
{
    if (area.isEmpty())
        return;
    const Cobertura c = CoberturaDaTela(area, ServidorGraficoAtual());
    m_cobertura = c.bTamanhoMinimo ? c.geometria : QRect();
    m_bCoberturaReposta = false;
    if (c.bFilhaInvisivel && !findChild<FilhaInvisivel*>(QString(), Qt::FindDirectChildrenOnly))
        new FilhaInvisivel(this);
    if (c.bTamanhoMinimo)
        setMinimumSize(c.geometria.size());
    if (geometry() != c.geometria)
        setGeometry(c.geometria);
}

void TfrmPainelSenha::MarcarTelaAusente(bool bAusente)
{
    if (bAusente == m_bTelaAusente)
        return;
    m_bTelaAusente = bAusente;
    InformarTela();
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
    if (m_faixa->isHidden()) {
        m_faixa->show();
        PosicionarControles(AreaControles());
        RecolocarSenha1();
    }
    TracarTela();
    InformarTela();
}

void TfrmPainelSenha::EsconderFaixa()
{
    if (m_faixa->isHidden())
        return;
    m_faixa->hide();
    PosicionarControles(AreaControles());
    RecolocarSenha1();
    InformarTela();
}

void TfrmPainelSenha::TracarTela()
{
    if (!m_bTracarTela)
        return;
    const QString tela = QStringLiteral("TELA %1|%2\n")
                             .arg(m_ui->lblSenha1->text(),
                                 m_faixa->isHidden() ? QStringLiteral("0") : QStringLiteral("1"));
    TracarSeMudou(tela, m_sUltimaTela);
}

void TfrmPainelSenha::InformarTela()
{
    emit TelaMudou(InformeAtual());
}

InformeTela TfrmPainelSenha::InformeAtual() const
{
    InformeTela t;
    if (m_seqExibida) {
        t.seqExibida = m_seqExibida;
        t.numeroExibido = m_ui->lblSenha1->text();
    }
    t.seqLida = m_seqLida;
    t.msPrazoAtraso = PrazoAtrasoMs(m_bUmaPorVez);
    t.faixaVisivel = m_faixa && !m_faixa->isHidden();
    t.largura = width();
    t.altura = height();
    t.escala = m_aparencia ? m_aparencia->fator() : 1.0;
    t.telaAusente = m_bTelaAusente;
    t.visivel = isVisible();
    if (const QWindow* w = windowHandle()) {
        t.exposta = w->isExposed();
        if (w->screen())
            t.saida = w->screen()->name();
    }
    return t;
}

bool TfrmPainelSenha::eventFilter(QObject* objeto, QEvent* evento)
{
    // The window's repaint pass starts with this request: what it draws is on screen.
    if (objeto == this && evento->type() == QEvent::UpdateRequest)
        emit Pintada();
    // Delivered once the platform has changed the window's exposure.
    if (evento->type() == QEvent::Expose && objeto == windowHandle())
        InformarTela();
    return QWidget::eventFilter(objeto, evento);
}

void TfrmPainelSenha::RecolocarSenha1()
{
    if (m_aparencia->ajustar()) {
        // The boxes moved or grew (and with Escala their fonts changed): every text is
        // fitted to where it is now, the big number last, after its line.
        for (QLabel* l : { m_ui->lblSenha2, m_ui->lblSenha3, m_ui->lblSenha4, m_ui->lblSenha5,
                 m_ui->lblInfAdicional, m_ui->lblSenha1 })
            MostrarTexto(l, m_aparencia->TextoRecebido(l));
    }
    m_ui->lblSenha1->resize(
        AparenciaPainel::LarguraSenha(m_ui->lblSenha1), m_ui->lblSenha1->height());
    if (m_bSenha1Preenchida)
        CentrarSenha1();
    // A number wider than the window scrolls, as in a panel started at this size.
    AjustarAreaRolagem();
}

void TfrmPainelSenha::AplicarCorFonte(const QString& sCor)
{
    // Converted once per label, in component order, as each label takes it.
    QLabel* const ordem[] = { m_ui->lblSenha1, m_ui->lblSenha2, m_ui->lblSenha3, m_ui->lblSenha4,
        m_ui->lblInfAdicional, m_ui->lblAnteriores, m_ui->lblTraco, m_ui->lblSenha5 };
    for (QLabel* l : ordem)
        PintarTexto(l, ToQColor(StringToColor(sCor)));
}

void TfrmPainelSenha::MostrarRecusa()
{
    MostrarTexto(m_ui->lblInfAdicional, QString());
    m_ui->imgSetaG->setVisible(false);
    m_ui->imgSetaP->setVisible(false);
}

void TfrmPainelSenha::CentrarSenha1()
{
    const PosicaoSenha pos
        = CentrarSenha(width(), m_ui->lblSenha1->width(), m_ui->imgSetaG->width());
    m_ui->lblSenha1->move(pos.senhaLeft, m_ui->lblSenha1->y());
    m_ui->imgSetaG->move(pos.setaLeft, m_ui->imgSetaG->y());
    m_ui->lblInfAdicional->move(
        m_ui->lblInfAdicional->x(), m_ui->lblSenha1->y() - m_ui->lblInfAdicional->height());
}

void TfrmPainelSenha::MostrarChamadas(const QuadroChamadas& quadro)
{
    const PlanoConsulta& plano = quadro.plano;
    m_seqLida = quadro.seqLida;
    MostrarTexto(m_ui->lblInfAdicional, QString());
    m_ui->imgSetaG->setVisible(plano.setaGVisivel);
    m_ui->imgSetaP->setVisible(plano.setaPVisivel);

    QLabel* const rotulos[]
        = { m_ui->lblSenha1, m_ui->lblSenha2, m_ui->lblSenha3, m_ui->lblSenha4, m_ui->lblSenha5 };
    const size_t n = quadro.bSoPrimeira ? 1 : std::size(rotulos);
    for (size_t k = 0; k < n; ++k)
        MostrarTexto(rotulos[k], plano.textos[k]);
    m_seqExibida = quadro.seqExibida;
    m_ui->lblSenha1->resize(
        AparenciaPainel::LarguraSenha(m_ui->lblSenha1), m_ui->lblSenha1->height());
    m_bSenha1Preenchida = plano.senha1Preenchida;
    if (plano.senha1Preenchida) {
        MostrarTexto(m_ui->lblInfAdicional, plano.infAdicional);
        CentrarSenha1();
    }
    AjustarAreaRolagem();
    TracarTela();
    InformarTela();
}

void TfrmPainelSenha::Destacar(int iSegundos)
{
    m_destaque->Destacar(iSegundos);
}

void TfrmPainelSenha::Fechar()
{
    close();
}

// ---- display features of [Recursos]: the window only hands its labels, sizes and
// polls to AparenciaPainel and FilaChamadas and shows what they decide.

void TfrmPainelSenha::MostrarTexto(QLabel* l, const QString& texto)
{
    if (l != m_ui->lblSenha1 || !m_aparencia->ajustar()) {
        m_aparencia->MostrarTexto(l, texto);
        return;
    }
    LimitesSenha limites;
    limites.larguraJanela = width();
    limites.alturaArea = AreaControles().height();
    limites.larguraSeta = m_ui->imgSetaG->width();
    limites.topoCaixa = m_ui->lblSenha1->y();
    limites.alturaCaixa = m_ui->lblSenha1->height();
    limites.obstaculo = m_ui->lblAnteriores->geometry();
    m_aparencia->MostrarTexto(l, texto, &limites);
}

void TfrmPainelSenha::setRecursos(const Recursos& r)
{
    m_aparencia->setRecursos(r.bEscala, r.bAjustar);
    m_bUmaPorVez = r.bUmaPorVez;
    if (r.bEscala && !m_bTextosEmCache) {
        // Scaled up, the big texts are drawn once per change, not at every repaint.
        for (QLabel* l : { m_ui->lblSenha1, m_ui->lblInfAdicional, m_ui->lblSenha2, m_ui->lblSenha3,
                 m_ui->lblSenha4, m_ui->lblSenha5, m_ui->lblAnteriores, m_ui->lblTraco })
            m_cacheTextos->Observar(l);
        m_bTextosEmCache = true;
        m_destaque->FiltrarPorUltimo();
    }
    PosicionarControles(AreaControles());
    RecolocarSenha1();
    InformarTela();
}

// ---- end of the [Recursos] display features

void TfrmPainelSenha::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit Fechada();
}
