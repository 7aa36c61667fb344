/*
 * Lets the user find a walk-in patient on the first tab and correct that patient's file on the
 * second. The search fills grdTable through lookup::ListWalkIn, and the chosen row's hospital
 * number goes to lookup::LoadWalkIn, which feeds the entry boxes. Saving collects the boxes into a
 * lookup::WalkInUpdate, writes it with lookup::UpdateWalkIn, clears the entry and runs the search
 * again. m_loadedHospNum ties the steps together: a successful load sets it, clearEntry empties
 * it, and a save is refused while it is empty. Keyboard handling for both tabs runs through
 * eventFilter.
 */
#include "lookup/frmwalkinupdate.h"
#include "lookup/lookupwindows.h"
#include "lookup/walkin.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "platform/ui/calendarrange.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
// Turns what the user types into capitals. It listens to textEdited, which setText does not emit,
// so the setText inside cannot call the handler again, and values loaded from the file keep their
// case until the user edits the box.
void upperCaseInput(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        const int pos = box->cursorPosition();
        if (t != t.toUpper()) {
            box->setText(t.toUpper());
            // setText moves the cursor to the end, so the position is put back; otherwise typing
            // in the middle of a name would jump to its end.
            box->setCursorPosition(pos);
        }
    });
}
} // namespace

frmWalkInUpdate::frmWalkInUpdate(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWalkInUpdate"));
    setWindowTitle(QStringLiteral("Update Walk-In File"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Walk In Update     "), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    ssWalkIn = new QTabWidget(this);
    ssWalkIn->setObjectName(QStringLiteral("ssWalkIn"));
    layout->addWidget(ssWalkIn);

    auto* search = new QWidget;
    auto* sl = new QVBoxLayout(search);
    auto* by = new QGroupBox(QStringLiteral("Search by"), search);
    auto* byl = new QHBoxLayout(by);
    cmbSearchBy = new QComboBox(by);
    cmbSearchBy->setObjectName(QStringLiteral("cmbSearchBy"));
    txtSearch = new QLineEdit(by);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    upperCaseInput(txtSearch);
    txtSearch->installEventFilter(this);
    byl->addWidget(cmbSearchBy);
    byl->addWidget(txtSearch, 1);
    sl->addWidget(by);
    auto* list = new QGroupBox(QStringLiteral("Search List"), search);
    auto* ll = new QVBoxLayout(list);
    grdTable = new QTableWidget(0, 5, list);
    grdTable->setObjectName(QStringLiteral("grdTable"));
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->verticalHeader()->hide();
    grdTable->setHorizontalHeaderLabels({QString(), QStringLiteral("Hospital #"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
                                         QStringLiteral("Middle Name")});
    grdTable->installEventFilter(this);
    ll->addWidget(grdTable);
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), list);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    // Stays disabled until a search lists at least one row; txtSearch_Enter switches it.
    cmdEdit->setEnabled(false);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit would
    // then press one. Enter has its own meanings here, given in eventFilter, so the buttons of
    // this window turn it off.
    cmdEdit->setAutoDefault(false);
    ll->addWidget(cmdEdit, 0, Qt::AlignRight);
    sl->addWidget(list);
    ssWalkIn->addTab(search, QStringLiteral("&Search Entry     "));

    auto* edit = new QWidget;
    auto* g = new QGridLayout(edit);
    // Makes one entry box of the edit tab. The object name is set from the text given, and the
    // event filter is what lets Enter in the box reach eventFilter.
    const auto box = [&](const char* name, bool upper) {
        auto* b = new QLineEdit(edit);
        b->setObjectName(QLatin1String(name));
        if (upper)
            upperCaseInput(b);
        b->installEventFilter(this);
        return b;
    };
    txtHospNum = box("txtHospNum", false);
    txtHospNum->setReadOnly(true);
    txtLastName = box("txtLastName", true);
    txtFirstName = box("txtFirstName", true);
    txtMiddleName = box("txtMiddleName", true);
    dtpBirthDate = new QDateEdit(edit);
    dtpBirthDate->setObjectName(QStringLiteral("dtpBirthDate"));
    dtpBirthDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtpBirthDate->setCalendarPopup(true);
    ui::holdToCalendar(dtpBirthDate);
    dtpBirthDate->installEventFilter(this);
    chkBirthDate = new QCheckBox(edit);
    chkBirthDate->setObjectName(QStringLiteral("chkBirthDate"));
    txtAge = box("txtAge", false);
    cmbSex = new QComboBox(edit);
    cmbSex->setObjectName(QStringLiteral("cmbSex"));
    cmbSex->installEventFilter(this);
    cmbCivil = new QComboBox(edit);
    cmbCivil->setObjectName(QStringLiteral("cmbCivil"));
    cmbCivil->installEventFilter(this);
    txtAddress1 = box("txtAddress1", true);
    txtAddress2 = box("txtAddress2", true);
    txtAddress3 = box("txtAddress3", false);
    txtAddress3->setReadOnly(true);
    txtZipCode = box("txtZipCode", true);
    cmdZipCode = new QPushButton(QStringLiteral("..."), edit);
    cmdZipCode->setObjectName(QStringLiteral("cmdZipCode"));
    cmdZipCode->setAutoDefault(false);
    for (QLineEdit* ro : {txtHospNum, txtAddress3})
        ro->setStyleSheet(QStringLiteral("QLineEdit { background: #f0ecd8; }"));
    int row = 0;
    // Lays out one labelled line and moves on to the next. row is captured by reference, so the
    // twelve calls below fill rows 0 to 11 and leave row at 12, where cmdSave is placed.
    const auto add = [&](const char* label, QWidget* w, QWidget* extra = nullptr) {
        g->addWidget(new QLabel(QLatin1String(label), edit), row, 0);
        g->addWidget(w, row, 1);
        if (extra)
            g->addWidget(extra, row, 2);
        ++row;
    };
    add("Hospital #", txtHospNum);
    add("Last Name", txtLastName);
    add("First Name", txtFirstName);
    add("Middle Name", txtMiddleName);
    add("Birth Date:", dtpBirthDate, chkBirthDate);
    add("Age", txtAge);
    add("Sex:", cmbSex);
    add("Civil Status", cmbCivil);
    add("House # / Street", txtAddress1);
    add("Barangay", txtAddress2);
    add("Town /  Province", txtAddress3);
    add("Zip Code", txtZipCode, cmdZipCode);
    cmdSave = new QPushButton(QStringLiteral("&Save"), edit);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setAutoDefault(false);
    g->addWidget(cmdSave, row, 1, Qt::AlignRight);
    ssWalkIn->addTab(edit, QStringLiteral("E&dit Entry     "));

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);

    connect(cmdEdit, &QPushButton::clicked, this, &frmWalkInUpdate::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmWalkInUpdate::cmdSave_Click);
    connect(cmdZipCode, &QPushButton::clicked, this, &frmWalkInUpdate::cmdZipCode_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (cmdEdit->isEnabled())
            cmdEdit_Click();
    });
    // The tick alone decides whether the date can be edited, also when code sets it, as
    // cmdEdit_Click does.
    connect(chkBirthDate, &QCheckBox::toggled, dtpBirthDate, &QWidget::setEnabled);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so filling the
    // form from the file does not count as a pick.
    connect(cmbSex, &QComboBox::activated, this, [this](int) { m_sexPicked = true; });
    resize(620, 560);
    // Comes last because it fills and resets widgets that must all exist by now.
    Form_Load();
}

void frmWalkInUpdate::Form_Load()
{
    cmbSearchBy->clear();
    // The position in this list is the search mode handed to lookup::ListWalkIn: 0 for the last
    // name, 1 for the hospital number. Reordering the entries would change what is searched.
    cmbSearchBy->addItems({QStringLiteral("Last Name"), QStringLiteral("Hospital #")});
    cmbSearchBy->setCurrentIndex(0);
    cmbSex->clear();
    // The order and the first letters both matter: cmdEdit_Click selects 0 for M and 1 for F, and
    // cmdSave_Click stores the first letter of the chosen text.
    cmbSex->addItems({QStringLiteral("MALE"), QStringLiteral("FEMALE")});
    cmbCivil->clear();
    // The position is the civil status code itself, from 0 for CHILD to 5 for DIVORCED; it is
    // loaded and saved as that number, so new entries may not be put in between.
    cmbCivil->addItems({QStringLiteral("CHILD"), QStringLiteral("SINGLE"), QStringLiteral("MARRIED"), QStringLiteral("WIDOW/ER"),
                        QStringLiteral("SEPARATED"), QStringLiteral("DIVORCED")});
    ssWalkIn->setCurrentIndex(0);
    clearEntry();
}

// Brings the edit tab back to the state without a patient. Emptying m_loadedHospNum is what makes
// cmdSave_Click refuse until the next load.
void frmWalkInUpdate::clearEntry()
{
    for (QLineEdit* b : {txtHospNum, txtLastName, txtFirstName, txtMiddleName, txtAge, txtAddress1, txtAddress2, txtAddress3, txtZipCode})
        b->clear();
    // The workstation's date is the fallback when there is no connection or the server cannot be
    // asked; the form must still open then, so the error is not shown.
    QDate today = QDate::currentDate();
    try {
        if (modMain().Connection)
            today = GetServerDate().date();
    } catch (const db::DbError&) {
    }
    dtpBirthDate->setDate(today);
    chkBirthDate->setChecked(false);
    // Set directly because setChecked(false) emits no toggled signal when the box was already
    // unticked, as it is when the form is first loaded.
    dtpBirthDate->setEnabled(false);
    cmbSex->setCurrentIndex(-1);
    cmbCivil->setCurrentIndex(-1);
    m_loadedHospNum.clear();
    m_loadedSex.clear();
    m_sexPicked = false;
}

// Runs the search and refills the list. It is called for Enter in the search box and again after a
// save. When the query itself fails, the earlier list and the state of cmdEdit stay as they were.
void frmWalkInUpdate::txtSearch_Enter()
{
    try {
        // A combo box without a selection answers -1, which qMax turns into 0, the search by last
        // name.
        const db::Recordset rs = lookup::ListWalkIn(qMax(0, cmbSearchBy->currentIndex()), txtSearch->text());
        grdTable->setColumnCount(5);
        grdTable->setHorizontalHeaderLabels({QString(), QStringLiteral("Hospital #"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
                                             QStringLiteral("Middle Name")});
        // The recordset goes in from grid column 1 on, so its first column, the hospital number,
        // lands where cmdEdit_Click reads it. Column 0 carries no data and is hidden below.
        lookup::fillGrid(grdTable, rs, 1);
        // Widths are in twips, 1440 to the inch, so 2250 is a little over an inch and a half.
        const int widths[] = {0, 1500, 2250, 2250, 2250};
        for (int c = 0; c < 5; ++c)
            grdTable->setColumnWidth(c, ui::twips(widths[c]));
        grdTable->setColumnHidden(0, true);
        // With the first row selected, Enter in the grid or the Edit button works at once.
        if (rs.rowCount() > 0)
            grdTable->selectRow(0);
        cmdEdit->setEnabled(rs.rowCount() > 0);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
    txtSearch->setFocus();
}

void frmWalkInUpdate::cmdEdit_Click()
{
    // Enter in the grid calls this method directly, past the button, so the disabled state has to
    // be checked here as well.
    if (!cmdEdit->isEnabled())
        return;
    // currentRow is -1 when no cell is current; the first row is taken then. On an empty grid
    // there is no item at that row and the method ends below.
    const int row = grdTable->currentRow() < 0 ? 0 : grdTable->currentRow();
    QTableWidgetItem* item = grdTable->item(row, 1);
    if (!item)
        return;
    try {
        const std::optional<lookup::WalkInFile> w = lookup::LoadWalkIn(item->text());
        ssWalkIn->setCurrentIndex(1);
        if (!w)
            return;
        txtHospNum->setText(w->HospNum);
        txtLastName->setText(w->LastName);
        txtFirstName->setText(w->FirstName);
        txtMiddleName->setText(w->MiddleName);
        // The server's date stands in the picker when no birth date is on file; a valid date on
        // file replaces it two statements further on. The tick records which of the two it is.
        dtpBirthDate->setDate(GetServerDate().date());
        chkBirthDate->setChecked(w->BirthDate.isValid());
        if (w->BirthDate.isValid())
            dtpBirthDate->setDate(w->BirthDate);
        txtAge->setText(w->Age);
        m_loadedSex = w->Sex.trimmed();
        // A pick made for an earlier patient must not count for this one, or the save would take
        // the combo box instead of the sex on file.
        m_sexPicked = false;
        // A sex on file that is neither letter shows no choice and is kept.
        cmbSex->setCurrentIndex(m_loadedSex == QLatin1String("M") ? 0 : m_loadedSex == QLatin1String("F") ? 1 : -1);
        const QString civil = w->CivilStatusId.trimmed();
        bool ok = false;
        const int code = civil.toInt(&ok);
        // A code from 0 to 5 selects its own entry, so "3" shows WIDOW/ER. An empty, non-numeric
        // or out-of-range code, such as "7", falls back to 1, SINGLE.
        cmbCivil->setCurrentIndex(civil.isEmpty() || !ok || code < 0 || code > 5 ? 1 : code);
        txtAddress1->setText(w->address1);
        txtAddress2->setText(w->Address2);
        txtAddress3->setText(w->Address3);
        txtZipCode->setText(w->ZipCode);
        m_loadedHospNum = w->HospNum;
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

// Called when the birth date picker loses focus. Without the tick there is no birth date to count
// from, and the age typed by hand stays. The user is told before the age changes, and nothing
// appears when it already agrees.
void frmWalkInUpdate::dtpBirthDate_LostFocus()
{
    if (!chkBirthDate->isChecked())
        return;
    try {
        const QString age = ComputeAge(dtpBirthDate->date());
        if (age != txtAge->text().trimmed()) {
            ui::message(QStringLiteral("The patient's age will be updated to ") + age + QLatin1Char('.'), windowTitle(), ui::Icon::None, this);
            txtAge->setText(age);
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

// Finds an address through the module's shared code search and takes over its zip code, town and
// province. The "..." button passes an empty text, Enter in the zip code box passes what was
// typed. Without a code search, or when nothing is chosen, the boxes stay as they are.
void frmWalkInUpdate::zipLookup(const QString& text)
{
    const auto& search = modMain().CodeSearch;
    if (!search)
        return;
    try {
        // The search object is shared with other callers that set this flag too, so it is set
        // before the listing is opened.
        search->SearchMode = true;
        if (search->SearchListing(text, suite::ICodeSearch::kAddresses)) {
            const db::Row a = search->AddressRecord.first();
            txtZipCode->setText(a.text(QStringLiteral("ResultCode")));
            txtAddress3->setText(a.text(QStringLiteral("Town")) + QStringLiteral(", ") + a.text(QStringLiteral("Province")));
            cmdSave->setFocus();
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

void frmWalkInUpdate::cmdSave_Click()
{
    if (m_loadedHospNum.isEmpty()) {
        ui::message(QStringLiteral("Please choose the walk-in patient to update from the search list first."), windowTitle(),
                    ui::Icon::Exclamation, this);
        return;
    }
    lookup::WalkInUpdate w;
    // The key is the number remembered at the load, not the text of the box on screen.
    w.HospNum = m_loadedHospNum;
    w.LastName = txtLastName->text();
    w.FirstName = txtFirstName->text();
    w.MiddleName = txtMiddleName->text();
    // Without the tick w.BirthDate keeps its initial value, and the date shown in the disabled
    // picker is not saved.
    if (chkBirthDate->isChecked())
        w.BirthDate = dtpBirthDate->date();
    w.Age = txtAge->text();
    // A picked FEMALE is stored as F. Without a pick the value from the file goes back, even one
    // that is neither M nor F and shows as an empty combo box.
    w.Sex = (m_sexPicked && cmbSex->currentIndex() >= 0) ? cmbSex->currentText().left(1) : m_loadedSex;
    // The list position is the code; no selection is saved as 1, SINGLE, the same fallback as at
    // the load.
    w.CivilStatus = cmbCivil->currentIndex() < 0 ? 1 : cmbCivil->currentIndex();
    w.HouseStreet = txtAddress1->text();
    w.Barangay = txtAddress2->text();
    // Town and province in txtAddress3 are not passed on; of the looked-up address the update
    // carries the zip code alone.
    w.ZipCode = txtZipCode->text();
    try {
        lookup::UpdateWalkIn(w);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QStringLiteral("Save Error"), ui::Icon::Critical, this);
        return;  // what was typed stays
    }
    ui::message(QStringLiteral("Patient's information has been updated."), windowTitle(), ui::Icon::Information, this);
    clearEntry();
    // The tab changes before the search runs, so that txtSearch is visible when txtSearch_Enter
    // gives it the focus. The repeated search shows the corrected names.
    ssWalkIn->setCurrentIndex(0);
    txtSearch_Enter();
}

void frmWalkInUpdate::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // When the window becomes active again the cursor returns to the search box, but just while
    // the search tab is showing; on the edit tab the box is hidden and the focus stays in the
    // entry.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && txtSearch->isVisible())
        txtSearch->setFocus();
}

void frmWalkInUpdate::closeEvent(QCloseEvent* e)
{
    if (!ui::ask(QStringLiteral("Are you sure you want to exit?"), QStringLiteral("Message"), true, this)) {
        e->ignore();
        return;
    }
    e->accept();
    // Named with its class on purpose: this class's own reject() calls close(), which would lead
    // back here. Escape therefore passes through close() and the question above, and the dialog
    // ends as rejected.
    QDialog::reject();
}

// Gives Enter and the Down arrow their meanings per widget. Returning true consumes the key, so
// the dialog does not see it; the loss of focus is merely noticed and passes on.
bool frmWalkInUpdate::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && o == dtpBirthDate)
        dtpBirthDate_LostFocus();
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == txtSearch && enter) {
            txtSearch_Enter();
            return true;
        }
        if (o == txtSearch && key == Qt::Key_Down) {
            grdTable->setFocus();
            return true;
        }
        if (o == grdTable && enter) {
            cmdEdit_Click();
            return true;
        }
        // Must stand before the general Enter handling: txtZipCode closes the order list below,
        // and its Enter starts the address search instead of moving on.
        if (o == txtZipCode && enter) {
            txtZipCode_Enter();
            return true;
        }
        if (o == txtAge && enter)
            return true;
        if (enter) {
            // Enter moves through the entry in its order.
            const QList<QWidget*> order{txtLastName, txtFirstName, txtMiddleName, dtpBirthDate, cmbSex, cmbCivil,
                                        txtAddress1, txtAddress2, txtZipCode};
            // The cast is used for comparing pointers and holds because the filter is installed on
            // widgets alone. Enter in cmbSex, at 4, moves to cmbCivil at 5; a widget outside the
            // list gives -1 and falls through to QDialog.
            const int i = order.indexOf(static_cast<QWidget*>(o));
            if (i >= 0 && i + 1 < order.size()) {
                order.at(i + 1)->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
