/*
 * Lets a user list one exam's reagent normal values, then add a record or edit one. Enter in the
 * exam box goes through ListReagentValues to showList, which keeps the rows in m_listed and paints
 * them in grdFormats; grdFormats_Click then copies the current row into the boxes and row 1 of
 * grdEntry. SetEditMode switches between browsing, where the list is live, and editing, where the
 * entry side is. m_adding tells the save whether the record is new, and m_listedExam is the exam
 * it is stored under. After a save the list is read again from the database.
 */
#include "formats/frmbuildreagentvalues.h"
#include "catalogue/formhelpers.h"
#include "formats/editorsave.h"
#include "formats/editorwindow.h"
#include "formats/formatcatalogue.h"
#include "formats/reagents.h"
#include "formats/reagentvalues.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "platform/ui/referencevaluegrid.h"
#include "session/codesearch.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "suite/components.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lab {

using namespace formats;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }


// A width of 0 leaves the box free to stretch; anything above it is a maximum in twips, not a
// fixed size.
QLineEdit* box(QWidget* parent, const char* name, bool readOnly, int widthTwips = 0)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(readOnly);
    if (widthTwips > 0)
        e->setMaximumWidth(ui::twips(widthTwips));
    return e;
}


} // namespace

frmBuildReagentValues::frmBuildReagentValues(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmBuildReagentValues"));
    setWindowTitle(L("Reagent Normal Values"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Build Reagent Normal Values"));
    layout->addWidget(lblHeader);

    auto* exam = new QHBoxLayout;
    txtExamID = box(this, "txtExamID", false, 1500);
    txtExam = box(this, "txtExam", true);
    exam->addWidget(new QLabel(L("Exam"), this));
    exam->addWidget(txtExamID);
    exam->addWidget(txtExam, 1);
    layout->addLayout(exam);
    catalogue::onEnter(txtExamID, [this] { txtExamID_KeyPress(); });
    // textChanged also fires when code fills the box, so a change of exam empties the old records
    // before showList brings the new ones. m_listed is emptied together with the grid because
    // grdFormats_Click uses the row of one as index into the other.
    connect(txtExamID, &QLineEdit::textChanged, this, [this](const QString&) {
        ClearEntry();
        m_listed = db::Recordset();
        grdFormats->clearContents();
        grdFormats->setRowCount(0);
        SetValueColumns();
    });
    // A code typed over the listed exam is no exam until Enter finds it.
    connect(txtExamID, &QLineEdit::textEdited, this, [this](const QString&) { m_listedExam.clear(); });

    fraFormats = named(new QGroupBox(this), "fraFormats");
    auto* list = new QVBoxLayout(fraFormats);
    grdFormats = listGrid(fraFormats, "grdFormats", kReagentValueColumns);
    list->addWidget(grdFormats);
    layout->addWidget(fraFormats, 1);
    // cellClicked reloads the row that is already current, which currentCellChanged does not
    // report. The second handler covers the arrow keys and skips moves within a row.
    connect(grdFormats, &QTableWidget::cellClicked, this, [this](int, int) { grdFormats_Click(); });
    connect(grdFormats, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous && row >= 0)
            grdFormats_Click();
    });

    fraReagent = named(new QGroupBox(this), "fraReagent");
    auto* g = new QGridLayout(fraReagent);
    txtCode = box(fraReagent, "txtCode", true, 1000);
    txtReagentID = box(fraReagent, "txtReagentID", false, 1200);
    txtReagent = box(fraReagent, "txtReagent", true);
    txtFormCode = box(fraReagent, "txtFormCode", false, 1200);
    txtDescription = box(fraReagent, "txtDescription", true);
    txtFormType = box(fraReagent, "txtFormType", true, 600);
    txtValuetype = box(fraReagent, "txtValuetype", true, 600);
    chkStatus = named(new QCheckBox(L("Active"), fraReagent), "chkStatus");
    g->addWidget(new QLabel(L("Code"), fraReagent), 0, 0);
    g->addWidget(txtCode, 0, 1);
    g->addWidget(new QLabel(L("Reagent"), fraReagent), 0, 2);
    g->addWidget(txtReagentID, 0, 3);
    g->addWidget(txtReagent, 0, 4, 1, 3);
    g->addWidget(chkStatus, 0, 7);
    g->addWidget(new QLabel(L("Format"), fraReagent), 1, 2);
    g->addWidget(txtFormCode, 1, 3);
    g->addWidget(txtDescription, 1, 4);
    auto* types = new QHBoxLayout;
    types->addWidget(new QLabel(L("Form Type"), fraReagent));
    types->addWidget(txtFormType);
    types->addWidget(new QLabel(L("Value Type"), fraReagent));
    types->addWidget(txtValuetype);
    g->addLayout(types, 1, 5, 1, 3);
    g->setColumnStretch(4, 1);
    layout->addWidget(fraReagent);
    catalogue::onEnter(txtReagentID, [this] { FindReagent(txtReagentID->text()); });
    catalogue::onEnter(txtFormCode, [this] { FindFormat(txtFormCode->text()); });
    // A change of the code drops the name, so a name in txtReagent belongs to the code beside it.
    // Whoever fills both must set txtReagentID first, or the name is wiped again.
    connect(txtReagentID, &QLineEdit::textChanged, this, [this](const QString&) { txtReagent->clear(); });
    catalogue::onFocusOut(txtReagent, [this] { txtReagent_LostFocus(QApplication::focusWidget()); });

    fraEntry = named(new QGroupBox(this), "fraEntry");
    auto* entry = new QVBoxLayout(fraEntry);
    grdEntry = named(new ui::ReferenceValueGrid(fraEntry), "grdEntry");
    grdEntry->setMaximumHeight(ui::twips(1400));
    entry->addWidget(grdEntry);
    layout->addWidget(fraEntry);

    // Add and Save share one place: browsing shows Add, editing Save.
    auto* buttons = new QHBoxLayout;
    cmdAdd = commandButton(this, "cmdAdd", "&Add");
    cmdSave = commandButton(this, "cmdSave", "&Save");
    cmdAddR = commandButton(this, "cmdAddR", "A&dd");
    cmdEdit = commandButton(this, "cmdEdit", "&Edit");
    cmdCancel = commandButton(this, "cmdCancel", "&Cancel");
    cmdExit = commandButton(this, "cmdExit", "E&xit");
    for (QPushButton* b : {cmdAdd, cmdSave, cmdAddR, cmdEdit, cmdCancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBuildReagentValues::cmdAdd_Click);
    connect(cmdAddR, &QPushButton::clicked, this, &frmBuildReagentValues::cmdAddR_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildReagentValues::cmdEdit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildReagentValues::cmdCancel_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildReagentValues::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmBuildReagentValues::cmdExit_Click);

    new ApostropheGuard(this);
    EmbossHeader(this);
    SetValueColumns();
    grdEntry->setRowCount(2);

    // The frames, Edit, Save and Add start disabled; showList opens the browsing side through
    // SetEditMode once txtExam holds a name.
    fraFormats->setEnabled(false);
    fraEntry->setEnabled(false);
    fraReagent->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdSave->hide();
    cmdAdd->setEnabled(false);
    ui::tabInReadingOrder(this);
    resize(1250, 680);
}

void frmBuildReagentValues::SetValueColumns()
{
    const QStringList& headings = reagentValueHeadings();
    const QList<int>& widths = reagentValueWidths();
    grdFormats->setColumnCount(kReagentValueColumns);
    grdFormats->setHorizontalHeaderLabels(headings);
    grdEntry->setColumnCount(kReagentValueColumns);
    for (int c = 0; c < kReagentValueColumns; ++c) {
        // A width of 0 hides the column in the list. A positive width is converted from twips for
        // grdFormats, while grdEntry takes the same number as it stands. A negative one sets
        // neither width and leaves the column visible in the list.
        grdFormats->setColumnHidden(c, widths.at(c) == 0);
        if (widths.at(c) > 0)
            grdFormats->setColumnWidth(c, ui::twips(widths.at(c)));
        if (widths.at(c) >= 0)
            grdEntry->setColumnWidth(c, widths.at(c));
        // Columns 0 to 3 are locked because SaveReagentValues reads the grid from column 4 on;
        // text typed further left would be lost.
        grdEntry->LockColumn(c, c <= 3);
        grdEntry->setCellText(0, c, headings.at(c));
    }
    ui::fitColumns(grdFormats);
    ui::fitColumns(grdEntry);
}

// Callers pass either (true, false) or (false, true). The list is disabled while editing, so a
// click on another row cannot replace what is being typed. Edit needs a record in m_listed,
// whereas Add is open for an exam that has none yet.
void frmBuildReagentValues::SetEditMode(bool editing, bool browsing)
{
    m_editing = editing;
    cmdSave->setEnabled(editing);
    cmdSave->setVisible(editing);
    fraEntry->setEnabled(editing);
    fraReagent->setEnabled(editing);
    cmdEdit->setEnabled(browsing && !m_listed.isEmpty());
    cmdAdd->setVisible(browsing);
    cmdAdd->setEnabled(browsing);
    fraFormats->setEnabled(browsing);
}

void frmBuildReagentValues::ClearEntry()
{
    // A new record starts as active; grdFormats_Click sets the tick from the record afterwards.
    chkStatus->setChecked(true);
    grdEntry->setColumnCount(kReagentValueColumns);
    // Row 1 must exist before its cells are written. Row 0 holds the headings and is left as it
    // is.
    if (grdEntry->RowCount() < 2)
        grdEntry->setRowCount(2);
    for (int c = 0; c <= 13; ++c)
        grdEntry->setCellText(1, c, QString());
    // txtCode is not emptied here; cmdAdd_Click and grdFormats_Click both give it a new value
    // right after this call.
    for (QLineEdit* e : {txtReagentID, txtReagent, txtFormCode, txtDescription, txtFormType, txtValuetype})
        e->clear();
}

// Leaves the two type boxes alone; cmdAddR_Click goes on to cmdAdd_Click, whose ClearEntry empties
// them as well.
void frmBuildReagentValues::ClearReagent()
{
    for (QLineEdit* e : {txtReagentID, txtReagent, txtFormCode, txtDescription})
        e->clear();
    grdEntry->ClearGrid();
}

void frmBuildReagentValues::NewReagentValueCode()
{
    try {
        txtCode->setText(nextReagentValueCode(*modMain().Connection));
    } catch (const db::DbError& e) {
        showEditorError(e, this);
        // Without an answer from the database the entry still goes on, with 0 as its code. The
        // code shown before a save is a proposal: SaveReagentValues replaces it with the one
        // saveReagentValue returns.
        txtCode->setText(L("0"));
    }
}

void frmBuildReagentValues::txtExamID_KeyPress() { ListReagentValues(txtExamID->text()); }

void frmBuildReagentValues::ListReagentValues(const QString& text)
{
    const QString exam = pickExamInto(txtExamID, txtExam, text);
    if (exam.isEmpty())
        return;
    // Later reads and saves use m_listedExam, not the text in the box, so it is set only from a
    // code that pickExamInto returned.
    m_listedExam = exam;
    showList(m_listedExam);
}

// Reads the exam's records and opens the first one. An exam without records still reaches browsing
// at the end, which makes Add available for its first record. A failed read changes neither the
// list nor the mode.
void frmBuildReagentValues::showList(const QString& examCode)
{
    db::Recordset rs;
    try {
        rs = listReagentValues(*modMain().Connection, examCode);
    } catch (const db::DbError& e) {
        showEditorError(e, this);
        return;
    }
    if (!rs.isEmpty()) {
        m_listed = rs;
        // Filling and selecting would raise currentCellChanged and load a record halfway through.
        // With the signals held back, grdFormats_Click runs once, by the call below, when
        // m_listed, the rows and the current cell agree.
        QSignalBlocker block(grdFormats);
        grdFormats->clearContents();
        grdFormats->setRowCount(rs.rowCount());
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int c = 0; c < kReagentValueColumns && c < rs.columnCount(); ++c)
                grdFormats->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
        grdFormats->setCurrentCell(0, 3);
        grdFormats->selectRow(0);
        ui::fitColumns(grdFormats);
        cmdEdit->setEnabled(true);
        grdFormats_Click();
    }
    if (!txtExam->text().isEmpty())
        SetEditMode(false, true);
}

void frmBuildReagentValues::grdFormats_Click()
{
    // Grid rows and m_listed rows share their index, so the grid must keep the order it was filled
    // in; sorting it alone would load a different record from the one clicked.
    const int row = grdFormats->currentRow();
    if (row < 0 || row >= m_listed.rowCount())
        return;
    SetEditMode(false, true);
    m_adding = false;
    // Emptying first matters when no format is found below: description and types then stay blank
    // instead of showing those of the previous record.
    ClearEntry();
    const db::Row r = m_listed.row(row);
    txtCode->setText(r.text(0));
    txtReagentID->setText(r.text(2));
    txtReagent->setText(r.text(3));
    for (int c = 0; c <= 13; ++c)
        grdEntry->setCellText(1, c, r.text(c));
    // The record's own format, read straight from the catalogue: choosing a
    // row never opens the format search.
    txtFormCode->setText(r.text(16));
    try {
        // The search can return several formats, and only a FormCode equal to the trimmed stored
        // code is taken: " 12 " matches 12 but not 120, and a blank code matches nothing. If the
        // search fails, the stored code stays in txtFormCode without a description.
        const db::Recordset formats = searchFormatsToPick(*modMain().Connection, r.text(16));
        for (const db::Row f : formats)
            if (f.text(L("FormCode")) == r.text(16).trimmed() && !r.text(16).trimmed().isEmpty())
                showFormat(f);
    } catch (const db::DbError& e) {
        showEditorError(e, this);
    }
    chkStatus->setChecked(statusTicked(r.text(13)));
    ui::fitColumns(grdEntry);
}

// The type boxes are read-only and get their text here, so the form type and value type that
// SaveReagentValues stores come from the format's own row.
void frmBuildReagentValues::showFormat(const db::Row& format)
{
    txtFormCode->setText(format.text(L("FormCode")));
    txtDescription->setText(format.text(L("Description")));
    txtFormType->setText(format.text(L("FormType")));
    txtValuetype->setText(format.text(L("ValueType")));
}

void frmBuildReagentValues::FindReagent(const QString& text)
{
    const db::Recordset picked = ShowCodeSearch(8, text, QString());
    // CodeFound reports on the search just made and is tested before picked.first() is used. When
    // nothing was chosen, both boxes keep their text.
    if (!modMain().CodeFound)
        return;
    modMain().CodeSearchResult = picked;
    txtReagentID->setText(picked.first().text(L("reagentcode")));
    txtReagent->setText(picked.first().text(L("reagent")));
}

void frmBuildReagentValues::FindFormat(const QString& text)
{
    const db::Recordset picked = ShowCodeSearch(7, text, QString());
    if (!modMain().CodeFound)
        return;
    modMain().CodeSearchResult = picked;
    showFormat(picked.first());
}

// Starts an empty record for the exam already listed. m_adding stays true through a failed save,
// so the next try is still an addition; a successful save, Cancel, Edit or loading a row ends it.
void frmBuildReagentValues::cmdAdd_Click()
{
    SetEditMode(true, false);
    ClearEntry();
    NewReagentValueCode();
    m_adding = true;
    fraEntry->setEnabled(true);
    fraReagent->setEnabled(true);
    if (grdEntry->isVisible())
        grdEntry->setFocus();
    SetValueColumns();
}

void frmBuildReagentValues::cmdAddR_Click()
{
    ClearReagent();
    cmdAdd_Click();
}

// Keeps the boxes as grdFormats_Click filled them. With m_adding false, the save is for the record
// whose code is in txtCode.
void frmBuildReagentValues::cmdEdit_Click()
{
    SetEditMode(true, false);
    m_adding = false;
    if (grdEntry->isVisible())
        grdEntry->setFocus();
}

void frmBuildReagentValues::cmdCancel_Click()
{
    // Back to browsing on the record the list shows.
    m_adding = false;
    // grdFormats_Click sets the mode too, but returns early when no row is current. Without this
    // line, cancelling the first record of an exam would leave the form in editing.
    SetEditMode(false, true);
    grdFormats_Click();
}

bool frmBuildReagentValues::txtReagent_LostFocus(QWidget* next)
{
    // Cancel, Exit and another window are never held up.
    if (!m_editing || !txtReagent->text().trimmed().isEmpty())
        return true;
    // A null next means the focus went to no widget of this application. cmdAddR is let through
    // because it empties the entry anyway.
    if (!next || next == cmdCancel || next == cmdExit || next == cmdAddR || next->window() != this)
        return true;
    ui::message(L("You have to fill-up Reagent first before saving."), L("Incomplete entry"), ui::Icon::Exclamation, this);
    // Focus set during the focus-out event would be overridden by the change still in progress, so
    // it waits for the next turn of the event loop. With txtReagent as context, the call is
    // dropped if the box is destroyed first.
    QTimer::singleShot(0, txtReagent, [b = txtReagent] { b->setFocus(); });
    return false;
}

bool frmBuildReagentValues::SaveReagentValues()
{
    ReagentValueRecord r;
    r.code = txtCode->text();
    r.examCode = m_listedExam;
    r.reagentCode = txtReagentID->text();
    // Columns 4 to 12 give nine values in order: values[0] is column 4 and values[8] is column 12.
    // The status in column 13 is taken from chkStatus instead.
    for (int c = 4; c <= 12; ++c)
        r.values << grdEntry->CellText(1, c);
    r.active = chkStatus->isChecked();
    r.formType = txtFormType->text();
    r.valueType = txtValuetype->text();
    r.formCode = txtFormCode->text();
    return runEditorSave(this, [&] { txtCode->setText(saveReagentValue(*modMain().Connection, r, m_adding, signedInEmployee())); });
}

void frmBuildReagentValues::cmdSave_Click()
{
    // txtReagent cannot be typed into, so this also stops a reagent code that was typed but not
    // looked up.
    if (txtReagent->text().isEmpty()) {
        ui::message(L("You have to fill-up Reagent first before saving."), L("Incomplete entry"), ui::Icon::Exclamation, this);
        return;
    }
    // An empty answer means there is nothing to object to. m_listedExam is empty here when the
    // exam code was typed over after the listing.
    const QString problem = examReagentProblem(m_listedExam, txtReagentID->text());
    if (!problem.isEmpty()) {
        ui::message(problem, L("Incomplete entry"), ui::Icon::Exclamation, this);
        return;
    }
    // Disabled while the save runs, so a second press cannot store the record twice.
    cmdSave->setEnabled(false);
    if (!SaveReagentValues()) {
        cmdSave->setEnabled(true);  // still editing, with what was typed
        return;
    }
    SetEditMode(false, true);
    // Reset only after SaveReagentValues, which reads it to tell a new record from an old one.
    m_adding = false;
    ui::message(L("Normal Value successfully saved!"), L("Message"), ui::Icon::Information, this);
    // Reading again opens the first row of the list, which need not be the record just saved.
    showList(m_listedExam);
    grdFormats->setFocus();
}

void frmBuildReagentValues::cmdExit_Click() { reject(); }

} // namespace lab
