#pragma once

#include "platform/db/statementwaiter.h"

#include <QEventLoop>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;
class QString;

namespace lab::ui {

// How a program with windows waits for the database server. A statement runs
// on a thread of its own while the window's thread keeps turning its event
// loop, so that every window stays painted; no user input reaches a window
// meanwhile (a transaction may be open): it waits in the queue of what the
// user gives (beginCommand). A statement still running after a second shows
// the wait box "WaitBox": what is waited for, the seconds elapsed and Cancel
// (or Esc), which asks the server to cancel the statement and gives it up
// when the server does not stop it in time; what was given since the command
// is then given up too, in words. The command time-out stays the bound.
// Background work (a poll) waits the same way, except that whatever the user
// gives ends its wait.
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

// What the user gives (keys, clicks, closing a window) while a command runs
// waits in one ordered queue: from the key or click that gives the command
// (whatever delays its start: a mnemonic's click comes a moment after its
// key) until it has answered (its handler back at the event loop it was
// given in, its waits over) or has opened a window that asks the user (a
// message, a question, a window of its own). A statement waited for holds
// the queue the same way. Then each event is carried out in order, one at a
// time, as the same event given live at that moment, so that a key acts as
// it would have had the program answered everything before it at once: a
// key to the widget that has the keys (never moving the focus), once the
// window that is to have them has them from the platform; a message or
// question an earlier key brought up takes the keys after it, however late
// it showed. A click goes to the widget it was given on, at the same place
// in it; a drag (a press, moves with its button held, its release) is one
// gesture, given whole to the widget it began on, while a move with no
// button held passes at once. A command it gives holds the rest in turn;
// the press that puts a button down never holds the release that clicks
// it, and a release keeps its place in the order typed however late it was
// read. A key whose window has closed by its turn goes to the window that
// has the keys then, as typed once the close was done. A click or command
// key that cannot be carried out (a click's window closed, its button
// disabled or hidden) is said in words, with the rest given up.
// Installed once on the application, after its other filters, so that it
// sees the input first (the program and the tests).
void queueUserInput();
// Installs a filter on the application that sees the user's input before
// the filters a window puts there (one that previews every key): kept in
// front of them whenever a window shows; the one given last is first.
void seeInputFirst(QObject* filter);
// The command guard calls it for every command the user gives.
void beginCommand(QObject* trigger);
// Whether a command the user gave still holds the queue.
bool commandRunning();
// Whether input the user gave is still to be given.
bool inputQueued();
// Whether the event being handled now was given from the queue.
bool givingQueuedInput();
// A key given from the queue found nothing to carry it out: says so in
// words and gives up the rest of the queue.
void notCarriedOut(const QString& why);
// A command failed: says why in words once nothing holds the windows, and
// gives up what was given after it (meant to follow it), in words too.
void commandFailed(const QString& why);
// A widget (or window) with this property set true takes the user's
// input while a command runs: a Stop that ends the command's work.
inline constexpr char kGivenDuringCommands[] = "labGivenDuringCommands";
// Lets pending events run inside a command (a long search that can be
// stopped), as part of it: what the user gives meanwhile is queued.
void runPendingEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// The type-ahead as it stands now, for the tests to check after every
// script. Once the program is idle (no statement waited for, no command the
// user gave still to answer) it must be sound: nothing the user gave still
// queued, nothing held for a window that has gone, and the window that has
// the keys (the modal one where one is open) shown, enabled and given the
// keys by the platform and the X server, so that a key typed now acts. A
// queue held while nothing runs is a fault of the program, never a delay.
// Use: wait (a few seconds at most) until idle(), then require sound();
// describe() says what is wrong in words.
struct TypeAheadState {
    bool waiting = false;  // a statement is waited for
    QString command;       // the command that has not answered yet, in words; empty: none
    QStringList queued;    // what the user gave, still to be given, in words
    QString keysTo;        // the window a key typed now goes to; empty: none
    QStringList faults;    // what keeps a key typed now from acting, in words
    bool idle() const { return !waiting && command.isEmpty(); }
    bool sound() const { return idle() && queued.isEmpty() && faults.isEmpty(); }
    QString describe() const;
};
TypeAheadState typeAheadState();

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
