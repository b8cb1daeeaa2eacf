#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// Integer text: leading blanks, one optional sign, then decimal digits in the 32-bit
// range or a hex prefix ($, x, X, 0x, 0X) with up to 8 hex digits taken as a 32-bit
// two's-complement pattern. Nothing may follow the digits.
std::optional<int32_t> ParseIntegerText(const QString& s);
// Strict: raises EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(const QString& s);
// Lenient: the default on text that is not integer text.
int32_t StrToIntDef(const QString& s, int32_t def);
// Low 16 bits read as signed (the 16-bit fields of the data module).
inline int16_t ToInt16(int32_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}
