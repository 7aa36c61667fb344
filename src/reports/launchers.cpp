/*
 * Runs a report launcher from its name to the report viewer. runLauncher finds the table row,
 * checks its rights and picks the variant for the kind; run then goes through the variant's
 * section step and dialog, has planReport turn the answers into calls, and passes these to the
 * report engine. The dialogs and the planning meet in the shared modMain() state: dialogs write
 * their answers there and readInputs copies them out, so the copy must be taken after the last
 * dialog has closed. The logbook picks set the current section in that state first and then run
 * their row by name.
 */
#include "reports/launchers.h"
#include "platform/reporting/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/frmdateentry.h"
#include "reports/reportdialogs.h"
#include "reports/sectionpick.h"
#include "session/modmain.h"
#include "session/reportengine.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace lab::reports {

namespace {

// Doubles as the cancel flag: after a cancelled dialog ReportStartDate holds this word in place of
// a date.
const QString kCancel = QStringLiteral("CANCEL");
const QString kPickLogbookSection = QStringLiteral("PickLogbookSection");
const QString kPrintSampleReport = QStringLiteral("PrintSampleReport");

// Empty until setLaunchObserver fills it. Returned by reference, so that the same object can be
// assigned and called.
LaunchObserver& observer()
{
    static LaunchObserver o;
    return o;
}

// Null when no such window is open; the dialogs then have no parent.
QWidget* mainWindow() { return ui::findTopLevel("frmLABMain"); }

// Tells about the dialog that ran last, so it is asked right after each ShowModal.
bool cancelled() { return modMain().ReportStartDate == kCancel; }

// Collects in one value all that planReport is given. The doctor and the section picked as a value
// have no field in the shared state and come in as arguments; without a signed-in user the
// employee's fields keep their defaults.
Inputs readInputs(const QVariant& kind, const QString& doctorId, const QString& pickedSection)
{
    const ModMain& m = modMain();
    Inputs in;
    in.ReportStartDate = m.ReportStartDate;
    in.ReportEndDate = m.ReportEndDate;
    in.ReportSection = m.ReportSection;
    in.ReportYear = m.ReportYear;
    in.ReportDivision = m.ReportDivision;
    in.ReportSemester = m.ReportSemester;
    in.HospitalName = m.HospitalName;
    in.HospitalAddress = m.HospitalAddress;
    in.HospitalTitle = m.HospitalTitle;
    if (m.CurrentUser) {
        in.EmployeeName = m.CurrentUser->EmployeeName();
        in.Employeecode = m.CurrentUser->Employeecode();
    }
    in.CurrentSection = m.CurrentSection;
    in.CurrentSectionName = m.CurrentSectionName;
    in.SelectedSectionCode = m.SelectedSectionCode;
    in.DailyReportTitle = m.DailyReportTitle;
    in.DailyReportPatientType = m.DailyReportPatientType;
    in.DoctorID = doctorId;
    in.kind = kind;
    in.pickedSectionCode = pickedSection;
    return in;
}

// The send-outs report's section: by section through the picker, or all.
bool askSendOutsSection()
{
    // Either answer leads to SelectedSectionCode, from where readInputs takes the section. False
    // is returned only if the picker could not load its list, and the launcher then stops.
    if (ui::ask(QStringLiteral("Do you wish to generate report by section?"), QStringLiteral("Message"), true, mainWindow())) {
        frmGridSelection picker(mainWindow());
        if (!picker.loadError().isEmpty()) {
            ui::message(picker.loadError(), picker.windowTitle(), ui::Icon::Exclamation, mainWindow());
            return false;
        }
        ui::runModal(&picker);
    } else {
        modMain().SelectedSectionCode = QStringLiteral("%%");
    }
    return true;
}

// The order is fixed: section step, dialog, planning, main report, subreports, option, viewer. A
// failed pick or a cancelled dialog returns before OpenReport, so no report is opened for it.
void run(const Variant& v, const QVariant& kind)
{
    ModMain& m = modMain();
    QString picked;
    switch (v.before) {
    case Before::None:
        break;
    case Before::SendOutsSection:
        if (!askSendOutsSection())
            return;
        break;
    case Before::PickSectionAsCurrent: {
        const LabSectionPick p = pickLabSection(mainWindow());
        if (p.failed())
            return;
        // With nothing picked the current section stays as it was and the launcher goes on; only a
        // failed pick ends it.
        if (p.picked()) {
            m.CurrentSection = p.code;
            m.CurrentSectionName = p.name;
        }
        break;
    }
    case Before::PickSectionAsValue: {
        const LabSectionPick p = pickLabSection(mainWindow());
        if (p.failed())
            return;
        // This pick goes to the report as a value of its own and leaves CurrentSection untouched.
        // Nothing picked gives an empty code.
        picked = p.picked() ? p.code : QString();
        break;
    }
    }

    QString doctorId;
    switch (v.dialog) {
    case Dialog::None:
        break;
    case Dialog::DateEntry: {
        // A fresh dialog for every launcher: nothing of an earlier one carries over.
        frmDateEntry d(mainWindow());
        d.lblTitle->setText(v.dialogTitle);
        d.SetUp(v.setup);
        d.ShowModal();
        if (cancelled())
            return;
        break;
    }
    case Dialog::DoctorDate: {
        frmDoctorDate d(mainWindow());
        d.lblTitle->setText(v.dialogTitle);
        d.fraNoTime->show();
        d.ShowModal();
        if (cancelled())
            return;
        // Read here because the dialog is destroyed at the end of this block.
        doctorId = d.DoctorID();
        break;
    }
    case Dialog::DailyReport: {
        frmDailyReport d(mainWindow());
        d.ShowModal();
        if (cancelled())
            return;
        break;
    }
    }

    const ReportCalls calls = planReport(v, readInputs(kind, doctorId, picked));
    // Told before the engine is called, so the observer sees the calls even if the report then
    // fails to open.
    if (observer())
        observer()(calls);
    OpenReport(QCoreApplication::applicationDirPath() + QLatin1Char('\\') + calls.templateName, calls.database, calls.values);
    // Subreports are opened after their main report and before it is shown.
    for (const SubReportCall& s : calls.subreports)
        OpenSubReport(s.name, s.database, s.values);
    if (calls.optionOff && CurrentReport())
        CurrentReport()->setOption(false);
    ShowReport(calls.groupTree, calls.caption, false);
    // Done only after the report is shown, as the code was an input to it; the next launcher then
    // does not inherit the section.
    if (v.clearSelectedSection)
        m.SelectedSectionCode.clear();
}

// Runs the row's `other` variant with no kind. A name that is not in the table does nothing.
void runRow(const char* name)
{
    if (const Row* r = findLauncher(QLatin1String(name)))
        run(r->other, QVariant());
}

// The hourglass on the main window while a logbook is picked and printed.
class MainWindowBusy {
public:
    MainWindowBusy() : m_window(mainWindow())
    {
        if (m_window)
            m_window->setCursor(Qt::WaitCursor);
    }
    // The destructor puts the cursor back on each way out of PickLogbookSection, the early returns
    // included.
    ~MainWindowBusy()
    {
        if (m_window)
            m_window->unsetCursor();
    }

private:
    QWidget* m_window;
};

} // namespace

// Each row's name is followed by its aliases; the two entries that have no row come last.
QStringList launcherNames()
{
    QStringList names;
    for (const Row& r : launcherTable())
        names << r.name << r.aliases;
    names << kPickLogbookSection << kPrintSampleReport;
    return names;
}

// True means that the name is known, not that something was printed: a launcher refused for its
// rights or cancelled in its dialog also answers true. The two names without a row are tested
// before the table is searched.
bool runLauncher(const QString& name, const QVariant& kind)
{
    if (name.compare(kPickLogbookSection, Qt::CaseInsensitive) == 0) {
        PickLogbookSection(kind.toInt());
        return true;
    }
    if (name.compare(kPrintSampleReport, Qt::CaseInsensitive) == 0) {
        PrintSampleReport();
        return true;
    }
    const Row* r = findLauncher(name);
    if (!r)
        return false;
    // Refused without a word, as the menu groups refuse their entries.
    if (!mayRun(*r))
        return true;
    run(variantFor(*r, kind), kind);
    return true;
}

// One letter is enough: a row with rights "AB" runs for a user who holds A or B. A row without
// letters runs even when nobody is signed in; one with letters then does not.
bool mayRun(const Row& row)
{
    if (row.rights.isEmpty())
        return true;
    const auto& user = modMain().CurrentUser;
    if (!user)
        return false;
    for (QChar letter : row.rights)
        if (user->Have_Rights(QString(letter)))
            return true;
    return false;
}

// Kinds 5, 2 and 1 set their section and print without asking. Other values go through the section
// picker, after which only 3 and 4 have a row to run.
void PickLogbookSection(int kind)
{
    MainWindowBusy busy;
    ModMain& m = modMain();
    switch (kind) {
    case 5:
        m.CurrentSection = QStringLiteral("B");
        m.CurrentSectionName = QStringLiteral("URINALYSIS");
        runRow("PrintUrinalysisLogbook");
        return;
    case 2:
        // These logbooks go by the section's name alone; the code is emptied so that one picked
        // earlier does not reach the report.
        m.CurrentSection.clear();
        m.CurrentSectionName = QStringLiteral("PARASITOLOGY");
        runRow("PrintStoolLogbook");
        return;
    case 1:
        m.CurrentSection.clear();
        m.CurrentSectionName = QStringLiteral("CHEMISTRY");
        runRow("PrintABGLogbook");
        return;
    default:
        break;
    }
    const LabSectionPick p = pickLabSection(mainWindow());
    if (!p.picked())
        return;
    // Set before runRow, because readInputs copies the section from here.
    m.CurrentSection = p.code;
    m.CurrentSectionName = p.name;
    if (kind == 3)
        runRow("PrintLogbookNormalValues");
    else if (kind == 4)
        runRow("PrintLogbookShortForm");
}

void PrintSampleReport()
{
    frmDateEntry d(mainWindow());
    d.lblTitle->setText(QStringLiteral("Census Report"));
    d.SetUp(DateEntrySetup::DateRangeWithDivision);
    d.ShowModal();
    if (cancelled())
        return;
    if (pickLabSection(mainWindow()).picked())
        ui::message(QStringLiteral("do report here"), QString(), ui::Icon::None, mainWindow());
}

// Replaces the observer set before; an empty function turns it off, since run tests it before the
// call.
void setLaunchObserver(LaunchObserver o) { observer() = std::move(o); }

} // namespace lab::reports
