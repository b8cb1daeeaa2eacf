// Draws the panel's arrows: a white triangle pointing right on transparency, its
// base along the whole left edge, its tip at the middle of the right edge, the three
// corners rounded.
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace
{

// A closed path through the corners with every corner rounded: each edge is cut
// back by `raio` at both ends and the corner itself is the control point of a
// quadratic curve joining the cuts.
QPainterPath TrianguloArredondado(const QPointF (&v)[3], qreal raio)
{
    auto ponto = [&](int de, int para) {
        QLineF l(v[de], v[para]);
        l.setLength(qMin(raio, l.length() / 2));
        return l.p2();
    };
    QPainterPath p;
    p.moveTo(ponto(0, 1));
    for (int i = 1; i <= 3; ++i) {
        const int c = i % 3, ant = (i + 2) % 3, prox = (i + 1) % 3;
        p.lineTo(ponto(c, ant));
        p.quadTo(v[c], ponto(c, prox));
    }
    p.closeSubpath();
    return p;
}

bool Desenhar(int w, int h, qreal raio, const QString& arquivo)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    const QPointF cantos[3] = { QPointF(0, 0), QPointF(w, h / 2.0), QPointF(0, h) };
    p.drawPath(TrianguloArredondado(cantos, raio));
    p.end();
    return img.save(arquivo, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: vps_make_arrows <output folder>\n";
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    if (!Desenhar(137, 236, 16, pasta + QStringLiteral("/SetaG.png"))
        || !Desenhar(58, 99, 7, pasta + QStringLiteral("/SetaP.png"))) {
        err << "could not write the pictures into " << pasta << "\n";
        return 1;
    }
    return 0;
}
