/*
 * Looks up the patient, doctor or study account behind a typed text and returns plain values for
 * the entry windows. The two patient look-ups follow one path: the text is normalised, the search
 * object validates it, a refusal is decided, and only then is the header filled. A refused outcome
 * therefore has found set but carries no patient values, so callers must test found, then refusal,
 * before using the header. The doctor and study searches go through objects held by modMain, whose
 * state lasts from one call to the next.
 */
#include "charging/common/entrylookup.h"
#include "lookup/admissioncheck.h"
#include "lookup/patientinfo.h"
#include "lookup/patientrecord.h"
#include "lookup/patientsearch.h"
#include "platform/core/doctorname.h"
#include "platform/core/text.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

namespace lab::entry {

// The closed-bill and cash-basis texts come from the admission check, so a registration refused
// for a closed bill shows the same words as an admission.
QString refusalText(Refusal r)
{
    switch (r) {
    case Refusal::ClosedBill:
        return lookup::admissionRefusalText(lookup::AdmissionRefusal::ClosedBill);
    case Refusal::CashBasis:
        return lookup::admissionRefusalText(lookup::AdmissionRefusal::CashBasis);
    case Refusal::PersonalAccount:
        return QStringLiteral("Cannot post charges because the patient's account is PERSONAL. \n"
                              "Please proceed to CASH ASSESSMENT ENTRY.");
    case Refusal::None:
        break;
    }
    return QString();
}

// A value added to Refusal needs a case here as well as in refusalText, or it yields an empty
// title.
QString refusalTitle(Refusal r)
{
    switch (r) {
    case Refusal::ClosedBill:
        return lookup::admissionRefusalTitle(lookup::AdmissionRefusal::ClosedBill);
    case Refusal::CashBasis:
        return lookup::admissionRefusalTitle(lookup::AdmissionRefusal::CashBasis);
    case Refusal::PersonalAccount:
        return QStringLiteral("Personal Account");
    case Refusal::None:
        break;
    }
    return QString();
}

// Typing o'neil searches for O`NEIL.
QString typedHeaderText(const QString& typed) { return text::apostrophesToBackQuotes(typed).toUpper(); }

// Does for one key what typedHeaderText does for a whole text, so the box shows what will be
// searched: 97 (a) becomes 65 (A), and an apostrophe becomes a back quote.
int headerKey(int keyAscii)
{
    const int k = keyAscii == '\'' ? '`' : keyAscii;
    return QChar(k).toUpper().unicode();
}

namespace {

// The separators are written even when a part is empty: without a middle name the result ends in a
// blank, as in "CRUZ, ANA ".
QString fullName(const QString& last, const QString& first, const QString& middle)
{
    return last + QStringLiteral(", ") + first + QLatin1Char(' ') + middle;
}

// Blank or unreadable text gives an invalid date, which callers have to test before relying on it.
QDate dateOf(const QString& mmddyyyy) { return QDate::fromString(mmddyyyy.trimmed(), QStringLiteral("MM/dd/yyyy")); }

} // namespace

LookupOutcome lookUpAdmission(suite::IPatientSearch& search, const QString& typed)
{
    LookupOutcome out;
    if (!search.ValidateAdmission(typedHeaderText(typed)))
        return out;
    out.found = true;
    // Works on a copy, so the calls made while the header is filled cannot change the record under
    // it.
    const suite::AdmissionRecord a = search.Admission;
    switch (lookup::admissionRefusal(a)) {
    case lookup::AdmissionRefusal::ClosedBill:
        out.refusal = Refusal::ClosedBill;
        return out;
    case lookup::AdmissionRefusal::CashBasis:
        out.refusal = Refusal::CashBasis;
        return out;
    case lookup::AdmissionRefusal::None:
        break;
    }
    PatientHeader& h = out.header;
    h.hospNum = a.HospitalNumber;
    h.idNum = a.Idnumber;
    h.sex = a.Patient.Sex;
    h.birthDate = a.Patient.BirthDate.date();
    // Without a valid birth date the age stays empty instead of being computed from nothing.
    h.age = h.birthDate.isValid() ? ComputeAge(h.birthDate) : QString();
    h.admissionDate = a.AdmissionDate.date();
    clsGetPatientInfo& info = lookup::sharedPatientInfo();
    // The patient information object is shared, so its room class is read only after this
    // admission has loaded; on failure the field is empty, not another patient's.
    h.roomClass = info.GetPatientInfo(a.Idnumber) ? info.RoomClass() : QString();
    h.civilStatus = a.Patient.CivilStatus.Description;
    h.room = a.Room.text();
    h.name = fullName(a.Patient.LastName, a.Patient.FirstName, a.Patient.MiddleName);
    h.accountNum = a.Account.AccountNum;
    h.company = a.Account.Company;
    h.philHealth = GetPhilHealthMembership(h.idNum);
    h.bloodType = a.Patient.BloodType;
    h.doctorCode = a.AttendingDoctor1.Code;
    h.doctorName = a.AttendingDoctor1.CompleteName;
    return out;
}

// The first reason that applies wins: a closed PERSONAL registration reports the closed bill.
// chargePersonal lifts only the personal-account refusal, so such a patient is still refused when
// billed today.
Refusal registrationRefusal(bool closedForLab, const QString& company, bool chargePersonal, const QString& billingDate,
                            const QDate& today)
{
    if (closedForLab)
        return Refusal::ClosedBill;
    if (text::sameCode(company.trimmed(), QStringLiteral("PERSONAL")) && !chargePersonal)
        return Refusal::PersonalAccount;
    // Billed today: the bill is being closed. A bill of an earlier day does
    // not refuse the registration.
    const QDate billed = dateOf(billingDate);
    // The validity test matters because two invalid dates compare equal: a blank billing date
    // would otherwise refuse the patient if today were invalid too.
    if (billed.isValid() && billed == today)
        return Refusal::ClosedBill;
    return Refusal::None;
}

LookupOutcome lookUpRegistration(clsOutpatientSearch& search, const QString& typed)
{
    LookupOutcome out;
    if (!search.ValidatePatient(typedHeaderText(typed)))
        return out;
    out.found = true;
    // The registration found, not the text typed: a pick from the list is
    // checked as well.
    const bool closed = CheckClearance(search.Idnumber());
    // The flag is asked for only when the account is PERSONAL. For other companies it is passed as
    // false, which registrationRefusal ignores.
    const bool personal = text::sameCode(search.Company().trimmed(), QStringLiteral("PERSONAL"));
    out.refusal = registrationRefusal(closed, search.Company(), personal && GetChargePersonalFlag(), search.BillingDate(),
                                      GetServerDate().date());
    if (out.refusal != Refusal::None)
        return out;
    // Room, room class, blood type and doctor are not set for a registration and keep their
    // initial values. Age is taken as the search gives it, while an admission's is computed from
    // the birth date.
    PatientHeader& h = out.header;
    h.idNum = search.Idnumber();
    h.accountNum = search.AccountNum();
    h.sex = search.Sex();
    h.age = search.Age();
    h.name = fullName(search.LastName(), search.FirstName(), search.MiddleName());
    h.hospNum = search.HospitalNumber();
    h.company = search.Company();
    h.philHealth = GetPhilHealthMembership(h.idNum);
    h.birthDate = dateOf(search.BirthDate());
    h.admissionDate = dateOf(search.AdmDate());
    h.civilStatus = civilStatusWord(search.CivilStatus());
    h.patientType = lookup::PatientTypeCaption(search.PatientType());
    return out;
}

// Only a single digit from 0 to 5 is translated: "3 " is trimmed and looked up, while "12", "S" or
// a blank gives an empty word.
QString civilStatusWord(const QString& code)
{
    const QString c = code.trimmed();
    if (c.size() == 1 && c.at(0) >= QLatin1Char('0') && c.at(0) <= QLatin1Char('5'))
        return lookup::CivilStatusText(c);
    return QString();
}

QString GetPhilHealthMembership(const QString& idNum)
{
    // Only the first row is used; no row means an empty description.
    const db::Recordset rs = moduleConnection().call(QStringLiteral("RADIOLOGY..spRadio_GetPHMembership"), {idNum.trimmed()});
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("PHICDescription"));
}

QString GetDefaultPathologist()
{
    const db::Recordset rs = moduleConnection().call(QStringLiteral("LABORATORY..Lab_GetDefaultPathologist"));
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("LastName"));
}

// When cancelled is given it is written on each path, so the caller can tell a cancelled search
// from one that found nothing. An empty text that finds nothing ends without a message.
std::optional<PickedDoctor> SearchDoctor(const QString& typed, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    const auto& search = modMain().CodeSearch;
    if (!search)
        return std::nullopt;
    // The search object outlives this call, so the record and the cancel flag are emptied first;
    // otherwise an earlier pick or cancellation could be taken for this one.
    search->SearchMode = true;
    search->DoctorRecord = db::Recordset();
    search->Cancelled = false;
    // Success needs both a true answer and a row, since first() is read straight after.
    if (search->SearchListing(typedHeaderText(typed), suite::ICodeSearch::kDoctors) && !search->DoctorRecord.isEmpty()) {
        const db::Row d = search->DoctorRecord.first();
        return PickedDoctor{d.text(QStringLiteral("ResultCode")), d.text(QStringLiteral("LastName")), d.text(QStringLiteral("FirstName"))};
    }
    if (cancelled)
        *cancelled = search->Cancelled;
    // Nothing answers to what was typed: said here for every window, which
    // then keeps no earlier doctor's name.
    if (!search->Cancelled && !typed.trimmed().isEmpty())
        ui::message(doctorNotFoundText(typed), QStringLiteral("Invalid Code"), ui::Icon::Exclamation);
    return std::nullopt;
}

QString doctorNotFoundText(const QString& typed)
{
    return QStringLiteral("No doctor was found for \"%1\".").arg(typed.trimmed());
}

QString inpatientDoctorName(const QString& lastName, const QString& firstName) { return lastName + QLatin1Char(',') + firstName; }

QString outpatientDoctorName(const QString& lastName, const QString& firstName) { return text::doctorName(firstName, lastName); }

QString packageQuestion(const QString& patientName, const QString& package)
{
    return patientName + QStringLiteral(" is under ") + package + QStringLiteral(".\nDo you want to continue?");
}

StudyAccount SearchStudyAccount(const QString& typed)
{
    const db::Recordset picked = ShowCodeSearch(3, typed, QStringLiteral("V"));
    // Stored before the empty test, so a search without a pick also replaces the previous result.
    modMain().CodeSearchResult = picked;
    if (picked.isEmpty())
        return {};
    const db::Row r = picked.first();
    return {r.text(QStringLiteral("AccountNum")), r.text(QStringLiteral("Company"))};
}

} // namespace lab::entry
