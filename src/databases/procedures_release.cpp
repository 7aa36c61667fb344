// Procedures of the laboratory's control over existing results: the
// request-status list with the station's release mark, and the deletion of
// a wrong result with its reason, its audit row and the reagents it used.
#include "databases/databases.h"
#include "databases/resultchange.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QLatin1String(s); }

// Whole years from a birth date to a day.
int yearsBetween(const QDate& birth, const QDate& day)
{
    int years = day.year() - birth.year();
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --years;
    return qMax(0, years);
}

// A request number given as text; 0 when it names no number.
qint64 lineNumber(const ProcArgs& a, int i)
{
    bool ok = false;
    const qint64 n = a.text(i).trimmed().toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

QString patientName(const Row& r)
{
    QString name = r.text(L("LastName")) + L(", ") + r.text(L("FirstName"));
    if (!r.text(L("MiddleName")).trimmed().isEmpty())
        name += L(" ") + r.text(L("MiddleName"));
    return r.text(L("LastName")).isEmpty() && r.text(L("FirstName")).isEmpty() ? QString() : name;
}

const char* const kPatientJoins = "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = l.HospNum "
                                  "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = l.HospNum ";
const char* const kPatientColumns = "COALESCE(m.LastName, cp.LastName, '') AS LastName, COALESCE(m.FirstName, cp.FirstName, '') AS FirstName, "
                                    "COALESCE(m.MiddleName, cp.MiddleName, '') AS MiddleName";

} // namespace

void registerReleaseProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The laboratory lines processed from the first day to the last (both
    // whole days), of patients whose last name begins with the third
    // argument, of one section (the fourth: a section code, or empty or
    // "All Sections" for every section). The fifth, '1' when the
    // request-status window opens, asks the same list. Seventeen columns in
    // this order: hospital and admission numbers, patient, exam code and
    // name, transaction date, status letter, section, doctor, birth date,
    // age, sex, charge slip, laboratory request number, the station's
    // request number (empty for lines charged at the counter or the cashier)
    // and "True" while the station line is tagged for release; then the
    // in-patient's room (empty for an out-patient).
    r.add({L("LABORATORY.Lab_RequestStatus"), 4, 5, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({L("Hospital #"), L("Admission #"), L("Patient Name"), L("Item ID"), L("Item Description"),
                              L("Transaction Date"), L("Status"), L("Section"), L("Doctor"), L("Birthdate"), L("Age"), L("Sex"),
                              L("Charge Slip #"), L("Lab #"), L("Station Request #"), L("Released"), L("Room")});
               const QDate first = a.dateTime(0).date();
               const QDate last = a.dateTime(1).date();
               if (!first.isValid() || !last.isValid() || first > last)
                   return out;
               QString sql = QStringLiteral("SELECT l.HospNum, l.IdNum, %1, l.ItemID, COALESCE(e.LabExam, l.ItemID) AS LabExam, l.TransDate, "
                                            "COALESCE(l.RequestStatus, '') AS RequestStatus, COALESCE(e.SectionID, '') AS SectionID, l.DoctorID, "
                                            "COALESCE(m.BirthDate, cp.BirthDate) AS BirthDate, COALESCE(m.Sex, cp.Sex, '') AS Sex, l.RefNum, "
                                            "l.RequestNum, COALESCE(l.NurseRequestNum, '') AS NurseRequestNum, n.forLabRelease, "
                                            "COALESCE(adm.RoomID, '') AS RoomID "
                                            "FROM LABORATORY..tbLabMaster l "
                                            "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.ItemID %2"
                                            "LEFT JOIN PATIENT_DATA..tbPatient adm ON adm.IdNum = l.IdNum "
                                            "LEFT JOIN STATION..tbNurseCommunicationFile n ON n.RequestNum = l.NurseRequestNum "
                                            "AND n.ReferenceNum = l.RefNum AND n.IdNum = l.IdNum "
                                            "WHERE l.TransDate >= ? AND l.TransDate < ?")
                                 .arg(L(kPatientColumns), L(kPatientJoins));
               QVariantList params{QDateTime(first, QTime(0, 0)), QDateTime(last.addDays(1), QTime(0, 0))};
               const QString lastName = a.text(2).trimmed();
               if (!lastName.isEmpty()) {
                   sql += L(" AND ") + nameFolded(L("COALESCE(m.LastName, cp.LastName, '')")) + L(" LIKE ? ESCAPE '!'");
                   params << nameStartsWith(lastName);
               }
               const QString section = a.text(3).trimmed();
               if (!section.isEmpty() && section.compare(L("All Sections"), Qt::CaseInsensitive) != 0) {
                   sql += L(" AND e.SectionID = ?");
                   params << section;
               }
               sql += L(" ORDER BY l.TransDate, l.RefNum, l.RequestNum");
               const QDate today = c.serverNow().date();
               for (const Row l : c.query(sql, params)) {
                   const QDateTime birth = l.dateTime(L("BirthDate"));
                   out.appendRow({l.text(L("HospNum")), l.text(L("IdNum")), patientName(l), l.text(L("ItemID")), l.text(L("LabExam")),
                                  l.value(L("TransDate")), l.text(L("RequestStatus")), l.text(L("SectionID")), l.text(L("DoctorID")),
                                  birth.isValid() ? QVariant(birth) : QVariant(), birth.isValid() ? QString::number(yearsBetween(birth.date(), today)) : QString(),
                                  l.text(L("Sex")), l.text(L("RefNum")), l.text(L("RequestNum")), l.text(L("NurseRequestNum")),
                                  l.flag(L("forLabRelease")) ? L("True") : L("False"), l.text(L("RoomID"))});
               }
               return out;
           }});

    // The line of a request number for the deletion of its result:
    // ConvertedDate (the transaction date, MM/dd/yyyy), LabExam,
    // PatientName, RefNum, IdNum, HospNum, LabExamID and RequestStatus. No
    // row when the text names no line.
    r.add({L("LABORATORY.Lab_getRequest"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({L("RequestNum"), L("ConvertedDate"), L("LabExam"), L("PatientName"), L("RefNum"), L("IdNum"), L("HospNum"),
                              L("LabExamID"), L("RequestStatus")});
               const qint64 requestNum = lineNumber(a, 0);
               if (requestNum == 0)
                   return out;
               const Recordset rs = c.query(QStringLiteral("SELECT l.RequestNum, l.TransDate, COALESCE(e.LabExam, l.ItemID) AS LabExam, %1, "
                                                           "l.RefNum, l.IdNum, l.HospNum, l.ItemID, COALESCE(l.RequestStatus, '') AS RequestStatus "
                                                           "FROM LABORATORY..tbLabMaster l "
                                                           "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.ItemID %2"
                                                           "WHERE l.RequestNum = ?")
                                                .arg(L(kPatientColumns), L(kPatientJoins)),
                                            {requestNum});
               for (const Row l : rs) {
                   const QDateTime when = l.dateTime(L("TransDate"));
                   out.appendRow({l.value(L("RequestNum")), when.isValid() ? when.toString(L("MM/dd/yyyy")) : QString(), l.text(L("LabExam")),
                                  patientName(l), l.text(L("RefNum")), l.text(L("IdNum")), l.text(L("HospNum")), l.text(L("ItemID")),
                                  l.text(L("RequestStatus"))});
               }
               return out;
           }});

    // Deletes the result of a request line so that a new one can be
    // entered: the line goes back to "X", its result values and logbook row
    // are removed and a release to the ward is withdrawn (the ward never
    // holds as released a result there is no more). Refuses a line without
    // a result.
    r.add({L("LABORATORY.Lab_DeleteWrongResult"), 1, 1, true, [](Connection& c, const ProcArgs& a) {
               const qint64 requestNum = lineNumber(a, 0);
               if (requestNum == 0)
                   throw DbError(QStringLiteral("\"%1\" is not a request number.").arg(a.text(0).trimmed()));
               if (c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'X' WHERE RequestNum = ? AND RequestStatus IN ('W', 'V')"),
                             {requestNum})
                   != 1)
                   throw DbError(QStringLiteral("Request %1 has no result to delete.").arg(requestNum));
               c.execute(L("DELETE FROM LABORATORY..tbLabResultValues WHERE RequestNum = ?"), {requestNum});
               c.execute(L("DELETE FROM LABORATORY..tbLabLogBook WHERE RequestNum = ?"), {requestNum});
               withdrawRelease(c, requestNum, QString());
               return Recordset();
           }});

    // The reason of a deleted result: request number, remarks, hospital
    // number, employee, exam code, transaction date, charge slip and the
    // time of the deletion (stored as the server's time whatever is sent).
    r.add({L("LABORATORY.Lab_SaveDeletedResultRemarks"), 7, 8, true, [](Connection& c, const ProcArgs& a) {
               const qint64 requestNum = lineNumber(a, 0);
               if (requestNum == 0)
                   throw DbError(QStringLiteral("\"%1\" is not a request number.").arg(a.text(0).trimmed()));
               if (a.text(1).trimmed().isEmpty())
                   throw DbError(QStringLiteral("A deleted result needs its reason."));
               const QDateTime transDate = a.dateTime(5);
               c.execute(L("INSERT INTO LABORATORY..tbLabDeletedResults (RequestNum, Remarks, HospNum, DeletedBy, LabExamID, TransDate, RefNum, "
                           "DeletedDate) VALUES (?, ?, ?, ?, ?, ?, ?, getdate())"),
                         {requestNum, a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed(), a.text(4).trimmed(),
                          transDate.isValid() ? QVariant(transDate) : QVariant(), a.text(6).trimmed()});
               return Recordset();
           }});

    // One audit row: request number, admission number, action, employee.
    r.add({L("LABORATORY.Lab_SaveAuditTrail"), 4, 4, true, [](Connection& c, const ProcArgs& a) {
               c.execute(L("INSERT INTO LABORATORY..tbLabAuditTrail (RequestNum, IdNum, Action, UserID, AuditDate) VALUES (?, ?, ?, ?, getdate())"),
                         {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed()});
               return Recordset();
           }});

    // The reagents issued under a charge slip and admission number, or,
    // with a request number as third argument, those of that line alone:
    // HospNum, IdNum, ItemID, RefNum, Quantity, Amount, locationid.
    r.add({L("LABORATORY.Lab_CheckReagents"), 2, 3, false, [](Connection& c, const ProcArgs& a) {
               QString sql = L("SELECT HospNum, IdNum, ItemID, RefNum, Quantity, Amount, LocationID AS locationid FROM LABORATORY..tbLabReagentIssue "
                               "WHERE RefNum = ? AND IdNum = ?");
               QVariantList params{a.text(0).trimmed(), a.text(1).trimmed()};
               if (!a.text(2).trimmed().isEmpty()) {
                   const qint64 requestNum = lineNumber(a, 2);
                   sql += L(" AND RequestNum = ?");
                   params << requestNum;
               }
               return c.query(sql + L(" ORDER BY IssueID"), params);
           }});
}

} // namespace lab::databases
