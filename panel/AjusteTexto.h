#pragma once
// Texts that customers must read whole: the font at which a name or a number fits its
// box, never larger than the design's. Worked out once per new text; the labels only
// show the result.
#include "panel/LayoutPainel.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// A text as a fitted label shows it.
struct TextoAjustado {
    QString texto; // as shown: breaks and tabs turned into blanks; "\n" where split
    QFont fonte;
    int margemTopo = 0; // where the text starts below the box's top
    int linhas = 1;
    int margemEsquerda = 0; // where the text starts right of the box's left (big number)
};

// How close a text's ink may come to the left and right edges of its box.
struct MargensLaterais {
    int esquerda = 1;
    int direita = 1;
};

// For boxes side by side in one row (any order): the margins that keep the ink of
// neighbouring texts at least `branco` pixels apart, whatever the gap between their
// boxes; 1 (a free pixel) where a box has no neighbour or the gap is wide enough.
QList<MargensLaterais> MargensDaFileira(const QList<QRect>& caixas, int branco);

// Line breaks and tabs as the one-line labels show them: each run of them is a blank.
QString TextoEmUmaLinha(const QString& texto);

// The largest font, from the design's (`projeto`: its font and top margin) down, at
// which the whole of `texto` lies inside a centred label of `caixa`, with a free pixel
// at each edge (`margens` where the row asks for more). With `duasLinhas` a text with blanks may be
// split into two lines when that allows a larger font than one line. The text block keeps its
// centre where the design puts a line; a text that fits at the design's font is shown exactly as
// designed.
TextoAjustado AjustarNaCaixa(const QString& texto, const FonteAjustada& projeto, QSize caixa,
    bool duasLinhas, MargensLaterais margens = {});

// Where the big number may go: the window, the arrow that stands left of it, its box's
// top and height (the tick moves it only sideways), and what it must never cover.
struct LimitesSenha {
    int larguraJanela = 0;
    int alturaArea = 0; // the window less the status strip
    int larguraSeta = 0;
    int topoCaixa = 0;
    int alturaCaixa = 0;
    QRect obstaculo; // the "Anteriores" heading
};

// The largest font, from the design's down, at which the big number, centred with its
// arrow as the tick centres it, lies inside the window and clear of the obstacle, its
// ink a blank (of its font) right of the arrow's box: the label starts margemEsquerda
// further right where the number's own side bearing is narrower than that.
TextoAjustado AjustarSenhaGrande(
    const QString& texto, const FonteAjustada& projeto, const LimitesSenha& limites);

// Where the tick puts the big number's box for a text as wide as `largura`.
int EsquerdaSenha(const LimitesSenha& limites, int largura);

// The ink of `texto` as a label with `fonte`, `margemTopo` and `alinhamento` lays it
// out in a box of `caixa` (box coordinates); empty for a text without ink.
QRect TintaNoRotulo(const QFont& fonte, int margemTopo, const QString& texto, QSize caixa,
    Qt::Alignment alinhamento);
