// Procedures of the cash assessment's paid side: the paid items waiting to
// be posted as laboratory requests, and the mark that an OR's items are
// posted.
#include "databases/databases.h"
#include "platform/db/likepattern.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

void registerCashAssessmentProcedures()
{
    ProcedureRegistry& r = ProcedureRegistry::instance();

    // The paid, unposted items of a department's cash assessments whose
    // patient name or OR number starts with the text (literal), one row per
    // item: the patient's name in column 2, the OR number in 3, the item
    // code in 4.
    r.add({QStringLiteral("LABORATORY.spGlobal_CashCommunication"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               const QString text = a.text(1).trimmed();
               return c.query(QStringLiteral(
                                  "SELECT a.RefNum AS \"Assessment No.\", a.HospNum AS \"Patient No.\", a.PatientName AS \"Patient Name\", "
                                  "a.ORNumber AS \"OR Number\", a.ItemID AS \"Code\", COALESCE(e.LabExam, a.ItemID) AS \"Exam\", "
                                  "a.Quantity AS \"Qty\", a.IdNum AS \"ID Number\", a.DoctorID AS \"Doctor\", a.SpecimenID AS \"Specimen\", "
                                  "a.TransDate AS \"Date Assessed\", a.Amount AS \"Amount\" "
                                  "FROM BILLING..tbCashAssessment a LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = a.ItemID "
                                  "WHERE COALESCE(a.ORNumber, '') <> '' AND a.Posted = 0 AND COALESCE(a.Status, '') <> 'R' "
                                  "AND COALESCE(a.RevenueID, 'LB') = ? "
                                  "AND (%1 LIKE ? ESCAPE '!' OR a.ORNumber LIKE ? ESCAPE '!') "
                                  "ORDER BY a.PatientName, a.ORNumber, a.LineNo")
                                  .arg(nameFolded(QStringLiteral("a.PatientName"))),
                              {a.text(0).trimmed().isEmpty() ? QStringLiteral("LB") : a.text(0).trimmed(), nameStartsWith(text),
                               likeStartsWith(text)});
           }});

    // Marks the paid items of an OR number posted and answers how many rows
    // it marked ("Changed"). Called once per posted line: the first call
    // takes up the OR's items, the later ones find them taken.
    r.add({QStringLiteral("LABORATORY.Lab_UpdateCashCommunicationFile"), 1, 1, true, [](Connection& c, const ProcArgs& a) {
               const QString orNumber = a.text(0).trimmed();
               if (orNumber.isEmpty())
                   throw DbError(QStringLiteral("The posting of a paid assessment needs its OR number."));
               const int changed =
                   c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET Posted = 1 WHERE ORNumber = ? AND Posted = 0"), {orNumber});
               Recordset rs({QStringLiteral("Changed")});
               rs.appendRow({changed});
               return rs;
           }});
}

} // namespace lab::databases
