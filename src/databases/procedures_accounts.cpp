// Procedures of the patient's account at the laboratory: the discharge
// notices, their clearance and the pending-request test behind it.
#include "databases/databases.h"
#include "databases/requestrules.h"
#include "platform/core/doctorname.h"
#include "platform/core/money.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// The notices a workstation user sees: those of the laboratory addressed to
// that user or to every workstation of the department.
const char* const kAddressed = "n.DepartmentID = 'LB' AND n.Addressee IN (?, '')";

// How long a cleared notice stays on the list.
constexpr int kClearedNoticeDays = 7;

QString patientColumns()
{
    return QStringLiteral("COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '') AS PatientName, "
                          "p.RoomID, n.IdNum, n.DischargeNurse, n.NoticeDate, n.ClearDate ");
}

// The out-patient registrations and walk-in (cash) patients of the cash
// look-up, one row per registration or walk-in. Option 1 lists walk-ins
// only; option 4 open registrations and walk-ins; option 5 every
// registration, previous ones included, and walk-ins. A list matches a
// name's start (last or first name) or a number; a look-up one number. A
// walk-in has no registration: the list shows "CASH" for it, the look-up
// the number its charges are kept under ("T", its hospital number, "C").
Recordset cashPatients(Connection& c, int listOption, bool lookUp, const QString& text)
{
    const QString t = text.trimmed();
    const QString names = nameFolded(QStringLiteral("m.LastName")) + QStringLiteral(" LIKE ? ESCAPE '!' OR ") +
                          nameFolded(QStringLiteral("m.FirstName")) + QStringLiteral(" LIKE ? ESCAPE '!'");
    const QString match = lookUp ? QStringLiteral("(%1.IdNum = ? OR %1.HospNum = ?)")
                                 : QStringLiteral("(") + names + QStringLiteral(" OR %1.IdNum = ? OR %1.HospNum = ?)");
    const QString like = nameStartsWith(t);
    const QVariantList args = lookUp ? QVariantList{t, t} : QVariantList{like, like, t, t};
    QString sql;
    QVariantList all;
    if (listOption == 4 || listOption == 5) {
        sql = QStringLiteral("SELECT o.IdNum, o.HospNum, m.LastName, m.FirstName, m.MiddleName, m.ZipCode, m.Barangay, m.HouseStreet, "
                             "z.Town, z.Province, m.Sex, m.BirthDate, m.CivilStatus, NULL AS Age, o.AdmDate AS RegDate, 0 AS Walkin "
                             "FROM PATIENT_DATA..tbOutPatient o JOIN PATIENT_DATA..tbMaster m ON m.HospNum = o.HospNum "
                             "LEFT JOIN BUILD_FILE..tbCoZipCode z ON z.ZipCode = m.ZipCode WHERE ") +
              match.arg(QStringLiteral("o")) + (listOption == 4 ? QStringLiteral(" AND o.DcrDate IS NULL") : QString()) +
              QStringLiteral(" UNION ALL ");
        all << args;
    }
    sql += QStringLiteral("SELECT ") +
           (lookUp ? QStringLiteral("'T' || m.HospNum || 'C'") : QStringLiteral("'CASH'")) +
           QStringLiteral(" AS IdNum, m.HospNum, m.LastName, m.FirstName, m.MiddleName, m.ZipCode, m.Barangay, m.HouseStreet, "
                          "z.Town, z.Province, m.Sex, m.BirthDate, m.CivilStatus, m.Age, m.TransDate AS RegDate, 1 AS Walkin "
                          "FROM PATIENT_DATA..tbCashPatient m LEFT JOIN BUILD_FILE..tbCoZipCode z ON z.ZipCode = m.ZipCode WHERE ") +
           (lookUp ? QStringLiteral("m.HospNum = ?") : QStringLiteral("(") + names + QStringLiteral(" OR m.HospNum = ?)")) +
           QStringLiteral(" ORDER BY 3, 4, 15 DESC");
    all << (lookUp ? QVariantList{t} : QVariantList{like, like, t});
    return c.query(sql, all);
}

} // namespace

void registerAccountProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The notices addressed to the workstation user: every open one and
    // those cleared in the last week, open ones first, the newest first
    // within each. The main window's poll reads it every cycle, so it reads
    // two stretches of the notice index, never the years of cleared notices
    // behind them.
    r.add({QStringLiteral("LABORATORY.Lab_LoadDischargeNotice"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QString user = a.text(0).trimmed();
               const QString from = QStringLiteral("FROM LABORATORY..tbLabDischargeNotice n "
                                                   "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = n.IdNum "
                                                   "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum WHERE ") +
                                    QLatin1String(kAddressed);
               return c.query(QStringLiteral("SELECT * FROM (SELECT 0 AS Cleared, n.NoticeID, ") + patientColumns() + from +
                                  QStringLiteral(" AND n.ClearDate IS NULL UNION ALL SELECT 1, n.NoticeID, ") + patientColumns() + from +
                                  QStringLiteral(" AND n.ClearDate >= ?) x ORDER BY Cleared, NoticeDate DESC, NoticeID DESC"),
                              {user, user, c.serverNow().addDays(-kClearedNoticeDays)});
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
               const Recordset rs = c.query(QStringLiteral("SELECT m.LastName, m.FirstName, m.MiddleName, p.HospNum, n.IdNum, p.AdmDate, "
                                             "'' AS Doctor, p.RoomID, "
                                             "n.NoticeDate, n.OrderedDate, n.DischargeNurse, n.Remarks, n.UserID, n.ClearDate, n.ClearRemarks, "
                                             "d.FirstName AS DocFirst, d.LastName AS DocLast "
                                             "FROM LABORATORY..tbLabDischargeNotice n "
                                             "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = n.IdNum "
                                             "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                                             "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = p.DoctorID "
                                             "WHERE n.IdNum = ? AND ") +
                                  QLatin1String(kAddressed) +
                                  QStringLiteral(" ORDER BY CASE WHEN n.ClearDate IS NULL THEN 0 ELSE 1 END, n.ClearDate DESC, n.NoticeID DESC LIMIT 1"),
                              {a.text(0).trimmed(), a.text(1).trimmed()});
               // The attending doctor named as every header names a doctor.
               const int doctor = rs.columnIndex(QStringLiteral("Doctor"));
               Recordset out(rs.columns().mid(0, rs.columnCount() - 2));
               for (const Row r : rs) {
                   QVariantList values = rs.rawRow(r.index()).mid(0, rs.columnCount() - 2);
                   values[doctor] = text::doctorName(r.text(QStringLiteral("DocFirst")), r.text(QStringLiteral("DocLast")));
                   out.appendRow(values);
               }
               return out;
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
                                              : text::doctorName(r.text(QStringLiteral("DocFirst")), r.text(QStringLiteral("DocLast")));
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

    // The cash look-up of the radiology module, which the laboratory uses
    // for its out-patient and walk-in ledger. Arguments: the list option (1,
    // 4 or 5, see cashPatients), 1 for a list or 2 for the look-up of one
    // patient, and the text typed. The list answers IdNum ("CASH" for a
    // walk-in), HospNum, LastName, FirstName, MiddleName, the registration
    // date and the address; the look-up answers the patient's particulars.
    r.add({QStringLiteral("RADIOLOGY.Radio_CashAssessmentInfo"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               const bool lookUp = a.integer(1) == 2;
               const Recordset rs = cashPatients(c, int(a.integer(0)), lookUp, a.text(2));
               const auto address = [](const Row& r) {
                   QStringList parts;
                   for (const char* f : {"HouseStreet", "Barangay", "Town", "Province"})
                       if (!r.text(QLatin1String(f)).trimmed().isEmpty())
                           parts << r.text(QLatin1String(f)).trimmed();
                   return parts.join(QStringLiteral(", "));
               };
               if (!lookUp) {
                   Recordset out({QStringLiteral("IdNum"), QStringLiteral("HospNum"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                                  QStringLiteral("MiddleName"), QStringLiteral("Registration Date"), QStringLiteral("Address")});
                   for (const Row r : rs) {
                       const QDateTime reg = r.dateTime(QStringLiteral("RegDate"));
                       out.appendRow({r.value(QStringLiteral("IdNum")), r.value(QStringLiteral("HospNum")), r.value(QStringLiteral("LastName")),
                                      r.value(QStringLiteral("FirstName")), r.value(QStringLiteral("MiddleName")),
                                      reg.isValid() ? QVariant(reg.toString(QStringLiteral("MM/dd/yyyy"))) : QVariant(), address(r)});
                   }
                   return out;
               }
               Recordset out({QStringLiteral("IdNum"), QStringLiteral("HospNum"), QStringLiteral("FirstName"), QStringLiteral("LastName"),
                              QStringLiteral("MiddleName"), QStringLiteral("ZipCode"), QStringLiteral("Barangay"), QStringLiteral("HouseStreet"),
                              QStringLiteral("Address"), QStringLiteral("Sex"), QStringLiteral("BirthDate"), QStringLiteral("CivilStatusId"),
                              QStringLiteral("Age")});
               for (const Row r : rs) {
                   const QDateTime birth = r.dateTime(QStringLiteral("BirthDate"));
                   QVariant age = r.value(QStringLiteral("Age"));
                   if (birth.isValid() && r.text(QStringLiteral("Age")).isEmpty()) {
                       const Recordset computed = c.call(QStringLiteral("LABORATORY.fn_LabComputeAge"), {birth, c.serverNow()});
                       age = computed.isEmpty() ? QVariant() : computed.first().value(QStringLiteral("Age"));
                   }
                   out.appendRow({r.value(QStringLiteral("IdNum")), r.value(QStringLiteral("HospNum")), r.value(QStringLiteral("FirstName")),
                                  r.value(QStringLiteral("LastName")), r.value(QStringLiteral("MiddleName")), r.value(QStringLiteral("ZipCode")),
                                  r.value(QStringLiteral("Barangay")), r.value(QStringLiteral("HouseStreet")), address(r),
                                  r.value(QStringLiteral("Sex")), birth.isValid() ? QVariant(birth) : QVariant(),
                                  r.value(QStringLiteral("CivilStatus")), age});
               }
               return out;
           }});

    // The charge slips of an admission or registration that still have
    // something to print, the oldest first: Date, Charge Slip No., Lines,
    // Examinations, Amount, Charged By. Cancelled lines are left out.
    r.add({QStringLiteral("LABORATORY.lab_getchargeslip"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const Recordset rs = c.query(QStringLiteral("SELECT m.RefNum, m.TransDate, m.UserID, COALESCE(e.LabExam, m.ItemID) AS Exam, m.Amount "
                                                           "FROM LABORATORY..tbLabMaster m LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = m.ItemID "
                                                           "WHERE m.IdNum = ? AND COALESCE(m.RequestStatus, '') <> 'R' "
                                                           "ORDER BY m.TransDate, m.RefNum, m.RequestNum"),
                                            {a.text(0).trimmed()});
               Recordset out({QStringLiteral("Date"), QStringLiteral("Charge Slip No."), QStringLiteral("Lines"), QStringLiteral("Examinations"),
                              QStringLiteral("Amount"), QStringLiteral("Charged By")});
               QString slip;
               QStringList exams;
               Money amount;
               QVariantList first;
               const auto flush = [&] {
                   if (slip.isEmpty())
                       return;
                   out.appendRow({first.at(0), slip, int(exams.size()), exams.join(QStringLiteral(", ")), amount.toString(), first.at(1)});
               };
               for (const Row r : rs) {
                   if (r.text(QStringLiteral("RefNum")) != slip) {
                       flush();
                       slip = r.text(QStringLiteral("RefNum"));
                       exams.clear();
                       amount = Money();
                       const QDateTime when = r.dateTime(QStringLiteral("TransDate"));
                       first = {when.isValid() ? QVariant(when.toString(QStringLiteral("MM/dd/yyyy hh:mm AP"))) : QVariant(),
                                r.value(QStringLiteral("UserID"))};
                   }
                   exams << r.text(QStringLiteral("Exam"));
                   amount += r.money(QStringLiteral("Amount"));
               }
               flush();
               return out;
           }});

    // The printable lines of one charge slip, as the cancellation window's
    // duplicate reads them.
    r.add({QStringLiteral("LABORATORY.lab_getchargeslipbyrefnum2"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.call(QStringLiteral("LABORATORY..Lab_Cancel_GetCharges"), {a.text(0)});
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
