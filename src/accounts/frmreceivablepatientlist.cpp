/*
 * Shows a modal picker that lists patients matching a typed text and copies the chosen row's
 * numbers into public fields for the caller. Each opening resets those fields in Form_Load and
 * then fills the table through PatientList, the one place that queries. Typing, Enter and the
 * search button all lead to PatientList as well. A pick ends in cmdOK_Click, and the other ways
 * out end in cmdCancel_Click, so isCancel tells the caller which it was. The event filter carries
 * the keyboard between the search box and the list, counting Up presses in m_upPresses.
 */
#include "accounts/frmreceivablepatientlist.h"
#include "accounts/assessinfo.h"
#include "accounts/patientfinder.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// Widths are kept in twips, as the list's layout was drawn.
int px(int twips) { return twips / 15; }

const QStringList kHeadings{L("Admission No."), L("Hospital No."), L("Last Name"), L("First Name"), L("Middle Name")};

} // namespace

// cmdAddWalkIn stays null when withAddWalkIn is false, so code that touches that button must test
// it first, as Form_Load does.
frmReceivablePatientList::frmReceivablePatientList(bool withAddWalkIn, QWidget* parent) : QDialog(parent)
{
    setObjectName(withAddWalkIn ? L("frmReceivablePatientList") : L("frmPatientListNew"));
    setWindowTitle(withAddWalkIn ? L("Patient Listing") : L("Form2"));
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);

    auto* find = new QGroupBox(L("&1. Type first few letters of first name."), this);
    auto* f = new QHBoxLayout(find);
    txtSearch = new QLineEdit(find);
    txtSearch->setObjectName(L("txtSearch"));
    txtSearch->setMaxLength(20);
    // Turns the typed character into upper case, for example 'a' (97) into 'A' (65).
    installKeyRule(txtSearch, [](int k) { return int(QChar(k).toUpper().unicode()); });
    txtSearch->installEventFilter(this);
    ui::selectAllOnFocus(txtSearch);
    cmdSearch = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), find);
    cmdSearch->setObjectName(L("cmdSearch"));
    cmdSearch->setToolTip(L("Find Name"));
    chkAuto = new QCheckBox(L("&Auto search"), find);
    chkAuto->setObjectName(L("chkAuto"));
    f->addWidget(txtSearch, 1);
    f->addWidget(cmdSearch);
    f->addWidget(chkAuto);
    layout->addWidget(find);

    auto* pick = new QGroupBox(L("&2. Select patient then click OK button."), this);
    auto* p = new QVBoxLayout(pick);
    flexMSHList = new QTableWidget(pick);
    flexMSHList->setObjectName(L("flexMSHList"));
    flexMSHList->setSelectionBehavior(QAbstractItemView::SelectRows);
    flexMSHList->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSHList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexMSHList->verticalHeader()->hide();
    flexMSHList->installEventFilter(this);
    p->addWidget(flexMSHList);
    layout->addWidget(pick, 1);

    auto* buttons = new QHBoxLayout;
    if (withAddWalkIn) {
        cmdAddWalkIn = new QPushButton(L("Add Walkin"), this);
        cmdAddWalkIn->setObjectName(L("cmdAddWalkIn"));
        buttons->addWidget(cmdAddWalkIn);
        // Leaves by the cancel path: isCancel is true and both numbers stay empty as Form_Load
        // left them.
        connect(cmdAddWalkIn, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    }
    buttons->addStretch();
    cmdOK = new QPushButton(L("&OK"), this);
    cmdOK->setObjectName(L("cmdOK"));
    cmdOK->setToolTip(L("Ok"));
    cmdCancel = new QPushButton(L("E&xit"), this);
    cmdCancel->setObjectName(L("cmdCancel"));
    cmdCancel->setToolTip(L("Close Window"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press OK or Exit while
    // the user is still searching.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // With auto search on, each change of text already lists, so the button has nothing to add.
    connect(chkAuto, &QCheckBox::toggled, this, [this](bool on) { cmdSearch->setEnabled(!on); });
    // textChanged also fires for setText, not only for typing. Form_Load relies on this to list
    // with SearchString.
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (chkAuto->isChecked())
            PatientList(t, ListOption);
    });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { PatientList(txtSearch->text(), ListOption); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { PatientList(txtSearch->text(), ListOption); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(flexMSHList, &QTableWidget::cellDoubleClicked, this, [this] { cmdOK_Click(); });
    // Moving sideways within the first row (0 to 0) keeps the count of Up presses. Any other move,
    // such as arriving from row 1, starts it again at 0.
    connect(flexMSHList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != 0 || previous != 0)
            m_upPresses = 0;
        Emphasize(true);
    });
}

frmPatientListNew::frmPatientListNew(QWidget* parent) : frmReceivablePatientList(false, parent) {}

void frmReceivablePatientList::showEvent(QShowEvent* e)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. It must not reload, or the user would lose the list.
    QDialog::showEvent(e);
    // Every opening starts without a pick.
    if (!e->spontaneous())
        Form_Load();
}

void frmReceivablePatientList::Form_Load()
{
    HospNumber.clear();
    Idnumber.clear();
    // Stays true until cmdOK_Click clears it, so closing without a pick reads as a cancel.
    isCancel = true;
    if (cmdAddWalkIn)
        cmdAddWalkIn->setEnabled(ListOption == 1);
    // Must come before the text is set below, because the textChanged handler lists only while
    // this box is checked.
    chkAuto->setChecked(true);
    if (SearchString.isEmpty())
        PatientList(txtSearch->text(), ListOption);
    else
        txtSearch->setText(SearchString);  // auto search lists with it
}

// Runs the look-up and refills the table. A database error is caught here and shown as a message,
// so the code after it still runs and turns painting and the normal cursor back on.
void frmReceivablePatientList::PatientList(const QString& text, int listOption)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    flexMSHList->setUpdatesEnabled(false);
    std::optional<db::Recordset> rs;
    try {
        rs = AssessInfo().PatientList(listOption, clsAssessInfo::ListForm, text);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
    // After a failed look-up rs holds no value, and an empty Recordset is shown under the same
    // headings.
    accounts::showRows(flexMSHList, rs ? *rs : db::Recordset(), kHeadings);
    formatGrid();
    flexMSHList->setUpdatesEnabled(true);
    Emphasize(true);
    QApplication::restoreOverrideCursor();
}

void frmReceivablePatientList::formatGrid()
{
    // A sixth of the table's width, taken through twips and back to pixels. A table 900 wide gives
    // 2250 twips, so w is 150; w + px(100) is then 156, as px drops the fraction.
    const int w = px(qRound(flexMSHList->width() * 15 / 6.0));
    const int widths[] = {w, w, w + px(100), w + px(100), w + px(100), w, w + px(1000)};
    // The second limit keeps c inside the seven widths; further columns keep the width they have.
    for (int c = 0; c < flexMSHList->columnCount() && c < 7; ++c)
        flexMSHList->setColumnWidth(c, widths[c]);
    for (int c = 0; c < flexMSHList->columnCount(); ++c)
        if (QTableWidgetItem* h = flexMSHList->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Recolours the selected row through the palette and leaves the selection itself alone: tooltip
// colour while the list is in use, window colour when focus has gone. The colours are read from
// the application's palette, so repeated calls don't build on each other.
void frmReceivablePatientList::Emphasize(bool on)
{
    if (flexMSHList->rowCount() == 0)
        return;
    QPalette p = flexMSHList->palette();
    p.setColor(QPalette::Highlight, on ? QApplication::palette().color(QPalette::ToolTipBase) : QApplication::palette().color(QPalette::Window));
    p.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::WindowText));
    flexMSHList->setPalette(p);
}

void frmReceivablePatientList::cmdOK_Click()
{
    const int row = flexMSHList->currentRow();
    // An empty list picks nothing.
    if (row < 0 || row >= flexMSHList->rowCount())
        return;
    // A cell without an item reads as empty text instead of dereferencing null.
    const auto cell = [&](int c) { return flexMSHList->item(row, c) ? flexMSHList->item(row, c)->text() : QString(); };
    isCancel = false;
    HospNumber = cell(1);
    // A row with "CASH" and "H100" sets both fields to "H100"; a row with "A55" and "H100" gives
    // Idnumber "A55" and HospNumber "H100".
    Idnumber = cell(0) == L("CASH") ? cell(1) : cell(0);
    accept();
}

void frmReceivablePatientList::cmdCancel_Click()
{
    isCancel = true;
    // Calls done() and not reject(), because reject() is overridden to call this method and would
    // recurse without end.
    done(QDialog::Rejected);
}

// Returning true swallows the key, so neither the widget nor the dialog acts on it again.
bool frmReceivablePatientList::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtSearch) {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down && flexMSHList->isEnabled()) {
            flexMSHList->setFocus();
            return true;
        }
    } else if (o == flexMSHList) {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) {
            // Coming to the list with the first row current counts as one press, so the next Up
            // goes straight back to the search box.
            if (flexMSHList->currentRow() == 0)
                m_upPresses = 1;
            Emphasize(true);
        } else if (e->type() == QEvent::FocusOut) {
            Emphasize(false);
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmdOK_Click();
                return true;
            }
            // Up on the first row returns to the search box at the second press. Arriving from row
            // 1 leaves the count at 0, the next Up makes it 1, and the one after that moves the
            // focus. A current row of -1, meaning none, is treated like the first row.
            if ((key == Qt::Key_Up || key == Qt::Key_PageUp) && flexMSHList->currentRow() <= 0) {
                if (m_upPresses == 1) {
                    m_upPresses = 0;
                    txtSearch->setFocus();
                    return true;
                }
                ++m_upPresses;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
