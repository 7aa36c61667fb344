#include "platform/ui/waitbox.h"
#include "platform/ui/blockedkeys.h"
#include "platform/ui/commandguard.h"
#include "platform/ui/prompt.h"
#include "platform/ui/xfocus.h"
#include "platform/db/opentransactions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QList>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace lab::ui {

namespace {

thread_local bool t_onWorker = false;

// Work put off until the wait of the windows' thread ends.
struct AfterWait {
    QPointer<QObject> context;
    bool hadContext = false;
    std::function<void()> work;
};
QList<AfterWait>& afterWaitQueue()
{
    static QList<AfterWait> q;
    return q;
}

void runAfterWaitQueue()
{
    // Work that starts another wait puts its own successors off again.
    while (!afterWaitQueue().isEmpty() && !waitingForStatement()) {
        AfterWait a = afterWaitQueue().takeFirst();
        if (a.hadContext && !a.context)
            continue;
        a.work();
    }
}

// The box: what is waited for, the seconds elapsed, Cancel. Shown inside the
// active window where there is one, so that showing it moves neither the
// activation nor the focus (a field that loses the focus would act on it).
class WaitBox : public QFrame {
public:
    WaitBox(QWidget* parent, const QString& what)
        : QFrame(parent, parent ? Qt::WindowFlags(Qt::Widget) : (Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus))
    {
        setObjectName(QStringLiteral("WaitBox"));
        setWindowTitle(QStringLiteral("Please wait"));
        setFrameStyle(QFrame::Box | QFrame::Raised);
        setLineWidth(2);
        setAutoFillBackground(true);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setProperty(kGivenDuringCommands, true);
        auto* layout = new QVBoxLayout(this);
        m_what = new QLabel(QStringLiteral("%1: waiting for the database server to answer.").arg(what), this);
        m_what->setObjectName(QStringLiteral("lblWaitingFor"));
        m_what->setWordWrap(true);
        m_elapsed = new QLabel(this);
        m_elapsed->setObjectName(QStringLiteral("lblElapsed"));
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        m_cancel->setObjectName(QStringLiteral("cmdCancel"));
        m_cancel->setFocusPolicy(Qt::NoFocus);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(m_elapsed, 1);
        buttons->addWidget(m_cancel);
        layout->addWidget(m_what);
        layout->addLayout(buttons);
        setFixedWidth(380);
        adjustSize();
    }
    QPushButton* cancelButton() const { return m_cancel; }
    void setElapsed(qint64 ms)
    {
        const qint64 s = ms / 1000;
        m_elapsed->setText(s == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(s));
    }
    void setCancelling()
    {
        m_what->setText(QStringLiteral("Cancelling: waiting for the database server to stop."));
        m_cancel->setEnabled(false);
    }
    void place()
    {
        if (QWidget* p = parentWidget()) {
            move(std::max(0, (p->width() - width()) / 2), std::max(0, (p->height() - height()) / 2));
            raise();
        } else if (const QScreen* s = QGuiApplication::primaryScreen()) {
            move(s->availableGeometry().center() - rect().center());
        }
    }

private:
    QLabel* m_what;
    QLabel* m_elapsed;
    QPushButton* m_cancel;
};

// What the user gives while the program is busy with a command (from the key
// or click that gives it until it has answered) or with a statement: one
// ordered queue, given to the windows once neither holds it any more.
struct Held {
    QPointer<QWidget> window;       // the window it was given in
    std::shared_ptr<QEvent> event;  // null: the user closed that window
    QPointer<QWidget> target;       // a click's widget (under the mouse then)
    bool hadTarget = false;
};

// A press is queued and given as a whole stroke, with its own release: the
// user's release that comes after it was given (or never, dropped by the
// toolkit for a window a new one blocks) is not given again, so a button a
// press from the queue puts down is let up by the same stroke and never waits
// for a release. Only a release already queued behind its press stands for
// the stroke's own (see PendingRelease).
struct UserQueue {
    QList<Held> items;
    QHash<int, quint64> heldKeys;          // keys whose press was queued (their time): the release is dropped
    Qt::MouseButtons heldButtons = Qt::NoButton;
    QElapsedTimer unsettled;               // since the keys wait for a window to take them
    bool activationAsked = false;
};
UserQueue t_queue;

// A key from the queue held down where it went, while its own release,
// which the user gave before the press's turn came, waits in the queue:
// what was typed while it was held goes on first, as it did live (a letter
// typed while Space holds a button down), and the release lets the key up
// at the widget it went down on, never dropped on the way.
struct PendingRelease {
    int key = 0;
    QPointer<QWidget> at;
};
PendingRelease t_pendingRelease;

// Whether the release of the key given last waits in the queue: one before
// the key's next press. A release after that press is the next stroke's (the
// release of the one given last never came: the toolkit dropped it for a
// window a new one blocked).
bool releaseQueued(int key)
{
    for (const Held& h : t_queue.items) {
        if (!h.event || (h.event->type() != QEvent::KeyPress && h.event->type() != QEvent::KeyRelease)
            || static_cast<const QKeyEvent*>(h.event.get())->key() != key)
            continue;
        return h.event->type() == QEvent::KeyRelease;
    }
    return false;
}

bool pressQueued(int key)
{
    return std::any_of(t_queue.items.cbegin(), t_queue.items.cend(), [key](const Held& h) {
        return h.event && h.event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(h.event.get())->key() == key;
    });
}

// Lets the held key up now (its release given up with the queue, or
// given in its turn).
void letPendingKeyUp()
{
    const PendingRelease p = std::exchange(t_pendingRelease, PendingRelease());
    if (!p.key || !p.at)
        return;
    QKeyEvent release(QEvent::KeyRelease, p.key, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(p.at, &release);
}

// A drag is one gesture: a press of the queue that the user moved with the
// button held (rows selected from the press to the release, a scroll bar's
// thumb pulled). Its press is given alone, then its moves and its release in
// their turns, as they were given live, to the widget it began on (the
// window passes them to the widget that took the press, as it does the
// mouse's). The moves and the release the user gives after its press has
// been given (the button still held when its turn came) follow through the
// queue. A drag whose release never comes (the toolkit dropped it, or it was
// given up) is let up where it was last given, so that no widget is left
// with its button down.
struct DragInProgress {
    Qt::MouseButton button = Qt::NoButton;
    QPointer<QWidget> at;      // the widget it began on
    QPointer<QWidget> window;  // its window, which the events go through
    QPointF lastInWindow;      // where it was given last
    Qt::KeyboardModifiers modifiers;
    // The user's own release has passed the window since the press was
    // given: the window counts no button down any more and passes no
    // release on; the drag's release goes to its widget straight.
    bool letGoAtTheWindow = false;
};
DragInProgress t_drag;

bool isMouseEvent(const QEvent* e, QEvent::Type type, Qt::MouseButton button)
{
    if (!e || e->type() != type)
        return false;
    const auto* m = static_cast<const QMouseEvent*>(e);
    return type == QEvent::MouseMove ? (m->buttons() & button) != 0 : m->button() == button;
}

bool isMousePress(const QEvent* e, Qt::MouseButton button)
{
    return isMouseEvent(e, QEvent::MouseButtonPress, button) || isMouseEvent(e, QEvent::MouseButtonDblClick, button);
}

// The press of the button still waiting in the queue, the last given: the
// gesture that a move or a release with the button held belongs to.
qsizetype queuedPressOf(Qt::MouseButton button)
{
    for (qsizetype i = t_queue.items.size() - 1; i >= 0; --i)
        if (isMousePress(t_queue.items.at(i).event.get(), button))
            return i;
    return -1;
}

// Whether the queue holds a move of the button after the item at `from`,
// before the button's next press or release: the press at `from` is a drag's.
bool dragMovesQueuedAfter(qsizetype from, Qt::MouseButton button)
{
    for (qsizetype i = from + 1; i < t_queue.items.size(); ++i) {
        const QEvent* e = t_queue.items.at(i).event.get();
        if (isMouseEvent(e, QEvent::MouseMove, button))
            return true;
        if (isMousePress(e, button) || isMouseEvent(e, QEvent::MouseButtonRelease, button))
            return false;
    }
    return false;
}

bool dragReleaseQueued()
{
    return std::any_of(t_queue.items.cbegin(), t_queue.items.cend(),
                       [](const Held& h) { return isMouseEvent(h.event.get(), QEvent::MouseButtonRelease, t_drag.button); });
}

void letDragUp();

// The command the user gave, until it has answered: its handler returned
// (back at the event loop it was given in, no loop of its own still
// turning), no click of its button still to come (a mnemonic clicks its
// button a moment after its key), and no window it opened asks the user.
struct RunningCommand {
    bool active = false;
    int loopLevel = 0;
    int eventsDepth = 0;
    QPointer<QAbstractButton> button;
};
RunningCommand t_command;
int t_eventsDepth = 0;  // nested runPendingEvents

// A command put aside while a window it opened asks the user. When that
// window closes the command goes on (it takes the window's answer: adds the
// exam picked, saves what was confirmed), and what is typed from then on
// waits until it has answered, as it waited before the window opened.
struct AsideCommand {
    QPointer<QWidget> window;
    RunningCommand command;
};
QList<AsideCommand> t_aside;

// The wait going on now, if any.
struct CurrentWait {
    QPointer<WaitBox> box;
    std::function<void()> cancel;
    // The windows open when the wait began. A window that opened during it
    // (a question a timer's work asked) takes its input as ever: it must be
    // answerable for the wait to end.
    QSet<const QWidget*> before;
    bool background = false;
    bool cancelledByUser = false;  // Esc, Cancel or the box's close
    quint32 boxShownAt = 0;        // the X server's time the box showed (0: not known)
};
CurrentWait* t_wait = nullptr;

int loopLevel() { return QThread::currentThread()->loopLevel(); }

bool stillRunning(const RunningCommand& c)
{
    if (!c.active)
        return false;
    if (loopLevel() > c.loopLevel || t_eventsDepth > c.eventsDepth)
        return true;
    return c.button && c.button->isDown();
}

bool commandHolds()
{
    if (stillRunning(t_command))
        return true;
    t_command = RunningCommand();
    return false;
}

bool holding() { return waitingForStatement() || commandHolds(); }

// Set while an event of the queue is given: what it sends on at the same
// level (a shortcut check, the mouse event a window passes to its widget)
// is the program's own. A window it opens turns a loop of its own, where
// the user's input is the user's again.
struct GivingLevel {
    int loop = -1;
    int events = -1;
    const QEvent* event = nullptr;  // the event of the queue being given
};
GivingLevel t_giving;
bool ours() { return t_giving.loop == loopLevel() && t_giving.events == t_eventsDepth; }
struct Giving {
    GivingLevel previous;
    explicit Giving(const QEvent* event) : previous(std::exchange(t_giving, GivingLevel{loopLevel(), t_eventsDepth, event})) {}
    ~Giving() { t_giving = previous; }
};

// Lets the drag from the queue up where it was given last (its release
// given up with the queue, or never come).
void letDragUp()
{
    const DragInProgress d = std::exchange(t_drag, DragInProgress());
    if (!d.button || !d.at || !d.window)
        return;
    const QPointF global = d.window->mapToGlobal(d.lastInWindow);
    QMouseEvent release(QEvent::MouseButtonRelease, d.at->mapFromGlobal(global), d.lastInWindow, global, d.button, Qt::NoButton, d.modifiers);
    const Giving giving(&release);
    QCoreApplication::sendEvent(d.at, &release);
}

// A drag from the queue whose release will not come: the platform has the
// button up, and neither the queue nor the user's hand holds it.
void letLostDragUp()
{
    if (t_drag.button && !(QGuiApplication::mouseButtons() & t_drag.button) && !dragReleaseQueued())
        letDragUp();
}

bool isPress(const QEvent* e)
{
    return !e || e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
}

bool anyPressQueued()
{
    return std::any_of(t_queue.items.cbegin(), t_queue.items.cend(), [](const Held& h) { return isPress(h.event.get()); });
}

// A modifier alone (Alt, Ctrl, Shift) puts no button down: its press is
// given alone and its release goes on as it comes, in the order typed
// where the queue has moved on, so that Alt and a letter never reads as a
// tap of Alt alone (which takes a menu bar into its keys).
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr
           || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R;
}

QString keyName(const QKeyEvent* k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(mods, Qt::Key(k->key()))).toString(QKeySequence::NativeText);
}

QString titleOf(const QWidget* w)
{
    return w && !w->windowTitle().isEmpty() ? w->windowTitle() : QStringLiteral("(untitled)");
}

// Says what was not done once the command has answered, with no save open
// and no other message on screen to be read first.
void say(const QString& text)
{
    QTimer::singleShot(0, qApp, [text] {
        if (db::openTransactions() > 0 || commandHolds()) {
            QTimer::singleShot(50, qApp, [text] { say(text); });
            return;
        }
        whenNothingOpen(nullptr, [text] { message(text, QString(), Icon::Exclamation); });
    });
}

// Gives the queue up: what was given after something that could not be
// done was meant to follow it.
void giveUpQueue(const QString& why, bool sayTheRest = true)
{
    const bool more = sayTheRest && anyPressQueued();
    // The releases of the presses given up are still dropped when they come.
    UserQueue emptied;
    emptied.heldKeys = t_queue.heldKeys;
    emptied.heldButtons = t_queue.heldButtons;
    t_queue = emptied;
    letPendingKeyUp();
    letDragUp();
    say(more ? why + QStringLiteral("\n\nWhat was typed or clicked after it was not carried out either.") : why);
}

void schedulePump();

// The application's filters that see the user's input before any other:
// the last registered first, as the application calls its filters.
QList<QPointer<QObject>>& firstFilters()
{
    static QList<QPointer<QObject>> filters;
    return filters;
}

void keepInputFiltersFirst()
{
    if (!qApp)
        return;
    for (const QPointer<QObject>& f : std::as_const(firstFilters()))
        if (f)
            qApp->installEventFilter(f);  // moves it to the front
}

// The X server stamps each key with its time as it reads it. On a loaded
// machine it reads a quick double stroke (Esc, Esc) in one go, the first
// release and the second press with the same time, which the toolkit takes
// for the key's own repeat (a key held down): a command key ignores a
// repeat, and the second Esc would be lost where live it acts. A key
// repeats only once it has been held down for the repeat delay: a press
// marked as a repeat sooner after the key went down is a stroke of its own.
constexpr qint32 kShortestRepeatDelayMs = 150;
QHash<int, quint32> t_keyWentDown;  // the X server's time each key last went down

void noteKeyWentDown(const QKeyEvent* k)
{
    const auto time = quint32(k->timestamp());
    const auto down = t_keyWentDown.constFind(k->key());
    if (time != 0 && (!k->isAutoRepeat() || down == t_keyWentDown.cend() || qint32(time - *down) < kShortestRepeatDelayMs))
        t_keyWentDown.insert(k->key(), time);
}

bool repeats(const QKeyEvent* k)
{
    if (!k->isAutoRepeat() || k->timestamp() == 0)
        return k->isAutoRepeat();
    const auto down = t_keyWentDown.constFind(k->key());
    return down == t_keyWentDown.cend() || qint32(quint32(k->timestamp()) - *down) >= kShortestRepeatDelayMs;
}

// A key goes to the widget that has the keys when it is given, as a key
// typed then would: the focus is never moved to give it.
void giveKey(const Held& h)
{
    const auto* k = static_cast<const QKeyEvent*>(h.event.get());
    const bool press = k->type() == QEvent::KeyPress;
    QWidget* popup = QApplication::activePopupWidget();
    // A release waited in the queue behind what was typed while its key
    // was held: it lets the key up where it went down.
    if (!press) {
        if (t_pendingRelease.key == k->key())
            letPendingKeyUp();
        return;
    }
    // A key whose window has closed since it was read (what was given before
    // it closed that window: a Yes clicked, a menu's pick) was typed for the
    // window that has the keys once that was done, as it would have reached
    // it had the program answered at once (keysHaveArrived waited for it).
    QWidget* to = popup;
    if (!to)
        to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (!to)
        return;  // nothing of the program's is there to take it
    // Given as the program's own (not spontaneous), so that a shortcut or
    // mnemonic the key stands for acts as it would have: the application
    // asks the shortcuts first, as for a key from the keyboard.
    QKeyEvent key(k->type(), k->key(), k->modifiers(), k->text(), repeats(k), k->count());
    const Giving giving(k);
    const QPointer<QWidget> pressed(to);
    QCoreApplication::sendEvent(to, &key);
    // The same stroke lets the key up where it went down (a button that
    // Space put down is clicked), once what the press started has answered
    // (a window it opened and ran has closed).
    if (pressed && !isModifierKey(k->key()) && releaseQueued(k->key())) {
        letPendingKeyUp();
        t_pendingRelease = {k->key(), pressed};
    } else if (pressed && !isModifierKey(k->key())) {
        QKeyEvent release(QEvent::KeyRelease, k->key(), k->modifiers(), k->text(), false, k->count());
        QCoreApplication::sendEvent(pressed, &release);
    }
}

// The name of what a click was given on, for the words.
QString clickedName(const QWidget* at)
{
    for (; at && !at->isWindow(); at = at->parentWidget()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(at))
            return QString(button->text()).remove(QLatin1Char('&'));
        if (!at->accessibleName().isEmpty())
            return at->accessibleName();
    }
    return QString();
}

QString clickNotCarriedOut(const QWidget* target, const QWidget* window, const QString& because)
{
    const QString name = clickedName(target);
    return name.isEmpty() ? QStringLiteral("A click in the window \"%1\" was not carried out: %2.").arg(titleOf(window), because)
                          : QStringLiteral("The click on \"%1\" was not carried out: %2.").arg(name, because);
}

// Whether the press of the button just taken from the queue begins a drag:
// moves of it follow in the queue, or the user still holds the button (its
// release, and any moves, still to come).
bool beginsDrag(Qt::MouseButton button)
{
    if (dragMovesQueuedAfter(-1, button))
        return true;
    return (t_queue.heldButtons & button) && (QGuiApplication::mouseButtons() & button) && queuedPressOf(button) < 0;
}

// A click is given as a whole stroke: the press, then its release at the
// same place in the same window (if it is still there), as the user let the
// button go there.
void giveStroke(QWindow* to, const QMouseEvent* m, const QPointF& local, const QPointF& global)
{
    const QPointer<QWindow> window(to);
    if (!window)
        return;
    QMouseEvent press(m->type(), local, local, global, m->button(), m->buttons() | m->button(), m->modifiers());
    QCoreApplication::sendEvent(window, &press);
    if (!window)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, m->button(), m->buttons() & ~m->button(), m->modifiers());
    QCoreApplication::sendEvent(window, &release);
}

// A click goes to the widget it was given on, at the same place in it, if
// that widget is still shown, enabled and not covered there; through its
// window, which passes it on as it passes a click from the mouse (to a menu
// open over it too).
bool giveClick(const Held& h, QString* why)
{
    const auto* m = static_cast<const QMouseEvent*>(h.event.get());
    const bool press = isPress(m);
    QWidget* target = h.target;
    QWidget* window = target ? target->window() : h.window.data();
    if (!target || !window || !window->isVisible()) {
        if (press)
            *why = h.hadTarget && !target && h.window && h.window->isVisible()
                       ? QStringLiteral("A click in the window \"%1\" was not carried out: what it was given on is gone.").arg(titleOf(h.window))
                       : QStringLiteral("A click in the window \"%1\" was not carried out: the window has closed.").arg(titleOf(h.window));
        return !press;
    }
    const QPoint inWindow = target->mapTo(window, m->position().toPoint());
    if (press) {
        const QWidget* modal = QApplication::activeModalWidget();
        QWidget* popup = QApplication::activePopupWidget();
        if (modal && modal != window && !modal->isAncestorOf(window) && !window->windowFlags().testFlag(Qt::Popup)) {
            *why = QStringLiteral("A click in the window \"%1\" was not carried out: the window \"%2\" is open over it.")
                       .arg(titleOf(window), titleOf(modal));
            return false;
        }
        if (popup && popup != window) {
            // A menu open over it takes the click, as it would from the
            // mouse (it closes).
            const QPointF global = window->mapToGlobal(QPointF(inWindow));
            const QPointF local = popup->mapFromGlobal(global);
            const Giving giving(m);
            giveStroke(popup->windowHandle(), m, local, global);
            return true;
        }
        if (!target->isVisible()) {
            *why = clickNotCarriedOut(target, window, QStringLiteral("it is no longer shown"));
            return false;
        }
        if (!target->isEnabled()) {
            *why = clickNotCarriedOut(target, window, QStringLiteral("it is not available now"));
            return false;
        }
        const QWidget* at = window->childAt(inWindow);
        if (target != window && at != target && !target->isAncestorOf(at)) {
            *why = clickNotCarriedOut(target, window, QStringLiteral("it is covered there now"));
            return false;
        }
    }
    if (!window->windowHandle())
        return true;
    const QPointF local(inWindow);
    const QPointF global = window->mapToGlobal(local);
    const Giving giving(m);
    if (press && !beginsDrag(m->button())) {
        giveStroke(window->windowHandle(), m, local, global);
        return true;
    }
    if (press) {
        letDragUp();
        t_drag = {m->button(), target, window, local, m->modifiers()};
    } else if (t_drag.window == window) {
        t_drag.lastInWindow = local;
    }
    QMouseEvent event(m->type(), local, local, global, m->button(), m->buttons() | (press ? m->button() : Qt::NoButton), m->modifiers());
    if (m->type() != QEvent::MouseButtonRelease || t_drag.button != m->button()) {
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    } else if (!t_drag.letGoAtTheWindow) {
        t_drag = DragInProgress();
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    } else {
        t_drag.lastInWindow = local;
        letDragUp();
    }
    return true;
}

// Whether the window that is to take the keys has them from the platform
// (a window that has just opened may not yet: the window manager, or
// without one the X server, hands it them a moment after it shows); a key
// given before would find no mnemonic of its window. Asked for once after a
// moment; after two seconds the window is made the active one here.
bool keysHaveArrived(const Held& h)
{
    if (QApplication::activePopupWidget())
        return true;
    QWidget* expected = QApplication::activeModalWidget();
    if (expected && !expected->isVisible())
        expected = nullptr;
    QWidget* active = QApplication::activeWindow();
    const bool arrived = expected ? active == expected : active && active->isVisible();
    if (arrived) {
        t_queue.unsettled.invalidate();
        t_queue.activationAsked = false;
        return true;
    }
    if (!expected)
        expected = h.window && h.window->isVisible() && h.window->isEnabled() ? h.window.data() : nullptr;
    // Its window has gone and none has the keys yet: the key is never given
    // to nobody. It waits for the window that takes the keys next (the one
    // behind, handed them back), as it would have reached it typed then.
    if (!expected)
        expected = windowTakingKeysNext();
    if (!expected)
        return true;  // none of the program's windows is there to take them
    if (!t_queue.unsettled.isValid())
        t_queue.unsettled.start();
    if (t_queue.unsettled.elapsed() >= 150 && !t_queue.activationAsked) {
        t_queue.activationAsked = true;
        expected->activateWindow();
    }
    if (t_queue.unsettled.elapsed() < 2000)
        return false;
    QApplication::setActiveWindow(expected);
    t_queue.unsettled.invalidate();
    t_queue.activationAsked = false;
    return true;
}

// The command holds only by its button being down from a key of the queue
// whose release waits in the queue: what was typed between the two goes on.
bool heldDownByQueuedKey()
{
    const RunningCommand& c = t_command;
    return c.active && c.button && c.button->isDown() && loopLevel() <= c.loopLevel && t_eventsDepth <= c.eventsDepth
        && t_pendingRelease.key && t_pendingRelease.at == c.button && releaseQueued(t_pendingRelease.key);
}

// The command holds only by its button being down from the press of a drag
// of the queue: the drag's moves and release go on (a press that slid off
// the button lets it up unclicked, as it does live).
bool heldDownByQueuedDrag(const Held& next)
{
    const RunningCommand& c = t_command;
    return c.active && c.button && c.button->isDown() && loopLevel() <= c.loopLevel && t_eventsDepth <= c.eventsDepth
        && t_drag.button && t_drag.at.data() == c.button.data()
        && (isMouseEvent(next.event.get(), QEvent::MouseMove, t_drag.button)
            || isMouseEvent(next.event.get(), QEvent::MouseButtonRelease, t_drag.button));
}

// Gives the next of the queue, when nothing holds it.
void pump()
{
    if (ours() || waitingForStatement())
        return;
    letLostDragUp();
    if (t_queue.items.isEmpty())
        return;
    // Each in the order given, once what was given before it has finished
    // (the command it gave, its waits, the window or message it opened).
    // A release goes on while the command its press gave runs: a button's
    // click comes with it.
    const Held& first = t_queue.items.first();
    if (commandHolds() && !heldDownByQueuedKey() && !heldDownByQueuedDrag(first))
        return;
    const bool isKey = first.event && (first.event->type() == QEvent::KeyPress || first.event->type() == QEvent::KeyRelease);
    if (isKey && !keysHaveArrived(first))
        return;
    const Held h = t_queue.items.takeFirst();
    // The next once this one has acted (and what it starts holds it).
    schedulePump();
    QString why;
    bool done = true;
    if (!h.event) {
        if (h.window && h.window->isVisible())
            h.window->close();
    } else if (isKey) {
        giveKey(h);
    } else {
        done = giveClick(h, &why);
    }
    if (!done)
        giveUpQueue(why);
}

QTimer* t_pumpTimer = nullptr;

// Keeps the queue moving: at once, and every few milliseconds while input
// or a command waits (a command's end is seen, not told).
void schedulePump()
{
    if (!qApp)
        return;
    if (!t_pumpTimer) {
        t_pumpTimer = new QTimer(qApp);
        t_pumpTimer->setInterval(10);
        // The timer only asks for a turn: a window that an event given
        // opens turns a loop of its own inside that turn, where a timer
        // whose own turn is still running never fires again.
        QObject::connect(t_pumpTimer, &QTimer::timeout, qApp, [] {
            commandHolds();
            if (t_queue.items.isEmpty() && !t_command.active && !t_drag.button)
                t_pumpTimer->stop();
            QMetaObject::invokeMethod(qApp, &pump, Qt::QueuedConnection);
        });
    }
    if (!t_pumpTimer->isActive())
        t_pumpTimer->start();
    if (!t_queue.items.isEmpty())
        QMetaObject::invokeMethod(qApp, &pump, Qt::QueuedConnection);
}

// Whether the widget is one the user may use while a command runs: the
// wait box's Cancel, a button that stops the work (marked by its window).
bool givenDuringCommands(const QObject* o)
{
    for (auto* w = qobject_cast<const QWidget*>(o); w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("WaitBox") || w->property(kGivenDuringCommands).toBool())
            return true;
    return false;
}

void inputStarted();

// Whether the modal window blocks the window (the toolkit gives it no keys).
bool blockedByModal(const QWidget* window, const QWidget* modal)
{
    if (!window || !modal)
        return false;
    window = window->window();
    const bool inModal = window == modal || modal->isAncestorOf(window);
    return !inModal && !window->windowFlags().testFlag(Qt::Popup)
           && (modal->windowModality() != Qt::WindowModal || (modal->parentWidget() && modal->parentWidget()->window() == window));
}

// A key the toolkit would drop, typed into a window a modal one blocks (a
// key read with the one that opened it, or typed as it opened): it is the
// modal window's, as it would be had the window opened at once, and waits
// its turn with the rest.
void takeKeyForModal(QWidget* modal, const TypedKey& k)
{
    // Its release went to the window the modal one blocks, which drops it,
    // or comes to the modal window after it: the press is given as a whole
    // stroke with its release, and the user's own release is dropped.
    if (k.type != QEvent::KeyPress)
        return;
    auto press = std::make_shared<QKeyEvent>(k.type, k.key, k.modifiers, k.text);
    press->setTimestamp(k.time);  // its place in the order typed (queueRelease)
    t_queue.items.append({modal, std::move(press), {}, false});
    if (!isModifierKey(k.key))
        t_queue.heldKeys.insert(k.key, k.time);
    inputStarted();
}

// A key press taken at its shortcut check (the toolkit drops the press
// itself, or it must not reach the message): its press, if it comes, is
// not given twice.
struct TakenPress {
    int key = 0;
    quint64 time = 0;
};
TakenPress t_takenPress;

// The keys the gate let through, while the toolkit passes each from the
// widget with the keys on to its parents. Not only the last: a key whose
// widget asked a question goes on to the parents only once the question is
// answered, after the keys that answered it were let through too. A key is
// known by its event, its key and its time, and by where it is going: only
// on the way up from the widget it was let through at. A key given with no
// time (straight to a widget) may come in an event at the same place as one
// let through long before; to a widget that is not on that key's way (its
// window gone, another window) it is a new key, held as any other.
struct PassingKey {
    const QEvent* event = nullptr;
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint64 time = 0;
    QPointer<const QWidget> at;      // the widget it was let through at
    QPointer<const QWidget> window;  // and its window
    bool is(const QEvent* e, const QWidget* to) const
    {
        if (e != event || e->type() != type)
            return false;
        const auto* k = static_cast<const QKeyEvent*>(e);
        if (k->key() != key || k->timestamp() != time)
            return false;
        // The widget it was let through at may have gone on the way (a
        // box closed by its key): its window's widgets are still on it.
        if (at)
            return to != at && to->isAncestorOf(at);
        return window && to->window() == window;
    }
};
struct PassingKeys {
    QList<PassingKey> keys;
    void note(const QEvent* e, const QWidget* at)
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return;
        const auto* k = static_cast<const QKeyEvent*>(e);
        // The same event object may carry a new key later: the old entry
        // for it goes.
        keys.removeIf([e](const PassingKey& p) { return p.event == e; });
        keys.append({e, t, k->key(), k->timestamp(), at, at->window()});
        if (keys.size() > 32)
            keys.removeFirst();
    }
    bool is(const QEvent* e, const QWidget* to) const
    {
        return std::any_of(keys.cbegin(), keys.cend(), [e, to](const PassingKey& p) { return p.is(e, to); });
    }
};
PassingKeys t_passing;
QList<TakenPress> t_takenOnTheirWay;  // keys taken on their way (keysOnTheirWayTo)

// A key taken from the X server's stream as it is read (for a window a new
// one blocks, one not yet given the keys, or the window that takes the keys
// next) comes after every key read before it. The toolkit may still have
// some of those on their way (read in an earlier go, not yet given: the
// program was busy): they would reach the queue after it, a shifted letter
// after the digit typed behind it. They are taken first, in the order typed.
void takeCaughtKey(QWidget* modal, const TypedKey& k)
{
    if (k.type == QEvent::KeyPress) {
        for (const TypedKey& earlier : keysOnTheirWayTo([](const QWidget*) { return true; })) {
            t_takenOnTheirWay.append({earlier.key, earlier.time});
            takeKeyForModal(modal, earlier);
        }
    }
    takeKeyForModal(modal, k);
}

// The one gate all the user's input passes: held in the queue while a
// command runs or a statement is waited for, and while what was held
// before it is still to be given.
class UserInputGate : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type == QEvent::Show) {
            noteShown(o);
            return false;
        }
        if (type == QEvent::Hide && !e->spontaneous()) {
            noteHidden(o);
            return false;
        }
        if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && e->spontaneous()) {
            const auto* k = static_cast<QKeyEvent*>(e);
            const auto time = quint32(k->timestamp());
            keyArrived(k->key(), time);
            if (type == QEvent::KeyPress)
                noteKeyWentDown(k);
            // A new press of a key: the release of the one before it came
            // (or was dropped by the toolkit) and is no longer awaited. A key
            // with no time (given straight to a widget, not by the window
            // system) is always a new press here.
            if (type == QEvent::KeyPress)
                if (const auto it = t_queue.heldKeys.constFind(k->key());
                    it != t_queue.heldKeys.cend() && (time == 0 || quint32(it.value()) != time))
                    t_queue.heldKeys.erase(it);
            // A key taken on its way to a window a new one blocks, given
            // after all: it is in the queue already.
            t_takenOnTheirWay.removeIf([time](const TakenPress& t) { return qint32(time - quint32(t.time)) > 0; });
            for (const TakenPress& t : std::as_const(t_takenOnTheirWay))
                if (t.key == k->key() && quint32(t.time) == time)
                    return true;
        }
        // The same for a mouse button: a new press of it ends the wait for
        // the release of the one before (a drag from the queue still held
        // down lost its release: it is let up first).
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && e->spontaneous() && !ours()) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
            t_queue.heldButtons &= ~button;
            if (t_drag.button == button && !dragReleaseQueued())
                letDragUp();
        }
        if (!o->isWidgetType() || ours())
            return false;
        auto* w = static_cast<QWidget*>(o);
        // A key let through goes on to the box's parents when the box leaves
        // it: the same key, however long the box took (a question it asked
        // waited for its answer), never a new one to hold.
        if (t_passing.is(e, w))
            return false;
        if (type == QEvent::ShortcutOverride && takenAtShortcutCheck(w, static_cast<QKeyEvent*>(e)))
            return true;
        if (type == QEvent::KeyPress && t_takenPress.key) {
            const auto* k = static_cast<QKeyEvent*>(e);
            const bool same = k->key() == t_takenPress.key && k->timestamp() == t_takenPress.time;
            t_takenPress = TakenPress();
            if (same)
                return true;
        }
        switch (type) {
        case QEvent::KeyRelease:
            // The release of a key whose press was queued: the press is
            // given with a release of its own, this one is dropped. The
            // release of a key given live goes on.
            // A release that comes while its press still waits in the queue
            // takes its place there, in the order typed: the key is held
            // down (from its press's turn) over what was typed while it was
            // held, as it was live, and no longer.
            if (!e->spontaneous() || t_queue.heldKeys.remove(static_cast<QKeyEvent*>(e)->key()) == 0)
                return false;
            if (pressQueued(static_cast<QKeyEvent*>(e)->key()))
                return queueRelease(w, static_cast<QKeyEvent*>(e));
            return true;
        case QEvent::MouseButtonRelease: {
            // The same for a click; a drag's release ends its gesture in
            // the queue.
            const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
            if (!e->spontaneous() || !(t_queue.heldButtons & button))
                return false;
            t_queue.heldButtons &= ~button;
            return partOfADrag(button) ? queue(w, e) : true;
        }
        case QEvent::MouseMove: {
            // A move with the button of a press of the queue held goes with
            // that press, in its place; a move with no button held (the
            // pointer passing over) or with a button pressed live goes on.
            const Qt::MouseButtons held = static_cast<QMouseEvent*>(e)->buttons() & t_queue.heldButtons;
            if (!e->spontaneous() || !held)
                return false;
            const auto button = Qt::MouseButton(held.toInt() & -held.toInt());  // the lowest one held
            if (queuedPressOf(button) >= 0 || t_drag.button == button)
                return queue(w, e);
            // Its press was given as a click already, or given up.
            return true;
        }
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Close:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
        case QEvent::Drop:
            break;
        default:
            return false;
        }
        if (type == QEvent::Close && !e->spontaneous())
            return false;
        if (t_wait) {
            if (const WaitSays says = duringWait(w, e); says != WaitSays::Queue)
                return says == WaitSays::Taken;
        }
        // A key the X server gave a window that has closed since (the
        // program read it late): typed after what closed it, it is the
        // window's that takes the keys next, as it would have been had the
        // program answered at once; it waits for that window to have them.
        // Only a key the window system gave (it has a time) to a window that
        // was shown: a key given straight to a widget never shown goes to it.
        if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && e->spontaneous()
            && static_cast<QKeyEvent*>(e)->timestamp() != 0 && !w->window()->isVisible()
            && w->window()->testAttribute(Qt::WA_WState_ExplicitShowHide) && !w->window()->windowFlags().testFlag(Qt::Popup)) {
            e->accept();
            if (type == QEvent::KeyPress) {
                const auto* k = static_cast<QKeyEvent*>(e);
                if (!isModifierKey(k->key()))
                    t_queue.heldKeys.insert(k->key(), k->timestamp());
                t_queue.items.append({windowTakingKeysNext(), std::shared_ptr<QEvent>(e->clone()), {}, false});
                started();
            }
            return true;
        }
        // A press the toolkit took for a repeat that is a stroke of its own
        // goes through the queue, which gives it as the stroke it is.
        const bool misreadAsRepeat = (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && e->spontaneous()
                                     && static_cast<QKeyEvent*>(e)->isAutoRepeat() && !repeats(static_cast<QKeyEvent*>(e));
        if ((!holding() && t_queue.items.isEmpty() && !misreadAsRepeat) || givenDuringCommands(w)) {
            t_passing.note(e, w);
            return false;
        }
        switch (type) {
        case QEvent::ShortcutOverride:
            // No shortcut now: the key itself is held, and acts when given.
            e->accept();
            return true;
        case QEvent::Shortcut: {
            // A shortcut no widget with the keys was asked about.
            const QKeyCombination combo = static_cast<QShortcutEvent*>(e)->key()[0];
            t_queue.items.append({w->window(), std::make_shared<QKeyEvent>(QEvent::KeyPress, combo.key(), combo.keyboardModifiers()), {}, false});
            started();
            return true;
        }
        case QEvent::KeyPress:
            if (!isModifierKey(static_cast<QKeyEvent*>(e)->key()))
                t_queue.heldKeys.insert(static_cast<QKeyEvent*>(e)->key(), static_cast<QKeyEvent*>(e)->timestamp());
            return queue(w, e);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            t_queue.heldButtons |= static_cast<QMouseEvent*>(e)->button();
            return queue(w, e);
        case QEvent::Close:
            if (!w->isWindow())
                return false;
            t_queue.items.append({w, nullptr, {}, false});
            started();
            e->ignore();
            return true;
        default:
            // A wheel, a touch: nothing to give after the wait.
            return true;
        }
    }

private:
    // The toolkit asks the widget with the keys about a shortcut before it
    // gives a press to its window, blocked or not: a press whose window a
    // modal one blocks by now (it was read before the modal window showed,
    // with the rest of what the X server had sent) would be dropped after
    // it.
    static bool takenAtShortcutCheck(QWidget* w, QKeyEvent* k)
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || k->timestamp() == 0 || !blockedByModal(w->window(), modal))
            return false;
        TypedKey typed;
        typed.type = QEvent::KeyPress;
        typed.key = k->key();
        typed.modifiers = k->modifiers();
        typed.text = k->text();
        typed.time = quint32(k->timestamp());
        takeKeyForModal(modal, typed);
        t_takenPress = {k->key(), k->timestamp()};
        k->accept();
        return true;
    }

    // A release reaches the toolkit's filters only once the toolkit gives
    // it, where the presses typed after it may have been taken from the X
    // server's stream as they came (for a window a new one blocks, or one
    // not yet given the keys) and queued first: it goes in before the first
    // of what was typed after it, never before its own press. Else a key
    // typed after it would be given while its key is still held down (a
    // function key while a button answered by its letter is down).
    static bool queueRelease(QWidget* w, const QKeyEvent* e)
    {
        const auto time = quint32(e->timestamp());
        qsizetype at = t_queue.items.size();
        if (time != 0) {
            qsizetype from = 0;
            for (qsizetype i = 0; i < t_queue.items.size(); ++i) {
                const QEvent* q = t_queue.items.at(i).event.get();
                if (q && q->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(q)->key() == e->key())
                    from = i + 1;
            }
            for (qsizetype i = from; i < t_queue.items.size(); ++i) {
                const QEvent* q = t_queue.items.at(i).event.get();
                if (!q || !q->isInputEvent())
                    continue;
                const auto typed = quint32(static_cast<const QInputEvent*>(q)->timestamp());
                if (typed != 0 && qint32(typed - time) > 0) {
                    at = i;
                    break;
                }
            }
        }
        t_queue.items.insert(at, {w->window(), std::shared_ptr<QEvent>(e->clone()), {}, false});
        started();
        return true;
    }

    // Whether the release of the button ends a drag of the queue: moves
    // follow its press in the queue, or its press has been given as a
    // drag's. A click's release is dropped: its press is given with one.
    static bool partOfADrag(Qt::MouseButton button)
    {
        const qsizetype press = queuedPressOf(button);
        if (press >= 0)
            return dragMovesQueuedAfter(press, button);
        if (t_drag.button != button)
            return false;
        t_drag.letGoAtTheWindow = true;
        return true;
    }

    static bool queue(QWidget* w, QEvent* e)
    {
        Held h{w->window(), std::shared_ptr<QEvent>(e->clone()), {}, false};
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) {
            h.target = w;
            h.hadTarget = true;
        }
        t_queue.items.append(h);
        started();
        return true;
    }
public:
    // Input given during background work nobody asked for (a poll) ends its
    // wait: the user comes first.
    static void started()
    {
        if (t_wait && t_wait->background && t_wait->cancel)
            t_wait->cancel();
        schedulePump();
    }

private:
    // During a wait the wait box takes its own input, and a window that
    // opened during the wait its own; Esc, with the box shown, is Cancel.
    enum class WaitSays { Queue, Pass, Taken };
    static WaitSays duringWait(QWidget* w, QEvent* e)
    {
        if (inBox(w)) {
            if (e->type() != QEvent::Close)
                return WaitSays::Pass;
            cancelByUser();
            e->ignore();
            return WaitSays::Taken;
        }
        if (!t_wait->before.contains(w->window()))
            return WaitSays::Pass;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && t_wait->box && t_wait->box->isVisible()
            && typedOverTheBox(static_cast<QKeyEvent*>(e))) {
            cancelByUser();
            return WaitSays::Taken;
        }
        return WaitSays::Queue;
    }
    // Esc cancels the wait only when typed with the box on the screen, by a
    // user who stopped to read it: one typed before the box showed (read
    // late, the windows' thread busy), or behind keys that were typed
    // before it (typing on without looking), was typed ahead for the
    // windows and waits its turn with them. The box's Cancel is there for
    // the user who typed ahead.
    static bool typedOverTheBox(const QKeyEvent* k)
    {
        // A poll's wait is given up by the first key typed over it: an Esc
        // behind that key is for the windows, as the key before it.
        if (t_wait->background && anyPressQueued())
            return false;
        const quint32 shown = t_wait->boxShownAt;
        const auto before = [shown](const QInputEvent* e) {
            const auto typed = quint32(e->timestamp());
            return typed != 0 && shown != 0 && qint32(typed - shown) < 0;
        };
        if (before(k))
            return false;
        return std::none_of(t_queue.items.cbegin(), t_queue.items.cend(), [&before](const Held& h) {
            return isPress(h.event.get()) && h.event && before(static_cast<const QInputEvent*>(h.event.get()));
        });
    }
    static bool inBox(const QWidget* w)
    {
        const QWidget* box = t_wait->box;
        return box && (w == box || box->isAncestorOf(w));
    }

    // A window that asks the user (a message, a question, a window of the
    // command's own) is the command's answer: what was held is given now,
    // to it.
    static void noteShown(QObject* o)
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip || givenDuringCommands(w))
            return;
        // Keys read with the one that opened it, still to be given to the
        // window it now blocks: they are its.
        if (w->isModal() || w->windowModality() != Qt::NonModal) {
            const QList<TypedKey> onTheirWay = keysOnTheirWayTo([w](const QWidget* to) { return blockedByModal(to, w); });
            for (const TypedKey& key : onTheirWay) {
                t_takenOnTheirWay.append({key.key, key.time});
                takeKeyForModal(w, key);
            }
        }
        // Filters a window puts on the application (a window that previews
        // every key) come after the queue's own.
        QMetaObject::invokeMethod(qApp, &keepInputFiltersFirst, Qt::QueuedConnection);
        if (t_command.active && (w->isModal() || w->windowModality() != Qt::NonModal)) {
            t_aside.append({w, std::exchange(t_command, RunningCommand())});
            schedulePump();
        }
    }

    // A window that asked for a command closes: the command goes on, unless
    // it has already answered (a window hidden after its loop had ended).
    static void noteHidden(QObject* o)
    {
        for (qsizetype i = t_aside.size() - 1; i >= 0; --i) {
            if (t_aside.at(i).window && t_aside.at(i).window != o)
                continue;
            const bool closing = t_aside.at(i).window == o;
            const RunningCommand aside = t_aside.takeAt(i).command;
            if (closing && stillRunning(aside)) {
                t_command = aside;
                schedulePump();
            }
        }
    }

public:
    static void cancelByUser()
    {
        if (!t_wait)
            return;
        t_wait->cancelledByUser = true;
        if (t_wait->cancel)
            t_wait->cancel();
    }
};

void inputStarted() { UserInputGate::started(); }

void installGate()
{
    static UserInputGate* gate = nullptr;
    if (gate || !qApp)
        return;
    gate = new UserInputGate;
    gate->setParent(qApp);
    seeInputFirst(gate);
    // A key typed into a window that has just opened, before the X server
    // hands it the keys, reaches the window it blocks: it is the new
    // window's, and waits its turn with the rest.
    catchKeysOfBlockedWindows(&takeCaughtKey);
}
} // namespace

// One thread that runs the statements, one at a time, and owns nothing.
struct WaitBoxWaiter::Worker {
    std::mutex m;
    std::condition_variable cv;
    const std::function<void()>* job = nullptr;
    bool done = true;
    bool quit = false;
    std::exception_ptr failure;
    QEventLoop* loop = nullptr;
    std::thread thread;

    Worker()
        : thread([this] { serve(); })
    {
    }
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> l(m);
            quit = true;
        }
        cv.notify_all();
        thread.join();
    }
    void serve()
    {
        t_onWorker = true;
        std::unique_lock<std::mutex> l(m);
        for (;;) {
            cv.wait(l, [this] { return quit || job; });
            if (quit)
                return;
            const std::function<void()>* work = job;
            job = nullptr;
            l.unlock();
            std::exception_ptr f;
            try {
                (*work)();
            } catch (...) {
                f = std::current_exception();
            }
            l.lock();
            failure = f;
            done = true;
            if (loop)
                QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
            cv.notify_all();
        }
    }
};

WaitBoxWaiter::WaitBoxWaiter()
    : m_worker(std::make_unique<Worker>())
{
}

WaitBoxWaiter::~WaitBoxWaiter() = default;

// Only the windows' thread waits: the statements of other threads run where
// they are called, whatever the windows wait for.
static bool onWindowsThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !t_onWorker && app && QThread::currentThread() == app->thread();
}

bool WaitBoxWaiter::waiting() const { return onWindowsThread() && m_waiting > 0; }

// A command the user gave that has not answered yet comes first too: a
// mnemonic clicks its button only a moment after its key, and a poll whose
// wait began in that moment would have the click run inside its wait,
// where the command's statements are refused.
bool WaitBoxWaiter::userFirst() const { return onWindowsThread() && (!t_queue.items.isEmpty() || commandHolds()); }

bool waitingForStatement()
{
    const db::StatementWaiter* w = db::statementWaiter();
    return w && w->waiting();
}

void afterWait(QObject* context, std::function<void()> work)
{
    if (!waitingForStatement()) {
        work();
        return;
    }
    afterWaitQueue().append({context, context != nullptr, std::move(work)});
}

void WaitBoxWaiter::run(const std::function<void()>& work, const Wait& wait)
{
    // Only the windows' thread waits so; the statements of other threads
    // (and of the worker itself) run where they are called.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (t_onWorker || !app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    Worker& w = *m_worker;
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    {
        std::unique_lock<std::mutex> l(w.m);
        w.job = &work;
        w.done = false;
        w.failure = nullptr;
        w.cv.notify_all();
        // Most statements end at once: no event is processed for them.
        done = w.cv.wait_for(l, std::chrono::milliseconds(100), [&w] { return w.done; });
    }
    if (!done) {
        installGate();
        ++m_waiting;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CurrentWait current;
        current.background = wait.background;
        for (const QWidget* t : QApplication::topLevelWidgets())
            current.before.insert(t);
        CurrentWait* const outer = std::exchange(t_wait, &current);
        QEventLoop loop;
        QTimer show, tick, grace;
        bool cancelling = false;
        const auto cancel = [&] {
            if (cancelling)
                return;
            cancelling = true;
            if (current.box)
                current.box->setCancelling();
            if (wait.cancel)
                wait.cancel();
            // The server stops the statement it was asked to, and the link
            // stays (a poll given up loses nothing). Only a server that does
            // not stop it in time (its process frozen) has the link cut, a
            // poll's as a command's: the user's keys never wait on a server
            // that does not answer; the link opens again at the next
            // statement.
            grace.start(kCancelGraceMs);
        };
        current.cancel = cancel;
        // What the user gave during a poll's wait ends it at once.
        if (wait.background && !t_queue.items.isEmpty())
            cancel();
        grace.setSingleShot(true);
        QObject::connect(&grace, &QTimer::timeout, [&] {
            if (wait.cut)
                wait.cut();
        });
        show.setSingleShot(true);
        QObject::connect(&show, &QTimer::timeout, [&] {
            QWidget* parent = QApplication::activeWindow();
            // Never over a window that opened during the wait (a question
            // a timer's work asked): it must stay answerable.
            if (parent && (parent->width() < 380 || parent->height() < 120 || !current.before.contains(parent)))
                parent = nullptr;
            current.box = new WaitBox(parent, wait.what);
            current.box->setElapsed(clock.elapsed());
            QObject::connect(current.box->cancelButton(), &QPushButton::clicked, current.box.data(), [] { UserInputGate::cancelByUser(); });
            current.box->place();
            current.box->show();
            current.boxShownAt = xServerTime();
            tick.start(250);
        });
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (current.box)
                current.box->setElapsed(clock.elapsed());
        });
        show.start(int(std::max<qint64>(0, kShowAfterMs - clock.elapsed())));
        for (;;) {
            {
                std::lock_guard<std::mutex> l(w.m);
                if (w.done) {
                    w.loop = nullptr;
                    break;
                }
                w.loop = &loop;
            }
            loop.exec();
        }
        // The wait is over first: the box's own close, sent while it is
        // destroyed, is not the user closing it, and the statement has
        // ended by now whatever was asked.
        t_wait = outer;
        show.stop();
        tick.stop();
        grace.stop();
        delete current.box;
        QApplication::restoreOverrideCursor();
        --m_waiting;
        // A wait the user gave up leaves the command without its answer,
        // which it says: what was given after it is given up too, in words.
        if (!current.background && current.cancelledByUser && anyPressQueued())
            giveUpQueue(QStringLiteral("The wait was cancelled: what was typed or clicked since the command was given was not carried out."), false);
        // What the user gave acts once the command has answered, in order.
        schedulePump();
        // What was put off runs once the windows' thread is back in its own
        // loop, after the caller has taken the statement's answer.
        if (m_waiting == 0 && !afterWaitQueue().isEmpty())
            QTimer::singleShot(0, app, &runAfterWaitQueue);
    }
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> l(w.m);
        std::swap(failure, w.failure);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void beginCommand(QObject* trigger)
{
    installGate();
    // A shortcut or an action stands for the widget it belongs to.
    while (trigger && !trigger->isWidgetType())
        trigger = trigger->parent();
    if (!trigger)
        trigger = QApplication::focusWidget();
    // A Stop given during a command is part of it.
    if (commandHolds())
        return;
    t_command = RunningCommand();
    t_command.active = true;
    t_command.loopLevel = loopLevel();
    t_command.eventsDepth = t_eventsDepth;
    t_command.button = qobject_cast<QAbstractButton*>(trigger);
    schedulePump();
}

bool commandRunning() { return commandHolds(); }

void seeInputFirst(QObject* filter)
{
    if (!filter || !qApp)
        return;
    firstFilters().removeAll(filter);
    firstFilters().append(filter);
    keepInputFiltersFirst();
}

bool inputQueued() { return !t_queue.items.isEmpty(); }

void notCarriedOut(const QString& why)
{
    if (ours())
        giveUpQueue(why);
}

void commandFailed(const QString& why) { giveUpQueue(why); }

bool givingQueuedInput() { return ours(); }

void queueUserInput() { installGate(); }

namespace {

QString heldInWords(const Held& h)
{
    QString what;
    if (!h.event) {
        what = QStringLiteral("the window's close");
    } else if (h.event->type() == QEvent::KeyPress || h.event->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<const QKeyEvent*>(h.event.get());
        what = QStringLiteral("the key %1 (%2)").arg(keyName(k), h.event->type() == QEvent::KeyPress ? QStringLiteral("press") : QStringLiteral("release"));
    } else if (h.event->type() == QEvent::MouseMove) {
        what = QStringLiteral("a drag (move)");
    } else {
        what = QStringLiteral("a click (%1)").arg(isPress(h.event.get()) ? QStringLiteral("press") : QStringLiteral("release"));
    }
    const QString window = h.window ? QStringLiteral("\"%1\"%2").arg(titleOf(h.window), h.window->isVisible() ? QString() : QStringLiteral(", gone"))
                                    : QStringLiteral("a window that has gone");
    return QStringLiteral("%1 given in %2").arg(what, window);
}

// Windows that take the keys when shown (not a pop-up, a tool tip, the wait
// box or a window that never takes the focus).
bool takesKeysWhenShown(const QWidget* w)
{
    return w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && w->windowType() != Qt::SplashScreen
           && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && !w->testAttribute(Qt::WA_ShowWithoutActivating)
           && !givenDuringCommands(w);
}

} // namespace

TypeAheadState typeAheadState()
{
    TypeAheadState s;
    s.waiting = waitingForStatement();
    if (commandHolds()) {
        const RunningCommand& c = t_command;
        const QString of = c.button ? QStringLiteral("\"%1\"").arg(QString(c.button->text()).remove(QLatin1Char('&'))) : QStringLiteral("a command");
        if (loopLevel() > c.loopLevel || t_eventsDepth > c.eventsDepth)
            s.command = QStringLiteral("%1 still running").arg(of);
        else
            s.command = QStringLiteral("%1: its button held down").arg(of);
    }
    for (const Held& h : std::as_const(t_queue.items))
        s.queued << heldInWords(h);
    if (QWidget* popup = QApplication::activePopupWidget()) {
        s.keysTo = titleOf(popup);
        return s;
    }
    QWidget* active = QApplication::activeWindow();
    if (active)
        s.keysTo = titleOf(active);
    const QWidget* modal = QApplication::activeModalWidget();
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool anyShown = std::any_of(windows.cbegin(), windows.cend(), &takesKeysWhenShown);
    if (!active) {
        if (anyShown)
            s.faults << QStringLiteral("no window has the keys, though a window of the program is shown");
        return s;
    }
    if (!active->isVisible() || !active->isEnabled())
        s.faults << QStringLiteral("the window with the keys, \"%1\", is %2").arg(titleOf(active), active->isVisible() ? QStringLiteral("disabled") : QStringLiteral("hidden"));
    if (modal && modal->isVisible() && modal != active)
        s.faults << QStringLiteral("\"%1\" has the keys while \"%2\" is open over it").arg(titleOf(active), titleOf(modal));
    if (!active->windowHandle() || QGuiApplication::focusWindow() != active->windowHandle())
        s.faults << QStringLiteral("the platform gives the keys to another window than \"%1\"").arg(titleOf(active));
    else if (!hasXFocus(active))
        s.faults << QStringLiteral("the X server gives the keys to another window than \"%1\"").arg(titleOf(active));
    return s;
}

QString TypeAheadState::describe() const
{
    QStringList words;
    if (waiting)
        words << QStringLiteral("a statement is waited for");
    if (!command.isEmpty())
        words << QStringLiteral("the command %1").arg(command);
    if (!queued.isEmpty())
        words << QStringLiteral("queued: %1").arg(queued.join(QStringLiteral("; ")));
    words << QStringLiteral("keys to: %1").arg(keysTo.isEmpty() ? QStringLiteral("no window") : keysTo);
    words << faults;
    return words.join(QStringLiteral(". "));
}

void runPendingEvents(QEventLoop::ProcessEventsFlags flags)
{
    ++t_eventsDepth;
    QCoreApplication::processEvents(flags);
    --t_eventsDepth;
}

ScopedWaitBox::ScopedWaitBox()
    : m_previous(db::statementWaiter())
{
    db::setStatementWaiter(&m_waiter);
}

ScopedWaitBox::~ScopedWaitBox() { db::setStatementWaiter(m_previous); }

} // namespace lab::ui
