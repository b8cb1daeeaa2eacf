/*
 * Keeps a whole query result in memory and walks it with a row index, so reading needs no server.
 * setResult loads names and rows and goes to the first row; First, Last and Next then move the
 * index. The field readers get the current row's cell through value and convert it, and Close
 * empties everything.
 */
#include "common/IntegerText.h"
#include "database/IBX.h"

#include <cmath>

void TDataSet::Close()
{
    m_active = false;
    m_eof = true;
    m_cursor = 0;
    m_fieldNames.clear();
    m_rows.clear();
}

void TDataSet::setResult(QStringList fieldNames, std::vector<std::vector<QVariant>> rows)
{
    m_fieldNames = std::move(fieldNames);
    m_rows = std::move(rows);
    m_active = true;
    First();
}

void TDataSet::First()
{
    m_cursor = 0;
    m_eof = m_rows.empty();
}

void TDataSet::Last()
{
    m_cursor = m_rows.empty() ? 0 : static_cast<int>(m_rows.size()) - 1;
    m_eof = m_rows.empty();
}

void TDataSet::Next()
{
    // With three rows the cursor goes 0, 1, 2; the third call only sets m_eof and stays on the
    // last row, so the index remains valid.
    if (m_cursor + 1 < static_cast<int>(m_rows.size()))
        ++m_cursor;
    else
        m_eof = true;
}

const QVariant& TDataSet::value(const QString& name) const
{
    const qsizetype col = m_fieldNames.indexOf(name);
    // Checked before the empty case, so an unknown name throws even when there are no rows.
    if (col < 0)
        throw Exception(QStringLiteral("Field '%1' not found").arg(name));
    static const QVariant null;
    if (m_rows.empty())
        return null;
    return m_rows[static_cast<size_t>(m_cursor)][static_cast<size_t>(col)];
}

bool TDataSet::FieldIsNull(const QString& name) const
{
    return value(name).isNull();
}

QString TDataSet::FieldAsString(const QString& name) const
{
    const QVariant& v = value(name);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

int32_t TDataSet::FieldAsInteger(const QString& name) const
{
    const QVariant& v = value(name);
    if (v.isNull())
        return 0;
    const auto outOfRange = [&v]() {
        return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    };
    switch (v.typeId()) {
    case QMetaType::LongLong: {
        const qint64 n = v.toLongLong();
        if (n < INT32_MIN || n > INT32_MAX)
            throw outOfRange();
        return static_cast<int32_t>(n);
    }
    case QMetaType::Double: {
        // Halves round away from zero: 2.5 gives 3. The negated range test also refuses NaN.
        const double d = std::round(v.toDouble());
        if (!(d >= INT32_MIN && d <= INT32_MAX))
            throw outOfRange();
        return static_cast<int32_t>(d);
    }
    default:
        return StrToInt(v.toString());
    }
}
