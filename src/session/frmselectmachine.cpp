/*
 * Lets the user pick one of a section's analysers from a three-column table and stores the pick.
 * The caller sets the section first; the first show then runs Form_Load, which fills the table
 * once. A double-click or the OK button ends in cmdOK_Click, which stores the choice, refreshes
 * the main window's label and accepts the dialog. The m_ok flag carries the outcome back to the
 * caller.
 */
#include "session/frmselectmachine.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "platform/db/dberror.h"
#include "session/machinechoice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
const QString kTitle = QStringLiteral("Select Machine");
} // namespace

frmSelectMachine::frmSelectMachine(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectMachine"));
    setWindowTitle(kTitle);
    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel(kTitle, this);
    heading->setObjectName(QStringLiteral("lblHeader_0"));
    QFont hf = heading->font();
    hf.setPointSize(14);
    hf.setBold(true);
    heading->setFont(hf);
    root->addWidget(heading);

    msfgSearch = new QTableWidget(0, 3, this);
    msfgSearch->setObjectName(QStringLiteral("msfgSearch"));
    msfgSearch->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Type")});
    msfgSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msfgSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    msfgSearch->setSelectionMode(QAbstractItemView::SingleSelection);
    msfgSearch->verticalHeader()->hide();
    msfgSearch->setWordWrap(false);
    msfgSearch->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(msfgSearch);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);
    resize(ui::twips(4600) + 60, 320);

    connect(cmdOK, &QPushButton::clicked, this, &frmSelectMachine::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectMachine::cmdCancel_Click);
    // The cell's coordinates can be dropped because cmdOK_Click reads the table's current row,
    // which the click has already moved.
    connect(msfgSearch, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdOK_Click(); });
    EmbossHeader(this);
}

void frmSelectMachine::showEvent(QShowEvent* e)
{
    // Later shows keep the rows of the first one, so a section set after that is not listed unless
    // Form_Load is called directly.
    QDialog::showEvent(e);
    if (!m_listed)
        Form_Load();
}

void frmSelectMachine::Form_Load()
{
    // Set before the query, so a failed or empty listing still counts as done and its message does
    // not come back at the next show.
    m_listed = true;
    msfgSearch->setRowCount(0);
    msfgSearch->setColumnWidth(0, ui::twips(1500));
    msfgSearch->setColumnWidth(1, ui::twips(2100));
    msfgSearch->setColumnWidth(2, ui::twips(1000));
    m_ok = false;
    db::Recordset rs;
    try {
        rs = listSectionMachines(m_sectionId);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
        return;
    }
    if (rs.isEmpty()) {
        ui::message(QStringLiteral("No Instrument Found"), kTitle, ui::Icon::None, this);
        return;
    }
    // The rows must exist before the cells are filled, since the table does not take an item
    // outside its row range.
    msfgSearch->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int col = 0; col < 3 && col < rs.columnCount(); ++col)
            msfgSearch->setItem(r, col, new QTableWidgetItem(rs.row(r).text(col)));
    // Preselecting the first row lets OK work without a click in the table.
    msfgSearch->selectRow(0);
}

void frmSelectMachine::cmdOK_Click()
{
    const int row = msfgSearch->currentRow();
    if (row < 0 || !msfgSearch->item(row, 0))
        return;  // nothing listed: nothing to choose
    const QString id = msfgSearch->item(row, 0)->text();
    // The name cell is missing when the recordset has a single column; an empty name is then
    // stored with the ID.
    const QString name = msfgSearch->item(row, 1) ? msfgSearch->item(row, 1)->text() : QString();
    storeMachineChoice(id, name);
    // The main window shows the stored analyser in its status label.
    if (QWidget* main = ui::findTopLevel("frmLABMain"))
        if (auto* label = main->findChild<QLabel*>(QStringLiteral("Label1")))
            label->setText(machineLabelText());
    // Set before accept(), so that a caller resumed by the closing dialog already reads true from
    // OK().
    m_ok = true;
    accept();
}

void frmSelectMachine::cmdCancel_Click()
{
    m_ok = false;
    reject();
}

} // namespace lab
