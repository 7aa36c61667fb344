#include "session/instanceguard.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <memory>
#include <unistd.h>

namespace lab {

namespace {
std::unique_ptr<QLockFile>& held()
{
    static std::unique_ptr<QLockFile> f;
    return f;
}
} // namespace

QString InstanceGuard::lockPath()
{
    const QString env = qEnvironmentVariable("LAB_INSTANCE_LOCK");
    if (!env.isEmpty())
        return env;
    // The user's own runtime folder ($XDG_RUNTIME_DIR, else a folder in the
    // user's home: a folder under /tmp would be one for every user of the
    // machine whose name the system cannot tell), so that on a machine where
    // several people sign in each may run one copy. The user's number and
    // the workstation's name keep copies apart should the folder be shared.
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::home().filePath(QStringLiteral(".halvix-lab"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("halvix-laboratory-module-%1-%2.lock").arg(qulonglong(::getuid())).arg(QSysInfo::machineHostName()));
}

bool InstanceGuard::acquire()
{
    if (held())
        return true;
    auto lock = std::make_unique<QLockFile>(lockPath());
    lock->setStaleLockTime(0);  // only a lock whose process is gone is stale
    if (!lock->tryLock(0))
        return false;
    held() = std::move(lock);
    return true;
}

void InstanceGuard::release() { held().reset(); }

} // namespace lab
