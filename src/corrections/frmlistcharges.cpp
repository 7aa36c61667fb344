/*
 * Lets the user pick a charge slip or one charged item and leaves the answer in public fields for
 * the caller. The caller sets the search fields, calls Form_Load, runs the dialog, then reads
 * Cancel first and CSNumber and Picked after it. Selecting a slip row loads its items into the
 * second grid, whose rows run parallel to m_items. Double-click, Enter and the select button all
 * end in the same two pick methods, which set m_picked before they accept.
 */
#include "corrections/frmlistcharges.h"

#include "platform/core/text.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"

#include <QGridLayout>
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

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Both grids are read-only and select one whole row, so the current row alone identifies what
// would be picked.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headings)
{
    auto* g = new QTableWidget(0, int(headings.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setWordWrap(false);
    return g;
}

// The row must already exist, since the table takes no item outside its row count; callers set the
// count first. The table owns the new items and deletes the ones they replace.
void setRow(QTableWidget* g, int row, const QStringList& cells, const QList<int>& rightAligned = {})
{
    for (int col = 0; col < cells.size(); ++col) {
        auto* it = new QTableWidgetItem(cells.at(col));
        if (rightAligned.contains(col))
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, col, it);
    }
}

} // namespace

frmListCharges::frmListCharges(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmListCharges"));
    setWindowTitle(L("List of Charges"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(L("List of Patient's Charges"), this);
    heading->setObjectName(L("lblHeader_0"));
    layout->addWidget(heading);
    EmbossHeader(this);

    auto* lists = new QHBoxLayout;
    fraSlips = new QGroupBox(L("&1. List of Charges Slips"), this);
    fraSlips->setObjectName(L("fraSlips"));
    auto* sl = new QVBoxLayout(fraSlips);
    sl->addWidget(new QLabel(L("C&harge Slip List"), fraSlips));
    grdCSList = grid(fraSlips, "grdCSList", {L("Charge Slip #")});
    grdCSList->horizontalHeader()->setStretchLastSection(true);
    sl->addWidget(grdCSList);
    lists->addWidget(fraSlips, 1);
    auto* details = new QGroupBox(L("&2. Details"), this);
    details->setObjectName(L("fraDetails"));
    auto* dl = new QVBoxLayout(details);
    grdDetails = grid(details, "grdDetails", {L("Code"), L("Description"), L("Qty Issued"), L("Amount"), L("Dept")});
    // One width in twips for each of the five headings above; a new column needs an entry here and
    // a higher loop limit.
    const int widths[] = {1000, 3500, 1000, 1500, 700};
    for (int col = 0; col < 5; ++col)
        grdDetails->setColumnWidth(col, ui::twips(widths[col]));
    dl->addWidget(grdDetails);
    lists->addWidget(details, 3);
    layout->addLayout(lists, 1);

    auto* info = new QGroupBox(L("&3. Chargeslip Info"), this);
    info->setObjectName(L("fraInfo"));
    auto* il = new QGridLayout(info);
    const auto value = [&](QLabel*& l, const char* name, const char* caption, int row) {
        il->addWidget(new QLabel(QLatin1String(caption), info), row, 0);
        l = new QLabel(info);
        l->setObjectName(QLatin1String(name));
        il->addWidget(l, row, 1);
    };
    value(lblTransDate, "lblTransDate", "Transaction Date", 0);
    value(lblPreparedBy, "lblPreparedBy", "Prepared By", 1);
    value(lblPatientName, "lblPatientName", "Patient Name", 2);
    layout->addWidget(info);

    auto* buttons = new QHBoxLayout;
    txtInvSearch = new QLineEdit(this);
    txtInvSearch->setObjectName(L("txtInvSearch"));
    buttons->addWidget(txtInvSearch);
    buttons->addStretch();
    cmdSelect = new QPushButton(L("&Select"), this);
    cmdSelect->setObjectName(L("cmdSelect"));
    cmdClose = new QPushButton(L("&Close"), this);
    cmdClose->setObjectName(L("cmdClose"));
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    resize(ui::twips(12000), ui::twips(7000));

    // The signal's first argument is the new row, so moving with the arrow keys loads a slip's
    // items just as a mouse click does.
    connect(grdCSList, &QTableWidget::currentCellChanged, this, [this](int row) { grdCSList_Click(row); });
    connect(grdCSList, &QTableWidget::cellDoubleClicked, this, [this](int row) { grdCSList_DblClick(row); });
    connect(grdDetails, &QTableWidget::cellDoubleClicked, this, [this](int row) { grdDetails_DblClick(row); });
    // Picks are made by double-click or Enter; "&Select" picks the item, else the slip.
    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        // The item grid is asked first, so the button picks a whole slip only while no item row is
        // current. In items mode the slip branch is closed.
        if (grdDetails->currentRow() >= 0)
            grdDetails_DblClick(grdDetails->currentRow());
        else if (chargeSlipMode() && grdCSList->currentRow() >= 0)
            grdCSList_DblClick(grdCSList->currentRow());
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // The filters see Enter before the grids do, which is what lets eventFilter turn it into a
    // pick.
    grdCSList->installEventFilter(this);
    grdDetails->installEventFilter(this);
}

// Reads the mode and the search fields, so they must be set before the call. It clears the last
// answer and both lists first, so a failed query leaves no old rows to pick from.
void frmListCharges::Form_Load()
{
    // A pick of an earlier opening never answers this one.
    Cancel = false;
    m_picked = false;
    CSNumber.clear();
    Picked = {};
    m_items.clear();
    grdDetails->setRowCount(0);
    grdCSList->setRowCount(0);
    try {
        fraSlips->setVisible(chargeSlipMode());
        // Items mode has a single slip, given by RefNum: its items are loaded at once and the slip
        // query is never run.
        if (!chargeSlipMode()) {
            loadItems(RefNum);
            grdDetails->setFocus();
            return;
        }
        // The columns are used by position: the slip number, then a date and time, then the text
        // shown as the preparer. The procedure has to keep that order.
        const db::Recordset slips = modMain().Connection->call(L("Laboratory..Lab_Cancel_GetRefNum"), {IdNum.trimmed(), SectionID.trimmed()});
        grdCSList->setRowCount(slips.rowCount());
        for (int row = 0; row < slips.rowCount(); ++row) {
            const db::Row r = slips.row(row);
            setRow(grdCSList, row, {r.text(0)});
            // Date and preparer travel with the slip's cell as user data, so grdCSList_Click can
            // show them without another query.
            grdCSList->item(row, 0)->setData(Qt::UserRole, text::dateTimeText(r.dateTime(slips.columnName(1))));
            grdCSList->item(row, 0)->setData(Qt::UserRole + 1, r.text(2));
            grdCSList->item(row, 0)->setTextAlignment(Qt::AlignCenter);
        }
        // Making the first row current fires currentCellChanged, which loads that slip's items. It
        // must follow the loop, because the handler reads the cell of the row it is given.
        if (slips.rowCount() > 0)
            grdCSList->setCurrentCell(0, 0);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

// Fills the grid in the order of m_items. grdDetails_DblClick uses the grid row as an index into
// that list, so the grid must not be sorted on its own. Quantity and amount, columns 2 and 3, are
// right-aligned.
void frmListCharges::loadItems(const QString& chargeSlip)
{
    m_items = corrections::chargedItems(*modMain().Connection, chargeSlip);
    grdDetails->setRowCount(int(m_items.size()));
    for (int row = 0; row < m_items.size(); ++row) {
        const corrections::ChargedItem& i = m_items.at(row);
        setRow(grdDetails, row, {i.code, i.description, QString::number(i.quantity), i.amount.toDisplay(), i.revenueId}, {2, 3});
    }
}

void frmListCharges::grdCSList_Click(int row)
{
    // The row is -1 when no cell is current, which can happen while Form_Load empties the list.
    if (row < 0 || row >= grdCSList->rowCount())
        return;
    const QTableWidgetItem* it = grdCSList->item(row, 0);
    lblTransDate->setText(it->data(Qt::UserRole).toString());
    lblPreparedBy->setText(it->data(Qt::UserRole + 1).toString());
    try {
        loadItems(it->text());
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

void frmListCharges::grdCSList_DblClick(int row)
{
    if (row < 0 || row >= grdCSList->rowCount())
        return;
    CSNumber = grdCSList->item(row, 0)->text();
    // The item is emptied on purpose: an empty code tells the caller that the whole slip was
    // picked.
    Picked = {};
    m_picked = true;
    accept();
}

// Picks one item. The check against m_items also covers the -1 that stands for no current row.
void frmListCharges::grdDetails_DblClick(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    Picked = m_items.at(row);
    // With a slip list the number comes from its current row, otherwise from RefNum without its
    // outer blanks: " 1001 " gives "1001". Picked gets the same number, so both answers agree.
    CSNumber = chargeSlipMode() && grdCSList->currentRow() >= 0 ? grdCSList->item(grdCSList->currentRow(), 0)->text() : RefNum.trimmed();
    Picked.chargeSlip = CSNumber;
    m_picked = true;
    accept();
}

void frmListCharges::cmdClose_Click() { reject(); }

// A pick closes through accept and does not pass here, so Cancel stays false after it.
void frmListCharges::reject()
{
    if (!m_picked)
        Cancel = true;
    QDialog::reject();
}

bool frmListCharges::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == grdCSList)
                grdCSList_DblClick(grdCSList->currentRow());
            else if (o == grdDetails)
                grdDetails_DblClick(grdDetails->currentRow());
            // Enter is consumed even when no row is current, so it cannot go on to press one of
            // the dialog's buttons.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
