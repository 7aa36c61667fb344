/*
 * Reads and writes the machines of an exam and the items one run uses, through stored procedures
 * and one direct query. An item save passes the typed lines through examItemsProblem, then deletes
 * the old list and inserts the new one inside a single transaction. examItemQuantity serves both
 * the check and the insert, so a quantity that passes the check is sent in that same normalised
 * form.
 */
#include "formats/examitems.h"
#include "platform/core/money.h"
#include "platform/db/transaction.h"

namespace lab::formats {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

db::Recordset listMachines(db::Connection& c, const QString& examCode)
{
    db::Recordset rs = c.call(L("Lab_Get_InvMachine"), {examCode});
    if (rs.isEmpty())
        rs = c.call(L("Lab_Get_InvMachine"), {QString()});
    return rs;
}

// A hit makes the scalar non-null, so null means free. The code is looked up across the whole
// reagent list, while the description counts only within the same exam.
bool machineIsFree(db::Connection& c, const QString& code, const QString& description, const QString& examCode)
{
    return c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabReagents WHERE ReagentCode = ? OR (Reagent = ? AND invitemid = ?)"),
                    {code.trimmed(), description.trimmed(), examCode.trimmed()})
        .isNull();
}

// The procedure gets "0" for a new machine and "1" for a stored one. The answer is the first
// column of its first row, which for a new machine can differ from the code passed in.
QString saveMachine(db::Connection& c, bool isNew, const QString& code, const QString& description, const QString& classification,
                    const QString& examCode)
{
    db::Transaction tx(c);
    const db::Recordset saved = c.call(L("Lab_Inv_SaveMachine_PerExam"),
                                       {isNew ? L("0") : L("1"), code.trimmed(), description, classification, examCode.trimmed()});
    tx.commit();
    return saved.first().text(0);
}

db::Recordset loadExamItems(db::Connection& c, const QString& examCode, const QString& machineCode)
{
    return c.call(L("Lab_Inv_RetrieveReagent_PerExam"), {L("1"), examCode.trimmed(), QString(), machineCode.trimmed()});
}

QString examItemQuantity(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return L("1");
    Decimal d;
    if (!Decimal::parse(t, d) || d.units <= 0 || d.scale > 4)
        return QString();
    // The number as it reads plainly: "2.50" is sent as "2.5", ".5" as
    // "0.5", "007" as "7".
    while (d.scale > 0 && d.units % 10 == 0) {
        d.units /= 10;
        --d.scale;
    }
    QString digits = QString::number(d.units);
    if (d.scale == 0)
        return digits;
    // Pads with zeros so that a digit stands before the point: units 5 with scale 2 gives "5", two
    // zeros make it "005", and the split below yields "0.05".
    if (digits.size() <= d.scale)
        digits = QString(d.scale - digits.size() + 1, QLatin1Char('0')) + digits;
    return digits.left(digits.size() - d.scale) + QLatin1Char('.') + digits.right(d.scale);
}

QString examItemsProblem(const QString& examCode, const QString& machineCode, const QList<ExamItemLine>& lines)
{
    if (examCode.trimmed().isEmpty())
        return L("Enter the exam first!");
    if (machineCode.trimmed().isEmpty())
        return L("Please choose the machine first.");
    for (const ExamItemLine& l : lines)
        if (!l.code.trimmed().isEmpty() && examItemQuantity(l.quantity).isEmpty())
            return QStringLiteral("The quantity '%1' of item %2 is not a number above 0.").arg(l.quantity.trimmed(), l.code.trimmed());
    return QString();
}

void saveExamItems(db::Connection& c, const QString& examCode, const QString& machineCode, const QList<ExamItemLine>& lines,
                   bool active, const QString& employeeCode)
{
    const QString problem = examItemsProblem(examCode, machineCode, lines);
    if (!problem.isEmpty())
        throw db::DbError(problem);
    db::Transaction tx(c);
    // The delete shares the transaction with the inserts, so a failing insert leaves the old list
    // in place. When no line has a code, the list ends up empty.
    c.call(L("Lab_Inv_DeleteReagent_PerExam"), {examCode.trimmed(), machineCode.trimmed()});
    for (const ExamItemLine& l : lines)
        if (!l.code.trimmed().isEmpty())
            c.call(L("Lab_Inv_InsertReagent_PerExam"), {examCode.trimmed(), l.code.trimmed(), examItemQuantity(l.quantity), employeeCode,
                                                        machineCode.trimmed(), active ? L("1") : L("0"), l.wastage.trimmed()});
    tx.commit();
}

} // namespace lab::formats
