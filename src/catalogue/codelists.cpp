/*
 * Lists, numbers, saves and deletes the entries of five small master tables, addressed by list
 * number. The table, key column, type and log name of a list come from one lookup, which
 * numbering, saving and deleting share; listing picks its own source for each number. An empty
 * type marks a list that gets no codes and no saves here, though its entries can still be deleted.
 */
#include "catalogue/codelists.h"
#include "catalogue/examproperties.h"
#include "platform/db/codes.h"
#include "platform/db/transaction.h"

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

struct ListInfo {
    QString table, column, type, name;
};

// An unknown number gives four empty texts, and the callers test for those instead of the number.
// The amoeba type "0" is a real value, so the test must be for empty text, not for zero.
ListInfo info(int list)
{
    switch (list) {
    case 1: return {L("Build_File..tbCoova"), L("ovaid"), L("2"), L("OVA")};
    case 2: return {L("Build_File..tbCoAntibiotic"), L("Code"), L("1"), L("ANTIBIOTIC")};
    case 3: return {L("Build_File..tbCoamoeba"), L("amoebaid"), L("0"), L("AMOEBA")};
    case 4: return {L("Build_File..tbCoLabSpecimen"), L("SpecimenID"), QString(), L("SPECIMEN")};
    case 5: return {L("Build_File..tbCoLabSection"), L("LabSectionID"), QString(), L("LAB SECTION")};
    default: return {};
    }
}
} // namespace

db::Recordset ListLabCodes(db::Connection& c, int list)
{
    switch (list) {
    case 1: return c.call(L("Build_File..global_SearchOVA"), {QString(), L("1")});
    case 2: return c.call(L("Build_File..global_SearchAntibiotics"), {QString(), L("1")});
    case 3: return c.call(L("Build_File..global_SearchAmoeba"), {QString(), L("1")});
    case 4: return c.call(L("Build_File..global_SearchSpecimen"), {QString(), L("1")});
    case 5:
        return c.query(L("select labsectionid, labsection, sectionhead, groupaccess from Build_File..tbColabsection order by labsection"));
    default: return db::Recordset();
    }
}

QString NextLabCode(db::Connection& c, int list)
{
    const ListInfo i = info(list);
    if (i.type.isEmpty())
        return QString();
    // Reserves nothing: SaveLabCode draws the code afresh, so the code saved can differ from this
    // one.
    return NextMasterCode(c, i.table, i.column);
}

QString SaveLabCode(db::Connection& c, int list, const QString& code, const QString& description, const QString& third,
                    const QString& status, bool adding)
{
    const ListInfo i = info(list);
    if (i.type.isEmpty())
        throw db::DbError(L("This list is not kept here."));
    db::Transaction tx(c);
    QString saved = code.trimmed();
    if (adding) {
        // With adding set, the code passed in is ignored; the drawn one goes to the procedure and
        // back to the caller.
        saved = db::insertUnderNextCode(c, i.table, i.column);
    } else if (saved.isEmpty()) {
        throw db::DbError(L("Choose the entry to save first."));
    }
    c.call(L("laboratory..LAB_AddLABCodes"), {saved, description, third, status, i.type});
    tx.commit();
    return saved;
}

void DeleteLabCode(db::Connection& c, int list, const QString& code, const QString& employeeCode)
{
    const ListInfo i = info(list);
    if (i.table.isEmpty() || code.trimmed().isEmpty())
        return;
    db::Transaction tx(c);
    if (list == 4 && (!c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabExamSpecimen WHERE SpecimenID = ? LIMIT 1"), {code.trimmed()}).isNull()
                      || !c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabProfileDetail WHERE SpecimenID = ? LIMIT 1"), {code.trimmed()}).isNull()))
        throw db::DbError(L("The specimen is still taken for some exams and cannot be deleted."));
    if (list == 5 && !c.scalar(L("SELECT 1 FROM BUILD_FILE..tbCoLabExam WHERE SectionID = ? LIMIT 1"), {code.trimmed()}).isNull())
        throw db::DbError(L("The section still has exams and cannot be deleted."));
    // Table and column names cannot be bound as parameters, so they go into the text, and only
    // from info(); the code is bound.
    c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(i.table, i.column), {code.trimmed()});
    LogOn(c, employeeCode, QStringLiteral("DELETE %1 %2").arg(i.name, code.trimmed()));
    tx.commit();
}

} // namespace lab
