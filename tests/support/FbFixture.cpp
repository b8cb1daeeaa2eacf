/*
 * Creates a uniquely named Firebird database through the raw client API, runs the set-up
 * statements on it, and tries to drop it in the destructor. Every exec or scalar opens a
 * connection of its own and closes it again, so the fixture holds none between calls. A failure in
 * the constructor is caught and kept as text, while one in exec goes on to the caller.
 */
#include "support/FbFixture.h"

#include "database/EncerramentoCliente.h"
#include "database/IBX.h"
#include "support/TestEnv.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <ibase.h>

namespace
{

// The client fills the status vector with a kind followed by a value: 1 and a nonzero code is an
// error, 1 and 0 is success, possibly with warnings behind it.
bool failed(const ISC_STATUS* s)
{
    return s[0] == 1 && s[1] != 0;
}

// The parameter buffer is a version byte, then for each item a tag, a length byte and the text
// without a terminator. A user "TEST" becomes isc_dpb_user_name, 4, T, E, S, T.
QByteArray dpb()
{
    QByteArray b;
    b.append(char(isc_dpb_version1));
    const QByteArray user = TestEnv::fbUser().toLatin1();
    const QByteArray pass = TestEnv::fbPassword().toLatin1();
    b.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
    b.append(char(isc_dpb_password)).append(char(pass.size())).append(pass);
    return b;
}

// One raw attachment of its own, detached when it goes out of scope.
struct Attachment {
    // Zero means not attached. The attach call needs a zero handle on entry, and the destructor
    // tests for it.
    isc_db_handle db = 0;
    unsigned short dialect = 3;
    explicit Attachment(const QString& name, int sqlDialect = 3)
        : dialect(static_cast<unsigned short>(sqlDialect))
    {
        const QByteArray n = name.toLocal8Bit();
        const QByteArray p = dpb();
        ISC_STATUS_ARRAY st {};
        isc_attach_database(
            st, short(n.size()), n.constData(), &db, short(p.size()), p.constData());
        if (failed(st))
            IBRaiseStatus(st);
    }
    ~Attachment()
    {
        // The outcome of the detach is dropped, since a destructor must not throw.
        ISC_STATUS_ARRAY st {};
        if (db)
            isc_detach_database(st, &db);
    }
    // Runs one statement in a transaction of its own and commits it.
    void exec(const QString& sql)
    {
        const QByteArray text = sql.toLocal8Bit();
        ISC_STATUS_ARRAY st {};
        isc_tr_handle tr = 0;
        // No parameter buffer is given, so Firebird's defaults apply: a snapshot, read-write
        // transaction that waits on a lock conflict.
        isc_start_transaction(st, &tr, 1, &db, 0, nullptr);
        if (failed(st))
            IBRaiseStatus(st);
        // Length 0 tells the client that the text ends at its terminating zero.
        isc_dsql_execute_immediate(st, &db, &tr, 0, text.constData(), dialect, nullptr);
        if (failed(st)) {
            // The rollback writes to a vector of its own; using st would overwrite the error about
            // to be raised.
            ISC_STATUS_ARRAY ignored {};
            isc_rollback_transaction(ignored, &tr);
            IBRaiseStatus(st);
        }
        // Firebird does part of the work of DDL at commit, so a bad statement may fail here
        // although its execution succeeded.
        isc_commit_transaction(st, &tr);
        if (failed(st))
            IBRaiseStatus(st);
    }
};

// The database client runs threads of its own until it is shut down. Left running, one
// of them may be exiting while LeakSanitizer stops every thread for its check at the
// test's exit, and the check itself then crashes. Shut the client down before that.
struct ClienteEncerradoNoFim {
    ~ClienteEncerradoNoFim() { EncerrarClienteBanco(); }
} g_clienteEncerradoNoFim;

} // namespace

FbFixture::FbFixture(const QStringList& setupSql, int dialect)
    : m_dialect(dialect)
{
    // The counter tells the fixtures of one process apart, the process id separates test programs
    // running side by side, and the random part avoids a file left by an earlier process with the
    // same id. A random value of 0xab12 is padded to 0000ab12.
    static QAtomicInt counter;
    const QString dir = TestEnv::fbDir();
    QDir().mkpath(dir);
    // The server process writes the file: let it in whoever it runs as.
    QFile::setPermissions(dir,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    m_path = QStringLiteral("%1/vps_%2_%3_%4.fdb")
                 .arg(dir)
                 .arg(QCoreApplication::applicationPid())
                 .arg(counter.fetchAndAddRelaxed(1))
                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    try {
        // Attachment can't be used yet, as it needs an existing database. CREATE DATABASE runs
        // with null handles and hands back db attached to the new file.
        const QString create
            = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE 4096")
                  .arg(databaseName(), TestEnv::fbUser(), TestEnv::fbPassword());
        const QByteArray text = create.toLocal8Bit();
        ISC_STATUS_ARRAY st {};
        isc_db_handle db = 0;
        isc_tr_handle tr = 0;
        isc_dsql_execute_immediate(
            st, &db, &tr, 0, text.constData(), static_cast<unsigned short>(m_dialect), nullptr);
        if (failed(st))
            IBRaiseStatus(st);
        // Set before the set-up runs: if one of its statements fails, ok() is false but the
        // destructor still drops the file.
        m_created = true;
        isc_detach_database(st, &db);
        Attachment a(databaseName(), m_dialect);
        // Runs in list order and stops at the first failure; the statements before it stay
        // committed.
        for (const QString& sql : setupSql)
            a.exec(sql);
    } catch (const Exception& e) {
        m_error = e.Message();
        // ok() tests for an empty m_error, so an exception without text would otherwise pass for
        // success.
        if (m_error.isEmpty())
            m_error = QStringLiteral("could not create %1").arg(m_path);
    }
}

FbFixture::~FbFixture()
{
    if (!m_created)
        return;
    try {
        Attachment a(databaseName());
        // Firebird refuses to drop a database that others are attached to, such as a connection
        // the test left open.
        a.exec(QStringLiteral(
            "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        ISC_STATUS_ARRAY st {};
        // A successful drop also ends this attachment, so the handle is zeroed to skip the detach.
        // After a failed drop it stays set and is detached as usual.
        isc_drop_database(st, &a.db);
        if (!failed(st))
            a.db = 0;
    } catch (const Exception&) {
        // Leaves a file behind in the scratch folder; nothing else to do here.
    }
}

QString FbFixture::databaseName() const
{
    // The host prefix sends the client through the server instead of to the file directly, so the
    // path must be valid where the server runs.
    return TestEnv::fbHost() + QLatin1Char(':') + m_path;
}

QStringList FbFixture::params() const
{
    return { QStringLiteral("user_name=") + TestEnv::fbUser(),
        QStringLiteral("password=") + TestEnv::fbPassword() };
}

void FbFixture::exec(const QString& sql) const
{
    Attachment a(databaseName(), m_dialect);
    a.exec(sql);
}

QString FbFixture::scalar(const QString& sql) const
{
    // Declared before the transaction and the query, which are given its address, so it is
    // destroyed after them.
    TIBDatabase db;
    db.DatabaseName = databaseName();
    db.Params = params();
    TIBTransaction tr;
    // Reads the latest committed version of a row even while another transaction is changing it,
    // and does not wait for that one.
    tr.Params = { QStringLiteral("read_committed"), QStringLiteral("rec_version"),
        QStringLiteral("nowait") };
    tr.setDefaultDatabase(&db);
    TIBQuery q;
    q.setDatabase(&db);
    q.SQL = sql;
    q.Open();
    // The text is taken before Commit, because the open cursor belongs to the transaction.
    const QString v = q.RecordCount() > 0 ? q.FieldAsString(q.FieldNames().value(0)) : QString();
    tr.Commit();
    db.Close();
    return v;
}

void FbFixture::cutOtherAttachments() const
{
    // CURRENT_CONNECTION spares the attachment running this statement, which closes when exec
    // returns.
    exec(QStringLiteral(
        "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
}
