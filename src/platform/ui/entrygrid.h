#pragma once

// The editable grid of the request-entry windows (ward, counter entry, cash
// assessment, late charges, credit memos and a few editors).
//
// Rows count as the windows count them: row 0 is the heading row (shown as
// the grid's header), rows 1 .. Rows() - 2 are the lines, and the last row is
// the empty entry row. When the user types into the entry row the grid
// appends the next entry row before it raises that row's events; windows
// never add rows.
//
// Events are raised by the user only: the program's cursor moves and writes
// are silent. A window keeps the numbers of its lines in a line model of its
// own and writes the cells only to show them; cells are never read back as
// numbers for money.
//
// Key codes of KeyPressed: a typed character gives its character code, Enter
// 13, Backspace 8, Tab 9, Escape 27; any other key its Qt::Key value (F3 is
// Qt::Key_F3), with Ctrl and Alt or-ed in. The handler may replace the code;
// 0 swallows the key.
//
// F3 deletes the cursor line (never the entry row) unless the window's
// KeyPressed handler took the key first by setting it to 0; LineDeleted then
// tells the window which line went.
//
// Escape is the window's before it is the grid's: a window that closes on
// Escape closes at once, from a cell or from an open cell editor (whose
// typed text Escape drops first). Only on a cell of a window that leaves the
// key alone does the grid act on it: the exit key moves the focus to the
// command button.

#include "platform/core/money.h"

#include <QSet>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>

class QAbstractButton;
class QToolButton;

namespace lab::ui {

class EntryGrid : public QTableWidget {
    Q_OBJECT
public:
    // Editor kinds of SetColumnEditor.
    static constexpr int EditorDropDown = 2;
    static constexpr int EditorSearchButton = 3;
    // Column formats of SetColumnFormat.
    static constexpr int FormatNumber = 4;     // right-aligned
    static constexpr int FormatAmount = 100;   // right-aligned; numbers shown as "1,234.50"

    explicit EntryGrid(QWidget* parent = nullptr);

    // --- size ---------------------------------------------------------
    int Rows() const { return rowCount() + 1; }
    // 1 empties the grid (no entry row), 2 leaves one empty entry row.
    void setRows(int rows);
    int ColumnCount() const { return columnCount(); }
    void setColumnCount(int columns);
    // Widths in twips from column 0 on; columns without a width keep theirs.
    void SetColumnWidths(const QList<int>& twips);
    // Headings of row 0 (also written through SetCellText(0, column, ...)).
    void SetHeadings(const QStringList& headings);
    void Relayout();

    // --- cursor (program moves raise no event) -------------------------
    int CurrentRow() const { return currentRow() + 1; }
    int CurrentColumn() const { return currentColumn(); }
    void setCurrentRow(int row);
    void setCurrentColumn(int column);
    void setCurrentCellRC(int row, int column);
    QString CurrentCellText() const { return Get_CellText(CurrentRow(), CurrentColumn()); }

    // --- cells ----------------------------------------------------------
    // "" for a blank cell or one outside the grid; row 0 answers the heading.
    QString Get_CellText(int row, int column) const;
    // A text, or a number (an integer as it is, a Money or decimal in the
    // column's format); raises no event.
    void SetCellText(int row, int column, const QVariant& value);
    // Sum of the cells' leading numbers (blank or non-numeric cells add 0),
    // to the cent.
    Money ColumnSum(int column, int firstRow, int lastRow) const;
    // The number at the start of a cell's text ("12.50 x" is 12.50); 0 for
    // blank or non-numeric text.
    static Money cellNumber(const QString& text);

    // --- editors, formats, locks ---------------------------------------
    // Kind 3 gives the column a search button, kind 2 a drop-down of the
    // list's lines (separated by CR LF). An editor set for a row serves its
    // column in every row.
    void SetColumnEditor(int row, int column, int kind, const QString& list = QString());
    void SetColumnFormat(int column, int code);
    void LockColumn(int column);
    void UnlockColumn(int column);
    bool isColumnLocked(int column) const { return m_locked.contains(column); }
    // The first column after the given one that is shown and not locked (a
    // cell the user can type in), -1 when none follows.
    int nextEditableColumn(int column) const;

    // --- set-up values that need no further counterpart ----------------
    void setEditedFlag(bool on) { m_editedFlag = on; }
    bool editedFlag() const { return m_editedFlag; }
    // The window's main command button; the exit key (27 by default) moves
    // the focus to it when the window does not take the key itself.
    void setCommandButton(QAbstractButton* button) { m_commandButton = button; }
    void setExitKey(int key) { m_exitKey = key; }
    // A key (Qt::Key value) that acts as the search button of a kind-3 cell.
    void setSearchKey(int key) { m_searchKey = key; }

    // The object name a cell's editor carries while it is open
    // ("<grid>_cell_<row>_<column>"), and that of the search button.
    QString cellObjectName(int row, int column) const;
    QToolButton* searchButton() const { return m_searchButton; }
    // A key the grid acts on itself while a cell is being edited, with the
    // typed text left out (F3 drops the line and what was typed in it).
    static bool handlesKeyInEditor(int key) { return key == Qt::Key_F3; }

    // --- what a user does (the tests drive the grid through these too) ---
    // Types text into a cell as the user would: refused on locked cells;
    // the entry row grows the grid first; raises CellEdited.
    bool userSetText(int row, int column, const QString& text);
    // Moves the cursor as the user would (raises CellChanged).
    void userMoveTo(int row, int column);
    // Presses a key on the cursor cell as the user would.
    void userKey(int key);

signals:
    void CellChanged();
    void SearchRequested();
    void CellEdited();
    void KeyPressed(int& key);
    void LineDeleted(int row);
    // A double click on a line's first column (the ward's request grid
    // delays the line with it).
    void RowCommand();
    void StateNotice();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab moves from cell to cell and, from the last cell (Shift+Tab from
    // the first), on to the window's next field; Ctrl+Tab (Ctrl+Shift+Tab)
    // leaves the grid from any cell, an open editor's text kept. The grid
    // never keeps the focus.
    bool focusNextPrevChild(bool next) override;

private:
    friend class EntryGridDelegate;
    struct Editor {
        int kind = 0;
        QStringList items;
    };
    class Silence;

    static int keyCode(const QKeyEvent* e);
    // Hands an Escape to the grid's window; true when the window took it.
    bool escapeToWindow(const QKeyEvent* e);
    QTableWidgetItem* itemAt(int row, int column, bool create);
    void ensureEntryRowAfter(int row);
    bool raiseKey(int& key);
    void deleteLine(int row);
    void paste();
    void placeSearchButton();
    void commitFromEditor(int row, int column, const QString& text);
    // One Tab: to the next (previous) shown cell, or out of the grid from
    // the last (first) one, or out at once when leave is set.
    void tabFromCell(bool next, bool leave);

    QSet<int> m_locked;
    QHash<int, Editor> m_editors;
    QHash<int, int> m_formats;
    int m_silent = 0;
    bool m_editedFlag = false;
    int m_exitKey = 27;
    int m_searchKey = 0;
    QAbstractButton* m_commandButton = nullptr;
    QToolButton* m_searchButton = nullptr;
    const QEvent* m_forwarded = nullptr;  // the key that opens an editor
};

} // namespace lab::ui
