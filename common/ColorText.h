#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// A colour as the family stores it: low byte red, then green, then blue; a top byte
// of 0xFF names a system colour by the index in the low byte.
using TColor = int32_t;

// Name (52 names, ASCII case-insensitive) or integer text; raises EConvertError
// "'%s' is not a valid integer value" on anything else.
TColor StringToColor(const QString& s);
// The name of a colour that has one, else "$" + 8 hex digits.
QString ColorToString(TColor c);
// The colour to draw with: gui/Cores.h ToQColor.
