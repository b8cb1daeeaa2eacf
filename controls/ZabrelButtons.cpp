/*
 * Draws and drives the push buttons: a two-part gradient face with picture and caption, and a
 * keyboard key that takes its picture and caption from its type. Painting asks VisualState for the
 * state and FaceOf for its colours, then places picture and text as one centred block. Setters
 * store a value and call Invalidate, which schedules the repaint. Enter and accelerators end in
 * click(). ApplyZabrelStyle gives the derived buttons their shared colours and font during
 * construction.
 */
#include "controls/ZabrelButtons.h"

#include "common/Exceptions.h"

#include <QFile>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QShortcutEvent>

namespace
{
bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

constexpr int kFocusMarkInset = 4; // pixels between the outer edge and the focus mark
constexpr int kFocusMarkWidth = 2;

// The keypad modifier is not in the mask, so Enter on the number pad counts as a plain Enter.
constexpr Qt::KeyboardModifiers kShiftCtrlAlt
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
} // namespace

// ---------------------------------------------------------------- ZabrelGlowButton

ZabrelGlowButton::ZabrelGlowButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Neither a click nor Tab moves the focus here unless the policy is changed afterwards.
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint when the mouse enters or leaves, which the Hot face depends on.
    setAttribute(Qt::WA_Hover);
}

void ZabrelGlowButton::setAppearance(const ZabrelAppearance& a)
{
    m_appearance = a;
    Invalidate();
}

void ZabrelGlowButton::setFontColor(const QColor& c)
{
    m_fontColor = c;
    Invalidate();
}

void ZabrelGlowButton::setPicture(const QImage& p)
{
    m_picture = p;
    Invalidate();
}

void ZabrelGlowButton::setDisabledPicture(const QImage& p)
{
    m_disabledPicture = p;
    Invalidate();
}

void ZabrelGlowButton::setLayout(TButtonLayout l)
{
    m_layout = l;
    Invalidate();
}

void ZabrelGlowButton::setSpacing(int s)
{
    m_spacing = s;
    Invalidate();
}

void ZabrelGlowButton::setWordWrap(bool w)
{
    m_wordWrap = w;
    Invalidate();
}

void ZabrelGlowButton::Invalidate()
{
    ++m_invalidates;
    update();
}

ZabrelGlowButton::State ZabrelGlowButton::VisualState() const
{
    // The order is the priority: a disabled button never looks pressed, and a checked one under
    // the mouse keeps its Checked face.
    if (!isEnabled())
        return State::Disabled;
    if (isDown())
        return State::Down;
    if (isChecked())
        return State::Checked;
    if (underMouse())
        return State::Hot;
    return State::Normal;
}

ZabrelGlowButton::Face ZabrelGlowButton::FaceOf(State s) const
{
    const ZabrelAppearance& a = m_appearance;
    switch (s) {
    case State::Hot:
        return { a.BorderColorHot, a.ColorHot, a.ColorHotTo, a.ColorMirrorHot, a.ColorMirrorHotTo,
            a.TextColorHot };
    case State::Down:
        return { a.BorderColorDown, a.ColorDown, a.ColorDownTo, a.ColorMirrorDown,
            a.ColorMirrorDownTo, a.TextColorDown };
    case State::Checked:
        return { a.BorderColorChecked, a.ColorChecked, a.ColorCheckedTo, a.ColorMirrorChecked,
            a.ColorMirrorCheckedTo, m_fontColor };
    case State::Disabled: {
        // Disabled text keeps the font colour at alpha 140 of 255, so the face shows through; Hot
        // and Down take their text colours from the appearance instead.
        QColor t = m_fontColor;
        t.setAlpha(140);
        return { a.BorderColorDisabled, a.ColorDisabled, a.ColorDisabledTo, a.ColorMirrorDisabled,
            a.ColorMirrorDisabledTo, t };
    }
    case State::Normal:
        break;
    }
    return { a.BorderColor, a.Color, a.ColorTo, a.ColorMirror, a.ColorMirrorTo, m_fontColor };
}

QSize ZabrelGlowButton::sizeHint() const
{
    // A 40 x 15 text with a 24 x 24 picture and spacing 4 asks for 40 + 24 + 4 + 16 = 84 by 24 +
    // 12 = 36. Picture and text are counted side by side whatever the layout, and word wrap is not
    // considered.
    const QSize t = fontMetrics().size(Qt::TextShowMnemonic, text());
    return QSize(
        t.width() + m_picture.width() + m_spacing + 16, qMax(t.height(), m_picture.height()) + 12);
}

void ZabrelGlowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const Face face = FaceOf(VisualState());
    // Half a pixel in, so the one-pixel border falls on whole pixels: a button 100 wide has its
    // side lines centred at 0.5 and 99.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal half = r.height() / 2;

    QLinearGradient upper(0, r.top(), 0, r.top() + half);
    upper.setColorAt(0, face.color);
    upper.setColorAt(1, face.colorTo);
    QLinearGradient lower(0, r.top() + half, 0, r.bottom());
    lower.setColorAt(0, face.mirror);
    lower.setColorAt(1, face.mirrorTo);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), half), upper);
    p.fillRect(QRectF(r.left(), r.top() + half, r.width(), r.height() - half), lower);
    p.setPen(face.border);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    if (hasFocus()) {
        // The focus mark: a white outline inside the border, thick enough to be seen
        // from across the room, drawn over the face so the button keeps its size.
        QPen mark(Qt::white, kFocusMarkWidth);
        // Mitre joins keep the corners square; the default join would cut them off.
        mark.setJoinStyle(Qt::MiterJoin);
        p.setPen(mark);
        // The pen is centred on its path: 4 + 2 / 2 = 5 makes the mark cover pixels 4 and 5 from
        // the edge.
        const qreal inset = kFocusMarkInset + kFocusMarkWidth / 2.0;
        p.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }

    const QImage& pic
        = (!isEnabled() && !m_disabledPicture.isNull()) ? m_disabledPicture : m_picture;
    const QSize ps = pic.isNull() ? QSize(0, 0) : pic.size();
    const QRect inner = rect().adjusted(4, 4, -4, -4);
    const int flags = Qt::TextShowMnemonic | Qt::AlignCenter
        | (m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    const bool hasText = !text().isEmpty();
    // Spacing counts only between two things; a lone picture or caption is centred without it.
    const int gap = (hasText && ps.width() > 0) ? m_spacing : 0;

    p.setFont(font());
    p.setPen(face.text);
    if (m_layout == TButtonLayout::blGlyphTop) {
        // The text gets the height the picture leaves. With an inner height of 52, a picture 24
        // high, gap 4 and a text 14 high, the block is 42 and starts 5 below the inner top.
        const QRect avail(0, 0, inner.width(), qMax(0, inner.height() - ps.height() - gap));
        const QRect tr = hasText ? fontMetrics().boundingRect(avail, flags, text()) : QRect();
        const int total = ps.height() + gap + tr.height();
        const int y0 = inner.top() + (inner.height() - total) / 2;
        if (!pic.isNull())
            p.drawImage(QPoint(inner.left() + (inner.width() - ps.width()) / 2, y0), pic);
        if (hasText)
            p.drawText(QRect(inner.left(), y0 + ps.height() + gap, inner.width(), tr.height()),
                flags, text());
    } else {
        const QRect avail(0, 0, qMax(0, inner.width() - ps.width() - gap), inner.height());
        const QRect tr = hasText ? fontMetrics().boundingRect(avail, flags, text()) : QRect();
        // A caption wider than the room left counts only as that room, so the picture is not
        // pushed out on the left.
        const int total = ps.width() + gap + qMin(tr.width(), avail.width());
        const int x0 = inner.left() + (inner.width() - total) / 2;
        if (!pic.isNull())
            p.drawImage(QPoint(x0, inner.top() + (inner.height() - ps.height()) / 2), pic);
        if (hasText)
            p.drawText(QRect(x0 + ps.width() + gap, inner.top(), qMin(tr.width(), avail.width()),
                           inner.height()),
                flags, text());
    }
}

bool ZabrelGlowButton::TakesKeyBeforePreview(QObject* receiver, const QKeyEvent* e)
{
    auto* b = qobject_cast<ZabrelGlowButton*>(receiver);
    // True just for a focused button of this kind and Enter without Shift, Ctrl or Alt; a null
    // receiver or one of another class gives false.
    return b && b->hasFocus() && isEnterKey(e->key()) && !(e->modifiers() & kShiftCtrlAlt);
}

void ZabrelGlowButton::keyPressEvent(QKeyEvent* e)
{
    // A held key clicks once here: its repeats go to the base class instead.
    if (isEnterKey(e->key()) && !e->isAutoRepeat()) {
        click();
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

bool ZabrelGlowButton::event(QEvent* e)
{
    // Accelerators click at once (the base class would delay the click by an animation).
    if (e->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(e);
        // An ambiguous accelerator, shared by several widgets, is left to the base class. A
        // disabled button swallows its own without a click.
        if (se->key() == shortcut() && !se->isAmbiguous()) {
            if (isEnabled())
                click();
            return true;
        }
    }
    return QAbstractButton::event(e);
}

// ---------------------------------------------------------------- family style

void ApplyZabrelStyle(ZabrelGlowButton* b)
{
    const QColor blue(0x33, 0x99, 0xFF);
    const QColor light(0x5E, 0xAE, 0xFF);
    // A reference into the button: these assignments do not repaint by themselves, setFontColor
    // below does it for them.
    ZabrelAppearance& a = b->Appearance();
    a.BorderColor = a.BorderColorHot = a.BorderColorDown = a.BorderColorChecked
        = a.BorderColorDisabled = blue;
    a.Color = a.ColorTo = a.ColorChecked = a.ColorCheckedTo = a.ColorDisabled = a.ColorDisabledTo
        = a.ColorDown = a.ColorDownTo = blue;
    a.ColorHot = a.ColorHotTo = light;
    a.ColorMirror = a.ColorMirrorTo = blue;
    a.ColorMirrorHot = a.ColorMirrorHotTo = light;
    a.ColorMirrorDown = a.ColorMirrorDownTo = a.ColorMirrorChecked = a.ColorMirrorCheckedTo
        = a.ColorMirrorDisabled = a.ColorMirrorDisabledTo = blue;
    a.SystemFont = false;
    a.TextColorHot = a.TextColorDown = Qt::white;

    b->setFontColor(Qt::white);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    f.setBold(true);
    b->setFont(f);
}

ZabrelBtnbar::ZabrelBtnbar(QWidget* parent)
    : ZabrelGlowButton(parent)
{
    ApplyZabrelStyle(this);
}

// ---------------------------------------------------------------- ZabrelBtnKeyboard

ZabrelBtnKeyboard::ZabrelBtnKeyboard(QWidget* parent)
    : ZabrelGlowButton(parent)
{
    ApplyZabrelStyle(this);
}

void ZabrelBtnKeyboard::setGlyphPrefix(const QString& prefix)
{
    // Loads nothing: the prefix is used at the next change of key type, so it must be set before
    // setKeyType.
    m_glyphPrefix = prefix;
}

void ZabrelBtnKeyboard::setKeyType(TZbButtonKey Value)
{
    SetKeyType(Value);
}

void ZabrelBtnKeyboard::SetKeyType(TZbButtonKey Value)
{
    if (Value == FKeyType)
        return;
    FKeyType = Value;
    AdjustKeyType();
    Invalidate();
}

QImage ZabrelBtnKeyboard::LoadGlyph(const QString& name)
{
    QFile f(m_glyphPrefix + name + QStringLiteral(".png"));
    if (!f.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
    QImage img;
    // A file that opens but does not decode leaves img null, which paints as no picture; it still
    // counts as a load.
    img.load(&f, "PNG");
    f.close();
    ++m_glyphLoads;
    return img;
}

void ZabrelBtnKeyboard::AdjustKeyType()
{
    // Pictures first (picture before disabled picture), then layout and caption, so a
    // missing glyph leaves layout and caption as they were.
    auto glyphs = [this](const char* pic, const char* disabled) {
        setPicture(LoadGlyph(QLatin1String(pic)));
        setDisabledPicture(LoadGlyph(QLatin1String(disabled)));
    };
    auto clearGlyphs = [this] {
        setPicture(QImage());
        setDisabledPicture(QImage());
    };
    switch (FKeyType) {
    case bkNone:
        // Pictures go, but caption and layout stay as they were.
        clearGlyphs();
        break;
    case bkComma:
        clearGlyphs();
        // The key shows the default locale's decimal separator, a comma in Brazilian Portuguese.
        setCaption(QLocale().decimalPoint().left(1));
        break;
    case bkSpace:
        clearGlyphs();
        setCaption(QStringLiteral("Espaço"));
        break;
    case bkEnter:
        glyphs("ENTER", "ENTERD");
        setLayout(TButtonLayout::blGlyphTop);
        setCaption(QStringLiteral("Enter"));
        break;
    case bkBackspace:
        glyphs("SETA", "SETAD");
        setCaption(QString());
        break;
    case bkClear:
        glyphs("ERASER", "ERASERD");
        setLayout(TButtonLayout::blGlyphTop);
        setCaption(QStringLiteral("Limpar"));
        break;
    case bkCancel:
        glyphs("CANCEL", "CANCELD");
        // No caption is set for this type, so the key keeps the one it had.
        setLayout(TButtonLayout::blGlyphLeft);
        break;
    }
}
