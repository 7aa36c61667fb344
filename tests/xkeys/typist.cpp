// The X side of the typist: the server started for the process and the keys
// given through it with XTest. Kept out of the header: Xlib's macros (None,
// Bool, Status) clash with Qt's and the program's names.
#include "xkeys/typist.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QHash>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lab::test::xkeys {

namespace {

[[noreturn]] void startFailed(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    std::exit(2);
}

} // namespace

VirtualScreen::VirtualScreen()
{
    int fds[2];
    if (::pipe(fds) != 0)
        startFailed("no pipe for the X server");
    m_pid = ::fork();
    if (m_pid < 0)
        startFailed("the X server could not be started");
    if (m_pid == 0) {
        // Ends with the test, however the test ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty())
        startFailed("Xvfb gave no display (./lab installs it)");
    const std::string display = ":" + number;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    XInitThreads();
    if (withWindowManager())
        startWindowManager();
}

void leaveKeysToThePointer(QPoint at)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return;
    XTestFakeMotionEvent(d, -1, at.x(), at.y(), CurrentTime);
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
}

void sayTheKeysLeft(WId window)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return;
    XEvent e{};
    e.xfocus.type = FocusOut;
    e.xfocus.display = d;
    e.xfocus.window = Window(window);
    e.xfocus.mode = NotifyNormal;
    e.xfocus.detail = NotifyNonlinear;
    XSendEvent(d, Window(window), False, FocusChangeMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
}

void readFromTheXServer(WId window, const char* keyName, bool shifted, unsigned time)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return;
    const KeySym sym = XStringToKeysym(keyName);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    XCloseDisplay(d);
    xcb_key_press_event_t e{};
    e.response_type = XCB_KEY_PRESS;
    e.detail = code;
    e.time = time;
    e.event = xcb_window_t(window);
    e.same_screen = 1;
    e.state = shifted ? XCB_MOD_MASK_SHIFT : 0;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), &e, &result);
}

bool VirtualScreen::withWindowManager()
{
    return qgetenv("LAB_XKEYS_WM") == "openbox";
}

void VirtualScreen::startWindowManager()
{
    m_wm = ::fork();
    if (m_wm < 0)
        startFailed("the window manager could not be started");
    if (m_wm == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Running once it has marked the screen's root as managed.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        startFailed("no display for the window manager");
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    for (int tries = 0; tries < 500; ++tries) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool managed = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data)
                                 == Success
                             && count > 0;
        if (data)
            XFree(data);
        if (managed) {
            XCloseDisplay(d);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    startFailed("openbox did not start (./lab installs it)");
}

VirtualScreen::~VirtualScreen()
{
    for (int pid : {m_wm, m_pid})
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
}

class Keyboard {
public:
    Display* d = nullptr;

    KeyCode codeOf(const char* keysymName) const
    {
        const KeySym s = XStringToKeysym(keysymName);
        return s == NoSymbol ? 0 : XKeysymToKeycode(d, s);
    }
    void tap(KeyCode code, bool down) const
    {
        XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
        XFlush(d);
    }
    // Press and release, a key's travel apart.
    void stroke(KeyCode code) const
    {
        tap(code, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        tap(code, false);
    }
};

void Typist::runSteps()
{
    Keyboard k;
    k.d = XOpenDisplay(nullptr);
    if (!k.d) {
        fail(QStringLiteral("the typist could not open the display"));
        return;
    }
    int ev, err, major, minor;
    if (!XTestQueryExtension(k.d, &ev, &err, &major, &minor))
        fail(QStringLiteral("the X server has no XTest"));
    for (const auto& step : m_steps) {
        if (failed() || m_givenUp)
            break;
        step(k);
    }
    XCloseDisplay(k.d);
}

void Typist::gap()
{
    std::uniform_int_distribution<int> ms(30, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms(m_random)));
}

void Typist::waitUntilIdle()
{
    if (!m_idle)
        return;
    // Idle on every look for 150 ms: a mnemonic's click, a window being
    // shown or handed the keys, come a moment after the key that gave them.
    constexpr int kQuietMs = 150;
    constexpr int kTimeoutMs = 30000;
    QElapsedTimer clock, quiet;
    clock.start();
    while (!m_givenUp) {
        const std::optional<bool> now = onWindows<bool>(m_idle, m_givenUp);
        if (!now)
            return;
        if (!*now)
            quiet.invalidate();
        else if (!quiet.isValid())
            quiet.start();
        else if (quiet.elapsed() >= kQuietMs)
            return;
        if (clock.elapsed() > kTimeoutMs) {
            const std::optional<QString> where = onWindows<QString>(&whereTheKeysAre, m_givenUp);
            fail(QStringLiteral("typing live, the program was not idle in %1 ms (%2)").arg(kTimeoutMs).arg(where.value_or(QString())));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

void Typist::giveChord(Keyboard& k, const QString& chord)
{
    waitUntilIdle();
    QStringList parts = chord.split(QLatin1Char('+'));
    const QString last = parts.takeLast();
    std::vector<KeyCode> held;
    for (const QString& m : parts)
        held.push_back(k.codeOf(m == QLatin1String("Alt") ? "Alt_L" : m == QLatin1String("Ctrl") ? "Control_L" : "Shift_L"));
    QByteArray name = last.toLatin1();
    if (name.size() == 1)
        name = name.toLower();
    const KeyCode code = k.codeOf(name.constData());
    if (!code) {
        fail(QStringLiteral("no key for %1").arg(chord));
        return;
    }
    for (KeyCode m : held)
        k.tap(m, true);
    k.stroke(code);
    for (auto m = held.rbegin(); m != held.rend(); ++m)
        k.tap(*m, false);
    gap();
}

// The user clicks what the screen shows: a window the program has shown is
// on the screen only once the X server has mapped it there, which a window
// manager does a while later (it places and frames the window first); a
// click given before that lands on what is beneath.
void Typist::waitUntilOnScreen(Keyboard& k, QPoint at, WId window)
{
    if (!window)
        return;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000 && !m_givenUp) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(k.d, Window(window), &attributes))
            return;  // gone: the click lands where it lands
        if (attributes.map_state == IsViewable) {
            // The top window at the place is the window or its frame.
            Window root = 0, child = 0;
            int x = 0, y = 0;
            XTranslateCoordinates(k.d, DefaultRootWindow(k.d), DefaultRootWindow(k.d), at.x(), at.y(), &x, &y, &child);
            for (Window w = Window(window); w && child;) {
                if (w == child)
                    return;
                Window parent = 0;
                Window* children = nullptr;
                unsigned int count = 0;
                if (!XQueryTree(k.d, w, &root, &parent, &children, &count))
                    break;
                if (children)
                    XFree(children);
                w = parent == root ? 0 : parent;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Typist::giveClick(Keyboard& k, QPoint at, WId window)
{
    waitUntilIdle();
    waitUntilOnScreen(k, at, window);
    XTestFakeMotionEvent(k.d, -1, at.x(), at.y(), CurrentTime);
    XFlush(k.d);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    XTestFakeButtonEvent(k.d, 1, True, CurrentTime);
    XFlush(k.d);
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    XTestFakeButtonEvent(k.d, 1, False, CurrentTime);
    XFlush(k.d);
    clickPassedOn(k);
    gap();
}

void Typist::giveDrag(Keyboard& k, const DragPlaces& d, const std::function<bool()>& midway)
{
    waitUntilIdle();
    waitUntilOnScreen(k, d.from, d.window);
    XTestFakeMotionEvent(k.d, -1, d.from.x(), d.from.y(), CurrentTime);
    XFlush(k.d);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    XTestFakeButtonEvent(k.d, 1, True, CurrentTime);
    XFlush(k.d);
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const QPoint p = d.from + (d.to - d.from) * i / kSteps;
        XTestFakeMotionEvent(k.d, -1, p.x(), p.y(), CurrentTime);
        XFlush(k.d);
        if (i == kSteps / 2 && midway) {
            QElapsedTimer waited;
            waited.start();
            for (;;) {
                const std::optional<bool> met = onWindows<bool>(midway, m_givenUp);
                if (!met || *met)
                    break;
                if (waited.elapsed() > 8000) {
                    fail(QStringLiteral("held halfway through a drag, waited 8000 ms in vain"));
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XTestFakeButtonEvent(k.d, 1, False, CurrentTime);
    XFlush(k.d);
    clickPassedOn(k);
    gap();
}

// A window manager may hold a click (it grabs the button on the windows it
// manages, for its own use of it) and pass it on only once it has got to
// it, while the keys typed after it pass straight on: on a loaded machine a
// key typed just after a click would reach the program before the click, in
// an order no program could undo. The next step waits until the pointer is
// free again (nothing holds it: the click has been passed on, its release
// too), as the user's next key follows the click where the window manager
// keeps up. What the program then does with the click is not waited for.
void Typist::clickPassedOn(Keyboard& k)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000 && !m_givenUp) {
        const int status = XGrabPointer(k.d, DefaultRootWindow(k.d), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (status == GrabSuccess) {
            XUngrabPointer(k.d, CurrentTime);
            XFlush(k.d);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The key of a keysym's name, once the program is idle where typed live;
// 0 (a failure kept) where the keyboard has none.
KeyCode Typist::idleThenKeyNamed(Keyboard& k, const QString& name)
{
    waitUntilIdle();
    const KeyCode code = k.codeOf(name.toLatin1().constData());
    if (!code)
        fail(QStringLiteral("no key for %1").arg(name));
    return code;
}

void Typist::giveStrokesInOneRead(Keyboard& k, const QString& name, int times)
{
    const KeyCode code = idleThenKeyNamed(k, name);
    if (!code)
        return;
    // Other clients wait meanwhile: the server reads the strokes together.
    XGrabServer(k.d);
    for (int i = 0; i < times; ++i) {
        XTestFakeKeyEvent(k.d, code, True, CurrentTime);
        XTestFakeKeyEvent(k.d, code, False, CurrentTime);
    }
    XUngrabServer(k.d);
    XFlush(k.d);
    gap();
}

void Typist::giveChar(Keyboard& k, QChar c)
{
    waitUntilIdle();
    const KeySym sym = KeySym(c.unicode());
    const KeyCode code = XKeysymToKeycode(k.d, sym);
    if (!code) {
        fail(QStringLiteral("no key gives %1").arg(c));
        return;
    }
    const bool shift = XkbKeycodeToKeysym(k.d, code, 0, 0) != sym;
    const KeyCode shiftCode = k.codeOf("Shift_L");
    if (shift)
        k.tap(shiftCode, true);
    k.stroke(code);
    if (shift)
        k.tap(shiftCode, false);
    gap();
}

void Typist::giveKeypad(Keyboard& k, QChar c)
{
    waitUntilIdle();
    static const QHash<QChar, const char*> names{{u'.', "KP_Decimal"}, {u'+', "KP_Add"},   {u'-', "KP_Subtract"},
                                                 {u'*', "KP_Multiply"}, {u'/', "KP_Divide"}, {u'\n', "KP_Enter"}};
    const QByteArray name = c.isDigit() ? QByteArray("KP_") + char(c.toLatin1()) : QByteArray(names.value(c, ""));
    const KeyCode code = name.isEmpty() ? 0 : k.codeOf(name.constData());
    if (!code) {
        fail(QStringLiteral("no keypad key gives %1").arg(c));
        return;
    }
    k.stroke(code);
    gap();
}

void Typist::setLocks(Keyboard& k, bool numLock, bool capsLock)
{
    const unsigned num = XkbKeysymToModifiers(k.d, XK_Num_Lock);
    const unsigned caps = LockMask;
    XkbLockModifiers(k.d, XkbUseCoreKbd, num | caps, (numLock ? num : 0) | (capsLock ? caps : 0));
    XSync(k.d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace lab::test::xkeys
