// Procedures of the patient's account at the laboratory: the discharge
// notices, their clearance and the pending-request test behind it.
#include "databases/databases.h"
#include "databases/requestrules.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// The notices a workstation user sees: those of the laboratory addressed to
// that user or to every workstation of the department.
const char* const kAddressed = "n.DepartmentID = 'LB' AND (n.Addressee = ? OR n.Addressee = '')";

QString patientColumns()
{
    return QStringLiteral("COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '') AS PatientName, "
                          "p.RoomID, n.IdNum, n.DischargeNurse, n.NoticeDate, n.ClearDate ");
}

} // namespace

void registerAccountProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // Every notice addressed to the workstation user, open ones first, the
    // newest first within each.
    r.add({QStringLiteral("LABORATORY.Lab_LoadDischargeNotice"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT ") + patientColumns() +
                                  QStringLiteral("FROM LABORATORY..tbLabDischargeNotice n "
                                                 "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = n.IdNum "
                                                 "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum WHERE ") +
                                  QLatin1String(kAddressed) +
                                  QStringLiteral(" ORDER BY CASE WHEN n.ClearDate IS NULL THEN 0 ELSE 1 END, n.NoticeDate DESC, n.NoticeID DESC"),
                              {a.text(0).trimmed()});
           }});

    // How many of those notices are still open: one row, recCount.
    r.add({QStringLiteral("LABORATORY.Lab_LoadDischargeNoticeCount"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT COUNT(*) AS recCount FROM LABORATORY..tbLabDischargeNotice n WHERE ") +
                                  QLatin1String(kAddressed) + QStringLiteral(" AND n.ClearDate IS NULL"),
                              {a.text(0).trimmed()});
           }});

    // The notice of one admission for the workstation user, with the
    // patient, the admission and the clearance: the open notice when there
    // is one, else the one cleared last. Arguments: admission, Windows user.
    r.add({QStringLiteral("LABORATORY.Lab_LoadDischargeNoticePatient"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT m.LastName, m.FirstName, m.MiddleName, p.HospNum, n.IdNum, p.AdmDate, "
                                             "COALESCE(d.LastName, '') || ', ' || COALESCE(d.FirstName, '') AS Doctor, p.RoomID, "
                                             "n.NoticeDate, n.OrderedDate, n.DischargeNurse, n.Remarks, n.UserID, n.ClearDate, n.ClearRemarks "
                                             "FROM LABORATORY..tbLabDischargeNotice n "
                                             "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = n.IdNum "
                                             "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                                             "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = p.DoctorID "
                                             "WHERE n.IdNum = ? AND ") +
                                  QLatin1String(kAddressed) +
                                  QStringLiteral(" ORDER BY CASE WHEN n.ClearDate IS NULL THEN 0 ELSE 1 END, n.ClearDate DESC, n.NoticeID DESC LIMIT 1"),
                              {a.text(0).trimmed(), a.text(1).trimmed()});
           }});

    // Clears the open notice of the admission for the workstation user.
    // Arguments: admission, employee code, remarks (at most 30 characters),
    // Windows user. Only an open notice is cleared: one that another
    // workstation cleared meanwhile, or none at all, is refused.
    r.add({QStringLiteral("LABORATORY.Lab_ClearPatientForDischarge"), 4, 4, true, [](Connection& c, const ProcArgs& a) {
               const int n = c.execute(QStringLiteral("UPDATE LABORATORY..tbLabDischargeNotice SET ClearDate = getdate(), UserID = ?, "
                                                      "ClearRemarks = ?, ClearedAt = ? WHERE NoticeID IN (SELECT n.NoticeID FROM "
                                                      "LABORATORY..tbLabDischargeNotice n WHERE n.IdNum = ? AND ") +
                                           QLatin1String(kAddressed) + QStringLiteral(" AND n.ClearDate IS NULL) AND ClearDate IS NULL"),
                                       {a.text(1).trimmed(), a.text(2).left(30), a.text(3).trimmed(), a.text(0).trimmed(), a.text(3).trimmed()});
               if (n == 0)
                   throw DbError(QStringLiteral("The discharge notice of %1 has no open notice left to clear: "
                                                "it has been cleared already.")
                                     .arg(a.text(0).trimmed()));
               return Recordset();
           }});

    // The admission header of the statement of account (the hemodialysis
    // module's): the admission or registration with its patient, account,
    // room and attending doctor. Dates and times as text: "MM/dd/yyyy" and
    // "hh:mm AM". Address2 is the town and province, null without a zip code
    // on file. Arguments: hospital number, admission number.
    r.add({QStringLiteral("HEMODIALYSIS.sp_Hemo_PatientInfoForSOA"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString hospNum = a.text(0).trimmed();
               const Recordset rs = c.query(
                   QStringLiteral("SELECT x.IdNum, x.HospNum, x.AdmDate, x.DcrDate, x.BillingDate, x.RoomID, x.AccountNum, x.DoctorID, "
                                  "m.LastName, m.FirstName, m.MiddleName, m.HouseStreet, m.Barangay, z.ZipCode AS Zip, z.Town, z.Province, "
                                  "ac.Company, r.RoomRate, d.LastName AS DocLast, d.FirstName AS DocFirst "
                                  "FROM (SELECT IdNum, HospNum, AdmDate, DcrDate, BillingDate, RoomID, AccountNum, DoctorID FROM PATIENT_DATA..tbPatient "
                                  "      UNION ALL SELECT IdNum, HospNum, AdmDate, DcrDate, BillingDate, 'OPD', AccountNum, DoctorID "
                                  "      FROM PATIENT_DATA..tbOutPatient) x "
                                  "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum "
                                  "LEFT JOIN BUILD_FILE..tbCoZipCode z ON z.ZipCode = m.ZipCode "
                                  "LEFT JOIN PATIENT_DATA..tbAccount ac ON ac.AccountNum = x.AccountNum "
                                  "LEFT JOIN BUILD_FILE..tbCoRoom r ON r.RoomID = x.RoomID "
                                  "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = x.DoctorID "
                                  "WHERE x.IdNum = ?") +
                       (hospNum.isEmpty() ? QString() : QStringLiteral(" AND x.HospNum = ?")) + QStringLiteral(" LIMIT 1"),
                   hospNum.isEmpty() ? QVariantList{a.text(1).trimmed()} : QVariantList{a.text(1).trimmed(), hospNum});
               Recordset out({QStringLiteral("AccountNum"), QStringLiteral("PatientName"), QStringLiteral("address1"), QStringLiteral("Address2"),
                              QStringLiteral("Company"), QStringLiteral("HospNum"), QStringLiteral("AdmDate"), QStringLiteral("DcrDate"),
                              QStringLiteral("RoomID"), QStringLiteral("RoomRate"), QStringLiteral("AdmTime"), QStringLiteral("DcrTime"),
                              QStringLiteral("BillDate"), QStringLiteral("Billtime"), QStringLiteral("Doctorname")});
               auto date = [](const QDateTime& d) { return d.isValid() ? QVariant(d.toString(QStringLiteral("MM/dd/yyyy"))) : QVariant(); };
               auto time = [](const QDateTime& d) { return d.isValid() ? QVariant(d.toString(QStringLiteral("hh:mm AP"))) : QVariant(); };
               for (const Row r : rs) {
                   const QString name = (r.text(QStringLiteral("LastName")) + QStringLiteral(", ") + r.text(QStringLiteral("FirstName")) +
                                         QLatin1Char(' ') + r.text(QStringLiteral("MiddleName"))).trimmed();
                   const QString address1 = (r.text(QStringLiteral("HouseStreet")) + QLatin1Char(' ') + r.text(QStringLiteral("Barangay"))).trimmed();
                   const QVariant address2 = r.isNull(QStringLiteral("Zip"))
                                                 ? QVariant()
                                                 : QVariant(r.text(QStringLiteral("Town")) + QStringLiteral(", ") + r.text(QStringLiteral("Province")));
                   const QString doctor = r.isNull(QStringLiteral("DocLast"))
                                              ? QString()
                                              : QStringLiteral("DR. ") + r.text(QStringLiteral("DocFirst")) + QLatin1Char(' ') + r.text(QStringLiteral("DocLast"));
                   const QDateTime adm = r.dateTime(QStringLiteral("AdmDate"));
                   const QDateTime dcr = r.dateTime(QStringLiteral("DcrDate"));
                   const QDateTime bill = r.dateTime(QStringLiteral("BillingDate"));
                   out.appendRow({r.text(QStringLiteral("AccountNum")), name, address1, address2, r.text(QStringLiteral("Company")),
                                  r.text(QStringLiteral("HospNum")), date(adm), date(dcr), r.text(QStringLiteral("RoomID")),
                                  r.isNull(QStringLiteral("RoomRate")) ? QVariant() : QVariant(r.money(QStringLiteral("RoomRate")).toString()),
                                  time(adm), time(dcr), date(bill), time(bill), doctor});
               }
               return out;
           }});

    // The admission's station lines for the department that still wait to
    // be processed, a station's cancellation notices left out: one row,
    // Total. Arguments: admission, department ("LB").
    r.add({QStringLiteral("LABORATORY.Lab_CheckWithPending"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT COUNT(*) AS Total FROM STATION..tbNurseCommunicationFile "
                                             "WHERE IdNum = ? AND RevenueID = ? AND COALESCE(RecordStatus, '') = '' AND COALESCE(ItemID, '') <> ?"),
                              {a.text(0).trimmed(), a.text(1).trimmed(), cancellationNoticeCode()});
           }});
}

} // namespace lab::databases
