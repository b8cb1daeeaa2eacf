#include "database/ErrosBanco.h"
#include "database/IBX.h"

#include <ibase.h>
#include <iberror.h>
#include <type_traits>

static_assert(std::is_same_v<FB_API_HANDLE, FbHandle>, "FbHandle must match the client library");
static_assert(std::is_same_v<ISC_STATUS, intptr_t>, "ISC_STATUS must be intptr_t");

namespace
{

// Walks the clusters of a status vector and tells whether any error code in it
// says the connection is lost.
bool mentionsConnectionLoss(const ISC_STATUS* status)
{
    const ISC_STATUS* p = status;
    while (*p != isc_arg_end) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_cstring)
            ++p; // length, then pointer
        if (kind == isc_arg_gds
            && ClassificarErroBanco(int32_t(value)) == TipoErroBanco::LinkPerdido)
            return true;
    }
    return false;
}

} // namespace

QString IBStatusMessage(const intptr_t* status, TIBDatabase* db)
{
    QStringList lines;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        const QString line = db ? db->decode(buf, qstrlen(buf)) : QString::fromLatin1(buf);
        lines << line;
    }
    QString message = lines.join(QStringLiteral("\r\n"));
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    return message;
}

void IBRaiseStatus(const intptr_t* status, TIBDatabase* db)
{
    const ISC_STATUS code = status[1];
    const auto sqlCode = static_cast<int32_t>(isc_sqlcode(status));
    // Build the message before dropping anything: interpreting needs no handle.
    const QString message = IBStatusMessage(status, db);
    if (db && mentionsConnectionLoss(status))
        db->dropDeadAttachment();
    if (sqlCode == -551)
        throw EIBInterBaseRoleError(message, sqlCode, static_cast<int32_t>(code));
    throw EIBInterBaseError(message, sqlCode, static_cast<int32_t>(code));
}
