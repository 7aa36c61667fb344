// Demo data of the counter request entry: admissions and registrations that
// each meet one refusal of the look-ups (a closed account, cash basis, billed
// today), one billed on an earlier day, PhilHealth memberships, research
// studies and the default pathologists of the week.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void loadEntryDemoData(Connection& c)
{
    const QDateTime now = c.serverNow();
    const QDate today = now.date();
    const auto at = [&](int daysAgo, int hour) { return QDateTime(today.addDays(-daysAgo), QTime(hour, 0)); };
    const auto L = [](const char* s) { return QString::fromLatin1(s); };

    // An admission whose account billing closed for the laboratory, and an
    // infant on a personal account placed under cash basis (not yet billed).
    c.execute(L("INSERT INTO BILLING..tbBillAccountClosed (IdNum, DepartmentID, ClosedDate, ClosedBy) VALUES ('26001209', 'LB', ?, '1001')"),
              {at(0, 0)});
    c.execute(L("UPDATE PATIENT_DATA..tbPatient SET OkeyLab = 0 WHERE IdNum = '26001204'"));

    // Out-patients billed today (refused) and yesterday (still charged).
    const auto register_ = [&](const char* id, const char* hosp, int daysAgo, const char* account) {
        c.execute(L("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, BillingDate, AccountNum, PatientType, ER, DoctorID) "
                    "VALUES (?, ?, ?, ?, ?, 'P', 0, 'D015')"),
                  {L(id), L(hosp), at(daysAgo, 0), QDateTime(today.addDays(-daysAgo), QTime(0, 30)), L(account)});
    };
    register_("26-0513B", "100249", 0, "AC-0102");
    register_("26-0514B", "100243", 1, "AC-0103");

    struct Membership { const char* id; const char* description; };
    const Membership memberships[] = {
        {"26001201", "MEMBER - EMPLOYED"}, {"26001203", "DEPENDENT"}, {"26001207", "SENIOR CITIZEN"},
        {"26-0502B", "MEMBER - INDIVIDUALLY PAYING"}, {"26-0505B", "SPONSORED"},
    };
    for (const Membership& m : memberships)
        c.execute(L("INSERT INTO RADIOLOGY..tbRadioPHMembership (IdNum, PHICDescription) VALUES (?, ?)"), {L(m.id), L(m.description)});

    struct Study { const char* account; const char* company; const char* title; };
    const Study studies[] = {
        {"AC-0201", "DENGUE VACCINE RESEARCH STUDY", "Dengue vaccine immunogenicity, phase III"},
        {"AC-0202", "HBA1C COHORT STUDY", "Glycated haemoglobin in a rural cohort"},
    };
    for (const Study& s : studies) {
        c.execute(L("INSERT INTO PATIENT_DATA..tbAccount (AccountNum, Company) VALUES (?, ?)"), {L(s.account), L(s.company)});
        c.execute(L("INSERT INTO LABORATORY..tbLabResearchStudy (AccountNum, StudyTitle) VALUES (?, ?)"), {L(s.account), L(s.title)});
    }

    c.execute(L("INSERT INTO LABORATORY..tbLab_DefaultPathologist (doctorid, DateCode, DateName) "
                "VALUES ('D001', '|2|4|6', '|Monday|Wednesday|Friday'), ('D003', '|1|3|5|7', '|Sunday|Tuesday|Thursday|Saturday')"));
}

} // namespace lab::databases
