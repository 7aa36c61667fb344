#pragma once

#include "platform/db/connection.h"

#include <QTime>
#include <optional>

namespace lab::mastertables {

// A time of day as turnaround settings keep it: "08:30 PM".
QString timeOfDayText(const QTime& t);
// The time of such a text; an invalid time for an empty or unreadable one.
QTime parseTimeOfDay(const QString& text);

// Only digits pass the hour and minute boxes (Backspace is handled apart).
bool isTatDigit(QChar ch);

struct TatSetting {
    QString inHours;
    QString inMinutes;
    QString outHours;
    QString outMinutes;
    QString cutoff;        // "hh:mm AM" or empty
    QString resultCutoff;  // "hh:mm AM" or empty
    bool active = true;
};

// The stored setting of an exam, or nothing.
std::optional<TatSetting> loadTat(db::Connection& c, const QString& examCode);

// Whether the exam catalogue holds the exam code.
bool examExists(db::Connection& c, const QString& examCode);

enum class TatSaveResult { Saved, NoExam, UnknownExam };

// Saves the setting of an exam that the catalogue holds. Throws DbError when
// the database refuses.
TatSaveResult saveTat(db::Connection& c, const QString& examCode, const TatSetting& s, const QString& employeeCode);

} // namespace lab::mastertables
