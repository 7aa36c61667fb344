/*
 * Searches patients by last name or hospital number and hands back the code of the row picked. A
 * single window is reused, so Form_Load has to run for each opening, after the captions,
 * PatientQuery and the other settings are in place; it resets the result and makes the first
 * search. ShowList does the searching for both Form_Load and the controls, and it decides whether
 * Select is enabled. It also records what was listed, which lets Enter in the search box mean
 * either search or pick.
 */
#include "lookup/frmpatientlist.h"
#include "lookup/frmregisteropd.h"
#include "lookup/lookupwindows.h"
#include "lookup/patientsearch.h"
#include "platform/db/connection.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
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
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

frmPatientList* frmPatientList::instance()
{
    // Created on first use and without a parent, so it is deleted on aboutToQuit, while the
    // application object still exists. The pointer is cleared so that it cannot dangle.
    static frmPatientList* w = nullptr;
    if (!w) {
        w = new frmPatientList;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete w; w = nullptr; });
    }
    return w;
}

frmPatientList::frmPatientList(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPatientList"));
    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lblTitle->setFont(f);
    layout->addWidget(lblTitle);
    auto* frame = new QGroupBox(QStringLiteral("Patient List"), this);
    auto* inner = new QVBoxLayout(frame);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search"), frame));
    txtSearch = new QLineEdit(frame);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    // Only typing emits textEdited, so the setText below does not call this again; the cursor is
    // put back because setText moves it to the end.
    connect(txtSearch, &QLineEdit::textEdited, txtSearch, [this](const QString& t) {
        const int pos = txtSearch->cursorPosition();
        if (t != t.toUpper()) {
            txtSearch->setText(t.toUpper());
            txtSearch->setCursorPosition(pos);
        }
    });
    txtSearch->installEventFilter(this);
    searchRow->addWidget(txtSearch, 1);
    cmbSearch = new QComboBox(frame);
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    searchRow->addWidget(cmbSearch);
    inner->addLayout(searchRow);
    inner->addWidget(new QLabel(QStringLiteral("For easier searching, you can type Patient's LastName, FirstName, MiddleName.  "
                                               "Be sure that it is always separated by comma(,).  example:"),
                                frame));
    inner->addWidget(new QLabel(QStringLiteral("DELA CRUZ, JUAN, PEREZ"), frame));
    chkCurrent = new QCheckBox(frame);
    chkCurrent->setObjectName(QStringLiteral("chkCurrent"));
    chkCurrent->setChecked(true);
    inner->addWidget(chkCurrent);
    grdTable = new QTableWidget(1, 6, frame);
    grdTable->setObjectName(QStringLiteral("grdTable"));
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->verticalHeader()->hide();
    grdTable->installEventFilter(this);
    inner->addWidget(grdTable);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    cmdAddWalkIn = new QPushButton(QStringLiteral("&Add Walk-In Patient"), this);
    cmdAddWalkIn->setObjectName(QStringLiteral("cmdAddWalkIn"));
    buttons->addWidget(cmdAddWalkIn);
    buttons->addStretch();
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setEnabled(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdAddWalkIn, cmdSelect, cmdClose})
        b->setAutoDefault(false);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdSelect, &QPushButton::clicked, this, &frmPatientList::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPatientList::cmdClose_Click);
    connect(cmdAddWalkIn, &QPushButton::clicked, this, &frmPatientList::cmdAddWalkIn_Click);
    connect(chkCurrent, &QCheckBox::clicked, this, &frmPatientList::chkCurrent_Click);
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        // Double-clicking the blank row of an empty result must not pick anything, and Select is
        // disabled then.
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
    // 200 + 1000 + 3 * 2000 + 1500 = 8700 is the sum of the widths in formatGrid; keep the two in
    // step.
    resize(ui::twips(200 + 1000 + 3 * 2000 + 1500) + 60, 480);
}

void frmPatientList::Form_Load()
{
    // Clears the previous opening's pick, so leaving with Escape, which skips cmdClose_Click, does
    // not return it.
    m_resultCode.clear();
    m_valid = false;
    cmbSearch->clear();
    cmbSearch->addItems({QStringLiteral("Last Name"), QStringLiteral("Hospital #")});
    cmbSearch->setCurrentIndex(0);
    setWindowTitle(ListCaption);
    lblTitle->setText(ListCaption + QStringLiteral("    "));
    chkCurrent->setVisible(!CurrentCaption.isEmpty());
    chkCurrent->setText(CurrentCaption);
    cmdAddWalkIn->setVisible(AddWalkInVisible);
    txtSearch->setText(m_patientRecord);
    // A DbError is not caught here and reaches the caller; searches started through
    // listFromControls show it in a message instead.
    ShowList(txtSearch->text().trimmed());
    txtSearch->setFocus();
}

void frmPatientList::ShowList(const QString& text)
{
    if (PatientQuery.trimmed().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including the early return and an
    // exception from the database call.
    struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
    // A hidden box counts as ticked.
    const QString current = (chkCurrent->isHidden() || chkCurrent->isChecked()) ? QStringLiteral("1") : QStringLiteral("0");
    // "0" searches by last name and "1" by hospital number, following the order of the items added
    // in Form_Load. With nothing selected the index is -1, which becomes 0.
    const QString type = QString::number(qMax(0, cmbSearch->currentIndex()));
    const lookup::ListCall call = lookup::spPatientList(PatientQuery, current, type, text);
    // Forgotten before the call, so that after a failed or empty search the next Enter searches
    // again instead of picking.
    m_listed.clear();
    const db::Recordset rs = modMain().Connection->call(call.routine, call.args);
    // One more column than the result has, because column 0 stays blank and the data starts in
    // column 1. Eight result columns give nine here; formatGrid then cuts the grid back to six,
    // leaving the first five result columns visible.
    grdTable->setColumnCount(qMax(6, rs.columnCount() + 1));
    // Headed in words ("Hospital #", "Last Name"), not by the field names.
    QStringList headings{QString()};
    headings << ui::plainHeadings(rs.columns());
    grdTable->setHorizontalHeaderLabels(headings);
    if (rs.isEmpty()) {
        grdTable->clearContents();
        // An empty result leaves one blank row without items, and formatGrid leaves Select
        // disabled.
        grdTable->setRowCount(1);
        formatGrid();
        return;
    }
    grdTable->setUpdatesEnabled(false);
    lookup::fillGrid(grdTable, rs, 1);
    formatGrid();
    grdTable->setUpdatesEnabled(true);
    // Must follow formatGrid, which disables the button.
    cmdSelect->setEnabled(true);
    m_listed = listKey(text);
}

QString frmPatientList::listKey(const QString& text) const
{
    // isHidden() is true only when the box itself was hidden, so this also works before the window
    // is shown, when isVisible() would be false. A ticked box, last name search and " CRUZ " give
    // "1|0|CRUZ".
    const bool current = chkCurrent->isHidden() || chkCurrent->isChecked();
    return QStringLiteral("%1|%2|%3").arg(current ? 1 : 0).arg(cmbSearch->currentIndex()).arg(text.trimmed());
}

void frmPatientList::txtSearch_Enter()
{
    // The first Enter searches and a second one with nothing changed picks the current row.
    // Editing the text, the tick or the search type changes the key, so Enter then searches again
    // rather than picking from an outdated list.
    if (cmdSelect->isEnabled() && !m_listed.isEmpty() && m_listed == listKey(txtSearch->text()))
        cmdSelect_Click();
    else
        listFromControls();
}

void frmPatientList::formatGrid()
{
    grdTable->setColumnCount(6);
    const int widths[] = {200, 1000, 2000, 2000, 2000, 1500};
    for (int c = 0; c < 6; ++c)
        grdTable->setColumnWidth(c, ui::twips(widths[c]));
    // Selecting the first row lets Enter pick straight after a search.
    if (grdTable->rowCount() > 0)
        grdTable->selectRow(0);
    cmdSelect->setEnabled(false);
}

void frmPatientList::listFromControls()
{
    try {
        ShowList(txtSearch->text().trimmed());
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

void frmPatientList::cmdSelect_Click()
{
    // Column 1 holds the code, as column 0 is the blank margin. Without a current row the first is
    // used, and a row without an item there is refused.
    const int row = grdTable->currentRow() < 0 ? 0 : grdTable->currentRow();
    QTableWidgetItem* item = grdTable->item(row, 1);
    if (!cmdSelect->isEnabled() || !item)
        return;
    m_valid = true;
    m_resultCode = item->text();
    accept();
}

void frmPatientList::cmdClose_Click()
{
    m_valid = false;
    reject();
}

void frmPatientList::cmdAddWalkIn_Click()
{
    frmRegisterOPD w;
    // The list is not searched again afterwards, so it still shows the earlier result.
    ui::runModal(&w);
}

bool frmPatientList::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == txtSearch && enter) {
            txtSearch_Enter();
            return true;
        }
        // Down moves from the search box into the list, starting at the first row whichever row
        // was current before.
        if (o == txtSearch && key == Qt::Key_Down && grdTable->isVisible()) {
            if (grdTable->rowCount() > 0)
                grdTable->selectRow(0);
            grdTable->setFocus();
            return true;
        }
        if (o == grdTable && enter) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
            // Enter in the list is consumed even when Select is disabled, so it never reaches the
            // dialog.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
