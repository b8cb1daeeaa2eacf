// Durations as the strip and the log write them.
#include "common/Duracao.h"

#include <QTest>

class TestDuracao : public QObject
{
    Q_OBJECT
private slots:
    void texto_data();
    void texto();
};

void TestDuracao::texto_data()
{
    QTest::addColumn<qint64>("segundos");
    QTest::addColumn<QString>("esperado");
    // A clock set back makes an interval negative; it is written as zero, with no minus sign.
    QTest::newRow("negative clock step") << qint64(-3) << "0 s";
    QTest::newRow("zero") << qint64(0) << "0 s";
    QTest::newRow("last of the seconds") << qint64(59) << "59 s";
    QTest::newRow("first minute") << qint64(60) << "1 min 00 s";
    QTest::newRow("seconds padded") << qint64(65) << "1 min 05 s";
    QTest::newRow("last of the minutes") << qint64(3599) << "59 min 59 s";
    // From one hour up the seconds are cut, not rounded: 3659 s stays at 00 min.
    QTest::newRow("first hour drops seconds") << qint64(3600 + 59) << "1 h 00 min";
    QTest::newRow("hours and minutes") << qint64(2 * 3600 + 7 * 60 + 30) << "2 h 07 min";
    QTest::newRow("first day") << qint64(86400) << "1 d 00 h";
    // From one day up the minutes go too, so 59 min beyond the 4 h leave 04 h.
    QTest::newRow("weeks unattended") << qint64(23 * 86400 + 4 * 3600 + 59 * 60) << "23 d 04 h";
}

void TestDuracao::texto()
{
    QFETCH(qint64, segundos);
    QFETCH(QString, esperado);
    // Compares the whole text, so padding and spacing count too.
    QCOMPARE(TextoDuracao(segundos), esperado);
}

QTEST_GUILESS_MAIN(TestDuracao)
#include "tst_duracao.moc"
