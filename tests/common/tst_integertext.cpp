/*
 * Runs one table of texts through three functions and checks that they agree. A text that
 * ParseIntegerText accepts must give the same number from StrToInt and StrToIntDef; for one it
 * refuses, the first returns an empty optional, the second raises EConvertError and the third
 * returns the caller's default. The remaining tests fix the wording of that error and how ToInt16
 * narrows a wider number. The tests share no state, so their order is free, and no application
 * object is created for them.
 */
#include "common/Exceptions.h"
#include "common/IntegerText.h"

#include <QTest>

class TestIntegerText : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void strictRaisesWithText_data();
    void strictRaisesWithText();
    void toInt16();
};

void TestIntegerText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("above max") << "2147483648" << false << 0;
    QTest::newRow("min") << "-2147483648" << true << int(INT32_MIN);
    QTest::newRow("below min") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-5" << true << -5;
    QTest::newRow("double sign") << "--5" << false << 0;
    QTest::newRow("plus minus") << "+-5" << false << 0;
    QTest::newRow("blank after sign") << "- 5" << false << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("leading blanks") << "   42" << true << 42;
    QTest::newRow("leading tab") << "\t42" << false << 0;
    QTest::newRow("trailing blank") << "42 " << false << 0;
    QTest::newRow("trailing letter") << "42a" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only blanks") << "   " << false << 0;
    QTest::newRow("only sign") << "-" << false << 0;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0665") << false << 0;
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\uFF15") << false << 0;
    QTest::newRow("decimal point") << "1.0" << false << 0;

    QTest::newRow("$ prefix") << "$0A" << true << 10;
    QTest::newRow("x prefix") << "x1f" << true << 31;
    QTest::newRow("X prefix") << "X1F" << true << 31;
    QTest::newRow("0x prefix") << "0xff" << true << 255;
    QTest::newRow("0X prefix") << "0XFF" << true << 255;
    QTest::newRow("hex mixed case") << "$aBcD" << true << 0xABCD;
    // Hex digits are taken as a 32-bit pattern, so the upper half of the range comes out negative:
    // $FFFFFFFF is -1, while the decimal 2147483648 above is refused.
    QTest::newRow("$FFFFFFFF is -1") << "$FFFFFFFF" << true << -1;
    QTest::newRow("$80000000") << "$80000000" << true << int(INT32_MIN);
    QTest::newRow("$7FFFFFFF") << "$7FFFFFFF" << true << 2147483647;
    QTest::newRow("-$1") << "-$1" << true << -1;
    // The sign applies after the pattern is read: $FFFFFFFF gives -1, and negating that gives 1.
    QTest::newRow("-$FFFFFFFF") << "-$FFFFFFFF" << true << 1;
    QTest::newRow("+0x10") << "+0x10" << true << 16;
    QTest::newRow("blanks then hex") << "  $10" << true << 16;
    QTest::newRow("nine hex digits") << "$100000000" << false << 0;
    // Zeros in front don't count towards the limit: nine digits are accepted here, while the nine
    // of $100000000 need a 33rd bit.
    QTest::newRow("leading hex zeros") << "$000000001" << true << 1;
    QTest::newRow("lone $") << "$" << false << 0;
    QTest::newRow("lone 0x") << "0x" << false << 0;
    QTest::newRow("lone x") << "x" << false << 0;
    QTest::newRow("hex with g") << "$1G" << false << 0;
    QTest::newRow("hex trailing blank") << "$10 " << false << 0;
    QTest::newRow("$ then 0x") << "$0x1" << false << 0;
    QTest::newRow("00x1") << "00x1" << false << 0;
}

void TestIntegerText::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    const std::optional<int32_t> parsed = ParseIntegerText(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(*parsed, value);
        QCOMPARE(StrToInt(text), value);
        // 12345 is no row's value, so a default returned by mistake for a valid text would show.
        QCOMPARE(StrToIntDef(text, 12345), value);
    } else {
        QCOMPARE(StrToIntDef(text, 12345), 12345);
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToInt(text));
    }
}

void TestIntegerText::strictRaisesWithText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("trailing blank") << "12 ";
}

void TestIntegerText::strictRaisesWithText()
{
    QFETCH(QString, text);
    try {
        StrToInt(text);
        QFAIL("no error raised");
    } catch (const EConvertError& e) {
        // The refused text is quoted as it was given, trailing blank included: "12 " is not
        // trimmed in the message.
        QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestIntegerText::toInt16()
{
    // Only the low 16 bits are kept, read as signed: 70000 - 65536 = 4464, and 65535 becomes -1
    // rather than being clamped to 32767.
    QCOMPARE(ToInt16(70000), int16_t(4464));
    QCOMPARE(ToInt16(32768), int16_t(-32768));
    QCOMPARE(ToInt16(65535), int16_t(-1));
    QCOMPARE(ToInt16(-1), int16_t(-1));
    QCOMPARE(ToInt16(2), int16_t(2));
}

QTEST_APPLESS_MAIN(TestIntegerText)
#include "tst_integertext.moc"
