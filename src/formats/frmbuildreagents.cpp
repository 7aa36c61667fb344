/*
 * Edits which inventory items an exam uses on each machine or procedure. Enter in the exam box
 * finds the exam and lists its machines; choosing a machine fills its boxes, and LoadExamReagents
 * then loads the items stored for that exam and machine. Two edits are kept apart: the machine
 * buttons save the machine's own record, with MachineEditMode telling a new one from a changed
 * one, while Edit and Save below handle the item grid. The exam and machine codes are read from
 * their boxes at each step, so the boxes must be set before the items are loaded or saved.
 */
#include "formats/frmbuildreagents.h"
#include "catalogue/formhelpers.h"
#include "formats/editorsave.h"
#include "formats/editorwindow.h"
#include "formats/examitems.h"
#include "formats/reagents.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"
#include "suite/components.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

using namespace formats;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
// Given to both the supplies list and SearchDrug, so that an item picked from the list is looked
// up in the same location.
const QString kLocation = QStringLiteral("214");
// Last of the item grid's eight columns, counted from 0. Clearing, loading and saving all use it,
// and it has to agree with the headings in SetItemColumns.
constexpr int kWastageColumn = 7;
} // namespace

frmBuildReagents::frmBuildReagents(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmBuildReagents"));
    setWindowTitle(L("Build File"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Laboratory Exam Reagents"));
    layout->addWidget(lblHeader);

    addExamRow(this, layout, L("Exam"), txtExamID, txtExam);
    // Has to follow addExamRow, which creates the box and sets the pointer used here.
    catalogue::onEnter(txtExamID, [this] { txtExamID_KeyPress(); });

    auto* top = new QHBoxLayout;
    fraMachineList = named(new QGroupBox(L(" Machine/Procedure Used"), this), "fraMachineList");
    auto* ml = new QVBoxLayout(fraMachineList);
    grdFormats = listGrid(fraMachineList, "grdFormats", 3);
    ml->addWidget(grdFormats);
    top->addWidget(fraMachineList, 1);
    connect(grdFormats, &QTableWidget::cellClicked, this, [this](int, int) { grdFormats_Click(); });

    fraMachineCodes = named(new QGroupBox(L("Machine Codes"), this), "fraMachineCodes");
    auto* mc = new QGridLayout(fraMachineCodes);
    txtID = named(new QLineEdit(fraMachineCodes), "txtID");
    cmdSearchExam = commandButton(fraMachineCodes, "cmdSearchExam", "...");
    txtMachineDesc = named(new QLineEdit(fraMachineCodes), "txtMachineDesc");
    cboClassification = named(new QComboBox(fraMachineCodes), "cboClassification");
    // The position in this list is what gets stored: "0" is Manual, "1" Semi - Auto, "2"
    // Automated. Changing the order would change the meaning of machines already saved.
    cboClassification->addItems({L("Manual"), L("Semi - Auto"), L("Automated")});
    cboClassification->setCurrentIndex(-1);
    CmdAddM = commandButton(fraMachineCodes, "CmdAddM", "Add");
    cmdEditM = commandButton(fraMachineCodes, "cmdEditM", "E&dit");
    CmdSaveM = commandButton(fraMachineCodes, "CmdSaveM", "Save");
    CmdCancelM = commandButton(fraMachineCodes, "CmdCancelM", "Cancel");
    mc->addWidget(new QLabel(L("Code"), fraMachineCodes), 0, 0);
    mc->addWidget(txtID, 0, 1);
    mc->addWidget(cmdSearchExam, 0, 2);
    mc->addWidget(new QLabel(L("Description"), fraMachineCodes), 1, 0);
    mc->addWidget(txtMachineDesc, 1, 1, 1, 3);
    mc->addWidget(new QLabel(L("Classification"), fraMachineCodes), 2, 0);
    mc->addWidget(cboClassification, 2, 1);
    auto* mb = new QHBoxLayout;
    for (QPushButton* b : {CmdAddM, cmdEditM, CmdSaveM, CmdCancelM})
        mb->addWidget(b);
    mc->addLayout(mb, 3, 0, 1, 4);
    top->addWidget(fraMachineCodes, 1);
    layout->addLayout(top, 1);
    catalogue::onEnter(txtID, [this] {
        txtID->clear();  // every key in the box empties it first
        SearchMachine();
    });
    // Unlike Enter in the code box, the button leaves the text in place, so SearchMachine starts
    // from what was typed.
    connect(cmdSearchExam, &QPushButton::clicked, this, &frmBuildReagents::SearchMachine);
    connect(CmdAddM, &QPushButton::clicked, this, &frmBuildReagents::CmdAddM_Click);
    connect(cmdEditM, &QPushButton::clicked, this, &frmBuildReagents::cmdEditM_Click);
    connect(CmdSaveM, &QPushButton::clicked, this, &frmBuildReagents::CmdSaveM_Click);
    connect(CmdCancelM, &QPushButton::clicked, this, &frmBuildReagents::CmdCancelM_Click);

    fmeReagents = named(new QGroupBox(L("Item Entry"), this), "fmeReagents");
    auto* il = new QGridLayout(fmeReagents);
    LblMachine = named(new QLabel(fmeReagents), "LblMachine");
    chkActive = named(new QCheckBox(L("Active"), fmeReagents), "chkActive");
    grdReagent = named(new ui::EntryGrid(fmeReagents), "grdReagent");
    il->addWidget(LblMachine, 0, 0);
    il->addWidget(chkActive, 0, 1);
    il->addWidget(new QLabel(L("F3 - To delete item"), fmeReagents), 0, 2);
    il->addWidget(grdReagent, 1, 0, 1, 3);
    il->setColumnStretch(0, 1);
    layout->addWidget(fmeReagents, 2);
    connect(grdReagent, &ui::EntryGrid::KeyPressed, this, &frmBuildReagents::grdReagent_KeyPressed);

    auto* buttons = new QHBoxLayout;
    cmdEdit = commandButton(this, "cmdEdit", "&Edit");
    cmdSave = commandButton(this, "cmdSave", "&Save");
    cmdClose = commandButton(this, "cmdClose", "&Close");
    buttons->addStretch(1);
    for (QPushButton* b : {cmdEdit, cmdSave, cmdClose})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildReagents::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildReagents::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    new ApostropheGuard(this);
    resize(ui::twips(15500), ui::twips(10000));

    // One heading row and one empty entry row. It must be set before SetItemColumns, which sizes
    // the grid from it.
    m_rows = 2;
    SetMachineColumns();
    SetItemColumns();
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(false);
    CmdSaveM->setEnabled(false);
    fmeReagents->setEnabled(false);
    // Both machine frames stay closed until ListMachines opens them, after Enter in the exam box.
    fraMachineList->setEnabled(false);
    fraMachineCodes->setEnabled(false);
}

// Applies the layout for the current m_rows, so callers set m_rows first. It does not empty the
// item cells; LoadExamReagents does that through clearItemCells.
void frmBuildReagents::SetItemColumns()
{
    grdReagent->setColumnCount(8);
    grdReagent->setRows(m_rows);
    grdReagent->Relayout();
    grdReagent->SetColumnWidths({100, 700, 4200, 1000, 500, 1100, 3500});
    grdReagent->SetColumnEditor(1, 1, ui::EntryGrid::EditorSearchButton, QString());
    const char* headings[] = {"", "Code", "Description", "Unit", "Qty", "SupplierID", "Supplier", "Wastage"};
    for (int c = 1; c < 8; ++c)
        grdReagent->SetCellText(0, c, L(headings[c]));
    grdReagent->SetColumnFormat(4, ui::EntryGrid::FormatNumber);
    // Description, unit, supplier code and supplier are locked, which leaves code, quantity and
    // wastage for typing.
    for (int c : {2, 5, 6, 3})
        grdReagent->LockColumn(c);
}

void frmBuildReagents::SetMachineColumns()
{
    grdFormats->setHorizontalHeaderLabels({L("Code"), L("Machine/Procedure"), L("Classification")});
    grdFormats->setColumnWidth(0, ui::twips(1000));
    grdFormats->setColumnWidth(1, ui::twips(3500));
    grdFormats->setColumnHidden(2, true);
}

// The item grid shrinks to its two starting rows before the machines are listed, because
// ListMachines ends by loading items and may enlarge it again. The steps after PickExam run even
// when no exam was found.
void frmBuildReagents::txtExamID_KeyPress()
{
    PickExam();
    m_rows = 2;
    SetItemColumns();
    ListMachines();
}

void frmBuildReagents::PickExam()
{
    if (pickExamInto(txtExamID, txtExam, txtExamID->text()).isEmpty())
        return;
    // Remembered so that CmdSaveM_Click can tell whether the box still holds the exam that was
    // found.
    m_examFound = txtExamID->text();
    cmdEdit->setEnabled(true);
}

// Reads the machines of the exam in the box, makes the first one current and loads its items
// through grdFormats_Click. It is also the refresh after both kinds of save, so the selection then
// returns to the first machine.
void frmBuildReagents::ListMachines()
{
    grdFormats->setRowCount(0);
    try {
        m_machines = listMachines(*modMain().Connection, txtExamID->text());
    } catch (const db::DbError& e) {
        // Emptied so that m_machines agrees with the grid, whose rows are already gone;
        // grdFormats_Click indexes one by the row of the other.
        m_machines = db::Recordset();
        showEditorError(e, this);
    }
    grdFormats->setRowCount(m_machines.rowCount());
    for (int r = 0; r < m_machines.rowCount(); ++r)
        for (int c = 0; c < 3 && c < m_machines.columnCount(); ++c)
            grdFormats->setItem(r, c, new QTableWidgetItem(m_machines.row(r).text(c)));
    SetMachineColumns();
    if (m_machines.rowCount() > 0)
        grdFormats->setCurrentCell(0, 0);
    grdFormats_Click();
    // Opened even when no machine is listed, so that an exam's first machine can be added.
    fraMachineList->setEnabled(true);
    fraMachineCodes->setEnabled(true);
}

void frmBuildReagents::grdFormats_Click()
{
    const int row = grdFormats->currentRow();
    if (!m_machines.isEmpty() && row >= 0 && row < m_machines.rowCount()) {
        const db::Row& m = m_machines.row(row);
        const QString cls = m.text(2).trimmed();
        // The text is compared before it is converted because toInt gives 0 for empty or
        // non-numeric text, which would select Manual.
        if (cls == QLatin1String("0") || cls == QLatin1String("1") || cls == QLatin1String("2"))
            cboClassification->setCurrentIndex(cls.toInt());
        txtID->setText(m.text(0));
        txtMachineDesc->setText(m.text(1));
        LblMachine->setText(m.text(1));
    }
    LoadExamReagents();
}

void frmBuildReagents::clearItemCells()
{
    // The wastage goes with its item.
    for (int r = 1; r < grdReagent->Rows(); ++r)
        for (int c = 1; c <= kWastageColumn; ++c)
            grdReagent->SetCellText(r, c, QString());
}

// Fills the item grid for the exam and machine in the boxes. After a database error rs is still
// empty, so the old items are cleared just as when none are stored, and they cannot be taken for
// this machine's.
void frmBuildReagents::LoadExamReagents()
{
    db::Recordset rs;
    try {
        rs = loadExamItems(*modMain().Connection, txtExamID->text(), txtID->text());
    } catch (const db::DbError& e) {
        showEditorError(e, this);
    }
    if (rs.isEmpty()) {
        clearItemCells();
        return;
    }
    // Three stored items give m_rows = 5: row 0 for headings, rows 1 to 3 for the items and row 4
    // for a new entry.
    m_rows = rs.rowCount() + 2;  // the items and the empty entry row
    SetItemColumns();
    clearItemCells();
    // One tick stands for the whole list and comes from its first row. An empty status leaves the
    // box unticked, whatever statusTicked makes of empty text.
    chkActive->setChecked(statusTicked(rs.first().text(QStringLiteral("Active"))) && !rs.first().text(QStringLiteral("Active")).isEmpty());
    // The two arrays are read in step: entry 3 puts Quantity into column 4. Result row r goes to
    // grid row r + 1, below the headings.
    const char* columns[] = {"reagentcode", "ItemName", "Unit", "Quantity", "SupplierID", "Suppliername", "Wastage"};
    const int cells[] = {1, 2, 3, 4, 5, 6, kWastageColumn};
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int i = 0; i < 7; ++i)
            grdReagent->SetCellText(r + 1, cells[i], rs.row(r).text(L(columns[i])));
}

// Finds a machine by code and puts it in the boxes. When nothing is found it returns before
// writing, so the previous machine and its items stay on screen.
void frmBuildReagents::SearchMachine()
{
    const db::Recordset picked = ShowCodeSearch(27, txtID->text(), QString());
    if (!modMain().CodeFound) {
        ui::message(L("Invalid Exam Code!"), L("Invalid Code"), ui::Icon::Critical, this);
        return;
    }
    modMain().CodeSearchResult = picked;
    const db::Row& m = picked.first();
    txtID->setText(m.text(L("Code")));
    txtMachineDesc->setText(m.text(L("Description")));
    const QString cls = m.text(L("Classification")).trimmed();
    if (cls == QLatin1String("0") || cls == QLatin1String("1") || cls == QLatin1String("2"))
        cboClassification->setCurrentIndex(cls.toInt());
    ui::message(L("You may now add items/reagent from inventory!"), QString(), ui::Icon::None, this);
    // The machine's stored items, so that a save never erases them unseen.
    m_rows = 2;
    SetItemColumns();
    LoadExamReagents();
}

// Starts a new machine under a generated code, with the code box locked so that it cannot be
// changed. Without an exam no code is fetched, but the mode is already ADD; CmdSaveM_Click checks
// the exam for itself.
void frmBuildReagents::CmdAddM_Click()
{
    txtID->setEnabled(false);
    CmdAddM->setEnabled(false);
    cmdEditM->setEnabled(false);
    CmdSaveM->setEnabled(true);
    txtMachineDesc->clear();
    txtMachineDesc->setFocus();
    MachineEditMode = L("ADD");
    if (!txtExam->text().isEmpty()) {
        try {
            txtID->setText(nextReagentCode(*modMain().Connection));
        } catch (const db::DbError& e) {
            showEditorError(e, this);
        }
    } else {
        ui::message(L("Enter the exam first!"), QString(), ui::Icon::None, this);
        txtExamID->setFocus();
    }
}

void frmBuildReagents::cmdEditM_Click()
{
    MachineEditMode = L("EDIT");
    CmdSaveM->setEnabled(true);
    cmdEditM->setEnabled(false);
    CmdAddM->setEnabled(false);
    // Locked because CmdSaveM_Click takes the machine to update from this box.
    txtID->setEnabled(false);
}

void frmBuildReagents::CmdCancelM_Click()
{
    CmdAddM->setEnabled(true);
    txtID->setEnabled(true);
}

// Saves the machine in the boxes as new or changed, according to MachineEditMode. Each failed
// check or save returns before the buttons are reset, so the edit stays open for another try.
void frmBuildReagents::CmdSaveM_Click()
{
    if (txtMachineDesc->text().isEmpty()) {
        ui::message(L("Enter a valid description!"), QString(), ui::Icon::None, this);
        return;
    }
    // A machine belongs to an exam: none is saved before one is chosen.
    if (m_examFound.isEmpty() || txtExamID->text().trimmed() != m_examFound) {
        ui::message(L("Enter the exam first!"), QString(), ui::Icon::None, this);
        txtExamID->setFocus();
        return;
    }
    db::Connection& c = *modMain().Connection;
    bool free = false;
    try {
        free = machineIsFree(c, txtID->text(), txtMachineDesc->text(), txtExamID->text());
    } catch (const db::DbError& e) {
        showEditorError(e, this);
        return;
    }
    const QString cls = QString::number(cboClassification->currentIndex());
    // The mode and the lookup have to agree: ADD needs a free machine, EDIT one that is not free.
    // Adding a machine that is taken ends in the last branch, which saves nothing but still
    // reloads the list and closes the edit.
    if (MachineEditMode == QLatin1String("ADD") && free) {
        if (!runEditorSave(this, [&] { saveMachine(c, true, txtID->text(), txtMachineDesc->text(), cls, txtExamID->text()); }))
            return;
        ui::message(L("Data successfully saved!"), QString(), ui::Icon::None, this);
    } else if (MachineEditMode == QLatin1String("EDIT") && !free) {
        if (!runEditorSave(this, [&] { saveMachine(c, false, txtID->text(), txtMachineDesc->text(), cls, txtExamID->text()); }))
            return;
        ui::message(L("Data successfully updated!"), QString(), ui::Icon::None, this);
    } else {
        ui::message(L("Machine Code already exist.") + QLatin1Char('\n') + L("Does not allow to insert duplicate records."), L("MESSAGE"),
                    ui::Icon::Information, this);
    }
    ListMachines();
    CmdSaveM->setEnabled(false);
    cmdEditM->setEnabled(true);
    CmdAddM->setEnabled(true);
    txtID->setEnabled(true);
}

void frmBuildReagents::cmdEdit_Click()
{
    cmdEdit->setEnabled(false);
    fmeReagents->setEnabled(true);
    cmdSave->setEnabled(true);
    // Closing both frames keeps the machine code fixed while items are typed, since cmdSave_Click
    // saves them under the machine in that box.
    fraMachineList->setEnabled(false);
    fraMachineCodes->setEnabled(false);
}

void frmBuildReagents::cmdSave_Click()
{
    QList<ExamItemLine> lines;
    // Row 0 is skipped as headings. The rows below all go in, the empty entry row included, so
    // examItemsProblem and saveExamItems receive blank lines too. Only code, quantity and wastage
    // are sent.
    for (int r = 1; r < grdReagent->Rows(); ++r)
        lines << ExamItemLine{grdReagent->Get_CellText(r, 1), grdReagent->Get_CellText(r, 4), grdReagent->Get_CellText(r, kWastageColumn)};
    const QString problem = examItemsProblem(txtExamID->text(), txtID->text(), lines);
    if (!problem.isEmpty()) {
        ui::message(problem, L("NOTIFICATION"), ui::Icon::Exclamation, this);
        return;
    }
    if (!runEditorSave(this, [&] {
            saveExamItems(*modMain().Connection, txtExamID->text(), txtID->text(), lines, chkActive->isChecked(), signedInEmployee());
        }))
        return;  // the list stays as typed
    ui::message(L("Record Successfully Saved"), L("NOTIFICATION"), ui::Icon::Information, this);
    ListMachines();
    fraMachineList->setEnabled(true);
    fraMachineCodes->setEnabled(true);
    cmdEdit->setEnabled(true);
}

// key is a reference: setting it to 0 passes the change back to the grid that emitted the signal.
// The connection must stay direct, as a queued one could not return a value.
void frmBuildReagents::grdReagent_KeyPressed(int& key)
{
    if (key == Qt::Key_F3) {
        grdReagent->SetCellText(grdReagent->CurrentRow(), grdReagent->CurrentColumn(), QString());
        key = 0;
    } else if (key == 13 && grdReagent->CurrentColumn() == 1) {
        FindInventoryItem(grdReagent->Get_CellText(grdReagent->CurrentRow(), 1), kLocation);
    }
}

// Puts an inventory item into the current row. Text that is a whole number is taken as the code,
// so " 1204 " is looked up as "1204"; anything else, empty text included, opens the supplies list.
// Without a supplies list or supply record it returns without a message.
void frmBuildReagents::FindInventoryItem(const QString& typed, const QString& location)
{
    ModMain& m = modMain();
    if (!m.SuppliesList || !m.SupplyRecord)
        return;
    m.SuppliesList->ListTitle = L("Laboratory Reagents");
    m.SuppliesList->DrugsORCSR = false;
    QString code = typed.trimmed();
    bool numeric = false;
    code.toLongLong(&numeric);
    if (!numeric)
        code = m.SuppliesList->ShowList(typed, true, location);
    const int row = grdReagent->CurrentRow();
    // An empty code, such as a list closed without a choice may give, fails the first test and
    // never reaches SearchDrug. DrugName is read only after SearchDrug has succeeded, so the name
    // belongs to this code.
    if (!code.isEmpty() && m.SupplyRecord->Drug().SearchDrug(code, location)) {
        grdReagent->SetCellText(row, 1, code);
        grdReagent->SetCellText(row, 2, m.SupplyRecord->Drug().DrugName());
    } else {
        ui::message(L("Reagent not found."), L("NOTIFICATION"), ui::Icon::Exclamation, this);
    }
}

} // namespace lab
