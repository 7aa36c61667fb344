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

// The cell Tab (Shift+Tab) moves to from the current one: the next (the
// previous) shown cell the user can type in, row by row; an invalid index
// when there is none before the table's edge.
QModelIndex nextTypableCell(const QTableView* table, bool next)
{
    const QAbstractItemModel* model = table->model();
    const QModelIndex current = table->currentIndex();
    if (!model || !current.isValid())
        return QModelIndex();
    const QHeaderView* columns = table->horizontalHeader();
    const QHeaderView* rows = table->verticalHeader();
    QList<int> shownColumns, shownRows;
    for (int v = 0; v < columns->count(); ++v)
        if (const int c = columns->logicalIndex(v); !table->isColumnHidden(c) && columns->sectionSize(c) > 0)
            shownColumns << c;
    for (int v = 0; v < rows->count(); ++v)
        if (const int r = rows->logicalIndex(v); !table->isRowHidden(r))
            shownRows << r;
    const int width = int(shownColumns.size());
    const int cells = width * int(shownRows.size());
    const int row = int(shownRows.indexOf(current.row())), column = int(shownColumns.indexOf(current.column()));
    if (row < 0 || column < 0)
        return QModelIndex();
    const Qt::ItemFlags typable = Qt::ItemIsEditable | Qt::ItemIsEnabled;
    for (int at = row * width + column + (next ? 1 : -1); at >= 0 && at < cells; at += next ? 1 : -1) {
        const QModelIndex cell = model->index(shownRows.at(at / width), shownColumns.at(at % width), table->rootIndex());
        if ((model->flags(cell) & typable) == typable)
            return cell;
    }
    return QModelIndex();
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
        const bool leave = (k->modifiers() & Qt::ControlModifier) || view->editTriggers() == QAbstractItemView::NoEditTriggers || !table;
        // Tab passes over the cells nobody types in (a name, a unit, a
        // flag): it stops only where the user has something to type.
        const QModelIndex to = leave ? QModelIndex() : nextTypableCell(table, next);
        if (editor) {
            if (QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex())) {
                emit delegate->commitData(editor);
                emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
        if (to.isValid()) {
            view->setCurrentIndex(to);
            // A cell left while being edited hands the editing on, as Tab
            // does from cell to cell.
            if (editor)
                view->edit(to);
            return true;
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
