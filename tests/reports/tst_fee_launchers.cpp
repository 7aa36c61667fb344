// The fee and correction reports printed through their launchers from the
// demo hospital with its history: every value reaches its template in the
// launcher's order, and each print-out has pages, its heading and no message.
#include "databases/databases.h"
#include "launcherfixture.h"
#include "platform/reporting/output.h"
#include "platform/ui/prompt.h"

using namespace lab;

// Qt Test calls initTestCase once and launchers once per row of launchers_data, so the rows all
// print from the same loaded database. A row's print-out travels through the members: print fills
// m_printed and m_lastText, and launchers then checks them.
class TestFeeLaunchers : public QObject {
    Q_OBJECT

    test::LauncherFixture f;
    QStringList m_printed;
    QString m_lastText;
    // Set by launchers before it calls print, because the answer given there to the doctor dialog
    // reads it.
    QString m_doctor;

private slots:
    void initTestCase()
    {
        f.start();
        f.db->loadDemo();
        const QDateTime now(QDate(2024, 3, 5), QTime(10, 0));
        // The clock is pinned again after each load, so the next load and the print-outs start
        // from 10:00 on 5 March 2024 whatever a load does to the clock.
        f.db->conn().pinClock(now);
        databases::loadDemoHistory(f.db->conn());
        f.db->conn().pinClock(now);
        databases::loadDemoReceipts(f.db->conn());
        f.db->conn().pinClock(now);
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
    }
    void cleanupTestCase() { f.stop(); }
    // Runs before every row; print appends to the list, so without this the check for exactly one
    // print-out would also count those of earlier rows.
    void init() { m_printed.clear(); }

    void launchers_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("shows");  // a text the demo's print-out holds
        QTest::addColumn<QString>("doctor");  // typed into the doctor dialog
        QTest::newRow("commission by transaction date") << "PrintDoctorsCommission" << "A" << "DOCTOR'S COMMISSION" << "READER: OCAMPO, CARMELITA" << "";
        QTest::newRow("commission by date of payment") << "PrintDoctorsCommission" << "B" << "Readers' fees by date of payment"
                                                       << "READER: SANTIAGO, REGINA" << "";
        // Doctor 0 stands for all doctors, while the next row types d001 in lower case and still
        // expects D001 in the print-out.
        QTest::newRow("professional fees, all doctors") << "PrintProfessionalFee" << "" << "ALL DOCTORS" << "READER: SANTIAGO, REGINA" << "0";
        QTest::newRow("professional fees, one doctor") << "PrintProfessionalFee" << "" << "SUMMARY OF PROFESSIONAL FEES"
                                                       << "DOCTOR: OCAMPO, CARMELITA (D001)" << "d001";
        QTest::newRow("doctors contribution") << "PrintDoctorsContribution" << "" << "DOCTORS CONTRIBUTION - LABORATORY" << "100.00 %" << "";
        QTest::newRow("readers fee sharing") << "PrintReadersFee" << "" << "READER'S FEE SHARING" << "Total of HISTOPATH" << "";
        QTest::newRow("cancellation") << "PrintCancellationReport" << "" << "CANCELLATION REPORT - LABORATORY" << "WRONG EXAM REQUESTED" << "";
        QTest::newRow("adjustment") << "PrintAdjustmentReport" << "" << "ADJUSTMENT REPORT - LABORATORY" << "CANCELLED" << "";
        QTest::newRow("audit") << "PrintAudit" << "" << "LABORATORY AUDIT REPORT" << "OPENED REPORT Laboratory_Audit.rpt" << "";
    }

    void launchers()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, kind);
        QFETCH(QString, heading);
        QFETCH(QString, shows);
        QFETCH(QString, doctor);
        m_doctor = doctor;
        ui::ScopedScriptedPrompts prompts;
        // An empty kind goes in as an invalid QVariant, not as an empty string, so a launcher
        // without kinds gets no value at all.
        print([&] { reports::runLauncher(launcher, kind.isEmpty() ? QVariant() : QVariant(kind)); });
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(m_printed.size(), 1);
        // The heading may stand in the recorded entry or in the text, where section 0 to 1 takes
        // the first two lines, not just one.
        QVERIFY2(m_printed.first().contains(heading) || m_lastText.section(QLatin1Char('\n'), 0, 1).contains(heading), qPrintable(m_printed.first()));
        QVERIFY2(m_lastText.contains(shows), qPrintable(m_lastText.left(600)));
    }

private:
    template <class F>
    void print(F&& run)
    {
        test::ViewerPrints v;
        // Only frmDoctorDate is answered here; any other window gets the empty optional, meaning
        // no answer from this test. The result is read after the click, since the click is what
        // sets it.
        v.answer = [this](QWidget* w) -> std::optional<int> {
            if (auto* d = qobject_cast<frmDoctorDate*>(w)) {
                d->dtStart->setDate(QDate(2024, 1, 1));
                d->dtEnd->setDate(QDate(2024, 3, 5));
                d->txtDoctorID->setText(m_doctor);
                d->cmdDate_0->click();
                return d->result();
            }
            return std::nullopt;
        };
        v.run(f.db->conn(), QDate(2024, 1, 1), QDate(2024, 3, 5), run);
        m_printed << v.printed;
        m_lastText = v.lastText;
    }
};

LAB_TEST_MAIN(TestFeeLaunchers)
#include "tst_fee_launchers.moc"
