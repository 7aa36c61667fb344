// Tables of the laboratory's control over existing results: why and by whom
// a wrong result was deleted, the audit rows of such changes, and the
// reagents a charged line used, which a deletion gives back to stock.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

namespace {
Column textCol(const char* n) { return text(QLatin1String(n)); }
Index ix(std::initializer_list<const char*> cols)
{
    Index i;
    for (const char* c : cols)
        i.columns << QLatin1String(c);
    return i;
}
} // namespace

void addReleaseTables(QList<Table>& t)
{
    // One row per deleted result: the line, the reason, who deleted it and
    // when (server time), with the line's patient, exam, transaction date
    // and charge slip as the deletion window showed them.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabDeletedResults"),
               {identity(QStringLiteral("DeletedID")), bigint(QStringLiteral("RequestNum")), textCol("Remarks"), textCol("HospNum"),
                textCol("DeletedBy"), textCol("LabExamID"), datetime(QStringLiteral("TransDate")), textCol("RefNum"),
                datetime(QStringLiteral("DeletedDate"))},
               {},
               {ix({"DeletedDate"}), ix({"RequestNum"})}};

    // Audit rows: what was done to a request line, by whom, when.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabAuditTrail"),
               {identity(QStringLiteral("AuditID")), textCol("RequestNum"), textCol("IdNum"), textCol("Action"), textCol("UserID"),
                datetime(QStringLiteral("AuditDate"))},
               {},
               {ix({"RequestNum"})}};

    // Reagents issued for a charged line (RequestNum) of a charge slip, from
    // a stock location, at a quantity and amount.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabReagentIssue"),
               {identity(QStringLiteral("IssueID")), textCol("RefNum"), textCol("IdNum"), textCol("HospNum"), bigint(QStringLiteral("RequestNum")),
                textCol("ItemID"), decimal(QStringLiteral("Quantity"), 12, 2, QStringLiteral("0")), money(QStringLiteral("Amount")),
                textCol("LocationID"), datetime(QStringLiteral("IssueDate"))},
               {},
               {ix({"RefNum", "IdNum"}), ix({"RequestNum"})}};
}

} // namespace lab::databases
