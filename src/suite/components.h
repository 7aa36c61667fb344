#pragma once

// The hospital suite's outside components, as the module sees them. Each is
// created by its registered class name through the ComponentFactory, so that
// tests can register fakes; the module drives them through these members.

#include "platform/db/connection.h"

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
};

// Searches of sections, exams, doctors and addresses.
class ICodeSearch : public Component {
public:
    QString MTS_Server;
    QString CompanyName;
    bool SearchMode = false;
    db::ConnectionPtr Connection;
    // What the last SearchListing picked, one row each: a doctor (FirstName,
    // LastName, ResultCode) or a laboratory section (ResultCode, LabSection);
    // Cancelled tells a cancelled search from one that found nothing.
    db::Recordset DoctorRecord;
    db::Recordset LABSectionRecord;
    bool Cancelled = false;

    virtual void Initialize_Classes() = 0;
    // Shows the search of a kind (1 doctors, 19 laboratory sections) with a
    // search text; true when the user picked a record.
    virtual bool SearchListing(const QString& searchText, int kind) { return false; }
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

// Patient, admission, doctor and address look-up.
class IPatientSearch : public Component {};

class ISuppliesList : public Component {
public:
    virtual bool InitConnection(const db::ConnectionPtr& connection) = 0;
};

class ISupplyRecord : public Component {
public:
    virtual bool InitConnect(const db::ConnectionPtr& connection) = 0;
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
