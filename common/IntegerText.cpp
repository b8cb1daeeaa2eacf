/*
 * Turns text into 32-bit integers with one hand-written scan that takes blanks, sign, prefix and
 * digits from left to right and gives nullopt at the first character that does not fit. The strict
 * and the lenient conversion both rest on that scan and differ only in what they do with nullopt:
 * one throws, the other returns the caller's default.
 */
#include "common/IntegerText.h"

#include "common/Exceptions.h"

namespace
{
int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
} // namespace

std::optional<int32_t> ParseIntegerText(const QString& s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    // only the space character: a tab before the number makes it invalid
    while (i < n && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits behind it ("-", "0x"), is not a number.
    if (i >= n)
        return std::nullopt;

    uint64_t value = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int d = hexDigit(s[i].unicode());
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<uint64_t>(d);
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // a 32-bit pattern; the sign negates the pattern
        uint32_t pattern = static_cast<uint32_t>(value);
        // "-$1" gives 0xFFFFFFFF, hence -1; "-$FFFFFFFF" gives 1.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<int32_t>(pattern);
    }

    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not. Checking
    // after each digit keeps the 64-bit value from wrapping.
    const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - u'0');
        if (value > limit)
            return std::nullopt;
    }
    const int64_t signedValue
        = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return static_cast<int32_t>(signedValue);
}

int32_t StrToInt(const QString& s)
{
    if (const auto v = ParseIntegerText(s))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
}

int32_t StrToIntDef(const QString& s, int32_t def)
{
    return ParseIntegerText(s).value_or(def);
}
