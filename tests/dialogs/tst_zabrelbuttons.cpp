// The styled buttons: family look, painting of glyphs, key kinds and their glyph
// resources, and how keys and accelerators click them.
#include "common/Exceptions.h"
#include "controls/ZabrelButtons.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

// Checks the two styled button classes through their properties and through images taken with
// grab(), so what is painted counts as well as what is stored. Data functions feed several of the
// tests row by row, with new buttons for each row. The tests on key kinds follow setKeyType()
// through caption, layout and glyphs to its counters and the error for a missing glyph. Those on
// keys and focus need a shown, active window with a second widget that can hold the focus. The
// declaration below lets TButtonLayout be a data column.
Q_DECLARE_METATYPE(TButtonLayout)

namespace
{
// The family's two shades: kBlue for borders and for the normal, pressed, checked and disabled
// faces, kLight for the hot face.
const QColor kBlue(0x33, 0x99, 0xFF);
const QColor kLight(0x5E, 0xAE, 0xFF);

// A square of one colour lets a test recognise the painted picture from a single pixel.
QImage solid(int size, QColor c)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}
} // namespace

class TestZabrelButtons : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this after each test function and data row, failed ones included.
    // commaFollowsLocaleAtThatMoment() changes the default locale of the whole process, while the
    // comma row of keyTypeTransitions() expects the "." of the C locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void familyStyle_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("ZabrelBtnbar") << false;
        QTest::newRow("ZabrelBtnKeyboard") << true;
    }
    void familyStyle()
    {
        QFETCH(bool, keyboard);
        // Held through the common base, so one set of checks serves both classes.
        std::unique_ptr<ZabrelGlowButton> b;
        if (keyboard)
            b = std::make_unique<ZabrelBtnKeyboard>();
        else
            b = std::make_unique<ZabrelBtnbar>();
        const ZabrelAppearance& a = b->Appearance();
        for (const QColor& c :
            { a.BorderColor, a.BorderColorHot, a.BorderColorDown, a.BorderColorChecked,
                a.BorderColorDisabled, a.Color, a.ColorTo, a.ColorChecked, a.ColorCheckedTo,
                a.ColorDisabled, a.ColorDisabledTo, a.ColorDown, a.ColorDownTo, a.ColorMirror,
                a.ColorMirrorTo, a.ColorMirrorDown, a.ColorMirrorDownTo, a.ColorMirrorChecked,
                a.ColorMirrorCheckedTo, a.ColorMirrorDisabled, a.ColorMirrorDisabledTo })
            QCOMPARE(c, kBlue);
        for (const QColor& c : { a.ColorHot, a.ColorHotTo, a.ColorMirrorHot, a.ColorMirrorHotTo })
            QCOMPARE(c, kLight);
        QCOMPARE(a.TextColorHot, QColor(Qt::white));
        QCOMPARE(a.TextColorDown, QColor(Qt::white));
        QVERIFY(!a.SystemFont);
        QCOMPARE(b->FontColor(), QColor(Qt::white));
        QCOMPARE(b->Font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(b->Font().pixelSize(), 12);
        QVERIFY(b->Font().bold());
        QVERIFY(!b->TabStop());
        QCOMPARE(b->Spacing(), 2);
        QVERIFY(b->WordWrap());
        QCOMPARE(b->Layout(), TButtonLayout::blGlyphLeft);
        QVERIFY(b->Picture().isNull());
        QVERIFY(b->DisabledPicture().isNull());

        // painted flat: the face is #3399FF in its normal state, #5EAEFF when hot
        b->resize(80, 40);
        // grab() renders the button without a window on screen. The two pixels lie 3 in from
        // opposite corners of the 80 x 40 face (80 - 1 - 3 = 76, 40 - 1 - 3 = 36), so a gradient
        // between them would show as a different colour.
        const QImage face = b->grab().toImage();
        QCOMPARE(face.pixelColor(3, 3), kBlue);
        QCOMPARE(face.pixelColor(76, 36), kBlue);
        // No mouse is over the button here, so the hot colours are asked of FaceOf() instead of
        // being read from an image. The border keeps the darker blue.
        const auto hot = b->FaceOf(ZabrelGlowButton::State::Hot);
        QCOMPARE(hot.color, kLight);
        QCOMPARE(hot.mirrorTo, kLight);
        QCOMPARE(hot.border, kBlue);
    }

    // The disabled picture replaces the picture only while disabled and when not empty.
    void picturePainted_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("withDisabledPicture");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("enabled") << true << true << QColor(Qt::red);
        QTest::newRow("disabled") << false << true << QColor(Qt::green);
        QTest::newRow("disabled, no disabled picture") << false << false << QColor(Qt::red);
    }
    void picturePainted()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, withDisabledPicture);
        QFETCH(QColor, expected);
        ZabrelBtnbar b;
        b.resize(64, 64);
        b.setPicture(solid(16, Qt::red));
        if (withDisabledPicture)
            b.setDisabledPicture(solid(16, Qt::green));
        b.setEnabled(enabled);
        // The button has no caption and the picture is 16 px in a face of 64, so the middle pixel
        // must belong to the picture. The face is blue, so red or green can't come from it.
        QCOMPARE(b.grab().toImage().pixelColor(32, 32), expected);
    }

    void glyphsCarried()
    {
        const struct {
            const char* name;
            int size;
        } glyphs[] = { { "ENTER", 32 }, { "ENTERD", 32 }, { "SETA", 32 }, { "SETAD", 32 },
            { "ERASER", 24 }, { "ERASERD", 24 }, { "CANCEL", 32 }, { "CANCELD", 32 } };
        for (const auto& g : glyphs) {
            const QImage img(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(g.name)));
            // The loop has no data rows to name a failure, so the message carries the glyph's
            // name.
            QVERIFY2(!img.isNull(), g.name);
            QCOMPARE(img.size(), QSize(g.size, g.size));
            QVERIFY(img.hasAlphaChannel());
            QCOMPARE(img.pixelColor(0, 0).alpha(), 0); // transparent around the subject
        }
        const QImage icon(QStringLiteral(":/icons/ConfigTerminal.png"));
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(icon.hasAlphaChannel());
    }

    // Kinds applied in order to a button whose form gave it the caption "Form".
    void keyTypeTransitions_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<TButtonLayout>("layout");
        QTest::addColumn<int>("pictureSize"); // 0: no picture
        QTest::addColumn<QString>("disabledGlyph");

        const auto top = TButtonLayout::blGlyphTop;
        const auto left = TButtonLayout::blGlyphLeft;
        // The rows show what a kind sets and what it leaves. Enter and Clear put the glyph on top
        // and Cancel puts it back on the left, while Space, Comma and None keep the layout they
        // find. Enter followed by Space therefore ends without a picture but still with
        // blGlyphTop.
        QTest::newRow("new button") << QList<int> {} << "Form" << left << 0 << "";
        QTest::newRow("none on a new button") << QList<int> { bkNone } << "Form" << left << 0 << "";
        QTest::newRow("enter") << QList<int> { bkEnter } << "Enter" << top << 32 << "ENTERD";
        QTest::newRow("clear") << QList<int> { bkClear } << "Limpar" << top << 24 << "ERASERD";
        QTest::newRow("backspace") << QList<int> { bkBackspace } << "" << left << 32 << "SETAD";
        QTest::newRow("cancel keeps caption")
            << QList<int> { bkCancel } << "Form" << left << 32 << "CANCELD";
        QTest::newRow("space") << QList<int> { bkSpace } << "Espaço" << left << 0 << "";
        QTest::newRow("enter then space keeps glyph on top")
            << QList<int> { bkEnter, bkSpace } << "Espaço" << top << 0 << "";
        QTest::newRow("enter then comma keeps glyph on top")
            << QList<int> { bkEnter, bkComma } << "." << top << 0 << "";
        QTest::newRow("enter then cancel: glyph left, caption kept")
            << QList<int> { bkEnter, bkCancel } << "Enter" << left << 32 << "CANCELD";
        QTest::newRow("enter then none clears glyphs only")
            << QList<int> { bkEnter, bkNone } << "Enter" << top << 0 << "";
    }
    void keyTypeTransitions()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QString, caption);
        QFETCH(TButtonLayout, layout);
        QFETCH(int, pictureSize);
        QFETCH(QString, disabledGlyph);

        ZabrelBtnKeyboard b;
        b.setCaption(QStringLiteral("Form"));
        // The kinds go to the same button one after another, so that anything left behind by an
        // earlier kind shows in the checks.
        for (int k : kinds)
            b.setKeyType(static_cast<TZbButtonKey>(k));
        QCOMPARE(b.KeyType(), static_cast<TZbButtonKey>(kinds.isEmpty() ? bkNone : kinds.last()));
        QCOMPARE(b.Caption(), caption);
        QCOMPARE(b.Layout(), layout);
        // Size 0 means both pictures must be gone. A disabled picture left over from Enter would
        // still be painted on a disabled Space key, because it counts whenever it isn't empty.
        if (pictureSize == 0) {
            QVERIFY(b.Picture().isNull());
            QVERIFY(b.DisabledPicture().isNull());
        } else {
            QCOMPARE(b.Picture().size(), QSize(pictureSize, pictureSize));
            const QImage expected(QStringLiteral(":/glyphs/%1.png").arg(disabledGlyph));
            // QImage's comparison takes the pixel format into account, so both images are brought
            // to the same format first.
            QCOMPARE(b.DisabledPicture().convertToFormat(QImage::Format_ARGB32),
                expected.convertToFormat(QImage::Format_ARGB32));
        }
    }

    void sameKindTwiceDoesNothing()
    {
        ZabrelBtnKeyboard b;
        b.setKeyType(bkEnter);
        const int loads = b.GlyphLoads();
        const int repaints = b.InvalidateCount();
        // One change to Enter loads two glyphs, the normal and the disabled one.
        QCOMPARE(loads, 2);
        // Applying Enter again would put the caption back to "Enter", so a caption that survives
        // shows the second call did nothing.
        b.setCaption(QStringLiteral("Changed by code"));
        b.setKeyType(bkEnter);
        QCOMPARE(b.GlyphLoads(), loads);
        // The count was read before setCaption(), so the caption change must not add to it either.
        QCOMPARE(b.InvalidateCount(), repaints);
        QCOMPARE(b.Caption(), QStringLiteral("Changed by code"));

        ZabrelBtnKeyboard fresh;
        fresh.setCaption(QStringLiteral("x"));
        const int freshRepaints = fresh.InvalidateCount();
        // A new button already has the kind bkNone, so this too is a repeat: no repaint and no
        // load.
        fresh.setKeyType(bkNone);
        QCOMPARE(fresh.InvalidateCount(), freshRepaints);
        QCOMPARE(fresh.GlyphLoads(), 0);
    }

    void commaFollowsLocaleAtThatMoment()
    {
        // setDefault() affects QLocale objects built afterwards. The caption is fixed when
        // setKeyType() runs, so a later change of locale reaches new buttons but not this one.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        ZabrelBtnKeyboard comma;
        comma.setKeyType(bkComma);
        QCOMPARE(comma.Caption(), QStringLiteral(","));

        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(comma.Caption(), QStringLiteral(",")); // keeps the separator it was given
        ZabrelBtnKeyboard point;
        point.setKeyType(bkComma);
        QCOMPARE(point.Caption(), QStringLiteral("."));
    }

    void missingGlyphRaises()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // With just the normal glyph in the folder, setting Enter gets past ENTER and fails on
        // ENTERD, halfway through the change.
        QVERIFY(QFile::copy(QStringLiteral(":/glyphs/ENTER.png"), dir.filePath("ENTER.png")));
        ZabrelBtnKeyboard b;
        b.setGlyphPrefix(dir.path() + QLatin1Char('/'));
        b.setCaption(QStringLiteral("Form"));
        QVERIFY_THROWS_EXCEPTION(EResNotFound, b.setKeyType(bkEnter));
        // the picture loaded before the missing one stays; layout and caption untouched
        QCOMPARE(b.Picture().size(), QSize(32, 32));
        QVERIFY(b.DisabledPicture().isNull());
        QCOMPARE(b.Caption(), QStringLiteral("Form"));
        QCOMPARE(b.Layout(), TButtonLayout::blGlyphLeft);
        // QVERIFY_THROWS_EXCEPTION gives no access to the exception, so a plain try block is used
        // to read the message. The kind differs from Enter, so the call can't pass as a repeat.
        try {
            b.setKeyType(bkCancel);
            QFAIL("no error for a missing glyph");
        } catch (const EResNotFound& e) {
            QVERIFY(e.Message().contains(QStringLiteral("CANCEL")));
        }
    }

    // How the keyboard and accelerators click a focusable button in a window.
    void keysClick_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("focusable");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        // Qt has separate key codes for the main key ("Return") and the keypad key ("Enter"),
        // hence a row for each.
        QTest::newRow("Enter, focused") << "Return" << true << true << 1;
        QTest::newRow("keypad Enter, focused") << "Enter" << true << true << 1;
        QTest::newRow("Shift+Enter, focused") << "Shift+Return" << true << true << 1;
        QTest::newRow("space, focused") << "Space" << true << true << 1;
        QTest::newRow("Alt+accelerator") << "Alt+S" << true << true << 1;
        QTest::newRow("Alt+accelerator, not a Tab stop") << "Alt+S" << false << true << 1;
        QTest::newRow("Alt+accelerator, disabled") << "Alt+S" << true << false << 0;
        QTest::newRow("accelerator letter alone") << "S" << true << true << 0;
        QTest::newRow("another letter") << "Alt+X" << true << true << 0;
    }
    void keysClick()
    {
        QFETCH(QString, key);
        QFETCH(bool, focusable);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QWidget(&window);
        // A plain QWidget takes no focus by default. This one must, because it receives the key
        // when the button can't hold the focus.
        other->setFocusPolicy(Qt::StrongFocus);
        auto* b = new ZabrelBtnbar(&window);
        b->setCaption(QStringLiteral("&Salvar [F5]"));
        b->setTabStop(focusable);
        b->setEnabled(enabled);
        layout->addWidget(other);
        layout->addWidget(b);
        window.show();
        // hasFocus() stays false until the window is active, and accelerators are matched within
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // When the button is disabled or no Tab stop, the key goes to the other widget and can
        // reach the button only as an accelerator. "Alt+S" then gives 1 click on the button that
        // is no Tab stop and 0 on the disabled one.
        QWidget* target = (focusable && enabled) ? static_cast<QWidget*>(b) : other;
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());

        QSignalSpy clicked(b, &QAbstractButton::clicked);
        // A key sequence can hold several combinations; the rows use one, so the first is taken.
        // "Alt+S" becomes the key S with the Alt modifier.
        const QKeyCombination kc = QKeySequence::fromString(key)[0];
        QTest::keyClick(target, kc.key(), kc.keyboardModifiers());
        QCOMPARE(clicked.size(), clicks);
    }

    // The focused button shows a white outline inside its border; the size stays and
    // the mark goes when the focus leaves.
    void focusMark_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("ZabrelBtnbar") << false;
        QTest::newRow("ZabrelBtnKeyboard") << true;
    }
    void focusMark()
    {
        QFETCH(bool, keyboard);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Two buttons of the same kind, caption and size: one can hand the focus to the other, and
        // their images can be compared directly.
        ZabrelGlowButton* b[2];
        for (auto*& x : b) {
            x = keyboard ? static_cast<ZabrelGlowButton*>(new ZabrelBtnKeyboard(&window))
                         : new ZabrelBtnbar(&window);
            x->setCaption(QStringLiteral("Confirmar"));
            x->setTabStop(true);
            // The pixel positions below are worked out for this size; change them together.
            x->setFixedSize(165, 48);
            layout->addWidget(x);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The first button could get the focus when the window opens, so the focus is moved away
        // before its unfocused image is taken.
        b[1]->setFocus();
        QTRY_VERIFY(b[1]->hasFocus());
        const QImage unfocused = b[0]->grab().toImage();

        b[0]->setFocus();
        QTRY_VERIFY(b[0]->hasFocus());
        const QImage focused = b[0]->grab().toImage();
        QCOMPARE(b[0]->size(), QSize(165, 48));
        QCOMPARE(focused.size(), unfocused.size());
        QVERIFY(focused != unfocused);
        // white all round, a few pixels in, with the blue face on both sides of it
        for (const QPoint pt : { QPoint(82, 4), QPoint(82, 5), QPoint(82, 42), QPoint(82, 43),
                 QPoint(4, 24), QPoint(5, 24), QPoint(159, 24), QPoint(160, 24) })
            QCOMPARE(focused.pixelColor(pt), QColor(Qt::white));
        // Row 3 and row 44 lie just outside the outline and row 7 just inside it. (1, 1) shows
        // that the border and the corner keep their colour.
        for (const QPoint pt : { QPoint(1, 1), QPoint(3, 3), QPoint(7, 7), QPoint(82, 3),
                 QPoint(82, 7), QPoint(82, 44) })
            QCOMPARE(focused.pixelColor(pt), kBlue);
        // The same pixel is blue without the focus, so the white above comes from the outline and
        // not from the caption.
        QCOMPARE(unfocused.pixelColor(82, 4), kBlue);

        // focus gone: the face is painted as before
        b[1]->setFocus();
        QTRY_VERIFY(b[1]->hasFocus());
        // The whole image is compared, so a trace of the outline left anywhere fails the test.
        QCOMPARE(b[0]->grab().toImage(), unfocused);
        QVERIFY(b[1]->grab().toImage() != unfocused);
    }
};

QTEST_MAIN(TestZabrelButtons)
#include "tst_zabrelbuttons.moc"
