// Tables of the session services: hospital identity, user-action log,
// holidays, laboratory sections and their stations, module set-up flags,
// the laboratory's numbered rights, and the suite's employee accounts.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addSessionTables(QList<Table>& t)
{
    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbSchemaInfo"),
               {text(QStringLiteral("InfoKey")), text(QStringLiteral("InfoValue"))},
               {QStringLiteral("InfoKey")}, {}};

    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbBuild_LogUserUpdate"),
               {identity(QStringLiteral("LogID")), text(QStringLiteral("Userid")), text(QStringLiteral("Department")),
                datetime(QStringLiteral("transdate")), text(QStringLiteral("Remarks")), text(QStringLiteral("HostName"))},
               {}, {Index{{QStringLiteral("transdate")}}, Index{{QStringLiteral("Userid"), QStringLiteral("transdate")}}}};

    // A holiday falls on HolidayDate, or every year on MonthDay ("12/25")
    // when Recurring is set.
    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbHoliday"),
               {identity(QStringLiteral("HolidayID")), datetime(QStringLiteral("HolidayDate")), flag(QStringLiteral("Recurring")),
                text(QStringLiteral("MonthDay")), text(QStringLiteral("HolidayName")), text(QStringLiteral("HolidayGreeting"))},
               {}, {Index{{QStringLiteral("HolidayDate")}}, Index{{QStringLiteral("MonthDay")}}}};

    t << Table{QStringLiteral("BUILD_FILE"), QStringLiteral("tbCoLabSection"),
               {text(QStringLiteral("LabSectionID")), text(QStringLiteral("LabSection")), text(QStringLiteral("SectionHead")),
                text(QStringLiteral("Active"), QStringLiteral("'1'")), text(QStringLiteral("IncludeVerifier"), QStringLiteral("'0'")),
                text(QStringLiteral("PathologistCode")), text(QStringLiteral("PathologistName")),
                text(QStringLiteral("EmployeeCode")), text(QStringLiteral("groupaccess"))},
               {QStringLiteral("LabSectionID")}, {}};

    t << Table{QStringLiteral("PATIENT_DATA"), QStringLiteral("tbHospitalInfo"),
               {text(QStringLiteral("Company")), text(QStringLiteral("address1")), text(QStringLiteral("Title")),
                text(QStringLiteral("TinNo")), text(QStringLiteral("mtsservername")), text(QStringLiteral("ClientName")),
                text(QStringLiteral("IsAllowWalkInEntry"))},
               {}, {}};

    // The module's one set-up row. The switches hold 1 for on; CashBasis is
    // "1" cash rate, "2" OPD rate, "3" socialized rate.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabSetUp"),
               {flag(QStringLiteral("StatOnSurcharge")), flag(QStringLiteral("UseBIRcsFormat")),
                flag(QStringLiteral("AllowUnrestrictedCharging")), flag(QStringLiteral("ChargingAuth")),
                flag(QStringLiteral("AutoLock")), text(QStringLiteral("AutoLockTime")),
                text(QStringLiteral("CashBasis"), QStringLiteral("'2'")), flag(QStringLiteral("PrintRequestonPostCharge")),
                flag(QStringLiteral("ChargePersonal")), flag(QStringLiteral("NewResultEntry")),
                flag(QStringLiteral("PrintChargeSlip")), flag(QStringLiteral("VerifyLISres")),
                flag(QStringLiteral("MarkUpforER")), flag(QStringLiteral("PrintCashRequestForm")),
                flag(QStringLiteral("EnableSendForPAyment")), flag(QStringLiteral("ChargeSlipSetup"))},
               {}, {}};

    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabPasswordMain"),
               {text(QStringLiteral("EmployeeID")), integer(QStringLiteral("RightCode")), flag(QStringLiteral("Active"), QStringLiteral("1"))},
               {}, {Index{{QStringLiteral("EmployeeID"), QStringLiteral("RightCode")}}, Index{{QStringLiteral("RightCode")}}}};

    // The laboratory sections a nursing station's users may work in.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabStationSection"),
               {text(QStringLiteral("StationCode")), text(QStringLiteral("LabSectionID"))},
               {QStringLiteral("StationCode"), QStringLiteral("LabSectionID")}, {}};

    // The suite's accounts: one row per employee, one per module the employee
    // may sign in to (with the letter rights and station there), one per
    // numbered right that a supervisor prompt can grant.
    t << Table{QStringLiteral("PASSWORD"), QStringLiteral("tbEmployee"),
               {text(QStringLiteral("EmployeeCode")), text(QStringLiteral("EmployeeName")), text(QStringLiteral("Initial")),
                text(QStringLiteral("UserID")), text(QStringLiteral("PasswordHash")), flag(QStringLiteral("Active"), QStringLiteral("1"))},
               {QStringLiteral("EmployeeCode")}, {}};
    t << Table{QStringLiteral("PASSWORD"), QStringLiteral("tbEmployeeModule"),
               {text(QStringLiteral("EmployeeCode")), text(QStringLiteral("DeptCode")), text(QStringLiteral("Station")),
                text(QStringLiteral("LetterRights"))},
               {QStringLiteral("EmployeeCode"), QStringLiteral("DeptCode")}, {}};
    t << Table{QStringLiteral("PASSWORD"), QStringLiteral("tbEmployeeRight"),
               {text(QStringLiteral("EmployeeCode")), text(QStringLiteral("DeptCode")), text(QStringLiteral("RightCode"))},
               {QStringLiteral("EmployeeCode"), QStringLiteral("DeptCode"), QStringLiteral("RightCode")}, {}};
}

} // namespace lab::databases
