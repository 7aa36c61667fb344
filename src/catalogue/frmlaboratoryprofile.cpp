/*
 * Maintains laboratory profiles on two tabs: the first turns an exam into a profile or edits its
 * class and specimen, the second lists the exams belonging to a profile with a specimen for each
 * line. FillTreeAndList loads the profile list and the tree from one query, and runs again after
 * cmdSave_Click. A tree click sets ProfileCode and fills the grid, and cmdSaveExams_Click later
 * writes the grid back under that code. Enter in the grid opens the exam picker or the specimen
 * list, and m_specimenRow remembers which line the list was opened for.
 */
#include "catalogue/frmlaboratoryprofile.h"
#include "platform/ui/fit.h"
#include "catalogue/examlistgrid.h"
#include "catalogue/formhelpers.h"
#include "catalogue/frmsearchexam.h"
#include "platform/db/transaction.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
// Procedure names, field names and captions pass through here, so the literals must stay within
// Latin-1.
QString L(const char* s) { return QString::fromLatin1(s); }

// Enter in the specimen list writes the chosen specimen; every key closes it.
class SpecimenKeys : public QObject {
public:
    // The window is the parent, so it deletes the filter along with itself.
    SpecimenKeys(frmLaboratoryProfile* w) : QObject(w), m_w(w) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        // The arrows go on to the list, so the user can move through the specimens before pressing
        // Enter.
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)
            return QObject::eventFilter(o, e);
        const int index = m_w->lvwSpecimen->indexOfTopLevelItem(m_w->lvwSpecimen->currentItem());
        // A key other than Enter passes -1, which closes the list without writing to the grid.
        m_w->PickSpecimen((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) ? index : -1);
        // The key stops here. Otherwise an Escape could travel on to the dialog and start its
        // reject.
        return true;
    }

private:
    frmLaboratoryProfile* m_w;
};
} // namespace

frmLaboratoryProfile::frmLaboratoryProfile(QWidget* parent) : QDialog(parent)
{
    setObjectName(L("frmLaboratoryProfile"));
    setWindowTitle(L("Laboratory Profiling Entry"));
    auto* top = new QVBoxLayout(this);
    tabMain = new QTabWidget(this);
    tabMain->setObjectName(L("tabMain"));
    top->addWidget(tabMain);

    auto* first = new QWidget;
    auto* g = new QGridLayout(first);
    txtExamID = new QLineEdit(first);
    txtExamID->setObjectName(L("txtExamID"));
    cmdSearchExam = new QPushButton(L("..."), first);
    cmdSearchExam->setObjectName(L("cmdSearchExam"));
    txtExam = new QLineEdit(first);
    txtExam->setObjectName(L("txtExam"));
    txtExam->setReadOnly(true);
    g->addWidget(new QLabel(L("Exam Code"), first), 0, 0);
    g->addWidget(txtExamID, 0, 1);
    g->addWidget(cmdSearchExam, 0, 2);
    g->addWidget(new QLabel(L("Exam Name :"), first), 1, 0);
    g->addWidget(txtExam, 1, 1, 1, 2);
    auto* fraClass = new QGroupBox(L("Classification"), first);
    auto* cl = new QHBoxLayout(fraClass);
    // The ids 0 to 2 follow the captions, and classLetter and ProfileListRow_Click rely on the
    // same order: Charging, Result Entry, Package.
    m_classGroup = new QButtonGroup(this);
    const char* captions[] = {"Charging", "Result Entry", "Package"};
    for (int i = 0; i < 3; ++i) {
        optClass[i] = new QRadioButton(L(captions[i]), fraClass);
        optClass[i]->setObjectName(QStringLiteral("optClass_%1").arg(i));
        // The choices stay locked until Add or Edit unlocks them; cmdSave_Click locks them again.
        optClass[i]->setEnabled(false);
        m_classGroup->addButton(optClass[i], i);
        cl->addWidget(optClass[i]);
    }
    g->addWidget(fraClass, 2, 0, 1, 3);
    txtSpecimenID = new QLineEdit(first);
    txtSpecimenID->setObjectName(L("txtSpecimenID"));
    txtSpecimen = new QLineEdit(first);
    txtSpecimen->setObjectName(L("txtSpecimen"));
    g->addWidget(new QLabel(L("Specimen"), first), 3, 0);
    g->addWidget(txtSpecimenID, 3, 1);
    g->addWidget(txtSpecimen, 3, 2);
    auto* fraList = new QGroupBox(L("&List of Profile Exams"), first);
    auto* fl = new QVBoxLayout(fraList);
    grdProfileList = new QTableWidget(fraList);
    grdProfileList->setObjectName(L("grdProfileList"));
    grdProfileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProfileList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdProfileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdProfileList->verticalHeader()->hide();
    grdProfileList->verticalHeader()->setDefaultSectionSize(22);
    fl->addWidget(grdProfileList);
    g->addWidget(fraList, 4, 0, 1, 3);
    auto* fb = new QHBoxLayout;
    cmdAddProfile = new QPushButton(L("Add &New Profile"), first);
    cmdAddProfile->setObjectName(L("cmdAddProfile"));
    cmdEditProfile = new QPushButton(L("&Edit Profile"), first);
    cmdEditProfile->setObjectName(L("cmdEditProfile"));
    cmdSave = new QPushButton(L("&Save"), first);
    cmdSave->setObjectName(L("cmdSave"));
    cmdSave->setEnabled(false);
    cmdClose = new QPushButton(L("&Close"), first);
    cmdClose->setObjectName(L("cmdClose"));
    for (QPushButton* b : {cmdAddProfile, cmdEditProfile, cmdSave, cmdClose})
        fb->addWidget(b);
    g->addLayout(fb, 5, 0, 1, 3);
    tabMain->addTab(first, L("Add New &Profile"));

    auto* second = new QWidget;
    auto* s = new QGridLayout(second);
    tvwProfEntry = new QTreeWidget(second);
    tvwProfEntry->setObjectName(L("tvwProfEntry"));
    tvwProfEntry->setHeaderHidden(true);
    s->addWidget(tvwProfEntry, 0, 0, 3, 1);
    auto* pr = new QHBoxLayout;
    pr->addWidget(new QLabel(L("Profile :"), second));
    lblProfile = new QLabel(second);
    lblProfile->setObjectName(L("lblProfile"));
    pr->addWidget(lblProfile, 1);
    s->addLayout(pr, 0, 1);
    grdExams = new ExamListGrid(second);
    grdExams->setObjectName(L("grdExams"));
    s->addWidget(grdExams, 1, 1);
    fraSpecimenList = new QGroupBox(L("List of Specimen"), second);
    fraSpecimenList->setObjectName(L("fraSpecimenList"));
    auto* sl = new QVBoxLayout(fraSpecimenList);
    lvwSpecimen = new QTreeWidget(fraSpecimenList);
    lvwSpecimen->setObjectName(L("lvwSpecimen"));
    lvwSpecimen->setRootIsDecorated(false);
    lvwSpecimen->setHeaderLabels({L("Code"), L("Description")});
    lvwSpecimen->setColumnWidth(0, ui::twips(1000));
    lvwSpecimen->setColumnWidth(1, ui::twips(4000));
    lvwSpecimen->installEventFilter(new SpecimenKeys(this));
    sl->addWidget(lvwSpecimen);
    fraSpecimenList->hide();
    s->addWidget(fraSpecimenList, 2, 1);
    auto* sb = new QHBoxLayout;
    cmdSaveExams = new QPushButton(L("&Save"), second);
    cmdSaveExams->setObjectName(L("cmdSaveExams"));
    cmdCancelExams = new QPushButton(L("&Cancel"), second);
    cmdCancelExams->setObjectName(L("cmdCancelExams"));
    cmdExit = new QPushButton(L("E&xit"), second);
    cmdExit->setObjectName(L("cmdExit"));
    for (QPushButton* b : {cmdSaveExams, cmdCancelExams, cmdExit})
        sb->addWidget(b);
    s->addLayout(sb, 3, 0, 1, 2);
    s->setColumnStretch(1, 1);
    tabMain->addTab(second, L("Profile Exams"));
    // Dialog buttons are auto-default by default, so Enter in a box or grid could press one of
    // them. Enter is needed here for the pickers.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    resize(ui::twips(10500), ui::twips(7500));

    // The exam grid.
    grdExams->setColumns(6);
    // Row 0 is not an entry line, so two rows give one blank line to type in.
    grdExams->setRows(2);
    const int widths[] = {350, 800, 3500, 500, 1500, 8};
    const char* headings[] = {"", "Code", "Description", "SpecimenID", "Specimen", ""};
    for (int c = 0; c < 6; ++c) {
        grdExams->setColumnWidthTwips(c, widths[c]);
        grdExams->setHeading(c, L(headings[c]));
    }
    // Code and specimen can be typed; the description and the specimen id are filled in by the
    // lookups.
    grdExams->setColumnEditable(1, true);
    grdExams->setColumnEditable(4, true);

    connect(cmdSearchExam, &QPushButton::clicked, this, &frmLaboratoryProfile::PickExam);
    connect(cmdAddProfile, &QPushButton::clicked, this, &frmLaboratoryProfile::cmdAddProfile_Click);
    connect(cmdEditProfile, &QPushButton::clicked, this, &frmLaboratoryProfile::cmdEditProfile_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmLaboratoryProfile::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmLaboratoryProfile::reject);
    connect(cmdExit, &QPushButton::clicked, this, &frmLaboratoryProfile::reject);
    connect(cmdSaveExams, &QPushButton::clicked, this, &frmLaboratoryProfile::cmdSaveExams_Click);
    connect(grdProfileList, &QTableWidget::cellClicked, this, &frmLaboratoryProfile::ProfileListRow_Click);
    connect(tvwProfEntry, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        Tree_Click(item->parent() ? item->parent()->indexOfChild(item) : -1);
    });
    // Columns 2 and 3 hold looked-up values, so the current cell is moved from them to the code
    // column.
    connect(grdExams, &ExamListGrid::CellChanged, this, [this] {
        if (grdExams->CurrentColumn() == 2 || grdExams->CurrentColumn() == 3)
            grdExams->setCurrentColumn(1);
    });
    // Enter acts on the column it is pressed in: the code column opens the exam picker with the
    // typed text, and the specimen column looks up specimens matching what was typed.
    connect(grdExams, &ExamListGrid::KeyPressed, this, [this](int key) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return;
        if (grdExams->CurrentColumn() == 1)
            OpenExamPicker(grdExams->CurrentCellText());
        else if (grdExams->CurrentColumn() == 4)
            ListSpecimens();
    });
    catalogue::onFocusOut(txtSpecimenID, [this] {
        // An enabled Save marks an entry in progress; outside of one, an empty specimen id may be
        // left without a message. The visibility test keeps the message from appearing when focus
        // is lost because the window is going away.
        if (cmdSave->isEnabled() && isVisible() && txtSpecimenID->text().trimmed().isEmpty()) {
            ui::message(L("Please fill-in specimenid first."), L("Incomplete Entry"), ui::Icon::Exclamation, this);
            txtSpecimenID->setFocus();
        }
    });

    FillTreeAndList();
}

// Gives the letter stored for the checked class, or an empty string when none is checked.
// ProfileListRow_Click does the reverse, so both must change together.
QString frmLaboratoryProfile::classLetter() const
{
    return optClass[0]->isChecked() ? L("C") : optClass[1]->isChecked() ? L("P") : optClass[2]->isChecked() ? L("K") : QString();
}

// Fills the tree and the profile grid from the same result. The constructor calls it too, so a
// database error at that point is shown before the window opens.
void frmLaboratoryProfile::FillTreeAndList()
{
    tvwProfEntry->clear();
    // m_treeCodes runs parallel to the children of the root: child n has its exam id at position
    // n. Both are emptied and filled together, or Tree_Click would load the wrong exam.
    m_treeCodes.clear();
    auto* root = new QTreeWidgetItem(tvwProfEntry, {L("Laboratory Exams")});
    root->setData(0, Qt::UserRole, L("r"));
    try {
        const db::Recordset rs = moduleConnection().call(L("laboratory..LAB_Get_TreeViewLabExam"));
        int n = 0;
        for (const db::Row& r : rs) {
            auto* child = new QTreeWidgetItem(root, {r.text(L("LabExam"))});
            child->setData(0, Qt::UserRole, QStringLiteral("A%1").arg(n++));
            m_treeCodes << r.text(L("LabExamID"));
        }
        root->setExpanded(true);
        if (!rs.isEmpty()) {
            grdProfileList->clear();
            grdProfileList->setColumnCount(6);
            grdProfileList->setRowCount(rs.rowCount());
            // One blank heading for the spacer column plus up to five from the query make the six
            // columns.
            grdProfileList->setHorizontalHeaderLabels(QStringList{QString()} + ui::plainHeadings(rs.columns().mid(0, 5)));
            // Query column c lands in grid column c + 1, as column 0 is an empty spacer.
            // ProfileListRow_Click reads the cells by position, so the query must deliver name,
            // id, class, specimen id and specimen in that order.
            for (int r = 0; r < rs.rowCount(); ++r)
                for (int c = 0; c < 5 && c < rs.columnCount(); ++c)
                    grdProfileList->setItem(r, c + 1, new QTableWidgetItem(rs.row(r).text(c)));
            grdProfileList->setColumnWidth(0, 0);
            grdProfileList->setColumnWidth(1, ui::twips(5000));
            grdProfileList->setColumnWidth(2, ui::twips(1000));
            ui::fitColumns(grdProfileList);
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
}

// Lets the user search for an exam and accepts it if it is not a profile yet. It serves both the
// search button and cmdAddProfile_Click.
void frmLaboratoryProfile::PickExam()
{
    db::Recordset picked = ShowCodeSearch(1, QString(), L("C"));
    // The search reports its outcome through this shared flag. Without a find the entry stays as
    // it was, and the result is not read.
    if (!modMain().CodeFound)
        return;
    modMain().CodeSearchResult = picked;
    txtExamID->setText(picked.first().text(L("LabExamID")));
    txtExam->setText(picked.first().text(L("LabExam")));
    try {
        // An empty result means that no profile exists for this exam, so it can be saved as one.
        // With a row returned, the two boxes are cleared again.
        if (moduleConnection().call(L("LAB_CheckProfile"), {txtExamID->text().trimmed()}).isEmpty()) {
            cmdAddProfile->setEnabled(false);
            cmdSave->setEnabled(true);
            if (cmdSave->isVisible())
                cmdSave->setFocus();
        } else {
            txtExamID->clear();
            txtExam->clear();
            ui::message(L("Exam is already a profile!"), L("Message"), ui::Icon::Information, this);
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
    // The class goes back to Charging and the specimen is emptied, so nothing from a previously
    // shown profile is carried over to this exam.
    optClass[0]->setChecked(true);
    txtSpecimenID->clear();
    txtSpecimen->clear();
}

void frmLaboratoryProfile::ProfileListRow_Click()
{
    const int row = grdProfileList->currentRow();
    // A missing row or cell reads as empty text, so a click without a current row clears the
    // entry.
    const auto cell = [&](int c) {
        const auto* i = row >= 0 ? grdProfileList->item(row, c) : nullptr;
        return i ? i->text() : QString();
    };
    txtExam->setText(cell(1));
    txtExamID->setText(cell(2));
    txtSpecimenID->setText(cell(4));
    txtSpecimen->setText(cell(5));
    const QString cls = cell(3);
    // With the group exclusive, the checked button could not be unchecked, and a class other than
    // C, P or K would leave the previous choice standing. For "P" the three buttons are set to
    // off, on, off.
    m_classGroup->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        optClass[i]->setChecked((i == 0 && cls == QLatin1String("C")) || (i == 1 && cls == QLatin1String("P"))
                                || (i == 2 && cls == QLatin1String("K")));
    m_classGroup->setExclusive(true);
}

void frmLaboratoryProfile::cmdAddProfile_Click()
{
    PickExam();
    for (QRadioButton* o : optClass)
        o->setEnabled(true);
}

// Opens the profile already shown in the boxes for editing. The list is disabled meanwhile,
// because a click on another row would overwrite the boxes; cmdSave_Click enables it again.
void frmLaboratoryProfile::cmdEditProfile_Click()
{
    cmdAddProfile->setEnabled(false);
    cmdEditProfile->setEnabled(false);
    cmdSave->setEnabled(true);
    grdProfileList->setEnabled(false);
    for (QRadioButton* o : optClass)
        o->setEnabled(true);
}

// Writes the profile after a confirmation, for new and edited ones alike, and returns the tab to
// its resting state. Answering No skips the write but still ends the edit and reloads the lists.
void frmLaboratoryProfile::cmdSave_Click()
{
    if (ui::ask(L("Are you sure you want to save this exam as Profile?"), L("Add Exam to Profile"), false, this)) {
        try {
            db::Transaction tx(moduleConnection());
            moduleConnection().call(L("LAB_AddProfile"), {txtExamID->text().trimmed(), txtSpecimenID->text().trimmed(), classLetter()});
            tx.commit();
        } catch (const db::DbError& e) {
            ui::message(e.description(), L("Save Error"), ui::Icon::Critical, this);
            // Leaving here keeps Save enabled and the entry open, so the user can correct it and
            // try again.
            return;
        }
    }
    cmdAddProfile->setEnabled(true);
    cmdEditProfile->setEnabled(true);
    cmdSave->setEnabled(false);
    grdProfileList->setEnabled(true);
    for (QRadioButton* o : optClass)
        o->setEnabled(false);
    FillTreeAndList();
}

// Loads the profile behind a tree child. The root comes in as -1 and is ignored by the range test.
void frmLaboratoryProfile::Tree_Click(int childIndex)
{
    if (modMain().CodeSearch)
        modMain().CodeSearch->SearchMode = false;
    if (childIndex < 0 || childIndex >= m_treeCodes.size())
        return;
    try {
        const db::Recordset rs = moduleConnection().call(L("sp_LabLoadExamEntry"), {m_treeCodes.at(childIndex)});
        // Without a row the method stops before ProfileCode changes, so the grid and the code it
        // will be saved under still belong together.
        if (rs.isEmpty()) {
            ui::message(L("Laboratory Item has already Expired!"), L("Profile Entry"), ui::Icon::Critical, this);
            return;
        }
        ProfileCode = rs.first().text(L("ExamID"));
        ProfileName = rs.first().text(L("Exam"));
        lblProfile->setText(ProfileCode + L(" - ") + ProfileName);
        // LoadProfileExams has no handler of its own; its database errors are caught below.
        LoadProfileExams();
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
}

// Rebuilds the grid for ProfileCode, which must be set first. Besides the member query it makes
// two lookups per exam, so three exams cost seven calls.
void frmLaboratoryProfile::LoadProfileExams()
{
    if (modMain().CodeSearch)
        modMain().CodeSearch->SearchMode = false;
    grdExams->Clear();
    const db::Recordset members = moduleConnection().call(L("laboratory..LAB_Get_ExamProfiles"), {ProfileCode.trimmed()});
    // Entry lines start at row 1: three members need four rows, and a profile without members gets
    // one blank line.
    grdExams->setRows(members.isEmpty() ? 2 : members.rowCount() + 1);
    int b = 1;
    for (const db::Row& m : members) {
        const QString exam = m.text(L("ExamID"));
        grdExams->setCellText(b, 0, QString::number(b));
        grdExams->setCellText(b, 1, exam);
        const db::Recordset name = moduleConnection().call(L("Laboratory..Lab_SearchLabExamNew"), {exam.trimmed(), QString(), L("0")});
        grdExams->setCellText(b, 2, name.isEmpty() ? QString() : name.first().text(L("Exam")));
        const db::Recordset sp = moduleConnection().call(L("Lab_SearchProfileSpecimen"), {ProfileCode.trimmed(), exam.trimmed()});
        // An exam with no specimen recorded for this profile gets empty cells, not "None".
        grdExams->setCellText(b, 3, sp.isEmpty() ? QString() : sp.first().text(L("SpecimenID")));
        grdExams->setCellText(b, 4, sp.isEmpty() ? QString() : sp.first().text(L("Specimen")));
        ++b;
    }
}

// Runs the picker on the typed code and puts the choice into the current line. The picker is given
// this window as its target, and the outcome is read from Cancelled, GetExamCode and GetExam once
// it has closed.
void frmLaboratoryProfile::OpenExamPicker(const QString& examCode)
{
    frmSearchExam picker(this);
    picker.ExamCode = examCode;
    picker.mode = L("0");
    picker.Target = this;
    // Nothing picked unless the picker says so.
    Cancelled = true;
    ui::runModal(&picker);
    // Row 0 is no entry line, so a current row of 0 or below is raised to 1.
    const int row = qMax(1, grdExams->CurrentRow());
    if (Cancelled) {
        ui::message(L("Invalid Exam Code!"), L("Message"), ui::Icon::Information, this);
    } else {
        grdExams->setCellText(row, 1, GetExamCode);
        grdExams->setCellText(row, 2, GetExam);
    }
    grdExams->setCurrentColumn(3);
}

// Finds specimens for the exam on the current line, narrowed by the text in the specimen cell. A
// single match is filled in directly; several open the list, where PickSpecimen finishes the job.
void frmLaboratoryProfile::ListSpecimens()
{
    m_specimenRow = qMax(1, grdExams->CurrentRow());
    const QString exam = grdExams->CellText(m_specimenRow, 1);
    try {
        db::Recordset rs = moduleConnection().call(L("Lab_Get_Specimen"), {exam, grdExams->CellText(m_specimenRow, 4)});
        if (rs.rowCount() == 1) {
            grdExams->setCellText(m_specimenRow, 4, rs.first().text(L("Specimen")));
            grdExams->setCellText(m_specimenRow, 3, rs.first().text(L("Code")));
            grdExams->setCurrentColumn(4);
            return;
        }
        if (rs.isEmpty()) {
            // The typed text matched nothing, so the search is repeated without it. If a mistyped
            // name finds no row but the exam has two specimens, both are offered; if the exam has
            // none, the line gets "0" and "None".
            rs = moduleConnection().call(L("Lab_Get_Specimen"), {exam, QString()});
            if (rs.isEmpty()) {
                grdExams->setCellText(m_specimenRow, 3, L("0"));
                grdExams->setCellText(m_specimenRow, 4, L("None"));
                grdExams->setCurrentColumn(4);
                return;
            }
        }
        lvwSpecimen->clear();
        for (const db::Row& r : rs)
            new QTreeWidgetItem(lvwSpecimen, {r.text(L("Code")), r.text(L("Specimen"))});
        // The result cannot be empty at this point, so there is a first item. Making it current
        // lets Enter accept it at once.
        lvwSpecimen->setCurrentItem(lvwSpecimen->topLevelItem(0));
        // The grid is locked while the list is open, and PickSpecimen unlocks it. The list must
        // have the focus, as its event filter handles the keys that close it.
        grdExams->setEnabled(false);
        fraSpecimenList->show();
        lvwSpecimen->setFocus();
        grdExams->setCurrentColumn(4);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
}

// Closes the list and, for a valid index, copies the choice to the line stored by ListSpecimens.
// An index of -1 leaves the line unchanged.
void frmLaboratoryProfile::PickSpecimen(int index)
{
    // The specimen goes to the line whose specimen was asked for.
    if (QTreeWidgetItem* item = index >= 0 ? lvwSpecimen->topLevelItem(index) : nullptr) {
        // The list holds code then name, while the grid has the id in column 3 and the name in
        // column 4.
        grdExams->setCellText(m_specimenRow, 4, item->text(1));
        grdExams->setCellText(m_specimenRow, 3, item->text(0));
    }
    fraSpecimenList->hide();
    grdExams->setEnabled(true);
    grdExams->setFocus();
}

// Writes the lines of the grid under ProfileCode in one transaction. An error on a line skips the
// commit and the success message, and the grid keeps its contents for another try.
void frmLaboratoryProfile::cmdSaveExams_Click()
{
    try {
        db::Transaction tx(moduleConnection());
        for (int r = 1; r < grdExams->Rows(); ++r) {
            const QString code = grdExams->CellText(r, 1).trimmed();
            // Blank lines are skipped without renumbering the rest: codes on rows 1 and 3 are sent
            // with the positions "1" and "3".
            if (code.isEmpty())
                continue;
            moduleConnection().call(L("LAB_AddProfileEntry"), {ProfileCode, code, QString::number(r), grdExams->CellText(r, 3).trimmed()});
        }
        tx.commit();
    } catch (const db::DbError& e) {
        ui::message(e.description(), L("Save Error"), ui::Icon::Critical, this);
        return;
    }
    ui::message(L("Profile Successfully Saved!"), L("Profile Entry"), ui::Icon::Exclamation, this);
}

// Close, Exit and Escape all end up here, so the question is asked on each of these ways out,
// whether or not anything was changed.
void frmLaboratoryProfile::reject()
{
    if (ui::ask(L("Are you sure you want to exit without saving?"), L("Message"), true, this))
        QDialog::reject();
}

} // namespace lab
