#include "formats/editorwindow.h"
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace lab::formats {

void showEditorError(const db::DbError& e, QWidget* parent)
{
    ui::message(QStringLiteral("ERROR") + e.description(), QString(), ui::Icon::Critical, parent);
}

bool runEditorSave(QWidget* parent, const std::function<void()>& save)
{
    try {
        save();
        return true;
    } catch (const db::DbError& e) {
        showEditorError(e, parent);
        return false;
    }
}

bool retypeApostrophe(QObject* receiver, QKeyEvent* key)
{
    if (key->text() != QLatin1String("'"))
        return false;
    QKeyEvent quote(QEvent::KeyPress, Qt::Key_QuoteLeft, key->modifiers(), QStringLiteral("`"));
    QCoreApplication::sendEvent(receiver, &quote);
    return true;
}

ApostropheGuard::ApostropheGuard(QWidget* window)
    : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

ApostropheGuard::~ApostropheGuard() { qApp->removeEventFilter(this); }

bool ApostropheGuard::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->window() == m_window && retypeApostrophe(o, static_cast<QKeyEvent*>(e)))
            return true;
    }
    return false;
}

} // namespace lab::formats
