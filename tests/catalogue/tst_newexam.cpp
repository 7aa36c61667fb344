// A new exam from the exam master to the counter: added under the next code,
// reached again (at once, or later by its code through the search dialog),
// named, priced and made active, then found and charged by the cash
// assessment of a walk-in.
#include "catalogue/frmbuildlabexams.h"
#include "catalogue/searchkinds.h"
#include "charging/cash/frmassessmententry.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "suite/codesearch_component.h"
#include "suite/examsearch.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

// Drives the exam master window and the cash assessment window as a user would, with scripted
// prompts and a handler for the search dialog. Each data row starts from a fresh database and a
// rebuilt modMain() session, which both windows work on. The two rows differ only in how exam 104
// is reached before editing, then share the same steps. The counter must show the name and rate
// typed in the first window, so the stored record is what links the two halves.
QString L(const char* s) { return QString::fromLatin1(s); }

// Other tests here count 19:00 to 05:59 and all of Sunday as surcharge time, so another hour or
// date could raise the charged 450.00.
const QDateTime kNow(QDate(2026, 12, 11), QTime(10, 0));  // a Friday morning: no surcharge

// Answers the exam-search dialog as a user does: Enter on the code typed,
// which the dialog lists first and selects. Keeps what each dialog listed.
class EnterInSearch {
public:
    // One entry per search dialog, an empty string when it listed nothing. Comparing with a
    // one-item list therefore also proves that the dialog opened exactly once.
    QStringList firstRows;
    ui::ScopedModalHandler handler{[this](QWidget* w) {
        auto* d = qobject_cast<suite::frmExamSearch*>(w);
        // Any other modal window is left unhandled here.
        if (!d)
            return 0;
        firstRows << (d->grdList->rowCount() > 0 ? d->grdList->item(0, 0)->text() : QString());
        QTest::keyClick(d->txtSearch, Qt::Key_Return);
        return d->result();
    }};
};

void retype(QLineEdit* box, const QString& text)
{
    // keyClicks adds to what the box holds, so the old text has to go first.
    box->clear();
    QTest::keyClicks(box, text);
}

} // namespace

class TestNewExam : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

private slots:
    void initTestCase() { registerCatalogueSearchKinds(); }
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        c().pinClock(kNow);
        m_db->loadDemo();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        m.CurrentUser = user;
        m.ExamSearch = std::make_shared<suite::clslabexams>();
        auto codes = std::make_shared<suite::clsCodeSearch>();
        codes->Connection = m_db->connection();
        m.CodeSearch = codes;
        m.SupervisorCheck = std::make_shared<test::FakeSupervisorCheck>();
        m.AllowWalkIn = true;
    }
    void cleanup()
    {
        // The session shares the database's connection, so it lets go before the database is
        // destroyed.
        resetModMain();
        m_db.reset();
    }

    void addedNamedPricedAndCharged_data()
    {
        QTest::addColumn<bool>("pickedLater");
        QTest::newRow("open after the add") << false;
        QTest::newRow("picked by its code later") << true;
    }
    void addedNamedPricedAndCharged()
    {
        QFETCH(bool, pickedLater);
        ui::ScopedScriptedPrompts prompts;
        // Borrowed from existing exam 22, so the new exam gets a section that is already in use.
        const QString section = c().scalar(L("SELECT SectionID FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = '22'")).toString().trimmed();
        {
            frmBuildLabExams w;
            // The click runs the whole add before it returns, so the answer must be queued
            // beforehand.
            prompts->answer(ui::Answer::Yes);
            w.cmdAdd->click();
            QCOMPARE(prompts->texts(),
                     (QStringList{L("Are you sure you want to add new exam?"), L("New exam successfully added!")}));
            QCOMPARE(c().scalar(L("SELECT COALESCE(LabExam, '') FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = '104'")).toString(), QString());
            if (pickedLater) {
                // Left unnamed, then found by its code: Enter in the code box,
                // Enter in the search dialog.
                w.cmdCancel->click();
                EnterInSearch search;
                // These keys are added to the box's text, so this relies on Cancel having left it
                // empty.
                QTest::keyClicks(w.txtExamID, L("104"));
                QTest::keyClick(w.txtExamID, Qt::Key_Return);
                QCOMPARE(search.firstRows, QStringList{L("104")});
                QCOMPARE(w.txtExamID->text(), L("104"));
                QVERIFY(w.cmdEdit->isEnabled());
                w.cmdEdit->click();
            }
            // Both routes meet here, with 104 open for editing.
            QCOMPARE(w.txtExamID->text(), L("104"));
            QVERIFY(w.fraProperties->isEnabled() && w.cmdSave->isEnabled());

            retype(w.txtExamName, L("SERUM ZINC"));
            retype(w.txtShortName, L("SERUM ZINC"));
            retype(w.txtSectionId, section);
            // Every rate gets the same figure, so the price expected at the counter does not
            // depend on which rate it picks.
            for (QLineEdit* rate : w.txtRate)
                retype(rate, L("450.00"));
            w.cboMedType->setCurrentIndex(2);
            // A click toggles the box, so this relies on a new exam starting inactive; the Status
            // = 'A' check below confirms it.
            w.chkActive->click();
            QVERIFY(w.optClass[0]->isChecked());  // Charging
            // Drops the texts of the add, so the next comparison sees only those of the save.
            prompts->clear();
            prompts->answer(ui::Answer::Yes);
            w.cmdSave->click();
            QCOMPARE(prompts->texts(), (QStringList{L("Are you sure you want to save?"), L("Changes successfully saved!")}));
        }
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbCoLabExam"), L("LabExamID = '104' AND LabExam = 'SERUM ZINC' AND Status = 'A'")), 1);

        // The walk-in counter finds it by its code and charges its rate.
        prompts->clear();
        frmAssessmentEntry counter;
        counter.optPatientType[0]->click();
        counter.txtLName->setText(L("W7"));
        counter.LookUpPatient();
        counter.EnableEntry();
        {
            EnterInSearch search;
            const int row = counter.grdInput->Rows() - 1;
            counter.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
            counter.grdInput->userSetText(row, frmAssessmentEntry::ColCode, L("104"));
            // The code cell is made current again so that Enter (key 13) lands on it.
            counter.grdInput->setCurrentCellRC(row, frmAssessmentEntry::ColCode);
            counter.grdInput->userKey(13);
            QCOMPARE(search.firstRows, QStringList{L("104")});
        }
        QCOMPARE(counter.Entry.lines.size(), 1);
        QCOMPARE(counter.Entry.lines.first().exam, L("SERUM ZINC"));
        QCOMPARE(counter.Entry.lines.first().itemPrice, Money::fromCents(45000));
        counter.cmdRequestEntry[0]->click();
        // On a failure the prompts' texts are printed, as they may tell why no number was given.
        QVERIFY2(!counter.RefNum.isEmpty(), qPrintable(prompts->texts().join(L(" / "))));
        // 'LB' marks the item's own row; a reader's fee would be a separate row under the reader's
        // revenue code.
        const Recordset charged =
            c().query(L("SELECT ItemID, Amount FROM BILLING..tbCashAssessment WHERE RefNum = ? AND RevenueID = 'LB'"), {counter.RefNum});
        QCOMPARE(charged.rowCount(), 1);
        QCOMPARE(charged.first().text(L("ItemID")), L("104"));
        // One unit at 450.00 gives 45000 cents, with no surcharge added.
        QCOMPARE(charged.first().money(L("Amount")), Money::fromCents(45000));
    }
};

LAB_TEST_MAIN(TestNewExam)
#include "tst_newexam.moc"
