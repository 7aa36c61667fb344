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
void resetModMain() { slot() = std::make_unique<ModMain>(); }

} // namespace lab
