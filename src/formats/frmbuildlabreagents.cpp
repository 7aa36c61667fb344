/*
 * Two dialogs maintain the laboratory's reagents and the quantity of a reagent that an exam uses.
 * frmBuildLabReagents reloads its grid when it is shown and copies the current row into the boxes;
 * a save sends the boxes to saveReagent and then reads the list again. frmBuildLabExamReagents
 * takes its exam and reagent from m_exam and m_reagent, which its searches fill, and not from the
 * text in the code boxes. Its Add Reagent button makes the window taller and runs the list dialog
 * over it, and that dialog's Close button shrinks the window back. Both dialogs use
 * modMain().Connection for the database.
 */
#include "formats/frmbuildlabreagents.h"
#include "catalogue/formhelpers.h"
#include "formats/editorsave.h"
#include "formats/editorwindow.h"
#include "formats/reagents.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"
#include "suite/components.h"

#include <QCheckBox>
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

// fromLatin1 makes one character of each byte, so literals passed here should stay ASCII: a
// two-byte UTF-8 letter would show as two characters.
QString L(const char* s) { return QString::fromLatin1(s); }



// Widths in twips by column; 0 hides the column. Column 3 is hidden but must stay in the grid,
// because grdFormats_Click reads the status from it.
const int kListWidths[] = {1800, 3500, 0, 0, 800, 800};

} // namespace

// --- the reagent list --------------------------------------------------------

frmBuildLabReagents::frmBuildLabReagents(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmBuildLabReagents"));
    setWindowTitle(L("Form2"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Laboratory List of Reagents"));
    layout->addWidget(lblHeader);

    auto* g = new QGridLayout;
    txtReagentID = named(new QLineEdit(this), "txtReagentID");
    txtReagentID->setMaximumWidth(ui::twips(1800));
    txtReagentDesc = named(new QLineEdit(this), "txtReagentDesc");
    txtReagentDesc->setReadOnly(true);
    catalogue::guardTyping(txtReagentDesc, true);
    chkStatus = named(new QCheckBox(L("&Active"), this), "chkStatus");
    g->addWidget(new QLabel(L("Code"), this), 0, 0);
    g->addWidget(txtReagentID, 0, 1);
    g->addWidget(chkStatus, 0, 2);
    g->addWidget(new QLabel(L("Description"), this), 1, 0);
    g->addWidget(txtReagentDesc, 1, 1, 1, 3);
    g->setColumnStretch(3, 1);
    layout->addLayout(g);
    catalogue::onEnter(txtReagentID, [this] { FindReagentByCode(); });
    catalogue::onEnter(txtReagentDesc, [this] { txtReagentDesc_Enter(); });

    grdFormats = listGrid(this, "grdFormats", 6);
    grdFormats->setRowCount(1);
    grdFormats->setHorizontalHeaderLabels({L("Code"), L("Reagent"), QString(), QString(), QString(), QString()});
    // Column hiding and widths are set once here. ListReagents never drops below six columns, so
    // these settings last through its reloads.
    for (int c = 0; c < 6; ++c) {
        grdFormats->setColumnHidden(c, kListWidths[c] == 0);
        if (kListWidths[c] > 0)
            grdFormats->setColumnWidth(c, ui::twips(kListWidths[c]));
    }
    layout->addWidget(grdFormats, 1);
    connect(grdFormats, &QTableWidget::cellClicked, this, [this](int, int) { grdFormats_Click(); });
    // A double-click calls the handler directly, so it starts editing without going through the
    // cmdEdit button or its enabled state.
    connect(grdFormats, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdEdit_Click(); });

    auto* buttons = new QHBoxLayout;
    cmdEdit = commandButton(this, "cmdEdit", "&Edit Properties");
    cmdSave = commandButton(this, "cmdSave", "&Save Changes");
    cmdExit = commandButton(this, "cmdExit", "Close");
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdSave);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(false);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildLabReagents::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildLabReagents::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmBuildLabReagents::cmdExit_Click);

    new ApostropheGuard(this);
    resize(800, 500);
}

void frmBuildLabReagents::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

// Filling the grid does not fill the boxes: ListReagents moves the current cell in code, which
// emits no cellClicked, so the click handler is called here by hand.
void frmBuildLabReagents::Form_Activate()
{
    ListReagents();
    grdFormats_Click();
}

// Replaces the grid's rows with the stored reagents and makes the first one current. A database
// error is shown and leaves the old rows in place. The text boxes are not touched, which
// cmdEdit_Click and cmdSave_Click both rely on.
void frmBuildLabReagents::ListReagents()
{
    db::Recordset rs;
    try {
        rs = listReagents(*modMain().Connection);
    } catch (const db::DbError& e) {
        showEditorError(e, this);
        return;
    }
    // An empty list leaves the grid as it stands.
    if (rs.isEmpty())
        return;
    grdFormats->clearContents();
    grdFormats->setRowCount(rs.rowCount());
    QStringList headings = ui::plainHeadings(rs.columns());
    // At least six columns are kept, so the hidden ones set up in the constructor remain: a result
    // of four columns still gives a grid of six, and one of eight gives eight, the last two
    // without a preset width.
    grdFormats->setColumnCount(qMax(6, int(headings.size())));
    grdFormats->setHorizontalHeaderLabels(headings);
    // The table owns the items it is given and deletes the ones they replace.
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c)
            grdFormats->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
    grdFormats->setCurrentCell(0, 0);
    ui::fitColumns(grdFormats);
}

void frmBuildLabReagents::grdFormats_Click()
{
    const int row = grdFormats->currentRow();
    // Gives empty text when no row is current or the cell has no item, so an empty grid clears
    // both boxes instead of dereferencing null.
    const auto cell = [&](int c) {
        const QTableWidgetItem* it = row >= 0 ? grdFormats->item(row, c) : nullptr;
        return it ? it->text() : QString();
    };
    txtReagentID->setText(cell(0));
    txtReagentDesc->setText(cell(1));
    chkStatus->setChecked(statusTicked(cell(3)));
}

// Opens the description for typing. The reload puts the current cell back on the first row, but
// the boxes keep the reagent chosen before, and cmdSave_Click reads the boxes, not the grid.
void frmBuildLabReagents::cmdEdit_Click()
{
    ListReagents();
    txtReagentDesc->setReadOnly(false);
    cmdSave->setEnabled(true);
}

// Looks up the typed code and shows the reagent found, or offers to start a new one. CodeFound
// describes the latest search, so it has to be read before another search runs; picked.first() is
// used only when it is true.
void frmBuildLabReagents::FindReagentByCode()
{
    const db::Recordset picked = ShowCodeSearch(8, txtReagentID->text(), QString());
    modMain().CodeSearchResult = picked;
    if (modMain().CodeFound) {
        m_lastCode = picked.first().text(L("reagentcode"));
        txtReagentID->setText(m_lastCode);
        txtReagentDesc->setText(picked.first().text(L("reagent")));
        // Must follow the assignment of m_lastCode, which is the key LoadReagentStatus queries by.
        LoadReagentStatus();
        cmdEdit->setEnabled(true);
        chkStatus->setEnabled(false);
        return;
    }
    if (!ui::ask(L("Do you want to add a new reagent?"), L("Confirmation"), false, this))
        return;
    // A new reagent starts with empty boxes and a ticked status. The code box is emptied too, so
    // unless a code is typed afterwards, saveReagent receives an empty one.
    txtReagentDesc->setReadOnly(false);
    txtReagentDesc->clear();
    txtReagentDesc->setFocus();
    txtReagentID->clear();
    cmdSave->setEnabled(true);
    chkStatus->setChecked(true);
}

void frmBuildLabReagents::LoadReagentStatus()
{
    // The box shows the stored status, as the list does.
    try {
        const std::optional<QString> status = reagentStatus(*modMain().Connection, m_lastCode);
        // A reagent with no stored status gives an empty optional and so an unticked box; the &&
        // keeps it from being dereferenced.
        chkStatus->setChecked(status && statusTicked(*status));
    } catch (const db::DbError& e) {
        showEditorError(e, this);
    }
}

// Enter in the description saves at once. The empty case is caught here before cmdSave_Click does
// so, in order to move the focus back to the code box.
void frmBuildLabReagents::txtReagentDesc_Enter()
{
    if (txtReagentDesc->text().trimmed().isEmpty()) {
        ui::message(L("No Item to be Saved!"), QString(), ui::Icon::None, this);
        txtReagentID->setFocus();
        return;
    }
    cmdSave_Click();
}

void frmBuildLabReagents::cmdSave_Click()
{
    if (txtReagentDesc->text().trimmed().isEmpty()) {
        ui::message(L("No Item to be Saved!"), QString(), ui::Icon::None, this);
        return;
    }
    // Three outcomes: a save that works and a refused confirmation both go on to clear the boxes
    // and reload the list, while a failed save returns early so that the user can try again with
    // the same text.
    if (ui::ask(L("Are you sure you want to save?"), L("Confirmation"), false, this)) {
        const bool saved = runEditorSave(this, [this] {
            saveReagent(*modMain().Connection, txtReagentID->text(), txtReagentDesc->text(), chkStatus->isChecked(), signedInEmployee());
        });
        if (!saved)
            return;  // the entry stays as typed
        ui::message(L("Reagent succesfully Save!"), QString(), ui::Icon::None, this);
    }
    ClearReagentFields();
    ListReagents();
}

void frmBuildLabReagents::ClearReagentFields()
{
    txtReagentID->clear();
    txtReagentDesc->clear();
}

void frmBuildLabReagents::cmdExit_Click()
{
    // m_owner is a QPointer, so it turns null if the owner is destroyed first. The height equals
    // the one the exam-reagent window sets in its constructor; change the two together.
    if (m_owner)
        m_owner->resize(m_owner->width(), ui::twips(3705));
    accept();
}

// --- the reagent quantity per exam -------------------------------------------

frmBuildLabExamReagents::frmBuildLabExamReagents(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmBuildLabExamReagents"));
    setWindowTitle(L("Build File of Laboratory Reagents"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Laboratory Reagents"));
    layout->addWidget(lblHeader);

    const auto box = [this](const char* name, bool readOnly) {
        auto* e = named(new QLineEdit(this), name);
        e->setReadOnly(readOnly);
        return e;
    };
    auto* g = new QGridLayout;
    txtExamID = box("txtExamID", false);
    txtExam = box("txtExam", true);
    txtReagentID = box("txtReagentID", false);
    txtReagent = box("txtReagent", true);
    txtReagentDesc = box("txtReagentDesc", true);
    txtReagentExamQty = box("txtReagentExamQty", false);
    for (QLineEdit* e : {txtExamID, txtReagentID, txtReagentExamQty})
        e->setMaximumWidth(ui::twips(1500));
    chkStatus = named(new QCheckBox(L("&Active"), this), "chkStatus");
    g->addWidget(new QLabel(L("Exam"), this), 0, 0);
    g->addWidget(txtExamID, 0, 1);
    g->addWidget(txtExam, 0, 2);
    g->addWidget(new QLabel(L("Reagent"), this), 1, 0);
    g->addWidget(txtReagentID, 1, 1);
    g->addWidget(txtReagent, 1, 2);
    g->addWidget(new QLabel(L("Description"), this), 2, 0);
    g->addWidget(txtReagentDesc, 2, 1, 1, 2);
    g->addWidget(new QLabel(L("Quantity per Exam"), this), 3, 0);
    g->addWidget(txtReagentExamQty, 3, 1);
    g->addWidget(chkStatus, 3, 2);
    g->setColumnStretch(2, 1);
    layout->addLayout(g);
    layout->addStretch(1);
    catalogue::onEnter(txtExamID, [this] { PickExam(); });
    catalogue::onEnter(txtReagentID, [this] { PickReagent(); });
    ui::selectAllOnFocus(txtExamID);
    // textEdited fires for the user's typing but not for setText. Typing over a found code
    // therefore drops the pick, while PickExam and PickReagent can write to the boxes without
    // losing theirs.
    connect(txtExamID, &QLineEdit::textEdited, this, [this](const QString&) { m_exam.clear(); });
    connect(txtReagentID, &QLineEdit::textEdited, this, [this](const QString&) { m_reagent.clear(); });

    auto* buttons = new QHBoxLayout;
    cmdEdit = commandButton(this, "cmdEdit", "&Edit Properties");
    cmdSave = commandButton(this, "cmdSave", "&Save Changes");
    cmdAddReagent = commandButton(this, "cmdAddReagent", "Add Reagent");
    cmdExit = commandButton(this, "cmdExit", "E&xit Window");
    for (QPushButton* b : {cmdEdit, cmdSave, cmdAddReagent})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(false);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildLabExamReagents::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildLabExamReagents::cmdSave_Click);
    connect(cmdAddReagent, &QPushButton::clicked, this, &frmBuildLabExamReagents::cmdAddReagent_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmBuildLabExamReagents::cmdExit_Click);

    new ApostropheGuard(this);
    resize(760, ui::twips(3705));
}

// Stores the exam only when the search gives one; otherwise the earlier m_exam stays, unless
// typing has already cleared it.
void frmBuildLabExamReagents::PickExam()
{
    const QString exam = pickExamInto(txtExamID, txtExam, txtExamID->text());
    if (exam.isEmpty())
        return;
    m_exam = exam;
    cmdEdit->setEnabled(true);
}

void frmBuildLabExamReagents::PickReagent()
{
    const db::Recordset picked = ShowCodeSearch(8, txtReagentID->text(), QString());
    // Tested before anything is written, so a search without a result leaves the boxes, m_reagent
    // and the shared CodeSearchResult as they were.
    if (!modMain().CodeFound)
        return;
    modMain().CodeSearchResult = picked;
    m_reagent = picked.first().text(L("reagentcode")).trimmed();
    txtReagentID->setText(m_reagent);
    txtReagent->setText(picked.first().text(L("reagent")));
    txtReagentDesc->setText(picked.first().text(L("reagent")));
    cmdEdit->setEnabled(true);
}

void frmBuildLabExamReagents::cmdEdit_Click() { cmdSave->setEnabled(true); }

void frmBuildLabExamReagents::cmdSave_Click()
{
    // Checks the found codes, not the box text. If an exam was found and one character of its code
    // is then edited, m_exam is empty here until Enter finds an exam again.
    const QString problem = examReagentProblem(m_exam, m_reagent);
    if (!problem.isEmpty()) {
        ui::message(problem, QString(), ui::Icon::Exclamation, this);
        return;
    }
    runEditorSave(this, [this] {
        saveExamReagent(*modMain().Connection, m_exam, m_reagent, txtReagentExamQty->text(), chkStatus->isChecked(), signedInEmployee());
    });
}

// Makes room, then runs the reagent list modally. The dialog lives on the stack, so runModal must
// not return before it closes; on leaving scope its destructor also removes it from this window's
// children, so the parent does not delete it a second time.
void frmBuildLabExamReagents::cmdAddReagent_Click()
{
    resize(width(), ui::twips(8040));
    frmBuildLabReagents list(this);
    // The QWidget parent alone does not make Close shrink this window; cmdExit_Click looks at
    // m_owner.
    list.setOwner(this);
    ui::runModal(&list);
}

void frmBuildLabExamReagents::cmdExit_Click() { reject(); }

} // namespace lab
