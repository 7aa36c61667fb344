// The two logbooks of the patient result inquiry, rendered from the demo
// hospital (golden files): one patient's laboratory requests in a period,
// and the crossmatch entry of one request line.
#include "session/modmain.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;

namespace {
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));
const QString kGolden = QStringLiteral(LAB_RESULTS_TEST_DIR "/golden");
} // namespace

class TestResultLogbooks : public QObject {
    Q_OBJECT

private slots:
    void logbooks()
    {
        test::TestDatabase db;
        db.conn().pinClock(kNow);
        db.loadDemo();
        const auto perPatient = test::renderTemplate(db.conn(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("LRA_Logbook_PerPatient.RPT"),
                                                     QStringLiteral("LABORATORY"),
                                                     {QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY"), QStringLiteral("100245"),
                                                      QStringLiteral("12/10/2026"), QStringLiteral("12/12/2026")});
        test::compareGolden(kGolden, QStringLiteral("LRA_Logbook_PerPatient.txt"), reporting::toText(*perPatient));

        const QString crossmatch = db.conn().scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE ItemID = '92'")).toString();
        const auto xm = test::renderTemplate(db.conn(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("Lab_LogbookCrossmatch.RPT"),
                                             QStringLiteral("LABORATORY"), {crossmatch, QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY")});
        test::compareGolden(kGolden, QStringLiteral("Lab_LogbookCrossmatch.txt"), reporting::toText(*xm));
    }
};

LAB_TEST_MAIN(TestResultLogbooks)
#include "tst_resultlogbooks.moc"
