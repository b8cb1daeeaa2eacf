/*
 * Writes a duration in at most two units, cutting off the remainder instead of rounding it.
 */
#include "common/Duracao.h"

#include <algorithm>

namespace
{
QString doisDigitos(qint64 v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
} // namespace

QString TextoDuracao(qint64 iSegundos)
{
    const qint64 s = std::max<qint64>(iSegundos, 0);
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min %2 s").arg(s / 60).arg(doisDigitos(s % 60));
    if (s < 86400)
        return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(doisDigitos(s % 3600 / 60));
    // 90061 s: 90061 / 86400 is 1, the remaining 3661 / 3600 is 1, giving "1 d 01 h".
    return QStringLiteral("%1 d %2 h").arg(s / 86400).arg(doisDigitos(s % 86400 / 3600));
}
