/*
 * Defines the table of section targets, fills it for the demo, reads it back, and sets actual
 * figures against it. A report reads a section's target for a month, a year or a set of months,
 * may gather sections into a group, and ends at percentOfTarget(). Procedures and income travel
 * side by side but independently, and an empty optional means no target all the way through, which
 * is different from a target of zero.
 */
#include "databases/sectiontargets.h"

#include "databases/databases.h"

#include <QDate>

namespace lab::databases {

using namespace lab::db;

void addSectionTargetTables(QList<Table>& t)
{
    // One row per section, year and month; TargetMonth 0 is the whole year.
    // A figure left NULL has no target.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabSectionTarget"),
               {text(QStringLiteral("LabSectionID")), integer(QStringLiteral("TargetYear")), integer(QStringLiteral("TargetMonth"), QStringLiteral("0")),
                integer(QStringLiteral("Procedures")), money(QStringLiteral("Income"), QString())},
               {QStringLiteral("LabSectionID"), QStringLiteral("TargetYear"), QStringLiteral("TargetMonth")}, {}};
}

void loadSectionTargetDemoData(Connection& c)
{
    // The years follow the database server's clock, so "last year" and "this year" in the demo
    // move with it.
    const int year = c.serverNow().date().year();
    auto put = [&](const char* section, int y, int month, const QVariant& procedures, const QVariant& income) {
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabSectionTarget (LabSectionID, TargetYear, TargetMonth, Procedures, Income) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {QLatin1String(section), y, month, procedures, income});
    };
    auto money = [](const char* text) { return QVariant::fromValue(Money::fromText(QLatin1String(text))); };
    // On the scale of the demo history (a few hundred procedures a month).
    // Last year: the year's figures for most sections; the chemistry and
    // the hematology by month as well. The microbiology (7) has none.
    const struct { const char* section; int procedures; const char* income; } yearly[] = {
        {"1", 2400, "720000.00"}, {"2", 3000, "450000.00"}, {"3", 600, "180000.00"},
        {"4", 300, "90000.00"},    {"5", 120, "120000.00"},  {"6", 240, "48000.00"},
    };
    for (const auto& y : yearly)
        put(y.section, year - 1, 0, y.procedures, money(y.income));
    for (int m = 1; m <= 12; ++m) {
        put("1", year - 1, m, 200, money("60000.00"));
        put("2", year - 1, m, 250, money("37500.00"));
    }
    // This year: targets by month for the first half only, the rest not yet
    // set; the blood bank's income target is zero (no income expected).
    for (int m = 1; m <= 6; ++m) {
        put("1", year, m, 220, money("66000.00"));
        put("2", year, m, 260, money("39000.00"));
    }
    // A stored zero is a target, unlike NULL: this income reads "n/a" in percentOfTarget(), not
    // "no target".
    put("4", year, 0, 300, money("0.00"));
}

SectionTarget sectionTarget(Connection& c, const QString& sectionId, int year, int month)
{
    SectionTarget t;
    // The order matters: row 0 comes first, so a request for the whole year returns it before any
    // month is added up.
    const Recordset rs = c.query(QStringLiteral("SELECT TargetMonth, Procedures, Income FROM LABORATORY..tbLabSectionTarget "
                                                "WHERE LabSectionID = ? AND TargetYear = ? ORDER BY TargetMonth"),
                                 {sectionId.trimmed(), year});
    qint64 procedures = 0;
    Money income;
    int monthsWithProcedures = 0, monthsWithIncome = 0;
    for (const Row& r : rs) {
        const int m = int(r.integer(QStringLiteral("TargetMonth")));
        if (m == month) {
            if (!r.isNull(QStringLiteral("Procedures")))
                t.procedures = r.integer(QStringLiteral("Procedures"));
            if (!r.isNull(QStringLiteral("Income")))
                t.income = r.money(QStringLiteral("Income"));
            // The row found decides alone. A NULL figure in the year's row stays without a target
            // even when the twelve months give one.
            return t;
        }
        // Reached for the whole year only when there is no row 0. For a single month the other
        // rows are passed over, both counts stay 0 and the result is empty.
        if (month == 0 && m >= 1 && m <= 12) {
            if (!r.isNull(QStringLiteral("Procedures"))) {
                procedures += r.integer(QStringLiteral("Procedures"));
                ++monthsWithProcedures;
            }
            if (!r.isNull(QStringLiteral("Income"))) {
                income += r.money(QStringLiteral("Income"));
                ++monthsWithIncome;
            }
        }
    }
    // The count stands for "every month gives it" because the table holds one row per section,
    // year and month. In the demo, section 1 has six months this year, so its year has no target.
    if (monthsWithProcedures == 12)
        t.procedures = procedures;
    if (monthsWithIncome == 12)
        t.income = income;
    return t;
}

SectionTarget periodTarget(Connection& c, const QString& sectionId, int year, const QList<int>& months)
{
    // Only the number of entries is looked at, so the months must be distinct: a repeated one
    // would be added twice, or help to pass for a full year.
    if (months.size() == 12)
        return sectionTarget(c, sectionId, year, 0);
    // Without this an empty list would return the zeros the sum starts from, a target of zero
    // instead of none.
    if (months.isEmpty())
        return {};
    SectionTarget sum{qint64(0), Money()};
    for (const int m : months) {
        const SectionTarget t = sectionTarget(c, sectionId, year, m);
        // Once a figure is reset it stays empty, whatever later months give. For the demo's
        // section 1 this year, May and June give 220 + 220 = 440 procedures, but June and July
        // give none.
        if (sum.procedures && t.procedures)
            *sum.procedures += *t.procedures;
        else
            sum.procedures.reset();
        if (sum.income && t.income)
            *sum.income += *t.income;
        else
            sum.income.reset();
    }
    return sum;
}

// The target and the actual grow together or not at all. With one section at 150 of 200 and
// another at 90 without a target, the group holds 150 of 200, which is 75.0 per cent, not 240 of
// 200. A group where no section gives a figure keeps it empty.
void addToGroupTarget(GroupTarget& group, const SectionTarget& section, qint64 procedures, const Money& income)
{
    if (section.procedures) {
        group.target.procedures = group.target.procedures.value_or(0) + *section.procedures;
        group.proceduresWithTarget += procedures;
    }
    if (section.income) {
        group.target.income = group.target.income.value_or(Money()) + *section.income;
        group.incomeWithTarget += income;
    }
}

QString GroupTarget::procedurePercent() const { return percentOfTarget(proceduresWithTarget, target.procedures); }
QString GroupTarget::incomePercent() const { return percentOfTarget(incomeWithTarget, target.income); }

QString percentOfTarget(qint64 actual, std::optional<qint64> target)
{
    if (!target)
        return QStringLiteral("no target");
    if (*target == 0)
        return QStringLiteral("n/a");
    // Tenths of a per cent: actual * 1000 / target, half away from zero.
    const bool negative = (actual < 0) != (*target < 0);
    // The signs are set aside so that the division rounds magnitudes, and 128 bits hold the
    // product where 64 could overflow.
    const __int128 n = __int128(actual < 0 ? -actual : actual) * 1000;
    const __int128 d = *target < 0 ? -__int128(*target) : __int128(*target);
    // Adding half the divisor before dividing rounds a half up: 1 of 16 gives n = 1000, d = 16,
    // (2000 + 16) / 32 = 63, printed "6.3".
    const qint64 tenths = qint64((2 * n + d) / (2 * d));
    const QString text = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    // A negative share that rounds to nothing prints "0.0", without a minus sign.
    return negative && tenths != 0 ? QLatin1Char('-') + text : text;
}

QString percentOfTarget(Money actual, std::optional<Money> target)
{
    // Both sides are in cents, so the unit cancels out and the whole-number rule above serves
    // money exactly.
    return percentOfTarget(qint64(actual.cents()), target ? std::optional<qint64>(target->cents()) : std::nullopt);
}

} // namespace lab::databases
