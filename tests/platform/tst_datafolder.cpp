// The data folder for the hospital's IT staff: the integrity check of every
// database, the standard sqlite3 tools with the program's loadable extension,
// and super-journals that a crash left behind.
#include "platform/db/integrity.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace lab;
using namespace lab::db;

namespace {

// What the standard sqlite3 shell answers on one data file, with or without
// the program's extension loaded.
QString shell(const QString& file, const QString& sql, bool withExtension)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return QStringLiteral("cannot open");
    }
    QString answer;
    char* error = nullptr;
    if (withExtension) {
        sqlite3_enable_load_extension(h, 1);
        if (sqlite3_load_extension(h, LAB_SQLITE_EXTENSION, nullptr, &error) != SQLITE_OK) {
            answer = QStringLiteral("load: ") + QString::fromUtf8(error);
            sqlite3_free(error);
            sqlite3_close(h);
            return answer;
        }
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        answer = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(h));
    } else {
        QStringList rows;
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        answer = rows.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return answer;
}

} // namespace

class tst_DataFolder : public QObject {
    Q_OBJECT
private slots:
    // The data folder holds patients' data and password hashes: the folder
    // is the owner's alone (0700), and so are its files and their journals
    // (0600), whether made now or left open by an older program.
    void filesAreTheOwnersAlone()
    {
        if (test::testEngine() != Engine::SQLite)
            QSKIP("data files are a SQLite matter");
        QTemporaryDir tmp;
        ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.dataDir = tmp.filePath(QStringLiteral("fresh/data"));
        auto modeOf = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        auto verifyModes = [&] {
            const QDir dir(s.dataDir);
            QCOMPARE(modeOf(dir.path()), 0700);
            const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(files.size(), hospitalDatabases().size());
            for (const QString& f : files)
                QVERIFY2(modeOf(dir.filePath(f)) == 0600, qPrintable(f + QStringLiteral(" %1").arg(modeOf(dir.filePath(f)), 0, 8)));
        };
        {
            ConnectionPtr c = Connection::open(s, OpenMode::Create);
            c->execute(QStringLiteral("CREATE TABLE PASSWORD..tbSecret (Hash TEXT)"));
            Transaction tx(*c);
            c->execute(QStringLiteral("INSERT INTO PASSWORD..tbSecret (Hash) VALUES ('x')"));
            const QString journal = QDir(s.dataDir).filePath(QStringLiteral("PASSWORD.db-journal"));
            QVERIFY(QFile::exists(journal));
            QCOMPARE(modeOf(journal), 0600);
            tx.commit();
        }
        verifyModes();

        // A folder an older program left open to everyone is closed up when
        // it is opened again.
        ::chmod(QFile::encodeName(s.dataDir).constData(), 0755);
        for (const QString& name : hospitalDatabases())
            ::chmod(QFile::encodeName(QDir(s.dataDir).filePath(name + QStringLiteral(".db"))).constData(), 0644);
        Connection::open(s, OpenMode::Existing);
        verifyModes();
    }

    void everyDatabaseIsChecked()
    {
        test::TestDatabase db;
        db.loadDemo();
        const QList<IntegrityResult> results = checkIntegrity(db.conn());
        QStringList names;
        for (const IntegrityResult& r : results) {
            names << r.database;
            QVERIFY2(r.problems.isEmpty(), qPrintable(r.database + QStringLiteral(": ") + r.problems.join(QStringLiteral("; "))));
        }
        QCOMPARE(names, hospitalDatabases());
    }

    // The text columns declare the program's collation; with the extension
    // loaded, the standard shell checks the file and compares text as the
    // program does (letter case and trailing blanks aside).
    void standardShellWithTheExtension()
    {
        if (test::testEngine() != Engine::SQLite)
            QSKIP("data files are a SQLite matter");
        test::TestDatabase db;
        db.loadDemo();
        db.conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam) VALUES ('Z9', 'Peña Test')"));
        const QString file = QDir(db.settings().dataDir).filePath(QStringLiteral("BUILD_FILE.db"));
        QVERIFY(shell(file, QStringLiteral("PRAGMA integrity_check"), false).contains(QStringLiteral("no such collation sequence")));
        QCOMPARE(shell(file, QStringLiteral("PRAGMA integrity_check"), true), QStringLiteral("ok"));
        QCOMPARE(shell(file, QStringLiteral("SELECT LabExamID FROM tbCoLabExam WHERE LabExam = 'PEÑA TEST  '"), true), QStringLiteral("Z9"));
        QCOMPARE(shell(file, QStringLiteral("SELECT LabExamID FROM tbCoLabExam WHERE LabExam LIKE 'peña%'"), true), QStringLiteral("Z9"));
    }

    void staleSuperJournalsGoAtStart()
    {
        if (test::testEngine() != Engine::SQLite)
            QSKIP("data files are a SQLite matter");
        test::TestDatabase db;
        const QDir dir(db.settings().dataDir);
        const QString stale = dir.filePath(QStringLiteral("LABORATORY.db-mj5A3C09F1"));
        auto leave = [&] {
            QFile f(stale);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(dir.filePath(QStringLiteral("BILLING.db-journal")).toUtf8());
        };
        leave();
        {
            // Another connection in the middle of a save: the file may be its own.
            Transaction busy(db.conn());
            db.conn().execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (RefNum) VALUES ('X')"));
            db.connect();
            QVERIFY(QFile::exists(stale));
        }
        db.connect();
        QVERIFY(!QFile::exists(stale));
        // The databases are whole and usable after it.
        QCOMPARE(checkIntegrity(*db.connect()).size(), hospitalDatabases().size());
    }
};

LAB_TEST_MAIN(tst_DataFolder)
#include "tst_datafolder.moc"
