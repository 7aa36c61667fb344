#pragma once

// The texts that the report dialogs hand to their callers, and the reads
// behind their lists. Dates travel as MM/dd/yyyy whatever the workstation's
// regional settings say, so that a template or procedure always reads the
// same form; a time of day is added as " hh:mm AM" / " hh:mm PM".

#include "platform/db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace lab::reports {

QString reportDateText(const QDate& d);          // 03/05/2024
QString reportTimeText(const QTime& t);          // 02:30 PM
QString reportDateTimeText(const QDateTime& dt);  // 03/05/2024 02:30 PM

// The sections a report can be limited to, by their code: the names of
// Laboratory..tblabRFsections. Throws DbError when the table cannot be read.
QStringList readReportSections(db::Connection& c);

} // namespace lab::reports
