/*
 * Enters and prints credit memos for the charged items of one admission. An accepted admission
 * number opens the grid through StartEntry; Enter in a grid cell then resolves the slip, the item
 * or the quantity, with the charge list picker as fallback. Each resolved row has an entry in
 * m_lines, keyed by row number, and saving, printing and totals work from those entries while the
 * cells mostly show them. Cells and m_lines therefore have to change together. Any change of the
 * admission number clears everything and closes the grid again.
 */
#include "corrections/frmrefund.h"
#include "charging/pricing/linecompletion.h"

#include "corrections/cancellationpanel.h"
#include "corrections/cancelwindow.h"
#include "corrections/frmlistcharges.h"
#include "lookup/patientinfo.h"
#include "platform/db/dberror.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/classrefnum.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lab {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Numbering starts at 1 because column 0 is the narrow one without a heading. Loops run from Slip
// or Description up to Price, so the order of the values matters as much as their names.
enum Column { Slip = 1, Code = 2, Description = 3, Dept = 4, Issued = 5, Charged = 6, Quantity = 7, Credit = 8, Price = 9 };

const char* const kQuantityMessage = "Quantity should not be greater than or less than the quantity issued.";

} // namespace

frmRefund::frmRefund(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmRefund"));
    setWindowTitle(L("CREDIT MEMO"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(L("Credit Memo Entry"), this);
    heading->setObjectName(L("lblHeader_0"));
    layout->addWidget(heading);
    EmbossHeader(this);

    auto* header = new QGridLayout;
    cboPatientType = new QComboBox(this);
    cboPatientType->setObjectName(L("cboPatientType"));
    cboPatientType->addItems({L("In - Patient"), L("Charge - Patient")});
    header->addWidget(cboPatientType, 0, 0, 1, 2);
    header->addWidget(new QLabel(L("Adm. No./Last Name"), this), 0, 2);
    txtAdmNum = new QLineEdit(this);
    txtAdmNum->setObjectName(L("txtAdmNum"));
    header->addWidget(txtAdmNum, 0, 3);
    cmdSerach = new QPushButton(L("..."), this);
    cmdSerach->setObjectName(L("cmdSerach"));
    // Keeps Enter in a field from pressing this button, as a dialog otherwise lets its push
    // buttons become the default.
    cmdSerach->setAutoDefault(false);
    header->addWidget(cmdSerach, 0, 4);
    const auto value = [&](QLabel*& l, const char* name, const char* caption, int row, int col) {
        header->addWidget(new QLabel(QLatin1String(caption), this), row, col);
        l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(ui::twips(1500));
        header->addWidget(l, row, col + 1);
    };
    value(lblPatientName, "lblPatientName", "Name", 1, 0);
    value(lblHospNum, "lblHospNum", "Hosp. No.", 1, 2);
    value(lblRoom, "lblRoom", "Room", 2, 0);
    value(lblDoctor, "lblDoctor", "Doctor", 2, 2);
    value(lblSex, "lblSex", "Sex", 3, 0);
    value(lblAge, "lblAge", "Age", 3, 2);
    value(lblCompany, "lblCompany", "Company", 4, 0);
    value(lblTotalCharges, "lblTotalCharges", "Total Charges", 4, 2);
    value(lblCreditMemo, "lblCreditMemo", "Credit Memo", 5, 2);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    layout->addLayout(header);

    fraCharges = new QGroupBox(L("List of Charges"), this);
    fraCharges->setObjectName(L("fraCharges"));
    auto* gl = new QVBoxLayout(fraCharges);
    grdInput = new ui::EntryGrid(fraCharges);
    grdInput->setObjectName(L("grdInput"));
    gl->addWidget(grdInput);
    layout->addWidget(fraCharges, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, const char* caption) { b = corrections::commandButton(this, buttons, name, caption); };
    button(cmdPrintCreditMemo, "cmdPrintCreditMemo", "Print Credit &Memo");
    buttons->addStretch();
    button(cmdSave, "cmdSave", "&Save");
    button(cmdPrint, "cmdPrint", "Save && &Print");
    button(cmdCancel, "cmdCancel", "C&ancel");
    button(cmdExit, "cmdExit", "&Close");
    layout->addLayout(buttons);
    resize(ui::twips(13500), ui::twips(8000));

    connect(cboPatientType, &QComboBox::currentIndexChanged, this, [this] {
        // Called directly because clearing a number field that is already empty emits no
        // textChanged, and the form would then keep its state.
        ClearForm();
        txtAdmNum->clear();
        txtAdmNum->setFocus();
    });
    connect(txtAdmNum, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Turns typed letters into capitals. setText puts the cursor at the end, so its place is
        // saved and restored for typing in the middle. It does not emit textEdited, so the handler
        // is not entered again.
        if (t != t.toUpper()) {
            const int pos = txtAdmNum->cursorPosition();
            txtAdmNum->setText(t.toUpper());
            txtAdmNum->setCursorPosition(pos);
        }
    });
    // The lines belong to the admission they were charged to, so any change of the number, typed
    // or set by code, drops them.
    connect(txtAdmNum, &QLineEdit::textChanged, this, [this] { ClearForm(); });
    txtAdmNum->installEventFilter(this);
    connect(grdInput, &ui::EntryGrid::KeyPressed, this, [this](int& key) {
        if (key == 13)
            grdInput_Enter();
    });
    connect(grdInput, &ui::EntryGrid::CellEdited, this, [this] {
        // A slip or code typed over a filled line drops the line: its values
        // belong to the item it named.
        const int row = grdInput->CurrentRow();
        const int col = grdInput->CurrentColumn();
        if ((col == Slip || col == Code) && m_lines.contains(row)) {
            // The clearing starts at Description, so the slip or code being typed is kept. Until
            // Enter resolves the row again it has no entry and is neither saved nor totalled.
            m_lines.remove(row);
            for (int c = Description; c <= Price; ++c)
                grdInput->SetCellText(row, c, QString());
        }
        updateTotals();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Checked once the focus has settled, outside the focus change itself.
        if (old && now && (old == grdInput || grdInput->isAncestorOf(old)))
            QTimer::singleShot(0, this, &frmRefund::focusLeft);
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ClearForm();
        txtAdmNum->setFocus();
    });
    connect(cmdExit, &QPushButton::clicked, this, [this] { accept(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        // The form is cleared only after a successful save, so a refused entry stays on screen for
        // correction.
        if (SaveCreditMemo()) {
            ui::message(L("Data successfully revoked!"), L("Cancelled Requests"), ui::Icon::Information, this);
            ClearForm();
        }
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        if (SaveCreditMemo()) {
            // Has to come before ClearForm, which empties the lines and labels that the printout
            // is made from.
            PrintCreditMemo();
            ClearForm();
        }
    });
    connect(cmdPrintCreditMemo, &QPushButton::clicked, this, [this] { PrintCreditMemo(); });
    ClearForm();
    txtAdmNum->setFocus();
}

// Brings the grid back to one blank entry line. The entries are dropped with the rows because they
// are keyed by row number and would otherwise attach to new lines.
void frmRefund::Initialize_TableInput()
{
    m_lines.clear();
    grdInput->setColumnCount(10);
    // Going down to the heading row first discards the old entry rows; the second call then adds
    // an empty row 1. That is why loops over the lines start at 1.
    grdInput->setRows(1);
    grdInput->setRows(2);
    grdInput->SetColumnWidths({400, 1400, 1000, 3000, 1000, 1000, 1000, 1000, 1000});
    grdInput->SetHeadings({QString(), L("CS#"), L("Code"), L("Description"), L("Dept"), L("Qty Issued"), L("Amount"), L("Quantity"),
                           L("Amount"), L("Price")});
    grdInput->SetColumnEditor(1, Code, ui::EntryGrid::EditorSearchButton);
    grdInput->SetColumnEditor(1, Slip, ui::EntryGrid::EditorSearchButton);
    grdInput->SetColumnFormat(Quantity, ui::EntryGrid::FormatNumber);
    grdInput->SetColumnFormat(Credit, ui::EntryGrid::FormatAmount);
    // These columns are filled from the charged item or calculated from it, so only the slip, code
    // and quantity can be typed.
    for (int c : {Description, Dept, Issued, Charged, Credit, Price})
        grdInput->LockColumn(c);
    grdInput->Relayout();
}

// Returns to the state before an admission is chosen: grid and commands stay disabled until
// StartEntry opens them. The admission number is left alone, since this also runs on every change
// to it.
void frmRefund::ClearForm()
{
    for (QLabel* l : {lblAge, lblCreditMemo, lblDoctor, lblHospNum, lblPatientName, lblRoom, lblSex, lblTotalCharges})
        l->clear();
    fraCharges->setEnabled(false);
    Initialize_TableInput();
    cmdSave->setEnabled(false);
    cmdPrint->setEnabled(false);
    cmdPrintCreditMemo->setEnabled(false);
}

void frmRefund::txtAdmNum_Enter()
{
    const QString typed = txtAdmNum->text();
    try {
        // The first argument follows the patient type. The answer "1" accepts the text as typed
        // and "0" means nothing was found. Another value that differs from the typed text is taken
        // as the admission number: a typed last name may come back as 12345, which then replaces
        // it.
        const QString r = RefNum().ShowForm(cboPatientType->currentIndex() == 0 ? L("5") : L("6"), typed, QString());
        if (r == L("1")) {
            StartEntry();
        } else if (r == L("0")) {
            ui::message(L("No Record Found!"), QString(), ui::Icon::None, this);
            txtAdmNum->setFocus();
        } else if (r != typed) {
            // Setting the text fires ClearForm through textChanged, so StartEntry has to come
            // after it; in the other order the grid would be closed again.
            txtAdmNum->setText(r);
            StartEntry();
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

void frmRefund::StartEntry()
{
    clsGetPatientInfo& info = lookup::sharedPatientInfo();
    if (info.GetPatientInfo(txtAdmNum->text())) {
        lblHospNum->setText(info.HospitalNumber());
        lblAge->setText(info.Age());
        lblRoom->setText(info.RoomID() + L("-") + info.StationID());
        lblDoctor->setText(info.Physician());
        lblSex->setText(info.Sex());
        lblPatientName->setText(info.PatientName());
        lblCompany->setText(info.Company());
    }
    // The admission's own billing date decides whether memos may be saved.
    BillingDate = corrections::accountBilled(txtAdmNum->text()) ? L("billed") : QString();
    // BillingDate holds a marker here, not a date: "billed" or nothing. With "billed" both save
    // commands stay disabled, while the printing command and the grid are still opened.
    cmdSave->setEnabled(BillingDate.isEmpty());
    cmdPrint->setEnabled(BillingDate.isEmpty());
    cmdPrintCreditMemo->setEnabled(true);
    fraCharges->setEnabled(true);
    grdInput->setFocus();
    grdInput->setCurrentCellRC(1, Slip);
}

bool frmRefund::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtAdmNum && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            txtAdmNum_Enter();
            // Consumed so that Enter in the number field starts the lookup without also pressing a
            // default button of the dialog.
            return true;
        }
    } else if (o == txtAdmNum && e->type() == QEvent::FocusIn) {
        txtAdmNum->selectAll();
    }
    return QDialog::eventFilter(o, e);
}

QString frmRefund::cell(int row, int column) const { return grdInput->Get_CellText(row, column); }

// Tells whether no other row has the same slip and code. The current row is skipped because it may
// already hold the pair being tested. With 1001/A in row 1, entering 1001/A in row 2 gives false,
// but 1002/A gives true. The comparison is exact, blanks included.
bool frmRefund::IsNewItem(const QString& chargeSlip, const QString& code, bool skipEmpty) const
{
    if (skipEmpty && code.isEmpty())
        return true;
    const int current = grdInput->CurrentRow();
    for (int row = 1; row < grdInput->Rows(); ++row)
        if (row != current && cell(row, Slip) == chargeSlip && cell(row, Code) == code)
            return false;
    return true;
}

// Rejects a whole row: its entry and all its cells go, and the cursor returns to the slip. The
// entry is removed before the totals are updated, so they no longer count it.
void frmRefund::refuse(int row, const QString& text, const QString& title)
{
    ui::message(text, title, ui::Icon::Exclamation, this);
    m_lines.remove(row);
    for (int c = Slip; c <= Price; ++c)
        grdInput->SetCellText(row, c, QString());
    grdInput->setCurrentCellRC(row, Slip);
    updateTotals();
}

void frmRefund::fillLine(int row, const corrections::ChargedItem& item)
{
    // A new line starts with quantity 1. Price and credit are asked from this entry, so the cells
    // show the same figures that will be saved. An earlier entry for the row is replaced.
    corrections::CreditLine line{item, 1};
    m_lines.insert(row, line);
    grdInput->SetCellText(row, Slip, item.chargeSlip);
    grdInput->SetCellText(row, Code, item.code);
    grdInput->SetCellText(row, Description, item.description);
    grdInput->SetCellText(row, Issued, QString::number(item.quantity));
    grdInput->SetCellText(row, Charged, QVariant::fromValue(item.amount));
    grdInput->SetCellText(row, Dept, item.revenueId);
    grdInput->SetCellText(row, Quantity, L("1"));
    grdInput->SetCellText(row, Price, QVariant::fromValue(line.price()));
    grdInput->SetCellText(row, Credit, QVariant::fromValue(line.credit()));
    // The cursor stops at the quantity so that the 1 can be changed; Enter there leads to
    // acceptQuantity.
    grdInput->setCurrentCellRC(row, Quantity);
    updateTotals();
}

// Handles Enter by column. Slip and code are looked up as typed first, and the picker opens only
// when that fails. Database errors from any branch are reported at the end and leave the dialog
// open.
void frmRefund::grdInput_Enter()
{
    db::Connection& c = *modMain().Connection;
    const int row = grdInput->CurrentRow();
    try {
        switch (grdInput->CurrentColumn()) {
        case Slip: {
            // A slip valid for this admission needs no picker; the code is then entered in its own
            // column.
            if (corrections::isValidChargeSlip(c, cell(row, Slip), txtAdmNum->text()))
                return;
            frmListCharges picker(this);
            picker.IdNum = txtAdmNum->text();
            picker.SectionID.clear();
            picker.SearchID = L("1");
            picker.lblPatientName->setText(lblPatientName->text());
            // Form_Load reads the fields set above, so it has to follow them and come before the
            // dialog is run.
            picker.Form_Load();
            ui::runModal(&picker);
            if (picker.Cancel) {
                ui::message(L("Invalid Chargeslip Number!"), L("Message"), ui::Icon::Exclamation, this);
                grdInput->setCurrentCellRC(row, Slip);
                return;
            }
            grdInput->SetCellText(row, Slip, picker.CSNumber);
            // A whole slip was picked: only its number is filled in, and the user still has to
            // give a code.
            if (picker.Picked.code.isEmpty())
                return;
            if (IsNewItem(picker.CSNumber, picker.Picked.code, true))
                fillLine(row, picker.Picked);
            else
                refuse(row, L("Item already exists!"), L("Item exists"));
            return;
        }
        case Code: {
            // Looks the code up within the slip of the same row, so the same code on two slips
            // gives two separate items.
            const corrections::ChargedItem item = corrections::chargedItem(c, cell(row, Slip), cell(row, Code));
            if (item.found) {
                if (IsNewItem(cell(row, Slip), cell(row, Code), false))
                    fillLine(row, item);
                else
                    refuse(row, L("Duplicate code!"), L("Message"));
                return;
            }
            frmListCharges picker(this);
            // Any value but "1" puts the picker in items mode, where it lists only the slip given
            // in RefNum.
            picker.SearchID = L("2");
            picker.RefNum = cell(row, Slip);
            picker.lblPatientName->setText(lblPatientName->text());
            picker.Form_Load();
            ui::runModal(&picker);
            // Closing the picker and picking an item already in the grid end the same way: the row
            // is refused and emptied.
            if (!picker.Cancel && !picker.Picked.code.isEmpty() && IsNewItem(picker.CSNumber, picker.Picked.code, false))
                fillLine(row, picker.Picked);
            else
                refuse(row, L("Invalid Item Code!"), L("Message"));
            return;
        }
        case Quantity:
            // The test for an entry comes first because acceptQuantity would otherwise create an
            // empty one for a row with no item.
            if (m_lines.contains(row) && !acceptQuantity(row))
                refuseQuantity(row);
            return;
        default:
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

// Moves the typed quantity into the row's entry and tells whether it is valid. The row must
// already be in m_lines, since the index operator adds missing keys. The entry is changed even
// when the answer is false.
bool frmRefund::acceptQuantity(int row)
{
    const std::optional<Money> typed = pricing::readQuantity(cell(row, Quantity)).hundredths;
    corrections::CreditLine& line = m_lines[row];
    // Only whole quantities are credited.
    line.quantity = typed && typed->cents() % 100 == 0 ? typed->cents() / 100 : 0;
    const bool valid = line.quantityValid();
    if (valid)
        grdInput->SetCellText(row, Credit, QVariant::fromValue(line.credit()));
    updateTotals();
    return valid;
}

// Unlike refuse, this keeps the row and only returns the cursor to the quantity. The message
// depends on whether the text was a number at all.
void frmRefund::refuseQuantity(int row)
{
    const QString typed = cell(row, Quantity);
    const bool number = pricing::readQuantity(typed).kind != pricing::TypedQuantity::NotANumber;
    ui::message(number ? L(kQuantityMessage) : pricing::notAQuantityMessage(typed), L("Invalid Entry"), ui::Icon::Critical, this);
    grdInput->setFocus();
    grdInput->setCurrentCellRC(row, Quantity);
}

// Tests only row 1 for blanks, enough to tell whether anything was entered, and then the
// quantities of all lines. The cursor goes to the first blank column in the order listed, so an
// untouched row stops at Quantity.
bool frmRefund::grdInput_Validate()
{
    for (int c : {Quantity, Credit, Slip, Code})
        if (cell(1, c).trimmed().isEmpty()) {
            ui::message(L("No items are posted in the list for Credit Memo generation."), L("Incomplete Entry"), ui::Icon::Exclamation, this);
            grdInput->setFocus();
            grdInput->setCurrentCellRC(1, c);
            return false;
        }
    return quantitiesAccepted();
}

bool frmRefund::quantitiesAccepted()
{
    // A quantity typed over without Enter is checked too, before it can be
    // saved.
    for (int row : m_lines.keys())
        if (!acceptQuantity(row)) {
            refuseQuantity(row);
            return false;
        }
    return true;
}

void frmRefund::focusLeft()
{
    // Giving up the entry (Cancel, Close) needs no complete line; a move to
    // another window (a picker, a message) is not leaving the grid.
    QWidget* now = QApplication::focusWidget();
    // The focus is read again because this runs from a timer, after the change that started it. A
    // closed grid, a hidden dialog or no focus at all ends it quietly.
    if (fraCharges->isEnabled() && isVisible() && now && now != grdInput && !grdInput->isAncestorOf(now) && isAncestorOf(now) && now != cmdCancel
        && now != cmdExit)
        grdInput_Validate();
}

// Adds everything up anew from m_lines, so it can be called after any change. A line with an
// invalid quantity counts as charged but not as credited: items of 300.00 and 150.00, with a valid
// credit of 100.00 on the first only, give 450.00 and 100.00. Without lines both labels are blank,
// not zero.
void frmRefund::updateTotals()
{
    // Each figure under its own caption: what was charged, what is credited.
    Money charged, credited;
    for (const corrections::CreditLine& l : m_lines) {
        charged = charged + l.item.amount;
        if (l.quantityValid())
            credited = credited + l.credit();
    }
    lblTotalCharges->setText(m_lines.isEmpty() ? QString() : L("P ") + charged.toDisplay());
    lblCreditMemo->setText(m_lines.isEmpty() ? QString() : L("P ") + credited.toDisplay());
}

// Collects the entries in row order, leaving out rows without an entry or with a blank code. The
// flag decides what a blank slip does: with rows 1, 2 and 4 filled and row 3 blank, true gives
// rows 1 and 2, false gives all three.
QList<corrections::CreditLine> frmRefund::lines(bool stopAtEmptySlip) const
{
    QList<corrections::CreditLine> out;
    for (int row = 1; row < grdInput->Rows(); ++row) {
        if (cell(row, Slip).trimmed().isEmpty()) {
            if (stopAtEmptySlip)
                break;
            continue;
        }
        if (m_lines.contains(row) && !cell(row, Code).trimmed().isEmpty())
            out << m_lines.value(row);
    }
    return out;
}

// Checks the quantities again before collecting the lines, because that check is what brings the
// entries up to date with the cells. Returns true only if the memo was saved; callers clear the
// form on that answer.
bool frmRefund::SaveCreditMemo()
{
    if (!quantitiesAccepted())
        return false;
    const QString failure = corrections::saveCreditMemo(*modMain().Connection, txtAdmNum->text(), corrections::signedInEmployee(), lines(false));
    // An empty text means success. The start of a failure text picks the title below, so rewording
    // "No items" where it is produced would change the title shown.
    if (failure.isEmpty())
        return true;
    ui::message(failure, failure.startsWith(L("No items")) ? L("Incomplete Entry") : L("Save Error"), ui::Icon::Exclamation, this);
    return false;
}

// Writes the rows for the signed-in employee first and then opens the report; if writing fails, no
// report is opened. It reads lines and labels as they stand, so the form must not be cleared
// before it.
void frmRefund::PrintCreditMemo()
{
    try {
        corrections::writeCreditMemoRows(*modMain().Connection, corrections::signedInEmployee(), lines(true));
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    const ModMain& m = modMain();
    // The patient values are passed as a plain list, so their order has to match what
    // creditMemoFormParameters expects.
    OpenReport(L("LabCMForm.rpt"), L("LABORATORY"),
               corrections::creditMemoFormParameters(m.CurrentUser ? m.CurrentUser->EmployeeName() : QString(), corrections::signedInEmployee(),
                                                     m.HospitalAddress, m.HospitalTin,
                                                     {lblPatientName->text(), lblCompany->text(), lblHospNum->text(), lblRoom->text(),
                                                      lblDoctor->text(), lblAge->text(), lblSex->text(), txtAdmNum->text()}));
    ShowReport(false, L("Credit Memo Form"), false);
}

} // namespace lab
