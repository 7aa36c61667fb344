/*
 * Puts the planned rows of a charge posting into their tables and claims the ward station's line
 * for the charge slip. The writers share a few helpers that trim text, insist on the key fields
 * and check amounts and quantities, throwing DbError before a bad value is bound. Order matters
 * between them: bill lines come first when the master line is to carry their ids, and barcodes
 * must be saved before their label, which counts them. No transaction is begun here, so a caller
 * that needs all the rows or none must hold one around the calls.
 */
#include "databases/postingwrites.h"
#include "databases/databases.h"
#include "databases/requestrules.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

namespace lab::databases {

using db::Connection;
using db::DbError;
using db::insertRows;
using db::placeholderRow;

namespace {

// The bytes are read as Latin-1, so SQL and messages passed through here must stay plain ASCII to
// come out as typed.
QString L(const char* s) { return QString::fromLatin1(s); }

// Gives back the trimmed text, and callers must bind that result rather than the field itself. A
// value of blanks alone counts as missing.
QString required(const QString& value, const QString& what)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        throw DbError(L("The %1 is missing.").arg(what));
    return v;
}

// An amount that fits a money column; a fee besides is never below zero.
QVariant amount(const Money& m, const QString& what)
{
    // Tested before the statement runs, so the user reads which amount was too large instead of a
    // database overflow error.
    if (!m.fitsColumn())
        throw DbError(L("The %1 %2 is too large: an amount is at most 999,999,999,999.99.").arg(what, m.toDisplay()));
    return QVariant::fromValue(m);
}
QVariant fee(const Money& m, const QString& what)
{
    // Zero passes, which is what a row without a reader's fee carries.
    if (m < Money())
        throw DbError(L("The %1 cannot be below zero (%2).").arg(what, m.toDisplay()));
    return amount(m, what);
}

// Bound as text, so 150 hundredths reach the column as "1.50".
QVariant quantity(const Quantity& q)
{
    checkQuantity(q);
    return q.text();
}

// Each row without a valid date asks for the server's time on its own. Rows that must share one
// exact time need it set beforehand.
QDateTime dateOr(Connection& c, const QDateTime& d) { return d.isValid() ? d : c.serverNow(); }

// A bill line's id, or NULL for none.
QVariant lineId(qint64 id) { return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::LongLong)); }

// These names are put into "The %1 is missing.", so they are worded to follow an article.
const QString kAdmission = QStringLiteral("patient's admission or registration number");
const QString kChargeSlip = QStringLiteral("charge slip number");
const QString kExamCode = QStringLiteral("exam code");

} // namespace

// 200 hundredths leave no remainder and give "2"; 150 leave 50 and go through Money, which writes
// both places: "1.50".
QString Quantity::text() const
{
    return m_hundredths % 100 == 0 ? QString::number(m_hundredths / 100) : Money::fromCents(m_hundredths).toString();
}

// Accepts 0.01 up to 9,999,999,999.99, counted in hundredths. Zero is refused as well as anything
// below it.
void checkQuantity(const Quantity& q)
{
    if (q.inHundredths() <= 0)
        throw DbError(L("The quantity must be above zero (%1).").arg(q.text()));
    if (q.inHundredths() > 999'999'999'999)
        throw DbError(L("The quantity %1 is too large.").arg(q.text()));
}

// Reads a procedure's quantity by one of three routes: a typed Quantity as it is, an integer as a
// whole number, and anything else through its text. All three end within the limits of
// checkQuantity or throw.
Quantity quantityArgument(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<Quantity>()) {
        const Quantity q = v.value<Quantity>();
        checkQuantity(q);
        return q;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // A whole number handed on as one.
        const qint64 n = v.toLongLong();
        if (n <= 0)
            throw DbError(L("The quantity must be above zero (%1).").arg(n));
        // Compared before the multiplication in whole(), so a huge n cannot overflow. The division
        // gives 9,999,999,999 as the largest whole number, which is 999,999,999,900 hundredths and
        // still within checkQuantity's limit.
        if (n > 999'999'999'999 / 100)
            throw DbError(L("The quantity %1 is too large.").arg(n));
        return Quantity::whole(n);
    }
    default:
        break;
    }
    const QString t = db::variantToText(v).trimmed();
    // ok stays false for an empty text, because fromText is then not called, and the argument is
    // refused as not a number. Money serves here as a reader of two-place decimals: "1.5" gives
    // 150 cents, taken as 150 hundredths.
    bool ok = false;
    const Money hundredths = t.isEmpty() ? Money() : Money::fromText(t, &ok);
    if (!ok)
        throw DbError(db::notANumber(L("quantity"), t));
    // Tested ahead of checkQuantity so that the message quotes the text as the caller sent it. The
    // later call then adds the upper limit.
    if (hundredths.cents() <= 0)
        throw DbError(L("The quantity must be above zero (%1).").arg(t));
    const Quantity q = Quantity::hundredths(hundredths.cents());
    checkQuantity(q);
    return q;
}

// Lets a QVariant holding a Quantity turn into text through Quantity::text. Qt accepts one
// converter for a pair of types, so the test makes repeated calls harmless.
void registerQuantityType()
{
    if (!QMetaType::hasRegisteredConverterFunction<Quantity, QString>())
        QMetaType::registerConverter<Quantity, QString>(&Quantity::text);
}

// The admission number, exam code and charge slip number must be present; other texts may be
// empty. Remarks and the extra fields are stored untrimmed, as given.
void writeMaster(Connection& c, const MasterRow& r)
{
    const QString idNum = required(r.idNum, kAdmission);
    const QString item = required(r.itemId, kExamCode);
    const QString refNum = required(r.refNum, kChargeSlip);
    // amount() tests only whether the value fits the column, so the sign is tested here.
    // writeBillLines and writeLogbook make no such test of their own.
    if (r.amount < Money())
        throw DbError(L("The amount of %1 cannot be below zero.").arg(item));
    // Values bind by position: 29 of them for 30 columns, the last being filled by getdate().
    // RequestStatus does not come from the row; it gets the same status that writeStationClaim
    // sets.
    c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, DoctorID, Stat, RefNum, "
                "Quantity, RequestDate, Remarks, Transplant, Dialysis, SpecimenID, NurseRequestNum, ProfileID, ReaderID, ReaderFee, "
                "DoctorName, Extra22, Extra23, OPService, ORNum, GeneralRemarks, RequestStatus, ExamBillLineID, FeeBillLineID, TransDate) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, getdate())"),
              {r.hospNum.trimmed(), idNum, item, amount(r.amount, L("amount")), r.userId.trimmed(), r.patientType.trimmed(), r.roomId.trimmed(),
               r.doctorId.trimmed(), r.stat.trimmed(), refNum, quantity(r.quantity), dateOr(c, r.requestDate), r.remarks, r.transplant,
               r.dialysis, r.specimenId.trimmed(), r.nurseRequestNum.trimmed(), r.profileId.trimmed(), r.readerId.trimmed(),
               fee(r.readerFee, L("reader's fee")), r.doctorName.trimmed(), r.extra22, r.extra23, r.opService.trimmed(), r.orNum.trimmed(),
               r.generalRemarks, stationProcessedStatus(), lineId(r.examBillLineId), lineId(r.feeBillLineId)});
}

// The whole list is checked and built before anything is sent, so one missing barcode stops the
// batch with no row written.
void writeBarcodes(Connection& c, const QList<BarcodeRow>& barcodes)
{
    QList<QVariantList> rows;
    rows.reserve(barcodes.size());
    for (const BarcodeRow& b : barcodes)
        rows << QVariantList{required(b.refNum, kChargeSlip), b.idNum.trimmed(), b.hospNum.trimmed(), required(b.barcode, L("barcode")),
                             required(b.itemId, kExamCode), b.specimenId.trimmed(), b.sectionId.trimmed()};
    // The 7 must match the values built per row above; getdate() fills the eighth column,
    // TransDate.
    insertRows(c,
               L("INSERT INTO LABORATORY..tbLabBarcode (RefNum, IdNum, HospNum, Barcode, ItemID, SpecimenID, SectionID, TransDate) VALUES "),
               placeholderRow(7, L(", getdate()")), 7, rows);
}

// The line count is taken afresh from the saved barcode rows instead of being raised by one, so
// calling this again cannot count a line twice. expected only chooses which statement is tried
// first; the other follows if that one touches no row.
void writeLabel(Connection& c, const LabelRow& r, LabelExpected expected)
{
    const QString barcode = required(r.barcode, L("barcode"));
    const QString refNum = required(r.refNum, kChargeSlip);
    // This fragment has two placeholders of its own, which is why barcode and refNum recur in both
    // value lists below.
    const QString count = L("(SELECT COUNT(*) FROM LABORATORY..tbLabBarcode b WHERE b.Barcode = ? AND b.RefNum = ?)");
    // Adds a label only if at least one barcode row exists and no label does yet; otherwise it
    // returns 0. With three barcode rows saved, LineCount starts at 3.
    const auto insert = [&] {
        return c.execute(L("INSERT INTO LABORATORY..tbLabBarcodeLabel (Barcode, RefNum, SpecimenID, SectionID, LineCount, Printed, "
                           "LastUpdate) SELECT ?, ?, ?, ?, ")
                             + count
                             + L(", 0, getdate() WHERE EXISTS (SELECT 1 FROM LABORATORY..tbLabBarcode b WHERE b.Barcode = ? AND "
                                 "b.RefNum = ?) AND NOT EXISTS (SELECT 1 FROM LABORATORY..tbLabBarcodeLabel l WHERE l.Barcode = ? "
                                 "AND l.RefNum = ?)"),
                         {barcode, refNum, r.specimenId.trimmed(), r.sectionId.trimmed(), barcode, refNum, barcode, refNum, barcode, refNum});
    };
    // Printed is left alone, so a recount does not alter a label's print mark.
    const auto update = [&] {
        return c.execute(L("UPDATE LABORATORY..tbLabBarcodeLabel SET LineCount = ") + count
                             + L(", LastUpdate = getdate() WHERE Barcode = ? AND RefNum = ?"),
                         {barcode, refNum, barcode, refNum});
    };
    // Plain statements, each with one plan: one statement that both counts
    // and adds costs the server more than the second round trip it saves.
    const int written = expected == LabelExpected::New ? (insert() == 1 ? 1 : update()) : (update() > 0 ? 1 : insert());
    // Zero here means that both statements found nothing: there is no label to update and no
    // barcode row to build one from.
    if (written == 0)
        throw DbError(L("The barcode %1 was not saved for the charge slip %2.").arg(barcode, refNum));
}

// Lines are grouped only while neighbours share a table, never sorted, so the ids are collected in
// the order of the runs. Two admission lines followed by one registration line make two inserts.
QList<qint64> writeBillLines(Connection& c, const QList<BillRow>& bills)
{
    // Consecutive lines of one table go together: an admission's lines to
    // the in-patient bill, a registration's to the out-patient one.
    QList<qint64> ids;
    // Empty at first, so the first line always differs from it and sets the table.
    QString table;
    QList<QVariantList> rows;
    const auto flush = [&] {
        // Skips the insert when there is nothing to write, as at the first line or for an empty
        // list.
        if (!rows.isEmpty())
            ids << db::insertRowsReturning(c,
                                           L("INSERT INTO %1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, RoomID, "
                                             "PatientType, DoctorID, SpecialFlag, StudyAccount, PostedDate) VALUES ")
                                               .arg(table),
                                           placeholderRow(14, L(", getdate()")), 14, rows, L("BillLineID"));
        rows.clear();
    };
    for (const BillRow& b : bills) {
        const QString idNum = required(b.idNum, kAdmission);
        const QString item = required(b.itemId, L("item code"));
        const QString refNum = required(b.refNum, kChargeSlip);
        // The waiting rows must go out before the name changes, because flush reads table at the
        // moment it runs. Changing it first would send them to the wrong bill.
        if (billTableFor(idNum) != table) {
            flush();
            table = billTableFor(idNum);
        }
        rows << QVariantList{b.hospNum.trimmed(), idNum, dateOr(c, b.transDate), required(b.revenueId, L("revenue code")), item,
                             quantity(b.quantity), refNum, amount(b.amount, L("amount")), b.userId.trimmed(), b.roomId.trimmed(),
                             b.patientType.trimmed(), b.doctorId.trimmed(), b.specialFlag.trimmed(), b.studyAccount.trimmed()};
    }
    // The last run has no change of table after it to send it off.
    flush();
    return ids;
}

// Follows the column order of the insert in writeBillLines, but nothing is trimmed or checked
// here. Quantity and amount stay typed, so quantityArgument can take the quantity without going
// through text.
QVariantList billProcedureArguments(const BillRow& b)
{
    return {b.hospNum, b.idNum, b.transDate, b.revenueId, b.itemId, QVariant::fromValue(b.quantity), b.refNum, QVariant::fromValue(b.amount),
            b.userId, b.roomId, b.patientType, b.doctorId, b.specialFlag, b.studyAccount};
}

// The order is that of the columns in writeRequestForm. The request type is passed as it stands;
// the capitals are made only there.
QVariantList requestFormArguments(const RequestFormRow& r)
{
    return {r.departmentId, r.itemId, r.specimenId, r.employeeCode, r.sectionId, r.requestingNurse, r.requestType, r.accountName,
            r.requestNum, r.remarks, r.extra11, r.userId2, r.refNum};
}

// The checks run while the value list is being built, so a missing key or a bad quantity throws
// before the insert is sent.
void writeLogbook(Connection& c, const LogbookRow& r)
{
    c.execute(L("INSERT INTO STATION..tbNurseLogbook (HospNum, IdNum, ItemID, Amount, Quantity, RequestDate, RevenueID, UserID, RefNum, "
                "Description, PatientType, Stat, SpecimenID, Transplant, Dialysis, TransDate) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, getdate())"),
              {r.hospNum.trimmed(), required(r.idNum, kAdmission), required(r.itemId, kExamCode), amount(r.amount, L("amount")),
               quantity(r.quantity), dateOr(c, r.requestDate), r.revenueId.trimmed(), r.userId.trimmed(), required(r.refNum, kChargeSlip),
               r.description.trimmed(), r.patientType.trimmed(), r.stat.trimmed(), r.specimenId.trimmed(), r.transplant, r.dialysis});
}

// Only the owner's employee code is required. Exam code and charge slip number may be empty here,
// unlike in the other writers.
void writeRequestForm(Connection& c, const RequestFormRow& r)
{
    if (r.employeeCode.trimmed().isEmpty())
        throw DbError(L("A request-form row needs the employee code of its owner."));
    c.execute(L("INSERT INTO LABORATORY..tbLabRequestForm (DepartmentID, ItemID, SpecimenID, EmployeeCode, SectionID, RequestingNurse, "
                "RequestType, AccountName, RequestNum, Remarks, Extra11, UserID2, RefNum, TransDate) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, getdate())"),
              {r.departmentId.trimmed(), r.itemId.trimmed(), r.specimenId.trimmed(), r.employeeCode.trimmed(), r.sectionId.trimmed(),
               r.requestingNurse, r.requestType.trimmed().toUpper(), r.accountName, r.requestNum.trimmed(), r.remarks, r.extra11,
               r.userId2.trimmed(), r.refNum.trimmed()});
}

// Returns 1 when the line was taken and 0 when no line matched, which is not an error here; the
// caller must look at the result.
int writeStationClaim(Connection& c, const StationClaimRow& r)
{
    const QString refNum = required(r.refNum, kChargeSlip);
    const QString requestNum = required(r.requestNum, L("station request number"));
    // The line is taken only while the match still finds it: of two
    // workstations claiming one line, the second finds nothing to update.
    QString where = L("RequestNum = ? AND IdNum = ? AND ItemID <> ? AND ");
    // The first four values fill the SET clause and the next three the start of the WHERE.
    // Anything a match adds must be appended, in step with its own placeholders.
    QVariantList values{stationProcessedStatus(), refNum, dateOr(c, r.when), r.employee.trimmed(), requestNum, r.idNum.trimmed(),
                        cancellationNoticeCode()};
    switch (r.match) {
    case StationLineMatch::Pending:
        where += L("(RecordStatus IS NULL OR RecordStatus = '')");
        break;
    // A line already held by this charge slip matches again and returns 1, while one held by
    // another slip gives 0. refNum is therefore bound a second time, after the exam code.
    case StationLineMatch::ExamPendingOrSameSlip:
        where += L("ItemID = ? AND ((RecordStatus IS NULL OR RecordStatus = '') OR (RecordStatus IN ('W', 'X') AND ReferenceNum = ?))");
        values << r.examCode.trimmed() << refNum;
        break;
    }
    const int n = c.execute(L("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = ?, ReferenceNum = ?, ProcessedDate = ?, "
                              "ProcessedBy = ? WHERE ")
                                + where,
                            values);
    // The count is known only after the update has run, so the lines are already marked when this
    // throws. The caller's rollback is what takes the marks off again.
    if (n > 1)
        throw DbError(L("The station request number %1 names more than one line.").arg(requestNum));
    return n;
}

} // namespace lab::databases
