/*
 * Moves the age rows of an exam between the database and a 14-cell text grid, and saves them
 * through one stored procedure. Listed rows are turned into cells by column name, and the cells
 * are reordered by position for the save, so the two tables below must agree with the heading
 * order. Rows without an age are skipped, and both saves run inside saveInOneTransaction.
 */
#include "formats/agevalues.h"
#include "catalogue/examproperties.h"
#include "formats/editorsave.h"
#include "platform/db/likepattern.h"

namespace lab::formats {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
const char* kSave = "Lab_BF_SaveAgeNValues";

// Where each grid column comes from in a listed row.
const char* const kListColumnOfEntry[kAgeEntryColumns] = {"AgeCode", "Age", "MinValue", "MaxValue", "RangeValue",
                                                          "Unit", "ConvMinValue", "ConvMaxValue", "ConvRangeValue",
                                                          "ConvFactor", "ConvUnit", "Operator", "Status", "SortOrder"};
// The grid column of each saved value after the exam (position 2).
const int kEntryOfSaveValue[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 4, 8};
} // namespace

const QStringList& ageEntryHeadings()
{
    static const QStringList h{L("AgeCode"), L("Age"), L("MinValue"), L("MaxValue"), L("RangeValue"),
                               L("Unit"), L("ConvMinValue"), L("ConvMaxValue"), L("ConvRangeValue"), L("ConversionFactor"),
                               L("Conv Unit"), L("Operator"), L("Status"), L("Index")};
    return h;
}

const QList<int>& ageEntryWidths()
{
    static const QList<int> w{900, 2500, 1200, 1200, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 800, 900, 900};
    return w;
}

db::Recordset listAgeValues(db::Connection& c, const QString& examCode)
{
    return c.call(L("Lab_BF_SearchAgeNValues"), {examCode.trimmed()});
}

QStringList ageEntryFromListRow(const db::Row& listed)
{
    // Reading by name matters because a listed row also carries ExamID in second place, which the
    // grid lacks; copying by position would shift every later cell.
    QStringList cells;
    for (const char* column : kListColumnOfEntry)
        cells << listed.text(L(column));
    return cells;
}

QVariantList ageSaveValues(const QStringList& entry, const QString& examCode)
{
    // The exam goes in second, then the table picks the rest: the seventh value sent is cell 6,
    // ConvMinValue, while RangeValue (cell 4) comes only thirteenth. A row with missing cells
    // yields empty texts.
    QVariantList v{entry.value(0), examCode.trimmed()};
    for (int column : kEntryOfSaveValue)
        v << entry.value(column);
    return v;
}

bool ageRowIsSaved(const QStringList& entry) { return !entry.value(1).trimmed().isEmpty(); }

QString ageSaveProblem(const QString& examCode, const QList<QStringList>& entries)
{
    if (examCode.trimmed().isEmpty())
        return L("Please open an exam first.");
    // One row with an age is enough; blank rows beside it are no problem.
    for (const QStringList& e : entries)
        if (ageRowIsSaved(e))
            return QString();
    return L("There are no age values to save.");
}

void saveAgeValues(db::Connection& c, const QString& examCode, const QList<QStringList>& entries)
{
    const QString problem = ageSaveProblem(examCode, entries);
    if (!problem.isEmpty())
        throw db::DbError(problem);
    // The empty employee code is never used, since the empty text returned below means no log
    // line.
    saveInOneTransaction(c, QString(), [&] {
        for (const QStringList& e : entries)
            if (ageRowIsSaved(e))
                c.call(L(kSave), ageSaveValues(e, examCode));
        return QString();
    });
}

db::Recordset searchAgeGroupsToPick(db::Connection& c, const QString& examCode, const QString& text)
{
    const QString t = text.trimmed();
    // Sorting by length before code puts "2" ahead of "10" when SortOrder ties.
    return c.query(L("SELECT AgeCode, Age FROM LABORATORY..tbLab_BuildAgeNValues WHERE ExamID = ? "
                     "AND (? = '' OR AgeCode = ? OR Age LIKE ? ESCAPE '!') ORDER BY SortOrder, LENGTH(AgeCode), AgeCode"),
                   {examCode.trimmed(), t, t, db::likeStartsWith(t)});
}

QString nextAgeCode(db::Connection& c) { return NextMasterCode(c, L("LABORATORY..tbLab_BuildAgeNValues"), L("AgeCode")); }

QString saveSingleNormalValue(db::Connection& c, const SingleNormalValue& v, bool isNew, const QString& employeeCode)
{
    QString code;
    saveInOneTransaction(c, employeeCode, [&] {
        // This shorter call has the status seventh, where the grid's call has ConvMinValue, so the
        // two value lists are not interchangeable.
        const db::Recordset saved = c.call(L(kSave), {isNew ? L("0") : v.code.trimmed(), v.examCode.trimmed(), v.age, v.minValue,
                                                      v.maxValue, v.unit, v.active ? L("1") : L("0")});
        // Set before the log line is built, so that the line names the code the procedure
        // answered.
        code = saved.isEmpty() ? v.code.trimmed() : saved.first().text(0);
        return L("BUILD NORMAL VALUES ") + code;
    });
    return code;
}

} // namespace lab::formats
