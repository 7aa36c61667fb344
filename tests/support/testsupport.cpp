/*
 * Prepares a test process and gives its fixtures databases on SQLite or PostgreSQL. The
 * environment has to be set before the application object exists and the registries filled after
 * it, because the window rules are installed on that object. The first fixture on an engine builds
 * the template, and every fixture takes a numbered copy, publishes its settings process-wide and
 * opens its main connection. On top of these copies stand the helpers that count rows, run work in
 * parallel threads, compare text with golden files and make inserts fail through a trigger.
 */
#include "support/testsupport.h"
#include "databases/databases.h"
#include "platform/db/transaction.h"
#include "platform/ui/commandguard.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/gridtabs.h"
#include "platform/ui/promptcheck.h"
#include "platform/ui/waitbox.h"
#include "suite/factory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <atomic>
#include <thread>

namespace lab::test {

namespace {

QTemporaryDir& processDir()
{
    // Made on the first call and removed with its contents when the process's static objects are
    // destroyed, so the settings file, the lock, the SQLite template and the copies all go with
    // it.
    static QTemporaryDir d;
    return d;
}

std::atomic<int> g_serial{0};

db::ConnectionSettings pgSettings(const QString& database)
{
    db::ConnectionSettings s;
    s.engine = db::Engine::PostgreSQL;
    s.host = qEnvironmentVariable("LAB_TEST_PGHOST", QStringLiteral("/tmp"));
    // Unset, zero and non-numeric values all read as 0 here and so give 5432.
    s.port = qEnvironmentVariableIntValue("LAB_TEST_PGPORT") ? qEnvironmentVariableIntValue("LAB_TEST_PGPORT") : 5432;
    s.user = qEnvironmentVariable("LAB_TEST_PGUSER", QStringLiteral("postgres"));
    s.database = database;
    return s;
}

// The schema is built once per test process into a template; each fixture
// copies it, which is much faster than building it again.
QString sqliteTemplateDir()
{
    static QString dir;
    if (dir.isEmpty()) {
        dir = processDir().filePath(QStringLiteral("template"));
        db::ConnectionSettings s;
        s.engine = db::Engine::SQLite;
        s.dataDir = dir;
        db::ConnectionPtr c = db::Connection::open(s, db::OpenMode::Create);
        databases::createSchema(*c);
    }
    return dir;
}

QString pgTemplateName()
{
    static QString name;
    if (name.isEmpty()) {
        // The process id keeps test processes running side by side on one server from sharing a
        // template.
        const QString n = QStringLiteral("labtpl_%1").arg(QCoreApplication::applicationPid());
        {
            db::ConnectionPtr admin = db::Connection::open(pgSettings(QStringLiteral("postgres")));
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(n));
            admin->execute(QStringLiteral("CREATE DATABASE %1").arg(n));
        }
        {
            // This connection has to be gone before a fixture copies the template: PostgreSQL
            // refuses CREATE DATABASE from a template that has other sessions.
            db::ConnectionPtr c = db::Connection::open(pgSettings(n));
            databases::createSchema(*c);
        }
        // Set only once the schema is complete, so after an exception the next call drops the
        // half-built database and starts again.
        name = n;
    }
    return name;
}

} // namespace

void initTestEnvironment()
{
    // Qt reads the platform when the application object is made; a platform already chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString dir = processDir().path();
    qputenv("LAB_SETTINGS_FILE", QDir(dir).filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("LAB_INSTANCE_LOCK", QDir(dir).filePath(QStringLiteral("instance.lock")).toUtf8());
    qputenv("USERNAME", "labtester");
}

void initTestRegistries()
{
    databases::registerAllProcedures();
    suite::registerSuiteComponents();
    // Every window a test drives is held to the rule that no message shows
    // while a transaction of the program is open.
    ui::setPromptInTransactionHandler([](const ui::PromptRequest& r) {
        // The failure is recorded against this place in the source, so the message's own text is
        // what tells which window caused it.
        const QByteArray what = "A message was shown while a transaction was open: " + r.text.toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
    });
    // With no application object, or one without widgets, the cast gives null and the window rules
    // are left out.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ui::showTextsFromStart(app);
        ui::commitEditsBeforeCommands(app);
        ui::tabLeavesGrids(app);
        ui::enterPressesNoStrayCommand(app);
        ui::queueUserInput();
    }
}

void cleanupTestProcess()
{
    if (testEngine() == db::Engine::PostgreSQL) {
        try {
            db::ConnectionPtr admin = db::Connection::open(pgSettings(QStringLiteral("postgres")));
            // FORCE ends sessions still open on the template, and IF EXISTS covers a run in which
            // no fixture ever built it. An error here is dropped, leaving the test result as it
            // was.
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS labtpl_%1 WITH (FORCE)").arg(QCoreApplication::applicationPid()));
        } catch (...) {
        }
    }
}

db::Engine testEngine()
{
    const QString e = qEnvironmentVariable("LAB_TEST_ENGINE").toLower();
    return (e == QLatin1String("postgres") || e == QLatin1String("postgresql")) ? db::Engine::PostgreSQL : db::Engine::SQLite;
}

QString engineName() { return testEngine() == db::Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sqlite"); }

TestDatabase::TestDatabase()
{
    const int n = ++g_serial;
    if (testEngine() == db::Engine::SQLite) {
        const QString tpl = sqliteTemplateDir();
        // The serial number and the random ending give each fixture its own directory, for example
        // db2- and six characters for the second one.
        m_dir = std::make_unique<QTemporaryDir>(processDir().filePath(QStringLiteral("db%1-XXXXXX").arg(n)));
        for (const QString& name : db::hospitalDatabases()) {
            const QString file = name + QStringLiteral(".db");
            if (!QFile::copy(QDir(tpl).filePath(file), QDir(m_dir->path()).filePath(file)))
                qFatal("cannot copy the template database %s", qPrintable(file));
        }
        m_settings.engine = db::Engine::SQLite;
        m_settings.dataDir = m_dir->path();
    } else {
        const QString tpl = pgTemplateName();
        m_pgDatabase = QStringLiteral("labt_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
        db::ConnectionPtr admin = db::Connection::open(pgSettings(QStringLiteral("postgres")));
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
        admin->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY = FILE_COPY").arg(m_pgDatabase, tpl));
        m_settings = pgSettings(m_pgDatabase);
    }
    db::ConnectionSettings::setConfigured(m_settings);
    m_main = connect();
}

TestDatabase::~TestDatabase()
{
    // The fixture's own connection is let go before its database is dropped or, on SQLite, before
    // m_dir removes the files after this body.
    m_main.reset();
    // This clears the process-wide settings; it does not bring back those of an earlier fixture.
    db::ConnectionSettings::setConfigured(std::nullopt);
    if (!m_pgDatabase.isEmpty()) {
        try {
            db::ConnectionPtr admin = db::Connection::open(pgSettings(QStringLiteral("postgres")));
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
        } catch (...) {
        }
    }
}

db::ConnectionPtr TestDatabase::connect() const { return db::Connection::open(m_settings); }

void TestDatabase::loadDemo() { databases::loadDemoData(*m_main); }

int countRows(db::Connection& c, const QString& table, const QString& where, const QVariantList& params)
{
    // Table and condition go into the SQL as written; only params are bound, so values belong
    // there.
    QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return int(c.query(sql, params).first().integer(QStringLiteral("n")));
}

QStringList atOnce(const TestDatabase& db, int workstations, const std::function<void(db::Connection&, int)>& work)
{
    QStringList failures(workstations);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&, w] {
            try {
                db::ConnectionPtr own = db.connect();
                ++ready;
                // Holds each thread until all have connected, so that connecting time does not
                // spread out the start of the work.
                while (ready.load() < workstations)
                    std::this_thread::yield();
                work(*own, w);
            } catch (const db::DbError& e) {
                // A workstation that could not connect must still be counted, or the others would
                // wait forever: of three with one failing, 2 + 1 reaches 3. When the work itself
                // failed, the wait is already over and the extra count changes nothing. Any
                // exception other than DbError would leave the thread and end the process.
                ++ready;
                failures[w] = e.description();
            }
        });
    // The threads use this function's locals by reference, so all must end before it returns.
    for (auto& t : threads)
        t.join();
    return failures;
}

void compareGolden(const QString& dir, const QString& name, const QString& actual)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (qEnvironmentVariableIsSet("LAB_UPDATE_GOLDEN")) {
        // The QtTest macros return only from this function; the calling test runs on with the
        // failure recorded.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
        return;
    }
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("missing golden file %1").arg(path)));
    const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < qMin(expected.size(), got.size()); ++i)
        QCOMPARE(got[i], expected[i]);
    QCOMPARE(got.size(), expected.size());
}

ScopedInsertRefusal::ScopedInsertRefusal(db::Connection& c, const QString& table, const QString& column, const QString& value,
                                         const QString& message)
    : m_c(c), m_table(table)
{
    static int made = 0;
    m_name = QStringLiteral("lab_refuse_insert_%1").arg(++made);
    // Trigger definitions take no bound parameters, so texts are written as SQL literals with
    // quotes doubled: O'Hara becomes 'O''Hara'.
    const auto quoted = [](QString t) { return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    const QString condition = column.isEmpty() ? QStringLiteral("1 = 1") : QStringLiteral("NEW.%1 = %2").arg(column, quoted(value));
    if (c.engine() == db::Engine::PostgreSQL) {
        // The part before the two dots, STATION in STATION..tbNurseLogbook, so that the function
        // is made beside its table.
        const QString schema = table.section(QStringLiteral(".."), 0, 0);
        c.execute(QStringLiteral("CREATE FUNCTION %1..%2() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %3 THEN "
                                 "RAISE EXCEPTION %4; END IF; RETURN NEW; END $$")
                      .arg(schema, m_name, condition, quoted(message)));
        c.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %3..%1()").arg(m_name, table, schema));
    } else {
        // A TEMP trigger belongs to the connection that made it, so on SQLite only inserts made
        // through c are refused, while the PostgreSQL trigger acts on every connection. ABORT
        // undoes the failing statement and leaves an open transaction open.
        c.execute(QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE INSERT ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, %4); END")
                      .arg(m_name, table, condition, quoted(message)));
    }
}

ScopedInsertRefusal::~ScopedInsertRefusal()
{
    try {
        if (m_c.engine() == db::Engine::PostgreSQL) {
            const QString schema = m_table.section(QStringLiteral(".."), 0, 0);
            // The trigger goes first, because PostgreSQL will not drop a function that a trigger
            // still uses.
            m_c.execute(QStringLiteral("DROP TRIGGER %1 ON %2").arg(m_name, m_table));
            m_c.execute(QStringLiteral("DROP FUNCTION %1..%2()").arg(schema, m_name));
        } else {
            m_c.execute(QStringLiteral("DROP TRIGGER temp.%1").arg(m_name));
        }
    } catch (const db::DbError& e) {
        // A destructor must not throw, so a failed removal is only logged. The connection is held
        // by reference and has to outlive this object.
        qWarning("the refusal %s stays: %s", qPrintable(m_name), qPrintable(e.description()));
    }
}

} // namespace lab::test
