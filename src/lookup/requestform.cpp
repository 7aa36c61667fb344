/*
 * Reads the request-form data of a charge slip, writes the user's rows for the form and marks the
 * slip as printed. Rows from loadPrintableLines go through requestFormLines into a list, which the
 * printed check, the request type and saveRequestFormRows work from. The header from
 * findRequestForm travels separately and joins the other values in requestFormParameters.
 * Connection and data come from the caller, so nothing is kept between calls.
 */
#include "lookup/requestform.h"
#include "databases/postingwrites.h"

#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

namespace lab::lookup {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
}

// Columns are read by position, so a change in the procedure's column order would put values into
// the wrong members. Columns 0, 7 and 8 are skipped.
QList<RequestFormLine> requestFormLines(const db::Recordset& rs)
{
    QList<RequestFormLine> out;
    for (const db::Row r : rs) {
        RequestFormLine l;
        l.sectionCode = r.text(1).trimmed();
        l.examCode = r.text(2).trimmed();
        l.examName = r.text(3);
        l.requestType = r.text(4);
        l.specimenCode = r.text(5).trimmed();
        l.specimenName = r.text(6);
        l.nurse = r.text(9);
        l.accountName = r.text(10);
        l.requestNum = r.text(11).trimmed();
        l.printFlag = r.text(12).trimmed();
        out << l;
    }
    return out;
}

db::Recordset loadChargeSlips(db::Connection& c, const QString& idNumber)
{
    return c.call(L("Laboratory..Lab_Get_RequestFormInfo"), {idNumber, QString(), L("0")});
}

db::Recordset loadPrintableLines(db::Connection& c, const QString& idNumber, const QString& chargeSlip)
{
    return c.call(L("Laboratory..Lab_Get_RequestFormInfo"), {idNumber, chargeSlip, L("1")});
}

bool alreadyPrinted(const QList<RequestFormLine>& lines)
{
    if (lines.isEmpty())
        return false;
    // The first line stands for the whole slip; " d " counts as "D".
    const QString f = lines.first().printFlag.trimmed().toUpper();
    return f == L("Y") || f == L("D");
}

QString firstRequestType(const QList<RequestFormLine>& lines)
{
    if (lines.isEmpty())
        return QString();
    // The copy is needed because remove() edits in place and the list is const; "Out Patient"
    // becomes "OUTPATIENT".
    return QString(lines.first().requestType).remove(QLatin1Char(' ')).toUpper();
}

void saveRequestFormRows(db::Connection& c, const QString& employeeCode, const QString& chargeSlip,
                         const QList<RequestFormLine>& lines)
{
    // Checked before the transaction opens, so an empty list cannot lead to a clean-up that leaves
    // the user with no rows.
    if (lines.isEmpty())
        throw db::DbError(L("Charge slip %1 has no line to print.").arg(chargeSlip.trimmed()));
    db::Transaction tx(c);
    // Must come before the writes: it goes by employee code, which the new rows carry too.
    c.call(L("Laboratory..Lab_CleanUp_tbLabRequestForm"), {employeeCode});
    for (const RequestFormLine& l : lines) {
        databases::RequestFormRow f;
        f.itemId = l.examCode;
        f.specimenId = l.specimenCode;
        f.employeeCode = employeeCode;
        f.sectionId = l.sectionCode;
        f.requestingNurse = l.nurse;
        f.requestType = l.requestType;
        f.accountName = l.accountName;
        f.requestNum = l.requestNum;
        f.refNum = chargeSlip.trimmed();
        databases::writeRequestForm(c, f);
    }
    // Reached once all rows are written; an exception from a write skips this commit.
    tx.commit();
}

QVariantList requestFormParameters(const RequestFormPrint& p)
{
    const RequestFormHeader& h = p.header;
    // An unknown date becomes an empty string rather than a null value, and still takes up its
    // place in the list.
    const auto date = [](const QDate& d) { return d.isValid() ? QVariant(d.toString(L("MM/dd/yyyy"))) : QVariant(QString()); };
    // The template takes these by order, so inserting or swapping a value shifts the ones after
    // it.
    return {p.hospitalAddress, p.blank, h.hospNum, h.admNum, h.patientName, h.age, h.sex, h.roomNum, h.roomClass, h.orNum,
            p.requestType, p.transplant, p.dialysis, h.physician, p.patientCategory, date(h.birthDate), p.admDiagnosis,
            date(h.admDate), h.civilStatus, p.employeeCode, p.sectionCode, p.chargeSlip};
}

QString admittingDiagnosis(db::Connection& c, const QString& idNumber)
{
    const db::Recordset rs = c.call(L("laboratory..Lab_reprint_forPHIC"), {idNumber});
    return rs.isEmpty() ? QString() : rs.first().text(L("admDiagnosis"));
}

void markChargeSlipPrinted(db::Connection& c, const QString& chargeSlip)
{
    // Inner blanks go too, so "10 01" looks for "1001"; the number is bound as a parameter, not
    // joined into the statement.
    c.execute(L("UPDATE LABORATORY..tbLabMaster SET PrintStatus = 'Y' WHERE RefNum = ?"), {QString(chargeSlip).remove(QLatin1Char(' '))});
}

QString requestFormLogText(const QString& printCaption, const QString& chargeSlip, const QString& lastRequestNum)
{
    // Caption "Print", slip "1001" and request "55" give "Print 1001-55".
    return printCaption + L(" ") + chargeSlip + L("-") + lastRequestNum;
}

std::optional<RequestFormHeader> findRequestForm(db::Connection& c, const QString& chargeSlip, const QString& orNumber)
{
    const db::Recordset rs = c.call(L("Laboratory..Lab_Get_PatientInfo_RequestForm"), {chargeSlip.trimmed(), orNumber.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row r = rs.first();
    RequestFormHeader h;
    h.idNumber = r.text(L("IdNum"));
    h.chargeSlip = r.text(L("RefNum"));
    h.orNum = r.text(L("ORNum"));
    h.hospNum = r.text(L("HospNum"));
    h.patientName = r.text(L("PatientName"));
    h.age = r.text(L("Age"));
    h.sex = r.text(L("Sex"));
    h.roomNum = r.text(L("RoomID"));
    h.roomClass = r.text(L("RoomClass"));
    // The registration number fills both idNumber and admNum: the first serves to list charge
    // slips, the second goes into the form's values.
    h.admNum = r.text(L("IdNum"));
    h.house = r.text(L("HouseStreet"));
    h.barangay = r.text(L("Barangay"));
    h.zipCode = r.text(L("ZipCode"));
    h.town = r.text(L("Province"));
    h.physician = r.text(L("Physician"));
    // A walk-in without a birth date still gets a form: the date stays empty.
    h.birthDate = r.date(L("BirthDate"));
    h.admDate = r.date(L("AdmDate"));
    h.civilStatus = r.text(L("CivilStatus"));
    return h;
}

} // namespace lab::lookup
