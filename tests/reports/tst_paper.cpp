// Print-outs on the paper the workstation sets: every template lies inside
// a Letter sheet (only a result sheet may keep the A4 its template names),
// the list of finished results printed on Letter, the LRA summaries' total
// on one line with its figures, and the Daily Transactions Report saying a
// charge slip's heading on every page its lines go on to.
#include "databases/databases.h"
#include "formats/sampleprintouts.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QDir>

using namespace lab;

namespace {
const QString kReports = QStringLiteral(LAB_SOURCE_REPORTS_DIR);
const QString kName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
const QString kAddress = QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY");
const QSizeF kLetter(215.9, 279.4);

bool inside(QSizeF page, QSizeF sheet)
{
    const auto fits = [](QSizeF a, QSizeF b) { return a.width() <= b.width() + 0.01 && a.height() <= b.height() + 0.01; };
    return fits(page, sheet) || fits(page, sheet.transposed());
}

// The paper set while it lives, in place of the settings'.
struct OnPaper {
    explicit OnPaper(const QString& paper) { reporting::setPaperSize(paper); }
    ~OnPaper() { reporting::setPaperSize(QString()); }
};
} // namespace

class TestPaper : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    db::Connection& c() { return m_db->conn(); }

    std::shared_ptr<const reporting::RenderedReport> render(const QString& file, const QVariantList& values)
    {
        return test::renderTemplate(c(), kReports, file, QStringLiteral("Laboratory"), values);
    }

private slots:
    // The demo hospital with its past year of work.
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        databases::loadDemoHistory(c());
    }
    void cleanupTestCase() { m_db.reset(); }

    void everyTemplateFitsLetter_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(kReports).entryList({QStringLiteral("*.rpt"), QStringLiteral("*.RPT")}, QDir::Files);
        QVERIFY(files.contains(QStringLiteral("FinishedResults.RPT")));
        for (const QString& f : files)
            QTest::newRow(qPrintable(f)) << f;
    }
    // With Letter set, a template prints on Letter or on a paper of its own
    // inside a Letter sheet, with every item inside its page's body; a
    // result sheet alone may name a paper larger than that (A4).
    void everyTemplateFitsLetter()
    {
        QFETCH(QString, file);
        OnPaper letter(QStringLiteral("Letter"));
        const auto t = reporting::Template::load(QDir(kReports).filePath(file));
        if (!formats::isResultSheetTemplate(file))
            QVERIFY2(inside(t->pageSize, kLetter), qPrintable(QStringLiteral("%1 names %2").arg(file, t->ownPaper)));
        if (t->ownPaper.isEmpty())
            QVERIFY(inside(t->pageSize, kLetter) && inside(kLetter, t->pageSize));
        QCOMPARE(reporting::itemsPastBody(*t).join(QLatin1Char('\n')), QString());
    }

    // A list (here with a deleted result whose reason runs long) printed on
    // Letter landscape: every column, total and page number on the sheet.
    void finishedResultsOnLetter()
    {
        const db::Recordset line = c().query(QStringLiteral(
            "SELECT RequestNum, RefNum, HospNum, LabExamID FROM LABORATORY..tbLabLogBook WHERE ResultDate >= ? ORDER BY RequestNum LIMIT 1"),
            {QDateTime(QDate(2026, 11, 1), QTime(0, 0))});
        QVERIFY(!line.isEmpty());
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabDeletedResults (RequestNum, Remarks, HospNum, DeletedBy, LabExamID, RefNum, DeletedDate) "
                                   "VALUES (?, ?, ?, '1001', ?, ?, ?)"),
                    {line.first().value(QStringLiteral("RequestNum")),
                     QStringLiteral("RESULT ENTERED ON THE WRONG PATIENT; THE SPECIMEN WAS RELABELLED AND THE EXAM REPEATED ON THE SAME DAY"),
                     line.first().text(QStringLiteral("HospNum")), line.first().text(QStringLiteral("LabExamID")),
                     line.first().text(QStringLiteral("RefNum")), QDateTime(QDate(2026, 11, 20), QTime(14, 5))});
        OnPaper letter(QStringLiteral("Letter"));
        const auto r = render(QStringLiteral("FinishedResults.RPT"), {QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"), kName, kAddress});
        QCOMPARE(r->pageSize, kLetter.transposed());
        QVERIFY(r->pageCount() > 1);
        QVERIFY(r->rowCount > 1);
        QCOMPARE(reporting::layoutProblems(*r).join(QLatin1Char('\n')), QString());
        for (int p = 0; p < r->pageCount(); ++p)
            for (const reporting::Primitive& item : r->pages[size_t(p)].items)
                QVERIFY2(item.rect.left() >= 0 && item.rect.top() >= 0 && item.rect.right() <= r->pageSize.width() &&
                             item.rect.bottom() <= r->pageSize.height(),
                         qPrintable(QStringLiteral("page %1: \"%2\" at %3 mm").arg(p + 1).arg(item.text).arg(item.rect.right())));
    }

    void lraSummaryTotalOnItsLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("in-patients") << QStringLiteral("LRA_Logbook_SummaryIn.RPT");
        QTest::newRow("out-patients") << QStringLiteral("LRA_Logbook_SummaryOut.RPT");
    }
    // "Total of the period" stands on the line of the figures it names.
    void lraSummaryTotalOnItsLine()
    {
        QFETCH(QString, file);
        const auto r = render(file, {kAddress, QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026")});
        QVERIFY(r->rowCount > 0);
        const auto& items = r->pages.back().items;
        const auto label = std::find_if(items.begin(), items.end(), [](const reporting::Primitive& p) { return p.text == QLatin1String("Total of the period"); });
        QVERIFY(label != items.end());
        int figures = 0;
        for (const reporting::Primitive& p : items) {
            if (p.kind != reporting::Primitive::Kind::Text || p.rect.left() <= label->rect.right() || p.rect.bottom() <= label->rect.top() ||
                p.rect.top() >= label->rect.bottom())
                continue;
            QVERIFY2(qAbs(p.rect.center().y() - label->rect.center().y()) < 0.05,
                     qPrintable(QStringLiteral("\"%1\" %2 mm below the total's label").arg(p.text).arg(p.rect.center().y() - label->rect.center().y())));
            ++figures;
        }
        QCOMPARE(figures, 5);
    }

    // A charge slip whose lines go on to the next page is named again there
    // above them, under the date's heading.
    void dailyReportSlipHeadingOnEveryPage()
    {
        const auto r = render(QStringLiteral("DailyReport.RPT"),
                              {QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"), QStringLiteral("3"), kName, kAddress, QString()});
        int slipPage = -1, continued = 0;
        for (const reporting::BandRecord& b : r->bands) {
            if (b.depth > 0)
                continue;
            if (b.kind == reporting::BandKind::GroupHeader && b.group == QLatin1String("Slip"))
                slipPage = b.page;
            if (b.kind == reporting::BandKind::GroupHeader && b.group == QLatin1String("Slip") && b.repeated)
                ++continued;
            if (b.kind == reporting::BandKind::Detail)
                QVERIFY2(slipPage == b.page, qPrintable(QStringLiteral("page %1 goes on with a slip without its heading").arg(b.page + 1)));
        }
        QVERIFY(continued > 0);
    }
};

LAB_TEST_MAIN(TestPaper)
#include "tst_paper.moc"
