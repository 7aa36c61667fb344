/*
 * Puts a grid whose row 0 is the heading on top of QTableWidget, whose own rows start at the first
 * line, so each access shifts the row by one. Cell texts pass through setCellText, which also
 * creates missing items, grows the grid and sets whether a cell takes typing. Columns must be set
 * before rows and headings, since both depend on the columns present. Enter and F3 leave the grid
 * as KeyPressed, and handleExamListKey turns such keys into code searches and line removal.
 */
#include "catalogue/examlistgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QKeyEvent>

namespace lab {

ExamListGrid::ExamListGrid(QWidget* parent) : QTableWidget(parent)
{
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { emit CellChanged(); });
    // Enter that ends the typing in a cell counts as Enter in that cell.
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
        // Qt's delegate gives this hint for Enter, while Tab and Escape carry others. It commits
        // the text before closing the editor, so a receiver of KeyPressed already reads what was
        // typed.
        if (hint == QAbstractItemDelegate::SubmitModelCache)
            emit KeyPressed(Qt::Key_Return);
    });
}

void ExamListGrid::setRows(int rows)
{
    const int old = rowCount();
    setRowCount(qMax(0, rows - 1));
    for (int r = old; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            setCellText(r + 1, c, QString());
}

void ExamListGrid::setColumns(int columns)
{
    setColumnCount(columns);
    m_editable.resize(columns);
    // Blank labels keep Qt from showing column numbers, but they also wipe headings set earlier.
    setHorizontalHeaderLabels(QStringList(QList<QString>(columns)));
}

void ExamListGrid::setColumnWidthTwips(int column, int twips)
{
    if (twips <= 0)
        setColumnHidden(column, true);
    else
        setColumnWidth(column, ui::twips(twips));
}

void ExamListGrid::setHeading(int column, const QString& text)
{
    auto* item = horizontalHeaderItem(column);
    if (!item) {
        item = new QTableWidgetItem;
        setHorizontalHeaderItem(column, item);
    }
    item->setText(text);
}

void ExamListGrid::setColumnEditable(int column, bool editable)
{
    if (column >= 0 && column < m_editable.size())
        m_editable[column] = editable;
    // The flags are set only in setCellText, so each cell is given its own text again to pick up
    // the change.
    for (int r = 1; r < Rows(); ++r)
        setCellText(r, column, CellText(r, column));
}

QString ExamListGrid::CellText(int row, int column) const
{
    if (row == 0) {
        const auto* h = horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const auto* i = item(row - 1, column);
    return i ? i->text() : QString();
}

void ExamListGrid::setCellText(int row, int column, const QString& text)
{
    if (row == 0) {
        setHeading(column, text);
        return;
    }
    // Writing below the last line grows the grid: with Rows() at 5, a write to row 7 calls
    // setRows(8), which makes 7 lines.
    if (row >= Rows())
        setRows(row + 1);
    auto* i = item(row - 1, column);
    if (!i) {
        i = new QTableWidgetItem;
        setItem(row - 1, column, i);
    }
    i->setText(text);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable.value(column))
        f |= Qt::ItemIsEditable;
    i->setFlags(f);
}

void ExamListGrid::setCurrentRow(int row)
{
    // Without a current cell Qt answers -1, and the first column is taken.
    setCurrentCell(row - 1, qMax(0, currentColumn()));
}

void ExamListGrid::setCurrentColumn(int column)
{
    setCurrentCell(qMax(0, currentRow()), column);
}

void ExamListGrid::DeleteRow(int row)
{
    if (row < 1 || row >= Rows())
        return;
    const int rows = Rows();
    removeRow(row - 1);
    setRows(rows);
}

void ExamListGrid::Clear()
{
    // Column 0 is emptied too, so the line numbers must be written again; headings and the number
    // of lines stay.
    for (int r = 1; r < Rows(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            setCellText(r, c, QString());
}

void ExamListGrid::keyPressEvent(QKeyEvent* e)
{
    if (state() != QAbstractItemView::EditingState && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_F3)) {
        emit KeyPressed(e->key() == Qt::Key_F3 ? Qt::Key_F3 : Qt::Key_Return);
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void handleExamListKey(ExamListGrid* grid, int key, QWidget* parent)
{
    const int row = grid->CurrentRow();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (grid->CurrentColumn() == 1) {
            db::Recordset picked = ShowCodeSearch(1, grid->CurrentCellText(), QStringLiteral("C"));
            // The outcome of the search is read from the shared modMain().CodeFound, not from the
            // recordset. When nothing was picked, the typed text stays and column 2 keeps its old
            // name.
            if (modMain().CodeFound) {
                modMain().CodeSearchResult = picked;
                grid->setCellText(row, 1, picked.first().text(QStringLiteral("LabExamID")));
                grid->setCellText(row, 2, picked.first().text(QStringLiteral("LabExam")));
            }
        } else if (grid->CurrentColumn() == 3) {
            db::Recordset picked = ShowCodeSearch(2, grid->CurrentCellText(), QStringLiteral("A"));
            if (modMain().CodeFound) {
                modMain().CodeSearchResult = picked;
                grid->setCellText(row, 3, picked.first().text(QStringLiteral("SpecimenID")));
                grid->setCellText(row, 4, picked.first().text(QStringLiteral("Specimen")));
            } else {
                ui::message(QStringLiteral("Invalid Specimen Code!"), QStringLiteral("Invalid Code"), ui::Icon::Critical, parent);
            }
        }
    } else if (key == Qt::Key_F3) {
        grid->setCurrentCellText(QString());
        grid->DeleteRow(row);
    }
}

void renumberExamList(ExamListGrid* grid)
{
    for (int r = 1; r < grid->Rows(); ++r)
        grid->setCellText(r, 0, QString::number(r));
}

} // namespace lab
