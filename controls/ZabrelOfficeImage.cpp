/*
 * Paints one picture centred, stretched or at the top-left corner, and turns a left press and
 * release into a click. Painting first works out the target rectangle, then asks for a pixmap of
 * that size. A new picture refreshes the natural-size pixmap and empties the scaled one, while
 * changing Center or Stretch only schedules a repaint.
 */
#include "controls/ZabrelOfficeImage.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

QRect PosicaoImagem(QSize controle, QSize imagem, bool center, bool stretch)
{
    if (stretch)
        return QRect(QPoint(0, 0), controle);
    // A picture larger than the control gets a negative origin and is cropped on both sides: 105
    // wide in 100 gives -5 / 2 = -2.
    if (center)
        return QRect(QPoint((controle.width() - imagem.width()) / 2,
                         (controle.height() - imagem.height()) / 2),
            imagem);
    return QRect(QPoint(0, 0), imagem);
}

ZabrelOfficeImage::ZabrelOfficeImage(QWidget* parent)
    : QWidget(parent)
{
    // Windowless look: nothing of our own behind the picture.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void ZabrelOfficeImage::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_natural = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
    m_escalada = QPixmap();
    // The invalid size equals no paint target, so the next stretched paint has to scale again.
    m_escalaTamanho = QSize();
    update();
}

bool ZabrelOfficeImage::LoadFromFile(const QString& path)
{
    QImageReader reader(path);
    QImage img = reader.read();
    setPicture(img);
    return !img.isNull();
}

void ZabrelOfficeImage::setCenter(bool on)
{
    m_center = on;
    update();
}

void ZabrelOfficeImage::setStretch(bool on)
{
    m_stretch = on;
    update();
}

const QPixmap& ZabrelOfficeImage::pixmapParaDesenho(QSize alvo)
{
    if (alvo == m_natural.size())
        return m_natural;
    // Scaling a full-screen picture is costly: once per size, not once per paint.
    if (m_escalaTamanho != alvo) {
        // Scales from the original picture, so losses don't add up over repeated resizes.
        m_escalada = QPixmap::fromImage(
            m_picture.scaled(alvo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_escalaTamanho = alvo;
        ++m_scaleCount;
    }
    return m_escalada;
}

void ZabrelOfficeImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRect alvo = PosicaoImagem(size(), m_picture.size(), m_center, m_stretch);
    if (alvo.isEmpty())
        return;
    QPainter p(this);
    p.drawPixmap(alvo.topLeft(), pixmapParaDesenho(alvo.size()));
}

void ZabrelOfficeImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressionado = true;
    QWidget::mousePressEvent(event);
}

void ZabrelOfficeImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool clique = m_pressionado && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    // The release of any button ends the press: left down, right up, left up gives no click.
    m_pressionado = false;
    if (clique)
        emit Click();
    QWidget::mouseReleaseEvent(event);
}
