// The annual statistics: a year's work and income month by month, beside the
// year before or the nine before, for a division or a semester. Procedures
// come from the workload source and income and readers' fees from the money
// source, read once over the whole span; nothing here reads the master or
// the bill tables, so that a month of these reports equals the census and
// the income reports of the same month and division.
#include "databases/databases.h"
#include "databases/reportdivision.h"
#include "databases/reportmoney.h"
#include "databases/reportsection.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }
QString key(const QString& s) { return s.trimmed().toUpper(); }

const int kMaxYears = 10;
const char* const kGroups[] = {"IN", "OUT", "ER", "CASH"};

using Division = ReportDivision;

// The months a semester covers: "1" January to June, "2" July to December;
// "0", empty or anything else the whole year.
QPair<int, int> semesterMonths(const QString& semester)
{
    const QString s = semester.trimmed();
    if (s == QLatin1String("1"))
        return {1, 6};
    if (s == QLatin1String("2"))
        return {7, 12};
    return {1, 12};
}

QString periodName(int year, const QString& semester)
{
    const QPair<int, int> m = semesterMonths(semester);
    if (m.first == 1 && m.second == 12)
        return semester.trimmed().isEmpty() ? QStringLiteral("JANUARY TO DECEMBER %1").arg(year)
                                            : QStringLiteral("JANUARY TO DECEMBER %1 (WHOLE YEAR, NO SEMESTER CHOSEN)").arg(year);
    return m.first == 1 ? QStringLiteral("FIRST SEMESTER %1 (JANUARY TO JUNE)").arg(year)
                        : QStringLiteral("SECOND SEMESTER %1 (JULY TO DECEMBER)").arg(year);
}

// The figures of one row, per year of the span (index 0 the earliest).
struct Figures {
    std::array<qint64, kMaxYears> procedures{};
    std::array<Money, kMaxYears> income{};
    std::array<Money, kMaxYears> fees{};
};

struct RowKey {
    int month = 0;
    QString sectionId, section, examId, exam, group;
};

// Which figure a report code selects for Figure, PrevFigure and Y1..Y10.
// The codes are the ones the launchers pass:
//  "1" procedures (the ten-year workload report, the section/patient-group
//      comparison, the comparative statistics)
//  "2" exam income (the ten-year income report, the section/month
//      comparison)
//  "3" procedures (the month comparisons and the ten-year workload graph)
//  "4" exam income (the ten-year income graph)
//  "5" readers' fees (the professional-services reports)
//  "6" procedures (the examinations graph by division)
// Every row carries procedures, income and fees as well, so a template that
// prints both workload and income reads those and not Figure.
enum class Figure { Procedures, Income, Fees };
Figure figureOf(const QString& code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("2") || c == QLatin1String("4"))
        return Figure::Income;
    if (c == QLatin1String("5"))
        return Figure::Fees;
    return Figure::Procedures;
}

QVariant figureValue(const Figures& f, Figure which, int at)
{
    if (at < 0)
        return which == Figure::Procedures ? QVariant(qint64(0)) : QVariant::fromValue(Money());
    switch (which) {
    case Figure::Income: return QVariant::fromValue(f.income[at]);
    case Figure::Fees: return QVariant::fromValue(f.fees[at]);
    default: return QVariant(f.procedures[at]);
    }
}

bool codeLess(const QString& a, const QString& b) { return reportCodeLess(a, b); }

const QStringList& annualColumns()
{
    static const QStringList cols = [] {
        QStringList c{L("ForYear"),       L("Month"),          L("MonthName"), L("SectionID"),  L("Section"), L("ExamID"),   L("Exam"),
                      L("PatientGroup"), L("Procedures"), L("PrevProcedures"), L("Income"), L("PrevIncome"), L("Fees"), L("PrevFees"),
                      L("Figure"),     L("PrevFigure")};
        for (int i = 1; i <= kMaxYears; ++i)
            c << QStringLiteral("Y%1").arg(i);
        return c;
    }();
    return cols;
}

// The annual figures (see the procedure's comment below).
Recordset annual(Connection& c, int year, const QString& divisionValue, const QString& semester, const QString& code,
                 const QString& layout, int years)
{
    Recordset out(annualColumns());
    if (year < 1900 || year > 9999)
        return out;
    years = std::clamp(years, 2, kMaxYears);
    const int firstYear = year - years + 1;
    const Division division = reportDivisionOf(c, divisionValue);
    const QPair<int, int> months = semesterMonths(semester);
    const QStringList keys = layout.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto has = [&](const char* k) { return keys.contains(QLatin1String(k)); };
    const bool byMonth = has("MONTH"), bySection = has("SECTION"), byExam = has("EXAM"), byGroup = has("GROUP");

    const ReportPeriod span{QDateTime(QDate(firstYear, 1, 1), QTime(0, 0)), QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))};
    QHash<QString, QString> sectionNames;  // key -> name
    QHash<QString, QPair<RowKey, Figures>> rows;
    const auto place = [&](const QDate& when, const QString& sectionId, const QString& section, const QString& examId,
                           const QString& exam, const QString& group) -> Figures* {
        if (!division.includes(sectionId) || !when.isValid())
            return nullptr;
        const int at = when.year() - firstYear, month = when.month();
        if (at < 0 || at >= years || month < months.first || month > months.second)
            return nullptr;
        RowKey k;
        k.month = byMonth ? month : 0;
        if (bySection) {
            k.sectionId = sectionId.trimmed();
            k.section = section.trimmed();
            if (!sectionNames.contains(key(k.sectionId)) && !k.section.isEmpty())
                sectionNames.insert(key(k.sectionId), k.section);
        }
        if (byExam) {
            k.examId = examId.trimmed();
            k.exam = exam.trimmed().isEmpty() ? k.examId : exam.trimmed();
        }
        if (byGroup)
            k.group = group == QLatin1String("IN") || group == QLatin1String("ER") || group == QLatin1String("CASH") ? group : L("OUT");
        const QString id = QString::number(k.month) + QLatin1Char('|') + key(k.sectionId) + QLatin1Char('|') + key(k.examId)
                           + QLatin1Char('|') + k.group;
        auto it = rows.find(id);
        if (it == rows.end())
            it = rows.insert(id, qMakePair(k, Figures()));
        return &it->second;
    };

    // Each source is read over the whole span only for the figure the
    // Y columns print; the other figures print for the year and the year
    // before alone. The workload reads its end as its last minute, as the
    // statistics do.
    const Figure which = figureOf(code);
    const ReportPeriod lastTwo{QDateTime(QDate(year - 1, 1, 1), QTime(0, 0)), span.to};
    const ReportPeriod workSpan = which == Figure::Procedures ? span : lastTwo;
    const ReportPeriod moneySpan = which == Figure::Procedures ? lastTwo : span;
    const Recordset work = c.call(QStringLiteral("LABORATORY..Lab_ReportWorkload"),
                                  {QStringLiteral("PROCEDURES"), workSpan.from, workSpan.to.addSecs(-60), QString(), QString()});
    // Fields by position: these loops see every line of up to ten years.
    const auto field = [](const Recordset& rs, const char* name) { return rs.columnIndex(QLatin1String(name)); };
    const int wSectionId = field(work, "SectionID"), wSection = field(work, "Section"), wItem = field(work, "ItemID"),
              wExam = field(work, "Exam"), wGroup = field(work, "PatientGroup");
    for (const Row r : work) {
        const QDate when = r.date(L("ChargeDate"));
        if (Figures* f = place(when, r.text(wSectionId), r.text(wSection), r.text(wItem), r.text(wExam), r.text(wGroup)))
            f->procedures[when.year() - firstYear] += r.integer(L("LineCount"));
    }
    const Recordset money = reportMoneyLines(c, MoneyQuery{moneySpan, QString(), QString(), QStringLiteral("SECTION"), QString(), false});
    const int mDate = field(money, "LineDate"), mSectionId = field(money, "SectionID"), mSection = field(money, "Section"),
              mExamId = field(money, "ExamID"), mExam = field(money, "Exam"), mGroup = field(money, "PatientGroup"), mKind = field(money, "Kind"),
              mAmount = field(money, "Amount");
    for (const Row m : money) {
        const QDate when = m.value(mDate).toDate();
        if (Figures* f = place(when, m.text(mSectionId), m.text(mSection), m.text(mExamId), m.text(mExam), m.text(mGroup))) {
            const int at = when.year() - firstYear;
            if (m.text(mKind) == QLatin1String("FEE"))
                f->fees[at] += Money::fromVariant(m.value(mAmount));
            else
                f->income[at] += Money::fromVariant(m.value(mAmount));
        }
    }

    // Every month, section of the division and patient group of the layout
    // prints, with zeros where nothing happened; exams print when they did
    // something in the span.
    QList<QPair<QString, QString>> sections;  // id, name
    if (bySection) {
        QSet<QString> seen;
        for (const Row r : c.query(QStringLiteral("SELECT LabSectionID, LabSection FROM BUILD_FILE..tbCoLabSection"))) {
            const QString id = r.text(L("LabSectionID")).trimmed();
            if (division.includes(id) && !seen.contains(key(id))) {
                seen.insert(key(id));
                sections << qMakePair(id, r.text(L("LabSection")).trimmed());
            }
        }
        for (const auto& [k, f] : std::as_const(rows))
            if (!seen.contains(key(k.sectionId))) {
                seen.insert(key(k.sectionId));
                sections << qMakePair(k.sectionId, k.section.isEmpty() ? (k.sectionId.isEmpty() ? L("(NO SECTION)") : k.sectionId) : k.section);
            }
        std::sort(sections.begin(), sections.end(), [](const auto& a, const auto& b) { return codeLess(a.first, b.first); });
    } else {
        sections << qMakePair(QString(), QString());
    }
    QList<int> monthList;
    if (byMonth)
        for (int m = months.first; m <= months.second; ++m)
            monthList << m;
    else
        monthList << 0;
    QStringList groups;
    if (byGroup)
        for (const char* g : kGroups)
            groups << L(g);
    else
        groups << QString();

    // Exams per section (by name), from the rows.
    QHash<QString, QList<QPair<QString, QString>>> examsOf;  // section key -> (id, name)
    if (byExam) {
        QHash<QString, QSet<QString>> seen;
        for (const auto& [k, f] : std::as_const(rows))
            if (!seen[key(k.sectionId)].contains(key(k.examId))) {
                seen[key(k.sectionId)].insert(key(k.examId));
                examsOf[key(k.sectionId)] << qMakePair(k.examId, k.exam);
            }
        for (auto& list : examsOf)
            std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
                const int n = QString::compare(a.second, b.second, Qt::CaseInsensitive);
                return n != 0 ? n < 0 : codeLess(a.first, b.first);
            });
    }

    const int last = years - 1;
    const auto put = [&](const QString& sectionId, const QString& section, const QString& examId, const QString& exam, int month,
                          const QString& group) {
        const QString id =
            QString::number(month) + QLatin1Char('|') + key(sectionId) + QLatin1Char('|') + key(examId) + QLatin1Char('|') + group;
        const Figures f = rows.value(id).second;
        QVariantList v{year,
                       month == 0 ? QVariant() : QVariant(month),
                       month == 0 ? QString() : QLocale::c().standaloneMonthName(month).toUpper(),
                       sectionId,
                       section,
                       examId,
                       exam,
                       group,
                       f.procedures[last],
                       f.procedures[last - 1],
                       QVariant::fromValue(f.income[last]),
                       QVariant::fromValue(f.income[last - 1]),
                       QVariant::fromValue(f.fees[last]),
                       QVariant::fromValue(f.fees[last - 1]),
                       figureValue(f, which, last),
                       figureValue(f, which, last - 1)};
        // Y10 is the year asked, Y9 the one before, and so on; years before
        // the span are zero columns.
        for (int i = 0; i < kMaxYears; ++i)
            v << figureValue(f, which, last - (kMaxYears - 1 - i));
        out.appendRow(v);
    };
    for (const auto& [sectionId, name] : sections) {
        const QString sectionName = sectionNames.value(key(sectionId), name);
        if (byExam) {
            for (const auto& [examId, exam] : examsOf.value(key(sectionId)))
                for (const int m : monthList)
                    for (const QString& g : groups)
                        put(sectionId, sectionName, examId, exam, m, g);
            continue;
        }
        for (const int m : monthList)
            for (const QString& g : groups)
                put(sectionId, sectionName, QString(), QString(), m, g);
    }
    return out;
}

} // namespace

ReportDivision reportDivisionOf(Connection& c, const QString& value)
{
    ReportDivision d;
    const QString wanted = key(value);
    if (wanted.isEmpty()) {
        d.name = L("ALL DIVISIONS");
        return d;
    }
    for (const Row r : c.query(QStringLiteral("SELECT DivisionCode, Division, LabSectionID FROM LABORATORY..tbLabDivisionSection"))) {
        if (key(r.text(L("DivisionCode"))) != wanted)
            continue;
        d.code = r.text(L("DivisionCode")).trimmed();
        d.name = r.text(L("Division")).trimmed();
        d.sections.insert(key(r.text(L("LabSectionID"))));
    }
    if (d.sections.isEmpty()) {
        d.code.clear();
        d.name = L("ALL DIVISIONS");
    }
    return d;
}

void registerAnnualReportProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The annual figures (year, division, semester, report code, layout,
    // years). The division is one of tbLabDivisionSection's codes (another
    // text, or none, is every section); the semester "1" or "2" limits the
    // months, "0" or none is the whole year. The layout lists the keys of a
    // row, separated by commas, out of MONTH, SECTION, EXAM and GROUP
    // (patient group: IN, OUT, ER, CASH); every month of the period, every
    // section of the division and every patient group has its row, zeros
    // included, and an exam has rows when it did something in the span.
    // Years is how many years the figures reach back (2, the default, to
    // 10). Figures are net: procedures done (a profile's members each; a
    // cancelled or refunded line is none), income and readers' fees with
    // their reversals on the reversal's own day. Columns: ForYear (the year asked), Month (1 to
    // 12, empty without MONTH), MonthName, SectionID, Section, ExamID, Exam,
    // PatientGroup, Procedures, PrevProcedures, Income, PrevIncome, Fees,
    // PrevFees (the year and the year before), Figure and PrevFigure (the
    // figure the report code selects, see figureOf), Y1..Y10 (that figure
    // per year, Y10 the year asked, Y1 nine years before).
    r.add({QStringLiteral("LABORATORY.Lab_Report_Annual"), 1, 6, false, [](Connection& c, const ProcArgs& a) {
               const QString years = a.text(5).trimmed();
               return annual(c, a.text(0).trimmed().toInt(), a.text(1), a.text(2), a.text(3), a.text(4), years.isEmpty() ? 2 : years.toInt());
           }});

    // The heading of an annual report (year, division, semester): one row
    // with Year, PrevYear, Division (the division's name, or "ALL
    // DIVISIONS"), Period (the months printed, and whether no semester was
    // chosen; none is given by the division reports).
    r.add({QStringLiteral("LABORATORY.Lab_Report_AnnualHeading"), 1, 3, false, [](Connection& c, const ProcArgs& a) {
               const int year = a.text(0).trimmed().toInt();
               return Recordset({L("Year"), L("PrevYear"), L("Division"), L("Period")},
                                {{year, year - 1, reportDivisionOf(c, a.text(1)).name, periodName(year, a.text(2))}});
           }});
}

} // namespace lab::databases
