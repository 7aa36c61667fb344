/*
 * Lets a user look up an employee by id, tick that employee's rights and store the ticked set. The
 * constructor builds the widgets, connects them and calls Form_Load, which fills the list with
 * unticked rights. Enter in the id box runs lookUp, which ticks the active rights and then enables
 * the list, Check All and Save. Changing the id runs resetEditing, which clears and disables them
 * again, so the ticks on screen belong to the id in the box. Saving hands checkedCodes and the id
 * to saveEmployeeRights and then empties the form for the next employee.
 */
#include "session/frmaddlabuser.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/labuserrights.h"
#include "session/modmain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
const QString kTitle = QStringLiteral("User Rights");
} // namespace

frmAddLabUser::frmAddLabUser(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddLabUser"));
    setWindowTitle(kTitle);
    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel(kTitle, this);
    heading->setObjectName(QStringLiteral("lblHeader_0"));
    QFont hf = heading->font();
    hf.setPointSize(16);
    hf.setBold(true);
    heading->setFont(hf);
    root->addWidget(heading);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Employee ID: "), this), 0, 0);
    txtEmployeeCode = new QLineEdit(this);
    txtEmployeeCode->setObjectName(QStringLiteral("txtEmployeeCode"));
    grid->addWidget(txtEmployeeCode, 0, 1);
    txtEmployeeName = new QLineEdit(this);
    txtEmployeeName->setObjectName(QStringLiteral("txtEmployeeName"));
    txtEmployeeName->setReadOnly(true);
    // Tab and mouse clicks skip the name, which is filled by lookUp and not typed.
    txtEmployeeName->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(txtEmployeeName, 0, 2);
    root->addLayout(grid);

    lvRights = new QTreeWidget(this);
    lvRights->setObjectName(QStringLiteral("lvRights"));
    lvRights->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description")});
    lvRights->setRootIsDecorated(false);
    lvRights->setColumnWidth(0, 90);
    lvRights->setMinimumHeight(260);
    root->addWidget(lvRights);

    gridSearch = new QTableWidget(0, 2, this);
    gridSearch->setObjectName(QStringLiteral("gridSearch"));
    gridSearch->setColumnWidth(0, ui::twips(800));
    gridSearch->setColumnWidth(1, ui::twips(3000));
    gridSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSearch->hide();
    root->addWidget(gridSearch);

    auto* buttons = new QHBoxLayout;
    chkCheckAll = new QCheckBox(QStringLiteral("&Check All"), this);
    chkCheckAll->setObjectName(QStringLiteral("chkCheckAll"));
    buttons->addWidget(chkCheckAll);
    buttons->addStretch();
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton* b : {cmdSave, cmdExit}) {
        // A line edit passes Enter on to its dialog, which would press an auto-default button.
        // With this off, Enter in the id box runs the lookup alone.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    resize(520, 460);

    installKeyRule(txtEmployeeCode, [](int key) {
        UpperCaseKey(key);
        return key;
    });
    // textChanged also fires for setText and clear, not just for typing. cmdSave_Click reads the
    // id from this box, so a changed id must drop the old employee's ticks and disable Save.
    // m_filling suspends this while the form empties the box itself.
    connect(txtEmployeeCode, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            resetEditing();
    });
    connect(txtEmployeeCode, &QLineEdit::returnPressed, this, &frmAddLabUser::lookUp);
    // clicked is not emitted by setChecked, so resetEditing can untick the box without running
    // this handler.
    connect(chkCheckAll, &QCheckBox::clicked, this, &frmAddLabUser::chkCheckAll_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmAddLabUser::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmAddLabUser::cmdExit_Click);
    connect(gridSearch, &QTableWidget::cellDoubleClicked, this, [this](int, int) { gridSearch_DblClick(); });

    EmbossHeader(this);
    // Comes last because it works on the widgets created above.
    Form_Load();
}

void frmAddLabUser::Form_Load()
{
    resetEditing();
    lvRights->clear();
    if (!modMain().Connection)
        return;
    try {
        for (const LabRight& r : labRightsList(*modMain().Connection)) {
            auto* item = new QTreeWidgetItem(lvRights, {r.code, r.description});
            // A tree item shows a check box only after a check state has been set, so this call
            // also makes the row tickable.
            item->setCheckState(0, Qt::Unchecked);
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
    }
}

// Returns the form to the state with no employee chosen. The id text is left alone, because this
// runs on each keystroke in that box. Focus moves to the id box before the list is disabled.
void frmAddLabUser::resetEditing()
{
    for (int i = 0; i < lvRights->topLevelItemCount(); ++i)
        lvRights->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    txtEmployeeName->clear();
    chkCheckAll->setChecked(false);
    cmdSave->setEnabled(false);
    txtEmployeeCode->setFocus();
    lvRights->setEnabled(false);
    chkCheckAll->setEnabled(false);
}

void frmAddLabUser::lookUp()
{
    gridSearch->hide();
    if (!modMain().Connection)
        return;
    const QString typed = txtEmployeeCode->text().trimmed();
    if (typed.isEmpty())
        return;
    try {
        db::Connection& c = *modMain().Connection;
        // The match may carry an id written differently from the typed text, so from here on
        // employee->id is used.
        const std::optional<LabEmployee> employee = lookUpLabEmployee(c, typed);
        if (!employee) {
            resetEditing();
            ui::message(QStringLiteral("Employee ID %1 not found.").arg(typed), kTitle, ui::Icon::Information, this);
            return;
        }
        txtEmployeeCode->setText(employee->id);  // a change of the id resets the editing state
        // setText signals nothing when the text is unchanged. If the exact id was already in the
        // box, this call is what clears the ticks and name of the earlier lookup.
        resetEditing();
        txtEmployeeName->setText(employee->name);
        // Each right is matched to a row by its code in column 0. An inactive right leaves its row
        // unticked, and a code with no row in the list ticks nothing.
        for (const EmployeeRight& r : employeeRights(c, employee->id)) {
            for (int i = 0; i < lvRights->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = lvRights->topLevelItem(i);
                if (item->text(0) == r.code) {
                    if (r.active)
                        item->setCheckState(0, Qt::Checked);
                    break;
                }
            }
        }
    } catch (const db::DbError& e) {
        // The id and name may already be filled in when employeeRights fails. Resetting keeps Save
        // disabled, so an incomplete set of ticks cannot replace the stored rights.
        resetEditing();
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
        return;
    }
    // Reached only when both the employee and the rights were read without an error.
    cmdSave->setEnabled(true);
    lvRights->setEnabled(true);
    chkCheckAll->setEnabled(true);
}

void frmAddLabUser::chkCheckAll_Click()
{
    const Qt::CheckState state = chkCheckAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvRights->topLevelItemCount(); ++i)
        lvRights->topLevelItem(i)->setCheckState(0, state);
}

// The rows have no children, so walking the top-level items covers the whole list. With nothing
// ticked the result is an empty list, which cmdSave_Click passes on like any other.
QStringList frmAddLabUser::checkedCodes() const
{
    QStringList codes;
    for (int i = 0; i < lvRights->topLevelItemCount(); ++i)
        if (lvRights->topLevelItem(i)->checkState(0) == Qt::Checked)
            codes << lvRights->topLevelItem(i)->text(0);
    return codes;
}

void frmAddLabUser::cmdSave_Click()
{
    // The method is public and can be called without the button. A disabled Save means no
    // looked-up employee is being edited, so nothing is stored.
    if (!cmdSave->isEnabled() || !modMain().Connection)
        return;
    const QString id = txtEmployeeCode->text().trimmed();
    cmdSave->setEnabled(false);
    try {
        saveEmployeeRights(*modMain().Connection, id, checkedCodes(),
                           modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString());
    } catch (const db::DbError& e) {
        // The ticks and id are untouched after a failure, so the user can press Save again.
        cmdSave->setEnabled(true);
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::None, this);
        return;
    }
    ui::message(QStringLiteral("Rights have been successfully saved."), kTitle, ui::Icon::Information, this);
    resetEditing();
    // resetEditing has just run, so the guard keeps clear() from running it a second time through
    // textChanged.
    m_filling = true;
    txtEmployeeCode->clear();
    m_filling = false;
}

void frmAddLabUser::cmdExit_Click() { close(); }

void frmAddLabUser::gridSearch_DblClick()
{
    const int row = gridSearch->currentRow();
    // currentRow is -1 when no cell is current, and item returns null for a cell that was never
    // filled.
    if (row < 0 || !gridSearch->item(row, 0))
        return;
    txtEmployeeCode->setText(gridSearch->item(row, 0)->text());
    gridSearch->hide();
    lookUp();
}

// The lab:: prefix is needed: without it the name would find this member and the call would
// recurse.
bool frmAddLabUser::IsLastName(const QString& s) const { return lab::IsLastName(s); }

} // namespace lab
