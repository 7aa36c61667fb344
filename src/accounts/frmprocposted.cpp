/*
 * Finds one patient and prints the laboratory ledger or the statement of account. Find branches on
 * the patient type: in-patients go through m_search, out-patients through the shared AssessInfo
 * record with a picker as fallback. Both write the number box and the labels, and cmdView_Click
 * later prints from those widgets, so what is on screen is what gets printed. The constructor
 * switches on the shared DisplayerPrintMode, and unload, reached from closing, done and the
 * destructor, switches it off exactly once.
 */
#include "accounts/frmprocposted.h"
#include "accounts/assessinfo.h"
#include "accounts/frmreceivablepatientlist.h"
#include "accounts/ledgercore.h"
#include "accounts/patientfinder.h"
#include "accounts/printouts.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "suite/factory.h"
#include "platform/ui/forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lab {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kTitle = L(" Patient's Laboratory Ledger  ");
const QString kTitleShadow = L("Patient's Laboratory Ledger ");
const QString kDuplicateTitle = L("Charge Slip(Duplicate)   ");

// The values are the positions of the entries in cboPatientType, so the two must keep the same
// order.
enum PatientType { Inpatient = 0, Outpatient = 1 };

} // namespace

frmProcPosted::frmProcPosted(QWidget* parent) : QDialog(parent)
{
    setObjectName(L("frmProcPosted"));
    setWindowTitle(L("Patient's Laboratory Ledger"));
    auto* layout = new QVBoxLayout(this);

    // The title strip: the caption over its shadow.
    auto* strip = new QWidget(this);
    auto* stripGrid = new QGridLayout(strip);
    stripGrid->setContentsMargins(0, 0, 0, 0);
    // Counts down so that the shadow, index 1, is created first; the caption then lies above it in
    // the same grid cell.
    for (int i = 1; i >= 0; --i) {
        lblRequestTitle[i] = new QLabel(i == 0 ? kTitle : kTitleShadow, strip);
        lblRequestTitle[i]->setObjectName(QStringLiteral("lblRequestTitle_%1").arg(i));
        QFont f = lblRequestTitle[i]->font();
        f.setPointSize(f.pointSize() + 6);
        f.setBold(true);
        lblRequestTitle[i]->setFont(f);
        lblRequestTitle[i]->setAlignment(Qt::AlignCenter);
        if (i == 1) {
            lblRequestTitle[i]->setStyleSheet(L("color: #9a9a9a;"));
            // The left and top margins push the shadow's text slightly right and down from the
            // caption, so that it shows.
            lblRequestTitle[i]->setContentsMargins(2, 2, 0, 0);
        }
        stripGrid->addWidget(lblRequestTitle[i], 0, 0);
    }
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(strip);

    auto* form = new QFormLayout;
    cboPatientType = new QComboBox(this);
    cboPatientType->setObjectName(L("cboPatientType"));
    cboPatientType->addItems({L("Inpatient"), L("Outpatient")});
    form->addRow(L("Patient Type"), cboPatientType);
    auto* numberRow = new QHBoxLayout;
    txtRequestEntry = new QLineEdit(this);
    txtRequestEntry->setObjectName(L("txtRequestEntry"));
    cmdFind = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), this);
    cmdFind->setObjectName(L("cmdFind"));
    cmdFind->setToolTip(L("Find"));
    // Keeps Enter in the number box from clicking this button as well, which would run Find a
    // second time after returnPressed.
    cmdFind->setAutoDefault(false);
    numberRow->addWidget(txtRequestEntry, 1);
    numberRow->addWidget(cmdFind);
    form->addRow(L("Admission #"), numberRow);
    const char* captions[] = {"Hospital #", "Station", "Name", "Room", "Doctor"};
    for (int i = 0; i < 5; ++i) {
        lblRequestEntry[i] = new QLabel(this);
        lblRequestEntry[i]->setObjectName(QStringLiteral("lblRequestEntry_%1").arg(i));
        lblRequestEntry[i]->setFrameShape(QFrame::StyledPanel);
        lblRequestEntry[i]->setMinimumWidth(360);
        lblRequestEntry[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // The labels keep their index, but the rows read Hospital #, Name, Room, Station, Doctor.
    // Index 2, for example, is the name and stands second.
    for (int i : {0, 2, 3, 1, 4})
        form->addRow(QLatin1String(captions[i]), lblRequestEntry[i]);
    layout->addLayout(form);

    chkPayment = new QCheckBox(L("View &Payments"), this);
    chkPayment->setObjectName(L("chkPayment"));
    chkView = new QCheckBox(L("View P&revious Admission/Consultation"), this);
    chkView->setObjectName(L("chkView"));
    layout->addStretch(1);
    layout->addWidget(chkPayment);
    layout->addWidget(chkView);

    auto* buttons = new QHBoxLayout;
    cmdView = new QPushButton(L("&View"), this);
    cmdView->setObjectName(L("cmdView"));
    cmdRequestEntry[0] = new QPushButton(L("E&xit"), this);
    cmdRequestEntry[1] = new QPushButton(L("&Ignore"), this);
    for (int i = 0; i < 2; ++i)
        cmdRequestEntry[i]->setObjectName(QStringLiteral("cmdRequestEntry_%1").arg(i));
    buttons->addWidget(cmdView);
    buttons->addStretch(1);
    buttons->addWidget(cmdRequestEntry[1]);
    buttons->addWidget(cmdRequestEntry[0]);
    for (QPushButton* b : {cmdView, cmdRequestEntry[0], cmdRequestEntry[1]})
        b->setAutoDefault(false);
    layout->addLayout(buttons);

    m_finder = new accounts::PatientFinder(cboPatientType, txtRequestEntry, this);
    connect(txtRequestEntry, &QLineEdit::returnPressed, this, &frmProcPosted::Find);
    connect(cmdFind, &QPushButton::clicked, this, &frmProcPosted::Find);
    connect(cmdView, &QPushButton::clicked, this, &frmProcPosted::cmdView_Click);
    // Exit takes the same route as the title-bar button, through closeEvent and its unload.
    connect(cmdRequestEntry[0], &QPushButton::clicked, this, &QDialog::close);
    connect(cmdRequestEntry[1], &QPushButton::clicked, this, &frmProcPosted::Ignore);

    // Opening: the window's own look-up component, "Inpatient" chosen
    // without moving the focus, the displayer's write-back switched on.
    try {
        m_search = suite::ComponentFactory::create<suite::IPatientSearch>(suite::kPatientSearchClass);
        m_search->InitConnection(modMain().Connection, modMain().MtsServerName);
    } catch (const suite::ComponentError& e) {
        // The window still opens without the component; findInpatient then returns at once, while
        // the out-patient side does not use it.
        m_search.reset();
        ui::message(e.message(), QString(), ui::Icon::Exclamation, this);
    }
    m_finder->load(Inpatient);
    // What the user types first is the patient's number: the window opens
    // with the focus in its box, never in the type list that would swallow
    // the digits.
    txtRequestEntry->setFocus();
    // Stays off until a look-up has filled the labels that the printing reads.
    cmdView->setEnabled(false);
    // A flag shared across the program; unload must undo it however this window ends.
    modMain().DisplayerPrintMode = true;
    resize(600, 380);
    ui::tabInReadingOrder(this);
}

// Covers a window that is destroyed without having been closed; after a normal close unload has
// nothing left to do.
frmProcPosted::~frmProcPosted() { unload(); }

// ChargeSlipMode is set by the caller after construction, so the title can only be chosen here.
// Caption and shadow get the same text.
void frmProcPosted::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (ChargeSlipMode)
        for (QLabel* l : lblRequestTitle)
            l->setText(kDuplicateTitle);
}

void frmProcPosted::BeginNumberEntry() { m_finder->BeginNumberEntry(); }

// Runs the look-up for the chosen type. Database errors from either branch, including the repeated
// look-up after a pick, end here as a message.
void frmProcPosted::Find()
{
    try {
        if (cboPatientType->currentIndex() == Inpatient)
            findInpatient();
        else
            findOutpatient(false);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

// Three steps must succeed in turn: validating the typed text, opening the admission and reading
// its header row. The labels are written only after the last one, so a failure at any step keeps
// the previous patient whole.
void frmProcPosted::findInpatient()
{
    const QString typed = txtRequestEntry->text().trimmed();
    if (!m_search || typed.isEmpty())
        return;
    // A number or name that finds no admission is said, and stays in the box
    // to be corrected; the patient shown before stays.
    const auto notFound = [&] {
        ui::message(QStringLiteral("No admission was found for \"%1\".").arg(typed), windowTitle(), ui::Icon::Exclamation, this);
        txtRequestEntry->setText(typed);
        txtRequestEntry->selectAll();
        txtRequestEntry->setFocus();
    };
    if (!m_search->ValidateAdmission(typed))
        return notFound();
    const QString idNum = m_search->Admission.Idnumber;  // a copy: the look-up empties its record first
    if (!m_search->openadmission(idNum))
        return notFound();
    const db::Recordset header = accounts::AdmissionHeader(moduleConnection(), m_search->Admission.HospitalNumber, m_search->Admission.Idnumber);
    if (header.isEmpty())
        return notFound();
    const db::Row r = header.first();
    // The resolved admission number replaces the typed text, which may have been a name;
    // cmdView_Click prints from this box.
    txtRequestEntry->setText(m_search->Admission.Idnumber);
    lblRequestEntry[2]->setText(r.text(L("PatientName")));
    lblRequestEntry[0]->setText(r.text(L("HospNum")));
    lblRequestEntry[3]->setText(r.text(L("RoomID")));
    cmdView->setEnabled(true);
}

// Looks the typed number up and, if that fails, opens the picker and calls itself once with
// afterPick set. That second call returns before the picker, so the recursion is never deeper than
// one.
void frmProcPosted::findOutpatient(bool afterPick)
{
    // One option serves both the look-up and the picker: 5 with previous admissions ticked,
    // otherwise 4.
    const int option = chkView->isChecked() ? 5 : 4;
    clsAssessInfo& info = AssessInfo();
    if (info.PatientInformationFound(option, clsAssessInfo::LookUpForm, txtRequestEntry->text().trimmed())) {
        lblRequestEntry[2]->setText(info.LastName + L(", ") + info.FirstName);
        lblRequestEntry[0]->setText(info.HospNumber);
        txtRequestEntry->setText(info.Idnumber);
        cmdView->setEnabled(true);
        return;
    }
    // The picked number is looked up once more; a number that still finds
    // nothing leaves the window as it was rather than reopening the list.
    if (afterPick)
        return;
    frmReceivablePatientList picker(this);
    picker.ListOption = option;
    picker.SearchString = txtRequestEntry->text();
    picker.setWindowTitle(L("Out Patient"));
    ui::runModal(&picker);
    if (picker.isCancel)
        return;
    // Written before the repeated look-up, which takes its number from the box and not from the
    // picker.
    lblRequestEntry[0]->setText(picker.HospNumber);
    txtRequestEntry->setText(picker.Idnumber);
    findOutpatient(true);
}

// Tries the typed number first, then the picker, then the picked number. The labels change only
// through show, after a successful look-up, so cancelling the picker leaves them alone.
void frmProcPosted::PickOutPatient()
{
    try {
        clsAssessInfo& info = AssessInfo();
        const auto show = [&] {
            lblRequestEntry[2]->setText(info.LastName + L(", ") + info.FirstName + L(" ") + info.MiddleName);
            lblRequestEntry[0]->setText(info.HospNumber);
            txtRequestEntry->setText(info.Idnumber);
            lblRequestEntry[1]->setText(L("OPD"));
            lblRequestEntry[3]->setText(L("OPD"));
        };
        if (info.PatientInformationFound(5, clsAssessInfo::LookUpForm, txtRequestEntry->text().trimmed())) {
            show();
            return;
        }
        frmPatientListNew picker(this);
        picker.ListOption = 5;
        picker.SearchString = txtRequestEntry->text();
        picker.setWindowTitle(QString());
        ui::runModal(&picker);
        if (picker.isCancel)
            return;
        if (info.PatientInformationFound(5, clsAssessInfo::LookUpForm, picker.Idnumber))
            show();
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

// Prints for the hospital number in the first label and the number in the entry box. The tick box
// chooses the statement of account over the ledger.
void frmProcPosted::cmdView_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (chkPayment->isChecked())
        accounts::PrintStatementOfAccount(lblRequestEntry[0]->text().trimmed(), txtRequestEntry->text());
    else
        accounts::PrintLedger(lblRequestEntry[0]->text(), txtRequestEntry->text(), lblRequestEntry[2]->text());
    QApplication::restoreOverrideCursor();
}

// Empties the window and puts the user back at the patient type; the number box is closed at this
// point.
void frmProcPosted::Ignore()
{
    txtRequestEntry->clear();
    txtRequestEntry->setEnabled(false);
    for (QLabel* l : lblRequestEntry)
        l->clear();
    // Nothing is left to print until a patient is found again.
    cmdView->setEnabled(false);
    cboPatientType->setEnabled(true);
    cboPatientType->setFocus();
}

// A database error is shown and reported as false, the same answer as finding nobody.
bool frmProcPosted::Search_RegisteredOPD()
{
    try {
        return m_finder->Search_RegisteredOPD(false);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        return false;
    }
}

void frmProcPosted::closeEvent(QCloseEvent* e)
{
    unload();
    QDialog::closeEvent(e);
}

// Closing by Exit reaches unload twice, first from closeEvent and again here, since
// QDialog::closeEvent ends in done. The guard in unload makes the second call harmless.
void frmProcPosted::done(int r)
{
    unload();
    QDialog::done(r);
}

void frmProcPosted::unload()
{
    // Without this check a late destructor could switch off DisplayerPrintMode after another
    // window of this class had switched it on.
    if (m_unloaded)
        return;
    m_unloaded = true;
    modMain().DisplayerPrintMode = false;
    m_search.reset();
}

} // namespace lab
