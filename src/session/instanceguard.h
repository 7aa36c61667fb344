#pragma once

#include <QString>

namespace lab {

// Refuses a second copy of the module on one workstation: the first copy
// holds a lock file until it ends. The path is $LAB_INSTANCE_LOCK, else
// "halvix-laboratory-module.lock" in the system's temporary folder.
class InstanceGuard {
public:
    // True when this process holds (or now took) the lock.
    static bool acquire();
    static void release();
    static QString lockPath();
};

} // namespace lab
