/*
 * Wraps one client transaction handle and ties the life of loaded datasets to it.
 * setDefaultDatabase registers the object with its database, StartTransaction builds the parameter
 * block and obtains the handle, and Commit or Rollback closes the registered datasets before
 * ending it. Queries add themselves through addDataSet after loading rows.
 */
#include "database/IBX.h"

#include <algorithm>
#include <ibase.h>

namespace
{

char tpbByte(const QString& name)
{
    static const struct {
        const char* name;
        char code;
    } known[] = {
        { "consistency", isc_tpb_consistency },
        { "concurrency", isc_tpb_concurrency },
        { "read_committed", isc_tpb_read_committed },
        { "rec_version", isc_tpb_rec_version },
        { "no_rec_version", isc_tpb_no_rec_version },
        { "wait", isc_tpb_wait },
        { "nowait", isc_tpb_nowait },
        { "read", isc_tpb_read },
        { "write", isc_tpb_write },
    };
    // Case and outer blanks do not matter: " NoWait " matches nowait.
    const QString key = name.trimmed().toLower();
    for (const auto& k : known)
        if (key == QLatin1String(k.name))
            return k.code;
    throw EIBClientError(QStringLiteral("Unknown transaction parameter: %1").arg(name));
}

bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

} // namespace

TIBTransaction::TIBTransaction(QObject* parent)
    : QObject(parent)
{
}

TIBTransaction::~TIBTransaction()
{
    // Ends the transaction directly instead of through Rollback, which can throw; the status is
    // ignored here.
    if (InTransaction()) {
        closeDataSets();
        ISC_STATUS_ARRAY status {};
        isc_rollback_transaction(status, &m_handle);
        m_handle = 0;
    }
    if (m_db)
        m_db->removeTransaction(this);
}

void TIBTransaction::setDefaultDatabase(TIBDatabase* db)
{
    // Setting the same database again is accepted even during an active transaction, because this
    // test comes first.
    if (m_db == db)
        return;
    if (InTransaction())
        throw EIBClientError(QStringLiteral("Cannot change the database of an active transaction"));
    if (m_db)
        m_db->removeTransaction(this);
    m_db = db;
    if (db)
        db->addTransaction(this);
}

QByteArray TIBTransaction::tpb() const
{
    QByteArray block;
    if (Params.isEmpty())
        return block; // the engine's defaults
    // The version byte must lead the block. With read_committed, rec_version and nowait the result
    // is four bytes: the version and one per parameter, in list order.
    block.append(static_cast<char>(isc_tpb_version3));
    for (const QString& p : Params)
        block.append(tpbByte(p));
    return block;
}

void TIBTransaction::StartTransaction()
{
    if (InTransaction())
        throw EIBClientError(QStringLiteral("Transaction is active"));
    if (!m_db)
        throw EIBClientError(QStringLiteral("Transaction has no database"));
    // Connect on first use, as datasets do (also after a lost connection was dropped).
    if (!m_db->Connected())
        m_db->Open();
    const QByteArray block = tpb();
    ISC_STATUS_ARRAY status {};
    // Received in a local, so m_handle changes only after a successful start.
    FbHandle h = 0;
    isc_start_transaction(status, &h, 1, m_db->handle(), static_cast<unsigned short>(block.size()),
        block.isEmpty() ? nullptr : block.constData());
    if (failed(status))
        IBRaiseStatus(status, m_db);
    m_handle = h;
}

void TIBTransaction::Commit()
{
    if (!InTransaction())
        throw EIBClientError(QStringLiteral("Transaction is not active"));
    // Datasets close before the outcome is known, so their rows are gone even if the commit fails.
    closeDataSets();
    ISC_STATUS_ARRAY status {};
    isc_commit_transaction(status, &m_handle);
    if (failed(status))
        IBRaiseStatus(status, m_db);
    // Reached only on success. After an ordinary failure the handle is kept, so the caller can
    // still roll back.
    m_handle = 0;
}

void TIBTransaction::Rollback()
{
    if (!InTransaction())
        throw EIBClientError(QStringLiteral("Transaction is not active"));
    closeDataSets();
    ISC_STATUS_ARRAY status {};
    isc_rollback_transaction(status, &m_handle);
    if (failed(status))
        IBRaiseStatus(status, m_db);
    m_handle = 0;
}

void TIBTransaction::addDataSet(TDataSet* ds)
{
    // Drops entries of destroyed datasets so the list does not keep growing; the search below
    // keeps a reopened query from being listed twice.
    std::erase_if(m_dataSets, [](const QPointer<TDataSet>& p) { return !p; });
    if (std::find(m_dataSets.begin(), m_dataSets.end(), ds) == m_dataSets.end())
        m_dataSets.emplace_back(ds);
}

void TIBTransaction::closeDataSets()
{
    // The list is emptied before any Close runs, so the loop walks a local copy that changes to
    // m_dataSets cannot disturb.
    auto sets = std::move(m_dataSets);
    m_dataSets.clear();
    for (const auto& ds : sets)
        if (ds)
            ds->Close();
}
