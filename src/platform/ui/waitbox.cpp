#include "platform/ui/waitbox.h"
#include "platform/ui/commandguard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QList>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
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

// Input that reached the windows during a wait, given to them once the wait
// has ended (type-ahead); background work started meanwhile skips its turn
// until then.
struct HeldInput {
    QPointer<QWidget> window;       // the window it was given to
    std::shared_ptr<QEvent> event;  // null: the user closed that window
    // Given during a wait the user started (or still to be given when a
    // command given from it started one): its commands are not given.
    bool userWait = false;
};
int t_inputToGive = 0;

// The windows the user sees, but for popups (a menu, a list dropping down):
// input resolved at its delivery may go on into those.
QList<const QWidget*> shownWindows()
{
    QList<const QWidget*> shown;
    for (const QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->windowType() != Qt::Popup && t->windowType() != Qt::ToolTip)
            shown.append(t);
    std::sort(shown.begin(), shown.end());
    return shown;
}

bool isPress(const HeldInput& h)
{
    return !h.event || h.event->type() == QEvent::KeyPress || h.event->type() == QEvent::MouseButtonPress
           || h.event->type() == QEvent::MouseButtonDblClick;
}

// The widget a key goes to when it is given: the one that has the focus
// then, which an earlier key (Tab) or command moved it to.
QWidget* keyTarget(const HeldInput& h)
{
    QWidget* to = QApplication::activePopupWidget();
    if (!to)
        to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (!to)
        to = h.window && h.window->isVisible() ? h.window.data() : nullptr;
    if (to && to->focusWidget())
        to = to->focusWidget();
    return to;
}

// Set while held input is given: what it sends on (a shortcut check, the
// mouse event the window passes to its widget) is the program's own, not
// input of the user's given meanwhile.
int t_giving = 0;
struct Giving {
    Giving() { ++t_giving; }
    ~Giving() { --t_giving; }
};

void giveKey(const HeldInput& h)
{
    const auto* k = static_cast<const QKeyEvent*>(h.event.get());
    // The window it was typed in takes the keys again first when none of
    // the program's has them (the activation lost to a window that showed
    // and went during the wait, with no window manager to hand it back):
    // a shortcut acts only in the active window, and the key would be lost.
    const QWidget* modal = QApplication::activeModalWidget();
    if (!QApplication::activeWindow() && !QApplication::activePopupWidget() && h.window && h.window->isVisible()
        && h.window->isEnabled() && (!modal || modal == h.window))
        QApplication::setActiveWindow(h.window);
    QWidget* to = keyTarget(h);
    if (!to)
        return;
    // Given as the program's own (not spontaneous), so that a shortcut or
    // mnemonic the key stands for acts as it would have.
    QKeyEvent key(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
    Giving giving;
    QCoreApplication::sendEvent(to, &key);
}

// A click goes to what is under the mouse when it is given: through the
// window, which picks the widget (or the menu open over it) there.
void giveClick(const HeldInput& h)
{
    QWidget* window = QApplication::activePopupWidget();
    if (!window)
        window = h.window && h.window->isVisible() ? h.window.data() : nullptr;
    if (!window || !window->windowHandle())
        return;
    const auto* m = static_cast<const QMouseEvent*>(h.event.get());
    const QPointF global = m->globalPosition();
    const QPointF local = window->mapFromGlobal(global);
    QMouseEvent click(m->type(), local, local, global, m->button(), m->buttons(), m->modifiers());
    Giving giving;
    QCoreApplication::sendEvent(window->windowHandle(), &click);
}

// What is typed is kept whole or not at all: once some of what the user
// gave has been dropped, the keys that go on with it (typed without a
// pause, during the wait or after it) are dropped too, never landing as
// the tail of a text whose start is gone.
constexpr qint64 kTypedRunPauseMs = 500;
QElapsedTimer& lastKeyClock()
{
    static QElapsedTimer clock;
    return clock;
}
void noteKey()
{
    lastKeyClock().start();
}
bool keyWithinRun()
{
    return lastKeyClock().isValid() && lastKeyClock().elapsed() < kTypedRunPauseMs;
}

class RunDropper : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override;
};
RunDropper* t_runDropper = nullptr;

void dropTheRun()
{
    if (t_runDropper || !qApp)
        return;
    t_runDropper = new RunDropper;
    qApp->installEventFilter(t_runDropper);
}

void endTheRun()
{
    if (!t_runDropper)
        return;
    qApp->removeEventFilter(t_runDropper);
    t_runDropper->deleteLater();
    t_runDropper = nullptr;
}

bool RunDropper::eventFilter(QObject* o, QEvent* e)
{
    if (waitingForStatement() || t_giving || !o->isWidgetType())
        return false;
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (!keyWithinRun()) {
            endTheRun();
            return false;
        }
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();  // no shortcut: the key itself is dropped
            return true;
        }
        noteKey();
        return true;
    case QEvent::Shortcut:
        return keyWithinRun();
    case QEvent::KeyRelease:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click is a new thing done.
        endTheRun();
        return false;
    default:
        return false;
    }
}

// The held input is given one event at a time, each through the event
// queue: the next is queued before one acts. One that starts a wait of its
// own (a command that reads) leaves the rest held during that wait, given
// after it with what the wait itself held; as given during a wait the user
// started, the rest then gives no command. Once the windows have changed
// (one opened or closed), what is left was meant for windows as they were:
// it is dropped with a beep.
struct HeldDelivery {
    QList<HeldInput> held;
    qsizetype next = 0;
    QList<const QWidget*> windows;  // shown when the input was given
    bool parked = false;            // a wait it started is going on
    bool counted = false;           // in t_inputToGive: there is input to give
};
std::shared_ptr<HeldDelivery> t_delivery;

// The command the user gave, from its key or click until it has answered:
// its handler returned (back at the event loop it was given in, no loop
// of its own still turning) and no click of its button still to come (a
// mnemonic clicks its button a moment after its key). What the user gives
// the windows meanwhile is held for after it.
struct RunningCommand {
    bool active = false;
    int loopLevel = 0;
    int eventsDepth = 0;
    QPointer<QAbstractButton> button;
    QList<const QWidget*> windows;  // shown when it was given
    bool windowsChanged = false;    // a window opened or closed since
};
RunningCommand t_command;
int t_eventsDepth = 0;  // nested runPendingEvents
QTimer* t_commandCheck = nullptr;

bool stillRunning(const RunningCommand& c)
{
    if (!c.active)
        return false;
    if (QThread::currentThread()->loopLevel() > c.loopLevel || t_eventsDepth > c.eventsDepth)
        return true;
    return c.button && c.button->isDown();
}

void giveNextHeld(const std::shared_ptr<HeldDelivery>& d);
void endDelivery();
void dropTheRest(const std::shared_ptr<HeldDelivery>& d);

// Ends the command once it has answered: what was held for after it is
// given now (or dropped, when the windows changed meanwhile).
void endCommandIfAnswered()
{
    if (!t_command.active || stillRunning(t_command))
        return;
    const bool windowsChanged = t_command.windowsChanged;
    t_command = RunningCommand();
    if (t_commandCheck)
        t_commandCheck->stop();
    const std::shared_ptr<HeldDelivery> d = t_delivery;
    if (!d || !d->parked || waitingForStatement())
        return;
    d->parked = false;
    if (d->next == d->held.size()) {
        endDelivery();
        return;
    }
    // What was typed for the windows as they were is not given to others.
    if (windowsChanged) {
        dropTheRest(d);
        return;
    }
    QMetaObject::invokeMethod(qApp, [d] { giveNextHeld(d); }, Qt::QueuedConnection);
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

// A window that was not shown when the command was given (its message, a
// window it opened): it takes its input as ever.
bool openedSince(const QObject* o, const QList<const QWidget*>& windows)
{
    auto* w = qobject_cast<const QWidget*>(o);
    if (!w)
        return false;
    const QWidget* window = w->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return !windows.contains(window);
}

// Input that starts something: a key, a click (not its release).
bool isUserInput(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// Holds the user's input given while held input is being given, or while
// a command runs, so that it comes after it, in order.
class DeliveryGate : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!t_delivery || !o->isWidgetType())
            return false;
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) {
            // A window (not a pop-up, a tool tip or the wait box) that opens
            // or closes while a command runs.
            if (auto* w = static_cast<QWidget*>(o); t_command.active && w->isWindow() && w->windowType() != Qt::Popup
                                                     && w->windowType() != Qt::ToolTip && !givenDuringCommands(w)) {
                t_command.windowsChanged = true;
                // What is held was meant for the windows as they were: it
                // is dropped now, not kept behind the window that opened
                // (a message the user must read and answer first).
                const std::weak_ptr<HeldDelivery> held = t_delivery;
                if (t_delivery->next < t_delivery->held.size())
                    QMetaObject::invokeMethod(qApp, [held] {
                        if (const std::shared_ptr<HeldDelivery> d = held.lock(); d && d == t_delivery && d->next < d->held.size())
                            dropTheRest(d);
                    }, Qt::QueuedConnection);
            }
            return false;
        }
        // A run being dropped stays dropped: its keys are not held.
        if (t_runDropper || t_giving || waitingForStatement())
            return false;
        const bool command = t_command.active;
        if (command && isUserInput(e)) {
            endCommandIfAnswered();
            if (!t_delivery)
                return false;
        }
        if (t_command.active) {
            // The windows the command opened take their input; the click
            // or key that gives the command its answer goes on.
            if (openedSince(o, t_command.windows) || givenDuringCommands(o) || e->type() == QEvent::MouseButtonRelease
                || e->type() == QEvent::KeyRelease)
                return false;
        }
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            e->accept();  // held: no shortcut now, the key acts when given
            return true;
        case QEvent::Shortcut:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (e->type() == QEvent::KeyPress)
                noteKey();
            // Given during a command: a command among it is not given a
            // second time blind, nor what follows it.
            t_delivery->held.append({static_cast<QWidget*>(o)->window(), std::shared_ptr<QEvent>(e->clone()), t_command.active});
            if (!t_delivery->counted) {
                t_delivery->counted = true;
                ++t_inputToGive;
            }
            return true;
        default:
            return false;
        }
    }
};
DeliveryGate* t_deliveryGate = nullptr;

void endDelivery()
{
    const bool counted = t_delivery && t_delivery->counted;
    t_delivery.reset();
    if (t_deliveryGate) {
        qApp->removeEventFilter(t_deliveryGate);
        t_deliveryGate->deleteLater();
        t_deliveryGate = nullptr;
    }
    if (counted)
        --t_inputToGive;
}

void startDelivery(const std::shared_ptr<HeldDelivery>& d)
{
    if (!d->held.isEmpty()) {
        d->counted = true;
        ++t_inputToGive;
    }
    t_delivery = d;
    t_deliveryGate = new DeliveryGate;
    qApp->installEventFilter(t_deliveryGate);
}

void dropTheRest(const std::shared_ptr<HeldDelivery>& d)
{
    if (std::any_of(d->held.cbegin() + d->next, d->held.cend(), isPress))
        QApplication::beep();
    const bool typing = std::any_of(d->held.cbegin() + d->next, d->held.cend(), [](const HeldInput& h) {
        if (!h.event || h.event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<const QKeyEvent*>(h.event.get());
        return !k->text().isEmpty() && k->text().at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    });
    endDelivery();
    if (typing)
        dropTheRun();
}

void giveNextHeld(const std::shared_ptr<HeldDelivery>& d)
{
    if (t_delivery != d)
        return;
    // A release goes on while a command runs: the command the press gave
    // (a button's click) comes with it.
    const bool release = d->next < d->held.size() && d->held.at(d->next).event
                         && (d->held.at(d->next).event->type() == QEvent::MouseButtonRelease
                             || d->held.at(d->next).event->type() == QEvent::KeyRelease);
    if (waitingForStatement() || (stillRunning(t_command) && !release)) {
        // Given again when the wait or the command that the last one
        // started has ended.
        d->parked = true;
        return;
    }
    endCommandIfAnswered();
    if (d->next == d->held.size()) {
        endDelivery();
        return;
    }
    if (shownWindows() != d->windows) {
        dropTheRest(d);
        return;
    }
    const HeldInput h = d->held.at(d->next);
    if (h.userWait) {
        const bool command = !h.event || (h.event->type() == QEvent::KeyPress
                                              ? givesCommand(static_cast<const QKeyEvent*>(h.event.get()), keyTarget(h))
                                              : h.event->type() == QEvent::MouseButtonPress || h.event->type() == QEvent::MouseButtonDblClick);
        if (command) {
            // The command waited for is not given a second time blind, nor
            // what came after it.
            dropTheRest(d);
            return;
        }
    }
    ++d->next;
    QMetaObject::invokeMethod(qApp, [d] { giveNextHeld(d); }, Qt::QueuedConnection);
    if (!h.event) {
        if (h.window && h.window->isVisible())
            h.window->close();
    } else if (h.event->type() == QEvent::KeyPress || h.event->type() == QEvent::KeyRelease) {
        giveKey(h);
    } else {
        giveClick(h);
    }
}

// After a wait: what it held is given, after what an earlier wait held and
// has not given yet.
void giveAfterWait(QList<HeldInput> held, const QList<const QWidget*>& windows, bool userWait)
{
    auto* app = qApp;
    if (const std::shared_ptr<HeldDelivery> d = t_delivery) {
        if (userWait)
            for (qsizetype i = d->next; i < d->held.size(); ++i)
                d->held[i].userWait = true;
        d->held.append(held);
        if (!d->counted && d->next < d->held.size()) {
            d->counted = true;
            ++t_inputToGive;
        }
        if (d->parked && !stillRunning(t_command)) {
            d->parked = false;
            QMetaObject::invokeMethod(app, [d] { giveNextHeld(d); }, Qt::QueuedConnection);
        }
        return;
    }
    if (held.isEmpty())
        return;
    auto d = std::make_shared<HeldDelivery>();
    d->held = std::move(held);
    d->windows = windows;
    startDelivery(d);
    if (stillRunning(t_command)) {
        d->parked = true;  // given once the command that waited has answered
        return;
    }
    QMetaObject::invokeMethod(app, [d] { giveNextHeld(d); }, Qt::QueuedConnection);
}

// No user input reaches a window while a statement is waited for, but the
// wait box's; Esc there or anywhere is Cancel. What the user types is kept
// and given to the windows once the wait has ended, in the order it came,
// to the widget that has the focus then (type-ahead); a shortcut acts when
// its key is given. During a wait the user started, a click is dropped with
// a beep, and what comes after it too: a second click on a waiting Save
// does not save again. The wait of background work nobody asked for (a
// poll) is different: the user's first command ends it, and clicks are kept
// as keys are.
class InputGate : public QObject {
public:
    QPointer<WaitBox> box;
    std::function<void()> cancel;
    // The windows open when the wait began. A window that opened during it
    // (a message that a timer's work showed) takes its input as ever: it
    // must be answerable for the wait to end.
    QSet<const QWidget*> before;
    bool background = false;
    QList<HeldInput> held;
    bool dropping = false;         // a click was dropped, and so is what follows it
    bool cancelledByUser = false;  // Esc, Cancel or the box's close

    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Shortcut:
            return !newWindow(o);
        case QEvent::ShortcutOverride:
            if (newWindow(o))
                return false;
            // Keeps the key from triggering a shortcut: the key itself is
            // held (a background wait) or dropped.
            e->accept();
            return true;
        case QEvent::KeyPress:
            if (newWindow(o))
                return false;
            if (box && box->isVisible() && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && cancel) {
                cancelledByUser = true;
                cancel();
                return true;
            }
            if (o->isWidgetType())
                keep(o, e);
            return o->isWidgetType();
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyRelease:
            if (o->isWidgetType() && !inBox(o) && !newWindow(o)) {
                keep(o, e);
                return true;
            }
            return false;
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
        case QEvent::Drop:
            // A window passes its input on to the widget it is for, where
            // it is kept or dropped.
            return o->isWidgetType() && !inBox(o) && !newWindow(o);
        case QEvent::Close:
            if (!e->spontaneous() || newWindow(o))
                return false;
            if (inBox(o)) {
                cancelledByUser = true;
                if (cancel)
                    cancel();
            } else if (background) {
                if (QWidget* w = windowOf(o))
                    holdClose(w);
            }
            e->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    // Holds what the user gives (and ends the wait of background work).
    // During a wait the user started, a click is dropped, and with it all
    // that comes after it.
    void keep(QObject* o, QEvent* e)
    {
        const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
        const bool runDropped = key && t_runDropper && keyWithinRun();
        if (e->type() == QEvent::KeyPress)
            noteKey();
        if (runDropped)
            return;  // the keys that go on with a text already dropped
        if (!background) {
            if (!key && !dropping && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
                dropping = true;
                QApplication::beep();
            }
            if (dropping || !key)
                return;
        }
        held.append({static_cast<QWidget*>(o)->window(), std::shared_ptr<QEvent>(e->clone()), !background});
        if (background && cancel)
            cancel();
    }
    void holdClose(QWidget* w)
    {
        held.append({w, nullptr});
        if (cancel)
            cancel();
    }
    // The window of a widget, or the window whose handle the object is.
    static QWidget* windowOf(QObject* o)
    {
        if (auto* w = qobject_cast<QWidget*>(o))
            return w->window();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->windowHandle() == o)
                return t;
        return nullptr;
    }
    bool newWindow(QObject* o) const
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || inBox(o))
            return false;
        return !before.contains(w->window());
    }
    bool inBox(QObject* o) const
    {
        if (!box)
            return false;
        if (auto* w = qobject_cast<QWidget*>(o))
            return w == box || box->isAncestorOf(w);
        if (auto* win = qobject_cast<QWindow*>(o))
            return box->isWindow() && box->windowHandle() == win;
        return false;
    }
};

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

bool WaitBoxWaiter::userFirst() const { return onWindowsThread() && t_inputToGive > 0; }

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
        ++m_waiting;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        InputGate gate;
        gate.background = wait.background;
        for (const QWidget* t : QApplication::topLevelWidgets())
            gate.before.insert(t);
        const QList<const QWidget*> windowsBefore = shownWindows();
        app->installEventFilter(&gate);
        QEventLoop loop;
        QPointer<WaitBox> box;
        QTimer show, tick, grace;
        bool cancelling = false;
        const auto cancel = [&] {
            if (cancelling)
                return;
            cancelling = true;
            if (box)
                box->setCancelling();
            if (wait.cancel)
                wait.cancel();
            grace.start(kCancelGraceMs);
        };
        gate.cancel = cancel;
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
            if (parent && (parent->width() < 380 || parent->height() < 120 || !gate.before.contains(parent)))
                parent = nullptr;
            box = new WaitBox(parent, wait.what);
            box->setElapsed(clock.elapsed());
            QObject::connect(box->cancelButton(), &QPushButton::clicked, box.data(), [&] {
                gate.cancelledByUser = true;
                cancel();
            });
            box->place();
            box->show();
            gate.box = box;
            tick.start(250);
        });
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (box)
                box->setElapsed(clock.elapsed());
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
        // The gate goes first: the box's own close, sent while it is
        // destroyed, is not the user closing it, and the statement has
        // ended by now whatever was asked.
        app->removeEventFilter(&gate);
        gate.box = nullptr;
        gate.cancel = nullptr;
        show.stop();
        tick.stop();
        grace.stop();
        delete box;
        QApplication::restoreOverrideCursor();
        --m_waiting;
        // What the user gave acts now that the wait is over: once the
        // caller has taken the statement's answer (background work skips
        // its turn), before anything else the user does. A wait the user
        // gave up on leaves the command without its answer, which it says:
        // what was typed for it is dropped whole.
        if (!gate.background && gate.cancelledByUser) {
            if (std::any_of(gate.held.cbegin(), gate.held.cend(), isPress))
                QApplication::beep();
            gate.held.clear();
            // And what an earlier wait held for after this command.
            if (t_delivery)
                dropTheRest(t_delivery);
        }
        if (gate.dropping && keyWithinRun())
            dropTheRun();
        giveAfterWait(gate.held, windowsBefore, !gate.background);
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

bool beginCommand(QObject* trigger)
{
    // A shortcut or an action stands for the widget it belongs to.
    while (trigger && !trigger->isWidgetType())
        trigger = trigger->parent();
    if (!trigger)
        trigger = QApplication::focusWidget();
    if (t_command.active) {
        endCommandIfAnswered();
        // One command at a time: given again while it runs (inside its
        // waits, its window events), it is refused; a window it opened
        // gives commands of its own.
        if (t_command.active)
            return openedSince(trigger, t_command.windows) || givenDuringCommands(trigger);
    }
    auto* app = qApp;
    if (!app)
        return true;
    t_command.active = true;
    t_command.loopLevel = QThread::currentThread()->loopLevel();
    t_command.eventsDepth = t_eventsDepth;
    t_command.button = qobject_cast<QAbstractButton*>(trigger);
    t_command.windows = shownWindows();
    if (const std::shared_ptr<HeldDelivery> d = t_delivery) {
        // The input still to give after an earlier wait comes after it.
        d->parked = true;
    } else {
        auto hold = std::make_shared<HeldDelivery>();
        hold->windows = t_command.windows;
        hold->parked = true;
        startDelivery(hold);
    }
    if (!t_commandCheck) {
        t_commandCheck = new QTimer(app);
        t_commandCheck->setInterval(15);
        QObject::connect(t_commandCheck, &QTimer::timeout, app, [] { endCommandIfAnswered(); });
    }
    t_commandCheck->start();
    return true;
}

bool commandRunning()
{
    endCommandIfAnswered();
    return t_command.active;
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
