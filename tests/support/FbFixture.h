#pragma once
// A scratch Firebird database for one test: created under TestEnv::fbDir() with a
// unique name, filled by the given DDL, dropped when the fixture dies.
//
//   FbFixture fb({"CREATE TABLE SENHA (LOJ_CODIGO INTEGER, SEN_SENHA VARCHAR(10))"});
//   QVERIFY2(fb.ok(), qPrintable(fb.error()));
//   fb.exec("INSERT INTO SENHA VALUES (1, '12')");        // second connection, committed
//   db.DatabaseName = fb.databaseName();                   // "127.0.0.1:/tmp/.../x.fdb"
//   db.Params = fb.params();                                // user_name= / password=
//   QCOMPARE(fb.scalar("SELECT COUNT(*) FROM SENHA"), "1");
//   fb.cutOtherAttachments();                               // the server drops the others
//
// Server, user, password and folder come from TestEnv (environment overridable).
#include <QString>
#include <QStringList>

class FbFixture
{
public:
    // Creates the database (in the given SQL dialect) and runs each setup statement in
    // its own committed transaction. On failure ok() is false and error() says why.
    explicit FbFixture(const QStringList& setupSql = {}, int dialect = 3);
    ~FbFixture(); // cuts other attachments, then drops the database
    FbFixture(const FbFixture&) = delete;
    FbFixture& operator=(const FbFixture&) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // "host:/path/file.fdb", for TIBDatabase::DatabaseName.
    QString databaseName() const;
    QString filePath() const { return m_path; }
    // The two connection lines "user_name=..." and "password=...".
    QStringList params() const;

    // Runs one statement from a separate connection and commits it. Raises the
    // database layer's EIBInterBaseError on failure.
    void exec(const QString& sql) const;
    // First column of the first row as text ("" when no row or null), read from a
    // fresh connection, so it sees only committed data.
    QString scalar(const QString& sql) const;
    // Cuts every other attachment to this database, as an administrator would.
    void cutOtherAttachments() const;

private:
    QString m_path;
    QString m_error;
    bool m_created = false;
    int m_dialect = 3;
};
