/*
 * Runs a typing grid on top of QTableWidget, with grid rows counted from 1 below the headings,
 * which are row 0. Keys arrive through keyPressEvent while the cursor sits on a cell and through
 * eventFilter while an editor is open; both turn a key into one code and, Tab and a used Escape
 * aside, offer it to KeyPressed. Text from an editor, a paste or userSetText ends in
 * commitFromEditor, which writes the cell and raises CellEdited. The program writes through
 * SetCellText under a Silence instead. Editors, formats and locks are kept by column number.
 */
#include "platform/ui/entrygrid.h"
#include "platform/ui/forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace lab::ui {

// Program writes and moves run under a Silence: the grid raises no event
// while one is alive.
class EntryGrid::Silence {
public:
    // A count rather than a flag lets one Silence live inside another: with two alive m_silent is
    // 2, and CellChanged is raised again once both are gone.
    explicit Silence(EntryGrid* g) : m_g(g) { ++m_g->m_silent; }
    ~Silence() { --m_g->m_silent; }

private:
    EntryGrid* m_g;
};

// Opens the editor of a cell: a drop-down for kind-2 columns, a line box
// otherwise; hands the typed text back to the grid, which raises the events.
class EntryGridDelegate : public QStyledItemDelegate {
public:
    explicit EntryGridDelegate(EntryGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int row = index.row() + 1, column = index.column();
        QWidget* editor = nullptr;
        const auto it = m_grid->m_editors.constFind(column);
        if (it != m_grid->m_editors.cend() && it->kind == EntryGrid::EditorDropDown) {
            auto* combo = new QComboBox(parent);
            combo->addItems(it->items);
            // A pick from the list is stored and closes the editor at once, without waiting for
            // Enter or a move to another cell.
            QObject::connect(combo, &QComboBox::activated, combo, [this, combo](int) {
                auto* self = const_cast<EntryGridDelegate*>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            });
            editor = combo;
        } else {
            auto* box = new QLineEdit(parent);
            box->setFrame(false);
            editor = box;
        }
        editor->setObjectName(m_grid->cellObjectName(row, column));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(text);
        else if (auto* box = qobject_cast<QLineEdit*>(editor))
            box->setText(text);
        // Ahead of the view's own filter, so that Enter reaches the grid.
        editor->removeEventFilter(m_grid);
        editor->installEventFilter(m_grid);
    }

    // Enter in a cell is the grid's own: it commits the text, closes the
    // editor and raises the key at once (a window may open on it). The
    // base's handling would post a second commit and close of the same
    // editor, carried out later, when the editor belongs to no view.
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return false;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* box = qobject_cast<QLineEdit*>(editor))
            text = box->text();
        m_grid->commitFromEditor(index.row() + 1, index.column(), text);
    }

private:
    EntryGrid* m_grid;
};

EntryGrid::EntryGrid(QWidget* parent)
    : QTableWidget(parent)
{
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new EntryGridDelegate(this));
    setTabKeyNavigation(true);

    m_searchButton = new QToolButton(viewport());
    m_searchButton->setText(QStringLiteral("..."));
    m_searchButton->setToolTip(QStringLiteral("Search"));
    // Clicking the button leaves the focus where it was, in the grid or in the open editor.
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton->hide();
    connect(m_searchButton, &QToolButton::clicked, this, [this] { emit SearchRequested(); });

    // The button follows the cursor even under a Silence; only the event is held back. A row of -1
    // means there is no current cell any more, and raises nothing.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int oldRow, int oldColumn) {
        placeSearchButton();
        if (m_silent == 0 && row >= 0 && (row != oldRow || column != oldColumn))
            emit CellChanged();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeSearchButton(); });
    setRows(2);
}

void EntryGrid::setRows(int rows)
{
    // The headings count as one row: setRows(2) leaves a single line to type in, and 1 or less
    // leaves none.
    Silence s(this);
    setRowCount(qMax(0, rows - 1));
    placeSearchButton();
}

void EntryGrid::setColumnCount(int columns)
{
    Silence s(this);
    QTableWidget::setColumnCount(qMax(0, columns));
    // A section without an item would show Qt's own column number, so it gets an empty heading
    // until one is written.
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

void EntryGrid::SetColumnWidths(const QList<int>& widths)
{
    // Extra widths are dropped, and columns without one keep theirs. The minimum of one pixel
    // matters because Tab and nextEditableColumn pass over a column of width 0.
    for (int c = 0; c < widths.size() && c < columnCount(); ++c)
        setColumnWidth(c, qMax(1, twips(widths.at(c))));
}

void EntryGrid::SetHeadings(const QStringList& headings)
{
    for (int c = 0; c < headings.size() && c < columnCount(); ++c)
        SetCellText(0, c, headings.at(c));
}

void EntryGrid::Relayout()
{
    placeSearchButton();
    viewport()->update();
}

void EntryGrid::setCurrentRow(int row) { setCurrentCellRC(row, qMax(0, currentColumn())); }
void EntryGrid::setCurrentColumn(int column) { setCurrentCellRC(qMax(1, CurrentRow()), column); }

void EntryGrid::setCurrentCellRC(int row, int column)
{
    // A move by the program raises no CellChanged, unlike userMoveTo, and a target outside the
    // grid leaves the cursor where it is.
    Silence s(this);
    if (row < 1 || row >= Rows() || column < 0 || column >= columnCount())
        return;
    setCurrentCell(row - 1, column);
}

QString EntryGrid::Get_CellText(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        return QString();
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = item(row - 1, column);
    return it ? it->text() : QString();
}

QTableWidgetItem* EntryGrid::itemAt(int row, int column, bool create)
{
    QTableWidgetItem* it = item(row - 1, column);
    if (!it && create) {
        it = new QTableWidgetItem;
        // A cell gets its item at its first write, so the column's alignment is applied here;
        // SetColumnFormat reaches only the items that exist when it is called. setItem then hands
        // the item over to the table, which deletes it.
        const int format = m_formats.value(column, 0);
        if (format == FormatNumber || format == FormatAmount)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(row - 1, column, it);
    }
    return it;
}

void EntryGrid::SetCellText(int row, int column, const QVariant& value)
{
    if (column < 0 || column >= columnCount() || row < 0)
        return;
    Silence s(this);
    QString text;
    const int format = m_formats.value(column, 0);
    if (value.userType() == qMetaTypeId<Money>()) {
        text = value.value<Money>().toDisplay();
    } else {
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as
            // 0.3 and not as 0.30000000000000004.
            text = format == FormatAmount ? Money::fromDouble(value.toDouble()).toDisplay() : QString::number(value.toDouble(), 'g', 15);
            break;
        default:
            text = value.toString();
            // An amount column shows every number one way ("1,234.50"),
            // whether the window wrote it as money or as text.
            static const QRegularExpression plain(QStringLiteral("^\\s*-?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
            // Text such as "1234.5" becomes "1,234.50", while "1,234", "+5" or "n/a" does not
            // match and stays as written. Row 0 is left out, so a heading "2024" keeps its form.
            if (format == FormatAmount && row > 0 && plain.match(text).hasMatch())
                text = Money::fromText(text.trimmed()).toDisplay();
        }
    }
    if (row == 0) {
        if (QTableWidgetItem* h = horizontalHeaderItem(column))
            h->setText(text);
        else
            setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    // Writing row 5 of a shorter grid makes five lines, row 5 being the last, with no blank line
    // below it; ensureEntryRowAfter adds that one when the user types there.
    if (row >= Rows())
        setRowCount(row);  // the program writes past the end: the grid grows silently
    QTableWidgetItem* it = itemAt(row, column, true);
    it->setText(text);
    // An amount reads right-aligned in whichever column a window puts it.
    if (value.userType() == qMetaTypeId<Money>())
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

Money EntryGrid::cellNumber(const QString& text)
{
    // Shown amounts carry thousands separators ("1,234.50").
    static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?(\\d{1,3}(,\\d{3})+(\\.\\d*)?|\\d+\\.?\\d*|\\.\\d+)"));
    // The form with thousands groups is tried first, since the plain one would stop at the comma
    // and read "1,234.50" as 1. Only the start has to be a number: "1,234.50 net" gives 1234.50,
    // while "net 5" gives a default Money.
    const QRegularExpressionMatch m = lead.match(text);
    return m.hasMatch() ? Money::fromText(m.captured(0).remove(QLatin1Char(','))) : Money();
}

Money EntryGrid::ColumnSum(int column, int firstRow, int lastRow) const
{
    Money sum;
    // The bounds are cut to the lines there are, so 0 and a large number cover the whole column
    // without the heading.
    for (int r = qMax(1, firstRow); r <= lastRow && r < Rows(); ++r)
        sum += cellNumber(Get_CellText(r, column));
    return sum;
}

void EntryGrid::SetColumnEditor(int, int column, int kind, const QString& list)
{
    // The first argument is not used: an editor holds for the whole column and replaces the one
    // set before. Blank lines in the list are dropped.
    Editor e;
    e.kind = kind;
    for (const QString& line : list.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts))
        e.items << line;
    m_editors.insert(column, e);
    placeSearchButton();
}

void EntryGrid::SetColumnFormat(int column, int code)
{
    m_formats.insert(column, code);
    // Cells already filled change their alignment but not their text; the amount form is given by
    // SetCellText at the time a value is written.
    const bool right = code == FormatNumber || code == FormatAmount;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, column))
            it->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

int EntryGrid::nextEditableColumn(int column) const
{
    for (int c = qMax(0, column + 1); c < columnCount(); ++c)
        if (!isColumnHidden(c) && columnWidth(c) > 0 && !m_locked.contains(c))
            return c;
    return -1;
}

void EntryGrid::LockColumn(int column) { m_locked.insert(column); }
void EntryGrid::UnlockColumn(int column) { m_locked.remove(column); }

QString EntryGrid::cellObjectName(int row, int column) const
{
    return QStringLiteral("%1_cell_%2_%3").arg(objectName()).arg(row).arg(column);
}

int EntryGrid::keyCode(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const Qt::KeyboardModifiers chord = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // The modifier bits lie above the limit in isTypedCharacter: Ctrl+V comes out as 0x04000056,
    // so it neither counts as typing nor adds an entry row.
    if (chord)
        return e->key() | int(chord);  // Ctrl+V is not a typed "V"
    const QString t = e->text();
    if (t.size() == 1 && t.at(0).isPrint())
        return t.at(0).unicode();
    return e->key();
}

bool EntryGrid::escapeToWindow(const QKeyEvent* e)
{
    // A grid that is itself the window has nobody to pass Escape to. The key then goes to
    // KeyPressed as 27, as it also does when the window ignores the copy.
    QWidget* const w = window();
    if (e->key() != Qt::Key_Escape || !w || w == this)
        return false;
    // A copy, accepted unless the window (or its base class) ignores it, as
    // a key the window receives in its turn.
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
    QApplication::sendEvent(w, &copy);
    return copy.isAccepted();
}

// Qt numbers keys without a character, such as Esc and F3, from 0x01000000 up; the lower limit
// leaves out the control codes 8, 9, 13 and 27.
static bool isTypedCharacter(int code) { return code >= 32 && code < 0x01000000; }

void EntryGrid::ensureEntryRowAfter(int row)
{
    // Typing in the last line adds a blank one below it: with Rows() at 2, row 1 gets a row 2. The
    // second test keeps the headings of a grid without lines from counting as its last line.
    if (row == Rows() - 1 && row >= 1) {
        Silence s(this);
        insertRow(rowCount());
    }
}

bool EntryGrid::raiseKey(int& key)
{
    // The handler gets the code by reference and swallows the key by setting it to 0. Another
    // value changes only what the caller compares with the code; the event itself keeps its key
    // and text.
    emit KeyPressed(key);
    return key != 0;
}

void EntryGrid::deleteLine(int row)
{
    if (row < 1 || row >= Rows() - 1)
        return;  // the entry row stays
    {
        Silence s(this);
        removeRow(row - 1);
    }
    placeSearchButton();
    // Raised once the Silence has ended and the line is gone: the handler finds the lines below
    // already moved up, and row is the number the removed line had.
    emit LineDeleted(row);
}

void EntryGrid::paste()
{
    // Only the first cell of a copied block is taken: "12", a tab and "34" give "12". userSetText
    // then respects the lock and raises CellEdited as for typing.
    const QString text = QApplication::clipboard()->text().split(QRegularExpression(QStringLiteral("[\r\n\t]"))).value(0);
    userSetText(CurrentRow(), CurrentColumn(), text);
}

void EntryGrid::placeSearchButton()
{
    if (!m_searchButton)
        return;
    const int row = currentRow(), column = currentColumn();
    const auto it = m_editors.constFind(column);
    if (row < 0 || column < 0 || it == m_editors.cend() || it->kind != EditorSearchButton) {
        m_searchButton->hide();
        return;
    }
    // right() is the last pixel inside the cell, hence the + 1 below: a cell from x 100 to 179
    // with a height of 20 gets a button 20 wide at x 160.
    const QRect cell = visualRect(model()->index(row, column));
    const int w = qMin(cell.height(), 22);
    m_searchButton->setGeometry(cell.right() - w + 1, cell.top(), w, cell.height());
    m_searchButton->setObjectName(QStringLiteral("%1_search").arg(objectName()));
    m_searchButton->show();
    m_searchButton->raise();
}

void EntryGrid::commitFromEditor(int row, int column, const QString& text)
{
    // An editor opened and closed without a change raises no CellEdited.
    if (m_locked.contains(column) || Get_CellText(row, column) == text)
        return;
    ensureEntryRowAfter(row);
    {
        Silence s(this);
        itemAt(row, column, true)->setText(text);
    }
    // Raised outside the Silence, when the text is stored and the line below exists, so the
    // handler can read both. The text is kept as typed, without the amount form of SetCellText.
    emit CellEdited();
}

bool EntryGrid::userSetText(int row, int column, const QString& text)
{
    if (row < 1 || row >= Rows() || column < 0 || column >= columnCount() || m_locked.contains(column))
        return false;
    if (row != CurrentRow() || column != CurrentColumn())
        userMoveTo(row, column);
    commitFromEditor(row, column, text);
    return true;
}

void EntryGrid::userMoveTo(int row, int column)
{
    if (row < 1 || row >= Rows() || column < 0 || column >= columnCount())
        return;
    setCurrentCell(row - 1, column);  // not silenced: the user's move
}

void EntryGrid::userKey(int key)
{
    // The event is built so that keyCode gives the same code back: 97 carries the text "a", while
    // 8 carries none and comes out through keyCode's last line. It goes straight to the grid, even
    // when an editor is open.
    const bool character = isTypedCharacter(key) && key < 0x110000;
    QKeyEvent e(QEvent::KeyPress, key == 13 ? int(Qt::Key_Return) : key == 27 ? int(Qt::Key_Escape) : key,
                Qt::NoModifier, character ? QString(QChar(key)) : QString());
    keyPressEvent(&e);
}

bool EntryGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Typing, a double click and the edit key come through here, so this one test keeps them from
    // opening an editor in a locked column.
    if (index.isValid() && m_locked.contains(index.column()) && trigger != QAbstractItemView::NoEditTriggers)
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void EntryGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex index = indexAt(e->position().toPoint());
    // The entry row holds no line to act on: with Rows() at 4, rows 1 and 2 raise RowCommand,
    // while row 3 goes on to the base as an ordinary double click.
    if (index.isValid() && index.column() == 0 && index.row() + 1 < Rows() - 1) {
        emit RowCommand();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(e);
}

void EntryGrid::keyPressEvent(QKeyEvent* e)
{
    if (escapeToWindow(e))
        return;
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        // Plain Tab reaches focusNextPrevChild; with Ctrl held it lands here.
        tabFromCell(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier), e->modifiers() & Qt::ControlModifier);
        return;
    }
    int code = keyCode(e);
    const int row = CurrentRow(), column = CurrentColumn();
    const bool locked = m_locked.contains(column);
    // Done before KeyPressed is raised, so that its handler already finds the line below.
    if (isTypedCharacter(code) && !locked && e->key() != Qt::Key_F3)
        ensureEntryRowAfter(row);
    if (!raiseKey(code))
        return;
    if (e->key() == Qt::Key_F3) {
        deleteLine(CurrentRow());
        return;
    }
    // A zero m_searchKey means that none is set. In a column without a search button the key is
    // used up here, whereas from an open editor it goes on to the editor.
    if (m_searchKey && e->key() == m_searchKey) {
        const auto it = m_editors.constFind(column);
        if (it != m_editors.cend() && it->kind == EditorSearchButton)
            emit SearchRequested();
        return;
    }
    // Tested ahead of Enter, so that an exit key of 13 still moves the focus to the button.
    if (code == m_exitKey && m_commandButton) {
        m_commandButton->setFocus();
        return;
    }
    if (code == 13)
        return;  // the window decides where the cursor goes after Enter
    if (e->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (isTypedCharacter(code) || code == 8) {
        if (locked)
            return;  // typing on a locked cell changes nothing (and searches nothing)
        // Backspace on a cell that is not being edited empties the whole cell.
        if (code == 8) {
            userSetText(row, column, QString());
            return;
        }
    }
    // The base opens an editor for a typed key and hands it this same event. The mark lets
    // eventFilter recognise it; otherwise KeyPressed would be raised twice for the first letter.
    // It is cleared afterwards so that a later event at the same address is not mistaken for it.
    m_forwarded = e;
    QTableWidget::keyPressEvent(e);
    m_forwarded = nullptr;
}

bool EntryGrid::focusNextPrevChild(bool next)
{
    tabFromCell(next, false);
    return true;
}

void EntryGrid::tabFromCell(bool next, bool leave)
{
    // Tab counts in shown columns: with 0, 1 and 3 shown, column 3 is at position 2, and Tab from
    // there goes to column 0 of the next row. Past the last row, or before the first, it leaves
    // the grid.
    QList<int> shown;
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c) && columnWidth(c) > 0)
            shown << c;
    const int row = currentRow();
    const int at = shown.indexOf(currentColumn());
    int toRow = row, toAt = at;
    if (!leave && row >= 0 && at >= 0 && rowCount() > 0) {
        toAt += next ? 1 : -1;
        if (toAt >= shown.size()) {
            toAt = 0;
            ++toRow;
        } else if (toAt < 0) {
            toAt = shown.size() - 1;
            --toRow;
        }
    }
    if (!leave && row >= 0 && at >= 0 && toRow >= 0 && toRow < rowCount()) {
        userMoveTo(toRow + 1, shown.at(toAt));
        // A window that keeps the cursor to some columns may move it back:
        // a Tab that went nowhere leaves the grid.
        const int nowRow = currentRow(), nowAt = shown.indexOf(currentColumn());
        const bool moved = next ? (nowRow > row || (nowRow == row && nowAt > at)) : (nowRow < row || (nowRow == row && nowAt < at));
        if (moved)
            return;
    }
    // Out of the grid, as any field is left: the focus goes on from the grid
    // itself, never from a cell editor inside it.
    if (QApplication::focusWidget() != this && isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    // Called by its class name because the grid's own override would lead back into tabFromCell
    // without end.
    QWidget::focusNextPrevChild(next);
}

bool EntryGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWidget*>(watched) || watched == this)
        return QTableWidget::eventFilter(watched, event);
    auto* editor = static_cast<QWidget*>(watched);
    auto* e = static_cast<QKeyEvent*>(event);
    int code = keyCode(e);
    const int row = CurrentRow();
    if (e == m_forwarded)
        return false;  // the key that opened the editor was raised already
    if (e->key() == Qt::Key_Escape) {
        // Escape drops what was typed in the cell, with no handler run on
        // it, then is the window's: a window that closes on it closes now.
        emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        if (!escapeToWindow(e))
            raiseKey(code);
        return true;
    }
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        // The typed text is kept, then Tab goes on as from the cell.
        emit itemDelegate()->commitData(editor);
        emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
        tabFromCell(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier), e->modifiers() & Qt::ControlModifier);
        return true;
    }
    if (code == 13) {
        // The commit comes before the close, since a closed editor no longer belongs to a cell the
        // view can store into. KeyPressed comes last, so its handler reads the new text from the
        // cell.
        emit itemDelegate()->commitData(editor);
        emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
        raiseKey(code);
        return true;
    }
    if (isTypedCharacter(code))
        ensureEntryRowAfter(row);
    // Returning true keeps a swallowed key from the editor, so its letter is not typed.
    if (!raiseKey(code))
        return true;
    if (e->key() == Qt::Key_F3) {
        // Without a commit the typed text is dropped and raises no CellEdited. This holds in the
        // entry row too, where deleteLine removes nothing.
        emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        deleteLine(CurrentRow());
        return true;
    }
    if (m_searchKey && e->key() == m_searchKey) {
        const auto it = m_editors.constFind(CurrentColumn());
        if (it != m_editors.cend() && it->kind == EditorSearchButton) {
            // Stored first, so that a search handler can read the typed text from the cell.
            emit itemDelegate()->commitData(editor);
            emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit SearchRequested();
            return true;
        }
    }
    return false;
}

} // namespace lab::ui
