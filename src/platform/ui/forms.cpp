/*
 * Sets how the keyboard moves through a window's fields and commands, with small helpers to find a
 * window and cut its signals. The Tab order comes from walking the window's layouts recursively
 * into one flat list, which is then chained pair by pair. Two kinds of event filter do the rest:
 * one on the application governs Enter on push buttons, the other sits on a single text box and
 * selects its text on focus. The application filter must be in place before windows first show,
 * because it acts on their buttons' Polish event.
 */
#include "platform/ui/forms.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace lab::ui {

QWidget* findTopLevel(const char* objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(objectName))
            return w;
    return nullptr;
}

// Cuts connections from children at any depth to the window itself, including lambdas that have
// the window as context. Connections between children stay.
void detachChildSignals(QWidget* window)
{
    for (QObject* child : window->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, window, nullptr);
}

namespace {

void inReadingOrder(QLayout* layout, QList<QWidget*>& out);

// Adds the widget itself if Tab can reach it, then its contents. Null, such as a scroll area with
// no body, and separate windows parented here add nothing.
void widgetInReadingOrder(QWidget* w, QList<QWidget*>& out)
{
    if (!w || w->isWindow())
        return;
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
        // A scroll area that takes the keys itself comes before its fields.
        if (area->focusPolicy() & Qt::TabFocus)
            out << area;
        widgetInReadingOrder(area->widget(), out);
        return;
    }
    if (w->focusPolicy() & Qt::TabFocus)
        out << w;
    // A box with parts of its own (a spin box's text) is one field.
    if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
        return;
    if (w->layout()) {
        inReadingOrder(w->layout(), out);
        return;
    }
    // A container without a layout of its own (tabs, a splitter): its parts
    // in the order they were made.
    for (QObject* child : w->children())
        if (auto* c = qobject_cast<QWidget*>(child))
            widgetInReadingOrder(c, out);
}

// Gives each item a row and column, sorts on them, then descends. Spacers are neither widget nor
// layout and drop out.
void inReadingOrder(QLayout* layout, QList<QWidget*>& out)
{
    struct Placed {
        int row, column;
        QLayoutItem* item;
    };
    QList<Placed> placed;
    bool byColumns = false;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        QMap<int, int> perColumn;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            placed.append({row, column, grid->itemAt(i)});
            // Labels take no Tab focus, so their columns don't count; nested layouts don't either.
            // isHidden() is false for a field merely waiting for its window to show, so this works
            // before the first show.
            if (QWidget* c = grid->itemAt(i)->widget(); c && !c->isHidden() && (c->focusPolicy() & Qt::TabFocus))
                ++perColumn[column];
        }
        // Columns of fields (two or more in each) read down, column by column.
        byColumns = perColumn.size() > 1 && std::all_of(perColumn.cbegin(), perColumn.cend(), [](int n) { return n >= 2; });
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int i = 0; i < form->count(); ++i) {
            int row = 0;
            QFormLayout::ItemRole role{};
            form->getItemPosition(i, &row, &role);
            placed.append({row, int(role), form->itemAt(i)});
        }
    } else {
        const auto* box = qobject_cast<QBoxLayout*>(layout);
        const bool reversed = box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop);
        for (int i = 0; i < layout->count(); ++i)
            placed.append({reversed ? -i : i, 0, layout->itemAt(i)});
    }
    // Stable, so items that share a cell keep the order they were added in.
    std::stable_sort(placed.begin(), placed.end(), [byColumns](const Placed& a, const Placed& b) {
        return byColumns ? std::pair(a.column, a.row) < std::pair(b.column, b.row) : std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    for (const Placed& p : placed) {
        if (QWidget* c = p.item->widget())
            widgetInReadingOrder(c, out);
        else if (QLayout* inner = p.item->layout())
            inReadingOrder(inner, out);
    }
}

} // namespace

// Call it once the layouts are filled: the order is taken at that moment, and fields added later
// are not in it. A window without a layout keeps its order.
void tabInReadingOrder(QWidget* window)
{
    QList<QWidget*> order;
    if (window->layout())
        inReadingOrder(window->layout(), order);
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

namespace {

// A dialog that Qt itself provides (a message box, a file or print dialog):
// the first class of the window's lineage that Qt declares is not QDialog.
bool readyMadeDialog(const QWidget* window)
{
    const QMetaObject* firstOfQt = nullptr;
    for (const QMetaObject* m = window->metaObject(); m; m = m->superClass()) {
        const QLatin1String name(m->className());
        if (!firstOfQt && name.startsWith(QLatin1Char('Q')))
            firstOfQt = m;
        // A class derived from QMessageBox meets QMessageBox first, so it counts as ready-made;
        // one derived directly from QDialog does not.
        if (name == QLatin1String("QDialog"))
            return firstOfQt != m;
    }
    return false;
}

class EnterRule : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button)
            return false;
        switch (event->type()) {
        case QEvent::Polish:
            // Before the window first shows: no command of it becomes its
            // default by standing next in the Tab order or by having had
            // the focus.
            if (button->autoDefault() && !readyMadeDialog(button->window()))
                button->setAutoDefault(false);
            return false;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            // Enter on the number pad carries KeypadModifier, which must not count as a held
            // modifier.
            const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
            if (!enter || mods != Qt::NoModifier || button->autoDefault() || button != QApplication::focusWidget()
                || readyMadeDialog(button->window()))
                return false;
            // A held Enter clicks once; its repeats are still swallowed, as otherwise they would
            // go on to the dialog and press its default button.
            if (!k->isAutoRepeat() && button->isEnabled())
                button->click();
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

void enterPressesNoStrayCommand(QApplication* app)
{
    // Later calls do nothing, so a press is never handled by two filters.
    static EnterRule* rule = nullptr;
    if (rule)
        return;
    rule = new EnterRule(app);
    app->installEventFilter(rule);
}

void selectAllOnFocus(QLineEdit* box)
{
    class SelectOnFocus : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() != QEvent::FocusIn)
                return false;
            auto* edit = qobject_cast<QLineEdit*>(o);
            if (!edit)
                return false;
            edit->selectAll();
            // The mouse press that gave the focus is handled after this event and would clear the
            // selection, so it is made again from the event queue. With the box as context, the
            // call is dropped if the box is deleted first.
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason)
                QMetaObject::invokeMethod(
                    edit,
                    [edit, text = edit->text()] {
                        // Skipped if the focus has moved on or the text has changed meanwhile, so
                        // that the next key does not replace new text.
                        if (edit->hasFocus() && edit->text() == text)
                            edit->selectAll();
                    },
                    Qt::QueuedConnection);
            return false;
        }
    };
    box->installEventFilter(new SelectOnFocus(box));
}

} // namespace lab::ui
