#pragma once

#include "platform/db/statementwaiter.h"

#include <QEventLoop>
#include <functional>
#include <memory>

class QObject;

namespace lab::ui {

// How a program with windows waits for the database server. A statement runs
// on a thread of its own while the window's thread keeps turning its event
// loop, so that every window stays painted; no user input reaches a window
// meanwhile (a transaction may be open). A statement still running after a
// second shows the wait box "WaitBox": what is waited for, the seconds
// elapsed and Cancel (or Esc), which asks the server to cancel the statement
// and gives it up when the server does not stop it in time. The command
// time-out stays the bound. What the user types during a wait is kept and
// given to the windows after it, in order, each key to the widget that has
// the focus then, until the windows change (one opens or closes); the rest
// is then dropped whole, with a beep. During a wait the user started, a
// click, and a command key when it is given, is dropped with all that
// follows it, and a wait given up with Esc or Cancel drops what was typed
// for it. Background work (a poll) waits the same way, except that the
// user's first command ends its wait, and its clicks are kept as keys are.
class WaitBoxWaiter : public db::StatementWaiter {
public:
    WaitBoxWaiter();
    ~WaitBoxWaiter() override;
    void run(const std::function<void()>& work, const Wait& wait) override;
    bool waiting() const override;
    bool userFirst() const override;

    // Seconds before the box shows, and how long a cancelled statement is
    // given to stop before its link is cut.
    static constexpr int kShowAfterMs = 1000;
    static constexpr int kCancelGraceMs = 800;

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
    int m_waiting = 0;
};

// Whether the windows' thread is waiting for a statement now: work that a
// timer or a window's activation starts meanwhile would run inside the wait.
bool waitingForStatement();
// Runs work now, or once the statement waited for has ended (not while the
// context is gone): a window's activation reads, a message box, which run
// inside the wait would hold it open until the user answers them.
void afterWait(QObject* context, std::function<void()> work);

// A command the user gives (its key, its click), from the moment it is
// given until it has answered: its handler returned to the event loop it
// was given in and its button's click, which a mnemonic gives a moment
// later, has come. What the user types or clicks in the windows shown when
// it was given is held meanwhile, then given after it whole, in order, or
// dropped whole with a beep when a window opened or closed meanwhile; a
// click, or a command, given meanwhile is dropped with what follows it.
// The windows the command opened take their input as ever. The command
// guard calls it for every command; false: a command is running already
// and this one is refused (given again inside it).
bool beginCommand(QObject* trigger);
// Whether a command the user gave is still running.
bool commandRunning();
// A widget (or window) with this property set true takes the user's
// input while a command runs: a Stop that ends the command's work.
inline constexpr char kGivenDuringCommands[] = "labGivenDuringCommands";
// Lets pending events run inside a command (a long search that can be
// stopped), as part of it: what the user gives meanwhile is held as it is
// during the command's waits.
void runPendingEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Installs a waiter for the life of the object (the program's main, tests).
class ScopedWaitBox {
public:
    ScopedWaitBox();
    ~ScopedWaitBox();
    ScopedWaitBox(const ScopedWaitBox&) = delete;
    ScopedWaitBox& operator=(const ScopedWaitBox&) = delete;

private:
    WaitBoxWaiter m_waiter;
    db::StatementWaiter* m_previous;
};

} // namespace lab::ui
