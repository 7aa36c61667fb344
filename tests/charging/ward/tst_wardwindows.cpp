// The pending ward-request list and the ward request window on the demo
// hospital: colours and the notice's commands, the acknowledgement, Select
// and the list's end, a patient's lines priced and marked up, a fresh state
// at each opening, a failed load that leaves only Exit, Escape from the
// grids, the day and hour state of the window.
#include "charging/markups/markupcontrols.h"
#include "charging/ward/frmcommbbk.h"
#include "charging/ward/frmcommunication.h"
#include "charging/ward/frmpendinglist.h"
#include "charging/ward/pendingrequests.h"
#include "platform/db/procedures.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

// Gives the first row whose cell in the column holds exactly this text once trimmed, or -1. Cells
// without an item are passed over. Several tests hand the result straight to item(), which has
// nothing to return for -1, so they rely on the demo row being in the list.
int rowOf(QTableWidget* g, int column, const QString& text)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, column) && g->item(r, column)->text().trimmed() == text)
            return r;
    return -1;
}

// Records the caption of every report viewer opened while it lives.
struct Viewers {
    // In the order the viewers opened, so a test can check that the slip came before the form.
    QStringList captions;
    // The handler captures this, so the struct has to stay where it was built for as long as it
    // lives. Declare it before the click that prints.
    ui::ScopedModalHandler handler{[this](QWidget* w) {
        if (qobject_cast<frmReportViewer*>(w))
            captions << w->windowTitle();
        // Every modal window gets 0 as its result, report viewer or not, so none of them waits for
        // a user. Windows of other types leave no trace in captions.
        return 0;
    }};
};

} // namespace

// Runs the windows against one demo database that is loaded once for the whole class. The session
// and the clock are set up anew before each test, the tables are not, so what a test charges,
// revokes or reconfigures is still there for those below it. Qt runs the slots in the order they
// are declared, and some expected counts depend on that order.
class TestWardWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Shared with modMain, which holds the same object; init() makes a new one for each test and
    // each data row.
    std::shared_ptr<test::FakeCurrentUser> m_user;
    // Valid only between initTestCase() and cleanupTestCase(), while m_db holds a database.
    Connection& c() { return m_db->conn(); }

    // The demo patient whose station's lines show the pricing rules.
    static void setPatient(frmCommunication& w, const QString& idNum = QStringLiteral("26001203"),
                           const QString& station = QStringLiteral("2W"))
    {
        // The window takes its patient from these public fields, so they must be filled before
        // Form_Load() or show() reads the requests. The defaults name a patient with six lines at
        // station 2W.
        w.IdNum = idNum;
        w.DoctorID = QStringLiteral("D010");
        w.PatientType = QStringLiteral("I");
        w.RequestingNurse = QStringLiteral("CRUZ, MAY");
        w.RequestDepartmentID = station;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
    }
    void init()
    {
        // The reset comes first because it would otherwise undo the user and connection set below.
        // It also drops what the last test left in the session, such as a ClientName of PAV or a
        // refusing SupervisorCheck.
        resetModMain();
        m_user = std::make_shared<test::FakeCurrentUser>();
        m_user->connection = m_db->connection();
        modMain().CurrentUser = m_user;
        modMain().Connection = m_db->connection();
        // Pinned again for each test, so a time set by dayAndHour() does not leak into the next
        // one. Ten o'clock on this Tuesday is inside regular hours, which run from 06:00 to 16:59.
        c().pinClock(QDateTime(QDate(2026, 12, 22), QTime(10, 0)));  // a Tuesday
    }
    void cleanupTestCase()
    {
        // The session shares the database's connection, so it lets go of it before the database is
        // destroyed.
        resetModMain();
        m_db.reset();
    }

    // Follows the six demo lines from the table to the model, the grid and the total. Row 0 of the
    // grid is the heading, so lines.at(i) is shown in row i + 1 and the entry row comes after the
    // last line.
    void loadPricesAndMarksUpTheStationLines()
    {
        ui::ScopedScriptedPrompts prompts;
        frmCommunication w;
        setPatient(w);
        // Called directly, without show(). The window stays hidden, which is why the checks below
        // ask isVisibleTo(&w), whether a control would show with its window, and not isVisible().
        w.Form_Load();
        QVERIFY2(w.loaded, qPrintable(prompts->lastText()));
        QCOMPARE(w.lines.size(), 6);
        QStringList got;
        // One string per line puts code, type, price and amount into a single comparison, so a
        // failure shows which line differs and a change in the order of the lines is caught as
        // well.
        for (const ward::RequestLine& l : w.lines)
            got << QStringLiteral("%1 %2 %3 %4").arg(l.code, l.type, l.price.toString(), l.amount.toString());
        QCOMPARE(got, (QStringList{"51 STAT 900.00 900.00", "60 STAT 250.00 250.00", "55 ROUTINE 600.00 600.00",
                                   "12 IN AM PICK UP 120.00 120.00", "6 ROUTINE 0.00 0.00", "998 ROUTINE 5000.00 5000.00"}));
        // Code 998 is not in the catalogue, yet the line is loaded with its price of 5000.00 and
        // counts in the total. It is refused only when the slip is charged.
        QVERIFY(!w.lines.last().examFound);
        QVERIFY(w.lines.at(1).priceSurcharged);
        // The header: the admission's patient, the lines' room, the doctor.
        QCOMPARE(w.txtRequestEntry[0]->text(), QStringLiteral("26001203"));
        QCOMPARE(w.lblRequestEntry[5]->text(), QStringLiteral("MENDOZA, RAFAEL TORRES"));
        QCOMPARE(w.lblRequestEntry[4]->text(), QStringLiteral("205"));
        QCOMPARE(w.lblRequestEntry[8]->text(), QStringLiteral("ROOM 205 - PRIVATE"));
        QVERIFY(!w.lblPackage->text().isEmpty());
        QCOMPARE(w.RequestCount, 6);
        // The heading, six lines and one empty entry row make eight.
        QCOMPARE(w.StationRequestNum, QStringLiteral("NR260155"));
        // The grid shows the model; the total the marked-up amounts.
        QCOMPARE(w.grdInput->Rows(), 8);
        QCOMPARE(w.grdInput->Get_CellText(2, 3), QStringLiteral("STAT"));
        // Amounts read as on the print-outs, and still read back as amounts.
        QCOMPARE(w.grdInput->Get_CellText(5, 9), QStringLiteral("0.00"));
        QCOMPARE(w.grdInput->Get_CellText(6, 9), QStringLiteral("5,000.00"));
        // Passes although 998 is unknown to the catalogue. The request number and the total are
        // compared after it, so the check must leave the line's columns and amounts as they were.
        QVERIFY(w.ValidateExamCodes());
        QCOMPARE(w.grdInput->Get_CellText(6, 16), QStringLiteral("NR260155"));
        // 900 + 250 + 600 + 120 + 0 + 5000 = 6870.
        QCOMPARE(w.lblBatchTotal->text(), QStringLiteral("P 6,870.00"));
        QVERIFY(w.cmdPrint->isEnabled());
        QVERIFY(w.cmdPrintRequestForm->isVisibleTo(&w));
        QVERIFY(!w.lblisVIP[1]->isVisibleTo(&w));
        // The markup frame comes and goes.
        QVERIFY(!w.markupControls->fraMarkups->isVisibleTo(&w));
        w.markupControls->cmdMarkUpOption->click();
        QVERIFY(w.markupControls->fraMarkups->isVisibleTo(&w));
        w.markupControls->cmdMarkUpOption->click();
        QVERIFY(!w.markupControls->fraMarkups->isVisibleTo(&w));
        // Delay toggles a line's mark; the entry row is left alone.
        w.grdInput->setCurrentCellRC(2, 1);
        w.cmdDelay_Click();
        QVERIFY(w.lines.at(1).delayed);
        QCOMPARE(w.grdInput->Get_CellText(2, 0), QStringLiteral(">>>"));
        w.cmdDelay_Click();
        QVERIFY(!w.lines.at(1).delayed);
        // Row 7 is the entry row, with no line behind it. Delay must not index the model there,
        // since lines.at(6) would be past the end.
        w.grdInput->setCurrentCellRC(7, 1);
        w.cmdDelay_Click();
        QCOMPARE(w.grdInput->Get_CellText(7, 0), QString());
        // Revoke and F3 ask first; No leaves the lines as they are.
        prompts->clear();
        // Answers are queued before the click that asks, because the prompt is answered while
        // click() is still running.
        prompts->answer(ui::Answer::No);
        w.cmdRevoke->click();
        QCOMPARE(prompts->texts(), QStringList{"Revoke selected order?"});
        QCOMPARE(w.lines.size(), 6);
        prompts->clear();
        prompts->answer(ui::Answer::No);
        w.askRevoke();
        QCOMPARE(prompts->texts(), QStringList{"Revoke selected order?"});
    }

    void aVipAndAPatientWithoutLines()
    {
        ui::ScopedScriptedPrompts prompts;
        frmCommunication w;
        // A station without requests is not a failed load: the window opens with loaded set, no
        // lines, and a grid of just the heading and the entry row. With no line to give a room,
        // 201 has to come from elsewhere in the patient's data.
        setPatient(w, QStringLiteral("26001201"), QStringLiteral("NOSUCH"));
        w.Form_Load();
        QVERIFY(w.loaded);
        QVERIFY(w.lblisVIP[1]->isVisibleTo(&w));
        QVERIFY(w.lines.isEmpty());
        QCOMPARE(w.grdInput->Rows(), 2);
        QCOMPARE(w.grdInput->horizontalHeaderItem(1)->text(), QStringLiteral("Exam Code"));
        QCOMPARE(w.grdInput->horizontalHeaderItem(2)->text(), QStringLiteral("Examination Description"));
        QCOMPARE(w.lblRequestEntry[4]->text(), QStringLiteral("201"));
        QCOMPARE(w.cboDialysis->currentText(), QStringLiteral("None"));
        QCOMPARE(w.cboTransplant->currentText(), QStringLiteral("Non-Transplant"));
    }

    void eachOpeningStartsFresh()
    {
        ui::ScopedScriptedPrompts prompts;
        frmPendingList list;
        // The list shows the recordset it is given, so rstPending is filled before show().
        list.rstPending = ward::searchPending(c(), QStringLiteral("1"), QString());
        list.show();
        QStringList loaded;
        QList<int> counts;
        // Stands in for the modal loop. show() makes the window load its patient, the handler
        // notes what was loaded, and hide() with a result of 0 hands control back to the list.
        ui::ScopedModalHandler h([&](QWidget* shown) {
            auto* w = qobject_cast<frmCommunication*>(shown);
            w->show();
            loaded << w->IdNum + QLatin1Char('/') + w->RequestDepartmentID + QLatin1Char('/') + w->StationRequestNum;
            counts << w->RequestCount;
            w->hide();
            return 0;
        });
        QTableWidget* g = list.grdPendingList;
        // Column 1 holds the patient's IdNum. The row is looked up again for the second patient,
        // because the list may have been read anew after the first window closed.
        g->setCurrentCell(rowOf(g, 1, QStringLiteral("26001203")), 0);
        list.cmdPending_Click();
        // An admission whose station has no lines of this department keeps
        // nothing of the patient before.
        g->setCurrentCell(rowOf(g, 1, QStringLiteral("26001207")), 0);
        list.cmdPending_Click();
        // The request number is that of the last line loaded: 26001207 has NR260020 and NR260021,
        // and the second is kept. A count of 8, or NR260155 for the second patient, would mean
        // that state survived from the first opening.
        QCOMPARE(loaded, (QStringList{"26001203/2W/NR260155", "26001207/3E/NR260021"}));
        QCOMPARE(counts, (QList<int>{6, 2}));
    }

    void aFailedLoadLeavesOnlyExit()
    {
        ui::ScopedScriptedPrompts prompts;
        // Replaces the procedure that reads the station's requests for as long as broken is in
        // scope. The error is raised inside the load, and its text must reach the user unchanged.
        ScopedProcedure broken({QStringLiteral("LABORATORY.lab_GetNurseRequest"), 2, 3, false, [](Connection&, const ProcArgs&) -> Recordset {
                                    throw DbError(QStringLiteral("The station's requests could not be read."));
                                }});
        frmCommunication w;
        setPatient(w);
        w.Form_Load();
        QVERIFY(!w.loaded);
        QCOMPARE(prompts->lastText(), QStringLiteral("The station's requests could not be read."));
        // With no lines loaded, each of these commands would act on an empty or half-filled
        // window. The object name is passed on so that a failure tells which button stayed
        // enabled.
        for (QPushButton* b : {w.cmdPrint, w.cmdPrintRequestForm, w.cmdForPayment, w.cmdAdd, w.cmdDelay, w.cmdRevoke})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(w.cmdExit->isEnabled());
    }

    // One Escape closes the ward and blood-bank windows from their grids,
    // with the cursor on a cell or a cell being edited: the window sees the
    // key before the grid.
    void escapeClosesFromTheGrid_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("editing");
        // Three grids, each with the cursor on a cell and with a cell being edited, give six rows
        // of data.
        for (const char* grid : {"request grid", "editable grid", "blood-bank grid"}) {
            QTest::newRow(grid) << QString::fromLatin1(grid) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, editing").arg(QLatin1String(grid)))) << QString::fromLatin1(grid) << true;
        }
    }
    void escapeClosesFromTheGrid()
    {
        QFETCH(QString, grid);
        QFETCH(bool, editing);
        ui::ScopedScriptedPrompts prompts;
        // Owns whichever window the row asks for. Moving the pointer here does not move the window
        // itself, so g, which points at a grid inside it, stays valid.
        std::unique_ptr<QDialog> w;
        ui::EntryGrid* g = nullptr;
        int row = 1, column = 0;
        QChar typed;
        if (grid == QLatin1String("blood-bank grid")) {
            auto bbk = std::make_unique<frmCommBBK>();
            bbk->IdNum = QStringLiteral("26001207");
            bbk->PatientType = QStringLiteral("I");
            bbk->show();
            QVERIFY(bbk->loaded);
            g = bbk->grdInput;
            column = 7;  // Issued
            typed = QLatin1Char('1');
            // The blood-bank window asks before it closes, and without a Yes in the queue Escape
            // would not be seen to close it. The ward window needs no answer here.
            prompts->answer(ui::Answer::Yes);  // exit without saving
            w = std::move(bbk);
        } else {
            auto ward = std::make_unique<frmCommunication>();
            setPatient(*ward);
            ward->show();
            QVERIFY(ward->loaded);
            g = ward->grdInput;
            column = 11;  // Reader
            typed = QLatin1Char('X');
            if (grid == QLatin1String("editable grid")) {
                // Add brings up the second grid, so g has to change to grdNewInput. Typing goes to
                // its last row, the entry row.
                ward->cmdAdd->click();
                g = ward->grdNewInput;
                row = g->Rows() - 1;
                column = 1;  // Code, on the entry row
                typed = QLatin1Char('5');
            }
            w = std::move(ward);
        }
        // Keyboard focus belongs to the active window. Without waiting for activation,
        // focusWidget() below could return null or a widget of another window.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        g->setFocus();
        g->setCurrentCellRC(row, column);
        QWidget* target = g;
        if (editing) {
            // Typing a character opens the cell's editor, and the editor then has the focus.
            // Escape must be sent to it, as it would be from a real keyboard, because an editor
            // left to itself would take the key to cancel the edit.
            QTest::keyClick(g, typed.toLatin1());
            target = QApplication::focusWidget();
            // Makes sure that an editor inside the grid really opened. Otherwise the editing rows
            // would quietly repeat the plain ones.
            QVERIFY(target && target != g && g->isAncestorOf(target));
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        if (grid == QLatin1String("blood-bank grid"))
            QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Are you sure you want to exit without saving?")});
    }

    void dayAndHour_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("offHours");
        QTest::addColumn<bool>("holidayBox");
        // Noon is within the regular hours, so only the holiday can make this off-hours. It also
        // ticks the holiday box, which the Sunday in the next row does not.
        QTest::newRow("Christmas at noon") << QDateTime(QDate(2026, 12, 25), QTime(12, 0)) << true << true;
        QTest::newRow("a Sunday at ten") << QDateTime(QDate(2026, 12, 27), QTime(10, 0)) << true << false;
        QTest::newRow("16:59") << QDateTime(QDate(2026, 12, 22), QTime(16, 59)) << false << false;
        // The limits are checked on both sides: 17:00 already counts as off-hours and 16:59 does
        // not, while 06:00 is regular again and 05:59 is not.
        QTest::newRow("17:00") << QDateTime(QDate(2026, 12, 22), QTime(17, 0)) << true << false;
        QTest::newRow("05:59") << QDateTime(QDate(2026, 12, 22), QTime(5, 59)) << true << false;
        QTest::newRow("06:00") << QDateTime(QDate(2026, 12, 22), QTime(6, 0)) << false << false;
    }
    void dayAndHour()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, offHours);
        QFETCH(bool, holidayBox);
        // Replaces the time set by init(). It must come before Form_Load(), which works out
        // OffHours and the holiday box.
        c().pinClock(now);
        ui::ScopedScriptedPrompts prompts;
        frmCommunication w;
        setPatient(w);
        w.Form_Load();
        QVERIFY(w.loaded);
        QCOMPARE(w.OffHours, offHours);
        QCOMPARE(w.markupControls->chkHoliday->isChecked(), holidayBox);
    }

    // Walks a STAT request and a cancellation notice through the list. The two swap its commands:
    // on the notice Accept shows and the pending command is disabled, on the request it is the
    // other way round.
    void pendingListColoursAndNotices()
    {
        ui::ScopedScriptedPrompts prompts;
        frmPendingList list;
        list.rstPending = ward::searchPending(c(), QStringLiteral("1"), QString());
        list.show();
        QTableWidget* g = list.grdPendingList;
        QVERIFY(g->rowCount() > 0);
        // The IdNum column is hidden from the user but still filled, and rowOf() and the search
        // check below read it.
        QVERIFY(g->isColumnHidden(1));
        // Column 11 holds the request number, which picks out one request where a patient may have
        // several.
        const int stat = rowOf(g, 11, QStringLiteral("NR260010"));
        const int notice = rowOf(g, 11, QStringLiteral("NR260156"));
        QCOMPARE(g->item(stat, 0)->background().color(), QColor(255, 128, 0));
        QCOMPARE(g->item(notice, 5)->background().color(), QColor(0, 64, 0));

        // Moving the current cell does not stand for a click here, so the click slot is called by
        // hand to update the commands.
        g->setCurrentCell(notice, 0);
        list.grdPendingList_Click();
        QVERIFY(list.CmdAccept->isVisibleTo(&list));
        QVERIFY(!list.cmdPending->isEnabled());
        g->setCurrentCell(stat, 0);
        list.grdPendingList_Click();
        QVERIFY(!list.CmdAccept->isVisibleTo(&list));
        QVERIFY(list.cmdPending->isEnabled());

        // The notice is recognized once; the list is read again without it.
        g->setCurrentCell(notice, 0);
        list.grdPendingList_Click();
        list.CmdAccept_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral(" Request for cancellation has been recognized !"));
        // -1 is the wanted result, as the notice has left the list. The next check shows that its
        // row was not deleted from the table but stamped with who processed it.
        QCOMPARE(rowOf(g, 11, QStringLiteral("NR260156")), -1);
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"),
                                 QStringLiteral("RequestNum = 'NR260156' AND ProcessedBy = '1001'")),
                 1);

        // A search that finds nothing leaves the list as it was.
        const int rows = g->rowCount();
        // The apostrophe would end an SQL literal if it were pasted into a statement, and the
        // percent sign is a LIKE wildcard. The search has to cope with both and simply find
        // nobody.
        list.txtSearch->setText(QStringLiteral("O'NOBODY%"));
        list.cmdSearch_Click();
        QCOMPARE(g->rowCount(), rows);
        // Typed in lower case while the stored name is MENDOZA, so the search must ignore case.
        list.txtSearch->setText(QStringLiteral("mendoza"));
        list.cmdSearch_Click();
        QVERIFY(g->rowCount() > 0);
        for (int r = 0; r < g->rowCount(); ++r)
            QCOMPARE(g->item(r, 1)->text(), QStringLiteral("26001203"));
    }

    // The list names the section it is kept to, and reads the STAT mark as a word.
    void pendingListNamesItsSectionAndStat()
    {
        ui::ScopedScriptedPrompts prompts;
        frmPendingList list;
        list.rstPending = ward::searchPending(c(), QStringLiteral("1"), QString());
        // Set before show(), since the text of the filter label is checked right after it.
        list.SectionFilter = QStringLiteral("2");
        list.show();
        QCOMPARE(list.lblFilter->text(), QStringLiteral("Showing the pending requests of the CLINICAL CHEMISTRY section only."));
        QTableWidget* g = list.grdPendingList;
        QCOMPARE(g->horizontalHeaderItem(3)->text(), QStringLiteral("Stat"));
        QCOMPARE(g->item(rowOf(g, 11, QStringLiteral("NR260150")), 3)->text(), QStringLiteral("Yes"));
        QCOMPARE(g->item(rowOf(g, 11, QStringLiteral("NR260155")), 3)->text(), QStringLiteral("No"));
        // The patient's kind, dialysis and transplant read as the ward window words them.
        const int row = rowOf(g, 11, QStringLiteral("NR260155"));
        QCOMPARE(g->item(row, 15)->text(), QStringLiteral("In Patient"));
        QCOMPARE(g->item(row, 16)->text(), QStringLiteral("None"));
        QCOMPARE(g->item(row, 17)->text(), QStringLiteral("Non-Transplant"));
        // The window the row opens still gets the stored codes.
        QString opened;
        // Reads only the fields that the list filled in before opening the window. The window is
        // not shown, so nothing it loads itself can hide a wrong value.
        ui::ScopedModalHandler h([&](QWidget* shown) {
            auto* w = qobject_cast<frmCommunication*>(shown);
            opened = w->PatientType + QLatin1Char('/') + QString::number(w->Dialysis) + QLatin1Char('/') + QString::number(w->Transplant);
            return 0;
        });
        g->setCurrentCell(row, 0);
        list.cmdPending_Click();
        // The grid shows In Patient, None and Non-Transplant, while the window receives I, 0 and
        // 0. Passing on the displayed words would break whatever compares the codes.
        QCOMPARE(opened, QStringLiteral("I/0/0"));
        // The colour still follows the stored mark.
        QCOMPARE(g->item(rowOf(g, 11, QStringLiteral("NR260150")), 0)->background().color(), QColor(255, 128, 0));
        // LAB_SCREENSHOTS=<folder> keeps a picture of the list to look at.
        if (const QString dir = qEnvironmentVariable("LAB_SCREENSHOTS"); !dir.isEmpty()) {
            // Lets pending layout and paint events run before the picture is taken. With the
            // variable unset the block is skipped, and no check depends on it.
            QCoreApplication::processEvents();
            list.grab().save(dir + QStringLiteral("/frmPendingList.png"));
        }
        list.close();
    }

    void theListClosesAfterTheLastPatient()
    {
        ui::ScopedScriptedPrompts prompts;
        frmPendingList list;
        Recordset rs = ward::searchPending(c(), QStringLiteral("1"), QStringLiteral("MENDOZA"));
        list.rstPending = rs;
        int reads = 0;
        // Replaces the second read of the list with an empty recordset that has the same columns,
        // as if the patient just handled had been the last. The counter shows how often the list
        // asked.
        list.requery = [&] { ++reads; return Recordset(rs.columns()); };
        list.show();
        QVERIFY(list.isVisible());
        // The heading or an empty selection opens nothing.
        list.grdPendingList->setCurrentCell(-1, -1);
        list.cmdPending_Click();
        QCOMPARE(reads, 0);
        ui::ScopedModalHandler h([](QWidget*) { return 0; });
        list.grdPendingList->setCurrentCell(0, 0);
        list.cmdPending_Click();
        // One read after the window closes is enough to find the list empty, tell the user and
        // close.
        QCOMPARE(reads, 1);
        QCOMPARE(prompts->lastText(), QStringLiteral("No Pending Request!"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Nursing Communication"));
        QVERIFY(!list.isVisible());
    }

    // Last: these charge the demo patients.
    void chargeAndPrintRefusesAndStaysOpen()
    {
        // With ChargingAuth at 0 no supervisor clearance is asked for, so the package question is
        // the first prompt to appear.
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargingAuth = '0', ChargeSlipSetup = '0'"));
        // The last slip number drawn. It is compared at the end to prove that a refused charge
        // uses none up.
        const qint64 counter = c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong();
        ui::ScopedScriptedPrompts prompts;
        frmCommunication w;
        setPatient(w);
        w.show();
        QVERIFY(w.loaded);
        // The package question answered No: nothing drawn, the window stays.
        prompts->answer(ui::Answer::No);
        w.cmdPrint->click();
        QCOMPARE(prompts->texts().first(),
                 QStringLiteral("MENDOZA, RAFAEL TORRES is under LAPAROSCOPIC CHOLECYSTECTOMY PACKAGE.\nDo you want to continue?"));
        QVERIFY(w.isVisible());
        QVERIFY(w.cmdPrint->isEnabled());
        // Yes: the line whose exam is not in the catalogue refuses the slip.
        prompts->clear();
        prompts->answer(ui::Answer::Yes);
        w.cmdPrint->click();
        // The refusal names the code. It comes after the package question, so this is the last
        // prompt and not the first.
        QCOMPARE(prompts->lastText(), QStringLiteral("Laboratory Exam does not exist!\n998"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Invalid Exam"));
        QVERIFY(w.isVisible());
        QVERIFY(w.cmdExit->isEnabled());
        QCOMPARE(c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong(), counter);
    }

    // Refused clearance and a closed bill keep the window open with its
    // lines, draw no number and print nothing.
    void chargeAndPrintRefusals_data()
    {
        QTest::addColumn<bool>("closedBill");
        QTest::addColumn<QString>("message");
        QTest::newRow("clearance refused") << false << "Access denied!";
        QTest::newRow("closed bill") << true
                                     << "Cannot post charges because the patient's account has already been closed. \n"
                                        "Please contact BILLING DEPARTMENT for further instructions.";
    }
    void chargeAndPrintRefusals()
    {
        QFETCH(bool, closedBill);
        QFETCH(QString, message);
        auto check = std::make_shared<test::FakeSupervisorCheck>();
        // Refuses clearance whenever it is asked. In the closed-bill row it must not be asked at
        // all, which the check on asked proves.
        check->grant = false;
        modMain().SupervisorCheck = check;
        // ChargingAuth is 1 only in the clearance row, so each row meets just one reason to
        // refuse.
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargingAuth = ?, ChargeSlipSetup = '0'"),
                    {closedBill ? QStringLiteral("0") : QStringLiteral("1")});
        if (closedBill)
            c().execute(QStringLiteral("INSERT INTO BILLING..tbBillAccountClosed (IdNum, DepartmentID) VALUES ('26001201', 'LB')"));
        const qint64 counter = c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong();
        ui::ScopedScriptedPrompts prompts;
        Viewers viewers;
        frmCommunication w;
        setPatient(w, QStringLiteral("26001201"), QStringLiteral("2W"));
        w.show();
        QVERIFY(w.loaded);
        w.cmdPrint->click();
        // Put back before the comparisons, because a failing QCOMPARE returns from the test at
        // once and would leave the account closed and clearance switched on for the tests that
        // follow.
        c().execute(QStringLiteral("DELETE FROM BILLING..tbBillAccountClosed"));
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargingAuth = '0'"));
        QCOMPARE(prompts->lastText(), message);
        QCOMPARE(check->asked, closedBill ? QStringList() : QStringList{"3|13|Charging Clearance"});
        QVERIFY(w.isVisible());
        QVERIFY(w.cmdPrint->isEnabled());
        QCOMPARE(w.lines.size(), 4);
        QVERIFY(viewers.captions.isEmpty());
        QCOMPARE(c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong(), counter);
    }

    // Print Only: the request form of every station line (the delayed one
    // too) under the patient's id, and only those lines marked printed.
    void printOnlyMarksWhatItPrinted()
    {
        // The same patient and station but another department's RevenueID. It must neither print
        // nor be marked, which shows that the update is limited to the LB lines.
        c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, ItemID, RevenueID, StationID) "
                                   "VALUES ('NR269999', '26001203', '51', 'BBK', '2W')"));
        ui::ScopedScriptedPrompts prompts;
        Viewers viewers;
        frmCommunication w;
        setPatient(w);
        w.show();
        QVERIFY(w.loaded);
        // Row 3 is the third line, code 55. Delay holds a line back from charging, but it must
        // still appear on the request form.
        w.grdInput->setCurrentCellRC(3, 1);
        w.cmdDelay_Click();
        QVERIFY(w.cmdPrintRequestForm->isVisible());
        w.cmdPrintRequestForm->click();
        QCOMPARE(viewers.captions, QStringList{"LABORATORY REQUEST FORM"});
        // No slip has been charged, so the form's rows carry the patient's id in RefNum. Six rows
        // mean that the delayed line is among them.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabRequestForm"), QStringLiteral("EmployeeCode = '1001' AND RefNum = '26001203'")), 6);
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"),
                                 QStringLiteral("IdNum = '26001203' AND RevenueID = 'LB' AND Printed = 'P'")),
                 6);
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("RequestNum = 'NR269999' AND Printed IS NULL")),
                 1);
        QVERIFY(w.isVisible());
        QCOMPARE(w.RequestDepartmentID, QStringLiteral("2W"));
        c().execute(QStringLiteral("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR269999'"));
    }

    // What the window shows is what it charges: a line's reader's fee is in
    // the total as loaded, and the total is the sum of the bill lines.
    void chargeAndPrintPostsAndCloses()
    {
        // Takes an exam from the patient's own lines, so the fee set below is sure to fall on a
        // line that the window loads.
        const QString withReader =
            c().scalar(QStringLiteral("SELECT MIN(ItemID) FROM STATION..tbNurseCommunicationFile WHERE IdNum = '26001201' AND RevenueID = 'LB'")).toString();
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET WithPF = 1, ProfID1 = 'D010', ProfFeeA = 175 WHERE LabExamID = ?"), {withReader});
        ui::ScopedScriptedPrompts prompts;
        Viewers viewers;
        frmCommunication w;
        setPatient(w, QStringLiteral("26001201"), QStringLiteral("2W"));
        w.show();
        QVERIFY(w.loaded);
        QCOMPARE(w.lines.size(), 4);
        Money amounts;
        for (const ward::RequestLine& l : w.lines)
            amounts += l.amount;
        // The reader's fee of 175.00, or 17500 cents, is not part of any line's amount, so it is
        // added to their sum to reach the total shown.
        QCOMPARE(w.lblBatchTotal->text(), QStringLiteral("P ") + markups::MarkupEngine::groupedAmount(amounts + Money::fromCents(17500)));
        const QString shown = w.lblBatchTotal->text();
        w.cmdPrint->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Your request/s have been successfully saved!"));
        QVERIFY(!w.isVisible());
        QVERIFY(w.PostingDone);
        // Adds up what was really billed under the slip number that the window drew, including the
        // reader's own bill line, and compares it with the total shown before the click.
        Money posted;
        for (const Row r : c().query(QStringLiteral("SELECT Amount FROM BILLING..tbBillDailyBill WHERE RefNum = ?"), {w.RefNum}))
            posted += r.money(QStringLiteral("Amount"));
        QCOMPARE(QStringLiteral("P ") + markups::MarkupEngine::groupedAmount(posted), shown);
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbBillDailyBill"), QStringLiteral("RefNum = ? AND ItemID = 'D010' AND Amount = 175"), {w.RefNum}),
                 1);
        // The exam is used by other patients too, so its fee settings are cleared to keep them out
        // of later totals.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET WithPF = 0, ProfID1 = NULL WHERE LabExamID = ?"), {withReader});
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("ReferenceNum = ?"), {w.RefNum}), 4);
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbBillDailyBill"), QStringLiteral("RefNum = ? AND RevenueID = 'LB'"), {w.RefNum}), 4);
        // The set-up prints: the charge slip, then the request form, from
        // the user's rows of this slip.
        QCOMPARE(viewers.captions, (QStringList{"Communication Chargeslip", "LABORATORY REQUEST FORM"}));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabChargeSlip"), QStringLiteral("UserID = '1001'")), 4);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabRequestForm"), QStringLiteral("EmployeeCode = '1001' AND RefNum = ?"), {w.RefNum}), 4);
    }

    // At PAV an admission of type 9 bills its reader at the exam's RateF;
    // with PrintChargeSlip off nothing is printed.
    void pavFeesWithoutPrinting()
    {
        // Nothing sets this back, so it stays at 0 for the tests below.
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET PrintChargeSlip = '0'"));
        c().execute(QStringLiteral("UPDATE PATIENT_DATA..tbPatient2 SET AdmissionTypeID = '9' WHERE IdNum = '26001203'"));
        // ProfFeeA and RateF are given different amounts, so the billed figure tells which was
        // used: 99 is the rate, 150 would be the ordinary fee.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET ProfID1 = 'D010', ProfFeeA = 150, RateF = 99 WHERE LabExamID = '51'"));
        // Read from the session and not from the database, so the reset before the next test
        // clears it.
        modMain().ClientName = QStringLiteral("PAV");
        ui::ScopedScriptedPrompts prompts;
        Viewers viewers;
        frmCommunication w;
        setPatient(w);
        w.show();
        QVERIFY(w.loaded);
        w.grdInput->setCurrentCellRC(6, 1);  // the exam the catalogue does not know waits
        w.cmdDelay_Click();
        prompts->answer(ui::Answer::Yes);
        w.cmdPrint->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Your request/s have been successfully saved!"));
        QVERIFY(viewers.captions.isEmpty());
        QCOMPARE(c().scalar(QStringLiteral("SELECT Amount FROM BILLING..tbBillDailyBill WHERE RefNum = ? AND ItemID = 'D010'"), {w.RefNum})
                     .toString()
                     .toDouble(),
                 99.0);
        // NR260155 belongs to the delayed line for code 998. Without a ReferenceNum it is still
        // pending and can be charged later.
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("RequestNum = 'NR260155' AND ReferenceNum IS NULL")),
                 1);
    }

    // Revoke takes the line under the cursor; on the entry row of a
    // two-line patient there is none, and nothing is sent or logged.
    void revokeTheLineUnderTheCursor()
    {
        ui::ScopedScriptedPrompts prompts;
        frmCommunication w;
        setPatient(w, QStringLiteral("26001207"), QStringLiteral("3E"));
        w.show();
        QVERIFY(w.loaded);
        QCOMPARE(w.lines.size(), 2);
        // With two lines, row 1 and row 2 hold requests and row 3 is the entry row. The question
        // is still asked there, and only the Yes finds that there is no order.
        w.grdInput->setCurrentCellRC(3, 1);
        prompts->answer(ui::Answer::Yes);
        w.cmdRevoke->click();
        QCOMPARE(prompts->texts(), (QStringList{"Revoke selected order?", "No order to revoke."}));
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("IdNum = '26001207' AND RecordStatus = 'R'")), 0);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks LIKE 'Revoked Nurse Request:%'")), 0);

        prompts->clear();
        w.grdInput->setCurrentCellRC(1, 1);
        prompts->answer(ui::Answer::Yes);
        w.cmdRevoke->click();
        QCOMPARE(prompts->texts(), QStringList{"Revoke selected order?"});
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"),
                                 QStringLiteral("RequestNum = 'NR260020' AND RecordStatus = 'R' AND ProcessedBy = '1001'")),
                 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'Revoked Nurse Request: NR260020'")), 1);
        // NR260020 has gone from the window's lines as well as being marked in the table, and the
        // window stays open for the remaining one.
        QCOMPARE(w.lines.size(), 1);
        QCOMPARE(w.lines.first().stationRequestNum, QStringLiteral("NR260021"));
        QVERIFY(w.isVisible());
    }

    // On the editable grid the revoked line leaves the grid.
    void revokeOnTheEditableGrid()
    {
        ui::ScopedScriptedPrompts prompts;
        frmCommunication w;
        setPatient(w, QStringLiteral("26001207"), QStringLiteral("3E"));
        w.show();
        QVERIFY(w.loaded);
        w.cmdAdd->click();
        QVERIFY(w.EditGridActive);
        // One line and not two, because the test above has already revoked NR260020 of this
        // patient. Run on its own, this test would find both.
        QCOMPARE(w.lines.size(), 1);
        w.grdNewInput->setCurrentCellRC(1, 1);
        prompts->answer(ui::Answer::Yes);
        w.cmdRevoke->click();
        QCOMPARE(prompts->texts().last(), QStringLiteral("Revoke selected order?"));
        QVERIFY(w.lines.isEmpty());
        // The heading and the empty entry row are what remains.
        QCOMPARE(w.grdNewInput->Rows(), 2);
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("RequestNum = 'NR260021' AND RecordStatus = 'R'")),
                 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'Revoked Nurse Request: NR260021'")), 1);
    }

    // At BORU a revoke takes every loaded line at once, whatever the
    // cursor, and writes no log line.
    void boruRevokesEveryLine()
    {
        // Two lines at a station of their own, so the counts by station 5N and by the NR2691
        // prefix cannot pick up other demo requests.
        for (const char* n : {"NR269101", "NR269102"})
            c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, PatientType, RoomID, StationID, "
                                       "RevenueID, ItemID, Description, Stat, Quantity, Amount) "
                                       "VALUES (?, '26001202', '100233', 'I', '310', '5N', 'LB', '1', 'COMPLETE BLOOD COUNT', 'N', 1, 250)"),
                        {QLatin1String(n)});
        modMain().ClientName = QStringLiteral("BORU");
        ui::ScopedScriptedPrompts prompts;
        frmCommunication w;
        setPatient(w, QStringLiteral("26001202"), QStringLiteral("5N"));
        w.show();
        QVERIFY(w.loaded);
        QCOMPARE(w.lines.size(), 2);
        // The entry row. Elsewhere a revoke from here ends with No order to revoke, but at BORU
        // both lines are taken and no second prompt appears.
        w.grdInput->setCurrentCellRC(3, 1);
        prompts->answer(ui::Answer::Yes);
        w.cmdRevoke->click();
        QCOMPARE(prompts->texts(), QStringList{"Revoke selected order?"});
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("StationID = '5N' AND RecordStatus = 'R'")), 2);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks LIKE 'Revoked Nurse Request: NR2691%'")), 0);
        QVERIFY(w.lines.isEmpty());
    }

    // For Cash Assessment: every line, delayed ones too, becomes an item of
    // one unpaid assessment; its charge slip prints and the window closes.
    void sendForPayment()
    {
        // Switched on before the window loads, since cmdForPayment is expected to be enabled as
        // soon as it has.
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET EnableSendForPAyment = '1'"));
        ui::ScopedScriptedPrompts prompts;
        Viewers viewers;
        frmCommunication w;
        setPatient(w, QStringLiteral("26001202"), QStringLiteral("3E"));
        w.show();
        QVERIFY(w.loaded);
        QCOMPARE(w.lines.size(), 3);
        QVERIFY(w.cmdForPayment->isEnabled());
        w.grdInput->setCurrentCellRC(2, 1);
        w.cmdDelay_Click();
        // No: nothing happens.
        prompts->answer(ui::Answer::No);
        w.cmdForPayment->click();
        QVERIFY(w.isVisible());
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("IdNum = '26001202'")), 0);
        prompts->answer(ui::Answer::Yes);
        w.cmdForPayment->click();
        QVERIFY(!w.isVisible());
        QVERIFY(w.RefNum.startsWith(QStringLiteral("LB")));
        // Three items for three lines under one reference, so the line delayed above was sent too.
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("IdNum = '26001202' AND RefNum = ?"), {w.RefNum}), 3);
        // The remark sets these apart from the two 5N lines of the same patient that the BORU test
        // revoked. Without it the count could be five.
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"),
                                 QStringLiteral("IdNum = '26001202' AND RecordStatus = 'R' AND RevokeRemarks = 'FOR PAYMENT'")),
                 3);
        // The assessment's slip prints even though PrintChargeSlip is still 0 from the PAV test,
        // and no request form follows it.
        QCOMPARE(viewers.captions, QStringList{"Communication Chargeslip"});
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included at the end, after the class is complete.
LAB_TEST_MAIN(TestWardWindows)
#include "tst_wardwindows.moc"
