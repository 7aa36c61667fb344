#include "session/windowhooks.h"

namespace lab::hooks {

namespace {
std::function<void()>& slot()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void setShowMainWindow(std::function<void()> f) { slot() = std::move(f); }
void showMainWindow()
{
    if (slot())
        slot()();
}

} // namespace lab::hooks
