// Save/Next in the cash assessment given by its key while a poll of the
// main window is due and another workstation holds the assessments: the
// poll never starts its wait between Alt+N and the click it gives (Save's
// reads would be refused inside that wait, and the failure escaped the
// command and ended the program); the exams charged are saved.
#include "charging/cash/frmassessmententry.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitbox.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/helddatabase.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace lab;

class TestCashSaveWait : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::QueuedExamSearch> m_exams;
    db::Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        c().pinClock(QDateTime(QDate(2026, 12, 11), QTime(10, 0)));
        m_db->loadDemo();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        modMain().CurrentUser = user;
        m_exams = std::make_shared<test::QueuedExamSearch>();
        modMain().ExamSearch = m_exams;
        modMain().AllowWalkIn = true;
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    void saveNextByItsKeyWithAPollDue()
    {
        ui::ScopedWaitBox waitBox;
        ui::ScopedScriptedPrompts prompts;
        frmAssessmentEntry w;
        w.resize(1340, 700);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.optPatientType[0]->click();
        w.txtLName->setText(QStringLiteral("W7"));
        w.LookUpPatient();
        w.EnableEntry();
        m_exams->pick(1, {QStringLiteral("LabExamID"), QStringLiteral("LabExam")}, {QStringLiteral("22"), QStringLiteral("FASTING BLOOD SUGAR")});
        const int row = w.grdInput->Rows() - 1;
        w.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
        w.grdInput->userSetText(row, frmAssessmentEntry::ColCode, QStringLiteral("22"));
        w.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
        w.grdInput->userKey(13);
        QCOMPARE(w.Entry.lines.size(), 1);

        test::HeldDatabase other(*m_db, c(), 800, "BILLING.db", QStringLiteral("BILLING..tbCashAssessment"));
        QVERIFY(other.held());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_N, Qt::AltModifier);
        // The main window's poll of paid walk-ins, due now.
        try {
            db::Connection::Background poll(c());
            c().scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment"));
        } catch (const db::DbError&) {
            // skipped its turn
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.RefNum.isEmpty() && !ui::commandRunning() && !ui::waitingForStatement(), 15000);
        QCOMPARE(prompts->texts(), QStringList());
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("RefNum = ?"), {w.RefNum}), 1);
        QVERIFY(w.Entry.lines.isEmpty());  // cleared for the next patient
        w.HasSaved = true;
    }
};

LAB_TEST_MAIN(TestCashSaveWait)
#include "tst_cashsavewait.moc"
