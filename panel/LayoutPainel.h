#pragma once
// Placement of the panel's controls at any window size, from their place in the
// 1366 x 768 design, and the measures the panel derives from its labels.
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

// The size the layout was designed for.
inline constexpr QSize kTamanhoProjeto { 1366, 768 };

enum class Ancoras {
    EsquerdaTopo, // stays where the design puts it
    EsquerdaBase, // keeps its left and its distance from the bottom edge
    EsquerdaDireitaBase, // keeps left, distance from right and bottom; width grows
    TopoDireita, // keeps its top and its distance from the right edge
    Nenhuma, // centre kept at the same fraction of the window
    Preenche, // covers the whole window
};

// Rounds a * b / c to the nearest integer, halves away from zero (c != 0).
int MulDivArredondado(int a, int b, int c);

// Where a control designed at `projeto` in a window of `tamanhoProjeto` goes in a
// window of `janela`.
QRect PosicionarAncorado(
    const QRect& projeto, Ancoras ancoras, QSize janela, QSize tamanhoProjeto = kTamanhoProjeto);

// Anchors of the panel's controls by object name; EsquerdaTopo for unknown names.
Ancoras AncorasDoControle(const QString& nome);

// Font of a panel label: face, character height in pixels, antialiased or the
// platform's default quality.
struct FonteRotulo {
    QString face;
    int pixels = 0;
    bool antialias = false;
};
// The font of the named label; face empty for names that are not panel labels.
FonteRotulo FonteDoRotulo(const QString& nome);
QFont MontarFonte(const FonteRotulo& f);

// A label's font for a box `alturaCaixa` pixels high, and how far below the box's top
// its text starts. With the named face installed: MontarFonte as designed, no margin.
// A stand-in face is taller than the face the layout was measured for, so it is made
// smaller where needed until its whole height (ascent and descent, the accents of
// capitals such as "Ã", "É", "Ç" and the tails of "g", "ç") fits with a free pixel
// row above and below; the margin puts the accents' tops inside the box.
// The rows any text of the panel covers in `fonte`, relative to its baseline:
// [topo, base), what reaches highest and lowest (accented capitals, descenders,
// brackets) with one row of smoothing on either side of the outlines.
struct FaixaTexto {
    int topo = 0; // negative: above the baseline
    int base = 0;
};
FaixaTexto FaixaDoTexto(const QFont& fonte);

struct FonteAjustada {
    QFont fonte;
    int margemTopo = 0;
};
FonteAjustada MontarFonteNaCaixa(const FonteRotulo& f, int alturaCaixa);

// Width of an auto-sized one-line label: the advance of its text in its font. An
// empty text measures as one blank, as the classic labels do, so the box never
// collapses to nothing.
int LarguraAutoAjuste(const QFont& fonte, const QString& texto);

// The dashed line's text after creation: `atual` with W + 1 more "-" (nothing added
// when W is negative).
QString TextoTracoEstendido(const QString& atual, int largura);
