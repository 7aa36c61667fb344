// A statement that hangs on the server while the window waits: the window's
// event loop keeps turning (its timers fire, it is painted), no other input
// reaches it, a poll that comes due skips its turn, the wait box shows after
// a second and its Cancel (clicked by the test) ends the wait within two
// seconds; a save keeps nothing and the connection works again. On
// PostgreSQL the server's backend process is frozen (SIGSTOP) under the
// statement; SQLite runs a statement that takes long by itself.
#include "mainwindow/mainwindowcore.h"
#include "mastertables/frmbuildcodelist.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "platform/db/transaction.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/promptcheck.h"
#include "platform/ui/waitbox.h"
#include "support/testsupport.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace lab;
using namespace lab::db;

namespace {

// Long enough on SQLite never to end within the test by itself.
const QString kLongStatement = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000000000) SELECT COUNT(*) AS c FROM n");

bool poll(Connection& c)
{
    PollContext ctx;
    ctx.userId = QStringLiteral("lab1001");
    ctx.windowsUser = QStringLiteral("labtester");
    return PollRequests(c, RequestPoll::InPatient, ctx);
}

void insertLine(Connection& c, const QString& remark)
{
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks) VALUES ('1001', 'LB', getdate(), ?)"),
              {remark});
}

// Freezes the connection's server process while it lives (PostgreSQL).
struct Freeze {
    pid_t pid = 0;
    explicit Freeze(Connection& c)
    {
        if (c.engine() != Engine::PostgreSQL)
            return;
        pid = pid_t(c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
        if (::kill(pid, SIGSTOP) != 0)
            pid = 0;
    }
    ~Freeze() { thaw(); }
    void thaw()
    {
        if (pid)
            ::kill(pid, SIGCONT);
        pid = 0;
    }
};

// Pauses the PostgreSQL server's main process (the cluster of the test run)
// while it lives: cancel requests and new links wait for it, the links
// already open go on. It is resumed in every path: by resume(), on
// destruction, and by a watcher process of its own should the test
// process end before (a crash, a failed check that ends it).
struct PausedServer {
    pid_t pid = 0;
    pid_t watcher = 0;
    int lifeline = -1;
    PausedServer()
    {
        QFile file(qEnvironmentVariable("LAB_TEST_PGDATA") + QStringLiteral("/postmaster.pid"));
        if (qEnvironmentVariableIsEmpty("LAB_TEST_PGDATA") || !file.open(QIODevice::ReadOnly))
            return;
        const pid_t server = pid_t(file.readLine().trimmed().toLongLong());
        int pipe[2];
        if (server <= 0 || ::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        watcher = ::fork();
        if (watcher == 0) {
            // The watcher reads until the test process's end of the pipe
            // closes, however that happens, then resumes the server.
            ::close(pipe[1]);
            char b;
            while (::read(pipe[0], &b, 1) < 0 && errno == EINTR) {
            }
            ::kill(server, SIGCONT);
            ::_exit(0);
        }
        ::close(pipe[0]);
        lifeline = pipe[1];
        if (watcher > 0 && ::kill(server, SIGSTOP) == 0)
            pid = server;
    }
    ~PausedServer()
    {
        resume();
        if (lifeline >= 0)
            ::close(lifeline);
        if (watcher > 0)
            ::waitpid(watcher, nullptr, 0);
    }
    bool paused() const { return pid != 0; }
    void resume()
    {
        if (pid)
            ::kill(pid, SIGCONT);
        pid = 0;
    }
    PausedServer(const PausedServer&) = delete;
    PausedServer& operator=(const PausedServer&) = delete;
};

// The driver's warnings, from any thread, while it lives.
struct Warnings {
    static inline std::mutex mutex;
    static inline QStringList seen;
    static inline QtMessageHandler before = nullptr;
    Warnings()
    {
        seen.clear();
        before = qInstallMessageHandler(&Warnings::handle);
    }
    ~Warnings() { qInstallMessageHandler(before); }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg) {
            const std::lock_guard<std::mutex> l(mutex);
            seen << text;
        }
        before(type, context, text);
    }
    static QStringList matching(const QRegularExpression& re)
    {
        const std::lock_guard<std::mutex> l(mutex);
        return seen.filter(re);
    }
};

// The user's first key, typed into `window` as soon as a statement is
// waited for (a poll's wait ends at it). Made once what the user gave
// before has been given (a poll skips its turn until then).
struct KeyDuringTheWait {
    QTimer timer;
    bool typed = false;
    explicit KeyDuringTheWait(QWidget& window)
    {
        QTRY_VERIFY(!db::statementWaiter()->userFirst());
        QObject::connect(&timer, &QTimer::timeout, [this, &window] {
            if (typed || !ui::waitingForStatement())
                return;
            typed = true;
            QTest::keyClick(&window, Qt::Key_A);
        });
        timer.start(10);
    }
};

// Another workstation's write lock on one database file (SQLite), held on a
// thread of its own until release() plus a delay.
struct HeldFile {
    sqlite3* handle = nullptr;
    std::thread thread;
    std::atomic<qint64> releaseAfterMs{-1};
    // An exclusive hold keeps readers out too.
    explicit HeldFile(const QString& path, bool exclusive = false)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(handle, exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("the test could not lock %s", qPrintable(path));
    }
    // Lets the lock go ms after now, from the holder's own thread.
    void release(int ms)
    {
        thread = std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        });
    }
    ~HeldFile()
    {
        if (thread.joinable())
            thread.join();
        else
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
};

// Clicks the wait box's Cancel as soon as it shows; answers when it did.
struct CancelWhenShown {
    QTimer script;
    QElapsedTimer clock;
    qint64 clickedAt = -1;
    std::function<void()> onClick;
    CancelWhenShown()
    {
        clock.start();
        QObject::connect(&script, &QTimer::timeout, [this] {
            if (clickedAt >= 0)
                return;
            for (QWidget* w : QApplication::allWidgets()) {
                if (w->objectName() != QLatin1String("WaitBox") || !w->isVisible())
                    continue;
                clickedAt = clock.elapsed();
                if (onClick)
                    onClick();
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
                return;
            }
        });
        script.start(20);
    }
};

} // namespace

class tst_Freeze : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
    }
    void cleanup() { m_db.reset(); }

    void cancelEndsTheWait_data()
    {
        QTest::addColumn<bool>("inSave");
        QTest::newRow("save") << true;
        QTest::newRow("poll") << false;
    }
    void cancelEndsTheWait()
    {
        QFETCH(bool, inSave);
        ui::ScopedWaitBox waitBox;
        ui::ScopedScriptedPrompts prompts;
        ConnectionPtr module = m_db->connect();
        const bool postgres = module->engine() == Engine::PostgreSQL;

        // A window the user clicks during the wait, a timer that keeps
        // ticking, a poll that comes due.
        QWidget window;
        window.resize(800, 600);
        auto* button = new QPushButton(QStringLiteral("Save"), &window);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();

        // A window that a timer's work opens during the wait (a message)
        // takes its clicks, or the wait could never end.
        std::unique_ptr<QPushButton> note;
        int noteClicks = 0;
        int ticks = 0;
        QString pollAnswer;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            if (++ticks == 5) {
                note = std::make_unique<QPushButton>(QStringLiteral("OK"));
                connect(note.get(), &QPushButton::clicked, [&] { ++noteClicks; });
                note->show();
            }
            if (ticks == 3) {
                try {
                    poll(*module);
                    pollAnswer = QStringLiteral("ran");
                } catch (const DbError& e) {
                    pollAnswer = e.description();
                }
            }
        });
        ticker.start(50);

        QElapsedTimer clock;
        qint64 shownAt = -1, clickedAt = -1;
        QString waitingFor;
        QTimer script;
        connect(&script, &QTimer::timeout, [&] {
            if (clickedAt >= 0)
                return;
            for (QWidget* w : QApplication::allWidgets()) {
                if (w->objectName() != QLatin1String("WaitBox") || !w->isVisible())
                    continue;
                shownAt = clock.elapsed();
                waitingFor = w->findChild<QLabel*>(QStringLiteral("lblWaitingFor"))->text();
                QTest::mouseClick(button, Qt::LeftButton);
                if (note)
                    QTest::mouseClick(note.get(), Qt::LeftButton);
                clickedAt = clock.elapsed();
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
                return;
            }
        });
        script.start(50);

        QString message;
        qint64 endedAt = -1;
        {
            std::unique_ptr<Transaction> tx;
            if (inSave) {
                tx = std::make_unique<Transaction>(*module);
                insertLine(*module, QStringLiteral("FROZEN"));
            }
            Freeze freeze(*module);
            if (postgres && !freeze.pid)
                QSKIP("this test may not freeze the server's process");
            clock.start();
            try {
                if (inSave)
                    postgres ? insertLine(*module, QStringLiteral("FROZEN")) : void(module->query(kLongStatement));
                else
                    postgres ? void(poll(*module)) : void(module->query(kLongStatement));
                QFAIL("the statement was not cancelled");
            } catch (const DbError& e) {
                message = e.description();
            }
            endedAt = clock.elapsed();
            if (tx) {
                // The save's code goes on as written: its commit fails too.
                QVERIFY_THROWS_EXCEPTION(DbError, tx->commit());
            }
        }
        ticker.stop();
        script.stop();

        qInfo("box shown after %lld ms, Cancel answered %lld ms after the click, %d timer ticks", shownAt, endedAt - clickedAt, ticks);
        QVERIFY2(shownAt >= 900 && shownAt < 1600, qPrintable(QString::number(shownAt)));
        QCOMPARE(waitingFor, inSave ? QStringLiteral("Saving to the database: waiting for the database server to answer.")
                                    : QStringLiteral("Reading from the database: waiting for the database server to answer."));
        QVERIFY2(endedAt - clickedAt < 2000, qPrintable(QString::number(endedAt - clickedAt)));
        QCOMPARE(message, inSave ? Connection::kCancelledSave : Connection::kCancelledRead);
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QCOMPARE(pollAnswer, Connection::kBusy);
        // The click given during the wait is given up with it, in words.
        QTRY_COMPARE(prompts->texts(),
                     QStringList{QStringLiteral("The wait was cancelled: what was typed or clicked since the command was given was not carried out.")});
        QCOMPARE(clicks, 0);
        QCOMPARE(noteClicks, 1);
        QVERIFY(!module->inTransaction());
        QVERIFY(QApplication::allWidgets().count() > 0);
        for (QWidget* w : QApplication::allWidgets())
            QVERIFY(w->objectName() != QLatin1String("WaitBox"));

        // The same connection works again; nothing of the save was kept.
        QCOMPARE(test::countRows(*module, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'FROZEN'")), 0);
        insertLine(*module, QStringLiteral("AFTER"));
        QCOMPARE(test::countRows(*module, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'AFTER'")), 1);
    }

    // A poll given up while the server's main process is paused: the
    // cancel request reaches the server only after the poll's statement
    // has ended by itself. The user's next statement on the link, a read
    // or a save, waits for that request to be answered and is carried out
    // whole (it was once cancelled in its place, "did not finish the
    // request within 120 seconds").
    void aLateCancelEndsNothingElse_data()
    {
        QTest::addColumn<bool>("inSave");
        QTest::newRow("the user's read") << false;
        QTest::newRow("the user's save") << true;
    }
    void aLateCancelEndsNothingElse()
    {
        QFETCH(bool, inSave);
        Connection& c = m_db->conn();
        if (c.engine() != Engine::PostgreSQL)
            QSKIP("cancel requests through the server's main process are PostgreSQL's");
        ui::ScopedWaitBox waitBox;
        QLineEdit window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        c.scalar(QStringLiteral("SELECT 1"));
        PausedServer server;
        if (!server.paused())
            QSKIP("LAB_TEST_PGDATA does not name a server this test may pause");
        {
            KeyDuringTheWait key(window);
            const Connection::Background background(c);
            try {
                c.query(QStringLiteral("SELECT 1 AS slept FROM pg_sleep(0.4)"));
            } catch (const DbError& e) {
                // Given up with its link cut (a machine too slow for the
                // statement to end within the grace): opened again below.
                QCOMPARE(e.description(), Connection::kCancelledRead);
            }
            QVERIFY(key.typed);
        }
        // The server takes the request while the user's statement waits.
        QTimer resume;
        resume.setSingleShot(true);
        connect(&resume, &QTimer::timeout, [&server] { server.resume(); });
        resume.start(200);
        QString failure;
        try {
            if (inSave) {
                Transaction tx(c);
                c.query(QStringLiteral("SELECT 1 AS slept FROM pg_sleep(0.5)"));
                insertLine(c, QStringLiteral("AFTER A LATE CANCEL"));
                tx.commit();
            } else {
                QCOMPARE(c.scalar(QStringLiteral("SELECT 42 AS answer FROM pg_sleep(0.5)")).toInt(), 42);
            }
        } catch (const DbError& e) {
            failure = e.description();
        }
        server.resume();
        QCOMPARE(failure, QString());
        if (inSave)
            QCOMPARE(test::countRows(c, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'AFTER A LATE CANCEL'")), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT 7 AS seven")).toInt(), 7);
    }

    // A statement the server cancels at a request nobody here made for it
    // (an administrator's, from another connection): a read outside a save
    // runs again; a change says that nothing of it was done, never that it
    // ran out of time.
    void aCancelMadeElsewhereIsSaidSo_data()
    {
        QTest::addColumn<int>("kind");  // 0 a read, 1 a change outside a save, 2 a save
        QTest::addColumn<QString>("said");
        QTest::newRow("a read runs again") << 0 << QString();
        QTest::newRow("a change outside a save") << 1 << Connection::kCancelledAtServerRead;
        QTest::newRow("a save") << 2 << Connection::kCancelledAtServerSave;
    }
    void aCancelMadeElsewhereIsSaidSo()
    {
        QFETCH(int, kind);
        QFETCH(QString, said);
        Connection& c = m_db->conn();
        if (c.engine() != Engine::PostgreSQL)
            QSKIP("cancel requests are PostgreSQL's");
        const qlonglong pid = c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        ConnectionPtr admin = m_db->connect();
        // Cancels the first sleep of the connection's server process, once
        // it runs.
        std::thread cancelling([&admin, pid] {
            for (int i = 0; i < 500; ++i) {
                if (admin->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ? AND state = 'active' AND query LIKE '%pg_sleep%'"),
                                  {pid})
                        .toInt()
                    > 0) {
                    admin->scalar(QStringLiteral("SELECT pg_cancel_backend(?)"), {pid});
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const QString change = QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks) "
                                              "SELECT '1001', 'LB', getdate(), 'CANCELLED ELSEWHERE' FROM pg_sleep(2)");
        QString failure;
        try {
            if (kind == 0) {
                QCOMPARE(c.scalar(QStringLiteral("SELECT 42 AS answer FROM pg_sleep(0.3)")).toInt(), 42);
            } else if (kind == 1) {
                c.execute(change);
            } else {
                Transaction tx(c);
                c.execute(change);
                tx.commit();
            }
        } catch (const DbError& e) {
            failure = e.description();
        }
        cancelling.join();
        QCOMPARE(failure, said);
        QCOMPARE(test::countRows(c, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'CANCELLED ELSEWHERE'")), 0);
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.scalar(QStringLiteral("SELECT 7 AS seven")).toInt(), 7);
    }

    // A poll given up on a server process that does not stop its statement
    // (frozen past the grace) has its link cut: the statement prepared on
    // it is let go, and the link opened again, without a word in the log.
    void aPollsCutLinkLeavesTheLogQuiet()
    {
        Connection& c = m_db->conn();
        if (c.engine() != Engine::PostgreSQL)
            QSKIP("a link that is cut is PostgreSQL's");
        const Warnings warnings;
        ui::ScopedWaitBox waitBox;
        QLineEdit window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString pollSql = QStringLiteral("SELECT COUNT(*) AS n FROM BUILD_FILE..tbBuild_LogUserUpdate WHERE Userid <> ?");
        c.query(pollSql, {QStringLiteral("nobody")});  // prepared on the link
        QString message;
        {
            Freeze freeze(c);
            if (!freeze.pid)
                QSKIP("this test may not freeze the server's process");
            KeyDuringTheWait key(window);
            const Connection::Background background(c);
            try {
                c.query(pollSql, {QStringLiteral("nobody")});
            } catch (const DbError& e) {
                message = e.description();
            }
            QVERIFY(key.typed);
        }
        QCOMPARE(message, Connection::kCancelledRead);
        QCOMPARE(c.query(pollSql, {QStringLiteral("nobody")}).rowCount(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT 7 AS seven")).toInt(), 7);
        const QRegularExpression noisy(QStringLiteral("Unable to free statement|no connection to the server"));
        QCOMPARE(Warnings::matching(noisy), QStringList());
    }

    // A statement of about two seconds that ends by itself keeps its answer
    // and its save, whether the wait box shows inside a window or as a
    // window of its own (no active window, or one smaller than the box).
    void aSlowStatementThatEndsIsKept_data()
    {
        QTest::addColumn<bool>("inSave");
        QTest::addColumn<int>("window");  // 0 none, 1 a small one, 2 a large one
        QTest::newRow("read, no window") << false << 0;
        QTest::newRow("save, no window") << true << 0;
        QTest::newRow("read, small window") << false << 1;
        QTest::newRow("save, small window") << true << 1;
        QTest::newRow("save, large window") << true << 2;
    }
    void aSlowStatementThatEndsIsKept()
    {
        QFETCH(bool, inSave);
        QFETCH(int, window);
        ui::ScopedWaitBox waitBox;
        ConnectionPtr module = m_db->connect();
        std::unique_ptr<QWidget> w;
        if (window > 0) {
            w = std::make_unique<QWidget>();
            w->resize(window == 1 ? QSize(200, 80) : QSize(800, 600));
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QApplication::setActiveWindow(w.get());
        }
        // About two seconds whatever the machine's speed: the server sleeps
        // (PostgreSQL), another workstation holds the file (SQLite).
        const bool postgres = module->engine() == Engine::PostgreSQL;
        const QString slow = postgres ? QStringLiteral("SELECT 7 AS c FROM (SELECT pg_sleep(1.8)) s")
                                      : QStringLiteral("SELECT COUNT(*) * 0 + 7 AS c FROM BUILD_FILE..tbCoLabExam");
        std::unique_ptr<HeldFile> held;
        if (!postgres) {
            held = std::make_unique<HeldFile>(QDir(m_db->settings().dataDir).filePath(QStringLiteral("BUILD_FILE.db")), true);
            held->release(1800);
        }
        bool boxShown = false;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            for (QWidget* b : QApplication::allWidgets())
                boxShown = boxShown || (b->objectName() == QLatin1String("WaitBox") && b->isVisible());
        });
        look.start(50);
        QVariant answer;
        try {
            std::unique_ptr<Transaction> tx;
            if (inSave) {
                tx = std::make_unique<Transaction>(*module);
                insertLine(*module, QStringLiteral("SLOW"));
            }
            answer = module->scalar(slow);
            if (tx)
                tx->commit();
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.description()));
        }
        look.stop();
        held.reset();
        QVERIFY2(boxShown, "the statement ended before the box showed");
        QCOMPARE(answer.toInt(), 7);
        QVERIFY(!module->inTransaction());
        ConnectionPtr other = m_db->connect();
        QCOMPARE(test::countRows(*other, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'SLOW'")), inSave ? 1 : 0);
    }

    // Cancel while a save waits for another workstation's lock (SQLite):
    // the wait ends within a second however long the lock stays, the
    // connection holds no transaction it does not know of, and the next
    // save commits for every other connection to see.
    void cancelEndsALockWait_data()
    {
        QTest::addColumn<bool>("begin");        // the cancelled statement: a save's BEGIN, else an insert of its own
        QTest::addColumn<int>("freedAfterMs");  // the lock goes this long after the click
        QTest::addColumn<bool>("nextInSave");
        QTest::newRow("BEGIN, lock freed 300 ms after, next save in a transaction") << true << 300 << true;
        QTest::newRow("BEGIN, lock freed 300 ms after, next insert on its own") << true << 300 << false;
        QTest::newRow("BEGIN, lock freed 5 s after, next save in a transaction") << true << 5000 << true;
        QTest::newRow("BEGIN, lock freed 5 s after, next insert on its own") << true << 5000 << false;
        QTest::newRow("insert, lock freed 300 ms after") << false << 300 << true;
        QTest::newRow("insert, lock freed 5 s after") << false << 5000 << false;
    }
    void cancelEndsALockWait()
    {
        QFETCH(bool, begin);
        QFETCH(int, freedAfterMs);
        QFETCH(bool, nextInSave);
        ui::ScopedWaitBox waitBox;
        ConnectionPtr module = m_db->connect();
        if (module->engine() != Engine::SQLite)
            QSKIP("a lock wait of another connection is SQLite's");
        QString message;
        qint64 endedAt = -1;
        qint64 clickedAt = -1;
        {
            HeldFile held(QDir(m_db->settings().dataDir).filePath(QStringLiteral("BUILD_FILE.db")));
            CancelWhenShown cancel;
            cancel.onClick = [&] { held.release(freedAfterMs); };
            try {
                if (begin) {
                    Transaction tx(*module);
                    insertLine(*module, QStringLiteral("CANCELLED"));
                    tx.commit();
                } else {
                    insertLine(*module, QStringLiteral("CANCELLED"));
                }
                QFAIL("the statement was not cancelled");
            } catch (const DbError& e) {
                message = e.description();
            }
            endedAt = cancel.clock.elapsed();
            clickedAt = cancel.clickedAt;
        }  // the other workstation's lock is gone here
        QVERIFY(clickedAt >= 0);
        QVERIFY2(endedAt - clickedAt < 2000, qPrintable(QString::number(endedAt - clickedAt)));
        QCOMPARE(message, begin ? Connection::kCancelledSave : Connection::kCancelledRead);
        QVERIFY(!module->inTransaction());

        // The next save is kept and seen by another connection.
        if (nextInSave) {
            Transaction tx(*module);
            insertLine(*module, QStringLiteral("NEXT"));
            tx.commit();
        } else {
            insertLine(*module, QStringLiteral("NEXT"));
        }
        ConnectionPtr other = m_db->connect();
        QCOMPARE(test::countRows(*other, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'NEXT'")), 1);
        QCOMPARE(test::countRows(*other, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'CANCELLED'")), 0);
        // And the other connection can write at once: nothing holds the file.
        other->setCommandTimeout(1);
        insertLine(*other, QStringLiteral("OTHER"));
    }

    // Every wait of one window that ends without its answer says so,
    // whatever the window's earlier waits left behind: a save cancelled
    // while the server's process was frozen, a save on the new link while
    // that process stays frozen, then a save that meets the command time-out.
    void aTimedOutSaveAfterACancelledOneSaysSo()
    {
        ui::ScopedWaitBox waitBox;
        ConnectionPtr module = m_db->connect();
        if (module->engine() != Engine::PostgreSQL)
            QSKIP("freezes the PostgreSQL server's process");
        module->setCommandTimeout(2);
        resetModMain();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = module;
        modMain().CurrentUser = user;
        modMain().Connection = module;
        // The messages the window shows, each answered as soon as it shows.
        QStringList messages;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    messages << box->text();
                    box->done(QMessageBox::Ok);
                }
        });
        answer.start(20);
        {
            frmBuildAntibiotic w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QApplication::setActiveWindow(&w);
            // The entry is made before the server's process freezes: a new
            // entry reads the code it proposes.
            const auto add = [&](const QString& name) {
                w.cmdAdd_Click();
                w.txtDescription->setText(name);
            };
            const int before = test::countRows(*module, QStringLiteral("BUILD_FILE..tbCoAntibiotic"));
            add(QStringLiteral("CANCELLED"));
            {
                Freeze first(*module);
                if (!first.pid)
                    QSKIP("this test may not freeze the server's process");
                {
                    CancelWhenShown cancel;
                    w.cmdSave_Click();
                    QVERIFY(cancel.clickedAt >= 0);
                }
                // The entry stays; saved again, it goes over a new link.
                w.txtDescription->setText(QStringLiteral("SAVED"));
                w.cmdSave_Click();
                add(QStringLiteral("TIMED OUT"));
                Freeze second(*module);
                QVERIFY(second.pid && second.pid != first.pid);
                w.cmdSave_Click();
            }
            // A message that waits for its turn shows once the wait is over.
            QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 3, 60000);
            QCOMPARE(messages.at(0), QStringLiteral("Data was not saved! Error: [") + Connection::kCancelledSave + QLatin1Char(']'));
            QCOMPARE(messages.at(1), QStringLiteral("Data successfully saved!"));
            QVERIFY2(messages.at(2).startsWith(QStringLiteral("Data was not saved! Error: [")) && messages.at(2).contains(QStringLiteral("4 seconds")),
                     qPrintable(messages.at(2)));
            QVERIFY(!module->inTransaction());
            ConnectionPtr other = m_db->connect();
            QCOMPARE(test::countRows(*other, QStringLiteral("BUILD_FILE..tbCoAntibiotic")), before + 1);
            QCOMPARE(test::countRows(*other, QStringLiteral("BUILD_FILE..tbCoAntibiotic"), QStringLiteral("Description = 'SAVED'")), 1);
            w.close();
        }
        answer.stop();
        resetModMain();
    }

    // A modal window of any kind that opens while a transaction is open is
    // reported as a message is (the suite's handler fails the test): one
    // the modal runner runs (tests answer it without showing it) and one
    // shown modal by itself. Opened after the commit, neither is.
    void aModalWindowOverATransactionIsReported_data()
    {
        QTest::addColumn<bool>("byRunner");
        QTest::newRow("run by the modal runner") << true;
        QTest::newRow("shown modal by itself") << false;
    }
    void aModalWindowOverATransactionIsReported()
    {
        QFETCH(bool, byRunner);
        QStringList reported;
        struct Handler {
            ui::PromptInTransactionHandler previous;
            ~Handler() { ui::setPromptInTransactionHandler(previous); }
        } handler{ui::setPromptInTransactionHandler([&](const ui::PromptRequest& r) { reported << r.text; })};
        ui::ScopedModalHandler answers([](QWidget*) { return 0; });
        const auto open = [byRunner] {
            QDialog d;
            d.setObjectName(QStringLiteral("dlgPick"));
            d.setWindowTitle(QStringLiteral("Pick a Printer"));
            if (byRunner) {
                ui::runModal(&d);
                return;
            }
            d.setWindowModality(Qt::ApplicationModal);
            d.show();
            d.hide();
        };
        ConnectionPtr module = m_db->connect();
        {
            Transaction tx(*module);
            insertLine(*module, QStringLiteral("MODAL"));
            open();
            tx.commit();
        }
        open();
        QCOMPARE(reported, QStringList{QStringLiteral("the modal window \"Pick a Printer\" (dlgPick)")});
    }

    // A statement that ends at once shows no box and processes no event.
    void aQuickStatementShowsNothing()
    {
        ui::ScopedWaitBox waitBox;
        ConnectionPtr module = m_db->connect();
        bool ticked = false;
        QTimer::singleShot(0, [&] { ticked = true; });
        QVERIFY(module->scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoLabExam")).toInt() > 0);
        {
            Transaction tx(*module);
            insertLine(*module, QStringLiteral("QUICK"));
            tx.commit();
        }
        QVERIFY(!ticked);
        QCOMPARE(test::countRows(*module, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'QUICK'")), 1);
    }
};

LAB_TEST_MAIN(tst_Freeze)
#include "tst_freeze.moc"
