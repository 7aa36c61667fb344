/*
 * Lists registered outpatients or ER patients and hands back the admission number of the picked
 * one. Form_Load clears the last result, puts the opener's text into the search box and loads the
 * first list; later searches go through listFromControls, which shows database errors instead of
 * passing them on. LoadList turns the controls into a procedure call, fills the grid and leaves
 * the layout to formatGrid. The enabled state of cmdSelect doubles as the sign that the grid holds
 * real patients: formatGrid switches it off, and LoadList switches it on again only after rows
 * arrived.
 */
#include "lookup/frmregisteredopd.h"
#include "lookup/lookupwindows.h"
#include "platform/db/connection.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

// The marker of an ER registration: a small red cross.
QPixmap markerPicture()
{
    QPixmap p(14, 14);
    // A new pixmap has undefined content, so it is cleared before the two bars are drawn.
    p.fill(Qt::transparent);
    QPainter g(&p);
    // The bars are 4 by 12 pixels and cover pixels 1 to 12 of 0 to 13, which leaves a one-pixel
    // margin on each side.
    g.fillRect(5, 1, 4, 12, QColor(200, 30, 30));
    g.fillRect(1, 5, 12, 4, QColor(200, 30, 30));
    return p;
}

// Turns typed letters into capitals as they are typed.
void upperCaseInput(QLineEdit* box)
{
    // Only typing emits textEdited, so the setText below does not call this again. The position is
    // saved because setText puts the cursor at the end, which would disturb typing in the middle
    // of a word.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        const int pos = box->cursorPosition();
        if (t != t.toUpper()) {
            box->setText(t.toUpper());
            box->setCursorPosition(pos);
        }
    });
}

} // namespace

frmRegisteredOPD::frmRegisteredOPD(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegisteredOPD"));
    setWindowTitle(QStringLiteral("Registered Outpatients"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Registered Outpatients    "), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);

    auto* frame = new QGroupBox(QStringLiteral("Patient List"), this);
    auto* inner = new QVBoxLayout(frame);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search"), frame));
    txtSearch = new QLineEdit(frame);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    upperCaseInput(txtSearch);
    txtSearch->installEventFilter(this);
    searchRow->addWidget(txtSearch, 1);
    cmbSearch = new QComboBox(frame);
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    searchRow->addWidget(cmbSearch);
    inner->addLayout(searchRow);
    auto* checks = new QHBoxLayout;
    chkCurrent = new QCheckBox(QStringLiteral("Current &Registration Only"), frame);
    chkCurrent->setObjectName(QStringLiteral("chkCurrent"));
    // Set before the signals are connected; besides, clicked fires only for the user, so ticking
    // the box here runs no query.
    chkCurrent->setChecked(true);
    chkER = new QCheckBox(QStringLiteral("&ER Patients Only"), frame);
    chkER->setObjectName(QStringLiteral("chkER"));
    checks->addWidget(chkCurrent);
    checks->addWidget(chkER);
    checks->addStretch();
    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    checks->addWidget(Image1);
    checks->addWidget(new QLabel(QStringLiteral("ER Patients"), frame));
    inner->addLayout(checks);
    grdTable = new QTableWidget(1, 7, frame);
    grdTable->setObjectName(QStringLiteral("grdTable"));
    grdTable->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Adm #"), QStringLiteral("Last Name"),
                                         QStringLiteral("First Name"), QStringLiteral("Middle Name"), QStringLiteral("Adm. Date")});
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->verticalHeader()->hide();
    grdTable->installEventFilter(this);
    inner->addWidget(grdTable);
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    // Stays off until LoadList has found at least one patient.
    cmdSelect->setEnabled(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    cmdSelect->setAutoDefault(false);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    connect(cmdSelect, &QPushButton::clicked, this, &frmRegisteredOPD::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmRegisteredOPD::cmdClose_Click);
    connect(chkCurrent, &QCheckBox::clicked, this, &frmRegisteredOPD::chkCurrent_Click);
    connect(chkER, &QCheckBox::clicked, this, &frmRegisteredOPD::chkER_Click);
    // A double click on the blank row of an empty list must not pick anything, hence the same test
    // as for the button.
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
    // 500 + 1000 + 3 * 2000 + 1500 gives 9000 twips, the sum of the column widths in formatGrid,
    // plus 60 pixels; a change there belongs here too.
    resize(ui::twips(500 + 1000 + 3 * 2000 + 1500) + 60, 480);
}

lookup::ListCall frmRegisteredOPD::spOutpatient(const QString& current, const QString& type, const QString& criteria)
{
    // In CashLinkMode the chosen search type is replaced by "5"; the other two arguments stay as
    // they are. The ER call below has no such switch.
    const QString sent = modMain().CashLinkMode ? QStringLiteral("5") : type;
    return {QStringLiteral("spGlobal_RegisteredOPD"), {current, sent, criteria}};
}

lookup::ListCall frmRegisteredOPD::spERpatient(const QString& current, const QString& type, const QString& criteria)
{
    return {QStringLiteral("spGlobal_RegisteredER"), {current, type, criteria}};
}

// Database errors from the first load reach the caller. Both result members are cleared first, so
// an opening left with Escape does not keep an earlier pick.
void frmRegisteredOPD::Form_Load()
{
    m_resultCode.clear();
    m_valid = false;
    // Emptied first because a repeated load would otherwise add the two entries again. Their order
    // matters: LoadList sends the index as the search type.
    cmbSearch->clear();
    cmbSearch->addItems({QStringLiteral("Last Name"), QStringLiteral("Admission #")});
    cmbSearch->setCurrentIndex(0);
    // setText does not emit textEdited, so the opener's text is not turned into capitals.
    txtSearch->setText(m_patientRecord);
    Image1->setPixmap(markerPicture());
    LoadList(false);
    txtSearch->setFocus();
}

void frmRegisteredOPD::LoadList(bool er)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor restores the cursor on each way out, including the early return and an
    // exception from the database call.
    struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
    const QString current = chkCurrent->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // An empty combo box has index -1, which is sent as 0. With "Admission #" chosen, the current
    // box ticked and " 123 " typed, the arguments are "1", "1" and "123".
    const QString type = QString::number(qMax(0, cmbSearch->currentIndex()));
    const QString criteria = txtSearch->text().trimmed();
    const lookup::ListCall call = er ? spERpatient(current, type, criteria) : spOutpatient(current, type, criteria);
    // Runs before the grid is touched, so a failed query leaves the list on screen as it was.
    const db::Recordset rs = modMain().Connection->call(call.routine, call.args);
    if (rs.isEmpty()) {
        grdTable->clearContents();
        // An empty result shows one blank row, and formatGrid turns Select off.
        grdTable->setRowCount(1);
        formatGrid();
        return;
    }
    grdTable->setUpdatesEnabled(false);
    lookup::fillGrid(grdTable, rs, 1);
    formatGrid();
    grdTable->setUpdatesEnabled(true);
    // Has to follow formatGrid, which disables the button each time.
    cmdSelect->setEnabled(true);
}

// Sets widths, markers and selection again after each load, and always leaves Select disabled; a
// caller with real rows must enable it afterwards.
void frmRegisteredOPD::formatGrid()
{
    grdTable->setColumnCount(7);
    const int widths[] = {500, 0, 1000, 2000, 2000, 2000, 1500};
    for (int c = 0; c < 7; ++c)
        grdTable->setColumnWidth(c, ui::twips(widths[c]));
    grdTable->setColumnHidden(1, true);
    const QPixmap marker = markerPicture();
    for (int r = 0; r < grdTable->rowCount(); ++r) {
        QTableWidgetItem* flag = grdTable->item(r, 1);
        // Column 1 is hidden and carries the flag; a "*" there becomes the cross in column 0.
        // setItem takes ownership of the new item and deletes the one it replaces.
        if (flag && flag->text() == QLatin1String("*")) {
            auto* pic = new QTableWidgetItem;
            pic->setData(Qt::DecorationRole, marker);
            pic->setTextAlignment(Qt::AlignCenter);
            grdTable->setItem(r, 0, pic);
        }
    }
    if (grdTable->rowCount() > 0)
        grdTable->selectRow(0);
    cmdSelect->setEnabled(false);
}

// Used where no caller could handle a database error. forceOutpatient overrides the ER box without
// changing its tick.
void frmRegisteredOPD::listFromControls(bool forceOutpatient)
{
    try {
        LoadList(!forceOutpatient && chkER->isChecked());
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

void frmRegisteredOPD::cmdSelect_Click()
{
    // Falls back to the first row when none is current. Column 2 holds the admission number, and
    // the blank row of an empty list has no item there.
    const int row = grdTable->currentRow() < 0 ? 0 : grdTable->currentRow();
    QTableWidgetItem* item = grdTable->item(row, 2);
    if (!cmdSelect->isEnabled() || !item)
        return;
    m_valid = true;
    m_resultCode = item->text();
    accept();
}

void frmRegisteredOPD::cmdClose_Click()
{
    m_valid = false;
    // With the mode off, later outpatient lists send the chosen search type again.
    modMain().CashLinkMode = false;
    reject();
}

bool frmRegisteredOPD::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == txtSearch && enter) {
            txtSearch_Enter();
            return true;
        }
        // Moves the focus into the list, where the arrow keys then change the row; Enter there
        // picks it.
        if (o == txtSearch && key == Qt::Key_Down && grdTable->rowCount() > 0) {
            grdTable->setFocus();
            return true;
        }
        if (o == grdTable && enter) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
            // Consumed even while Select is disabled, so Enter on an empty list does not go on to
            // the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
