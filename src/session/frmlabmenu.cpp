/*
 * Lists laboratory sections for the current station and lets the user pick one to work in. The
 * constructor calls Form_Load, which runs the query, so modMain() needs its Connection and
 * StationCode before this dialog is created. OK, a double click and Enter in the table all lead to
 * pickSelected, which records the section in modMain() and opens the main window. Cancel leaves
 * MenuSection as it was.
 */
#include "session/frmlabmenu.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/windowhooks.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

frmLabMenu::frmLabMenu(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLabMenu"));
    setWindowTitle(QStringLiteral("Laboratory Sections"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Choose the laboratory section to work in:"), this);
    layout->addWidget(heading);
    grdLabSections = new QTableWidget(0, 2, this);
    grdLabSections->setObjectName(QStringLiteral("grdLabSections"));
    grdLabSections->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Section")});
    grdLabSections->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLabSections->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLabSections->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLabSections->verticalHeader()->hide();
    // The filter sees the table's key presses before the table does, which lets Enter act as a
    // pick.
    grdLabSections->installEventFilter(this);
    layout->addWidget(grdLabSections);
    // Enter and a double click were the only ways to pick: commands for a mouse.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        // Enter then presses neither button; it picks through the table's event filter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { pickSelected(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdLabSections, &QTableWidget::cellDoubleClicked, this, [this](int, int) { pickSelected(); });
    resize(ui::twips(1000) + ui::twips(3000) + 40, 320);
    Form_Load();
}

void frmLabMenu::Form_Load()
{
    grdLabSections->setRowCount(0);
    try {
        const db::Recordset rs = modMain().Connection->call(QStringLiteral("Lab_GetUserRights"), {modMain().StationCode});
        // The rows must exist before setItem can place cells in them.
        grdLabSections->setRowCount(rs.rowCount());
        for (int i = 0; i < rs.rowCount(); ++i)
            for (int col = 0; col < 2 && col < rs.columnCount(); ++col)
                grdLabSections->setItem(i, col, new QTableWidgetItem(rs.row(i).text(col)));
        if (rs.rowCount() > 0)
            grdLabSections->selectRow(0);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
    // Runs after a failed query as well, so the table keeps its shape when it is empty.
    grdLabSections->setColumnWidth(0, ui::twips(1000));
    grdLabSections->setColumnWidth(1, ui::twips(3000));
}

void frmLabMenu::pickSelected()
{
    const int row = grdLabSections->currentRow();
    if (row < 0 || !grdLabSections->item(row, 0))
        return;
    // Set before the main window is shown, so the section is already in place when that window
    // opens. Blanks around the code are cut, so "AB  " is stored as "AB".
    modMain().MenuSection = grdLabSections->item(row, 0)->text().trimmed();
    hooks::showMainWindow();
    close();
}

bool frmLabMenu::eventFilter(QObject* o, QEvent* e)
{
    if (o == grdLabSections && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Key_Return is the main Enter key and Key_Enter the one on the keypad. Returning true
        // keeps the press from reaching the table.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickSelected();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
