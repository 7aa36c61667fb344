#include "platform/ui/gridtabs.h"
#include "platform/ui/entrygrid.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace lab::ui {

namespace {

// The view whose cell editor (or which itself) receives the key.
QAbstractItemView* viewOf(QObject* watched, QWidget** editor)
{
    *editor = nullptr;
    if (auto* view = qobject_cast<QAbstractItemView*>(watched))
        return view;
    auto* w = qobject_cast<QWidget*>(watched);
    for (; w; w = w->parentWidget()) {
        QWidget* viewport = w->parentWidget();
        if (!viewport)
            return nullptr;
        auto* view = qobject_cast<QAbstractItemView*>(viewport->parentWidget());
        if (view && view->viewport() == viewport) {
            *editor = w;
            return view;
        }
    }
    return nullptr;
}

// Whether Tab from the current cell runs out of the table.
bool atTheEdge(const QTableView* table, bool next)
{
    const QAbstractItemModel* model = table->model();
    const QModelIndex current = table->currentIndex();
    if (!model || !current.isValid())
        return true;
    const QHeaderView* columns = table->horizontalHeader();
    const QHeaderView* rows = table->verticalHeader();
    int firstColumn = -1, lastColumn = -1, firstRow = -1, lastRow = -1;
    for (int v = 0; v < columns->count(); ++v) {
        const int c = columns->logicalIndex(v);
        if (table->isColumnHidden(c) || columns->sectionSize(c) <= 0)
            continue;
        if (firstColumn < 0)
            firstColumn = c;
        lastColumn = c;
    }
    for (int v = 0; v < rows->count(); ++v) {
        const int r = rows->logicalIndex(v);
        if (table->isRowHidden(r))
            continue;
        if (firstRow < 0)
            firstRow = r;
        lastRow = r;
    }
    return next ? current.row() == lastRow && current.column() == lastColumn
                : current.row() == firstRow && current.column() == firstColumn;
}

class GridTabs : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
            return false;
        QWidget* editor = nullptr;
        QAbstractItemView* view = viewOf(watched, &editor);
        if (!view || qobject_cast<EntryGrid*>(view) || !view->tabKeyNavigation())
            return false;
        if (editor && editor != QApplication::focusWidget() && !editor->isAncestorOf(QApplication::focusWidget()))
            return false;
        const bool next = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
        const auto* table = qobject_cast<QTableView*>(view);
        const bool leave = (k->modifiers() & Qt::ControlModifier) || view->editTriggers() == QAbstractItemView::NoEditTriggers
                           || !table || atTheEdge(table, next);
        if (!leave)
            return false;
        if (editor) {
            if (QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex())) {
                emit delegate->commitData(editor);
                emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
        focusPastWidget(view, next);
        return true;
    }
};

} // namespace

void focusPastWidget(QWidget* from, bool next)
{
    QWidget* const window = from->window();
    QWidget* w = from;
    // The chain is a ring: one turn at most.
    for (int steps = 0; steps < 100000; ++steps) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if (from->isAncestorOf(w) || w->window() != window || !w->isVisible() || !w->isEnabled()
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

void tabLeavesGrids(QApplication* app)
{
    static GridTabs* filter = nullptr;
    if (filter)
        return;
    filter = new GridTabs(app);
    app->installEventFilter(filter);
}

} // namespace lab::ui
