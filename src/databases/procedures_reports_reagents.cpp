// The reagent-use source of the reagent reports: what the work of a period
// consumed. A procedure is done when its line has a result saved in the
// period and is neither cancelled nor refunded; it consumes, per run, the
// items of its exam on the machine it ran on, plus their wastage. The
// machine is the analyser that sent the line's results (matched to the
// exam's machines by the analyser's name or code), otherwise the exam's
// manual procedure, otherwise its first machine.
#include "databases/databases.h"
#include "databases/reportsources.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <tuple>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Codes and names compare without regard to letter case or trailing blanks.
QString key(const QString& s) { return s.trimmed().toUpper(); }

// What an exam without items (or without a machine) is listed under.
const char* kNoItems = "NO ITEMS SET";

// A stored decimal in units of 10^-scale, exact: the columns hold at most
// four places, so nothing is lost; a longer text (a binary engine's
// 0.30000000000000004) is rounded half away from zero. Empty is zero; false
// for a text that is not a number.
bool unitsOf(const QString& text, int scale, qint64& out)
{
    Decimal d;
    if (!Decimal::parse(text.trimmed(), d))
        return false;
    qint64 u = d.units;
    int s = d.scale;
    for (; s < scale; ++s)
        if (__builtin_mul_overflow(u, qint64(10), &u))
            return false;
    for (; s > scale; --s) {
        const qint64 q = u / 10;
        const qint64 r = u % 10;
        u = q + (r >= 5 ? 1 : r <= -5 ? -1 : 0);
    }
    out = u;
    return true;
}

// Millionths as a plain decimal text ("0.75", "12", "-0.0001"): the report
// engine reads it as an exact number.
QString millionthsText(qint64 u)
{
    const bool neg = u < 0;
    const quint64 a = neg ? quint64(-(u + 1)) + 1 : quint64(u);
    QString s = QString::number(a / 1000000);
    QString frac = QString::number(a % 1000000).rightJustified(6, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    return neg ? QLatin1Char('-') + s : s;
}

qint64 times(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        throw DbError(QStringLiteral("The reagent use of the period is too large to add up."));
    return out;
}

qint64 plus(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (__builtin_add_overflow(a, b, &out))
        throw DbError(QStringLiteral("The reagent use of the period is too large to add up."));
    return out;
}

struct Machine {
    QString code, name, classification;
};

struct Item {
    QString id, name, unit, supplierId, supplier;
    qint64 perRun = 0;    // ten-thousandths
    qint64 wastage = 0;   // ten-thousandths
};

// The lines done in the period that count: request number, exam, section
// and the number of runs in hundredths (the line's quantity; one when none
// is stored).
struct Line {
    qint64 requestNum = 0;
    QString examId, exam, sectionId, section;
    qint64 runs = 100;
};

QList<Line> linesDone(Connection& c, const ReportPeriod& p)
{
    QVariantList params;
    const QString when = reportPeriodCondition(QStringLiteral("lb.ResultDate"), p, params);
    const Recordset rows = c.query(QStringLiteral("SELECT l.RequestNum, l.ItemID, l.Quantity, e.LabExam, COALESCE(e.SectionID, lb.SectionID) AS SectionID, "
                                                  "sec.LabSection FROM LABORATORY..tbLabLogBook lb "
                                                  "JOIN LABORATORY..tbLabMaster l ON l.RequestNum = lb.RequestNum "
                                                  "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.ItemID "
                                                  "LEFT JOIN BUILD_FILE..tbCoLabSection sec ON sec.LabSectionID = COALESCE(e.SectionID, lb.SectionID) "
                                                  "WHERE COALESCE(l.RequestStatus, '') NOT IN ('R', 'r', 'C', 'c')%1 ORDER BY l.RequestNum")
                                       .arg(when),
                                   params);
    QList<Line> out;
    out.reserve(rows.rowCount());
    for (const Row r : rows) {
        Line l;
        l.requestNum = r.integer(L("RequestNum"));
        l.examId = r.text(L("ItemID")).trimmed();
        l.exam = r.text(L("LabExam")).trimmed();
        if (l.exam.isEmpty())
            l.exam = l.examId;
        l.sectionId = r.text(L("SectionID")).trimmed();
        l.section = r.text(L("LabSection")).trimmed();
        if (l.section.isEmpty())
            l.section = l.sectionId.isEmpty() ? QStringLiteral("NO SECTION") : l.sectionId;
        qint64 runs = 0;
        if (unitsOf(r.text(L("Quantity")), 2, runs) && runs > 0)
            l.runs = runs;
        out << l;
    }
    return out;
}

// The analysers that sent results for the lines done in the period, by
// request number: each analyser's code and name.
QHash<qint64, QStringList> analysersOf(Connection& c, const ReportPeriod& p)
{
    QVariantList params;
    const QString when = reportPeriodCondition(QStringLiteral("lb.ResultDate"), p, params);
    QHash<qint64, QStringList> out;
    for (const Row r : c.query(QStringLiteral("SELECT DISTINCT a.RequestNum, a.InstrumentID, n.InstrumentName FROM LABORATORY..tbLabLogBook lb "
                                              "JOIN LABORATORY..tbLabAnalyserResults a ON a.RequestNum = lb.RequestNum "
                                              "LEFT JOIN LABORATORY..tbLabInstrumentname n ON n.InstrumentID = a.InstrumentID "
                                              "WHERE COALESCE(a.InstrumentID, '') <> ''%1")
                                   .arg(when),
                               params)) {
        QStringList& names = out[r.integer(L("RequestNum"))];
        for (const QString& n : {r.text(L("InstrumentID")), r.text(L("InstrumentName"))})
            if (!key(n).isEmpty() && !names.contains(key(n)))
                names << key(n);
    }
    return out;
}

// The machines of every exam, in the order the exam's machine list shows
// them (by code, shorter codes first).
QHash<QString, QList<Machine>> machinesByExam(Connection& c)
{
    QHash<QString, QList<Machine>> out;
    for (const Row r : c.query(QStringLiteral("SELECT ReagentCode, Reagent, Classification, invitemid FROM BUILD_FILE..tbCoLabReagents "
                                              "WHERE COALESCE(invitemid, '') <> '' ORDER BY LENGTH(ReagentCode), ReagentCode")))
        out[key(r.text(L("invitemid")))] << Machine{r.text(L("ReagentCode")).trimmed(), r.text(L("Reagent")).trimmed(),
                                                    r.text(L("Classification")).trimmed()};
    return out;
}

// The active items of each exam and machine ("exam|machine"), in the order
// entered.
QHash<QString, QList<Item>> itemsByMachine(Connection& c)
{
    QHash<QString, QList<Item>> out;
    for (const Row r : c.query(QStringLiteral("SELECT x.ExamID, x.MachineCode, x.ItemID, x.Quantity, x.Wastage, i.ItemName, i.Unit, i.SupplierID, "
                                              "i.SupplierName FROM LABORATORY..tbLabExamItems x LEFT JOIN INVENTORY..tbInvItem i ON i.ItemID = x.ItemID "
                                              "WHERE COALESCE(x.Active, '1') <> '0' ORDER BY x.ExamID, x.MachineCode, x.LineNo"))) {
        Item it;
        it.id = r.text(L("ItemID")).trimmed();
        it.name = r.text(L("ItemName")).trimmed();
        if (it.name.isEmpty())
            it.name = it.id;
        it.unit = r.text(L("Unit")).trimmed();
        it.supplierId = r.text(L("SupplierID")).trimmed();
        it.supplier = r.text(L("SupplierName")).trimmed();
        const QString qty = r.text(L("Quantity"));
        const QString wastage = r.text(L("Wastage"));
        if (!unitsOf(qty, 4, it.perRun))
            throw DbError(QStringLiteral("The quantity '%1' of item %2 is not a number.").arg(qty, it.id));
        if (!unitsOf(wastage, 4, it.wastage))
            throw DbError(QStringLiteral("The wastage '%1' of item %2 is not a number.").arg(wastage, it.id));
        out[key(r.text(L("ExamID"))) + QLatin1Char('|') + key(r.text(L("MachineCode")))] << it;
    }
    return out;
}

// The machine a line ran on: its analyser among the exam's machines, else
// the exam's manual procedure (classified "0" or named "MANUAL"), else the
// exam's first machine; none when the exam has no machine. An analyser the
// exam's list does not name falls back as a line without one does.
const Machine* machineOf(const QList<Machine>& machines, const QStringList& analysers)
{
    for (const Machine& m : machines)
        if (analysers.contains(key(m.name)) || analysers.contains(key(m.code)))
            return &m;
    for (const Machine& m : machines)
        if (m.classification == QLatin1String("0") || key(m.name) == QLatin1String("MANUAL"))
            return &m;
    return machines.isEmpty() ? nullptr : &machines.first();
}

struct Use {
    QString sectionId, section, examId, exam, machineCode, machine;
    Item item;
    qint64 runs = 0;     // hundredths
    qint64 used = 0;     // millionths
    qint64 wasted = 0;   // millionths
    int order = 0;       // the item's place in its list
};

} // namespace

void registerReagentReportProcedures()
{
    // The reagent use of a period (start, end, order): one row per section,
    // exam, machine and item, with the runs done, the quantity used, the
    // wastage and their total (exact decimals, as text). An exam whose
    // machine has no items, or that has no machine, gives one row under the
    // item "NO ITEMS SET" with its runs. Order "ITEM": by item, section,
    // exam and machine; anything else: by section, item, exam and machine;
    // "NO ITEMS SET" last. Columns: SectionID, Section, ExamID, Exam,
    // MachineCode, Machine, ItemID, Item, Unit, SupplierID, Supplier,
    // Procedures, ProceduresOnce (the runs on the first row of each section,
    // exam and machine, else 0, so that a sum counts each procedure once),
    // QuantityPerRun, WastagePerRun, Quantity, Wastage, Total.
    ProcedureRegistry::instance().add({QStringLiteral("LABORATORY.Lab_Report_ReagentUse"), 2, 3, false, [](Connection& c, const ProcArgs& a) {
        const ReportPeriod period = reportPeriodOf(a, 0, 1);
        const bool byItem = key(a.text(2)) == QLatin1String("ITEM");
        const QList<Line> lines = linesDone(c, period);
        const QHash<qint64, QStringList> analysers = analysersOf(c, period);
        const QHash<QString, QList<Machine>> machines = machinesByExam(c);
        const QHash<QString, QList<Item>> items = itemsByMachine(c);

        // Summed per section, exam, machine and item (by its place in the
        // machine's list, so that an item listed twice stays two rows).
        std::map<std::tuple<QString, QString, QString, int>, Use> uses;
        for (const Line& l : lines) {
            const Machine* m = machineOf(machines.value(key(l.examId)), analysers.value(l.requestNum));
            const QList<Item> list = m ? items.value(key(l.examId) + QLatin1Char('|') + key(m->code)) : QList<Item>();
            const auto add = [&](const Item& it, int order) {
                Use& u = uses[{l.sectionId, l.examId, m ? m->code : QString(), order}];
                if (u.runs == 0) {
                    u.sectionId = l.sectionId;
                    u.section = l.section;
                    u.examId = l.examId;
                    u.exam = l.exam;
                    u.machineCode = m ? m->code : QString();
                    u.machine = m ? m->name : QString();
                    u.item = it;
                    u.order = order;
                }
                u.runs = plus(u.runs, l.runs);
                u.used = plus(u.used, times(it.perRun, l.runs));
                u.wasted = plus(u.wasted, times(it.wastage, l.runs));
            };
            if (list.isEmpty()) {
                Item none;
                none.name = L(kNoItems);
                add(none, -1);
            }
            for (int i = 0; i < list.size(); ++i)
                add(list.at(i), i);
        }

        QList<Use> rows;
        rows.reserve(int(uses.size()));
        for (const auto& [k, u] : uses)
            rows << u;
        const auto text = [](const QString& x, const QString& y) { return QString::compare(x, y, Qt::CaseInsensitive); };
        std::stable_sort(rows.begin(), rows.end(), [&](const Use& x, const Use& y) {
            const bool xNone = x.order < 0;
            const bool yNone = y.order < 0;
            const auto bySection = [&]() -> int {
                if (const int d = text(x.section, y.section))
                    return d;
                return text(x.sectionId, y.sectionId);
            };
            const auto byItemName = [&]() -> int {
                if (xNone != yNone)
                    return xNone ? 1 : -1;
                if (const int d = text(x.item.name, y.item.name))
                    return d;
                return text(x.item.id, y.item.id);
            };
            int d = byItem ? byItemName() : bySection();
            if (d == 0)
                d = byItem ? bySection() : byItemName();
            if (d == 0)
                d = text(x.exam, y.exam);
            if (d == 0)
                d = text(x.examId, y.examId);
            if (d == 0)
                d = text(x.machine, y.machine);
            if (d == 0)
                d = x.order - y.order;
            return d < 0;
        });

        Recordset out({L("SectionID"), L("Section"), L("ExamID"), L("Exam"), L("MachineCode"), L("Machine"), L("ItemID"), L("Item"), L("Unit"),
                       L("SupplierID"), L("Supplier"), L("Procedures"), L("ProceduresOnce"), L("QuantityPerRun"), L("WastagePerRun"),
                       L("Quantity"), L("Wastage"), L("Total")});
        QSet<QString> counted;
        for (const Use& u : rows) {
            const bool none = u.order < 0;
            const QString runs = millionthsText(times(u.runs, 10000));
            const bool first = !counted.contains(u.sectionId + QLatin1Char('|') + u.examId + QLatin1Char('|') + u.machineCode);
            counted.insert(u.sectionId + QLatin1Char('|') + u.examId + QLatin1Char('|') + u.machineCode);
            out.appendRow({u.sectionId, u.section, u.examId, u.exam, u.machineCode, u.machine, u.item.id, u.item.name, u.item.unit,
                           u.item.supplierId, u.item.supplier, runs, first ? runs : QStringLiteral("0"),
                           none ? QVariant() : QVariant(millionthsText(u.item.perRun * 100)),
                           none ? QVariant() : QVariant(millionthsText(u.item.wastage * 100)), none ? QVariant() : QVariant(millionthsText(u.used)),
                           none ? QVariant() : QVariant(millionthsText(u.wasted)),
                           none ? QVariant() : QVariant(millionthsText(plus(u.used, u.wasted)))});
        }
        return out;
    }});
}

} // namespace lab::databases
