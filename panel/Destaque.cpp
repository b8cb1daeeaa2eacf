/*
 * Works out how a highlighted call looks from times, colours and font metrics alone. Nothing is
 * kept between calls, so the caller can ask again at each tick or paint.
 */
#include "panel/Destaque.h"

#include <QFontMetrics>

PlanoDestaque DecidirDestaque(const QDateTime& inicio, const QDateTime& agora, int segundos)
{
    PlanoDestaque p;
    if (!inicio.isValid() || !agora.isValid())
        return p;
    const qint64 decorrido = inicio.msecsTo(agora);
    if (decorrido < 0 || decorrido >= qint64(segundos) * 1000)
        return p;
    p.bAtivo = true;
    // At 2300 ms the remainder is 300, below 700, so inverted; at 2800 ms it is 800, so normal.
    p.aparencia
        = decorrido % kPeriodoPiscaMs < kInvertidoMs ? Aparencia::Invertida : Aparencia::Normal;
    return p;
}

QColor CorContraste(const QColor& fundo)
{
    // Relative luminance with the usual weights, on the 0-255 scale.
    const int luz = (fundo.red() * 299 + fundo.green() * 587 + fundo.blue() * 114) / 1000;
    return luz >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

QRect BlocoDoTexto(
    const QFont& fonte, const QString& texto, const QRect& area, Qt::Alignment alinhamento)
{
    if (texto.isEmpty())
        return {};
    const QFontMetrics fm(fonte);
    const int largura = fm.horizontalAdvance(texto);
    int x = area.left();
    if (alinhamento & Qt::AlignHCenter)
        x = area.left() + (area.width() - largura) / 2;
    else if (alinhamento & Qt::AlignRight)
        x = area.right() + 1 - largura;
    const int linhaDeBase = area.top() + fm.ascent();
    // tightBoundingRect measures from the baseline origin, so the ink must be moved to where the
    // line is drawn.
    const QRect tinta = fm.tightBoundingRect(texto).translated(x, linhaDeBase);
    // A font sized in points reports pixelSize -1; the minimum of 4 covers that too.
    const int borda = std::max(4, fonte.pixelSize() / 20);
    return tinta.adjusted(-borda, -borda, borda, borda) & area;
}
