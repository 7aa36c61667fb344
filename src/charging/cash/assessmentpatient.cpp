/*
 * Turns the answers of three different patient searches into one AssessmentPatient. Each look-up
 * trims the typed text, runs its search, answers nothing if that fails, and otherwise copies the
 * values into a fresh record, so fields a search does not supply stay empty. The out-patient
 * look-up also borrows a mode flag on the shared module state, which it must give back.
 */
#include "charging/cash/assessmentpatient.h"
#include "lookup/patientsearch.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

namespace lab::cash {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

QString fullName(const QString& last, const QString& first, const QString& middle)
{
    return last + L(", ") + first + L(" ") + middle;
}

QDate dateOf(const QString& text)
{
    const QString t = text.trimmed();
    // The month-first forms are tried before the ISO one, on the first ten characters only, so
    // "03/05/2024 10:30" gives 5 March. Text that fits no form ends as an invalid date.
    for (const char* f : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t.left(10), QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    return dt.isValid() ? dt.date() : QDate();
}

QString civilStatusFromCode(const QString& code)
{
    static const char* words[] = {"Child", "Single", "Married", "Widow", "Separated", "Divorced"};
    bool ok = false;
    const int i = code.trimmed().toInt(&ok);
    // Exactly one digit is accepted: "2" gives "Married", while "02" or "7" gives an empty word.
    // The range test also keeps the index inside the table.
    if (!ok || i < 0 || i > 5 || code.trimmed().size() != 1)
        return QString();
    return QString::fromLatin1(words[i]);
}

} // namespace

QString walkInIdNumber(const QString& hospNum) { return L("T") + hospNum + L("C"); }

std::optional<AssessmentPatient> lookUpWalkIn(const QString& typed)
{
    clsCashPatientSearch s;
    if (!s.ValidatePatient(typed.trimmed(), true))
        return std::nullopt;
    AssessmentPatient p;
    p.kind = PatientKind::WalkIn;
    p.hospNum = s.HospitalNumber();
    p.idNum = walkInIdNumber(s.HospitalNumber());
    p.name = fullName(s.LastName(), s.FirstName(), s.MiddleName());
    p.sex = s.Sex();
    p.age = s.Age();
    p.civilStatus = s.CivilStatus();
    p.birthDate = dateOf(s.BirthDate());
    p.roomClass = L("A");
    return p;
}

std::optional<AssessmentPatient> lookUpOutpatient(const QString& typed, CashLink link)
{
    ModMain& m = modMain();
    m.OutPatientListFlag = false;
    // This return must stay ahead of the guard below; otherwise a refused call would, on leaving,
    // clear the mode that the other look-up still holds.
    if (m.CashLinkMode)
        return std::nullopt;
    m.CashLinkMode = link == CashLink::Hold;
    // The destructor clears the mode on every way out, including a failed search or an exception;
    // left set, it would make later look-ups answer nothing.
    struct Reset {
        ~Reset() { modMain().CashLinkMode = false; }
    } reset;
    clsOutpatientSearch& s = lookup::sharedOutpatientSearch();
    if (!s.ValidatePatient(typed.trimmed()))
        return std::nullopt;
    AssessmentPatient p;
    p.kind = PatientKind::Outpatient;
    p.hospNum = s.HospitalNumber();
    p.idNum = s.Idnumber();
    p.name = fullName(s.LastName(), s.FirstName(), s.MiddleName());
    p.sex = s.Sex();
    p.age = s.Age();
    p.birthDate = dateOf(s.BirthDate());
    p.admissionDate = dateOf(s.AdmDate());
    // A blank status counts as code "1", so it shows "Single", while an unknown code stays empty.
    p.civilStatus = civilStatusFromCode(s.CivilStatus().trimmed().isEmpty() ? L("1") : s.CivilStatus());
    return p;
}

std::optional<AssessmentPatient> lookUpConfined(suite::IPatientSearch& search, const QString& typed)
{
    if (!search.ValidateAdmission(typed.trimmed()))
        return std::nullopt;
    // This refers to the search component's own record, so the values are copied out before the
    // component is used again.
    const suite::AdmissionRecord& a = search.Admission;
    AssessmentPatient p;
    p.kind = PatientKind::Confined;
    p.hospNum = a.HospitalNumber;
    p.idNum = a.Idnumber;
    p.name = fullName(a.Patient.LastName, a.Patient.FirstName, a.Patient.MiddleName);
    p.sex = a.Patient.Sex;
    p.birthDate = a.Patient.BirthDate.isValid() ? a.Patient.BirthDate.date() : QDate();
    // The age is worked out from the birth date, so without a valid date it stays empty rather
    // than wrong.
    p.age = p.birthDate.isValid() ? ComputeAge(p.birthDate) : QString();
    p.civilStatus = a.Patient.CivilStatus.Description;
    p.roomClass = a.Room.RoomClassID;
    p.room = a.Room.RoomID;
    p.admissionDate = a.AdmissionDate.isValid() ? a.AdmissionDate.date() : QDate();
    return p;
}

} // namespace lab::cash
