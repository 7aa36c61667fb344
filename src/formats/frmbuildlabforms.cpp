/*
 * Keeps the catalogue of form formats on one tab and assigns a format to an exam on the other.
 * Picking an exam loads its stored values into m_fields, derives its format code and shows the
 * panel that the code's layout asks for; picking a format by code can switch to another panel. On
 * saving, the panel's contents are collected back into m_fields and written with the picked
 * format. The catalogue tab starts disabled and F10 switches it on and off. An application-wide
 * event filter supplies that key and the search while a description is typed.
 */
#include "formats/frmbuildlabforms.h"
#include "catalogue/clsloadexam.h"
#include "catalogue/formhelpers.h"
#include "formats/editorwindow.h"
#include "formats/examformat.h"
#include "formats/formatcatalogue.h"
#include "formats/modprintout_sample.h"
#include "formats/sampleprintouts.h"
#include "platform/ui/boxlimit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "platform/ui/referencevaluegrid.h"
#include "session/codesearch.h"
#include "session/formrules.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "suite/components.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lab {

using namespace formats;

namespace {

// Takes Latin-1 literals only, one byte to a character.
QString L(const char* s) { return QString::fromLatin1(s); }


// Gives an empty string for row -1, which the grid reports when no row is current, and for a cell
// without an item, so callers need no test of their own.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* it = row >= 0 ? grid->item(row, column) : nullptr;
    return it ? it->text() : QString();
}

void showError(const db::DbError& e, QWidget* parent) { showEditorError(e, parent); }

} // namespace

frmBuildLabForms::frmBuildLabForms(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmBuildLabForms"));
    setWindowTitle(L("Laboratory Form Formats"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Build Laboratory Forms"));
    layout->addWidget(lblHeader);

    tabForms = named(new QTabWidget(this), "tabForms");
    auto* tab0 = new QWidget(tabForms);
    auto* tab1 = new QWidget(tabForms);
    tabForms->addTab(tab0, L("&Build Laboratory Form Formats"));
    tabForms->addTab(tab1, L("Assign &Form Format For Each Laboratory Exams"));
    buildCatalogueTab(tab0);
    buildAssignmentTab(tab1);
    layout->addWidget(tabForms, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdExit = commandButton(this, "cmdExit", "E&xit Window");
    bottom->addWidget(cmdExit);
    layout->addLayout(bottom);
    connect(cmdExit, &QPushButton::clicked, this, &frmBuildLabForms::cmdExit_Click);

    // Every key of the window passes here first: F10 and the apostrophe rule.
    qApp->installEventFilter(this);
    resize(1000, 690);

    // Loading.
    EmbossHeader(this);
    // The code lists come before the formats: grdFormats_Click looks up a row's form type and
    // value type in them.
    FillFormatCodeLists();
    ListFormFormats(false, QString());
    // ListFormFormats fills the grid with its signals blocked, so the first row has to be loaded
    // into the entry by hand.
    grdFormats_Click();
    tabForms->setTabEnabled(0, false);
    tabForms->setCurrentIndex(1);
}

// The application outlives this window, so the filter is taken off before the controls it looks at
// are destroyed.
frmBuildLabForms::~frmBuildLabForms() { qApp->removeEventFilter(this); }

void frmBuildLabForms::buildCatalogueTab(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    grdFormats = named(new QTableWidget(0, 5, tab), "grdFormats");
    grdFormats->setHorizontalHeaderLabels({L("Code"), L("Description"), L("Form Type"), L("Value Type"), L("Active")});
    grdFormats->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFormats->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFormats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFormats->verticalHeader()->hide();
    grdFormats->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grdFormats, 1);
    // A click on the current row raises only this signal, a move by keyboard only the next one; a
    // click on another row raises both and merely loads the row twice.
    connect(grdFormats, &QTableWidget::cellClicked, this, [this](int, int) { grdFormats_Click(); });
    connect(grdFormats, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { grdFormats_Click(); });

    fraFormat = named(new QGroupBox(L("Add Exam Format"), tab), "fraFormat");
    auto* g = new QGridLayout(fraFormat);
    txtFormatID = named(new QLineEdit(fraFormat), "txtFormatID");
    txtFormatID->setEnabled(false);
    txtFormatID->setMaximumWidth(ui::twips(1200));
    txtFormat = named(new QLineEdit(fraFormat), "txtFormat");
    txtFormat->setMaxLength(255);
    ui::selectAllOnFocus(txtFormat);
    // Index 0 is the form type and index 1 the value type. grdFormats_Click relies on this when it
    // reads grid column 2 + i.
    for (int i = 0; i < 2; ++i) {
        cboForm[i] = new QComboBox(fraFormat);
        cboForm[i]->setObjectName(QStringLiteral("cboForm_%1").arg(i));
        cboForm[i]->setMinimumWidth(ui::twips(900));
    }
    chkActive = named(new QCheckBox(L("Active"), fraFormat), "chkActive");
    g->addWidget(new QLabel(L("Code"), fraFormat), 0, 0);
    g->addWidget(txtFormatID, 0, 1);
    g->addWidget(new QLabel(L("Description"), fraFormat), 1, 0);
    g->addWidget(txtFormat, 1, 1, 1, 5);
    g->addWidget(new QLabel(L("Form Type"), fraFormat), 2, 0);
    g->addWidget(cboForm[0], 2, 1);
    g->addWidget(new QLabel(L("Value Type"), fraFormat), 2, 2);
    g->addWidget(cboForm[1], 2, 3);
    g->addWidget(chkActive, 2, 4);
    g->setColumnStretch(5, 1);
    // The entry is for show until SetFormatEditMode opens the frame.
    fraFormat->setEnabled(false);
    v->addWidget(fraFormat);

    auto* buttons = new QHBoxLayout;
    cmdAddFormat = commandButton(tab, "cmdAddFormat", "&Add Exam Format");
    cmdEditFormat = commandButton(tab, "cmdEditFormat", "&Edit Exam Format");
    cmdSaveFormat = commandButton(tab, "cmdSaveFormat", "&Save Exam Format");
    cmdCancelFormat = commandButton(tab, "cmdCancelFormat", "&Cancel");
    for (QPushButton* b : {cmdAddFormat, cmdEditFormat, cmdSaveFormat, cmdCancelFormat})
        buttons->addWidget(b);
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(cmdAddFormat, &QPushButton::clicked, this, &frmBuildLabForms::cmdAddFormat_Click);
    connect(cmdEditFormat, &QPushButton::clicked, this, &frmBuildLabForms::cmdEditFormat_Click);
    connect(cmdSaveFormat, &QPushButton::clicked, this, &frmBuildLabForms::cmdSaveFormat_Click);
    connect(cmdCancelFormat, &QPushButton::clicked, this, &frmBuildLabForms::cmdCancelFormat_Click);
}

void frmBuildLabForms::buildAssignmentTab(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* top = new QGridLayout;
    // Creates a box, stores it in the member passed by reference and returns it, so that it can go
    // straight into the layout. The read-only boxes are filled from the exam and format searches.
    const auto box = [&](QLineEdit*& e, const char* name, bool readOnly) {
        e = named(new QLineEdit(tab), name);
        e->setReadOnly(readOnly);
        return e;
    };
    top->addWidget(new QLabel(L("Exam Code"), tab), 0, 0);
    top->addWidget(box(txtExamID, "txtExamID", false), 0, 1);
    top->addWidget(new QLabel(L("Exam Name"), tab), 0, 2);
    top->addWidget(box(txtExam, "txtExam", true), 0, 3, 1, 5);
    top->addWidget(new QLabel(L("Format Code"), tab), 1, 0);
    top->addWidget(box(txtFormCode, "txtFormCode", false), 1, 1);
    top->addWidget(new QLabel(L("Description"), tab), 1, 2);
    top->addWidget(box(txtDescription, "txtDescription", true), 1, 3);
    top->addWidget(new QLabel(L("Form Type"), tab), 1, 4);
    top->addWidget(box(txtFormType, "txtFormType", true), 1, 5);
    top->addWidget(new QLabel(L("Value Type"), tab), 1, 6);
    top->addWidget(box(txtValuetype, "txtValuetype", true), 1, 7);
    txtExamID->setMaximumWidth(ui::twips(1500));
    txtFormCode->setMaximumWidth(ui::twips(1500));
    txtFormType->setMaximumWidth(ui::twips(600));
    txtValuetype->setMaximumWidth(ui::twips(600));
    top->setColumnStretch(3, 1);
    v->addLayout(top);
    catalogue::onEnter(txtExamID, [this] { txtExamID_Enter(); });
    catalogue::onEnter(txtFormCode, [this] { txtFormCode_Enter(); });
    // Also fires when the exam search writes the code into the box, so whatever belongs to the new
    // exam must be filled in after that.
    connect(txtExamID, &QLineEdit::textChanged, this, [this](const QString&) { txtExamID_Change(); });

    // The panels share one place; the layout's panel is the one shown.
    auto* area = new QWidget(tab);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    grdEntry = named(new ui::ReferenceValueGrid(area), "grdEntry");
    stack->addWidget(grdEntry, 0, 0);

    fraSpecificFormat = named(new QGroupBox(area), "fraSpecificFormat");
    auto* two = new QGridLayout(fraSpecificFormat);
    rtfEntryA = named(new QPlainTextEdit(fraSpecificFormat), "rtfEntryA");
    rtfEntryB = named(new QPlainTextEdit(fraSpecificFormat), "rtfEntryB");
    ui::holdToColumn(rtfEntryA, L("BUILD_FILE..tbCoLabExam"), L("PromptData"));
    ui::holdToColumn(rtfEntryB, L("BUILD_FILE..tbCoLabExam"), L("PromptData2"));
    two->addWidget(new QLabel(L("Column A"), fraSpecificFormat), 0, 0);
    two->addWidget(new QLabel(L("Column B"), fraSpecificFormat), 0, 1);
    two->addWidget(rtfEntryA, 1, 0);
    two->addWidget(rtfEntryB, 1, 1);
    stack->addWidget(fraSpecificFormat, 0, 0);

    fraWithCutOff = named(new QGroupBox(area), "fraWithCutOff");
    auto* cut = new QGridLayout(fraWithCutOff);
    txtPatientValue = named(new QLineEdit(fraWithCutOff), "txtPatientValue");
    txtCutOffValue = named(new QPlainTextEdit(fraWithCutOff), "txtCutOffValue");
    ui::holdToColumn(txtCutOffValue, L("BUILD_FILE..tbCoLabExam"), L("DefaultValue"));
    cut->addWidget(new QLabel(L("Rate Note"), fraWithCutOff), 0, 0);
    cut->addWidget(txtPatientValue, 0, 1);
    cut->addWidget(new QLabel(L("Cut-Off Value"), fraWithCutOff), 1, 0, Qt::AlignTop);
    cut->addWidget(txtCutOffValue, 1, 1);
    stack->addWidget(fraWithCutOff, 0, 0);
    // Enter moves on to the next control, here the cut-off value.
    catalogue::onEnter(txtPatientValue, [this] { focusNextChild(); });

    fmeThreshold = named(new QGroupBox(area), "fmeThreshold");
    auto* th = new QGridLayout(fmeThreshold);
    txtValue = named(new QPlainTextEdit(fmeThreshold), "txtValue");
    ui::holdToColumn(txtValue, L("LABORATORY..TBLAB_BUILDTVALUES"), L("TValue"));
    txtValue->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cboTValue = named(new QComboBox(fmeThreshold), "cboTValue");
    th->addWidget(new QLabel(L("Threshold Value"), fmeThreshold), 0, 0, Qt::AlignTop);
    th->addWidget(txtValue, 0, 1);
    th->addWidget(new QLabel(L("CutOff Value"), fmeThreshold), 1, 0);
    th->addWidget(cboTValue, 1, 1);
    stack->addWidget(fmeThreshold, 0, 0);

    fmeMyCode = named(new QGroupBox(area), "fmeMyCode");
    auto* my = new QGridLayout(fmeMyCode);
    optWhole = named(new QRadioButton(L("&Whole Sheet"), fmeMyCode), "optWhole");
    optHalf = named(new QRadioButton(L("&Half Sheet"), fmeMyCode), "optHalf");
    optWhole->setChecked(true);
    txtMyFormatCodes = named(new QPlainTextEdit(L("<frame-Text>"), fmeMyCode), "txtMyFormatCodes");
    ui::holdToColumn(txtMyFormatCodes, L("LABORATORY..tbLab_BuildMyFormat"), L("Resultformat"));
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    txtMyFormatCodes->setFont(fixed);
    my->addWidget(new QLabel(L(" Paper Size : "), fmeMyCode), 0, 0);
    my->addWidget(optWhole, 0, 1);
    my->addWidget(optHalf, 0, 2);
    my->addWidget(new QLabel(L("Coded Format"), fmeMyCode), 1, 0, 1, 3);
    my->addWidget(txtMyFormatCodes, 2, 0, 1, 3);
    my->addWidget(new QLabel(L("Reference for Coded Format Tags\n"
                               "<frame-text>  Regular textboxes\n<frame-textlong>  Large textboxes\n"
                               "<frame-textcombo>  Combo  textboxes\n<nl>  Next Line\n"
                               "*Each entry must be separated by a delimiter  e.g. |RBC|<nl>|"),
                            fmeMyCode),
                  0, 3, 3, 1);
    my->addWidget(new QLabel(L("Press F12 for sample formats."), fmeMyCode), 3, 0, 1, 4);
    stack->addWidget(fmeMyCode, 0, 0);
    v->addWidget(area, 1);

    // They all occupy cell 0,0 of the same layout, so none may be visible until a format has been
    // chosen.
    for (QWidget* w : {static_cast<QWidget*>(grdEntry), static_cast<QWidget*>(fraSpecificFormat), static_cast<QWidget*>(fraWithCutOff),
                       static_cast<QWidget*>(fmeThreshold), static_cast<QWidget*>(fmeMyCode)})
        w->hide();

    auto* buttons = new QHBoxLayout;
    cmdSave = commandButton(tab, "cmdSave", "&Save / Assign Form Format");
    cmdCancel = commandButton(tab, "cmdCancel", "&Cancel");
    cmdShowFormat = commandButton(tab, "cmdShowFormat", "&View Sample Format");
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    buttons->addWidget(cmdShowFormat);
    v->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildLabForms::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildLabForms::cmdCancel_Click);
    connect(cmdShowFormat, &QPushButton::clicked, this, &frmBuildLabForms::ShowSampleFormat);
}

// --- the catalogue tab -------------------------------------------------------

void frmBuildLabForms::FillFormatCodeLists()
{
    // Both boxes offer the same codes. The first entry doubles as the fallback for a row whose
    // code is blank or not in the list.
    for (QComboBox* box : cboForm) {
        box->clear();
        box->addItems(formatCodeList());
    }
    grdFormats->setColumnCount(5);
    grdFormats->setColumnWidth(0, ui::twips(500));
    grdFormats->setColumnWidth(1, ui::twips(4000));
}

// Shows the whole catalogue, or with searching the formats that match the text. A search without a
// hit leaves the earlier rows standing instead of emptying the list.
void frmBuildLabForms::ListFormFormats(bool searching, const QString& text)
{
    try {
        const db::Recordset rs = listFormFormats(*modMain().Connection, searching, text);
        if (rs.isEmpty())
            return;
        // Filling the grid and moving its current cell would otherwise call grdFormats_Click for
        // rows that are only half written. Callers load the entry themselves when they want it.
        QSignalBlocker block(grdFormats);
        grdFormats->setRowCount(rs.rowCount());
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int c = 0; c < 5; ++c)
                grdFormats->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
        grdFormats->setCurrentCell(0, 0);
        grdFormats->selectRow(0);
    } catch (const db::DbError& e) {
        showError(e, this);
    }
}

// Copies the current row into the entry. Without a current row the texts come out empty and both
// code boxes go to their first entry.
void frmBuildLabForms::grdFormats_Click()
{
    // While an entry is typed the list only shows the search's rows.
    if (m_editing && !m_loadingTab0)
        return;
    const int row = grdFormats->currentRow();
    txtFormat->setText(cellText(grdFormats, row, 1));
    txtFormatID->setText(cellText(grdFormats, row, 0));
    const QString active = cellText(grdFormats, row, 4);
    chkActive->setChecked(formatActiveFromText(active));
    for (int i = 0; i < 2; ++i) {
        const QString code = cellText(grdFormats, row, 2 + i);
        // findText gives -1 for a code that is not listed, and qMax turns that into 0, the first
        // entry.
        const int index = code.isEmpty() ? 0 : cboForm[i]->findText(code);
        cboForm[i]->setCurrentIndex(qMax(0, index));
    }
}

// If the next code cannot be fetched the box shows "0", so that the code of the row viewed before
// does not stay in it.
void frmBuildLabForms::NewFormatCode()
{
    try {
        txtFormatID->setText(nextFormatCode(*modMain().Connection));
    } catch (const db::DbError& e) {
        showError(e, this);
        txtFormatID->setText(L("0"));
    }
    if (txtFormat->isEnabled())
        txtFormat->setFocus();
}

// Opens or closes the entry. Opening blanks the description, resets both codes and ticks Active,
// but keeps the code in txtFormatID. Closing drops the typed entry and shows the current row
// again.
void frmBuildLabForms::SetFormatEditMode(bool on)
{
    // Set first, because grdFormats_Click below does nothing as long as m_editing is true.
    m_editing = on;
    fraFormat->setEnabled(on);
    cmdAddFormat->setVisible(!on);
    cmdEditFormat->setEnabled(!on);
    if (on) {
        txtFormat->clear();
        for (QComboBox* box : cboForm) {
            box->setCurrentIndex(0);
            box->setEnabled(true);
        }
        chkActive->setChecked(true);
    } else {
        m_adding = false;
        grdFormats_Click();
    }
}

void frmBuildLabForms::cmdAddFormat_Click()
{
    if (txtFormat->isEnabled())
        txtFormat->setFocus();
    // The code is fetched before the entry opens; SetFormatEditMode does not clear it.
    NewFormatCode();
    SetFormatEditMode(true);
    m_adding = true;
    txtFormat->setFocus();
}

void frmBuildLabForms::cmdEditFormat_Click()
{
    SetFormatEditMode(true);
    m_adding = false;
    // Opening has just blanked the entry. The flag lets grdFormats_Click through once in spite of
    // m_editing, so the row to be changed is loaded back.
    m_loadingTab0 = true;
    grdFormats_Click();
    m_loadingTab0 = false;
    txtFormat->setFocus();
}

void frmBuildLabForms::cmdCancelFormat_Click()
{
    SetFormatEditMode(false);
}

// Saves the entry as new or existing according to m_adding, then lists the catalogue again and
// moves to the saved row. A blank description or a database error leaves the entry open.
void frmBuildLabForms::cmdSaveFormat_Click()
{
    if (txtFormat->text().trimmed().isEmpty()) {
        ui::message(L("Incomple entry!"), L("Incomplete data"), ui::Icon::Information, this);
        txtFormat->setFocus();
        return;
    }
    FormatEntry entry;
    entry.code = txtFormatID->text();
    entry.description = txtFormat->text();
    entry.active = chkActive->isChecked();
    entry.formType = cboForm[0]->currentText();
    entry.valueType = cboForm[1]->currentText();
    QString saved;
    try {
        saved = saveFormFormat(*modMain().Connection, entry, m_adding ? FormatSaveMode::New : FormatSaveMode::Existing);
    } catch (const db::DbError& e) {
        showError(e, this);
        return;  // the entry stays as typed
    }
    m_editing = false;
    // Typing the description may have narrowed the list to search hits, so the full list is needed
    // for the saved row to be found.
    ListFormFormats(false, QString());
    {
        QSignalBlocker block(grdFormats);
        // Looks for the code the save returned, not the one in the box. If no row has it, the list
        // stays on its first row.
        for (int r = 0; r < grdFormats->rowCount(); ++r)
            if (cellText(grdFormats, r, 0) == saved) {
                grdFormats->setCurrentCell(r, 0);
                grdFormats->selectRow(r);
            }
    }
    // Comes last because it loads the current row into the entry, and that should be the saved
    // one.
    SetFormatEditMode(false);
}

// The text is the one before the key takes effect: with "CB" in the box, typing C searches for
// "CB". The rows may change under an open entry, but m_editing keeps them out of it.
void frmBuildLabForms::txtFormat_KeyPress(const QString& textBeforeKey)
{
    ListFormFormats(true, textBeforeKey);
}

// Returns true when the focus may leave: no entry is open, the description is filled, or the new
// control is one that is let through. Otherwise it warns and brings the focus back.
bool frmBuildLabForms::txtFormat_LostFocus(QWidget* next)
{
    // Leaving through Cancel or Exit, or to another window, is never held up.
    if (!m_editing || !txtFormat->text().trimmed().isEmpty())
        return true;
    if (next && (next == cmdCancelFormat || next == cmdExit || next->window() != this))
        return true;
    ui::message(L("Incomple entry!"), L("Incomplete data"), ui::Icon::Information, this);
    // The focus change is still in progress here, so the box asks for the focus once control is
    // back in the event loop. With txtFormat as context the call is dropped if the box is gone by
    // then.
    QTimer::singleShot(0, txtFormat, [box = txtFormat] { box->setFocus(); });
    return false;
}

bool frmBuildLabForms::catalogueTabOn() const { return tabForms->isTabEnabled(0); }

void frmBuildLabForms::toggleCatalogueTab() { tabForms->setTabEnabled(0, !tabForms->isTabEnabled(0)); }

// --- the assignment tab ------------------------------------------------------

void frmBuildLabForms::txtExamID_Change()
{
    // This call hides the cut-off panel; the grid and the two-column panel it shows are hidden
    // again at the end of the method.
    ShowFormatFrames(true, true, false);
    m_pickedFormat.clear();
    txtFormCode->clear();
    txtDescription->clear();
    txtFormType->clear();
    txtValuetype->clear();
    grdEntry->ClearGrid();
    grdEntry->setText(QString());
    grdEntry->hide();
    fraSpecificFormat->hide();
}

// Finds the exam, loads its values into m_fields, shows the layout of its present format, and then
// opens the format search with that code. A search without a pick changes nothing on the tab.
void frmBuildLabForms::txtExamID_Enter()
{
    const db::Recordset picked = ShowCodeSearch(1, txtExamID->text(), L("C"));
    if (!modMain().CodeFound)
        return;
    modMain().CodeSearchResult = picked;
    const QString code = picked.first().text(L("LabExamID")).trimmed();
    // Has to come before the other boxes are filled, since a different code runs txtExamID_Change
    // and clears them.
    txtExamID->setText(code);
    txtExam->setText(picked.first().text(L("LabExam")));
    clsLoadExam& exam = SharedLoadExam();
    try {
        exam.LoadExam(code);
    } catch (const db::DbError& e) {
        showError(e, this);
        return;
    }
    if (!exam.Found()) {
        ui::message(QStringLiteral("The exam %1 is not in the catalogue.").arg(code), L("Exam Not Found"), ui::Icon::Exclamation, this);
        txtExam->clear();
        txtExamID->clear();
        return;
    }
    m_fields = formatFieldsFromExam(exam);
    try {
        // The exam itself supplies a value type and a form type; the format code is looked up from
        // this pair.
        txtFormCode->setText(GetFormatCode(m_fields.ValueType, m_fields.FormType));
    } catch (const db::DbError& e) {
        showError(e, this);
        return;
    }
    txtCutOffValue->setPlainText(m_fields.DefaultValue);
    // Shows the exam's panel before the search opens. If the user then picks no format, this
    // layout stays, but m_pickedFormat is not set by it.
    ApplyFormatLayout(txtFormCode->text());
    PickFormatByCode();
}

void frmBuildLabForms::txtFormCode_Enter() { PickFormatByCode(); }

// Used for Enter in the format box and as the last step of picking an exam. A pick fills the four
// format boxes, and m_pickedFormat takes the code that a save will use.
void frmBuildLabForms::PickFormatByCode()
{
    const db::Recordset picked = ShowCodeSearch(7, txtFormCode->text(), QString());
    if (!modMain().CodeFound)
        return;
    modMain().CodeSearchResult = picked;
    const db::Row r = picked.first();
    txtFormCode->setText(r.text(L("FormCode")));
    txtDescription->setText(r.text(L("Description")));
    txtFormType->setText(r.text(L("FormType")));
    txtValuetype->setText(r.text(L("ValueType")));
    m_pickedFormat = txtFormCode->text();
    ApplyFormatLayout(txtFormCode->text());
}

// Handles three of the panels; the threshold and coded-format panels are shown and hidden
// elsewhere. They share one cell, so the cut-off panel is raised when wanted and otherwise put
// beneath the others.
void frmBuildLabForms::ShowFormatFrames(bool twoColumn, bool grid, bool cutOff)
{
    fraSpecificFormat->setVisible(twoColumn);
    grdEntry->setVisible(grid);
    fraWithCutOff->setVisible(cutOff);
    if (cutOff)
        fraWithCutOff->raise();
    else
        fraWithCutOff->lower();
}

void frmBuildLabForms::ApplyFormatLayout(const QString& formatCode)
{
    // Stored before anything else, because SetupReferenceGrid here and CollectFormatFields at save
    // time both work from m_layout.
    m_layout = layoutNumber(formatCode);
    // ShowFormatFrames does not touch this panel, so it would stay on top after a change from a
    // threshold format to another.
    fmeThreshold->hide();
    switch (formatLayout(m_layout).panel) {
    case FormatPanel::Grid:
        ShowFormatFrames(false, true, false);
        SetupReferenceGrid();
        break;
    case FormatPanel::TwoColumn:
        ShowFormatFrames(true, false, false);
        SetupReferenceGrid();
        break;
    case FormatPanel::CutOff:
        ShowFormatFrames(false, false, true);
        txtPatientValue->setText(m_fields.cuUnit);
        txtCutOffValue->setPlainText(m_fields.DefaultValue);
        break;
    case FormatPanel::Threshold:
        ShowFormatFrames(false, false, false);
        fmeThreshold->show();
        fmeThreshold->raise();
        // The choices must be in the box before the stored value is loaded, which finds its code
        // among them.
        LoadCutOffChoices();
        LoadThresholdValue();
        break;
    case FormatPanel::None:
        ShowFormatFrames(false, false, false);
        break;
    }
}

// Fills the grid or the two text boxes from m_fields for the current layout; other panels are left
// alone. Values come in column order, and value() gives an empty string where the layout has more
// columns than values.
void frmBuildLabForms::SetupReferenceGrid()
{
    const FormatLayout l = formatLayout(m_layout);
    const QStringList values = layoutValues(l, m_fields);
    if (l.panel == FormatPanel::TwoColumn) {
        rtfEntryA->setPlainText(values.value(0));
        rtfEntryB->setPlainText(values.value(1));
        return;
    }
    if (l.panel != FormatPanel::Grid)
        return;
    grdEntry->setColumnCount(int(l.columns.size()));
    // Row 0 takes the headings and row 1 the exam's values, the row CollectFormatFields reads
    // back. A column of width 0 in the layout keeps the width it has.
    grdEntry->setRowCount(l.rowCount);
    for (int c = 0; c < l.columns.size(); ++c) {
        const LayoutColumn& col = l.columns.at(c);
        grdEntry->setColumnHidden(c, false);
        if (col.widthTwips > 0)
            grdEntry->setColumnWidth(c, col.widthTwips);
        grdEntry->setCellText(0, c, col.heading);
        grdEntry->LockColumn(c, col.locked);
        grdEntry->setCellText(1, c, values.value(c));
    }
}

// Gathers the cells of the panel in use and has them put back into m_fields. The cells must come
// in the order of the layout: columns from left to right, A before B, rate note before cut-off
// value. Threshold and empty layouts pass no cells. Returns the text of a problem, or an empty
// string.
QString frmBuildLabForms::CollectFormatFields()
{
    const FormatLayout l = formatLayout(m_layout);
    QStringList cells;
    switch (l.panel) {
    case FormatPanel::Grid:
        for (int c = 0; c < l.columns.size(); ++c)
            cells << grdEntry->CellText(1, c);
        break;
    case FormatPanel::TwoColumn:
        cells << rtfEntryA->toPlainText() << rtfEntryB->toPlainText();
        break;
    case FormatPanel::CutOff:
        cells << txtPatientValue->text() << txtCutOffValue->toPlainText();
        break;
    default:
        break;
    }
    return collectFormatFields(l, cells, m_fields);
}

void frmBuildLabForms::LoadCutOffChoices()
{
    cboTValue->clear();
    try {
        for (const CutOffChoice& ch : loadCutOffChoices(*modMain().Connection))
            cboTValue->addItem(ch.text, ch.code);
    } catch (const db::DbError& e) {
        showError(e, this);
    }
    // A combo box selects its first entry when it is filled; without this line that entry would
    // look like the exam's own choice.
    cboTValue->setCurrentIndex(-1);
}

void frmBuildLabForms::LoadThresholdValue()
{
    // An exam without a stored threshold starts empty: the text of the exam
    // opened before never passes to this one.
    std::optional<StoredThreshold> t;
    try {
        t = loadThreshold(*modMain().Connection, txtExamID->text());
    } catch (const db::DbError& e) {
        showError(e, this);
    }
    txtValue->setPlainText(t ? t->value : QString());
    // findData gives -1 for a code that is no longer among the choices, which leaves the box
    // without a selection.
    cboTValue->setCurrentIndex(t ? cboTValue->findData(t->cutOffCode) : -1);
}

void frmBuildLabForms::LoadCodedFormat()
{
    try {
        if (const std::optional<CodedFormat> coded = loadCodedFormat(*modMain().Connection, txtExamID->text())) {
            txtMyFormatCodes->setPlainText(coded->text);
            (coded->halfSheet ? optHalf : optWhole)->setChecked(true);
        }
    } catch (const db::DbError& e) {
        showError(e, this);
    }
}

// Collects the fields, checks the whole assignment and saves it; success empties the tab for the
// next exam. Save is off meanwhile, so every early return has to switch it on again.
void frmBuildLabForms::cmdSave_Click()
{
    cmdSave->setEnabled(false);
    // CollectFormatFields writes the typed values into m_fields. This copy puts the former values
    // back when the assignment is refused or the save fails.
    FormatFields before = m_fields;
    const QString problem = CollectFormatFields();
    if (!problem.isEmpty()) {
        ui::message(problem, L("Invalid Value"), ui::Icon::Exclamation, this);
        cmdSave->setEnabled(true);
        return;
    }
    ExamFormatSave s;
    s.examCode = txtExamID->text();
    s.formatCode = m_pickedFormat;
    s.formType = txtFormType->text();
    s.valueType = txtValuetype->text();
    s.fields = m_fields;
    s.employeeCode = formats::signedInEmployee();
    // isHidden tells whether the panel itself was hidden, whatever its tab or window does. The
    // threshold is passed on only with its panel shown; no selection in the box gives an empty
    // cut-off code.
    if (!fmeThreshold->isHidden())
        s.threshold = StoredThreshold{txtValue->toPlainText(), cboTValue->currentIndex() >= 0 ? cboTValue->currentData().toString() : QString()};
    if (!fmeMyCode->isHidden())
        s.codedFormat = CodedFormat{txtMyFormatCodes->toPlainText(), optHalf->isChecked()};
    const QString refused = examFormatProblem(s);
    if (!refused.isEmpty()) {
        m_fields = before;
        ui::message(refused, L("Saved Form Format"), ui::Icon::Exclamation, this);
        cmdSave->setEnabled(true);
        return;
    }
    try {
        saveExamFormat(*modMain().Connection, s);
    } catch (const db::DbError& e) {
        // The tab stays as it was, with what the user typed.
        m_fields = before;
        showError(e, this);
        cmdSave->setEnabled(true);
        return;
    }
    ui::message(L("Format successfully saved!"), L("Saved Form Format"), ui::Icon::Information, this);
    cmdSave->setEnabled(true);
    HideFormatPanels();
}

// Empties the tab after a save or a cancel. Clearing a filled exam box also runs txtExamID_Change,
// which hides the cut-off panel that is not named here.
void frmBuildLabForms::HideFormatPanels()
{
    txtExam->clear();
    txtExamID->clear();
    txtFormCode->clear();
    txtDescription->clear();
    txtFormType->clear();
    txtValuetype->clear();
    txtCutOffValue->clear();
    m_pickedFormat.clear();
    grdEntry->ClearGrid();
    grdEntry->hide();
    fraSpecificFormat->hide();
    fmeMyCode->hide();
    fmeThreshold->hide();
    if (txtExamID->isVisible())
        txtExamID->setFocus();
}

void frmBuildLabForms::cmdCancel_Click()
{
    cmdSave->setEnabled(true);
    // Needed for its last argument: it hides the cut-off panel even when the exam box is already
    // empty and clearing it would emit no signal. The other two panels are hidden by the next
    // call.
    ShowFormatFrames(true, true, false);
    HideFormatPanels();
}

// Chooses the sample by the form type and value type now in the boxes, so it follows the picked
// format without a save.
void frmBuildLabForms::ShowSampleFormat()
{
    const SampleChoice choice = sampleRoutineFor(txtFormType->text(), txtValuetype->text());
    switch (choice.kind) {
    case SampleChoice::Routine:
        modPrintOut_Sample::RunSampleRoutine(choice.routine, choice.argument);
        break;
    case SampleChoice::Message:
        ui::message(L("No printout available for this result."), L("No Print-Out"), ui::Icon::Information, this);
        break;
    case SampleChoice::Nothing:
        break;
    }
}

void frmBuildLabForms::cmdExit_Click() { reject(); }

// Sees the events of the whole application, but acts on keys only for widgets of this window.
// Returning true swallows a key; the rest go on to their control.
bool frmBuildLabForms::eventFilter(QObject* o, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(o);
    const bool mine = w && w->window() == this;
    if (mine && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F10) {
            toggleCatalogueTab();
            return true;
        }
        // A typed apostrophe reaches every control as a back-quote.
        if (retypeApostrophe(o, k))
            return true;
        // Runs before the box has received the key, which is why the search gets the old text.
        if (o == txtFormat)
            txtFormat_KeyPress(txtFormat->text());
    }
    // By now focusWidget() names the control that takes over the focus. The result is not used:
    // the event goes on in any case, and the method itself brings the focus back.
    if (o == txtFormat && e->type() == QEvent::FocusOut)
        txtFormat_LostFocus(QApplication::focusWidget());
    return QDialog::eventFilter(o, e);
}

} // namespace lab
