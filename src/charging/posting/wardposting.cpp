/*
 * Supports the ward and blood-bank windows around the posting itself. Before it, the reader and
 * fee of a line are settled from the catalogue, the line and the site; PostWithClearanceCheck then
 * passes the slip through its checks, posts it and reports the result. For printing, the fill
 * functions replace the user's work rows in one transaction, and the value functions arrange the
 * parameters of the printed forms. The windows supply dialogs and printing as callbacks in
 * ChargeAndPrintSteps, so no user interface is called directly here.
 */
#include "charging/posting/wardposting.h"
#include "charging/posting/workslip.h"
#include "databases/postingwrites.h"
#include "lookup/patientrecord.h"
#include "lookup/requestform.h"
#include "platform/db/transaction.h"

namespace lab::posting {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// A station line's request-form row under a reference (the charge slip, or
// the patient for Print Only).
databases::RequestFormRow requestFormRow(const PrintLine& p, const QString& employeeCode, const QString& requestingNurse,
                                         const QString& reference, const QString& remarks)
{
    databases::RequestFormRow f;
    f.itemId = p.line.examCode.trimmed();
    f.specimenId = p.line.specimenId;
    f.employeeCode = employeeCode;
    f.sectionId = p.sectionId;
    f.requestingNurse = requestingNurse;
    f.requestType = p.typeText;
    f.requestNum = p.line.stationRequestNum.trimmed();
    f.remarks = remarks;
    f.refNum = reference;
    return f;
}

// Text that is not a number, an empty one included, gives a zero fee and no error.
Money feeText(const QString& t)
{
    bool ok = false;
    const Money m = Money::fromText(t.trimmed(), &ok);
    return ok ? m : Money();
}
} // namespace

// An empty result leaves the decision to the caller: the ward keeps the fee it already has, the
// blood bank takes zero.
std::optional<Money> roomClassFee(const clsLoadExam& exam, const QString& roomClass)
{
    return exam.ProfFee(roomClass);
}

// Settles the reader first and the fee with it, then lets the site replace the fee, and last falls
// back to the line's own reader. The order matters, because each later step may overwrite what an
// earlier one set.
WardReader wardReaderAndFee(const clsLoadExam& exam, const QString& lineReader, Money lineFee, const WardFeeSite& site)
{
    WardReader r;
    // With "Y" the reader and fee typed on the line stand, even when they are empty; otherwise the
    // catalogue's first reader and its fee are used.
    if (exam.EditNurseRequest().trimmed().compare(L("Y"), Qt::CaseInsensitive) == 0) {
        r.readerId = lineReader.trimmed();
        r.fee = lineFee;
    } else {
        r.readerId = exam.ProfID1().trimmed();
        if (!r.readerId.isEmpty())
            r.fee = feeText(exam.ProfFeeA());
    }
    // Changes the fee only, never the reader. Admission type 9 takes RateF and ignores the room
    // class; for the others a class without a fee leaves the amount from above.
    if (site.pav) {
        if (site.admissionType9) {
            r.fee = exam.RateF();
        } else if (const auto fee = roomClassFee(exam, site.roomClass)) {
            r.fee = *fee;
        }
    }
    // The line's fee comes along with its reader and replaces a site fee. With no catalogue
    // reader, a room-class fee of 300 and a line reader at 150, the result is the line's reader at
    // 150.
    if (r.readerId.isEmpty() && !lineReader.trimmed().isEmpty()) {
        r.readerId = lineReader.trimmed();
        r.fee = lineFee;
    }
    // A fee without a reader is billed to nobody: the line carries none.
    if (r.readerId.isEmpty())
        r.fee = Money();
    return r;
}

// Unlike the ward's rule this knows no reader from the line: without a catalogue reader both
// fields stay empty, and a room class without a fee gives zero.
WardReader bloodBankReaderAndFee(const clsLoadExam& exam, const QString& roomClass)
{
    WardReader r;
    r.readerId = exam.ProfID1().trimmed();
    if (!r.readerId.isEmpty())
        r.fee = roomClassFee(exam, roomClass).value_or(Money());
    return r;
}

WardFeeSite wardFeeSite(db::Connection& c, bool pav, const QString& idNum, const QString& roomClass)
{
    WardFeeSite site;
    site.pav = pav;
    site.roomClass = roomClass;
    // The admission type matters only to the pav fee rule, so other sites are spared the query.
    if (pav)
        site.admissionType9 = !c.query(L("SELECT AdmissionTypeID FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ? AND AdmissionTypeID = '9'"),
                                       {idNum})
                                   .isEmpty();
    return site;
}

QString closedBillMessage()
{
    return L("Cannot post charges because the patient's account has already been closed. ") + L("\n")
           + L("Please contact BILLING DEPARTMENT for further instructions.");
}
QString closedBillTitle() { return L("Closed Bill"); }

// Any row returned by the procedure means the account is closed; an empty answer means charges may
// still be posted.
bool accountClosed(db::Connection& c, const QString& idNum, const QString& department)
{
    return !c.call(L("Laboratory..Lab_CheckClearance"), {idNum.trimmed(), department}).isEmpty();
}

// Runs the checks in a fixed order: supervisor, package, closed account, number series, then the
// posting. Each check that fails returns at once, so nothing is posted and later questions are not
// asked. The header is taken by value because the charging employee is filled in here without
// changing the caller's copy. The inform callback must be set, and ask as well when there is a
// package, since both are called without a test.
ChargeAndPrintOutcome PostWithClearanceCheck(db::Connection& c, PostingHeader header, const QList<PostingLine>& lines,
                                             const PostingOptions& options, const ChargeAndPrintSteps& s, PostingResult* out)
{
    if (s.chargingAuth) {
        // A missing clearance callback gives an empty name and so counts as a refusal, not as
        // permission.
        const QString supervisor = s.clearance ? s.clearance() : QString();
        if (supervisor.trimmed().isEmpty()) {
            s.inform(L("Access denied!"), L("Unauthorized user"), MessageIcon::Information);
            return ChargeAndPrintOutcome::AccessDenied;
        }
        header.chargingEmployee = supervisor.trimmed();
    } else {
        header.chargingEmployee = header.signedInEmployee;
    }
    // The question is put only when there is a package; without one the condition ends at its
    // first half.
    if (!s.packageId.trimmed().isEmpty()
        && !s.ask(s.patientName + L(" is under ") + s.packageName + L(".") + L("\n") + L("Do you want to continue?"), L("Package")))
        return ChargeAndPrintOutcome::PackageDeclined;
    if (accountClosed(c, header.idNum, s.userDepartment)) {
        s.inform(closedBillMessage(), closedBillTitle(), MessageIcon::Exclamation);
        return ChargeAndPrintOutcome::AccountClosed;
    }
    // Optional: without the callback the posting goes ahead. It is asked last, when nothing else
    // can stop the slip before posting.
    if (s.seriesReady && !s.seriesReady())
        return ChargeAndPrintOutcome::NotPosted;
    const PostingResult r = ChargeSlipPosting(c, header, lines, options);
    // Filled for a refused or failed posting too, but left untouched when one of the checks above
    // has already returned.
    if (out)
        *out = r;
    if (!r.posted()) {
        // A failure or a message without a title shows as critical; a refusal with its own title
        // shows as an exclamation.
        s.inform(r.message, r.title, r.outcome == PostingResult::Failed || r.title.isEmpty() ? MessageIcon::Critical : MessageIcon::Exclamation);
        if (!r.detail.isEmpty() && r.outcome == PostingResult::Failed)
            s.inform(r.detail, QString(), MessageIcon::Critical);
        return ChargeAndPrintOutcome::NotPosted;
    }
    // Printing comes after a successful posting and before the success message, and needs both
    // callbacks; the flag is asked only at this point.
    if (s.printChargeSlipFlag && s.printChargeSlipFlag() && s.print)
        s.print(r);
    s.inform(L("Your request/s have been successfully saved!"), L("Saving Successful"), MessageIcon::Information);
    return ChargeAndPrintOutcome::Posted;
}

// Replaces the user's request-form rows and work slip together and returns the section of the last
// line written, empty when none was. The callback parameter hides the function requestFormRow of
// the same name, and it runs inside the transaction, so an error it raises undoes the cleanup too.
QString replaceWorkRows(db::Connection& c, const QString& employeeCode, const QList<PrintLine>& lines,
                        const std::function<void(const PrintLine&)>& requestFormRow)
{
    QList<WorkSlipLine> slip;
    QString section;
    db::Transaction tx(c);
    // Part of the transaction, so that a failure further down leaves the user's earlier rows in
    // place.
    c.call(L("Laboratory..Lab_CleanUp_tbLabRequestForm"), {employeeCode});
    for (const PrintLine& p : lines) {
        const PostingLine& l = p.line;
        // Delayed lines are not charged now, so they appear neither on the slip nor on the request
        // form.
        if (l.delayed || l.examCode.trimmed().isEmpty())
            continue;
        slip << WorkSlipLine{l.examCode.trimmed(), l.description, databases::Quantity::whole(l.quantity), l.amount, l.remarks};
        requestFormRow(p);
        section = p.sectionId;
    }
    writeChargeSlipWorkRows(c, employeeCode, slip);
    tx.commit();
    return section;
}

QString FillPrintTables(db::Connection& c, const QString& employeeCode, const QString& refNum, const QString& requestingNurse,
                        const QList<PrintLine>& lines)
{
    return replaceWorkRows(c, employeeCode, lines, [&](const PrintLine& p) {
        const PostingLine& l = p.line;
        databases::writeRequestForm(c, requestFormRow(p, employeeCode, requestingNurse, refNum.trimmed(), l.remarks));
    });
}

// Print Only charges nothing, so no work slip is written and delayed lines are printed as well.
// With no charge slip number to refer to, the rows carry the patient as their reference, and their
// remarks stay empty.
QString FillPrintOnlyRows(db::Connection& c, const QString& employeeCode, const QString& requestingNurse, const QString& accountNo,
                          const QString& patientId, const QList<PrintLine>& lines)
{
    QString section;
    db::Transaction tx(c);
    c.call(L("Laboratory..Lab_CleanUp_tbLabRequestForm"), {employeeCode});
    for (const PrintLine& p : lines) {
        const PostingLine& l = p.line;
        if (l.examCode.trimmed().isEmpty())
            continue;
        databases::RequestFormRow f = requestFormRow(p, employeeCode, requestingNurse, patientId.trimmed(), QString());
        f.accountName = accountNo;
        f.userId2 = employeeCode;
        databases::writeRequestForm(c, f);
        section = p.sectionId;
    }
    tx.commit();
    return section;
}

// Blank numbers, which belong to lines without a station request, are skipped. The marks are set
// for all the given requests or, after a failure, for none.
void MarkRequestsPrinted(db::Connection& c, const QString& idNum, const QStringList& requestNums)
{
    db::Transaction tx(c);
    for (const QString& n : requestNums)
        if (!n.trimmed().isEmpty())
            c.execute(L("UPDATE STATION..tbNurseCommunicationFile SET Printed = 'P' WHERE IdNum = ? AND RequestNum = ?"),
                      {idNum.trimmed(), n.trimmed()});
    tx.commit();
}

// The report takes these values by position, so their order must not change.
QVariantList chargeSlipValues(const QString& hospitalAddress, const QString& patientId, const QString& refNum)
{
    return {hospitalAddress, L("Original Copy"), patientId.trimmed(), refNum.trimmed()};
}

QVariantList wardRequestFormValues(const WardRequestForm& f)
{
    lookup::RequestFormPrint p;
    p.header.hospNum = f.hospNum;
    p.header.admNum = f.patientId.trimmed();
    p.header.patientName = f.patientName;
    p.header.age = f.age;
    p.header.sex = f.sex;
    p.header.roomNum = f.room;
    p.header.roomClass = f.roomDescription;
    // The field for the OR number carries the charge slip at sites that show it and is empty
    // elsewhere; the form's reference travels separately in chargeSlip below.
    p.header.orNum = f.siteShowsChargeSlip ? f.chargeSlip : QString();
    p.header.physician = f.doctorName;
    p.header.birthDate = f.birthDate;
    p.header.admDate = f.admDate;
    p.header.civilStatus = f.civilStatus;
    p.hospitalAddress = f.hospitalAddress;
    p.blank = f.formBlank;
    p.requestType = f.requestType;
    p.transplant = f.transplant;
    p.dialysis = f.dialysis;
    p.patientCategory = lookup::PatientCategory(f.patientId);
    p.admDiagnosis = f.admDiagnosis;
    p.employeeCode = f.employeeCode;
    p.sectionCode = f.sectionId;
    p.chargeSlip = f.reference;
    return lookup::requestFormParameters(p);
}

// Works on its own copy of the form, so switching the flag off does not reach the caller. The
// charge slip is then left out of the header, while the reference is still passed on.
QVariantList bloodBankRequestFormValues(WardRequestForm f)
{
    f.siteShowsChargeSlip = false;
    return wardRequestFormValues(f);
}

} // namespace lab::posting
