#include "session/instanceguard.h"

#include <QDir>
#include <QLockFile>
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
    return env.isEmpty() ? QDir::temp().filePath(QStringLiteral("halvix-laboratory-module.lock")) : env;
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
