#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace lab::mastertables {

// The weekday list: each entry is the day's name, 70 blanks and its code
// ("Sunday" "1" … "Saturday" "7").
QStringList weekdayEntries();
QString weekdayCode(const QString& entry);  // its last two characters, blanks removed
QString weekdayName(const QString& entry);  // its first ten characters, blanks removed

struct ScheduleTexts {
    QString codes;  // "|2|4|6"
    QString names;  // "|Monday|Wednesday|Friday"
};
// Built from the marked entries, in list order.
ScheduleTexts scheduleTexts(const QStringList& entries, const QList<bool>& marked);

// The weekday codes of a stored schedule text ("|1|3" → {"1", "3"}).
QSet<QString> scheduleCodes(const QString& dateCode);

// The stored schedule code text of a doctor ("" when none).
QString storedSchedule(db::Connection& c, const QString& doctorCode);

enum class PathoSaveResult { Saved, NoDoctor, Taken };

// Saves the doctor's weekdays when no other doctor holds any of them.
// Throws DbError when the database refuses.
PathoSaveResult saveDefaultPathologist(db::Connection& c, const QString& doctorCode, const ScheduleTexts& t);

// Where a doctor's scanned signature lies: <program folder>/Pictures/<name
// as shown><code>.jpg.
QString signaturePicturePath(const QString& programFolder, const QString& doctorName, const QString& doctorCode);

} // namespace lab::mastertables
