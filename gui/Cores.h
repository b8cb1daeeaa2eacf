#pragma once
// The colour to draw with for a colour as the family stores it (common/ColorText.h).
#include "common/ColorText.h"

#include <QColor>

// System colours are resolved through the application palette.
QColor ToQColor(TColor c);
