/*
 * Looks up one admission through a suite component and copies its data into thirteen read-only
 * boxes, which are also the source for printing. The constructor creates the component and hands
 * it the shared database connection; cmdSearch_Click validates the typed text and fills the boxes
 * from the component's Admission record. cmdPrint_Click reads the boxes back rather than the
 * record, so it prints what is on screen. Closing asks first and then releases the component.
 */
#include "lookup/frmpatientinfo.h"

#include "lookup/corrections.h"
#include "platform/reporting/painter.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"
#include "platform/core/text.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
// The order is fixed: a label's position is the index of its box in txtInfo, and the search and
// print code address the boxes by these numbers.
const char* const kLabels[13] = {"Last Name :", "First Name :", "Middle Name :", "Hospital # :", "Admission # :", "Age :", "Sex :",
                                 "Civil Status :", "BLOOD TYPE :", "Admission Date :", "Discharge Date :", "Room :", "Attending Doctor :"};
}

frmPatientInfo::frmPatientInfo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmPatientInfo"));
    setWindowTitle(L("Patient's Information"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(L("IN - PATIENT INFORMATION INQUIRY"), this);
    QFont f = header->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    header->setFont(f);
    layout->addWidget(header);
    auto* search = new QGroupBox(L("Search Patient"), this);
    auto* sl = new QHBoxLayout(search);
    sl->addWidget(new QLabel(L("LAST NAME"), search));
    txtSearchCriteria = new QLineEdit(search);
    txtSearchCriteria->setObjectName(L("txtSearchCriteria"));
    sl->addWidget(txtSearchCriteria, 1);
    cmdSearch = new QPushButton(L("&Search"), search);
    cmdSearch->setObjectName(L("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    sl->addWidget(cmdSearch);
    layout->addWidget(search);
    lblPatientName = new QLabel(L("PATIENT NAME"), this);
    lblPatientName->setObjectName(L("lblPatientName"));
    QFont nf = lblPatientName->font();
    nf.setBold(true);
    nf.setPointSize(nf.pointSize() + 2);
    lblPatientName->setFont(nf);
    layout->addWidget(lblPatientName);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 13; ++i) {
        txtInfo[i] = new QLineEdit(this);
        txtInfo[i]->setObjectName(QStringLiteral("txtInfo_%1").arg(i));
        txtInfo[i]->setReadOnly(true);
        // Seven rows, with label and box side by side in two column pairs. Index 9, for instance,
        // goes to row 9 % 7 = 2, with its label in column (9 / 7) * 2 = 2 and its box in column 3.
        grid->addWidget(new QLabel(QLatin1String(kLabels[i]), this), i % 7, (i / 7) * 2);
        grid->addWidget(txtInfo[i], i % 7, (i / 7) * 2 + 1);
    }
    layout->addLayout(grid);
    rtfInfos = new QTextEdit(this);
    rtfInfos->setObjectName(L("rtfInfos"));
    rtfInfos->hide();
    rtfInfos->setReadOnly(true);  // the print-out's text, never typed in
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdPrint = new QPushButton(L("&Print"), this);
    cmdPrint->setObjectName(L("cmdPrint"));
    cmdPrint->setAutoDefault(false);
    cmdClose = new QPushButton(L("&Close"), this);
    cmdClose->setObjectName(L("cmdClose"));
    cmdClose->setAutoDefault(false);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    resize(ui::twips(9000), sizeHint().height());

    txtSearchCriteria->installEventFilter(this);
    // Typed text is turned to upper case in place. setText moves the cursor to the end, so the
    // position is saved and restored to allow typing in the middle. It does not emit textEdited,
    // so this handler is not entered again.
    connect(txtSearchCriteria, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = txtSearchCriteria->cursorPosition();
            txtSearchCriteria->setText(t.toUpper());
            txtSearchCriteria->setCursorPosition(pos);
        }
    });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });

    // Form_Load: the window's own look-up component.
    try {
        // If creation throws, m_search stays null and the window still opens after the message;
        // cmdSearch_Click then does nothing.
        m_search = suite::ComponentFactory::create<suite::IPatientSearch>(suite::kPatientSearchClass);
        if (m_search)
            m_search->InitConnection(modMain().Connection, modMain().MtsServerName);
    } catch (const suite::ComponentError& e) {
        ui::message(e.message(), QString(), ui::Icon::Exclamation, this);
    }
    txtSearchCriteria->setFocus();
}

frmPatientInfo::~frmPatientInfo() = default;

void frmPatientInfo::cmdSearch_Click()
{
    // When the text is not accepted, the method returns before touching any box, so the previously
    // shown patient stays on screen and is what Print would use.
    if (!m_search || !m_search->ValidateAdmission(txtSearchCriteria->text()))
        return;
    const suite::AdmissionRecord& a = m_search->Admission;
    // A closed account only brings up a notice; the data is filled in all the same.
    if (!a.OkeyLab)
        ui::message(L("Patient`s account has been closed! Please coordinate with BILLING."), L("CLOSED ACCOUNT"),
                    ui::Icon::Information, this);
    txtInfo[3]->setText(a.HospitalNumber);
    txtInfo[4]->setText(a.Idnumber);
    txtInfo[6]->setText(a.Patient.Sex);
    // An invalid birth date gives an empty age instead of a computed one.
    txtInfo[5]->setText(a.Patient.BirthDate.isValid() ? ComputeAge(a.Patient.BirthDate.date()) : QString());
    txtInfo[7]->setText(a.Patient.CivilStatus.Description);
    txtInfo[11]->setText(a.Room.RoomID);
    lblPatientName->setText(a.Patient.LastName + L(", ") + a.Patient.FirstName);
    txtInfo[12]->setText(a.AttendingDoctor1.CompleteName);
    txtInfo[9]->setText(text::dateTimeText(a.AdmissionDate));
    txtInfo[10]->setText(text::dateTimeText(a.DischargeDate));
    txtInfo[0]->setText(a.Patient.LastName);
    txtInfo[1]->setText(a.Patient.FirstName);
    txtInfo[2]->setText(a.Patient.MiddleName);
    txtInfo[8]->setText(a.Patient.BloodType);
}

QString frmPatientInfo::cmdPrint_Click()
{
    QStringList fields;
    // Collects the texts in txtInfo order, so the numbers used below are the same box indexes as
    // in kLabels.
    for (QLineEdit* e : txtInfo)
        fields << e->text();
    rtfInfos->clear();
    // This block only fills the hidden text box; the paper output comes from the report opened
    // below.
    rtfInfos->setPlainText(lookup::patientInfoPrintText(fields, lblPatientName->text()));
    // The print-out itself is laid out like the other print-outs: the house
    // header and each value under its label, wide enough not to wrap.
    OpenReport(L("LabPatientInfo.rpt"), L("Laboratory"),
               {lblPatientName->text(), fields.value(8), fields.value(3), fields.value(11), fields.value(4), fields.value(6),
                fields.value(5), fields.value(7), fields.value(12), modMain().HospitalAddress});
    // The report must be opened first, since this call is given only a title. Its return value is
    // handed on to the caller.
    return PrintReportDirectly(L("Patient's Information"));
}

bool frmPatientInfo::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtSearchCriteria && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the search box acts as the Search button, which is not an auto-default
            // button, and the key goes no further.
            cmdSearch_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmPatientInfo::closeEvent(QCloseEvent* e)
{
    // Close, Escape and the title bar button all pass through this question. Answering no leaves
    // both the window and the look-up component untouched.
    if (!ui::ask(L("Are you sure you want to exit?"), L("Message"), true, this)) {
        e->ignore();
        return;
    }
    e->accept();
    m_search.reset();
    // The base class version is named on purpose: this class overrides reject() to call close(),
    // which would lead back to this event. The base version hides the dialog and ends a modal run
    // with the rejected result.
    QDialog::reject();
}

} // namespace lab
