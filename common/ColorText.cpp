#include "common/ColorText.h"

#include "common/IntegerText.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace {
struct NamedColor {
    const char* name;
    uint32_t value;
};

constexpr uint32_t sys(uint32_t index)
{
    return 0xFF000000u | index;
}

constexpr std::array<NamedColor, 52> kColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xEBCE87},
    {"clCream", 0xFFFBF0},
    {"clMedGray", 0xA0A0A0},
    {"clScrollBar", sys(0)},
    {"clBackground", sys(1)},
    {"clActiveCaption", sys(2)},
    {"clInactiveCaption", sys(3)},
    {"clMenu", sys(4)},
    {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},
    {"clMenuText", sys(7)},
    {"clWindowText", sys(8)},
    {"clCaptionText", sys(9)},
    {"clActiveBorder", sys(10)},
    {"clInactiveBorder", sys(11)},
    {"clAppWorkSpace", sys(12)},
    {"clHighlight", sys(13)},
    {"clHighlightText", sys(14)},
    {"clBtnFace", sys(15)},
    {"clBtnShadow", sys(16)},
    {"clGrayText", sys(17)},
    {"clBtnText", sys(18)},
    {"clInactiveCaptionText", sys(19)},
    {"clBtnHighlight", sys(20)},
    {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)},
    {"clInfoText", sys(23)},
    {"clInfoBk", sys(24)},
    {"clHotLight", sys(26)},
    {"clGradientActiveCaption", sys(27)},
    {"clGradientInactiveCaption", sys(28)},
    {"clMenuHighlight", sys(29)},
    {"clMenuBar", sys(30)},
    {"clDefault", 0x20000000},
    {"clNone", 0x1FFFFFFF},
}};

constexpr uint32_t kClNone = 0x1FFFFFFF;
constexpr uint32_t kClDefault = 0x20000000;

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
    return i == s.size();
}

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Nearest palette entry for each system colour index (0..30; 25 has none).
SystemRole systemRole(uint32_t index)
{
    using P = QPalette;
    static const std::array<SystemRole, 31> roles{{
        {P::Active, P::Button},             // 0 scroll bar
        {P::Active, P::Window},             // 1 desktop
        {P::Active, P::Highlight},          // 2 active caption
        {P::Inactive, P::Midlight},         // 3 inactive caption
        {P::Active, P::Window},             // 4 menu
        {P::Active, P::Base},               // 5 window
        {P::Active, P::Shadow},             // 6 window frame
        {P::Active, P::WindowText},         // 7 menu text
        {P::Active, P::Text},               // 8 window text
        {P::Active, P::HighlightedText},    // 9 caption text
        {P::Active, P::Window},             // 10 active border
        {P::Inactive, P::Window},           // 11 inactive border
        {P::Active, P::Dark},               // 12 application work space
        {P::Active, P::Highlight},          // 13 highlight
        {P::Active, P::HighlightedText},    // 14 highlight text
        {P::Active, P::Button},             // 15 button face
        {P::Active, P::Dark},               // 16 button shadow
        {P::Disabled, P::Text},             // 17 grey text
        {P::Active, P::ButtonText},         // 18 button text
        {P::Inactive, P::HighlightedText},  // 19 inactive caption text
        {P::Active, P::Light},              // 20 button highlight
        {P::Active, P::Shadow},             // 21 3D dark shadow
        {P::Active, P::Midlight},           // 22 3D light
        {P::Active, P::ToolTipText},        // 23 info text
        {P::Active, P::ToolTipBase},        // 24 info background
        {P::Active, P::WindowText},         // 25 (unnamed)
        {P::Active, P::Link},               // 26 hot light
        {P::Active, P::Highlight},          // 27 gradient active caption
        {P::Inactive, P::Midlight},         // 28 gradient inactive caption
        {P::Active, P::Highlight},          // 29 menu highlight
        {P::Active, P::Window},             // 30 menu bar
    }};
    if (index < roles.size())
        return roles[index];
    return {P::Active, P::WindowText};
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
    const uint32_t v = static_cast<uint32_t>(c);
    for (const NamedColor& nc : kColors) {
        if (nc.value == v)
            return QString::fromLatin1(nc.name);
    }
    return QStringLiteral("$%1").arg(v, 8, 16, QChar(u'0')).toUpper();
}

QColor ToQColor(TColor c)
{
    const uint32_t v = static_cast<uint32_t>(c);
    if (v == kClNone)
        return QColor(Qt::transparent);
    if (v == kClDefault)
        return QColor(Qt::black);
    if ((v & 0xFF000000u) == 0xFF000000u) {
        const SystemRole r = systemRole(v & 0xFFu);
        return QGuiApplication::palette().color(r.group, r.role);
    }
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}
