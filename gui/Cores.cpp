#include "gui/Cores.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <cstdint>

namespace
{

constexpr uint32_t kClNone = 0x1FFFFFFFu;
constexpr uint32_t kClDefault = 0x20000000u;

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Nearest palette entry for each system colour index (0..30; 25 has none).
SystemRole systemRole(uint32_t index)
{
    using P = QPalette;
    static const std::array<SystemRole, 31> roles { {
        { P::Active, P::Button }, // 0 scroll bar
        { P::Active, P::Window }, // 1 desktop
        { P::Active, P::Highlight }, // 2 active caption
        { P::Inactive, P::Midlight }, // 3 inactive caption
        { P::Active, P::Window }, // 4 menu
        { P::Active, P::Base }, // 5 window
        { P::Active, P::Shadow }, // 6 window frame
        { P::Active, P::WindowText }, // 7 menu text
        { P::Active, P::Text }, // 8 window text
        { P::Active, P::HighlightedText }, // 9 caption text
        { P::Active, P::Window }, // 10 active border
        { P::Inactive, P::Window }, // 11 inactive border
        { P::Active, P::Dark }, // 12 application work space
        { P::Active, P::Highlight }, // 13 highlight
        { P::Active, P::HighlightedText }, // 14 highlight text
        { P::Active, P::Button }, // 15 button face
        { P::Active, P::Dark }, // 16 button shadow
        { P::Disabled, P::Text }, // 17 grey text
        { P::Active, P::ButtonText }, // 18 button text
        { P::Inactive, P::HighlightedText }, // 19 inactive caption text
        { P::Active, P::Light }, // 20 button highlight
        { P::Active, P::Shadow }, // 21 3D dark shadow
        { P::Active, P::Midlight }, // 22 3D light
        { P::Active, P::ToolTipText }, // 23 info text
        { P::Active, P::ToolTipBase }, // 24 info background
        { P::Active, P::WindowText }, // 25 (unnamed)
        { P::Active, P::Link }, // 26 hot light
        { P::Active, P::Highlight }, // 27 gradient active caption
        { P::Inactive, P::Midlight }, // 28 gradient inactive caption
        { P::Active, P::Highlight }, // 29 menu highlight
        { P::Active, P::Window }, // 30 menu bar
    } };
    if (index < roles.size())
        return roles[index];
    return { P::Active, P::WindowText };
}
} // namespace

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
