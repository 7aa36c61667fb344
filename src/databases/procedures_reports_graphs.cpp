// The ten-year graphs draw one bar per year, while the annual figures carry
// the ten years side by side in one row (Y1..Y10). This turns that row into
// ten rows, one a year, so that a chart can take the year as its category;
// the figures are the annual source's own, so a bar equals the total of its
// year in the ten-year tables.
#include "databases/databases.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

constexpr int kYears = 10;

Recordset annualYears(Connection& c, const QString& year, const QString& division, const QString& code)
{
    Recordset out({L("ForYear"), L("FigureYear"), L("Figure")});
    const int asked = year.trimmed().toInt();
    // No layout key: one row, the whole year of every section of the division.
    const Recordset annual = c.call(L("LABORATORY..Lab_Report_Annual"), {year.trimmed(), division, QString(), code, QString(), QString::number(kYears)});
    if (annual.isEmpty())
        return out;
    const Row r = annual.first();
    // Every year of the ten has its row, a year without work as zero, so
    // that the axis never skips a year.
    for (int i = 1; i <= kYears; ++i)
        out.appendRow({asked, QString::number(asked - kYears + i), r.value(QStringLiteral("Y%1").arg(i))});
    return out;
}

} // namespace

void registerAnnualGraphProcedures()
{
    // (year, division, report code): the ten years up to the year, oldest
    // first. Columns: ForYear (the year asked), FigureYear (the bar's year,
    // as text), Figure (the figure the code selects, as Lab_Report_Annual's
    // Y columns: procedures for "1", "3" and "6", income for "2" and "4").
    ProcedureRegistry::instance().add({L("LABORATORY.Lab_Report_AnnualYears"), 1, 3, false, [](Connection& c, const ProcArgs& a) {
                                           return annualYears(c, a.text(0), a.text(1), a.text(2));
                                       }});
}

} // namespace lab::databases
