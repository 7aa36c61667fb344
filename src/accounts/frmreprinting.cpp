/*
 * Finds a patient, lists the charge slips under that patient's number and prints a chosen slip
 * again. FindPatient branches on the patient type to findInpatient or findChargePatient, which
 * fill the labels and the Sex, Age and CivilStatus fields and then call listChargeSlips.
 * cmdRePrint_Click takes the slip from the grid but the patient's details from those labels and
 * fields, so a find must come first; the button stays disabled until slips are listed. Database
 * errors are caught in the public methods, and the private helpers let them pass. Closing asks for
 * confirmation and then releases the shared outpatient search.
 */
#include "accounts/frmreprinting.h"
#include "accounts/patientfinder.h"
#include "corrections/duplicateslip.h"
#include "lookup/patientsearch.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Makes a framed label for a looked-up value. The constructor stores the returned pointer in its
// member inside the same addRow call that places the label.
QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(300);
    return l;
}

const QString kMessage = L("Message");

} // namespace

frmRePrinting::frmRePrinting(QWidget* parent) : QDialog(parent)
{
    setObjectName(L("frmRePrinting"));
    setWindowTitle(L("Re-Printing of ChargeSlip"));
    resize(900, 560);
    // Twips to pixels at 15 to one: 133 across and 60 down.
    move(2000 / 15, 900 / 15);
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    cboPatientType = new QComboBox(this);
    cboPatientType->setObjectName(L("cboPatientType"));
    cboPatientType->addItems({L("Inpatient"), L("Charge Patients"), L("Cash Patients")});
    form->addRow(L("Patient Type"), cboPatientType);
    auto* numberRow = new QHBoxLayout;
    txtRequestEntry_0 = new QLineEdit(this);
    txtRequestEntry_0->setObjectName(L("txtRequestEntry_0"));
    cmdBrowse = new QPushButton(L("..."), this);
    cmdBrowse->setObjectName(L("cmdBrowse"));
    cmdBrowse->setAutoDefault(false);
    numberRow->addWidget(txtRequestEntry_0, 1);
    numberRow->addWidget(cmdBrowse);
    form->addRow(L("Admission No."), numberRow);
    form->addRow(L("Hospital No. :"), lblRequestEntry_0 = valueLabel(this, "lblRequestEntry_0"));
    form->addRow(L("Patient Name :"), lblRequestEntry_5 = valueLabel(this, "lblRequestEntry_5"));
    form->addRow(L("Room"), lblRequestEntry_4 = valueLabel(this, "lblRequestEntry_4"));
    form->addRow(L("Account No. :"), lblRequestEntry_6 = valueLabel(this, "lblRequestEntry_6"));
    layout->addLayout(form);

    grdInput = new QTableWidget(this);
    grdInput->setObjectName(L("grdInput"));
    grdInput->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInput->setSelectionMode(QAbstractItemView::SingleSelection);
    grdInput->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInput->verticalHeader()->hide();
    layout->addWidget(grdInput, 1);

    auto* buttons = new QHBoxLayout;
    cmdRePrint = new QPushButton(L("&Re-Print"), this);
    cmdRePrint->setObjectName(L("cmdRePrint"));
    // Enabled by listChargeSlips once there is a slip to choose, and disabled again when a search
    // finds none.
    cmdRePrint->setEnabled(false);
    cmdCancel = new QPushButton(L("&Cancel"), this);
    cmdCancel->setObjectName(L("cmdCancel"));
    buttons->addStretch(1);
    buttons->addWidget(cmdRePrint);
    buttons->addWidget(cmdCancel);
    // Together with the same setting on cmdBrowse, this keeps Enter in the number box from
    // pressing a button; Enter reaches FindPatient through returnPressed alone.
    for (QPushButton* b : {cmdRePrint, cmdCancel})
        b->setAutoDefault(false);
    layout->addLayout(buttons);

    // Created after the combo box and the number box, because it is handed both pointers.
    m_finder = new accounts::PatientFinder(cboPatientType, txtRequestEntry_0, this);
    connect(txtRequestEntry_0, &QLineEdit::returnPressed, this, &frmRePrinting::FindPatient);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmRePrinting::FindPatient);
    connect(cmdRePrint, &QPushButton::clicked, this, &frmRePrinting::cmdRePrint_Click);
    // Goes through close() so that closeEvent can ask its question; reject() is routed the same
    // way for Escape.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    m_finder->load(0);
}

void frmRePrinting::BeginNumberEntry() { m_finder->BeginNumberEntry(); }

// Runs the look-up for the chosen type and is the single place where database errors from the
// helpers below become a message.
void frmRePrinting::FindPatient()
{
    const QString text = txtRequestEntry_0->text();
    try {
        // The cases follow the order in which the constructor added the types: 0 is Inpatient, 1
        // is Charge Patients and 2, Cash Patients, falls to the default.
        switch (cboPatientType->currentIndex()) {
        case 0:
            findInpatient(text);
            break;
        case 1:
            findChargePatient(text);
            break;
        default:
            break;  // cash patients are not looked up here
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), kMessage, ui::Icon::Exclamation, this);
    }
}

void frmRePrinting::findInpatient(const QString& text)
{
    suite::IPatientSearch* search = modMain().PatientSearch.get();
    // Without a search object, or when the admission isn't validated, this ends here and the
    // window keeps what it showed.
    if (!search || !search->ValidateAdmission(text))
        return;
    // A copy: opening the admission starts its record afresh.
    const QString idNum = search->Admission.Idnumber;
    if (search->openadmission(idNum)) {
        const suite::AdmissionRecord& a = search->Admission;
        lblRequestEntry_0->setText(a.HospitalNumber);
        txtRequestEntry_0->setText(a.Idnumber);
        lblRequestEntry_4->setText(a.Room.text());
        lblRequestEntry_5->setText(a.Patient.LastName + L(", ") + a.Patient.FirstName);
        lblRequestEntry_6->setText(a.Account.AccountNum);
        Sex = a.Patient.Sex;
        // ComputeAge is given valid dates only; a missing birth date leaves Age empty.
        Age = a.Patient.BirthDate.isValid() ? ComputeAge(a.Patient.BirthDate.date()) : QString();
        CivilStatus = a.Patient.CivilStatus.Description;
    }
    listChargeSlips(idNum);
}

void frmRePrinting::findChargePatient(const QString& text)
{
    // This object is shared and holds the patient found last, so the values are copied out of it
    // right after ValidatePatient succeeds. closeEvent releases it.
    clsOutpatientSearch& search = lookup::sharedOutpatientSearch();
    if (!search.ValidatePatient(text.trimmed())) {
        ui::message(L("No Patient Found."), kMessage, ui::Icon::None, this);
        return;
    }
    // An account counts as closed here when its billing date is filled and equals today's date.
    // The labels and the number box are then left untouched.
    if (!search.BillingDate().isEmpty() && search.BillingDate() == GetDateToday()) {
        ui::message(L("Cannot post charges because the patient's account has already been closed. ") + QLatin1Char('\n') +
                        L("Please contact BILLING DEPARTMENT for further instructions."),
                    L("Closed Bill"), ui::Icon::Exclamation, this);
    } else {
        txtRequestEntry_0->setText(search.Idnumber());
        lblRequestEntry_6->setText(search.AccountNum());
        lblRequestEntry_4->setText(L("OPD"));
        Sex = search.Sex();
        Age = search.Age();
        lblRequestEntry_5->setText(search.LastName() + L(", ") + search.FirstName() + L(" ") + search.MiddleName());
        lblRequestEntry_0->setText(search.HospitalNumber());
        // The code is the position in this list, so 0 gives "Child" and 2 gives "Married".
        // Reordering the entries would change what the codes mean.
        static const QStringList statuses{L("Child"), L("Single"), L("Married"), L("Widow"), L("Separated"), L("Divorced")};
        bool ok = false;
        const int code = search.CivilStatus().toInt(&ok);
        // toInt returns 0 when the text is no number, so without ok a blank code would read as
        // "Child". The range test keeps the index within 0 to 5.
        if (ok && code >= 0 && code < statuses.size())
            CivilStatus = statuses.at(code);
    }
    // The box holds the found patient's number by now, or still the typed text if the bill was
    // closed.
    listChargeSlips(txtRequestEntry_0->text().trimmed());
}

// Loads the slips of one number into the grid. When there are none it also clears the number and
// the labels, so no patient's details remain beside an empty list.
void frmRePrinting::listChargeSlips(const QString& number)
{
    const db::Recordset rs = moduleConnection().call(L("laboratory..lab_getchargeslip"), {number});
    if (rs.isEmpty()) {
        grdInput->clear();
        grdInput->setRowCount(0);
        ui::message(L("No Charges."), kMessage, ui::Icon::None, this);
        txtRequestEntry_0->clear();
        // The focus moves only if the box is on screen, ready for another number.
        if (txtRequestEntry_0->isVisible())
            txtRequestEntry_0->setFocus();
        for (QLabel* l : {lblRequestEntry_0, lblRequestEntry_4, lblRequestEntry_5, lblRequestEntry_6})
            l->clear();
        cmdRePrint->setEnabled(false);
        return;
    }
    accounts::showRows(grdInput, rs);
    const int widths[] = {2000, 1500, 800, 3100, 1000, 1200};
    // Six widths in twips are turned into pixels, 2000 becoming 133 and 3100 becoming 206. Columns
    // after the sixth keep their width.
    for (int c = 0; c < grdInput->columnCount() && c < 6; ++c)
        grdInput->setColumnWidth(c, widths[c] / 15);
    // Makes the first slip current, so Re-Print has a row to work on at once.
    grdInput->setCurrentCell(0, 1);
    // A listed slip can be printed again.
    cmdRePrint->setEnabled(true);
}

void frmRePrinting::cmdRePrint_Click()
{
    const int row = grdInput->currentRow();
    // Column 1 supplies the reference the slip is fetched by, and the null test covers the
    // dereference further down.
    if (row < 0 || !grdInput->item(row, 1))
        return;
    const ModMain& m = modMain();
    // With nobody logged on, the slip gets an empty employee code.
    const QString employee = m.CurrentUser ? m.CurrentUser->Employeecode() : QString();
    try {
        db::Connection& c = moduleConnection();
        const db::Recordset lines = c.call(L("laboratory..lab_getchargeslipbyrefnum2"), {grdInput->item(row, 1)->text()});
        // Both braced lists are matched by position: first the technician, hospital and employee
        // details, then the patient's name, account number, age, sex and civil status. The work
        // table is written before the report is opened, and the returned values are passed on to
        // it.
        const QVariantList values = corrections::writeWorkTableSlip(
            c, lines, {GetMedTechName(), m.HospitalTitle, m.HospitalAddress, m.HospitalTin, employee},
            {lblRequestEntry_5->text(), lblRequestEntry_6->text(), Age, Sex, CivilStatus});
        // A slip with nothing left prints nothing, without a message.
        if (values.isEmpty())
            return;
        OpenReport(L("LabChargeSlip.RPT"), L("Laboratory"), values);
        ShowReport(false, L("Charge Slip (Reprint)"), false);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kMessage, ui::Icon::Exclamation, this);
    }
}

// Turns a database error into a message and false, so false can mean either a failure or the
// finder's own answer.
bool frmRePrinting::Search_RegisteredOPD()
{
    try {
        return m_finder->Search_RegisteredOPD(true);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kMessage, ui::Icon::Exclamation, this);
        return false;
    }
}

void frmRePrinting::closeEvent(QCloseEvent* e)
{
    // Declining ignores the event, which keeps the window open with its patient and slips, and the
    // shared search stays available.
    if (!ui::ask(L("Are you sure you want to exit?"), kMessage, true, this)) {
        e->ignore();
        return;
    }
    lookup::releaseOutpatientSearch();
    // Accepts the event directly and doesn't call QDialog::closeEvent, which would call reject(),
    // overridden here to call close() again.
    e->accept();
}

} // namespace lab
