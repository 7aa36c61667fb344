/*
 * Shows the sections in a grid and edits one at a time in a frame below it. The rest depends on
 * m_editing: while it is false grdFormats_Click copies the current row into the frame, and while
 * it is true neither clicks nor window activation touch what was typed. m_adding and
 * m_originalCode tell the save whether the section is new or which one is being changed. Data
 * comes in through ListSections and goes out through cmdSaveFormat_Click; a successful save and a
 * cancel both end in SetEditMode(false).
 */
#include "mastertables/frmbuildlabsection.h"
#include "mastertables/doctorlisting.h"
#include "mastertables/gridfill.h"
#include "mastertables/labsectioncore.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "platform/core/doctorname.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

using namespace mastertables;

namespace {
QString employeeCode()
{
    return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
}
} // namespace

// Builds the window and then loads it through Form_Load, so the first database call happens during
// construction. The frame and Save start disabled until Add or Edit opens an entry.
frmBuildLabSection::frmBuildLabSection(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildLabSection"));
    setWindowTitle(QStringLiteral("Laboratory Sections"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = new QLabel(QStringLiteral("Build Laboratory Sections"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont f = lblHeader->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblHeader->setFont(f);
    layout->addWidget(lblHeader);

    grdFormats = new QTableWidget(0, 5, this);
    grdFormats->setObjectName(QStringLiteral("grdFormats"));
    grdFormats->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFormats->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFormats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFormats->verticalHeader()->hide();
    layout->addWidget(grdFormats, 1);
    connect(grdFormats, &QTableWidget::cellClicked, this, [this](int, int) { grdFormats_Click(); });
    connect(grdFormats, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { grdFormats_Click(); });

    fraFormat = new QGroupBox(QStringLiteral("Section Information"), this);
    fraFormat->setObjectName(QStringLiteral("fraFormat"));
    auto* g = new QGridLayout(fraFormat);
    cboSectionCode = new QComboBox(fraFormat);
    cboSectionCode->setObjectName(QStringLiteral("cboSectionCode"));
    cboSectionCode->setEditable(true);
    // The list holds the codes a section may take; a typed code never adds one.
    cboSectionCode->setInsertPolicy(QComboBox::NoInsert);
    txtSectionName = new QLineEdit(fraFormat);
    txtSectionName->setObjectName(QStringLiteral("txtSectionName"));
    txtSectionHead = new QLineEdit(fraFormat);
    txtSectionHead->setObjectName(QStringLiteral("txtSectionHead"));
    txtPathologistId = new QLineEdit(fraFormat);
    txtPathologistId->setObjectName(QStringLiteral("txtPathologistId"));
    txtPathologistId->installEventFilter(this);
    cmdPathologist = new QPushButton(QStringLiteral("..."), fraFormat);
    cmdPathologist->setObjectName(QStringLiteral("cmdPathologist"));
    txtPathologist = new QLineEdit(fraFormat);
    txtPathologist->setObjectName(QStringLiteral("txtPathologist"));
    txtPathologist->setEnabled(false);
    chkVerifier = new QCheckBox(QStringLiteral("Include Verifier Signature"), fraFormat);
    chkVerifier->setObjectName(QStringLiteral("chkVerifier"));
    chkActive = new QCheckBox(QStringLiteral("Active"), fraFormat);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    g->addWidget(new QLabel(QStringLiteral("Section Code"), fraFormat), 0, 0);
    g->addWidget(cboSectionCode, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Section Name"), fraFormat), 1, 0);
    g->addWidget(txtSectionName, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Section Head"), fraFormat), 2, 0);
    g->addWidget(txtSectionHead, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Pathologist"), fraFormat), 3, 0);
    g->addWidget(txtPathologistId, 3, 1);
    g->addWidget(cmdPathologist, 3, 2);
    g->addWidget(txtPathologist, 3, 3);
    g->addWidget(chkVerifier, 4, 1);
    g->addWidget(chkActive, 4, 3);
    layout->addWidget(fraFormat);
    fraFormat->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    cmdAddFormat = new QPushButton(QStringLiteral("&Add Section"), this);
    cmdAddFormat->setObjectName(QStringLiteral("cmdAddFormat"));
    cmdEditFormat = new QPushButton(QStringLiteral("&Edit Section"), this);
    cmdEditFormat->setObjectName(QStringLiteral("cmdEditFormat"));
    cmdSaveFormat = new QPushButton(QStringLiteral("&Save Section"), this);
    cmdSaveFormat->setObjectName(QStringLiteral("cmdSaveFormat"));
    cmdSaveFormat->setEnabled(false);
    cmdCancelFormat = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancelFormat->setObjectName(QStringLiteral("cmdCancelFormat"));
    // Closing took the title bar alone: a command for it, as other windows have.
    cmdClose = new QPushButton(QStringLiteral("Cl&ose"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdAddFormat, cmdEditFormat, cmdSaveFormat, cmdCancelFormat, cmdClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cmdAddFormat, &QPushButton::clicked, this, &frmBuildLabSection::cmdAddFormat_Click);
    connect(cmdEditFormat, &QPushButton::clicked, this, &frmBuildLabSection::cmdEditFormat_Click);
    connect(cmdSaveFormat, &QPushButton::clicked, this, &frmBuildLabSection::cmdSaveFormat_Click);
    connect(cmdCancelFormat, &QPushButton::clicked, this, &frmBuildLabSection::cmdCancelFormat_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPathologist, &QPushButton::clicked, this, &frmBuildLabSection::cmdPathologist_Click);
    resize(ui::twips(9500), ui::twips(7000));
    Form_Load();
}

// The codes go in first, because grdFormats_Click selects entry 0 of the combo box for a row
// without a code.
void frmBuildLabSection::Form_Load()
{
    FillSectionCodes();
    ListSections();
    grdFormats_Click();
}

bool frmBuildLabSection::event(QEvent* e)
{
    // Activation also comes when a message box or another window over this one closes, not only on
    // the first showing; the base class still gets the event.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void frmBuildLabSection::Form_Activate()
{
    // Coming back to the window refreshes the list, but never replaces what
    // the user is typing.
    if (m_editing)
        return;
    ListSections();
    grdFormats_Click();
}

void frmBuildLabSection::FillSectionCodes()
{
    cboSectionCode->clear();
    cboSectionCode->addItems(sectionCodeList());
    grdFormats->setColumnCount(5);
    grdFormats->setColumnWidth(0, ui::twips(500));
    grdFormats->setColumnWidth(1, ui::twips(4000));
    grdFormats->setColumnWidth(2, ui::twips(4000));
}

// Reads the sections again and keeps the same section selected by its code, not by its row number.
// An empty result or a failed call leaves the grid as it was. Signals are blocked during the fill,
// so refreshing the fields is left to the caller.
void frmBuildLabSection::ListSections()
{
    try {
        const db::Recordset rs = modMain().Connection->call(QStringLiteral("Lab_BF_SearchLabSection"));
        if (rs.isEmpty())
            return;
        // Must be read before fillGrid replaces the cells. If the section from row 2 now stands at
        // row 5, the loop finds its code there and picks row 5; a code that is gone falls back to
        // row 0.
        const QString selected = cellText(grdFormats, grdFormats->currentRow(), 0);
        QSignalBlocker block(grdFormats);
        fillGrid(grdFormats, rs);
        int row = 0;
        for (int i = 0; i < grdFormats->rowCount(); ++i)
            if (cellText(grdFormats, i, 0) == selected)
                row = i;
        grdFormats->setCurrentCell(row, 0);
        grdFormats->selectRow(row);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

void frmBuildLabSection::grdFormats_Click()
{
    // The list only shows; while a section is being added or edited a click
    // must not replace what was typed.
    if (m_editing)
        return;
    const int row = grdFormats->currentRow();
    txtSectionName->setText(cellText(grdFormats, row, 1));
    txtSectionHead->setText(cellText(grdFormats, row, 2));
    chkActive->setChecked(sectionActiveFromText(cellText(grdFormats, row, 3)));
    const QString code = cellText(grdFormats, row, 0);
    // An empty code shows the first entry. Otherwise setCurrentText writes into the editable box,
    // so a code that is not among the entries still shows as listed.
    if (code.isEmpty())
        cboSectionCode->setCurrentIndex(0);
    else
        cboSectionCode->setCurrentText(code);
    chkVerifier->setChecked(cellText(grdFormats, row, 4).trimmed() == QLatin1String("1"));
    txtPathologist->setText(cellText(grdFormats, row, 5));
    txtPathologistId->setText(cellText(grdFormats, row, 6));
}

// Opens or closes the frame. Opening resets only some of the fields: Add goes on to
// ClearSectionFields, and Edit fills them from the selected row afterwards.
void frmBuildLabSection::SetEditMode(bool on)
{
    if (on) {
        fraFormat->setEnabled(true);
        txtSectionName->clear();
        cboSectionCode->setCurrentIndex(0);
        cboSectionCode->setEnabled(true);
        chkActive->setChecked(true);
        cmdAddFormat->setEnabled(false);
        cmdEditFormat->setEnabled(false);
        cmdSaveFormat->setEnabled(true);
        m_editing = true;
    } else {
        // Cleared before grdFormats_Click, which would otherwise return at once and leave the
        // abandoned entry in the fields.
        m_editing = false;
        fraFormat->setEnabled(false);
        grdFormats_Click();
        cmdAddFormat->setEnabled(true);
        cmdEditFormat->setEnabled(true);
        cmdSaveFormat->setEnabled(false);
    }
}

void frmBuildLabSection::ClearSectionFields()
{
    cboSectionCode->setCurrentIndex(0);
    chkActive->setChecked(true);
    txtSectionName->clear();
    txtSectionHead->clear();
    txtPathologist->clear();
    txtPathologistId->clear();
}

void frmBuildLabSection::cmdAddFormat_Click()
{
    m_adding = true;
    // A new section has no earlier code, and one left over from a previous edit must not reach
    // saveSection.
    m_originalCode.clear();
    SetEditMode(true);
    ClearSectionFields();
    cboSectionCode->setFocus();
}

void frmBuildLabSection::cmdEditFormat_Click()
{
    m_adding = false;
    // Taken from the grid rather than the combo box, because the code itself can be changed during
    // the edit and the save needs the one the row was listed under.
    m_originalCode = cellText(grdFormats, grdFormats->currentRow(), 0);
    SetEditMode(true);
    m_editing = false;  // let the selected row fill the frame again
    grdFormats_Click();
    m_editing = true;
    txtSectionName->setFocus();
}

// Reads the list again first, so that SetEditMode(false) copies the fresh row over the typed
// values. With no entry under way this merely refreshes the window.
void frmBuildLabSection::cmdCancelFormat_Click()
{
    m_editing = false;
    ListSections();
    SetEditMode(false);
}

// Looks up what is typed in the pathologist field and, on success, replaces it with the chosen
// doctor's code, fills in the name and moves the focus on. Without a listing nothing happens, and
// a search that returns false leaves both fields as they were.
void frmBuildLabSection::cmdPathologist_Click()
{
    const std::shared_ptr<IDoctorListing> listing = doctorListing();
    if (!listing)
        return;
    listing->SearchMode = true;
    if (listing->SearchListing(txtPathologistId->text(), kDoctorListingKind)) {
        const DoctorRecord d = listing->doctorRecord();
        txtPathologist->setText(text::doctorName(d.FirstName, d.LastName));
        txtPathologistId->setText(d.ResultCode);
        focusNextChild();
    } else if (listing->Cancelled()) {
        ui::message(QStringLiteral("Invalid Doctor!"), QStringLiteral("Invalid Code"), ui::Icon::Exclamation, this);
    }
}

void frmBuildLabSection::keyPressEvent(QKeyEvent* e)
{
    // Esc cancels an entry under way; with none, it closes the window.
    if (e->key() == Qt::Key_Escape) {
        if (m_editing)
            cmdCancelFormat_Click();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmBuildLabSection::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the pathologist field runs the search; returning true ends the key there, so that
    // it does not go on to the dialog.
    if (o == txtPathologistId && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdPathologist_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmBuildLabSection::cmdSaveFormat_Click()
{
    // Save stays disabled while the call and its messages run, so a second click cannot send the
    // same entry again; each path that leaves the entry open enables it again.
    cmdSaveFormat->setEnabled(false);
    SectionValues v;
    v.code = cboSectionCode->currentText();
    v.name = txtSectionName->text();
    v.head = txtSectionHead->text();
    v.active = chkActive->isChecked();
    v.verifier = chkVerifier->isChecked();
    v.pathologistCode = txtPathologistId->text();
    v.pathologistName = txtPathologist->text();
    SectionSaveResult result;
    try {
        result = saveSection(*modMain().Connection, v, m_adding, m_originalCode, employeeCode());
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Exclamation, this);
        cmdSaveFormat->setEnabled(true);
        return;
    }
    switch (result) {
    case SectionSaveResult::EmptyCode:
        cmdSaveFormat->setEnabled(true);
        cboSectionCode->setFocus();
        return;
    case SectionSaveResult::Duplicate:
        ui::message(QStringLiteral("Section Code already exists! \nPlease select for a new code from list."), QStringLiteral("Duplicate Code"),
                    ui::Icon::Critical, this);
        cmdSaveFormat->setEnabled(true);
        cboSectionCode->setFocus();
        return;
    case SectionSaveResult::Saved:
        break;
    }
    // m_editing is still true while this message is open, so an activation of the window in the
    // meantime leaves the fields alone.
    ui::message(QStringLiteral("Successfully saved!"), QString(), ui::Icon::Information, this);
    m_editing = false;
    // Show the saved section as the selected row.
    {
        QSignalBlocker block(grdFormats);
        // Emptying the grid drops the old selection, so ListSections has no current row to return
        // to and the loop below picks the saved one. Signals are blocked so that this does not run
        // grdFormats_Click on an empty grid.
        grdFormats->setRowCount(0);
    }
    ListSections();
    for (int i = 0; i < grdFormats->rowCount(); ++i)
        if (cellText(grdFormats, i, 0).compare(v.code.trimmed(), Qt::CaseInsensitive) == 0)
            grdFormats->setCurrentCell(i, 0);
    // Comes last: it fills the frame from the row now current, even when the loop changed nothing
    // and no signal came, and gives Add and Edit back.
    SetEditMode(false);
}

} // namespace lab
