/*
 * Maintains the specimens of a class on one tab and the specimens linked to an exam on the other.
 * ListSpecimens loads whichever tab is open, ShowCurrentRow copies the selected specimen into the
 * fields, and cmdAdd_Click or cmdEdit_Click opens an entry that cmdSave_Click stores and
 * cmdCancel_Click closes. SaveMode is empty between entries and otherwise tells what kind of save
 * is due; IsEditing and IsTyping tell the text handlers how to react. Text and row changes made in
 * code also fire handlers that switch the buttons, so the SetButtons call that counts has to come
 * last.
 */
#include "catalogue/frmbuildspecimenexam.h"
#include "platform/ui/fit.h"
#include "catalogue/formhelpers.h"
#include "catalogue/specimens.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QString employeeCode() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }

// A cell without an item, or a row of -1 for no selection, reads as an empty string, so callers
// need only test for blank text.
QString cell(const QTableWidget* grid, int row, int column)
{
    const auto* i = grid->item(row, column);
    return i ? i->text() : QString();
}
} // namespace

frmBuildSpecimenExam::frmBuildSpecimenExam(QWidget* parent) : QDialog(parent)
{
    setObjectName(L("frmBuildSpecimenExam"));
    setWindowTitle(L("Laboratory Build File"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(catalogue::makeHeader(this, L("Build Laboratory Specimen")));

    tabMain = named(new QTabWidget(this), "tabMain");
    auto* tab0 = new QWidget;
    auto* t0 = new QVBoxLayout(tab0);
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(new QLabel(L("Class"), tab0));
    cboClass = named(new QComboBox(tab0), "cboClass");
    // The order is tied to SpecimenClassCode, which turns index 0, 1 and 2 into A, B and C.
    cboClass->addItems({L("A - Human Specimen"), L("B - Machineries"), L("C - Food")});
    classRow->addWidget(cboClass, 1);
    t0->addLayout(classRow);
    grdSpecimen = named(new QTableWidget(tab0), "grdSpecimen");
    grdSpecimen->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSpecimen->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSpecimen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSpecimen->verticalHeader()->hide();
    grdSpecimen->verticalHeader()->setDefaultSectionSize(22);
    t0->addWidget(grdSpecimen, 1);
    fraSpecimen = named(new QGroupBox(L("Add Specimen"), tab0), "fraSpecimen");
    auto* fs = new QGridLayout(fraSpecimen);
    txtSpecimenId = named(new QLineEdit(fraSpecimen), "txtSpecimenId");
    txtSpecimenId->setReadOnly(true);  // codes are never typed
    txtSpecimen = named(new QLineEdit(fraSpecimen), "txtSpecimen");
    txtReportGroup = named(new QLineEdit(fraSpecimen), "txtReportGroup");
    chkActive = named(new QCheckBox(L("Active"), fraSpecimen), "chkActive");
    fs->addWidget(new QLabel(L("Code"), fraSpecimen), 0, 0);
    fs->addWidget(txtSpecimenId, 0, 1);
    fs->addWidget(new QLabel(L("Description"), fraSpecimen), 1, 0);
    fs->addWidget(txtSpecimen, 1, 1);
    fs->addWidget(new QLabel(L("Report Group"), fraSpecimen), 2, 0);
    fs->addWidget(txtReportGroup, 2, 1);
    fs->addWidget(chkActive, 3, 1);
    t0->addWidget(fraSpecimen);
    lblStatus = named(new QLabel(tab0), "lblStatus");
    t0->addWidget(lblStatus);
    tabMain->addTab(tab0, L("List of Laboratory Specimens"));

    auto* tab1 = new QWidget;
    auto* t1 = new QVBoxLayout(tab1);
    fraLabExam = named(new QGroupBox(L("Laboratory Exam"), tab1), "fraLabExam");
    auto* fe = new QHBoxLayout(fraLabExam);
    txtLabExamID = named(new QLineEdit(fraLabExam), "txtLabExamID");
    cmdSearch = named(new QPushButton(L("..."), fraLabExam), "cmdSearch");
    txtLabExam = named(new QLineEdit(fraLabExam), "txtLabExam");
    txtLabExam->setReadOnly(true);
    fe->addWidget(txtLabExamID);
    fe->addWidget(cmdSearch);
    fe->addWidget(txtLabExam, 1);
    t1->addWidget(fraLabExam);
    auto* fraList = new QGroupBox(L("Specimen"), tab1);
    auto* fl = new QVBoxLayout(fraList);
    grdExam = named(new QTableWidget(fraList), "grdExam");
    grdExam->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdExam->setSelectionMode(QAbstractItemView::SingleSelection);
    grdExam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdExam->verticalHeader()->hide();
    grdExam->verticalHeader()->setDefaultSectionSize(22);
    fl->addWidget(grdExam);
    t1->addWidget(fraList, 1);
    fraAddSpecimen = named(new QGroupBox(L("A&dd Specimen"), tab1), "fraAddSpecimen");
    auto* fa = new QHBoxLayout(fraAddSpecimen);
    fa->addWidget(new QLabel(L("Specimen"), fraAddSpecimen));
    txtExamSpecimenID = named(new QLineEdit(fraAddSpecimen), "txtExamSpecimenID");
    txtExamSpecimen = named(new QLineEdit(fraAddSpecimen), "txtExamSpecimen");
    txtExamSpecimen->setReadOnly(true);
    fa->addWidget(txtExamSpecimenID);
    fa->addWidget(txtExamSpecimen, 1);
    t1->addWidget(fraAddSpecimen);
    cmdDelete = named(new QPushButton(L("&Delete"), tab1), "cmdDelete");
    t1->addWidget(cmdDelete, 0, Qt::AlignRight);
    tabMain->addTab(tab1, L("List of Laboratory Exams with Specimens"));
    top->addWidget(tabMain, 1);

    auto* buttons = new QHBoxLayout;
    cmdAdd = named(new QPushButton(L("&Add"), this), "cmdAdd");
    cmdEdit = named(new QPushButton(L("&Edit"), this), "cmdEdit");
    cmdSave = named(new QPushButton(L("&Save"), this), "cmdSave");
    cmdCancel = named(new QPushButton(L("Cancel"), this), "cmdCancel");
    cmdClose = named(new QPushButton(L("&Close"), this), "cmdClose");
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdSave, cmdCancel, cmdClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    resize(ui::twips(9000), ui::twips(7500));

    for (QLineEdit* box : findChildren<QLineEdit*>())
        catalogue::guardTyping(box, box == txtSpecimen || box == txtLabExamID);

    // activated fires only for a choice made by the user, so setCurrentIndex below does not load
    // the list a second time.
    connect(cboClass, &QComboBox::activated, this, [this] {
        ListSpecimens(QString());
        ShowCurrentRow();
    });
    connect(grdSpecimen, &QTableWidget::cellClicked, this, [this] { ShowCurrentRow(); });
    // Filling the grid moves the current cell too. Without the IsEditing and SaveMode checks, the
    // search made while a name is typed would overwrite that name with the first match.
    connect(grdSpecimen, &QTableWidget::currentCellChanged, this, [this] {
        if (grdSpecimen->isEnabled() && !IsEditing && SaveMode.isEmpty())
            ShowCurrentRow();
    });
    // textEdited is emitted for user input only and before textChanged, so the next handler can
    // tell typing from setText. The flag stays set until ShowCurrentRow, cmdAdd_Click or
    // cmdEdit_Click clears it.
    connect(txtSpecimen, &QLineEdit::textEdited, this, [this] { IsTyping = true; });
    // ListSpecimens sets the buttons itself, so they are set again after it; during an edit
    // CheckSpecimenChanged then has the last word and allows Save only if something differs.
    connect(txtSpecimen, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.trimmed().isEmpty() && IsTyping)
            ListSpecimens(t);
        SetButtons(false, false, !t.trimmed().isEmpty(), true);
        CheckSpecimenChanged();
    });
    catalogue::onEnter(txtSpecimen, [this] { focusNextChild(); });
    // Disabling the box or closing the dialog also takes the focus away; the enabled and visible
    // checks keep the message from appearing then.
    catalogue::onFocusOut(txtSpecimen, [this] {
        if (txtSpecimen->isEnabled() && fraSpecimen->isEnabled() && isVisible() && txtSpecimen->text().trimmed().isEmpty()) {
            ui::message(L("Please fill-up Specimen Name First."), L("Incomplete Entry"), ui::Icon::Information, this);
            txtSpecimen->setFocus();
        }
    });
    connect(txtSpecimenId, &QLineEdit::textChanged, this, [this] { CheckSpecimenChanged(); });
    connect(txtReportGroup, &QLineEdit::textChanged, this, [this] { CheckSpecimenChanged(); });
    connect(chkActive, &QCheckBox::clicked, this, [this] { CheckSpecimenChanged(); });

    // A changed code makes the name shown stale. Clearing a filled name runs the next handler,
    // which turns Add off until a search has put in a name again.
    connect(txtLabExamID, &QLineEdit::textChanged, this, [this] { txtLabExam->clear(); });
    connect(txtLabExam, &QLineEdit::textChanged, this, [this](const QString& t) { SetButtons(false, !t.trimmed().isEmpty(), false, false); });
    catalogue::onEnter(txtLabExamID, [this] {
        SearchExams(txtLabExamID->text());
        if (cmdAdd->isEnabled())
            cmdAdd->setFocus();
    });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { SearchExams(txtLabExamID->text()); });
    // The same pairing as for the exam: Save becomes available only after PickExamSpecimen has
    // filled in the name.
    connect(txtExamSpecimenID, &QLineEdit::textChanged, this, [this] { txtExamSpecimen->clear(); });
    connect(txtExamSpecimen, &QLineEdit::textChanged, this, [this](const QString& t) { SetButtons(false, false, !t.trimmed().isEmpty(), true); });
    catalogue::onEnter(txtExamSpecimenID, [this] { PickExamSpecimen(); });
    // The underMouse check lets the user leave with a blank code by clicking Cancel.
    catalogue::onFocusOut(txtExamSpecimenID, [this] {
        if (fraAddSpecimen->isEnabled() && isVisible() && txtExamSpecimenID->text().trimmed().isEmpty() && !cmdCancel->underMouse()) {
            ui::message(L("You have to choose for a specimen to add first."), L("Incomplete Entry"), ui::Icon::Critical, this);
            txtExamSpecimenID->setFocus();
        }
    });

    // Connected after the tabs were added, since adding the first one already emits
    // currentChanged.
    connect(tabMain, &QTabWidget::currentChanged, this, &frmBuildSpecimenExam::tabChanged);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBuildSpecimenExam::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildSpecimenExam::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildSpecimenExam::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildSpecimenExam::cmdCancel_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBuildSpecimenExam::cmdDelete_Click);
    // close ends in reject, so during an entry this button first cancels it, and a second press
    // closes the dialog.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    // Load.
    fraSpecimen->setEnabled(false);
    txtSpecimen->setEnabled(false);
    fraAddSpecimen->setEnabled(false);
    cmdDelete->setEnabled(false);
    SetButtons(true, true, false, false);
    cboClass->setCurrentIndex(0);
    ListSpecimens(QString());
    ShowCurrentRow();
    ShowStatus(QString());
    IsEditing = false;
}

bool frmBuildSpecimenExam::onSpecimenTab() const { return tabMain->currentIndex() == 0; }

// The class list follows Add: during an entry it is locked, because cmdSave_Click takes the class
// from it at the moment of saving.
void frmBuildSpecimenExam::SetButtons(bool edit, bool add, bool save, bool cancel)
{
    cmdEdit->setEnabled(edit);
    cmdAdd->setEnabled(add);
    cmdSave->setEnabled(save);
    cmdCancel->setEnabled(cancel);
    cboClass->setEnabled(add);
}

void frmBuildSpecimenExam::reject()
{
    if (cmdCancel->isEnabled())
        cmdCancel_Click();
    else
        QDialog::reject();
}

QString frmBuildSpecimenExam::SpecimenClassCode() const
{
    switch (cboClass->currentIndex()) {
    case 1: return L("B");
    case 2: return L("C");
    // Covers index 0 and also -1, no choice.
    default: return L("A");
    }
}

// Grid column 0 stays blank, so recordset column c goes to grid column c + 1. With columns = 3
// only recordset columns 0 and 1 fit, landing in 1 and 2; the rest is left out.
void frmBuildSpecimenExam::fillGrid(QTableWidget* grid, const db::Recordset& rs, int columns)
{
    grid->clear();
    grid->setColumnCount(columns);
    grid->setRowCount(qMax(1, rs.rowCount()));
    QStringList headings{QString()};
    for (int c = 0; c < rs.columnCount() && c + 1 < columns; ++c)
        headings << ui::plainHeading(rs.columnName(c));
    grid->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount() && c + 1 < columns; ++c) {
            QString t = rs.row(r).text(c);
            // Recordset column 3 is the active flag; it is read raw and written as True or False,
            // which ShowCurrentRow turns back into a flag from grid column 4.
            if (grid == grdSpecimen && c == 3)
                t = db::variantToFlag(rs.rawRow(r).at(c)) ? L("True") : L("False");
            grid->setItem(r, c + 1, new QTableWidgetItem(t));
        }
    const int widths[] = {500, 2000, 4000, 500, 500};
    for (int c = 0; c < columns && c < 5; ++c)
        grid->setColumnWidth(c, ui::twips(widths[c]));
    ui::fitColumns(grid);
    if (rs.rowCount() > 0)
        grid->setCurrentCell(0, 1);
}

void frmBuildSpecimenExam::ListSpecimens(const QString& searchText)
{
    try {
        if (onSpecimenTab()) {
            SetButtons(true, true, false, false);
            const db::Recordset rs = moduleConnection().call(L("Lab_SearchSpecimen"), {searchText, QString(), L("0"), SpecimenClassCode()});
            if (rs.isEmpty()) {
                // What remains is one blank row, whose empty code makes ShowCurrentRow take its
                // no-specimen branch.
                grdSpecimen->clear();
                grdSpecimen->setRowCount(1);
                grdSpecimen->setColumnCount(5);
            } else {
                grdSpecimen->setEnabled(true);
                fillGrid(grdSpecimen, rs, 5);
                // With rows found, the call ends with Save and Cancel on and Add and Edit off, so
                // a caller that only refreshes must set the buttons afterwards, as cmdCancel_Click
                // and tabChanged do.
                SetButtons(false, false, true, true);
            }
        } else {
            SetButtons(false, true, false, false);
            RefreshExamList();
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
}

void frmBuildSpecimenExam::ShowCurrentRow()
{
    // Cleared first, because setting txtSpecimen below would otherwise count as typing and start a
    // search.
    IsTyping = false;
    const int row = grdSpecimen->currentRow();
    if (row >= 0 && !cell(grdSpecimen, row, 1).trimmed().isEmpty()) {
        // IsEditing is off while the fields are filled one by one, so CheckSpecimenChanged does
        // not compare a half-filled entry with the snapshot.
        const bool wasEditing = IsEditing;
        IsEditing = false;
        txtSpecimenId->setText(cell(grdSpecimen, row, 1));
        txtSpecimen->setText(cell(grdSpecimen, row, 2));
        txtReportGroup->setText(cell(grdSpecimen, row, 3));
        chkActive->setChecked(db::variantToFlag(cell(grdSpecimen, row, 4)));
        IsEditing = wasEditing;
        // Must follow setText, whose textChanged handler turns Edit and Add off.
        SetButtons(true, true, false, false);
    } else {
        fraSpecimen->setEnabled(false);
        SetButtons(false, true, false, false);
    }
}

// Lets a DbError through; ListSpecimens, SearchExams and cmdDelete_Click each catch it. A blank
// exam code gives an empty list without a query, and Delete is on only while there are rows.
void frmBuildSpecimenExam::RefreshExamList()
{
    const QString exam = txtLabExamID->text().trimmed();
    const db::Recordset rs = exam.isEmpty() ? db::Recordset() : moduleConnection().call(L("Laboratory..Lab_SearchLabExamNew"), {exam, QString(), L("1")});
    if (rs.isEmpty()) {
        grdExam->clear();
        grdExam->setRowCount(0);
        grdExam->setColumnCount(3);
        cmdDelete->setEnabled(false);
    } else {
        fillGrid(grdExam, rs, 3);
        cmdDelete->setEnabled(true);
    }
}

void frmBuildSpecimenExam::SearchExams(const QString& text)
{
    db::Recordset picked = ShowCodeSearch(1, text, L("C"));
    if (!modMain().CodeFound)
        return;
    modMain().CodeSearchResult = picked;
    // Code before name: a changed code clears the name box, so the other order would lose the
    // name.
    txtLabExamID->setText(picked.first().text(L("LabExamID")));
    txtLabExam->setText(picked.first().text(L("LabExam")));
    try {
        RefreshExamList();
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
}

void frmBuildSpecimenExam::PickExamSpecimen()
{
    db::Recordset picked = ShowCodeSearch(2, txtExamSpecimenID->text(), L("A"));
    if (modMain().CodeFound) {
        modMain().CodeSearchResult = picked;
        // The code goes first here too. The name then turns Save on, which lets the focus move
        // there below.
        txtExamSpecimenID->setText(picked.first().text(L("SpecimenID")));
        txtExamSpecimen->setText(picked.first().text(L("Specimen")));
    } else {
        ui::message(L("Invalid Specimen Code!"), L("Invalid Code"), ui::Icon::Critical, this);
    }
    if (cmdSave->isEnabled())
        cmdSave->setFocus();
}

void frmBuildSpecimenExam::CheckSpecimenChanged()
{
    if (!IsEditing)
        return;
    // The same string as EditSnapshot in cmdEdit_Click, so both must join the fields in the same
    // order. For instance code 12, Blood, active and group X give 12Blood1X; unticking Active
    // gives 12Blood0X and turns Save on, ticking it again turns Save off.
    const QString now = txtSpecimenId->text() + txtSpecimen->text() + (chkActive->isChecked() ? L("1") : L("0")) + txtReportGroup->text();
    SetButtons(false, false, now != EditSnapshot, true);
}

void frmBuildSpecimenExam::ShowStatus(const QString& text)
{
    lblStatus->setText(text);
    lblStatus->setVisible(!text.trimmed().isEmpty());
}

void frmBuildSpecimenExam::tabChanged(int index)
{
    // currentChanged reports only the new tab, so m_tab remembers the one being left.
    const int left = m_tab;
    m_tab = index;
    if (left == 1 && index == 0) {
        ListSpecimens(QString());
        SetButtons(true, true, false, false);
    } else if (left == 0 && index == 1) {
        if (txtLabExamID->isVisible())
            txtLabExamID->setFocus();
        SetButtons(false, !txtLabExam->text().trimmed().isEmpty(), false, false);
    }
}

void frmBuildSpecimenExam::cmdAdd_Click()
{
    if (onSpecimenTab()) {
        SetButtons(false, false, true, true);
        fraSpecimen->setEnabled(true);
        grdSpecimen->setEnabled(false);
        IsTyping = false;
        // Clearing a filled name box fires textChanged, which turns Save off until a name is
        // typed.
        txtSpecimen->clear();
        txtSpecimenId->clear();
        txtSpecimen->setEnabled(true);
        try {
            txtSpecimenId->setText(NextSpecimenCode(moduleConnection()));
        } catch (const db::DbError& e) {
            txtSpecimenId->setText(L("0"));
            ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
        }
        txtSpecimen->setFocus();
        SaveMode = L("1");
        ShowStatus(L("Adding New Specimen..."));
        // The other tab is locked for the whole entry, since save and cancel decide by the open
        // tab what to do.
        tabMain->setTabEnabled(1, false);
    } else {
        SaveMode = L("0");
        SetButtons(false, false, false, true);
        fraAddSpecimen->setEnabled(true);
        // The exam is locked because its code is read from the box only when saving.
        fraLabExam->setEnabled(false);
        txtExamSpecimenID->setFocus();
        tabMain->setTabEnabled(0, false);
    }
}

void frmBuildSpecimenExam::cmdEdit_Click()
{
    if (!onSpecimenTab())
        return;
    const int row = grdSpecimen->currentRow();
    SetButtons(false, false, true, true);
    fraSpecimen->setEnabled(true);
    grdSpecimen->setEnabled(false);
    IsTyping = false;
    txtSpecimenId->setText(cell(grdSpecimen, row, 1));
    txtSpecimen->setText(cell(grdSpecimen, row, 2));
    txtSpecimen->setEnabled(true);
    SaveMode = L("2");
    ShowStatus(L("Editing Specimen: ") + txtSpecimen->text());
    // Taken after the fields are filled and before IsEditing goes on. The check that follows finds
    // no difference and so turns Save off again.
    EditSnapshot = txtSpecimenId->text() + txtSpecimen->text() + (chkActive->isChecked() ? L("1") : L("0")) + txtReportGroup->text();
    IsEditing = true;
    CheckSpecimenChanged();
    tabMain->setTabEnabled(1, false);
}

void frmBuildSpecimenExam::cmdSave_Click()
{
    const bool specimenTab = onSpecimenTab();
    if (!ui::ask(L("Are you sure you want to add this specimen to the list?"), L("Message"), true, this))
        return;
    const QString code = specimenTab ? txtSpecimenId->text().trimmed() : txtExamSpecimenID->text().trimmed();
    if (code.isEmpty())
        return;
    grdSpecimen->setEnabled(true);
    ShowStatus(L("Saving ") + txtSpecimen->text() + L("..."));
    SpecimenSave s;
    // 1 comes from adding a specimen and 2 from editing one; 0 links a specimen to an exam, and
    // only then is the exam code sent, without a description.
    s.saveMode = specimenTab ? SaveMode : L("0");
    s.examCode = specimenTab ? QString() : txtLabExamID->text();
    s.specimenCode = code;
    s.description = specimenTab ? txtSpecimen->text() : QString();
    s.active = chkActive->isChecked() ? L("1") : L("0");
    s.specimenClass = SpecimenClassCode();
    s.reportGroup = txtReportGroup->text();
    try {
        SaveSpecimen(moduleConnection(), s, employeeCode());
    } catch (const db::DbError& e) {
        // The entry stays as typed, ready to be saved again.
        ui::message(L("Error encountered while saving data!") + L("\n\n") + e.description(), L("Save Error"), ui::Icon::Critical, this);
        // On the specimen tab the entry is still open, so its list is locked again; SaveMode and
        // the lock on the other tab were not touched.
        grdSpecimen->setEnabled(!specimenTab ? true : false);
        ShowStatus(QString());
        SetButtons(false, false, true, true);
        return;
    }
    if (!specimenTab) {
        fraLabExam->setEnabled(true);
        fraAddSpecimen->setEnabled(false);
        txtExamSpecimenID->clear();
        tabMain->setTabEnabled(0, true);
    } else {
        tabMain->setTabEnabled(1, true);
    }
    txtExamSpecimenID->clear();
    txtExamSpecimen->clear();
    // SaveMode is still set here, so on the specimen tab the reload does not copy a row into the
    // fields; cmdCancel_Click then clears it, reloads and shows the current row.
    ListSpecimens(QString());
    fraSpecimen->setEnabled(false);
    ShowStatus(QString());
    IsEditing = false;
    cmdCancel_Click();
}

void frmBuildSpecimenExam::cmdCancel_Click()
{
    // Cleared, like IsEditing below, before the list is reloaded, so that the currentCellChanged
    // handler responds again.
    SaveMode.clear();
    if (onSpecimenTab()) {
        fraSpecimen->setEnabled(false);
        txtSpecimen->setEnabled(false);
        grdSpecimen->setEnabled(true);
        IsEditing = false;
        ListSpecimens(QString());
        ShowCurrentRow();
        ShowStatus(QString());
        SetButtons(true, true, false, false);
        tabMain->setTabEnabled(1, true);
    } else {
        fraAddSpecimen->setEnabled(false);
        fraLabExam->setEnabled(true);
        // On this tab the call reloads the exam's specimens, so a link just saved can appear.
        ListSpecimens(QString());
        txtExamSpecimenID->clear();
        // Has to follow the clear, which through the name box can turn Cancel on and Add off.
        SetButtons(false, true, false, false);
        tabMain->setTabEnabled(0, true);
    }
}

void frmBuildSpecimenExam::cmdDelete_Click()
{
    const int row = grdExam->currentRow();
    // Column 1 is the specimen code, as column 0 is the blank one. No row or a blank code ends the
    // method before any question is asked.
    const QString specimen = row >= 0 ? cell(grdExam, row, 1) : QString();
    if (specimen.trimmed().isEmpty())
        return;
    if (!ui::ask(L("Are you sure you want to delete this item?"), L("Delete"), false, this))
        return;
    try {
        // A failed delete skips the reload; after a successful one the reload also turns Delete
        // off once the last specimen is gone.
        DeleteSpecimenExam(moduleConnection(), txtLabExamID->text(), specimen, employeeCode());
        RefreshExamList();
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
}

} // namespace lab
