// A PostgreSQL server that stops and starts again under live connections:
// polls and saves fail with a description while it is down and work again,
// on the same connection objects, once it is back; a save caught by the drop
// keeps nothing. Runs on the throw-away cluster of ./lab test, which says
// how to stop and start it (LAB_TEST_PGDATA, LAB_TEST_PGCTL, LAB_TEST_PGAS).
#include "mainwindow/mainwindowcore.h"
#include "platform/db/transaction.h"
#include "suite/userdirectory.h"
#include "support/testsupport.h"

#include <QProcess>

#include <csignal>
#include <sys/types.h>

using namespace lab;
using namespace lab::db;

namespace {

bool pgCtl(const QStringList& args)
{
    QStringList command{qEnvironmentVariable("LAB_TEST_PGCTL"), QStringLiteral("-D"), qEnvironmentVariable("LAB_TEST_PGDATA")};
    command << args;
    const QString as = qEnvironmentVariable("LAB_TEST_PGAS");
    if (!as.isEmpty())
        command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), as, QStringLiteral("--")} + command;
    QProcess p;
    p.start(command.first(), command.mid(1));
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool stopServer() { return pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")}); }
bool startServer()
{
    const QString log = qEnvironmentVariable("LAB_TEST_PGDATA") + QStringLiteral("/restart.log");
    return pgCtl({QStringLiteral("-l"), log, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});
}

bool poll(Connection& c)
{
    PollContext ctx;
    ctx.userId = QStringLiteral("lab1001");
    ctx.windowsUser = QStringLiteral("labtester");
    return PollRequests(c, RequestPoll::InPatient, ctx);
}

void save(Connection& c, const QString& remark)
{
    Transaction tx(c);
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks) VALUES ('1001', 'LB', getdate(), ?)"),
              {remark});
    tx.commit();
}

int saved(Connection& c, const QString& remark)
{
    return test::countRows(c, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = ?"), {remark});
}

} // namespace

class tst_Reconnect : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void init()
    {
        if (test::testEngine() != Engine::PostgreSQL)
            QSKIP("a server to stop and start is a PostgreSQL matter");
        if (qEnvironmentVariableIsEmpty("LAB_TEST_PGDATA") || qEnvironmentVariableIsEmpty("LAB_TEST_PGCTL"))
            QSKIP("LAB_TEST_PGDATA and LAB_TEST_PGCTL do not say how to stop and start the server");
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
    }
    void cleanup()
    {
        suite::resetSuiteConnection();
        m_db.reset();
    }

    void pollsSavesAndTheSuiteComeBack()
    {
        ConnectionPtr module = m_db->connect();
        module->pinClock(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        ConnectionPtr suiteConn = suite::suiteConnection();
        const bool found = poll(*module);
        save(*module, QStringLiteral("BEFORE"));
        QVERIFY(suite::checkSupervisor(*suiteConn, QStringLiteral("1001"), QStringLiteral("lab1001"), QStringLiteral("3"), QStringLiteral("1")).granted);

        QVERIFY(stopServer());
        // While the server is down: errors with a description, no crash.
        for (const auto& attempt : std::initializer_list<std::function<void()>>{[&] { poll(*module); },
                                                                                [&] { save(*module, QStringLiteral("DURING")); }}) {
            try {
                attempt();
                QFAIL("a statement ran with the server down");
            } catch (const DbError& e) {
                // Said in words naming the server; the client library's
                // text is the detail, not the message.
                QVERIFY2(e.description().contains(m_db->settings().describe()) || e.description() == Connection::kLostSave,
                         qPrintable(e.description()));
                for (const char* library : {"socket", "FATAL", "could not", "No such file", "Is the server running", "connection to server"})
                    QVERIFY2(!e.description().contains(QLatin1String(library)), qPrintable(e.description()));
            }
        }
        QVERIFY(startServer());

        // The same connection objects, with no user action.
        QCOMPARE(poll(*module), found);
        save(*module, QStringLiteral("AFTER"));
        QCOMPARE(saved(*module, QStringLiteral("BEFORE")), 1);
        QCOMPARE(saved(*module, QStringLiteral("AFTER")), 1);
        QCOMPARE(saved(*module, QStringLiteral("DURING")), 0);
        QVERIFY(suite::checkSupervisor(*suiteConn, QStringLiteral("1001"), QStringLiteral("lab1001"), QStringLiteral("3"), QStringLiteral("1")).granted);
        // The new link keeps the session's pinned clock.
        QCOMPARE(module->serverNow(), QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    }

    // A restart between two statements of one save: the rest of the save is
    // refused with a clear message, the commit never answers success, and
    // nothing of it is kept; the next save works.
    void aSaveCaughtByTheDropKeepsNothing()
    {
        ConnectionPtr module = m_db->connect();
        {
            Transaction tx(*module);
            module->execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks) "
                                           "VALUES ('1001', 'LB', getdate(), 'HALF')"));
            QVERIFY(stopServer());
            QVERIFY(startServer());
            try {
                module->execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks) "
                                               "VALUES ('1001', 'LB', getdate(), 'HALF')"));
                QFAIL("a statement ran on a save whose link dropped");
            } catch (const DbError& e) {
                QCOMPARE(e.description(), Connection::kLostSave);
            }
            QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
        }
        QVERIFY(!module->inTransaction());
        QCOMPARE(saved(*module, QStringLiteral("HALF")), 0);
        save(*module, QStringLiteral("NEXT"));
        QCOMPARE(saved(*module, QStringLiteral("NEXT")), 1);
    }

    // A server that stops answering (its process frozen) is given up after
    // the command time-out with a message, never waited on for ever; the
    // connection works again once the server answers.
    void aServerThatStopsAnsweringIsGivenUp()
    {
        ConnectionPtr module = m_db->connect();
        module->setCommandTimeout(1);
        const qint64 backend = module->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        if (::kill(pid_t(backend), SIGSTOP) != 0)
            QSKIP("this test may not freeze the server's process");
        QString message;
        try {
            module->query(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoLabExam"));
        } catch (const DbError& e) {
            message = e.description();
        }
        ::kill(pid_t(backend), SIGCONT);
        // Given up at the time the message states: the server's own time-out
        // cannot end a frozen process, the link is cut a little later.
        QCOMPARE(message, QStringLiteral("The database server did not answer within 3 seconds; the request was given up."));
        QVERIFY(module->scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoLabExam")).toInt() > 0);
    }
};

LAB_TEST_MAIN(tst_Reconnect)
#include "tst_reconnect.moc"
