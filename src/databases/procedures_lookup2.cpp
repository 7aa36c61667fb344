// Procedures of the request form, its search and print list, the census and
// the request information corrections.
#include "databases/postingwrites.h"
#include "databases/databases.h"
#include "databases/readerfee.h"
#include "databases/reportsources.h"
#include "platform/core/doctorname.h"
#include "platform/core/patientkind.h"
#include "platform/core/requeststatus.h"
#include "platform/db/dberror.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// Turns a Latin-1 literal into a new QString, which lets the SQL and column names below be joined
// with + and filled with arg(). The bytes are read as Latin-1, so a literal with characters beyond
// that set would come out wrong.
QString L(const char* s) { return QString::fromLatin1(s); }

// Works in three steps: a blank code counts as "1", a single digit from 0 to 5 becomes its word,
// and whatever else is stored goes back trimmed. So "" gives "Single", " 2 " gives "Married",
// while "7" or an already written "Widow" comes back as it is.
QString civilStatusText(const QString& code)
{
    // The position in this array is the stored code, so the order must not change. A word added at
    // the end also needs the upper bound '5' in the test below to be raised, or its code would be
    // shown as a bare digit.
    static const char* const texts[] = {"Child", "Single", "Married", "Widow", "Separated", "Divorced"};
    const QString c = code.trimmed().isEmpty() ? L("1") : code.trimmed();
    // The length test comes first because at(0) needs a character and because "12" must not be
    // read as "1". The two bounds keep the index inside the six words.
    if (c.size() == 1 && c.at(0) >= QLatin1Char('0') && c.at(0) <= QLatin1Char('5'))
        return L(texts[c.at(0).unicode() - '0']);
    return c;
}

// A letter for which requeststatus::word has no answer is shown as the trimmed letter itself, so
// an unexpected status stays visible in the list instead of turning blank.
QString requestStatusText(const QString& letter)
{
    requeststatus::Words words;
    words.verified = true;
    return requeststatus::word(letter, words).value_or(letter.trimmed());
}

// An assessment the laboratory has not charged yet (a walk-in's, paid or
// not) stands for its charge slip until then: its numbers, by number or
// receipt, and its lines. A paid one taken up is listed under the slip it
// was posted under instead.
Recordset assessmentLine(Connection& c, const QString& refNum, const QString& orNum)
{
    // Each number is bound twice: once to compare, once to switch its own test off when it is
    // empty. With "" for the receipt, the second bracket is true for every row and only RefNum
    // decides. Two empty numbers would match every assessment that is not 'R', so the caller must
    // pass at least one. ORNumber is renamed to ORNum because the caller reads this row and a
    // tbLabMaster row by the same names.
    return c.query(L("SELECT IdNum, HospNum, RefNum, ORNumber AS ORNum, DoctorID, DoctorName FROM BILLING..tbCashAssessment "
                     "WHERE (RefNum = ? OR ? = '') AND (ORNumber = ? OR ? = '') AND COALESCE(Status, '') <> 'R' "
                     "ORDER BY AssessmentID LIMIT 1"),
                   {refNum, refNum, orNum, orNum});
}

// Forms the second half of a UNION ALL in Lab_Get_RequestFormInfo, so its five columns must keep
// the order and meaning of the first half. It carries no ORDER BY because the caller appends one
// for the whole union. The NOT EXISTS keeps a slip that already has laboratory lines from being
// listed a second time. One value is bound, the registration.
const QString kAssessmentSlips = QStringLiteral(
    "SELECT '' AS Sel, a.RefNum, MAX(COALESCE(a.ORNumber, '')) AS ORNum, MIN(a.TransDate) AS TransDate, COUNT(*) AS Exams "
    "FROM BILLING..tbCashAssessment a WHERE a.IdNum = ? AND COALESCE(a.Status, '') <> 'R' AND a.Posted = 0 "
    "AND NOT EXISTS (SELECT 1 FROM LABORATORY..tbLabMaster m WHERE m.RefNum = a.RefNum) GROUP BY a.RefNum");

// The lines of one charge slip as its print-out shows them: what was
// charged under the number for the patient (exam and reader's fee bill
// lines, a profile once at its billed price; a reversed line nets out and
// is left out), or, while nothing is posted under it, the items and fees of
// the assessment of that number (a reader's fee as the row of its own under
// the reader's revenue code or, on an item without such a row, as the
// item's fee). Exam: the exam's name, else its code; Reader: a fee's reader's
// name, empty for a reader not on file. Bound: the number and the patient
// twice, the number twice.
const QString kChargeSlipLines = QStringLiteral(
    "SELECT l.Code, l.Kind, "
    "COALESCE(e.LabExam, l.Code) AS Exam, TRIM(COALESCE(d.FirstName, '') || ' ' || COALESCE(d.LastName, '')) AS Reader, "
    "SUM(l.Quantity) AS Quantity, SUM(l.Amount) AS Amount, MIN(l.TransDate) AS TransDate, MIN(l.Seq) AS Seq, "
    "MAX(l.IdNum) AS IdNum, MAX(l.HospNum) AS HospNum, MAX(l.Name) AS AssessedName, COALESCE(MAX(p.RoomID), '') AS Room "
    "FROM (SELECT ItemID AS Code, CASE WHEN RevenueID = 'LB' THEN 'EXAM' ELSE 'FEE' END AS Kind, Quantity, Amount, TransDate, "
    "BillLineID AS Seq, IdNum, HospNum, CAST(NULL AS TEXT) AS Name "
    "FROM BILLING..tbBillDailyBill WHERE RefNum = ? AND IdNum = ? "
    "UNION ALL "
    "SELECT ItemID, CASE WHEN RevenueID = 'LB' THEN 'EXAM' ELSE 'FEE' END, Quantity, Amount, TransDate, BillLineID, IdNum, HospNum, "
    "CAST(NULL AS TEXT) "
    "FROM BILLING..tbBillOPDailyOut WHERE RefNum = ? AND IdNum = ? "
    "UNION ALL "
    "SELECT ItemID, CASE WHEN COALESCE(RevenueID, 'LB') = 'LB' THEN 'EXAM' ELSE 'FEE' END, Quantity, Amount, TransDate, "
    "AssessmentID, IdNum, HospNum, PatientName "
    "FROM BILLING..tbCashAssessment a WHERE RefNum = ? AND Posted = 0 AND COALESCE(Status, '') <> 'R' "
    "UNION ALL "
    "SELECT COALESCE(Extra20, ''), 'FEE', 1, Fee, TransDate, AssessmentID, IdNum, HospNum, PatientName "
    "FROM BILLING..tbCashAssessment i WHERE RefNum = ? AND Posted = 0 AND COALESCE(Status, '') <> 'R' AND Fee > 0 "
    "AND COALESCE(RevenueID, 'LB') = 'LB' "
    "AND NOT EXISTS (SELECT 1 FROM BILLING..tbCashAssessment f "
    "WHERE f.RefNum = i.RefNum AND f.ItemID = i.Extra20 AND COALESCE(f.RevenueID, 'LB') <> 'LB')) l "
    "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.Code "
    "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = l.Code "
    "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = l.IdNum "
    "GROUP BY l.Code, l.Kind, e.LabExam, d.FirstName, d.LastName "
    "HAVING SUM(l.Quantity) > 0 "
    "ORDER BY MIN(l.Seq), l.Kind");

// Stands in for the laboratory lines of Lab_Get_RequestFormInfo, so its 13 columns have the same
// names and order as that select. Nurse, account and print status are blank here, and RequestNum
// carries the AssessmentID as text, which is not a number of tbLabMaster. Bound are the slip
// number and then the registration.
const QString kAssessmentLines = QStringLiteral(
    "SELECT '' AS Sel, e.SectionID, a.ItemID, e.LabExam, CASE WHEN a.Stat = 'Y' THEN 'STAT' ELSE 'ROUTINE' END AS RequestType, "
    "a.SpecimenID, s.Specimen, a.Quantity, a.TransDate, '' AS RequestingNurse, '' AS AccountName, "
    "CAST(a.AssessmentID AS VARCHAR(20)) AS RequestNum, '' AS PrintStatus "
    "FROM BILLING..tbCashAssessment a LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = a.ItemID "
    "LEFT JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = a.SpecimenID "
    "WHERE a.RefNum = ? AND a.IdNum = ? AND COALESCE(a.Status, '') <> 'R' "
    "AND NOT EXISTS (SELECT 1 FROM LABORATORY..tbLabMaster m WHERE m.RefNum = a.RefNum) ORDER BY a.LineNo, a.AssessmentID");

} // namespace

// The patient of a charge slip: the registration's record when the
// registration is on file, else the walk-in (cash) patient of the line.
Recordset slipPatient(Connection& c, const QString& idNum, const QString& hospNum)
{
    // The registration is asked first and any row it gives is final; hospNum then plays no part.
    // Both this answer and the one built below are read by column name, so a column that callers
    // use, such as PatientName, Birthday or CivilStatus, must exist in both.
    Recordset info = c.call(L("LABORATORY.Lab_Get_PatientInfo"), {idNum});
    if (!info.isEmpty())
        return info;
    // A cash patient is found by hospital number alone, as idNum has just failed to lead to a
    // registration.
    const Recordset cash = c.query(L("SELECT cp.HospNum, cp.LastName, cp.FirstName, cp.MiddleName, cp.Sex, cp.BirthDate, cp.Age, "
                                     "cp.CivilStatus, cp.HouseStreet, cp.Barangay, cp.ZipCode, z.Province, cp.TransDate "
                                     "FROM PATIENT_DATA..tbCashPatient cp LEFT JOIN BUILD_FILE..tbCoZipCode z ON z.ZipCode = cp.ZipCode "
                                     "WHERE cp.HospNum = ?"),
                                   {hospNum});
    // The birth date is called Birthday here, though the table's column is BirthDate; callers read
    // it under this name. The set starts without rows, so a patient found in neither place comes
    // back as an empty set, which callers test with isEmpty().
    Recordset out({L("HospNum"), L("PatientName"), L("Sex"), L("Age"), L("CivilStatus"), L("RoomID"), L("RoomClass"),
                   L("HouseStreet"), L("Barangay"), L("ZipCode"), L("Province"), L("Physician"), L("Birthday"), L("AdmDate")});
    for (const Row r : cash) {
        QString name = r.text(L("LastName")) + L(", ") + r.text(L("FirstName"));
        if (!r.text(L("MiddleName")).isEmpty())
            name += L(" ") + r.text(L("MiddleName"));
        // The age saved with the cash patient is only the fallback. A valid birth date has it
        // worked out again as of the server's present time, and the saved text stays when that
        // function returns no row.
        QString age = r.text(L("Age"));
        const QDateTime birth = r.dateTime(L("BirthDate"));
        if (birth.isValid()) {
            const Recordset a = c.call(L("LABORATORY.fn_LabComputeAge"), {birth, c.serverNow()});
            age = a.isEmpty() ? age : a.first().text(L("Age"));
        }
        // A cash patient has no stay, so fixed values fill the gaps: room "OPD", class "A" and an
        // empty physician, while the date of the cash record serves as AdmDate. An invalid birth
        // date is passed on as a null value and not as an invalid date.
        out.appendRow({r.text(L("HospNum")), name, r.value(L("Sex")), age, r.value(L("CivilStatus")), L("OPD"), L("A"),
                       r.value(L("HouseStreet")), r.value(L("Barangay")), r.value(L("ZipCode")), r.value(L("Province")), QString(),
                       birth.isValid() ? QVariant(birth) : QVariant(), r.value(L("TransDate"))});
    }
    return out;
}

namespace {

// Fills the census rows of one kind for a day given as "MM/dd/yyyy": the
// admissions on file that day (admitted before its end and not discharged
// before its start).
void prepareCensus(Connection& c, const QString& kind, const QString& dayText)
{
    // The date is checked before anything is deleted, so a mistyped or empty text throws and
    // leaves the rows of earlier runs as they were. Month comes first: "03/05/2024" is the 5th of
    // March.
    const QDate day = QDate::fromString(dayText.trimmed(), L("MM/dd/yyyy"));
    if (!day.isValid())
        throw DbError(L("The census date \"%1\" is not a date (mm/dd/yyyy).").arg(dayText));
    // The day is the half-open span from its midnight up to, but not including, the next one. For
    // the 10th, an admission at 23:59 on the 10th counts and one at 00:00 on the 11th does not; a
    // discharge at 00:00 on the 10th still counts and one at 23:00 on the 9th does not.
    const QDateTime start(day, QTime(0, 0));
    const QDateTime end(day.addDays(1), QTime(0, 0));
    // Clearing first makes a repeated run replace the day's rows instead of doubling them. The key
    // is the kind with the trimmed date text, exactly as the INSERT below stores it; if one of the
    // two were formatted differently, old rows would stay behind.
    c.execute(L("DELETE FROM PATIENT_DATA..tbAdmCensus WHERE Kind = ? AND CensusDate = ?"), {kind, dayText.trimmed()});
    // The room, account and doctor are left joins, so an admission lacking one of them still gets
    // its census row; one without a tbMaster record gets none. The bound values run end, then
    // start, following the order of the two date tests.
    const Recordset rs = c.query(
        L("SELECT p.IdNum, p.HospNum, p.AdmDate, p.DcrDate, p.RoomID, rm.RoomClassID, rm.StationID, m.LastName, m.FirstName, "
          "m.MiddleName, m.Sex, m.BirthDate, acc.Company, d.LastName AS DocLast, d.FirstName AS DocFirst "
          "FROM PATIENT_DATA..tbPatient p JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
          "LEFT JOIN BUILD_FILE..tbCoRoom rm ON rm.RoomID = p.RoomID "
          "LEFT JOIN PATIENT_DATA..tbAccount acc ON acc.AccountNum = p.AccountNum "
          "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = p.DoctorID "
          "WHERE p.AdmDate < ? AND (p.DcrDate IS NULL OR p.DcrDate >= ?) ORDER BY p.IdNum"),
        {end, start});
    for (const Row r : rs) {
        QString name = r.text(L("LastName")) + L(", ") + r.text(L("FirstName"));
        if (!r.text(L("MiddleName")).isEmpty())
            name += L(" ") + r.text(L("MiddleName"));
        const QDateTime adm = r.dateTime(L("AdmDate"));
        const QDateTime dcr = r.dateTime(L("DcrDate"));
        const QDateTime birth = r.dateTime(L("BirthDate"));
        // The age is taken at the start of the census day and not at the present time, so a census
        // prepared later for a past day shows the age the patient had then. Without a valid birth
        // date it stays empty.
        QString age;
        if (birth.isValid()) {
            const Recordset a = c.call(L("LABORATORY.fn_LabComputeAge"), {birth, start});
            age = a.isEmpty() ? QString() : a.first().text(L("Age"));
        }
        // The last name decides: it is blank both when no doctor is assigned and when the code is
        // not on file, and the name is then left empty instead of being built from missing parts.
        const QString doctor = r.text(L("DocLast")).isEmpty() ? QString() : text::doctorName(r.text(L("DocFirst")), r.text(L("DocLast")));
        // The 16 values must follow the column list. A room without a station is gathered under
        // "(NO STATION)". DaysAdmitted counts calendar days, not hours: admitted on the 8th at
        // 23:00, the census of the 10th gives 2, and on the day of admission itself it gives 0.
        // The two flags compare dates only, so the hour of admission or discharge does not matter.
        c.execute(L("INSERT INTO PATIENT_DATA..tbAdmCensus (Kind, CensusDate, StationID, IdNum, HospNum, PatientName, Sex, Age, RoomID, "
                    "RoomClass, AdmDate, Doctor, Company, DaysAdmitted, AdmittedToday, DischargedToday) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {kind, dayText.trimmed(), r.text(L("StationID")).isEmpty() ? L("(NO STATION)") : r.text(L("StationID")),
                   r.text(L("IdNum")), r.text(L("HospNum")), name, r.text(L("Sex")), age, r.text(L("RoomID")),
                   r.text(L("RoomClassID")), adm, doctor, r.text(L("Company")), adm.isValid() ? int(adm.date().daysTo(day)) : 0,
                   adm.isValid() && adm.date() == day ? 1 : 0, dcr.isValid() && dcr.date() == day ? 1 : 0});
    }
}

} // namespace

// Puts each procedure into the shared registry under its name; the bodies run only when a
// procedure is called by that name. They capture nothing and work from the connection and the
// arguments alone. Throughout this function the flag before the body is true for exactly those
// entries that write to the database, which a new entry should follow.
void registerLookup2Procedures()
{
    auto& r = ProcedureRegistry::instance();

    // Mode "0": the charge slips of a registration; mode "1": the lines of a
    // charge slip that may still be printed (none once any line has a result).
    r.add({L("LABORATORY.Lab_Get_RequestFormInfo"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               // For mode "0" only this registration number matters; the line mode needs it
               // together with the slip number in the second argument.
               const QString id = a.text(0).trimmed();
               // Only an exact "0" selects the slip list; any other mode falls through to the
               // lines. The registration is bound once for each half of the union. ORDER BY 4, 2
               // uses positions, meaning TransDate and then RefNum, so moving a column in either
               // half changes the sorting.
               if (a.text(2).trimmed() == L("0"))
                   return c.query(L("SELECT '' AS Sel, RefNum, MAX(COALESCE(ORNum, '')) AS ORNum, MIN(TransDate) AS TransDate, "
                                    "COUNT(*) AS Exams FROM LABORATORY..tbLabMaster "
                                    "WHERE IdNum = ? AND COALESCE(RequestStatus, '') <> 'R' GROUP BY RefNum "
                                    "UNION ALL ") + kAssessmentSlips + L(" ORDER BY 4, 2"),
                                  {id, id});
               const QString refNum = a.text(1).trimmed();
               // Counts the lines of the whole slip that stand at 'W' or 'V', whichever
               // registration they carry. One such line among five is enough to close the slip for
               // printing.
               const QVariant withResult = c.scalar(
                   L("SELECT COUNT(*) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND RequestStatus IN ('W', 'V')"), {refNum});
               // The closing test "0 = ?" receives the count from above: with 0 it is true and the
               // lines come out, with 1 or more it is false for each row and the set is empty. The
               // nurse's entry is joined only when the line has a nurse request number, because
               // otherwise blank numbers on both sides would match each other.
               const QString sql = L(
                   "SELECT '' AS Sel, e.SectionID, m.ItemID, e.LabExam, "
                   "CASE WHEN m.Stat = 'Y' THEN 'STAT' ELSE 'ROUTINE' END AS RequestType, m.SpecimenID, s.Specimen, "
                   "m.Quantity, m.TransDate, COALESCE(n.RequestingNurse, '') AS RequestingNurse, COALESCE(acc.Company, '') AS AccountName, "
                   "CAST(m.RequestNum AS VARCHAR(20)) AS RequestNum, COALESCE(m.PrintStatus, '') AS PrintStatus "
                   "FROM LABORATORY..tbLabMaster m LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = m.ItemID "
                   "LEFT JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = m.SpecimenID "
                   "LEFT JOIN STATION..tbNurseCommunicationFile n ON n.RequestNum = m.NurseRequestNum AND COALESCE(m.NurseRequestNum, '') <> '' "
                   "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = m.IdNum "
                   "LEFT JOIN PATIENT_DATA..tbAccount acc ON acc.AccountNum = p.AccountNum "
                   "WHERE m.RefNum = ? AND m.IdNum = ? AND COALESCE(m.RequestStatus, '') <> 'R' AND 0 = ? "
                   "ORDER BY m.RequestNum");
               const Recordset lines = c.query(sql, {refNum, id, withResult.toLongLong()});
               // An empty set can mean two things, and the count tells them apart. Above 0, the
               // slip is closed and the empty set is the answer. At 0, the number may belong to an
               // assessment, so its lines are tried next. A slip whose laboratory lines are all
               // 'R' gets that far as well, but the assessment query gives nothing for a number
               // found in tbLabMaster.
               if (!lines.isEmpty() || withResult.toLongLong() > 0)
                   return lines;
               return c.query(kAssessmentLines, {refNum, id});
           }});

    // Removes the request form rows of one employee code and leaves those of other users alone, so
    // that one user's print does not disturb another's.
    r.add({L("LABORATORY.Lab_CleanUp_tbLabRequestForm"), 1, 1, true, [](Connection& c, const ProcArgs& a) {
               c.execute(L("DELETE FROM LABORATORY..tbLabRequestForm WHERE EmployeeCode = ?"), {a.text(0).trimmed()});
               return Recordset();
           }});

    r.add({L("LABORATORY.Lab_SaveRequestForm"), 13, 13, true, [](Connection& c, const ProcArgs& a) {
               // The arguments are matched to the fields purely by position, and since all of them
               // are texts, two swapped numbers would still compile. Designated initialisers must
               // follow the order in which the struct declares its fields, so a new field goes in
               // at its declared place.
               writeRequestForm(c, RequestFormRow{.departmentId = a.text(0), .itemId = a.text(1), .specimenId = a.text(2),
                                                  .employeeCode = a.text(3), .sectionId = a.text(4), .requestingNurse = a.text(5),
                                                  .requestType = a.text(6), .accountName = a.text(7), .requestNum = a.text(8),
                                                  .remarks = a.text(9), .extra11 = a.text(10), .userId2 = a.text(11), .refNum = a.text(12)});
               return Recordset();
           }});

    // Gives the complaint and admission diagnosis of one registration; a registration without a
    // diagnosis record yields no row.
    r.add({L("LABORATORY.Lab_reprint_forPHIC"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT ChiefComplaint, AdmDiagnosis FROM PATIENT_DATA..tbPatientDiagnosis WHERE IdNum = ?"),
                              {a.text(0).trimmed()});
           }});

    // The patient information of a charge slip, found by its number, by the
    // receipt that paid it, or (one argument that is no charge slip) by a
    // registration number, then its latest charge slip.
    r.add({L("LABORATORY.Lab_Get_PatientInfo_RequestForm"), 1, 2, false, [](Connection& c, const ProcArgs& a) {
               // The lookups below go from the most to the least specific, and each later one runs
               // only while no line has been found. If both texts are empty none of them runs and
               // only the column headings go back.
               const QString refNum = a.text(0).trimmed();
               const QString orNum = a.text(1).trimmed();
               Recordset line;
               // With both numbers given, a single line must carry both; a slip number paired with
               // another slip's receipt finds nothing here. The lowest RequestNum stands for the
               // slip in all three forms.
               if (!refNum.isEmpty() && !orNum.isEmpty())
                   line = c.query(L("SELECT IdNum, HospNum, RefNum, ORNum, DoctorID, DoctorName FROM LABORATORY..tbLabMaster "
                                    "WHERE RefNum = ? AND ORNum = ? ORDER BY RequestNum LIMIT 1"), {refNum, orNum});
               else if (!refNum.isEmpty())
                   line = c.query(L("SELECT IdNum, HospNum, RefNum, ORNum, DoctorID, DoctorName FROM LABORATORY..tbLabMaster "
                                    "WHERE RefNum = ? ORDER BY RequestNum LIMIT 1"), {refNum});
               else if (!orNum.isEmpty())
                   line = c.query(L("SELECT IdNum, HospNum, RefNum, ORNum, DoctorID, DoctorName FROM LABORATORY..tbLabMaster "
                                    "WHERE ORNum = ? ORDER BY RequestNum LIMIT 1"), {orNum});
               // At least one number must be filled, because assessmentLine treats an empty one as
               // no condition and would otherwise return the first assessment of any patient.
               if (line.isEmpty() && (!refNum.isEmpty() || !orNum.isEmpty()))
                   line = assessmentLine(c, refNum, orNum);
               // Reading the text as a registration comes last, so a text that is both a slip
               // number and a registration is taken as the slip. It applies only to a call with
               // one argument; a second argument, even an empty one, rules it out. Of several
               // slips the newest by TransDate, then by RequestNum, is used.
               if (line.isEmpty() && a.count() == 1 && !refNum.isEmpty())
                   line = c.query(L("SELECT IdNum, HospNum, RefNum, ORNum, DoctorID, DoctorName FROM LABORATORY..tbLabMaster "
                                    "WHERE IdNum = ? ORDER BY TransDate DESC, RequestNum DESC LIMIT 1"), {refNum});
               Recordset out({L("IdNum"), L("RefNum"), L("ORNum"), L("HospNum"), L("PatientName"), L("Age"), L("Sex"), L("RoomID"),
                              L("RoomClass"), L("HouseStreet"), L("Barangay"), L("ZipCode"), L("Province"), L("Physician"),
                              L("BirthDate"), L("AdmDate"), L("CivilStatus")});
               if (line.isEmpty())
                   return out;
               const Row l = line.first();
               // A slip whose patient is in neither the registrations nor the cash patients gives
               // no row at all here, unlike Lab_Cancel_GetRequestInfo, which still returns the
               // slip with the patient's fields left null.
               const Recordset info = slipPatient(c, l.text(L("IdNum")), l.text(L("HospNum")));
               if (info.isEmpty())
                   return out;
               const Row p = info.first();
               // The physician is settled in three steps: the name written on the line, then the
               // name on file for the line's DoctorID, then the physician of the patient's record.
               // Each step is taken only while the name is still blank, so a name typed on the
               // slip wins over the doctor file.
               QString physician = l.text(L("DoctorName"));
               if (physician.trimmed().isEmpty() && !l.text(L("DoctorID")).isEmpty()) {
                   const Recordset d = c.query(L("SELECT FirstName, LastName FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"),
                                               {l.text(L("DoctorID"))});
                   if (!d.isEmpty())
                       physician = text::doctorName(d.first().text(L("FirstName")), d.first().text(L("LastName")));
               }
               if (physician.trimmed().isEmpty())
                   physician = p.text(L("Physician"));
               // The values go by position into the 17 columns declared above. The hospital number
               // is the one of the patient's record and not of the line, Birthday fills BirthDate,
               // and the civil status is turned from its code into the word.
               out.appendRow({l.text(L("IdNum")), l.text(L("RefNum")), l.value(L("ORNum")), p.text(L("HospNum")),
                              p.text(L("PatientName")), p.value(L("Age")), p.value(L("Sex")), p.value(L("RoomID")),
                              p.value(L("RoomClass")), p.value(L("HouseStreet")), p.value(L("Barangay")), p.value(L("ZipCode")),
                              p.value(L("Province")), physician, p.value(L("Birthday")), p.value(L("AdmDate")),
                              civilStatusText(p.text(L("CivilStatus")))});
               return out;
           }});

    // Out-patient and walk-in request lines matching a text (patient name,
    // hospital number or charge slip); walk-in patients show "CASH" as their
    // hospital number. An empty text lists the lines of the last week.
    // Initial is the initials of the user who charged the line (the user's
    // code only when the accounts do not know it).
    r.add({L("LABORATORY.Lab_SearchOPDRequest"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QString text = a.text(0).trimmed();
               const QString like = likeStartsWith(text);
               // Counted from midnight, so the first day is covered whole: on the 15th at 14:30
               // the list begins at 00:00 on the 8th.
               const QDateTime since(c.serverNow().date().addDays(-7), QTime(0, 0));
               // Whether the registration is in tbOutPatient decides which patient table is
               // joined: tbMaster when it is, tbCashPatient when it is not, and never both for one
               // line. That lets COALESCE pick the name without mixing two patients, and a hit in
               // tbCashPatient is what turns the number into "CASH". A line matching neither is
               // dropped by the WHERE. The %1 takes the search condition, so the text must hold no
               // other place marker.
               const QString select = L(
                   "SELECT '' AS Sel, m.TransDate, CASE WHEN cp.HospNum IS NOT NULL THEN 'CASH' ELSE m.HospNum END AS HospNum, "
                   "COALESCE(pm.LastName, cp.LastName, '') || ', ' || COALESCE(pm.FirstName, cp.FirstName, '') AS PatientName, "
                   "m.ItemID, e.LabExam AS ExamName, m.Quantity, m.Amount, m.RefNum, COALESCE(m.ORNum, '') AS OrNumber, "
                   "COALESCE(NULLIF(TRIM(u.Initial), ''), m.UserID, '') AS Initial, COALESCE(m.PrintStatus, '') AS Printed "
                   "FROM LABORATORY..tbLabMaster m "
                   "LEFT JOIN PASSWORD..tbEmployee u ON u.EmployeeCode = m.UserID "
                   "LEFT JOIN PATIENT_DATA..tbOutPatient o ON o.IdNum = m.IdNum "
                   "LEFT JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = m.HospNum AND o.IdNum IS NOT NULL "
                   "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = m.HospNum AND o.IdNum IS NULL "
                   "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = m.ItemID "
                   "WHERE (o.IdNum IS NOT NULL OR cp.HospNum IS NOT NULL) AND COALESCE(m.RequestStatus, '') <> 'R' AND %1 "
                   "ORDER BY m.TransDate DESC, m.RefNum, m.RequestNum");
               if (text.isEmpty())
                   return c.query(select.arg(L("m.TransDate >= ?")), {since});
               // The brackets are essential: AND binds tighter than OR, so without them a matching
               // slip or hospital number would skip the patient and 'R' tests. Only the name is
               // compared in folded form; the two numbers use the plain prefix pattern. ESCAPE '!'
               // belongs to the patterns made by the likepattern helpers, and the bound values
               // follow the order name, slip, hospital number.
               return c.query(select.arg(L("(") + nameFolded(L("COALESCE(pm.LastName, cp.LastName, '')"))
                                         + L(" LIKE ? ESCAPE '!' OR m.RefNum LIKE ? ESCAPE '!' OR m.HospNum LIKE ? ESCAPE '!')")),
                              {nameStartsWith(text), like, like});
           }});

    // This and the next procedure prepare the same admissions and differ only in the kind they
    // store, "S" here and "A" there. As the kind is part of the key that is cleared, preparing one
    // leaves the other's rows for that day in place.
    r.add({L("PATIENT_DATA.sp_adm_censusbystation"), 1, 2, true, [](Connection& c, const ProcArgs& a) {
               prepareCensus(c, L("S"), a.text(0));
               return Recordset();
           }});
    r.add({L("PATIENT_DATA.sp_adm_censusallpatient"), 1, 2, true, [](Connection& c, const ProcArgs& a) {
               prepareCensus(c, L("A"), a.text(0));
               return Recordset();
           }});

    // The out-patient displayer's lists and full records.
    // Pending out-patient (cash-link) request lines of the stations: 0 patient
    // key, 1 exam code, 2 request date, 3 requesting user, 4 amount, 5
    // quantity, 6 name, 7 request type.
    r.add({L("LABORATORY.LAB_Get_CommunicationEntries"), 0, 0, false, [](Connection& c, const ProcArgs&) {
               // A line counts as pending while its RecordStatus is null or empty. The inner join
               // on tbOutPatient is what limits the list to out-patients, and among their lines
               // only those of revenue 'LB' with an item code other than '00' are taken.
               return c.query(L("SELECT n.IdNum, n.ItemID, n.RequestDate, COALESCE(n.RequestingNurse, '') AS UserID, n.Amount, n.Quantity, "
                                "COALESCE(n.LastName, '') || ', ' || COALESCE(n.FirstName, '') AS FullName, "
                                "CASE WHEN n.Stat = 'Y' THEN 'STAT' ELSE 'ROUTINE' END AS RequestType "
                                "FROM STATION..tbNurseCommunicationFile n JOIN PATIENT_DATA..tbOutPatient o ON o.IdNum = n.IdNum "
                                "WHERE COALESCE(n.RecordStatus, '') = '' AND n.RevenueID = 'LB' AND n.ItemID <> '00' "
                                "ORDER BY n.RequestDate, n.LineID"));
           }});
    // Registered out-patients whose last name begins with the text: 0 name,
    // 1 registration (the full record's key), 2 billing date, 3 date.
    r.add({L("LABORATORY.sp_Search_SubRegisteredOPD"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // A patient with several registrations appears once for each, the latest first,
               // because the key handed on is the registration. The missing middle name is
               // replaced by '' since joining a null with || would make the whole name null. The
               // limit cuts after sorting, so a longer list loses the end of the alphabet.
               return c.query(L("SELECT m.LastName || ', ' || m.FirstName || ' ' || COALESCE(m.MiddleName, '') AS FullName, o.IdNum, "
                                "o.BillingDate, o.AdmDate FROM PATIENT_DATA..tbOutPatient o JOIN PATIENT_DATA..tbMaster m ON m.HospNum = o.HospNum "
                                "WHERE ") + nameFolded(L("m.LastName")) + L(" LIKE ? ESCAPE '!' ORDER BY m.LastName, m.FirstName, o.AdmDate DESC LIMIT 500"),
                              {nameStartsWith(a.text(0))});
           }});
    // Walk-in patients whose last name begins with the text: 0 name, 1
    // hospital number (the full record's key), 2 registration.
    r.add({L("LABORATORY.sp_Search_CashPatient"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // The registration shown is not stored but built from the hospital number: 123
               // becomes "T123C". The full record is fetched by the plain hospital number, so
               // column 1 and not this text has to be passed on.
               return c.query(L("SELECT LastName || ', ' || FirstName || ' ' || COALESCE(MiddleName, '') AS FullName, HospNum, "
                                "'T' || HospNum || 'C' AS IDNum FROM PATIENT_DATA..tbCashPatient "
                                "WHERE ") + nameFolded(L("LastName")) + L(" LIKE ? ESCAPE '!' ORDER BY LastName, FirstName, HospNum LIMIT 500"),
                              {nameStartsWith(a.text(0))});
           }});
    r.add({L("LABORATORY.sp_Search_FullRegisteredOPD"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // Takes the registration from column 1 of sp_Search_SubRegisteredOPD and matches it
               // whole.
               return c.query(L("SELECT o.IdNum, o.HospNum, o.DcrDate, o.AdmDate, o.AccountNum, m.Sex, m.BirthDate, "
                                "m.LastName || ', ' || m.FirstName || ' ' || COALESCE(m.MiddleName, '') AS FullName "
                                "FROM PATIENT_DATA..tbOutPatient o JOIN PATIENT_DATA..tbMaster m ON m.HospNum = o.HospNum WHERE o.IdNum = ?"),
                              {a.text(0).trimmed()});
           }});
    r.add({L("LABORATORY.sp_Search_FullCashPatient"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // A cash patient has no account, so an empty AccountNum keeps that column present
               // as in the registered patient's record. The name comes in two columns here, while
               // the registered record has it joined as FullName.
               return c.query(L("SELECT HospNum, '' AS AccountNum, Sex, BirthDate, LastName, FirstName "
                                "FROM PATIENT_DATA..tbCashPatient WHERE HospNum = ?"),
                              {a.text(0).trimmed()});
           }});

    // The printable lines of a charge slip (number, patient number), each
    // with the slip's patient: the registration's name, else the walk-in's
    // (slipPatient), else the name the assessment was saved with.
    r.add({L("LABORATORY.Lab_ChargeSlipPrintLines"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString slip = a.text(0).trimmed();
               const QString patient = a.text(1).trimmed();
               // The six values follow the query's four parts: slip and patient for each of the
               // two bill tables, then the slip alone for the assessment's items and for their
               // fees. Lines are summed per code and kind, so a charge of 1 and its reversal of -1
               // add up to 0 and are dropped by the HAVING.
               const Recordset lines = c.query(kChargeSlipLines, {slip, patient, slip, patient, slip, slip});
               QString name;
               // Looks for one name for the whole slip, not one per line: it stops at the first
               // line that yields a name, which normally saves asking for the patient again. The
               // assessed name is used only when slipPatient finds nobody, and it is null on lines
               // that come from the bill.
               for (const Row l : lines) {
                   const Recordset who = slipPatient(c, l.text(L("IdNum")), l.text(L("HospNum")));
                   name = who.isEmpty() ? l.text(L("AssessedName")) : who.first().text(L("PatientName"));
                   if (!name.isEmpty())
                       break;
               }
               Recordset out({L("Code"), L("Kind"), L("Description"), L("Quantity"), L("Amount"), L("TransDate"), L("Seq"),
                              L("PatientName"), L("Room")});
               // A fee line is described from the reader's name and code, an exam line by the
               // exam's name, which the query has already replaced by the code if the exam is not
               // on file. Each row carries the same patient name, and the order of the query, by
               // first entry, is kept.
               for (const Row l : lines)
                   out.appendRow({l.value(L("Code")), l.value(L("Kind")),
                                  l.text(L("Kind")) == L("FEE") ? readerFeeDescription(l.text(L("Reader")), l.text(L("Code")))
                                                                : l.text(L("Exam")),
                                  l.value(L("Quantity")),
                                  l.value(L("Amount")), l.value(L("TransDate")), l.value(L("Seq")), name, l.value(L("Room"))});
               return out;
           }});

    // The exam list of an out-patient's charge slip (number, hospital
    // number): the charge slip's own lines (Lab_ChargeSlipPrintLines: a
    // profile once at its billed price, a reader's fee on its line, a reversed
    // line netted out), so that its amounts and total are the bill's. An exam
    // line carries the specimens and the request type of the laboratory lines
    // it bills (a profile's members by their profile). A slip posted without
    // a bill lists its laboratory lines by what they are billed as, with their
    // amounts. Every row carries the slip's patient, date, receipt and
    // doctor; no row when the slip is not that patient's.
    r.add({L("LABORATORY.Lab_ExamListPrintLines"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString slip = a.text(0).trimmed();
               Recordset out({L("Code"), L("Kind"), L("Exam"), L("Specimen"), L("RequestType"), L("Quantity"), L("Amount"),
                              L("PatientName"), L("TransDate"), L("ORNum"), L("Doctor")});
               // Matching both the slip and the hospital number is what keeps another patient's
               // slip from being listed. Lines at 'R' are left out here, before any grouping. The
               // rows of this set are later fetched again by index, so it must stay unchanged to
               // the end of the procedure.
               const Recordset lines = c.query(
                   L("SELECT m.IdNum, m.ItemID, COALESCE(e.LabExam, m.ItemID) AS Exam, COALESCE(m.ProfileID, '') AS ProfileID, "
                     "COALESCE(pe.LabExam, '') AS ProfileName, COALESCE(s.Specimen, '') AS Specimen, COALESCE(m.Stat, '') AS Stat, "
                     "m.Quantity, m.Amount, m.TransDate, COALESCE(m.ORNum, '') AS ORNum, "
                     "COALESCE(pm.LastName || ', ' || pm.FirstName || ' ' || COALESCE(pm.MiddleName, ''), '') AS PatientName, "
                     "COALESCE(d.FirstName || ' ' || d.LastName, '') AS Doctor "
                     "FROM LABORATORY..tbLabMaster m "
                     "LEFT JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = m.HospNum "
                     "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = m.ItemID "
                     "LEFT JOIN BUILD_FILE..tbCoLabExam pe ON pe.LabExamID = m.ProfileID AND m.ProfileID <> '' "
                     "LEFT JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = m.SpecimenID "
                     "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = m.DoctorID "
                     "WHERE m.RefNum = ? AND m.HospNum = ? AND COALESCE(m.RequestStatus, '') <> 'R' ORDER BY m.RequestNum"),
                   {slip, a.text(1).trimmed()});
               if (lines.isEmpty())
                   return out;

               // Filled with exactly one entry for each row of the query and in the same order,
               // because the indexes in BilledLine::lines are used further down as row numbers of
               // that query. Skipping a row in this loop would give exams the specimens of their
               // neighbours.
               QList<ChargedLine> charged;
               QString orNum, patient, doctor;
               QDateTime when;
               for (const Row l : lines) {
                   charged << ChargedLine{l.text(L("ItemID")), l.text(L("Exam")), l.text(L("ProfileID")), l.text(L("ProfileName")),
                                          l.value(L("Quantity")), l.money(L("Amount"))};
                   // Keeps the earliest date among the lines; the first test lets the first line
                   // set it, as no valid date is held yet.
                   if (!when.isValid() || l.dateTime(L("TransDate")) < when)
                       when = l.dateTime(L("TransDate"));
                   // The largest text is a simple way to find a filled one, since an empty string
                   // sorts before all others: "" and "105" give "105". If the lines differ, the
                   // comparison is by characters and not by number, so of "105" and "98" the
                   // result is "98".
                   orNum = std::max(orNum, l.text(L("ORNum")));
                   patient = std::max(patient, l.text(L("PatientName")));
                   doctor = std::max(doctor, l.text(L("Doctor")));
               }
               const QList<BilledLine> items = billedLines(charged);
               // These four values close every row and must stay in the order of the last four
               // columns: patient, date, receipt, doctor.
               const QVariantList head{patient, when.isValid() ? QVariant(when) : QVariant(), orNum, doctor};
               // An exam line with the specimens and the request type of its laboratory lines.
               const auto examRow = [&](const QString& code, const QString& name, const QVariant& quantity, const QVariant& amount) {
                   // Both start out neutral, so a billed code that no laboratory line is billed
                   // under still gets its row, with no specimen and as ROUTINE.
                   QStringList specimens;
                   bool stat = false;
                   for (const BilledLine& b : items) {
                       if (b.billed.item.compare(code.trimmed(), Qt::CaseInsensitive) != 0)
                           continue;
                       // Each specimen is named once, in the order of the request lines, and a
                       // single STAT line makes the whole row STAT. A profile whose three members
                       // use Serum, Serum and Urine, one of them marked Y, is shown as "Serum,
                       // Urine" and STAT.
                       for (int i : b.lines) {
                           const Row l = lines.row(i);
                           const QString specimen = l.text(L("Specimen")).trimmed();
                           if (!specimen.isEmpty() && !specimens.contains(specimen))
                               specimens << specimen;
                           stat = stat || l.text(L("Stat")).trimmed().compare(L("Y"), Qt::CaseInsensitive) == 0;
                       }
                   }
                   out.appendRow(QVariantList{code, L("EXAM"), name, specimens.join(L(", ")), stat ? L("STAT") : L("ROUTINE"), quantity, amount}
                                 + head);
               };

               // The bill is fetched through the registered procedure, so this list and the
               // printed charge slip share one set of rules for reversals, profiles and fees. That
               // procedure wants the registration while the caller gave the hospital number, so it
               // is taken from the first line.
               const Recordset bill = c.call(L("LABORATORY.Lab_ChargeSlipPrintLines"), {slip, lines.first().text(L("IdNum"))});
               // Without bill lines, the laboratory lines grouped by what they are billed as
               // supply the rows, with their own quantities and amounts. The return matters only
               // for clarity of the two cases: the bill and the grouped lines are never both
               // listed, which would double the total.
               if (bill.isEmpty()) {
                   for (const BilledLine& b : items)
                       examRow(b.billed.item, b.billed.name, quantityOf(b.quantity), QVariant::fromValue(b.amount));
                   return out;
               }
               // Here the code, quantity and amount come from the bill, and examRow adds only
               // specimens and request type from the laboratory lines. A fee has neither, so those
               // two columns are empty texts that keep the row at its 11 values.
               for (const Row b : bill) {
                   if (b.text(L("Kind")) == L("EXAM"))
                       examRow(b.text(L("Code")), b.text(L("Description")), b.value(L("Quantity")), b.value(L("Amount")));
                   else
                       out.appendRow(QVariantList{b.value(L("Code")), b.value(L("Kind")), b.value(L("Description")), QString(), QString(),
                                                  b.value(L("Quantity")), b.value(L("Amount"))}
                                     + head);
               }
               return out;
           }});

    // The header of a charge slip, for its corrections and cancellations.
    r.add({L("LABORATORY.Lab_Cancel_GetRequestInfo"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               const QString refNum = a.text(0).trimmed();
               Recordset out({L("Age"), L("IdNum"), L("PatientName"), L("HospNum"), L("Sex"), L("Transdate"), L("PatientType"),
                              L("Doctor"), L("Room"), L("ORNum"), L("AccountNum"), L("CivilStatus"), L("OpService"), L("DoctorID")});
               // The line with the lowest RequestNum speaks for the whole slip. Status is not
               // tested, so a slip whose lines are all 'R' still gives its header.
               const Recordset line = c.query(
                   L("SELECT IdNum, HospNum, TransDate, PatientType, DoctorID, DoctorName, RoomID, ORNum, OPService "
                     "FROM LABORATORY..tbLabMaster WHERE RefNum = ? ORDER BY RequestNum LIMIT 1"), {refNum});
               if (line.isEmpty())
                   return out;
               const Row l = line.first();
               const Recordset info = slipPatient(c, l.text(L("IdNum")), l.text(L("HospNum")));
               // The line does not tell which kind of stay its registration is, so the account is
               // looked for among admissions and out-patients alike.
               const QVariant account = c.scalar(
                   L("SELECT AccountNum FROM PATIENT_DATA..tbPatient WHERE IdNum = ? UNION ALL "
                     "SELECT AccountNum FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?"), {l.text(L("IdNum")), l.text(L("IdNum"))});
               QString doctorId = l.text(L("DoctorID")).trimmed();
               QString doctor = l.text(L("DoctorName"));
               // "0" stands for no doctor, both in the returned DoctorID and in the test below,
               // which then spares the search in the doctor file. A name already written on the
               // line is kept and not looked up again.
               if (doctorId.isEmpty())
                   doctorId = L("0");
               if (doctor.trimmed().isEmpty() && doctorId != L("0")) {
                   const Recordset d = c.query(L("SELECT FirstName, LastName FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"), {doctorId});
                   if (!d.isEmpty())
                       doctor = text::doctorName(d.first().text(L("FirstName")), d.first().text(L("LastName")));
               }
               // The slip must be shown even when its patient is not on file, so the patient's
               // fields go through this check; first() is reached only when there is a row, and
               // otherwise a null value is returned.
               const bool found = !info.isEmpty();
               const auto field = [&](const char* name) { return found ? info.first().value(L(name)) : QVariant(); };
               // The registration and hospital number are those of the slip's line, so they are
               // filled even when the patient was not found. OpService is reduced to a number: "Y"
               // or "1" gives 1, anything else, blank included, gives 0.
               out.appendRow({field("Age"), l.text(L("IdNum")), field("PatientName"), l.text(L("HospNum")), field("Sex"),
                              l.value(L("TransDate")), patientkind::caption(l.text(L("PatientType"))), doctor, l.value(L("RoomID")), l.value(L("ORNum")),
                              account, found ? QVariant(civilStatusText(info.first().text(L("CivilStatus")))) : QVariant(),
                              l.text(L("OPService")).trimmed() == L("Y") || l.text(L("OPService")).trimmed() == L("1") ? 1 : 0,
                              doctorId});
               return out;
           }});

    // The request lines of a charge slip: 0 line, 1 hospital number, 2 exam
    // code, 3 exam name, 4 section, 5 amount, 6 status text, 7 request
    // number, 8 status letter, 9 quantity, 10 specimen name, 11 specimen code,
    // 12 request date.
    r.add({L("LABORATORY.Lab_Cancel_GetRequests"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               // All lines of the slip are listed whatever their status, those at 'R' included,
               // with the status column telling them apart. The section hangs on the exam, so a
               // line whose exam is not on file has no section name either.
               const Recordset rs = c.query(
                   L("SELECT m.HospNum, m.ItemID, e.LabExam, sec.LabSection, m.Quantity, m.RequestNum, "
                     "COALESCE(m.RequestStatus, '') AS RequestStatus, m.Amount, COALESCE(s.Specimen, '') AS Specimen, "
                     "COALESCE(m.SpecimenID, '') AS SpecimenID, m.RequestDate "
                     "FROM LABORATORY..tbLabMaster m LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = m.ItemID "
                     "LEFT JOIN BUILD_FILE..tbCoLabSection sec ON sec.LabSectionID = e.SectionID "
                     "LEFT JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = m.SpecimenID "
                     "WHERE m.RefNum = ? ORDER BY m.RequestNum"),
                   {a.text(0).trimmed()});
               Recordset out({L("Line"), L("HospNum"), L("ItemID"), L("Exam"), L("Section"), L("Amount"), L("Status"),
                              L("RequestNum"), L("RequestStatus"), L("Quantity"), L("Specimen"), L("SpecimenID"), L("RequestDate")});
               // The line number is counted here from 1 in the order of RequestNum. It is only a
               // position in this list; the RequestNum column is what identifies a line for an
               // update. The status goes out twice, as the word to show and as the bare letter to
               // test.
               int n = 0;
               for (const Row r : rs)
                   out.appendRow({++n, r.value(L("HospNum")), r.value(L("ItemID")), r.value(L("LabExam")), r.value(L("LabSection")),
                                  r.value(L("Amount")), requestStatusText(r.text(L("RequestStatus"))), r.text(L("RequestNum")),
                                  r.text(L("RequestStatus")), r.value(L("Quantity")), r.value(L("Specimen")), r.value(L("SpecimenID")),
                                  r.value(L("RequestDate"))});
               return out;
           }});

    // Sets the specimen of one request line; refuses a line that is not on
    // that charge slip with that exam.
    r.add({L("LABORATORY.Lab_UpdateRequestSpecimen"), 4, 4, true, [](Connection& c, const ProcArgs& a) {
               // The arguments come as request number, specimen, exam and slip, while the
               // statement binds the specimen first. All three keys must fit, so a request number
               // paired with the wrong slip or exam changes nothing. A request number that is not
               // numeric becomes 0.
               const int n = c.execute(L("UPDATE LABORATORY..tbLabMaster SET SpecimenID = ? "
                                         "WHERE RequestNum = ? AND ItemID = ? AND RefNum = ?"),
                                       {a.text(1).trimmed(), a.text(0).trimmed().toLongLong(), a.text(2).trimmed(), a.text(3).trimmed()});
               // Exactly one changed line is the only accepted outcome; none or several both raise
               // the error.
               if (n != 1)
                   throw DbError(L("Request %1 of charge slip %2 was not found.").arg(a.text(0).trimmed(), a.text(3).trimmed()));
               return Recordset();
           }});

    r.add({L("LABORATORY.Lab_UpdateRequestingDoctor"), 3, 3, true, [](Connection& c, const ProcArgs& a) {
               // Code and name are written together on every line of the slip. Both are needed:
               // the request form and the cancellation header prefer the stored DoctorName and
               // look up the code only when it is blank, so with the code alone changed they would
               // go on showing the previous doctor.
               const int n = c.execute(L("UPDATE LABORATORY..tbLabMaster SET DoctorID = ?, DoctorName = ? WHERE RefNum = ?"),
                                       {a.text(1).trimmed(), a.text(2).trimmed(), a.text(0).trimmed()});
               // A slip usually has several lines, so any count above zero is a success and only
               // zero means the number is unknown.
               if (n == 0)
                   throw DbError(L("Charge slip %1 was not found.").arg(a.text(0).trimmed()));
               return Recordset();
           }});
}

} // namespace lab::databases
