/*
 * Keeps a query result in memory and turns its variants into text, numbers, dates and flags. A Row
 * is a light handle, a pointer to its recordset and a row index, so the recordset must outlive it
 * and stay at the same address. Reading by field name goes from Row::value() through
 * requireColumn() to the stored variant, which the typed readers then convert. An unknown field
 * name ends in a DbError, while a text that is no date or number ends in an invalid date or 0.
 */
#include "platform/db/recordset.h"
#include "platform/db/dberror.h"

namespace lab::db {

// The rows are taken as they come. Short ones are not filled up here as appendRow() does, so the
// caller must pass full rows.
Recordset::Recordset(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

// Scans from the left, so of two columns with the same name the first answers. Code that reads
// many rows can look the index up once and use the readers that take a column number.
int Recordset::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Recordset::requireColumn(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("The recordset has no field named '%1'.").arg(name));
    return i;
}

Row Recordset::row(int i) const
{
    // The check stands here because Row::value() uses its index unchecked. first() relies on it
    // too: on an empty recordset it asks for row 0 and gets this error.
    if (i < 0 || i >= m_rows.size())
        throw DbError(QStringLiteral("Either BOF or EOF is True: the recordset has no row %1.").arg(i));
    return Row(this, i);
}

void Recordset::appendRow(const QVariantList& values)
{
    QVariantList v = values;
    // Missing values become invalid variants, which read as NULL: two values for three columns
    // gain one. Surplus values are kept and can be read by column number.
    while (v.size() < m_columns.size())
        v.append(QVariant());
    m_rows.append(v);
}

QString variantToText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString(QLatin1String(""));
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 gives "0.3"; from 1e15 up the
    // 'g' form turns to an exponent, "1e+15".
    case QMetaType::Double: {
        // 12.5 rather than 12.500000000001
        return QString::number(v.toDouble(), 'g', 15);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        if (v.userType() == qMetaTypeId<Money>())
            return v.value<Money>().toString();
        return v.toString();
    }
}

QDateTime variantToDateTime(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return QDateTime();
    // The form the connection stores (see Connection), read by hand: the
    // general parser costs several times more, which a report of many
    // thousand lines feels.
    if (s.size() == 19 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-') && s[10] == QLatin1Char(' ') && s[13] == QLatin1Char(':')
        && s[16] == QLatin1Char(':')) {
        // Reads digits at fixed places: for "2024-03-07 10:15:00", number(5, 2) goes from 0 to 0 *
        // 10 + 3 = 3, the month.
        const auto number = [&](int from, int length) {
            int n = 0;
            for (int i = from; i < from + length; ++i) {
                const char16_t ch = s[i].unicode();
                if (ch < u'0' || ch > u'9')
                    return -1;
                n = n * 10 + (ch - u'0');
            }
            return n;
        };
        const QDate d(number(0, 4), number(5, 2), number(8, 2));
        const QTime t(number(11, 2), number(14, 2), number(17, 2));
        if (d.isValid() && t.isValid()) {
            const QDateTime dt(d, t);
            if (dt.isValid())
                return dt;
        }
    }
    // A format has to fit the whole text, so a short one cannot cut off a longer text. With
    // slashes the month comes first: "03/04/2024" is 4 March.
    for (const char* fmt : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                            "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd hh:mm", "MM/dd/yyyy hh:mm:ss",
                            "MM/dd/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    return QDateTime();
}

bool variantToFlag(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    // Other types are judged by their text, so the text "2" is false although the number 2 is
    // true.
    default: {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("y")
            || s == QLatin1String("yes") || s == QLatin1String("-1");
    }
    }
}

QVariant Row::value(const QString& field) const
{
    return m_rs->rawRow(m_index).at(m_rs->requireColumn(field));
}

QVariant Row::value(int column) const
{
    const QVariantList& r = m_rs->rawRow(m_index);
    if (column < 0 || column >= r.size())
        throw DbError(QStringLiteral("The recordset has no column %1.").arg(column));
    return r.at(column);
}

bool Row::isNull(const QString& field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

QString Row::text(const QString& field) const { return variantToText(value(field)); }
QString Row::text(int column) const { return variantToText(value(column)); }

qint64 Row::integer(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull()) return 0;
    // A fraction is cut toward zero, 2.9 to 2, where toLongLong() on the variant would round.
    if (v.typeId() == QMetaType::Double) return qint64(v.toDouble());
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok) return i;
    // A text such as "12.50" fails as a whole number, so it goes through double and gives 12; a
    // text that is no number gives 0.
    return qint64(v.toString().trimmed().toDouble());
}

double Row::number(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

Money Row::money(const QString& field) const { return Money::fromVariant(value(field)); }
QDateTime Row::dateTime(const QString& field) const { return variantToDateTime(value(field)); }
QDate Row::date(const QString& field) const
{
    // A date or a date and time is read as it stands: a local date and time
    // built only to be taken apart asks the system for its time zone.
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return variantToDateTime(v).date();
}
bool Row::flag(const QString& field) const { return variantToFlag(value(field)); }

} // namespace lab::db
