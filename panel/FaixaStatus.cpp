/*
 * Draws one line of text on a dark band and fits its font to the space. The strip starts hidden,
 * and neither Dimensionar nor Exibir makes it visible.
 */
#include "panel/FaixaStatus.h"

#include <QFontMetrics>
#include <algorithm>

namespace
{
constexpr int kMargem = 8;
constexpr int kMenorFonte = 12;
} // namespace

int AlturaFaixaStatus(int iAlturaJanela)
{
    // A height of 768 gives 46 pixels.
    return std::clamp(iAlturaJanela * 6 / 100, 28, 80);
}

TFaixaStatus::TFaixaStatus(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("faixaStatus"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    // Amber on near-black: seen at once, yet quiet next to the calls.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(QPalette::WindowText, QColor(0xFF, 0xC4, 0x00));
    setPalette(p);
    // Ignored keeps a long text from forcing the window wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    hide();
}

void TFaixaStatus::Dimensionar(int iAlturaJanela)
{
    setFixedHeight(AlturaFaixaStatus(iAlturaJanela));
    AjustarFonte();
}

void TFaixaStatus::Exibir(const QString& sTexto)
{
    setText(sTexto);
    AjustarFonte();
}

void TFaixaStatus::AjustarFonte()
{
    const int largura = (parentWidget() ? parentWidget()->width() : width()) - 2 * kMargem;
    QFont f = font();
    f.setBold(true);
    // A strip of 46 starts at 25 pixels and shrinks until the text fits. If nothing fits, the font
    // stays at 12 and the text is wider than the room.
    for (int px = height() * 55 / 100; px >= kMenorFonte; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(text()) <= largura)
            break;
    }
    setFont(f);
}
