// The department's or a division's performance against its targets, month
// by month: the target from the sections' targets, the actual from the
// annual statistics' one source, so that a month's actual equals the annual
// reports' month.
#include "databases/sectiontargets.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QLocale>
#include <array>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }
QString key(const QString& s) { return s.trimmed().toUpper(); }

struct MonthFigures {
    qint64 procedures = 0;
    Money income;
    SectionTarget target;
};

// The year's figures of the department (no division): the annual months and
// the department's month targets.
std::array<MonthFigures, 12> departmentMonths(Connection& c, int year, const QString& code, bool& any)
{
    std::array<MonthFigures, 12> m{};
    const Recordset annual = c.call(L("LABORATORY..Lab_Report_Annual"), {QString::number(year), QString(), QString(), code, L("MONTH"), L("2")});
    any = !annual.isEmpty();
    for (const Row r : annual) {
        MonthFigures& f = m[size_t(r.integer(L("Month")) - 1)];
        f.procedures = r.integer(L("Procedures"));
        f.income = r.money(L("Income"));
        f.target = departmentTarget(c, year, int(r.integer(L("Month"))));
    }
    return m;
}

// A division's: the annual months of its sections, and per month the sum of
// the month targets its sections give, each figure apart (no target when no
// section of the division gives one for that month).
std::array<MonthFigures, 12> divisionMonths(Connection& c, int year, const QString& division, const QString& code, bool& any)
{
    std::array<MonthFigures, 12> m{};
    const Recordset annual =
        c.call(L("LABORATORY..Lab_Report_Annual"), {QString::number(year), division, QString(), code, L("MONTH,SECTION"), L("2")});
    any = !annual.isEmpty();
    QHash<QString, QString> sections;  // key -> the section's code as the annual figures give it
    for (const Row r : annual) {
        MonthFigures& f = m[size_t(r.integer(L("Month")) - 1)];
        f.procedures += r.integer(L("Procedures"));
        f.income += r.money(L("Income"));
        sections.insert(key(r.text(L("SectionID"))), r.text(L("SectionID")).trimmed());
    }
    for (const QString& section : sections) {
        for (int month = 1; month <= 12; ++month) {
            const SectionTarget s = sectionTarget(c, section, year, month);
            SectionTarget& t = m[size_t(month - 1)].target;
            if (s.procedures)
                t.procedures = t.procedures.value_or(0) + *s.procedures;
            if (s.income)
                t.income = t.income.value_or(Money()) + *s.income;
        }
    }
    return m;
}

QVariant orNull(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant orNull(const std::optional<Money>& v) { return v ? QVariant::fromValue(*v) : QVariant(); }

// Two rows per month, TARGET then ACTUAL (a month without a target has no
// TARGET row, so a graph leaves it out rather than drawing a target of
// zero). Every row carries the month's Target (NULL without one), Actual and
// Percent of the figure the code selects, and both figures with their
// targets and per cents, for the table beneath the graph.
Recordset performanceTarget(Connection& c, int year, const QString& code, const QString& division)
{
    const bool income = code.trimmed() == QLatin1String("2");
    const QString annualCode = income ? L("2") : L("1");
    bool any = false;
    const std::array<MonthFigures, 12> months =
        division.trimmed().isEmpty() ? departmentMonths(c, year, annualCode, any) : divisionMonths(c, year, division, annualCode, any);
    Recordset out({L("ForYear"), L("Month"), L("MonthName"), L("Series"), L("Figure"), L("Target"), L("HasTarget"), L("Actual"),
                   L("Percent"), L("ProcedureTarget"), L("Procedures"), L("ProcedurePercent"), L("IncomeTarget"), L("Income"),
                   L("IncomePercent"), L("YearProcedurePercent"), L("YearIncomePercent"), L("Division"), L("Period")});
    if (!any)
        return out;
    // The heading's words, on every row, for a template that prints them
    // above its graph (a subreport would print beneath it).
    const Recordset heading = c.call(L("LABORATORY..Lab_Report_AnnualHeading"), {QString::number(year), division, QString()});
    const QString divisionName = heading.isEmpty() ? QString() : heading.first().text(L("Division"));
    const QString period = heading.isEmpty() ? QString() : heading.first().text(L("Period"));
    // The year's per cents, over the months that have a target.
    std::optional<qint64> yearProcedureTarget;
    std::optional<Money> yearIncomeTarget;
    qint64 procedures = 0;
    Money money;
    for (const MonthFigures& f : months) {
        if (f.target.procedures) {
            yearProcedureTarget = yearProcedureTarget.value_or(0) + *f.target.procedures;
            procedures += f.procedures;
        }
        if (f.target.income) {
            yearIncomeTarget = yearIncomeTarget.value_or(Money()) + *f.target.income;
            money += f.income;
        }
    }
    const QString yearProcedurePercent = percentOfTarget(procedures, yearProcedureTarget);
    const QString yearIncomePercent = percentOfTarget(money, yearIncomeTarget);
    for (int month = 1; month <= 12; ++month) {
        const MonthFigures& f = months[size_t(month - 1)];
        const QVariant target = income ? orNull(f.target.income) : orNull(f.target.procedures);
        const QVariant actual = income ? QVariant::fromValue(f.income) : QVariant(f.procedures);
        const bool has = income ? f.target.income.has_value() : f.target.procedures.has_value();
        const QString procedurePercent = percentOfTarget(f.procedures, f.target.procedures);
        const QString incomePercent = percentOfTarget(f.income, f.target.income);
        const QString name = QLocale::c().standaloneMonthName(month).toUpper();
        const QVariantList both{orNull(f.target.procedures), f.procedures, procedurePercent, orNull(f.target.income),
                                QVariant::fromValue(f.income), incomePercent, yearProcedurePercent, yearIncomePercent,
                                divisionName, period};
        const QString percent = income ? incomePercent : procedurePercent;
        if (has)
            out.appendRow(QVariantList{year, month, name, L("TARGET"), target, target, 1, actual, percent} + both);
        out.appendRow(QVariantList{year, month, name, L("ACTUAL"), actual, target, has ? 1 : 0, actual, percent} + both);
    }
    return out;
}

} // namespace

void registerPerformanceTargetProcedures()
{
    // (year, report code, division): code "1" procedures, "2" income; the
    // division one of the annual statistics' (empty: the department; a code
    // outside their table: every section). Columns: ForYear, Month,
    // MonthName, Series (TARGET, ACTUAL), Figure (the series' figure), Target
    // (NULL without one), HasTarget, Actual, Percent (the actual as per cent
    // of the target, "no target" or "n/a" for a target of zero); then both
    // figures of the month whatever the code: ProcedureTarget, Procedures,
    // ProcedurePercent, IncomeTarget, Income, IncomePercent; and the year's
    // per cents over the months that have a target, YearProcedurePercent and
    // YearIncomePercent; the heading's Division ("ALL DIVISIONS" without
    // one) and Period (Lab_Report_AnnualHeading).
    ProcedureRegistry::instance().add({L("LABORATORY.Lab_Report_PerformanceTarget"), 1, 3, false, [](Connection& c, const ProcArgs& a) {
                                           return performanceTarget(c, a.text(0).trimmed().toInt(), a.text(1), a.text(2));
                                       }});
}

} // namespace lab::databases
