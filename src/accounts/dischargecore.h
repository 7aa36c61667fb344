#pragma once

// Discharge notices and the clearance of a patient for discharge, without
// widgets: what the notice list, the clearance window and the main window's
// poll send, and the one clearance save.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QString>

namespace lab::accounts {

// Every notice addressed to the workstation user (Lab_LoadDischargeNotice).
db::Recordset LoadDischargeNotices(db::Connection& c, const QString& windowsUser);
// How many of them are still open (Lab_LoadDischargeNoticeCount).
int OpenDischargeNoticeCount(db::Connection& c, const QString& windowsUser);
// The notice of one admission, at most one row (Lab_LoadDischargeNoticePatient).
db::Recordset LoadDischargeNoticePatient(db::Connection& c, const QString& idNum, const QString& windowsUser);

// A date and time as the notice windows show it: "MM/dd/yyyy hh:mm AM";
// empty for a null date.
QString noticeDateText(const QDateTime& when);

// The admission still has laboratory requests waiting (Lab_CheckWithPending).
bool HasPendingRequests(db::Connection& c, const QString& idNum);

enum class ClearOutcome { Cleared, WithPending };

// Clears the admission's open notice: refused (WithPending) while requests
// wait, else the clearance and its log line "CLEARED PATIENT <admission>"
// are one transaction. The remarks keep at most 30 characters, apostrophes
// turned into back-quotes. A notice that another workstation cleared
// meanwhile throws DbError and nothing is written.
ClearOutcome ClearPatientForDischarge(db::Connection& c, const QString& idNum, const QString& employeeCode,
                                      const QString& remarks, const QString& windowsUser);

} // namespace lab::accounts
