/*
 * Keeps process-wide callbacks through which other code reaches the main window; with none
 * installed, opening it does nothing and a notice is only remembered.
 */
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

namespace {
std::function<void(const QString&)>& statusSlot()
{
    static std::function<void(const QString&)> f;
    return f;
}
QString& lastStatusText()
{
    static QString t;
    return t;
}
} // namespace

void setShowStatus(std::function<void(const QString&)> f) { statusSlot() = std::move(f); }
void showStatus(const QString& text)
{
    // Stored before the callback is tested, so lastStatus answers even when no status callback is
    // installed.
    lastStatusText() = text;
    if (statusSlot())
        statusSlot()(text);
}
QString lastStatus() { return lastStatusText(); }

} // namespace lab::hooks
