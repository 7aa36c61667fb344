#include "charging/posting/sendforpayment.h"
#include "catalogue/clsloadexam.h"
#include "charging/posting/stationrevoke.h"
#include "charging/posting/workslip.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

namespace lab::posting {

PostingResult SendForPayment(db::Connection& c, const SendForPaymentHeader& h, const QList<PostingLine>& lines)
{
    PostingResult result;
    bool any = false;
    for (const PostingLine& l : lines)
        any = any || !l.examCode.trimmed().isEmpty();
    if (!any) {
        result.message = noEntriesMessage();
        result.title = noEntriesTitle();
        return result;
    }
    try {
        const ChargeSlipScheme scheme =
            charging::numberingScheme(charging::ChargingWindow::SendForPayment, {false, useInvoiceFormat(c)}).scheme;
        result.refNum = drawChargeSlipNumber(c, scheme, h.employeeCode, h.idNum);
        result.requestDate = c.serverNow();
        clsLoadExam exam(c.shared_from_this());
        QList<WorkSlipLine> slip;
        db::Transaction tx(c);
        for (int i = 0; i < lines.size(); ++i) {
            const PostingLine& l = lines.at(i);
            const QString code = l.examCode.trimmed();
            if (code.isEmpty())
                continue;
            exam.LoadExam(code);
            revokeStationLine(c, h.idNum, RevokeLine{code, l.stationRequestNum}, result.requestDate, h.employeeCode, QStringLiteral("FOR PAYMENT"));
            bool ok = false;
            const Money quantity = Money::fromText(l.quantity.trimmed(), &ok);
            AssessmentEntryValues v;
            v.lastName = h.patientName;
            v.examCode = code;
            v.amount = l.amount;
            v.employeeCode = h.employeeCode;
            v.date = result.requestDate;
            v.position = i + 1;
            v.quantity = ok ? quantity.toDouble() : 0;
            v.doctorCode = h.doctorId;
            v.specimenCode = l.specimenId;
            v.stat = l.stat ? QStringLiteral("Y") : QStringLiteral("N");
            v.transplant = QString::number(h.transplant);
            v.dialysis = QString::number(h.dialysis);
            v.hospNum = h.hospNum;
            v.assessNum = result.refNum;
            v.idNum = h.idNum;
            v.doctorName = h.doctorName;
            v.barcode = barcodeText(c, exam.Found() ? exam.SectionID() : QString(), result.refNum, l.specimenId);
            v.remarks = h.remarks;
            const ProcedureCall call = SaveAssessmentEntry(v);
            c.call(call.routine, call.args);
            slip << WorkSlipLine{code, l.description, l.quantity.trimmed(), l.amount, l.remarks};
            result.postedExams << code;
        }
        writeChargeSlipWorkRows(c, h.employeeCode, slip);
        LogUserUpdate(c, h.employeeCode, QStringLiteral("SEND FOR PAYMENT ") + result.refNum);
        tx.commit();
    } catch (const db::DbError& e) {
        // The description says what failed, a lost station line included
        // ("This request has been PROCESSED!").
        result.outcome = PostingResult::Failed;
        result.message = e.description();
        result.postedExams.clear();
        return result;
    }
    result.outcome = PostingResult::Posted;
    return result;
}

} // namespace lab::posting
