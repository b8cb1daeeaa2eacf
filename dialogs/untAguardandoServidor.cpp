#include "dialogs/untAguardandoServidor.h"

#include "gui/Tela.h"
#include "ui_TfrmAguardandoServidor.h"

#include <QFontMetrics>
#include <QLayout>
#include <QMouseEvent>
#include <algorithm>

namespace
{

// The panel's invisible exit areas: 105 x 96 at (5, 3) and at 14 from the right.
constexpr int kCantoLargura = 105;
constexpr int kCantoAltura = 96;
constexpr int kCantoTopo = 3;
constexpr int kCantoEsquerda = 5;
constexpr int kCantoDireita = 14;

// Room the window's layout leaves for a line: its width less the side margins.
int LarguraUtil(const QWidget* janela, const QLabel* l)
{
    const QMargins m = janela->layout() ? janela->layout()->contentsMargins() : QMargins();
    return std::max(1,
        janela->width() - m.left() - m.right() - l->contentsMargins().left()
            - l->contentsMargins().right());
}

// The largest bold font, from `maior` pixels down, that keeps `texto` on one line of
// `largura`: a title read from across the room, never broken in two.
QFont FonteEmUmaLinha(QFont f, const QString& texto, int maior, int largura)
{
    f.setBold(true);
    for (int px = std::max(maior, 10); px >= 10; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(texto) <= largura)
            break;
    }
    return f;
}

} // namespace

int CantoSaida(int x, int y, QSize janela)
{
    if (y < kCantoTopo || y >= kCantoTopo + kCantoAltura)
        return 0;
    if (x >= kCantoEsquerda && x < kCantoEsquerda + kCantoLargura)
        return 1;
    const int direita = janela.width() - kCantoDireita - kCantoLargura;
    if (x >= direita && x < direita + kCantoLargura)
        return 2;
    return 0;
}

TfrmAguardandoServidor::TfrmAguardandoServidor(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(new Ui::TfrmAguardandoServidor)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    // The lines take the window's width; their texts are fitted to it, never the
    // other way round.
    for (QLabel* l : { m_ui->lblTitulo, m_ui->lblTecnico })
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const QSize tela = TamanhoTela();
    move(0, 0);
    resize(tela);
    AjustarFontes(tela);
}

TfrmAguardandoServidor::~TfrmAguardandoServidor() = default;

void TfrmAguardandoServidor::Preparar(const QString& sServidor, const QString& /*sBanco*/)
{
    // The database's path stays in the log: the public has no use for it.
    m_sServidor = sServidor;
    AtualizarTecnico();
}

void TfrmAguardandoServidor::MostrarContagem(const QString& sContagem)
{
    m_sContagem = sContagem;
    AtualizarTecnico();
}

void TfrmAguardandoServidor::MostrarMotivo(const QString& sMotivo)
{
    m_sMotivo = sMotivo.simplified();
    AtualizarTecnico();
}

QStringList TfrmAguardandoServidor::Textos() const
{
    return { m_ui->lblTitulo->text(), m_ui->lblTecnico->text() };
}

void TfrmAguardandoServidor::AtualizarTecnico()
{
    QStringList partes;
    if (!m_sServidor.isEmpty())
        partes << QStringLiteral("Servidor ") + m_sServidor;
    if (!m_sMotivo.isEmpty())
        partes << m_sMotivo;
    if (!m_sContagem.isEmpty())
        partes << m_sContagem;
    const QString linha = partes.join(QStringLiteral(" · "));
    // One small line for a technician, cut short rather than wrapped.
    const QFontMetrics fm(m_ui->lblTecnico->font());
    m_ui->lblTecnico->setText(
        fm.elidedText(linha, Qt::ElideRight, LarguraUtil(this, m_ui->lblTecnico)));
    m_ui->lblTecnico->setToolTip(linha);
}

void TfrmAguardandoServidor::AjustarFontes(QSize janela)
{
    // Read from across the room: the title as large as one line of the screen allows.
    const int h = janela.height();
    m_ui->lblTitulo->setFont(FonteEmUmaLinha(m_ui->lblTitulo->font(), m_ui->lblTitulo->text(),
        h / 9, LarguraUtil(this, m_ui->lblTitulo)));
    QFont f = m_ui->lblTecnico->font();
    f.setBold(false);
    f.setPixelSize(std::max(h / 45, 12));
    m_ui->lblTecnico->setFont(f);
    AtualizarTecnico();
}

void TfrmAguardandoServidor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AjustarFontes(size());
}

void TfrmAguardandoServidor::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int canto = CantoSaida(p.x(), p.y(), size());
    if (canto == 1) {
        m_bSairArmado = true;
        return;
    }
    if (canto != 2)
        return;
    const bool armado = m_bSairArmado;
    m_bSairArmado = false;
    if (armado)
        emit SaidaPedida();
}
