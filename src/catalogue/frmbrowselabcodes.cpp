/*
 * Shows one of five code lists in a grid and passes a chosen or blank entry to the editor window,
 * which is disabled from this dialog's construction to its destruction. The list number comes from
 * shared module state and picks the headings, widths and messages. Showing the dialog loads the
 * grid, and a delete reloads it. Add and Edit fill the editor's boxes, close the dialog and then
 * set the editor's new-entry flag; they serve lists 1 to 3, while Delete takes all five.
 */
#include "catalogue/frmbrowselabcodes.h"
#include "catalogue/codelists.h"
#include "catalogue/frmlabcodes.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// Describes the grid of one list. The column count includes hidden column 0, headings holds one
// piece for each visible column, and widths are in twips, with 0 meaning hidden.
struct ListLayout {
    const char* headings;
    int columns;
    std::initializer_list<int> widths;
    const char* empty;
};

// List numbers start at 1 and the table at 0, so list 3 reads layouts[2]. Other numbers, including
// the 0 that list() gives for text that isn't a number, return null, and the callers stop there.
const ListLayout* layoutOf(int list)
{
    static const ListLayout layouts[] = {
        {"OVA ID?OVA?CLASS?Status?", 5, {0, 650, 2300, 600, 600}, "The OVA build field has no data."},
        {"CODE?DESCRIPTION?STATUS?", 4, {0, 650, 2650, 700}, "The Antibiotics build field has no data."},
        {"CODE?DESCRIPTION?Status?", 4, {0, 650, 2750, 700}, "The Amoeba build field has no data."},
        {"CODE?DESCRIPTION?CLASS?Status?", 5, {0, 650, 2750, 700, 700}, "The Specimen build field has no data."},
        {"CODE?DESCRIPTION?HEAD?GROUPACCESS", 5, {0, 650, 2500, 2200, 800}, "The LAB-SECTION build field has no data."},
    };
    return list >= 1 && list <= 5 ? &layouts[list - 1] : nullptr;
}

QString employeeCode() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }
} // namespace

frmBrowseLabCodes::frmBrowseLabCodes(frmLABCodes* editor, QWidget* parent) : QDialog(parent), m_editor(editor)
{
    setObjectName(L("frmBrowseLabCodes"));
    setWindowTitle(L("Browse Codes"));
    auto* top = new QVBoxLayout(this);
    gridLab = new QTableWidget(this);
    gridLab->setObjectName(L("gridLab"));
    gridLab->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLab->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLab->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLab->verticalHeader()->hide();
    gridLab->verticalHeader()->setDefaultSectionSize(22);
    top->addWidget(gridLab, 1);
    auto* buttons = new QHBoxLayout;
    cmdAdd = new QPushButton(L("&ADD"), this);
    cmdEdit = new QPushButton(L("&EDIT"), this);
    cmdDelete = new QPushButton(L("&DELETE"), this);
    cmdCancel = new QPushButton(L("&CANCEL"), this);
    cmdAdd->setObjectName(L("cmdAdd"));
    cmdEdit->setObjectName(L("cmdEdit"));
    cmdDelete->setObjectName(L("cmdDelete"));
    cmdCancel->setObjectName(L("cmdCancel"));
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBrowseLabCodes::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBrowseLabCodes::cmdEdit_Click);
    // The slot takes no arguments, so the clicked row and column are dropped; the click has
    // already made that row current, and cell() reads the current row.
    connect(gridLab, &QTableWidget::cellDoubleClicked, this, &frmBrowseLabCodes::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBrowseLabCodes::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(ui::twips(6000), ui::twips(5000));
    // The editor isn't owned and may be null. The destructor enables it again, so it must outlive
    // this dialog.
    if (m_editor)
        m_editor->setEnabled(false);
}

frmBrowseLabCodes::~frmBrowseLabCodes()
{
    if (m_editor)
        m_editor->setEnabled(true);
}

int frmBrowseLabCodes::list() const { return modMain().CodeListType.trimmed().toInt(); }

// Reads from the current row, and gives an empty string when no row is current or the cell has no
// item.
QString frmBrowseLabCodes::cell(int column) const
{
    const int row = gridLab->currentRow();
    const auto* i = row >= 0 ? gridLab->item(row, column) : nullptr;
    return i ? i->text() : QString();
}

// Loading here and not in the constructor lets CodeListType be set at any time before the dialog
// is shown.
void frmBrowseLabCodes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Show_Details(list());
}

void frmBrowseLabCodes::Show_Details(int list)
{
    const ListLayout* layout = layoutOf(list);
    if (!layout)
        return;
    db::Recordset rs;
    try {
        rs = ListLabCodes(*modMain().Connection, list);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
        return;
    }
    if (rs.isEmpty()) {
        ui::message(L(layout->empty), L("Notification"), ui::Icon::None, this);
        cmdEdit->setEnabled(false);
        return;
    }
    gridLab->clear();
    // The record's fields start at grid column 1, so one column more is needed: three fields take
    // four columns, which is also what list 2 lays out.
    gridLab->setColumnCount(qMax(layout->columns, rs.columnCount() + 1));
    gridLab->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c)
            gridLab->setItem(r, c + 1, new QTableWidgetItem(rs.row(r).text(c)));
    // Each piece up to a "?" heads the next column from column 1 on.
    const QString headings = L(layout->headings);
    QStringList labels{QString()};
    int from = 0;
    // In "CODE?DESCRIPTION?STATUS?" the first "?" is at 4, which gives CODE and from = 5; the next
    // is at 16, which gives DESCRIPTION and from = 17.
    for (int c = 1; c < layout->columns; ++c) {
        const int q = headings.indexOf(QLatin1Char('?'), from);
        labels << (q < 0 ? QString() : headings.mid(from, q - from));
        from = q < 0 ? headings.size() : q + 1;
    }
    gridLab->setHorizontalHeaderLabels(labels);
    int c = 0;
    for (int w : layout->widths) {
        gridLab->setColumnWidth(c, ui::twips(w));
        gridLab->setColumnHidden(c, w == 0);
        ++c;
    }
    cmdEdit->setEnabled(true);
    // Column 0 is hidden, so the current cell goes to column 1. Edit and Delete then have a row to
    // act on before the user clicks one.
    gridLab->setCurrentCell(0, 1);
    gridLab->selectRow(0);
    gridLab->scrollToTop();
}

// Mode 1 blanks the editor's boxes for a new entry; any other mode copies the grid's current row
// into them in capitals. Lists 4 and 5 have no boxes here and are ignored.
void frmBrowseLabCodes::FillEntry(int list, int mode)
{
    if (!m_editor || list < 1 || list > 3)
        return;
    const int tab = list - 1;
    if (list == 1)
        m_editor->tabLABCodes->setCurrentIndex(0);
    QRadioButton* active = m_editor->statusOption(tab, 0);
    QRadioButton* inactive = m_editor->statusOption(tab, 1);
    if (mode == 1) {
        m_editor->codeBox(tab)->clear();
        m_editor->descriptionBox(tab)->clear();
        if (list == 1)
            m_editor->txtOva[2]->clear();
        // An exclusive group won't let its checked button be unchecked, so the rule is lifted
        // while both are cleared and then put back.
        active->group()->setExclusive(false);
        active->setChecked(false);
        inactive->setChecked(false);
        active->group()->setExclusive(true);
        return;
    }
    m_editor->codeBox(tab)->setText(cell(1).toUpper());
    m_editor->descriptionBox(tab)->setText(cell(2).toUpper());
    if (list == 1)
        m_editor->txtOva[2]->setText(cell(3).toUpper());
    // List 1 has a class in column 3, which moves its status to column 4. Any status but A, a
    // blank included, selects the inactive option.
    const QString status = (list == 1 ? cell(4) : cell(3)).trimmed().toUpper();
    if (status == QLatin1String("A"))
        active->setChecked(true);
    else
        inactive->setChecked(true);
}

void frmBrowseLabCodes::cmdAdd_Click()
{
    const int l = list();
    FillEntry(l, 1);
    close();
    if (l < 1 || l > 3 || !m_editor)
        return;
    const int tab = l - 1;
    try {
        // The code shown is the one free now; the save takes the next free
        // code at its own moment.
        m_editor->codeBox(tab)->setText(NextLabCode(*modMain().Connection, l));
    } catch (const db::DbError& e) {
        // This dialog is closed by now, so the message belongs to the editor. Adding then goes on
        // with the code box left empty by FillEntry.
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, m_editor);
    }
    m_editor->codeBox(tab)->setEnabled(false);
    m_editor->NewEntry[tab] = true;
    m_editor->descriptionBox(tab)->setFocus();
}

void frmBrowseLabCodes::cmdEdit_Click()
{
    const int l = list();
    FillEntry(l, 2);
    close();
    if (l < 1 || l > 3 || !m_editor)
        return;
    const int tab = l - 1;
    m_editor->codeBox(tab)->setEnabled(false);
    m_editor->NewEntry[tab] = false;
    m_editor->descriptionBox(tab)->setFocus();
}

void frmBrowseLabCodes::cmdDelete_Click()
{
    const int l = list();
    const QString code = cell(1);
    if (code.trimmed().isEmpty() || !layoutOf(l))
        return;
    if (!ui::ask(L("Are you sure you want to delete this item?"), L("Delete"), true, this))
        return;
    try {
        DeleteLabCode(*modMain().Connection, l, code, employeeCode());
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
        return;
    }
    // Reloading puts the selection back on the first row. A failed delete returns earlier and
    // leaves the grid as it was.
    Show_Details(l);
}

} // namespace lab
