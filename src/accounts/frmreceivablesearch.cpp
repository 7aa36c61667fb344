/*
 * Searches billed patients by text, shows them in a grid and keeps the one picked for the caller.
 * Showing the dialog runs Form_Load, which puts the caller's captions and text into the widgets
 * and starts SearchBilledPatients. That search stores its result in m_rows and fills the grid from
 * it, and SelectPatient later goes back to m_rows by row number. Grid and m_rows must therefore
 * stay in the same order. The caller's setters have to run before the dialog is shown, and
 * Patient() is meaningful only when Valid is true.
 */
#include "accounts/frmreceivablesearch.h"
#include "lookup/lookupwindows.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
constexpr int kColumns = 24;
// The headings of result columns 1 to 8; the rest are hidden.
const char* const kHeadings[] = {"Hosp. #", "Adm. #", "Last Name", "First Name", "Middle Name", "Room #", "Adm. Date", "Dcr. Date"};
// Widths in twips of columns 0 to 7, wide enough for their headings.
const int kWidths[] = {200, 1000, 1300, 2000, 2000, 1600, 800, 1300};
} // namespace

frmReceivableSearch::frmReceivableSearch(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReceivableSearch"));
    lblLabel_0 = new QLabel(this);
    lblLabel_0->setObjectName(QStringLiteral("lblLabel_0"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    // Upper-cases the key code only within the Unicode range; negative values and those from
    // 0x110000 up pass through unchanged.
    installKeyRule(txtSearch, [](int k) { return k >= 0 && k < 0x110000 ? int(QChar::toUpper(char32_t(k))) : k; });
    txtSearch->installEventFilter(this);
    cmbSearch = new QComboBox(this);
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    chkCurrent = new QCheckBox(this);
    chkCurrent->setObjectName(QStringLiteral("chkCurrent"));
    grdTable = new QTableWidget(this);
    grdTable->setObjectName(QStringLiteral("grdTable"));
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->verticalHeader()->hide();
    grdTable->installEventFilter(this);
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(lblLabel_0);
    top->addWidget(txtSearch, 1);
    top->addWidget(cmbSearch);
    top->addWidget(chkCurrent);
    layout->addLayout(top);
    layout->addWidget(grdTable, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdSelect);
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);
    resize(ui::twips(11500), 460);

    // SelectPatient counts rows from 1. With no current row this passes -1 + 1 = 0, which it turns
    // down.
    connect(cmdSelect, &QPushButton::clicked, this, [this] { SelectPatient(grdTable->currentRow() + 1); });
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { SelectPatient(row + 1); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmReceivableSearch::showEvent(QShowEvent* e)
{
    Form_Load();
    QDialog::showEvent(e);
    // Focus is set after the load, so the user starts in the search box even though the first
    // patient found is already current in the grid.
    txtSearch->setFocus();
}

void frmReceivableSearch::Form_Load()
{
    // Drops the result of an earlier showing. m_patient is not cleared, so Valid alone says
    // whether it belongs to this one.
    Valid = false;
    cmbSearch->clear();
    cmbSearch->addItems({QStringLiteral("Last Name"), QStringLiteral("Admission #")});
    cmbSearch->setCurrentIndex(0);
    setWindowTitle(m_listCaption);
    lblLabel_0->setText(QStringLiteral("    ") + m_listCaption);
    chkCurrent->setVisible(!m_currentCaption.isEmpty());
    chkCurrent->setText(m_currentCaption);
    // The search below reads its text from this box, so the box must be filled first.
    txtSearch->setText(m_patientRecord);
    SearchBilledPatients();
}

void frmReceivableSearch::SearchBilledPatients()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_rows = accounts::searchBilledPatients(*modMain().Connection, txtSearch->text());
    } catch (const db::DbError& e) {
        // Emptied so that SelectPatient can't pick from the previous result after a failed search.
        m_rows = db::Recordset();
        // Restored before the message, so the user doesn't answer it under a wait cursor.
        QApplication::restoreOverrideCursor();
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        FormatGrid();
        return;
    }
    grdTable->setUpdatesEnabled(false);
    FormatGrid();
    // An empty result leaves one blank row. Choosing it does nothing, since SelectPatient checks
    // against m_rows, which has no rows.
    if (m_rows.isEmpty())
        grdTable->setRowCount(1);
    else
        lookup::fillGrid(grdTable, m_rows, 1);
    grdTable->setUpdatesEnabled(true);
    // FormatGrid has just disabled the button, so it has to be enabled again here once there are
    // patients.
    cmdSelect->setEnabled(!m_rows.isEmpty());
    if (!m_rows.isEmpty())
        grdTable->setCurrentCell(0, 1);
    QApplication::restoreOverrideCursor();
}

// Brings the grid back to one blank row with Select disabled, which is also how it stays after a
// failed search. clear() removes the header items too, so the headings are set anew each time.
void frmReceivableSearch::FormatGrid()
{
    grdTable->clear();
    grdTable->setColumnCount(kColumns);
    grdTable->setRowCount(1);
    QStringList headings{QString()};
    for (const char* h : kHeadings)
        headings << QLatin1String(h);
    // One blank heading and the eight named ones make 9, so 15 more blanks fill up the 24 columns.
    while (headings.size() < kColumns)
        headings << QString();
    grdTable->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < kColumns; ++c) {
        grdTable->setColumnHidden(c, c > 7);
        // kWidths has eight entries, so a column above 7 must not index it.
        if (c <= 7)
            grdTable->setColumnWidth(c, ui::twips(kWidths[c]));
    }
    cmdSelect->setEnabled(false);
}

void frmReceivableSearch::SelectPatient(int row)
{
    // Row 1 is record 0. With three records, rows 1 to 3 are taken and 0 or 4 is ignored.
    if (row < 1 || row > m_rows.rowCount())
        return;
    try {
        m_patient = accounts::billedPatientFromRow(*modMain().Connection, m_rows, row - 1);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        // The dialog stays open with Valid still false, so the user can try again or pick someone
        // else.
        return;
    }
    Valid = true;
    accept();
}

bool frmReceivableSearch::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtSearch && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            SearchBilledPatients();
            // Swallowed so that Enter only searches and doesn't go on to press one of the dialog's
            // auto-default buttons.
            return true;
        }
        // Down moves into the grid at its first row. The key is consumed even when the grid is not
        // visible.
        if (k->key() == Qt::Key_Down) {
            if (grdTable->isVisible()) {
                grdTable->setCurrentCell(0, 1);
                grdTable->setFocus();
            }
            return true;
        }
    }
    if (o == grdTable && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            SelectPatient(grdTable->currentRow() + 1);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
