/*
 * Lists a master table of codes in a grid and lets the user add or change one row at a time in a
 * frame below it. A CodeListKind names the list procedure and says whether a disc potency exists.
 * m_state decides whether the frame follows the grid or holds typed values, and m_editFlag tells
 * the save whether the row is new. Data goes through ListRows into the grid, through
 * grdFormats_Click into the fields, and through cmdSave_Click to the database.
 */
#include "mastertables/frmbuildcodelist.h"
#include "mastertables/gridfill.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

using namespace mastertables;

// Builds the widgets but loads nothing: the derived constructors call Form_Load once this one has
// finished. The kind is kept by reference, so the object passed in must outlive the window.
frmBuildCodeList::frmBuildCodeList(const CodeListKind& kind, const QString& objectName, const QString& header,
                                   const QString& duplicateText, const QString& duplicateTitle, QWidget* parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_duplicateText(duplicateText)
    , m_duplicateTitle(duplicateTitle)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Antiobiotics"));
    auto* layout = new QVBoxLayout(this);
    lblHeader = new QLabel(header, this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont f = lblHeader->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblHeader->setFont(f);
    layout->addWidget(lblHeader);

    grdFormats = new QTableWidget(0, 6, this);
    grdFormats->setObjectName(QStringLiteral("grdFormats"));
    grdFormats->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFormats->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFormats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFormats->verticalHeader()->hide();
    layout->addWidget(grdFormats, 1);
    // Both signals are needed: currentCellChanged follows the arrow keys, while cellClicked also
    // answers a click on the row that is already current, which brings its values back after a
    // refused save.
    connect(grdFormats, &QTableWidget::cellClicked, this, [this](int, int) { grdFormats_Click(); });
    connect(grdFormats, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { grdFormats_Click(); });
    connect(grdFormats, &QTableWidget::cellDoubleClicked, this, [this](int, int) { grdFormats_DblClick(); });

    fraInfo = new QGroupBox(this);
    fraInfo->setObjectName(QStringLiteral("fraInfo"));
    auto* g = new QGridLayout(fraInfo);
    txtCode = new QLineEdit(fraInfo);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtCode->setReadOnly(true);
    txtDescription = new QLineEdit(fraInfo);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->installEventFilter(this);
    chkStatus = new QCheckBox(QStringLiteral("Active"), fraInfo);
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    chkPositive = new QCheckBox(QStringLiteral("Gram Positive Antibiotics"), fraInfo);
    chkPositive->setObjectName(QStringLiteral("chkPositive"));
    chkNegative = new QCheckBox(QStringLiteral("Gram Negative Antibiotics"), fraInfo);
    chkNegative->setObjectName(QStringLiteral("chkNegative"));
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("Code"), fraInfo), row, 0);
    g->addWidget(txtCode, row++, 1);
    g->addWidget(new QLabel(QStringLiteral("Description"), fraInfo), row, 0);
    g->addWidget(txtDescription, row++, 1, 1, 2);
    // The row counter moves on only when the potency box exists, so the check boxes close up:
    // Active lands on layout row 3 with a potency and on row 2 without.
    if (kind.hasPotency) {
        txtDiscPotency = new QLineEdit(fraInfo);
        txtDiscPotency->setObjectName(QStringLiteral("txtDiscPotency"));
        g->addWidget(new QLabel(QStringLiteral("Disk Potency"), fraInfo), row, 0);
        g->addWidget(txtDiscPotency, row++, 1);
    }
    g->addWidget(chkStatus, row, 1);
    g->addWidget(chkPositive, row + 1, 1);
    g->addWidget(chkNegative, row + 1, 2);
    layout->addWidget(fraInfo);
    fraInfo->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton* b : {cmdAdd, cmdSave, cmdEdit, cmdExit}) {
        // Push buttons in a QDialog are auto-default, so Enter in a text field would press one of
        // them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBuildCodeList::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildCodeList::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildCodeList::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmBuildCodeList::cmdExit_Click);
    // The disc potency box is made after the options but stands above them:
    // Tab (and Enter in the description) goes down the frame as it reads.
    ui::tabInReadingOrder(this);
    resize(ui::twips(9000), ui::twips(7000));
}

void frmBuildCodeList::Form_Load()
{
    FormatGrid();
    grdFormats_Click();
}

// Fills the grid, then sizes its six columns; a width of 0 hides the column. Without a potency the
// widths are 600, 5000, 1000, 0, 0, 0, so the last three are hidden, yet grdFormats_Click still
// reads the gram flags from them.
void frmBuildCodeList::FormatGrid()
{
    ListRows();
    grdFormats->setColumnCount(6);
    const int potency = m_kind.hasPotency ? 1500 : 0;
    const int widths[] = {600, 5000, 1000, potency, 0, 0};
    for (int i = 0; i < 6; ++i) {
        grdFormats->setColumnWidth(i, ui::twips(widths[i]));
        grdFormats->setColumnHidden(i, widths[i] == 0);
    }
}

// Reads the table again and goes back to browsing. An empty result leaves the grid as it was, and
// a database error returns before setBrowsing, so the mode stays unchanged.
void frmBuildCodeList::ListRows()
{
    try {
        const db::Recordset rs = modMain().Connection->call(m_kind.listProcedure);
        if (!rs.isEmpty()) {
            // Filling the grid and moving the current cell would emit currentCellChanged and run
            // grdFormats_Click; with signals blocked, refreshing the fields is left to the caller.
            QSignalBlocker block(grdFormats);
            // The same row number stays current, clamped to the new length: with row 7 current and
            // 5 rows returned, min(7, 4) gives row 4. No current row (-1) becomes row 0.
            const int current = std::max(0, grdFormats->currentRow());
            fillGrid(grdFormats, rs);
            grdFormats->setCurrentCell(std::min(current, grdFormats->rowCount() - 1), 0);
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    setBrowsing();
}

void frmBuildCodeList::setBrowsing()
{
    m_state = State::Browsing;
    cmdSave->setEnabled(false);
    cmdSave->hide();
    cmdEdit->setEnabled(true);
    cmdAdd->show();
    fraInfo->setEnabled(false);
    // The keys were in the frame just closed: they go to the list, so that
    // what is typed next (a mnemonic, an arrow) has a place to act.
    if (!focusWidget())
        grdFormats->setFocus(Qt::OtherFocusReason);
}

void frmBuildCodeList::grdFormats_Click()
{
    // While adding or editing the typed values stay; the list only shows.
    if (m_state != State::Browsing)
        return;
    m_showsRefused = false;
    const int row = grdFormats->currentRow();
    // The gram flags come after the optional potency column: columns 4 and 5 with a potency, 3 and
    // 4 without.
    const int flags = m_kind.hasPotency ? 4 : 3;
    txtCode->setText(cellText(grdFormats, row, 0));
    txtDescription->setText(cellText(grdFormats, row, 1));
    chkStatus->setChecked(cellText(grdFormats, row, 2) == QLatin1String("A"));
    if (txtDiscPotency)
        txtDiscPotency->setText(cellText(grdFormats, row, 3));
    chkPositive->setChecked(cellText(grdFormats, row, flags) == QLatin1String("1"));
    chkNegative->setChecked(cellText(grdFormats, row, flags + 1) == QLatin1String("1"));
}

void frmBuildCodeList::grdFormats_DblClick()
{
    if (m_state == State::Browsing)
        cmdEdit_Click();
}

void frmBuildCodeList::cmdAdd_Click()
{
    m_showsRefused = false;
    m_editFlag = false;
    // From here on, moving through the grid no longer overwrites the fields, and m_editFlag being
    // false makes cmdSave_Click pass the row as new.
    m_state = State::Adding;
    cmdSave->show();
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdAdd->hide();
    ClearEntry();
    NewCode();
    txtDescription->setFocus();
}

void frmBuildCodeList::ClearEntry()
{
    txtCode->clear();
    txtDescription->clear();
    chkStatus->setChecked(true);
    // The frame must be enabled before cmdAdd_Click focuses the description, as a disabled widget
    // cannot take the focus.
    fraInfo->setEnabled(true);
}

void frmBuildCodeList::NewCode()
{
    // A proposal only: the save draws the code again inside its transaction.
    try {
        txtCode->setText(nextCode(*modMain().Connection, m_kind));
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

void frmBuildCodeList::cmdEdit_Click()
{
    // Only a row of the list is changed: the fields may still show a new
    // row whose save was refused, and saving that as a change would store
    // the refused name under its proposed code, over whatever row holds
    // that code now.
    if (txtCode->text().trimmed().isEmpty() || m_showsRefused) {
        ui::message(QStringLiteral("Choose a row of the list first."), windowTitle(), ui::Icon::Information, this);
        return;
    }
    m_editFlag = true;
    m_state = State::Editing;
    cmdSave->setEnabled(true);
    cmdSave->show();
    cmdEdit->setEnabled(false);
    cmdAdd->hide();
    fraInfo->setEnabled(true);
    txtDescription->setFocus();
}

// Makes the row with exactly this code current. While browsing, a change of row emits
// currentCellChanged, and grdFormats_Click then fills the fields; an unknown code leaves the
// selection alone.
void frmBuildCodeList::selectCode(const QString& code)
{
    for (int i = 0; i < grdFormats->rowCount(); ++i)
        if (cellText(grdFormats, i, 0) == code) {
            grdFormats->setCurrentCell(i, 0);
            grdFormats->selectRow(i);
        }
}

// Gathers the fields, saves them and acts on the result. A database error or NoRow leaves the
// frame open with the typed values; Duplicate and success both read the list again, which ends the
// entry once the query succeeds.
void frmBuildCodeList::cmdSave_Click()
{
    CodeListValues v;
    v.code = txtCode->text();
    v.description = txtDescription->text();
    v.discPotency = txtDiscPotency ? txtDiscPotency->text() : QString();
    v.active = chkStatus->isChecked();
    v.gramPositive = chkPositive->isChecked();
    v.gramNegative = chkNegative->isChecked();
    const QString employee = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    QString saved;
    CodeListSaveResult result;
    try {
        result = saveCodeListRow(*modMain().Connection, m_kind, v, !m_editFlag, employee, &saved);
    } catch (const db::DbError& e) {
        ui::message(QStringLiteral("Data was not saved! Error: [") + e.description() + QLatin1Char(']'),
                    QStringLiteral("Save_Entries of Result Entry Class"), ui::Icon::Critical, this);
        return;
    }
    if (result == CodeListSaveResult::Duplicate) {
        ui::message(m_duplicateText, m_duplicateTitle, ui::Icon::Critical, this);
        // Read the list again and browse, the refused values still shown:
        // the user sees the name that is there already beside what was
        // typed, and Add starts the next one from empty fields.
        ListRows();
        // Set after ListRows has gone back to browsing; cmdEdit_Click then refuses until
        // grdFormats_Click fills the fields from a listed row again.
        m_showsRefused = true;
        return;
    }
    if (result == CodeListSaveResult::NoRow) {
        ui::message(QStringLiteral("Choose a row of the list first."), windowTitle(), ui::Icon::Information, this);
        return;
    }
    ui::message(QStringLiteral("Data successfully saved!"), QStringLiteral("Data Saved"), ui::Icon::Information, this);
    // The stored code can differ from the proposal. It is written here because selectCode causes
    // no currentCellChanged when the row is already current, and the fields are then not refilled.
    txtCode->setText(saved);
    ListRows();
    selectCode(saved);
}

void frmBuildCodeList::cmdExit_Click()
{
    close();
}

void frmBuildCodeList::showEvent(QShowEvent* e)
{
    // Each opening starts browsing on the current row with the detail frame
    // shut, whatever Add or Edit was left unsaved when it last closed.
    if (!e->spontaneous()) {
        m_editFlag = false;
        setBrowsing();
        grdFormats_Click();
    }
    QDialog::showEvent(e);
}

bool frmBuildCodeList::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtDescription && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Both Enter keys move to the next widget in the tab order; returning true keeps the
            // key from reaching the line edit or the dialog.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

frmBuildAntibiotic::frmBuildAntibiotic(QWidget* parent)
    : frmBuildCodeList(antibioticList(), QStringLiteral("frmBuildAntibiotic"), QStringLiteral("Build Laboratory Antiobiotics"),
                       QStringLiteral("Antibiotic already exists.  Please double check items on the list. "), QStringLiteral("Antibiotic Exists"),
                       parent)
{
    Form_Load();
}

frmBuildBacteria::frmBuildBacteria(QWidget* parent)
    : frmBuildCodeList(bacteriaList(), QStringLiteral("frmBuildBacteria"), QStringLiteral("Build Laboratory Bateria"),
                       QStringLiteral("Bacteria already exists.  Please double check items on the list. "), QStringLiteral("Bacteria Exists"),
                       parent)
{
    Form_Load();
}

} // namespace lab
