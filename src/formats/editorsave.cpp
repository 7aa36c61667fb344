/*
 * Wraps an editor's statements and their optional log line in one transaction, and reads stored
 * status flags.
 */
#include "formats/editorsave.h"
#include "catalogue/examproperties.h"
#include "platform/db/transaction.h"

namespace lab::formats {

void saveInOneTransaction(db::Connection& c, const QString& employeeCode, const std::function<QString()>& statements)
{
    db::Transaction tx(c);
    // An exception here skips both the log line and the commit.
    const QString logLine = statements();
    if (!logLine.isEmpty())
        LogOn(c, employeeCode, logLine);
    tx.commit();
}

bool statusTicked(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool number = false;
    // "-1" is ticked, "0.0" is not.
    const double value = t.toDouble(&number);
    return number && value != 0.0;
}

} // namespace lab::formats
