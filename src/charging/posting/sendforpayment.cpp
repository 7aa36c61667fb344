/*
 * Turns a ward slip into an unpaid assessment under one new number. A slip without exam codes is
 * refused first; then the number and the server's date are taken, since the header shared by the
 * assessment rows needs both. Inside one transaction the loop revokes station lines and collects
 * the items, after which the assessment rows, the work slip and the log line are written. A
 * DbError at any step becomes a Failed result, so callers must look at the outcome.
 */
#include "charging/posting/sendforpayment.h"
#include "charging/posting/numberingscheme.h"
#include "catalogue/clsloadexam.h"
#include "charging/posting/assessmentwriter.h"
#include "charging/posting/stationrevoke.h"
#include "charging/posting/workslip.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

namespace lab::posting {

PostingResult SendForPayment(db::Connection& c, const SendForPaymentHeader& h, const QList<PostingLine>& lines)
{
    PostingResult result;
    // A code of blanks counts as no code, the same test the loop below uses to leave a line out.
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
            numberingScheme(charging::ChargingWindow::SendForPayment, {false, useInvoiceFormat(c)}).scheme;
        result.refNum = drawChargeSlipNumber(c, scheme, h.employeeCode, h.idNum);
        result.requestDate = c.serverNow();
        const AssessmentRowHeader rh{.patientName = h.patientName, .employeeCode = h.employeeCode, .date = result.requestDate,
                                     .doctorCode = h.doctorId, .transplant = h.transplant, .dialysis = h.dialysis, .hospNum = h.hospNum,
                                     .number = result.refNum, .idNum = h.idNum, .doctorName = h.doctorName, .remarks = h.remarks};
        clsLoadExam exam(c.shared_from_this());
        QList<WorkSlipLine> slip;
        QList<std::optional<AssessmentItem>> items;
        db::Transaction tx(c);
        for (const PostingLine& l : lines) {
            const QString code = l.examCode.trimmed();
            if (code.isEmpty()) {
                // The empty entry keeps later lines at their own positions: for the lines A,
                // blank, B the list holds A, nothing, B, so B stays at position 2 and does not
                // move up to 1.
                items << std::nullopt;
                continue;
            }
            exam.LoadExam(code);
            // Raises DbError when the station line was taken or revoked meanwhile, which abandons
            // the whole slip and not just this line.
            revokeStationLine(c, h.idNum, RevokeLine{code, l.stationRequestNum}, result.requestDate, h.employeeCode, QStringLiteral("FOR PAYMENT"));
            // An exam the catalogue does not have still gets its item; only its barcode is made
            // with an empty section.
            items << AssessmentItem{.code = code, .amount = l.amount, .quantity = l.quantity, .specimenId = l.specimenId,
                                    .stat = l.stat ? QStringLiteral("Y") : QStringLiteral("N"),
                                    .barcode = barcodeText(c, exam.Found() ? exam.SectionID() : QString(), result.refNum, l.specimenId)};
            slip << WorkSlipLine{code, l.description, databases::Quantity::whole(l.quantity), l.amount, l.remarks};
            result.postedExams << code;
        }
        // Runs after the loop because the positions come from the complete list, empty entries
        // included.
        for (const AssessmentEntryValues& v : assessmentRows(rh, items)) {
            const ProcedureCall call = SaveAssessmentEntry(v);
            c.call(call.routine, call.args);
        }
        writeChargeSlipWorkRows(c, h.employeeCode, slip);
        LogUserUpdate(c, h.employeeCode, QStringLiteral("SEND FOR PAYMENT ") + result.refNum);
        tx.commit();
    } catch (const db::DbError& e) {
        // The description says what failed, a lost station line included
        // ("This request has been PROCESSED!").
        result.outcome = PostingResult::Failed;
        // refNum and requestDate keep whatever was set before the failure; only the exam list is
        // emptied, so that nothing is reported as posted.
        result.message = e.description();
        result.postedExams.clear();
        return result;
    }
    result.outcome = PostingResult::Posted;
    return result;
}

} // namespace lab::posting
