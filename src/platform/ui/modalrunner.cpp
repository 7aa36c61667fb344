#include "platform/ui/modalrunner.h"
#include "platform/ui/fit.h"
#include "platform/ui/promptcheck.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace lab::ui {

namespace {

QList<ModalHandler>& handlers()
{
    static QList<ModalHandler> h;
    return h;
}

// Ends a local event loop when the watched window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* w, QEventLoop* loop) : m_loop(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop* m_loop;
};

// The window runModal is showing: the command guard checks the modal
// windows that show by other ways.
const QWidget* g_running = nullptr;
struct ModalShowing {
    const QWidget* previous;
    explicit ModalShowing(const QWidget* w) : previous(std::exchange(g_running, w)) {}
    ~ModalShowing() { g_running = previous; }
};

} // namespace

bool runningModal(const QWidget* window) { return window && window == g_running; }

void pushModalHandler(ModalHandler handler) { handlers().append(std::move(handler)); }
void popModalHandler()
{
    if (!handlers().isEmpty())
        handlers().removeLast();
}

int runModal(QWidget* window)
{
    if (!window)
        return 0;
    // A modal window waits for the user: never while a save holds its rows.
    checkModalOutsideTransaction(window);
    const ModalShowing showing(window);
    if (!handlers().isEmpty()) {
        // Take a copy: the handler may open further windows.
        ModalHandler h = handlers().last();
        return h(window);
    }
    // No larger than the screen, and in front of the window it came from.
    fitToScreen(window);
    centreOnParent(window);
    if (auto* dlg = qobject_cast<QDialog*>(window))
        return dlg->exec();
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec();
    if (guard)
        guard->setWindowModality(Qt::NonModal);
    return 0;
}

} // namespace lab::ui
