#include "session/instanceguard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <memory>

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
    // The user's own runtime folder ($XDG_RUNTIME_DIR, else a private folder
    // Qt makes for the user), so that on a machine where several people sign
    // in each may run one copy; the workstation's name keeps the copies of
    // one user on two machines apart should the folder be shared.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".halvix-lab"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("halvix-laboratory-module-%1.lock").arg(QSysInfo::machineHostName()));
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
