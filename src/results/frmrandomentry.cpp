/*
 * Lists a section's result entries for a typed last name or ID and sends the chosen row to result
 * entry. cmdSearch_Click fetches for the typed text and keeps it in m_searchText; cmdRefresh_Click
 * repeats that search. Both fill the grid through SQLRecordset, whose cells cmdSelect_Click reads
 * back by column number. Form_Activate runs at each showing and again after a result entry, so the
 * list is then read afresh. SectionHeading and UnloadForm are read there and have to be set before
 * the dialog is shown.
 */
#include "results/frmrandomentry.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "results/frmresultentry.h"
#include "results/resultscore.h"
#include "session/modmain.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

frmRandomEntry::frmRandomEntry(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRandomEntry"));
    setWindowTitle(QStringLiteral("Current Result Entries"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        lblResultEntries[i] = new QLabel(QStringLiteral("Result Entries"), this);
        lblResultEntries[i]->setObjectName(QStringLiteral("lblResultEntries_%1").arg(i));
    }
    QFont f = lblResultEntries[0]->font();
    f.setPointSize(14);
    f.setBold(true);
    lblResultEntries[0]->setFont(f);
    lblResultEntries[1]->hide();  // the shadow of the heading
    Label3 = new QLabel(QStringLiteral("Current Result Entries  "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    lblSection = new QLabel(QStringLiteral("<Section>"), this);
    lblSection->setObjectName(QStringLiteral("lblSection"));
    // Angle brackets stay visible as plain text, as in the placeholder; automatic detection could
    // take them for markup.
    lblSection->setTextFormat(Qt::PlainText);
    top->addWidget(lblResultEntries[0]);
    top->addWidget(lblResultEntries[1]);
    top->addStretch();
    top->addWidget(Label3);
    top->addWidget(lblSection);
    layout->addLayout(top);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Last Name / ID No."), this));
    txtLastName = new QLineEdit(this);
    txtLastName->setObjectName(QStringLiteral("txtLastName"));
    search->addWidget(txtLastName, 1);
    cmdSearch = new QPushButton(QStringLiteral("..."), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    search->addWidget(cmdSearch);
    search->addWidget(cmdRefresh);
    layout->addLayout(search);

    grdEntries = new QTableWidget(this);
    grdEntries->setObjectName(QStringLiteral("grdEntries"));
    grdEntries->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    grdEntries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdEntries->verticalHeader()->hide();
    grdEntries->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdEntries->setWordWrap(false);
    grdEntries->setEnabled(false);
    layout->addWidget(grdEntries, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Choose Patient then click Select button or Double click the Patient."), this));
    bottom->addStretch();
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(cmdSelect);
    bottom->addWidget(cmdCancel);
    layout->addLayout(bottom);
    resize(1200, 620);

    // Typed letters come out in capitals; an apostrophe becomes a back-quote.
    connect(txtLastName, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so the position is put back. It emits no
        // textEdited, so the handler does not call itself.
        const int pos = txtLastName->cursorPosition();
        QString fixed = t.toUpper();
        fixed.replace(QLatin1Char('\''), QLatin1Char('`'));
        if (fixed != t) {
            txtLastName->setText(fixed);
            txtLastName->setCursorPosition(pos);
        }
    });
    connect(txtLastName, &QLineEdit::returnPressed, this, [this] {
        if (!txtLastName->text().isEmpty())
            cmdSearch_Click();
    });
    txtLastName->installEventFilter(this);
    grdEntries->installEventFilter(this);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdEntries, &QTableWidget::cellDoubleClicked, this, [this] { cmdSelect_Click(); });
}

// The default button follows the focus: Search while the name box has it, Select while the grid
// has it. Those focus events still go on to the widget. Down and Enter are consumed once handled,
// so the dialog does not act on the same key.
bool frmRandomEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtLastName && event->type() == QEvent::FocusIn) {
        txtLastName->selectAll();
        cmdSearch->setDefault(true);
    } else if (watched == txtLastName && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && grdEntries->isEnabled()) {
            grdEntries->setFocus();
            return true;
        }
    } else if (watched == grdEntries && event->type() == QEvent::FocusIn) {
        cmdSelect->setDefault(true);
    } else if (watched == grdEntries && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRandomEntry::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void frmRandomEntry::Form_Activate()
{
    // Select comes back when the refresh below finds rows. With an empty name box the refresh
    // returns at once, and the button stays disabled until a search succeeds.
    cmdSelect->setEnabled(false);
    lblSection->setText(SectionHeading);
    if (UnloadForm) {
        reject();
        return;
    }
    if (txtLastName->isVisible())
        txtLastName->setFocus();
    cmdRefresh_Click();
}

// QTableWidget::clear drops items and headings but keeps the dimensions, so both counts are zeroed
// as well. With no columns, cmdSelect_Click does nothing.
void frmRandomEntry::clearList()
{
    grdEntries->clear();
    grdEntries->setRowCount(0);
    grdEntries->setColumnCount(0);
}

db::Recordset frmRandomEntry::fetch(const QString& text)
{
    return results::resultEntries(*modMain().Connection, SectionID, modMain().RequestCancellationMode, text);
}

// Replaces the grid's content with the worklist's text cells. The columns must exist before their
// headings can be set. cmdSelect_Click reads two cells without a null test, so rows must reach
// kTypeColumn and kExamCodeColumn.
void frmRandomEntry::SQLRecordset(const db::Recordset& rs)
{
    const results::Grid g = results::worklistGrid(rs);
    clearList();
    grdEntries->setColumnCount(int(g.headings.size()));
    grdEntries->setHorizontalHeaderLabels(g.headings);
    grdEntries->setRowCount(int(g.rows.size()));
    for (int r = 0; r < g.rows.size(); ++r)
        for (int col = 0; col < g.rows[r].size(); ++col)
            grdEntries->setItem(r, col, new QTableWidgetItem(g.rows[r][col]));
    // Widths are laid in three passes, later ones overriding earlier: with 12 columns, 0 to 7 take
    // the list, 10 takes 3000, and 8, 9 and 11 keep 1500.
    for (int col = 0; col < grdEntries->columnCount(); ++col)
        grdEntries->setColumnWidth(col, ui::twips(1500));
    Set_ColWidths({1500, 1500, 1500, 2100, 3000, 1500, 1800, 1500});
    // The examination reads whole.
    if (grdEntries->columnCount() > 10)
        grdEntries->setColumnWidth(10, ui::twips(3000));
    m_rowCount = int(g.rows.size());
    // A row is current from the start, so Select works without a click; after a refresh it is the
    // first row again.
    if (m_rowCount > 0)
        grdEntries->selectRow(0);
}

void frmRandomEntry::Set_ColWidths(const QList<int>& twipWidths)
{
    for (int i = 0; i < twipWidths.size() && i < grdEntries->columnCount(); ++i)
        grdEntries->setColumnWidth(i, ui::twips(twipWidths.at(i)));
}

void frmRandomEntry::cmdSearch_Click()
{
    const QString text = txtLastName->text();
    if (!text.isEmpty()) {
        try {
            const db::Recordset rs = fetch(text);
            // No hit empties and disables the grid, and selects the text of the focused line edit
            // so that typing replaces it. The cast gives null when another kind of widget has the
            // focus.
            if (rs.isEmpty()) {
                clearList();
                ui::message(QStringLiteral("No patient found!"), QStringLiteral("Message"), ui::Icon::Critical, this);
                grdEntries->setEnabled(false);
                if (qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                    qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
            } else {
                SQLRecordset(rs);
                cmdSelect->setEnabled(true);
                grdEntries->setEnabled(true);
            }
        } catch (const db::DbError& e) {
            ui::message(e.description(), QStringLiteral("Message"), ui::Icon::Exclamation, this);
        }
    }
    cmdRefresh->setEnabled(true);
    // Kept also when nothing was found or the query failed, so a refresh can try the same text
    // again. An empty text stops later refreshes.
    m_searchText = text;
    cmdSearch->setDefault(false);
}

// Repeats the last search, not what now stands in the box: after searching DOE, a box changed to
// DO still fetches DOE. An emptied box stops it. Unlike the search, it gives no message when there
// are no hits.
void frmRandomEntry::cmdRefresh_Click()
{
    if (txtLastName->text().isEmpty() || m_searchText.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const db::Recordset rs = fetch(m_searchText);
        if (rs.isEmpty()) {
            clearList();
            grdEntries->setEnabled(false);
        } else {
            SQLRecordset(rs);
            cmdSelect->setEnabled(true);
            grdEntries->setEnabled(true);
        }
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        ui::message(e.description(), QStringLiteral("Message"), ui::Icon::Exclamation, this);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frmRandomEntry::cmdSelect_Click()
{
    const int row = grdEntries->currentRow();
    // currentRow is -1 when nothing is chosen, and a cleared grid has no columns; either way there
    // is nothing to open.
    if (row < 0 || grdEntries->columnCount() <= results::kTypeColumn)
        return;
    const QString requestNum = grdEntries->item(row, results::kTypeColumn)->text();
    const QString examCode = grdEntries->item(row, results::kExamCodeColumn)->text();
    // openFor gets the address of a local string, valid until this method returns, so the pointer
    // must not be kept longer.
    frmResultEntry::openFor(requestNum, false, mode, &examCode);
    Form_Activate();
}

} // namespace lab
