// A report started from its dialog while another workstation holds the
// database for a second (SQLite: a lock on BILLING's file; PostgreSQL: the
// connection's server process paused). During the report's first read the
// main window is activated (the dialog has just closed), a poll comes due, a
// command of a timer meets the busy connection and a second click lands. The
// report answers when the database does, the refused command says so after
// the wait, and the program stays usable.
#include "mainwindow/frmlabmain.h"
#include "mastertables/frmbuildcodelist.h"
#include "mainwindow/mainwindowcore.h"
#include "platform/db/transaction.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitbox.h"
#include "reports/launchers.h"
#include "reports/reportdialogs.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "suite/resultcomponents.h"
#include "support/fakes.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "support/testsupport.h"
#include "lookup/frmrefnumsearch.h"
#include "suite/currentuser.h"
#include "suite/supervisorcheck.h"
#include "suite/userdirectory.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <sqlite3.h>
#include <thread>

using namespace lab;
using lab::test::HeldDatabase;

namespace {

// Keeps the texts of the program's message boxes as they show, and answers
// those still open as the user does once they show (what was given before
// one showed waits for its answer).
class MessageWatcher : public QObject {
public:
    QStringList texts;
    MessageWatcher()
    {
        qApp->installEventFilter(this);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            // Answered as the user answers it once it shows, after what was
            // given before (which is the message's as it would be had it
            // shown at once).
            if (ui::waitingForStatement() || ui::inputQueued())
                return;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(t); box && box->isVisible())
                    box->accept();
        });
        m_timer.start(20);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(o); box && e->type() == QEvent::Show)
            texts << box->text();
        return false;
    }

private:
    QTimer m_timer;
};

// Whether the input given during the last wait has all been given.
bool inputGiven()
{
    return !ui::waitingForStatement() && !db::statementWaiter()->userFirst();
}

// What a window shows in its fields, boxes and cells, and where its focus
// is.
QString shownState(const QWidget& window)
{
    QStringList shown;
    for (const QLineEdit* e : window.findChildren<QLineEdit*>())
        if (!e->objectName().isEmpty())  // not a cell's editor
            shown << e->objectName() + QLatin1Char('=') + e->text();
    for (const QCheckBox* c : window.findChildren<QCheckBox*>())
        shown << c->objectName() + (c->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" clear"));
    for (const QTableWidget* t : window.findChildren<QTableWidget*>())
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (const QTableWidgetItem* i = t->item(r, c))
                    shown << QStringLiteral("%1(%2,%3)=%4").arg(t->objectName()).arg(r).arg(c).arg(i->text());
    const QWidget* focus = window.focusWidget();
    shown << QStringLiteral("focus: ") + (focus ? focus->objectName() + QLatin1Char(' ') + QLatin1String(focus->metaObject()->className()) : QString());
    return shown.join(QLatin1Char('\n'));
}

bool boxVisible(const char* name)
{
    for (QWidget* b : QApplication::allWidgets())
        if (b->objectName() == QLatin1String(name) && b->isVisible())
            return true;
    return false;
}

} // namespace

class tst_BusyWait : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::FakeCurrentUser> m_user;

    static void openMainWindow(frmLABMain& w)
    {
        w.resize(1180, 720);
        w.Form_Load();
        w.Form_Activate();
        w.show();
    }
    static bool activate(QWidget& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    // The in-patient poll meets the database held elsewhere (STATION); once
    // it waits, the user gives `input`, once. The poll ends without waiting
    // for the database; what the user gave is given after it. Answers the
    // hold, for the test to end when it has seen what it needs. On
    // PostgreSQL the poll's server process is paused (its link is cut and
    // opened again by the next statement), or with `pollTable` that table is
    // locked (the link stays).
    std::unique_ptr<HeldDatabase> pollWhileTheUserGives(frmLABMain& w, const std::function<void()>& input,
                                                        const QString& pollTable = QString())
    {
        const int heldMs = 2500;
        auto held = std::make_unique<HeldDatabase>(*m_db, *modMain().Connection, heldMs, "STATION.db", pollTable);
        QElapsedTimer clock;
        clock.start();
        bool given = false;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (!given && ui::waitingForStatement() && clock.elapsed() > 300) {
                given = true;
                input();
            }
        });
        during.start(20);
        w.tmrComm_Timer();
        during.stop();
        if (!held->held() || !given || clock.elapsed() >= heldMs)
            return nullptr;  // the poll did not wait, or waited for the database
        return held;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_user = test::signIn(*m_db);
    }
    void cleanup()
    {
        test::signOut();
        m_user.reset();
        m_db.reset();
    }

    void aReportStartedWhileTheDatabaseIsHeldAnswers_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::newRow("held for a second, the box shows") << 1300;
        QTest::newRow("held for less than the box's second") << 400;
    }
    void aReportStartedWhileTheDatabaseIsHeldAnswers()
    {
        QFETCH(int, heldMs);
        ui::ScopedWaitBox waitBox;
        frmLABMain w;
        openMainWindow(w);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ModMain& m = modMain();

        // The real message boxes: a message raised inside the wait would
        // hold it open until answered.
        std::unique_ptr<HeldDatabase> held;
        bool viewerShown = false;
        int otherWindows = 0;
        ui::ScopedModalHandler answers([&](QWidget* window) -> int {
            if (auto* d = qobject_cast<frmDailyReport*>(window)) {
                held = std::make_unique<HeldDatabase>(*m_db, *m.Connection, heldMs);
                d->cmdOptions_3->click();  // ALL Patients
                return d->result();
            }
            if (qobject_cast<frmReportViewer*>(window)) {
                viewerShown = true;
                return 0;
            }
            ++otherWindows;
            return 0;
        });

        // What arrives during the wait: the main window's activation, a poll,
        // a command that reads, a second click, all from timers.
        QElapsedTimer clock;
        clock.start();
        QString refused;
        bool messageDuringWait = false;
        qint64 waitEndedAt = -1;
        QStringList messages;
        int ticks = 0;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (!ui::waitingForStatement())
                return;
            ++ticks;
            if (ticks == 2)
                w.Form_Activate();
            if (ticks == 3) {
                PollContext ctx;
                ctx.userId = QStringLiteral("lab1001");
                try {
                    PollRequests(*m.Connection, RequestPoll::InPatient, ctx);
                } catch (const db::DbError&) {
                    // a poll skips its turn without a word
                }
            }
            if (ticks == 4) {
                try {
                    m.Connection->scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoLabExam"));
                } catch (const db::DbError& e) {
                    refused = e.description();
                    ui::message(e.description(), QStringLiteral("Busy"), ui::Icon::Exclamation, &w);
                }
            }
            if (ticks == 5)
                QTest::mouseClick(w.findChild<QPushButton*>(), Qt::LeftButton);
        });
        during.start(30);
        // Watches for message boxes: none while the wait goes on; each is
        // answered once the wait has ended. After a minute it answers them
        // anyway, so that a wait held open by one fails here instead of
        // hanging the run.
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            if (waitEndedAt < 0 && !ui::waitingForStatement() && held)
                waitEndedAt = clock.elapsed();
            for (QWidget* t : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(t);
                if (!box || !box->isVisible())
                    continue;
                if (ui::waitingForStatement())
                    messageDuringWait = true;
                if (!ui::waitingForStatement() || clock.elapsed() > 60000) {
                    messages << box->text();
                    box->accept();
                }
            }
        });
        watcher.start(20);

        QVERIFY(reports::runLauncher(QStringLiteral("PrintDailyReport")));
        const qint64 launcherEnded = clock.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty() || refused.isEmpty(), 5000);
        during.stop();
        watcher.stop();
        held.reset();

        qInfo("%d ticks during the wait; the report answered after %lld ms", ticks, launcherEnded);
        QVERIFY2(launcherEnded < 60000, "the report's wait was held open");
        if (heldMs > 1000)
            QVERIFY(ticks >= 5);  // everything above arrived during the wait
        QVERIFY(viewerShown);
        QCOMPARE(otherWindows, 0);  // the second click did not act
        QVERIFY(!messageDuringWait);
        if (ticks >= 4) {
            QCOMPARE(refused, db::Connection::kBusy);
            QCOMPARE(messages, QStringList{db::Connection::kBusy});
        }
        QVERIFY(!boxVisible("WaitBox"));
        // The program is usable: the connection reads, the window activates.
        QVERIFY(m.Connection->scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoLabExam")).isValid());
        w.Form_Activate();
        QVERIFY(!m.Connection->inTransaction());
        w.hide();
    }

    // Only the windows' thread waits: a statement of another thread (on a
    // connection of its own) runs while the windows wait for theirs.
    void anotherThreadsStatementRunsWhileTheWindowsWait()
    {
        ui::ScopedWaitBox waitBox;
        HeldDatabase held(*m_db, m_db->conn(), 1500);
        QVERIFY(held.held());
        bool ran = false;
        QString failure;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (ran || !ui::waitingForStatement())
                return;
            ran = true;
            std::thread other([&] {
                try {
                    m_db->connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoAntibiotic"));
                } catch (const db::DbError& e) {
                    failure = e.description();
                }
            });
            other.join();
        });
        during.start(20);
        m_db->conn().scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbBillCancelPermission"));
        during.stop();
        QVERIFY(ran);
        QCOMPARE(failure, QString());
    }

    // A poll that meets the held database gives way to the user: Ctrl+U
    // pressed while the poll waits ends the poll's wait and then opens the
    // communication file, once; a key pressed during a wait the user
    // started is carried out after it. A server that does not stop the
    // poll's statement (PostgreSQL: its process paused) has the link cut
    // and opened again without a word in the log.
    void aPollGivesWayToTheUsersCommand()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement|no connection to the server")));
        ui::ScopedWaitBox waitBox;
        frmLABMain w;
        openMainWindow(w);
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ModMain& m = modMain();
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler windows([](QWidget*) { return 0; });

        std::unique_ptr<HeldDatabase> held = pollWhileTheUserGives(w, [&] {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_U, Qt::ControlModifier);
        });
        QVERIFY(held);
        QTRY_COMPARE_WITH_TIMEOUT(prompts->texts(), QStringList{QStringLiteral("No Pending Request!")}, 15000);
        QVERIFY(w.tmrComm->isActive());  // the poll skipped its turn and stays armed
        held.reset();

        // A command key given during a wait the user started is carried
        // out once that command has answered, not inside it.
        held = std::make_unique<HeldDatabase>(*m_db, *m.Connection, 1500, "STATION.db");
        QElapsedTimer clock;
        clock.start();
        int pressed = 0;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (ui::waitingForStatement() && pressed == 0 && clock.elapsed() > 300) {
                ++pressed;
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_U, Qt::ControlModifier);
            }
        });
        during.start(20);
        w.ShowCommunicationFile();
        QCOMPARE(pressed, 1);
        QTest::qWait(300);
        QTRY_COMPARE(prompts->texts().size(), 3);  // its own answer, then the key's
        during.stop();
        held.reset();
        w.hide();
    }

    // Keys typed during a poll's wait go where the focus is when each is
    // given: what follows Tab lands where Tab moved to, as it does when no
    // poll waits.
    void typeAheadGoesWhereTheFocusIs_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("the antibiotics list: 1, Tab, Space") << false << QStringLiteral("1") << QStringLiteral(" ");
        QTest::newRow("the result grid: 5.2, Tab, 140") << true << QStringLiteral("5.2") << QStringLiteral("140");
    }
    void typeAheadGoesWhereTheFocusIs()
    {
        QFETCH(bool, grid);
        QFETCH(QString, first);
        QFETCH(QString, second);
        ui::ScopedWaitBox waitBox;
        ui::ScopedScriptedPrompts prompts;
        frmLABMain w;
        openMainWindow(w);
        if (grid)
            m_db->loadDemo();
        const QString line = grid ? m_db->conn()
                                        .scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"),
                                                {QStringLiteral("LB2600103"), QStringLiteral("33")})
                                        .toString()
                                  : QString();
        // The window with the focus in its first field; what landed there.
        const auto open = [&](std::function<QString()>& firstLanded) -> std::unique_ptr<QDialog> {
            if (grid) {
                auto d = std::make_unique<suite::ResultEntryDialog>(modMain().Connection, line, QStringLiteral("1001"),
                                                                    QStringLiteral("ANGELES, MARICEL R."), false, false);
                firstLanded = [g = d->grdItems] { return g->item(0, suite::ResultEntryDialog::kResultColumn)->text(); };
                if (!d->ready() || !activate(*d))
                    return nullptr;
                return d;
            }
            auto a = std::make_unique<frmBuildAntibiotic>();
            firstLanded = [e = a->txtDescription] { return e->text(); };
            if (!activate(*a))
                return nullptr;
            a->cmdAdd->click();
            return a;
        };
        // Each key to the widget that has the focus then, as the keyboard
        // gives it.
        const auto type = [&] {
            for (const QChar ch : first)
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (const QChar ch : second)
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        };
        std::function<QString()> firstLanded;
        std::unique_ptr<QDialog> window = open(firstLanded);
        QVERIFY(window);
        type();
        const QString typedAtOnce = shownState(*window);
        QCOMPARE(firstLanded(), first);
        window->hide();

        window = open(firstLanded);
        QVERIFY(window);
        auto held = pollWhileTheUserGives(w, type);
        QVERIFY(held);
        QTRY_VERIFY_WITH_TIMEOUT(inputGiven(), 15000);
        QCOMPARE(firstLanded(), first);
        QCOMPARE(shownState(*window), typedAtOnce);
        window->hide();
        w.hide();
    }

    // A double click on a Save whose save waits for the database, given
    // during a poll's wait or during the save's own: the second click comes
    // after the save has answered, while its message is open over the
    // window (as it would be had the save answered at once), and is said
    // not to be carried out, with the keys typed after it.
    void aDoubleClickOnAWaitingSaveSavesOnce_data()
    {
        QTest::addColumn<bool>("duringAPoll");
        QTest::newRow("during a poll's wait") << true;
        QTest::newRow("during the save's own wait") << false;
    }
    void aDoubleClickOnAWaitingSaveSavesOnce()
    {
        QFETCH(bool, duringAPoll);
        ui::ScopedWaitBox waitBox;
        frmLABMain w;
        openMainWindow(w);
        frmBuildAntibiotic a;
        QVERIFY(activate(a));
        a.cmdAdd->click();
        QTest::keyClicks(a.txtDescription, QStringLiteral("DOUBLE CLICKED"));
        MessageWatcher messages;
        HeldDatabase list(*m_db, *modMain().Connection, 4000, "BUILD_FILE.db", QStringLiteral("BUILD_FILE..tbCoAntibiotic"));
        QVERIFY(list.held());

        const auto doubleClick = [&] {
            QTest::mouseClick(a.cmdSave, Qt::LeftButton);
            QTest::mousePress(a.cmdSave, Qt::LeftButton);
            QTest::mouseDClick(a.cmdSave, Qt::LeftButton);
            QTest::mouseRelease(a.cmdSave, Qt::LeftButton);
        };
        std::unique_ptr<HeldDatabase> held;
        if (duringAPoll) {
            held = pollWhileTheUserGives(w, doubleClick);
            QVERIFY(held);
        } else {
            // The first click saves; the second comes while the save waits.
            bool second = false;
            QTimer during;
            connect(&during, &QTimer::timeout, [&] {
                if (!second && ui::waitingForStatement()) {
                    second = true;
                    QTest::mousePress(a.cmdSave, Qt::LeftButton);
                    QTest::mouseDClick(a.cmdSave, Qt::LeftButton);
                    QTest::mouseRelease(a.cmdSave, Qt::LeftButton);
                    QTest::keyClicks(a.txtDescription, QStringLiteral(" AGAIN"));
                    QTest::keyClick(a.txtDescription, Qt::Key_Return);
                }
            });
            during.start(20);
            QTest::mouseClick(a.cmdSave, Qt::LeftButton);
            during.stop();
            QVERIFY(second);
        }
        QTRY_VERIFY_WITH_TIMEOUT(inputGiven() && !messages.texts.isEmpty(), 20000);
        QTest::qWait(300);
        QCOMPARE(messages.texts.size(), 2);
        QCOMPARE(messages.texts.first(), QStringLiteral("Data successfully saved!"));
        QVERIFY2(messages.texts.last().startsWith(
                     QStringLiteral("A click in the window \"Antiobiotics\" was not carried out: the window \"Data Saved\" is open over it.")),
                 qPrintable(messages.texts.last()));
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbCoAntibiotic"), QStringLiteral("Description = ?"),
                                 {QStringLiteral("DOUBLE CLICKED")}),
                 1);
        QCOMPARE(a.txtDescription->text(), QStringLiteral("DOUBLE CLICKED"));
        a.hide();
        w.hide();
    }

    // Add, and a name typed at once, during Add's own read of the next
    // code: the keys land where Add puts the focus, in order (across a Tab
    // to the next field), as they do when no wait comes between; the name
    // is kept whole, never its tail, and saved whole.
    void typedDuringTheUsersOwnWaitLandsWhole_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");  // after a Tab; none: no Tab
        QTest::newRow("a name") << QStringLiteral("H8-PW-stall-151130") << QString();
        QTest::newRow("a name, Tab, Space on the next field") << QStringLiteral("PW STALL") << QStringLiteral(" ");
    }
    void typedDuringTheUsersOwnWaitLandsWhole()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        ui::ScopedWaitBox waitBox;
        const auto type = [&](QWidget& window) {
            const auto to = [&window] { return QApplication::focusWidget() ? QApplication::focusWidget() : &window; };
            QTest::keyClicks(to(), first);
            if (second.isNull())
                return;
            QTest::keyClick(to(), Qt::Key_Tab);
            QTest::keyClicks(to(), second);
        };
        QString typedAtOnce;
        {
            frmBuildAntibiotic a;
            QVERIFY(activate(a));
            a.cmdAdd->click();
            type(a);
            typedAtOnce = shownState(a);
            QCOMPARE(a.txtDescription->text(), first);
            a.hide();
        }

        frmBuildAntibiotic a;
        QVERIFY(activate(a));
        auto list = std::make_unique<HeldDatabase>(*m_db, *modMain().Connection, 2500, "BUILD_FILE.db",
                                                   QStringLiteral("BUILD_FILE..tbCoAntibiotic"));
        QVERIFY(list->held());
        bool typed = false;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (!typed && ui::waitingForStatement()) {
                typed = true;
                type(a);
            }
        });
        during.start(20);
        a.cmdAdd->click();
        during.stop();
        QVERIFY(typed);  // during Add's wait
        QTRY_VERIFY_WITH_TIMEOUT(inputGiven(), 15000);
        QCOMPARE(a.txtDescription->text(), first);
        QCOMPARE(shownState(a), typedAtOnce);
        list.reset();

        ui::ScopedScriptedPrompts prompts;
        a.cmdSave->click();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Data successfully saved!")});
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbCoAntibiotic"), QStringLiteral("Description = ?"), {first}), 1);
        a.hide();
    }

    // A wait given up with Esc leaves Add without its next code: the
    // window says so, and the name typed during the wait is given up with
    // the wait, in words, not given to a window that did not get its answer.
    void aWaitGivenUpSaysSoAndKeepsNothingTyped()
    {
        ui::ScopedWaitBox waitBox;
        ui::ScopedScriptedPrompts prompts;
        frmBuildAntibiotic a;
        QVERIFY(activate(a));
        HeldDatabase list(*m_db, *modMain().Connection, 4000, "BUILD_FILE.db", QStringLiteral("BUILD_FILE..tbCoAntibiotic"));
        QVERIFY(list.held());
        bool typed = false;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (!typed && boxVisible("WaitBox")) {
                typed = true;
                const auto to = [&a] { return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&a); };
                QTest::keyClicks(to(), QStringLiteral("H8-PW"));
                QTest::keyClick(to(), Qt::Key_Escape);
            }
        });
        during.start(20);
        a.cmdAdd->click();
        during.stop();
        QVERIFY(typed);
        QTRY_VERIFY_WITH_TIMEOUT(inputGiven(), 15000);
        QTRY_COMPARE(prompts->texts(),
                     (QStringList{db::Connection::kCancelledRead,
                                  QStringLiteral("The wait was cancelled: what was typed or clicked since the command was given was not carried out.")}));
        QCOMPARE(a.txtDescription->text(), QString());
        a.hide();
    }

    // A menu opened during a poll's wait, by a click or by its mnemonic,
    // and then its item: the item's command runs once.
    void aMenuAndItsItemRunOnce_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("a click on Results, a click on Communication File") << false;
        QTest::newRow("Alt+S, C") << true;
    }
    void aMenuAndItsItemRunOnce()
    {
        QFETCH(bool, byKeys);
        ui::ScopedWaitBox waitBox;
        frmLABMain w;
        openMainWindow(w);
        QVERIFY(activate(w));
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler windows([](QWidget*) { return 0; });
        QMenuBar* bar = w.menuBar();
        auto* results = w.findChild<QMenu*>(QStringLiteral("mnuResults"));
        auto* item = w.findChild<QAction*>(QStringLiteral("mR_CommunicationFile"));
        QVERIFY(results && item);
        // Where the item shows once the menu is open.
        const QPoint title = bar->actionGeometry(results->menuAction()).center();
        QTest::mouseClick(bar, Qt::LeftButton, {}, title);
        QTRY_VERIFY(results->isVisible());
        const QPoint itemAt = results->mapToGlobal(results->actionGeometry(item).center());
        results->hide();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTest::qWait(100);  // the menu's window gives up the activation
        QVERIFY(activate(w));
        QCOMPARE(QApplication::activeWindow(), &w);

        auto held = pollWhileTheUserGives(w, [&] {
            if (byKeys) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_S, Qt::AltModifier);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_C);
            } else {
                QTest::mouseClick(bar, Qt::LeftButton, {}, title);
                QWidget* under = w.childAt(w.mapFromGlobal(itemAt));
                if (!under)
                    under = &w;
                QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(itemAt));
            }
        });
        QVERIFY(held);
        QTRY_COMPARE_WITH_TIMEOUT(prompts->texts(), QStringList{QStringLiteral("No Pending Request!")}, 15000);
        QTRY_VERIFY(inputGiven());
        QTest::qWait(300);
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(!QApplication::activePopupWidget());
        w.hide();
    }

    // Add, a name, a second click at the same place and Return in the
    // antibiotics list, all during a poll's wait: the second click was
    // given on Add, which Add itself hides (Save shows in its place), so it
    // is not carried out (never a click on Save the user did not see), the
    // words say so, and the Return after it is not carried out either:
    // nothing is saved.
    void addTypeAndSaveDuringAPollsWait()
    {
        ui::ScopedWaitBox waitBox;
        frmLABMain w;
        openMainWindow(w);
        frmBuildAntibiotic a;
        QVERIFY(activate(a));
        MessageWatcher messages;
        // Save shows where Add was once Add has been clicked.
        const QPoint addAt = a.cmdAdd->rect().center();
        auto held = pollWhileTheUserGives(w, [&] {
            QTest::mouseClick(a.cmdAdd, Qt::LeftButton, {}, addAt);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TYPED AHEAD"));
            QTest::mouseClick(a.cmdAdd, Qt::LeftButton, {}, addAt);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }, QStringLiteral("STATION..tbNurseCommunicationFile"));
        QVERIFY(held);
        QTRY_VERIFY_WITH_TIMEOUT(inputGiven() && !messages.texts.isEmpty(), 15000);
        QTest::qWait(300);
        QCOMPARE(messages.texts, QStringList{QStringLiteral("The click on \"Add\" was not carried out: it is no longer shown.\n\n"
                                                            "What was typed or clicked after it was not carried out either.")});
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbCoAntibiotic"), QStringLiteral("Description = ?"),
                                 {QStringLiteral("TYPED AHEAD")}),
                 0);
        QCOMPARE(a.txtDescription->text(), QStringLiteral("TYPED AHEAD"));
        a.hide();
        w.hide();
    }

    // Every window that opens a connection of its own, with another
    // workstation holding the database: the user gives its wait up (the
    // wait box's Cancel). It is said as a cancel, in the same words on both
    // engines, never as databases that cannot be used, opened or reached;
    // one wait box shows at a time.
    void aLookUpGivenUpIsSaidAsACancel_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("held");  // PostgreSQL: the table another workstation locks (SQLite: LABORATORY's file)
        QTest::newRow("the slip look-up (CS # Search)") << QStringLiteral("look-up") << QStringLiteral("LABORATORY..tbLabMaster");
        QTest::newRow("the sign-in") << QStringLiteral("sign-in") << QStringLiteral("BUILD_FILE..tbSchemaInfo");
        QTest::newRow("the supervisor check") << QStringLiteral("supervisor") << QStringLiteral("BUILD_FILE..tbSchemaInfo");
        QTest::newRow("the result entry") << QStringLiteral("result entry") << QStringLiteral("BUILD_FILE..tbSchemaInfo");
    }
    void aLookUpGivenUpIsSaidAsACancel()
    {
        QFETCH(QString, window);
        QFETCH(QString, held);
        ui::ScopedWaitBox waitBox;
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler windows([](QWidget*) { return 0; });
        m_db->loadDemo();
        suite::resetSuiteConnection();
        QWidget main;
        main.resize(900, 600);
        QVERIFY(activate(main));
        HeldDatabase hold(*m_db, *modMain().Connection, 30000, "LABORATORY.db", held);
        QVERIFY(hold.held());
        int mostBoxes = 0;
        bool cancelled = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            QList<QWidget*> shown;
            for (QWidget* b : QApplication::allWidgets())
                if (b->objectName() == QLatin1String("WaitBox") && b->isVisible())
                    shown << b;
            mostBoxes = std::max(mostBoxes, int(shown.size()));
            if (!cancelled && shown.size() == 1) {
                cancelled = true;
                QTest::mouseClick(shown.first()->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            }
        });
        watch.start(20);
        if (window == QLatin1String("look-up")) {
            frmRefNumSearch::ShowForm(QStringLiteral("0"), QStringLiteral("LB2600103"), QString());
        } else if (window == QLatin1String("sign-in")) {
            suite::clsCurrentUser().ShowMain();
        } else if (window == QLatin1String("supervisor")) {
            suite::clsSupervisorCheck().ShowMain();
        } else {
            suite::clsResultEntry().Show_ResultEntry(QStringLiteral("1"));
        }
        watch.stop();
        hold.releaseAfter(0);
        QVERIFY2(cancelled, "the window did not wait for the database");
        QCOMPARE(mostBoxes, 1);
        QCOMPARE(prompts->texts(), QStringList{db::Connection::kCancelledRead});
        suite::resetSuiteConnection();
    }
};

LAB_TEST_MAIN(tst_BusyWait)
#include "tst_busywait.moc"
