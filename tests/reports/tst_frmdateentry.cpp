// The report-parameter dialog: its defaults from one reading of the server's
// clock, each set-up, what OK writes from each frame, cancel in every form,
// and the section list when its table cannot be read.
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/frmdateentry.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

using namespace lab;

namespace {

// The pickers with a time are expected to show 14:30:00, so the 45 seconds here make a dialog that
// keeps seconds fail.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30, 45));

// The results every test starts from, so that a test sees what a dialog left alone.
void seedResults()
{
    ModMain& m = modMain();
    // None of these values is one a test expects a dialog to write, so finding one afterwards
    // shows that the field was left alone.
    m.ReportStartDate = QStringLiteral("old start");
    m.ReportEndDate = QStringLiteral("old end");
    m.ReportSection = QStringLiteral("old section");
    m.ReportYear = QStringLiteral("1999");
    m.ReportDivision = QStringLiteral("old division");
    m.ReportSemester = QStringLiteral("9");
}

} // namespace

// The dialog writes its results into the global ModMain, so init and cleanup reset that state
// around every row. ShowModal does not wait for a user here: a ScopedModalHandler receives the
// dialog, sets its pickers, clicks a button and returns, and the test then compares the ModMain
// fields.
class TestFrmDateEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // The codes go in as 2, 1, 3, so only a list sorted by code comes out as Histopath,
        // Microbiology and the empty name.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tblabRFsections (Code, SectionName) VALUES ('2', 'Microbiology'), ('1', 'Histopath'), ('3', NULL)"));
        m_db->conn().pinClock(kNow);
        // The dialog finds the database through this global while it is being constructed, so the
        // connection, the section rows and the pinned clock must be in place before a test creates
        // one.
        modMain().Connection = m_db->connection();
        seedResults();
    }
    void cleanup()
    {
        // The global state is reset first, while the database its connection belongs to still
        // exists.
        resetModMain();
        m_db.reset();
    }

    void loadsEveryPickerFromOneClockReading()
    {
        frmDateEntry d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Date Entry"));
        QCOMPARE(d.lblTitle->text(), QStringLiteral("Report Date"));
        QCOMPARE(d.dtStart->date(), kNow.date());
        QCOMPARE(d.dtEnd->date(), kNow.date());
        const QDateTime minute(kNow.date(), QTime(14, 30));
        QCOMPARE(d.dtStartWithTime->dateTime(), minute);
        QCOMPARE(d.dtEndWithTime->dateTime(), minute);
        QCOMPARE(d.dtWardingDate->date(), kNow.date());
        QCOMPARE(d.dtWardingDateEnd->date(), kNow.date());
        QCOMPARE(d.dtWardingTimeStart->time(), QTime(14, 30));
        QCOMPARE(d.dtWardingTimeEnd->time(), QTime(14, 30));
        QCOMPARE(d.dtYear->date().year(), 2024);
        QCOMPARE(d.cboDivision->currentText(), QStringLiteral("ACP"));
        // The sections in code order, a null name as the empty text, none chosen.
        QCOMPARE(d.cboSection->count(), 3);
        QCOMPARE(d.cboSection->itemText(0), QStringLiteral("Histopath"));
        QCOMPARE(d.cboSection->itemText(1), QStringLiteral("Microbiology"));
        QCOMPARE(d.cboSection->itemText(2), QString());
        QCOMPARE(d.cboSection->currentIndex(), -1);
        // The dialog is not shown in this test, so isVisible would be false for every widget;
        // isHidden tells which ones were hidden explicitly.
        QVERIFY(!d.fraNoTime->isHidden());
        QVERIFY(d.fraWithTime->isHidden() && d.frmWarding->isHidden() && d.fraYear->isHidden());
        QVERIFY(d.cboSection->isHidden() && d.cboDiv->isHidden() && d.cboSemester->isHidden() && d.chkAllData->isHidden());
    }

    // OK in the date range hands the dates over as MM/dd/yyyy, whatever the
    // order, and the section list's text whether it is shown or not.
    void dateRangeOk_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<bool>("sectionsReadable");
        QTest::addColumn<int>("pick");  // the section chosen; -1 for none
        // The text expected in ReportSection. With a readable table nothing is preselected, so an
        // untouched list gives an empty text; without it the dialog falls back to a list of two
        // that starts on its first entry, Histopath.
        QTest::addColumn<QString>("section");
        QTest::newRow("no list, sections read") << int(DateEntrySetup::DateRange) << true << -1 << QString();
        QTest::newRow("no list, sections unreadable") << int(DateEntrySetup::DateRange) << false << -1 << QStringLiteral("Histopath");
        QTest::newRow("with list, picked") << int(DateEntrySetup::DateRangeWithSection) << true << 1 << QStringLiteral("Microbiology");
        QTest::newRow("with list, unreadable, untouched") << int(DateEntrySetup::DateRangeWithSection) << false << -1 << QStringLiteral("Histopath");
        QTest::newRow("with division list") << int(DateEntrySetup::DateRangeWithDivision) << true << -1 << QString();
        QTest::newRow("end date locked") << int(DateEntrySetup::EndDateLocked) << true << -1 << QString();
    }
    void dateRangeOk()
    {
        QFETCH(int, setup);
        QFETCH(bool, sectionsReadable);
        QFETCH(int, pick);
        QFETCH(QString, section);
        // The list is filled in the constructor, so the table has to be gone before the dialog is
        // created.
        if (!sectionsReadable)
            m_db->conn().execute(QStringLiteral("DROP TABLE Laboratory..tblabRFsections"));
        frmDateEntry d;
        d.lblTitle->setText(QStringLiteral("Some Report"));
        d.SetUp(DateEntrySetup(setup));
        if (!sectionsReadable) {
            QCOMPARE(d.cboSection->count(), 2);
            QCOMPARE(d.cboSection->itemText(1), QStringLiteral("Microbiology"));
        }
        QCOMPARE(d.dtEnd->isEnabled(), setup != int(DateEntrySetup::EndDateLocked));
        QCOMPARE(d.cboSection->isHidden(), setup != int(DateEntrySetup::DateRangeWithSection));
        QCOMPARE(d.cboDiv->isHidden(), setup != int(DateEntrySetup::DateRangeWithDivision));
        int answer = -1;
        {
            // Runs inside ShowModal in place of the user. The handler is installed only within
            // this block, so it is gone before the results are checked.
            ui::ScopedModalHandler h([&](QWidget* w) {
                auto* dlg = qobject_cast<frmDateEntry*>(w);
                dlg->dtStart->setDate(QDate(2024, 12, 31));  // after the end: handed over as it is
                // A locked end date keeps its default, the pinned day, which is why that row
                // expects 03/05/2024 and the others 01/02/2024.
                if (dlg->dtEnd->isEnabled())
                    dlg->dtEnd->setDate(QDate(2024, 1, 2));
                // Picked in every row, even where the list is hidden, so the check below can tell
                // that OK in the date range leaves ReportDivision at its old value.
                dlg->cboDiv->setCurrentIndex(2);
                if (pick >= 0)
                    dlg->cboSection->setCurrentIndex(pick);
                dlg->cmdDate_0->click();
                return dlg->result();
            });
            answer = d.ShowModal();
        }
        QCOMPARE(answer, int(QDialog::Accepted));
        const ModMain& m = modMain();
        QCOMPARE(m.ReportStartDate, QStringLiteral("12/31/2024"));
        QCOMPARE(m.ReportEndDate, setup == int(DateEntrySetup::EndDateLocked) ? QStringLiteral("03/05/2024") : QStringLiteral("01/02/2024"));
        QCOMPARE(m.ReportSection, section);
        // The other results keep their values (the division list is not read).
        QCOMPARE(m.ReportYear, QStringLiteral("1999"));
        QCOMPARE(m.ReportDivision, QStringLiteral("old division"));
        QCOMPARE(m.ReportSemester, QStringLiteral("9"));
    }

    // Cancel, Esc and the close box all leave "CANCEL" and touch nothing else.
    void cancelInEveryForm_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelInEveryForm()
    {
        QFETCH(int, how);
        frmDateEntry d;
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* dlg = qobject_cast<frmDateEntry*>(w);
            // Changes a picker first, so a cancel that still handed over its date would leave
            // 01/01/2020 instead of CANCEL.
            dlg->dtStart->setDate(QDate(2020, 1, 1));
            // QDialog turns a close into a reject only while it is visible, so without this the
            // close box row would not go through the cancel path.
            dlg->show();
            if (how == 0)
                dlg->cmdDate_1->click();
            else if (how == 1)
                QTest::keyClick(dlg, Qt::Key_Escape);
            else
                dlg->close();
            return dlg->result();
        });
        QCOMPARE(d.ShowModal(), int(QDialog::Rejected));
        const ModMain& m = modMain();
        // The cancel mark takes the place of the start date alone; the end date and the other
        // results keep their seeds, so they say nothing about a cancel.
        QCOMPARE(m.ReportStartDate, QStringLiteral("CANCEL"));
        QCOMPARE(m.ReportEndDate, QStringLiteral("old end"));
        QCOMPARE(m.ReportSection, QStringLiteral("old section"));
        QCOMPARE(m.ReportYear, QStringLiteral("1999"));
        QCOMPARE(m.ReportDivision, QStringLiteral("old division"));
        QCOMPARE(m.ReportSemester, QStringLiteral("9"));
    }

    // The year frame: a cancel mark of an earlier dialog does not survive OK;
    // the division is written even where its list is hidden; a semester not
    // chosen is "0".
    void yearFrameOk_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<int>("semesterPick");
        QTest::addColumn<QString>("division");
        QTest::addColumn<QString>("semester");
        QTest::addColumn<QString>("label5");
        // Semester 9 is the value from seedResults, so these two rows expect the field not to be
        // written. The semester set-up writes the chosen index plus one: -1 gives 0 and 1 gives 2.
        QTest::newRow("year and division") << int(DateEntrySetup::YearAndDivision) << -1 << "HTM" << "9" << "Division Code";
        QTest::newRow("year only") << int(DateEntrySetup::YearOnly) << -1 << "ACP" << "9" << "Division Code";
        QTest::newRow("semester not chosen") << int(DateEntrySetup::YearAndSemester) << -1 << "ACP" << "0" << "Semester";
        QTest::newRow("2nd semester") << int(DateEntrySetup::YearAndSemester) << 1 << "ACP" << "2" << "Semester";
    }
    void yearFrameOk()
    {
        QFETCH(int, setup);
        QFETCH(int, semesterPick);
        QFETCH(QString, division);
        QFETCH(QString, semester);
        QFETCH(QString, label5);
        {
            // Leaves CANCEL in ReportStartDate through a real cancel. The block destroys this
            // dialog and its handler before the second dialog gets its own.
            frmDateEntry first;
            ui::ScopedModalHandler h([](QWidget* w) { qobject_cast<frmDateEntry*>(w)->cmdDate_1->click(); return 0; });
            first.ShowModal();
        }
        QCOMPARE(modMain().ReportStartDate, QStringLiteral("CANCEL"));

        frmDateEntry d;
        d.SetUp(DateEntrySetup(setup));
        QVERIFY(!d.fraYear->isHidden());
        QVERIFY(d.fraNoTime->isHidden());
        // The division and semester set-ups share this one label, so its text has to follow the
        // set-up.
        QCOMPARE(d.lblEntry_5->text(), label5);
        QCOMPARE(d.cboSemester->isHidden(), setup != int(DateEntrySetup::YearAndSemester));
        if (setup == int(DateEntrySetup::YearAndSemester))
            QCOMPARE(d.cboSemester->geometry().topLeft(), QPoint(ui_twips(1470), ui_twips(690)));
        if (setup == int(DateEntrySetup::YearOnly))
            QVERIFY(d.cboDivision->isHidden() && d.lblEntry_5->isHidden());
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* dlg = qobject_cast<frmDateEntry*>(w);
            dlg->dtYear->setDate(QDate(2023, 6, 1));
            // Index 1 is HTM. Where the list is hidden it stays on its default, ACP, and that is
            // the division those rows expect to be written.
            if (!dlg->cboDivision->isHidden())
                dlg->cboDivision->setCurrentIndex(1);
            if (semesterPick >= 0)
                dlg->cboSemester->setCurrentIndex(semesterPick);
            dlg->cmdDate_0->click();
            return dlg->result();
        });
        QCOMPARE(d.ShowModal(), int(QDialog::Accepted));
        const ModMain& m = modMain();
        // OK in the year frame empties the start date instead of filling it. That removes CANCEL,
        // while the end date is not touched and still reads "old end".
        QCOMPARE(m.ReportStartDate, QString());
        QCOMPARE(m.ReportEndDate, QStringLiteral("old end"));
        QCOMPARE(m.ReportYear, QStringLiteral("2023"));
        QCOMPARE(m.ReportDivision, division);
        QCOMPARE(m.ReportSemester, semester);
        QCOMPARE(m.ReportSection, QStringLiteral("old section"));
    }

    // The two frames no launcher selects carry the time as " hh:mm AM/PM".
    void timeFramesOk()
    {
        {
            frmDateEntry d;
            d.SetUp(DateEntrySetup::DateAndTimeRange);
            ui::ScopedModalHandler h([](QWidget* w) {
                auto* dlg = qobject_cast<frmDateEntry*>(w);
                // Only the start is changed, to 07:05 on 4 March; the end keeps the pinned 14:30
                // and comes out as 02:30 PM on 5 March.
                dlg->dtStartWithTime->setDateTime(QDateTime(QDate(2024, 3, 4), QTime(7, 5)));
                dlg->cmdDate_0->click();
                return 1;
            });
            d.ShowModal();
            QCOMPARE(modMain().ReportStartDate, QStringLiteral("03/04/2024 07:05 AM"));
            QCOMPARE(modMain().ReportEndDate, QStringLiteral("03/05/2024 02:30 PM"));
            QCOMPARE(modMain().ReportDivision, QStringLiteral("ACP"));  // its list is not hidden
            QCOMPARE(modMain().ReportSection, QStringLiteral("old section"));
        }
        {
            frmDateEntry d;
            d.SetUp(DateEntrySetup::WardingPeriod);
            ui::ScopedModalHandler h([](QWidget* w) {
                auto* dlg = qobject_cast<frmDateEntry*>(w);
                dlg->dtWardingDateEnd->setDate(QDate(2024, 3, 6));
                // A quarter past midnight tests the edge of the 12-hour form: 00:15 is written as
                // 12:15 AM, joined to the day from the separate date picker.
                dlg->dtWardingTimeEnd->setTime(QTime(0, 15));
                dlg->cmdDate_0->click();
                return 1;
            });
            d.ShowModal();
            QCOMPARE(modMain().ReportStartDate, QStringLiteral("03/05/2024 02:30 PM"));
            QCOMPARE(modMain().ReportEndDate, QStringLiteral("03/06/2024 12:15 AM"));
        }
    }

    // Without the server's clock the dialog is not shown: the failure is
    // shown and the caller sees a cancelled dialog.
    void unreadableClockEndsAsCancelled()
    {
        // Dropped before the dialog is created, since the constructor reads the clock; the
        // database itself lives on until cleanup.
        modMain().Connection.reset();
        ui::ScopedScriptedPrompts prompts;
        frmDateEntry d;
        QVERIFY(!d.loadError().isEmpty());
        // Stays false only if ShowModal returns without running the handler, that is, without
        // opening the dialog.
        bool shown = false;
        ui::ScopedModalHandler h([&](QWidget*) { shown = true; return 1; });
        QCOMPARE(d.ShowModal(), int(QDialog::Rejected));
        QVERIFY(!shown);
        // One message in all, with the error text the constructor stored: the failure is not
        // reported a second time.
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().text, d.loadError());
        QCOMPARE(modMain().ReportStartDate, QStringLiteral("CANCEL"));
        QCOMPARE(modMain().ReportEndDate, QStringLiteral("old end"));
    }

private:
    static int ui_twips(int t) { return ui::twips(t); }
};

LAB_TEST_MAIN(TestFrmDateEntry)
#include "tst_frmdateentry.moc"
