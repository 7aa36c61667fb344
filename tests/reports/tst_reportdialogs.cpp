// The doctor and date dialog, the section picker, the daily-report dialog
// and the spare viewer window, driven through their controls.
#include "launcherfixture.h"
#include "platform/reporting/reportview.h"
#include "platform/ui/prompt.h"

#include <QCloseEvent>

using namespace lab;
using namespace lab::test;

// Plays the user on each dialog's own widgets, then reads back what the dialog left in modMain(),
// which dialogs and tests share. init() starts the fixture and puts marker texts in the two report
// dates, so a test can tell a field that was written from one left alone. Modal dialogs run under
// a ScopedModalHandler, which must be in place before the modal call because it works the controls
// while that call is in progress. Questions go to ScopedScriptedPrompts in the same way, with the
// answer queued before the click that asks.
class TestReportDialogs : public QObject {
    Q_OBJECT

    LauncherFixture f;

    // Runs a doctor dialog with the given actions inside it; answers the modal result.
    int showDoctorDate(frmDoctorDate& d, const std::function<void(frmDoctorDate&)>& act)
    {
        // The handler runs the actions in the middle of ShowModal() and hands back the result the
        // buttons set. It may capture act and d by reference because it dies with this function. A
        // check that fails inside act leaves act alone, so the checks after the dialog still run.
        ui::ScopedModalHandler h([&](QWidget*) {
            act(d);
            return d.result();
        });
        return d.ShowModal();
    }

private slots:
    void init()
    {
        f.start();
        // Neither text looks like a date or like "CANCEL", so finding "old end" afterwards shows
        // that the dialog did not touch the end date.
        modMain().ReportStartDate = QStringLiteral("old start");
        modMain().ReportEndDate = QStringLiteral("old end");
    }
    void cleanup() { f.stop(); }

    // --- frmDoctorDate ------------------------------------------------------

    void doctorDateLoads()
    {
        frmDoctorDate d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Doctor Report"));
        QCOMPARE(d.lblTitle->text(), QStringLiteral("Report Date"));
        QCOMPARE(d.lblDiv->text(), QStringLiteral("Doctor Code "));
        // The expected day is fixed, so the dialog must start from the fixture's day and not from
        // the clock of the machine running the test.
        QCOMPARE(d.dtStart->date(), QDate(2024, 3, 5));
        QCOMPARE(d.dtEnd->date(), QDate(2024, 3, 5));
        QVERIFY(d.txtDoctorID->text().isEmpty() && d.txtDoctorName->text().isEmpty());
        QVERIFY(d.DoctorID().isEmpty());
    }

    // "0" and Enter: all doctors, no search, the name box untouched.
    void zeroIsAllDoctors()
    {
        frmDoctorDate d;
        showDoctorDate(d, [](frmDoctorDate& w) {
            // Shown here so that the isVisible() check after Enter really tells whether the key
            // closed the dialog.
            w.show();
            w.txtDoctorID->setText(QStringLiteral("0"));
            QTest::keyClick(w.txtDoctorID, Qt::Key_Return);
            QVERIFY(w.isVisible());  // Enter looks up; it does not close the dialog
            w.cmdDate_0->click();
        });
        QCOMPARE(d.DoctorID(), QStringLiteral("0"));
        QVERIFY(d.txtDoctorName->text().isEmpty());
        QVERIFY(f.codes->searches.isEmpty());
        // OK stores the dates as month-first text: the 5th of March 2024 becomes "03/05/2024".
        QCOMPARE(modMain().ReportStartDate, QStringLiteral("03/05/2024"));
    }

    // A look-up through "...": the component's code and "LAST,FIRST".
    void lookUpFillsTheBoxes()
    {
        frmDoctorDate d;
        // Blanks and small letters are typed on purpose. The search receives the trimmed "d7", and
        // the box ends up with the "D7" that the search gives back, not with what was typed.
        d.txtDoctorID->setText(QStringLiteral("  d7 "));
        d.cmdDoctor->click();
        QCOMPARE(f.codes->searches, QStringList{QStringLiteral("1:d7")});
        QVERIFY(f.codes->SearchMode);
        QCOMPARE(d.DoctorID(), QStringLiteral("D7"));
        QCOMPARE(d.txtDoctorID->text(), QStringLiteral("D7"));
        QCOMPARE(d.txtDoctorName->text(), QStringLiteral("CRUZ,JUAN"));
    }

    // A search that finds nothing: "Invalid Doctor!" only when cancelled;
    // OK with the unfound code keeps the dialog open; nothing changes.
    void doctorNotFound_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("search cancelled") << true << QStringList{QStringLiteral("Invalid Doctor!")};
        QTest::newRow("nothing found") << false << QStringList{};
    }
    void doctorNotFound()
    {
        QFETCH(bool, cancelled);
        QFETCH(QStringList, messages);
        // With pick off the search finds no doctor, and cancelled tells the two empty endings
        // apart. The first data row expects one message, the second none.
        f.codes->pick = false;
        f.codes->cancelled = cancelled;
        ui::ScopedScriptedPrompts prompts;
        frmDoctorDate d;
        // Starts as true so that a handler stopped early by a failed check also fails the QVERIFY
        // after the dialog.
        bool closedByOk = true;
        showDoctorDate(d, [&](frmDoctorDate& w) {
            w.show();
            w.txtDoctorID->setText(QStringLiteral("X1"));
            w.txtDoctorName->setText(QStringLiteral("KEPT"));
            QTest::keyClick(w.txtDoctorID, Qt::Key_Return);
            // Compared before OK is clicked, because OK searches again and may add to the
            // messages.
            QCOMPARE(prompts->texts(), messages);
            if (cancelled)
                QCOMPARE(prompts->shown().first().title, QStringLiteral("Invalid Code"));
            w.cmdDate_0->click();  // looked up again: still not found, the dialog stays
            // Must be read between the two clicks: the Cancel click that follows closes the dialog
            // and would hide what OK did.
            closedByOk = !w.isVisible();
            w.cmdDate_1->click();
        });
        QVERIFY(!closedByOk);
        QVERIFY(d.DoctorID().isEmpty());
        QCOMPARE(d.txtDoctorID->text(), QStringLiteral("X1"));
        QCOMPARE(d.txtDoctorName->text(), QStringLiteral("KEPT"));
        // This comes from the Cancel click at the end of the handler. The refused OK left the
        // dialog open, so Cancel has the last word on the start date.
        QCOMPARE(modMain().ReportStartDate, QStringLiteral("CANCEL"));
    }

    // A code typed and not looked up is looked up at OK; a code cleared
    // after a look-up prints for all doctors.
    void okLooksUpTheTypedCode()
    {
        frmDoctorDate d;
        showDoctorDate(d, [](frmDoctorDate& w) {
            w.txtDoctorID->setText(QStringLiteral("d9"));
            w.cmdDate_0->click();
        });
        QCOMPARE(d.DoctorID(), QStringLiteral("D9"));
        // A second dialog is used because the first still holds D9, which would blur whether the
        // cleared box was respected.
        frmDoctorDate e;
        showDoctorDate(e, [](frmDoctorDate& w) {
            w.txtDoctorID->setText(QStringLiteral("d9"));
            w.cmdDoctor->click();
            // The text in the box decides, not the doctor found earlier: D9 was looked up, yet
            // after clear() OK leaves DoctorID() empty. All doctors can thus come out as an empty
            // code here or as "0" when a zero was typed.
            w.txtDoctorID->clear();
            w.cmdDate_0->click();
        });
        QVERIFY(e.DoctorID().isEmpty());
    }

    // Cancel, Esc or the close box after a look-up: "CANCEL", end date kept.
    void doctorDateCancel_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void doctorDateCancel()
    {
        QFETCH(int, how);
        frmDoctorDate d;
        // The look-up succeeds before the dialog is left, so the test also shows that a doctor
        // already found does not turn a cancel into an accepted choice.
        showDoctorDate(d, [&](frmDoctorDate& w) {
            w.show();
            w.txtDoctorID->setText(QStringLiteral("d7"));
            w.cmdDoctor->click();
            if (how == 0)
                w.cmdDate_1->click();
            else if (how == 1)
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                w.close();
        });
        QCOMPARE(modMain().ReportStartDate, QStringLiteral("CANCEL"));
        // Still the marker from init(). A cancel is recognised by the start date alone; the end
        // date carries no sign of it.
        QCOMPARE(modMain().ReportEndDate, QStringLiteral("old end"));
    }

    // --- frmGridSelection ---------------------------------------------------

    void gridSelection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("picked");
        QTest::newRow("double-click gives the id") << "double" << "C";
        QTest::newRow("Down-arrow gives the name") << "down" << "CHEMISTRY";
        QTest::newRow("close box gives nothing") << "close" << "SEL";
    }
    void gridSelection()
    {
        QFETCH(QString, how);
        QFETCH(QString, picked);
        frmGridSelection g;
        QCOMPARE(g.windowTitle(), QStringLiteral("Select Laboratory Section"));
        QCOMPARE(g.grdEntries->rowCount(), 2);
        // Column 0 is out of the user's sight, so the test selects row 1 through the visible
        // Section column. The same row gives "C" on a double-click and "CHEMISTRY" on the Down
        // key, both through SelectedSectionCode.
        QVERIFY(g.grdEntries->isColumnHidden(0));
        QCOMPARE(g.grdEntries->horizontalHeaderItem(1)->text(), QStringLiteral("Section"));
        // No row has the number -1, so the comparison at the end fails if the handler never got as
        // far as reading the row.
        int rowAtClose = -1;
        ui::ScopedModalHandler h([&](QWidget*) {
            g.show();
            g.grdEntries->setCurrentCell(1, 1);
            if (how == QLatin1String("double"))
                g.grdEntries_DblClick();
            else if (how == QLatin1String("down"))
                QTest::keyClick(g.grdEntries, Qt::Key_Down);
            else
                g.close();
            rowAtClose = g.grdEntries->currentRow();
            return g.result();
        });
        ui::runModal(&g);
        QCOMPARE(modMain().SelectedSectionCode, picked);
        QCOMPARE(rowAtClose, 1);  // the selection did not move
        QVERIFY(!g.isVisible());
    }

    // --- frmDailyReport -----------------------------------------------------

    void dailyReport_data()
    {
        QTest::addColumn<int>("button");  // -1 Esc, -2 close box
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("IN") << 0 << "03/09/2024" << "03/02/2024" << 0 << "IN-PATIENT TRANSACTIONS";
        QTest::newRow("OUT") << 1 << "03/09/2024" << "03/02/2024" << 1 << "OUT-PATIENT TRANSACTIONS";
        QTest::newRow("CASH") << 2 << "03/09/2024" << "03/02/2024" << 2 << "CASH-PATIENT TRANSACTIONS";
        QTest::newRow("ALL") << 3 << "03/09/2024" << "03/02/2024" << 3 << "ALL-PATIENT TRANSACTIONS";
        // Exit works like the other buttons up to a point: it stores its index 4 as the type and
        // also the end date, but marks the start date "CANCEL" and leaves the title. Esc and the
        // close box write "CANCEL" and nothing else, so the 9 and "old end" survive.
        QTest::newRow("Exit") << 4 << "CANCEL" << "03/02/2024" << 4 << "EARLIER";
        QTest::newRow("Esc") << -1 << "CANCEL" << "old end" << 9 << "EARLIER";
        QTest::newRow("close box") << -2 << "CANCEL" << "old end" << 9 << "EARLIER";
    }
    void dailyReport()
    {
        QFETCH(int, button);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, type);
        QFETCH(QString, title);
        // The buttons store 0 to 4, so a 9 found afterwards means that the dialog did not write
        // the type.
        modMain().DailyReportPatientType = 9;
        modMain().DailyReportTitle = QStringLiteral("EARLIER");
        frmDailyReport d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Daily Transactions Report"));
        QCOMPARE(d.dtpReportDate->date(), QDate(2024, 3, 5));
        ui::ScopedModalHandler h([&](QWidget*) {
            d.show();
            // A start after the end is handed back as it is.
            d.dtpReportDate->setDate(QDate(2024, 3, 9));
            d.dtpReportEndDate->setDate(QDate(2024, 3, 2));
            // Values from 0 up are the number in the button's object name, so 2 clicks
            // cmdOptions_2. The negative values stand for the two ways out that have no button.
            if (button >= 0)
                d.findChild<QPushButton*>(QStringLiteral("cmdOptions_%1").arg(button))->click();
            else if (button == -1)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
            return d.result();
        });
        d.ShowModal();
        QCOMPARE(modMain().ReportStartDate, start);
        QCOMPARE(modMain().ReportEndDate, end);
        QCOMPARE(modMain().DailyReportPatientType, type);
        QCOMPARE(modMain().DailyReportTitle, title);
    }

    // --- l ------------------------------------------------------------------

    void spareViewerAsksBeforeClosing()
    {
        l w;
        QCOMPARE(w.windowTitle(), QStringLiteral("View Report"));
        w.show();
        w.resize(700, 500);
        // The show and resize events have to be delivered before the geometry is compared.
        QCoreApplication::processEvents();
        QCOMPARE(w.CRViewer1->geometry(), QRect(0, 0, w.width(), w.height()));
        ui::ScopedScriptedPrompts prompts;
        // Queued before close(), since the question is asked while close() is still running.
        prompts->answer(ui::Answer::No);
        w.close();
        QVERIFY(w.isVisible());
        const ui::PromptRequest& q = prompts->shown().first();
        QCOMPARE(q.text, QStringLiteral("Are you sure you want to exit?"));
        QCOMPARE(q.title, QStringLiteral("Message"));
        QCOMPARE(q.defaultAnswer, ui::Answer::No);
        QCOMPARE(q.icon, ui::Icon::Question);
        prompts->answer(ui::Answer::Yes);
        w.close();
        QVERIFY(!w.isVisible());
    }

    void spareViewerShowsAReport()
    {
        f.writeStub(QStringLiteral("Spare.rpt"));
        const auto report = reporting::Report::open(QDir(f.reportsDir.path()).filePath(QStringLiteral("Spare.rpt")));
        // Set before render(), because the parameter's text is what the test later looks for among
        // the items of the finished page.
        report->setParameter(QStringLiteral("P1"), QStringLiteral("SPARE VIEWER PAGE"));
        const auto rendered = report->render(f.db->conn());
        l w;
        w.CRViewer1->setReport(rendered);
        w.show();
        QCoreApplication::processEvents();
        QCOMPARE(w.CRViewer1->report(), rendered);
        QCOMPARE(w.CRViewer1->pageCount(), 1);
        // Pages count from 0, so the single page of this report is page 0.
        QCOMPARE(w.CRViewer1->currentPage(), 0);
        QStringList texts;
        // Collects the text of each item on the first page. The contains() below wants one item
        // equal to the whole parameter text, not merely a part of a longer one.
        for (const reporting::Primitive& p : rendered->pages.front().items)
            texts << p.text;
        QVERIFY(texts.contains(QStringLiteral("SPARE VIEWER PAGE")));
        ui::ScopedScriptedPrompts prompts;
        prompts->answer(ui::Answer::Yes);
        w.close();
        QVERIFY(!w.isVisible());
    }

    // The dialogs fit the screen with their commands visible.
    void dialogsFitTheScreen()
    {
        frmDateEntry a;
        frmDoctorDate b;
        frmGridSelection c;
        frmDailyReport d;
        // The list type is spelled out because the four addresses have different types and the
        // compiler could not deduce a common one.
        for (QWidget* w : std::initializer_list<QWidget*>{&a, &b, &c, &d}) {
            // adjustSize() takes the size from the dialog's contents, so the check does not depend
            // on a size left over from construction.
            w->adjustSize();
            QVERIFY2(w->width() <= 1366 && w->height() <= 768, qPrintable(w->objectName()));
        }
    }
};

// The class with Q_OBJECT lives in this .cpp, so its moc output is included after it, where the
// class is complete.
LAB_TEST_MAIN(TestReportDialogs)
#include "tst_reportdialogs.moc"
