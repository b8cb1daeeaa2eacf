/*
 * Translates colours between text and number through one table of 52 names, scanned from the top
 * in both directions. Text that matches no name goes to StrToInt, which settles the number syntax
 * and the error raised. A value without a name becomes hex text.
 */
#include "common/ColorText.h"

#include "common/IntegerText.h"

#include <array>

namespace
{
struct NamedColor {
    const char* name;
    uint32_t value;
};

// Top byte 0xFF, index below it: sys(15) is 0xFF00000F, the value of clBtnFace.
constexpr uint32_t sys(uint32_t index)
{
    return 0xFF000000u | index;
}

// Blue is the high byte, so clBlue is 0xFF0000. No value occurs twice, so a value leads back to
// one name. The array size must equal the number of entries: a spare one would hold a null name,
// which the comparison reads through. Index 25 has no name and is written as "$FF000019".
constexpr std::array<NamedColor, 52> kColors { {
    { "clBlack", 0x000000 },
    { "clMaroon", 0x000080 },
    { "clGreen", 0x008000 },
    { "clOlive", 0x008080 },
    { "clNavy", 0x800000 },
    { "clPurple", 0x800080 },
    { "clTeal", 0x808000 },
    { "clGray", 0x808080 },
    { "clSilver", 0xC0C0C0 },
    { "clRed", 0x0000FF },
    { "clLime", 0x00FF00 },
    { "clYellow", 0x00FFFF },
    { "clBlue", 0xFF0000 },
    { "clFuchsia", 0xFF00FF },
    { "clAqua", 0xFFFF00 },
    { "clWhite", 0xFFFFFF },
    { "clMoneyGreen", 0xC0DCC0 },
    { "clSkyBlue", 0xEBCE87 },
    { "clCream", 0xFFFBF0 },
    { "clMedGray", 0xA0A0A0 },
    { "clScrollBar", sys(0) },
    { "clBackground", sys(1) },
    { "clActiveCaption", sys(2) },
    { "clInactiveCaption", sys(3) },
    { "clMenu", sys(4) },
    { "clWindow", sys(5) },
    { "clWindowFrame", sys(6) },
    { "clMenuText", sys(7) },
    { "clWindowText", sys(8) },
    { "clCaptionText", sys(9) },
    { "clActiveBorder", sys(10) },
    { "clInactiveBorder", sys(11) },
    { "clAppWorkSpace", sys(12) },
    { "clHighlight", sys(13) },
    { "clHighlightText", sys(14) },
    { "clBtnFace", sys(15) },
    { "clBtnShadow", sys(16) },
    { "clGrayText", sys(17) },
    { "clBtnText", sys(18) },
    { "clInactiveCaptionText", sys(19) },
    { "clBtnHighlight", sys(20) },
    { "cl3DDkShadow", sys(21) },
    { "cl3DLight", sys(22) },
    { "clInfoText", sys(23) },
    { "clInfoBk", sys(24) },
    { "clHotLight", sys(26) },
    { "clGradientActiveCaption", sys(27) },
    { "clGradientInactiveCaption", sys(28) },
    { "clMenuHighlight", sys(29) },
    { "clMenuBar", sys(30) },
    { "clDefault", 0x20000000 },
    { "clNone", 0x1FFFFFFF },
} };

// Only ASCII letters fold: "clRéd" must not match anything by accident.
bool equalsAsciiNoCase(const QString& s, const char* name)
{
    qsizetype i = 0;
    for (; name[i]; ++i) {
        if (i >= s.size())
            return false;
        char16_t a = s[i].unicode();
        char16_t b = static_cast<unsigned char>(name[i]);
        if (a >= u'A' && a <= u'Z')
            a = a - u'A' + u'a';
        if (b >= u'A' && b <= u'Z')
            b = b - u'A' + u'a';
        if (a != b)
            return false;
    }
    // The name has ended; longer text such as "clRedX" is no match.
    return i == s.size();
}

} // namespace

TColor StringToColor(const QString& s)
{
    for (const NamedColor& c : kColors) {
        if (equalsAsciiNoCase(s, c.name))
            return static_cast<TColor>(c.value);
    }
    return StrToInt(s);
}

QString ColorToString(TColor c)
{
    // Compared unsigned, since system colours are negative as TColor.
    const uint32_t v = static_cast<uint32_t>(c);
    for (const NamedColor& nc : kColors) {
        if (nc.value == v)
            return QString::fromLatin1(nc.name);
    }
    // Padded with zeros: 0x12AB gives "$000012AB".
    return QStringLiteral("$%1").arg(v, 8, 16, QChar(u'0')).toUpper();
}
