/*
 * Lists the interpretation texts of one exam and lets the user add a text or change a listed one.
 * Picking an exam fills m_rows and the grid side by side, and a row's index in the grid is its
 * index in m_rows, from which grdFormats_Click loads the entry boxes. Add and Edit set m_adding,
 * which tells the save whether the entry is new. After a save the exam is listed again, which also
 * switches Add and Edit back on.
 */
#include "formats/frmbuildinterpretation.h"
#include "catalogue/formhelpers.h"
#include "formats/editorwindow.h"
#include "platform/ui/boxlimit.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

using namespace formats;

namespace {
// Reads the literal as Latin-1; other characters would not survive.
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

frmBuildInterpretation::frmBuildInterpretation(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmBuildInterpretation"));
    setWindowTitle(L("Laboratory Interpretations"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Build Laboratory Interpretations"));
    layout->addWidget(lblHeader);

    addExamRow(this, layout, L("Search Exam"), txtExamID, txtExam);
    catalogue::onEnter(txtExamID, [this] { ListInterpretations(txtExamID->text()); });
    // Any change of the exam code, typed or set by the exam search, drops the listed texts, so
    // rows of one exam never stand under the code of another.
    connect(txtExamID, &QLineEdit::textChanged, this, [this] { ClearEntry(); });

    grdFormats = listGrid(this, "grdFormats", 4);
    grdFormats->setHorizontalHeaderLabels({L("Code"), L("Exam"), L("Text"), L("Active")});
    grdFormats->setColumnWidth(2, ui::twips(5000));
    layout->addWidget(grdFormats, 1);
    // Two signals are needed: currentCellChanged covers the arrow keys, and cellClicked covers a
    // click on the row that is already current, which reloads it.
    connect(grdFormats, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { grdFormats_Click(); });
    connect(grdFormats, &QTableWidget::cellClicked, this, [this](int, int) { grdFormats_Click(); });

    auto* entry = new QGridLayout;
    txtCode = named(new QLineEdit(this), "txtCode");
    txtCode->setMaximumWidth(ui::twips(1200));
    chkStatus = named(new QCheckBox(L("Active"), this), "chkStatus");
    chkMethod = named(new QCheckBox(L("Method"), this), "chkMethod");
    chkNormalValue = named(new QCheckBox(L("Normal Value"), this), "chkNormalValue");
    chkComment = named(new QCheckBox(L("Comment"), this), "chkComment");
    chkInterpretation = named(new QCheckBox(L("Interpretation"), this), "chkInterpretation");
    entry->addWidget(new QLabel(L("Code"), this), 0, 0);
    entry->addWidget(txtCode, 0, 1);
    int col = 2;
    // The five boxes take columns 2 to 6 and leave col at 7: column 7 takes up the spare width,
    // and the text box below spans col + 1 = 8 columns, the full row.
    for (QCheckBox* b : {chkStatus, chkMethod, chkNormalValue, chkComment, chkInterpretation})
        entry->addWidget(b, 0, col++);
    entry->setColumnStretch(col, 1);
    rtfInterpretation = named(new QPlainTextEdit(this), "rtfInterpretation");
    rtfInterpretation->setEnabled(false);
    ui::holdToColumn(rtfInterpretation, L("LABORATORY..tbLab_BuildInterpretations"), L("Interpretation"));
    entry->addWidget(rtfInterpretation, 1, 0, 1, col + 1);
    layout->addLayout(entry, 1);

    auto* buttons = new QHBoxLayout;
    cmdAdd = commandButton(this, "cmdAdd", "&Add");
    cmdEdit = commandButton(this, "cmdEdit", "&Edit");
    cmdSave = commandButton(this, "cmdSave", "&Save");
    cmdExit = commandButton(this, "cmdExit", "Cancel");
    buttons->addStretch(1);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdSave, cmdExit}) {
        buttons->addWidget(b);
        // Add and Edit stay off until an exam has been listed, and Save until one of those two has
        // been pressed.
        b->setEnabled(b == cmdExit);
    }
    layout->addLayout(buttons);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBuildInterpretation::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildInterpretation::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildInterpretation::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmBuildInterpretation::cmdExit_Click);

    new ApostropheGuard(this);
    resize(900, 600);
}

// Empties the list and the entry, but leaves the code box and the exam boxes alone. The text box
// ends up disabled, so a caller that wants typing has to enable it afterwards.
void frmBuildInterpretation::ClearEntry()
{
    // m_rows goes first: removing the grid rows can move the current cell and call
    // grdFormats_Click, which then finds no row to load.
    m_rows.clear();
    grdFormats->setRowCount(0);
    rtfInterpretation->setEnabled(false);
    for (QCheckBox* b : {chkStatus, chkMethod, chkNormalValue, chkComment, chkInterpretation})
        b->setChecked(false);
    rtfInterpretation->clear();
}

// Keeps the proposed code in m_proposedCode as well as in the box, because the save is given both,
// the code as it stands in the box and the one proposed.
void frmBuildInterpretation::NewInterpretationCode()
{
    try {
        m_proposedCode = nextInterpretationCode(*modMain().Connection);
        txtCode->setText(m_proposedCode);
    } catch (const db::DbError& e) {
        showEditorError(e, this);
    }
}

// Runs the exam search and, if an exam was picked, lists its texts. An empty pick leaves
// everything as it was. After a failed query the list stays empty, as for an exam without texts.
void frmBuildInterpretation::ListInterpretations(const QString& searchText)
{
    if (pickExamInto(txtExamID, txtExam, searchText).isEmpty())
        return;
    ClearEntry();  // also when the picked code equals the box's text
    db::Recordset rs;
    try {
        rs = listInterpretations(*modMain().Connection, txtExamID->text());
    } catch (const db::DbError& e) {
        showEditorError(e, this);
    }
    if (!rs.isEmpty()) {
        grdFormats->setColumnCount(rs.columnCount());
        grdFormats->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
        grdFormats->setRowCount(rs.rowCount());
        for (int r = 0; r < rs.rowCount(); ++r) {
            // Appended in step with the grid rows, so that m_rows.at(r) belongs to row r.
            m_rows << interpretationFromRow(rs.row(r));
            for (int c = 0; c < rs.columnCount(); ++c)
                grdFormats->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
        }
        grdFormats->setColumnWidth(2, ui::twips(5000));
        grdFormats->setCurrentCell(0, 0);
        grdFormats_Click();
    }
    // Switched on for an empty list too, as the first text of an exam has to be added from there.
    cmdAdd->setEnabled(true);
    cmdEdit->setEnabled(true);
}

void frmBuildInterpretation::grdFormats_Click()
{
    const int row = grdFormats->currentRow();
    // The grid can report a row while m_rows is empty or shorter, during clearing or filling; such
    // a call loads nothing.
    if (row < 0 || row >= m_rows.size())
        return;
    // Each row shows its own kinds, so that a save writes them back onto it.
    const InterpretationText& t = m_rows.at(row);
    txtCode->setText(t.code);
    rtfInterpretation->setPlainText(t.text);
    chkStatus->setChecked(t.active);
    chkMethod->setChecked(t.method);
    chkNormalValue->setChecked(t.normalValue);
    chkComment->setChecked(t.comment);
    chkInterpretation->setChecked(t.interpretation);
}

// ClearEntry disables the text box and clears the ticks, so it has to come before the box is
// enabled. The new text starts with Active and all kinds unticked.
void frmBuildInterpretation::cmdAdd_Click()
{
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(false);
    ClearEntry();
    NewInterpretationCode();
    m_adding = true;
    rtfInterpretation->setEnabled(true);
    rtfInterpretation->setFocus();
}

// Unlike Add this keeps the list and the loaded entry; the code in txtCode decides which text the
// save changes.
void frmBuildInterpretation::cmdEdit_Click()
{
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(false);
    m_adding = false;
    rtfInterpretation->setEnabled(true);
    rtfInterpretation->setFocus();
}

// Collects the entry, has it checked, and saves it. Returns false both when the check finds a
// problem and when the save itself fails; the boxes are not touched in either case.
bool frmBuildInterpretation::SaveInterpretation()
{
    InterpretationText t;
    t.code = txtCode->text();
    t.examCode = txtExamID->text();
    t.text = rtfInterpretation->toPlainText();
    t.active = chkStatus->isChecked();
    t.method = chkMethod->isChecked();
    t.normalValue = chkNormalValue->isChecked();
    t.comment = chkComment->isChecked();
    t.interpretation = chkInterpretation->isChecked();
    const QString problem = interpretationSaveProblem(t);
    if (!problem.isEmpty()) {
        ui::message(problem, QString(), ui::Icon::Information, this);
        return false;
    }
    const bool saved = runEditorSave(this, [&] {
        // The exam code is the one in the box now. The rows on screen belong to it, since any
        // change of that box clears them.
        saveInterpretation(*modMain().Connection, t, m_adding, m_proposedCode, txtExamID->text(), signedInEmployee());
    });
    if (saved)
        ui::message(L("Successfully saved!"), QString(), ui::Icon::Information, this);
    return saved;
}

// The three buttons go off before the save, so it cannot be started twice. After a failure Save
// alone comes back, and m_adding keeps its value so that the next try is still an add or still a
// change.
void frmBuildInterpretation::cmdSave_Click()
{
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(false);
    if (!SaveInterpretation()) {
        // The entry stays as typed, ready for another try.
        cmdSave->setEnabled(true);
        return;
    }
    m_adding = false;
    ui::message(L("Interpretation successfully saved!"), L("Message"), ui::Icon::Information, this);
    // Goes through the exam search again with the same code, then shows the rows as stored and
    // enables Add and Edit.
    ListInterpretations(txtExamID->text());
}

// Ends the editing but leaves the window open. Since Add and Edit are off as well, an exam has to
// be listed again before the next entry.
void frmBuildInterpretation::cmdExit_Click()
{
    cmdSave->setEnabled(false);
    cmdAdd->setEnabled(false);
    cmdEdit->setEnabled(false);
    rtfInterpretation->setEnabled(false);
}

} // namespace lab
