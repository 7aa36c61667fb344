/*
 * Turns a cash assessment's lines into database writes, by two routes. A new assessment goes
 * through saveAssessment, which checks the lines, draws a number, has assessmentCalls build the
 * ordered statements and hands them to posting::writeAssessment. An assessment already paid goes
 * through postPaidAssessment, which reads the receipt again and passes the lines to the
 * charge-slip posting. Both take their numbering from assessmentNumbering, so one set of rules
 * decides the series.
 */
#include "charging/cash/assessmentsave.h"
#include "charging/cash/paidassessment.h"
#include "databases/postingwrites.h"
#include "charging/posting/numberingscheme.h"
#include "charging/posting/chargeslipnumbers.h"
#include "charging/posting/assessmentwriter.h"
#include "charging/posting/chargeslipposting.h"
#include "charging/posting/postingplan.h"
#include "charging/posting/postingpresets.h"
#include "platform/db/dberror.h"

#include <QHash>

namespace lab::cash {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

QString invalidExamCodesMessage() { return L("Please fill-in valid Exam Codes."); }
QString invalidExamCodesTitle() { return L("Invalid Exam Code"); }
QString unableToSaveMessage() { return L("Unable to Save Data!"); }
QString unableToSaveTitle() { return L("Save Error"); }
QString noLinesMessage() { return L("There are no exams to assess."); }

int invalidExamLine(const QList<AssessmentLine>& lines) { return charging::firstInvalidCode(lines); }

// A kind other than Confined or Outpatient is numbered as a walk-in, so a new PatientKind would
// take the walk-in scheme until it gets a branch here.
static posting::Numbering assessmentNumbering(PatientKind kind, bool invoiceFormat)
{
    const posting::CashPatient patient = kind == PatientKind::Confined     ? posting::CashPatient::Confined
                                          : kind == PatientKind::Outpatient ? posting::CashPatient::Outpatient
                                                                            : posting::CashPatient::WalkIn;
    return posting::numberingScheme(charging::ChargingWindow::CashAssessment, {false, invoiceFormat}, patient);
}

QString drawAssessmentNumber(db::Connection& c, PatientKind kind, bool invoiceFormat, const QString& employeeCode)
{
    const posting::Numbering n = assessmentNumbering(kind, invoiceFormat);
    return posting::drawChargeSlipNumber(c, n.scheme, employeeCode, QString(), n.series);
}

// Builds the list without writing: the database calls made here are look-ups (barcode prefixes,
// reader revenue ids), and the returned statements take effect when writeAssessment runs them.
QList<ProcedureCall> assessmentCalls(db::Connection& c, const AssessmentHeader& h, const QList<AssessmentLine>& lines,
                                     const QString& number, const QDateTime& serverDate, QString* lastSectionId)
{
    QList<ProcedureCall> calls;
    calls << ProcedureCall{L("Lab_CleanUp_tbLabRequestForm"), {h.signedInEmployee}};
    // Copying into the base type keeps only the fields shared by the rows; number, date and
    // charging employee are then set on the copy, and the caller's header stays unchanged.
    posting::AssessmentRowHeader rh = h;
    rh.employeeCode = h.charging();
    rh.date = serverDate;
    rh.number = number;
    QList<std::optional<posting::AssessmentItem>> items;
    // One read per section's barcode prefix and one for every reader's
    // revenue: the lines of one assessment share them.
    QHash<QString, QString> prefixOfSection;
    QStringList readers;
    for (const AssessmentLine& l : lines)
        readers << l.readerCode;
    const QHash<QString, QString> revenueOfReader = posting::readerRevenueIds(c, readers);
    for (const AssessmentLine& l : lines) {
        // Surrounding blanks are ignored but case is not: "STAT " gives Y, while "ROUTINE", an
        // empty type or "stat" gives N.
        const QString stat = l.type.trimmed() == L("STAT") ? L("Y") : L("N");
        // Overwritten on each pass, so the last line's section remains; for an empty list the
        // caller's string is untouched.
        if (lastSectionId)
            *lastSectionId = l.sectionId;
        if (h.requestFormRows) {
            databases::RequestFormRow f;
            f.itemId = l.code.trimmed();
            f.specimenId = l.specimenId;
            f.employeeCode = h.signedInEmployee;
            f.sectionId = l.sectionId;
            f.requestType = stat;
            f.userId2 = h.signedInEmployee;
            f.refNum = number.trimmed();
            calls << ProcedureCall{L("Lab_SaveRequestForm"), databases::requestFormArguments(f)};
        }
        // A section without a prefix row is stored with an empty prefix, so it is not asked for
        // again: lines of sections 1, 1 and 2 make two calls.
        if (!prefixOfSection.contains(l.sectionId)) {
            const db::Recordset prefix = c.call(L("Laboratory..Lab_Barcode_GetPrefix"), {l.sectionId});
            prefixOfSection.insert(l.sectionId, prefix.isEmpty() ? QString() : prefix.first().text(L("BarcodeID")));
        }
        const QString revenue = revenueOfReader.value(l.readerCode.trimmed());
        // Plain joining: prefix "A", number "LB123" and specimen "7" give "ALB1237".
        const QString barcode = prefixOfSection.value(l.sectionId) + number + l.specimenId;
        items << posting::AssessmentItem{.code = l.code, .amount = l.amount, .quantity = l.quantity, .specimenId = l.specimenId,
                                         .stat = stat, .readerCode = l.readerCode, .fee = l.fee, .readerRevenueId = revenue,
                                         .barcode = barcode};
    }
    for (const AssessmentEntryValues& v : posting::assessmentRows(rh, items))
        calls << SaveAssessmentEntry(v);
    return calls;
}

AssessmentSaveResult saveAssessment(db::Connection& c, const AssessmentHeader& h, const QList<AssessmentLine>& lines,
                                    bool invoiceFormat)
{
    AssessmentSaveResult r;
    // Both refusals return before the draw, so they use up no number, and they rely on the
    // outcome's default of Refused.
    if (lines.isEmpty()) {
        r.message = noLinesMessage();
        r.title = posting::noEntriesTitle();
        return r;
    }
    if (invalidExamLine(lines) >= 0) {
        r.message = invalidExamCodesMessage();
        r.title = invalidExamCodesTitle();
        return r;
    }
    try {
        // Assigned before anything is written, so that a failure further on still returns the
        // number to the caller; if the draw itself throws, it stays empty.
        r.number = drawAssessmentNumber(c, h.kind, invoiceFormat, h.charging());
        const QList<ProcedureCall> calls = assessmentCalls(c, h, lines, r.number, c.serverNow(), &r.lastSectionId);
        posting::writeAssessment(c, calls, h.charging(), L("SAVED ASSESSMENT ") + r.number);
        r.outcome = AssessmentSaveResult::Saved;
    } catch (const db::DbError& e) {
        r.outcome = AssessmentSaveResult::Failed;
        r.message = unableToSaveMessage() + e.description();
        r.title = unableToSaveTitle();
    }
    return r;
}

posting::PostingResult postPaidAssessment(db::Connection& c, const AssessmentHeader& h, const QList<AssessmentLine>& lines,
                                          const QString& orNumber, bool invoiceFormat)
{
    // A receipt taken up since it was read (at another workstation) is not
    // posted a second time: refused here when it is plain already, and by
    // the posting's own claim of the rows when two post it at once.
    if (readPaidAssessment(c, orNumber).empty()) {
        posting::PostingResult refused;
        refused.message = alreadyTakenUpMessage(orNumber);
        return refused;
    }
    posting::PostingHeader ph;
    ph.idNum = h.idNum;
    ph.hospNum = h.hospNum;
    // Type and room are the same for each kind of patient here; h.kind matters only for the
    // numbering passed below.
    ph.patientType = L("O");
    ph.room = L("OPD");
    ph.doctorId = h.doctorCode;
    ph.doctorName = h.doctorName;
    ph.transplant = h.transplant;
    ph.dialysis = h.dialysis;
    ph.signedInEmployee = h.signedInEmployee;
    ph.chargingEmployee = h.chargingEmployee;
    QList<posting::PostingLine> pl;
    for (const AssessmentLine& l : lines) {
        posting::PostingLine p;
        p.examCode = l.code;
        p.description = l.exam;
        p.stat = l.type.trimmed() == L("STAT");
        p.specimenId = l.specimenId;
        p.quantity = l.quantity;
        p.amount = l.amount;
        p.readerId = l.readerCode;
        p.readerFee = l.fee;
        pl << p;
    }
    // The posting draws the number itself from the scheme given, and gets the same
    // already-taken-up text for the case where another workstation claims the rows between the
    // check above and its own claim.
    return posting::ChargeSlipPosting(
        c, ph, pl, posting::paidAssessmentPostingOptions(h.service, orNumber, assessmentNumbering(h.kind, invoiceFormat), alreadyTakenUpMessage(orNumber)));
}

} // namespace lab::cash
