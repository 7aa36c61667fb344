/*
 * Shows the laboratory's profiles in a list and lets the user change a profile's header or its
 * member exams, each behind its own edit switch. ListProfiles fills the list and selects its first
 * row; RowSelection copies that row into the header fields and has LoadProfileExams fill the
 * member grid. Header changes go out through cmdSave_Click, which reloads the list, while member
 * changes stay in the grid until cmdSave2_Click sends them under the code of the selected row.
 * Code searches report through the shared modMain() object, so CodeFound is read straight after
 * the search.
 */
#include "catalogue/frmbuildlabprofile.h"
#include "platform/ui/fit.h"
#include "catalogue/examlistgrid.h"
#include "catalogue/formhelpers.h"
#include "catalogue/specimens.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/modmain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

// Empty when nobody is logged in, because CurrentUser may be null; cmdSave2_Click passes the
// result on as it is.
QString employeeCode() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }

constexpr int kMemberRows = 50;  // the heading row and 49 member rows; more when a profile has more
} // namespace

// Builds the controls and their connections first, then sets the columns and both modes, and loads
// the list last: ListProfiles fills only the columns that SetDetailColumns has created.
frmBuildLabProfile::frmBuildLabProfile(QWidget* parent) : QDialog(parent)
{
    setObjectName(L("frmBuildLabProfile"));
    setWindowTitle(L("Profile Exams"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(catalogue::makeHeader(this, L("Build Laboratory Profile")));

    auto* upper = new QHBoxLayout;
    fraProfileList = named(new QGroupBox(L("Profile List"), this), "fraProfileList");
    auto* pl = new QVBoxLayout(fraProfileList);
    grdFormats = named(new QTableWidget(fraProfileList), "grdFormats");
    grdFormats->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFormats->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFormats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFormats->verticalHeader()->hide();
    grdFormats->verticalHeader()->setDefaultSectionSize(22);
    pl->addWidget(grdFormats);
    upper->addWidget(fraProfileList, 1);

    auto* header = new QVBoxLayout;
    fraFormat = named(new QGroupBox(L("Add Exam Format"), this), "fraFormat");
    auto* hf = new QGridLayout(fraFormat);
    txtFormatID = named(new QLineEdit(fraFormat), "txtFormatID");
    txtFormat = named(new QLineEdit(fraFormat), "txtFormat");
    // Both boxes are disabled on their own account, so they stay locked when SetHeaderEditMode
    // enables the frame around them. Their text comes from the selected row or from
    // cmdSearchExam_Click.
    txtFormatID->setEnabled(false);
    txtFormat->setEnabled(false);
    cmdSearchExam = named(new QPushButton(L("..."), fraFormat), "cmdSearchExam");
    hf->addWidget(new QLabel(L("Code:"), fraFormat), 0, 0);
    hf->addWidget(txtFormatID, 0, 1);
    hf->addWidget(cmdSearchExam, 0, 2);
    hf->addWidget(new QLabel(L("Description"), fraFormat), 1, 0);
    hf->addWidget(txtFormat, 1, 1, 1, 2);
    auto* fraClass = new QGroupBox(L("Classification"), fraFormat);
    auto* cl = new QHBoxLayout(fraClass);
    // The ids 0, 1 and 2 follow the captions and stand for the class codes C, P and K in
    // RowSelection and cmdSave_Click.
    m_formGroup = new QButtonGroup(this);
    const char* captions[] = {"Charging", "Result Entry", "Package"};
    for (int i = 0; i < 3; ++i) {
        optForm[i] = new QRadioButton(L(captions[i]), fraClass);
        optForm[i]->setObjectName(QStringLiteral("optForm_%1").arg(i));
        m_formGroup->addButton(optForm[i], i);
        cl->addWidget(optForm[i]);
    }
    optForm[0]->setChecked(true);
    hf->addWidget(fraClass, 2, 0, 1, 3);
    chkActive = named(new QCheckBox(L("Active"), fraFormat), "chkActive");
    hf->addWidget(chkActive, 3, 1);
    header->addWidget(fraFormat);
    auto* hb = new QHBoxLayout;
    cmdAdd = named(new QPushButton(L("&Add Profile"), this), "cmdAdd");
    cmdSave = named(new QPushButton(L("&Save Profile"), this), "cmdSave");
    cmdEditProfile = named(new QPushButton(L("&Edit Profile"), this), "cmdEditProfile");
    cmdCancel = named(new QPushButton(L("&Cancel"), this), "cmdCancel");
    for (QPushButton* b : {cmdAdd, cmdSave, cmdEditProfile, cmdCancel})
        hb->addWidget(b);
    header->addLayout(hb);
    upper->addLayout(header);
    top->addLayout(upper);

    fraDetail = named(new QGroupBox(L("Profile Details"), this), "fraDetail");
    auto* dl = new QVBoxLayout(fraDetail);
    LabEntry = named(new ExamListGrid(fraDetail), "LabEntry");
    dl->addWidget(LabEntry);
    chkFixed = named(new QCheckBox(L("Fixed Specimen"), fraDetail), "chkFixed");
    dl->addWidget(chkFixed);
    top->addWidget(fraDetail, 1);

    auto* db = new QHBoxLayout;
    cmdEdit2 = named(new QPushButton(L("Edi&t/Add Detail"), this), "cmdEdit2");
    cmdSave2 = named(new QPushButton(L("Save Details"), this), "cmdSave2");
    cmdCancel2 = named(new QPushButton(L("Ca&ncel"), this), "cmdCancel2");
    cmdDeleteExam = named(new QPushButton(L("Delete Exam"), this), "cmdDeleteExam");
    cmdExtend = named(new QPushButton(QString(QChar(0x25BC)), this), "cmdExtend");
    cmdExtend->setFlat(true);
    cmdExit = named(new QPushButton(L("E&xit Form"), this), "cmdExit");
    for (QPushButton* b : {cmdEdit2, cmdSave2, cmdCancel2, cmdDeleteExam, cmdExtend, cmdExit})
        db->addWidget(b);
    top->addLayout(db);
    auto* extra = new QHBoxLayout;
    cmdDelete = named(new QPushButton(L("De&lete Profile"), this), "cmdDelete");
    cmdDelete2 = named(new QPushButton(L("Delete Exam"), this), "cmdDelete2");
    extra->addWidget(cmdDelete);
    extra->addWidget(cmdDelete2);
    extra->addStretch();
    top->addLayout(extra);
    cmdDelete->hide();
    cmdDelete2->hide();
    // In a QDialog a push button is auto-default, so Enter in a field could press one. This runs
    // after the last button is made, since findChildren finds only what exists by now.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(grdFormats, &QTableWidget::cellClicked, this, [this] { RowSelection(); ShowFixedSpecimen(); });
    connect(LabEntry, &ExamListGrid::CellChanged, this, [this] { ShowFixedSpecimen(); });
    connect(LabEntry, &ExamListGrid::KeyPressed, this, &frmBuildLabProfile::LabEntry_KeyPressed);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBuildLabProfile::cmdAdd_Click);
    connect(cmdEditProfile, &QPushButton::clicked, this, &frmBuildLabProfile::cmdEditProfile_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildLabProfile::cmdCancel_Click);
    connect(cmdSearchExam, &QPushButton::clicked, this, &frmBuildLabProfile::cmdSearchExam_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildLabProfile::cmdSave_Click);
    connect(cmdEdit2, &QPushButton::clicked, this, &frmBuildLabProfile::cmdEdit2_Click);
    connect(cmdCancel2, &QPushButton::clicked, this, &frmBuildLabProfile::cmdCancel2_Click);
    connect(cmdSave2, &QPushButton::clicked, this, &frmBuildLabProfile::cmdSave2_Click);
    connect(cmdDeleteExam, &QPushButton::clicked, this, &frmBuildLabProfile::cmdDeleteExam_Click);
    connect(cmdDelete2, &QPushButton::clicked, this, &frmBuildLabProfile::cmdDeleteExam_Click);
    connect(cmdExtend, &QPushButton::clicked, this, &frmBuildLabProfile::cmdExtend_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);

    SetDetailColumns();
    SetHeaderEditMode(false);
    setDetailEditing(false);
    ui::tabInReadingOrder(this);
    resize(ui::twips(11500), ui::twips(9000));
    ListProfiles();
}

void frmBuildLabProfile::SetDetailColumns()
{
    // The columns are counter, exam code, exam name, specimen code, specimen name and
    // fixed-specimen flag; LoadProfileExams, ShowFixedSpecimen and cmdSave2_Click address them by
    // these numbers. The last one has width 0 and only carries the flag.
    LabEntry->setColumns(6);
    LabEntry->setRows(kMemberRows);
    const int widths[] = {500, 800, 2500, 800, 2000, 0};
    const char* headings[] = {"", "Code", "Exam Name", "Sp.ID", "Specimen", ""};
    for (int c = 0; c < 6; ++c) {
        LabEntry->setColumnWidthTwips(c, widths[c]);
        LabEntry->setHeading(c, L(headings[c]));
    }
    LabEntry->setColumnEditable(1, true);
    LabEntry->setColumnEditable(3, true);
    grdFormats->setColumnCount(6);
    grdFormats->setRowCount(1);
    // A width of 0 marks a column to hide, here 2 and 3. The count of six stays in force later,
    // because QTableWidget::clear keeps the dimensions and ListProfiles resets only the rows.
    const int listWidths[] = {800, 3500, 0, 0, 800, 800};
    for (int c = 0; c < 6; ++c) {
        grdFormats->setColumnWidth(c, ui::twips(listWidths[c]));
        grdFormats->setColumnHidden(c, listWidths[c] == 0);
    }
}

// The list is hidden while the header is edited, so the user cannot pick another row under the
// entry. Add and Save take turns: one is shown only when the other is not.
void frmBuildLabProfile::SetHeaderEditMode(bool editing)
{
    fraFormat->setEnabled(editing);
    cmdEditProfile->setEnabled(!editing);
    cmdAdd->setVisible(!editing);
    cmdSave->setVisible(editing);
    fraProfileList->setVisible(!editing);
}

// Editing the members is independent of the header mode. The enabled state of fraDetail doubles as
// the flag that LabEntry_KeyPressed and reject test.
void frmBuildLabProfile::setDetailEditing(bool editing)
{
    fraDetail->setEnabled(editing);
    cmdSave2->setEnabled(editing);
    cmdDeleteExam->setEnabled(editing);
    cmdEdit2->setEnabled(!editing);
}

// With no current row it reads row 0, and a missing item gives an empty string. An empty list
// therefore yields an empty profile code, for which LoadProfileExams runs no query.
QString frmBuildLabProfile::listCell(int column) const
{
    const int row = grdFormats->currentRow() >= 0 ? grdFormats->currentRow() : 0;
    const auto* i = grdFormats->item(row, column);
    return i ? i->text() : QString();
}

void frmBuildLabProfile::ListProfiles()
{
    try {
        const db::Recordset rs = moduleConnection().call(L("Lab_BF_SearchProfiles"));
        // An empty answer leaves the previous list and m_profiles as they were.
        if (!rs.isEmpty()) {
            m_profiles = rs;
            grdFormats->clear();
            grdFormats->setRowCount(rs.rowCount());
            grdFormats->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
            for (int r = 0; r < rs.rowCount(); ++r)
                for (int c = 0; c < 6 && c < rs.columnCount(); ++c)
                    grdFormats->setItem(r, c, new QTableWidgetItem(rs.row(r).text(c)));
            ui::fitColumns(grdFormats);
            // Selects the first profile without emitting cellClicked; the calls after the try
            // block then show it. They also run after a failed query, on whatever the list still
            // holds.
            grdFormats->setCurrentCell(0, 0);
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
    RowSelection();
    ShowFixedSpecimen();
}

void frmBuildLabProfile::RowSelection()
{
    if (!m_profiles.isEmpty()) {
        // Column 5 holds the class code. Any text other than C, P or K leaves the option chosen
        // before checked.
        const QString cls = listCell(5);
        if (cls == QLatin1String("C"))
            optForm[0]->setChecked(true);
        else if (cls == QLatin1String("P"))
            optForm[1]->setChecked(true);
        else if (cls == QLatin1String("K"))
            optForm[2]->setChecked(true);
        txtFormatID->setText(listCell(0));
        txtFormat->setText(listCell(1));
        chkActive->setChecked(listCell(4) == QLatin1String("True"));
    }
    LoadProfileExams(listCell(0));
}

void frmBuildLabProfile::LoadProfileExams(const QString& profileCode)
{
    LabEntry->Clear();
    try {
        const QList<ProfileMember> members = profileCode.trimmed().isEmpty() ? QList<ProfileMember>() : LoadProfileMembers(moduleConnection(), profileCode);
        // Every member is shown, however many the profile has, with room to add more.
        LabEntry->setRows(qMax(kMemberRows, int(members.size()) + 2));
        // Row 0 is the heading, so members start at row 1. With 10 members the grid keeps its 50
        // rows; with 60 it gets 62, which are the heading, rows 1 to 60 and one blank row.
        int row = 1;
        for (const ProfileMember& m : members) {
            LabEntry->setCellText(row, 0, m.Counter);
            LabEntry->setCellText(row, 1, m.ExamID);
            LabEntry->setCellText(row, 2, m.ExamName);
            LabEntry->setCellText(row, 3, m.SpecimenID);
            LabEntry->setCellText(row, 4, m.Specimen);
            LabEntry->setCellText(row, 5, m.FixedSpecimen);
            ++row;
        }
        if (!members.isEmpty())
            LabEntry->setCurrentRow(1);
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Critical, this);
    }
}

void frmBuildLabProfile::ShowFixedSpecimen()
{
    // With no member in row 1 there is nothing to show, and chkFixed keeps its last state.
    if (LabEntry->CellText(1, 1).trimmed().isEmpty())
        return;
    const int row = qMax(1, LabEntry->CurrentRow());
    chkFixed->setChecked(LabEntry->CellText(row, 5).trimmed() == QLatin1String("1"));
}

void frmBuildLabProfile::cmdAdd_Click()
{
    SetHeaderEditMode(true);
    txtFormatID->clear();
    txtFormat->clear();
    optForm[0]->setChecked(true);
    chkActive->setChecked(true);
}

void frmBuildLabProfile::cmdEditProfile_Click() { SetHeaderEditMode(true); }

void frmBuildLabProfile::cmdCancel_Click() { SetHeaderEditMode(false); }

void frmBuildLabProfile::cmdSearchExam_Click()
{
    // The current code goes in as the search text; after cmdAdd_Click it is blank. The first row
    // of picked is read only when CodeFound is set.
    db::Recordset picked = ShowCodeSearch(1, txtFormatID->text(), L("C"));
    if (modMain().CodeFound) {
        modMain().CodeSearchResult = picked;
        txtFormatID->setText(picked.first().text(L("LabExamID")));
        txtFormat->setText(picked.first().text(L("LabExam")));
    } else {
        ui::message(L("Invalid Exam Code!"), L("Invalid Code"), ui::Icon::Critical, this);
    }
    chkActive->setChecked(true);
}

void frmBuildLabProfile::cmdSave_Click()
{
    // The mode is closed before the question. On No nothing is saved and ListProfiles below puts
    // stored values back in the header fields. Only a failed save opens the mode again, and it
    // returns before the reload so that the entry is kept.
    SetHeaderEditMode(false);
    const QString cls = optForm[0]->isChecked() ? L("C") : optForm[1]->isChecked() ? L("P") : optForm[2]->isChecked() ? L("K") : QString();
    if (ui::ask(L("Are you sure you want to save this exam as Profile?"), L("Add Exam to Profile"), false, this)) {
        try {
            SaveProfileHeader(moduleConnection(), txtFormatID->text(), cls, chkActive->isChecked());
        } catch (const db::DbError& e) {
            ui::message(e.description(), L("Save Error"), ui::Icon::Critical, this);
            SetHeaderEditMode(true);
            return;
        }
    }
    // Reloading selects the first row, so the header shows that profile afterwards, not
    // necessarily the one just saved.
    ListProfiles();
}

void frmBuildLabProfile::cmdEdit2_Click() { setDetailEditing(true); }

void frmBuildLabProfile::cmdCancel2_Click() { setDetailEditing(false); }

void frmBuildLabProfile::cmdSave2_Click()
{
    setDetailEditing(false);
    // The members go to the profile selected in the list, not to the code in txtFormatID, which a
    // header search may have changed.
    const QString profile = listCell(0);
    QList<ProfileMember> members;
    // Every row below the heading is sent, blank ones included: a grid of 50 rows gives 49
    // entries, in the order shown. Counter, exam name and specimen name stay behind.
    for (int r = 1; r < LabEntry->Rows(); ++r) {
        ProfileMember m;
        m.ExamID = LabEntry->CellText(r, 1);
        m.SpecimenID = LabEntry->CellText(r, 3);
        m.FixedSpecimen = LabEntry->CellText(r, 5);
        members << m;
    }
    try {
        SaveProfileMembers(moduleConnection(), profile, members, employeeCode());
    } catch (const db::DbError& e) {
        // The members stay as typed, ready to be saved again.
        ui::message(e.description(), L("Save Error"), ui::Icon::Critical, this);
        setDetailEditing(true);
        return;
    }
    ui::message(L("Profile Successfully Saved!"), L("Profile Entry"), ui::Icon::Exclamation, this);
}

void frmBuildLabProfile::cmdDeleteExam_Click()
{
    const int row = LabEntry->CurrentRow();
    if (row < 1)
        return;
    // Changes the grid only. The deletion is sent when cmdSave2_Click passes on the remaining
    // rows; selecting the profile again before that reloads the stored members.
    LabEntry->DeleteRow(row);
    renumberExamList(LabEntry);
}

void frmBuildLabProfile::cmdExtend_Click()
{
    // The visibility of cmdDelete is itself the state, so no separate flag is kept. The arrow
    // points up while the extra buttons are shown.
    const bool extend = !cmdDelete->isVisible();
    cmdDelete->setVisible(extend);
    cmdDelete2->setVisible(extend);
    cmdExtend->setText(QString(QChar(extend ? 0x25B2 : 0x25BC)));
}

void frmBuildLabProfile::LabEntry_KeyPressed(int key)
{
    if (!fraDetail->isEnabled())
        return;
    handleExamListKey(LabEntry, key, this);
}

// Called for Escape and, through QDialog's close handling, for the window's close button, so both
// are held back until the detail edit is saved or cancelled.
void frmBuildLabProfile::reject()
{
    // Escape while members are being edited does nothing, so that no typed
    // member is lost by a stray key.
    if (fraDetail->isEnabled())
        return;
    QDialog::reject();
}

} // namespace lab
