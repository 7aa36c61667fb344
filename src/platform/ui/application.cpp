/*
 * Turns an exception that escapes an event handler into a log entry and a message, and lets the
 * event loop go on. Application::notify wraps the toolkit's delivery in a try block; its handlers
 * hand the reason to failed, which builds the words with commandFailureText, logs the details and
 * then calls commandFailed. Nothing is kept between events.
 */
#include "platform/ui/application.h"
#include "platform/db/dberror.h"
#include "platform/ui/waitbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QMetaEnum>
#include <QWidget>

#include <exception>

namespace lab::ui {

namespace {

QString caption(const QString& text) { return QString(text).remove(QLatin1Char('&')).trimmed(); }

// A failure, told where it was caught: the log has the statement and what
// the engine said; the user has the words.
void failed(const QObject* receiver, const QEvent* event, const QString& why, const QString& statement, const QString& detail)
{
    const QString text = commandFailureText(receiver, why);
    // Logged before commandFailed runs, so the record does not depend on how that call ends.
    qWarning().noquote() << "command failed:" << why << "| statement:" << (statement.isEmpty() ? QStringLiteral("(none)") : statement)
                         << "| engine:" << (detail.isEmpty() ? QStringLiteral("(none)") : detail) << "| in"
                         << (receiver ? QString::fromLatin1(receiver->metaObject()->className()) + u' ' + receiver->objectName() : QString())
                         << "on" << QMetaEnum::fromType<QEvent::Type>().valueToKey(event ? event->type() : QEvent::None);
    commandFailed(text);
}

} // namespace

QString commandFailureText(const QObject* receiver, const QString& why)
{
    QString command;
    const QWidget* window = nullptr;
    if (const auto* action = qobject_cast<const QAction*>(receiver))
        command = caption(action->text());
    // The receiver may be a part inside a button, so the walk goes up through the parents, and the
    // nearest button with a caption names the command. An action is no widget: it skips the loop
    // and gets no window title.
    for (auto* w = qobject_cast<const QWidget*>(receiver); w; w = w->parentWidget()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && command.isEmpty())
            command = caption(button->text());
        window = w->window();
    }
    const QString where = window && !window->windowTitle().isEmpty() ? QStringLiteral(" in the window \"%1\"").arg(window->windowTitle()) : QString();
    // Both texts go in through one arg call, so a "%2" inside a caption is not taken for a
    // placeholder.
    const QString what = command.isEmpty() ? QStringLiteral("A command%1").arg(where) : QStringLiteral("The command \"%1\"%2").arg(command, where);
    return QStringLiteral("%1 was not completed.\n\n%2").arg(what, why);
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        // Only this handler has a statement and engine detail to pass on; the others log "(none)"
        // for both.
        failed(receiver, event, e.description(), e.statement(), e.detail());
    } catch (const std::exception& e) {
        failed(receiver, event, QString::fromLocal8Bit(e.what()), QString(), QString());
    } catch (...) {
        failed(receiver, event, QStringLiteral("An unexpected failure ended it."), QString(), QString());
    }
    // Reached only after a failure: the event counts as handled.
    return true;
}

} // namespace lab::ui
