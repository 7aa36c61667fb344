/*
 * Carries a late charge from the window's lines and header to the shared charge-slip posting, and
 * turns a billed-patient result row into the patient being charged. The posting works on trimmed
 * copies, so the window's own lines stay as typed. Nothing here keeps state between calls: the
 * database connection is handed in wherever one is needed. The remaining functions give the window
 * its texts, the reader's fee and the row of the first refused line.
 */
#include "accounts/latecharge.h"
#include "charging/posting/numberingscheme.h"
#include "charging/common/counterposting.h"
#include "databases/requestrules.h"


namespace lab::accounts {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

QString totalText(Money total) { return L("P ") + total.toDisplay(); }

Money readerFeeForRoom(const clsLoadExam& exam, const QString& roomClass, Money current)
{
    // A fee of zero is still a fee and replaces the current one; only an answer without a value
    // keeps it.
    if (const std::optional<Money> fee = exam.ProfFee(roomClass))
        return *fee;
    return current;
}

QString invalidAmountMessage() { return L("Invalid amount!"); }
QString invalidAmountTitle() { return L("Invalid Entry"); }

int firstInvalidLine(const QList<LateChargeLine>& lines)
{
    // The 0 for an empty list names a row that is not in the list, so test for emptiness before
    // using the answer as an index.
    return lines.isEmpty() ? 0 : charging::firstInvalidCode(lines);
}

QString lateChargePatientType(const QString& idNum) { return databases::isInPatientId(idNum) ? L("I") : L("O"); }

QString lateChargeLogText() { return L("RECEIVABLE ENTRY "); }

posting::PostingResult postLateCharge(db::Connection& c, const LateChargeHeader& header, const QList<LateChargeLine>& lines,
                                      bool invoiceFormat)
{
    posting::PostingHeader h;
    h.idNum = header.idNum.trimmed();
    h.hospNum = header.hospNum.trimmed();
    h.patientType = lateChargePatientType(header.idNum);
    h.room = header.room.trimmed();
    h.doctorId = header.doctorId;
    h.transplant = header.transplant;
    h.dialysis = header.dialysis;
    h.signedInEmployee = header.signedInEmployee;
    h.chargingEmployee = header.chargingEmployee;
    h.studyAccount = header.studyAccount;
    QList<posting::PostingLine> work = charging::postingLines(lines);
    // Codes and ids are trimmed here because typed blanks would otherwise go into the posting as
    // part of them.
    for (posting::PostingLine& p : work) {
        p.examCode = p.examCode.trimmed();
        p.specimenId = p.specimenId.trimmed();
        p.readerId = p.readerId.trimmed();
    }
    return posting::ChargeSlipPosting(c, h, work, posting::lateChargePostingOptions(lateChargeLogText(), invoiceFormat));
}

db::Recordset searchBilledPatients(db::Connection& c, const QString& text)
{
    return c.call(L("LABORATORY..spGlobal_BilledPatients"), {text});
}

BilledPatient billedPatientFromRow(db::Connection& c, const db::Recordset& rs, int row)
{
    const db::Row r = rs.row(row);
    // Takes column numbers counted from 1, while the row counts from 0: col(12) reads the same
    // cell as value(11) below.
    const auto col = [&](int k) { return r.text(k - 1).trimmed(); };
    BilledPatient p;
    p.HospNum = col(1);
    p.IdNum = col(2);
    p.LastName = col(3);
    p.FirstName = col(4);
    p.MiddleName = col(5);
    p.RoomID = col(6);
    p.CivilStatus = col(10);
    p.Sex = col(11);
    // The birth date is read as a date first. A cell that does not convert keeps its own text,
    // both for display and as the argument of the age call.
    const QDateTime birth = r.value(11).toDateTime();
    p.BirthDate = birth.isValid() ? birth.toString(L("MM/dd/yyyy")) : col(12);
    // The number the age text starts with; 0 (a baby) or none asks the
    // server for the months or days.
    const QString age = col(13);
    int digits = 0;
    while (digits < age.size() && age.at(digits).isDigit())
        ++digits;
    // "34 YRS" gives two digits and the value 34, so the text is kept whole. "0" gives the value 0
    // and "MOS" gives no digits, so both go to the server.
    if (digits > 0 && age.left(digits).toLongLong() != 0) {
        p.Age = age;
    } else {
        const db::Recordset a = c.call(L("Laboratory..Lab_GetAge"), {birth.isValid() ? QVariant(birth) : QVariant(col(12))});
        p.Age = a.isEmpty() ? L("0") : a.first().text(L("Age")).trimmed();
    }
    p.Street = col(14);
    p.Barangay = col(15);
    p.Town = col(16) + L(", ") + col(17);
    p.AccountNum = col(18);
    p.Company = col(19);
    p.CompanyClassID = col(20);
    return p;
}

QString billedPatientName(const BilledPatient& p) { return p.LastName + L(", ") + p.FirstName + L(" ") + p.MiddleName; }

QString cdfAmountText(Money amount)
{
    // The amount is negated before it is formatted so that the parentheses replace the minus sign:
    // -20 becomes "(20.00)". Zero is not below zero and stays plain.
    return amount < Money() ? L("(") + (-amount).toDisplay() + L(")") : amount.toDisplay();
}

} // namespace lab::accounts
