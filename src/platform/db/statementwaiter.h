#pragma once

#include <QString>
#include <functional>

namespace lab::db {

// How the program waits for a statement. Without a waiter (the tools, the
// tests, the benchmarks) a statement runs where it is called and nothing
// else happens meanwhile. A program with windows installs one that runs the
// statement where it can be cancelled and keeps its windows painted while
// it waits (platform/ui/waitbox.h).
class StatementWaiter {
public:
    virtual ~StatementWaiter() = default;

    struct Wait {
        QString what;                  // what is waited for, in words
        std::function<void()> cancel;  // asks the engine to stop the statement (any thread)
        std::function<void()> cut;     // gives it up when the engine does not stop it
        // The program's own work that nobody asked for (a poll): whatever
        // the user gives during its wait ends it, and is then given to the
        // windows, as what is given during any wait is.
        bool background = false;
    };
    // Runs work and returns when it has ended; rethrows what it threw.
    virtual void run(const std::function<void()>& work, const Wait& wait) = 0;
    // Whether this thread is waiting for a statement: one started now would
    // run in the middle of another (a poll's timer that fired meanwhile).
    virtual bool waiting() const = 0;
    // Whether what the user gave is still to be given to the windows, or a
    // command the user gave has not answered yet: background work started
    // now skips its turn.
    virtual bool userFirst() const { return false; }
};

// The waiter of the process (none by default); the caller keeps it alive
// until it installs another or nullptr.
void setStatementWaiter(StatementWaiter* waiter);
StatementWaiter* statementWaiter();

} // namespace lab::db
