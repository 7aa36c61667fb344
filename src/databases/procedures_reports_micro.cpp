// The culture source of the microbiology reports, and the antibiogram read
// from it. A culture counts when its request line was requested in the
// period and is neither cancelled nor refunded; an isolate is a culture with
// an organism.
#include "databases/cultures.h"
#include "databases/databases.h"
#include "databases/reportsources.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <algorithm>

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Texts compare as the hospital's databases compared them: without regard to
// letter case or trailing blanks.
QString key(const QString& s) { return s.trimmed().toUpper(); }


// The gram class of an antibiotic or a bacterium from its two marks.
QString gramClass(const Row& r, const char* positive, const char* negative)
{
    const bool pos = r.flag(QLatin1String(positive));
    const bool neg = r.flag(QLatin1String(negative));
    if (pos && neg)
        return QStringLiteral("POSITIVE AND NEGATIVE");
    if (pos)
        return QStringLiteral("POSITIVE");
    if (neg)
        return QStringLiteral("NEGATIVE");
    return QString();
}

struct Reading {
    QString antibioticCode;
    QString reading;
};

struct Culture {
    qint64 requestNum = 0;
    QDateTime requestDate;
    QString examId, exam, specimen, finalReport, organismCode, organism, organismGram;
    QList<Reading> readings;
};

// The cultures of the period that count, with their readings, in request
// number order.
QList<Culture> cultures(Connection& c, const ReportPeriod& p)
{
    const QString counted = QStringLiteral("COALESCE(l.RequestStatus, '') NOT IN ('R', 'r', 'C', 'c')");
    QVariantList params;
    const QString when = reportPeriodCondition(QStringLiteral("cr.RequestDate"), p, params);
    const Recordset rows = c.query(QStringLiteral("SELECT cr.RequestNum, cr.RequestDate, l.ItemID, e.LabExam, cr.Specimen, cr.FinalReport, "
                                                  "cr.OrganismCode, b.Description AS Organism, b.GramPositive, b.GramNegative "
                                                  "FROM LABORATORY..tbLabCultureResults cr "
                                                  "JOIN LABORATORY..tbLabMaster l ON l.RequestNum = cr.RequestNum "
                                                  "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = l.ItemID "
                                                  "LEFT JOIN BUILD_FILE..tbCoBacteria b ON b.Code = cr.OrganismCode "
                                                  "WHERE %1%2 ORDER BY cr.RequestNum")
                                       .arg(counted, when),
                                   params);
    const Recordset readings = c.query(QStringLiteral("SELECT s.RequestNum, s.AntibioticCode, s.Reading "
                                                      "FROM LABORATORY..tbLabCultureResults cr "
                                                      "JOIN LABORATORY..tbLabCultureSensitivity s ON s.RequestNum = cr.RequestNum "
                                                      "JOIN LABORATORY..tbLabMaster l ON l.RequestNum = cr.RequestNum "
                                                      "WHERE %1%2 ORDER BY s.RequestNum, s.AntibioticCode")
                                           .arg(counted, when),
                                       params);
    QList<Culture> out;
    QHash<qint64, int> at;
    for (const Row r : rows) {
        Culture k;
        k.requestNum = r.integer(L("RequestNum"));
        k.requestDate = r.dateTime(L("RequestDate"));
        k.examId = r.text(L("ItemID")).trimmed();
        k.exam = r.text(L("LabExam")).trimmed();
        k.specimen = r.text(L("Specimen")).trimmed();
        k.finalReport = r.text(L("FinalReport")).trimmed();
        k.organismCode = r.text(L("OrganismCode")).trimmed();
        k.organism = r.text(L("Organism")).trimmed();
        k.organismGram = gramClass(r, "GramPositive", "GramNegative");
        at.insert(k.requestNum, int(out.size()));
        out << k;
    }
    for (const Row r : readings) {
        const auto it = at.constFind(r.integer(L("RequestNum")));
        if (it != at.constEnd())
            out[*it].readings << Reading{r.text(L("AntibioticCode")).trimmed(), r.text(L("Reading")).trimmed().toUpper()};
    }
    return out;
}

struct Antibiotic {
    QString code, name, gram;
    bool active = true;
};

QList<Antibiotic> antibiotics(Connection& c)
{
    QList<Antibiotic> out;
    for (const Row r : c.query(QStringLiteral("SELECT Code, Description, Status, GramPositive, GramNegative FROM BUILD_FILE..tbCoAntibiotic")))
        out << Antibiotic{r.text(L("Code")).trimmed(), r.text(L("Description")).trimmed(), gramClass(r, "GramPositive", "GramNegative"),
                          key(r.text(L("Status"))) != QLatin1String("I")};
    std::sort(out.begin(), out.end(), [](const Antibiotic& a, const Antibiotic& b) {
        const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.code < b.code;
    });
    return out;
}

} // namespace

// The share susceptible, in per cent, rounded half away from zero to one
// decimal ("66.7"); "n/a" when nothing was tested. Exact: whole numbers only.
QString percentSusceptible(qint64 susceptible, qint64 tested)
{
    if (tested <= 0)
        return QStringLiteral("n/a");
    const qint64 tenths = (susceptible * 1000 * 2 + tested) / (2 * tested);
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

void registerMicroReportProcedures()
{
    auto& r = ProcedureRegistry::instance();

    // The cultures of a period (start, end): one row per antibiotic read on
    // a culture, or one row with an empty antibiotic for a culture without
    // readings. Columns: RequestNum, RequestDate, ExamID, Exam, Specimen,
    // FinalReport, OrganismCode, Organism, OrganismGram, AntibioticCode,
    // Antibiotic, AntibioticGram, Reading.
    r.add({QStringLiteral("LABORATORY.Lab_Report_CultureSource"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({L("RequestNum"), L("RequestDate"), L("ExamID"), L("Exam"), L("Specimen"), L("FinalReport"), L("OrganismCode"),
                              L("Organism"), L("OrganismGram"), L("AntibioticCode"), L("Antibiotic"), L("AntibioticGram"), L("Reading")});
               QHash<QString, Antibiotic> byCode;
               for (const Antibiotic& ab : antibiotics(c))
                   byCode.insert(key(ab.code), ab);
               for (const Culture& k : cultures(c, reportPeriodOf(a, 0, 1))) {
                   const QVariantList head{k.requestNum, k.requestDate, k.examId, k.exam, k.specimen, k.finalReport, k.organismCode, k.organism,
                                           k.organismGram};
                   if (k.readings.isEmpty())
                       out.appendRow(head + QVariantList{QString(), QString(), QString(), QString()});
                   for (const Reading& rd : k.readings) {
                       const Antibiotic ab = byCode.value(key(rd.antibioticCode));
                       out.appendRow(head + QVariantList{rd.antibioticCode, ab.name, ab.gram, rd.reading});
                   }
               }
               return out;
           }});

    // The isolates of a period (start, end), one row per culture with an
    // organism, by the organism's gram class and name: RequestNum,
    // RequestDate, Specimen, FinalReport, OrganismCode, Organism, GramClass
    // ("UNCLASSIFIED" when the bacterium has neither mark).
    r.add({QStringLiteral("LABORATORY.Lab_Report_Isolates"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               QList<Culture> isolates;
               for (const Culture& k : cultures(c, reportPeriodOf(a, 0, 1)))
                   if (!k.organismCode.isEmpty())
                       isolates << k;
               const auto gram = [](const Culture& k) { return k.organismGram.isEmpty() ? QStringLiteral("UNCLASSIFIED") : k.organismGram; };
               const auto name = [](const Culture& k) { return k.organism.isEmpty() ? k.organismCode : k.organism; };
               std::stable_sort(isolates.begin(), isolates.end(), [&](const Culture& x, const Culture& y) {
                   if (gram(x) != gram(y))
                       return gram(x) < gram(y);
                   return QString::compare(name(x), name(y), Qt::CaseInsensitive) < 0;
               });
               Recordset out({L("RequestNum"), L("RequestDate"), L("Specimen"), L("FinalReport"), L("OrganismCode"), L("Organism"), L("GramClass")});
               for (const Culture& k : isolates)
                   out.appendRow({k.requestNum, k.requestDate, k.specimen, k.finalReport, k.organismCode, name(k), gram(k)});
               return out;
           }});

    // The antibiogram of a period (start, end, organism, specimen): the
    // isolates whose final report reads the organism and whose specimen
    // reads the specimen (an empty text: every one), and per antibiotic the
    // isolates tested, the S, I and R readings and the per cent susceptible.
    // Every active antibiotic is listed, and any other one that was read.
    // No rows when no isolate matches. Columns: Antibiotic, GramClass,
    // Tested, Susceptible, Intermediate, Resistant, PercentSusceptible,
    // Isolates.
    r.add({QStringLiteral("LABORATORY.Lab_Report_Antibiogram"), 2, 4, false, [](Connection& c, const ProcArgs& a) {
               Recordset out({L("Antibiotic"), L("GramClass"), L("Tested"), L("Susceptible"), L("Intermediate"), L("Resistant"),
                              L("PercentSusceptible"), L("Isolates")});
               const QString organism = key(a.text(2));
               const QString specimen = key(a.text(3));
               struct Counts {
                   qint64 s = 0, i = 0, r = 0;
               };
               QHash<QString, Counts> counts;
               qint64 isolates = 0;
               for (const Culture& k : cultures(c, reportPeriodOf(a, 0, 1))) {
                   if (k.organismCode.isEmpty())
                       continue;
                   if (!organism.isEmpty() && key(k.finalReport) != organism)
                       continue;
                   if (!specimen.isEmpty() && key(k.specimen) != specimen)
                       continue;
                   ++isolates;
                   for (const Reading& rd : k.readings) {
                       Counts& n = counts[key(rd.antibioticCode)];
                       if (rd.reading == QLatin1String("S"))
                           ++n.s;
                       else if (rd.reading == QLatin1String("I"))
                           ++n.i;
                       else if (rd.reading == QLatin1String("R"))
                           ++n.r;
                   }
               }
               if (isolates == 0)
                   return out;
               for (const Antibiotic& ab : antibiotics(c)) {
                   const auto it = counts.constFind(key(ab.code));
                   if (it == counts.constEnd() && !ab.active)
                       continue;
                   const Counts n = it == counts.constEnd() ? Counts() : *it;
                   const qint64 tested = n.s + n.i + n.r;
                   out.appendRow({ab.name, ab.gram, tested, n.s, n.i, n.r, percentSusceptible(n.s, tested), isolates});
               }
               return out;
           }});
}

} // namespace lab::databases
