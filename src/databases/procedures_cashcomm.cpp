// Procedures of the requests the laboratory acknowledges by printing them:
// paid walk-in assessments (the cashier took the money), and the charged
// requests of admissions under a package deal or paid before charging
// (prepaid), with the polls that announce each kind.
//
// A walk-in assessment is acknowledged once its rows carry Printed 'Y'; a
// package or prepaid request once its 'LB' logbook rows carry a print date.
#include "databases/databases.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

#include <QDateTime>
#include <QHash>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// A paid item not printed yet: the cashier's receipt is on it and Printed
// is anything but 'Y'.
const char* kPaidNotPrinted = "a.ORNumber > '' AND (a.Printed IS NULL OR a.Printed <> 'Y')";

// How far back the walk-in list and its poll look: a walk-in's request is
// acknowledged the day it is paid, so a month covers every one still to
// print, and the assessment date's index finds them among a hospital's
// years of items (whose unpaid and printed rows no index on the printed
// mark tells apart well enough).
constexpr int kWalkInDays = 30;

// A walk-in item of the department (its patient number is no admission or
// registration) that was not revoked.
QString walkInCondition()
{
    return L("a.RevenueID = ? AND COALESCE(a.Status, '') <> 'R' "
             "AND NOT EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = a.IdNum) "
             "AND NOT EXISTS (SELECT 1 FROM PATIENT_DATA..tbOutPatient o WHERE o.IdNum = a.IdNum)");
}

// The logbook rows still to acknowledge: the department's charged lines
// (not revoked) without a print date.
const char* kLogbookPending = "l.RevenueID = 'LB' AND l.RequestPrintDate IS NULL AND COALESCE(l.Status, '') <> 'R'";

// The package admissions first, then their logbook rows by admission: a
// few admissions' rows out of a hospital's years of them. (CROSS JOIN keeps
// that order where the engine would otherwise read the logbook first.)
const char* kFromPackages = "PATIENT_DATA..tbPatientPackage k CROSS JOIN ";

// The fifteen columns of the package and prepaid lists, in the order the
// window reads them.
const char* kRequestColumns =
    "SELECT l.HospNum AS \"Hosp. No.\", l.IdNum AS \"Adm. No.\", COALESCE(m.LastName, '') AS \"Last Name\", "
    "COALESCE(m.FirstName, '') AS \"First Name\", COALESCE(m.MiddleName, '') AS \"Middle Name\", COALESCE(m.Sex, '') AS \"Sex\", "
    "COALESCE(e.LabExam, l.ItemID) AS \"Procedure\", l.RefNum AS \"Charge Slip\", l.ItemID AS \"Item\", l.RequestDate AS \"Requested\", "
    "COALESCE(p.RoomID, 'OPD') AS \"Room\", '' AS \"Age\", m.BirthDate AS \"Birth Date\", COALESCE(l.UserID, '') AS \"Charged By\", "
    "%1 AS \"Package\" "
    "FROM %2STATION..tbNurseLogbook l "
    "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = l.HospNum "
    "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = l.IdNum "
    "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.ItemID ";

// The age column from the birth date, as the module computes ages.
Recordset withAges(Connection& c, const Recordset& rs)
{
    const int age = 11;
    const int birth = 12;
    const QDateTime now = c.serverNow();
    QHash<QString, QString> known;
    QList<QVariantList> rows;
    for (int i = 0; i < rs.rowCount(); ++i) {
        QVariantList r = rs.rawRow(i);
        const QDateTime b = variantToDateTime(r.at(birth));
        if (b.isValid()) {
            const QString key = b.date().toString(Qt::ISODate);
            if (!known.contains(key)) {
                const Recordset a = c.call(L("LABORATORY.fn_LabComputeAge"), {b, now});
                known.insert(key, a.isEmpty() ? QString() : a.first().text(L("Age")));
            }
            r[age] = known.value(key);
            r[birth] = b;
        } else {
            r[birth] = QVariant();
        }
        rows << r;
    }
    return Recordset(rs.columns(), rows);
}

} // namespace

void registerCashCommunicationProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // Paid walk-in requests of the last thirty days (department, search
    // text, mode, user). Mode 1: one row, Count, the items not printed yet.
    // Mode 0: one row per item, printed or not, oldest first: TransDate,
    // HospNum, PatientName, ItemID, ExamName, Quantity, Amount, RefNum,
    // ChargeSlip (the assessment's number until its receipt is taken up,
    // then the slip it was posted under, which F8 and the refund find it
    // by), OrNumber, Initial (the initials of who assessed; the
    // user's code only when the accounts do not know it), Printed ("Y" once
    // printed). The search text narrows the list to the patient names and the
    // assessment, receipt or patient numbers that hold it (literally). Every
    // user of the department sees the same requests.
    r.add({L("LABORATORY.Lab_CashCommunication"), 3, 4, false, [](Connection& c, const ProcArgs& a) {
               const QString department = a.text(0).trimmed();
               const QDateTime since(c.serverNow().date().addDays(1 - kWalkInDays), QTime(0, 0));
               if (a.integer(2) == 1)
                   return c.query(L("SELECT COUNT(*) AS \"Count\" FROM BILLING..tbCashAssessment a WHERE a.TransDate >= ? AND ")
                                      + L(kPaidNotPrinted) + L(" AND ") + walkInCondition(),
                                  {since, department});
               QString sql = L("SELECT a.TransDate AS \"TransDate\", a.HospNum AS \"HospNum\", a.PatientName AS \"PatientName\", "
                               "a.ItemID AS \"ItemID\", COALESCE(e.LabExam, a.ItemID) AS \"ExamName\", a.Quantity AS \"Quantity\", "
                               "a.Amount AS \"Amount\", a.RefNum AS \"RefNum\", COALESCE((SELECT m.RefNum FROM LABORATORY..tbLabMaster m "
                               "WHERE m.HospNum = a.HospNum AND m.ORNum = a.ORNumber ORDER BY m.RequestNum LIMIT 1), a.RefNum) AS \"ChargeSlip\", "
                               "a.ORNumber AS \"OrNumber\", "
                               "COALESCE(NULLIF(TRIM(u.Initial), ''), a.UserID, '') AS \"Initial\", COALESCE(a.Printed, '') AS \"Printed\" "
                               "FROM BILLING..tbCashAssessment a LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = a.ItemID "
                               "LEFT JOIN PASSWORD..tbEmployee u ON u.EmployeeCode = a.UserID "
                               "WHERE a.TransDate >= ? AND a.ORNumber > '' AND ")
                   + walkInCondition();
               QVariantList args{since, department};
               const QString search = a.text(1).trimmed();
               if (!search.isEmpty()) {
                   const QString pattern = likeContains(search.toUpper());
                   sql += L(" AND (") + nameFolded(L("COALESCE(a.PatientName, '')")) + L(" LIKE ? ESCAPE '!' OR UPPER(COALESCE(a.RefNum, '')) LIKE ? ESCAPE '!' "
                            "OR UPPER(COALESCE(a.ORNumber, '')) LIKE ? ESCAPE '!' OR UPPER(COALESCE(a.HospNum, '')) LIKE ? ESCAPE '!')");
                   args << nameContains(search) << pattern << pattern << pattern;
               }
               return c.query(sql + L(" ORDER BY a.TransDate, a.RefNum, a.LineNo, a.AssessmentID"), args);
           }});

    // The charged requests of admissions under a package deal that the
    // laboratory has not acknowledged (search text: narrows by last name;
    // empty lists all), one row per logbook line, oldest first. The
    // columns by position: 0 hospital number, 1 admission number, 2-4 last,
    // first and middle name, 5 sex, 6 exam, 7 charge slip, 8 exam code, 9
    // request date, 10 room, 11 age, 12 birth date, 13 charged by, 14 the
    // package's name.
    r.add({L("LABORATORY.Lab_Package_SearchRequest"), 0, 1, false, [](Connection& c, const ProcArgs& a) {
               QString sql = QString::fromLatin1(kRequestColumns).arg(L("k.Package"), L(kFromPackages)) + L("WHERE l.IdNum = k.IdNum AND ")
                   + L(kLogbookPending);
               QVariantList args;
               if (!a.text(0).trimmed().isEmpty()) {
                   sql += L(" AND ") + nameFolded(L("COALESCE(m.LastName, '')")) + L(" LIKE ? ESCAPE '!'");
                   args << nameStartsWith(a.text(0));
               }
               return withAges(c, c.query(sql + L(" ORDER BY l.RequestDate, l.RefNum, l.LogbookID"), args));
           }});

    // The charged requests of the department paid at the cashier before
    // they were charged (their charge slip is a paid assessment) that the
    // laboratory has not acknowledged; the columns of the package list,
    // the package's name empty.
    r.add({L("LABORATORY.Lab_Prepaid_SearchRequest"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QString sql = QString::fromLatin1(kRequestColumns).arg(L("''"), QString()) + L("WHERE ") + L(kLogbookPending)
                   + L(" AND l.RevenueID = ? AND EXISTS (SELECT 1 FROM BILLING..tbCashAssessment a WHERE a.RefNum = l.RefNum "
                       "AND a.ORNumber > '' AND COALESCE(a.Status, '') <> 'R') ORDER BY l.RequestDate, l.RefNum, l.LogbookID");
               return withAges(c, c.query(sql, {a.text(0).trimmed()}));
           }});

    // The package poll: TotalRequests, the charge slips waiting.
    r.add({L("LABORATORY.Lab_CheckCommPackages"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               return c.query(L("SELECT COUNT(DISTINCT l.RefNum) AS TotalRequests FROM ") + L(kFromPackages)
                              + L("STATION..tbNurseLogbook l WHERE l.IdNum = k.IdNum AND ") + L(kLogbookPending));
           }});

    // The prepaid poll (department): a row when a prepaid request waits.
    r.add({L("LABORATORY.Lab_Prepaid_CheckRequest"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT l.RefNum FROM STATION..tbNurseLogbook l WHERE ") + L(kLogbookPending)
                                  + L(" AND l.RevenueID = ? AND EXISTS (SELECT 1 FROM BILLING..tbCashAssessment a WHERE a.RefNum = l.RefNum "
                                      "AND a.ORNumber > '' AND COALESCE(a.Status, '') <> 'R') LIMIT 1"),
                              {a.text(0).trimmed()});
           }});
}

} // namespace lab::databases
