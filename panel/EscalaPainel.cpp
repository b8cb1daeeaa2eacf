/*
 * Places the design in a window of another size. FatorEscala gives one factor for both directions,
 * and PosicionarEscalado uses it to scale a box and then shifts it by its anchors into the space
 * left over.
 */
#include "panel/EscalaPainel.h"

#include <algorithm>
#include <cmath>

double FatorEscala(QSize janela)
{
    return std::min(double(janela.width()) / kTamanhoProjeto.width(),
        double(janela.height()) / kTamanhoProjeto.height());
}

int Escalar(int medida, double fator)
{
    return int(std::lround(medida * fator));
}

QRect EscalarRetangulo(const QRect& projeto, double fator)
{
    const int esquerda = Escalar(projeto.left(), fator);
    const int topo = Escalar(projeto.top(), fator);
    const int direita = Escalar(projeto.left() + projeto.width(), fator);
    const int base = Escalar(projeto.top() + projeto.height(), fator);
    // At factor 1.5 a box from 5 to 10 gets edges 8 and 15, so width 7, and its neighbour starts
    // at 15. Scaling the width itself would give 8 and overlap it.
    return QRect(esquerda, topo, direita - esquerda, base - topo);
}

QRect PosicionarEscalado(const QRect& projeto, Ancoras ancoras, QSize area, double fator)
{
    const QRect e = EscalarRetangulo(projeto, fator);
    const int larguraProjeto = Escalar(kTamanhoProjeto.width(), fator);
    const int alturaProjeto = Escalar(kTamanhoProjeto.height(), fator);
    const int dx = (area.width() - larguraProjeto) / 2; // the design centred
    // The spare height: a 1920 x 1200 window has factor 1.4056, the design becomes 1079 high and
    // bottom controls move down by 121.
    const int dy = area.height() - alturaProjeto;
    QRect r = e;
    switch (ancoras) {
    case Ancoras::EsquerdaTopo: // the area's own top-left corner
        break;
    case Ancoras::TopoDireita: // the area's own top-right corner
        r.moveLeft(e.left() + area.width() - larguraProjeto);
        break;
    case Ancoras::EsquerdaBase:
    case Ancoras::EsquerdaDireitaBase:
        r.moveTo(e.left() + dx, e.top() + dy);
        break;
    case Ancoras::Nenhuma: {
        const int cy = e.top() + e.height() / 2;
        // A tiny factor can round the design's height to 0, which must not become the divisor.
        const int ncy = alturaProjeto > 0 ? MulDivArredondado(cy, area.height(), alturaProjeto) : 0;
        r.moveTo(e.left() + dx, ncy - e.height() / 2);
        break;
    }
    case Ancoras::Preenche:
        r = QRect(QPoint(0, 0), area);
        break;
    }
    return r;
}

FonteRotulo EscalarFonte(const FonteRotulo& f, double fator)
{
    FonteRotulo r = f;
    // A font of 0 pixels is not valid in Qt, so tiny windows stop at 1.
    r.pixels = std::max(1, Escalar(f.pixels, fator));
    return r;
}
