// Paints the glyph pictures of the keyboard buttons and the icon of the terminal
// configuration dialog, and writes them as RGBA PNG files:
//   <out>/glyphs/{ENTER,ENTERD,SETA,SETAD,ERASER,ERASERD,CANCEL,CANCELD}.png
//   <out>/icons/ConfigTerminal.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace
{

// Colour of the pictures whose names end in D, except ERASERD, which gets three greys of its own.
const QColor kGrey(0x9A, 0x9A, 0x9A);

// Runs draw on a new transparent square image of the given size. Each picture gets its own
// painter, so a drawing function may leave pen, brush or transformation changed.
QImage paint(int size, const std::function<void(QPainter&)>& draw)
{
    QImage img(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the background must be cleared before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter has to finish before the image is handed out; a QImage should not be copied or
    // returned while it is still being painted on.
    p.end();
    return img;
}

// Return arrow: head pointing left at the bottom, tail rising on the right.
void enterArrow(QPainter& p, const QColor& c)
{
    QPen pen(c, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath tail;
    tail.moveTo(25, 5);
    tail.lineTo(25, 20);
    // The tail stops inside the head, which spans x from 3 to 12. The round cap reaches x = 8,
    // where the head is already wider than the line, so no bump shows.
    tail.lineTo(10, 20);
    p.drawPath(tail);
    // Without this the 4-unit pen would also outline the head and make it 2 units larger on every
    // side.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF head;
    head << QPointF(3, 20) << QPointF(12, 12) << QPointF(12, 28);
    p.drawPolygon(head);
}

// Drawn for a 32-unit square: shaft and head are centred on y = 16, and the round cap takes the
// right end to x = 30.5.
void leftArrow(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 16), QPointF(28, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF head;
    head << QPointF(3, 16) << QPointF(14, 6) << QPointF(14, 26);
    p.drawPolygon(head);
}

void eraser(QPainter& p, const QColor& tip, const QColor& body, const QColor& edge)
{
    // Moves the origin to the middle of a 24-unit square before turning, so the shape rotates
    // about its centre. The y axis points down, so a negative angle turns counter-clockwise.
    p.translate(12, 12);
    p.rotate(-35);
    p.setPen(QPen(edge, 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(-2, -5, 12, 10), 2, 2);
    p.setBrush(tip);
    // The tip ends at x = -1 and the body starts at x = -2; drawing the tip last covers that
    // overlap.
    p.drawRoundedRect(QRectF(-11, -5, 10, 10), 2, 2);
}

void prohibition(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 4));
    p.setBrush(Qt::NoBrush);
    // Radius 12.5 plus half the pen width gives 14.5, so the ring stays inside the 32-unit square,
    // from 1.5 to 30.5. The slash ends about 12 units from the centre, within the ring's band of
    // 10.5 to 14.5.
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    p.drawLine(QPointF(7.5, 7.5), QPointF(24.5, 24.5));
}

void folderWithWrench(QPainter& p)
{
    const QColor outline(0x50, 0x50, 0x50);
    // back of the folder with its tab
    QPainterPath back;
    back.moveTo(2, 8);
    back.lineTo(11, 8);
    back.lineTo(13, 11);
    back.lineTo(26, 11);
    back.lineTo(26, 27);
    back.lineTo(2, 27);
    back.closeSubpath();
    p.setPen(QPen(outline, 1));
    p.setBrush(QColor(0xB8, 0xB8, 0xB8));
    p.drawPath(back);
    // open front flap
    QPolygonF front;
    // Shares its two lower corners with the back, while its upper edge is moved to the right; that
    // slant makes the folder look open. It must be painted after the back, which it partly covers.
    front << QPointF(6, 15) << QPointF(30, 15) << QPointF(26, 27) << QPointF(2, 27);
    p.setBrush(Qt::white);
    p.drawPolygon(front);
    // wrench across the folder
    p.save();
    p.translate(20, 13);
    p.rotate(-45);
    p.setBrush(QColor(0x70, 0x70, 0x78));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.drawRoundedRect(QRectF(-2, -1.5, 14, 3), 1.2, 1.2);
    QPainterPath jaw;
    jaw.addEllipse(QPointF(-3, 0), 4.5, 4.5);
    QPainterPath notch;
    // The notch starts at x = -9, left of the circle's edge at -7.5, so it cuts right through the
    // rim and leaves the jaw open.
    notch.addRect(QRectF(-9, -1.6, 6, 3.2));
    p.drawPath(jaw.subtracted(notch));
    p.restore();
}

bool save(const QImage& img, const QString& path)
{
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QGuiApplication is created, as the platform plugin is chosen there. With
    // "offscreen" the tool runs on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vps_make_glyphs <resources folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("glyphs"));
    out.mkpath(QStringLiteral("icons"));
    auto g = [&](const char* name) {
        return out.filePath(QStringLiteral("glyphs/%1.png").arg(QLatin1String(name)));
    };

    bool ok = true;
    // The &= operator evaluates its right side even when ok is already false, unlike &&. One file
    // that cannot be written therefore does not stop the others, and the exit code still becomes
    // 1.
    ok &= save(paint(32, [](QPainter& p) { enterArrow(p, Qt::white); }), g("ENTER"));
    ok &= save(paint(32, [](QPainter& p) { enterArrow(p, kGrey); }), g("ENTERD"));
    ok &= save(paint(32, [](QPainter& p) { leftArrow(p, Qt::white); }), g("SETA"));
    ok &= save(paint(32, [](QPainter& p) { leftArrow(p, kGrey); }), g("SETAD"));
    // The eraser is laid out around (12, 12), so it needs a size of 24 instead of 32.
    ok &= save(paint(24,
                   [](QPainter& p) {
                       eraser(p, QColor(0xFF, 0x8C, 0x1A), QColor(0x2A, 0x6E, 0xD8),
                           QColor(0x20, 0x20, 0x20));
                   }),
        g("ERASER"));
    ok &= save(paint(24,
                   [](QPainter& p) {
                       eraser(p, QColor(0xC0, 0xC0, 0xC0), QColor(0x90, 0x90, 0x90),
                           QColor(0x60, 0x60, 0x60));
                   }),
        g("ERASERD"));
    ok &= save(
        paint(32, [](QPainter& p) { prohibition(p, QColor(0xE0, 0x10, 0x10)); }), g("CANCEL"));
    ok &= save(paint(32, [](QPainter& p) { prohibition(p, kGrey); }), g("CANCELD"));
    ok &= save(
        paint(32, folderWithWrench), out.filePath(QStringLiteral("icons/ConfigTerminal.png")));
    return ok ? 0 : 1;
}
