/*
 * Turns dates and times into the fixed texts the dialogs hand on, and reads the names of the
 * report sections.
 */
#include "reports/reportdialogtext.h"

#include <QLocale>

namespace lab::reports {

// An invalid date gives an empty text.
QString reportDateText(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }

QString reportTimeText(const QTime& t)
{
    // The C locale keeps "AM"/"PM" in English whatever the workstation's language.
    return QLocale::c().toString(t, QStringLiteral("hh:mm AP"));
}

QString reportDateTimeText(const QDateTime& dt) { return reportDateText(dt.date()) + QLatin1Char(' ') + reportTimeText(dt.time()); }

// The names keep the query's Code order; an empty table gives an empty list.
QStringList readReportSections(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral("select SectionName from  Laboratory..tblabRFsections order by Code"));
    QStringList names;
    names.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        names << rs.row(r).text(QStringLiteral("SectionName"));
    return names;
}

} // namespace lab::reports
