#pragma once
// The status strip of the panel without an operator: one line along the bottom edge
// while the database does not answer. It takes its band from the window, so the
// panel's controls are placed above it and no number is ever covered.
#include <QLabel>

// Height of the strip in a window of the given height: 6 %, at least 28 and at most
// 80 pixels, so that it reads from across the room on any screen.
int AlturaFaixaStatus(int iAlturaJanela);

class TFaixaStatus : public QLabel
{
    Q_OBJECT
public:
    explicit TFaixaStatus(QWidget* parent = nullptr);
    // Sets the height for a window of that height.
    void Dimensionar(int iAlturaJanela);
    // Shows the text on one line, in the largest font up to about half the strip's
    // height that fits the window's width.
    void Exibir(const QString& sTexto);

private:
    void AjustarFonte();
};
