#pragma once

#include <QString>

namespace lab {

// Refuses a second copy of the module for one user on one workstation: the
// first copy holds a lock file until it ends. The path is $LAB_INSTANCE_LOCK,
// else "halvix-laboratory-module-<user number>-<workstation>.lock" in the
// user's runtime folder ($XDG_RUNTIME_DIR, else ~/.halvix-lab), so that other
// people signed in to the same machine are not refused.
class InstanceGuard {
public:
    // True when this process holds (or now took) the lock.
    static bool acquire();
    static void release();
    static QString lockPath();
};

} // namespace lab
