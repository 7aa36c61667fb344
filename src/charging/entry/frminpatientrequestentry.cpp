/*
 * Takes requests at the counter for an admitted patient. An admission number, typed or browsed
 * for, goes through LoadAdmission, which fills the header, locks the number box and opens the exam
 * table. Form_Load must come first, because it creates the patient search that LoadAdmission
 * needs, and done() drops that search again. The header boxes then serve as the store: the posting
 * header, the pricing options and the request form are read back from them, with a few values from
 * the inherited m_patient. Enter keys reach their handlers through the event filter.
 */
#include "charging/entry/frminpatientrequestentry.h"
#include "charging/common/doctorlookup.h"
#include "charging/common/patientvip.h"
#include "lookup/patientinfo.h"
#include "platform/db/dberror.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lab {

frmInpatientRequestEntry::frmInpatientRequestEntry(QWidget* parent)
    : CounterEntryWindow(charging::ChargingWindow::CounterInpatient, parent)
{
    setObjectName(QStringLiteral("frmInpatientRequestEntry"));
    for (int i = 0; i < 2; ++i) {
        txtRequestEntry[i] = new QLineEdit(this);
        txtRequestEntry[i]->setObjectName(QStringLiteral("txtRequestEntry_%1").arg(i));
        installKeyRule(txtRequestEntry[i], entry::headerKey);
        txtRequestEntry[i]->installEventFilter(this);
    }
    // The name box and the code box start disabled, since no doctor can be given before a patient
    // is accepted.
    txtRequestEntry[1]->setEnabled(false);
    txtDoctorID->setEnabled(false);
    txtDoctorID->installEventFilter(this);
    // The index is the only key to these labels: 0 hospital number, 1 sex, 2 age, 3 civil status,
    // 4 room, 5 name, 6 account number, 7 blood type. showPatient, postingHeader and
    // requestFormHeader rely on the same numbering, so a change here has to be made there too.
    for (int i = 0; i < 8; ++i)
        lblRequestEntry[i] = valueLabel(QStringLiteral("lblRequestEntry_%1").arg(i));
    // The width is given in twips, 1440 to the inch, so 4200 is a little under three inches.
    lblRequestEntry[5]->setMinimumWidth(ui::twips(4200));
    cmdBrowseDoctor = button("cmdBrowseDoctor", QStringLiteral("..."));
    cmbRush = new QComboBox(this);
    cmbRush->setObjectName(QStringLiteral("cmbRush"));
    cmbRush->addItems({QStringLiteral("R-Rush"), QStringLiteral("N-Not Rush!")});
    cmbRush->installEventFilter(this);
    lblisVIP_1 = new QLabel(QStringLiteral("VIP"), this);
    lblisVIP_1->setObjectName(QStringLiteral("lblisVIP_1"));
    lblisVIP_1->setStyleSheet(QStringLiteral("color: white; background: #b8860b; font-weight: bold; padding: 1px 6px;"));
    lblisVIP_1->hide();
    for (QPushButton* b : {cmdBrowse, cmdBrowseDoctor})
        b->setMaximumWidth(32);

    auto* h = new QGridLayout;
    // Returns the row it filled, so that it can be passed straight to addLayout, which takes
    // ownership of it.
    const auto pair = [&](QHBoxLayout* row, QWidget* a, QWidget* b) {
        row->addWidget(a);
        row->addWidget(b);
        row->setSpacing(2);
        return row;
    };
    h->addWidget(caption(QStringLiteral("Admission No.")), 0, 0);
    h->addLayout(pair(new QHBoxLayout, txtRequestEntry[0], cmdBrowse), 0, 1);
    h->addWidget(caption(QStringLiteral("Hospital No.")), 0, 2);
    h->addWidget(lblRequestEntry[0], 0, 3);
    h->addWidget(caption(QStringLiteral("Accnt # ")), 0, 4);
    h->addWidget(lblRequestEntry[6], 0, 5);
    h->addWidget(caption(QStringLiteral("Account Name ")), 0, 6);
    h->addWidget(txtAccountName, 0, 7, 1, 3);

    h->addWidget(caption(QStringLiteral("Name")), 1, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblRequestEntry[5], 1);
    nameRow->addWidget(lblisVIP_1);
    h->addLayout(nameRow, 1, 1, 1, 3);
    h->addWidget(caption(QStringLiteral("Sex")), 1, 4);
    h->addWidget(lblRequestEntry[1], 1, 5);
    h->addWidget(caption(QStringLiteral("Age")), 1, 6);
    h->addWidget(lblRequestEntry[2], 1, 7);
    h->addWidget(caption(QStringLiteral("Status")), 1, 8);
    h->addWidget(lblRequestEntry[3], 1, 9);

    h->addWidget(caption(QStringLiteral("Room")), 2, 0);
    h->addWidget(lblRequestEntry[4], 2, 1);
    h->addWidget(caption(QStringLiteral("Blood Type")), 2, 2);
    h->addWidget(lblRequestEntry[7], 2, 3);
    h->addWidget(caption(QStringLiteral("Philhealth Membership")), 2, 4);
    h->addWidget(txtPhilhealth, 2, 5, 1, 3);
    h->addWidget(lblPackage, 2, 8, 1, 2);

    addDoctorAndRemarks(h, cmdBrowseDoctor, txtRequestEntry[1], 6);
    h->addWidget(caption(QStringLiteral("Rush")), 3, 4);
    h->addWidget(cmbRush, 3, 5);
    finishLayout(h);

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdBrowseDoctor, &QPushButton::clicked, this, [this] { cmdBrowseDoctor_Click(); });
    // A code typed over the found one: its name is no longer the doctor's.
    connect(txtDoctorID, &QLineEdit::textEdited, this, [this] { txtRequestEntry[1]->clear(); });
    // activated fires only when the user picks an entry, so setting the list from code does not
    // open the exam table.
    connect(cmbRush, &QComboBox::activated, this, [this] { cmbRush_Click(); });
    // Waiting for a patient: the exam table shows once one is accepted.
    grdInput->hide();
}

frmInpatientRequestEntry::~frmInpatientRequestEntry() = default;

// Prepares the window for a fresh run. The search is made before the setup and the table, and each
// load replaces the one held before. The flags are put back because a window shown again would
// otherwise keep their values from the last run.
void frmInpatientRequestEntry::Form_Load()
{
    PatientLookup = openPatientSearch(this, windowTitle());
    loadSetup();
    Posted = false;
    SkipExitPrompt = false;
    setWithDonor(false);
    ReturnToCode = false;
    ExamAccepted = false;
    fillLists();
    // A database error is shown and the load goes on, so the markups are still read and the window
    // still opens.
    try {
        Initialize_TableInput();
    } catch (const db::DbError& e) {
        showError(e.description());
    }
    loadMarkups();
}

entry::RequestHeaderForm frmInpatientRequestEntry::requestHeader()
{
    // The fields are filled by position, so this order must follow the declaration of
    // RequestHeaderForm. The struct carries pointers to this window's own widgets, which lets the
    // shared header routines work on them directly.
    return {txtRequestEntry[0], txtRequestEntry[1], QList<QLabel*>(std::begin(lblRequestEntry), std::end(lblRequestEntry)), txtDoctorID,
            cmdBrowseDoctor, cmbRush, cboTransplant, cboDialysis, fraTable, grdInput, {cmdSaveNext, cmdSaveExit, cmdSavePrint},
            lblTotalRequests, lblBatchTotal, lblPackage, fraStudy, txtStudyId, txtStudyName};
}

void frmInpatientRequestEntry::EnableEntry() { entry::enableRequestHeader(requestHeader()); }

void frmInpatientRequestEntry::ClearEntry()
{
    // The remarks box is not part of the shared header form and has to be cleared separately.
    entry::clearRequestHeader(requestHeader());
    txtRemarks->clear();
}

bool frmInpatientRequestEntry::LoadAdmission(const QString& admissionNumber)
{
    // There is no search before Form_Load or after done(), and the look-up is then refused, not
    // run through a null pointer.
    if (!PatientLookup)
        return false;
    // An empty result ends the load here, before showPatient or the enabling below changes a box.
    const std::optional<entry::PatientHeader> found = runLookup([&] { return entry::lookUpAdmission(*PatientLookup, admissionNumber); });
    if (!found)
        return false;
    showPatient(*found);
    // postingHeader and addOptions read the admission number back from this box, so it is locked
    // to stay that of the patient shown.
    txtRequestEntry[0]->setEnabled(false);
    // The rush and the two status lists, closed by the clearing of the
    // previous patient, belong to this one.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbRush, cboTransplant, cboDialysis})
        w->setEnabled(true);
    EnableEntry();
    return true;
}

void frmInpatientRequestEntry::showPatient(const entry::PatientHeader& h)
{
    lblRequestEntry[0]->setText(h.hospNum);
    txtRequestEntry[0]->setText(h.idNum);
    lblRequestEntry[1]->setText(h.sex);
    lblRequestEntry[2]->setText(h.age);
    lblRequestEntry[3]->setText(h.civilStatus);
    lblRequestEntry[4]->setText(h.room);
    lblRequestEntry[5]->setText(h.name);
    lblRequestEntry[6]->setText(h.accountNum);
    txtAccountName->setText(h.company);
    // The cursor goes to the start so that a text longer than the box shows its beginning, not its
    // end.
    txtAccountName->setCursorPosition(0);
    txtPhilhealth->setText(h.philHealth);
    txtPhilhealth->setCursorPosition(0);
    lblRequestEntry[7]->setText(h.bloodType);
    // setText does not emit textEdited, so the handler that wipes the doctor's name on typing
    // stays quiet here, and the name set next belongs to this code.
    txtDoctorID->setText(h.doctorCode);
    txtRequestEntry[1]->setText(h.doctorName);
    txtRequestEntry[1]->setCursorPosition(0);
}

void frmInpatientRequestEntry::txtRequestEntry_Enter(int index)
{
    // The name is searched only while the code box is empty; a code already there is left alone.
    if (index == 1) {
        if (!txtRequestEntry[1]->text().isEmpty() && txtDoctorID->text().isEmpty())
            LoadDoctor(txtRequestEntry[1]->text());
        return;
    }
    if (!LoadAdmission(txtRequestEntry[0]->text())) {
        // Refused: another number is typed over the one refused.
        if (txtRequestEntry[0]->isEnabled())
            txtRequestEntry[0]->selectAll();
        return;
    }
    // Asked only after the admission is accepted; by now the box holds the number the look-up
    // returned, which replaced the typed text.
    if (!confirmPackage(txtRequestEntry[0]->text()))
        return;
    EnableEntry();
    focusAfterPatient();
}

// With a doctor's name present, or with the code box disabled, the focus goes to the exam table if
// that is visible; failing both, it stays where it is.
void frmInpatientRequestEntry::focusAfterPatient()
{
    // The doctor is typed next, unless the admission brought one: then the
    // exam codes are.
    if (txtDoctorID->isEnabled() && txtRequestEntry[1]->text().trimmed().isEmpty())
        txtDoctorID->setFocus();
    else if (grdInput->isVisible())
        grdInput->setFocus();
}

void frmInpatientRequestEntry::patientInfoLoaded(const QString& idNum) { isVIP(idNum); }

bool frmInpatientRequestEntry::isVIP(const QString& idNum)
{
    // The lab:: prefix is needed, because inside the class the plain name finds this member and
    // hides the free function. A look-up without an answer counts as not VIP.
    const bool vip = lab::isVIP(moduleConnection(), idNum).value_or(false);
    lblisVIP_1->setVisible(vip);
    return vip;
}

void frmInpatientRequestEntry::cmdBrowse_Click()
{
    // A patient picked from the list goes on as one typed: the typing then
    // belongs in the doctor's code or the exam table.
    if (LoadAdmission(QString()))
        focusAfterPatient();
}

// The look-up gets both boxes to fill, so nothing is returned. Database errors are caught here
// because the callers are event handlers, and an exception must not escape into Qt's event loop.
void frmInpatientRequestEntry::LoadDoctor(const QString& searchText)
{
    try {
        entry::lookUpDoctor(searchText, txtDoctorID, txtRequestEntry[1], {}, this);
    } catch (const db::DbError& e) {
        showError(e.description());
    }
}

void frmInpatientRequestEntry::txtDoctorID_Enter()
{
    LoadDoctor(txtDoctorID->text());
    if (grdInput->isVisible())
        grdInput->setFocus();
}

void frmInpatientRequestEntry::cmdBrowseDoctor_Click() { LoadDoctor(txtDoctorID->text()); }

QString frmInpatientRequestEntry::patientNameCaption() const { return lblRequestEntry[5]->text(); }

QList<QWidget*> frmInpatientRequestEntry::headerControls() const
{
    return {txtRequestEntry[0], txtRequestEntry[1], cmdBrowse, txtDoctorID, cmdBrowseDoctor, cmbRush, cboTransplant, cboDialysis,
            txtRemarks, cmdSaveNext, cmdSaveExit, cmdSavePrint, cmdCancel};
}

posting::PostingHeader frmInpatientRequestEntry::postingHeader() const
{
    // The common fields come first, then this window's own are set on top of them.
    posting::PostingHeader h = commonPostingHeader();
    h.hospNum = lblRequestEntry[0]->text();
    h.idNum = txtRequestEntry[0]->text();
    h.patientType = QStringLiteral("I");
    h.room = lblRequestEntry[4]->text();
    // The company goes in here, while the outpatient window puts the account number in the same
    // field.
    h.requestFormAccount = m_patient.company;
    return h;
}

// The cash basis mark needs three things together: the setting is on, a search exists and its
// admission has OkeyLab false. With the setting off, an admission with OkeyLab false is still not
// marked. The search is tested before it is used, so a call without one gives false.
pricing::AddOptions frmInpatientRequestEntry::addOptions() const
{
    pricing::AddOptions o = pricing::AddOptions::counterInPatient(txtRequestEntry[0]->text().trimmed(), SurchargeFlag);
    o.statBox = chkStat->isChecked();
    o.roomClass = m_patient.roomClass;
    // An account placed under cash basis is charged only unrestricted exams.
    o.cashBasisPatient = GetAllowUnrestrictedCharging() && PatientLookup && !PatientLookup->Admission.OkeyLab;
    return o;
}

entry::CounterRequestForm frmInpatientRequestEntry::requestFormHeader() const
{
    entry::CounterRequestForm f;
    f.hospNum = lblRequestEntry[0]->text();
    f.idNum = txtRequestEntry[0]->text();
    f.patientName = lblRequestEntry[5]->text();
    f.age = lblRequestEntry[2]->text();
    f.sex = lblRequestEntry[1]->text();
    f.room = lblRequestEntry[4]->text();
    f.roomClass = m_patient.roomClass;
    f.doctorName = txtRequestEntry[1]->text();
    return f;
}

// Returning true ends the key press here. Otherwise Enter could travel on to the dialog and press
// its default button.
bool frmInpatientRequestEntry::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Key_Return is the main key and Key_Enter the one on the number pad; both have to count.
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (o == txtRequestEntry[0] || o == txtRequestEntry[1])) {
            txtRequestEntry_Enter(o == txtRequestEntry[0] ? 0 : 1);
            return true;
        }
        if (enter && o == txtDoctorID) {
            txtDoctorID_Enter();
            return true;
        }
        // Enter on the rush list accepts the entry shown and opens the table, as picking one does.
        if (enter && o == cmbRush) {
            EnableEntry();
            return true;
        }
    }
    return CounterEntryWindow::eventFilter(o, e);
}

void frmInpatientRequestEntry::done(int r)
{
    QDialog::done(r);
    // The window's own patient search goes with it.
    PatientLookup.reset();
}

} // namespace lab
