/*
 * Holds the single shared state object, created on first use.
 */
#include "session/modmain.h"

namespace lab {

namespace {
std::unique_ptr<ModMain>& slot()
{
    static std::unique_ptr<ModMain> m = std::make_unique<ModMain>();
    return m;
}
} // namespace

ModMain& modMain() { return *slot(); }
// Destroys the old object, so references obtained earlier from modMain() dangle.
void resetModMain() { slot() = std::make_unique<ModMain>(); }

db::Connection& moduleConnection()
{
    if (!modMain().Connection)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    return *modMain().Connection;
}

} // namespace lab
