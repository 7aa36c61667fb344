// What every report source shares: the period of a report's two dates and
// the patient group of a line.
#pragma once

#include "databases/requestrules.h"
#include "platform/core/money.h"
#include "platform/db/procedures.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <functional>

namespace lab::databases {

// The period [from, to) of a report's two dates. An end at midnight means its
// whole day; an end with a time of day includes its minute (11:59 PM reaches
// the end of the day). An empty date leaves that side open; a date that is
// not one or lies outside 1900 to 2100 is refused in words.
struct ReportPeriod {
    QDateTime from;
    QDateTime to;
};

inline ReportPeriod reportPeriodOf(const db::ProcArgs& a, int startArg, int endArg)
{
    ReportPeriod p;
    // A date that cannot be read, or one outside the calendar, is refused
    // (never read as an open side).
    p.from = a.dateTime(startArg, QStringLiteral("start date"));
    const QDateTime end = a.dateTime(endArg, QStringLiteral("end date"));
    if (end.isValid()) {
        if (end.time() == QTime(0, 0))
            p.to = QDateTime(end.date().addDays(1), QTime(0, 0));
        else
            p.to = QDateTime(end.date(), QTime(end.time().hour(), end.time().minute())).addSecs(60);
    }
    return p;
}

// " AND column >= ? AND column < ?" for the sides the period has, with their
// values appended to params.
inline QString reportPeriodCondition(const QString& column, const ReportPeriod& p, QVariantList& params)
{
    QString w;
    if (p.from.isValid()) {
        w += QStringLiteral(" AND ") + column + QStringLiteral(" >= ?");
        params << p.from;
    }
    if (p.to.isValid()) {
        w += QStringLiteral(" AND ") + column + QStringLiteral(" < ?");
        params << p.to;
    }
    return w;
}

// The patient group of a line, one rule for every report: CASH for a line
// against an official receipt, IN for an admission, ER for an emergency-room
// registration, OUT for any other registration.
inline QString patientGroup(const QString& idNum, const QString& orNum, bool er)
{
    if (!orNum.trimmed().isEmpty())
        return QStringLiteral("CASH");
    if (isInPatientId(idNum))
        return QStringLiteral("IN");
    return er ? QStringLiteral("ER") : QStringLiteral("OUT");
}

// The patient's name of a line, "LAST, FIRST MIDDLE": from the patient
// master (alias pm), else the walk-in record (alias cp), else the fallback
// SQL expression.
inline QString reportPatientNameSql(const QString& fallback)
{
    return QStringLiteral("COALESCE(pm.LastName || ', ' || pm.FirstName || COALESCE(' ' || NULLIF(pm.MiddleName, ''), ''), "
                          "cp.LastName || ', ' || cp.FirstName || COALESCE(' ' || NULLIF(cp.MiddleName, ''), ''), %1) AS PatientName")
        .arg(fallback);
}

// The charged lines of the laboratory master that match `where` (a text of
// " AND ..." conditions over the aliases m the master line, e the exam, sec
// its section, g its result, n its station line), each as its raw row and as
// the request source's columns (Lab_ReportRequestLines), in no set order.
// The raw row also offers e.DivisionCode and m.ORNum.
void forEachReportMasterLine(db::Connection& c, const QString& where, const QVariantList& params,
                             const std::function<void(const db::Row&, const QVariantList&)>& each);
// The position of a column of the request source ("StatusText"), -1 if none.
int reportSourceColumn(const char* name);

// What a charged line is billed as, the item and its name: a member of a
// profile by its profile (the bill carries the profile as one line, its
// amount on it), any other line by its exam. Every print-out that names
// what was charged or taken back names it so.
struct BilledItem {
    QString item;
    QString name;
};
inline BilledItem billedItem(const QString& item, const QString& exam, const QString& profile, const QString& profileName)
{
    if (profile.trimmed().isEmpty())
        return {item.trimmed(), exam};
    return {profile.trimmed(), profileName.trimmed().isEmpty() ? profile.trimmed() : profileName};
}

// Charged lines gathered by what they are billed as (billedItem), in the
// order first charged: a profile's members make one line, its amount theirs
// together and its quantity the times its first member was charged, for a
// print-out of a slip that has no bill line to read.
struct ChargedLine {
    QString item, exam, profile, profileName;
    QVariant quantity;
    Money amount;
};
struct BilledLine {
    BilledItem billed;
    QString firstMember;
    Money quantity;        // in hundredths, as quantities are kept
    Money amount;
    QList<int> lines;      // the indexes of its charged lines
};
inline QList<BilledLine> billedLines(const QList<ChargedLine>& charged)
{
    QList<BilledLine> out;
    for (int i = 0; i < charged.size(); ++i) {
        const ChargedLine& l = charged.at(i);
        const BilledItem billed = billedItem(l.item, l.exam, l.profile, l.profileName);
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const BilledLine& b) { return b.billed.item.compare(billed.item, Qt::CaseInsensitive) == 0; });
        if (it == out.end())
            it = out.insert(out.end(), BilledLine{billed, l.item.trimmed(), {}, {}, {}});
        if (l.item.trimmed().compare(it->firstMember, Qt::CaseInsensitive) == 0)
            it->quantity += Money::fromVariant(l.quantity);
        it->amount += l.amount;
        it->lines << i;
    }
    return out;
}
// A quantity kept in hundredths as it prints: whole, or with its decimals.
inline QVariant quantityOf(const Money& hundredths)
{
    return hundredths.cents() % 100 == 0 ? QVariant(qlonglong(hundredths.cents() / 100)) : QVariant::fromValue(hundredths);
}

} // namespace lab::databases
