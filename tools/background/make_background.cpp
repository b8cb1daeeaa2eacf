// Writes the demo background picture: a dark blue gradient with a few soft shapes at
// the edges, so that white numbers in the centre and the bottom row stay readable.
// Usage: vps_make_background OUT.jpg [WIDTH HEIGHT]
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace
{

QImage paintBackground(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient base(0, 0, w * 0.35, h);
    base.setColorAt(0.0, QColor(0x0B, 0x2A, 0x4A));
    base.setColorAt(0.55, QColor(0x07, 0x1D, 0x36));
    base.setColorAt(1.0, QColor(0x03, 0x0E, 0x1E));
    p.fillRect(img.rect(), base);

    // soft light behind the big number, kept dark enough for white text
    QRadialGradient glow(w * 0.5, h * 0.45, w * 0.45);
    glow.setColorAt(0.0, QColor(0x1E, 0x5A, 0x8C, 70));
    glow.setColorAt(1.0, QColor(0x1E, 0x5A, 0x8C, 0));
    p.fillRect(img.rect(), glow);

    // large translucent circles in the top corners
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x7D, 0xC0, 28));
    p.drawEllipse(QPointF(w * 0.04, h * 0.02), w * 0.20, w * 0.20);
    p.setBrush(QColor(0x5E, 0xAE, 0xFF, 20));
    p.drawEllipse(QPointF(w * 0.97, h * 0.10), w * 0.16, w * 0.16);
    p.setBrush(QColor(0x5E, 0xAE, 0xFF, 14));
    p.drawEllipse(QPointF(w * 0.88, h * 0.30), w * 0.07, w * 0.07);

    // two gentle waves above the bottom row
    for (int i = 0; i < 2; ++i) {
        const double y0 = h * (0.62 + 0.05 * i);
        QPainterPath wave;
        wave.moveTo(0, y0);
        wave.cubicTo(w * 0.30, y0 - h * 0.08, w * 0.65, y0 + h * 0.08, w, y0 - h * 0.02);
        wave.lineTo(w, h);
        wave.lineTo(0, h);
        wave.closeSubpath();
        p.setBrush(QColor(0x00, 0x05, 0x12, 45 + 25 * i));
        p.drawPath(wave);
    }

    // thin accent line
    QPen accent(QColor(0x5E, 0xAE, 0xFF, 60));
    accent.setWidthF(h / 540.0);
    p.setPen(accent);
    p.setBrush(Qt::NoBrush);
    QPainterPath line;
    line.moveTo(0, h * 0.60);
    line.cubicTo(w * 0.30, h * 0.52, w * 0.65, h * 0.68, w, h * 0.58);
    p.drawPath(line);
    p.end();
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "uso: vps_make_background ARQUIVO.jpg [LARGURA ALTURA]\n");
        return 2;
    }
    int w = 1920, h = 1080;
    if (args.size() == 4) {
        bool okW = false, okH = false;
        w = args[2].toInt(&okW);
        h = args[3].toInt(&okH);
        if (!okW || !okH || w < 16 || h < 16 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "vps_make_background: tamanho inválido\n");
            return 2;
        }
    }
    QImageWriter writer(args[1], "jpeg");
    writer.setQuality(90);
    if (!writer.write(paintBackground(w, h))) {
        std::fprintf(stderr, "vps_make_background: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
