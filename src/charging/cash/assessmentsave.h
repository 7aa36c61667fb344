#pragma once

// The save of a cash assessment from the window's lines: the check of the
// lines, the number, then in one transaction the signed-in user's
// request-form rows (when the set-up prints the request form), one item row
// per line and one fee row per line with a reader, and the log line
// "SAVED ASSESSMENT " + number. Nothing of a failed save stays; the number
// drawn is not given back. An assessment without lines is refused before a
// number is drawn.

#include "charging/cash/assessmententry.h"
#include "charging/cash/assessmentpatient.h"
#include "charging/posting/assessmentwriter.h"
#include "charging/posting/chargeslipposting.h"
#include "platform/db/connection.h"
#include "session/sharedroutines.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lab::cash {

// What every row of the assessment carries (the name box as it stands, the
// doctor's name and the remarks as typed, the list positions, the "Forward
// Result to OP-SERVICE" flag); the save fills in the number, the date and
// the charging employee.
struct AssessmentHeader : posting::AssessmentRowHeader {
    PatientKind kind = PatientKind::WalkIn;
    QString signedInEmployee;  // request-form rows
    QString chargingEmployee;  // item and fee rows, log line; empty: the signed-in user
    bool requestFormRows = false;
    QString charging() const { return chargingEmployee.isEmpty() ? signedInEmployee : chargingEmployee; }
};

struct AssessmentSaveResult {
    enum Outcome { Saved, Refused, Failed };
    Outcome outcome = Refused;
    QString number;         // drawn (also after a failure: a gap)
    QString lastSectionId;  // the section of the last line written
    QString message;
    QString title;
    bool saved() const { return outcome == Saved; }
};

// "Please fill-in valid Exam Codes." / "Invalid Exam Code".
QString invalidExamCodesMessage();
QString invalidExamCodesTitle();
// "Unable to Save Data!" / "Save Error".
QString unableToSaveMessage();
QString unableToSaveTitle();
// "There are no exams to assess." / "Incomplete entry".
QString noLinesMessage();

// The first line whose code or amount is not a number; -1 when all are.
int invalidExamLine(const QList<AssessmentLine>& lines);

// Draws the assessment's number: under the invoice format an out-patient's
// from the out-patient series ("LB1"), a confined patient's from the
// confined series ("LB2"); a walk-in's, and every one without the invoice
// format, "LB" + the assessment counter.
QString drawAssessmentNumber(db::Connection& c, PatientKind kind, bool invoiceFormat, const QString& employeeCode);

// The statements of the save, in order, for the number and the server's
// date; lastSectionId answers the section of the last line.
QList<ProcedureCall> assessmentCalls(db::Connection& c, const AssessmentHeader& h, const QList<AssessmentLine>& lines,
                                     const QString& number, const QDateTime& serverDate, QString* lastSectionId = nullptr);

// The whole save. Outside any transaction.
AssessmentSaveResult saveAssessment(db::Connection& c, const AssessmentHeader& h, const QList<AssessmentLine>& lines,
                                    bool invoiceFormat);

// Posts the paid assessment's lines under a new number, whole or not at all;
// a receipt with nothing left to take up is refused.
posting::PostingResult postPaidAssessment(db::Connection& c, const AssessmentHeader& h, const QList<AssessmentLine>& lines,
                                          const QString& orNumber, bool invoiceFormat);

} // namespace lab::cash
