// A save that meets a full disk says so in words and keeps nothing, on either
// engine; the connection works again once there is room. A full file system
// is made for real where this process may mount one (a small tmpfs); else the
// engine is made to answer its own disk-full error.
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace lab;
using namespace lab::db;

namespace {

const QString kFull = QStringLiteral("The disk is full: ");

// A line marked by `mark` (in its host name) that carries `bulk` in its remarks.
void insertLine(Connection& c, const QString& mark, const QString& bulk = QString())
{
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, HostName, Remarks) "
                             "VALUES ('1001', 'LB', getdate(), ?, ?)"),
              {mark, bulk});
}

int saved(Connection& c, const QString& mark)
{
    return test::countRows(c, QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("HostName = ?"), {mark});
}

// A save of several lines with a log line in a savepoint of its own, whose
// failure never stops the save (as the windows' saves are written).
void saveWithLog(Connection& c, const QString& remark, int lines, const QString& bulk)
{
    Transaction tx(c);
    for (int i = 0; i < lines; ++i)
        insertLine(c, remark, bulk);
    try {
        Transaction sp(c);
        insertLine(c, remark + QStringLiteral("-LOG"), bulk);
        sp.commit();
    } catch (...) {
    }
    insertLine(c, remark, bulk);
    // A second file in the same save: its commit writes a super-journal.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabCreditMemo (UserID, Description) VALUES ('1001', ?)"), {bulk});
    tx.commit();
}

bool run(const QStringList& command)
{
    QProcess p;
    p.start(command.first(), command.mid(1));
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class tst_DiskFull : public QObject {
    Q_OBJECT

private slots:
    // The engine answers its disk-full error inside a save: the message says
    // the disk is full, the save's earlier lines are gone.
    void theEnginesDiskFullError()
    {
        test::TestDatabase db;
        Connection& c = db.conn();
        QString message;
        try {
            Transaction tx(c);
            insertLine(c, QStringLiteral("FULL"));
            if (c.engine() == Engine::PostgreSQL) {
                c.execute(QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'could not extend file: No space left on device' "
                                         "USING ERRCODE = 'disk_full'; END $$"));
            } else {
                // The file may not grow by a page: the next write that needs one fails.
                const int pages = c.scalar(QStringLiteral("PRAGMA BUILD_FILE.page_count")).toInt();
                c.scalar(QStringLiteral("PRAGMA BUILD_FILE.max_page_count = %1").arg(pages));
                for (int i = 0; i < 25; ++i)
                    insertLine(c, QStringLiteral("FULL"), QString(8000, QLatin1Char('x')));
            }
            tx.commit();
            QFAIL("the save went through");
        } catch (const DbError& e) {
            message = e.description();
        }
        QVERIFY2(message.startsWith(kFull) && message.endsWith(QStringLiteral("nothing was saved.")), qPrintable(message));
        if (c.engine() == Engine::SQLite)
            c.scalar(QStringLiteral("PRAGMA BUILD_FILE.max_page_count = 1073741823"));
        QCOMPARE(saved(c, QStringLiteral("FULL")), 0);
        insertLine(c, QStringLiteral("AFTER"));
        QCOMPARE(saved(c, QStringLiteral("AFTER")), 1);
    }

    // A real file system that fills up under a run of saves: every save is
    // either kept whole or refused with the disk-full message and kept not
    // at all, never "no transaction is active" and never half, and leaves no
    // super-journal behind. The disk fills in the middle of a save (a small
    // page cache spills to the file) or at its commit (the files grow only
    // then), room given back in large or small steps.
    void aFileSystemThatFillsUp_data()
    {
        QTest::addColumn<int>("cachePages");
        QTest::addColumn<int>("stepKb");
        QTest::addColumn<int>("savesPerStep");
        QTest::newRow("full in the middle of a save") << 5 << 160 << 6;
        QTest::newRow("full at the commit") << 0 << 8 << 1;
    }
    void aFileSystemThatFillsUp()
    {
        QFETCH(int, cachePages);
        QFETCH(int, stepKb);
        QFETCH(int, savesPerStep);
        if (test::testEngine() != Engine::SQLite)
            QSKIP("the data folder of a PostgreSQL server is the server's");
        test::TestDatabase source;
        QTemporaryDir mountPoint;
        if (!run({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=8m"),
                  QStringLiteral("tmpfs"), mountPoint.path()}))
            QSKIP("this process may not mount a small file system");
        struct Unmount {
            QString path;
            ~Unmount() { run({QStringLiteral("umount"), QStringLiteral("-l"), path}); }
        } unmount{mountPoint.path()};

        const QDir dir(mountPoint.path());
        for (const QString& name : hospitalDatabases()) {
            const QString file = name + QStringLiteral(".db");
            QVERIFY(QFile::copy(QDir(source.settings().dataDir).filePath(file), dir.filePath(file)));
        }
        ConnectionSettings s = source.settings();
        s.dataDir = dir.path();
        ConnectionPtr c = Connection::open(s);
        // A small page cache spills to the file in the middle of a save, as a
        // large posting does: a write that fails then ends the whole
        // transaction on the engine's side.
        if (cachePages > 0)
            c->scalar(QStringLiteral("PRAGMA BUILD_FILE.cache_size = %1").arg(cachePages));

        // Fill the file system, then give back a little room at a time.
        QFile filler(dir.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();

        const QString bulk(3000, QLatin1Char('b'));
        int kept = 0, refused = 0;
        for (int n = 0; n < 60; ++n) {
            if (n % savesPerStep == 0)
                QVERIFY(filler.resize(std::max<qint64>(0, filler.size() - stepKb * 1024)));
            const QString remark = QStringLiteral("SAVE%1").arg(n);
            try {
                saveWithLog(*c, remark, 20, bulk);
                ++kept;
                QCOMPARE(saved(*c, remark), 21);
            } catch (const DbError& e) {
                ++refused;
                QVERIFY2(e.description().startsWith(kFull) && e.description().endsWith(QStringLiteral("nothing was saved.")),
                         qPrintable(remark + QStringLiteral(": ") + e.description()));
                QVERIFY(!c->inTransaction());
                QCOMPARE(saved(*c, remark), 0);
                QCOMPARE(saved(*c, remark + QStringLiteral("-LOG")), 0);
                // The refused commit leaves no super-journal behind.
                const QStringList left = dir.entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden);
                QVERIFY2(left.isEmpty(), qPrintable(remark + QStringLiteral(": ") + left.join(QStringLiteral(", "))));
            }
        }
        QVERIFY2(refused > 0, "the file system never filled up");
        // Room again: the same connection saves.
        QVERIFY(filler.remove());
        saveWithLog(*c, QStringLiteral("ROOM"), 4, bulk);
        QCOMPARE(saved(*c, QStringLiteral("ROOM")), 5);
        qInfo("%d saves kept, %d refused", kept, refused);
    }
};

LAB_TEST_MAIN(tst_DiskFull)
#include "tst_diskfull.moc"
