// The laboratory's yearly targets per section: procedures and income for the
// year, and for single months where the department gives them. The targets
// are kept in LABORATORY..tbLabSectionTarget, filled by the department's
// staff outside the program (the demo writes its own); the program only
// reads them.
#pragma once

#include "platform/core/money.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QList>
#include <QString>

#include <optional>

namespace lab::databases {

// A section's target for a year or a month; each figure may be missing on
// its own (a section may have an income target and no procedure target).
struct SectionTarget {
    std::optional<qint64> procedures;
    std::optional<Money> income;
};

// The table, for the schema.
void addSectionTargetTables(QList<db::Table>& tables);
// The demo laboratory's targets, for the current and the previous year.
void loadSectionTargetDemoData(db::Connection& c);

// A section's target. Month 1 to 12: that month's own row, nothing else (a
// month without its row has no target, never a twelfth of the year's). Month
// 0: the year's row; without one, each figure summed over the twelve months
// when all twelve give it.
SectionTarget sectionTarget(db::Connection& c, const QString& sectionId, int year, int month);

// A section's target over months of a year (1 to 12, in any order): all
// twelve, the year's target (month 0 above); a part of the year, the sum of
// its months' own targets, each figure only when every month gives it (a
// semester never gets half of a yearly target).
SectionTarget periodTarget(db::Connection& c, const QString& sectionId, int year, const QList<int>& months);

// A group of sections' targets over a period (a division, or the department
// as every section), the one rule of every report of targets: each figure's
// target is the sum of the sections' that give one, and its actual the sum of
// those sections' actuals, so that a section without a target neither lowers
// nor raises the per cent.
struct GroupTarget {
    SectionTarget target;
    qint64 proceduresWithTarget = 0;   // the actual over the sections with a procedure target
    Money incomeWithTarget;            // the actual over the sections with an income target
    QString procedurePercent() const;
    QString incomePercent() const;
};
void addToGroupTarget(GroupTarget& group, const SectionTarget& section, qint64 procedures, const Money& income);

// The procedure of the performance-target graphs (Lab_Report_PerformanceTarget).
void registerPerformanceTargetProcedures();

// The actual figure as per cent of the target, exact, rounded half away from
// zero to one decimal: "no target" without a target, "n/a" for a target of
// zero.
QString percentOfTarget(qint64 actual, std::optional<qint64> target);
QString percentOfTarget(Money actual, std::optional<Money> target);

} // namespace lab::databases
