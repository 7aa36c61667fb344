#pragma once

#include <QTableWidget>

namespace lab {

// The editable exam-list grid of the profile and instrument-order editors.
// Row 0 is the heading row and column 0 the row-number column; lines are
// rows 1 to Rows() - 1. Only the columns marked editable take typing.
class ExamListGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ExamListGrid(QWidget* parent = nullptr);

    int Rows() const { return rowCount() + 1; }
    void setRows(int rows);
    int Columns() const { return columnCount(); }
    void setColumns(int columns);
    void setColumnWidthTwips(int column, int twips);
    void setHeading(int column, const QString& text);
    void setColumnEditable(int column, bool editable);

    QString CellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    int CurrentRow() const { return currentRow() + 1; }
    void setCurrentRow(int row);
    int CurrentColumn() const { return currentColumn(); }
    void setCurrentColumn(int column);
    QString CurrentCellText() const { return CellText(CurrentRow(), CurrentColumn()); }
    void setCurrentCellText(const QString& text) { setCellText(CurrentRow(), CurrentColumn(), text); }
    // Removes a line; the lines below move up and the grid keeps its size.
    void DeleteRow(int row);
    // Empties every line.
    void Clear();

signals:
    void CellChanged();
    // Enter (also when it ends the typing in a cell) and F3.
    void KeyPressed(int key);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QList<bool> m_editable;
};

// The key handling of an exam list whose column 1 holds exam codes (names
// in 2) and column 3 specimen codes (names in 4): Enter looks the current
// cell up (exam search kind 1, specimen search kind 2; a specimen not found
// says "Invalid Specimen Code!"), F3 empties the current cell and removes
// its line.
void handleExamListKey(ExamListGrid* grid, int key, QWidget* parent);

// Writes each line's own number into column 0.
void renumberExamList(ExamListGrid* grid);

} // namespace lab
