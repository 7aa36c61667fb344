#pragma once

// Shared by every test binary: the test environment (offscreen windows, a
// private settings file and instance lock), a fresh database per fixture on
// the engine the run is for, and fakes of the suite's components.

#include "platform/db/connection.h"

#include <QTemporaryDir>
#include <functional>
#include <QtTest>
#include <memory>

namespace lab::test {

// Sets up the process for tests; LAB_TEST_MAIN calls it before the
// application object exists.
void initTestEnvironment();
// Registers procedures and the real suite components; LAB_TEST_MAIN calls it.
void initTestRegistries();
void cleanupTestProcess();

// The engine of this run: LAB_TEST_ENGINE=postgres (with LAB_TEST_PGHOST,
// LAB_TEST_PGPORT, LAB_TEST_PGUSER) or SQLite by default.
db::Engine testEngine();
QString engineName();

// A fresh database with the whole schema and no rows, made for this fixture
// and thrown away with it. While it lives it is the workstation's configured
// database, so the sign-in and other components open it.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // A new connection to this database (each call opens another one).
    db::ConnectionPtr connect() const;
    // The connection the fixture keeps open for its own reads and writes.
    db::Connection& conn() { return *m_main; }
    db::ConnectionPtr connection() { return m_main; }
    const db::ConnectionSettings& settings() const { return m_settings; }

    // Writes the demo hospital (accounts 1001-1003 and the rest).
    void loadDemo();

private:
    db::ConnectionSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pgDatabase;
    db::ConnectionPtr m_main;
};

// Runs the work of several workstations at the same moment, each on a
// connection of its own opened in its own thread. Answers each one's failure
// ("" when its work went through).
QStringList atOnce(const TestDatabase& db, int workstations, const std::function<void(db::Connection&, int)>& work);

// Compares a print-out's text with the golden file <dir>/<name>, line by
// line; with LAB_UPDATE_GOLDEN=1 set it writes the file afresh instead (read
// the diff before committing it).
void compareGolden(const QString& dir, const QString& name, const QString& actual);

// While it lives, the engine refuses to insert a row whose column holds the
// value into the table ("STATION..tbNurseLogbook"), with the message (an
// empty column: every row): a failure inside a save, as a server gives one,
// whoever writes the row.
class ScopedInsertRefusal {
public:
    ScopedInsertRefusal(db::Connection& c, const QString& table, const QString& column, const QString& value, const QString& message);
    ~ScopedInsertRefusal();
    ScopedInsertRefusal(const ScopedInsertRefusal&) = delete;
    ScopedInsertRefusal& operator=(const ScopedInsertRefusal&) = delete;

private:
    db::Connection& m_c;
    QString m_table, m_name;
};

// Counts rows of a table (a quick check that a failed operation wrote nothing).
int countRows(db::Connection& c, const QString& table, const QString& where = QString(), const QVariantList& params = {});

} // namespace lab::test

#define LAB_TEST_MAIN(TestObject)                                   \
    int main(int argc, char* argv[])                                \
    {                                                               \
        lab::test::initTestEnvironment();                           \
        QApplication app(argc, argv);                               \
        lab::test::initTestRegistries();                            \
        int rc;                                                     \
        {                                                           \
            TestObject tc;                                          \
            QTEST_SET_MAIN_SOURCE_PATH                              \
            rc = QTest::qExec(&tc, argc, argv);                     \
        }                                                           \
        lab::test::cleanupTestProcess();                            \
        return rc;                                                  \
    }
