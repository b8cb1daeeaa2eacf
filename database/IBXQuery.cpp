/*
 * Runs SQL through the client library and copies the complete result into the dataset's memory.
 * Open and ExecSQL share prepareRun, which readies connection and transaction, prepares the
 * statement, learns its columns, binds buffers and executes; for Open it also turns the rows into
 * QVariants and passes them to setResult. Plan shares the preparation but stops before execution.
 * Client errors leave as exceptions through IBRaiseStatus, and local objects own the statement
 * handle and buffers, so they are released on that path too.
 */
#include "database/IBX.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <ibase.h>
#include <vector>

namespace
{

// A status vector opens with 1 and then the error code; a zero code there means success.
bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

// Owns one statement handle; freed as soon as the rows are in memory.
class Statement
{
public:
    explicit Statement(TIBDatabase* db)
    {
        ISC_STATUS_ARRAY status {};
        isc_dsql_allocate_statement(status, db->handle(), &m_handle);
        if (failed(status))
            IBRaiseStatus(status, db);
    }
    ~Statement()
    {
        if (m_handle) {
            // After a lost connection this fails; the client side is released anyway.
            ISC_STATUS_ARRAY status {};
            isc_dsql_free_statement(status, &m_handle, DSQL_drop);
        }
    }
    // A copy would free the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    FbHandle* handle() { return &m_handle; }

private:
    FbHandle m_handle = 0;
};

// An XSQLDA with the buffers its columns point to, all owned here.
class Sqlda
{
public:
    explicit Sqlda(short n) { resize(n); }
    void resize(short n)
    {
        // Zeroing also wipes sqld and the column entries, so the statement must be described again
        // after a resize, and bind comes after that.
        m_mem.assign(XSQLDA_LENGTH(n), 0);
        da()->version = SQLDA_VERSION1;
        da()->sqln = n;
    }
    XSQLDA* da() { return reinterpret_cast<XSQLDA*>(m_mem.data()); }
    short count() { return da()->sqld; }
    XSQLVAR& var(int i) { return da()->sqlvar[i]; }

    // Points every column at a buffer of its own.
    void bind()
    {
        const int n = count();
        // Sized once, before the loop: sqldata and sqlind will point into these vectors, and later
        // growth of m_nulls would leave sqlind dangling.
        m_buffers.assign(static_cast<size_t>(n), {});
        m_nulls.assign(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = var(i);
            // The low bit of sqltype only marks the column as nullable, so it is masked off to get
            // the type.
            const int type = v.sqltype & ~1;
            switch (type) {
            case SQL_TEXT:
            case SQL_VARYING:
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
            case SQL_TIMESTAMP:
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIME:
            case SQL_BOOLEAN:
            case SQL_NULL:
                break;
            default:
                throw EIBClientError(
                    QStringLiteral("Unsupported column type %1 for column %2")
                        .arg(type)
                        .arg(QString::fromLatin1(v.aliasname, v.aliasname_length)));
            }
            // A VARYING value has a two-byte length in front of its text, so sqllen 10 needs 12
            // bytes. The minimum of 8 gives a zero-length column a real buffer as well.
            size_t size = static_cast<size_t>(v.sqllen) + (type == SQL_VARYING ? 2 : 0);
            m_buffers[static_cast<size_t>(i)].assign(std::max<size_t>(size, 8), 0);
            v.sqldata = m_buffers[static_cast<size_t>(i)].data();
            v.sqlind = &m_nulls[static_cast<size_t>(i)];
        }
    }

private:
    std::vector<char> m_mem;
    std::vector<std::vector<char>> m_buffers;
    std::vector<short> m_nulls;
};

// Copies the bytes out instead of casting the pointer, because a char buffer need not be aligned
// or typed for T.
template <class T> T readAs(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The scale is a power of ten, negative for decimals: 12345 with scale -2 becomes 123.45 as a
// double. With scale 0 the value stays a qint64 and keeps full integer precision.
QVariant scaled(qint64 n, int scale)
{
    if (scale == 0)
        return QVariant(n);
    return QVariant(static_cast<double>(n) * std::pow(10.0, scale));
}

QVariant readValue(TIBDatabase* db, XSQLVAR& v)
{
    const int type = v.sqltype & ~1;
    // An indicator of -1 means NULL and the buffer then holds no value. The null QVariant returned
    // here is what FieldIsNull later detects.
    if (type == SQL_NULL || ((v.sqltype & 1) && *v.sqlind == -1))
        return QVariant();
    const char* p = v.sqldata;
    char buf[40];
    std::tm t {};
    switch (type) {
    case SQL_TEXT: {
        // Fixed-length text arrives padded: the blanks are not part of the value.
        size_t len = static_cast<size_t>(v.sqllen);
        // A five-byte "AB   " shrinks to length 2; a value of blanks alone becomes an empty
        // string.
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return db->decode(p, len);
    }
    case SQL_VARYING: {
        // The first two bytes are the length and the text starts at p + 2. A negative length is
        // treated as 0 before the cast, which would otherwise make it huge.
        const auto len = readAs<short>(p);
        return db->decode(p + 2, static_cast<size_t>(std::max<short>(len, 0)));
    }
    case SQL_SHORT:
        return scaled(readAs<short>(p), v.sqlscale);
    case SQL_LONG:
        return scaled(readAs<ISC_LONG>(p), v.sqlscale);
    case SQL_INT64:
        return scaled(readAs<ISC_INT64>(p), v.sqlscale);
    case SQL_FLOAT:
        return QVariant(static_cast<double>(readAs<float>(p)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QVariant(readAs<double>(p));
    case SQL_BOOLEAN:
        return QVariant(static_cast<qint64>(readAs<unsigned char>(p) ? 1 : 0));
    case SQL_TIMESTAMP: {
        // Date and time values are stored as day-first text, so FieldAsString returns them
        // unchanged. Fractions of a second are not carried over.
        auto ts = readAs<ISC_TIMESTAMP>(p);
        isc_decode_timestamp(&ts, &t);
        std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &t);
        return QString::fromLatin1(buf);
    }
    case SQL_TYPE_DATE: {
        auto d = readAs<ISC_DATE>(p);
        isc_decode_sql_date(&d, &t);
        std::strftime(buf, sizeof buf, "%d/%m/%Y", &t);
        return QString::fromLatin1(buf);
    }
    case SQL_TYPE_TIME: {
        auto tm = readAs<ISC_TIME>(p);
        isc_decode_sql_time(&tm, &t);
        std::strftime(buf, sizeof buf, "%H:%M:%S", &t);
        return QString::fromLatin1(buf);
    }
    default:
        return QVariant();
    }
}

int statementType(TIBDatabase* db, FbHandle* stmt)
{
    const char items[] = { isc_info_sql_stmt_type };
    char res[16] = {};
    ISC_STATUS_ARRAY status {};
    isc_dsql_sql_info(status, stmt, sizeof items, items, sizeof res, res);
    if (failed(status))
        IBRaiseStatus(status, db);
    // The reply is an item byte, a two-byte length and then the number, so the value starts at
    // offset 3. The 0 returned for another item matches none of the kinds prepareRun tests, and
    // Open therefore refuses it.
    if (res[0] != isc_info_sql_stmt_type)
        return 0;
    const auto len = static_cast<short>(isc_vax_integer(res + 1, 2));
    return static_cast<int>(isc_vax_integer(res + 3, len));
}

// The plan item of a prepared statement; a larger buffer when the server says the
// first one was cut short.
QString statementPlan(TIBDatabase* db, FbHandle* stmt)
{
    const char items[] = { isc_info_sql_get_plan };
    for (const short size : { short(2048), short(32767) }) {
        std::vector<char> res(static_cast<size_t>(size), 0);
        ISC_STATUS_ARRAY status {};
        isc_dsql_sql_info(status, stmt, sizeof items, items, size, res.data());
        if (failed(status))
            IBRaiseStatus(status, db);
        // The reply did not fit: go round again with the larger buffer. If that is truncated too,
        // the loop ends and the throw below is reached.
        if (res[0] == isc_info_truncated)
            continue;
        if (res[0] != isc_info_sql_get_plan)
            return {};
        const auto len = static_cast<size_t>(isc_vax_integer(res.data() + 1, 2));
        // Three bytes of the buffer are the item and its length, so the text is limited to what
        // remains after them.
        return db->decode(res.data() + 3, std::min(len, res.size() - 3)).trimmed();
    }
    throw EIBClientError(QStringLiteral("Plan too long"));
}

} // namespace

void TIBQuery::setDatabase(TIBDatabase* db)
{
    m_db = db;
    m_tr = db ? db->DefaultTransaction() : nullptr;
}

void TIBQuery::Open()
{
    prepareRun(true);
}

void TIBQuery::ExecSQL()
{
    prepareRun(false);
}

// Checks what needs no server first, then connects, then starts the transaction, which needs the
// attachment. A transaction started here stays active after the query ends; committing or rolling
// back is left to the caller.
TIBDatabase* TIBQuery::prontoParaPreparar()
{
    if (SQL.trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("Empty query"));
    if (!m_db)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    // setDatabase may have run before the database had a transaction, so the default is looked up
    // again and kept.
    if (!m_tr)
        m_tr = m_db->DefaultTransaction();
    if (!m_tr)
        throw EIBClientError(QStringLiteral("Transaction not assigned"));
    TIBDatabase* db = m_db;
    if (!db->Connected())
        db->Open();
    if (!m_tr->InTransaction())
        m_tr->StartTransaction();
    return db;
}

QString TIBQuery::Plan()
{
    TIBDatabase* db = prontoParaPreparar();
    const QByteArray text = db->encode(SQL);
    Statement stmt(db);
    ISC_STATUS_ARRAY status {};
    // The 0 length makes the client read the text up to its terminating zero. No output descriptor
    // is passed, since only the plan is wanted and no row is read.
    isc_dsql_prepare(status, m_tr->handle(), stmt.handle(), 0, text.constData(),
        static_cast<unsigned short>(db->SQLDialect), nullptr);
    if (failed(status))
        IBRaiseStatus(status, db);
    return statementPlan(db, stmt.handle());
}

void TIBQuery::prepareRun(bool wantRows)
{
    // The old rows go first, so a failure further down leaves the dataset closed instead of
    // showing an earlier result.
    Close();
    TIBDatabase* db = prontoParaPreparar();

    const QByteArray text = db->encode(SQL);
    Statement stmt(db);
    Sqlda out(1);
    ISC_STATUS_ARRAY status {};
    const auto dialect = static_cast<unsigned short>(db->SQLDialect);
    isc_dsql_prepare(status, m_tr->handle(), stmt.handle(), 0, text.constData(), dialect, out.da());
    if (failed(status))
        IBRaiseStatus(status, db);
    // The descriptor starts with room for one column. For five columns prepare reports sqld 5
    // against sqln 1, so it is enlarged and described again to fill in every column.
    if (out.count() > out.da()->sqln) {
        // Copied before the resize, which zeroes the descriptor holding it.
        const short n = out.count();
        out.resize(n);
        isc_dsql_describe(status, stmt.handle(), dialect, out.da());
        if (failed(status))
            IBRaiseStatus(status, db);
    }
    const int type = statementType(db, stmt.handle());
    const bool isSelect
        = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    // A procedure with output columns returns its single row directly from the execute call,
    // without a cursor to fetch from.
    const bool isProcedureWithRow = type == isc_info_sql_stmt_exec_procedure && out.count() > 0;
    // Both refusals come before execution, so a statement sent through the wrong method has no
    // effect on data.
    if (!wantRows && isSelect)
        throw EIBClientError(QStringLiteral("ExecSQL: the statement returns rows"));
    if (wantRows && !isSelect && !isProcedureWithRow)
        throw EIBClientError(QStringLiteral("Open: the statement returns no rows"));

    // Needs the final column description. An unsupported column type throws here, still before the
    // statement runs.
    out.bind();
    QStringList names;
    for (int i = 0; i < out.count(); ++i)
        names << db->decode(out.var(i).aliasname, static_cast<size_t>(out.var(i).aliasname_length));

    std::vector<std::vector<QVariant>> rows;
    if (isProcedureWithRow) {
        isc_dsql_execute2(status, m_tr->handle(), stmt.handle(), dialect, nullptr, out.da());
        if (failed(status))
            IBRaiseStatus(status, db);
        // ExecSQL also takes this branch for such a procedure, but the returned row is dropped.
        if (wantRows) {
            std::vector<QVariant> row;
            for (int i = 0; i < out.count(); ++i)
                row.push_back(readValue(db, out.var(i)));
            rows.push_back(std::move(row));
        }
    } else {
        isc_dsql_execute(status, m_tr->handle(), stmt.handle(), dialect, nullptr);
        if (failed(status))
            IBRaiseStatus(status, db);
        if (wantRows) {
            for (;;) {
                const ISC_STATUS rc = isc_dsql_fetch(status, stmt.handle(), dialect, out.da());
                // Fetch returns 100 after the last row; that is the normal end, not an error.
                if (rc == 100)
                    break;
                if (failed(status))
                    IBRaiseStatus(status, db);
                std::vector<QVariant> row;
                row.reserve(static_cast<size_t>(out.count()));
                for (int i = 0; i < out.count(); ++i)
                    row.push_back(readValue(db, out.var(i)));
                rows.push_back(std::move(row));
            }
        }
    }
    // Published only once all rows are read, so a failed fetch never shows a partial result.
    // Registering with the transaction lets it close this dataset when it ends.
    if (wantRows) {
        setResult(std::move(names), std::move(rows));
        m_tr->addDataSet(this);
    }
}
