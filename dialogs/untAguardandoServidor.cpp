#include "dialogs/untAguardandoServidor.h"
#include "ui_TfrmAguardandoServidor.h"

#include "gui/Tela.h"

#include <QMouseEvent>

namespace {

// The panel's invisible exit areas: 105 x 96 at (5, 3) and at 14 from the right.
constexpr int kCantoLargura = 105;
constexpr int kCantoAltura = 96;
constexpr int kCantoTopo = 3;
constexpr int kCantoEsquerda = 5;
constexpr int kCantoDireita = 14;

void Fonte(QLabel* l, int pixels, bool negrito)
{
    QFont f = l->font();
    f.setPixelSize(std::max(pixels, 10));
    f.setBold(negrito);
    l->setFont(f);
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
    const QSize tela = TamanhoTela();
    move(0, 0);
    resize(tela);
    AjustarFontes(tela);
}

TfrmAguardandoServidor::~TfrmAguardandoServidor() = default;

void TfrmAguardandoServidor::Preparar(const QString& sServidor, const QString& sBanco)
{
    m_ui->lblServidor->setText(QStringLiteral("Servidor: ") + sServidor);
    m_ui->lblBanco->setText(QStringLiteral("Banco de dados: ") + sBanco);
}

void TfrmAguardandoServidor::MostrarContagem(const QString& sContagem)
{
    m_ui->lblContagem->setText(sContagem);
}

void TfrmAguardandoServidor::MostrarMotivo(const QString& sMotivo)
{
    m_ui->lblMotivo->setText(sMotivo.simplified());
}

QStringList TfrmAguardandoServidor::Textos() const
{
    return {m_ui->lblTitulo->text(), m_ui->lblServidor->text(), m_ui->lblBanco->text(),
            m_ui->lblContagem->text(), m_ui->lblMotivo->text()};
}

void TfrmAguardandoServidor::AjustarFontes(QSize janela)
{
    // Read from across the room: sizes follow the screen's height.
    const int h = janela.height();
    Fonte(m_ui->lblTitulo, h / 13, true);
    Fonte(m_ui->lblServidor, h / 22, false);
    Fonte(m_ui->lblBanco, h / 22, false);
    Fonte(m_ui->lblContagem, h / 18, true);
    Fonte(m_ui->lblMotivo, h / 36, false);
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
