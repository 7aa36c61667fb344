#pragma once

// The editable grid of the result-format and normal-value editors. Row 0
// holds the column headings (shown as the grid's header), value rows start
// at 1, columns count from 0, widths are in twips.

#include <QTableWidget>

namespace lab::ui {

class ReferenceValueGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ReferenceValueGrid(QWidget* parent = nullptr);

    // Every cell (headings included) empty afterwards; the shape stays.
    void ClearGrid();

    int ColumnCount() const { return columnCount(); }
    void setColumnCount(int columns);
    // Rows, the heading row included; one higher adds an empty last row.
    int RowCount() const { return rowCount() + 1; }
    void setRowCount(int rows);

    // The text of a cell; row 0 is the heading of the column.
    QString CellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);

    // The column's width in twips; 0 hides the column.
    void setColumnWidth(int column, int twipsWidth);
    // With true the user cannot edit the column's cells.
    void LockColumn(int column, bool locked);
    bool isColumnLocked(int column) const { return m_locked.value(column, false); }

    // The cell of the edit cursor (row counted with the heading row).
    int CurrentRow() const { return currentRow() + 1; }
    int CurrentColumn() const { return currentColumn(); }
    void setCurrentRow(int row);
    void setCurrentColumn(int column);

    // The text of the current cell.
    QString Text() const;
    void setText(const QString& text);

signals:
    // A key pressed in a cell: the handler may set keyCode to 0 to drop it.
    // Enter arrives as 13.
    void KeyPressed(int& keyCode, int shift);
    // After the user finished editing a cell and its content changed.
    void ContentChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTableWidgetItem* cell(int row, int column);
    void applyLock(QTableWidgetItem* item, int column) const;

    QHash<int, bool> m_locked;
    int m_programmatic = 0;
};

} // namespace lab::ui
