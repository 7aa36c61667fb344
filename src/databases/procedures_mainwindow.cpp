// Procedures that the main window calls.
#include "databases/databases.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// A report date handed on as text ("MM/dd/yyyy", with or without a time) or
// as a typed value; invalid when it is neither.
QDate reportDate(const ProcArgs& a, int i)
{
    const QDateTime typed = a.dateTime(i);
    if (typed.isValid())
        return typed.date();
    const QString t = a.text(i).trimmed();
    for (const char* fmt : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t.left(t.indexOf(QLatin1Char(' ')) < 0 ? t.size() : t.indexOf(QLatin1Char(' '))), QLatin1String(fmt));
        if (d.isValid())
            return d;
    }
    return QDate();
}

QString formatName(const Row& r)
{
    const QString name = r.text(QStringLiteral("FormatName")).trimmed();
    return name.isEmpty() ? r.text(QStringLiteral("FormType")) : name;
}

} // namespace

void registerMainWindowProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The workstation's login row: Reception, AllowWalkIn.
    r.add({QStringLiteral("LABORATORY.Lab_GetUserLogin"), 1, 1, false, [](Connection& c, const ProcArgs& a) {
               return c.query(QStringLiteral("SELECT WindowsUser, Reception, AllowWalkIn FROM Laboratory..tbLabUserLogin WHERE WindowsUser = ?"),
                              {a.text(0)});
           }});

    // The result entries of one section that wait for verification: lines
    // with a saved, unverified result ("W") whose result was entered from the
    // start date to the end date (whole days). Arguments: start date, end
    // date, section. Columns: Hosp.#, patient name, Adm.#, Code, LabExam,
    // RequestNum, Result Date, FormType, Accession #. FormType names the
    // line's result format in words: the description of the catalogue's
    // format for the line's form type and its exam's value type (the lowest
    // number when the pair repeats); the code itself only when the catalogue
    // has no such format.
    r.add({QStringLiteral("LABORATORY.Lab_ResultEntryDLL_Verification"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               const QDate from = reportDate(a, 0);
               const QDate to = reportDate(a, 1);
               if (!from.isValid() || !to.isValid())
                   throw DbError(QStringLiteral("The period %1 to %2 is not a pair of dates.").arg(a.text(0), a.text(1)));
               const Recordset rs = c.query(
                   QStringLiteral("SELECT g.HospNum, g.IdNum, g.LabExamID, g.RequestNum, g.ResultDate, g.FormType, g.AccessionNum, e.LabExam, "
                                  "COALESCE(m.LastName, cp.LastName) AS LastName, COALESCE(m.FirstName, cp.FirstName) AS FirstName, "
                                  "COALESCE(m.MiddleName, cp.MiddleName) AS MiddleName, "
                                  "(SELECT f.Description FROM LABORATORY..tbLab_BuildFormFormats f "
                                  " WHERE COALESCE(f.FormType, '') = COALESCE(g.FormType, '') "
                                  " AND COALESCE(f.ValueType, '') = COALESCE(e.ValueType, '') "
                                  " AND TRIM(COALESCE(f.Description, '')) <> '' ORDER BY f.FormCode LIMIT 1) AS FormatName "
                                  "FROM LABORATORY..tbLabLogBook g JOIN LABORATORY..tbLabMaster l ON l.RequestNum = g.RequestNum "
                                  "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = g.LabExamID "
                                  "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = g.HospNum "
                                  "LEFT JOIN PATIENT_DATA..tbCashPatient cp ON cp.HospNum = g.HospNum "
                                  "WHERE l.RequestStatus = 'W' AND g.SectionID = ? AND g.ResultDate >= ? AND g.ResultDate < ? "
                                  "ORDER BY g.ResultDate, g.RequestNum"),
                   {a.text(2).trimmed(), QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))});
               Recordset out({QStringLiteral("Hosp.#"), QStringLiteral("patient name"), QStringLiteral("Adm.#"), QStringLiteral("Code"),
                              QStringLiteral("LabExam"), QStringLiteral("RequestNum"), QStringLiteral("Result Date"), QStringLiteral("FormType"),
                              QStringLiteral("Accession #")});
               for (const Row r : rs) {
                   const QString name = r.text(QStringLiteral("LastName")) + QStringLiteral(", ") + r.text(QStringLiteral("FirstName")) +
                                        QLatin1Char(' ') + r.text(QStringLiteral("MiddleName"));
                   out.appendRow({r.text(QStringLiteral("HospNum")), name.trimmed(), r.text(QStringLiteral("IdNum")),
                                  r.text(QStringLiteral("LabExamID")), r.text(QStringLiteral("LabExam")), r.text(QStringLiteral("RequestNum")),
                                  r.dateTime(QStringLiteral("ResultDate")).toString(QStringLiteral("MM/dd/yyyy hh:mm AP")),
                                  formatName(r), r.text(QStringLiteral("AccessionNum"))});
               }
               return out;
           }});
}

} // namespace lab::databases
