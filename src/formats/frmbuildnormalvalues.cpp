/*
 * Lists the age-dependent normal values of one exam and edits them one at a time. Enter in the
 * exam box finds the exam, showList loads its values into m_listed and the upper grid, and
 * grdFormats_Click copies the current row into row 1 of the entry grid. Add or Edit opens the
 * entry frame and sets m_adding, which SaveNormalValue passes on with the cells of that row.
 * m_listedExam names the exam that a save belongs to; typing in the exam box clears it. After a
 * successful save the list is loaded again.
 */
#include "formats/frmbuildnormalvalues.h"
#include "catalogue/formhelpers.h"
#include "formats/agevalues.h"
#include "formats/editorsave.h"
#include "formats/editorwindow.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "platform/ui/referencevaluegrid.h"
#include "session/codesearch.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "suite/components.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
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


// The list's widths by column (-1 keeps the default; 0 hides).
const int kListWidths[] = {700, -1, 2500, 1500, 1500, 0, 2000, 500};

} // namespace

frmBuildNormalValues::frmBuildNormalValues(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmBuildNormalValues"));
    setWindowTitle(L("Normal Values"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Build Laboratory Normal Values"));
    layout->addWidget(lblHeader);

    auto* top = new QGridLayout;
    txtExamID = named(new QLineEdit(this), "txtExamID");
    txtExamID->setMaximumWidth(ui::twips(1500));
    txtExam = named(new QLineEdit(this), "txtExam");
    txtExam->setReadOnly(true);
    top->addWidget(new QLabel(L("Search Exam"), this), 0, 0);
    top->addWidget(txtExamID, 0, 1);
    top->addWidget(txtExam, 0, 2);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);
    catalogue::onEnter(txtExamID, [this] { txtExamID_KeyDown(); });
    // textChanged also fires when code sets the text, so a newly found exam blanks the old values
    // before showList fills in the new ones. Both grids are created further down, so the exam box
    // must not be given text before they exist.
    connect(txtExamID, &QLineEdit::textChanged, this, [this](const QString&) {
        SetEntryColumns();
        grdFormats->clearContents();
    });
    // Kept apart from the handler above because textEdited fires only for typing: text set by code
    // must not drop the listed exam.
    connect(txtExamID, &QLineEdit::textEdited, this, [this](const QString&) { m_listedExam.clear(); });

    grdFormats = listGrid(this, "grdFormats", 8);
    layout->addWidget(grdFormats, 1);
    connect(grdFormats, &QTableWidget::cellClicked, this, [this](int, int) { grdFormats_Click(); });
    // Follows moves made with the keyboard, which emit no cellClicked. Moves within one row are
    // skipped, and so is row -1, which means that no cell is current.
    connect(grdFormats, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous && row >= 0)
            grdFormats_Click();
    });

    fraEntry = named(new QGroupBox(this), "fraEntry");
    auto* entry = new QGridLayout(fraEntry);
    txtCode = named(new QLineEdit(fraEntry), "txtCode");
    txtCode->setReadOnly(true);
    txtCode->setMaximumWidth(ui::twips(1000));
    chkStatus = named(new QCheckBox(L("Active"), fraEntry), "chkStatus");
    grdEntry = named(new ui::ReferenceValueGrid(fraEntry), "grdEntry");
    grdEntry->setMaximumHeight(ui::twips(1200));
    entry->addWidget(new QLabel(L("Code"), fraEntry), 0, 0);
    entry->addWidget(txtCode, 0, 1);
    entry->addWidget(chkStatus, 0, 2);
    entry->setColumnStretch(3, 1);
    entry->addWidget(grdEntry, 1, 0, 1, 4);
    layout->addWidget(fraEntry);

    auto* buttons = new QHBoxLayout;
    cmdAdd = commandButton(this, "cmdAdd", "&Add");
    cmdEdit = commandButton(this, "cmdEdit", "&Edit");
    cmdSave = commandButton(this, "cmdSave", "&Save");
    cmdExit = commandButton(this, "cmdExit", "E&xit");
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdSave})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBuildNormalValues::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildNormalValues::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildNormalValues::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmBuildNormalValues::cmdExit_Click);

    new ApostropheGuard(this);
    EmbossHeader(this);
    grdEntry->setColumnCount(8);
    // Row 0 holds the headings and row 1 the single value being edited.
    grdEntry->setRowCount(2);
    SetEntryColumns();
    cmdSave->setEnabled(false);
    fraEntry->setEnabled(false);
    resize(1000, 600);
}

// Resets the entry grid to headings over an empty row and unticks the status, so a value begun
// with Add is inactive until the box is ticked. The headings are ordinary cells and are therefore
// written after ClearGrid. Columns 0, 1, 5 and 7 get no width.
void frmBuildNormalValues::SetEntryColumns()
{
    grdEntry->ClearGrid();
    chkStatus->setChecked(false);
    grdEntry->setColumnCount(8);
    grdEntry->setCellText(0, 2, L("Age"));
    grdEntry->setCellText(0, 3, L("Minimum Value"));
    grdEntry->setCellText(0, 4, L("Maximum Value"));
    grdEntry->setCellText(0, 6, L("Unit"));
    for (int c : {0, 1, 5}) {
        grdEntry->setColumnWidth(c, 0);
        grdEntry->LockColumn(c, true);
    }
    for (int c : {2, 3, 4})
        grdEntry->setColumnWidth(c, 2000);
    grdEntry->setColumnWidth(7, 0);
    ui::fitColumns(grdEntry);
}

void frmBuildNormalValues::NewAgeCode()
{
    try {
        // If the query throws, setText is not reached and the box keeps its earlier code.
        txtCode->setText(nextAgeCode(*modMain().Connection));
    } catch (const db::DbError& e) {
        showEditorError(e, this);
    }
}

void frmBuildNormalValues::txtExamID_KeyDown() { ListNormalValues(txtExamID->text()); }

void frmBuildNormalValues::ListNormalValues(const QString& text)
{
    const QString exam = pickExamInto(txtExamID, txtExam, text);
    if (exam.isEmpty())
        return;
    // Set only after pickExamInto has returned an exam; a search without a result leaves both the
    // list and this code alone.
    m_listedExam = exam;
    showList(m_listedExam);
}

void frmBuildNormalValues::showList(const QString& examCode)
{
    db::Recordset rs;
    try {
        rs = listAgeValues(*modMain().Connection, examCode);
    } catch (const db::DbError& e) {
        showEditorError(e, this);
        return;
    }
    // The grid's rows and m_listed must match one to one, because grdFormats_Click uses the grid's
    // row number as an index into m_listed. A failed query returns above and changes neither.
    m_listed = rs;
    // Keeps currentCellChanged quiet until the function ends; otherwise resizing or selecting
    // could run grdFormats_Click on a half-filled grid. That is why it is called directly at the
    // end.
    QSignalBlocker block(grdFormats);
    grdFormats->clearContents();
    grdFormats->setColumnCount(rs.columnCount());
    grdFormats->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
    grdFormats->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c)
            grdFormats->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
    // Stops at the shorter of the two: a result of ten columns gets eight settings, one of six
    // gets six.
    for (int c = 0; c < int(std::size(kListWidths)) && c < grdFormats->columnCount(); ++c) {
        grdFormats->setColumnHidden(c, kListWidths[c] == 0);
        if (kListWidths[c] > 0)
            grdFormats->setColumnWidth(c, ui::twips(kListWidths[c]));
    }
    ui::fitColumns(grdFormats);
    if (rs.isEmpty())
        return;
    grdFormats->setCurrentCell(0, 0);
    grdFormats->selectRow(0);
    grdFormats_Click();
}

void frmBuildNormalValues::grdFormats_Click()
{
    const int row = grdFormats->currentRow();
    if (row < 0 || row >= m_listed.rowCount())
        return;
    const db::Row r = m_listed.row(row);
    txtCode->setText(r.text(0));
    // List and entry grid share column positions 2 to 6: the minimum value, for example, is column
    // 3 in both. Column 5 is copied too, though it has no width and SaveNormalValue does not read
    // it.
    for (int c = 2; c <= 6; ++c)
        grdEntry->setCellText(1, c, r.text(c));
    // The rows carry their status by name: position 7 holds a conventional
    // value.
    chkStatus->setChecked(statusTicked(r.text(L("Status"))));
    ui::fitColumns(grdEntry);
}

void frmBuildNormalValues::cmdAdd_Click()
{
    cmdSave->setEnabled(true);
    // While a value is open, Edit is disabled and Add hidden, so m_adding cannot be switched
    // before the save.
    cmdEdit->setEnabled(false);
    cmdAdd->hide();
    SetEntryColumns();
    NewAgeCode();
    m_adding = true;
    fraEntry->setEnabled(true);
    if (grdEntry->isVisible())
        grdEntry->setFocus();
}

// Opens the row already in the entry grid. Unlike Add it clears nothing and takes no new code.
void frmBuildNormalValues::cmdEdit_Click()
{
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdAdd->hide();
    m_adding = false;
    fraEntry->setEnabled(true);
    if (grdEntry->isVisible())
        grdEntry->setFocus();
}

// Builds the record from row 1 and returns whether the save worked. The exam comes from
// m_listedExam, not from the box. The code that the save returns is written to txtCode; if the
// save throws, the box is left as it was.
bool frmBuildNormalValues::SaveNormalValue()
{
    SingleNormalValue v;
    v.code = txtCode->text();
    v.examCode = m_listedExam;
    v.age = grdEntry->CellText(1, 2);
    v.minValue = grdEntry->CellText(1, 3);
    v.maxValue = grdEntry->CellText(1, 4);
    v.unit = grdEntry->CellText(1, 6);
    v.active = chkStatus->isChecked();
    const QString employee = signedInEmployee();
    return runEditorSave(this, [&] { txtCode->setText(saveSingleNormalValue(*modMain().Connection, v, m_adding, employee)); });
}

void frmBuildNormalValues::cmdSave_Click()
{
    const QString problem = ageSaveProblem(m_listedExam, {{QString(), grdEntry->CellText(1, 2)}});
    if (!problem.isEmpty()) {
        ui::message(problem, QString(), ui::Icon::Information, this);
        return;
    }
    // The buttons go back to their resting state before the save and are reversed if it fails.
    // m_adding is reset only after success, so a second try at a new value is still an add.
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
    cmdAdd->show();
    if (!SaveNormalValue()) {
        // Still editing what was typed.
        cmdSave->setEnabled(true);
        cmdEdit->setEnabled(false);
        cmdAdd->hide();
        return;
    }
    m_adding = false;
    ui::message(L("Normal Value successfully saved!"), L("Message"), ui::Icon::Information, this);
    // Reloading makes the first row current, so the entry grid then shows that row and not
    // necessarily the one just saved.
    showList(m_listedExam);
    grdFormats->setFocus();
}

void frmBuildNormalValues::cmdExit_Click() { reject(); }

} // namespace lab
