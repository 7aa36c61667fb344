// Procedures of the result lists: a section's worklist found by ID number or
// by last name, a patient's exams with results for editing, the patient
// searches of the result inquiry and its logbooks, the results a viewer
// shows, and the lines of a section waiting for verification.
#include "databases/databases.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// A date that is null or not valid becomes an empty text, so a line without a result shows a blank
// cell. The AP mark makes hh a twelve-hour clock: 14:05 is written as 02:05 PM.
QString dateTimeText(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy hh:mm AP")) : QString(); }

// Turns the stored status code into the word the worklist shows. Blanks and letter case are
// ignored, so " w" still reads as With Result.
QString statusWord(const QString& status)
{
    const QString s = status.trimmed().toUpper();
    if (s == QLatin1String("W"))
        return QStringLiteral("With Result");
    if (s == QLatin1String("V"))
        return QStringLiteral("Verified");
    // Every other code lands here, the unset status and the X that the cancelling worklist asks
    // for included. A new status code would show as Waiting until it gets its own branch.
    return QStringLiteral("Waiting");
}

// Codes other than I, O and C are passed through trimmed but in their stored letter case, so an
// unknown type stays visible in the list instead of being hidden behind a default word.
QString patientTypeWord(const QString& type)
{
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("I"))
        return QStringLiteral("In-Patient");
    if (t == QLatin1String("O"))
        return QStringLiteral("Out-Patient");
    if (t == QLatin1String("C"))
        return QStringLiteral("Cash");
    return type.trimmed();
}

// The columns of a worklist, by position: 5 the request number, 9 the exam
// code, 19 the patient type.
const QStringList& worklistColumns()
{
    // The order is a contract with the row built in worklist(), which fills the cells by position:
    // a column added or moved here must be added or moved there too. The list is built once and
    // shared, and the procedures also use it for their empty answers, so a search without hits has
    // the same headings.
    static const QStringList c{QStringLiteral("Hosp. #"), QStringLiteral("Adm. #"), QStringLiteral("C.S. #"), QStringLiteral("Request Date"),
                               QStringLiteral("Patient Name"), QStringLiteral("Lab #"), QStringLiteral("Room"), QStringLiteral("Priority"),
                               QStringLiteral("Specimen"), QStringLiteral("Code"), QStringLiteral("Examination"), QStringLiteral("Status"),
                               QStringLiteral("Result Date"), QStringLiteral("Entered By"), QStringLiteral("Verified By"),
                               QStringLiteral("Doctor"), QStringLiteral("Accession #"), QStringLiteral("Section"), QStringLiteral("Remarks"),
                               QStringLiteral("Type")};
    return c;
}

// The worklist of a section: the lines (not cancelled; while cancelling,
// only those without a result) of the patients the condition selects.
Recordset worklist(Connection& c, const QString& section, bool cancelling, const QString& patientCondition, const QVariantList& params)
{
    Recordset out(worklistColumns());
    // The section's placeholder stands before those of the patient condition, so its value must be
    // bound first. The brackets around %2 matter: the ID condition is an OR, and without them its
    // second half would escape the section and status filters. COALESCE keeps lines with an unset
    // status, since NULL NOT IN (...) is not true. The logbook is a LEFT JOIN so that lines
    // without a result still appear. The newest 500 lines are kept, as the limit applies after
    // sorting.
    const Recordset rs = c.query(
        QStringLiteral("SELECT l.HospNum, l.IdNum, l.RefNum, l.RequestDate, l.RequestNum, l.RoomID, l.Stat, l.ItemID, l.RequestStatus, "
                       "l.PatientType, l.Remarks, l.DoctorName, e.LabExam, sp.Specimen, "
                       "COALESCE(m.LastName, cp.LastName) AS LastName, COALESCE(m.FirstName, cp.FirstName) AS FirstName, "
                       "COALESCE(m.MiddleName, cp.MiddleName) AS MiddleName, g.ResultDate, g.EnteredBy, g.VerifiedBy, g.AccessionNum, "
                       "sec.LabSection "
                       "FROM LABORATORY..tbLabMaster l "
                       "JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.ItemID "
                       "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = l.HospNum "
                       "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = l.HospNum "
                       "LEFT JOIN BUILD_FILE..tbCoLabSpecimen sp ON sp.SpecimenID = l.SpecimenID "
                       "LEFT JOIN BUILD_FILE..tbCoLabSection sec ON sec.LabSectionID = e.SectionID "
                       "LEFT JOIN LABORATORY..tbLabLogBook g ON g.RequestNum = l.RequestNum "
                       "WHERE e.SectionID = ? AND COALESCE(l.RequestStatus, '') NOT IN ('R', 'C', 'P') %1 AND (%2) "
                       "ORDER BY l.RequestDate DESC, l.RequestNum LIMIT 500")
            .arg(cancelling ? QStringLiteral("AND l.RequestStatus = 'X'") : QString(), patientCondition),
        QVariantList{section.trimmed()} + params);
    for (const Row r : rs) {
        // The trim below removes the blank left behind when there is no middle name: "Cruz", "Ana"
        // and an empty middle name give "Cruz, Ana".
        const QString name = r.text(QStringLiteral("LastName")) + QStringLiteral(", ") + r.text(QStringLiteral("FirstName")) + QLatin1Char(' ')
                             + r.text(QStringLiteral("MiddleName"));
        // Only Y marks an urgent line; an empty or any other value counts as ROUTINE.
        const QString stat = r.text(QStringLiteral("Stat")).trimmed().toUpper();
        // Twenty cells in the order of worklistColumns(). Status, priority and patient type go out
        // as words, not as codes, so a caller cannot compare them with the stored letters.
        out.appendRow({r.text(QStringLiteral("HospNum")), r.text(QStringLiteral("IdNum")), r.text(QStringLiteral("RefNum")),
                       dateTimeText(r.dateTime(QStringLiteral("RequestDate"))), name.trimmed(), r.text(QStringLiteral("RequestNum")),
                       r.text(QStringLiteral("RoomID")), stat == QLatin1String("Y") ? QStringLiteral("STAT") : QStringLiteral("ROUTINE"),
                       r.text(QStringLiteral("Specimen")), r.text(QStringLiteral("ItemID")), r.text(QStringLiteral("LabExam")),
                       statusWord(r.text(QStringLiteral("RequestStatus"))), dateTimeText(r.dateTime(QStringLiteral("ResultDate"))),
                       r.text(QStringLiteral("EnteredBy")), r.text(QStringLiteral("VerifiedBy")), r.text(QStringLiteral("DoctorName")),
                       r.text(QStringLiteral("AccessionNum")), r.text(QStringLiteral("LabSection")), r.text(QStringLiteral("Remarks")),
                       patientTypeWord(r.text(QStringLiteral("PatientType")))});
    }
    return out;
}

// The patient-search answer: one row per patient, or in the crossmatch
// search one per request line.
Recordset patientRows(const Recordset& rs, bool withRequestNum)
{
    // The rows are read by column name, so the queries may select their columns in any order as
    // long as these names are present.
    QStringList cols{QStringLiteral("Adm. #"), QStringLiteral("Hosp. #"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
                     QStringLiteral("Middle Name")};
    // The request number is added at the end, which leaves the first five positions the same for
    // both kinds of search.
    if (withRequestNum)
        cols << QStringLiteral("RequestNum");
    Recordset out(cols);
    // An empty Recordset is a valid input: the loop does nothing and the answer is the headings
    // alone. The procedures use this for searches without a criterion.
    for (const Row r : rs) {
        QVariantList v{r.text(QStringLiteral("IdNum")), r.text(QStringLiteral("HospNum")), r.text(QStringLiteral("LastName")),
                       r.text(QStringLiteral("FirstName")), r.text(QStringLiteral("MiddleName"))};
        // The same flag guards the heading and the value; both must change together or the rows
        // would no longer fit the columns.
        if (withRequestNum)
            v << r.text(QStringLiteral("RequestNum"));
        out.appendRow(v);
    }
    return out;
}

// The criteria of a patient search on lines aliased "l": patient type code
// (0 in-patient, 1 registered out-patient, 2 walk-in, 3 by charge slip),
// last name, hospital number, admission number, charge slip. False when no
// criterion is given: an empty search finds nobody rather than everybody.
bool patientCriteria(QStringList& where, QVariantList& params, int type, const QString& lastName, const QString& hospNum,
                     const QString& idNum, const QString& csNum)
{
    // Tracks whether the user gave something to search for. The patient type alone does not count:
    // types 0 to 2 add their condition below but leave this false, so type 0 with all fields blank
    // is still refused.
    bool any = false;
    // Each condition with a placeholder is pushed together with its value, which keeps the order
    // of params equal to the order of the question marks once the list is joined with AND. The
    // charge slip is looked at for type 3 only, and any number other than 0, 1 or 3 is treated as
    // a walk-in.
    if (type == 3) {
        // A search by charge slip needs the slip itself; a last name or hospital number given with
        // it does not replace it. Nothing has been added to the lists at this point.
        if (csNum.trimmed().isEmpty())
            return false;
        where << QStringLiteral("l.RefNum = ?");
        params << csNum.trimmed();
        any = true;
    } else if (type == 0) {
        where << QStringLiteral("EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatient pa WHERE pa.IdNum = l.IdNum)");
    } else if (type == 1) {
        where << QStringLiteral("EXISTS (SELECT 1 FROM PATIENT_DATA..tbOutPatient op WHERE op.IdNum = l.IdNum)");
    } else {
        where << QStringLiteral("EXISTS (SELECT 1 FROM PATIENT_DATA..tbCashPatient cw WHERE cw.HospNum = l.HospNum)");
    }
    if (!lastName.trimmed().isEmpty()) {
        where << db::nameFolded(QStringLiteral("COALESCE(m.LastName, cp.LastName, '')")) + QStringLiteral(" LIKE ? ESCAPE '!'");
        // The fragment above names the aliases m and cp, so a query using these criteria must
        // contain kPatientJoins. The column is folded by nameFolded and the pattern comes from
        // nameStartsWith; the two have to fold alike for a name to match.
        params << db::nameStartsWith(lastName);
        any = true;
    }
    if (!hospNum.trimmed().isEmpty()) {
        where << QStringLiteral("l.HospNum = ?");
        // Numbers are compared whole, unlike the last name, which matches by its beginning.
        params << hospNum.trimmed();
        any = true;
    }
    if (!idNum.trimmed().isEmpty()) {
        where << QStringLiteral("l.IdNum = ?");
        params << idNum.trimmed();
        any = true;
    }
    // On false the lists may still hold the patient type's condition, so a caller must go by this
    // answer and not by whether the list is empty.
    return any;
}

// Both joins are LEFT joins because a patient may be in only one of the two tables. They expect
// the line table under the alias l.
const char* const kPatientJoins = "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = l.HospNum "
                                  "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = l.HospNum ";
// Goes together with kPatientJoins. Each part of the name falls back on its own: if tbMaster has a
// last name but a NULL middle name, the middle name is taken from tbCashPatient.
const char* const kPatientColumns = "COALESCE(m.LastName, cp.LastName) AS LastName, COALESCE(m.FirstName, cp.FirstName) AS FirstName, "
                                    "COALESCE(m.MiddleName, cp.MiddleName) AS MiddleName";

// A crossmatch is an exam of the blood bank whose name says so.
const char* const kCrossmatch = "e.LabExam LIKE 'CROSSMATCH%' AND sec.LabSection LIKE '%BLOOD BANK%'";

} // namespace

// Only registers the procedures; the queries run later, when a lambda is called with its
// connection and arguments. The two numbers after each name are the fewest and the most arguments
// it takes, and the positions read inside the lambda must agree with them.
void registerResultListProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The worklist of a section for an ID number (an admission or a hospital
    // number): section, cancellation flag ("1": only lines without a
    // result), number.
    r.add({QStringLiteral("LABORATORY.lab_get_byidnumresultentries"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               const QString id = a.text(2).trimmed();
               // Without this check a blank number would be compared as an empty text and could
               // match lines whose number is stored empty.
               if (id.isEmpty())
                   return Recordset(worklistColumns());
               // The number is passed twice because the condition has two placeholders. With
               // section 3 and number 1001 the query binds 3, 1001, 1001.
               return worklist(c, a.text(0), a.text(1).trimmed() == QLatin1String("1"), QStringLiteral("l.IdNum = ? OR l.HospNum = ?"),
                               {id, id});
           }});

    // The worklist of a section for the beginning of a last name; a name of
    // blanks finds nobody.
    r.add({QStringLiteral("LABORATORY.lab_get_bynameresultentries"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               const QString name = a.text(2).trimmed();
               if (name.isEmpty())
                   return Recordset(worklistColumns());
               const QString pattern = db::nameStartsWith(name);
               // The folded column expression is the same for both tables, so one text fills both
               // %1 marks below. That happens before the condition reaches worklist(), whose own
               // %1 is the cancelling filter.
               const QString lastName = db::nameFolded(QStringLiteral("LastName"));
               // Each table is searched by its own last name, so a patient recorded in both is
               // found under either one, while the list shows the tbMaster name first. The
               // searches built on patientCriteria() differ: they test only the name that COALESCE
               // picks.
               return worklist(c, a.text(0), a.text(1).trimmed() == QLatin1String("1"),
                               QStringLiteral("l.HospNum IN (SELECT HospNum FROM PATIENT_DATA..tbMaster WHERE %1 LIKE ? ESCAPE '!' "
                                              "UNION SELECT HospNum FROM PATIENT_DATA..tbCashPatient WHERE %1 LIKE ? ESCAPE '!')")
                                   .arg(lastName),
                               {pattern, pattern});
           }});

    // A patient's exams with results, for editing: hospital number and an
    // optional charge slip. Code, Examination, Date Requested, Date
    // Verified, Verified By (empty until verified), Lab. #.
    r.add({QStringLiteral("LABORATORY.LAB_ResultEditing_GetPatientExams"), 1, 2, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({QStringLiteral("Code"), QStringLiteral("Examination"), QStringLiteral("Date Requested"),
                              QStringLiteral("Date Verified"), QStringLiteral("Verified By"), QStringLiteral("Lab. #")});
               const QString hospNum = a.text(0).trimmed();
               if (hospNum.isEmpty())
                   return out;
               // The inner join to tbLabMaster is what lets the line's status filter out entries.
               // Exam and employee are LEFT joins, so an entry whose exam or verifier has no
               // record is still listed.
               QString sql = QStringLiteral("SELECT g.RequestNum, g.LabExamID, e.LabExam, l.RequestDate, g.VerifiedDate, g.VerifiedBy, "
                                            "emp.EmployeeName FROM LABORATORY..tbLabLogBook g "
                                            "JOIN LABORATORY..tbLabMaster l ON l.RequestNum = g.RequestNum "
                                            "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = g.LabExamID "
                                            "LEFT JOIN PASSWORD..tbEmployee emp ON emp.EmployeeCode = g.VerifiedBy "
                                            "WHERE g.HospNum = ? AND COALESCE(l.RequestStatus, '') NOT IN ('R', 'C')");
               QVariantList params{hospNum};
               // The condition and its value are added together, after the hospital number, so the
               // binding order holds. The sort clause can only be appended once all conditions are
               // in place.
               if (!a.text(1).trimmed().isEmpty()) {
                   sql += QStringLiteral(" AND g.RefNum = ?");
                   params << a.text(1).trimmed();
               }
               sql += QStringLiteral(" ORDER BY l.RequestDate DESC, g.RequestNum");
               for (const Row row : c.query(sql, params)) {
                   // The verifier's code decides whether the entry counts as verified; the
                   // employee name is only for display. Code E12 without an employee record is
                   // shown as E12.
                   const QString code = row.text(QStringLiteral("VerifiedBy")).trimmed();
                   QString by = row.text(QStringLiteral("EmployeeName")).trimmed();
                   if (by.isEmpty())
                       by = code;
                   // The date depends on the code as well: a stored VerifiedDate stays hidden
                   // while no verifier is recorded.
                   out.appendRow({row.text(QStringLiteral("LabExamID")), row.text(QStringLiteral("LabExam")),
                                  dateTimeText(row.dateTime(QStringLiteral("RequestDate"))),
                                  code.isEmpty() ? QString() : dateTimeText(row.dateTime(QStringLiteral("VerifiedDate"))),
                                  code.isEmpty() ? QString() : by, row.text(QStringLiteral("RequestNum"))});
               }
               return out;
           }});

    // Patients with results: last name, hospital number, admission number,
    // patient type code, charge slip.
    r.add({QStringLiteral("LABORATORY.sp_LabLoadPatients_WithExam2"), 4, 5, false, [](Connection& c, const ProcArgs& a) {
               QStringList where;
               QVariantList params;
               // The arguments arrive in another order than patientCriteria() takes them, so they
               // are rearranged here. A type that is not a number becomes 0, the in-patients.
               if (!patientCriteria(where, params, int(a.text(3).trimmed().toInt()), a.text(0), a.text(1), a.text(2), a.text(4)))
                   return patientRows(Recordset(), false);
               // The alias l is the logbook here, which limits the search to requests that have an
               // entry. Grouping folds the lines into one row per admission and hospital number,
               // so a patient with two admissions appears twice. ORDER BY 3, 4 means last name and
               // first name by position; a column inserted before %1 would change the sorting.
               return patientRows(c.query(QStringLiteral("SELECT l.IdNum, l.HospNum, %1 FROM LABORATORY..tbLabLogBook l %2 WHERE %3 "
                                                         "GROUP BY l.IdNum, l.HospNum, m.LastName, cp.LastName, m.FirstName, cp.FirstName, "
                                                         "m.MiddleName, cp.MiddleName ORDER BY 3, 4, l.IdNum LIMIT 500")
                                              .arg(QLatin1String(kPatientColumns), QLatin1String(kPatientJoins), where.join(QStringLiteral(" AND "))),
                                          params),
                                  false);
           }});

    // The crossmatch lines with results, one row per line: the arguments of
    // the search above.
    r.add({QStringLiteral("LABORATORY.sp_LabLoadPatients_WithCrossmatch"), 4, 5, false, [](Connection& c, const ProcArgs& a) {
               QStringList where;
               QVariantList params;
               if (!patientCriteria(where, params, int(a.text(3).trimmed().toInt()), a.text(0), a.text(1), a.text(2), a.text(4)))
                   return patientRows(Recordset(), true);
               // There is no grouping here, as each crossmatch line must stay separate. The
               // kCrossmatch condition needs the aliases e and sec, and because it tests the
               // section's name, exams without a section drop out despite the LEFT JOIN. Filling
               // all marks in one arg() call leaves the percent signs of its LIKE patterns alone.
               return patientRows(c.query(QStringLiteral("SELECT l.IdNum, l.HospNum, l.RequestNum, %1 FROM LABORATORY..tbLabLogBook l %2 "
                                                         "JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.LabExamID "
                                                         "LEFT JOIN BUILD_FILE..tbCoLabSection sec ON sec.LabSectionID = e.SectionID "
                                                         "WHERE %3 AND %4 ORDER BY l.ResultDate DESC, l.RequestNum LIMIT 500")
                                              .arg(QLatin1String(kPatientColumns), QLatin1String(kPatientJoins),
                                                   where.join(QStringLiteral(" AND ")), QLatin1String(kCrossmatch)),
                                          params),
                                  true);
           }});

    // Patients with laboratory lines, for their request logbook: charge
    // slip, OR number, last name, hospital number, admission number,
    // patient type code.
    r.add({QStringLiteral("LABORATORY.sp_LabLoadPatients_Logbook"), 6, 6, false, [](Connection& c, const ProcArgs& a) {
               QStringList where;
               QVariantList params;
               // The answer is kept rather than acted on at once, because the OR number below can
               // still make the search valid.
               bool any = patientCriteria(where, params, int(a.text(5).trimmed().toInt()), a.text(2), a.text(3), a.text(4), a.text(0));
               if (!a.text(1).trimmed().isEmpty()) {
                   where << QStringLiteral("l.ORNum = ?");
                   // Added after the values of patientCriteria(), matching the place of its
                   // condition in the list. With type 0 and only an OR number, the query asks for
                   // in-patients with that number.
                   params << a.text(1).trimmed();
                   any = true;
               }
               // Past this check the list holds at least one condition, so the AND before %3 is
               // always followed by something.
               if (!any)
                   return patientRows(Recordset(), false);
               // Here l is tbLabMaster, not the logbook, so patients whose requests have no result
               // yet are found too. This table also supplies the ORNum and RequestStatus columns
               // the conditions use.
               return patientRows(c.query(QStringLiteral("SELECT l.IdNum, l.HospNum, %1 FROM LABORATORY..tbLabMaster l %2 "
                                                         "WHERE COALESCE(l.RequestStatus, '') NOT IN ('R', 'C') AND %3 "
                                                         "GROUP BY l.IdNum, l.HospNum, m.LastName, cp.LastName, m.FirstName, cp.FirstName, "
                                                         "m.MiddleName, cp.MiddleName ORDER BY 3, 4, l.IdNum LIMIT 500")
                                              .arg(QLatin1String(kPatientColumns), QLatin1String(kPatientJoins), where.join(QStringLiteral(" AND "))),
                                          params),
                                  false);
           }});

    // The results of a patient's registration for the result viewer:
    // admission number, charge slip (empty for every slip), view mode ("2"
    // only the blood bank's lines). One row per result item.
    r.add({QStringLiteral("LABORATORY.Lab_ResultViewer_GetResults"), 1, 3, false, [](Connection& c, const ProcArgs& a) {
               // The inner join to the result values sets the number of rows: a request with 12
               // items gives 12 rows, and one without stored items gives none. The section is
               // taken from the logbook entry, not from the exam.
               QString sql = QStringLiteral("SELECT g.RequestNum, g.RefNum, l.RequestDate, e.LabExam, v.ItemName, v.Result, v.Units, v.NormalRange, "
                                            "g.VerifiedBy FROM LABORATORY..tbLabLogBook g "
                                            "JOIN LABORATORY..tbLabMaster l ON l.RequestNum = g.RequestNum "
                                            "JOIN LABORATORY..tbLabResultValues v ON v.RequestNum = g.RequestNum "
                                            "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = g.LabExamID "
                                            "LEFT JOIN BUILD_FILE..tbCoLabSection sec ON sec.LabSectionID = g.SectionID "
                                            "WHERE g.IdNum = ? AND COALESCE(l.RequestStatus, '') NOT IN ('R', 'C')");
               QVariantList params{a.text(0).trimmed()};
               if (!a.text(1).trimmed().isEmpty()) {
                   sql += QStringLiteral(" AND g.RefNum = ?");
                   params << a.text(1).trimmed();
               }
               // This condition has no placeholder, so nothing is added to params. Entries without
               // a section fail the LIKE and are left out in this mode; every other mode value,
               // blank included, shows all sections.
               if (a.text(2).trimmed() == QLatin1String("2"))
                   sql += QStringLiteral(" AND sec.LabSection LIKE '%BLOOD BANK%'");
               // Sorting by request number and then item number keeps the items of one request
               // together and in their own order, even when several requests share the same date.
               sql += QStringLiteral(" ORDER BY l.RequestDate DESC, g.RequestNum, v.ItemNo");
               Recordset out({QStringLiteral("C.S. #"), QStringLiteral("Request Date"), QStringLiteral("Examination"), QStringLiteral("Item"),
                              QStringLiteral("Result"), QStringLiteral("Units"), QStringLiteral("Normal Range"), QStringLiteral("Status")});
               // The status comes from the logbook entry, not from the single item, so all items
               // of a request entry read Verified or Not yet verified together.
               for (const Row row : c.query(sql, params))
                   out.appendRow({row.text(QStringLiteral("RefNum")), dateTimeText(row.dateTime(QStringLiteral("RequestDate"))),
                                  row.text(QStringLiteral("LabExam")), row.text(QStringLiteral("ItemName")), row.text(QStringLiteral("Result")),
                                  row.text(QStringLiteral("Units")), row.text(QStringLiteral("NormalRange")),
                                  row.text(QStringLiteral("VerifiedBy")).trimmed().isEmpty() ? QStringLiteral("Not yet verified")
                                                                                             : QStringLiteral("Verified")});
               return out;
           }});
}

} // namespace lab::databases
