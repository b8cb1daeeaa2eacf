#include "panel/FaixaStatus.h"

#include <algorithm>

int AlturaFaixaStatus(int iAlturaJanela)
{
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
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    hide();
}

void TFaixaStatus::Dimensionar(int iAlturaJanela)
{
    const int altura = AlturaFaixaStatus(iAlturaJanela);
    setFixedHeight(altura);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(altura * 55 / 100);
    setFont(f);
}
