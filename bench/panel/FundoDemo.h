#pragma once
// The backdrop of the panel pictures in docs/: drawn here, so no picture file is needed.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

// A dark blue backdrop with a soft light in the upper middle and a darker floor band.
inline QImage Fundo(QSize s)
{
    QImage img(s, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient vertical(0, 0, 0, s.height());
    vertical.setColorAt(0.0, QColor(0x0A, 0x2A, 0x5C));
    vertical.setColorAt(0.7, QColor(0x06, 0x4A, 0x7E));
    vertical.setColorAt(1.0, QColor(0x03, 0x12, 0x2A));
    p.fillRect(img.rect(), vertical);
    QRadialGradient luz(QPointF(s.width() / 2.0, s.height() * 0.35), s.width() * 0.45);
    luz.setColorAt(0.0, QColor(0x3C, 0x8C, 0xD0, 150));
    luz.setColorAt(1.0, QColor(0x3C, 0x8C, 0xD0, 0));
    p.fillRect(img.rect(), luz);
    QLinearGradient faixa(0, s.height() * 0.72, 0, s.height());
    faixa.setColorAt(0.0, QColor(0, 0, 0, 0));
    faixa.setColorAt(1.0, QColor(0, 0, 0, 120));
    p.fillRect(QRect(0, int(s.height() * 0.72), s.width(), s.height()), faixa);
    return img;
}
