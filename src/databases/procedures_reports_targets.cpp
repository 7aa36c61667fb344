// The department's performance against its targets, month by month: the
// target from the sections' targets, the actual from the annual statistics'
// one source, so that a month's actual equals the annual reports' month.
#include "databases/sectiontargets.h"
#include "platform/db/procedures.h"

#include <QLocale>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Two rows per month, TARGET then ACTUAL (a month without a target has no
// TARGET row, so a graph leaves it out rather than drawing a target of
// zero). Every row carries the month's Target (NULL without one), Actual and
// Percent, for the table beneath the graph.
Recordset performanceTarget(Connection& c, int year, const QString& code)
{
    const bool income = code.trimmed() == QLatin1String("2");
    const Recordset annual = c.call(L("LABORATORY..Lab_Report_Annual"), {QString::number(year), QString(), QString(),
                                                                          income ? L("2") : L("1"), L("MONTH"), L("2")});
    Recordset out({L("ForYear"), L("Month"), L("MonthName"), L("Series"), L("Figure"), L("Target"), L("HasTarget"), L("Actual"),
                   L("Percent")});
    for (const Row r : annual) {
        const int month = int(r.integer(L("Month")));
        const SectionTarget t = departmentTarget(c, year, month);
        QVariant target, actual;
        QString percent;
        bool has = false;
        if (income) {
            actual = QVariant::fromValue(r.money(L("Income")));
            has = t.income.has_value();
            target = has ? QVariant::fromValue(*t.income) : QVariant();
            percent = percentOfTarget(r.money(L("Income")), t.income);
        } else {
            actual = r.integer(L("Procedures"));
            has = t.procedures.has_value();
            target = has ? QVariant(*t.procedures) : QVariant();
            percent = percentOfTarget(r.integer(L("Procedures")), t.procedures);
        }
        const QString name = QLocale::c().standaloneMonthName(month).toUpper();
        if (has)
            out.appendRow({year, month, name, L("TARGET"), target, target, 1, actual, percent});
        out.appendRow({year, month, name, L("ACTUAL"), actual, target, has ? 1 : 0, actual, percent});
    }
    return out;
}

} // namespace

void registerPerformanceTargetProcedures()
{
    // (year, report code): "1" procedures, "2" income. Columns: ForYear,
    // Month, MonthName, Series (TARGET, ACTUAL), Figure (the series' figure),
    // Target (NULL without one), HasTarget, Actual, Percent (the actual as
    // per cent of the target, "no target" or "n/a" for a target of zero).
    ProcedureRegistry::instance().add({L("LABORATORY.Lab_Report_PerformanceTarget"), 1, 2, false, [](Connection& c, const ProcArgs& a) {
                                           return performanceTarget(c, a.text(0).trimmed().toInt(), a.text(1));
                                       }});
}

} // namespace lab::databases
