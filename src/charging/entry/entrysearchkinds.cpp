/*
 * Adds one kind to the suite's exam search: its query hands both search texts unchanged to
 * databases::searchAccounts on the connection the search supplies, so nothing is stored here.
 */
#include "charging/entry/entrysearchkinds.h"
#include "databases/databases.h"
#include "suite/examsearch.h"

namespace lab {

void registerEntrySearchKinds()
{
    suite::ExamSearchKind k;
    k.kind = 3;
    k.title = QStringLiteral("Search Accounts");
    k.probeField = QStringLiteral("Company");
    k.headings = {QStringLiteral("Account No."), QStringLiteral("Company")};
    k.query = [](db::Connection& c, const QString& search, const QString& second) {
        return databases::searchAccounts(c, search, second);
    };
    suite::registerExamSearchKind(k);
}

} // namespace lab
