/*
 * Gathers the patient and doctor details for a ward request into one PatientHeader. The form of
 * the number decides the source: the admission lookup, or the out-patient table followed by the
 * patient master. The doctor's name is added separately, whichever way the patient was found.
 * Parts that cannot be found keep their defaults, so callers must expect a partly filled header.
 */
#include "charging/ward/patientheader.h"
#include "charging/ward/wardload.h"
#include "platform/core/text.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "suite/components.h"

namespace lab::ward {

// The lookup may be null; an in-patient then gets only inPatient and perhaps a doctor's name. An
// out-patient number needs an open connection, and this function catches no error from the query.
PatientHeader loadPatientHeader(suite::IPatientSearch* lookup, const QString& idNum, const QString& doctorId)
{
    PatientHeader h;
    // An invalid birth date gives an empty age, so ComputeAge is called with valid dates only.
    const auto age = [](const QDateTime& birth) { return birth.isValid() ? ComputeAge(birth.date()) : QString(); };
    h.inPatient = text::EndsWithDigits(idNum);
    if (h.inPatient) {
        if (lookup && lookup->openadmission(idNum)) {
            const suite::AdmissionRecord& a = lookup->Admission;
            h.idNum = a.Idnumber;
            h.hospNum = a.HospitalNumber;
            h.sex = a.Patient.Sex;
            h.birthDate = a.Patient.BirthDate;
            h.admDate = a.AdmissionDate;
            h.age = age(a.Patient.BirthDate);
            h.civilStatus = a.Patient.CivilStatus.Description;
            h.room = a.Room.text();
            h.roomClassId = a.Room.RoomClassID;
            h.name = joinPatientName(a.Patient.LastName, a.Patient.FirstName, a.Patient.MiddleName);
            h.account = a.Account.AccountNum;
        }
    } else {
        const db::Recordset rs = modMain().Connection->query(
            QStringLiteral("SELECT IdNum, HospNum, AccountNum, AdmDate FROM Patient_Data..tbOutPatient WHERE IdNum = ?"), {idNum.trimmed()});
        if (!rs.isEmpty()) {
            const db::Row r = rs.first();
            h.idNum = r.text(QStringLiteral("IdNum"));
            h.hospNum = r.text(QStringLiteral("HospNum"));
            h.room = QStringLiteral("OPD");
            h.account = r.text(QStringLiteral("AccountNum"));
            h.admDate = r.dateTime(QStringLiteral("AdmDate"));
            // The out-patient row supplies the hospital number that finds the master record. If
            // that fails, the number, room and account stay filled while name, age and sex do not.
            if (lookup && lookup->LoadPatient(h.hospNum)) {
                const suite::PatientRecord& p = lookup->PatientMaster;
                h.name = joinPatientName(p.LastName, p.FirstName, p.MiddleName);
                h.birthDate = p.BirthDate;
                h.age = age(p.BirthDate);
                h.sex = p.Sex;
                h.civilStatus = p.CivilStatus.Description;
            }
        }
    }
    const auto& search = modMain().CodeSearch;
    if (!doctorId.trimmed().isEmpty() && search) {
        // Set before SearchListing is called, and left on in the shared search object afterwards.
        search->SearchMode = true;
        if (search->SearchListing(doctorId, suite::ICodeSearch::kDoctors) && !search->DoctorRecord.isEmpty()) {
            const db::Row d = search->DoctorRecord.first();
            h.doctorName = d.text(QStringLiteral("LastName")) + QStringLiteral(", ") + d.text(QStringLiteral("FirstName"));
        }
    }
    return h;
}

} // namespace lab::ward
