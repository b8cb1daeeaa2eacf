// Calls in a rush, one at a time: which call is shown big at each moment, which are
// announced, and what the row shows under an older call, as plain decisions.
#include "panel/FilaChamadas.h"

#include <QtTest>

namespace
{

// Polls are written as text: "105 104 103 102 101" is five calls, newest first, each
// shown as its own SEN_SEQ; a call written "_" has a blank number.
std::vector<LinhaSenha> Poll(const QString& texto)
{
    // "_11" becomes a row with a blank as its number and 11 as its sequence. The sequence still
    // identifies the call, so Vista() prints such a row as 11 too.
    std::vector<LinhaSenha> linhas;
    for (const QString& p : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool branco = p.startsWith(QLatin1Char('_'));
        const int32_t seq = p.mid(branco ? 1 : 0).toInt();
        linhas.push_back({ branco ? QStringLiteral(" ") : QString::number(seq), QString(), seq });
    }
    return linhas;
}

// Prints the sequences in the order given, in the same form the polls are written in, so that a
// view can be compared with a plain text.
QString Vista(const std::vector<LinhaSenha>& linhas)
{
    QStringList s;
    for (const LinhaSenha& l : linhas)
        s << QString::number(l.seq);
    return s.join(QLatin1Char(' '));
}

} // namespace

class TstFilaChamadas : public QObject
{
    Q_OBJECT
private slots:
    void sequencia_data();
    void sequencia();
    void primeiraConsultaComoSempre();
    void turnoEsperaOAnuncio();
};

void TstFilaChamadas::sequencia_data()
{
    // Each step: "<ms> <poll>" or "<ms> -" (a look without a poll: the last rows again);
    // what the panel shows then (newest first) and whether it announces.
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("vistas");
    QTest::addColumn<QString>("anuncios"); // one letter per step: A announced, . not

    // Turns start at 1000, 5000, 9000, 13000 and 17000. While 101 is shown, the row still has 100
    // to 97, which the poll at 1000 no longer contains: the queue must keep older rows itself to
    // fill the five places under an older call.
    QTest::newRow("a burst of five in one poll: each in turn, oldest first, ends on the newest")
        << QStringList { "0 100 99 98 97 96", "1000 105 104 103 102 101", "5000 -", "9000 -",
               "13000 -", "17000 -", "21000 -", "22000 105 104 103 102 101" }
        << QStringList { "100 99 98 97 96", "101 100 99 98 97", "102 101 100 99 98",
               "103 102 101 100 99", "104 103 102 101 100", "105 104 103 102 101",
               "105 104 103 102 101", "105 104 103 102 101" }
        << ".AAAAA..";
    // The turn of 11 begins at 1000 and ends at 1000 + 4000. At 4999 it still holds; at exactly
    // 5000 it is the turn of 12.
    QTest::newRow("polls within a turn keep it; the turn lasts four seconds")
        << QStringList { "0 10", "1000 12 11 10", "2000 12 11 10", "4999 12 11 10", "5000 12 11 10",
               "9000 12 11 10" }
        << QStringList { "10", "11 10", "11 10", "11 10", "12 11 10", "12 11 10" } << ".A..A.";
    // 12 arrives at 2000, in the middle of 11's turn, and waits until 5000. Its arrival neither
    // shortens nor restarts that turn.
    QTest::newRow("a call during a turn waits for its own")
        << QStringList { "0 10", "1000 11 10", "2000 12 11 10", "5000 12 11 10", "9000 12 11 10" }
        << QStringList { "10", "11 10", "11 10", "12 11 10", "12 11 10" } << ".A.A.";
    QTest::newRow("calls far apart are each shown at once, as always")
        << QStringList { "0 10", "1000 11 10", "6000 11 10", "7000 12 11 10" }
        << QStringList { "10", "11 10", "11 10", "12 11 10" } << ".A.A";
    // 11 is lower than the newest, 12, but above 10, which was already there, so it counts as new
    // and gets a turn. Afterwards 12 returns without an announcement, because it has had its own.
    QTest::newRow("a late call with a lower number: announced once, then back to the newest")
        << QStringList { "0 10", "1000 12 10", "6000 12 11 10", "11000 12 11 10", "12000 12 11 10" }
        << QStringList { "10", "12 10", "11 10", "12 11 10", "12 11 10" } << ".AA..";
    QTest::newRow("the newest deleted: the one before is not announced again")
        << QStringList { "0 10", "1000 11 10", "6000 10", "7000 10" }
        << QStringList { "10", "11 10", "10", "10" } << ".A..";
    // 10 is below everything the first poll held. It merely moves up into the five because 11 was
    // deleted, and is therefore shown without being announced.
    QTest::newRow("an old call coming up from below the five is not new")
        << QStringList { "0 15 14 13 12 11", "1000 15 14 13 12 10", "2000 15 14 13 12 10" }
        << QStringList { "15 14 13 12 11", "15 14 13 12 10", "15 14 13 12 10" } << "...";
    // 11 disappears at 2000, so 12 starts at once and not at 5000; 12 disappears at 3000 and 13
    // starts then, with a full turn of its own until 7000.
    QTest::newRow("a call deleted in its turn or while it waited: the next one's turn begins")
        << QStringList { "0 10", "1000 13 12 11 10", "2000 13 12 10", "3000 13 10", "6999 13 10",
               "7000 13 10" }
        << QStringList { "10", "11 10", "12 10", "13 10", "13 10", "13 10" } << ".AAA..";
    QTest::newRow("a blank number is never announced")
        << QStringList { "0 10", "1000 _11 10", "2000 _11 10" }
        << QStringList { "10", "11 10", "11 10" } << "...";
    // The turn of 11 would end at 105000. With the clock back at 50000, waiting for that time
    // would hold 12 up for another 55 seconds.
    QTest::newRow("a clock set back ends the turn")
        << QStringList { "100000 10", "101000 12 11 10", "50000 12 11 10" }
        << QStringList { "10", "11 10", "12 11 10" } << ".AA";
}

void TstFilaChamadas::sequencia()
{
    QFETCH(QStringList, passos);
    QFETCH(QStringList, vistas);
    QFETCH(QString, anuncios);
    // Four seconds per turn; the times in the table are built on this number.
    FilaChamadas fila(4);
    std::vector<LinhaSenha> ultima;
    for (int i = 0; i < passos.size(); ++i) {
        const QString& passo = passos[i];
        const int espaco = passo.indexOf(QLatin1Char(' '));
        const qint64 ms = passo.left(espaco).toLongLong();
        const QString resto = passo.mid(espaco + 1);
        // A "-" step hands in the last rows again: turns move on with the time alone, even when no
        // new poll has come.
        if (resto != QLatin1String("-"))
            ultima = Poll(resto);
        const FilaChamadas::Vez vez = fila.Consulta(ultima, ms, false);
        QVERIFY2(Vista(vez.linhas) == vistas[i],
            qPrintable(QStringLiteral("step %1: shows %2, expected %3")
                           .arg(i)
                           .arg(Vista(vez.linhas), vistas[i])));
        // The first poll returns no decision at all, which counts as not announced here;
        // primeiraConsultaComoSempre() checks that difference.
        const bool anunciou = vez.anunciar.value_or(false);
        QVERIFY2(anunciou == (anuncios[i] == QLatin1Char('A')),
            qPrintable(QStringLiteral("step %1: announced %2").arg(i).arg(anunciou)));
        // A negative value means that no next turn is due. Otherwise the time must lie strictly
        // ahead, since one already reached would ask for another look at the same moment.
        if (vez.msProximaVez >= 0)
            QVERIFY(vez.msProximaVez > ms);
    }
    // Each row of the table must therefore end with no call left waiting; a new row needs enough
    // steps to use up its burst.
    QCOMPARE(fila.Pendentes(), 0);
}

void TstFilaChamadas::primeiraConsultaComoSempre()
{
    FilaChamadas fila(4);
    const FilaChamadas::Vez vez = fila.Consulta(Poll("5 4 3 2 1"), 0, false);
    // No value is not the same as false: from the second poll on the queue decides, and value()
    // below would throw if it still left the answer open.
    QVERIFY(!vez.anunciar.has_value()); // the panel decides the start as it always has
    QCOMPARE(Vista(vez.linhas), QStringLiteral("5 4 3 2 1"));
    QCOMPARE(vez.msProximaVez, qint64(-1));
    QVERIFY(!fila.Consulta(Poll("5 4 3 2 1"), 1000, false).anunciar.value());
}

void TstFilaChamadas::turnoEsperaOAnuncio()
{
    FilaChamadas fila(4);
    fila.Consulta(Poll("10"), 0, false);
    QVERIFY(fila.Consulta(Poll("12 11 10"), 1000, false).anunciar.value());
    // The chimes of 11 still play after four seconds: 12 waits.
    FilaChamadas::Vez vez = fila.Consulta(Poll("12 11 10"), 6000, true);
    QCOMPARE(Vista(vez.linhas), QStringLiteral("11 10"));
    // While the announcement plays its end is not known, so the next look is due within half a
    // second and not after another full turn.
    QVERIFY(vez.msProximaVez > 6000 && vez.msProximaVez <= 6500);
    // The announcement is over and the four seconds have long passed, so 12 starts now. Its turn
    // counts from 7000, the base of the times below.
    vez = fila.Consulta(Poll("12 11 10"), 7000, false);
    QCOMPARE(Vista(vez.linhas), QStringLiteral("12 11 10"));
    QVERIFY(vez.anunciar.value());
    // ... but never longer than the longest turn.
    fila.Consulta(Poll("13 12 11 10"), 8000, true);
    // One millisecond before the longest turn ends 12 is still shown, since the announcement is
    // reported as playing. At exactly the limit 13 takes over although it still plays. 14, which
    // arrived meanwhile, does not jump ahead of 13.
    vez = fila.Consulta(
        Poll("14 13 12 11 10"), 7000 + FilaChamadas::kMaxSegundosPorVez * 1000 - 1, true);
    QCOMPARE(Vista(vez.linhas), QStringLiteral("12 11 10"));
    vez = fila.Consulta(
        Poll("14 13 12 11 10"), 7000 + FilaChamadas::kMaxSegundosPorVez * 1000, true);
    QCOMPARE(Vista(vez.linhas), QStringLiteral("13 12 11 10"));
}

// No application object is needed: the queue gets the time as an argument and uses neither widgets
// nor timers in these tests.
QTEST_APPLESS_MAIN(TstFilaChamadas)
#include "tst_fila_chamadas.moc"
