#pragma once

// Keys as a real keyboard gives them. The test binary runs on its own X
// server (Xvfb, started before the application object is made, on a display
// number it picks itself so that several binaries run at once) with the X
// platform, and a typist on a thread of its own gives keys through the
// server with the XTest extension, at a clerk's speed, while the windows'
// thread turns its event loop: the keys meet the server, the platform
// plugin and the moment at which a mnemonic's click really comes, as they
// do in the program.

#include "platform/ui/waitbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QDialog>
#include <QGuiApplication>
#include <QMetaObject>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace lab::test::xkeys {

// The X server of this process: started before main (so before the
// application object), ended with the process. Sets DISPLAY and the X
// platform over whatever the environment said (the test run asks for the
// offscreen one). With LAB_XKEYS_WM=openbox a window manager runs on it
// (each binary is run so and without one): it hands new windows the keys
// and moves them, where without one the program's windows ask the X server
// for the keys themselves.
class VirtualScreen {
public:
    VirtualScreen();
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    static bool withWindowManager();

private:
    void startWindowManager();
    int m_pid = -1;
    int m_wm = -1;
};

// Puts the pointer at `at` and has the X server give the keys to whatever
// window is under it (its focus on the pointer's root), as a bare X server
// does once the window that had them is gone: no window of the program
// counts as having the keys until one asks for them.
void leaveKeysToThePointer(QPoint at);

// Tells the program that its window lost the keys (a focus-out event sent
// to it) while the X server still gives them to it, as a window manager's
// moves of the keys can leave it.
void sayTheKeysLeft(WId window);

// Shows the program's filters of X events a key press the X server sent
// `window` at `time` (the key by its X name, "w", "Shift_L"; with Shift
// held or not), as they see each key it reads: the toolkit itself never
// gives it.
void readFromTheXServer(WId window, const char* keyName, bool shifted, unsigned time);

// The typist's own link to the X server (typist.cpp).
class Keyboard;

// Made when the test binary loads, before LAB_TEST_MAIN's application.
inline const VirtualScreen screen;

// Shows the window and waits until it has the X focus (asked of the window
// manager, or without one of the X server).
inline bool showActive(QWidget* w, int timeoutMs = 5000)
{
    w->show();
    w->raise();
    w->activateWindow();
    return QTest::qWaitFor([w] { return w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle(); }, timeoutMs);
}

// Runs work on the windows' thread at its next turn of any event loop (a
// window's own, a wait's) and answers its result, from the typist's thread;
// an empty answer when the script is given up meanwhile.
template <typename R>
std::optional<R> onWindows(const std::function<R()>& work, const std::atomic<bool>& givenUp)
{
    struct Answer {
        std::atomic<bool> ready{false};
        R value{};
    };
    auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(qApp, [answer, work] {
        answer->value = work();
        answer->ready = true;
    }, Qt::QueuedConnection);
    while (!answer->ready) {
        if (givenUp)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return answer->value;
}

// Where the keys go now, for a failure's words: the focused window and widget.
inline QString whereTheKeysAre()
{
    const QWindow* window = QGuiApplication::focusWindow();
    const QWidget* widget = QApplication::focusWidget();
    return QStringLiteral("the keys are on %1 in the window %2; modal %3, active %4; waiting %5, command %6, queued %7")
        .arg(widget ? QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName() : QStringLiteral("nothing"),
             window ? window->objectName() + QLatin1Char(' ') + window->title() : QStringLiteral("none"),
             QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName() : QStringLiteral("none"),
             QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"))
        .arg(ui::waitingForStatement())
        .arg(ui::commandRunning())
        .arg(ui::inputQueued());
}

// Closes every window the script left open once it has given up: the test
// waits inside their event loops.
inline void closeWhatTheScriptLeft()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->isModal() || qobject_cast<QDialog*>(w)))
            w->hide();
}

// A script of keys given through the X server from a thread of its own,
// 30-50 ms a key. Steps: keys ("Alt+A", "Return", "F8", "Ctrl+I"), text
// (upper case with Shift), pauses, and waits for a condition of the windows
// (checked on their thread). A wait that times out ends the script and is
// kept as a failure.
class Typist {
public:
    Typist() = default;
    ~Typist()
    {
        // A script still running (a test that failed) is given up; the
        // windows' thread keeps turning until its thread has ended.
        m_givenUp = true;
        while (m_thread.joinable() && !m_done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (m_thread.joinable())
            m_thread.join();
    }
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    // A key struck `times` times in one go, the X server reading all the
    // strokes together (as it does on a loaded machine): it may stamp them
    // with one time, a release and the next press alike.
    Typist& strokesInOneRead(const QString& name, int times)
    {
        m_steps.push_back([this, name, times](Keyboard& k) { giveStrokesInOneRead(k, name, times); });
        return *this;
    }
    Typist& key(const QString& chord)
    {
        m_steps.push_back([this, chord](Keyboard& k) { giveChord(k, chord); });
        return *this;
    }
    Typist& text(const QString& t)
    {
        m_steps.push_back([this, t](Keyboard& k) {
            for (QChar c : t)
                giveChar(k, c);
        });
        return *this;
    }
    // A click of the left button at a place on the screen, asked of the
    // windows' thread when the step comes (where a button is then); none
    // where it answers a null point (no such button).
    Typist& click(std::function<QPoint()> where)
    {
        m_steps.push_back([this, where](Keyboard& k) {
            const std::function<std::pair<QPoint, WId>()> place = [where] {
                const QPoint p = where();
                const QWidget* w = p.isNull() ? nullptr : QApplication::widgetAt(p);
                return std::make_pair(p, w ? w->window()->winId() : WId(0));
            };
            const std::optional<std::pair<QPoint, WId>> at = onWindows<std::pair<QPoint, WId>>(place, m_givenUp);
            if (at && !at->first.isNull())
                giveClick(k, at->first, at->second);
        });
        return *this;
    }
    // A drag of the left button: pressed at one place on the screen, moved
    // to another in a few steps with the button held, let go there (both
    // asked of the windows' thread when the step comes). With `midway`, the
    // button stays held halfway until it holds (asked of the windows'
    // thread; 8 s at most, else a failure).
    Typist& drag(std::function<QPoint()> from, std::function<QPoint()> to, std::function<bool()> midway = {})
    {
        m_steps.push_back([this, from, to, midway](Keyboard& k) {
            const std::function<DragPlaces()> places = [from, to] {
                DragPlaces d{from(), to(), 0};
                if (const QWidget* w = QApplication::widgetAt(d.from))
                    d.window = w->window()->winId();
                return d;
            };
            const std::optional<DragPlaces> at = onWindows<DragPlaces>(places, m_givenUp);
            if (at && at->window)
                giveDrag(k, *at, midway);
        });
        return *this;
    }
    Typist& pause(int ms)
    {
        m_steps.push_back([ms](Keyboard&) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
        return *this;
    }
    // With `met` given, a wait in vain is no failure: met(false) says so
    // and the script goes on (a count of tries).
    Typist& until(std::function<bool()> condition, const QString& what, int timeoutMs = 8000, std::function<void(bool)> met = {})
    {
        m_steps.push_back([this, condition, what, timeoutMs, met](Keyboard&) {
            QElapsedTimer clock;
            clock.start();
            const std::function<void(bool)>& metSaid = met;
            for (;;) {
                const std::optional<bool> now = onWindows<bool>(condition, m_givenUp);
                if (!now)
                    return;
                if (*now) {
                    if (metSaid)
                        metSaid(true);
                    break;
                }
                if (clock.elapsed() > timeoutMs && metSaid) {
                    metSaid(false);
                    return;
                }
                if (clock.elapsed() > timeoutMs) {
                    const std::optional<QString> where = onWindows<QString>(&whereTheKeysAre, m_givenUp);
                    fail(QStringLiteral("waited %1 ms in vain for %2 (%3)").arg(timeoutMs).arg(what, where.value_or(QString())));
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        return *this;
    }
    // Waits for what the user should see by now, for at most the time: the
    // test compares what is there after it.
    Typist& upTo(std::function<bool()> condition, int timeoutMs) { return until(std::move(condition), QString(), timeoutMs, [](bool) {}); }

    // Work on the windows' thread at this point of the script (a look at a
    // window while it is open).
    Typist& then(std::function<void()> work)
    {
        m_steps.push_back([this, work](Keyboard&) { onWindows<bool>([work] { work(); return true; }, m_givenUp); });
        return *this;
    }

    // Keys on the numeric keypad: digits, '.', '+', '-', '*', '/', and
    // '\n' for its Enter (the digits need NumLock on: locks()).
    Typist& keypad(const QString& keys)
    {
        m_steps.push_back([this, keys](Keyboard& k) {
            for (QChar c : keys)
                giveKeypad(k, c);
        });
        return *this;
    }
    // Sets the keyboard's NumLock and Caps Lock as the server keeps them
    // (for every client, as a lock key pressed does).
    Typist& locks(bool numLock, bool capsLock)
    {
        m_steps.push_back([this, numLock, capsLock](Keyboard& k) { setLocks(k, numLock, capsLock); });
        return *this;
    }
    // From here on each key, character and click is given live: only once
    // idle() (asked on the windows' thread) has held for a while, so that
    // the program has answered everything given before it.
    Typist& live(std::function<bool()> idle)
    {
        m_steps.push_back([this, idle](Keyboard&) { m_idle = idle; });
        return *this;
    }

    // Gives the script from its thread (start() before a call that opens a
    // window and waits in it); run() starts it if need be and waits on the windows'
    // thread, its event loop turning, until the script has ended.
    void start()
    {
        m_thread = std::thread([this] {
            runSteps();
            if (failed() && !m_givenUp)
                QMetaObject::invokeMethod(qApp, &closeWhatTheScriptLeft, Qt::QueuedConnection);
            m_done = true;
        });
    }
    bool run(int timeoutMs = 60000)
    {
        if (!m_thread.joinable())
            start();
        const bool ended = QTest::qWaitFor([this] { return m_done.load(); }, timeoutMs);
        if (!ended) {
            fail(QStringLiteral("the script did not end in %1 ms").arg(timeoutMs));
            m_givenUp = true;
        }
        return ended;
    }
    bool done() const { return m_done; }
    bool failed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_failures.isEmpty();
    }
    QStringList failures() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failures;
    }

private:
    void fail(const QString& why)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failures << why;
    }

    void runSteps();
    // A clerk's pace: 30-50 ms from one key to the next.
    void gap();
    // One key with the modifiers held: "Alt+A", "Ctrl+I", "Shift+Tab", "F8".
    void giveChord(Keyboard& k, const QString& chord);
    // One character, with Shift where the key gives it on its second level.
    void giveChar(Keyboard& k, QChar c);
    unsigned char idleThenKeyNamed(Keyboard& k, const QString& name);
    void giveStrokesInOneRead(Keyboard& k, const QString& name, int times);
    void giveClick(Keyboard& k, QPoint at, WId window);
    struct DragPlaces {
        QPoint from, to;
        WId window = 0;
    };
    void giveDrag(Keyboard& k, const DragPlaces& d, const std::function<bool()>& midway);
    void waitUntilOnScreen(Keyboard& k, QPoint at, WId window);
    void clickPassedOn(Keyboard& k);
    void giveKeypad(Keyboard& k, QChar c);
    void setLocks(Keyboard& k, bool numLock, bool capsLock);
    // In live typing: waits until the program has been idle a while.
    void waitUntilIdle();

    std::vector<std::function<void(Keyboard&)>> m_steps;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_givenUp{false};
    mutable std::mutex m_mutex;
    QStringList m_failures;
    std::mt19937 m_random{std::random_device{}()};
    std::function<bool()> m_idle;
};

} // namespace lab::test::xkeys
