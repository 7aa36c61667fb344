/*
 * Edits the turnaround time of one laboratory exam at a time: hours and minutes for out-patients
 * and in-patients, an active flag and two optional cut-off times. An exam code is typed or picked
 * through LookUpExam, and loadSetting then resets the window and fills it from the database. The
 * second cut-off depends on the first: switching the first off also clears and disables the
 * second. cmdSave_Click gathers the fields into a TatSetting and empties the window after a
 * successful save. eventFilter admits only digits to the time boxes and clears a setting on show
 * as soon as a key is pressed in the code box.
 */
#include "mastertables/frmbuildtat.h"
#include "mastertables/turnaroundcore.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace lab {

using namespace mastertables;

frmBuildTAT::frmBuildTAT(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildTAT"));
    setWindowTitle(QStringLiteral("Laboratory Set-up"));
    auto* layout = new QVBoxLayout(this);
    auto* band = new QHBoxLayout;
    auto* header = new QLabel(QStringLiteral("Build File - Laboratory Turn Around Time"), this);
    header->setObjectName(QStringLiteral("lblHeader"));
    QFont f = header->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    header->setFont(f);
    band->addWidget(header, 1);
    Image2 = new QToolButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("X"));
    Image2->setToolTip(QStringLiteral("Close"));
    band->addWidget(Image2);
    layout->addLayout(band);

    auto* examRow = new QGridLayout;
    txtExamID = new QLineEdit(this);
    txtExamID->setObjectName(QStringLiteral("txtExamID"));
    cmdSearchExam = new QPushButton(QStringLiteral("..."), this);
    cmdSearchExam->setObjectName(QStringLiteral("cmdSearchExam"));
    cmdSearchExam->setAutoDefault(false);
    txtExam = new QLineEdit(this);
    txtExam->setObjectName(QStringLiteral("txtExam"));
    txtExam->setReadOnly(true);
    examRow->addWidget(new QLabel(QStringLiteral("Exam Code"), this), 0, 0);
    examRow->addWidget(txtExamID, 0, 1);
    examRow->addWidget(cmdSearchExam, 0, 2);
    examRow->addWidget(new QLabel(QStringLiteral("EXAMINATION"), this), 1, 0);
    examRow->addWidget(txtExam, 1, 1, 1, 2);
    layout->addLayout(examRow);

    auto* times = new QGroupBox(QStringLiteral("Result Availabilty"), this);
    auto* tg = new QGridLayout(times);
    // Builds one time box and puts it under eventFilter, which does the digit check. A length of 0
    // sets no limit of its own; the minutes boxes pass 2, so 45 fits and 120 does not.
    auto makeBox = [&](const char* name, int maxLength) {
        auto* box = new QLineEdit(times);
        box->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        box->installEventFilter(this);
        return box;
    };
    txtOutHours = makeBox("txtOutHours", 0);
    txtOutMinutes = makeBox("txtOutMinutes", 2);
    txtInHours = makeBox("txtInHours", 0);
    txtInMinutes = makeBox("txtInMinutes", 2);
    tg->addWidget(new QLabel(QStringLiteral("Hours"), times), 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("Minutes"), times), 0, 2);
    tg->addWidget(new QLabel(QStringLiteral("Out Patient"), times), 1, 0);
    tg->addWidget(txtOutHours, 1, 1);
    tg->addWidget(txtOutMinutes, 1, 2);
    tg->addWidget(new QLabel(QStringLiteral("In Patient"), times), 2, 0);
    tg->addWidget(txtInHours, 2, 1);
    tg->addWidget(txtInMinutes, 2, 2);
    layout->addWidget(times);

    auto* options = new QGroupBox(QStringLiteral("Options:"), this);
    auto* og = new QGridLayout(options);
    chkStatus = new QCheckBox(QStringLiteral("Active"), options);
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    chkIncludeCutOff = new QCheckBox(QStringLiteral("Cut Off Time"), options);
    chkIncludeCutOff->setObjectName(QStringLiteral("chkIncludeCutOff"));
    chkResultCutOff = new QCheckBox(QStringLiteral("Result Cut Off"), options);
    chkResultCutOff->setObjectName(QStringLiteral("chkResultCutOff"));
    dtCutOff = new QTimeEdit(options);
    dtCutOff->setObjectName(QStringLiteral("dtCutOff"));
    dtCutOff->setDisplayFormat(QStringLiteral("hh:mm AP"));
    dtResultCutOff = new QTimeEdit(options);
    dtResultCutOff->setObjectName(QStringLiteral("dtResultCutOff"));
    dtResultCutOff->setDisplayFormat(QStringLiteral("hh:mm AP"));
    lblCutOff = new QLabel(QStringLiteral("Cut Off Time"), options);
    lblCutOff->setObjectName(QStringLiteral("lblCutOff"));
    lblResultCutOff = new QLabel(QStringLiteral("Result Cut Off"), options);
    lblResultCutOff->setObjectName(QStringLiteral("lblResultCutOff"));
    og->addWidget(chkStatus, 0, 0);
    og->addWidget(chkIncludeCutOff, 1, 0);
    og->addWidget(lblCutOff, 1, 1);
    og->addWidget(dtCutOff, 1, 2);
    og->addWidget(chkResultCutOff, 2, 0);
    og->addWidget(lblResultCutOff, 2, 1);
    og->addWidget(dtResultCutOff, 2, 2);
    layout->addWidget(options);

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setAutoDefault(false);
    layout->addWidget(cmdSave);

    // Tab goes as the window reads. The times and the options are read by
    // rows: a patient's hours, then minutes; each option, then the time it
    // turns on.
    ui::tabInReadingOrder(this);
    // These must follow tabInReadingOrder, since a later setTabOrder call overrides the chain it
    // set up. Enter in a time box moves along the same order.
    setTabOrder(txtOutHours, txtOutMinutes);
    setTabOrder(txtOutMinutes, txtInHours);
    setTabOrder(txtInHours, txtInMinutes);
    setTabOrder(chkIncludeCutOff, dtCutOff);
    setTabOrder(dtCutOff, chkResultCutOff);
    setTabOrder(chkResultCutOff, dtResultCutOff);

    txtExamID->installEventFilter(this);
    connect(cmdSearchExam, &QPushButton::clicked, this, &frmBuildTAT::cmdSearchExam_Click);
    // The clicked signal comes from the user, not from setChecked. Code that sets these boxes
    // itself must therefore call the handler or set the visibility on its own.
    connect(chkIncludeCutOff, &QCheckBox::clicked, this, &frmBuildTAT::chkIncludeCutOff_Click);
    connect(chkResultCutOff, &QCheckBox::clicked, this, &frmBuildTAT::chkResultCutOff_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildTAT::cmdSave_Click);
    connect(Image2, &QToolButton::clicked, this, &frmBuildTAT::Image2_Click);

    // Opening: every box empty, Active on, no cut-off.
    chkStatus->setChecked(true);
    // The casts give the list one element type, since time boxes and labels are different classes.
    for (QWidget* w : {static_cast<QWidget*>(dtCutOff), static_cast<QWidget*>(lblCutOff), static_cast<QWidget*>(dtResultCutOff),
                       static_cast<QWidget*>(lblResultCutOff)})
        w->setVisible(false);
    resize(ui::twips(7000), ui::twips(6500));
}

// Returns the key if it is allowed and 0 if it is to be refused. With the digits as the allowed
// set, "7" arrives as 55 and comes back as 55, while "a" gives 0. Letters in the allowed set would
// match in either case.
int frmBuildTAT::ValiText(int key, const QString& allowed, bool editable)
{
    // Must come before the range check: the Qt code for Backspace is above 0xFFFF and would be
    // refused there.
    if (key == Qt::Key_Backspace)
        return editable ? key : 0;
    // Only values that fit a single 16-bit QChar go on to the lookup.
    if (key <= 0 || key > 0xFFFF)
        return 0;
    const QChar ch(key);
    return allowed.contains(ch, Qt::CaseInsensitive) ? key : 0;
}

// Puts the times at "0" and takes both cut-offs away. setChecked does not emit clicked, so the
// time boxes and their labels are hidden here directly. The Active box is left alone; loadSetting
// sets it.
void frmBuildTAT::resetSetting()
{
    for (QLineEdit* box : {txtInHours, txtInMinutes, txtOutHours, txtOutMinutes})
        box->setText(QStringLiteral("0"));
    chkIncludeCutOff->setChecked(false);
    chkResultCutOff->setChecked(false);
    chkResultCutOff->setEnabled(false);
    dtCutOff->setVisible(false);
    lblCutOff->setVisible(false);
    dtResultCutOff->setVisible(false);
    lblResultCutOff->setVisible(false);
}

// Opens the code search with the typed text and takes over the first record picked. When nothing
// is picked, both exam fields and the session's CodeSearchResult stay as they were.
void frmBuildTAT::LookUpExam(const QString& text)
{
    const db::Recordset picked = ShowCodeSearch(1, text, QStringLiteral("C"));
    if (picked.isEmpty())
        return;
    modMain().CodeSearchResult = picked;
    txtExamID->setText(picked.first().text(QStringLiteral("LabExamID")));
    txtExam->setText(picked.first().text(QStringLiteral("LabExam")));
}

// Reads the setting of the exam in txtExamID and shows it. A database error returns before the
// reset, so the window keeps its state; an exam without a stored setting gets zeros, no cut-offs
// and Active on.
void frmBuildTAT::loadSetting()
{
    std::optional<TatSetting> s;
    try {
        s = loadTat(*modMain().Connection, txtExamID->text());
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    // Each exam starts from a clean setting: nothing of the exam shown
    // before carries over.
    resetSetting();
    if (!s) {
        chkStatus->setChecked(true);
        return;
    }
    txtInHours->setText(s->inHours);
    txtInMinutes->setText(s->inMinutes);
    txtOutHours->setText(s->outHours);
    txtOutMinutes->setText(s->outMinutes);
    chkStatus->setChecked(s->active);
    // A stored text that does not give a valid time means no cut-off: its check box stays off, as
    // the reset left it.
    const QTime cut = parseTimeOfDay(s->cutoff);
    const QTime result = parseTimeOfDay(s->resultCutoff);
    if (cut.isValid()) {
        dtCutOff->setTime(cut);
        chkIncludeCutOff->setChecked(true);
        // Setting the check from code does not emit clicked, so the handler is called by hand to
        // show the time box and enable the second option.
        chkIncludeCutOff_Click();
    }
    if (result.isValid()) {
        dtResultCutOff->setTime(result);
        chkResultCutOff->setEnabled(true);
        chkResultCutOff->setChecked(true);
        chkResultCutOff_Click();
    }
}

// The load runs even when nothing was picked, and then uses the code as it was typed.
void frmBuildTAT::cmdSearchExam_Click()
{
    LookUpExam(txtExamID->text());
    loadSetting();
}

// Shows or hides the first cut-off time and governs the second option, which can be ticked here
// only while the first is on.
void frmBuildTAT::chkIncludeCutOff_Click()
{
    if (chkIncludeCutOff->isChecked()) {
        // Rebuilds the time from hour and minute alone, so seconds the display does not show are
        // dropped: 14:30:45 becomes 14:30:00.
        dtCutOff->setTime(QTime(dtCutOff->time().hour(), dtCutOff->time().minute()));
        dtCutOff->setVisible(true);
        lblCutOff->setVisible(true);
        chkResultCutOff->setEnabled(true);
    } else {
        dtCutOff->setVisible(false);
        lblCutOff->setVisible(false);
        chkResultCutOff->setChecked(false);
        // Called by hand because setChecked emits no click; without it the second time box would
        // stay visible with its option off.
        chkResultCutOff_Click();
        chkResultCutOff->setEnabled(false);
    }
}

void frmBuildTAT::chkResultCutOff_Click()
{
    dtResultCutOff->setVisible(chkResultCutOff->isChecked());
    lblResultCutOff->setVisible(chkResultCutOff->isChecked());
}

// Hands the fields to saveTat as text and empties the window only on success. After an error or an
// unknown code the fields keep their contents, so the user can correct them and save again.
void frmBuildTAT::cmdSave_Click()
{
    if (txtExamID->text().isEmpty()) {
        ui::message(QStringLiteral("No Data to be saved!"), QString(), ui::Icon::None, this);
        return;
    }
    TatSetting s;
    s.inHours = txtInHours->text();
    s.inMinutes = txtInMinutes->text();
    s.outHours = txtOutHours->text();
    s.outMinutes = txtOutMinutes->text();
    s.active = chkStatus->isChecked();
    // A switched-off cut-off is passed as an empty text, even though the hidden time box still
    // holds a time.
    s.cutoff = chkIncludeCutOff->isChecked() ? timeOfDayText(dtCutOff->time()) : QString();
    s.resultCutoff = chkResultCutOff->isChecked() ? timeOfDayText(dtResultCutOff->time()) : QString();
    // Without a logged-in user the employee code is passed as empty instead of dereferencing a
    // null pointer.
    const QString employee = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    TatSaveResult result;
    try {
        result = saveTat(*modMain().Connection, txtExamID->text(), s, employee);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Exclamation, this);
        return;
    }
    if (result == TatSaveResult::UnknownExam) {
        ui::message(QStringLiteral("There is no exam with the code ") + txtExamID->text().trimmed()
                        + QStringLiteral(". Choose the exam from the list."),
                    QStringLiteral("Invalid Code"), ui::Icon::Exclamation, this);
        txtExamID->setFocus();
        return;
    }
    if (result == TatSaveResult::NoExam) {
        ui::message(QStringLiteral("No Data to be saved!"), QString(), ui::Icon::None, this);
        return;
    }
    ui::message(QStringLiteral("Record has been successfully saved. Press OK to continue."), QString(), ui::Icon::None, this);
    // Cleared for the next exam, with the focus back on the code box, so several exams can be
    // entered one after another.
    resetSetting();
    txtExam->clear();
    txtExamID->clear();
    txtExamID->setFocus();
}

void frmBuildTAT::Image2_Click()
{
    close();
}

// Handles key presses for the code box and the four time boxes. Returning true swallows the key,
// and returning false lets the box receive it.
bool frmBuildTAT::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    const int key = ke->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (o == txtExamID) {
        // Any key typed into the code makes the shown setting stale.
        resetSetting();
        // The reset above comes first, so Enter clears the old setting and then loads the one for
        // the code in the box.
        if (enter) {
            cmdSearchExam_Click();
            return true;
        }
        return false;
    }
    if (o == txtOutHours || o == txtOutMinutes || o == txtInHours || o == txtInMinutes) {
        if (enter) {
            // Enter acts like Tab here: from the out-patient hours to the minutes, then on to the
            // in-patient boxes.
            focusNextChild();
            return true;
        }
        // Backspace is passed by its key code, because the text it carries is a control character,
        // which the digit check below would refuse.
        if (key == Qt::Key_Backspace)
            return ValiText(key, QStringLiteral("1234567890"), true) == 0;
        if (ke->text().isEmpty())
            return false;  // arrows, Tab and other keys that type nothing
        // Checks the character typed, not the key code, so a digit counts the same from the main
        // keys and the number pad. A result of 0 makes the comparison true and the key is
        // swallowed.
        const int typed = ke->text().at(0).unicode();
        return ValiText(typed, QStringLiteral("1234567890"), true) == 0;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
