// The statistical reports' procedures: the section a report was asked for,
// and the counts of the daily and monthly statistics, the health
// department's monthly form, the send-outs and the statistical counts. They
// count the workload source's procedures and never master lines of their
// own, so that every statistic agrees with the census of the same period.
#include "databases/databases.h"
#include "databases/reportmoney.h"
#include "databases/reportsection.h"
#include "databases/reportsources.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Codes and names compare as the hospital's databases compared them.
QString key(const QString& s) { return s.trimmed().toUpper(); }

// One procedure done, as the workload source gives it.
struct WorkLine {
    QDateTime when;
    QString sectionId, section, examId, exam;
    QString group;  // IN, OUT, ER or CASH
    QString requestNum, refNum, hospNum, idNum, patientName;
    qint64 count = 1;
};

// The procedures done in the period: the workload source's lines (a
// profile's members each a procedure; cancelled and refunded lines left
// out), every section.
QList<WorkLine> workload(Connection& c, const ReportPeriod& p)
{
    QList<WorkLine> out;
    if (!p.from.isValid() || !p.to.isValid() || p.from >= p.to)
        return out;
    // The source reads its end as the statistics do (reportPeriodOf): its
    // last minute reaches the end of the period.
    const Recordset rows =
        c.call(QStringLiteral("LABORATORY..Lab_ReportWorkload"), {QStringLiteral("PROCEDURES"), p.from, p.to.addSecs(-60), QString(), QString()});
    out.reserve(rows.rowCount());
    for (const Row r : rows) {
        WorkLine l;
        l.when = r.dateTime(L("ChargeDate"));
        l.sectionId = r.text(L("SectionID")).trimmed();
        l.section = r.text(L("Section")).trimmed();
        l.examId = r.text(L("ItemID")).trimmed();
        l.exam = r.text(L("Exam")).trimmed();
        l.group = r.text(L("PatientGroup"));
        l.requestNum = r.text(L("RequestNum"));
        l.refNum = r.text(L("RefNum"));
        l.hospNum = r.text(L("HospNum"));
        l.idNum = r.text(L("IdNum"));
        l.patientName = r.text(L("PatientName"));
        l.count = r.integer(L("LineCount"));
        out << l;
    }
    return out;
}

// --- sections -------------------------------------------------------------

struct Section {
    QString code;
    QString name;
};

// Codes in the laboratory's own order (see reportCodeLess).
bool codeLess(const QString& a, const QString& b) { return reportCodeLess(a, b); }

// The sections of the report, in code order: every section of the list the
// report asks for, and any section that only the lines name.
QList<Section> reportSections(Connection& c, const ReportSection& wanted, const QList<WorkLine>& lines)
{
    QList<Section> out;
    QSet<QString> seen;
    if (!wanted.found())
        return out;
    for (const Row r : c.query(QStringLiteral("SELECT LabSectionID, LabSection FROM BUILD_FILE..tbCoLabSection"))) {
        const Section s{r.text(L("LabSectionID")).trimmed(), r.text(L("LabSection")).trimmed()};
        if (wanted.includes(s.code) && !seen.contains(key(s.code))) {
            seen.insert(key(s.code));
            out << s;
        }
    }
    for (const WorkLine& l : lines)
        if (wanted.includes(l.sectionId) && !seen.contains(key(l.sectionId))) {
            seen.insert(key(l.sectionId));
            out << Section{l.sectionId, l.section.isEmpty() ? (l.sectionId.isEmpty() ? L("(NO SECTION)") : l.sectionId) : l.section};
        }
    std::sort(out.begin(), out.end(), [](const Section& a, const Section& b) { return codeLess(a.code, b.code); });
    return out;
}

// --- counts by patient group ----------------------------------------------

struct Counts {
    qint64 in = 0, out = 0, er = 0, cash = 0;
    void add(const QString& group, qint64 n)
    {
        if (group == QLatin1String("IN"))
            in += n;
        else if (group == QLatin1String("ER"))
            er += n;
        else if (group == QLatin1String("CASH"))
            cash += n;
        else
            out += n;
    }
    qint64 total() const { return in + out + er + cash; }
    // The health department's form counts admitted patients apart from all
    // others (emergency room and cash patients are out-patients there).
    qint64 outPatients() const { return out + er + cash; }
};

struct ExamCounts {
    QString examId, exam;
    Counts counts;
    Money income;
};

// Per section (in the order of sections), the exams of its lines by name.
QList<QPair<Section, QList<ExamCounts>>> countByExam(const QList<Section>& sections, const QList<WorkLine>& lines)
{
    QHash<QString, QHash<QString, ExamCounts>> bySection;
    for (const WorkLine& l : lines) {
        ExamCounts& e = bySection[key(l.sectionId)][key(l.examId)];
        if (e.examId.isEmpty()) {
            e.examId = l.examId;
            e.exam = l.exam.isEmpty() ? l.examId : l.exam;
        }
        e.counts.add(l.group, l.count);
    }
    QList<QPair<Section, QList<ExamCounts>>> out;
    for (const Section& s : sections) {
        QList<ExamCounts> exams = bySection.value(key(s.code)).values();
        std::sort(exams.begin(), exams.end(), [](const ExamCounts& a, const ExamCounts& b) {
            const int c = QString::compare(a.exam, b.exam, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : codeLess(a.examId, b.examId);
        });
        out << qMakePair(s, exams);
    }
    return out;
}

QList<WorkLine> ofSection(const QList<WorkLine>& lines, const ReportSection& s)
{
    QList<WorkLine> out;
    for (const WorkLine& l : lines)
        if (s.includes(l.sectionId))
            out << l;
    return out;
}

// The columns of a count: IN, OUT, ER, CASH, Total.
QVariantList countColumns(const Counts& n) { return {n.in, n.out, n.er, n.cash, n.total()}; }

// One row of the statistics: a section's exam, or the section itself.
struct StatRow {
    Section section;
    QString examId, exam;  // empty for a section's own row
    Counts counts;
    Money income;
    Money fees;  // the readers' fees charged with the exams, apart
};

// The statistics of a period by section and patient group: per exam (one
// row without an exam for a section that did nothing) or per section (every
// section of the list, with or without work); nothing when the section
// value names no section. With income, each row carries the net income of
// the money source's exam lines (charges and their reversals with their
// signs) and, apart, that of the readers' fees charged with its exams, so
// that a page can state the exams' income and the net income every money
// report states (exams and fees) side by side. A profile's income
// stands on the profile and its counts on its members, so an exam may show
// income without counts or counts without income; every total is the sum of
// its rows.
QList<StatRow> statistics(Connection& c, const ReportPeriod& period, const ReportSection& wanted, bool byExam, bool withIncome)
{
    QList<StatRow> out;
    if (!wanted.found())
        return out;
    QList<WorkLine> lines = ofSection(workload(c, period), wanted);
    QHash<QString, QHash<QString, Money>> income;  // section, exam
    QHash<QString, QHash<QString, Money>> fees;    // section, exam
    if (withIncome) {
        const Recordset money = reportMoneyLines(c, MoneyQuery{period, QString(), wanted.all() ? QString() : wanted.code,
                                                               QStringLiteral("SECTION"), QString(), false});
        QHash<QString, QSet<QString>> rowed;  // section, exam: a row is there
        for (const WorkLine& l : lines)
            rowed[key(l.sectionId)].insert(key(l.examId));
        for (const Row m : money) {
            const QString section = m.text(L("SectionID")).trimmed();
            if (!wanted.includes(section))
                continue;
            const QString exam = m.text(L("ExamID")).trimmed();
            if (!rowed[key(section)].contains(key(exam))) {
                // An exam that only earned (a profile) gets its row too.
                rowed[key(section)].insert(key(exam));
                WorkLine earned;
                earned.sectionId = section;
                earned.section = m.text(L("Section")).trimmed();
                earned.examId = exam;
                earned.exam = m.text(L("Exam")).trimmed();
                earned.count = 0;
                lines << earned;
            }
            QHash<QString, Money>& ofSection = (m.text(L("Kind")) == QLatin1String("FEE") ? fees : income)[key(section)];
            ofSection[key(exam)] = ofSection.value(key(exam)) + m.money(L("Amount"));
        }
    }
    for (const auto& [s, exams] : countByExam(reportSections(c, wanted, lines), lines)) {
        StatRow whole{s, QString(), QString(), Counts(), Money(), Money()};
        bool printed = false;
        for (const ExamCounts& e : exams) {
            const Money earned = income.value(key(s.code)).value(key(e.examId));
            const Money fee = fees.value(key(s.code)).value(key(e.examId));
            // An exam whose every charge was reversed in the period did
            // nothing and earned nothing.
            if (e.counts.total() == 0 && earned.isZero() && fee.isZero())
                continue;
            printed = true;
            whole.counts.in += e.counts.in;
            whole.counts.out += e.counts.out;
            whole.counts.er += e.counts.er;
            whole.counts.cash += e.counts.cash;
            whole.income = whole.income + earned;
            whole.fees = whole.fees + fee;
            if (byExam)
                out << StatRow{s, e.examId, e.exam, e.counts, earned, fee};
        }
        if (!byExam)
            out << whole;
        else if (!printed)
            out << StatRow{s, QString(), QString(), Counts(), Money(), Money()};
    }
    return out;
}

const int kSlots = 8;  // section columns per page of the daily statistics

} // namespace

void registerStatisticsReportProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The heading of a report asked for a section (see reportSectionOf):
    // one row with Heading ("ALL SECTIONS", the section's name or "SECTION
    // NOT FOUND"), SectionID, Section, Found (1 or 0) and AllSections (1 or
    // 0).
    r.add({QStringLiteral("LABORATORY.Lab_Report_SectionHeading"), 0, 1, false, [](Connection& c, const ProcArgs& a) {
               const ReportSection s = reportSectionOf(c, a.text(0));
               return Recordset({L("Heading"), L("SectionID"), L("Section"), L("Found"), L("AllSections")},
                                {{s.heading(), s.code, s.name, s.found() ? 1 : 0, s.all() ? 1 : 0}});
           }});

    // The procedures done per day and section (start, end): one row per day
    // of the period, a day without work too, with the sections side by side
    // in blocks of eight (the first page of each month shows the first
    // block; a laboratory with more sections gets more blocks, each a run of
    // pages of its own). Columns: Block, Month (its first day), Day, H1..H8
    // (the sections' names, empty for an unused column), C1..C8 (their
    // counts, empty for an unused column), DayTotal (every section's).
    r.add({QStringLiteral("LABORATORY.Lab_Report_DailyStatistics"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               QStringList cols{L("Block"), L("Month"), L("Day")};
               for (const char* prefix : {"H", "C"})
                   for (int i = 1; i <= kSlots; ++i)
                       cols << QLatin1String(prefix) + QString::number(i);
               cols << L("DayTotal");
               Recordset out(cols);
               const ReportPeriod p = reportPeriodOf(a, 0, 1);
               if (!p.from.isValid() || !p.to.isValid() || p.from >= p.to)
                   return out;
               const QList<WorkLine> lines = workload(c, p);
               const QList<Section> sections = reportSections(c, ReportSection{}, lines);
               QHash<QDate, QHash<QString, qint64>> perDay;
               for (const WorkLine& l : lines)
                   perDay[l.when.date()][key(l.sectionId)] += l.count;
               const QDate first = p.from.date();
               const QDate last = p.to.addSecs(-1).date();
               const int blocks = qMax(1, int((sections.size() + kSlots - 1) / kSlots));
               for (int b = 0; b < blocks; ++b) {
                   for (QDate d = first; d <= last; d = d.addDays(1)) {
                       const QHash<QString, qint64> day = perDay.value(d);
                       QVariantList heads, counts;
                       for (int i = 0; i < kSlots; ++i) {
                           const int at = b * kSlots + i;
                           if (at < sections.size()) {
                               heads << sections.at(at).name;
                               counts << day.value(key(sections.at(at).code));
                           } else {
                               heads << QString();
                               counts << QVariant();
                           }
                       }
                       qint64 total = 0;
                       for (const qint64 n : day)
                           total += n;
                       out.appendRow(QVariantList{b + 1, QDate(d.year(), d.month(), 1), d} + heads + counts + QVariantList{total});
                   }
               }
               return out;
           }});

    // The procedures of a period by section and patient group (start, end,
    // section value, level): level SECTION gives one row per section, every
    // section of the list with or without work; EXAM one row per exam done,
    // and one row without an exam for a section that did nothing. No rows
    // when the section value names no section. Columns: SectionID, Section,
    // ExamID, Exam, InCount, OutCount, ErCount, CashCount, Total.
    r.add({QStringLiteral("LABORATORY.Lab_Report_StatisticalCounts"), 2, 4, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({L("SectionID"), L("Section"), L("ExamID"), L("Exam"), L("InCount"), L("OutCount"), L("ErCount"), L("CashCount"),
                              L("Total")});
               for (const StatRow& row : statistics(c, reportPeriodOf(a, 0, 1), reportSectionOf(c, a.text(2)),
                                                    key(a.text(3)) == QLatin1String("EXAM"), false))
                   out.appendRow(QVariantList{row.section.code, row.section.name, row.examId, row.exam} + countColumns(row.counts));
               return out;
           }});

    // The detailed and summarized statistics (start, end, department,
    // section value, level): the rows of Lab_Report_StatisticalCounts (level
    // EXAM unless SECTION is asked) with their net income. The department is
    // the laboratory's ("L"), the only one these sources hold. Columns:
    // SectionID, Section, ExamID, Exam, InCount, OutCount, ErCount,
    // CashCount, Total, NetIncome (the exams' own), Fees (the readers' fees
    // charged with them) and TotalIncome (both, the net income every money
    // report states).
    r.add({QStringLiteral("LABORATORY.Lab_Report_MonthlyStatistics"), 2, 5, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({L("SectionID"), L("Section"), L("ExamID"), L("Exam"), L("InCount"), L("OutCount"), L("ErCount"), L("CashCount"),
                              L("Total"), L("NetIncome"), L("Fees"), L("TotalIncome")});
               for (const StatRow& row : statistics(c, reportPeriodOf(a, 0, 1), reportSectionOf(c, a.text(3)),
                                                    key(a.text(4)) != QLatin1String("SECTION"), true))
                   out.appendRow(QVariantList{row.section.code, row.section.name, row.examId, row.exam} + countColumns(row.counts)
                                 + QVariantList{QVariant::fromValue(row.income), QVariant::fromValue(row.fees),
                                                QVariant::fromValue(row.income + row.fees)});
               return out;
           }});

    // The health department's monthly form (start, end): per category of
    // the form, in the form's order, the exams done for in-patients and for
    // out-patients (emergency-room and cash patients among them). Every
    // category prints, one without work as a row without an exam; the work
    // of a section without a category (or with one the form lacks) is
    // counted under OTHERS, the last line. Columns: FormOrder, CategoryID,
    // Category, ExamID, Exam, InPatient, OutPatient, Total.
    r.add({QStringLiteral("LABORATORY.Lab_Report_DOHMonthly"), 2, 3, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({L("FormOrder"), L("CategoryID"), L("Category"), L("ExamID"), L("Exam"), L("InPatient"), L("OutPatient"), L("Total")});
               struct Category {
                   QString id, name;
                   qint64 order = 0;
                   QHash<QString, ExamCounts> exams;
               };
               QList<Category> categories;
               QHash<QString, int> byId;
               for (const Row r : c.query(QStringLiteral("SELECT CategoryID, Category, FormOrder FROM LABORATORY..tbLabDOHCategory"))) {
                   byId.insert(key(r.text(L("CategoryID"))), int(categories.size()));
                   categories << Category{r.text(L("CategoryID")).trimmed(), r.text(L("Category")).trimmed(), r.integer(L("FormOrder")), {}};
               }
               std::stable_sort(categories.begin(), categories.end(), [](const Category& x, const Category& y) {
                   return x.order != y.order ? x.order < y.order : QString::compare(x.name, y.name, Qt::CaseInsensitive) < 0;
               });
               byId.clear();
               for (int i = 0; i < categories.size(); ++i)
                   byId.insert(key(categories.at(i).id), i);
               qint64 lastOrder = 0;
               for (const Category& k : categories)
                   lastOrder = qMax(lastOrder, k.order);
               categories << Category{L("OTHERS"), L("OTHERS"), lastOrder + 1, {}};
               const int others = int(categories.size()) - 1;
               QHash<QString, int> ofSection;
               for (const Row r : c.query(QStringLiteral("SELECT LabSectionID, CategoryID FROM LABORATORY..tbLabDOHSectionCategory")))
                   ofSection.insert(key(r.text(L("LabSectionID"))), byId.value(key(r.text(L("CategoryID"))), others));
               for (const WorkLine& l : workload(c, reportPeriodOf(a, 0, 1))) {
                   ExamCounts& e = categories[ofSection.value(key(l.sectionId), others)].exams[key(l.examId)];
                   if (e.examId.isEmpty()) {
                       e.examId = l.examId;
                       e.exam = l.exam.isEmpty() ? l.examId : l.exam;
                   }
                   e.counts.add(l.group, l.count);
               }
               for (const Category& k : categories) {
                   QList<ExamCounts> exams = k.exams.values();
                   std::sort(exams.begin(), exams.end(), [](const ExamCounts& x, const ExamCounts& y) {
                       const int n = QString::compare(x.exam, y.exam, Qt::CaseInsensitive);
                       return n != 0 ? n < 0 : codeLess(x.examId, y.examId);
                   });
                   if (exams.isEmpty())
                       out.appendRow({k.order, k.id, k.name, QString(), QString(), 0, 0, 0});
                   for (const ExamCounts& e : exams)
                       out.appendRow({k.order, k.id, k.name, e.examId, e.exam, e.counts.in, e.counts.outPatients(), e.counts.total()});
               }
               return out;
           }});

    // The examinations sent to outside laboratories (start, end, department,
    // section value): the lines of the exams the catalogue marks SendOut, by
    // section, exam and time. No rows when the section value names no
    // section. Columns: SectionID, Section, ExamID, Exam, RequestDate,
    // RequestNum, RefNum, HospNum, IdNum, PatientName, PatientGroup, Count.
    r.add({QStringLiteral("LABORATORY.Lab_Report_SendOuts"), 2, 4, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({L("SectionID"), L("Section"), L("ExamID"), L("Exam"), L("RequestDate"), L("RequestNum"), L("RefNum"), L("HospNum"),
                              L("IdNum"), L("PatientName"), L("PatientGroup"), L("Count")});
               const ReportSection wanted = reportSectionOf(c, a.text(3));
               if (!wanted.found())
                   return out;
               QSet<QString> sentOut;
               for (const Row r : c.query(QStringLiteral("SELECT LabExamID FROM BUILD_FILE..tbCoLabExam WHERE SendOut = 1")))
                   sentOut.insert(key(r.text(L("LabExamID"))));
               QList<WorkLine> lines;
               for (const WorkLine& l : ofSection(workload(c, reportPeriodOf(a, 0, 1)), wanted))
                   if (sentOut.contains(key(l.examId)))
                       lines << l;
               QHash<QString, int> sectionOrder;
               const QList<Section> sections = reportSections(c, wanted, lines);
               for (int i = 0; i < sections.size(); ++i)
                   sectionOrder.insert(key(sections.at(i).code), i);
               std::stable_sort(lines.begin(), lines.end(), [&](const WorkLine& x, const WorkLine& y) {
                   const int sx = sectionOrder.value(key(x.sectionId)), sy = sectionOrder.value(key(y.sectionId));
                   if (sx != sy)
                       return sx < sy;
                   const int n = QString::compare(x.exam, y.exam, Qt::CaseInsensitive);
                   if (n != 0)
                       return n < 0;
                   return x.when < y.when;
               });
               for (const WorkLine& l : lines)
                   out.appendRow({l.sectionId, sections.at(sectionOrder.value(key(l.sectionId))).name, l.examId, l.exam.isEmpty() ? l.examId : l.exam,
                                  l.when, l.requestNum, l.refNum, l.hospNum, l.idNum, l.patientName, l.group, l.count});
               return out;
           }});
}

} // namespace lab::databases
