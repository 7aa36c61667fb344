// The laboratory's workload: the one source of the procedures performed in a
// period, which every statistic of procedures reads (the census, the
// turnaround times, the test and summary reports, the annual statistics),
// and the turnaround source built on it. None of those counts master lines
// on its own.
#include "databases/databases.h"
#include "databases/reportsection.h"
#include "databases/reportsources.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <algorithm>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// The columns of the workload source, in this order. One row per charged
// line of the laboratory master: a profile gives one row per member, each a
// procedure of its own.
const QStringList& workloadColumns()
{
    static const QStringList cols{
        L("RequestNum"),    // the master line
        L("RefNum"),        // its charge slip
        L("IdNum"),
        L("HospNum"),
        L("PatientName"),
        L("PatientGroup"),  // IN, OUT, ER or CASH (patientGroup in reportsources.h)
        L("ItemID"),        // the exam (a profile's member)
        L("Exam"),
        L("SectionID"),
        L("Section"),       // the section's name; empty for an exam without one
        L("DivisionCode"),  // the exam's division (ACP, HTM, IMM)
        L("ProfileID"),     // the profile the line was charged under, empty for none
        L("Profile"),
        L("Stat"),          // "Y" STAT, "N" routine
        L("Quantity"),
        L("StatusText"),    // PENDING, WITH RESULT, VERIFIED; CANCELLED or REFUNDED in RECEIVED only
        L("Reversed"),      // 1 for a cancelled or refunded line (RECEIVED only), else 0
        L("Resulted"),      // 1 when a result is stored, else 0 (always 0 on a reversed line)
        L("Verified"),      // 1 when the result is verified, else 0 (always 0 on a reversed line)
        L("RequestDate"),   // when the station asked for it, else when it was charged
        L("ChargeDate"),    // when it was charged; the period is read on it
        L("ResultDate"),    // empty while pending
        L("VerifiedDate"),  // empty until verified
        L("WorkDate"),      // the day it was charged (a date without time)
        L("LineCount"),     // 1: sum(LineCount) counts procedures
    };
    return cols;
}

// The turnaround columns that follow the workload's. Minutes are whole
// minutes between stored server times; a line without a result has no
// turnaround (pending, never zero), and a result stored before its request
// is listed, flagged and left out of every figure.
const QStringList& turnaroundColumns()
{
    static const QStringList cols = workloadColumns() + QStringList{
        L("RequestToChargeMinutes"),  // request to charge
        L("ChargeToResultMinutes"),   // charge to result
        L("ResultToVerifyMinutes"),   // result to verification
        L("TatMinutes"),              // the turnaround: request to result
        L("TotalMinutes"),            // request to verification
        L("TargetMinutes"),           // the exam's target for the line's patient group; empty for none
        L("TatStatus"),               // WITHIN, LATE, NO TARGET, PENDING or RESULT BEFORE REQUEST
        L("WithinTarget"),            // 1 within, 0 late, empty when not judged
    };
    return cols;
}

// What a report hands over as the section: a code or a name (without regard
// to case or trailing blanks), or empty (or "%%") for all sections.
struct SectionChoice {
    bool all = true;
    bool found = false;
    QString code;
    QString title;  // "ALL SECTIONS", the section's name, or the text that matched nothing
};

// The one section rule of the statistics ("%%" all sections and never a
// pattern; a code, else a name), with the title a heading prints.
SectionChoice sectionChoice(Connection& c, const QString& text)
{
    const ReportSection r = reportSectionOf(c, text);
    SectionChoice s;
    s.all = r.all();
    s.found = r.found();
    if (r.all()) {
        s.title = L("ALL SECTIONS");
    } else if (r.found()) {
        s.code = r.code;
        s.title = r.name.isEmpty() ? r.code : r.name;
    } else {
        s.code = text.trimmed();
        s.title = s.code;
    }
    return s;
}

// The STAT choice of a report: "1" or "Y" STAT, empty for both, anything
// else ("0", "N", or a flag nobody defined) routine.
enum class StatChoice { Both, Stat, Routine };

StatChoice statChoice(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return StatChoice::Both;
    if (t == L("1") || t == L("Y"))
        return StatChoice::Stat;
    return StatChoice::Routine;
}

struct WorkloadArgs {
    bool received = false;  // RECEIVED: reversed lines too, reading as such
    ReportPeriod period;
    SectionChoice section;
    StatChoice stat = StatChoice::Both;
    QString group;  // IN admissions, OUT everyone else, empty all
};

QVariant dateOrNull(const QVariant& v) { return v.isValid() && !v.isNull() ? v : QVariant(); }

// The workload's lines, sorted by section, exam, charge time and line (so
// that the days of an exam come in order).
QList<QVariantList> workloadLines(Connection& c, const WorkloadArgs& w)
{
    QList<QVariantList> rows;
    if (!w.section.all && !w.section.found)
        return rows;  // a section that matches nothing has no work
    if (w.period.from.isValid() && w.period.to.isValid() && w.period.from >= w.period.to)
        return rows;
    QVariantList params;
    QString where = reportPeriodCondition(L("m.RequestDate"), w.period, params);
    if (!w.received)
        where += L(" AND COALESCE(m.RequestStatus, '') NOT IN ('R', 'r', 'C', 'c')");
    if (!w.section.all) {
        where += L(" AND e.SectionID = ?");
        params << w.section.code;
    }
    const int group = reportSourceColumn("PatientGroup");
    const int status = reportSourceColumn("StatusText");
    const int stat = reportSourceColumn("Stat");
    const int request = reportSourceColumn("RequestDate");
    const int charge = reportSourceColumn("ChargeDate");
    const int result = reportSourceColumn("ResultDate");
    const int verified = reportSourceColumn("VerifiedDate");
    const int quantity = reportSourceColumn("Quantity");
    auto at = [](const QVariantList& line, int i) { return line.at(i); };
    forEachReportMasterLine(c, where, params, [&](const Row& r, const QVariantList& line) {
        const bool isStat = at(line, stat).toString() == QLatin1String("Y");
        if ((w.stat == StatChoice::Stat && !isStat) || (w.stat == StatChoice::Routine && isStat))
            return;
        const bool admitted = at(line, group).toString() == QLatin1String("IN");
        if ((w.group == QLatin1String("IN") && !admitted) || (w.group == QLatin1String("OUT") && admitted))
            return;
        const QString s = at(line, status).toString();
        const bool reversed = s == QLatin1String("CANCELLED") || s == QLatin1String("REFUNDED");
        const bool resulted = !reversed && (s == QLatin1String("WITH RESULT") || s == QLatin1String("VERIFIED"));
        const bool isVerified = !reversed && s == QLatin1String("VERIFIED");
        const QDateTime charged = at(line, charge).toDateTime();
        rows << QVariantList{r.integer(L("RequestNum")),
                             r.text(L("RefNum")),
                             r.text(L("IdNum")),
                             r.text(L("HospNum")),
                             r.text(L("PatientName")),
                             at(line, group),
                             r.text(L("ItemID")),
                             at(line, reportSourceColumn("Exam")),
                             r.text(L("SectionID")),
                             r.text(L("LabSection")),
                             r.text(L("DivisionCode")),
                             at(line, reportSourceColumn("ProfileID")),
                             at(line, reportSourceColumn("Profile")),
                             at(line, stat),
                             at(line, quantity),
                             s,
                             reversed ? 1 : 0,
                             resulted ? 1 : 0,
                             isVerified ? 1 : 0,
                             dateOrNull(at(line, request)),
                             dateOrNull(at(line, charge)),
                             reversed ? QVariant() : dateOrNull(at(line, result)),
                             isVerified ? dateOrNull(at(line, verified)) : QVariant(),
                             charged.isValid() ? QVariant(charged.date()) : QVariant(),
                             1};
    });
    const int sec = int(workloadColumns().indexOf(L("Section")));
    const int exam = int(workloadColumns().indexOf(L("Exam")));
    const int req = int(workloadColumns().indexOf(L("ChargeDate")));
    std::sort(rows.begin(), rows.end(), [&](const QVariantList& a, const QVariantList& b) {
        if (const int k = QString::compare(a.at(sec).toString(), b.at(sec).toString(), Qt::CaseInsensitive))
            return k < 0;
        if (const int k = QString::compare(a.at(exam).toString(), b.at(exam).toString(), Qt::CaseInsensitive))
            return k < 0;
        const QDateTime x = a.at(req).toDateTime(), y = b.at(req).toDateTime();
        if (x != y)
            return x < y;
        return a.at(0).toLongLong() < b.at(0).toLongLong();
    });
    return rows;
}

WorkloadArgs workloadArgs(Connection& c, const QString& selection, const ProcArgs& a, int startArg, int sectionArg, int statArg)
{
    WorkloadArgs w;
    const QString sel = selection.trimmed().toUpper();
    if (sel == L("RECEIVED"))
        w.received = true;
    else if (!sel.isEmpty() && sel != L("PROCEDURES"))
        throw DbError(QStringLiteral("Unknown selection of the workload: %1").arg(selection));
    w.period = reportPeriodOf(a, startArg, startArg + 1);
    w.section = sectionChoice(c, a.text(sectionArg));
    w.stat = statChoice(a.text(statArg));
    return w;
}

// A turnaround target in minutes from the typed hours and minutes (digits,
// possibly blank); 0 when neither gives a time.
int targetMinutes(const QString& hours, const QString& minutes)
{
    bool okH = false, okM = false;
    const int h = hours.trimmed().toInt(&okH);
    const int m = minutes.trimmed().toInt(&okM);
    return (okH && h > 0 ? h * 60 : 0) + (okM && m > 0 ? m : 0);
}

struct Targets {
    int in = 0;
    int out = 0;
};

QHash<QString, Targets> turnaroundTargets(Connection& c)
{
    QHash<QString, Targets> out;
    for (const Row& r : c.query(L("SELECT itemid, InHours, InMinutes, OutHours, OutMinutes, Active FROM LABORATORY..tbBuildTAT"))) {
        if (r.text(L("Active")).trimmed() == QLatin1String("0"))
            continue;
        out.insert(r.text(L("itemid")).trimmed().toUpper(),
                   Targets{targetMinutes(r.text(L("InHours")), r.text(L("InMinutes"))),
                           targetMinutes(r.text(L("OutHours")), r.text(L("OutMinutes")))});
    }
    return out;
}

QVariant minutesBetween(const QDateTime& from, const QDateTime& to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return QVariant();
    return QVariant(qlonglong(from.secsTo(to) / 60));
}

QList<QVariantList> turnaroundLines(Connection& c, const WorkloadArgs& w)
{
    QList<QVariantList> rows = workloadLines(c, w);
    if (rows.isEmpty())
        return rows;
    const QHash<QString, Targets> targets = turnaroundTargets(c);
    const QStringList& cols = workloadColumns();
    const int item = int(cols.indexOf(L("ItemID")));
    const int group = int(cols.indexOf(L("PatientGroup")));
    const int request = int(cols.indexOf(L("RequestDate")));
    const int charge = int(cols.indexOf(L("ChargeDate")));
    const int result = int(cols.indexOf(L("ResultDate")));
    const int verified = int(cols.indexOf(L("VerifiedDate")));
    for (QVariantList& r : rows) {
        const QDateTime requested = r.at(request).toDateTime();
        const QDateTime charged = r.at(charge).toDateTime();
        const QDateTime resulted = r.at(result).toDateTime();
        const QDateTime checked = r.at(verified).toDateTime();
        const auto t = targets.constFind(r.at(item).toString().trimmed().toUpper());
        const int target = t == targets.constEnd() ? 0 : (r.at(group).toString() == QLatin1String("IN") ? t->in : t->out);
        const QVariant tat = minutesBetween(requested, resulted);
        QString status;
        QVariant within;
        if (!resulted.isValid()) {
            status = L("PENDING");
        } else if (!tat.isValid()) {
            status = L("RESULT BEFORE REQUEST");
        } else if (target <= 0) {
            status = L("NO TARGET");
        } else {
            const bool inTime = tat.toLongLong() <= target;
            status = inTime ? L("WITHIN") : L("LATE");
            within = inTime ? 1 : 0;
        }
        const bool valid = tat.isValid();
        r << minutesBetween(requested, charged) << (valid ? minutesBetween(charged, resulted) : QVariant())
          << (valid ? minutesBetween(resulted, checked) : QVariant()) << tat
          << (valid ? minutesBetween(requested, checked) : QVariant()) << (target > 0 ? QVariant(target) : QVariant()) << status << within;
    }
    return rows;
}

Recordset toRecordset(const QStringList& columns, const QList<QVariantList>& rows)
{
    Recordset out(columns);
    for (const QVariantList& r : rows)
        out.appendRow(r);
    return out;
}

} // namespace

void registerWorkloadReportProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The workload: selection (PROCEDURES, the default: the procedures
    // performed, cancelled and refunded lines left out; RECEIVED: every
    // charged line, those reading CANCELLED or REFUNDED), start and end of
    // the period (on the charge time; whole days), section (a code or a
    // name; empty for all), STAT ("1"/"Y" STAT, "0"/"N" or any other text
    // routine, empty both). Columns: workloadColumns above.
    r.add({QStringLiteral("LABORATORY.Lab_ReportWorkload"), 3, 5, false, [](Connection& c, const ProcArgs& a) {
               return toRecordset(workloadColumns(), workloadLines(c, workloadArgs(c, a.text(0), a, 1, 3, 4)));
           }});

    // The turnaround times of the procedures: start, end, section, STAT as
    // above, and the patient group (IN admissions, OUT everyone else: ER,
    // out-patients, cash; empty all). Columns: the workload's, then
    // turnaroundColumns above.
    r.add({QStringLiteral("LABORATORY.Lab_ReportTurnaround"), 2, 5, false, [](Connection& c, const ProcArgs& a) {
               WorkloadArgs w = workloadArgs(c, QString(), a, 0, 2, 3);
               w.group = a.text(4).trimmed().toUpper();
               return toRecordset(turnaroundColumns(), turnaroundLines(c, w));
           }});

    // The heading of a statistic: what its section value stands for
    // (SectionTitle: "ALL SECTIONS", the section's name, or the text given
    // when it matches no section, with SectionFound 0), and who prepared it
    // (the employee's name, else the code given).
    r.add({QStringLiteral("LABORATORY.Lab_ReportWorkloadHeading"), 1, 2, false, [](Connection& c, const ProcArgs& a) {
               const SectionChoice s = sectionChoice(c, a.text(0));
               const QString employee = a.text(1).trimmed();
               QString preparedBy = employee;
               if (!employee.isEmpty()) {
                   const QString name = variantToText(
                       c.scalar(QStringLiteral("SELECT EmployeeName FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"), {employee}));
                   if (!name.trimmed().isEmpty())
                       preparedBy = name.trimmed();
               }
               Recordset out({L("SectionID"), L("SectionTitle"), L("SectionFound"), L("PreparedBy")});
               out.appendRow({s.all ? QString() : s.code, s.title, s.found ? 1 : 0, preparedBy});
               return out;
           }});
}

} // namespace lab::databases
