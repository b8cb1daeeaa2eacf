// The data module's database operations against a real server.
#include "app/untMD.h"
#include "common/Contexto.h"
#include "gui/Boxes.h"
#include "support/FbFixture.h"
#include "support/MDComTrabalhador.h"

#include <QPointer>
#include <QtTest>
#include <memory>
#include <optional>

namespace
{

// Runs the data module's query, execute and transaction calls against a real server and checks
// their result codes, the message boxes they raise and the state they leave behind. Two
// connections are in play: the module's own, with a main and an auxiliary transaction, and the
// fixture's, which sees just committed rows and so acts as an independent witness. Boxes are
// answered and recorded by a hook set in init. The tables below are created once; T is emptied
// before each test, while PAI keeps its single row with ID 1.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE PAI (ID INTEGER NOT NULL PRIMARY KEY)"),
    QStringLiteral(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, PAI_ID INTEGER REFERENCES PAI(ID), "
        "NOME VARCHAR(30), SIGLA CHAR(3), QTDE INTEGER)"),
    QStringLiteral("INSERT INTO PAI VALUES (1)"),
};

} // namespace

class TstMdDatabase : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };

private:
    std::unique_ptr<FbFixture> fb;
    // The module on its worker, as the program makes it; these operations use the
    // module's own connection.
    MDComTrabalhador modulo;
    // A reference to the pointer inside modulo, so it follows each Novo, and an md.reset() in a
    // test empties modulo too. It must stay declared after modulo, which it is bound to.
    std::unique_ptr<TMD>& md = modulo.md;
    QList<Boxes::Event> boxes;

    // Counts through the fixture's connection, so rows still held in a module transaction are left
    // out. The where text is appended as it stands and must start with a blank.
    int committedRows(const QString& where = QString())
    {
        return fb->scalar(QStringLiteral("SELECT COUNT(*) FROM T") + where).toInt();
    }

    // A dataset the caller deletes; fails the test unless Consultar returned 1.
    std::unique_ptr<TDataSet> query(const QString& sql, uint8_t selector)
    {
        std::unique_ptr<TDataSet> owned;
        const uint8_t rc = md->Consultar(sql, owned, selector);
        // Another code gives a warning and a null pointer, and the dataset is freed on return;
        // callers check the pointer before they read from it.
        if (rc != 1)
            qWarning("Consultar returned %d", rc);
        return rc == 1 ? std::move(owned) : nullptr;
    }

private slots:
    void initTestCase()
    {
        fb = std::make_unique<FbFixture>(kSchema);
        QVERIFY2(fb->ok(), qPrintable(fb->error()));
    }
    void cleanupTestCase() { fb.reset(); }

    void init()
    {
        boxes.clear();
        // Answers 1 to each box at once, so no test waits for a click, and keeps the event for the
        // checks.
        ContextoAtual().respostaCaixa = ([this](const Boxes::Event& e) -> std::optional<int> {
            boxes << e;
            return 1;
        });
        // Cleanup has ended the module of the test before, so it holds no uncommitted change to
        // these rows that could block the delete.
        fb->exec(QStringLiteral("DELETE FROM T"));
        modulo.Novo();
        // The connection data is only stored here; the module connects at the first operation that
        // needs it, and two tests check that nothing has connected before.
        md->ibdConexao->DatabaseName = fb->databaseName();
        md->ibdConexao->Params = fb->params();
    }
    void cleanup()
    {
        // Runs also after a test that has reset md itself, so Encerrar must cope with an empty
        // pointer.
        modulo.Encerrar();
        // emplace destroys the held object, which undoes the changes, and only then builds a new
        // one for the next test.
        m_contexto.emplace();
    }

    void members()
    {
        QCOMPARE(md->ibtPrincipal->tpb(), QByteArray("\x03\x0f\x11\x07", 4));
        // The auxiliary transaction has no parameter words, so the engine's defaults apply, which
        // give the snapshot seen in auxIsSnapshot.
        QVERIFY(md->ibtAux->tpb().isEmpty());
        QCOMPARE(md->ibdConexao->DefaultTransaction(), md->ibtPrincipal);
        QCOMPARE(md->ibtPrincipal->DefaultDatabase(), md->ibdConexao);
        QCOMPARE(md->ibtAux->DefaultDatabase(), md->ibdConexao);
    }

    void selectorChoosesTransaction_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<bool>("inAux");
        QTest::newRow("0 main") << 0 << false;
        QTest::newRow("1 aux") << 1 << true;
        // For queries the selectors 2, 3 and 255 fall back to the main transaction. The
        // transaction calls differ: there 7 or 255 does nothing.
        QTest::newRow("2 default") << 2 << false;
        QTest::newRow("3 default") << 3 << false;
        QTest::newRow("255 default") << 255 << false;
    }
    void selectorChoosesTransaction()
    {
        QFETCH(int, selector);
        QFETCH(bool, inAux);
        std::unique_ptr<TDataSet> ds;
        QCOMPARE(md->Consultar(QStringLiteral("SELECT 1 AS UM FROM RDB$DATABASE"), ds,
                     static_cast<uint8_t>(selector)),
            uint8_t(1));
        QCOMPARE(md->DataSetsVivos(), 1); // the caller holds the only one
        QCOMPARE(
            static_cast<TIBQuery*>(ds.get())->Transaction(), inAux ? md->ibtAux : md->ibtPrincipal);
        QCOMPARE(md->ibtAux->InTransaction(), inAux);
        QCOMPARE(md->ibtPrincipal->InTransaction(), !inAux);
        QCOMPARE(ds->FieldAsInteger(QStringLiteral("UM")), 1);
    }

    void criarDataSetHandsOverNewDataSets()
    {
        auto first = md->CriarDataSet(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), 1);
        auto ds = md->CriarDataSet(QStringLiteral("SELECT 2 FROM RDB$DATABASE"), 7);
        QVERIFY(first);
        QVERIFY(ds != first);
        QVERIFY(!ds->Active());
        QCOMPARE(md->DataSetsVivos(), 2);
        QCOMPARE(ds->SQL, QStringLiteral("SELECT 2 FROM RDB$DATABASE"));
        QCOMPARE(ds->Transaction(), md->ibtPrincipal);
        QCOMPARE(first->Transaction(), md->ibtAux);
        first.reset();
        QCOMPARE(md->DataSetsVivos(), 1);
        QVERIFY(!md->ibdConexao->Connected()); // nothing was opened
    }

    void iniciarTwiceRollsBack()
    {
        md->IniciarTransacao(1);
        QVERIFY(md->ibtAux->InTransaction());
        QCOMPARE(
            md->ExecutarSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)"), 0, 1), uint8_t(1));
        // Read in the same transaction, so the uncommitted row counts: N is 1 here and 0 after the
        // second IniciarTransacao has rolled back.
        auto seen = query(QStringLiteral("SELECT COUNT(*) AS N FROM T"), 1);
        QVERIFY(seen);
        QCOMPARE(seen->FieldAsInteger(QStringLiteral("N")), 1);

        md->IniciarTransacao(1);
        QVERIFY(md->ibtAux->InTransaction());
        QVERIFY(!seen->Active()); // the rollback closed it
        auto after = query(QStringLiteral("SELECT COUNT(*) AS N FROM T"), 1);
        QVERIFY(after);
        QCOMPARE(after->FieldAsInteger(QStringLiteral("N")), 0);
        md->ConfirmarTransacao(1);
        QCOMPARE(committedRows(), 0);
    }

    void inactiveAndUnselectedDoNothing()
    {
        // With nothing active these calls return quietly, where a Commit on the transaction object
        // itself would throw, and none of them opens the connection.
        md->ConfirmarTransacao(0);
        md->CancelarTransacao(0);
        md->ConfirmarTransacao(1);
        md->CancelarTransacao(1);
        md->CancelarTransacao(7);
        md->ConfirmarTransacao(7);
        QVERIFY(!md->ibdConexao->Connected());

        // With both active, selector 7 leaves them alone.
        md->ibdConexao->Open();
        md->IniciarTransacao(0);
        md->IniciarTransacao(1);
        md->IniciarTransacao(7);
        md->CancelarTransacao(7);
        md->ConfirmarTransacao(255);
        QVERIFY(md->ibtPrincipal->InTransaction());
        QVERIFY(md->ibtAux->InTransaction());
        QVERIFY(boxes.isEmpty());
    }

    void executarInvalidMode_data()
    {
        QTest::addColumn<int>("mode");
        // Modes run from 0 to 3, so 4 is the first value outside and 255 the last that fits in
        // uint8_t.
        QTest::newRow("4") << 4;
        QTest::newRow("255") << 255;
    }
    void executarInvalidMode()
    {
        QFETCH(int, mode);
        md->ibdConexao->Open();
        md->IniciarTransacao(0);
        const int children = md->DataSetsVivos();
        QCOMPARE(md->ExecutarSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)"),
                     static_cast<uint8_t>(mode), 0),
            ResultadoMD::ModoInvalido);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, Boxes::Kind::Warning);
        QCOMPARE(boxes[0].text, QStringLiteral("Parâmetro TRANSACAO inválido."));
        QCOMPARE(md->DataSetsVivos(), children);
        QVERIFY(md->ibtPrincipal->InTransaction()); // not touched
        // Commits whatever the refused call might have inserted; the count of 0 then proves that
        // the statement did not run.
        md->ConfirmarTransacao(0);
        QCOMPARE(committedRows(), 0);
    }

    // Mode 0 executes only, 1 starts the main transaction first, 2 commits it after,
    // 3 does both. An earlier uncommitted row in the main transaction shows which.
    void executarModesInMain_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("earlierKept");
        QTest::addColumn<bool>("committed");
        QTest::newRow("0 execute") << 0 << true << false;
        // The start in mode 1 rolls back the open transaction, so row 1 is lost, and row 2 stays
        // uncommitted until the test commits it.
        QTest::newRow("1 start, execute") << 1 << false << false;
        QTest::newRow("2 execute, commit") << 2 << true << true;
        QTest::newRow("3 start, execute, commit") << 3 << false << true;
    }
    void executarModesInMain()
    {
        QFETCH(int, mode);
        QFETCH(bool, earlierKept);
        QFETCH(bool, committed);
        QCOMPARE(
            md->ExecutarSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)"), 0, 0), uint8_t(1));
        QVERIFY(md->ibtPrincipal->InTransaction()); // started on its own
        QCOMPARE(md->ExecutarSQL(QStringLiteral("INSERT INTO T (ID) VALUES (2)"),
                     static_cast<uint8_t>(mode), 0),
            uint8_t(1));
        QCOMPARE(md->ibtPrincipal->InTransaction(), !committed);
        // Rows visible outside straight after the call: mode 2 gives 2, mode 3 gives 1 because row
        // 1 was rolled back, and modes 0 and 1 give 0.
        QCOMPARE(committedRows(), committed ? (earlierKept ? 2 : 1) : 0);
        // Needed for modes 0 and 1; after modes 2 and 3 no transaction is active and the call does
        // nothing.
        md->ConfirmarTransacao(0);
        QCOMPARE(committedRows(QStringLiteral(" WHERE ID = 1")), earlierKept ? 1 : 0);
        QCOMPARE(committedRows(QStringLiteral(" WHERE ID = 2")), 1);
        QCOMPARE(md->DataSetsVivos(), 0); // freed after use
        QVERIFY(boxes.isEmpty());
    }

    // The mode and the selector are independent: the start and commit of mode 3 act on the main
    // transaction even when selector 1 runs the statement in the auxiliary one. Row 1 is lost to
    // that start, and row 2 waits for ConfirmarTransacao(1).
    void executarMode3InAux()
    {
        QCOMPARE(
            md->ExecutarSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)"), 0, 0), uint8_t(1));
        QVERIFY(!md->ibtAux->InTransaction());
        QCOMPARE(
            md->ExecutarSQL(QStringLiteral("INSERT INTO T (ID) VALUES (2)"), 3, 1), uint8_t(1));
        // main: rolled back, started again and committed (with nothing in it)
        QVERIFY(!md->ibtPrincipal->InTransaction());
        // aux: started on its own and still holding the row
        QVERIFY(md->ibtAux->InTransaction());
        QCOMPARE(committedRows(), 0);
        md->ConfirmarTransacao(1);
        QCOMPARE(committedRows(), 1);
        QCOMPARE(committedRows(QStringLiteral(" WHERE ID = 2")), 1);
    }

    void engineErrorsBecomeCodes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("box");
        // The two key errors come back as 2 and 3 with no box, so the caller has to tell the user;
        // the missing table gives 4 after a box has been raised.
        QTest::newRow("unique key") << "INSERT INTO T (ID) VALUES (5)" << 2 << false;
        // PAI holds just ID 1, so 99 has no parent row.
        QTest::newRow("foreign key") << "INSERT INTO T (ID, PAI_ID) VALUES (6, 99)" << 3 << false;
        QTest::newRow("missing table") << "INSERT INTO NADA (ID) VALUES (1)" << 4 << true;
    }
    void engineErrorsBecomeCodes()
    {
        QFETCH(QString, sql);
        QFETCH(int, result);
        QFETCH(bool, box);
        fb->exec(QStringLiteral("INSERT INTO T (ID) VALUES (5)"));
        QCOMPARE(md->ExecutarSQL(sql, 3, 0), uint8_t(result));
        QCOMPARE(boxes.size(), box ? 1 : 0);
        // nothing committed after a failure: the main transaction stays open
        QVERIFY(md->ibtPrincipal->InTransaction());
        QCOMPARE(md->DataSetsVivos(), 0);
    }

    void errorBoxShape()
    {
        std::unique_ptr<TDataSet> ds;
        QCOMPARE(md->Consultar(QStringLiteral("SELECT X FROM NADA"), ds, 3), uint8_t(4));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, Boxes::Kind::Plain);
        // A lone CR ends the line with the code, while the engine's own lines are joined by CR LF.
        QCOMPARE(boxes[0].text,
            QStringLiteral("Erro: 335544569\rDynamic SQL Error\r\nSQL error code = -204\r\n"
                           "Table unknown\r\nNADA\r\nAt line 1, column 15"));
    }

    void failedConsultarHandsOverEmptyDataSet()
    {
        std::unique_ptr<TDataSet> ds;
        QCOMPARE(md->Consultar(QStringLiteral("SELECT ID FROM NADA"), ds, 0), uint8_t(4));
        // The caller gets an object even on failure and can question it as usual: no rows, Eof set
        // and no field names. Reading a field does throw.
        QVERIFY(ds);
        QCOMPARE(md->DataSetsVivos(), 1); // the caller holds the only one
        QCOMPARE(ds->RecordCount(), 0);
        QVERIFY(ds->Eof());
        QVERIFY(ds->FieldNames().isEmpty());
        try {
            ds->FieldAsString(QStringLiteral("ID"));
            QFAIL("no error");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Field 'ID' not found"));
        }
    }

    void resultsInMemory()
    {
        std::unique_ptr<TDataSet> ds;
        QCOMPARE(md->Consultar(QStringLiteral("SELECT ID FROM T"), ds, 3), uint8_t(1));
        QCOMPARE(ds->RecordCount(), 0);
        QVERIFY(ds->Eof());

        for (int i = 1; i <= 5; ++i)
            fb->exec(QStringLiteral("INSERT INTO T (ID, QTDE) VALUES (%1, %2)").arg(i).arg(i * 10));
        // The main transaction is read committed: the same transaction sees the new rows.
        QVERIFY(md->ibtPrincipal->InTransaction());
        QCOMPARE(
            md->Consultar(QStringLiteral("SELECT ID, QTDE FROM T ORDER BY ID"), ds, 3), uint8_t(1));
        QCOMPARE(ds->RecordCount(), 5);
        QVERIFY(!ds->Eof());
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(!ds->Eof());
            QCOMPARE(ds->FieldAsInteger(QStringLiteral("ID")), i);
            QCOMPARE(ds->FieldAsString(QStringLiteral("QTDE")), QString::number(i * 10));
            // Five calls for five rows: the last one sets Eof but leaves the fifth row current, so
            // its fields can still be read.
            ds->Next();
        }
        QVERIFY(ds->Eof());
        QCOMPARE(ds->FieldAsInteger(QStringLiteral("ID")), 5); // stays on the last row
    }

    void auxIsSnapshot()
    {
        // This query starts the auxiliary transaction and so fixes its snapshot before the row is
        // inserted. Without it the transaction would begin after the insert and count 1.
        auto before = query(QStringLiteral("SELECT COUNT(*) AS N FROM T"), 1);
        QVERIFY(before);
        fb->exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        auto aux = query(QStringLiteral("SELECT COUNT(*) AS N FROM T"), 1);
        auto main = query(QStringLiteral("SELECT COUNT(*) AS N FROM T"), 0);
        QVERIFY(aux && main);
        QCOMPARE(aux->FieldAsInteger(QStringLiteral("N")), 0);
        QCOMPARE(main->FieldAsInteger(QStringLiteral("N")), 1);
    }

    void mainDoesNotWaitForUncommittedRows()
    {
        fb->exec(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'antes')"));
        // aux changes the row and holds the change; main reads the committed version at once
        QCOMPARE(md->ExecutarSQL(QStringLiteral("UPDATE T SET NOME = 'depois' WHERE ID = 1"), 0, 1),
            uint8_t(1));
        auto main = query(QStringLiteral("SELECT NOME FROM T"), 0);
        QVERIFY(main);
        QCOMPARE(main->FieldAsString(QStringLiteral("NOME")), QStringLiteral("antes"));
        // a conflicting write in main fails at once instead of waiting
        QCOMPARE(md->ExecutarSQL(QStringLiteral("UPDATE T SET NOME = 'outro' WHERE ID = 1"), 0, 0),
            uint8_t(4));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.startsWith(
            QStringLiteral("Erro: 335544336\rdeadlock\r\nupdate conflicts")));
    }

    void valueReading()
    {
        fb->exec(
            QStringLiteral("INSERT INTO T (ID, NOME, SIGLA, QTDE) VALUES (1, '  x  ', 'A', NULL)"));
        fb->exec(
            QStringLiteral("INSERT INTO T (ID, NOME, SIGLA, QTDE) VALUES (2, NULL, NULL, -7)"));
        auto ds = query(QStringLiteral("SELECT NOME, SIGLA, QTDE FROM T ORDER BY ID"), 3);
        QVERIFY(ds);
        // SIGLA is CHAR(3): A is stored with two blanks after it, which are dropped on reading,
        // while the blanks in the VARCHAR are data and stay.
        QCOMPARE(ds->FieldAsString(QStringLiteral("SIGLA")), QStringLiteral("A"));
        QCOMPARE(ds->FieldAsString(QStringLiteral("NOME")), QStringLiteral("  x  "));
        QCOMPARE(ds->FieldAsInteger(QStringLiteral("QTDE")), 0);
        QCOMPARE(ds->FieldAsString(QStringLiteral("QTDE")), QString());
        ds->Next();
        QCOMPARE(ds->FieldAsString(QStringLiteral("NOME")), QString());
        QCOMPARE(ds->FieldAsString(QStringLiteral("SIGLA")), QString());
        QCOMPARE(ds->FieldAsInteger(QStringLiteral("QTDE")), -7);
        // Field names are matched by case, and the engine reports unquoted names in capitals, so
        // nome is not found.
        QVERIFY_THROWS_EXCEPTION(Exception, ds->FieldAsString(QStringLiteral("nome")));
    }

    void codePageText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("byte");
        // ç is U+00E7, which is 231 in the code page too, but the euro sign, U+20AC, has to be
        // mapped to 128.
        QTest::newRow("c cedilla") << QStringLiteral("ç") << 231;
        QTest::newRow("a tilde") << QStringLiteral("ã") << 227;
        QTest::newRow("euro") << QStringLiteral("€") << 128;
    }
    void codePageText()
    {
        QFETCH(QString, text);
        QFETCH(int, byte);
        QCOMPARE(md->ExecutarSQL(
                     QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, '%1')").arg(text), 3, 0),
            uint8_t(1));
        // One byte of the 8-bit code page reached the database...
        QCOMPARE(
            fb->scalar(QStringLiteral("SELECT ASCII_VAL(NOME) FROM T")), QString::number(byte));
        // UTF-8 would take two bytes for ç and ã and three for the euro sign.
        QCOMPARE(
            fb->scalar(QStringLiteral("SELECT OCTET_LENGTH(NOME) FROM T")), QStringLiteral("1"));
        // ...and it reads back as the same character.
        auto ds = query(QStringLiteral("SELECT NOME FROM T WHERE NOME = '%1'").arg(text), 3);
        QVERIFY(ds);
        QCOMPARE(ds->RecordCount(), 1);
        QCOMPARE(ds->FieldAsString(QStringLiteral("NOME")), text);
    }

    void clientErrorsGoToTheCaller()
    {
        std::unique_ptr<TDataSet> ds;
        // A blank statement here, and a SELECT given to ExecutarSQL below, reach the caller as an
        // exception, with no result code and no box.
        QVERIFY_THROWS_EXCEPTION(EIBClientError, md->Consultar(QStringLiteral("  "), ds, 0));
        QVERIFY(ds); // handed over before the failure
        ds.reset();
        QVERIFY_THROWS_EXCEPTION(
            EIBClientError, md->ExecutarSQL(QStringLiteral("SELECT ID FROM T"), 0, 0));
        // and that dataset is freed on the error path too
        QCOMPARE(md->DataSetsVivos(), 0);
        QVERIFY(boxes.isEmpty());
    }

    void noPermissionGoesToTheCaller()
    {
        const QString user
            = QStringLiteral("VPS_SEMACESSO_%1").arg(QCoreApplication::applicationPid());
        fb->exec(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD 'semacesso'").arg(user));
        // Runs at whichever return is taken. It swallows errors because the guard is run from its
        // destructor, where an exception would end the program.
        auto dropUser = qScopeGuard([&] {
            try {
                fb->exec(QStringLiteral("DROP USER %1").arg(user));
            } catch (...) {
            }
        });
        md->ibdConexao->Params
            = { QStringLiteral("user_name=") + user, QStringLiteral("password=semacesso") };
        std::unique_ptr<TDataSet> ds;
        try {
            // A missing right is an engine error too, yet it reaches the caller as an exception,
            // where a missing table gives 4 and a box.
            md->Consultar(QStringLiteral("SELECT ID FROM T"), ds, 0);
            QFAIL("no error");
        } catch (const EIBInterBaseRoleError& e) {
            QCOMPARE(e.SQLCode(), -551);
        }
        // The dataset, the transaction and the connection are ended in that order, before the
        // guard drops the user they belong to.
        ds.reset();
        QVERIFY(boxes.isEmpty());
        md->CancelarTransacao(0);
        md->ibdConexao->Close();
    }

    void reconnectsAfterTheConnectionIsCut()
    {
        fb->exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        auto first = query(QStringLiteral("SELECT ID FROM T"), 3);
        QVERIFY(first);
        auto aux = query(QStringLiteral("SELECT ID FROM T"), 1);
        QVERIFY(aux);
        QVERIFY(md->ibtAux->InTransaction());

        fb->cutOtherAttachments();

        std::unique_ptr<TDataSet> ds;
        // The first call after the cut fails and is not repeated for the caller: it reports the
        // error, and the connection and both transactions end up closed. The next call then
        // connects again by itself, without a further box.
        QCOMPARE(md->Consultar(QStringLiteral("SELECT ID FROM T"), ds, 3), uint8_t(4));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, Boxes::Kind::Plain);
        QVERIFY(boxes[0].text.startsWith(QStringLiteral("Erro: ")));
        QVERIFY(!md->ibdConexao->Connected());
        QVERIFY(!md->ibtPrincipal->InTransaction());
        QVERIFY(!md->ibtAux->InTransaction());

        auto again = query(QStringLiteral("SELECT ID FROM T"), 3);
        QVERIFY(again);
        QCOMPARE(again->RecordCount(), 1);
        QCOMPARE(again->FieldAsInteger(QStringLiteral("ID")), 1);
        QCOMPARE(boxes.size(), 1);
    }

    void destructionCommits_data()
    {
        QTest::addColumn<int>("selector");
        QTest::newRow("main") << 0;
        QTest::newRow("aux") << 1;
    }
    void destructionCommits()
    {
        QFETCH(int, selector);
        QCOMPARE(md->ExecutarSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)"), 0,
                     static_cast<uint8_t>(selector)),
            uint8_t(1));
        // Still 0, so the row that appears after md.reset() was committed by the destruction and
        // by nothing earlier.
        QCOMPARE(committedRows(), 0);
        md.reset();
        QCOMPARE(committedRows(), 1);
    }

    void destructionAfterLostConnectionDoesNotThrow()
    {
        QVERIFY(query(QStringLiteral("SELECT ID FROM T"), 1) != nullptr);
        QVERIFY(md->ibtAux->InTransaction());
        fb->cutOtherAttachments();
        // An exception leaving a destructor would end the whole test program, so simply getting
        // past this line is the check.
        md.reset(); // commit and close fail quietly
    }
};

QTEST_MAIN(TstMdDatabase)
#include "tst_md_database.moc"
