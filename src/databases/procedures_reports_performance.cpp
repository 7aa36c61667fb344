// How the laboratory performed in a year or a semester, section by section:
// procedures and income against the sections' targets, the share of results
// given within their turnaround target, and the lines cancelled or refunded
// per thousand charged. Procedures and income are the annual statistics'
// (one call of Lab_Report_Annual), the turnaround and the cancellations the
// workload's, so that these reports never disagree with the annual ones.
#include "databases/databases.h"
#include "databases/sectiontargets.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <algorithm>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }
QString key(const QString& s) { return s.trimmed().toUpper(); }

// One section's figures over the period.
struct SectionFigures {
    QString id, name;
    qint64 procedures = 0;
    Money income;
    SectionTarget target;
    qint64 judged = 0, within = 0;  // results judged against a turnaround target, and those in time
    qint64 lines = 0, cancelled = 0;  // lines charged, and those cancelled or refunded since
};

// A count per thousand to one decimal, rounded half away from zero; "n/a"
// when nothing was charged. Per thousand is ten times the per cent.
QString perThousand(qint64 count, qint64 of) { return percentOfTarget(count * 10, std::optional<qint64>(of)); }

const QStringList& performanceColumns()
{
    static const QStringList cols{L("ForYear"),        L("RowKind"),   L("SectionID"),     L("Section"),       L("Procedures"),
                                  L("ProcedureTarget"), L("ProcedurePercent"), L("Income"), L("IncomeTarget"), L("IncomePercent"),
                                  L("Judged"),         L("WithinTarget"), L("Compliance"), L("Lines"),         L("Cancelled"),
                                  L("CancelledPerThousand")};
    return cols;
}

Recordset performance(Connection& c, const QString& yearText, const QString& division, const QString& semester)
{
    Recordset out(performanceColumns());
    // The annual figures by month and section: the sections of the division
    // (every one, zeros included) and the months of the semester.
    const Recordset annual = c.call(L("LABORATORY..Lab_Report_Annual"), {yearText, division, semester, L("1"), L("MONTH,SECTION"), L("2")});
    if (annual.isEmpty())
        return out;
    const int year = yearText.trimmed().toInt();
    QList<SectionFigures> sections;
    QHash<QString, int> at;  // section key -> index
    QList<int> months;
    for (const Row r : annual) {
        const int month = int(r.integer(L("Month")));
        if (!months.contains(month))
            months << month;
        const QString k = key(r.text(L("SectionID")));
        auto it = at.constFind(k);
        if (it == at.constEnd()) {
            it = at.insert(k, int(sections.size()));
            SectionFigures s;
            s.id = r.text(L("SectionID")).trimmed();
            s.name = r.text(L("Section")).trimmed();
            sections << s;
        }
        SectionFigures& s = sections[*it];
        s.procedures += r.integer(L("Procedures"));
        s.income += r.money(L("Income"));
    }
    std::sort(months.begin(), months.end());

    // The workload over the same months, read as the annual statistics read
    // it (the end's last minute), for the lines charged and reversed and the
    // turnaround of those resulted.
    const QDateTime from(QDate(year, months.first(), 1), QTime(0, 0));
    const QDateTime to = QDateTime(QDate(year, months.last(), 1).addMonths(1), QTime(0, 0)).addSecs(-60);
    for (const Row r : c.call(L("LABORATORY..Lab_ReportWorkload"), {L("RECEIVED"), from, to, QString(), QString()})) {
        const auto it = at.constFind(key(r.text(L("SectionID"))));
        if (it == at.constEnd())
            continue;  // a section outside the division
        sections[*it].lines += r.integer(L("LineCount"));
        if (r.integer(L("Reversed")) == 1)
            sections[*it].cancelled += r.integer(L("LineCount"));
    }
    for (const Row r : c.call(L("LABORATORY..Lab_ReportTurnaround"), {from, to, QString(), QString(), QString()})) {
        const auto it = at.constFind(key(r.text(L("SectionID"))));
        if (it == at.constEnd() || r.isNull(L("WithinTarget")))
            continue;
        ++sections[*it].judged;
        sections[*it].within += r.integer(L("WithinTarget"));
    }

    // The total: every figure summed; the per cents of target over the
    // sections that have a target, so that a section without one neither
    // lowers nor raises them.
    SectionFigures total;
    total.name = L("TOTAL");
    GroupTarget group;
    for (SectionFigures& s : sections) {
        s.target = periodTarget(c, s.id, year, months);
        total.procedures += s.procedures;
        total.income += s.income;
        total.judged += s.judged;
        total.within += s.within;
        total.lines += s.lines;
        total.cancelled += s.cancelled;
        addToGroupTarget(group, s.target, s.procedures, s.income);
    }
    total.target = group.target;
    const auto put = [&](const SectionFigures& s, const char* kind, qint64 procedures, Money income) {
        out.appendRow({year, L(kind), s.id, s.name, s.procedures, s.target.procedures ? QVariant(*s.target.procedures) : QVariant(),
                       percentOfTarget(procedures, s.target.procedures), QVariant::fromValue(s.income),
                       s.target.income ? QVariant::fromValue(*s.target.income) : QVariant(), percentOfTarget(income, s.target.income),
                       s.judged, s.within, percentOfTarget(s.within, std::optional<qint64>(s.judged)), s.lines, s.cancelled,
                       perThousand(s.cancelled, s.lines)});
    };
    for (const SectionFigures& s : sections)
        put(s, "SECTION", s.procedures, s.income);
    put(total, "TOTAL", group.proceduresWithTarget, group.incomeWithTarget);
    return out;
}

} // namespace

void registerPerformanceMeasurementProcedures()
{
    // The performance measurement (year, division, semester): one row per
    // section of the division (RowKind SECTION; a division outside the
    // annual statistics' table is every section), in the sections' order,
    // then one TOTAL row. The semester "1" or "2" limits the months as the
    // annual statistics do; "0" or none is the whole year. Columns: ForYear,
    // RowKind, SectionID, Section, Procedures and Income (the annual
    // statistics' figures of the period), ProcedureTarget and IncomeTarget
    // (NULL without one; the TOTAL row's: the sum of the sections' that have
    // one), ProcedurePercent and IncomePercent (the actual as per cent of
    // the target to one decimal, "no target", "n/a" for a target of zero; the
    // TOTAL row's over the sections with a target), Judged and WithinTarget
    // (results judged against their turnaround target, and those in time),
    // Compliance (their per cent, "n/a" when none was judged), Lines and
    // Cancelled (lines charged in the period, and those cancelled or refunded
    // since) and CancelledPerThousand ("n/a" without lines).
    ProcedureRegistry::instance().add({L("LABORATORY.Lab_Report_PerformanceMeasurement"), 1, 3, false, [](Connection& c, const ProcArgs& a) {
                                           return performance(c, a.text(0), a.text(1), a.text(2));
                                       }});
}

} // namespace lab::databases
