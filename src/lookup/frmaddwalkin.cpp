/*
 * Builds the walk-in patient dialog, collects its entries into one record and saves it. The event
 * filter sends Enter to the address lookup, the age calculation or the next field, and Escape to
 * the close question. Each way of closing passes through closeEvent, which reads m_saved to decide
 * whether to ask, so a save must set that flag before it closes the window.
 */
#include "lookup/frmaddwalkin.h"
#include "lookup/walkin.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "platform/ui/calendarrange.h"
#include "platform/ui/forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lab {

namespace {
// Upper-cases typing as it happens. textEdited reports user edits and not setText, so the handler
// does not call itself again.
void upperCaseInput(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        // setText moves the cursor to the end, so the position is kept and put back. Typing "m"
        // after the S of "SITH" gives "SmITH" with the cursor at 2; it becomes "SMITH" with the
        // cursor still at 2 and not at 5.
        const int pos = box->cursorPosition();
        if (t != t.toUpper()) {
            box->setText(t.toUpper());
            box->setCursorPosition(pos);
        }
    });
}
} // namespace

frmAddWalkIn::frmAddWalkIn(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddWalkIn"));
    setWindowTitle(QStringLiteral("Walk-In Patients"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Add Walkin Patients"), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    // Gives a text box its upper-casing, the Enter and Escape handling and the link to the Save
    // button in one go.
    const auto box = [&](const char* name, QWidget* parentWidget) {
        auto* b = new QLineEdit(parentWidget);
        b->setObjectName(QLatin1String(name));
        upperCaseInput(b);
        b->installEventFilter(this);
        connect(b, &QLineEdit::textChanged, this, &frmAddWalkIn::boxChanged);
        return b;
    };
    auto* name = new QGroupBox(QStringLiteral("Patient's Name"), this);
    auto* ng = new QGridLayout(name);
    txtLastName = box("txtLastName", name);
    txtFirstName = box("txtFirstName", name);
    txtMiddleName = box("txtMiddleName", name);
    ng->addWidget(new QLabel(QStringLiteral("Last Name"), name), 0, 0);
    ng->addWidget(txtLastName, 0, 1);
    ng->addWidget(new QLabel(QStringLiteral("First Name"), name), 1, 0);
    ng->addWidget(txtFirstName, 1, 1);
    ng->addWidget(new QLabel(QStringLiteral("Middle Name"), name), 2, 0);
    ng->addWidget(txtMiddleName, 2, 1);
    layout->addWidget(name);
    auto* address = new QGroupBox(QStringLiteral("Address"), this);
    auto* ag = new QGridLayout(address);
    txtHouse = box("txtHouse", address);
    txtBarangay = box("txtBarangay", address);
    txtTown = box("txtTown", address);
    // Read-only to the user, but addressLookup fills it with setText, which emits textChanged, so
    // choosing a town also enables Save.
    txtTown->setReadOnly(true);
    // Made without the helper: the code typed here is not upper-cased and does not affect the Save
    // button, but Enter and Escape are still filtered.
    txtZipCode = new QLineEdit(address);
    txtZipCode->setObjectName(QStringLiteral("txtZipCode"));
    txtZipCode->installEventFilter(this);
    cmdTown = new QPushButton(QStringLiteral("..."), address);
    cmdTown->setObjectName(QStringLiteral("cmdTown"));
    // Push buttons in a QDialog are auto-default, so Enter could click one of them. Enter is meant
    // to move through the fields here.
    cmdTown->setAutoDefault(false);
    ag->addWidget(new QLabel(QStringLiteral("St./House No."), address), 0, 0);
    ag->addWidget(txtHouse, 0, 1, 1, 3);
    ag->addWidget(new QLabel(QStringLiteral("Barangay"), address), 1, 0);
    ag->addWidget(txtBarangay, 1, 1, 1, 3);
    ag->addWidget(new QLabel(QStringLiteral("Town/Province"), address), 2, 0);
    ag->addWidget(txtZipCode, 2, 1);
    ag->addWidget(txtTown, 2, 2);
    ag->addWidget(cmdTown, 2, 3);
    layout->addWidget(address);
    auto* other = new QGroupBox(this);
    auto* og = new QGridLayout(other);
    optSex[0] = new QRadioButton(QStringLiteral("Male"), other);
    optSex[1] = new QRadioButton(QStringLiteral("Female"), other);
    for (int i = 0; i < 2; ++i) {
        optSex[i]->setObjectName(QStringLiteral("optSex_%1").arg(i));
        og->addWidget(optSex[i], 0, i);
    }
    optSex[0]->setChecked(true);
    mskBdate = new QDateEdit(other);
    mskBdate->setObjectName(QStringLiteral("mskBdate"));
    mskBdate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    mskBdate->setCalendarPopup(true);
    ui::holdToCalendar(mskBdate);
    mskBdate->installEventFilter(this);
    chkBdate = new QCheckBox(other);
    chkBdate->setObjectName(QStringLiteral("chkBdate"));
    og->addWidget(new QLabel(QStringLiteral("Birth Date"), other), 1, 0);
    og->addWidget(mskBdate, 1, 1);
    og->addWidget(chkBdate, 1, 2);
    txtAge = box("txtAge", other);
    og->addWidget(new QLabel(QStringLiteral("Age"), other), 1, 3);
    og->addWidget(txtAge, 1, 4);
    auto* civil = new QGroupBox(QStringLiteral("Civil Status"), other);
    auto* cl = new QHBoxLayout(civil);
    const char* civilTexts[] = {"Child", "Single", "Married", "Widow/er", "Separated", "Divorced"};
    // Radio buttons with the same parent exclude each other. These six have their own parent, so
    // choosing a civil status leaves the Male and Female pair alone.
    auto* civilGroup = new QWidget(civil);
    auto* cgl = new QHBoxLayout(civilGroup);
    cgl->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        optCivil[i] = new QRadioButton(QLatin1String(civilTexts[i]), civilGroup);
        optCivil[i]->setObjectName(QStringLiteral("optCivil_%1").arg(i));
        cgl->addWidget(optCivil[i]);
    }
    cl->addWidget(civilGroup);
    optCivil[1]->setChecked(true);
    og->addWidget(civil, 2, 0, 1, 5);
    layout->addWidget(other);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdSave = new QPushButton(QStringLiteral("&Save Entry"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdIgnore = new QPushButton(QStringLiteral("&Clear Entry"), this);
    cmdIgnore->setObjectName(QStringLiteral("cmdIgnore"));
    cmdExit = new QPushButton(QStringLiteral("&Exit w/o Saving"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton* b : {cmdSave, cmdIgnore, cmdExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    cmdSave->setEnabled(false);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &frmAddWalkIn::cmdSave_Click);
    connect(cmdIgnore, &QPushButton::clicked, this, &frmAddWalkIn::cmdIgnore_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmAddWalkIn::cmdExit_Click);
    connect(cmdTown, &QPushButton::clicked, this, &frmAddWalkIn::cmdTown_Click);
    connect(chkBdate, &QCheckBox::toggled, mskBdate, &QWidget::setEnabled);
    chkBdate->setChecked(false);
    // The check box starts unchecked, so setting it to false emits no toggled signal and the date
    // has to be disabled by hand.
    mskBdate->setEnabled(false);
    txtLastName->setFocus();
    ui::tabInReadingOrder(this);
}

// Save follows the box that changed last, whichever one it was. The required last name is checked
// in cmdSave_Click.
void frmAddWalkIn::boxChanged(const QString& text)
{
    cmdSave->setEnabled(!text.isEmpty());
}

// Looks an address up and fills town and code from the first row found. A cancelled search puts
// the focus back on the code; no match, or a database error after its message, moves on to the
// next field. Without a search component it does nothing.
void frmAddWalkIn::addressLookup(const QString& text)
{
    const auto& search = modMain().CodeSearch;
    if (!search)
        return;
    try {
        if (search->SearchListing(text, suite::ICodeSearch::kAddresses)) {
            const db::Row a = search->AddressRecord.first();
            txtTown->setText(a.text(QStringLiteral("Town")) + QStringLiteral(", ") + a.text(QStringLiteral("Province")));
            txtZipCode->setText(a.text(QStringLiteral("ResultCode")));
        } else if (search->Cancelled) {
            txtZipCode->setFocus();
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
    focusNextChild();
}

void frmAddWalkIn::txtZipCode_Enter() { addressLookup(txtZipCode->text()); }
// An empty text starts the search without the typed code.
void frmAddWalkIn::cmdTown_Click() { addressLookup(QString()); }

// Runs on Enter in the birth date. The age is worked out at that moment and not while the date
// changes, and the user can still overtype it.
void frmAddWalkIn::mskBdate_Enter()
{
    if (chkBdate->isChecked()) {
        try {
            txtAge->setText(ComputeAge(mskBdate->date()));
        } catch (const db::DbError& e) {
            ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        }
    }
    txtAge->setFocus();
}

void frmAddWalkIn::cmdSave_Click()
{
    // Spaces alone do not count as a last name. The test trims a copy; the record below takes the
    // text as typed.
    if (txtLastName->text().trimmed().isEmpty()) {
        ui::message(lookup::walkInLastNameMissing(), QStringLiteral("Warning"), ui::Icon::Exclamation, this);
        return;
    }
    lookup::OlderWalkIn w;
    w.LastName = txtLastName->text();
    w.FirstName = txtFirstName->text();
    w.MiddleName = txtMiddleName->text();
    w.House = txtHouse->text();
    w.Barangay = txtBarangay->text();
    w.ZipCode = txtZipCode->text();
    w.Sex = optSex[0]->isChecked() ? QStringLiteral("M") : QStringLiteral("F");
    // Without the tick BirthDate keeps its default, so the date shown in the disabled field is not
    // passed on as a real one.
    if (chkBdate->isChecked())
        w.BirthDate = mskBdate->date();
    w.CivilStatus = QStringLiteral("1");
    // The stored status is the button's index as text: Child gives "0", Married "2", Divorced "5".
    // The "1" set before the loop matches Single, the button checked at the start.
    for (int i = 0; i < 6; ++i)
        if (optCivil[i]->isChecked())
            w.CivilStatus = QString::number(i);
    w.Age = txtAge->text();
    // Override cursors are stacked, so this one needs exactly one restore on each path. The
    // failure path restores it before the message, so that the wait cursor does not stay over the
    // message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_newHospNum = lookup::SaveOlderWalkIn(w);
    } catch (const db::DbError&) {
        QApplication::restoreOverrideCursor();
        ui::message(QStringLiteral("Data Not Successfully Saved!"), QStringLiteral("Warning"), ui::Icon::None, this);
        // The window stays open with the entries in place, so the user can try again.
        return;
    }
    QApplication::restoreOverrideCursor();
    // close() runs closeEvent at once, so both flags have to be set before it.
    m_newEntry = true;
    m_saved = true;
    close();
}

// Returns to the starting choices, Single and Male. Clearing a filled box emits textChanged with
// an empty text, which also disables Save through boxChanged, and unticking the check box disables
// the date.
void frmAddWalkIn::cmdIgnore_Click()
{
    for (QLineEdit* b : {txtLastName, txtFirstName, txtMiddleName, txtAge, txtHouse, txtBarangay, txtTown})
        b->clear();
    chkBdate->setChecked(false);
    optCivil[1]->setChecked(true);
    optSex[0]->setChecked(true);
}

// close() still asks for confirmation, so answering no keeps the window and its entries.
void frmAddWalkIn::cmdExit_Click()
{
    m_newEntry = false;
    close();
}

void frmAddWalkIn::closeEvent(QCloseEvent* e)
{
    // After a save there is nothing left to lose: the window closes without
    // the question, so that the patient cannot be filed twice.
    if (!m_saved && !ui::ask(QStringLiteral("Are you sure you want to exit without saving?"), QStringLiteral("Message"), true, this)) {
        e->ignore();
        return;
    }
    e->accept();
    // The dialog result is Rejected after a save as well, so it cannot tell a save from an exit;
    // m_newEntry holds that difference.
    QDialog::reject();
}

// Sees key presses of the widgets it was installed on, the text boxes and the birth date, before
// they handle them. Returning true consumes the key.
bool frmAddWalkIn::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Goes through close() so that closeEvent can ask. QDialog's own handling of Escape calls
        // reject(), which would not let the user stay.
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        // The two fields with an action of their own are tested before the general Enter rule
        // below, which would otherwise just move the focus on.
        if (enter && o == txtZipCode) {
            txtZipCode_Enter();
            return true;
        }
        if (enter && o == mskBdate) {
            mskBdate_Enter();
            return true;
        }
        if (enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
