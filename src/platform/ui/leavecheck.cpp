#include "platform/ui/leavecheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace lab::ui {

namespace {

constexpr char kGuardName[] = "labLeaveCheck";
// Set while a refused box takes the focus back: the box it was on its way
// to loses it without ever having had it, and asks nothing.
bool t_restoring = false;

bool exemptTarget(const QList<QWidget*>& exempt, const QWidget* to)
{
    for (const QWidget* e : exempt)
        if (e && (e == to || e->isAncestorOf(to)))
            return true;
    return false;
}

// The check of one box, watching the box's focus.
class LeaveGuard : public QObject {
public:
    LeaveGuard(QWidget* box, LeaveCheck check) : QObject(box), m_box(box), m_check(std::move(check))
    {
        setObjectName(QLatin1String(kGuardName));
        box->installEventFilter(this);
    }

    void replace(LeaveCheck check) { m_check = std::move(check); }

    // Whether leaving the box for `to` asks the check at all.
    bool asksWhenLeavingFor(const QWidget* to) const
    {
        if (m_running || t_restoring || !m_check.check || !m_box->isEnabled() || !m_box->isVisible() || !m_box->window()->isVisible())
            return false;
        if (!to || to == m_box || m_box->isAncestorOf(to) || to->window() != m_box->window())
            return false;
        return !exemptTarget(m_check.exempt, to);
    }

    std::optional<Refusal> run()
    {
        // The check may open a window of its own (a wait for the server):
        // the focus moving meanwhile asks nothing.
        const bool before = std::exchange(m_running, true);
        struct Reset {
            bool& flag;
            bool value;
            ~Reset() { flag = value; }
        } reset{m_running, before};
        return m_check.check();
    }

    void keepFocus()
    {
        if (m_box->isEnabled() && m_box->isVisible()) {
            const bool before = std::exchange(t_restoring, true);
            m_box->setFocus(Qt::OtherFocusReason);
            t_restoring = before;
        }
    }

    // Says why once the focus is settled back in the box; one message for
    // a refusal however many tries it took before it showed.
    void sayLater(const Refusal& r)
    {
        if (m_saying)
            return;
        m_saying = true;
        QTimer::singleShot(0, this, [this, r] {
            m_saying = false;
            message(r.text, r.title, r.icon, m_box->window());
        });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_box || e->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        switch (reason) {
        case Qt::ActiveWindowFocusReason:  // a message, a list, another window
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
        case Qt::NoFocusReason:
            return false;
        default:
            break;
        }
        if (!asksWhenLeavingFor(QApplication::focusWidget()))
            return false;
        const std::optional<Refusal> refusal = run();
        if (!refusal)
            return false;
        // The focus goes back before anything else is read: keys typed
        // after the Tab land in the box, never in the next one.
        keepFocus();
        if (reason == Qt::MouseFocusReason)
            dropClickIn(m_box->window());
        sayLater(*refusal);
        // To the box the focus never left.
        return true;
    }

private:
    static void dropClickIn(QWidget* window);

    QWidget* m_box;
    LeaveCheck m_check;
    bool m_running = false;
    bool m_saying = false;
};

LeaveGuard* guardOf(const QWidget* box)
{
    return box ? box->findChild<LeaveGuard*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly) : nullptr;
}

// Sees what reaches the application: a click whose focus change was
// refused is not carried out (the toolkit moves the focus on the press,
// before the press is given to its widget), and a mnemonic that would
// leave a box that may not be left is asked about first.
class ApplicationWatch : public QObject {
public:
    QPointer<QWidget> dropIn;  // the window whose next press is dropped
    Qt::MouseButtons dropped = Qt::NoButton;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* w = qobject_cast<QWidget*>(o);
            if (!dropIn || !w || w->window() != dropIn)
                return false;
            dropIn = nullptr;
            dropped |= static_cast<QMouseEvent*>(e)->button();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
            if (!(dropped & b))
                return false;
            dropped &= ~b;
            return true;
        }
        case QEvent::Shortcut:
            return mnemonicRefused(qobject_cast<QWidget*>(o));
        default:
            return false;
        }
    }

private:
    static bool mnemonicRefused(QWidget* target)
    {
        QWidget* focus = QApplication::focusWidget();
        LeaveGuard* guard = guardOf(focus);
        if (!target || !guard)
            return false;
        // A label's mnemonic stands for its box.
        const QWidget* to = target;
        if (const auto* label = qobject_cast<const QLabel*>(target); label && label->buddy())
            to = label->buddy();
        if (!guard->asksWhenLeavingFor(to))
            return false;
        const std::optional<Refusal> refusal = guard->run();
        if (!refusal)
            return false;
        guard->sayLater(*refusal);
        return true;
    }
};

ApplicationWatch* watch()
{
    static QPointer<ApplicationWatch> w;
    if (!w && qApp) {
        w = new ApplicationWatch;
        w->setParent(qApp);
        qApp->installEventFilter(w);
    }
    return w;
}

void LeaveGuard::dropClickIn(QWidget* window)
{
    ApplicationWatch* w = watch();
    if (!w)
        return;
    w->dropIn = window;
    // Only the press that moved the focus: none that comes later.
    QTimer::singleShot(0, w, [w] { w->dropIn = nullptr; });
}

} // namespace

void checkOnLeaving(QWidget* box, LeaveCheck check)
{
    watch();
    if (LeaveGuard* g = guardOf(box)) {
        g->replace(std::move(check));
        return;
    }
    new LeaveGuard(box, std::move(check));
}

bool mayLeave(QWidget* box)
{
    LeaveGuard* g = guardOf(box);
    if (!g)
        return true;
    const std::optional<Refusal> refusal = g->run();
    if (!refusal)
        return true;
    g->keepFocus();
    message(refusal->text, refusal->title, refusal->icon, box->window());
    return false;
}

bool hasLeaveCheck(const QWidget* box) { return guardOf(box) != nullptr; }

} // namespace lab::ui
