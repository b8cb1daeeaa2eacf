#pragma once
// How a new call stands out for its first seconds: the big number and its name line
// blink between their normal look and an inverted one (text colour as a solid block,
// the text in a contrasting colour). Nothing moves or changes size.
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QRect>
#include <QString>

enum class Aparencia { Normal, Invertida };

// Within each second of the window the first part shows inverted, the rest normal:
// a steady rhythm that catches the eye and leaves the text readable in both phases.
inline constexpr int kPeriodoPiscaMs = 1000;
inline constexpr int kInvertidoMs = 700;

struct PlanoDestaque {
    bool bAtivo = false; // still within the window: look again soon
    Aparencia aparencia = Aparencia::Normal;
};

// The look at `agora` of a call that arrived at `inicio`, highlighted for `segundos`.
// A clock set back before the start ends the highlight.
PlanoDestaque DecidirDestaque(const QDateTime& inicio, const QDateTime& agora, int segundos);

// Text colour on a block of `fundo`: black on light colours, white on dark ones.
QColor CorContraste(const QColor& fundo);

// The block behind a highlighted text: the ink of `texto` as a label with `area`
// (its contents rectangle) and `alinhamento` lays it out, widened by a small border
// and kept inside the area. Only the text's own place turns solid, so nothing around
// it is covered.
QRect BlocoDoTexto(
    const QFont& fonte, const QString& texto, const QRect& area, Qt::Alignment alinhamento);
