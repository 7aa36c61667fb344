/*
 * Runs the dialog for an exam's normal values by age, with a list of the stored rows above and an
 * entry grid below. Enter in the exam box picks an exam; its code goes to m_listedExam and its
 * rows to m_listed and the list. Add prepares an empty entry row and Edit copies the chosen list
 * row into the grid, while the Adding flag decides whether the grid grows during typing. Save
 * checks and stores the grid's rows under m_listedExam, then lists the exam anew and returns to
 * adding.
 */
#include "formats/frmbuildagevalues.h"
#include "catalogue/formhelpers.h"
#include "formats/agevalues.h"
#include "formats/editorwindow.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "platform/ui/referencevaluegrid.h"
#include "session/codesearch.h"
#include "session/formutils.h"
#include "session/modmain.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

using namespace formats;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }


// The list's widths by column; column 0 is the row selector, columns 13 to
// 15 keep the grid's default.
const int kListWidths[] = {100, 1000, 0, 2000, 1100, 1100, 1500, 1100, 900, 900, 800, 800, 800};

// The columns of an exam's age rows, as the list shows them.
const QStringList& listColumns()
{
    static const QStringList c{L("AgeCode"), L("ExamID"), L("Age"), L("MinValue"), L("MaxValue"), L("RangeValue"), L("Unit"),
                               L("ConvMinValue"), L("ConvMaxValue"), L("ConvRangeValue"), L("ConvFactor"), L("ConvUnit"),
                               L("Operator"), L("Status"), L("SortOrder")};
    return c;
}

} // namespace

// textEdited fires for typing and not for setText, so filling the exam box from code does not
// clear m_listedExam. Edit is enabled by showList once rows are listed, and Save by a change in
// the entry grid.
frmBuildAgeValues::frmBuildAgeValues(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmBuildAgeValues"));
    setWindowTitle(L("Normal Values by Age"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Build Age Normal Values"));
    layout->addWidget(lblHeader);

    auto* top = new QGridLayout;
    txtExamID = named(new QLineEdit(this), "txtExamID");
    txtExam = named(new QLineEdit(this), "txtExam");
    txtExam->setReadOnly(true);
    txtAgeGroupID = named(new QLineEdit(this), "txtAgeGroupID");
    txtAgeGroup = named(new QLineEdit(this), "txtAgeGroup");
    txtAgeGroup->setReadOnly(true);
    txtExamID->setMaximumWidth(ui::twips(1500));
    txtAgeGroupID->setMaximumWidth(ui::twips(1500));
    top->addWidget(new QLabel(L("Search Exam"), this), 0, 0);
    top->addWidget(txtExamID, 0, 1);
    top->addWidget(txtExam, 0, 2);
    top->addWidget(new QLabel(L("Add Age Group"), this), 1, 0);
    top->addWidget(txtAgeGroupID, 1, 1);
    top->addWidget(txtAgeGroup, 1, 2);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);
    catalogue::onEnter(txtExamID, [this] { txtExamID_KeyPress(); });
    catalogue::onEnter(txtAgeGroupID, [this] { txtAgeGroupID_KeyPress(); });
    // A code typed over the listed exam is no exam until Enter finds it:
    // the rows are never saved under a code that was not listed.
    connect(txtExamID, &QLineEdit::textEdited, this, [this](const QString&) { m_listedExam.clear(); });

    grdFormats = listGrid(this, "grdFormats", 16);
    layout->addWidget(grdFormats, 1);
    connect(grdFormats, &QTableWidget::cellDoubleClicked, this, [this](int, int) { grdFormats_DblClick(); });

    grdEntry = named(new ui::ReferenceValueGrid(this), "grdEntry");
    layout->addWidget(grdEntry, 1);
    connect(grdEntry, &ui::ReferenceValueGrid::KeyPressed, this, [this](int& key, int) { grdEntry_KeyPressed(key); });
    connect(grdEntry, &ui::ReferenceValueGrid::ContentChanged, this, [this] { cmdSave->setEnabled(true); });

    auto* buttons = new QHBoxLayout;
    cmdAddR = commandButton(this, "cmdAddR", "&Add");
    cmdCancel = commandButton(this, "cmdCancel", "&Cancel");
    cmdEdit = commandButton(this, "cmdEdit", "&Edit");
    cmdSave = commandButton(this, "cmdSave", "&Save");
    cmdExit = commandButton(this, "cmdExit", "E&xit");
    for (QPushButton* b : {cmdAddR, cmdCancel, cmdEdit, cmdSave})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(false);
    connect(cmdAddR, &QPushButton::clicked, this, &frmBuildAgeValues::cmdAddR_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildAgeValues::cmdCancel_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildAgeValues::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildAgeValues::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmBuildAgeValues::cmdExit_Click);

    new ApostropheGuard(this);
    EmbossHeader(this);
    // The edit grid's own shape until the first Add.
    SetAgeColumns();
    SetListColumns();
    resize(1300, 680);
}

// Empties the records together with the grid, since LoadAgeRow takes its row from m_listed: stale
// records would load rows no longer shown.
void frmBuildAgeValues::clearList()
{
    m_listed = db::Recordset();
    grdFormats->clearContents();
    grdFormats->setRowCount(0);
}

void frmBuildAgeValues::txtExamID_KeyPress()
{
    clearList();
    ListAgeValues(txtExamID->text());
}

void frmBuildAgeValues::ListAgeValues(const QString& searchText)
{
    const QString exam = pickExamInto(txtExamID, txtExam, searchText);
    if (exam.isEmpty())
        return;
    // Set before the rows are read, so that an exam without rows can still get its first ones. The
    // save uses this code and not the text box.
    m_listedExam = exam;
    showList(m_listedExam);
}

void frmBuildAgeValues::showList(const QString& examCode)
{
    clearList();
    db::Recordset rs;
    try {
        rs = listAgeValues(*modMain().Connection, examCode);
    } catch (const db::DbError& e) {
        showEditorError(e, this);
        return;
    }
    if (rs.isEmpty())
        return;
    m_listed = rs;
    grdFormats->setRowCount(rs.rowCount());
    // Record column c goes to grid column c + 1, because column 0 is the row selector. The limit
    // of 15 fits the grid's 16 columns.
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount() && c < 15; ++c)
            grdFormats->setItem(r, c + 1, new QTableWidgetItem(rs.row(r).text(c)));
    SetListColumns();
    grdFormats->setCurrentCell(0, 1);
    cmdEdit->setEnabled(true);
}

void frmBuildAgeValues::SetListColumns()
{
    QStringList headings{QString()};
    headings << ui::plainHeadings(listColumns());
    grdFormats->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < int(std::size(kListWidths)); ++c) {
        grdFormats->setColumnHidden(c, kListWidths[c] == 0);
        if (kListWidths[c] > 0)
            grdFormats->setColumnWidth(c, ui::twips(kListWidths[c]));
    }
    ui::fitColumns(grdFormats);
}

// Starts the entry grid over, for a new entry as well as before loading a stored row. Row 0 takes
// the headings, which leaves rows 1 and 2 for entry.
void frmBuildAgeValues::SetAgeColumns()
{
    grdEntry->ClearGrid();
    grdEntry->setColumnCount(kAgeEntryColumns);
    grdEntry->setRowCount(3);
    for (int c = 0; c < kAgeEntryColumns; ++c) {
        grdEntry->setCellText(0, c, ageEntryHeadings().at(c));
        grdEntry->setColumnWidth(c, ageEntryWidths().at(c));
    }
    grdEntry->LockColumn(0, true);
    ui::fitColumns(grdEntry);
}

void frmBuildAgeValues::ClearAgeEntry()
{
    txtAgeGroupID->clear();
    txtAgeGroup->clear();
    SetAgeColumns();
}

// Adding must be true before typing begins, as grdEntry_KeyPressed extends the grid only then. The
// list and m_listedExam stay, so further rows go to the same exam.
void frmBuildAgeValues::cmdAddR_Click()
{
    Adding = true;
    ClearAgeEntry();
    grdEntry->setCellText(1, 0, L("0"));
    grdEntry->setCurrentRow(1);
    grdEntry->setCurrentColumn(1);
}

void frmBuildAgeValues::cmdCancel_Click() { cmdAddR_Click(); }

void frmBuildAgeValues::cmdEdit_Click()
{
    Adding = false;
    // currentRow counts from 0 and is -1 without a current cell, so the third row is passed as 3
    // and no row as 0, which LoadAgeRow turns away.
    LoadAgeRow(grdFormats->currentRow() + 1);
}

void frmBuildAgeValues::grdFormats_DblClick() { cmdEdit_Click(); }

// listRow counts from 1. The entry grid is reset before the range check, so a row out of range
// leaves it empty rather than with the former values.
void frmBuildAgeValues::LoadAgeRow(int listRow)
{
    SetAgeColumns();
    if (listRow < 1 || listRow > m_listed.rowCount())
        return;
    const QStringList cells = ageEntryFromListRow(m_listed.row(listRow - 1));
    for (int c = 0; c < cells.size(); ++c)
        grdEntry->setCellText(1, c, cells.at(c));
    ui::fitColumns(grdEntry);
}

void frmBuildAgeValues::txtAgeGroupID_KeyPress() { IsAgeCodeBuilt(txtExamID->text()); }

// Search kind 10 takes the exam code as its search text and the typed group as the text that
// narrows it. The check against the list runs even when nothing was picked, using the code as
// typed.
void frmBuildAgeValues::IsAgeCodeBuilt(const QString& examCode)
{
    const db::Recordset picked = ShowCodeSearch(10, examCode, txtAgeGroupID->text());
    modMain().CodeSearchResult = picked;
    if (modMain().CodeFound) {
        txtAgeGroupID->setText(picked.first().text(L("AgeCode")));
        txtAgeGroup->setText(picked.first().text(L("Age")));
    }
    const QString code = txtAgeGroupID->text().trimmed();
    // A code already listed is opened for change instead of being entered again. r counts from 1,
    // as LoadAgeRow expects, hence the r - 1 for the record.
    for (int r = 1; r <= m_listed.rowCount(); ++r)
        if (m_listed.row(r - 1).text(L("AgeCode")).trimmed() == code) {
            ui::message(L("Age Code is already built under the selected exam. "), QString(), ui::Icon::Information, this);
            LoadAgeRow(r);
        }
}

// Acts on key code 13 while adding; the 13 further down is a column index. With 3 rows, the key in
// row 2 adds a fourth, and from column 13 the cursor then moves to row 3, column 0. The move goes
// to the last row, not to the next one.
void frmBuildAgeValues::grdEntry_KeyPressed(int& keyCode)
{
    if (!Adding || keyCode != 13)
        return;
    if (grdEntry->CurrentRow() == grdEntry->RowCount() - 1)
        grdEntry->setRowCount(grdEntry->RowCount() + 1);
    if (grdEntry->CurrentColumn() == 13) {
        grdEntry->setCurrentRow(grdEntry->RowCount() - 1);
        grdEntry->setCurrentColumn(0);
    }
}

// Row 0 holds the headings and is left out. Blank rows are included, so ageSaveProblem and
// saveAgeValues receive them too.
QList<QStringList> frmBuildAgeValues::entryRows() const
{
    QList<QStringList> rows;
    for (int r = 1; r < grdEntry->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < kAgeEntryColumns; ++c)
            cells << grdEntry->CellText(r, c);
        rows << cells;
    }
    return rows;
}

bool frmBuildAgeValues::SaveAgeNormalValues()
{
    return runEditorSave(this, [this] { saveAgeValues(*modMain().Connection, m_listedExam, entryRows()); });
}

void frmBuildAgeValues::cmdSave_Click()
{
    if (!ui::ask(L("Proceed saving item(s)?"), QString(), true, this, ui::Icon::Information))
        return;
    // A refused save writes nothing and keeps the grid as typed.
    const QString problem = ageSaveProblem(m_listedExam, entryRows());
    if (!problem.isEmpty()) {
        ui::message(problem, QString(), ui::Icon::Information, this);
        return;
    }
    // Keeps a second save or a reset of the grid from being clicked until this save has returned.
    for (QPushButton* b : {cmdAddR, cmdCancel, cmdEdit, cmdSave})
        b->setEnabled(false);
    const bool saved = SaveAgeNormalValues();
    for (QPushButton* b : {cmdAddR, cmdCancel, cmdSave})
        b->setEnabled(true);
    // Edit needs a listed row. When the exam had none before this save, it is showList below that
    // enables the button.
    cmdEdit->setEnabled(!m_listed.isEmpty());
    if (!saved)
        return;  // the typed rows stay for another try
    ui::message(L("Age Normal Value successfully saved!"), L("Message"), ui::Icon::Information, this);
    // Reads the stored rows back, so the list and m_listed match the database before cmdAddR_Click
    // resets the entry grid for the next row.
    showList(m_listedExam);
    grdFormats->setFocus();
    cmdAddR_Click();
}

void frmBuildAgeValues::cmdExit_Click() { reject(); }

} // namespace lab
