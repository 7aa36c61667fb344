#include "platform/ui/waitbox.h"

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

// Input that reached the windows during a background wait, given to them
// once the wait has ended; the background work started meanwhile skips its
// turn until then.
struct HeldInput {
    QPointer<QWidget> window;       // the window it was given to
    std::shared_ptr<QEvent> event;  // null: the user closed that window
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

// A key goes to the widget that has the focus when it is given: what an
// earlier key (Tab) or command moved it to.
void giveKey(const HeldInput& h)
{
    const auto* k = static_cast<const QKeyEvent*>(h.event.get());
    QWidget* to = QApplication::activePopupWidget();
    if (!to)
        to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    if (!to)
        to = h.window && h.window->isVisible() ? h.window.data() : nullptr;
    if (to && to->focusWidget())
        to = to->focusWidget();
    if (!to)
        return;
    // Given as the program's own (not spontaneous), so that a shortcut or
    // mnemonic the key stands for acts as it would have.
    QKeyEvent key(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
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
    QCoreApplication::sendEvent(window->windowHandle(), &click);
}

// The held input is given one event at a time, each through the event
// queue: the next is queued before one acts, so that a wait the one
// starts (a save) meets the next as it meets anything the user gives, and
// drops it. Once the windows have changed (one opened or closed), what is
// left was meant for windows as they were: it is dropped with a beep.
struct HeldDelivery {
    QList<HeldInput> held;
    qsizetype next = 0;
    QList<const QWidget*> windows;
};

void giveNextHeld(const std::shared_ptr<HeldDelivery>& d)
{
    if (d->next == 0)
        d->windows = shownWindows();
    if (d->next == d->held.size()) {
        --t_inputToGive;
        return;
    }
    if (waitingForStatement() || shownWindows() != d->windows) {
        // A key or button let go is no command of its own.
        const auto command = [](const HeldInput& h) {
            return !h.event || h.event->type() == QEvent::KeyPress || h.event->type() == QEvent::MouseButtonPress;
        };
        if (std::any_of(d->held.cbegin() + d->next, d->held.cend(), command))
            QApplication::beep();
        --t_inputToGive;
        return;
    }
    const HeldInput h = d->held.at(d->next++);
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

// No user input reaches a window while a statement is waited for, but the
// wait box's; Esc there or anywhere is Cancel. Input is dropped, not kept
// for later: a click made during the wait must not act after it. The wait
// of background work nobody asked for (a poll) is different: the user's
// first command ends it, and what the user gave is kept and given to the
// windows once it has ended, in the order it came, as keys and clicks (a
// shortcut acts when its key is given).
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
    // Holds what the user gives during background work (and ends its
    // wait); drops it, with a beep, during a wait the user started.
    void keep(QObject* o, QEvent* e)
    {
        if (!background) {
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
                QApplication::beep();
            return;
        }
        held.append({static_cast<QWidget*>(o)->window(), std::shared_ptr<QEvent>(e->clone())});
        if (cancel)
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
            QObject::connect(box->cancelButton(), &QPushButton::clicked, box.data(), cancel);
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
        // What the user gave during background work acts now that it is
        // over: once the caller has taken the statement's answer (it skips
        // its turn), before anything else the user does.
        if (!gate.held.isEmpty()) {
            ++t_inputToGive;
            auto delivery = std::make_shared<HeldDelivery>();
            delivery->held = gate.held;
            QMetaObject::invokeMethod(app, [delivery] { giveNextHeld(delivery); }, Qt::QueuedConnection);
        }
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

ScopedWaitBox::ScopedWaitBox()
    : m_previous(db::statementWaiter())
{
    db::setStatementWaiter(&m_waiter);
}

ScopedWaitBox::~ScopedWaitBox() { db::setStatementWaiter(m_previous); }

} // namespace lab::ui
