#pragma once

#include "platform/db/textlimits.h"

#include <QDateTimeEdit>

namespace lab::ui {

// Holds a date box to the calendar every save and report keeps (1 Jan 1900
// to 31 Dec 2100): a year typed as 9999 or 0201 cannot be entered at all.
inline void holdToCalendar(QDateTimeEdit* edit)
{
    edit->setDateTimeRange(QDateTime(QDate(db::kFirstYear, 1, 1), QTime(0, 0)), QDateTime(QDate(db::kLastYear, 12, 31), QTime(23, 59, 59)));
}

} // namespace lab::ui
