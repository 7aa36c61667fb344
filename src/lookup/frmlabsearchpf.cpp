/*
 * Runs a modal search window that is created once and reused, so whatever one opening leaves
 * behind is still there at the next. ShowModal first lets Form_Load wipe the old pick and list and
 * search for SearchText, then shows the window. Search fills the grid through a stored procedure,
 * and cmdSelect_Click copies the chosen row into the two result strings before accepting.
 * IsPathologist and SearchText must therefore be set before ShowModal, and the results read after
 * it.
 */
#include "lookup/frmlabsearchpf.h"
#include "platform/ui/fit.h"
#include "lookup/lookupwindows.h"
#include "platform/db/connection.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QApplication>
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

frmLabSearchPF* frmLabSearchPF::instance()
{
    // The window has no parent to delete it, and widgets must be gone before the application
    // object is, so aboutToQuit destroys it. The lambda needs no capture because w is static;
    // resetting w keeps a later call from returning a dangling pointer.
    static frmLabSearchPF* w = nullptr;
    if (!w) {
        w = new frmLabSearchPF;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete w; w = nullptr; });
    }
    return w;
}

frmLabSearchPF::frmLabSearchPF(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLabSearchPF"));
    setWindowTitle(QStringLiteral("Form2"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("Search Doctor"), this);
    QFont f = header->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    header->setFont(f);
    layout->addWidget(header);
    auto* frame = new QGroupBox(QStringLiteral("Search Criteria"), this);
    auto* inner = new QHBoxLayout(frame);
    txtSearch = new QLineEdit(frame);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->installEventFilter(this);
    inner->addWidget(txtSearch);
    layout->addWidget(frame);
    grdResults = new QTableWidget(0, 5, this);
    grdResults->setObjectName(QStringLiteral("grdResults"));
    grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdResults->setSelectionMode(QAbstractItemView::SingleSelection);
    grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResults->verticalHeader()->hide();
    grdResults->installEventFilter(this);
    layout->addWidget(grdResults);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdSelect->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdSelect, &QPushButton::clicked, this, &frmLabSearchPF::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmLabSearchPF::cmdClose_Click);
    connect(grdResults, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdSelect_Click(); });
    // 1000 + 4 * 2000 = 9000 is the sum of the column widths that Search sets, so change both
    // together.
    resize(ui::twips(1000 + 4 * 2000) + 60, 400);
}

int frmLabSearchPF::ShowModal()
{
    Form_Load();
    return ui::runModal(this);
}

void frmLabSearchPF::Form_Load()
{
    // A cancel never hands back the pick of an earlier opening.
    m_resultCode.clear();
    m_resultText.clear();
    // The search box starts empty even when SearchText is not: the first list comes from
    // SearchText, later ones from what is typed.
    txtSearch->clear();
    grdResults->clearContents();
    grdResults->setRowCount(0);
    Search(SearchText);
}

void frmLabSearchPF::Search(const QString& text)
{
    try {
        const db::Recordset rs = modMain().Connection->call(QStringLiteral("Lab_SearchDoctor"),
                                                            {IsPathologist ? QStringLiteral("2") : QStringLiteral("1"), text});
        // Straight after Form_Load this leaves an empty grid, but after a typed search the earlier
        // rows stay and can still be picked.
        if (rs.isEmpty())
            return;
        grdResults->setColumnCount(rs.columnCount());
        grdResults->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
        lookup::fillGrid(grdResults, rs, 0);
        grdResults->setColumnWidth(0, ui::twips(1000));
        // The second condition covers a result with fewer than five columns.
        for (int c = 1; c <= 4 && c < grdResults->columnCount(); ++c)
            grdResults->setColumnWidth(c, ui::twips(2000));
        ui::fitColumns(grdResults);
        grdResults->selectRow(0);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Search Doctor"), ui::Icon::Exclamation, this);
    }
}

void frmLabSearchPF::cmdSelect_Click()
{
    // With no current row the first one is taken, so Select works without a click in the list.
    const int row = grdResults->currentRow() < 0 ? 0 : grdResults->currentRow();
    if (row >= grdResults->rowCount() || !grdResults->item(row, 0))
        return;  // nothing listed: nothing to pick
    const auto cell = [&](int c) { return grdResults->item(row, c) ? grdResults->item(row, c)->text() : QString(); };
    m_resultCode = cell(0);
    // Column 0 is the code and column 1 is not used here. Cells 2 to 4 holding REYES, ANA and M
    // give "PF: REYES, ANA M"; a missing cell counts as empty text, but the comma and space
    // remain.
    m_resultText = QStringLiteral("PF: ") + cell(2) + QStringLiteral(", ") + cell(3) + QLatin1Char(' ') + cell(4);
    accept();
}

bool frmLabSearchPF::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == txtSearch)
                Search(txtSearch->text());
            else if (o == grdResults)
                cmdSelect_Click();
            // Enter is consumed for both watched widgets, so the dialog's own key handling never
            // sees it.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
