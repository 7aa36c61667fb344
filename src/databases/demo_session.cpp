// The demo hospital: its identity, the three demo accounts, the laboratory
// sections and a few holidays.
#include "databases/databases.h"
#include "platform/core/passwordhash.h"

#include <QHash>

namespace lab::databases {

using namespace lab::db;

namespace {
// Hashing is deliberately slow; the demo is written often (every rebuild,
// many test fixtures), so each demo password is hashed once per process.
// Each hash still carries its own salt.
QString demoHash(const QString& password)
{
    // The cache lives as long as the process and is keyed by the plain password, so loading the
    // demo twice in one run stores the same hash text for an account, salt included.
    static QHash<QString, QString> hashes;
    auto it = hashes.find(password);
    // On a miss, insert returns an iterator to the new entry, so the return below reads the right
    // hash whether or not it was cached.
    if (it == hashes.end())
        it = hashes.insert(password, passwords::hash(password));
    return it.value();
}
} // namespace

// The rows are plain inserts without a check for earlier ones, so the tables must not hold the
// demo yet. Run this before loadSettingsDemoData, which updates the tbLabSetUp row added here.
void loadSessionDemoData(Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbHospitalInfo (Company, address1, Title, TinNo, mtsservername, ClientName, IsAllowWalkInEntry) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("ST. BRIGID GENERAL HOSPITAL"), QStringLiteral("214 Mabini Street, San Isidro"),
               QStringLiteral("Department of Laboratory Medicine"), QStringLiteral("004-512-883-000"),
               QStringLiteral("APPSERVER"), QStringLiteral("SBGH"), QStringLiteral("True")});

    // Only these six switches are given here. loadSettingsDemoData sets further columns on the
    // same row with an UPDATE and leaves these six as they are.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabSetUp (StatOnSurcharge, UseBIRcsFormat, AllowUnrestrictedCharging, ChargingAuth, AutoLock, AutoLockTime) "
                             "VALUES (1, 0, 0, 0, 0, '15')"));

    // The codes are text and serve as keys well beyond this table: the station sections below, the
    // analysers, the report categories and divisions, and the turnaround targets all repeat them
    // as literals. Renumber a section here and those lists must follow.
    struct Section { const char* code; const char* name; const char* head; };
    const Section sections[] = {
        {"1", "HEMATOLOGY", "MA. LOURDES T. SANTOS, RMT"},
        {"2", "CLINICAL CHEMISTRY", "RAMON D. AQUINO, RMT"},
        {"3", "CLINICAL MICROSCOPY", "JOCELYN P. REYES, RMT"},
        {"4", "SEROLOGY AND IMMUNOLOGY", "ARNEL C. VILLANUEVA, RMT"},
        {"5", "MICROBIOLOGY", "GRACE M. DELA PAZ, RMT"},
        {"6", "BLOOD BANK", "EDUARDO L. MENDOZA, RMT"},
        {"7", "HISTOPATHOLOGY", "DR. CARMELITA B. OCAMPO"},
    };
    // QVariant turns each QLatin1String into a QString byte by byte, so the texts in these tables
    // must stay within Latin-1. A UTF-8 "ñ" would be stored as two characters.
    for (const Section& s : sections)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection, SectionHead, Active, IncludeVerifier) "
                                 "VALUES (?, ?, ?, '1', '1')"),
                  {QLatin1String(s.code), QLatin1String(s.name), QLatin1String(s.head)});
    // The second-floor west ward may send its clerk to these sections.
    for (const char* code : {"1", "2", "3", "6"})
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabStationSection (StationCode, LabSectionID) VALUES ('2W', ?)"),
                  {QLatin1String(code)});

    // The code ties an account to its rows in the other tables. "1001" is written out again in the
    // rights below and in the turnaround targets, so it cannot be changed in this list alone.
    struct Account { const char* code; const char* name; const char* initial; const char* password; const char* station; const char* letters; };
    const Account accounts[] = {
        {"1001", "ANGELES, MARICEL R.", "MRA", "lab1001", "ALL", "ABCDEFGHIJS"},
        {"1002", "BAUTISTA, JOHN PAUL S.", "JSB", "lab1002", "3", "F"},
        {"1003", "CRUZ, ROWENA D.", "RDC", "lab1003", "2W", "F"},
    };
    // Each account takes two rows: the employee with the hashed password, then the module row with
    // its station and letters. The user ID is built from the code, so it stays unique as long as
    // the codes do.
    for (const Account& a : accounts) {
        c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active) "
                                 "VALUES (?, ?, ?, ?, ?, 1)"),
                  {QLatin1String(a.code), QLatin1String(a.name), QLatin1String(a.initial), QStringLiteral("lab") + QLatin1String(a.code),
                   demoHash(QLatin1String(a.password))});
        // The department is "3" for all three accounts; only the station and the letters differ.
        // Account 1001 gets "ALL" and eleven letters, the other two just "F".
        c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployeeModule (EmployeeCode, DeptCode, Station, LetterRights) VALUES (?, '3', ?, ?)"),
                  {QLatin1String(a.code), QLatin1String(a.station), QLatin1String(a.letters)});
    }
    // The supervisor holds every right a supervisor prompt asks for, in the
    // laboratory's department ("3") and the administrators' ("00").
    for (const char* dept : {"3", "00"})
        for (int right = 1; right <= 20; ++right)
            c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployeeRight (EmployeeCode, DeptCode, RightCode) VALUES ('1001', ?, ?)"),
                      {QLatin1String(dept), QString::number(right)});
    // The laboratory's numbered rights: 11 result entry, 12 financial reports.
    for (int right : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1001', ?, 1)"), {right});
    // Account 1002 gets right 11 alone, and 1003 gets no row in this table. The numbers are the
    // codes that loadSettingsDemoData lists in tbLabRights.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1002', 11, 1)"));

    // monthDay is month first, both parts padded to two digits and without a year, as in "06/12"
    // for 12 June. Each row is stored with Recurring = 1.
    struct Holiday { const char* monthDay; const char* name; const char* greeting; };
    const Holiday holidays[] = {
        {"01/01", "New Year's Day", "Happy New Year!"},
        {"05/01", "Labor Day", ""},
        {"06/12", "Independence Day", "Happy Independence Day!"},
        {"11/01", "All Saints' Day", ""},
        {"12/25", "Christmas Day", "Merry Christmas!"},
        {"12/30", "Rizal Day", ""},
    };
    for (const Holiday& h : holidays)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbHoliday (Recurring, MonthDay, HolidayName, HolidayGreeting) VALUES (1, ?, ?, ?)"),
                  {QLatin1String(h.monthDay), QLatin1String(h.name), QLatin1String(h.greeting)});
}

} // namespace lab::databases
