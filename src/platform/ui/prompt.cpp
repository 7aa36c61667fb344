/*
 * Puts messages and questions to the user through one replaceable service, and holds back work
 * that must not start while a message or a wait for a statement is open. message and ask hand a
 * request to the service now installed, a QMessageBox one unless setPrompts put another there.
 * Both services here count themselves as open until they have their answer, and the last to finish
 * schedules the work whenNothingOpen collected. A request made during an open transaction first
 * goes to a handler, which by default logs a warning. Service, handler, count and queue are shared
 * by the whole process without a lock, so they are for the GUI thread.
 */
#include "platform/ui/prompt.h"
#include "platform/db/dberror.h"
#include "platform/db/opentransactions.h"
#include "platform/ui/promptcheck.h"
#include "platform/ui/waitbox.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QTimer>
#include <utility>

namespace lab::ui {

namespace {

struct PutOff {
    QPointer<QObject> context;
    // Tells work that never had a context, which still runs, from work whose context has been
    // destroyed, which is dropped; the null pointer alone looks the same for both.
    bool hadContext = false;
    std::function<void()> work;
};

int g_openPrompts = 0;

QList<PutOff>& putOff()
{
    static QList<PutOff> q;
    return q;
}

// A prompt from its showing to its answer. Work put off for it runs once
// the last one is answered, back in the event loop of whoever asked.
class OpenPrompt {
public:
    OpenPrompt() { ++g_openPrompts; }
    ~OpenPrompt()
    {
        // Prompts can nest: going from 2 to 1 releases nothing, going from 1 to 0 schedules the
        // queue. The queue is emptied before its work runs, so work put off again joins a fresh
        // list and not the one being walked.
        if (--g_openPrompts == 0 && !putOff().isEmpty())
            QTimer::singleShot(0, qApp, [] {
                // Each is put off again while anything is still open.
                const QList<PutOff> due = std::exchange(putOff(), {});
                for (const PutOff& p : due)
                    if (!p.hadContext || p.context)
                        whenNothingOpen(p.context, p.work);
            });
    }
    OpenPrompt(const OpenPrompt&) = delete;
    OpenPrompt& operator=(const OpenPrompt&) = delete;
};

void logPromptInTransaction(const PromptRequest& r)
{
    qWarning("A message was shown while a transaction was open: %s", qUtf8Printable(r.text));
}

PromptInTransactionHandler& inTransactionHandler()
{
    static PromptInTransactionHandler h = logPromptInTransaction;
    return h;
}

void checkNoTransactionOpen(const PromptRequest& r)
{
    if (db::openTransactions() > 0)
        inTransactionHandler()(r);
}

class MessageBoxPrompts : public PromptService {
public:
    Answer prompt(const PromptRequest& r, QWidget* parent) override
    {
        checkNoTransactionOpen(r);
        if (r.buttons == Buttons::Ok && waitingForStatement()) {
            // A message raised while a statement is waited for (a timer's
            // work, a window's activation) would run its loop inside the
            // wait and hold it open until answered: it shows once the wait
            // has ended. A question needs its answer now and shows at once.
            QPointer<QWidget> owner(parent);
            // The service is looked up again when the wait ends, so one installed meanwhile shows
            // the message. A parent destroyed during the wait leaves owner null, and the box then
            // falls back to the active window.
            afterWait(nullptr, [r, owner, hadOwner = parent != nullptr] { prompts().prompt(r, hadOwner ? owner.data() : nullptr); });
            // Returned before the user has seen the message; with OK as the only button there is
            // no other answer to wait for.
            return Answer::Ok;
        }
        QMessageBox box(parent ? parent : QApplication::activeWindow());
        box.setText(r.text);
        box.setWindowTitle(r.title.isEmpty() ? applicationTitle() : r.title);
        switch (r.icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: break;
        }
        QMessageBox::StandardButtons buttons;
        switch (r.buttons) {
        case Buttons::Ok: buttons = QMessageBox::Ok; break;
        case Buttons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case Buttons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
        case Buttons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case Buttons::RetryCancel: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(buttons);
        auto toStd = [](Answer a) {
            switch (a) {
            case Answer::Ok: return QMessageBox::Ok;
            case Answer::Cancel: return QMessageBox::Cancel;
            case Answer::Yes: return QMessageBox::Yes;
            case Answer::No: return QMessageBox::No;
            case Answer::Retry: return QMessageBox::Retry;
            }
            return QMessageBox::Ok;
        };
        // The default can only be a button the box already has, so this follows
        // setStandardButtons.
        box.setDefaultButton(toStd(r.defaultAnswer));
        // What the database engine said stays out of the message, one click
        // away for whoever looks into the fault.
        const QString detail = db::DbError::detailShownWith(r.text);
        if (!detail.isEmpty())
            box.setDetailedText(detail);
        // Measures the window title, so it comes after the title is set.
        showTitleWhole(&box);
        // The prompt service is the one place that runs a message box's loop.
        const OpenPrompt open;
        const int b = box.exec();
        switch (b) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Ok: return Answer::Ok;
        // YesNo has no Cancel to report, so closing it counts as No; the other sets that reach the
        // last line each contain a Cancel.
        default:
            // Closed with Escape or the window's close box.
            if (r.buttons == Buttons::YesNo) return Answer::No;
            if (r.buttons == Buttons::Ok) return Answer::Ok;
            return Answer::Cancel;
        }
    }
};

// Never null: it starts with the message box service, and setPrompts replaces a null service with
// a new one.
std::unique_ptr<PromptService>& current()
{
    static std::unique_ptr<PromptService> s = std::make_unique<MessageBoxPrompts>();
    return s;
}

} // namespace

PromptService& prompts() { return *current(); }

void checkModalOutsideTransaction(const QWidget* window)
{
    // Message boxes are left out because the prompt service checks for an open transaction itself,
    // with the message's own text.
    if (!window || db::openTransactions() == 0 || qobject_cast<const QMessageBox*>(window))
        return;
    PromptRequest r;
    // The request is never shown; it only carries a description to the handler. A QDialog titled
    // "Orders" without an object name gives: the modal window "Orders" (QDialog).
    r.text = QStringLiteral("the modal window \"%1\" (%2)")
                 .arg(window->windowTitle(), window->objectName().isEmpty() ? QLatin1String(window->metaObject()->className()) : window->objectName());
    inTransactionHandler()(r);
}

PromptInTransactionHandler setPromptInTransactionHandler(PromptInTransactionHandler handler)
{
    // A null handler brings back the logging one. The previous handler is returned so that the
    // caller can restore it.
    PromptInTransactionHandler previous = std::exchange(inTransactionHandler(), handler ? std::move(handler) : logPromptInTransaction);
    return previous;
}

std::unique_ptr<PromptService> setPrompts(std::unique_ptr<PromptService> service)
{
    // Ownership of the replaced service passes to the caller; dropping the result destroys that
    // service.
    std::unique_ptr<PromptService> previous = std::move(current());
    current() = service ? std::move(service) : std::make_unique<MessageBoxPrompts>();
    return previous;
}

void showTitleWhole(QMessageBox* box)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid)
        return;
    // Title bars draw in a bold face of about the dialog's size; the window
    // manager's icon and close, minimise and maximise buttons take the rest.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 140;
    // An item of no height in a new row below the rest, across the full width, forces the box wide
    // enough: a title 200 pixels wide asks for 340. The layout takes ownership of the spacer.
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  std::max(1, grid->columnCount()));
}

QString applicationTitle() { return QStringLiteral("Laboratory"); }

bool promptOpen() { return g_openPrompts > 0; }

bool isMessageWindow(const QWidget* window)
{
    // A window that is no QMessageBox can count as a message by setting the property; where it is
    // not set, it reads as false.
    return window && (qobject_cast<const QMessageBox*>(window) || window->property(kMessageWindow).toBool());
}

// Runs the work inside this call when nothing is open, so a caller must be ready for it to happen
// at once. Otherwise it is kept for later and dropped if its context dies first.
void whenNothingOpen(QObject* context, std::function<void()> work)
{
    if (waitingForStatement()) {
        QPointer<QObject> guard(context);
        // Asks again instead of running the work directly, since a prompt may be open by the time
        // the wait ends.
        afterWait(context, [guard, hadContext = context != nullptr, work = std::move(work)] {
            if (!hadContext || guard)
                whenNothingOpen(guard, work);
        });
        return;
    }
    if (promptOpen()) {
        putOff().append({context, context != nullptr, std::move(work)});
        return;
    }
    work();
}

void message(const QString& text, const QString& title, Icon icon, QWidget* parent)
{
    prompts().prompt({text, title, icon, Buttons::Ok, Answer::Ok}, parent);
}

bool ask(const QString& text, const QString& title, bool defaultNo, QWidget* parent, Icon icon)
{
    // Closing the question without choosing gives No, so it reads as false whatever the default
    // button was.
    return prompts().prompt({text, title, icon, Buttons::YesNo, defaultNo ? Answer::No : Answer::Yes}, parent) == Answer::Yes;
}

Answer ScriptedPrompts::prompt(const PromptRequest& request, QWidget*)
{
    checkNoTransactionOpen(request);
    // Counted as open while a handler runs, so promptOpen is true inside it and work it gives to
    // whenNothingOpen is put off, as with a real box.
    const OpenPrompt open;
    m_shown.append(request);
    // Handlers are used up before plain answers, each serving one prompt; once both lists are
    // empty the request's default answers. A handler leaves the list before it is called, so a
    // prompt raised inside it takes the next one.
    if (!m_handlers.isEmpty())
        return m_handlers.takeFirst()(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return request.defaultAnswer;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList t;
    for (const PromptRequest& r : m_shown)
        t << r.text;
    return t;
}

ScopedScriptedPrompts::ScopedScriptedPrompts()
{
    auto s = std::make_unique<ScriptedPrompts>();
    // Taken before the move: the installed service owns the object, and this pointer holds only
    // while that service stays in place.
    m_scripted = s.get();
    m_previous = setPrompts(std::move(s));
}

// Putting the previous service back returns the scripted one, which is destroyed here as the
// result is dropped. Nested scopes must therefore end in reverse order.
ScopedScriptedPrompts::~ScopedScriptedPrompts() { setPrompts(std::move(m_previous)); }

} // namespace lab::ui
