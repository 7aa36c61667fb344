/*
 * Calls up a charged slip, shows its patient data and request lines, and corrects the specimen of
 * single lines or the doctor of the slip. Entering a slip number leads to LoadChargeSlip, which
 * fills the boxes and the grid from two stored procedures; cmdEdit_Click then opens the editing
 * controls. A specimen change is first only marked in grid columns 13 and 14, and cmdSave_Click
 * hands the marks and the doctor over in one call. m_filling tells the change handlers that the
 * code is writing, not the user, and the two confirmed flags say whether the doctor and specimen
 * codes may be used.
 */
#include "lookup/frmchangespecimen.h"

#include "lookup/corrections.h"
#include "lookup/lookupwindows.h"
#include "platform/db/dberror.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/classrefnum.h"
#include "session/codesearch.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "platform/core/text.h"
#include "platform/core/doctorname.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// The headings, the width table and the grid all rely on this count. Columns 13 and 14 are the
// window's own: the new specimen code and its name.
constexpr int kColumns = 15;

// Gives an empty string when nobody is logged in, so the save passes an empty employee code rather
// than following a null pointer.
QString employeeCode()
{
    return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
}

} // namespace

frmChangeSpecimen::frmChangeSpecimen(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmChangeSpecimen"));
    // No title of its own: the title bar shows the heading, never blank.
    setWindowTitle(L("Edit Request Infomation"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(L("Edit Request Infomation"), this);
    heading->setObjectName(L("lblHeader_0"));
    layout->addWidget(heading);
    EmbossHeader(this);

    auto* header = new QGroupBox(this);
    auto* hl = new QGridLayout(header);
    // Each logical column takes two grid columns, label then box: col 2 puts the label in grid
    // column 4 and the box in 5. The pointer is passed by reference because the member itself is
    // set here.
    const auto box = [&](QLineEdit*& e, const char* name, const char* label, int row, int col) {
        e = new QLineEdit(header);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        hl->addWidget(new QLabel(QLatin1String(label), header), row, col * 2);
        hl->addWidget(e, row, col * 2 + 1);
    };
    // Built by hand because box() makes its fields read-only, and this one has to take typing.
    txtCSNum = new QLineEdit(header);
    txtCSNum->setObjectName(L("txtCSNum"));
    hl->addWidget(new QLabel(L("Charge Slip No."), header), 0, 0);
    hl->addWidget(txtCSNum, 0, 1);
    box(txtPatientName, "txtPatientName", "Patient Name", 1, 0);
    box(txtHospNum, "txtHospNum", "Hospital No.", 1, 1);
    box(txtAdmNum, "txtAdmNum", "Admission No.", 1, 2);
    box(txtAge, "txtAge", "Age", 2, 0);
    box(txtSex, "txtSex", "Sex", 2, 1);
    box(txtRequestDate, "txtRequestDate", "Request Date", 2, 2);
    box(txtDoctor, "txtDoctor", "Doctor", 3, 0);
    box(txtRoom, "txtRoom", "Room", 3, 1);
    box(txtORNum, "txtORNum", "OR No.", 3, 2);
    box(txtAccountNum, "txtAccountNum", "Account No.", 4, 0);
    box(txtCStatus, "txtCStatus", "Civil Status", 4, 1);
    lblLabel8 = new QLabel(header);
    lblLabel8->setObjectName(L("lblLabel_8"));
    hl->addWidget(lblLabel8, 0, 4, 1, 2);
    chkService = new QCheckBox(L("Forward Result to OP-SERVICE"), header);
    chkService->setObjectName(L("chkService"));
    chkService->setEnabled(false);
    hl->addWidget(chkService, 4, 4, 1, 2);
    hl->addWidget(new QLabel(L("Requesting Doctor"), header), 5, 0);
    txtDoctorID = new QLineEdit(header);
    txtDoctorID->setObjectName(L("txtDoctorID"));
    hl->addWidget(txtDoctorID, 5, 1);
    cmdDoctor = new QPushButton(L("..."), header);
    cmdDoctor->setObjectName(L("cmdDoctor"));
    cmdDoctor->setAutoDefault(false);
    hl->addWidget(cmdDoctor, 5, 2);
    txtDoctorName = new QLineEdit(header);
    txtDoctorName->setObjectName(L("txtDoctorName"));
    hl->addWidget(txtDoctorName, 5, 3, 1, 3);
    layout->addWidget(header);

    grdRequests = new QTableWidget(0, kColumns, this);
    grdRequests->setHorizontalHeaderLabels(QStringList(kColumns, QString()));  // headed by the search's columns
    grdRequests->setObjectName(L("grdRequests"));
    grdRequests->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRequests->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRequests->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRequests->verticalHeader()->hide();
    grdRequests->setWordWrap(false);
    layout->addWidget(grdRequests, 1);

    fraChange = new QGroupBox(L("Search Specimen"), this);
    fraChange->setObjectName(L("fraChange"));
    auto* cl = new QHBoxLayout(fraChange);
    txtSpecimenId = new QLineEdit(fraChange);
    txtSpecimenId->setObjectName(L("txtSpecimenId"));
    cmdBrowse = new QPushButton(L("..."), fraChange);
    cmdBrowse->setObjectName(L("cmdBrowse"));
    cmdBrowse->setAutoDefault(false);
    txtSpecimen = new QLineEdit(fraChange);
    txtSpecimen->setObjectName(L("txtSpecimen"));
    txtSpecimen->setReadOnly(true);
    cmdChangeSpec = new QPushButton(L("&Change"), fraChange);
    cmdChangeSpec->setObjectName(L("cmdChangeSpec"));
    cmdChangeSpec->setAutoDefault(false);
    cl->addWidget(txtSpecimenId);
    cl->addWidget(cmdBrowse);
    cl->addWidget(txtSpecimen, 1);
    cl->addWidget(cmdChangeSpec);
    layout->addWidget(fraChange);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(cmdEdit, "cmdEdit", "&Edit Request");
    button(cmdSave, "cmdSave", "&Save Changes");
    button(cmdCancel, "cmdCancel", "Ca&ncel");
    button(cmdExit, "cmdExit", "E&xit Window");
    layout->addLayout(buttons);
    resize(ui::twips(12500), ui::twips(7500));

    // The casts give the list one common element type; the compiler can't deduce it from a mix of
    // QLineEdit and QTableWidget pointers.
    for (QWidget* w : {static_cast<QWidget*>(txtCSNum), static_cast<QWidget*>(txtSpecimenId), static_cast<QWidget*>(txtDoctorID),
                       static_cast<QWidget*>(grdRequests)})
        w->installEventFilter(this);
    ui::selectAllOnFocus(txtCSNum);
    ui::selectAllOnFocus(txtSpecimenId);
    // textEdited fires for typing only, so the setText below doesn't call this handler again.
    // Typing "ab'1" becomes "AB`1"; the cursor is put back because setText moves it to the end.
    connect(txtCSNum, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString fixed = t.toUpper().replace(QLatin1Char('\''), QLatin1Char('`'));
        if (fixed != t) {
            const int pos = txtCSNum->cursorPosition();
            txtCSNum->setText(fixed);
            txtCSNum->setCursorPosition(pos);
        }
    });
    // A changed slip number blanks the whole window and returns it to the view state, so one
    // slip's data doesn't stay on show beside another's number.
    connect(txtCSNum, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            clearFields();
    });
    // The name is cleared even while m_filling is set. Code that writes both boxes must therefore
    // write the code first and the name second.
    connect(txtDoctorID, &QLineEdit::textChanged, this, [this] {
        txtDoctorName->clear();
        if (!m_filling)
            m_doctorConfirmed = false;
    });
    // Typing withdraws the confirmation, so a hand-changed code has to go through the search again
    // before cmdChangeSpec_Click takes it.
    connect(txtSpecimenId, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            m_specimenConfirmed = false;
        if (cmdSave->isVisible() || editState())
            cmdSave->setEnabled(true);
    });
    // cellClicked covers the mouse only; moving through the grid by keyboard is handled in
    // eventFilter.
    connect(grdRequests, &QTableWidget::cellClicked, this, [this] { grdRequests_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { txtSpecimenId_Enter(); });
    connect(cmdChangeSpec, &QPushButton::clicked, this, [this] { cmdChangeSpec_Click(); });
    connect(cmdDoctor, &QPushButton::clicked, this, [this] { cmdDoctor_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    // Comes after all widgets and connections exist, since clearing touches the boxes, the grid
    // and the buttons.
    clearFields();
    viewState();
}

// The hidden Edit button is the only record of the edit state. isHidden looks at the button
// itself, so the answer doesn't depend on whether the dialog is on screen.
bool frmChangeSpecimen::editState() const { return cmdEdit->isHidden(); }

// A cell without an item reads as empty text, so callers can test unmarked rows without a null
// check.
QString frmChangeSpecimen::cell(int row, int col) const
{
    const QTableWidgetItem* it = grdRequests->item(row, col);
    return it ? it->text() : QString();
}

// Creates the item when the cell has none; the grid owns it from then on.
void frmChangeSpecimen::setCell(int row, int col, const QString& text)
{
    QTableWidgetItem* it = grdRequests->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        grdRequests->setItem(row, col, it);
    }
    it->setText(text);
}

// Also resets what the save compares against, the loaded doctor and both confirmations. Removing
// the rows drops any specimen marks not yet saved. Save is switched off after the boxes are
// cleared, because clearing the specimen code can switch it on.
void frmChangeSpecimen::clearFields()
{
    for (QLineEdit* e : {txtPatientName, txtHospNum, txtAdmNum, txtAge, txtSex, txtRequestDate, txtDoctor, txtRoom, txtORNum,
                         txtAccountNum, txtCStatus, txtSpecimenId, txtSpecimen, txtDoctorID, txtDoctorName})
        e->clear();
    lblLabel8->clear();
    grdRequests->setRowCount(0);
    m_loadedDoctorId.clear();
    m_loadedDoctorName.clear();
    m_doctorConfirmed = false;
    m_specimenConfirmed = false;
    cmdSave->setEnabled(false);
    viewState();
}

// txtDoctorName is locked here but not unlocked by cmdEdit_Click; only the doctor code "0" opens
// it, in doctorLookup.
void frmChangeSpecimen::viewState()
{
    cmdEdit->show();
    cmdSave->hide();
    fraChange->setEnabled(false);
    txtDoctorID->setEnabled(false);
    cmdDoctor->setEnabled(false);
    txtDoctorName->setEnabled(false);
}

// The answer of the number window is either "1" (load the number as typed), "0" (nothing found) or
// another number to use instead. An answer equal to the typed text, other than those two, changes
// nothing.
void frmChangeSpecimen::txtCSNum_Enter()
{
    const QString typed = txtCSNum->text();
    const QString result = RefNum().ShowForm(L("3"), typed, QString());
    if (result == L("1")) {
        LoadChargeSlip();
    } else if (result == L("0")) {
        ui::message(L("No Record Found!"), QString(), ui::Icon::None, this);
        txtCSNum->setFocus();
    } else if (result != typed) {
        // Setting the text runs the textChanged handler, which clears the window; the load has to
        // come after it.
        txtCSNum->setText(result);
        LoadChargeSlip();
    }
}

// Returns false when the slip isn't found or the database reports an error, after telling the user
// in both cases. The specimen boxes aren't filled here; they wait for a row to be chosen.
bool frmChangeSpecimen::LoadChargeSlip()
{
    db::Connection& c = *modMain().Connection;
    const QString slip = txtCSNum->text().trimmed();
    try {
        const db::Recordset info = c.call(L("Lab_Cancel_GetRequestInfo"), {slip});
        if (info.isEmpty()) {
            ui::message(L("Chargeslip Number does not exists!"), L("Message"), ui::Icon::Information, this);
            if (auto* e = qobject_cast<QLineEdit*>(focusWidget()))
                e->selectAll();
            return false;
        }
        const db::Row r = info.first();
        // While this is set, writing the doctor code below doesn't withdraw the doctor's
        // confirmation.
        m_filling = true;
        txtAge->setText(r.text(L("Age")));
        txtAdmNum->setText(r.text(L("IdNum")));
        txtPatientName->setText(r.text(L("PatientName")));
        txtHospNum->setText(r.text(L("HospNum")));
        txtSex->setText(r.text(L("Sex")));
        // A date that can't be read as one is shown as the raw text of the field.
        const QDateTime when = r.dateTime(L("Transdate"));
        txtRequestDate->setText(when.isValid() ? text::dateTimeText(when) : r.text(L("Transdate")));
        lblLabel8->setText(r.text(L("PatientType")));
        txtDoctor->setText(r.text(L("Doctor")));
        txtRoom->setText(r.text(L("Room")));
        txtORNum->setText(r.text(L("ORNum")));
        txtAccountNum->setText(r.text(L("AccountNum")));
        txtCStatus->setText(r.text(L("CivilStatus")));
        chkService->setChecked(r.flag(L("OpService")));
        txtDoctorID->setText(r.text(L("DoctorID")));
        m_filling = false;
        // Code "0" stands with a free name, so the slip's own name is taken. Going through
        // doctorLookup would also unlock the name box, although the window is only viewing.
        if (txtDoctorID->text().trimmed() == L("0"))
            txtDoctorName->setText(r.text(L("Doctor")));
        else
            doctorLookup(false);
        // The lookup may find nobody; the name stored with the slip then fills the gap.
        if (txtDoctorName->text().isEmpty())
            txtDoctorName->setText(r.text(L("Doctor")));
        // These are the values cmdSave_Click compares with. They are read back from the boxes
        // after the lookup, and trimmed because doctorLookup appends a blank to the code.
        m_loadedDoctorId = txtDoctorID->text().trimmed();
        m_loadedDoctorName = txtDoctorName->text().trimmed();
        m_doctorConfirmed = true;

        const db::Recordset lines = c.call(L("Lab_Cancel_GetRequests"), {slip});
        // Emptying the grid first also discards the marks in columns 13 and 14 of an earlier load.
        grdRequests->setRowCount(0);
        grdRequests->setColumnCount(kColumns);
        QStringList headings = ui::plainHeadings(lines.columns());
        // Padded to 15 so that indexes 13 and 14 below exist even if the query returns fewer
        // columns.
        while (headings.size() < kColumns)
            headings << QString();
        headings[13] = QString();
        headings[14] = L("New Specimen");
        grdRequests->setHorizontalHeaderLabels(headings);
        lookup::fillGrid(grdRequests, lines, 0);
        // Column 6 is replaced by a readable status worked out from columns 8 and 6. Column 8
        // stays as loaded.
        for (int row = 0; row < grdRequests->rowCount(); ++row)
            setCell(row, 6, lookup::requestStatusText(cell(row, 8), cell(row, 6)));
        // Widths in twips; 0 hides the column while its data stays readable through cell().
        // Columns 7, 11 and 13 are hidden this way yet needed for saving and for the specimen
        // boxes. The visible ones add up to 11200 of the window's 12500.
        const int widths[kColumns] = {400, 0, 600, 3000, 2000, 0, 1000, 0, 0, 0, 1500, 0, 1200, 0, 1500};
        for (int col = 0; col < kColumns; ++col) {
            grdRequests->setColumnHidden(col, widths[col] == 0);
            if (widths[col])
                grdRequests->setColumnWidth(col, ui::twips(widths[col]));
        }
        if (grdRequests->rowCount() > 0) {
            grdRequests->setCurrentCell(0, 2);
            if (grdRequests->isVisible())
                grdRequests->setFocus();
        }
        cmdSave->setEnabled(false);
    } catch (const db::DbError& e) {
        // Reset here as well, since an error in the middle of filling would leave the change
        // handlers muted.
        m_filling = false;
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return false;
    }
    return true;
}

void frmChangeSpecimen::cmdEdit_Click()
{
    cmdEdit->hide();
    cmdSave->show();
    cmdSave->setEnabled(true);
    fraChange->setEnabled(true);
    txtDoctorID->setEnabled(true);
    cmdDoctor->setEnabled(true);
    txtDoctorID->setFocus();
}

// Also the last step of a successful save. Reloading the slip rebuilds the rows, which drops the
// marks and shows what the database now holds.
void frmChangeSpecimen::cmdCancel_Click()
{
    viewState();
    if (!txtCSNum->text().trimmed().isEmpty()) {
        m_filling = true;
        txtSpecimenId->clear();
        m_filling = false;
        LoadChargeSlip();
    }
    txtSpecimenId->clear();
    txtSpecimen->clear();
    cmdSave->setEnabled(false);
}

// Copies the row's current specimen, code from column 11 and name from 10, into the boxes. A code
// already on the line counts as confirmed; an empty one doesn't.
void frmChangeSpecimen::grdRequests_Click()
{
    const int row = grdRequests->currentRow();
    if (row < 0)
        return;
    m_filling = true;
    txtSpecimenId->setText(cell(row, 11));
    m_filling = false;
    txtSpecimen->setText(cell(row, 10));
    m_specimenConfirmed = !cell(row, 11).trimmed().isEmpty();
}

void frmChangeSpecimen::txtSpecimenId_Enter()
{
    const int row = grdRequests->currentRow();
    // Column 2 of the chosen row goes along with the search, or an empty text when no row is
    // chosen.
    const db::Recordset found = ShowCodeSearch(5, txtSpecimenId->text(), row >= 0 ? cell(row, 2) : QString());
    modMain().CodeSearchResult = found;
    if (modMain().CodeFound && !found.isEmpty()) {
        m_filling = true;
        txtSpecimenId->setText(found.first().text(L("ExamSpecimenID")));
        m_filling = false;
        txtSpecimen->setText(found.first().text(L("ExamSpecimen")));
        m_specimenConfirmed = true;
        cmdSave->setEnabled(true);
    } else {
        ui::message(L("Invalid Specimen Code!"), L("Invalid Code"), ui::Icon::Critical, this);
    }
}

// Only marks the row; nothing reaches the database before cmdSave_Click. Without a row or a code
// it does nothing.
void frmChangeSpecimen::cmdChangeSpec_Click()
{
    const int row = grdRequests->currentRow();
    if (row < 0 || txtSpecimenId->text().trimmed().isEmpty())
        return;
    // Only a specimen that a search confirmed for this exam is taken.
    if (!m_specimenConfirmed) {
        ui::message(L("Invalid Specimen Code!"), L("Invalid Code"), ui::Icon::Critical, this);
        return;
    }
    setCell(row, 13, txtSpecimenId->text().trimmed());
    setCell(row, 14, txtSpecimen->text());
    // Clearing the code also withdraws its confirmation, so the next mark needs a row choice or a
    // search of its own.
    txtSpecimenId->clear();
    txtSpecimen->clear();
}

// Turns the typed code into a confirmed doctor. "0" skips the search and opens the name box for
// free typing. If the search finds nobody, the boxes and the confirmation stay as they were.
// moveFocus matters only for "0".
void frmChangeSpecimen::doctorLookup(bool moveFocus)
{
    if (txtDoctorID->text().trimmed() == L("0")) {
        txtDoctorName->setEnabled(true);
        m_doctorConfirmed = true;
        if (moveFocus)
            txtDoctorName->setFocus();
        return;
    }
    auto search = modMain().CodeSearch;
    if (!search)
        return;
    search->SearchMode = true;
    if (search->SearchListing(txtDoctorID->text(), suite::ICodeSearch::kDoctors) && !search->DoctorRecord.isEmpty()) {
        const db::Row d = search->DoctorRecord.first();
        m_filling = true;
        // The code is written before the name because its change handler empties the name box.
        txtDoctorID->setText(d.text(L("ResultCode")) + L(" "));
        m_filling = false;
        txtDoctorName->setText(text::doctorName(d.text(L("FirstName")), d.text(L("LastName"))));
        m_doctorConfirmed = true;
    }
}

void frmChangeSpecimen::txtDoctorID_Enter() { doctorLookup(true); }
void frmChangeSpecimen::cmdDoctor_Click() { doctorLookup(true); }

void frmChangeSpecimen::cmdSave_Click()
{
    if (!ui::ask(L("Are you sure you want to save changes?"), ui::applicationTitle(), false, this))
        return;
    const QString code = txtDoctorID->text().trimmed();
    const QString name = txtDoctorName->text().trimmed();
    // Both sides are trimmed: a loaded "12" and a box holding "12 " count as the same doctor. The
    // confirmation is demanded only for a changed doctor, so a slip whose doctor the search
    // doesn't know can still have its specimens corrected.
    const bool doctorChanged = code != m_loadedDoctorId || name != m_loadedDoctorName;
    if (doctorChanged && (!m_doctorConfirmed || code.isEmpty() || name.isEmpty())) {
        ui::message(L("Please choose the requesting doctor from the doctor search."), L("Invalid Doctor"), ui::Icon::Exclamation, this);
        return;
    }
    // A row counts as changed when column 13 holds a code. Columns 7 and 2 go with it to identify
    // the line.
    QList<lookup::SpecimenChange> changes;
    for (int row = 0; row < grdRequests->rowCount(); ++row)
        if (!cell(row, 13).trimmed().isEmpty())
            changes << lookup::SpecimenChange{cell(row, 7), cell(row, 13), cell(row, 2)};
    try {
        lookup::saveRequestCorrections(*modMain().Connection, employeeCode(), txtCSNum->text(), changes, doctorChanged, code, name);
    } catch (const db::DbError& e) {
        ui::message(e.description(), L("Save Error"), ui::Icon::Critical, this);
        cmdSave->setEnabled(true);
        return;  // the marks stay
    }
    ui::message(L("Changes successfully saved!"), L("Saving complete"), ui::Icon::Information, this);
    cmdCancel_Click();
}

// Returning true ends the key press here, so Enter runs the box's own action and isn't passed on
// to the dialog.
bool frmChangeSpecimen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == txtCSNum && enter) {
            txtCSNum_Enter();
            return true;
        }
        if (o == txtCSNum && key == Qt::Key_Down && grdRequests->isEnabled()) {
            grdRequests->setFocus();
            return true;
        }
        if (o == txtSpecimenId && enter) {
            txtSpecimenId_Enter();
            return true;
        }
        if (o == txtDoctorID && enter) {
            txtDoctorID_Enter();
            return true;
        }
        // Queued, because the filter sees the key before the grid does: with row 1 current and
        // Down pressed, a direct call would still read row 1, while the queued one reads row 2.
        if (o == grdRequests)
            QMetaObject::invokeMethod(this, [this] { grdRequests_Click(); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(o, e);
}

// The Exit button, the title bar and Escape all arrive here, since reject() is overridden to call
// close(). A "no" keeps the window open.
void frmChangeSpecimen::closeEvent(QCloseEvent* e)
{
    if (!ui::ask(L("Are you sure want to exit?"), L("Message"), true, this)) {
        e->ignore();
        return;
    }
    e->accept();
    // Named with its class to reach the base version, which sets the result and ends a modal run;
    // the override would call close() again.
    QDialog::reject();
}

} // namespace lab
