/*
 * Runs the dialog that sets where an employee's charge-slip numbers go on from. The first show
 * fills the boxes from the signed-in user; after that the Save button and the key filter on the
 * number box both go through submitNumber, which turns away a blank box and leaves the other
 * checks and the storing to SaveSeries. Only the Save button closes the dialog on success.
 * Database errors are caught here and shown, so none reaches the caller.
 */
#include "charging/common/frmchargeslipverification.h"
#include "charging/posting/chargeslipseries.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lab {

namespace {

// Shared by the blank check in submitNumber and the parse check in SaveSeries, so both refusals
// read the same.
const QString kInvalidNumber = QStringLiteral("Invalid Chargeslip Number!");


// Hands back the pointer in its own type, so a widget can be created, named and assigned to its
// member in one expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

void showNotFound(QWidget* parent)
{
    ui::message(QStringLiteral("There is no employee number record that matched the code entered.\nPlease check your code and try again. "),
                QString(), ui::Icon::Information, parent);
}

} // namespace

frmChargeSlipVerification::frmChargeSlipVerification(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChargeSlipVerification"));
    setWindowTitle(QStringLiteral("Charge Slip Sequence Number"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblheading = named(new QLabel(QStringLiteral("Charge Slip Sequence Number"), this), "lblheading");
    QFont f = lblheading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lblheading->setFont(f);
    top->addWidget(lblheading, 1);
    imgLegend = named(new QToolButton(this), "imgLegend");
    imgLegend->setText(QStringLiteral("X"));
    imgLegend->setToolTip(QStringLiteral("Close"));
    imgLegend->setAutoRaise(true);
    top->addWidget(imgLegend);
    layout->addLayout(top);

    auto* grid = new QGridLayout;
    lblInfo_0 = named(new QLabel(QStringLiteral("Charge Slip #"), this), "lblInfo_0");
    txtChargeSlip = named(new QLineEdit(this), "txtChargeSlip");
    txtChargeSlip->setMaxLength(8);
    lblInfo_1 = named(new QLabel(QStringLiteral("Current User"), this), "lblInfo_1");
    txtEmployeeID = named(new QLineEdit(this), "txtEmployeeID");
    imgSearch = named(new QToolButton(this), "imgSearch");
    imgSearch->setText(QStringLiteral("..."));
    // Stays off until Form_Activate has looked at the user's department.
    imgSearch->setEnabled(false);
    lblEmployeeName_1 = named(new QLabel(this), "lblEmployeeName_1");
    lblEmployeeName_1->setMinimumWidth(260);
    lblStation_0 = named(new QLabel(this), "lblStation_0");
    grid->addWidget(lblInfo_0, 0, 0);
    grid->addWidget(txtChargeSlip, 0, 1, 1, 2);
    grid->addWidget(lblInfo_1, 1, 0);
    grid->addWidget(txtEmployeeID, 1, 1);
    grid->addWidget(imgSearch, 1, 2);
    grid->addWidget(lblEmployeeName_1, 2, 1, 1, 2);
    grid->addWidget(lblStation_0, 3, 1, 1, 2);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    lblExit_1 = named(new QPushButton(QStringLiteral("Save"), this), "lblExit_1");
    lblExit_0 = named(new QPushButton(QStringLiteral("Exit"), this), "lblExit_0");
    for (QPushButton* b : {lblExit_1, lblExit_0}) {
        // Without this a QDialog treats its push buttons as auto-default, and Enter in a text box
        // could press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(lblExit_1, &QPushButton::clicked, this, [this] { lblExit_Click(1); });
    connect(lblExit_0, &QPushButton::clicked, this, [this] { lblExit_Click(0); });
    connect(imgLegend, &QToolButton::clicked, this, &QDialog::reject);
    // The filter sees a key before the text box does, which lets eventFilter swallow keys or turn
    // them into a submit.
    txtChargeSlip->installEventFilter(this);
    txtEmployeeID->installEventFilter(this);
}

void frmChargeSlipVerification::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Filled once: a message box that returns the focus to the dialog must
    // not wipe an employee code the user typed.
    if (!m_filled) {
        // Set before the call, because Form_Activate may open a message box itself, and a show
        // event arriving meanwhile must not start a second fill.
        m_filled = true;
        Form_Activate();
    }
}

void frmChargeSlipVerification::Form_Activate()
{
    const auto& user = modMain().CurrentUser;
    const QString code = user ? user->Employeecode() : QString();
    // A failed read is shown and the rest of the form is still filled. The number box keeps its
    // content then, as it does for a user without a series.
    try {
        const posting::ChargeSlipSeriesState s = posting::chargeSlipSeriesState(moduleConnection(), code);
        if (s.hasSeries)
            txtChargeSlip->setText(QString::number(s.next()));
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
    }
    lblStation_0->clear();
    txtEmployeeID->setText(code);
    lblEmployeeName_1->setText(user ? user->EmployeeName() : QString());
    const QString dept = user ? user->PasswordDeptCode.trimmed() : QString();
    imgSearch->setEnabled(dept == QLatin1String("3") || dept == QLatin1String("00"));
}

// Checks first, writes last: a number that does not parse or an unknown employee returns before
// storeSeries is reached, with the focus put on the box to correct. The typed number is only a
// starting point. If 500 is typed while 500 and 501 are taken, firstFreeSeriesNumber gives 502,
// and 502 is what the box and the message then show.
bool frmChargeSlipVerification::SaveSeries()
{
    const std::optional<qint64> start = posting::parseSeriesStart(txtChargeSlip->text());
    if (!start) {
        ui::message(kInvalidNumber, QString(), ui::Icon::None, this);
        txtChargeSlip->setFocus();
        return false;
    }
    const QString employee = txtEmployeeID->text().trimmed();
    try {
        db::Connection& c = moduleConnection();
        if (!posting::passwordMasterName(c, employee)) {
            showNotFound(this);
            txtEmployeeID->setFocus();
            return false;
        }
        const qint64 free = posting::firstFreeSeriesNumber(c, *start);
        posting::storeSeries(c, employee, free);
        // Replaces the typed number only once the store has succeeded; a DbError thrown before
        // this leaves the user's entry in place.
        txtChargeSlip->setText(QString::number(free));
        ui::message(QStringLiteral("Available Charge Slip Number : ") + QString::number(free), QStringLiteral("Message"),
                    ui::Icon::Information, this);
        return true;
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Critical, this);
        return false;
    }
}

// True only when the series was stored. The key filter ignores the result, while lblExit_Click
// uses it to decide whether to close.
bool frmChargeSlipVerification::submitNumber()
{
    if (txtChargeSlip->text().trimmed().isEmpty()) {
        ui::message(kInvalidNumber, QString(), ui::Icon::None, this);
        txtChargeSlip->setFocus();
        return false;
    }
    return SaveSeries();
}

// Index 0 leaves without saving; any other index submits, and a refused number keeps the dialog
// open for correction.
void frmChargeSlipVerification::lblExit_Click(int index)
{
    if (index == 0) {
        reject();
        return;
    }
    if (submitNumber())
        accept();
}

// Only looks up and shows the name. Saving does not depend on it, since SaveSeries checks the
// employee again from the box's text.
void frmChargeSlipVerification::txtEmployeeID_Enter()
{
    try {
        const std::optional<QString> name = posting::passwordMasterName(moduleConnection(), txtEmployeeID->text());
        if (!name)
            showNotFound(this);
        else
            lblEmployeeName_1->setText(*name);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Critical, this);
    }
}

// Returning true consumes the key, false lets the text box handle it. In the employee box only
// Enter is taken, for the name look-up.
bool frmChargeSlipVerification::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (watched == txtEmployeeID) {
        if (enter) {
            txtEmployeeID_Enter();
            return true;
        }
        return false;
    }
    if (watched == txtChargeSlip) {
        if (e->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        const QString t = e->text();
        // Digits, Backspace, "." and "/" are left to the text box for normal editing.
        if (e->key() == Qt::Key_Backspace || (t.size() == 1 && (t.at(0).isDigit() || t == QLatin1String(".") || t == QLatin1String("/"))))
            return false;
        // With 123 in the box, typing "A" submits 123 and the letter is never inserted. Keys
        // without printable text, such as the arrows or Tab, skip this branch and keep their usual
        // effect.
        if (enter || (!t.isEmpty() && t.at(0).isPrint())) {
            // Any other key is swallowed and submits the number; the dialog stays open.
            submitNumber();
            return true;
        }
    }
    return false;
}

} // namespace lab
