#pragma once

// The hospital suite's outside components, as the module sees them. Each is
// created by its registered class name through the ComponentFactory, so that
// tests can register fakes; the module drives them through these members.

#include "platform/core/money.h"
#include "platform/db/connection.h"
#include "suite/supervisorclearance.h"

#include <QDateTime>

#include <QString>
#include <memory>
#include <stdexcept>

class QWidget;

namespace lab::suite {

inline const QString kCurrentUserClass = QStringLiteral("HALVIX_USER.clsCurrentUser");
inline const QString kPatientSearchClass = QStringLiteral("Halvix_Patient.clsPatientSearch");
inline const QString kCodeSearchClass = QStringLiteral("Varnock.clsCodeSearch");
inline const QString kExamSearchClass = QStringLiteral("Zandrel.clslabexams");
inline const QString kSupervisorCheckClass = QStringLiteral("Halvix_Password.clsSupervisorCheck");
inline const QString kSuppliesListClass = QStringLiteral("Ostrevan.clsListDrugs");
inline const QString kSupplyRecordClass = QStringLiteral("Plintaw.clsDrug");
inline const QString kResultEntryClass = QStringLiteral("Quorvane.clsResultEntry");
inline const QString kAnalyserResultEntryClass = QStringLiteral("Tiskelot.clsLISResultEntry");
inline const QString kResultViewerClass = QStringLiteral("movrisk.pellamor");

class Component {
public:
    virtual ~Component() = default;
};

// The signed-in user and the connection the sign-in opened.
class ICurrentUser : public Component {
public:
    // Written by the module before ShowMain.
    QString PasswordDeptCode;
    QWidget* hwndParentForm = nullptr;

    // Shows the sign-in dialog modally; returns when the user signed in or gave up.
    virtual void ShowMain() = 0;
    virtual bool Connected() const = 0;
    virtual db::ConnectionPtr SQLConnection() const = 0;
    virtual QString Employeecode() const = 0;
    virtual QString EmployeeName() const = 0;
    virtual QString Initial() const = 0;
    virtual QString UserID() const = 0;
    virtual QString servername() const = 0;
    virtual QString serverpassword() const = 0;
    // "ALL" or "3" for a user of the whole laboratory, else the user's station.
    virtual QString station() const = 0;
    // True when the signed-in user holds the letter right.
    virtual bool Have_Rights(const QString& letter) const = 0;
};

// The supervisor prompt: set the codes and the title, call ShowMain, read Valid.
class ISupervisorCheck : public Component {
public:
    QString PasswordDeptCode;
    QString PasswordRightCode;
    QString Passwordtitle;

    virtual void ShowMain() = 0;
    virtual bool Valid() const = 0;
    virtual QString Employeecode() const = 0;
    // The clearance of the last prompt (none unless it was granted).
    virtual SupervisorClearance Clearance() const { return {}; }
};

// Searches of sections, exams, doctors and addresses.
class ICodeSearch : public Component {
public:
    // Search kinds of SearchListing.
    static constexpr int kAddresses = 0;     // keyed by zip code
    static constexpr int kDoctors = 1;
    static constexpr int kLabExams = 18;
    static constexpr int kLabSections = 19;

    QString MTS_Server;
    QString CompanyName;
    // True: a text that is a code on file is taken without showing the list,
    // and a text that matches nothing answers false at once. False: the
    // list always shows.
    bool SearchMode = false;
    db::ConnectionPtr Connection;
    // What the last SearchListing picked, one row each: a doctor (FirstName,
    // LastName, ResultCode) or a laboratory section (ResultCode, LabSection);
    // Cancelled tells a cancelled search from one that found nothing.
    db::Recordset DoctorRecord;
    db::Recordset LABSectionRecord;
    bool Cancelled = false;
    // An address (ResultCode: the zip code, Town, Province) and a laboratory
    // exam (ResultCode, LabExam, RateA to RateF, Form: "C" a charging
    // profile); each keeps the last choice
    // of its kind until the next one.
    db::Recordset AddressRecord;
    db::Recordset LABExamRecord;

    virtual void Initialize_Classes() = 0;
    // Shows the search of a kind (0 addresses, 1 doctors, 18 laboratory
    // exams, 19 laboratory sections) with a search text; true when the user
    // picked a record (or the text is a code on file), which is then in the
    // kind's record.
    virtual bool SearchListing(const QString& searchText, int kind) { (void)searchText; (void)kind; return false; }
};

// The exam, specimen and code pickers behind the code-search launcher.
class IExamSearch : public Component {
public:
    // The connection the searches run on; the launcher sets it.
    db::ConnectionPtr Connection;

    // Shows the search dialog of that kind (1 exam, 2 specimen, 3 company,
    // 5 exam specimen, 7 format, 8 reagent, 10 age group, 27 machine) and
    // answers the picked record as one row, or no row when the user cancels.
    virtual db::Recordset showSearchForm(int kind, const QString& searchText, const QString& secondText) = 0;
};

// What the patient-search component hands out about a patient and an
// admission.
struct CivilStatusRecord {
    QString Code;         // "0".."5"
    QString Description;  // "Single"
};
struct PatientRecord {
    QString HospitalNumber;
    QString LastName;
    QString FirstName;
    QString MiddleName;
    QString Sex;
    QDateTime BirthDate;  // invalid when not on file
    CivilStatusRecord CivilStatus;
    QString BloodType;
};
struct RoomRecord {
    QString RoomID;
    QString Description;
    QString RoomClassID;  // the rate class, "A".."F" and others
    QString StationID;
    // The room as the windows show it.
    QString text() const { return RoomID; }
};
struct AccountRecord {
    QString AccountNum;  // the account's own value
    QString Company;
};
struct DoctorRecord {
    QString Code;
    QString CompleteName;
};
struct AdmissionRecord {
    QString Idnumber;
    QString HospitalNumber;
    QDateTime AdmissionDate;
    QDateTime DischargeDate;  // invalid while not discharged
    QDateTime BillingDate;    // invalid (the zero date) while not billed
    bool OkeyLab = false;     // the laboratory may charge the account
    RoomRecord Room;
    AccountRecord Account;
    PatientRecord Patient;
    DoctorRecord AttendingDoctor1;
};

// Patient, admission, doctor and address look-up. The members answer false
// unless a component implements them (fakes need only what a test uses).
class IPatientSearch : public Component {
public:
    // The admission loaded last (openadmission, ValidateAdmission) and the
    // patient loaded last (LoadPatient).
    AdmissionRecord Admission;
    PatientRecord PatientMaster;

    // Hands the component the connection to work on and the middle-tier
    // server's name.
    virtual bool InitConnection(const db::ConnectionPtr& connection, const QString& serverName) { (void)connection; (void)serverName; return false; }
    // Settles on one admission for a typed number or last name, showing its
    // own list when the text does not single one out; true when it did.
    virtual bool ValidateAdmission(const QString& searchText) { (void)searchText; return false; }
    // Loads the admission with that number (Admission.openadmission).
    virtual bool openadmission(const QString& idNum) { (void)idNum; return false; }
    // Loads the patient with that hospital number (PatientMaster.LoadPatient).
    virtual bool LoadPatient(const QString& hospNum) { (void)hospNum; return false; }
};

// The inventory's item list (INVENTORY..tbInvItem) as the supplies
// components show it: the items kept at one location.
class ISuppliesList : public Component {
public:
    virtual bool InitConnection(const db::ConnectionPtr& connection) = 0;
    // Shows the items of the location whose code or name begins with the
    // text (taken literally), all of them when showAll and the text is
    // empty; answers the code of the item picked, "" for none.
    virtual QString ShowList(const QString& searchText, bool showAll, const QString& location) = 0;

    QString ListTitle;        // the list window's caption
    bool DrugsORCSR = true;   // false: supplies, not drugs
};

// One inventory item, found by its code at a location.
class ISupplyDrug {
public:
    virtual ~ISupplyDrug() = default;
    // True when the item is kept at the location; DrugName then names it.
    virtual bool SearchDrug(const QString& code, const QString& location) = 0;
    virtual QString DrugName() const = 0;
};

class ISupplyRecord : public Component {
public:
    virtual bool InitConnect(const db::ConnectionPtr& connection) = 0;
    virtual ISupplyDrug& Drug() = 0;
};

// Result entry and verification of one request line. The module sets the
// members in a fixed order and calls Show_ResultEntry last; it returns when
// the user closes the component's window. Results, their verification and
// the line's status are stored by the component.
class IResultEntry : public Component {
public:
    // The session component, handed over once by the verification list.
    virtual void HalvixUser(ICurrentUser& user) = 0;
    virtual void Employeecode(const QString& code) = 0;
    virtual void EmployeeName(const QString& name) = 0;
    virtual void EditMode(bool on) = 0;
    virtual void EntryMode(qint16 mode) = 0;
    virtual void Clerk(bool on) = 0;
    virtual void get_ExamID(const QString& examId) = 0;
    // The line's result may be verified in this hand-off (the older
    // launcher and the verification list).
    virtual void VerifyMode(bool on) = 0;
    // The user may verify (the newer launcher).
    virtual void CanVerify(bool on) = 0;
    virtual void Show_ResultEntry(const QString& requestNum) = 0;
    virtual void Show_ResultEntry(const QString& requestNum, qint16& layout) = 0;
};

// Result entry of a line whose exam runs on an interfaced analyser: the
// analyser's results, accepted by the user.
class IAnalyserResultEntry : public Component {
public:
    virtual void SupervisorId(const QString& code) = 0;
    virtual void Employeecode(const QString& code) = 0;
    virtual void EmployeeName(const QString& name) = 0;
    virtual void EditMode(bool on) = 0;
    virtual void EntryMode(qint16 mode) = 0;
    virtual void Clerk(bool on) = 0;
    virtual void Show_ResultEntry(const QString& requestNum) = 0;
};

// A read-only view of one patient's results.
class IResultViewer : public Component {
public:
    virtual void Idnumber(const QString& idNum) = 0;
    virtual void UserID(const QString& code) = 0;
    virtual void HospitalNumber(const QString& hospNum) = 0;
    // Narrows the view to one charge slip when not empty.
    virtual void CSNumber(const QString& csNum) = 0;
    // "2" the blood bank's lines, "0" the laboratory's.
    virtual void ViewMode(const QString& mode) = 0;
    virtual void Show_Results() = 0;
};

// A component that cannot be created, as the platform reports it.
class ComponentError : public std::runtime_error {
public:
    explicit ComponentError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace lab::suite
