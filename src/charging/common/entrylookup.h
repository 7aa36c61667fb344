#pragma once

// The counter request-entry windows' patient look-ups without widgets: which
// admission or registration may be charged, the header values a look-up fills
// and the window remembers for the posting and the print-outs, and the small
// readers the headers use (PhilHealth membership, default pathologist).
//
// A look-up either accepts one patient and answers all of its values, or
// answers nothing: a refused or failed look-up never hands the window a mix
// of two patients.

#include "suite/components.h"

#include <QDate>
#include <QString>
#include <optional>

namespace lab {
class clsOutpatientSearch;
}

namespace lab::entry {

enum class Refusal { None, ClosedBill, CashBasis, PersonalAccount };

// The refusal's message and title (exclamation icon, OK).
QString refusalText(Refusal r);
QString refusalTitle(Refusal r);

// The values of one patient's header. The in-patient window shows idNum,
// hospNum, sex, age, civilStatus, room, name, accountNum, bloodType,
// company, philHealth and the attending doctor; the out-patient window
// idNum, accountNum, sex, age, name, hospNum, company, philHealth and the
// patient type caption.
struct PatientHeader {
    QString idNum;
    QString hospNum;
    QString accountNum;
    QString sex;
    QString age;
    QString name;         // "LAST, FIRST MIDDLE"
    QString civilStatus;  // the word ("Single"); empty for a code without one
    QString room;
    QString roomClass;    // the admission's rate class (in-patient)
    QString bloodType;
    QString company;      // the account's company (the account name)
    QString philHealth;
    QString doctorCode;   // the attending doctor (in-patient)
    QString doctorName;
    QString patientType;  // "PAY  PATIENT" or "SERVICE PATIENT" (out-patient)
    QDate birthDate;      // invalid when not on file
    QDate admissionDate;  // admission or registration date; invalid when not on file
};

struct LookupOutcome {
    bool found = false;  // the search settled on a patient
    Refusal refusal = Refusal::None;
    PatientHeader header;  // filled only when accepted
    bool accepted() const { return found && refusal == Refusal::None; }
};

// What a user types into a header box: an apostrophe becomes a back-quote,
// letters upper case.
QString typedHeaderText(const QString& typed);
int headerKey(int keyAscii);

// The admission the window's own patient search settles on for the typed
// number (empty: the search's own list). Refusals: a closed account (a
// clearance on file or any billing date), an account under cash basis that
// the set-up does not let through. Database failures throw DbError.
LookupOutcome lookUpAdmission(suite::IPatientSearch& search, const QString& typed);

// The registration the shared out-patient search settles on. Refusals: a
// closed account (a clearance on file, or a billing date of today's server
// date), a "PERSONAL" account (any letter case) while personal accounts may
// not be charged. Database failures throw DbError.
LookupOutcome lookUpRegistration(clsOutpatientSearch& search, const QString& typed);

// The registration's refusal from its values: closedForLab (a clearance on
// file), the account's company, the set-up's personal-account switch, the
// billing date ("MM/dd/yyyy", empty when not billed) and the server's date.
Refusal registrationRefusal(bool closedForLab, const QString& company, bool chargePersonal, const QString& billingDate,
                            const QDate& today);

// "0".."5" as their words; empty for any other code.
QString civilStatusWord(const QString& code);

// The PhilHealth membership of a registration or admission, empty when none.
QString GetPhilHealthMembership(const QString& idNum);
// The last name of today's default pathologist, empty when none.
QString GetDefaultPathologist();

// A doctor picked through the code search (kind 1). No value when nothing
// was picked; cancelled then tells whether the search says it was
// cancelled. The search's last pick is dropped first, so that a search that
// picks nothing never hands back an earlier doctor. Text that no doctor
// answers to is told to the user (doctorNotFoundText).
struct PickedDoctor {
    QString code;
    QString lastName;
    QString firstName;
};
std::optional<PickedDoctor> SearchDoctor(const QString& typed, bool* cancelled = nullptr);
QString doctorNotFoundText(const QString& typed);

// The requesting doctor as each window writes a picked doctor.
QString inpatientDoctorName(const QString& lastName, const QString& firstName);   // "LAST,FIRST"
QString outpatientDoctorName(const QString& lastName, const QString& firstName);  // "DR. FIRST LAST"
// The doctor code of a doctor who is not on the list: the name is typed.
inline const QString kUnlistedDoctor = QStringLiteral("0");

// The package question of a patient under a package deal.
QString packageQuestion(const QString& patientName, const QString& package);

// A research-study account picked in the exam search (kind 3, filter "V").
struct StudyAccount {
    QString accountNum;
    QString company;  // empty when nothing was picked
};
StudyAccount SearchStudyAccount(const QString& typed);

} // namespace lab::entry
