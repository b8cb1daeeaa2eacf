#pragma once
// The family's styled buttons: a self-painted glow button and the two kinds the
// dialogs place (action-bar button and on-screen-keyboard key).
#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>

// Per-state colours of the glow button. Each face is two gradients: the upper half
// from Color to ColorTo, the lower ("mirror") half from ColorMirror to ColorMirrorTo.
struct ZabrelAppearance {
    QColor BorderColor { 0x99, 0x99, 0x99 };
    QColor BorderColorHot { 0x99, 0x99, 0x99 };
    QColor BorderColorDown { 0x66, 0x66, 0x66 };
    QColor BorderColorChecked { 0x66, 0x66, 0x66 };
    QColor BorderColorDisabled { 0xBB, 0xBB, 0xBB };

    QColor Color { 0xF5, 0xF5, 0xF5 };
    QColor ColorTo { 0xE6, 0xE6, 0xE6 };
    QColor ColorMirror { 0xDD, 0xDD, 0xDD };
    QColor ColorMirrorTo { 0xEE, 0xEE, 0xEE };

    QColor ColorHot { 0xFF, 0xF4, 0xCC };
    QColor ColorHotTo { 0xFF, 0xE9, 0x99 };
    QColor ColorMirrorHot { 0xFF, 0xDD, 0x77 };
    QColor ColorMirrorHotTo { 0xFF, 0xEE, 0xAA };

    QColor ColorDown { 0xFF, 0xCC, 0x88 };
    QColor ColorDownTo { 0xFF, 0xBB, 0x66 };
    QColor ColorMirrorDown { 0xFF, 0xAA, 0x44 };
    QColor ColorMirrorDownTo { 0xFF, 0xCC, 0x77 };

    QColor ColorChecked { 0xFF, 0xDD, 0x99 };
    QColor ColorCheckedTo { 0xFF, 0xCC, 0x77 };
    QColor ColorMirrorChecked { 0xFF, 0xBB, 0x55 };
    QColor ColorMirrorCheckedTo { 0xFF, 0xDD, 0x88 };

    QColor ColorDisabled { 0xEE, 0xEE, 0xEE };
    QColor ColorDisabledTo { 0xEE, 0xEE, 0xEE };
    QColor ColorMirrorDisabled { 0xEE, 0xEE, 0xEE };
    QColor ColorMirrorDisabledTo { 0xEE, 0xEE, 0xEE };

    QColor TextColorHot { Qt::black };
    QColor TextColorDown { Qt::black };
    bool SystemFont = true;
};

enum class TButtonLayout : uint8_t { blGlyphLeft, blGlyphTop };

// The glow button. Takes no keyboard focus unless the form gives it a focus policy.
// Plain Enter clicks it while it has the focus, ahead of the window's key preview
// (see TakesKeyBeforePreview); space and modified Enter click it after the preview.
class ZabrelGlowButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Spacing READ Spacing WRITE setSpacing)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
public:
    explicit ZabrelGlowButton(QWidget* parent = nullptr);

    ZabrelAppearance& Appearance() { return m_appearance; }
    const ZabrelAppearance& Appearance() const { return m_appearance; }
    void setAppearance(const ZabrelAppearance& a);

    QFont Font() const { return font(); }
    void setFont(const QFont& f) { QWidget::setFont(f); }
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c);

    QString Caption() const { return text(); }
    void setCaption(const QString& c) { setText(c); }

    const QImage& Picture() const { return m_picture; }
    void setPicture(const QImage& p);
    const QImage& DisabledPicture() const { return m_disabledPicture; }
    void setDisabledPicture(const QImage& p);

    TButtonLayout Layout() const { return m_layout; }
    void setLayout(TButtonLayout l);
    int Spacing() const { return m_spacing; }
    void setSpacing(int s);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool w);

    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void setTabStop(bool b) { setFocusPolicy(b ? Qt::StrongFocus : Qt::NoFocus); }

    void Click() { click(); }
    // Schedules a repaint; counted so callers can tell whether one was asked for.
    void Invalidate();
    int InvalidateCount() const { return m_invalidates; }

    // The visual state the face is painted in.
    enum class State { Normal, Hot, Down, Checked, Disabled };
    State VisualState() const;
    // Face colours of a state: {border, upper from, upper to, lower from, lower to}.
    struct Face {
        QColor border, color, colorTo, mirror, mirrorTo, text;
    };
    Face FaceOf(State s) const;

    // True when this key press is the button's own before the window previews it:
    // plain Enter on a focused glow button.
    static bool TakesKeyBeforePreview(QObject* receiver, const QKeyEvent* e);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    ZabrelAppearance m_appearance;
    QColor m_fontColor { Qt::black };
    QImage m_picture;
    QImage m_disabledPicture;
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    int m_spacing = 2;
    bool m_wordWrap = true;
    int m_invalidates = 0;
};

// Action-bar button (OK, cancel, save) in the family's style.
class ZabrelBtnbar : public ZabrelGlowButton
{
    Q_OBJECT
public:
    explicit ZabrelBtnbar(QWidget* parent = nullptr);
};

enum TZbButtonKey : uint8_t { bkNone, bkComma, bkSpace, bkEnter, bkBackspace, bkClear, bkCancel };

// On-screen-keyboard key; its kind chooses glyphs, caption and glyph position.
class ZabrelBtnKeyboard : public ZabrelGlowButton
{
    Q_OBJECT
public:
    explicit ZabrelBtnKeyboard(QWidget* parent = nullptr);

    TZbButtonKey KeyType() const { return FKeyType; }
    // Raises EResNotFound when a glyph of the kind is missing.
    void setKeyType(TZbButtonKey Value);

    int GlyphLoads() const { return m_glyphLoads; }

    // Where this button looks its glyphs up ("<prefix><NAME>.png"); the program's
    // resources (":/glyphs/") by default.
    const QString& GlyphPrefix() const { return m_glyphPrefix; }
    void setGlyphPrefix(const QString& prefix);

private:
    void SetKeyType(TZbButtonKey Value);
    void AdjustKeyType();
    QImage LoadGlyph(const QString& name);

    TZbButtonKey FKeyType = bkNone;
    int m_glyphLoads = 0;
    QString m_glyphPrefix = QStringLiteral(":/glyphs/");
};

// The family's look: flat #3399FF, #5EAEFF under the mouse, white bold Tahoma 12 px.
void ApplyZabrelStyle(ZabrelGlowButton* b);
