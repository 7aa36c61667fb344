// The program started where its databases cannot be used and no screen
// shows a window (a script, a service): it prints the reason and ends with
// a failure status instead of waiting for a click on a message nobody sees.
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

class tst_Launch : public QObject {
    Q_OBJECT
private slots:
    void unusableDataFolderEndsWithTheReason_data()
    {
        QTest::addColumn<QString>("folder");   // empty: a new empty folder of the test's own
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("platform");
        // A folder this user cannot write to (the program makes a folder of
        // its own owner writable, and root writes anywhere but on a
        // read-only file system).
        QString readOnly;
        for (const char* candidate : {"/proc/sys", "/sys", "/"})
            if (QFileInfo(QString::fromLatin1(candidate)).isDir() && !QFileInfo(QString::fromLatin1(candidate)).isWritable()) {
                readOnly = QString::fromLatin1(candidate);
                break;
            }
        for (const char* platform : {"offscreen", "minimal"}) {
            if (!readOnly.isEmpty())
                QTest::addRow("read-only folder, %s", platform) << readOnly << QStringLiteral("is read-only") << QString::fromLatin1(platform);
            QTest::addRow("folder without databases, %s", platform)
                << QString() << QStringLiteral("holds no LABORATORY database") << QString::fromLatin1(platform);
        }
    }
    void unusableDataFolderEndsWithTheReason()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        QFETCH(QString, platform);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        if (folder.isEmpty())
            folder = home.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QStringLiteral("LAB_DB_ENGINE"), QStringLiteral("sqlite"));
        env.insert(QStringLiteral("LAB_DATA_DIR"), folder);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LAB_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        // A bound against a hang only: the program ends at once.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            QFAIL("the program kept waiting");
        }
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("labmodule: ")) && err.contains(reason), qPrintable(err));
    }
};

LAB_TEST_MAIN(tst_Launch)
#include "tst_launch.moc"
