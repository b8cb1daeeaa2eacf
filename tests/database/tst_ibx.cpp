// The database components on their own, against a real server.
#include "database/IBX.h"
#include "support/FbFixture.h"
#include "support/TestEnv.h"

#include <QScopeGuard>
#include <QtTest>
#include <memory>
#include <unistd.h>

// Drives the connection, transaction and query classes directly, with no layer above them, against
// a fixture database shared by the whole run. Each test, and each row of a table, gets a new
// TIBDatabase and TIBTransaction, joined in init and dropped in cleanup. Queries are tied to the
// database alone and find the transaction through it; opening one connects and starts the
// transaction when needed, so several tests never open the database themselves. The table T must
// stay empty, since two tests expect to count zero rows in it.
class TstIbx : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FbFixture> fb;
    std::unique_ptr<TIBDatabase> db;
    std::unique_ptr<TIBTransaction> tx;

    // Gives an open query on the test's own database. If Open throws, the unique_ptr frees the
    // query and the exception goes on to the caller, which messageLinesFollowTheStatusVector
    // relies on.
    std::unique_ptr<TIBQuery> open(const QString& sql)
    {
        auto q = std::make_unique<TIBQuery>();
        q->setDatabase(db.get());
        q->SQL = sql;
        q->Open();
        return q;
    }

private slots:
    void initTestCase()
    {
        fb = std::make_unique<FbFixture>(
            QStringList { QStringLiteral("CREATE TABLE T (ID INTEGER)") });
        QVERIFY2(fb->ok(), qPrintable(fb->error()));
    }
    void cleanupTestCase() { fb.reset(); }
    // Called before each test row. Nothing is connected yet, so a test can still change
    // DatabaseName, Params or the transaction's words before the first use.
    void init()
    {
        db = std::make_unique<TIBDatabase>();
        db->DatabaseName = fb->databaseName();
        db->Params = fb->params();
        tx = std::make_unique<TIBTransaction>();
        tx->Params = { QStringLiteral("read_committed"), QStringLiteral("rec_version"),
            QStringLiteral("nowait") };
        tx->setDefaultDatabase(db.get());
    }
    void cleanup()
    {
        // The transaction goes first, while the database it points to still exists.
        tx.reset();
        db.reset();
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::newRow("wrong password") << QString() << QStringLiteral("errada-xyz") << 335544472;
        QTest::newRow("missing file")
            << TestEnv::fbDir() + QStringLiteral("/nao-existe.fdb") << QString() << 335544344;
        // the accented name reaches the server: it says the file is missing
        QTest::newRow("missing file, accented folder")
            << TestEnv::fbDir() + QStringLiteral("/Gestão/nao-existe.fdb") << QString()
            << 335544344;
    }
    void connectionFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, code);
        // An empty cell keeps the fixture's own value from init, so each row spoils one thing: the
        // first keeps the good file, the others keep the good login.
        if (!name.isEmpty())
            db->DatabaseName = TestEnv::fbHost() + QLatin1Char(':') + name;
        if (!password.isEmpty())
            db->Params
                = { QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password };
        try {
            db->Open();
            QFAIL("opened");
        } catch (const EIBInterBaseError& e) {
            QCOMPARE(e.IBErrorCode(), code);
            QVERIFY(!e.Message().isEmpty());
            QVERIFY(!e.Message().endsWith(QLatin1Char('.')));
            QVERIFY(!e.Message().contains(QLatin1String("SQLCODE")));
            QVERIFY(!e.Message().contains(QLatin1String("errada-xyz")));
            // line breaks are CR LF only
            QCOMPARE(
                e.Message().count(QLatin1Char('\n')), e.Message().count(QLatin1String("\r\n")));
        }
        QVERIFY(!db->Connected());
    }

    // Each item of the engine's status vector becomes one line, joined by CR LF. The position
    // counts from 1: in SELECT X FROM NADA the name NADA starts at character 15, hence the last
    // line.
    void messageLinesFollowTheStatusVector()
    {
        db->Open();
        tx->StartTransaction();
        try {
            open(QStringLiteral("SELECT X FROM NADA"));
            QFAIL("no error");
        } catch (const EIBInterBaseError& e) {
            QCOMPARE(e.IBErrorCode(), 335544569);
            QCOMPARE(e.SQLCode(), -204);
            QCOMPARE(e.Message().split(QStringLiteral("\r\n")),
                QStringList({ "Dynamic SQL Error", "SQL error code = -204", "Table unknown", "NADA",
                    "At line 1, column 15" }));
        }
        QVERIFY(db->Connected()); // an ordinary error keeps the connection
    }

    void columnTypes_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isInteger");
        QTest::addColumn<int>("integer");
        QTest::newRow("smallint") << "CAST(-12 AS SMALLINT)"
                                  << "-12" << true << -12;
        QTest::newRow("integer min") << "CAST(-2147483648 AS INTEGER)"
                                     << "-2147483648" << true << INT32_MIN;
        QTest::newRow("bigint in range") << "CAST(2147483647 AS BIGINT)"
                                         << "2147483647" << true << INT32_MAX;
        // 5000000000 is above INT32_MAX, 2147483647, so the integer read must throw, while the
        // text stays exact. The 0 is a filler: the integer cell is not compared when isInteger is
        // false.
        QTest::newRow("bigint too large") << "CAST(5000000000 AS BIGINT)"
                                          << "5000000000" << false << 0;
        // Reading as an integer rounds: 12.25 gives 12 and, in the next row, 1.5 gives 2 where
        // cutting off the decimals would give 1.
        QTest::newRow("numeric") << "CAST(12.25 AS NUMERIC(9,2))"
                                 << "12.25" << true << 12;
        QTest::newRow("double") << "CAST(1.5 AS DOUBLE PRECISION)"
                                << "1.5" << true << 2;
        QTest::newRow("timestamp") << "CAST('2024-03-05 14:07:09' AS TIMESTAMP)"
                                   << "05/03/2024 14:07:09" << false << 0;
        QTest::newRow("date") << "CAST('2024-03-05' AS DATE)"
                              << "05/03/2024" << false << 0;
        QTest::newRow("time") << "CAST('14:07:09' AS TIME)"
                              << "14:07:09" << false << 0;
        QTest::newRow("varchar number") << "CAST('42' AS VARCHAR(5))"
                                        << "42" << true << 42;
        // CHAR(6) stores abc with three blanks after it; those are dropped on reading, while the
        // next row shows that leading blanks stay.
        QTest::newRow("char padded") << "CAST('abc' AS CHAR(6))"
                                     << "abc" << false << 0;
        QTest::newRow("char leading blanks kept") << "CAST('  a' AS CHAR(6))"
                                                  << "  a" << false << 0;
        // NULL reads as 0 without an exception, so FieldAsInteger alone cannot tell it from a
        // stored zero.
        QTest::newRow("null") << "CAST(NULL AS INTEGER)"
                              << "" << true << 0;
        QTest::newRow("untyped null") << "NULL"
                                      << "" << true << 0;
    }
    void columnTypes()
    {
        QFETCH(QString, expr);
        QFETCH(QString, text);
        QFETCH(bool, isInteger);
        QFETCH(int, integer);
        auto q = open(QStringLiteral("SELECT %1 AS V FROM RDB$DATABASE").arg(expr));
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldAsString(QStringLiteral("V")), text);
        if (isInteger)
            QCOMPARE(q->FieldAsInteger(QStringLiteral("V")), integer);
        else
            QVERIFY_THROWS_EXCEPTION(EConvertError, q->FieldAsInteger(QStringLiteral("V")));
    }

    void statementKindMismatch()
    {
        auto q = std::make_unique<TIBQuery>();
        q->setDatabase(db.get());
        q->SQL = QStringLiteral("INSERT INTO T VALUES (1)");
        QVERIFY_THROWS_EXCEPTION(EIBClientError, q->Open());
        q->SQL = QStringLiteral("SELECT ID FROM T");
        QVERIFY_THROWS_EXCEPTION(EIBClientError, q->ExecSQL());
        // Commit throws when no transaction is active, so this also shows that the refused calls
        // left one running. The count then proves that the INSERT never ran.
        tx->Commit();
        QCOMPARE(fb->scalar(QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("0"));
    }

    void commitAndRollbackCloseDataSets()
    {
        auto a = open(QStringLiteral("SELECT 1 AS X FROM RDB$DATABASE"));
        QVERIFY(a->Active());
        // Either way of ending the transaction closes the datasets opened in it; after a commit
        // the rows are gone too, with RecordCount 0 and Eof true.
        tx->Commit();
        QVERIFY(!a->Active());
        QCOMPARE(a->RecordCount(), 0);
        QVERIFY(a->Eof());
        auto b = open(QStringLiteral("SELECT 1 AS X FROM RDB$DATABASE"));
        tx->Rollback();
        QVERIFY(!b->Active());
        QVERIFY_THROWS_EXCEPTION(EIBClientError, tx->Commit());
    }

    void statementsAreFreedAfterFetching()
    {
        // Each returned query is a temporary that dies at the semicolon. Were its statement kept
        // on the server, the monitoring table would list 21 statements for this attachment instead
        // of just the query that asks.
        for (int i = 0; i < 20; ++i)
            open(QStringLiteral("SELECT ID FROM T"));
        auto q = open(QStringLiteral("SELECT COUNT(*) AS N FROM MON$STATEMENTS "
                                     "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        QCOMPARE(q->FieldAsInteger(QStringLiteral("N")), 1); // this one
    }

    void transactionParameterBlocks_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QByteArray>("tpb");
        // The blocks that are not empty open with the same byte and then have one byte per word,
        // in the order given. An empty list leaves out even that first byte, and the engine's
        // defaults apply.
        QTest::newRow("main") << QStringList { "read_committed", "rec_version", "nowait" }
                              << QByteArray("\x03\x0f\x11\x07", 4);
        QTest::newRow("none") << QStringList {} << QByteArray();
        QTest::newRow("order kept")
            << QStringList { "nowait", "read_committed" } << QByteArray("\x03\x07\x0f", 3);
    }
    void transactionParameterBlocks()
    {
        QFETCH(QStringList, params);
        QFETCH(QByteArray, tpb);
        tx->Params = params;
        QCOMPARE(tx->tpb(), tpb);
        db->Open();
        tx->StartTransaction(); // the engine takes it
        QVERIFY(tx->InTransaction());
    }

    void unknownTransactionParameter()
    {
        // The misspelt word is the point of the test. The database is opened first so that a
        // missing connection cannot be the reason for the exception.
        tx->Params = { QStringLiteral("read_commited") };
        db->Open();
        QVERIFY_THROWS_EXCEPTION(EIBClientError, tx->StartTransaction());
        QVERIFY(!tx->InTransaction());
    }

    void dialectFollowsTheDatabase()
    {
        db->Open();
        QCOMPARE(db->SQLDialect, 3);

        // A second fixture, in dialect 1, stands beside the shared one. The objects below are
        // declared in order of need, so an early return destroys the query, the transaction, the
        // database and the fixture in that order.
        FbFixture old({ QStringLiteral("CREATE TABLE T (ID INTEGER)") }, 1);
        QVERIFY2(old.ok(), qPrintable(old.error()));
        TIBDatabase db1;
        db1.DatabaseName = old.databaseName();
        db1.Params = old.params();
        TIBTransaction t1;
        t1.setDefaultDatabase(&db1);
        db1.Open();
        QCOMPARE(db1.SQLDialect, 1);
        // Dialect 1 rules apply: double quotes delimit text, not names.
        TIBQuery q;
        q.setDatabase(&db1);
        q.SQL = QStringLiteral("SELECT \"abc\" AS V FROM RDB$DATABASE");
        q.Open();
        QCOMPARE(q.FieldAsString(QStringLiteral("V")), QStringLiteral("abc"));
        t1.Commit();
        db1.Close();
    }

    // A database whose folder name has letters beyond ASCII, as shops name them.
    void accentedFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("Latin-1 letter") << QStringLiteral("Gestão");
        QTest::newRow("blank and several accents") << QStringLiteral("Açaí Café");
        // These letters do not exist in Windows-1252, the default seen in codePages, so the path
        // must travel in another encoding than that page.
        QTest::newRow("outside the database code page") << QStringLiteral("Łódź 日本");
    }
    void accentedFolder()
    {
        QFETCH(QString, folder);
        // the fixture's file gets a second name (a hard link) in the accented folder
        const QDir dir(TestEnv::fbDir() + QLatin1Char('/') + folder);
        QVERIFY(QDir().mkpath(dir.path()));
        const QString path = dir.filePath(QFileInfo(fb->filePath()).fileName());
        // Clears a link left by a run that was cut short, because link fails when the new name
        // exists.
        QFile::remove(path);
        QVERIFY(::link(QFile::encodeName(fb->filePath()).constData(),
                    QFile::encodeName(path).constData())
            == 0);
        // The guard is declared before the connection objects, so it runs after they are gone,
        // also when a check returns early. rmdir removes the folder only if it is empty.
        const auto removeLink = qScopeGuard([&] {
            QFile::remove(path);
            QDir().rmdir(dir.path());
        });

        TIBDatabase accented;
        accented.DatabaseName = TestEnv::fbHost() + QLatin1Char(':') + path;
        accented.Params = fb->params();
        TIBTransaction t;
        t.setDefaultDatabase(&accented);
        try {
            accented.Open();
        } catch (const Exception& e) {
            QFAIL(qPrintable(e.Message()));
        }
        TIBQuery q;
        q.setDatabase(&accented);
        q.SQL = QStringLiteral("SELECT COUNT(*) AS N FROM T");
        q.Open();
        QCOMPARE(q.FieldAsString(QStringLiteral("N")), QStringLiteral("0"));
        t.Commit();
        accented.Close();
    }

    void codePages()
    {
        // Neither call may change the page in use: an unknown name and a multi-byte encoding are
        // both refused, and WINDOWS-1252 is still set afterwards.
        QVERIFY_THROWS_EXCEPTION(EIBClientError, db->setCodePage("NAO-EXISTE"));
        QVERIFY_THROWS_EXCEPTION(EIBClientError, db->setCodePage("UTF-8"));
        QCOMPARE(db->codePage(), QByteArray("WINDOWS-1252"));
        const char bytes[] = "\x80\x81\xe7";
        // Byte 0x81 has no character in Windows-1252 and becomes U+0081 instead of being lost. The
        // other way round, a character outside the page becomes a question mark.
        QCOMPARE(db->decode(bytes, 3), QString::fromUtf16(u"\u20ac\u0081\u00e7"));
        QCOMPARE(db->encode(QString::fromUtf16(u"\u20ac\u00e7\u65e5")), QByteArray("\x80\xe7?"));
        db->setCodePage("ISO-8859-1");
        QCOMPARE(db->decode(bytes, 3), QString::fromUtf16(u"\u0080\u0081\u00e7"));
    }
};

QTEST_GUILESS_MAIN(TstIbx)
#include "tst_ibx.moc"
