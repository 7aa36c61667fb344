#pragma once

// The same keys must do the same thing at any speed. A script of keys is
// typed twice from the same start: once live (each key only once the
// program has answered everything before it: no command, no wait, no key
// queued, the window that is to have the keys has them), once at once with
// the program slowed (another workstation holding the database 0.3-2 s, the
// windows' thread busy 0.4 s). What the user is left with must be equal:
// the rows the script writes, the open windows, the focused box and the
// texts of the boxes.

#include "support/helddatabase.h"
#include "support/signedin.h"
#include "xkeys/otherprogram.h"
#include "xkeys/xkeys.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace lab::test::xkeys {

// Rounds of each script per engine: LAB_XKEYS_ROUNDS, else 2 (a short run
// in the whole suite; the environment asks for more).
int speedRounds();

// What the user is left with after a script.
struct Outcome {
    QStringList stored;   // the rows the script added ("+ ...") or took away ("- ...")
    QStringList windows;  // the windows shown: class "title", a message's text
    QString active;       // the window that has the keys
    QString focus;        // the widget that has them
    QStringList texts;    // the boxes, cells and ticks of the windows shown
    bool settled = false; // nothing waited for, nothing queued
    QString elsewhere;    // another program on the screen: the keys it was given, whether it has them
    QString describe() const;
};

// One script: where it starts, the keys, and what it may write.
struct Script {
    QString name;
    // Before each run, on the test's own connection: brings the data back
    // to the same start (rows the last run wrote taken away).
    std::function<void(db::Connection&)> reset;
    // After signing in, before the window is shown: the module's settings.
    std::function<void()> setup;
    // The window the keys start in; empty: the main window, signed in.
    std::function<std::unique_ptr<QWidget>()> window;
    // Keys typed live in both runs to reach the point the script starts.
    std::function<void(Typist&)> reach;
    // The keys compared: typed live, then at once with the program slowed.
    std::function<void(Typist&)> keys;
    // The rows compared: SELECTs on the test's connection whose rows the
    // run adds or takes away (no column that differs by run: numbers given
    // out, times).
    QStringList writes;
    // What the other workstation holds (file for SQLite, table for
    // PostgreSQL).
    const char* heldFile = "BILLING.db";
    QString heldTable;
    // Boxes whose text differs by run whatever is typed (a number given
    // out): left out of the comparison (names as in Outcome::texts, up to '=').
    QStringList ignored;
    // What the live run must have stored, a check that the script did its
    // work at all ("+ ..." rows, in order); empty: not checked.
    QStringList expected;
    // The window the live run must leave with the keys (the start of its
    // name as Outcome::active gives it), a check that the script's maker
    // knew where its keys went; empty: not checked.
    QString top;
    // Another program's window is on the screen (otherProgram()) as the
    // script is typed, which the user may turn to.
    bool otherProgram = false;
};

// How the program is slowed as a script is typed at once: the other
// workstation holds the database this long; the windows' thread is kept
// busy 0.4 s as the keys begin.
struct Slowdown {
    int holdMs = 1000;
    bool busy = false;
    static Slowdown ofRound(int round);
};

// Types the script in both ways and compares what is left. round picks how
// the program is slowed (held, busy or both; how long).
class SpeedHarness {
public:
    explicit SpeedHarness(TestDatabase& db) : m_db(db) {}
    // Fails the running test (QCOMPARE) where the two outcomes differ.
    void compare(const Script& script, int round);
    // What differs between the two ways of typing, in words (a typist's
    // failure included); empty when they leave the same.
    QStringList differences(const Script& script, Slowdown slowdown);

    // One run: typed live, or at once with the slowdown.
    Outcome run(const Script& script, bool live, Slowdown slowdown, QStringList* failures);

private:
    QStringList rows(const QStringList& selects);
    TestDatabase& m_db;
};

// Adds a row per script and round to the running _data() table: columns
// "script" (its index in the list) and "round".
void addScriptRounds(const QList<Script>& scripts);

// The check every script ends with, once the program is idle (after the
// program has been given a few seconds to answer): empty when the type-ahead
// is at rest (ui::typeAheadState(), waitbox.h: nothing waited for, no command
// unanswered, nothing queued or held for a window that has gone, and the
// window with the keys takes a key typed now); else what is wrong, in words.
QString typeAheadFault();

// The other program of the script being typed (Script::otherProgram), if
// any; for the script's steps, on the windows' thread.
OtherProgram* otherProgram();

// Everything the program opened over the window a script started in is
// closed (a modal loop ends), then the program is settled.
void closeAllBut(const QWidget* kept);

// The program has answered everything given before: nothing is waited for
// or queued, and the window that is to have the keys has them.
bool idle();

} // namespace lab::test::xkeys
