#include "database/IBX.h"

#include <algorithm>
#include <ibase.h>

namespace
{

void appendDpbString(QByteArray& dpb, char tag, const QByteArray& value)
{
    if (value.size() > 255)
        throw EIBClientError(QStringLiteral("Connection parameter too long"));
    dpb.append(tag);
    dpb.append(static_cast<char>(value.size()));
    dpb.append(value);
}

// The database name and the strings of the parameter block as the client reads them.
// The Windows client takes them in the ANSI code page. Elsewhere file names are UTF-8:
// isc_dpb_utf8_filename tells the client that the name and every string of the block
// are UTF-8, instead of text of the process's locale (a name with "ã" then fails with
// "Cannot transliterate character between character sets").
#ifdef _WIN32
constexpr bool kUtf8Names = false;
QByteArray clientText(const QString& text)
{
    return text.toLocal8Bit();
}
#else
constexpr bool kUtf8Names = true;
QByteArray clientText(const QString& text)
{
    return text.toUtf8();
}
#endif

} // namespace

TIBDatabase::TIBDatabase(QObject* parent)
    : QObject(parent)
{
    setCodePage("WINDOWS-1252");
}

TIBDatabase::~TIBDatabase()
{
    try {
        Close();
    } catch (...) {
        // A destructor must not throw; the handle is dropped below in any case.
        dropDeadAttachment();
    }
}

TIBTransaction* TIBDatabase::DefaultTransaction() const
{
    for (const auto& t : m_transactions)
        if (t)
            return t;
    return nullptr;
}

QList<TIBTransaction*> TIBDatabase::Transactions() const
{
    QList<TIBTransaction*> list;
    for (const auto& t : m_transactions)
        if (t)
            list << t.data();
    return list;
}

void TIBDatabase::addTransaction(TIBTransaction* t)
{
    if (std::find(m_transactions.begin(), m_transactions.end(), t) == m_transactions.end())
        m_transactions.emplace_back(t);
}

void TIBDatabase::removeTransaction(TIBTransaction* t)
{
    std::erase_if(m_transactions, [t](const QPointer<TIBTransaction>& p) { return !p || p == t; });
}

void TIBDatabase::Open()
{
    if (Connected())
        return;
    // Built from the parameter lines; the password never leaves this block.
    QByteArray dpb;
    dpb.append(static_cast<char>(isc_dpb_version1));
    if (kUtf8Names) {
        dpb.append(static_cast<char>(isc_dpb_utf8_filename));
        dpb.append('\0');
    }
    for (const QString& line : Params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        const QByteArray value = clientText(eq < 0 ? QString() : line.mid(eq + 1));
        if (key == QLatin1String("user_name"))
            appendDpbString(dpb, isc_dpb_user_name, value);
        else if (key == QLatin1String("password"))
            appendDpbString(dpb, isc_dpb_password, value);
        else if (!key.isEmpty())
            throw EIBClientError(QStringLiteral("Unknown connection parameter: %1").arg(key));
    }
    if (ConnectTimeout > 0) {
        dpb.append(static_cast<char>(isc_dpb_connect_timeout));
        dpb.append(char(4));
        const auto t = static_cast<uint32_t>(ConnectTimeout);
        for (int i = 0; i < 4; ++i) // little-endian, as the client reads it
            dpb.append(static_cast<char>((t >> (8 * i)) & 0xFF));
    }
    const QByteArray name = clientText(DatabaseName);
    ISC_STATUS_ARRAY status {};
    FbHandle h = 0;
    isc_attach_database(status, static_cast<short>(name.size()), name.constData(), &h,
        static_cast<short>(dpb.size()), dpb.constData());
    dpb.fill('\0');
    if (status[0] == 1 && status[1])
        IBRaiseStatus(status, nullptr);
    m_handle = h;
    m_abortHandle = h;

    // Lower the dialect to the database's own when that is lower.
    const char items[] = { isc_info_db_sql_dialect, isc_info_end };
    char res[32] = {};
    isc_database_info(status, &m_handle, sizeof items, items, sizeof res, res);
    if (!(status[0] == 1 && status[1]) && res[0] == isc_info_db_sql_dialect) {
        const auto len = static_cast<short>(isc_vax_integer(res + 1, 2));
        const auto dialect = static_cast<int>(isc_vax_integer(res + 3, len));
        if (dialect > 0 && dialect < SQLDialect)
            SQLDialect = dialect;
    }
}

void TIBDatabase::Close()
{
    if (!Connected())
        return;
    for (TIBTransaction* t : Transactions())
        if (t->InTransaction())
            t->Rollback();
    ISC_STATUS_ARRAY status {};
    m_abortHandle = 0;
    isc_detach_database(status, &m_handle);
    if (status[0] == 1 && status[1])
        IBRaiseStatus(status, this);
    m_handle = 0;
}

bool TIBDatabase::AbortOperation()
{
    FbHandle h = m_abortHandle.load();
    if (h == 0)
        return false;
    ISC_STATUS_ARRAY status {};
    fb_cancel_operation(status, &h, fb_cancel_abort);
    return !(status[0] == 1 && status[1]);
}

void TIBDatabase::dropDeadAttachment()
{
    ISC_STATUS_ARRAY status {};
    for (TIBTransaction* t : Transactions()) {
        t->closeDataSets();
        if (t->InTransaction()) {
            // The server cannot answer: this only releases the client's side.
            isc_rollback_transaction(status, t->handle());
            t->forgetHandle();
        }
    }
    m_abortHandle = 0;
    if (m_handle) {
        isc_detach_database(status, &m_handle);
        m_handle = 0;
    }
}
