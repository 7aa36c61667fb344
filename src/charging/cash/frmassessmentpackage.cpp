/*
 * Assesses one whole package for one patient: the patient is looked up, a doctor and a package
 * code are entered, and the package's exams are priced, listed and saved under one number, with a
 * slip printed on request. Enter in a box starts its lookup through eventFilter, and a patient who
 * is found opens the doctor code box. LoadPackage fills m_members, showMembers draws it with its
 * totals, and entry() packs it with the boxes for saving and printing. The room class must be in
 * its box before a package is loaded, because the rates depend on it. ClearEntry readies the
 * window for the next entry, and SkipExitPrompt decides whether closing asks first.
 */
#include "charging/cash/frmassessmentpackage.h"
#include "charging/cash/packagebox.h"
#include "charging/cash/packageexpansion.h"
#include "charging/common/doctorlookup.h"
#include "charging/common/entrylookup.h"
#include "catalogue/clsloadexam.h"
#include "lookup/admissioncheck.h"
#include "lookup/patientsearch.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/codesearch.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lab {

namespace {

const QString kTitle = QStringLiteral("Package Deal Assessment Entry");

// The literals are read as Latin-1, one byte to a character, so a literal holding multi-byte UTF-8
// text would come out garbled.
QString L(const char* s) { return QString::fromLatin1(s); }

// Throws DbError instead of returning a null connection, so call it inside a try block that
// catches DbError, as SaveAssessment and PrintSlip do.
db::Connection& conn()
{
    if (!modMain().Connection)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    return *modMain().Connection;
}

// With no current user the code is an empty string, and saving or printing goes on with that.
QString employeeCode() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }

// Letters typed into the box appear in upper case.
void upperCaseAsTyped(QLineEdit* box)
{
    // textEdited fires for the user's typing only. The setText below therefore does not call this
    // handler again, and a name written in by a lookup keeps its own case.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        if (t != t.toUpper()) {
            // setText moves the cursor to the end, so the position is kept and put back; otherwise
            // a letter typed in the middle of a name would throw the user to its end.
            const int pos = box->cursorPosition();
            box->setText(t.toUpper());
            box->setCursorPosition(pos);
        }
    });
}

} // namespace

// Builds the widgets first, then the connections and the tab order, and calls ClearEntry last,
// because that touches nearly every widget made here.
frmAssessmentPackage::frmAssessmentPackage(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmAssessmentPackage"));
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);

    auto* heading = makeHeaderLabel(L("Package Request Entry"), this);
    auto* headRow = new QHBoxLayout;
    headRow->addWidget(heading);
    headRow->addStretch();
    lblToday = new QLabel(this);
    lblToday->setObjectName(L("lblToday"));
    headRow->addWidget(lblToday);
    layout->addLayout(headRow);

    const auto box = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default, so Enter could press one of them. Enter is
        // used here to run lookups and to move on, so this is switched off.
        b->setAutoDefault(false);
        return b;
    };

    auto* types = new QGroupBox(L("&Patient Type"), this);
    types->setObjectName(L("fraPatientType"));
    auto* typeRow = new QHBoxLayout(types);
    const char* typeCaptions[3] = {"&Walk-In Patients", "&OPD/Regular Patients", "&Confined Patients"};
    for (int i = 0; i < 3; ++i) {
        optPatientType[i] = new QRadioButton(QString::fromLatin1(typeCaptions[i]), types);
        optPatientType[i]->setObjectName(QStringLiteral("optPatientType_%1").arg(i));
        typeRow->addWidget(optPatientType[i]);
        // clicked also fires when the option already chosen is clicked again, so that clears the
        // entry as well.
        connect(optPatientType[i], &QRadioButton::clicked, this, [this] { ClearEntry(); });
    }
    // setChecked does not emit clicked, so ClearEntry does not run here, where most of the widgets
    // it uses are still to be made.
    optPatientType[0]->setChecked(true);
    layout->addWidget(types);

    txtLName = box("txtLName");
    txtHospNum = box("txtHospNum");
    txtIdNumber = box("txtIdNumber");
    txtSex = box("txtSex");
    txtAge = box("txtAge");
    txtStatus = box("txtStatus");
    txtRoomClassId = box("txtRoomClassId");
    txtDoctorID = box("txtDoctorID");
    txtDoctor = box("txtDoctor");
    txtPackageCode = box("txtPackageCode");
    txtPackageName = box("txtPackageName");
    for (QLineEdit* b : {txtHospNum, txtIdNumber, txtSex, txtAge, txtStatus, txtRoomClassId, txtPackageName})
        b->setReadOnly(true);
    cmdBrowseDoctor = button("cmdBrowseDoctor", L("..."));
    cmdBrowse = button("cmdBrowse", L("..."));
    cboTransplant = new QComboBox(this);
    cboTransplant->setObjectName(L("cboTransplant"));
    cboDialysis = new QComboBox(this);
    cboDialysis->setObjectName(L("cboDialysis"));
    cboStat = new QComboBox(this);
    cboStat->setObjectName(L("cboStat"));
    chkService = new QCheckBox(L("Forward Result to OP-SERVICE"), this);
    chkService->setObjectName(L("chkService"));

    auto* form = new QGridLayout;
    const auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    form->addWidget(label("Patient"), 0, 0);
    form->addWidget(txtLName, 0, 1, 1, 3);
    form->addWidget(label("Transaction No. :"), 0, 4);
    form->addWidget(txtHospNum, 0, 5);
    form->addWidget(label("ID Number :"), 1, 4);
    form->addWidget(txtIdNumber, 1, 5);
    form->addWidget(label("Sex"), 1, 0);
    form->addWidget(txtSex, 1, 1);
    form->addWidget(label("Age"), 1, 2);
    form->addWidget(txtAge, 1, 3);
    form->addWidget(label("Status"), 2, 0);
    form->addWidget(txtStatus, 2, 1);
    form->addWidget(label("Room Class"), 2, 2);
    form->addWidget(txtRoomClassId, 2, 3);
    // A code box, its browse button and the name the code stands for.
    const auto codeRow = [form](int row, QLineEdit* code, QPushButton* browse, QLineEdit* name) {
        auto* line = new QHBoxLayout;
        code->setMaximumWidth(ui::twips(1000));
        line->addWidget(code);
        line->addWidget(browse);
        line->addWidget(name, 1);
        form->addLayout(line, row, 1, 1, 3);
    };
    form->addWidget(label("Doctor :"), 3, 0);
    codeRow(3, txtDoctorID, cmdBrowseDoctor, txtDoctor);
    form->addWidget(label("Transplant :"), 2, 4);
    form->addWidget(cboTransplant, 2, 5);
    form->addWidget(label("Dialysis"), 3, 4);
    form->addWidget(cboDialysis, 3, 5);
    form->addWidget(label("Package "), 4, 0);
    codeRow(4, txtPackageCode, cmdBrowse, txtPackageName);
    form->addWidget(label("Request Type:"), 4, 4);
    form->addWidget(cboStat, 4, 5);
    form->addWidget(chkService, 5, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setColumnStretch(5, 1);
    layout->addLayout(form);

    grdInput = new QTableWidget(1, 6, this);
    grdInput->setObjectName(L("grdInput"));
    grdInput->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInput->setSelectionMode(QAbstractItemView::NoSelection);
    // The grid only displays m_members: it takes no focus, selection or edits, and nothing is read
    // back from its cells.
    grdInput->setFocusPolicy(Qt::NoFocus);
    grdInput->verticalHeader()->hide();
    layout->addWidget(grdInput, 1);

    auto* totals = new QGridLayout;
    const char* totalCaptions[6] = {"Assesment #", "Discount Type", "Discount", "Discount", "Net Amount", "Gross Amount"};
    // Row and column of each caption, with its value one column to the right. Gross Amount, index
    // 5, is at {0, 2}: the caption goes in row 0, column 2 and the value in column 3.
    const int totalPlace[6][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 2}, {2, 2}, {0, 2}};
    makeRequestValueLabels(this, lblRequestEntry, 6, 1500);
    for (int i = 0; i < 6; ++i) {
        totals->addWidget(new QLabel(QString::fromLatin1(totalCaptions[i]), this), totalPlace[i][0], totalPlace[i][1]);
        totals->addWidget(lblRequestEntry[i], totalPlace[i][0], totalPlace[i][1] + 1);
    }
    totals->setColumnStretch(4, 1);
    layout->addLayout(totals);

    auto* commands = new QHBoxLayout;
    // Indexes 0 to 2 save and index 3 exits. The loops over three buttons elsewhere rely on this
    // order to leave Exit enabled.
    const char* commandCaptions[4] = {"Save/&Next", "Sa&ve/Exit", "Save/&Print", "E&xit"};
    for (int i = 0; i < 4; ++i) {
        cmdRequestEntry[i] = new QPushButton(QString::fromLatin1(commandCaptions[i]), this);
        cmdRequestEntry[i]->setObjectName(QStringLiteral("cmdRequestEntry_%1").arg(i));
        cmdRequestEntry[i]->setAutoDefault(false);
        connect(cmdRequestEntry[i], &QPushButton::clicked, this, [this, i] { cmdRequestEntry_Click(i); });
    }
    cmdCancel = button("cmdCancel", L("&Cancel"));
    commands->addStretch();
    for (int i = 0; i < 3; ++i)
        commands->addWidget(cmdRequestEntry[i]);
    commands->addWidget(cmdCancel);
    commands->addWidget(cmdRequestEntry[3]);
    layout->addLayout(commands);

    upperCaseAsTyped(txtLName);
    upperCaseAsTyped(txtDoctor);
    upperCaseAsTyped(txtPackageCode);
    // The list type is spelled out because braces holding pointers to different widget classes
    // give the loop no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{txtLName, txtDoctorID, txtDoctor, cboTransplant, cboDialysis, txtPackageCode})
        w->installEventFilter(this);
    connect(cmdBrowseDoctor, &QPushButton::clicked, this, [this] { cmdBrowseDoctor_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { ClearEntry(); });
    // Both buttons must exist by now, since their pointers are handed over here.
    entry::requireDoctorName(txtDoctor, {cmdCancel, cmdRequestEntry[3]});
    // A code typed over the found one: its name is no longer the doctor's.
    connect(txtDoctorID, &QLineEdit::textEdited, this, [this] { txtDoctor->clear(); });

    // Each call places the second widget directly after the first, so the calls have to follow the
    // chain from start to end.
    setTabOrder(txtLName, txtDoctorID);
    setTabOrder(txtDoctorID, txtDoctor);
    setTabOrder(txtDoctor, cboTransplant);
    setTabOrder(cboTransplant, cboDialysis);
    setTabOrder(cboDialysis, txtPackageCode);
    setTabOrder(txtPackageCode, cboStat);
    setTabOrder(cboStat, txtPackageName);
    setTabOrder(txtPackageName, cmdBrowseDoctor);

    // Form_Load: the window's own patient search, the heading, the lists.
    // The doctor's name is typed by hand only for a doctor not on the list
    // (code "0"); a found doctor's name is written in.
    m_search = openPatientSearch(this);
    EmbossHeader(this);
    // Locked until a patient is found; enablePatientControls then opens all of these except
    // txtDoctor.
    for (QWidget* w : std::initializer_list<QWidget*>{txtDoctorID, cmdBrowseDoctor, txtDoctor, cboTransplant, cboDialysis})
        w->setEnabled(false);
    ClearEntry();
    resize(ui::twips(500 + 4000 + 500 + 1500 + 1000) + 260, 640);
}

frmAssessmentPackage::~frmAssessmentPackage() = default;

// Runs for every new entry, not just once, so the lists are emptied and refilled and the request
// type goes back to Routine.
void frmAssessmentPackage::Initialize_TableInput()
{
    lblToday->setText(GetHolidayGreeting());
    fillTransplantDialysis(cboTransplant, cboDialysis);
    cboStat->clear();
    cboStat->addItems({L("Routine"), L("Stat")});
    cboStat->setCurrentIndex(0);
    // clear() drops the header items along with the cells, which is why the column labels are set
    // again below.
    grdInput->clear();
    grdInput->setRowCount(1);
    grdInput->setColumnCount(6);
    grdInput->setHorizontalHeaderLabels({QString(), L("Code"), L("Exam"), L("Sp.ID"), L("Specimen"), L("Amount")});
    // Widths in twips. The first is not used, as the loop starts at column 1 and column 0 is
    // hidden.
    const int widths[6] = {0, 500, 4000, 500, 2000, 1000};
    for (int c = 1; c < 6; ++c)
        grdInput->setColumnWidth(c, ui::twips(widths[c]) + 20);
    // The row selector column of the old grid holds nothing.
    grdInput->setColumnHidden(0, true);
    grdInput->horizontalHeader()->setStretchLastSection(true);
}

// Called only after a patient has been found and written into the boxes. txtDoctor stays out of
// it, because that box is opened by typing 0 as the doctor code.
void frmAssessmentPackage::enablePatientControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cboTransplant, cboDialysis, cmdBrowseDoctor, txtDoctorID})
        w->setEnabled(true);
    if (txtDoctorID->isVisible())
        txtDoctorID->setFocus();
}

// Looks the typed text up as an admission for a confined patient, otherwise in the walk-in or the
// regular patient search. A miss, a refusal or a database error returns early, so the doctor and
// package steps are not opened by a failed lookup.
void frmAssessmentPackage::LoadPatient()
{
    const QString text = txtLName->text().trimmed();
    try {
        if (optPatientType[2]->isChecked()) {
            // After reject has released m_search, a confined lookup ends here quietly.
            if (!m_search || !m_search->ValidateAdmission(text))
                return;
            const suite::AdmissionRecord& a = m_search->Admission;
            const lookup::AdmissionRefusal refusal = lookup::admissionRefusal(a);
            // Checked before any box is written, so a refused admission leaves the typed text and
            // the other boxes as they were.
            if (refusal != lookup::AdmissionRefusal::None) {
                ui::message(lookup::admissionRefusalText(refusal), lookup::admissionRefusalTitle(refusal), ui::Icon::Exclamation, this);
                return;
            }
            txtHospNum->setText(a.HospitalNumber);
            txtIdNumber->setText(a.Idnumber);
            txtLName->setText(a.Patient.LastName + L(", ") + a.Patient.FirstName + L(" ") + a.Patient.MiddleName);
            // Only the confined branch locks the name; ClearEntry unlocks it for the next patient.
            txtLName->setReadOnly(true);
            txtSex->setText(a.Patient.Sex);
            // Without a valid birth date the age stays blank rather than being computed from
            // nothing.
            txtAge->setText(a.Patient.BirthDate.isValid() ? ComputeAge(a.Patient.BirthDate.date()) : QString());
            txtStatus->setText(a.Patient.CivilStatus.Description);
            txtRoomClassId->setText(a.Room.RoomClassID);
        } else {
            // The two searches are different classes, so their common fields are copied here and
            // the boxes are filled by one piece of code after the search object has gone out of
            // scope.
            PatientSearchFields found;
            bool ok = false;
            if (optPatientType[0]->isChecked()) {
                clsCashPatientSearch s;
                ok = s.ValidatePatient(text, true);
                found = s;
            } else {
                clsRegularPatientSearch s;
                ok = s.ValidatePatient(L("1"), text, true);
                found = s;
            }
            if (!ok)
                return;
            txtHospNum->setText(found.HospitalNumber());
            txtIdNumber->setText(found.Idnumber());
            txtLName->setText(found.LastName() + L(", ") + found.FirstName() + L(" ") + found.MiddleName());
            txtSex->setText(found.Sex());
            txtAge->setText(found.Age());
            txtStatus->setText(found.CivilStatus());
            // Walk-in and regular patients have no room, so they are given class A; packageRate
            // reads this box later.
            txtRoomClassId->setText(L("A"));
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
        return;
    }
    enablePatientControls();
}

// Moves the focus on only when a doctor was found. From the code box the next stop is txtDoctor,
// or cboTransplant while txtDoctor is disabled, as focusNextChild passes over disabled widgets.
void frmAssessmentPackage::LoadDoctor()
{
    try {
        // A code that finds nobody leaves no earlier doctor's name behind
        // (the search says so).
        if (entry::lookUpDoctor(txtDoctorID->text(), txtDoctorID, txtDoctor,
                                {.name = entry::DoctorLookupRules::Name::TitleFirstLast, .cancelSays = false, .missClearsName = true}, this))
            focusNextChild();
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
    }
}

void frmAssessmentPackage::cmdBrowseDoctor_Click()
{
    // clear() does not emit textEdited, so the handler that blanks the name does not run, and the
    // name is left to the lookup.
    txtDoctorID->clear();
    LoadDoctor();
}

// Goes on in two stages: without a pick nothing in the window is changed here, and a pick that is
// not accepted stops before LoadPackage with the focus left where it is.
void frmAssessmentPackage::EnterPackage()
{
    try {
        const cash::PackageEntry p = cash::enterPackage(txtPackageCode, txtPackageName, txtRoomClassId->text(), this);
        if (p.pick.outcome != cash::PackagePick::Outcome::Picked)
            return;
        // Has to come before LoadPackage, which switches the save buttons off again when it
        // refuses the package. In the other order a refused package could be saved.
        EnableEntry();
        m_gross = Money();
        if (!p.accepted())
            return;
        LoadPackage(p.expansion);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
        return;
    }
    focusNextChild();
}

void frmAssessmentPackage::EnableEntry()
{
    grdInput->setVisible(true);
    for (int i = 0; i < 3; ++i)
        cmdRequestEntry[i]->setEnabled(true);
    // Column 0 is hidden, so the first visible cell is in column 1.
    grdInput->setCurrentCell(0, 1);
}

// Checks and prices each member into a local list and replaces m_members only when all have
// passed. If the third of five members is not found, the two already priced are dropped and the
// grid is emptied.
void frmAssessmentPackage::LoadPackage(const cash::PackageExpansion& x)
{
    const QString code = txtPackageCode->text().trimmed();
    // A package is assessed whole or not at all: a member missing from the
    // exam list refuses it, so that no stale row is saved.
    const auto refuse = [&](const QString& memberCode) {
        m_members.clear();
        showMembers();
        for (int i = 0; i < 3; ++i)
            cmdRequestEntry[i]->setEnabled(false);
        ui::message(QStringLiteral("The exam %1 of package %2 cannot be found in the exam list. The package cannot be assessed.")
                        .arg(memberCode, code),
                    L("Package Entry"), ui::Icon::Exclamation, this);
    };
    // Only the first missing member is named, since one is enough to refuse the package.
    if (!x.missing.isEmpty()) {
        refuse(x.missing.first());
        return;
    }
    const auto& search = modMain().CodeSearch;
    QList<cash::PackageMember> loaded;
    for (const cash::PackageMemberLine& m : x.members) {
        const QString memberCode = m.code;
        bool found = false;
        if (search) {
            search->SearchMode = true;
            // A hit alone is not enough: the first record's code must equal the member's, ignoring
            // case and outer blanks. For member "cbc" a record "CBC " passes and "CBC2" does not.
            found = search->SearchListing(memberCode, suite::ICodeSearch::kLabExams) && !search->LABExamRecord.isEmpty()
                    && search->LABExamRecord.first().text(L("ResultCode")).trimmed().compare(memberCode, Qt::CaseInsensitive) == 0;
        }
        if (!found) {
            refuse(memberCode);
            return;
        }
        // The search object exists at this point, since found stays false without it. The row is
        // copied because the next turn of the loop searches with the same object.
        const db::Row exam = search->LABExamRecord.first();
        cash::PackageMember p;
        p.code = exam.text(L("ResultCode"));
        p.exam = exam.text(L("LabExam"));
        // The specimen comes from the package's own line, while the code, name and rate come from
        // the exam list.
        p.specimenId = m.specimenId;
        p.specimen = m.specimen;
        // The rate is fixed from the room class in the box at this moment, so the patient has to
        // be looked up before the package.
        p.rate = cash::packageRate(exam, txtRoomClassId->text());
        loaded << p;
    }
    m_members = loaded;
    showMembers();
    // One package to an entry: the code stays locked until ClearEntry, so the code that is saved
    // matches the members in the grid.
    txtPackageCode->setEnabled(false);
}

// Redraws the grid and both totals from m_members, so call it after every change to that list.
void frmAssessmentPackage::showMembers()
{
    grdInput->clearContents();
    // At least one row is kept: no members give one blank row, three members give three.
    grdInput->setRowCount(std::max<qsizetype>(1, m_members.size()));
    for (int i = 0; i < m_members.size(); ++i) {
        const cash::PackageMember& m = m_members.at(i);
        const QString cells[6] = {QString(), m.code, m.exam, m.specimenId, m.specimen, m.rate.toDisplay()};
        for (int c = 1; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdInput->setItem(i, c, item);
        }
    }
    m_gross = cash::grossAmount(m_members);
    // A gross of 1,500.00 with a discount of 100.00 gives a net of 1,400.00.
    m_net = m_gross - m_discount;
    lblRequestEntry[5]->setText(m_gross.toDisplay());
    lblRequestEntry[4]->setText(m_net.toDisplay());
}

// Takes a fresh copy of the window at each call. PrintSlip calls it again after the save, so the
// boxes must not be cleared in between.
cash::PackageAssessment frmAssessmentPackage::entry() const
{
    cash::PackageAssessment a;
    // The name is put together as "LAST, FIRST MIDDLE", so a blank middle name leaves a space at
    // the end, which is cut here.
    a.patientName = txtLName->text().trimmed();
    a.hospNum = txtHospNum->text();
    a.idNum = txtIdNumber->text();
    a.doctorCode = txtDoctorID->text();
    a.doctorName = txtDoctor->text();
    a.transplant = cboTransplant->currentIndex();
    a.dialysis = cboDialysis->currentIndex();
    a.service = chkService->isChecked() ? 1 : 0;
    a.packageCode = txtPackageCode->text();
    a.members = m_members;
    a.discountType = m_discountType;
    a.discount = m_discount;
    return a;
}

// Returns true only once the assessment has been stored and its number shown. On false the entry
// stays in the window, so the user can correct it and save again.
bool frmAssessmentPackage::SaveAssessment()
{
    const cash::PackageAssessment a = entry();
    const QString doctorCode = a.doctorCode.trimmed();
    // Typing a code blanks the name, so a code typed without Enter arrives here nameless and is
    // refused. A blank code and the code for an unlisted doctor pass this check.
    if (!doctorCode.isEmpty() && doctorCode != entry::kUnlistedDoctor && a.doctorName.trimmed().isEmpty()) {
        ui::message(entry::doctorNotFoundText(doctorCode) + L("\nLook the doctor up before saving."), L("Invalid Code"),
                    ui::Icon::Exclamation, this);
        return false;
    }
    switch (cash::checkPackageSave(a)) {
    case cash::PackageRefusal::NoPatient:
        ui::message(L("You have to fill in Patient's Information first!"), L("Message"), ui::Icon::Information, this);
        return false;
    case cash::PackageRefusal::NoEntries:
        ui::message(L("No Entries"), L("Message"), ui::Icon::Information, this);
        return false;
    case cash::PackageRefusal::None:
        break;
    }
    // Switched off during the save so that a second click cannot store the same assessment twice.
    for (QPushButton* b : cmdRequestEntry)
        b->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool saved = false;
    try {
        m_number = cash::savePackageAssessment(conn(), a, employeeCode());
        lblRequestEntry[0]->setText(m_number);
        saved = true;
    } catch (const db::DbError& e) {
        // The wait cursor is lifted while the message is open and then set again, so that the
        // restore after the try block has one to remove on both paths.
        QApplication::restoreOverrideCursor();
        ui::message(e.description(), L("Save Error"), ui::Icon::Critical, this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    // Exit comes back too, whether or not the save worked. After a good save, ClearEntry switches
    // the three save buttons off again or the window closes.
    for (QPushButton* b : cmdRequestEntry)
        b->setEnabled(true);
    return saved;
}

// Needs m_number from the save just made and the boxes still filled. A failure here is only
// reported; the assessment is already stored.
void frmAssessmentPackage::PrintSlip()
{
    try {
        // The work rows must be written before the report is opened, as the report is given only
        // the number and the ID number as parameters.
        cash::fillPackageSlipWorkRows(conn(), entry(), employeeCode());
        OpenReport(L("Chargeslip.RPT"), L("LABORATORY"), cash::packageSlipParameters(m_number, txtIdNumber->text()));
        ShowReport(false, L("CASH PATIENT CHARGESLIP"), true);
    } catch (const db::DbError& e) {
        ui::message(e.description(), kTitle, ui::Icon::Exclamation, this);
    }
}

// A save that returns false skips the rest of its case, so nothing is printed, cleared or closed.
void frmAssessmentPackage::cmdRequestEntry_Click(int index)
{
    switch (index) {
    case 0:
        if (SaveAssessment())
            ClearEntry();
        break;
    case 1:
        if (SaveAssessment()) {
            // Saved: the window closes without asking.
            SkipExitPrompt = true;
            reject();
        }
        break;
    case 2:
        if (SaveAssessment()) {
            // Printing comes before clearing because the slip is filled from the boxes and
            // m_members.
            PrintSlip();
            ClearEntry();
        }
        break;
    default:
        reject();
        break;
    }
}

// Serves as the end of a saved entry, the Cancel button, a change of patient type and the first
// set-up of the window.
void frmAssessmentPackage::ClearEntry()
{
    Initialize_TableInput();
    for (QLineEdit* b : {txtAge, txtHospNum, txtIdNumber, txtSex, txtStatus})
        b->clear();
    resetRequestValueLabels(lblRequestEntry, 6);
    txtLName->clear();
    m_members.clear();
    m_gross = m_discount = m_net = Money();
    grdInput->clearContents();
    // Nothing can be saved until EnableEntry runs for a picked package.
    for (int i = 0; i < 3; ++i)
        cmdRequestEntry[i]->setEnabled(false);
    for (QLineEdit* b : {txtPackageCode, txtPackageName, txtDoctor, txtDoctorID})
        b->clear();
    txtLName->setReadOnly(false);
    txtLName->setFocus();
    txtPackageCode->setReadOnly(false);
    // Undoes the lock that LoadPackage puts on the code box.
    txtPackageCode->setEnabled(true);
    // The next entry asks again before the window closes.
    SkipExitPrompt = false;
}

// Sees the keys of the six widgets it was installed on before they do. Returning true keeps Enter
// from reaching the widget and the dialog's own key handling.
bool frmAssessmentPackage::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == txtLName && enter) {
            LoadPatient();
            return true;
        }
        if (o == txtDoctorID && enter) {
            LoadDoctor();
            return true;
        }
        // The filter runs before the digit reaches the box, and the edit that follows blanks the
        // name. Opening the name box is therefore put off until the event loop is back, when the 0
        // is already in place.
        if (o == txtDoctorID && k->text() == L("0")) {
            // A doctor not on file: the name is typed by hand.
            QTimer::singleShot(0, this, [this] {
                txtDoctor->clear();
                txtDoctor->setEnabled(true);
                if (txtDoctor->isVisible())
                    txtDoctor->setFocus();
            });
            // The key is passed on, otherwise the 0 would never appear in the code box.
            return false;
        }
        if ((o == txtDoctor || o == cboTransplant || o == cboDialysis) && enter) {
            focusNextChild();
            return true;
        }
        if (o == txtPackageCode && enter) {
            EnterPackage();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The Exit button, Escape and a finished Save/Exit all end here; the last sets SkipExitPrompt
// beforehand and is not asked.
void frmAssessmentPackage::reject()
{
    if (!SkipExitPrompt && !confirmExitWithoutSaving(this))
        return;
    SkipExitPrompt = true;
    m_search.reset();
    QDialog::reject();
}

void frmAssessmentPackage::closeEvent(QCloseEvent* e)
{
    if (!SkipExitPrompt && !confirmExitWithoutSaving(this)) {
        // Without ignore() Qt would go on closing the window although the user chose to stay.
        e->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog, so the flag must be set first or the
    // user would be asked twice. The second reset of m_search then finds it empty and does
    // nothing.
    SkipExitPrompt = true;
    m_search.reset();
    QDialog::closeEvent(e);
}

} // namespace lab
