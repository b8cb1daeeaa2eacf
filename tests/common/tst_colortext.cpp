/*
 * Checks colour text turned into TColor values and back, then those values turned into QColor.
 * Most checks are table-driven: a slot ending in _data fills the rows, and Qt Test runs the slot
 * of the same name once for each. Plain colours hold red in the lowest byte and blue in the third,
 * so $FF0000 is blue, while system colours carry 0xFF in the top byte and an index below it. The
 * text checks need no palette; the last test installs its own for the whole application.
 */
#include "common/ColorText.h"
#include "common/Exceptions.h"
#include "gui/Cores.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

class TestColorText : public QObject
{
    Q_OBJECT
private slots:
    void stringToColor_data();
    void stringToColor();
    void invalidText_data();
    void invalidText();
    void everyNameRoundTrips_data();
    void everyNameRoundTrips();
    void unnamedValueIsHex_data();
    void unnamedValueIsHex();
    void toQColor();
};

void TestColorText::stringToColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");

    // Four notations of one value follow: a name, a decimal number, and hex with either prefix.
    QTest::newRow("clRed") << "clRed" << 0x0000FFu;
    QTest::newRow("255") << "255" << 0x0000FFu;
    QTest::newRow("$0000FF") << "$0000FF" << 0x0000FFu;
    QTest::newRow("0x0000ff") << "0x0000ff" << 0x0000FFu;
    QTest::newRow("0xff") << "0xff" << 0x0000FFu;
    QTest::newRow("$FF0000 is blue") << "$FF0000" << 0xFF0000u;
    QTest::newRow("lower case name") << "clyellow" << 0x00FFFFu;
    QTest::newRow("upper case name") << "CLWHITE" << 0xFFFFFFu;
    // Names match in any letter case. The value is 0xFF000000 plus index 15, a system colour.
    QTest::newRow("mixed case name") << "ClBtNfAcE" << 0xFF00000Fu;
    QTest::newRow("clNone") << "clNone" << 0x1FFFFFFFu;
    QTest::newRow("clDefault") << "cldefault" << 0x20000000u;
    QTest::newRow("clMenuBar") << "clMenuBar" << 0xFF00001Eu;
    QTest::newRow("clHotLight") << "clHotLight" << 0xFF00001Au;
    // As a signed 32-bit number this has just the top bit set, hence 0x80000000.
    QTest::newRow("min integer") << "-2147483648" << 0x80000000u;
    // A blank before a number is accepted, whereas one before a name is refused, as the invalid
    // texts show.
    QTest::newRow("leading blank number") << " 16" << 16u;
}

void TestColorText::stringToColor()
{
    QFETCH(QString, text);
    QFETCH(uint, value);
    // Compared as unsigned 32-bit patterns, the form in which the table holds values with the top
    // bit set.
    QCOMPARE(static_cast<uint32_t>(StringToColor(text)), value);
}

void TestColorText::invalidText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blank after name") << "clRed ";
    QTest::newRow("blank before name") << " clRed";
    QTest::newRow("portuguese word") << "amarelo";
    QTest::newRow("name without cl") << "yellow";
    QTest::newRow("empty") << "";
    QTest::newRow("lone $") << "$";
    QTest::newRow("lone 0x") << "0x";
    // One more than the largest signed 32-bit integer, 2147483647.
    QTest::newRow("decimal too big") << "2147483648";
    // This is 2 to the power 32, one bit too wide for a colour value.
    QTest::newRow("nine hex digits") << "$100000000";
    // Unicode upper-casing turns the dotless i into a plain I, so a comparison done that way would
    // wrongly find clWhite.
    QTest::newRow("dotless i is no ASCII i") << QString::fromUtf8("clWh\u0131te");
}

void TestColorText::invalidText()
{
    QFETCH(QString, text);
    try {
        // The result is dropped because the call must throw; returning at all reaches QFAIL.
        StringToColor(text);
        QFAIL("converted");
    } catch (const EConvertError& e) {
        // A text that matches no name is reported as a bad integer, quoted exactly as given: for
        // "clRed " the blank stays inside the quotes.
        QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestColorText::everyNameRoundTrips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("value");
    // No value occurs twice, which the way back relies on: each value must lead to one name. Index
    // 25 (0xFF000019) is left out here and tested as an unnamed value.
    const struct {
        const char* name;
        uint value;
    } names[] = {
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
        { "clScrollBar", 0xFF000000 },
        { "clBackground", 0xFF000001 },
        { "clActiveCaption", 0xFF000002 },
        { "clInactiveCaption", 0xFF000003 },
        { "clMenu", 0xFF000004 },
        { "clWindow", 0xFF000005 },
        { "clWindowFrame", 0xFF000006 },
        { "clMenuText", 0xFF000007 },
        { "clWindowText", 0xFF000008 },
        { "clCaptionText", 0xFF000009 },
        { "clActiveBorder", 0xFF00000A },
        { "clInactiveBorder", 0xFF00000B },
        { "clAppWorkSpace", 0xFF00000C },
        { "clHighlight", 0xFF00000D },
        { "clHighlightText", 0xFF00000E },
        { "clBtnFace", 0xFF00000F },
        { "clBtnShadow", 0xFF000010 },
        { "clGrayText", 0xFF000011 },
        { "clBtnText", 0xFF000012 },
        { "clInactiveCaptionText", 0xFF000013 },
        { "clBtnHighlight", 0xFF000014 },
        { "cl3DDkShadow", 0xFF000015 },
        { "cl3DLight", 0xFF000016 },
        { "clInfoText", 0xFF000017 },
        { "clInfoBk", 0xFF000018 },
        { "clHotLight", 0xFF00001A },
        { "clGradientActiveCaption", 0xFF00001B },
        { "clGradientInactiveCaption", 0xFF00001C },
        { "clMenuHighlight", 0xFF00001D },
        { "clMenuBar", 0xFF00001E },
        { "clDefault", 0x20000000 },
        { "clNone", 0x1FFFFFFF },
    };
    // Stops the build when a row is added or lost without this count being changed too.
    static_assert(std::size(names) == 52);
    for (const auto& n : names)
        QTest::newRow(n.name) << QString::fromLatin1(n.name) << n.value;
}

void TestColorText::everyNameRoundTrips()
{
    QFETCH(QString, name);
    QFETCH(uint, value);
    QCOMPARE(static_cast<uint32_t>(StringToColor(name)), value);
    // The way back must give the table's own spelling, capitals included, though reading ignores
    // case.
    QCOMPARE(ColorToString(static_cast<TColor>(value)), name);
    QCOMPARE(static_cast<uint32_t>(StringToColor(name.toLower())), value);
}

void TestColorText::unnamedValueIsHex_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("text");
    // Padded with zeros to eight digits, however small the value.
    QTest::newRow("small") << 0x000001u << "$00000001";
    // The row's label is in red, green, blue order; the value holds the same bytes reversed, with
    // red 07 lowest and blue 4A highest.
    QTest::newRow("07314A") << 0x4A3107u << "$004A3107";
    QTest::newRow("unnamed system index 25") << 0xFF000019u << "$FF000019";
    // Hex may use all 32 bits, so this text reads back, although the same number in decimal,
    // 2147483648, is refused.
    QTest::newRow("top bit") << 0x80000000u << "$80000000";
}

void TestColorText::unnamedValueIsHex()
{
    QFETCH(uint, value);
    QFETCH(QString, text);
    QCOMPARE(ColorToString(static_cast<TColor>(value)), text);
    // and back again through the integer rule
    QCOMPARE(static_cast<uint32_t>(StringToColor(text)), value);
}

void TestColorText::toQColor()
{
    QCOMPARE(ToQColor(StringToColor("clRed")), QColor(255, 0, 0));
    QCOMPARE(ToQColor(StringToColor("$FF0000")), QColor(0, 0, 255));
    // From 0xEBCE87: red is 0x87 (135), green 0xCE (206) and blue 0xEB (235).
    QCOMPARE(ToQColor(StringToColor("clSkyBlue")), QColor(135, 206, 235));
    // Only the alpha is checked: no colour means fully transparent.
    QCOMPARE(ToQColor(StringToColor("clNone")).alpha(), 0);
    QCOMPARE(ToQColor(StringToColor("clDefault")), QColor(Qt::black));

    // system colours follow the application's palette
    QPalette palette = QApplication::palette();
    // Nine different numbers are used in the three colours, so a mixed-up role or channel shows.
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(7, 8, 9));
    QApplication::setPalette(palette);
    QCOMPARE(ToQColor(StringToColor("clBtnFace")), QColor(1, 2, 3));
    // clWindow follows the palette's Base role and clWindowText its Text role, not the Qt roles
    // called Window and WindowText.
    QCOMPARE(ToQColor(StringToColor("clWindow")), QColor(4, 5, 6));
    QCOMPARE(ToQColor(StringToColor("clWindowText")), QColor(7, 8, 9));
}

// Starts a full application object first, which the palette calls in toQColor work on.
QTEST_MAIN(TestColorText)
#include "tst_colortext.moc"
