/*
 * Takes one request line from lookup to hand-over. openFor picks a launcher, gives it the request
 * number and modes, runs Form_Load and shows it modally. Form_Load fills the header from the
 * shared request lookup and creates the entry components; Enter Result then checks the line, asks
 * clearance where needed and passes it on through handOver. The header's labels double as working
 * state: later steps read the request number, exam code and admission number back from them, so
 * they must be filled first. The newer launcher adds a panel that reads and writes the admission's
 * findings.
 */
#include "results/frmresultentry.h"
#include "lookup/patientinfo.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "results/resultscore.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "suite/factory.h"
#include "platform/core/text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lab {

namespace {

// Shown when Form_Load cannot create a component, and thrown again by handOver if the one a line
// needs is still null.
const QString kInstall = QStringLiteral("Please install 'Quorvane.dll' and 'Tiskelot.dll'.");

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Qt's default would guess the format and render a database value that looks like markup;
    // plain text shows it as stored.
    l->setTextFormat(Qt::PlainText);
    l->setMinimumWidth(120);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// Turns a missing connection into a DbError, so callers' database handlers deal with it like a
// failed query and no null pointer is followed.
db::Connection& conn()
{
    if (!modMain().Connection)
        throw db::DbError(QStringLiteral("The module is not connected to the databases."));
    return *modMain().Connection;
}

} // namespace

RequestHeader::RequestHeader(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("fraHeader"));
    auto* grid = new QGridLayout(this);
    lblPatientName = valueLabel(this, "lblPatientName");
    lblHospNum = valueLabel(this, "lblHospNum");
    lblAdmNum = valueLabel(this, "lblAdmNum");
    lblAge = valueLabel(this, "lblAge");
    lblSex = valueLabel(this, "lblSex");
    lblDoB = valueLabel(this, "lblDoB");
    lblRoom = valueLabel(this, "lblRoom");
    lblStation = valueLabel(this, "lblStation");
    lblDoctor = valueLabel(this, "lblDoctor");
    lblCSNum = valueLabel(this, "lblCSNum");
    lblTransDate = valueLabel(this, "lblTransDate");
    lblRequestNum = valueLabel(this, "lblRequestNum");
    lblExamName = valueLabel(this, "lblExamName");
    lblExamID = valueLabel(this, "lblExamID");
    lblStat = valueLabel(this, "lblStat");
    lblTransplant = valueLabel(this, "lblTransplant");
    lblDialysis = valueLabel(this, "lblDialysis");
    lblExamName->setMinimumWidth(260);
    lblPatientName->setMinimumWidth(260);
    auto* ageSex = new QHBoxLayout;
    ageSex->addWidget(lblAge);
    ageSex->addWidget(lblSex);
    int row = 0;
    // Each caption and value pair takes two grid columns: col 0 fills columns 0 and 1, col 1 fills
    // 2 and 3. The row is captured by reference, so the ++row between calls moves later pairs
    // down.
    const auto put = [&](const char* caption, QWidget* w, int col) {
        grid->addWidget(new QLabel(QLatin1String(caption), this), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };
    put("Name", lblPatientName, 0);
    put("Lab #", lblRequestNum, 1);
    ++row;
    put("Hosp. #", lblHospNum, 0);
    put("C.S. #", lblCSNum, 1);
    ++row;
    put("Adm.#", lblAdmNum, 0);
    put("Request Date", lblTransDate, 1);
    ++row;
    // Age and sex share one cell through a nested layout, which put cannot place because it takes
    // a widget.
    grid->addWidget(new QLabel(QStringLiteral("Age/Sex"), this), row, 0);
    grid->addLayout(ageSex, row, 1);
    put("Exam", lblExamName, 1);
    ++row;
    put("DOB", lblDoB, 0);
    // The exam code and STAT text have no captions, so the code itself sits in the caption column.
    grid->addWidget(lblExamID, row, 2);
    grid->addWidget(lblStat, row, 3);
    ++row;
    put("Room #", lblRoom, 0);
    put("Transplant", lblTransplant, 1);
    ++row;
    put("Station", lblStation, 0);
    put("Dialysis", lblDialysis, 1);
    ++row;
    put("Doctor", lblDoctor, 0);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(24, 24);
    Shape1->setFrameShape(QFrame::Box);
    // A child widget does not paint its palette's Window colour unless this is set; without it the
    // colour chosen in fill would not show.
    Shape1->setAutoFillBackground(true);
    grid->addWidget(Shape1, row, 3, Qt::AlignRight);
}

// Appends below whatever the grid holds: the constructor uses rows 0 to 7, so the first added row
// is 8. The cast relies on the constructor having installed a QGridLayout. The extra widget goes
// to column 3, under the right-hand values, and the layout makes it a child of this frame.
void RequestHeader::addRow(const QString& caption, QWidget* value, QWidget* extra)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(value, row, 1);
    if (extra)
        grid->addWidget(extra, row, 3);
}

// Can be called again for another line, since it rewrites every label it owns except the exam
// code, which the launcher sets itself. When the line is not found, the request number is still
// shown so the user sees what was asked for.
void RequestHeader::fill(const clsGetPXRequestInfo& info, bool found, const QString& requestNum)
{
    const auto text = [found](const QString& v) { return found ? v : QString(); };
    lblPatientName->setText(text(info.PatientName()));
    lblHospNum->setText(text(info.HospNum()));
    lblAdmNum->setText(text(info.IdNum()));
    lblAge->setText(text(info.Age()));
    lblSex->setText(text(info.Sex()));
    lblDoB->setText(text(info.BirthDate()));
    lblRoom->setText(text(info.RoomID()));
    lblStation->setText(text(info.StationID()));
    lblDoctor->setText(text(info.Physician()));
    lblCSNum->setText(text(info.CSNum()));
    // The local lambda does not hide the namespace here: a name before a double colon is looked up
    // among namespaces and types, not variables.
    lblTransDate->setText(found ? text::dateText(info.RequestDate().date()) : QString());
    lblExamName->setText(text(info.ExamName()));
    lblStat->setText(text(info.Stat()));
    // Stored as "1" and "0": shown as words.
    const auto yesNo = [&text](const QString& flag) {
        // A stored " 1 " is trimmed and shown as "Yes", "0" as "No"; any other value, including an
        // empty one, is shown as it is after trimming.
        const QString f = flag.trimmed();
        return text(f == QLatin1String("1") ? QStringLiteral("Yes") : f == QLatin1String("0") ? QStringLiteral("No") : f);
    };
    lblTransplant->setText(yesNo(info.Transplant()));
    lblDialysis->setText(yesNo(info.Dialysis()));
    lblRequestNum->setText(requestNum);
    QPalette p = Shape1->palette();
    // Reads the label set above, so a line not found counts as not STAT. The other branch puts
    // back the frame's normal colour, needed because a reused header may still be red from the
    // line before.
    p.setColor(QPalette::Window, lblStat->text().toUpper() == QLatin1String("STAT") ? QColor(0xFF, 0xC0, 0xC0) : palette().color(QPalette::Window));
    Shape1->setPalette(p);
}

// Shared by both launchers. The flag sets the window's object name and the exit caption here, and
// later which properties handOver passes to the result entry.
frmResultEntry::frmResultEntry(bool newer, QWidget* parent) : QDialog(parent), m_newer(newer)
{
    setObjectName(newer ? QStringLiteral("frmResultEntry_New") : QStringLiteral("frmResultEntry"));
    setWindowTitle(QStringLiteral("Result Entry"));
    auto* layout = new QVBoxLayout(this);
    lblHeader_0 = new QLabel(this);
    lblHeader_0->setObjectName(QStringLiteral("lblHeader_0"));
    QFont f = lblHeader_0->font();
    f.setPointSize(14);
    f.setBold(true);
    lblHeader_0->setFont(f);
    layout->addWidget(lblHeader_0);

    fraHeader = new RequestHeader(this);
    // These are second pointers to the header's own labels, so writing lblExamID here changes what
    // the header shows and what handOver reads.
    lblExamID = fraHeader->lblExamID;
    lblRequestNum = fraHeader->lblRequestNum;
    lblExamName = fraHeader->lblExamName;
    lblAdmNum = fraHeader->lblAdmNum;
    layout->addWidget(fraHeader);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdEnterExam = new QPushButton(QStringLiteral("&Enter Result"), this);
    cmdEnterExam->setObjectName(QStringLiteral("cmdEnterExam"));
    cmdExit = new QPushButton(newer ? QStringLiteral("E&xit") : QStringLiteral("E&xit Window"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(cmdEnterExam);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    connect(cmdEnterExam, &QPushButton::clicked, this, [this] { cmdEnterExam_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs its work once. cmdEnterExam_Click calls it again, and the early return keeps that second
// call from overwriting an exam code the opener has written in between.
void frmResultEntry::Form_Load()
{
    if (m_loaded)
        return;
    // Set before the work starts, so a load that fails is not repeated by a later call.
    m_loaded = true;
    // The header: a line that is not found shows nothing, and Enter Result
    // then refuses it.
    clsGetPXRequestInfo& info = lookup::sharedPXRequestInfo();
    try {
        m_found = info.GetPatientRequestInfo(RequestNum);
    } catch (const db::DbError& e) {
        m_found = false;
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
    // The verified flag is copied into the window, so the clearance check does not depend on what
    // the shared lookup object holds later.
    if (m_found) {
        lblHeader_0->setText(info.LabSection());
        m_verified = info.Verified();
    }
    fraHeader->fill(info, m_found, RequestNum);
    try {
        // The number is bound to the query as an integer. Text that does not convert skips the
        // query and yields an empty recordset, which leaves the exam code label as it was.
        bool isNumber = false;
        const qint64 n = lblRequestNum->text().trimmed().toLongLong(&isNumber);
        const db::Recordset log = isNumber ? conn().query(QStringLiteral("SELECT * FROM tbLabLogBook WHERE RequestNum = ?"), {n}) : db::Recordset();
        if (!log.isEmpty())
            lblExamID->setText(log.first().text(QStringLiteral("LabExamID")));
    } catch (const db::DbError&) {
        // The opener's exam code stands in.
    }
    // Must follow fill, because the newer launcher's override looks up its row by the admission
    // number in the header. Being called from here and not from the base constructor is what lets
    // the override run.
    loadFindings();
    EmbossHeader(this);

    // Failure leaves the window open. The two are created in order: if the first throws, both
    // pointers stay null; if the second throws, the first remains usable for lines that do not
    // need the analyser.
    try {
        m_entry = suite::ComponentFactory::create<suite::IResultEntry>(suite::kResultEntryClass);
        m_analyser = suite::ComponentFactory::create<suite::IAnalyserResultEntry>(suite::kAnalyserResultEntryClass);
    } catch (const suite::ComponentError&) {
        ui::message(kInstall, QString(), ui::Icon::Exclamation, this);
    }
}

// Checks run from cheapest to most intrusive: line found, not cancelled, clearance granted. Each
// refusal shows a message and rejects the dialog, so the user is not left on a line that cannot be
// entered. Form_Load comes first for a launcher that was not loaded by its opener.
void frmResultEntry::cmdEnterExam_Click()
{
    Form_Load();
    ModMain& m = modMain();
    const QString requestNum = lblRequestNum->text().trimmed();
    try {
        if (!m_found) {
            ui::message(QStringLiteral("Request number \"%1\" names no laboratory request line.").arg(requestNum), QString(),
                        ui::Icon::Exclamation, this);
            reject();
            return;
        }
        // A line cancelled since it was listed is not handed over.
        const QString status = conn().scalar(QStringLiteral("SELECT RequestStatus FROM Laboratory..tbLabMaster WHERE RequestNum = ?"),
                                             {requestNum.toLongLong()})
                                   .toString()
                                   .trimmed()
                                   .toUpper();
        // The status was trimmed and upper-cased, so a stored "r " also matches. An empty status,
        // as when the query finds no row, goes on to the next check.
        if (status == QLatin1String("R") || status == QLatin1String("C")) {
            ui::message(QStringLiteral("This request has been CANCELLED!"), QString(), ui::Icon::Exclamation, this);
            reject();
            return;
        }
        // The supervisor of this step, or nobody: never what an earlier
        // prompt elsewhere left behind.
        QString supervisorId;
        if (results::clearanceNeeded(m_verified)) {
            // Starts as refused, so a session without a supervisor check object denies access
            // instead of skipping the prompt.
            bool granted = false;
            if (m.SupervisorCheck) {
                // The codes and title must be set before ShowMain, which runs the prompt; Valid is
                // read after it returns.
                m.SupervisorCheck->PasswordDeptCode = QStringLiteral("3");
                m.SupervisorCheck->PasswordRightCode = QStringLiteral("1");
                m.SupervisorCheck->Passwordtitle = QStringLiteral("Supervisor's Clearance");
                m.SupervisorCheck->ShowMain();
                granted = m.SupervisorCheck->Valid();
            }
            if (!granted) {
                ui::message(QStringLiteral("Access denied!"), QStringLiteral("Unauthorized user"), ui::Icon::Information, this);
                reject();
                return;
            }
            // Reached only when access was granted, which requires the check object to exist, so
            // the pointer is not null here.
            supervisorId = m.SupervisorCheck->Employeecode();
        }
        // Throws if the database cannot tell which component to use or if that component was not
        // created; the handlers below report it and close the window.
        handOver(supervisorId);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        reject();
        return;
    } catch (const suite::ComponentError& e) {
        ui::message(e.message(), QString(), ui::Icon::Exclamation, this);
        reject();
        return;
    }
    // Comes after handOver has returned without an exception, so a failed hand-off is not logged.
    // Without a current user the entry carries an empty employee code.
    LogUserUpdate(m.CurrentUser ? m.CurrentUser->Employeecode() : QString(), QStringLiteral("ENTER RESULT of: ") + lblExamName->text());
    accept();
}

// Chooses the component by asking the database about this request, then sets its properties before
// Show_ResultEntry, which is the last call on each path.
void frmResultEntry::handOver(const QString& supervisorId)
{
    ModMain& m = modMain();
    const QString requestNum = lblRequestNum->text().trimmed();
    const QString employee = m.CurrentUser ? m.CurrentUser->Employeecode() : QString();
    const QString medTech = GetMedTechName();
    // This test comes before the launcher's own kind is considered: an analyser line takes this
    // path from either launcher.
    if (results::componentFor(conn(), requestNum) == results::Component::AnalyserResultEntry) {
        // A missing component is an error only for a line that needs it.
        if (!m_analyser)
            throw suite::ComponentError(kInstall);
        m_analyser->SupervisorId(supervisorId);
        m_analyser->Employeecode(employee);
        m_analyser->EmployeeName(medTech);
        m_analyser->EditMode(EditMode);
        m_analyser->EntryMode(EntryMode);
        m_analyser->Clerk(m.ClerkFlag);
        m_analyser->Show_ResultEntry(requestNum);
        return;
    }
    if (!m_entry)
        throw suite::ComponentError(kInstall);
    m_entry->Employeecode(employee);
    m_entry->EmployeeName(medTech);
    m_entry->EditMode(EditMode);
    m_entry->EntryMode(EntryMode);
    m_entry->Clerk(m.ClerkFlag);
    // The newer launcher passes the right to verify and uses the call without a layout. The older
    // one passes the exam code, the verify mode and a layout worked out from that code.
    if (m_newer) {
        m_entry->CanVerify(m.CanVerifyFlag);
        m_entry->Show_ResultEntry(requestNum);
    } else {
        // Worked out from the label, not from the lookup, so an exam code written by the opener
        // decides the layout too.
        qint16 layout = results::resultLayout(lblExamID->text());
        m_entry->get_ExamID(lblExamID->text().trimmed());
        m_entry->VerifyMode(m_verified);
        m_entry->Show_ResultEntry(requestNum, layout);
    }
}

// The order matters: the public fields are set before Form_Load reads them, and the exam code is
// written after it. The window is owned here and destroyed on return.
void frmResultEntry::openFor(const QString& requestNum, bool editMode, qint16 entryMode, const QString* examCode)
{
    bool newer = false;
    try {
        newer = results::useNewLauncher(conn());
    } catch (const db::DbError&) {
        // If the set-up cannot be read, the older launcher opens and the user can still work.
        newer = false;
    }
    std::unique_ptr<frmResultEntry> w = newer ? std::unique_ptr<frmResultEntry>(new frmResultEntry_New) : std::make_unique<frmResultEntry>();
    w->RequestNum = requestNum;
    w->EditMode = editMode;
    w->EntryMode = entryMode;
    w->Form_Load();
    // Form_Load may have put the log book's code in this label, so the opener's must come later to
    // win: with "A" in the log book and "B" passed, the label ends as "B". A null pointer keeps
    // the loaded code; an empty string replaces it.
    if (examCode)
        w->lblExamID->setText(*examCode);
    ui::runModal(w.get());
    // Released after the modal run, once the window no longer needs the shared lookup.
    lookup::releasePXRequestInfo();
}

// --- the newer launcher ----------------------------------------------------

frmResultEntry_New::frmResultEntry_New(QWidget* parent) : frmResultEntry(true, parent)
{
    // Adds its row to the header the base constructor has already built; the Findings button rides
    // along as the extra widget and moves into that frame.
    lblPackage = valueLabel(fraHeader, "lblPackage");
    cmdfindings = new QPushButton(QStringLiteral("Findings"), this);
    cmdfindings->setObjectName(QStringLiteral("cmdfindings"));
    fraHeader->addRow(QStringLiteral("Package"), lblPackage, cmdfindings);

    frafindings = new QGroupBox(QStringLiteral("Lab Findings"), this);
    frafindings->setObjectName(QStringLiteral("frafindings"));
    auto* form = new QGridLayout(frafindings);
    form->addWidget(new QLabel(QStringLiteral("Final Result:"), frafindings), 0, 0);
    static const char* const options[] = {"Fit", "Unfit", "With Findings", "Pending", "Others"};
    auto* optionRow = new QHBoxLayout;
    // The position is the meaning: the load and save handlers address these buttons by index, 0 to
    // 3 for the fixed words and 4 for free text. Reordering the list means changing both.
    for (int i = 0; i < 5; ++i) {
        optFinal[i] = new QRadioButton(QLatin1String(options[i]), frafindings);
        optFinal[i]->setObjectName(QStringLiteral("optFinal_%1").arg(i));
        optionRow->addWidget(optFinal[i]);
    }
    form->addLayout(optionRow, 0, 1, 1, 2);
    txtfindings = new QLineEdit(frafindings);
    txtfindings->setObjectName(QStringLiteral("txtfindings"));
    cbofindings = new QComboBox(frafindings);
    cbofindings->setObjectName(QStringLiteral("cbofindings"));
    cbofindings->addItems({QStringLiteral("FIT"), QStringLiteral("UNFIT"), QStringLiteral("WITH FINDINGS"), QStringLiteral("PENDING!")});
    // Nothing starts selected, so the box does not suggest a finding nobody chose.
    cbofindings->setCurrentIndex(-1);
    form->addWidget(txtfindings, 1, 1);
    form->addWidget(cbofindings, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Remarks:"), frafindings), 2, 0);
    txtlabres = new QLineEdit(frafindings);
    txtlabres->setObjectName(QStringLiteral("txtlabres"));
    form->addWidget(txtlabres, 2, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Pacakage Name:"), frafindings), 3, 0);
    lblPackageName = valueLabel(frafindings, "lblPackageName");
    form->addWidget(lblPackageName, 3, 1, 1, 2);
    cmdSaveFindings = new QPushButton(QStringLiteral("SAVE"), frafindings);
    cmdSaveFindings->setObjectName(QStringLiteral("cmdSaveFindings"));
    cmdfClose = new QPushButton(QStringLiteral("CLOSE"), frafindings);
    cmdfClose->setObjectName(QStringLiteral("cmdfClose"));
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(cmdSaveFindings);
    b->addWidget(cmdfClose);
    form->addLayout(b, 4, 0, 1, 3);
    // The base layout holds the title at 0, the header at 1 and the buttons at 2, so inserting at
    // 2 puts the panel between header and buttons. A change to the base's order moves it.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, frafindings);
    frafindings->hide();
    connect(cmdfindings, &QPushButton::clicked, this, [this] { cmdfindings_Click(); });
    connect(cmdSaveFindings, &QPushButton::clicked, this, [this] { cmdSaveFindings_Click(); });
    // Closing just hides the panel and discards nothing at once; the next press of Findings
    // reloads the fields if the admission has a row.
    connect(cmdfClose, &QPushButton::clicked, frafindings, &QWidget::hide);
    // The activated signal fires for a user's pick, even of the same entry again, and not when
    // code sets the index.
    connect(cbofindings, qOverload<int>(&QComboBox::activated), this, [this] { cbofindings_Click(); });
}

// Fills the package in the header and the still hidden text fields. The queries turn nulls into
// empty strings, and an admission without a row leaves the labels untouched.
void frmResultEntry_New::loadFindings()
{
    try {
        const db::Recordset rs = conn().query(
            QStringLiteral("Select Isnull(LabFindings,'') as LabFindings , Isnull(LabFindingsNote,'') as LabFindingsNote,  "
                           "Isnull(PackageName,'') as PackageName from REGISTER..tbPhysicalExamination where IDNUM = ?"),
            {lblAdmNum->text()});
        if (!rs.isEmpty()) {
            txtfindings->setText(rs.first().text(QStringLiteral("LabFindings")));
            txtlabres->setText(rs.first().text(QStringLiteral("LabFindingsNote")));
            lblPackage->setText(rs.first().text(QStringLiteral("PackageName")));
        }
    } catch (const db::DbError&) {
        // No findings to show; the line is handed over all the same.
    }
}

// Reads the row afresh on each press, so unsaved typing is replaced by what is stored. The panel
// is shown first and stays open even when there is no row or the query fails.
void frmResultEntry_New::cmdfindings_Click()
{
    frafindings->show();
    try {
        const db::Recordset rs = conn().query(
            QStringLiteral("Select LTRIM(RTRIM(Isnull(LabFindings,''))) as LabFindings , Isnull(LabFindingsNote,'') as LabFindingsNote,  "
                           "Isnull(PackageName,'') as PackageName from REGISTER..tbPhysicalExamination where IDNUM = ?"),
            {lblAdmNum->text()});
        if (rs.isEmpty())
            return;
        const QString findings = rs.first().text(QStringLiteral("LabFindings"));
        txtfindings->setText(findings);
        txtlabres->setText(rs.first().text(QStringLiteral("LabFindingsNote")));
        lblPackageName->setText(rs.first().text(QStringLiteral("PackageName")));
        static const char* const options[] = {"Fit", "Unfit", "With Findings", "Pending"};
        // Falls back to the free-text option. The comparison is exact: "Unfit" selects 1, while
        // "FIT" picked from the combo box and saved matches none and comes back as 4 with its text
        // kept. The query trims the value so stray spaces do not break a match.
        int chosen = 4;
        for (int i = 0; i < 4; ++i)
            if (findings == QLatin1String(options[i]))
                chosen = i;
        optFinal[chosen]->setChecked(true);
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::None, this);
    }
}

// Changes just the text field, which the save uses when "Others" is selected.
void frmResultEntry_New::cbofindings_Click() { txtfindings->setText(cbofindings->currentText()); }

void frmResultEntry_New::cmdSaveFindings_Click()
{
    // These words are what gets stored and what cmdfindings_Click compares against, so both lists
    // must keep the same spelling and order.
    static const char* const options[] = {"Fit", "Unfit", "With Findings", "Pending"};
    QString findings;
    for (int i = 0; i < 4; ++i)
        if (optFinal[i]->isChecked())
            findings = QLatin1String(options[i]);
    // For the fixed options the text field is ignored; here it supplies the value. With no option
    // checked, the findings stay empty.
    if (optFinal[4]->isChecked())
        findings = txtfindings->text();
    try {
        // The count of changed rows tells a real save from an update that matched no admission.
        const int changed = conn().execute(QStringLiteral("UPDATE REGISTER..tbPhysicalExamination SET LabFindings = ?, LabFindingsNote = ? "
                                                          "WHERE IDNUM = ?"),
                                           {findings, txtlabres->text(), lblAdmNum->text()});
        if (changed == 0) {
            // Nothing was written: an admission without a physical
            // examination has no row to hold the findings.
            ui::message(QStringLiteral("This admission has no physical examination: the findings were not saved."), QStringLiteral("Message"),
                        ui::Icon::Exclamation, this);
            // Leaves the panel open with the typed text still in it, as the database failure below
            // does.
            return;
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::None, this);
        return;
    }
    ui::message(QStringLiteral("The findings has been saved!"), QStringLiteral("Message"), ui::Icon::None, this);
    frafindings->hide();
}

} // namespace lab
