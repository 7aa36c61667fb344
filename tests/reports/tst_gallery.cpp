// Every print-out of the module read as its reader would, on the demo
// hospital's history: nothing cut by its box (an amount always a whole
// "#,##0.00" figure), no two texts printed into each other, no page of
// totals or a heading alone, no heading at a page's foot, no last row alone
// with the totals when the row before it could have gone with it, no page
// going on with a group without the heading it repeats, nothing drawn
// outside a page's body, no name of the staff list wrapped or shrunk; on
// every paper the gallery prints on, for a month (the yearly pages for the
// year before; no report asked past the month's end) and for this month's
// days (the yearly pages for the year in progress). The income pages say
// what each figure covers and what it leaves out.
#include "databases/databases.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "reports/gallerywalk.h"
#include "reports/launchers.h"
#include "session/modmain.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace lab;

namespace {
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30));

// Every text a print-out shows, its subreports' included.
QStringList textsOf(const reporting::RenderedReport& r)
{
    QStringList out;
    for (const reporting::BandRecord& b : r.bands)
        for (const reporting::Cell& c : b.cells)
            if (!c.text.trimmed().isEmpty())
                out << c.text.simplified();
    return out;
}

Money moneyOf(QString text)
{
    text.remove(QLatin1Char(','));
    bool ok = false;
    const Money m = Money::fromText(text, &ok);
    if (!ok)
        qFatal("not an amount: %s", qPrintable(text));
    return m;
}

// "Net income of <what it covers>: <amount>" and "..., left out: none" or
// "..., left out: N assessment(s), M item(s), <amount>".
const QRegularExpression kNetIncome(QStringLiteral("^Net income of (.+): (\\(?-?[\\d,]+\\.\\d{2}\\)?)$"));
const QRegularExpression kLeftOut(
    QStringLiteral("^Paid assessments not yet taken up, left out: (none|\\d+ assessment\\(s\\), \\d+ item\\(s\\), (-?[\\d,]+\\.\\d{2}))$"));
} // namespace

class TestGallery : public QObject {
    Q_OBJECT

private slots:
    // Each period walks every paper in turn in one process, as ./lab gallery
    // does: every paper is asked the same, so the later papers print the
    // same reports (ALL SECTIONS where the first has them) and their check
    // covers the same pages.
    void everyPrintOutReads_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addRow("November") << QDate(2026, 11, 1) << QDate(2026, 11, 30);
        QTest::addRow("this month's days") << QDate() << QDate();
    }
    void everyPrintOutReads()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        test::TestDatabase db;
        db.conn().pinClock(kNow);
        db.loadDemo();
        databases::loadDemoHistory(db.conn());
        QTemporaryDir direct;
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        // The size of each paper asked for: most print-outs have no page of
        // their own and print on it.
        const auto sizeOf = [](const QString& paper) {
            return reporting::Template::parse(QStringLiteral("<report page=\"%1\"><reportHeader height=\"5\"/></report>").arg(paper).toUtf8(),
                                              QStringLiteral("Paper.rpt"), QString())
                ->pageSize;
        };
        // What each launcher hands its report, paper by paper.
        QHash<QString, QStringList> asked;
        QString paperNow;
        reports::setLaunchObserver([&](const reports::ReportCalls& calls) {
            QStringList values;
            for (const QVariant& v : calls.values)
                values << v.toString();
            for (const reports::SubReportCall& sub : calls.subreports)
                for (const QVariant& v : sub.values)
                    values << sub.name + QLatin1Char('=') + v.toString();
            asked[paperNow] << calls.templateName + QStringLiteral(": ") + values.join(QStringLiteral(" | "));
        });
        QHash<QString, int> onPaper;
        // A figure formatted as money: digits in threes, two decimals, maybe
        // negative or in parentheses; "97,500." or "350.0" is one cut short.
        static const QRegularExpression whole(QStringLiteral("^\\(?-?\\d{1,3}(,\\d{3})*\\.\\d{2}\\)?$"));
        QStringList problems;
        const QStringList staff = reports::staffNames(db.conn());
        const QList<int> printed = reports::walkGalleryPapers(
            db.connection(), {first, last},
            [&](const QString& paper) {  // asked as each paper's walk begins
                paperNow = paper;
                return direct.path();
            },
            [&](const QString& paper, const QString& name, const reporting::RenderedReport& r) {
                const QString where = paper + QLatin1Char('/') + name;
                const QSizeF paperSize = sizeOf(paper);
                onPaper[paper] += r.pageSize == paperSize || r.pageSize == paperSize.transposed() ? 1 : 0;
                for (const QString& p : reporting::layoutProblems(r) + reports::namesNotWhole(r, staff))
                    problems << where + QStringLiteral(": ") + p;
                for (const reporting::BandRecord& b : r.bands)
                    for (const reporting::Cell& c : b.cells)
                        if (c.format == QLatin1String("money") && !c.text.isEmpty() && !whole.match(c.text.trimmed()).hasMatch())
                            problems << QStringLiteral("%1: page %2: amount \"%3\"").arg(where).arg(b.page + 1).arg(c.text);
            },
            [&](const QString& paper, const QString& name, const QString& error) {
                if (!error.endsWith(QLatin1Char('?')))  // a question the walk answered
                    problems << paper + QLatin1Char('/') + name + QStringLiteral(": ") + error;
            });
        reports::setLaunchObserver({});
        // A whole month's print-outs are asked for that month: no date
        // handed to a report runs past its last day.
        if (last.isValid())
            for (const QString& call : asked.value(reports::galleryPapers().first()))
                for (const QString& value : call.section(QStringLiteral(": "), 1).split(QStringLiteral(" | ")))
                    if (const QDate d = QDate::fromString(value.section(QLatin1Char('='), -1).left(10), QStringLiteral("MM/dd/yyyy"));
                        d.isValid() && d > last)
                        problems << QStringLiteral("%1 runs to %2").arg(call, value);
        resetModMain();
        reporting::setReportsFolder(QString());
        const QStringList papers = reports::galleryPapers();
        QCOMPARE(printed.size(), papers.size());
        for (int i = 0; i < papers.size(); ++i) {
            QVERIFY(printed[i] > 50);
            QVERIFY2(onPaper.value(papers[i]) > printed[i] / 2,
                     qPrintable(QStringLiteral("%1 of %2 on %3").arg(onPaper.value(papers[i])).arg(printed[i]).arg(papers[i])));
            QCOMPARE(printed[i], printed[0]);
            const QStringList mine = asked.value(papers[i]), first = asked.value(papers[0]);
            QCOMPARE(mine.size(), first.size());
            for (int k = 0; k < first.size(); ++k)
                QCOMPARE(papers[i] + QStringLiteral(": ") + mine[k], papers[i] + QStringLiteral(": ") + first[k]);
        }
        QCOMPARE(problems.join(QLatin1Char('\n')), QString());
    }

    // A page of one patient group prints that group's figure alone and
    // names it; every net income says what it covers; the pages that take
    // in cash patients state the paid assessments not yet taken up, and a
    // take-up moves exactly that money into the net income.
    void incomePagesSayWhatTheyCover()
    {
        test::TestDatabase db;
        db.conn().pinClock(kNow);
        db.loadDemo();
        databases::loadDemoHistory(db.conn());
        db::Connection& c = db.conn();
        const db::Recordset exam = c.query(QStringLiteral(
            "SELECT e.LabExamID, e.SectionID, s.LabSection FROM BUILD_FILE..tbCoLabExam e "
            "JOIN BUILD_FILE..tbCoLabSection s ON s.LabSectionID = e.SectionID ORDER BY e.LabExamID LIMIT 1"));
        QVERIFY(!exam.isEmpty());
        const QString examId = exam.first().text(QStringLiteral("LabExamID")).trimmed();
        const QString sectionId = exam.first().text(QStringLiteral("SectionID")).trimmed();
        const QString sectionName = exam.first().text(QStringLiteral("LabSection")).trimmed();
        // A walk-in assessed and paid this morning, not taken up yet.
        const Money paid = Money::fromText(QStringLiteral("1234.50"));
        c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, UserID, TransDate, LineNo, Quantity, "
                                 "HospNum, RefNum, RevenueID, ORNumber, Posted, Status) "
                                 "VALUES ('WALK, IN', ?, ?, '1001', ?, 1, 1, '', 'HA-TEST-1', 'LB', 'OR-TEST-1', 0, '')"),
                  {examId, QVariant::fromValue(paid), kNow.addSecs(-3600)});

        const QDate first = kNow.date(), last = kNow.date();
        const QString hospital = QStringLiteral("SAINT LUKE GENERAL HOSPITAL"), address = QStringLiteral("MANILA");
        struct Page {
            const char* name;
            QString file;
            QVariantList values;
            QString covers;   // what its net income names
            bool oneGroup;    // prints no other group's figure
            bool cash;        // takes in cash patients: states what is not taken up
        };
        const QList<Page> pages{
            {"daily, in-patients", QStringLiteral("DailyReport.RPT"), {first, last, QStringLiteral("0"), hospital, address, QString()},
             QStringLiteral("in-patients"), true, false},
            {"daily, out-patients", QStringLiteral("DailyReport.RPT"), {first, last, QStringLiteral("1"), hospital, address, QString()},
             QStringLiteral("out-patients (with the emergency room)"), true, false},
            {"daily, cash patients", QStringLiteral("DailyReport.RPT"), {first, last, QStringLiteral("2"), hospital, address, QString()},
             QStringLiteral("cash patients"), true, true},
            {"daily, all", QStringLiteral("DailyReport.RPT"), {first, last, QStringLiteral("3"), hospital, address, QString()},
             QStringLiteral("all patient groups"), false, true},
            {"income", QStringLiteral("IncomeReport_Lab.rpt"), {first, last}, QStringLiteral("all sections and patient groups"), false, true},
            {"procedure count", QStringLiteral("ProcedureCount_Lab.rpt"), {first, last}, QStringLiteral("all sections and patient groups"),
             false, true},
            {"income of all sections", QStringLiteral("LabReport_IncomeAllSections.rpt"), {first, last, hospital, address},
             QStringLiteral("all sections and patient groups"), false, true},
            {"income of one section", QStringLiteral("LabReportStatistical_PerSection.rpt"), {first, last, hospital, address, sectionId},
             sectionName + QStringLiteral(", all patient groups"), false, true},
            {"monthly, all sections", QStringLiteral("Monthly_Report.RPT"), {first, last, QStringLiteral("L"), hospital, address, QString()},
             QStringLiteral("all sections, all patient groups"), false, true},
            {"monthly, one section", QStringLiteral("Monthly_Report.RPT"), {first, last, QStringLiteral("L"), hospital, address, sectionId},
             sectionName + QStringLiteral(", all patient groups"), false, true},
            {"monthly summarized", QStringLiteral("Monthly_Report_Summarized.RPT"),
             {first, last, QStringLiteral("L"), hospital, address, QString()}, QStringLiteral("all sections, all patient groups"), false, true},
        };
        const QStringList groupCaptions{QStringLiteral("In-patients"), QStringLiteral("Out-patients (with the emergency room)"),
                                        QStringLiteral("Cash patients")};
        // The net income and the amount left out that a page states.
        const auto read = [&](const Page& p, Money* net, Money* leftOut) {
            const auto r = test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), p.file, QStringLiteral("Laboratory"), p.values);
            const QStringList texts = textsOf(*r);
            int nets = 0, leftOuts = 0;
            for (const QString& t : texts) {
                if (t.contains(QLatin1String("Net income"))) {
                    const QRegularExpressionMatch m = kNetIncome.match(t);
                    QVERIFY2(m.hasMatch() && m.captured(1) == p.covers, qPrintable(QStringLiteral("%1: \"%2\"").arg(QLatin1String(p.name), t)));
                    *net = moneyOf(m.captured(2));
                    ++nets;
                }
                if (t.contains(QLatin1String("not yet taken up"))) {
                    const QRegularExpressionMatch m = kLeftOut.match(t);
                    QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("%1: \"%2\"").arg(QLatin1String(p.name), t)));
                    *leftOut = m.captured(1) == QLatin1String("none") ? Money() : moneyOf(m.captured(2));
                    ++leftOuts;
                }
                if (p.oneGroup)
                    QVERIFY2(!groupCaptions.contains(t), qPrintable(QStringLiteral("%1 prints \"%2\"").arg(QLatin1String(p.name), t)));
            }
            QVERIFY2(nets == 1, p.name);
            QVERIFY2(leftOuts == (p.cash ? 1 : 0), p.name);
            const QStringList problems = reporting::layoutProblems(*r);
            QVERIFY2(problems.isEmpty(), qPrintable(QLatin1String(p.name) + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
        };
        QHash<QString, Money> netBefore, leftBefore;
        for (const Page& p : pages) {
            Money net, leftOut;
            read(p, &net, &leftOut);
            if (QTest::currentTestFailed())
                return;
            if (p.cash)
                QVERIFY2(leftOut >= paid, p.name);
            netBefore.insert(QLatin1String(p.name), net);
            leftBefore.insert(QLatin1String(p.name), leftOut);
        }

        // Taken up by the laboratory: the same money, now counted.
        c.call(QStringLiteral("LABORATORY..Lab_UpdateCashCommunicationFile"), {QStringLiteral("OR-TEST-1")});
        for (const Page& p : pages) {
            if (!p.cash || !p.file.startsWith(QLatin1String("Daily")))
                continue;   // the other income pages read the same money source
            Money net, leftOut;
            read(p, &net, &leftOut);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(net - netBefore.value(QLatin1String(p.name)), paid);
            QCOMPARE(leftBefore.value(QLatin1String(p.name)) - leftOut, paid);
        }
    }
};

LAB_TEST_MAIN(TestGallery)
#include "tst_gallery.moc"
