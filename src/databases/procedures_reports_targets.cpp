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
    qint64 procedures = 0;  // every section's
    Money income;
    GroupTarget target;     // the month's targets and the actuals of the sections that give them
};

struct GroupFigures {
    std::array<MonthFigures, 12> months{};
    GroupTarget year;  // the year's targets, the measurement's rule
    bool any = false;
};

// The year's figures of a division (empty: the department, every section):
// the annual months of its sections; per month the sum of the month targets
// its sections give, each figure apart (no target when no section gives one
// for that month); for the year, each section's year target as the
// performance measurement reads it, so that the graphs, the division's table
// and the measurement state one target for the same year. A month's per cent
// is taken as the year's: the work of the sections that give that month's
// target over that target, so that a section without one neither raises nor
// lowers it.
GroupFigures groupFigures(Connection& c, int year, const QString& division, const QString& code)
{
    GroupFigures g;
    const Recordset annual =
        c.call(L("LABORATORY..Lab_Report_Annual"), {QString::number(year), division, QString(), code, L("MONTH,SECTION"), L("2")});
    g.any = !annual.isEmpty();
    struct SectionYear {
        QString id;
        std::array<qint64, 12> procedures{};
        std::array<Money, 12> income{};
    };
    QList<SectionYear> sections;
    QHash<QString, int> at;  // section key -> index
    for (const Row r : annual) {
        const size_t month = size_t(r.integer(L("Month")) - 1);
        MonthFigures& f = g.months[month];
        f.procedures += r.integer(L("Procedures"));
        f.income += r.money(L("Income"));
        const QString k = key(r.text(L("SectionID")));
        auto it = at.constFind(k);
        if (it == at.constEnd()) {
            it = at.insert(k, int(sections.size()));
            SectionYear y;
            y.id = r.text(L("SectionID")).trimmed();
            sections << y;
        }
        sections[*it].procedures[month] += r.integer(L("Procedures"));
        sections[*it].income[month] += r.money(L("Income"));
    }
    const QList<int> wholeYear{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (const SectionYear& section : sections) {
        qint64 procedures = 0;
        Money income;
        for (int month = 1; month <= 12; ++month) {
            const size_t m = size_t(month - 1);
            addToGroupTarget(g.months[m].target, sectionTarget(c, section.id, year, month), section.procedures[m], section.income[m]);
            procedures += section.procedures[m];
            income += section.income[m];
        }
        addToGroupTarget(g.year, periodTarget(c, section.id, year, wholeYear), procedures, income);
    }
    return g;
}

QVariant orNull(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant orNull(const std::optional<Money>& v) { return v ? QVariant::fromValue(*v) : QVariant(); }

// Two rows per month, TARGET then ACTUAL (a month without a target has no
// TARGET row, so a graph leaves it out rather than drawing a target of
// zero). Every row carries the month's Target (NULL without one), Actual
// (every section's) and Percent (of the sections that give the target) of
// the figure the code selects, and both figures with their
// targets and per cents, for the table beneath the graph.
Recordset performanceTarget(Connection& c, int year, const QString& code, const QString& division)
{
    const bool income = code.trimmed() == QLatin1String("2");
    const QString annualCode = income ? L("2") : L("1");
    const GroupFigures group = groupFigures(c, year, division.trimmed(), annualCode);
    const std::array<MonthFigures, 12>& months = group.months;
    Recordset out({L("ForYear"), L("Month"), L("MonthName"), L("Series"), L("Figure"), L("Target"), L("HasTarget"), L("Actual"),
                   L("Percent"), L("ProcedureTarget"), L("Procedures"), L("ProcedurePercent"), L("IncomeTarget"), L("Income"),
                   L("IncomePercent"), L("YearProcedurePercent"), L("YearIncomePercent"), L("Division"), L("Period"),
                   L("YearProcedureTarget"), L("YearIncomeTarget"), L("YearTarget"), L("YearPercent")});
    if (!group.any)
        return out;
    // The heading's words, on every row, for a template that prints them
    // above its graph (a subreport would print beneath it).
    const Recordset heading = c.call(L("LABORATORY..Lab_Report_AnnualHeading"), {QString::number(year), division, QString()});
    const QString divisionName = heading.isEmpty() ? QString() : heading.first().text(L("Division"));
    const QString period = heading.isEmpty() ? QString() : heading.first().text(L("Period"));
    const QString yearProcedurePercent = group.year.procedurePercent();
    const QString yearIncomePercent = group.year.incomePercent();
    const QVariant yearProcedureTarget = orNull(group.year.target.procedures);
    const QVariant yearIncomeTarget = orNull(group.year.target.income);
    for (int month = 1; month <= 12; ++month) {
        const MonthFigures& f = months[size_t(month - 1)];
        const SectionTarget& t = f.target.target;
        const QVariant target = income ? orNull(t.income) : orNull(t.procedures);
        const QVariant actual = income ? QVariant::fromValue(f.income) : QVariant(f.procedures);
        const bool has = income ? t.income.has_value() : t.procedures.has_value();
        const QString procedurePercent = f.target.procedurePercent();
        const QString incomePercent = f.target.incomePercent();
        const QString name = QLocale::c().standaloneMonthName(month).toUpper();
        const QVariantList both{orNull(t.procedures), f.procedures, procedurePercent, orNull(t.income),
                                QVariant::fromValue(f.income), incomePercent, yearProcedurePercent, yearIncomePercent,
                                divisionName, period, yearProcedureTarget, yearIncomeTarget,
                                income ? yearIncomeTarget : yearProcedureTarget, income ? yearIncomePercent : yearProcedurePercent};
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
    // (NULL without one), HasTarget, Actual (every section's), Percent (the
    // actual of the sections that give the month's target as per cent of
    // it, "no target" or "n/a" for a target of zero); then both
    // figures of the month whatever the code: ProcedureTarget, Procedures,
    // ProcedurePercent, IncomeTarget, Income, IncomePercent; the year's
    // per cents, YearProcedurePercent and YearIncomePercent; the heading's
    // Division ("ALL DIVISIONS" without one) and Period
    // (Lab_Report_AnnualHeading); the year's targets, YearProcedureTarget and
    // YearIncomeTarget (NULL without one), and YearTarget and YearPercent of
    // the figure the code selects. The year's target is the sum of the
    // sections' year targets and its per cent is over the sections that give
    // one, as in the performance measurement (sectiontargets.h).
    ProcedureRegistry::instance().add({L("LABORATORY.Lab_Report_PerformanceTarget"), 1, 3, false, [](Connection& c, const ProcArgs& a) {
                                           return performanceTarget(c, a.text(0).trimmed().toInt(), a.text(1), a.text(2));
                                       }});
}

} // namespace lab::databases
