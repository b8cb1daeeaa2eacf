#pragma once
// Small database components over the Firebird client library (isc_* interface):
// a connection, transactions and query datasets that fetch their whole result into
// memory. Every client handle has one owner that frees it.
//
// Errors:
//   EIBInterBaseError     an engine error (code = first code of the status vector)
//   EIBInterBaseRoleError the engine's "no permission" (SQL code -551); not an engine error
//   EIBClientError        raised by these components themselves (empty statement, ...)
#include "common/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class EIBError : public Exception
{
public:
    explicit EIBError(QString message, int32_t sqlCode = 0, int32_t ibErrorCode = 0)
        : Exception(std::move(message))
        , m_sqlCode(sqlCode)
        , m_ibErrorCode(ibErrorCode)
    {
    }
    int32_t SQLCode() const { return m_sqlCode; }
    int32_t IBErrorCode() const { return m_ibErrorCode; }

private:
    int32_t m_sqlCode;
    int32_t m_ibErrorCode;
};

// An error reported by the engine. Message: one line per status-vector entry,
// joined by CR LF, without a final full stop.
class EIBInterBaseError : public EIBError
{
    using EIBError::EIBError;
};
// SQL code -551: the user lacks a permission.
class EIBInterBaseRoleError : public EIBError
{
    using EIBError::EIBError;
};
// Raised on the client side, without the engine.
class EIBClientError : public EIBError
{
    using EIBError::EIBError;
};

// The client library's handle type (FB_API_HANDLE).
using FbHandle = unsigned int;

class TIBTransaction;
class TDataSet;
class TIBDatabase;

// Raises the error held in a failed status vector (ISC_STATUS*): EIBInterBaseRoleError
// for SQL code -551, else EIBInterBaseError. When the vector says the connection is
// gone and db is given, db's dead attachment is dropped first.
[[noreturn]] void IBRaiseStatus(const intptr_t* status, TIBDatabase* db = nullptr);
// The message of a status vector: fb_interpret lines joined by CR LF, no final ".".
QString IBStatusMessage(const intptr_t* status, TIBDatabase* db = nullptr);

class TIBDatabase : public QObject
{
    Q_OBJECT
public:
    explicit TIBDatabase(QObject* parent = nullptr);
    ~TIBDatabase() override; // rolls back what is open and detaches, silently

    // "server:path" (or a local path).
    QString DatabaseName;
    // Lines "user_name=..." and "password=...".
    QStringList Params;
    // Asked for at connect; lowered to the database's own dialect when that is lower.
    int SQLDialect = 3;
    // Seconds to wait for the server's answer once TCP is up (isc_dpb_connect_timeout);
    // 0 leaves the client library's own. connect() itself is not bounded by it.
    int ConnectTimeout = 0;

    void Open();
    // Rolls back active transactions, closes their datasets and detaches.
    void Close();
    bool Connected() const { return m_handle != 0; }
    // From another thread: releases a call that waits on this attachment (also one
    // blocked reading a silent link) with fb_cancel_abort. The attachment is dead
    // afterwards; the blocked call raises a connection error and drops it. False when
    // there is no attachment or the client refused.
    bool AbortOperation();

    // The first transaction attached to this database (nullptr when none).
    TIBTransaction* DefaultTransaction() const;
    QList<TIBTransaction*> Transactions() const;

    // 8-bit code page of the text the database holds (no connection character set is
    // declared). Raises EIBClientError for a name iconv does not know or that is not
    // a single-byte code page.
    void setCodePage(const QByteArray& name);
    QByteArray codePage() const { return m_codePage; }
    QString decode(const char* data, size_t size) const;
    QByteArray encode(const QString& text) const;

    // ---- used by the other components
    FbHandle* handle() { return &m_handle; }
    // The server has gone: forget the attachment and its transactions without relying
    // on the server, so that the next Open connects again.
    void dropDeadAttachment();

private:
    friend class TIBTransaction;
    void addTransaction(TIBTransaction* t);
    void removeTransaction(TIBTransaction* t);

    FbHandle m_handle = 0;
    // A copy of the handle for AbortOperation, which runs on another thread.
    std::atomic<FbHandle> m_abortHandle { 0 };
    std::vector<QPointer<TIBTransaction>> m_transactions;
    QByteArray m_codePage;
    std::array<char16_t, 256> m_toUnicode {};
};

class TIBTransaction : public QObject
{
    Q_OBJECT
public:
    explicit TIBTransaction(QObject* parent = nullptr);
    ~TIBTransaction() override; // rolls back when active, silently

    // Attaches to a database; the first transaction attached becomes its default one.
    void setDefaultDatabase(TIBDatabase* db);
    TIBDatabase* DefaultDatabase() const { return m_db; }

    // Parameter names in order: "read_committed", "rec_version", "nowait", ...
    QStringList Params;
    // The transaction parameter block: empty for no parameters, else isc_tpb_version3
    // followed by one byte per parameter. Unknown names raise EIBClientError.
    QByteArray tpb() const;

    bool InTransaction() const { return m_handle != 0; }
    // Connects the database first when it is closed.
    void StartTransaction();
    // Both close every dataset still open in this transaction first.
    void Commit();
    void Rollback();

    // ---- used by the other components
    FbHandle* handle() { return &m_handle; }
    void addDataSet(TDataSet* ds);
    void closeDataSets();
    // Forget the handle after the attachment died.
    void forgetHandle() { m_handle = 0; }

private:
    QPointer<TIBDatabase> m_db;
    FbHandle m_handle = 0;
    std::vector<QPointer<TDataSet>> m_dataSets;
};

// Rows in memory with a cursor. Values are read by column name as Firebird returns it
// (unquoted names in capitals).
class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    bool Active() const { return m_active; }
    virtual void Close();

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    // True on an empty or closed dataset, and after Next from the last row.
    bool Eof() const { return m_eof; }
    int RecNo() const { return m_cursor + 1; }
    void First();
    void Last();
    // From the last row: sets Eof and stays on it.
    void Next();

    QStringList FieldNames() const { return m_fieldNames; }
    bool FieldIsNull(const QString& name) const;
    // Null reads as empty text / 0. A column that does not exist raises
    // Exception "Field '<name>' not found".
    QString FieldAsString(const QString& name) const;
    int32_t FieldAsInteger(const QString& name) const;

protected:
    // Values: null QVariant, QString, qint64 or double (also scaled numbers).
    void setResult(QStringList fieldNames, std::vector<std::vector<QVariant>> rows);
    const QVariant& value(const QString& name) const;

private:
    bool m_active = false;
    bool m_eof = true;
    int m_cursor = 0;
    QStringList m_fieldNames;
    std::vector<std::vector<QVariant>> m_rows;
};

class TIBQuery : public TDataSet
{
    Q_OBJECT
public:
    explicit TIBQuery(QObject* parent = nullptr)
        : TDataSet(parent)
    {
    }

    QString SQL;
    // Binding to a database also binds its default transaction.
    void setDatabase(TIBDatabase* db);
    TIBDatabase* Database() const { return m_db; }
    void setTransaction(TIBTransaction* t) { m_tr = t; }
    TIBTransaction* Transaction() const { return m_tr; }

    // Connects the database if needed, starts the transaction if not active, prepares,
    // executes and fetches every row; the cursor stands on the first row.
    void Open();
    // For a statement that returns no rows (one that does raises EIBClientError).
    void ExecSQL();
    // The server's access plan for SQL, as isql shows it ("PLAN SORT (...)", one line
    // per plan, no leading line break), prepared in this query's transaction (started
    // when not active) and freed again; nothing runs. Empty when the server gives none.
    QString Plan();

private:
    // Checks the statement and its components, connects and starts the transaction
    // when needed; raises the client error otherwise.
    TIBDatabase* prontoParaPreparar();
    void prepareRun(bool wantRows);
    QPointer<TIBDatabase> m_db;
    QPointer<TIBTransaction> m_tr;
};
