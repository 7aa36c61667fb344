/*
 * Builds the settings window in code, fills it from the database and the workstation's own
 * switches, and writes the edited values back. The constructor creates every control and then runs
 * Form_Load, which reads all sources and enables Save only if none of them failed. Saving goes
 * through settingsFromControls, which copies the controls into one ModuleSettings value; that
 * value is validated and then stored as a whole. The m_loaded flag links the two halves, since a
 * save is ignored until a load has succeeded. Named mark-ups are loaded into their rows but are
 * kept out of the save path.
 */
#include "session/frmsetup.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"

#include <QCheckBox>
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace lab {

namespace {

const QString kTitle = QStringLiteral("Module Settings");

// Hands back the same typed pointer, so a control can be created, named, assigned to its member
// and added to a layout in one expression.
template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Eats the clicks and keys of a box that is shown, not changed.
class ShownOnly : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning true stops the event before the box sees it. Painting, tooltips and the rest
        // pass through, so the box keeps its normal look. A setChecked call from code is not an
        // event, which is why Form_Load can still tick a filtered box.
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }
};

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) { return named(new QCheckBox(caption, parent), QLatin1String(name)); }

QLineEdit* box(QWidget* parent, const QString& name, int width = 60)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setMaximumWidth(width);
    return e;
}

// Starts at midnight and shows a 12-hour clock: 13:30 reads as 01:30 PM. A picker that no load has
// set therefore holds 00:00.
QTimeEdit* timePicker(QWidget* parent, const QString& name)
{
    auto* t = named(new QTimeEdit(QTime(0, 0), parent), name);
    t->setDisplayFormat(QStringLiteral("hh:mm AP"));
    return t;
}

void filterBox(QLineEdit* e, const QString& permitted)
{
    // The permitted characters are captured by value because the rule keeps running for as long as
    // the box is used, long after this call has returned.
    installKeyRule(e, [permitted](int key) { return FilterKey(key, permitted, true); });
}

} // namespace

frmSetup::frmSetup(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(kTitle);
    auto* root = new QVBoxLayout(this);
    auto* heading = named(new QLabel(kTitle, this), QStringLiteral("lblHeader_0"));
    QFont hf = heading->font();
    hf.setPointSize(16);
    hf.setBold(true);
    heading->setFont(hf);
    root->addWidget(heading);

    // The settings scroll on a small screen; Save and Close stay in view.
    auto* body = named(new QWidget(this), QStringLiteral("fraSettings"));
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    // The stretch factor of 1 gives all spare height to the scrolling settings, while the heading
    // and the button row keep their own height.
    root->addWidget(ui::scrollable(body, this), 1);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    // Data Entry
    auto* dataEntry = named(new QGroupBox(QStringLiteral("Data Entry"), this), QStringLiteral("fraDataEntry"));
    auto* de = new QGridLayout(dataEntry);
    chkMedTechFilter = check(dataEntry, "chkMedTechFilter", QStringLiteral("MedTech Section Filtering"));
    chkChargingAuth = check(dataEntry, "chkChargingAuth", QStringLiteral("Authenticate on Charge"));
    chkUnrestricted = check(dataEntry, "chkUnrestricted", QStringLiteral("Allow Unrestricted Charging"));
    chkSendPayment = check(dataEntry, "chkSendPayment", QStringLiteral("Enable Send for Payment (Cashier)"));
    chkPrintRequestCash = check(dataEntry, "chkPrintRequestCash", QStringLiteral("Print Request form for Assessment"));
    chkVerifyLIS_res = check(dataEntry, "chkVerifyLIS_res", QStringLiteral("Verify LIS result bef. Release"));
    chkBIRcs = check(dataEntry, "chkBIRcs", QStringLiteral("Use BIR CS format"));
    chkPrintCSforComm = check(dataEntry, "chkPrintCSforComm", QStringLiteral("Print"));
    chkERStat = check(dataEntry, "chkERStat", QStringLiteral("Mark UP fee for Inpatient"));
    // The doubled ampersand shows as a single one; a lone ampersand would be taken as a shortcut
    // marker.
    chkPrintCS = check(dataEntry, "chkPrintCS", QStringLiteral("Print Chargeslip for Communication && Post Charge"));
    chkNewResult = check(dataEntry, "chkNewResult", QStringLiteral("Use New Result Entry"));
    chkPersonalPost = check(dataEntry, "chkPersonalPost", QStringLiteral("Allow OPD Persnal in Post Charge"));
    chkPrintPostCharge = check(dataEntry, "chkPrintPostCharge", QStringLiteral("Print Request form for Post Charge"));
    chkCashAssessment = check(dataEntry, "chkCashAssessment", QStringLiteral("Cash Assessment"));
    chkOPDRequestEntry = check(dataEntry, "chkOPDRequestEntry", QStringLiteral("Outpatient Request Entry"));
    chkIPDRequestEntry = check(dataEntry, "chkIPDRequestEntry", QStringLiteral("Inpatient Request Entry"));
    const QList<QCheckBox*> dataBoxes = {chkMedTechFilter, chkChargingAuth, chkUnrestricted, chkSendPayment, chkPrintRequestCash,
                                         chkVerifyLIS_res, chkBIRcs, chkPrintCSforComm, chkERStat, chkPrintCS, chkNewResult,
                                         chkPersonalPost, chkPrintPostCharge, chkCashAssessment, chkOPDRequestEntry, chkIPDRequestEntry};
    // Fills the grid column by column, eight boxes to a column. Index 7 lands in row 7 of column
    // 0, index 8 (chkERStat) in row 0 of column 1, and index 15 in row 7 of column 1. Reordering
    // the list moves the boxes on screen.
    for (int i = 0; i < dataBoxes.size(); ++i)
        de->addWidget(dataBoxes[i], i % 8, i / 8);
    left->addWidget(dataEntry);

    auto* row = new QHBoxLayout;
    auto* surcharge = named(new QGroupBox(QStringLiteral("Surcharge"), this), QStringLiteral("fraSurcharge"));
    (new QVBoxLayout(surcharge))->addWidget(chkStatOnSurcharge = check(surcharge, "chkStatOnSurcharge", QStringLiteral("Set Request on STAT by default")));
    row->addWidget(surcharge);
    auto* security = named(new QGroupBox(QStringLiteral("Security"), this), QStringLiteral("fraSecurity"));
    auto* sl = new QHBoxLayout(security);
    sl->addWidget(chkAutoLock = check(security, "chkAutoLock", QStringLiteral("Execute Auto-Lock in")));
    sl->addWidget(txtAutoLock = box(security, QStringLiteral("txtAutoLock"), 50));
    sl->addWidget(new QLabel(QStringLiteral("mins."), security));
    row->addWidget(security);
    auto* notes = named(new QGroupBox(QStringLiteral("Notifications"), this), QStringLiteral("fraNotifications"));
    auto* nl = new QVBoxLayout(notes);
    nl->addWidget(chkNotification = check(notes, "chkNotification", QStringLiteral("Enable Request Notifications")));
    nl->addWidget(chkCashCom = check(notes, "chkCashCom", QStringLiteral("Cash Com. Notification")));
    nl->addWidget(chkBonzi = check(notes, "chkBonzi", QStringLiteral("Show Agent")));
    row->addWidget(notes);
    left->addLayout(row);
    left->addStretch();

    // Mark-up options
    auto* options = new QGridLayout;
    // Builds one rate and operator group and writes the new controls into the members passed by
    // reference. A null exception pointer means the group gets no exception box. The grid is
    // returned so that the caller can add more cells to it.
    auto addGroup = [&](const QString& caption, QLineEdit*& rate, const QString& rateName, QLineEdit*& op, const QString& opName,
                        QCheckBox** exception, const char* exName, const QString& exCaption, int r, int c) {
        auto* g = new QGroupBox(caption, this);
        auto* gl = new QGridLayout(g);
        gl->addWidget(new QLabel(QStringLiteral("Rate"), g), 0, 0);
        gl->addWidget(rate = box(g, rateName), 0, 1);
        gl->addWidget(new QLabel(QStringLiteral("Operator"), g), 1, 0);
        gl->addWidget(op = box(g, opName, 30), 1, 1);
        if (exception)
            gl->addWidget(*exception = check(g, exName, exCaption), 2, 0, 1, 2);
        // The group in row 2 spans both columns, because it stands alone there and needs room for
        // its time pickers; groups in rows 0 and 1 take one column each.
        options->addWidget(g, r, c, 1, r == 2 ? 2 : 1);
        filterBox(rate, QStringLiteral("1234567890."));
        filterBox(op, QStringLiteral("+-/*"));
        // An operator is a single character, so the length limit backs up the key filter, which
        // judges one key at a time and would let a second sign through.
        op->setMaxLength(1);
        return gl;
    };
    const QString exCaption = QStringLiteral("Exception from MU Limit");
    addGroup(QStringLiteral("Holiday Mark-up"), txtHoliday, QStringLiteral("txtHoliday"), txtHolidayOperator, QStringLiteral("txtHolidayOperator"),
             &chkExHoliday, "chkExHoliday", exCaption, 0, 0);
    addGroup(QStringLiteral("ER Mark-up"), txtERPatient, QStringLiteral("txtERPatient"), txtEROperator, QStringLiteral("txtEROperator"),
             &chkExER, "chkExER", exCaption, 0, 1);
    addGroup(QStringLiteral("STAT Mark-up"), txtStat, QStringLiteral("txtStat"), txtStatOperator, QStringLiteral("txtStatOperator"),
             &chkExStat, "chkExStat", exCaption, 1, 0);
    // This group defines the limit from which the other groups can be excepted, so it has no
    // exception box of its own.
    addGroup(QStringLiteral("Mark-up Limit"), txtMarkUpLimit, QStringLiteral("txtMarkUpLimit"), txtMarkUpLimitOperator,
             QStringLiteral("txtMarkUpLimitOperator"), nullptr, nullptr, QString(), 1, 1);
    // The returned grid is kept because this group also needs a time span; the pickers go into
    // columns 2 and 3, beside the rate and the operator.
    QGridLayout* beyond = addGroup(QStringLiteral("Beyond Regular Hours Mark-up"), txtBRegHrsRate, QStringLiteral("txtBRegHrsRate"),
                                   txtBRegHrsOperator, QStringLiteral("txtBRegHrsOperator"), &chkExBeyond, "chkExBeyond",
                                   QStringLiteral("Exception from Mark-up Limit"), 2, 0);
    beyond->addWidget(new QLabel(QStringLiteral("From"), this), 0, 2);
    beyond->addWidget(dtRegFrom = timePicker(this, QStringLiteral("dtRegFrom")), 0, 3);
    beyond->addWidget(new QLabel(QStringLiteral("To"), this), 1, 2);
    beyond->addWidget(dtRegTo = timePicker(this, QStringLiteral("dtRegTo")), 1, 3);
    right->addLayout(options);

    // Radio buttons exclude one another only within the same parent. Giving the cash basis and the
    // charge slip separate group boxes lets each keep its own selection.
    auto* basis = named(new QGroupBox(QStringLiteral("Cash Basis Set-up"), this), QStringLiteral("fraCashBasis"));
    auto* bl = new QHBoxLayout(basis);
    bl->addWidget(rbtnCashRate = named(new QRadioButton(QStringLiteral("Cash Rate"), basis), QStringLiteral("rbtnCashRate")));
    bl->addWidget(rbtnOPDRate = named(new QRadioButton(QStringLiteral("OPD Rate"), basis), QStringLiteral("rbtnOPDRate")));
    bl->addWidget(rbtnSocRate = named(new QRadioButton(QStringLiteral("Socialized Rate"), basis), QStringLiteral("rbtnSocRate")));
    auto* slip = named(new QGroupBox(QStringLiteral("Chargeslip Set-up"), this), QStringLiteral("fraChargeslip"));
    auto* csl = new QHBoxLayout(slip);
    csl->addWidget(rbtnEnabled = named(new QRadioButton(QStringLiteral("Enabled"), slip), QStringLiteral("rbtnEnabled")));
    csl->addWidget(rbtnDisabled = named(new QRadioButton(QStringLiteral("Disabled"), slip), QStringLiteral("rbtnDisabled")));
    // The charge-slip set-up is changed elsewhere; here it is only shown.
    rbtnEnabled->setEnabled(false);
    rbtnDisabled->setEnabled(false);
    auto* basisRow = new QHBoxLayout;
    basisRow->addWidget(basis);
    basisRow->addWidget(slip);
    right->addLayout(basisRow);

    auto* markUps = named(new QGroupBox(QStringLiteral("Mark-ups"), this), QStringLiteral("fraMarkUps"));
    auto* ml = new QGridLayout(markUps);
    ml->addWidget(new QLabel(QStringLiteral("Description"), markUps), 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("Value"), markUps), 0, 2);
    ml->addWidget(new QLabel(QStringLiteral("Operator"), markUps), 0, 3);
    ml->addWidget(new QLabel(QStringLiteral("Daily Time Frame"), markUps), 0, 4, 1, 3);
    // Grid row 0 holds the headings, so mark-up i sits in grid row i + 1. The index is also the
    // suffix of the object names: row 2 has txtMarkUp_2 and dtStartTime_2.
    for (int i = 0; i < kMarkUpRows; ++i) {
        const QString n = QString::number(i);
        ml->addWidget(chkMUEnable[i] = named(new QCheckBox(markUps), QStringLiteral("chkMUEnable_") + n), i + 1, 0);
        ml->addWidget(txtMarkUp[i] = box(markUps, QStringLiteral("txtMarkUp_") + n, 170), i + 1, 1);
        ml->addWidget(txtMUValue[i] = box(markUps, QStringLiteral("txtMUValue_") + n), i + 1, 2);
        ml->addWidget(txtMUOperator[i] = box(markUps, QStringLiteral("txtMUOperator_") + n, 30), i + 1, 3);
        ml->addWidget(chkTimeEnable[i] = named(new QCheckBox(markUps), QStringLiteral("chkTimeEnable_") + n), i + 1, 4);
        ml->addWidget(dtStartTime[i] = timePicker(markUps, QStringLiteral("dtStartTime_") + n), i + 1, 5);
        ml->addWidget(dtEndTime[i] = timePicker(markUps, QStringLiteral("dtEndTime_") + n), i + 1, 6);
        filterBox(txtMUValue[i], QStringLiteral("1234567890."));
        filterBox(txtMUOperator[i], QStringLiteral("*/+-"));
        txtMUOperator[i]->setMaxLength(1);
        // Return moves on to the next control, so a row can be walked through from the keyboard.
        for (QLineEdit* e : {txtMarkUp[i], txtMUValue[i], txtMUOperator[i]})
            connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        // The clicked signal fires for a user's click but not for setChecked. Form_Load can
        // therefore tick boxes without running these handlers, and has to do the enabling itself.
        connect(chkMUEnable[i], &QCheckBox::clicked, this, [this, i] { chkMUEnable_Click(i); });
        connect(chkTimeEnable[i], &QCheckBox::clicked, this, [this, i] { chkTimeEnable_Click(i); });
        // Each row starts blank and locked, and only the first enable box is available. Later ones
        // are unlocked in turn as the row above is ticked or loaded.
        disableMarkUpRow(i);
        chkMUEnable[i]->setEnabled(i == 0);
    }
    right->addWidget(markUps);
    // Nothing defines where the named mark-ups would be kept, so the window
    // shows them and lets no one change them: an edit that Save would throw
    // away is never offered.
    markUps->setToolTip(QStringLiteral("Shown only: the named mark-ups are not changed here."));
    // This search must come after the loop that creates the rows, since it reaches only children
    // that already exist. Read-only is used instead of disabling, so loaded text stays selectable.
    for (QLineEdit* e : markUps->findChildren<QLineEdit*>())
        e->setReadOnly(true);
    for (QAbstractSpinBox* t : markUps->findChildren<QAbstractSpinBox*>())
        t->setReadOnly(true);
    // One filter object serves the ten boxes of the group. The group owns it, so it lives as long
    // as they do.
    auto* shownOnly = new ShownOnly(markUps);
    for (QCheckBox* b : markUps->findChildren<QCheckBox*>()) {
        b->installEventFilter(shownOnly);
        // Without focus the boxes are also left out of the tab order, so the keyboard does not
        // stop on a box that ignores it.
        b->setFocusPolicy(Qt::NoFocus);
    }

    // Digits and key code 8 pass unchanged; other keys are turned into 0.
    installKeyRule(txtAutoLock, [](int key) { return (key == 8 || (key >= '0' && key <= '9')) ? key : 0; });
    txtAutoLock->setEnabled(false);
    connect(chkAutoLock, &QCheckBox::clicked, this, [this] { chkAutoLock_Click(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandButton2 = named(new QPushButton(QStringLiteral("&Save"), this), QStringLiteral("CommandButton2")));
    buttons->addWidget(CommandButton1 = named(new QPushButton(QStringLiteral("&Close"), this), QStringLiteral("CommandButton1")));
    // Buttons in a dialog are auto-default unless told otherwise. Turning that off keeps Return in
    // a text field from pressing Save or Close.
    CommandButton2->setAutoDefault(false);
    CommandButton1->setAutoDefault(false);
    root->addLayout(buttons);
    connect(CommandButton2, &QPushButton::clicked, this, &frmSetup::CommandButton2_Click);
    connect(CommandButton1, &QPushButton::clicked, this, &frmSetup::CommandButton1_Click);

    resize(1180, 720);
    EmbossHeader(this);
    // Runs after the last control is created, because loading touches nearly all of the member
    // pointers and these have no value until the code above has set them.
    Form_Load();
    ui::tabInReadingOrder(this);
}

// The time pickers stay as they are: they depend on the row's own time box, which becomes
// available here but is not ticked.
void frmSetup::enableMarkUpRow(int i)
{
    for (QLineEdit* e : {txtMarkUp[i], txtMUValue[i], txtMUOperator[i]})
        e->setEnabled(true);
    chkTimeEnable[i]->setEnabled(true);
}

// Empties the three texts as well as locking them, so nothing typed survives in a disabled row.
// The pickers are locked too but keep their times.
void frmSetup::disableMarkUpRow(int i)
{
    for (QLineEdit* e : {txtMarkUp[i], txtMUValue[i], txtMUOperator[i]}) {
        e->clear();
        e->setEnabled(false);
    }
    chkTimeEnable[i]->setChecked(false);
    chkTimeEnable[i]->setEnabled(false);
    dtStartTime[i]->setEnabled(false);
    dtEndTime[i]->setEnabled(false);
}

void frmSetup::chkMUEnable_Click(int i)
{
    if (chkMUEnable[i]->isChecked()) {
        enableMarkUpRow(i);
        // The last row has no successor, and the check keeps i + 1 inside the array: with five
        // rows, i = 3 unlocks box 4 and i = 4 unlocks nothing.
        if (i < kMarkUpRows - 1)
            chkMUEnable[i + 1]->setEnabled(true);
        txtMarkUp[i]->setFocus();
    } else {
        // Row 0 stays available after it is unticked, because it is the entry point of the chain;
        // a later row locks its own box again.
        if (i > 0)
            chkMUEnable[i]->setEnabled(false);
        disableMarkUpRow(i);
    }
}

void frmSetup::chkTimeEnable_Click(int i)
{
    // A row that is not enabled keeps its pickers locked, whatever its time box says.
    if (!chkMUEnable[i]->isChecked())
        return;
    dtStartTime[i]->setEnabled(chkTimeEnable[i]->isChecked());
    dtEndTime[i]->setEnabled(chkTimeEnable[i]->isChecked());
}

// Form_Load calls this as well, since setting the check box from code does not emit clicked and
// would leave the minutes field in its old state.
void frmSetup::chkAutoLock_Click() { txtAutoLock->setEnabled(chkAutoLock->isChecked()); }

void frmSetup::Form_Load()
{
    m_loaded = false;
    CommandButton2->setEnabled(false);
    // Tested before the dereference below. Returning here leaves the controls as they were built,
    // with Save off.
    if (!modMain().Connection) {
        ui::message(QStringLiteral("The module is not connected to the databases."), kTitle, ui::Icon::Exclamation, this);
        return;
    }
    db::Connection& c = *modMain().Connection;
    // All reads share one try block. A failure part way keeps the controls already filled, but
    // skips the lines at the end that allow saving.
    try {
        const SetupRow setup = readSetupRow(c);
        chkAutoLock->setChecked(setup.autoLock);
        txtAutoLock->setText(setup.autoLockTime);
        chkAutoLock_Click();
        (setup.chargeSlipSetup ? rbtnEnabled : rbtnDisabled)->setChecked(true);
        // The basis is stored as text and compared exactly. On a first load, a value other than 1,
        // 2 or 3 leaves all three buttons clear.
        rbtnCashRate->setChecked(setup.cashBasis == QLatin1String("1"));
        rbtnOPDRate->setChecked(setup.cashBasis == QLatin1String("2"));
        rbtnSocRate->setChecked(setup.cashBasis == QLatin1String("3"));

        // The group has five rows; further mark-ups are not shown.
        const QList<NamedMarkUp> markUps = readNamedMarkUps(c);
        // Stops at whichever runs out first, the mark-ups or the rows: two mark-ups fill rows 0
        // and 1, seven fill rows 0 to 4.
        for (int i = 0; i < markUps.size() && i < kMarkUpRows; ++i) {
            const NamedMarkUp& m = markUps.at(i);
            // Does by hand what a click on the enable box would do, without moving the focus: tick
            // it, open the row, then offer the next box.
            chkMUEnable[i]->setEnabled(true);
            chkMUEnable[i]->setChecked(true);
            enableMarkUpRow(i);
            if (i + 1 < kMarkUpRows)
                chkMUEnable[i + 1]->setEnabled(true);
            txtMarkUp[i]->setText(m.name);
            txtMUValue[i]->setText(m.rate);
            txtMUOperator[i]->setText(m.op);
            // A mark-up without a time frame leaves its pickers locked and their times untouched,
            // which on a first load means midnight.
            if (m.timeEnabled) {
                chkTimeEnable[i]->setChecked(true);
                dtStartTime[i]->setEnabled(true);
                dtEndTime[i]->setEnabled(true);
                dtStartTime[i]->setTime(m.start);
                dtEndTime[i]->setTime(m.end);
            }
        }

        MarkUpOptions o;
        // When no options are read, the fields keep what they held: blank rates and operators and
        // midnight times on a first load.
        if (readMarkUpOptions(c, o)) {
            txtHoliday->setText(o.holidayRate);
            txtHolidayOperator->setText(o.holidayOperator);
            txtStat->setText(o.statRate);
            txtStatOperator->setText(o.statOperator);
            txtERPatient->setText(o.erRate);
            txtEROperator->setText(o.erOperator);
            txtMarkUpLimit->setText(o.limitRate);
            txtMarkUpLimitOperator->setText(o.limitOperator);
            txtBRegHrsRate->setText(o.beyondRate);
            txtBRegHrsOperator->setText(o.beyondOperator);
            dtRegFrom->setTime(o.beyondFrom);
            dtRegTo->setTime(o.beyondTo);
            chkExStat->setChecked(o.exStat);
            chkExBeyond->setChecked(o.exBeyond);
            chkExER->setChecked(o.exER);
            chkExHoliday->setChecked(o.exHoliday);
        }

        // These switches are read without the connection, as they belong to this workstation and
        // not to the shared set-up row.
        const WorkstationSwitches w = readWorkstationSwitches();
        chkBonzi->setChecked(w.agent);
        chkCashCom->setChecked(w.notifyCashCom);
        chkNotification->setChecked(w.notifyRequest);
        chkIPDRequestEntry->setChecked(w.ipdRequest);
        chkOPDRequestEntry->setChecked(w.opdRequest);
        chkCashAssessment->setChecked(w.cashAssessment);
        chkMedTechFilter->setChecked(w.medTechFilter);

        // The remaining boxes come from the set-up row read at the top, so no further query is
        // made for them.
        chkPrintPostCharge->setChecked(setup.printRequestOnPostCharge);
        chkPersonalPost->setChecked(setup.chargePersonal);
        chkBIRcs->setChecked(setup.useBIRcsFormat);
        chkNewResult->setChecked(setup.newResultEntry);
        chkPrintCS->setChecked(setup.printChargeSlip);
        chkVerifyLIS_res->setChecked(setup.verifyLISres);
        chkPrintRequestCash->setChecked(setup.printCashRequestForm);
        chkERStat->setChecked(setup.markUpForER);
        chkSendPayment->setChecked(setup.enableSendForPayment);
        chkUnrestricted->setChecked(setup.allowUnrestrictedCharging);
        chkStatOnSurcharge->setChecked(setup.statOnSurcharge);
        chkChargingAuth->setChecked(setup.chargingAuth);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
        return;
    }
    // Reached only when every read has gone through without an exception.
    m_loaded = true;
    CommandButton2->setEnabled(true);
}

// Takes the texts exactly as typed, without trimming or converting, so validation and saving see
// an empty rate as empty. The charge-slip set-up and the named mark-ups are not copied.
ModuleSettings frmSetup::settingsFromControls() const
{
    ModuleSettings s;
    // This reference, like the two further down, points into the result, so filling it fills the
    // value that is returned.
    SetupRow& u = s.setup;
    // With no button checked the basis falls back to 2, the same as OPD Rate. A stored basis of 0,
    // for example, shows no selection after the first load and is saved as 2.
    u.cashBasis = rbtnCashRate->isChecked() ? QStringLiteral("1") : rbtnOPDRate->isChecked() ? QStringLiteral("2")
                : rbtnSocRate->isChecked()  ? QStringLiteral("3") : QStringLiteral("2");
    u.autoLock = chkAutoLock->isChecked();
    u.autoLockTime = txtAutoLock->text();
    u.printRequestOnPostCharge = chkPrintPostCharge->isChecked();
    u.chargePersonal = chkPersonalPost->isChecked();
    u.newResultEntry = chkNewResult->isChecked();
    u.printChargeSlip = chkPrintCS->isChecked();
    u.useBIRcsFormat = chkBIRcs->isChecked();
    u.verifyLISres = chkVerifyLIS_res->isChecked();
    u.markUpForER = chkERStat->isChecked();
    u.printCashRequestForm = chkPrintRequestCash->isChecked();
    u.enableSendForPayment = chkSendPayment->isChecked();
    u.allowUnrestrictedCharging = chkUnrestricted->isChecked();
    u.statOnSurcharge = chkStatOnSurcharge->isChecked();
    u.chargingAuth = chkChargingAuth->isChecked();

    MarkUpOptions& o = s.options;
    o.holidayRate = txtHoliday->text();
    o.holidayOperator = txtHolidayOperator->text();
    o.statRate = txtStat->text();
    o.statOperator = txtStatOperator->text();
    o.erRate = txtERPatient->text();
    o.erOperator = txtEROperator->text();
    o.limitRate = txtMarkUpLimit->text();
    o.limitOperator = txtMarkUpLimitOperator->text();
    o.beyondRate = txtBRegHrsRate->text();
    o.beyondOperator = txtBRegHrsOperator->text();
    o.beyondFrom = dtRegFrom->time();
    o.beyondTo = dtRegTo->time();
    o.exStat = chkExStat->isChecked();
    o.exBeyond = chkExBeyond->isChecked();
    o.exER = chkExER->isChecked();
    o.exHoliday = chkExHoliday->isChecked();

    WorkstationSwitches& w = s.switches;
    w.agent = chkBonzi->isChecked();
    w.notifyCashCom = chkCashCom->isChecked();
    w.notifyRequest = chkNotification->isChecked();
    w.ipdRequest = chkIPDRequestEntry->isChecked();
    w.opdRequest = chkOPDRequestEntry->isChecked();
    w.cashAssessment = chkCashAssessment->isChecked();
    w.medTechFilter = chkMedTechFilter->isChecked();
    return s;
}

void frmSetup::CommandButton2_Click()
{
    // The method is public, so the load state is tested here too and not left to the disabled
    // button. The connection is tested because it is dereferenced below.
    if (!m_loaded || !modMain().Connection)
        return;
    // One snapshot is both validated and saved, so what is written is exactly what passed the
    // check.
    const ModuleSettings s = settingsFromControls();
    // An empty string means the settings are accepted; any other text is the reason shown to the
    // user, and nothing is written.
    const QString refusal = validateModuleSettings(s);
    if (!refusal.isEmpty()) {
        ui::message(refusal, kTitle, ui::Icon::Exclamation, this);
        return;
    }
    // Save stays off while the write runs, so a second click cannot start another one. Both the
    // error path and the normal path turn it on again.
    CommandButton2->setEnabled(false);
    try {
        // The employee code goes along with the save; without a current user it is an empty
        // string.
        saveModuleSettings(*modMain().Connection, s, modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString());
    } catch (const db::DbError& e) {
        // The typed values stay in the controls after a failed write, so the user can try again
        // without entering them anew.
        CommandButton2->setEnabled(true);
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Exclamation, this);
        return;
    }
    CommandButton2->setEnabled(true);
    // Show what was saved: empty rates went in as 0.
    for (auto [rate, op] : {std::pair{txtHoliday, txtHolidayOperator}, std::pair{txtStat, txtStatOperator},
                            std::pair{txtERPatient, txtEROperator}, std::pair{txtMarkUpLimit, txtMarkUpLimitOperator},
                            std::pair{txtBRegHrsRate, txtBRegHrsOperator}}) {
        // A rate of blanks only counts as empty. With a blank holiday rate and the operator +, the
        // window then shows 0 and no operator.
        if (rate->text().trimmed().isEmpty()) {
            rate->setText(QStringLiteral("0"));
            op->clear();
            // Only the beyond-hours rate has a time span, so only here do the two pickers go back
            // to midnight as well.
            if (rate == txtBRegHrsRate) {
                dtRegFrom->setTime(QTime(0, 0));
                dtRegTo->setTime(QTime(0, 0));
            }
        }
    }
    ui::message(QStringLiteral("Settings have been successfully saved. \nRestart the program in order for changes to take effect."),
                kTitle, ui::Icon::None, this);
}

// Edits that have not been saved are dropped without a question.
void frmSetup::CommandButton1_Click() { close(); }

} // namespace lab
