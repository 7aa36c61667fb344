#pragma once

// labadmin run on a test's databases as an administrator runs it: its
// questions answered from an input given at once, or later, while it waits.
// The test target defines LAB_ADMIN, the program's path.

#include "support/testsupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace lab::test {

struct AdminRun {
    int exit = -1;
    QString out;
};

// labadmin started with its input left open, to be answered later.
struct LiveAdmin {
    QProcess p;
    QString out;
    // Reads until the output holds text; false when the run ended first.
    bool waitFor(const QString& text)
    {
        while (!out.contains(text)) {
            if (p.state() == QProcess::NotRunning && !p.bytesAvailable())
                return false;
            p.waitForReadyRead(1000);
            out += QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        }
        return true;
    }
    int finish(const QByteArray& input)
    {
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        out += QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
};

inline void startLabadmin(LiveAdmin& run, const TestDatabase& db, const QStringList& command, const QString& pgUser = QString())
{
    const db::ConnectionSettings& s = db.settings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (s.engine == db::Engine::SQLite) {
        env.insert(QStringLiteral("LAB_DB_ENGINE"), QStringLiteral("sqlite"));
        env.insert(QStringLiteral("LAB_DATA_DIR"), s.dataDir);
    } else {
        env.insert(QStringLiteral("LAB_DB_ENGINE"), QStringLiteral("postgres"));
        env.insert(QStringLiteral("LAB_PG_HOST"), s.host);
        env.insert(QStringLiteral("LAB_PG_PORT"), QString::number(s.port));
        env.insert(QStringLiteral("LAB_PG_DATABASE"), s.database);
        env.insert(QStringLiteral("LAB_PG_USER"), pgUser.isEmpty() ? s.user : pgUser);
    }
    run.p.setProcessEnvironment(env);
    run.p.start(QStringLiteral(LAB_ADMIN), command);
    run.p.waitForStarted();
}

// labadmin with the command on the fixture's databases, answering its
// questions with the input.
inline AdminRun labadmin(const TestDatabase& db, const QStringList& command, const QByteArray& input = QByteArray())
{
    LiveAdmin run;
    startLabadmin(run, db, command);
    AdminRun r;
    r.exit = run.finish(input);
    r.out = run.out;
    return r;
}

inline AdminRun labadmin(const TestDatabase& db, const QString& command) { return labadmin(db, QStringList{command}); }

} // namespace lab::test
