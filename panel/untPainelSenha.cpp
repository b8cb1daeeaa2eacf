#include "panel/untPainelSenha.h"

#include "common/Caminhos.h"
#include "common/ColorText.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/Recursos.h"
#include "common/Registro.h"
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
#include "panel/VigiaProgresso.h"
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

TfrmPainelSenha::TfrmPainelSenha(OrigemConsulta& origem, const CadastroPainel& cadastro,
    ObservadorPainel* observador, QWidget* parent)
    : TfrmPainelSenha(parent)
{
    m_ciclo->setOrigem(&origem);
    m_cadastro = cadastro;
    m_alerta->setQtdeCadastro(cadastro.iPNL_QTDEALERTA);
    setPrazoConsulta(cadastro.recursos.iPrazoServidorSegundos * 1000);
    if (observador)
        m_observador = observador;
}

TfrmPainelSenha::TfrmPainelSenha(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(new Ui::TfrmPainelSenha)
{
    m_ui->setupUi(this);
    m_rolagem = m_ui->sbxRolagem;

    m_observador = &m_observadorNulo;
    m_ciclo = new CicloConsulta(nullptr, *this, this);
    connect(
        m_ciclo, &CicloConsulta::ConsultaTerminou, this, [this](qint64 iMs, FalhaConsulta falha) {
            m_observador->ConsultaTerminou(iMs, falha);
            emit ConsultaTerminou(iMs, falha);
        });
    // The service manager's watchdog is fed while the cycle keeps deciding, not
    // while the GUI loop merely runs.
    m_vigia = new VigiaProgresso([this] { m_observador->Vivo(); }, [] { return Env::steadyMs(); },
        m_ciclo->prazo() + kFolgaVigiaMs, this);
    connect(m_ciclo, &CicloConsulta::Decidiu, this, [this](DecisaoCiclo d, bool bAtuais) {
        m_observador->Decidiu(d, bAtuais);
        if (d == DecisaoCiclo::AguardaOperador)
            m_vigia->AguardandoOperador(true);
        else
            m_vigia->Progrediu();
    });

    m_player = new TMediaPlayer(this);
    m_player->setObjectName(QStringLiteral("Player"));
    m_player->Visible = false;
    m_player->OnNotify = [this] {
        const AlertaSonoro::Fim fim = m_alerta->Notificar();
        m_anuncio->AvisoDoAlerta(fim.tocarDeNovo, fim.terminou);
    };
    m_alerta = new AlertaSonoro(m_player, this);
    m_alerta->aoProblema = [this] { m_observador->ProblemaAlerta(); };
    m_gesto = new GestoSaida(this);
    connect(m_gesto, &GestoSaida::Confirmada, this, [this] { close(); });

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
    connect(m_ui->imgSair1, &ZabrelOfficeImage::Click, m_gesto, &GestoSaida::CantoEsquerdo);
    connect(m_ui->imgSair2, &ZabrelOfficeImage::Click, m_gesto, &GestoSaida::CantoDireito);

    for (QWidget* w : m_ui->pnlConteudo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_geometriaProjeto.insert(w->objectName(), w->geometry());
    m_aparencia = std::make_unique<AparenciaPainel>(m_ui->pnlConteudo, m_geometriaProjeto);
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
        m_ui->lblSenha1, m_ui->lblInfAdicional, [] { return Env::now(); }, this);
    m_anuncio->aoExibir = [this] { m_observador->ChamadaExibida(); };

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

bool TfrmPainelSenha::bSairArmado() const
{
    return m_gesto->armado();
}

const QString& TfrmPainelSenha::alerta() const
{
    return m_alerta->som();
}

void TfrmPainelSenha::setAlerta(const QString& s)
{
    m_alerta->setSom(s);
}

int32_t TfrmPainelSenha::qtdeAlerta() const
{
    return m_alerta->qtde();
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
    m_observador->FaixaMudou(sTexto, true);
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
    m_observador->FaixaMudou(QString(), false);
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
    SaudePainel().AtualizarTela(InformeAtual());
}

InformeTela TfrmPainelSenha::InformeAtual() const
{
    InformeTela t;
    if (m_seqExibida) {
        t.seqExibida = m_seqExibida;
        t.numeroExibido = m_ui->lblSenha1->text();
    }
    t.seqLida = m_seqLida;
    t.msPrazoAtraso = PrazoAtrasoMs(bool(m_fila));
    t.faixaVisivel = m_faixa && !m_faixa->isHidden();
    t.largura = width();
    t.altura = height();
    t.escala = m_aparencia ? m_aparencia->fator() : 1.0;
    return t;
}

bool TfrmPainelSenha::eventFilter(QObject* objeto, QEvent* evento)
{
    // The window's repaint pass starts with this request: what it draws is on screen.
    if (objeto == this && evento->type() == QEvent::UpdateRequest)
        SaudePainel().AnotarPintura();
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
    if (m_bSenha1Preenchida) {
        const PosicaoSenha pos
            = CentrarSenha(width(), m_ui->lblSenha1->width(), m_ui->imgSetaG->width());
        m_ui->lblSenha1->move(pos.senhaLeft, m_ui->lblSenha1->y());
        m_ui->imgSetaG->move(pos.setaLeft, m_ui->imgSetaG->y());
        m_ui->lblInfAdicional->move(
            m_ui->lblInfAdicional->x(), m_ui->lblSenha1->y() - m_ui->lblInfAdicional->height());
    }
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

void TfrmPainelSenha::MostrarConsulta(std::vector<LinhaSenha> linhas)
{
    const std::exception_ptr erroSeq = linhas.empty() ? nullptr : linhas.front().erroSeq;
    // The health report learns what this poll put on screen, however it ends.
    struct Informar {
        TfrmPainelSenha* janela;
        ~Informar() { janela->InformarTela(); }
    } informar { this };
    m_seqLida = linhas.empty() || Empty(linhas.front().senha)
        ? std::nullopt
        : std::optional<qint64>(linhas.front().seq);
    std::optional<bool> anunciar; // decided by the turns of a rush, when they are on
    if (m_fila) {
        m_tmrVez->stop();
        m_ultimasLinhas = linhas;
        const qint64 agora = Env::now().toMSecsSinceEpoch();
        FilaChamadas::Vez vez = m_fila->Consulta(linhas, agora, AnuncioEmCurso());
        linhas = std::move(vez.linhas);
        anunciar = vez.anunciar;
        if (vez.msProximaVez >= 0)
            m_tmrVez->start(int(std::clamp<qint64>(vez.msProximaVez - agora, 0, kMaxEsperaVezMs)));
    }
    EntradaConsulta entrada;
    entrada.linhas = std::move(linhas);
    entrada.sAlerta = m_alerta->som();
    entrada.iUltimaChamada = m_iUltimaChamada;
    entrada.iQtdeAlertaCadastro = m_cadastro.iPNL_QTDEALERTA;
    PlanoConsulta plano = DecidirConsulta(entrada);
    if (anunciar)
        plano.iniciarAlerta = *anunciar && plano.senha1Preenchida && !Empty(m_alerta->som())
            && m_cadastro.iPNL_QTDEALERTA > 0;

    MostrarTexto(m_ui->lblInfAdicional, QString());
    m_ui->imgSetaG->setVisible(plano.setaGVisivel);
    m_ui->imgSetaP->setVisible(plano.setaPVisivel);

    for (int k = 1; k <= kSlots; ++k) {
        QLabel* slot = findChild<QLabel*>(QStringLiteral("lblSenha") + QString::number(k));
        MostrarTexto(slot, plano.textos[size_t(k - 1)]);
        if (k == 1)
            m_seqExibida = plano.senha1Preenchida
                ? std::optional<qint64>(entrada.linhas.front().seq)
                : std::nullopt;
        if (slot == m_ui->lblSenha1)
            m_ui->lblSenha1->resize(
                AparenciaPainel::LarguraSenha(m_ui->lblSenha1), m_ui->lblSenha1->height());
        if (k != 1 || !plano.senha1Preenchida)
            continue;

        MostrarTexto(m_ui->lblInfAdicional, plano.infAdicional);
        const PosicaoSenha pos
            = CentrarSenha(width(), m_ui->lblSenha1->width(), m_ui->imgSetaG->width());
        m_ui->lblSenha1->move(pos.senhaLeft, m_ui->lblSenha1->y());
        m_ui->imgSetaG->move(pos.setaLeft, m_ui->imgSetaG->y());
        m_ui->lblInfAdicional->move(
            m_ui->lblInfAdicional->x(), m_ui->lblSenha1->y() - m_ui->lblInfAdicional->height());

        // SEN_SEQ serves only this check: a failed read of it (a BIGINT beyond 32
        // bits) ends the tick here, after slot 1 is shown, and only with a sound
        if (!Empty(m_alerta->som()) && erroSeq)
            std::rethrow_exception(erroSeq);
        m_iUltimaChamada = plano.iUltimaChamada;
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
                    m_observador->ProblemaAlerta();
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
    m_anuncio->setRecursos(r);
    m_aparencia->setRecursos(r.bEscala, r.bAjustar);
    if (r.bEscala && !m_bTextosEmCache) {
        // Scaled up, the big texts are drawn once per change, not at every repaint.
        // The highlight's filter must run first: it is installed again after this one.
        for (QLabel* l : { m_ui->lblSenha1, m_ui->lblInfAdicional, m_ui->lblSenha2, m_ui->lblSenha3,
                 m_ui->lblSenha4, m_ui->lblSenha5, m_ui->lblAnteriores, m_ui->lblTraco })
            m_cacheTextos->Observar(l);
        for (QLabel* l : { m_ui->lblSenha1, m_ui->lblInfAdicional }) {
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
    InformarTela();
}

bool TfrmPainelSenha::AnuncioEmCurso() const
{
    return m_player->Tocando() || m_anuncio->falando();
}

void TfrmPainelSenha::VezDaFila()
{
    if (!m_fila)
        return;
    // A timer's slot: whatever the display raises is reported here, whatever it is.
    try {
        MostrarConsulta(m_ultimasLinhas);
    } catch (...) {
        if (m_bSemOperador)
            RegistrarEvento(QStringLiteral("Erro na exibição: ")
                + TextoExcecao(std::current_exception()).simplified());
        else
            HandleException(std::current_exception());
    }
}

// ---- end of the [Recursos] display features

void TfrmPainelSenha::setPrazoConsulta(int iMs)
{
    m_ciclo->setPrazo(iMs);
    m_vigia->setLimite(iMs + kFolgaVigiaMs);
}

void TfrmPainelSenha::setSemOperador(bool b)
{
    m_bSemOperador = b;
    m_ciclo->setSemOperador(b);
    m_alerta->setSemOperador(b);
    m_gesto->setSemOperador(b);
}

void TfrmPainelSenha::closeEvent(QCloseEvent* event)
{
    m_gesto->Desarmar();
    event->accept();
    if (m_loopModal)
        m_loopModal->quit();
}

void TfrmPainelSenha::MostrarModal()
{
    QEventLoop loop;
    m_loopModal = &loop;
    show();
    m_ciclo->timer()->start();
    RegistrarEvento(QStringLiteral("Painel exibido"));
    TracarJanela();
    m_observador->Pronto();
    if (isVisible())
        loop.exec();
    m_loopModal = nullptr;
}

void TfrmPainelSenha::ExibirForm(OrigemConsulta& origem, const CadastroPainel& cadastro,
    ObservadorPainel* observador, const std::function<void(QWidget*)>& aoCriar)
{
    // ---- the screen the panel covers ([Recursos] Tela=), followed while it changes
    SeguidorTela seguidor(cadastro.recursos.sTela);
    AvisarResolucao(seguidor.geometria().size(), cadastro.recursos.bSemOperador);
    std::unique_ptr<TfrmPainelSenha> janela(new TfrmPainelSenha(origem, cadastro, observador));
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
        janela->m_alerta->setSom(LocalizarSemCaixa(
            CaminhoMidiaSeguro(Env::exeDir(), QStringLiteral("Alerta"), cadastro.sPNL_ALERTA)));
    janela->m_ui->imgBackground->setPicture(CarregarFundo(fundo));
    janela->setRecursos(cadastro.recursos);
    if (cadastro.recursos.bVoz) {
        // The speech engine takes seconds to list its voices: it starts on a thread of
        // its own and speaks from the first call after it is ready.
        AnuncioChamada* anuncio = janela->m_anuncio;
        CriarLocutorSemEsperar(
            anuncio, [anuncio](std::unique_ptr<Locutor> l) { anuncio->setLocutor(std::move(l)); });
    }

    janela->setSemOperador(cadastro.recursos.bSemOperador);
    if (aoCriar)
        aoCriar(janela.get());
    janela->m_ciclo->TiqueEsperando();
    janela->MostrarModal();
}
