#pragma once

// The one writer of an unpaid assessment (the cash assessment, the package
// assessment and the ward's send for payment): its item rows
// (LAB_AssessmentEntry, built by SaveAssessmentEntry) and the user-action
// log line, in one transaction. The caller has drawn the number before; a
// failure rolls everything back and reaches the caller as DbError, and the
// number is not given back.

#include "platform/core/money.h"
#include "platform/db/connection.h"
#include "session/sharedroutines.h"

#include <QList>
#include <QVariant>
#include <optional>

namespace lab::posting {

// What every row of one assessment carries. Every member of these two
// structs has its default, so that a writer names only what its window
// sends.
struct AssessmentRowHeader {
    QString patientName{};
    QString employeeCode{};  // the charging employee
    QVariant date{};         // the entry's date (and time)
    QString doctorCode{};
    int transplant = 0;      // list positions
    int dialysis = 0;
    QString hospNum{};
    QString number{};        // the assessment number drawn
    QString idNum{};
    QString doctorName{};
    int service = 0;         // "Forward Result to OP-SERVICE": 1 or 0
    QString remarks{};
    QString packageCode{};   // the package deal the items belong to, if any
};

// One line of an assessment as its window lists it.
struct AssessmentItem {
    QString code{};
    Money amount{};
    qint64 quantity = 1;        // whole units, written exactly
    QString specimenId{};
    QString stat{};             // "Y" or "N"; empty where the window sends none (a package member)
    QString readerCode{};       // set: the reader's fee row follows the item
    Money fee{};
    QString readerRevenueId{};
    QString barcode{};
};

// The rows of an assessment's lines. Every writer numbers its lines the same
// way, from 0 in the window's order: a line left out (none) keeps its
// number, so the stored numbers show where each line stood and sort the
// print-outs in the window's order. A line with a reader is followed by his
// fee row under the same number.
QList<AssessmentEntryValues> assessmentRows(const AssessmentRowHeader& h, const QList<std::optional<AssessmentItem>>& lines);

void writeAssessment(db::Connection& c, const QList<AssessmentEntryValues>& rows, const QString& employeeCode,
                     const QString& logRemark);
// The same with every statement of the save in order (request-form rows,
// item and fee rows), for savers that write more than the items.
void writeAssessment(db::Connection& c, const QList<ProcedureCall>& calls, const QString& employeeCode, const QString& logRemark);

} // namespace lab::posting
