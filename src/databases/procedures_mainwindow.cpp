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
    // with a result ("W") requested from the start date to the end date
    // (whole days). Arguments: start date, end date, section.
    r.add({QStringLiteral("LABORATORY.Lab_ResultEntryDLL_Verification"), 3, 3, false, [](Connection& c, const ProcArgs& a) {
               const QDate from = reportDate(a, 0);
               const QDate to = reportDate(a, 1);
               if (!from.isValid() || !to.isValid())
                   throw DbError(QStringLiteral("The period %1 to %2 is not a pair of dates.").arg(a.text(0), a.text(1)));
               return c.query(QStringLiteral("SELECT DISTINCT m.RequestNum, m.RefNum, m.IdNum, m.HospNum, m.ItemID, m.Stat, m.RequestDate, "
                                             "b.SectionID FROM Laboratory..tbLabMaster m "
                                             "JOIN Laboratory..tbLabBarcode b ON b.RefNum = m.RefNum AND b.ItemID = m.ItemID "
                                             "WHERE m.RequestStatus = 'W' AND b.SectionID = ? AND m.RequestDate >= ? AND m.RequestDate < ? "
                                             "ORDER BY m.RequestDate, m.RequestNum"),
                              {a.text(2).trimmed(), QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))});
           }});
}

} // namespace lab::databases
