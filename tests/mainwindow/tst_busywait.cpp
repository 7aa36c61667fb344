// A report started from its dialog while another workstation holds the
// database for a second (SQLite: a lock on BILLING's file; PostgreSQL: the
// connection's server process paused). During the report's first read the
// main window is activated (the dialog has just closed), a poll comes due, a
// command of a timer meets the busy connection and a second click lands. The
// report answers when the database does, the refused command says so after
// the wait, and the program stays usable.
#include "mainwindow/frmlabmain.h"
#include "mainwindow/mainwindowcore.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitbox.h"
#include "reports/launchers.h"
#include "reports/reportdialogs.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/signedin.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sqlite3.h>
#include <thread>

using namespace lab;

namespace {

// Holds the database from elsewhere for a while, on a thread of its own.
class HeldDatabase {
public:
    HeldDatabase(const test::TestDatabase& db, db::Connection& module, int ms, const char* file = "BILLING.db")
    {
        if (module.engine() == db::Engine::SQLite) {
            const QString path = QDir(db.settings().dataDir).filePath(QLatin1String(file));
            if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
                || sqlite3_exec(m_handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                qFatal("the test could not lock BILLING");
            m_thread = std::thread([this, ms] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr);
            });
        } else {
            const pid_t pid = pid_t(module.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
            if (::kill(pid, SIGSTOP) != 0)
                return;
            m_paused = true;
            m_thread = std::thread([pid, ms] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                ::kill(pid, SIGCONT);
            });
        }
    }
    ~HeldDatabase()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_handle)
            sqlite3_close(m_handle);
    }
    bool held() const { return m_handle || m_paused; }

private:
    sqlite3* m_handle = nullptr;
    bool m_paused = false;
    std::thread m_thread;
};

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

    // A poll that meets the held database gives way to the user: Ctrl+U
    // pressed while the poll waits ends the poll's wait and then opens the
    // communication file, once; a key pressed during a wait the user
    // started is still dropped.
    void aPollGivesWayToTheUsersCommand()
    {
        ui::ScopedWaitBox waitBox;
        frmLABMain w;
        openMainWindow(w);
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ModMain& m = modMain();
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler windows([](QWidget*) { return 0; });

        const int heldMs = 2500;
        QElapsedTimer clock;
        int pressed = 0;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (ui::waitingForStatement() && pressed == 0 && clock.isValid() && clock.elapsed() > 300) {
                ++pressed;
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_U, Qt::ControlModifier);
            }
        });
        during.start(20);
        std::unique_ptr<HeldDatabase> held = std::make_unique<HeldDatabase>(*m_db, *m.Connection, heldMs, "STATION.db");
        QVERIFY(held->held());
        clock.start();
        w.tmrComm_Timer();  // the in-patient poll meets the held database
        const qint64 pollEnded = clock.elapsed();
        QCOMPARE(pressed, 1);
        QVERIFY2(pollEnded < heldMs, "the poll waited for the database, not for the user");
        QTRY_COMPARE_WITH_TIMEOUT(prompts->texts(), QStringList{QStringLiteral("No Pending Request!")}, 15000);
        QVERIFY(w.tmrComm->isActive());  // the poll skipped its turn and stays armed
        held.reset();

        // A wait the user started keeps what the user gives meanwhile out.
        held = std::make_unique<HeldDatabase>(*m_db, *m.Connection, 1500, "STATION.db");
        pressed = 0;
        clock.restart();
        w.ShowCommunicationFile();
        QCOMPARE(pressed, 1);
        QTest::qWait(300);
        QCOMPARE(prompts->texts().size(), 2);  // its own answer, not a second from the key
        during.stop();
        held.reset();
        w.hide();
    }
};

LAB_TEST_MAIN(tst_BusyWait)
#include "tst_busywait.moc"
