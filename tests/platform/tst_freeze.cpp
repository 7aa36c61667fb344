// A statement that hangs on the server while the window waits: the window's
// event loop keeps turning (its timers fire, it is painted), no other input
// reaches it, a poll that comes due skips its turn, the wait box shows after
// a second and its Cancel (clicked by the test) ends the wait within two
// seconds; a save keeps nothing and the connection works again. On
// PostgreSQL the server's backend process is frozen (SIGSTOP) under the
// statement; SQLite runs a statement that takes long by itself.
#include "mainwindow/mainwindowcore.h"
#include "platform/db/transaction.h"
#include "platform/ui/waitbox.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <sys/types.h>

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
