/*
 * Shows the profiles in a list on the left and the exams of the current one in a grid on the
 * right, where their order for one instrument is arranged and saved. A click on a profile loads
 * its plain member list; a change of the instrument name loads the order stored for that profile
 * and instrument. Both loads go through fillExamGrid, which puts the codes in column 1, the column
 * a save reads back. The detail frame stays disabled until cmdEdit2_Click opens it, and a
 * successful save closes it again.
 */
#include "formats/frmbuildinstrumentvalues.h"
#include "catalogue/examlistgrid.h"
#include "formats/editorwindow.h"
#include "formats/instrumentorder.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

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
// Turns a plain literal into a QString byte by byte, so the literals passed here must stay within
// Latin-1.
QString L(const char* s) { return QString::fromLatin1(s); }
// The heading row and 34 exams; a longer order makes the grid grow.
constexpr int kExamRows = 35;
} // namespace

// The widgets come first and the data last, because the load calls at the end write into both
// grids, the instrument box and the profile name box.
frmBuildInstrumentValues::frmBuildInstrumentValues(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmBuildInstrumentValues"));
    setWindowTitle(L("LABORATORY: BuildFile"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = headingLabel(this, L("Build Profile Instrument Values"));
    layout->addWidget(lblHeader);

    auto* body = new QHBoxLayout;
    fraProfileList = named(new QGroupBox(L("Profile List"), this), "fraProfileList");
    auto* pl = new QVBoxLayout(fraProfileList);
    grdFormats = listGrid(fraProfileList, "grdFormats", 6);
    pl->addWidget(grdFormats);
    body->addWidget(fraProfileList, 2);
    // cellClicked comes from the mouse alone. Code that sets the current cell has to call
    // grdFormats_Click itself, as ListProfiles does.
    connect(grdFormats, &QTableWidget::cellClicked, this, [this](int, int) { grdFormats_Click(); });

    fraDetail = named(new QGroupBox(L("Profile Details"), this), "fraDetail");
    auto* dl = new QGridLayout(fraDetail);
    txtProfileName = named(new QLineEdit(fraDetail), "txtProfileName");
    txtProfileName->setReadOnly(true);
    cboInstrument = named(new QComboBox(fraDetail), "cboInstrument");
    cmdAddInstrument = commandButton(fraDetail, "cmdAddInstrument", "&Add");
    chkManual = named(new QCheckBox(L("Manual"), fraDetail), "chkManual");
    // Nobody types here: the name comes from the Add button or the Manual tick, and it is this
    // box, not the combo box, that loads and saves go by.
    txtInstrumentName = named(new QLineEdit(fraDetail), "txtInstrumentName");
    txtInstrumentName->setReadOnly(true);
    txtInstrumentName->setEnabled(false);
    chkFixed = named(new QCheckBox(L("Fixed Specimen"), fraDetail), "chkFixed");
    dl->addWidget(new QLabel(L("Profile"), fraDetail), 0, 0);
    dl->addWidget(txtProfileName, 0, 1, 1, 4);
    dl->addWidget(new QLabel(L("Search Instrument"), fraDetail), 1, 0);
    dl->addWidget(cboInstrument, 1, 1);
    dl->addWidget(cmdAddInstrument, 1, 2);
    dl->addWidget(chkManual, 1, 3);
    dl->addWidget(txtInstrumentName, 2, 1);
    dl->addWidget(chkFixed, 2, 3);
    LabEntry = named(new ExamListGrid(fraDetail), "LabEntry");
    dl->addWidget(LabEntry, 3, 0, 1, 5);
    dl->setRowStretch(3, 1);
    body->addWidget(fraDetail, 3);
    layout->addLayout(body, 1);
    connect(cmdAddInstrument, &QPushButton::clicked, this, &frmBuildInstrumentValues::cmdAddInstrument_Click);
    connect(chkManual, &QCheckBox::clicked, this, &frmBuildInstrumentValues::chkManual_Click);
    // Reloads the grid for the new name and so replaces an arrangement that was not saved. Setting
    // the name already shown emits no textChanged, and the grid then stays as it is.
    connect(txtInstrumentName, &QLineEdit::textChanged, this, [this] { LoadInstrumentValues(currentProfile()); });
    connect(LabEntry, &ExamListGrid::KeyPressed, this, &frmBuildInstrumentValues::ExamGridKeyDown);
    connect(LabEntry, &ExamListGrid::CellChanged, this, &frmBuildInstrumentValues::ShowFixedSpecimen);

    auto* buttons = new QHBoxLayout;
    cmdDeleteExam = commandButton(this, "cmdDeleteExam", "Delete Exam");
    cmdEdit2 = commandButton(this, "cmdEdit2", "Edi&t/Add Detail");
    cmdSave2 = commandButton(this, "cmdSave2", "Save Details");
    cmdCancel2 = commandButton(this, "cmdCancel2", "&Cancel");
    cmdExit = commandButton(this, "cmdExit", "E&xit Form");
    buttons->addStretch(1);
    for (QPushButton* b : {cmdDeleteExam, cmdEdit2, cmdSave2, cmdCancel2, cmdExit})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(cmdDeleteExam, &QPushButton::clicked, this, &frmBuildInstrumentValues::cmdDeleteExam_Click);
    connect(cmdEdit2, &QPushButton::clicked, this, &frmBuildInstrumentValues::cmdEdit2_Click);
    connect(cmdSave2, &QPushButton::clicked, this, &frmBuildInstrumentValues::cmdSave2_Click);
    connect(cmdCancel2, &QPushButton::clicked, this, &frmBuildInstrumentValues::cmdCancel2_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);

    fraDetail->setEnabled(false);
    cmdSave2->setEnabled(false);
    resize(ui::twips(15000), ui::twips(9000));

    // SetGrids empties the profile list, so it has to run before ListProfiles fills it.
    ListInstruments();
    SetGrids();
    ListProfiles();
    cmdDeleteExam->setEnabled(false);
}

void frmBuildInstrumentValues::ListInstruments()
{
    // A failed query is reported and the form still opens, with no instruments to choose from;
    // Manual still supplies a name.
    try {
        cboInstrument->addItems(listInstruments(*modMain().Connection));
    } catch (const db::DbError& e) {
        showEditorError(e, this);
    }
    cboInstrument->setEnabled(true);
}

void frmBuildInstrumentValues::SetGrids()
{
    LabEntry->setColumns(6);
    LabEntry->setRows(kExamRows);
    // Column 5 has width 0 because it carries the fixed-specimen flag of each line, which
    // ShowFixedSpecimen shows as the tick box instead.
    const int widths[] = {500, 800, 2500, 800, 2000, 0};
    const char* headings[] = {"No.", "Code", "Exam Name", "Sp.ID", "Specimen", ""};
    for (int c = 0; c < 6; ++c) {
        LabEntry->setColumnWidthTwips(c, widths[c]);
        LabEntry->setHeading(c, L(headings[c]));
    }
    // Just the exam code and the specimen ID are opened for typing.
    LabEntry->setColumnEditable(1, true);
    LabEntry->setColumnEditable(3, true);
    grdFormats->setRowCount(0);
    grdFormats->setHorizontalHeaderLabels({L("Code"), L("Profile"), QString(), QString(), QString(), QString()});
    // A width of 0 means a hidden column here: columns 2 and 3 of the profile list are not shown,
    // while 4 and 5 get 800 twips each.
    const int listWidths[] = {800, 3500, 0, 0, 800, 800};
    for (int c = 0; c < 6; ++c) {
        grdFormats->setColumnHidden(c, listWidths[c] == 0);
        if (listWidths[c] > 0)
            grdFormats->setColumnWidth(c, ui::twips(listWidths[c]));
    }
}

// Fills the list with the columns the procedure returns and opens its first profile. After a
// database error the recordset is still empty, so the code goes on as it does for a catalogue
// without profiles.
void frmBuildInstrumentValues::ListProfiles()
{
    db::Recordset rs;
    try {
        rs = modMain().Connection->call(L("Lab_BF_SearchProfiles"));
    } catch (const db::DbError& e) {
        showEditorError(e, this);
    }
    if (!rs.isEmpty()) {
        grdFormats->setColumnCount(rs.columnCount());
        grdFormats->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
        grdFormats->setRowCount(rs.rowCount());
        for (int r = 0; r < rs.rowCount(); ++r)
            for (int c = 0; c < rs.columnCount(); ++c)
                grdFormats->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
        grdFormats->setCurrentCell(0, 0);
    }
    // Setting the current cell does not emit cellClicked, so the first profile is opened by hand.
    // With an empty list this blanks the name and asks for the exams of profile "".
    grdFormats_Click();
    ShowFixedSpecimen();
}

QString frmBuildInstrumentValues::currentProfile() const
{
    const QTableWidgetItem* it = grdFormats->currentRow() >= 0 ? grdFormats->item(grdFormats->currentRow(), 0) : nullptr;
    return it ? it->text() : QString();
}

void frmBuildInstrumentValues::grdFormats_Click()
{
    const int row = grdFormats->currentRow();
    const QTableWidgetItem* name = row >= 0 ? grdFormats->item(row, 1) : nullptr;
    txtProfileName->setText(name ? name->text() : QString());
    LoadProfileExams(currentProfile());
}

// Common loader of the exam grid. With storedOrder it reads the order kept for the instrument in
// txtInstrumentName, otherwise the profile's members, for which the instrument plays no part. The
// grid is cleared before the query, so nothing of the previous profile remains after an error or
// an empty result.
void frmBuildInstrumentValues::fillExamGrid(const QString& profileCode, bool storedOrder)
{
    LabEntry->Clear();
    db::Recordset rs;
    try {
        db::Connection& c = *modMain().Connection;
        rs = storedOrder ? listInstrumentOrder(c, profileCode, txtInstrumentName->text()) : listProfileMembers(c, profileCode);
    } catch (const db::DbError& e) {
        showEditorError(e, this);
    }
    if (rs.isEmpty())
        return;
    // Row 0 holds the headings and one line is kept free after the last exam, hence the 2: 33
    // exams need 35 rows and fit the usual size, 40 exams make the grid 42 rows long.
    LabEntry->setRows(qMax(kExamRows, rs.rowCount() + 2));
    for (int r = 0; r < rs.rowCount(); ++r) {
        const db::Row& row = rs.row(r);
        // A missing flag is stored as "0", so that column 5 of a filled line is never blank.
        const QString fixed = row.text(L("FixedSpecimen"));
        const QStringList cells{row.text(L("Counter")), row.text(L("ExamID")), row.text(L("ExamName")),
                                row.text(L("SpecimenID")), row.text(L("Specimen")), fixed.isEmpty() ? L("0") : fixed};
        for (int c = 0; c < cells.size(); ++c)
            LabEntry->setCellText(r + 1, c, cells.at(c));
    }
    // Puts the cursor on the free line below the last exam, ready for another code: row 6 after
    // five exams.
    LabEntry->setCurrentRow(rs.rowCount() + 1);
}

void frmBuildInstrumentValues::LoadProfileExams(const QString& profileCode) { fillExamGrid(profileCode, false); }

void frmBuildInstrumentValues::LoadInstrumentValues(const QString& profileCode) { fillExamGrid(profileCode, true); }

void frmBuildInstrumentValues::ShowFixedSpecimen()
{
    if (LabEntry->CellText(1, 1).isEmpty())
        return;
    chkFixed->setChecked(fixedSpecimenTicked(LabEntry->CellText(qMax(1, LabEntry->CurrentRow()), 5)));
}

// Keys can arrive from the grid at other times too; they change the list only while the detail
// frame is open for editing.
void frmBuildInstrumentValues::ExamGridKeyDown(int key)
{
    if (!fraDetail->isEnabled())
        return;
    handleExamListKey(LabEntry, key, this);
}

// Choosing in the combo box has no effect by itself. This copies the choice into the name box,
// whose textChanged then loads the stored order.
void frmBuildInstrumentValues::cmdAddInstrument_Click() { txtInstrumentName->setText(cboInstrument->currentText().trimmed()); }

// "MANUAL" takes the place of an instrument name and is loaded and saved like one. Removing the
// tick leaves the name standing until another instrument is added.
void frmBuildInstrumentValues::chkManual_Click()
{
    if (chkManual->isChecked())
        txtInstrumentName->setText(L("MANUAL"));
}

void frmBuildInstrumentValues::cmdDeleteExam_Click()
{
    // Row 0 is the heading row and must not be deleted.
    const int row = LabEntry->CurrentRow();
    if (row < 1)
        return;
    LabEntry->DeleteRow(row);
    renumberExamList(LabEntry);
}

void frmBuildInstrumentValues::cmdEdit2_Click()
{
    fraDetail->setEnabled(true);
    cmdSave2->setEnabled(true);
    cmdDeleteExam->setEnabled(true);
}

// Checks profile and instrument name first, then saves the codes in the order they stand in the
// grid. The position in the list is what gives an exam its place; the numbers in column 0 are not
// read.
void frmBuildInstrumentValues::cmdSave2_Click()
{
    const QString profile = currentProfile();
    const QString problem = instrumentOrderProblem(profile, txtInstrumentName->text());
    if (!problem.isEmpty()) {
        ui::message(problem, L("Profile Entry"), ui::Icon::Exclamation, this);
        return;
    }
    // The order ends at the first line without an exam.
    QStringList exams;
    // With codes in rows 1, 2 and 4 and row 3 blank, two exams are saved. The trim serves the test
    // alone; the code is passed on as it stands in the cell.
    for (int r = 1; r < LabEntry->Rows() && !LabEntry->CellText(r, 1).trimmed().isEmpty(); ++r)
        exams << LabEntry->CellText(r, 1);
    if (!runEditorSave(this, [&] { saveInstrumentOrder(*modMain().Connection, profile, txtInstrumentName->text(), exams); }))
        return;  // the order stays on screen, still editable
    fraDetail->setEnabled(false);
    cmdSave2->setEnabled(false);
    cmdEdit2->setEnabled(true);
    ui::message(L("Profile Successfully Saved!"), L("Profile Entry"), ui::Icon::Exclamation, this);
}

void frmBuildInstrumentValues::cmdCancel2_Click()
{
    fraDetail->setEnabled(false);
    cmdDeleteExam->setEnabled(false);
}

} // namespace lab
