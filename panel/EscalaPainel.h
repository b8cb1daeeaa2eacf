#pragma once
// The panel's design drawn larger or smaller, for a screen of any size: every box,
// font and picture grows by one factor, the design stays centred in the window, and
// the anchors keep their intent (the row at the bottom, the exit areas in the corners).
#include "panel/LayoutPainel.h"

#include <QRect>
#include <QSize>

// min(W / 1366, H / 768): the largest factor at which the whole design fits.
double FatorEscala(QSize janela);

// A length of the design at that factor, rounded to the nearest pixel.
int Escalar(int medida, double fator);

// The design rectangle at that factor: each edge scaled and rounded on its own, so
// neighbouring boxes stay neighbours.
QRect EscalarRetangulo(const QRect& projeto, double fator);

// Where a control designed at `projeto` goes in a window area of `area` at `fator`.
// Horizontally the scaled design is centred in the area; vertically a control anchored
// at the bottom keeps its scaled distance from the bottom edge, one anchored at the top
// its scaled distance from the top edge, and an unanchored one its centre at the same
// fraction of the height. The exit areas keep their scaled distance from the area's
// own corners; the dashed line spans the design's width; the background fills it all.
QRect PosicionarEscalado(const QRect& projeto, Ancoras ancoras, QSize area, double fator);

// A label's font at that factor (the character height scaled).
FonteRotulo EscalarFonte(const FonteRotulo& f, double fator);
