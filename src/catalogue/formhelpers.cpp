/*
 * Adds typing, key and focus behaviour to Qt widgets through event filters and one signal handler,
 * so that windows need no subclasses for it. Each filter object is a child of the widget it
 * watches and is deleted with it. A filter that takes a key returns true to stop it there; other
 * events go on to the widget.
 */
#include "catalogue/formhelpers.h"
#include "session/formutils.h"

#include <QEvent>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace lab::catalogue {

namespace {
class KeyHook : public QObject {
public:
    KeyHook(QObject* parent, QEvent::Type type, std::function<void()> action)
        : QObject(parent), m_type(type), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (m_type == QEvent::KeyPress && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                m_action();
                // Swallowing the key keeps a dialog from also pressing its default button.
                return true;
            }
        } else if (m_type == QEvent::FocusOut && e->type() == QEvent::FocusOut) {
            // The event is still passed on below, since the widget has its own focus handling to
            // do.
            m_action();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};
} // namespace

QLabel* makeHeader(QWidget* parent, const QString& text)
{
    QLabel* l = makeHeaderLabel(text, parent);
    auto* shadow = new QGraphicsDropShadowEffect(l);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(0);
    shadow->setColor(QColor(192, 192, 192));
    l->setGraphicsEffect(shadow);
    return l;
}

void guardTyping(QLineEdit* box, bool upper)
{
    // textEdited is raised by typing and not by setText, so the correction below doesn't call
    // itself, and text set by code keeps its apostrophes.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, upper](const QString& t) {
        QString fixed = t;
        fixed.replace(QLatin1Char('\''), QLatin1Char('`'));
        if (upper)
            fixed = fixed.toUpper();
        if (fixed != t) {
            // setText moves the cursor to the end, which would throw the user out of place after a
            // correction in mid-word.
            const int pos = box->cursorPosition();
            box->setText(fixed);
            box->setCursorPosition(pos);
        }
    });
}

void onEnter(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new KeyHook(widget, QEvent::KeyPress, std::move(action)));
}

namespace {
class DigitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            // Keys without printable text, such as the arrows and Tab, pass. "7" passes too; "a"
            // and "-" are dropped.
            if (k->key() != Qt::Key_Backspace && !t.isEmpty() && t.at(0).isPrint() && !(t.size() == 1 && t.at(0).isDigit()))
                return true;
        }
        return QObject::eventFilter(watched, e);
    }
};
} // namespace

void digitsOnly(QLineEdit* box) { box->installEventFilter(new DigitFilter(box)); }

void onFocusOut(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new KeyHook(widget, QEvent::FocusOut, std::move(action)));
}

} // namespace lab::catalogue
