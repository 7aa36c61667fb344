#pragma once

// The module-wide state: one object that every window reads, holding the
// signed-in user, the connection, the hospital's identity, the companion
// components, copies of settings and the results that dialogs hand back to
// their openers. Only the writers named beside each field set it.

#include "platform/db/connection.h"
#include "suite/components.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

namespace lab::reporting { class Report; }

namespace lab {

class clsOutpatientSearch;
class clsGetPatientInfo;
class clsGetPXRequestInfo;
class clsLoadExam;
class clsDateSettings;
class clsSearchRequests;

struct ModMain {
    // Sign-in and connection (start-up; replaced on unlock).
    std::shared_ptr<suite::ICurrentUser> CurrentUser;
    db::ConnectionPtr Connection;
    QString StationCode;       // start-up, for a station-bound user; the main window's lock path
    QString MenuSection;       // the section picker
    QString UserDepartment;    // the main window at activation: "LB" or "BBK"
    QString WindowsUser;       // the main window at activation
    bool AllowWalkIn = false;  // the main window at activation
    bool ClerkFlag = false;    // the main window at load: letter right F or J
    bool CanVerifyFlag = false;  // LoadEnterExamRight at start-up: numbered right 11

    // Hospital identity (start-up, from PATIENT_DATA..tbHospitalInfo).
    QString HospitalName;
    QString HospitalAddress;
    QString HospitalTitle;
    QString HospitalTin;
    QString MtsServerName;
    QString ClientName;
    QString AllowWalkInEntry;  // site BORU only

    // Companion components (start-up; never replaced).
    std::shared_ptr<suite::IPatientSearch> PatientSearch;
    std::shared_ptr<suite::ICodeSearch> CodeSearch;
    std::shared_ptr<suite::IExamSearch> ExamSearch;
    std::shared_ptr<suite::ISupervisorCheck> SupervisorCheck;
    std::shared_ptr<suite::ISuppliesList> SuppliesList;
    std::shared_ptr<suite::ISupplyRecord> SupplyRecord;

    // Copies of settings (the main window at load and activation; the
    // settings window writes some back).
    bool StatOnSurcharge = false;
    bool ChargingAuth = false;
    bool AutoLockEnabled = false;
    QString AutoLockMinutes;
    bool AgentEnabled = false;
    bool NotifyCashCom = false;
    bool NotifyRequest = false;
    bool NotifyIPDRequest = false;
    bool NotifyOPDRequest = false;
    bool NotifyCashAssessment = false;
    bool MedTechFilter = false;
    QString MarkUpExStat;
    QString MarkUpExBeyond;
    QString MarkUpExER;
    QString MarkUpExHoliday;

    // The shared exam record, the private one of ApplySurcharge and the date
    // settings: created on first use by the catalogue (catalogue/clsloadexam.h).
    std::shared_ptr<clsLoadExam> LoadExam;
    std::shared_ptr<clsLoadExam> SurchargeExam;
    std::shared_ptr<clsDateSettings> DateSettings;
    // The report engine's one open report: OpenReport sets it; a direct
    // print and the closing of the report viewer release it.
    std::shared_ptr<reporting::Report> CurrentReport;

    // Results handed from one routine or dialog to the next.
    bool CodeFound = false;
    db::Recordset CodeSearchResult;  // the picked record: one row, or none
    bool HolidayFlag = false;
    QString ReportStartDate;   // "CANCEL" after a cancelled date dialog
    QString ReportEndDate;
    QString ReportSection;
    QString ReportYear;
    QString ReportDivision;
    QString ReportSemester;
    QString ReportDivisionUnset;  // always empty
    QString DailyReportTitle;
    int DailyReportPatientType = 0;
    QString SelectedSectionCode;
    QString CurrentSection;
    QString CurrentSectionName;
    QString RefNumSearchResult;
    QString PickedPathologyRequestNo;
    QString PickedPathologyFormType;  // the request picker; read by nothing
    bool PatientPicked = false;
    bool CashLinkMode = false;
    bool OutPatientListFlag = false;
    bool OutPatientListFlag2 = false;
    bool DisplayerPrintMode = false;
    bool RequestCancellationMode = false;
    QString CodeListType;
    QString RequestFormBlank;  // always empty

    // The shared patient look-ups (lookup/): each is created at its first use
    // through lookup::sharedOutpatientSearch(), sharedPatientInfo() and
    // sharedPXRequestInfo(). The out-patient request entry releases the
    // first, the result-entry windows the third.
    std::shared_ptr<clsOutpatientSearch> OutpatientSearch;
    std::shared_ptr<clsGetPatientInfo> GetPatientInfo;
    std::shared_ptr<clsGetPXRequestInfo> GetPXRequestInfo;
    // The histopathology request search (pathology::sharedSearchRequests()).
    std::shared_ptr<clsSearchRequests> SearchRequests;
};

// The one instance.
ModMain& modMain();
// Starts the module state afresh (tests).
void resetModMain();
// The module's connection; throws DbError when the module is not connected.
db::Connection& moduleConnection();

} // namespace lab
