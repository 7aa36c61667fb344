/*
 * Converts between marked weekdays and the bar-separated texts kept for a doctor. For saving,
 * scheduleTexts builds the texts and saveDefaultPathologist checks and stores them; for showing,
 * storedSchedule reads the code text and scheduleCodes splits it.
 */
#include "mastertables/defaultpathocore.h"
#include "platform/db/transaction.h"

#include <QDir>

namespace lab::mastertables {

QStringList weekdayEntries()
{
    static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    QStringList entries;
    for (int i = 0; i < 7; ++i)
        entries << QLatin1String(days[i]) + QString(70, QLatin1Char(' ')) + QString::number(i + 1);
    return entries;
}

QString weekdayCode(const QString& entry)
{
    // "Sunday" ends in a blank and "1", so the last two characters give "1".
    return entry.right(2).remove(QLatin1Char(' '));
}

QString weekdayName(const QString& entry)
{
    // Ten characters hold the longest name, "Wednesday" with nine, and end well before the code.
    return entry.left(10).remove(QLatin1Char(' '));
}

ScheduleTexts scheduleTexts(const QStringList& entries, const QList<bool>& marked)
{
    ScheduleTexts t;
    // Stops at the shorter list, so entries without a mark count as unmarked.
    for (int i = 0; i < entries.size() && i < marked.size(); ++i) {
        if (!marked.at(i))
            continue;
        // Each day brings its own leading bar: Monday and Wednesday give "|2|4", no day gives an
        // empty text.
        t.codes += QLatin1Char('|') + weekdayCode(entries.at(i));
        t.names += QLatin1Char('|') + weekdayName(entries.at(i));
    }
    return t;
}

QSet<QString> scheduleCodes(const QString& dateCode)
{
    QSet<QString> codes;
    // A text without a bar is not taken as a schedule: "3" gives an empty set, "|3" gives {"3"}.
    if (!dateCode.contains(QLatin1Char('|')))
        return codes;
    for (const QString& part : dateCode.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        codes.insert(part.trimmed());
    return codes;
}

QString storedSchedule(db::Connection& c, const QString& doctorCode)
{
    const db::Recordset rs = c.call(QStringLiteral("LABORATORY..Lab_SearchDefaultPathologist"), {doctorCode});
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("DateCode"));
}

PathoSaveResult saveDefaultPathologist(db::Connection& c, const QString& doctorCode, const ScheduleTexts& t)
{
    if (doctorCode.trimmed().isEmpty())
        return PathoSaveResult::NoDoctor;
    db::Transaction tx(c);
    // The test and the save run in one transaction, so that nothing slips in
    // between them from this connection's point of view.
    const db::Recordset check = c.call(QStringLiteral("LABORATORY..Lab_CheckPatho"), {t.codes, doctorCode});
    // No row or a count of 0 means the days are free; otherwise the return skips the commit.
    if (!check.isEmpty() && check.first().integer(QStringLiteral("DocCount")) > 0)
        return PathoSaveResult::Taken;
    c.call(QStringLiteral("LABORATORY..Lab_SaveDefaultPathologist"), {doctorCode, t.codes, t.names});
    tx.commit();
    return PathoSaveResult::Saved;
}

QString signaturePicturePath(const QString& programFolder, const QString& doctorName, const QString& doctorCode)
{
    return QDir(programFolder).filePath(QStringLiteral("Pictures/") + doctorName + doctorCode + QStringLiteral(".jpg"));
}

} // namespace lab::mastertables
