/*
 * Collects a walk-in patient's particulars, stores them through lookup::AddNewCashPatient and
 * reports the outcome to the opener through the shared flag modMain().PatientPicked. The
 * constructor builds the controls and resets that flag. Enter, caught in eventFilter, walks from
 * field to field and runs the address look-up and the age calculation on the way. Escape, Exit and
 * a finished save meet in closeEvent, which asks about an unsaved entry, refreshes the patient
 * picker and then ends the dialog.
 */
#include "lookup/frmregisteropd.h"
#include "lookup/frmpatientlist.h"
#include "lookup/walkin.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lab {

namespace {
// Turns typed letters into capitals in place. textEdited fires for the user's edits but not for
// setText, so the correction does not trigger itself, and text set by the program keeps its case.
void upperCaseInput(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        const int pos = box->cursorPosition();
        if (t != t.toUpper()) {
            // setText moves the cursor to the end, so the saved position is put back; otherwise a
            // letter typed in the middle of a name would throw the cursor out of place.
            box->setText(t.toUpper());
            box->setCursorPosition(pos);
        }
    });
}

// Reads a date typed month first, with or without leading zeros: 01/05/2003 fits the first format
// and 1/5/2003 the second, both giving 5 January 2003. Blank or other text yields an invalid
// QDate, which the caller must test with isValid().
QDate typedDate(const QString& text)
{
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}
} // namespace

frmRegisterOPD::frmRegisterOPD(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegisterOPD"));
    setWindowTitle(QStringLiteral("Register Walk-in"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Add Walk-In Patient"), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    // The boxes are made before the groups because the code below places them by index; adding one
    // to a group's layout makes that group its parent.
    for (int i = 0; i < 7; ++i) {
        txtOPD[i] = new QLineEdit(this);
        txtOPD[i]->setObjectName(QStringLiteral("txtOPD_%1").arg(i));
        upperCaseInput(txtOPD[i]);
        txtOPD[i]->installEventFilter(this);
    }
    auto* name = new QGroupBox(QStringLiteral("Patient Name"), this);
    auto* ng = new QGridLayout(name);
    const char* nameLabels[] = {"Last : ", "First :", "Middle :"};
    for (int i = 0; i < 3; ++i) {
        ng->addWidget(new QLabel(QLatin1String(nameLabels[i]), name), i, 0);
        ng->addWidget(txtOPD[i], i, 1);
    }
    layout->addWidget(name);
    auto* address = new QGroupBox(QStringLiteral("Address"), this);
    auto* ag = new QGridLayout(address);
    ag->addWidget(new QLabel(QStringLiteral("St. House No."), address), 0, 0);
    ag->addWidget(txtOPD[3], 0, 1, 1, 2);
    ag->addWidget(new QLabel(QStringLiteral("Purok"), address), 1, 0);
    ag->addWidget(txtOPD[4], 1, 1, 1, 2);
    ag->addWidget(new QLabel(QStringLiteral("Town/Province"), address), 2, 0);
    ag->addWidget(txtOPD[5], 2, 1);
    cmdTown = new QPushButton(QStringLiteral("..."), address);
    cmdTown->setObjectName(QStringLiteral("cmdTown"));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field could
    // then press it.
    cmdTown->setAutoDefault(false);
    ag->addWidget(cmdTown, 2, 2);
    layout->addWidget(address);
    auto* third = new QGroupBox(this);
    auto* tg = new QGridLayout(third);
    txtBirth = new QLineEdit(third);
    txtBirth->setObjectName(QStringLiteral("txtBirth"));
    upperCaseInput(txtBirth);
    txtBirth->installEventFilter(this);
    tg->addWidget(new QLabel(QStringLiteral("Date of Birth"), third), 0, 0);
    tg->addWidget(txtBirth, 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("Age:"), third), 0, 2);
    tg->addWidget(txtOPD[6], 0, 3);
    cboSex = new QComboBox(third);
    cboSex->setObjectName(QStringLiteral("cboSex"));
    cboSex->installEventFilter(this);
    tg->addWidget(new QLabel(QStringLiteral("Sex"), third), 1, 0);
    tg->addWidget(cboSex, 1, 1);
    cboCivilStatus = new QComboBox(third);
    cboCivilStatus->setObjectName(QStringLiteral("cboCivilStatus"));
    cboCivilStatus->installEventFilter(this);
    tg->addWidget(new QLabel(QStringLiteral("Civil Status"), third), 1, 2);
    tg->addWidget(cboCivilStatus, 1, 3);
    tg->addWidget(new QLabel(QStringLiteral("You can just leave the birthdate and age blank if it is not given."), third), 2, 0, 1, 4);
    tg->addWidget(new QLabel(QStringLiteral("Example of Date Format: 01/01/2003"), third), 3, 0, 1, 4);
    tg->addWidget(new QLabel(QStringLiteral("Age Format:               1M = 1 Month        2D  = 2 Days      maximum of 3 characters only"), third),
                  4, 0, 1, 4);
    layout->addWidget(third);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* captions[] = {"&Save Entry", "&Exit"};
    for (int i = 0; i < 2; ++i) {
        cmdOPD[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdOPD[i]->setObjectName(QStringLiteral("cmdOPD_%1").arg(i));
        cmdOPD[i]->setAutoDefault(false);
        buttons->addWidget(cmdOPD[i]);
        connect(cmdOPD[i], &QPushButton::clicked, this, [this, i] { cmdOPD_Click(i); });
    }
    layout->addLayout(buttons);
    connect(cmdTown, &QPushButton::clicked, this, &frmRegisterOPD::cmdTown_Click);

    cboSex->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    // The position in this list is what save() hands over as CivilStatus, from 0 for Child to 5
    // for Divorced, so reordering or inserting entries changes what the number means.
    cboCivilStatus->addItems({QStringLiteral("Child"), QStringLiteral("Single"), QStringLiteral("Married"), QStringLiteral("Widow"),
                              QStringLiteral("Separated"), QStringLiteral("Divorced")});
    cboSex->setCurrentIndex(0);
    cboCivilStatus->setCurrentIndex(0);
    // An opening that ends without a save never reports an earlier one.
    modMain().PatientPicked = false;
    ui::tabInReadingOrder(this);
}

// The entry counts as unsaved from the moment the window shows, even with blank fields, so leaving
// without a save asks first.
void frmRegisterOPD::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_unsaved = true;
}

// ActivationChange comes both on gaining and on losing activation; isActiveWindow() picks out the
// gain. closeEvent clears the flag once it has asked, and coming back to the window sets it again.
void frmRegisterOPD::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        m_unsaved = true;
    QDialog::changeEvent(e);
}

// Takes the first row found by the shared CodeSearch object, keeping its code in m_zipCode and
// showing its readable form in the town box. fromEnter tells the Enter key from the button: the
// key moves on to the birth date or reports a search without result, the button does neither.
// Without a CodeSearch object nothing happens.
void frmRegisterOPD::addressLookup(const QString& text, bool fromEnter)
{
    const auto& search = modMain().CodeSearch;
    if (!search)
        return;
    try {
        search->SearchMode = true;
        if (search->SearchListing(text, suite::ICodeSearch::kAddresses)) {
            const db::Row a = search->AddressRecord.first();
            m_zipCode = a.text(QStringLiteral("ResultCode"));
            txtOPD[5]->setText(lookup::addressDisplay(m_zipCode, a.text(QStringLiteral("Town")), a.text(QStringLiteral("Province"))));
            if (fromEnter && txtBirth->isVisible())
                txtBirth->setFocus();
        } else if (fromEnter) {
            ui::message(QStringLiteral("Invalid Zip Code!"), QString(), ui::Icon::None, this);
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::None, this);
    }
}

// A blank or unreadable date leaves the age as it is, so an age can be given without a birth date.
// The focus moves to the age box either way, even after a database error.
void frmRegisterOPD::txtBirth_Enter()
{
    try {
        const QDate d = typedDate(txtBirth->text());
        if (d.isValid())
            txtOPD[6]->setText(ComputeAge(d));
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::None, this);
    }
    txtOPD[6]->setFocus();
}

void frmRegisterOPD::cmdOPD_Click(int index)
{
    if (index == 0) {
        save();
        return;
    }
    modMain().PatientPicked = false;
    close();
}

// Only the last name is required; the other fields may be blank. A failed save keeps the window
// and its text, so the user can try again.
void frmRegisterOPD::save()
{
    if (txtOPD[0]->text().trimmed().isEmpty()) {
        ui::message(lookup::walkInLastNameMissing(), windowTitle(), ui::Icon::Exclamation, this);
        txtOPD[0]->setFocus();
        return;
    }
    lookup::NewWalkIn w;
    w.LastName = txtOPD[0]->text();
    w.FirstName = txtOPD[1]->text();
    w.MiddleName = txtOPD[2]->text();
    w.HouseStreet = txtOPD[3]->text();
    w.Purok = txtOPD[4]->text();
    // This is the code of the last address picked, not the text of the town box.
    w.ZipCode = m_zipCode;
    w.BirthDate = txtBirth->text();
    w.Age = txtOPD[6]->text();
    // The first letter is handed over: Male gives M, Female gives F.
    w.Sex = cboSex->currentText().left(1);
    // currentIndex() is -1 when nothing is selected; qMax turns that into 0, the Child entry.
    w.CivilStatus = qMax(0, cboCivilStatus->currentIndex());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        lookup::AddNewCashPatient(w);
        QApplication::restoreOverrideCursor();
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        modMain().PatientPicked = false;
        ui::message(QStringLiteral("An Error Occurred while Saving Data! Err:") + e.description(), windowTitle(), ui::Icon::Critical, this);
        return;  // the window stays open with what was typed
    }
    modMain().PatientPicked = true;
    // Cleared before close(), or closeEvent would ask about leaving without saving.
    m_unsaved = false;
    close();
}

// Sends QDialog's own ways of rejecting through closeEvent, so that they get the same question and
// picker refresh.
void frmRegisterOPD::reject()
{
    close();
}

void frmRegisterOPD::closeEvent(QCloseEvent* e)
{
    bool stay = false;
    if (m_unsaved) {
        stay = !ui::ask(QStringLiteral("Are you sure you want to exit without saving?"), QStringLiteral("Message"), true, this);
        m_unsaved = false;
    }
    // The picker lists the patients under the typed last name, whether or
    // not the window closes; a failure there never keeps this window open.
    try {
        frmPatientList* list = frmPatientList::instance();
        list->txtSearch->setText(txtOPD[0]->text());
        list->ShowList(txtOPD[0]->text());
    } catch (const db::DbError&) {
    }
    if (stay) {
        e->ignore();
        return;
    }
    e->accept();
    // The base version must be named, since the override above calls close() and would lead back
    // here. The dialog therefore ends as Rejected even after a save, and openers have to read
    // PatientPicked instead of the result code.
    QDialog::reject();
}

bool frmRegisterOPD::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        if (enter) {
            // Boxes 0 to 4 pass the focus to the next index: Enter in the middle name (2) goes to
            // the house box (3), and in Purok (4) to the town box (5), which has its own step
            // below.
            for (int i = 0; i < 5; ++i)
                if (o == txtOPD[i]) {
                    txtOPD[i + 1]->setFocus();
                    return true;
                }
            if (o == txtOPD[5]) {
                txtTown_Enter();
                return true;
            }
            if (o == txtOPD[6])
                return true;  // the age box keeps the focus
            if (o == txtBirth) {
                txtBirth_Enter();
                return true;
            }
            if (o == cboSex || o == cboCivilStatus) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
