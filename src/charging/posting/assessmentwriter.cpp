/*
 * Turns the lines of an assessment into rows, the rows into procedure calls, and runs the calls
 * with a closing log entry in one transaction. assessmentRows touches no database; both forms of
 * writeAssessment end in the one that takes calls.
 */
#include "charging/posting/assessmentwriter.h"
#include "platform/db/transaction.h"

namespace lab::posting {

QList<AssessmentEntryValues> assessmentRows(const AssessmentRowHeader& h, const QList<std::optional<AssessmentItem>>& lines)
{
    QList<AssessmentEntryValues> rows;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i))
            continue;
        const AssessmentItem& l = *lines.at(i);
        // A fresh value for each line keeps the fee-row flag and revenue id from leaking into the
        // next line.
        AssessmentEntryValues v;
        v.lastName = h.patientName;
        v.examCode = l.code;
        v.amount = l.amount;
        v.employeeCode = h.employeeCode;
        v.date = h.date;
        v.position = i;
        v.quantity = l.quantity;
        v.doctorCode = h.doctorCode;
        v.specimenCode = l.specimenId;
        v.stat = l.stat;
        v.transplant = QString::number(h.transplant);
        v.dialysis = QString::number(h.dialysis);
        v.hospNum = h.hospNum;
        v.assessNum = h.number;
        v.idNum = h.idNum;
        v.doctorName = h.doctorName;
        v.readerCode = l.readerCode;
        v.readerFee = l.fee;
        v.serviceFlag = h.service;
        v.barcode = l.barcode;
        v.remarks = h.remarks;
        v.packageCode = h.packageCode;
        rows << v;
        if (!l.readerCode.trimmed().isEmpty()) {
            // The item row is already stored as a copy, so changing v leaves it alone; the fee row
            // repeats its other values, position included.
            v.readerFeeRow = true;
            v.revenueId = l.readerRevenueId;
            rows << v;
        }
    }
    return rows;
}

void writeAssessment(db::Connection& c, const QList<AssessmentEntryValues>& rows, const QString& employeeCode,
                     const QString& logRemark)
{
    QList<ProcedureCall> calls;
    for (const AssessmentEntryValues& v : rows)
        calls << SaveAssessmentEntry(v);
    writeAssessment(c, calls, employeeCode, logRemark);
}

void writeAssessment(db::Connection& c, const QList<ProcedureCall>& calls, const QString& employeeCode, const QString& logRemark)
{
    db::Transaction tx(c);
    for (const ProcedureCall& call : calls)
        c.call(call.routine, call.args);
    // Logged before the commit, so the log entry and the rows are kept or dropped together.
    LogUserUpdate(c, employeeCode, logRemark);
    tx.commit();
}

} // namespace lab::posting
