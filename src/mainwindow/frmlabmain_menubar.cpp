// The main window's menu bar: the tree of items with their captions, keys
// and start states, and what each item does.
#include "mainwindow/frmlabmain.h"
#include "platform/ui/prompt.h"
#include "reports/launchers.h"
#include "session/modmain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace lab {

namespace {

// Turns a flat, depth-coded table into the window's nested menu bar and ties each leaf item, and
// each shortcut key, to one click routine that finds its handler by item name. buildMenuBar first
// creates the Qt actions and records them in m_items, then fills in the handlers, so the table has
// to be walked before any handler is attached. The setters change the recorded state and the Qt
// actions together. menuItemClick trusts the recorded state rather than Qt's, because Qt reports
// hidden actions as disabled while their keys must still work. Handlers mostly lead to the panel's
// groups, to report launchers or to windows behind a rights check.
enum Flags { Shown = 0, Hidden = 1, Disabled = 2 };

// One row of the menu table. Rows hold only literals, so the whole tree is constant data, and a
// row's place in the table decides both its menu position and its parent.
struct Item {
    // 0 is a heading on the bar. A row may be at most one level deeper than the row before it, but
    // may come back up by any number of levels. A row of depth 0 must have children, since a
    // childless row is added to the last open menu and at depth 0 there is none.
    int depth;
    // Key of the item in m_items and object name of its action, so it must be unique: a second row
    // with the same name would replace the first one's entry.
    const char* name;
    // An ampersand marks the mnemonic letter. A caption of exactly one hyphen makes a separator;
    // the two hyphens of mnuDeleteResult are ordinary text and give a clickable item.
    const char* caption;
    // Shortcut in Qt's portable spelling, or an empty string for none. It is read only for the
    // extra key action and the text shown beside the caption, so a key on a row with children
    // would not be displayed.
    const char* key;
    // Bits of Flags joined with |. Hidden | Disabled gives 3, which starts the item both invisible
    // and deaf to its key; Hidden alone leaves the key working.
    int flags;
};

// In menu order; depth gives the nesting.
const Item kTree[] = {
    {0, "mnuDataEntry", "Data &Entry", "", Shown},
    {1, "mDE_Package", "&Request Entry", "", Shown},
    {2, "mDER_Package", "&Package Requests", "F9", Shown},
    {2, "mDER_InPatients", "&In-Patient Requests", "F4", Shown},
    {2, "mDER_Charge", "&Charge Patient Requests", "F5", Shown},
    {2, "mDer_Cash", "C&ash Patient Requests", "F6", Shown},
    {2, "mDER_CashPaid", "Paid Cash Patients", "", Shown},
    {1, "mDE_RequestForm", "Request &Form", "F7", Shown},
    {1, "mDE_ResultEntry", "R&esult Entry", "", Shown},
    {2, "mDEE_Batch", "Per &Batch", "Ctrl+H", Shown},
    {2, "mDEE_PerExam", "Per &Exam", "F11", Shown},
    {0, "mnuFileMaintenance", "File &Maintenance", "", Shown},
    {1, "mFM_Editing", "&Result Editing/Verification", "F12", Shown},
    {1, "mFM_CSDuplicate", "Request Cancellation By Section", "Ctrl+D", Shown},
    {1, "mFM_Verification", "&Verification", "Ctrl+F", Shown},
    {1, "mFM_ListOfItemsExams", "&List of Items/Exams", "", Shown},
    {1, "mFM_PatientsLedger", "P&atients Ledger", "Ctrl+G", Shown},
    {1, "mFM_RequestCancellation", "Request &Cancellation", "F8", Shown},
    {1, "mFM_InPatientCensus", "&In-Patient Census", "Ctrl+J", Shown},
    {1, "mB_ChangeSpecimen", "Change Specimen", "Ctrl+F9", Shown},
    {1, "mB_WalkinMasterFile", "&Walk-In Master File", "Ctrl+W", Shown},
    {1, "mFM_CreditMemo", "Credit &Memo", "", Shown},
    {1, "mnuFileMaintenanceSep", "-", "", Shown},
    {1, "mDER_Receivable", "Receivable Entry", "", Shown},
    {0, "mnuResults", "Re&sults", "", Shown},
    {1, "mR_Inquiry", "Results &Inquiry", "Ctrl+I", Shown},
    {1, "mR_Verification", "Results &Verification", "Ctrl+V", Shown},
    {1, "mR_UrinalysisDailyReport", "&Urinalysis Daily Report", "", Hidden},
    {1, "mR_CommunicationFile", "&Communication File", "Ctrl+U", Shown},
    {1, "mR_MachineInterface", "&Machine Interface", "Ctrl+M", Shown},
    {0, "mnuBuildFile", "Laboratory B&uild File", "", Shown},
    {1, "mB_NormalValues", "&Normal Values Entry", "Ctrl+N", Shown},
    {1, "mB_ProfileEntry", "&Profile Entry", "Ctrl+P", Shown},
    {1, "mB_CodeBuildFile", "&Antibiotics Build File", "Ctrl+B", Shown},
    {1, "mB_BuildSpecimen", "&Build Specimen", "Ctrl+S", Shown},
    {1, "mB_BuildExams", "Build Laboratory Exams", "Shift+F8", Shown},
    {1, "mB_BuildReagent", "Build Reagent Normal Values", "Ctrl+F8", Shown},
    {1, "mb_BuildAgeNValues", "Build Age Normal Values", "", Shown},
    {1, "mb_BuildInstrumentValues", "Build Instrument Values", "", Shown},
    {1, "mb_BuildLabSection", "Build Laboratory Sections", "", Shown},
    {1, "mb_BuildExamReagents", "Build Exam Reagents", "", Shown},
    {1, "mb_BuildBacklogEntry", "Manual Backlog Entry", "", Shown},
    {1, "mb_BuildListofMedtech", "Build List of Medtech", "", Shown},
    {1, "mb_BuildTurnAroundTime", "Build Turn Around Time", "", Shown},
    {1, "mnuBuildBacteria", "Build Bacteria File", "", Shown},
    {1, "mb_BuildInterpretation", "Build Interpretation", "", Shown},
    {1, "mb_BuildSep", "-", "", Shown},
    {1, "mb_BuildDefaultPatho", "Default Pathologist", "", Shown},
    {0, "mnuReports", "Repor&ts", "", Shown},
    {1, "mnuLabreport", "Laboratory Reports", "", Shown},
    {2, "mRep_ListOfExamsSpecimen", "&List of Exams and Specimen", "Ctrl+Q", Shown},
    {2, "mnuDoh", "DOH ", "", Shown},
    {3, "mnuDohLabExam", "Monthly Report of Laboratory Examinations", "", Shown},
    {2, "mRep_PendingResults", "List of Requests &Without Results", "Ctrl+X", Shown},
    {2, "mRep_FinishedResults", "List of &Requests With Results", "Ctrl+Y", Shown},
    {2, "mRep_Nursing", "Requests from &Nursing", "", Shown},
    {3, "mRepNursing_Pending", "&Pending Requests", "Ctrl+F5", Shown},
    {3, "mRepNursing_Processed", "P&rocessed Requests", "", Shown},
    {4, "mRep_AllCommRequest", "All Comm. Requests", "", Shown},
    {4, "mRep_CommRequest", "Processed Comm. Request", "", Shown},
    {4, "mRep_StatRequests", "STAT Request", "", Shown},
    {4, "mRep_RoutineRequests", "ROUTINE Requests", "", Shown},
    {2, "mRep_Profile", "Profile &Exams Report", "Ctrl+F2", Shown},
    {2, "mRep_ProcessedRequests", "Processed Re&quests From Communication", "Ctrl+F4", Shown},
    {2, "mRep_TurnAroundTime", "Turnaround Time", "", Shown},
    {3, "mRepTurnAround_Stat", "Detailed", "", Shown},
    {4, "mnuTAT_Routine", "Routine", "", Shown},
    {4, "mnuTAT_STAT", "STAT", "", Shown},
    {3, "mRepTurnAround_Routine", "Summary", "Shift+F12", Shown},
    {2, "mnuCancellationReport", "Cancellation Report", "", Shown},
    {3, "mnuAdjustmentReport", "Adjustment Report", "", Shown},
    {3, "mnuAdjustmentReportDetailed", "Adjustment Report (Detailed)", "", Shown},
    {2, "mRep_ResultEntryProfiles", "Laboratory Result Entry Profiles", "", Shown},
    {2, "mRep_NormalValuesReport", "Laboratory Normal Values", "", Shown},
    {2, "MnuReagentReport", "Reagent Report", "", Hidden},
    {3, "MnuReagentReportperSection", "Reagent Report per Section", "", Shown},
    {3, "MnuReagentReportperItem", "Reagent Report per Item", "", Shown},
    {2, "mRep_PhilHealthLogbook", "Philhealth Logbook", "", Shown},
    {3, "mnuPhilhealthin", "In-Patients", "", Shown},
    {3, "mnuPhilhealthout", "Out-Patients", "", Shown},
    {3, "mnuPhilhealthall", "All", "", Shown},
    {2, "mRep_Electrolytes", "Electrolytes Test Report", "", Hidden | Disabled},
    {2, "mRep_Antibiogram", "Antibiogram Generation Report", "", Hidden},
    {2, "mnuCensus", "Census Report", "", Shown},
    {3, "mnuCensusDetailed", "Detailed", "", Shown},
    {3, "mnuCensusSummary", "Summary", "", Shown},
    {2, "mRep_LRALogbook", "LRA Logbook Detailed", "", Hidden},
    {3, "mRep_LRAIn", "In-Patients", "Shift+F3", Shown},
    {3, "mRep_LRAOut", "Out-Patients", "Shift+F4", Shown},
    {3, "mRep_LRAPerPatient", "Per Patient Search", "Shift+F5", Shown},
    {2, "mRep_Summary", "LRA Logbook Summary", "", Hidden},
    {3, "mRep_SummaryIn", "In-Patient", "Shift+Ctrl+F6", Shown},
    {3, "mRep_SummaryOut", "Out-Patient", "Shift+F7", Shown},
    {1, "mnuFinReports", "Financial Reports", "", Shown},
    {2, "mRep_DailyTransaction", "Daily &Transaction Report", "Ctrl+O", Shown},
    {2, "mRep_Statistical", "&Statistical Report", "", Shown},
    {3, "mRepStat_Daily", "&Daily", "Ctrl+R", Hidden},
    {3, "mRepStat_Monthly", "&Detailed", "Ctrl+Z", Shown},
    {3, "mRepStat_Monthly_Sum", "Summarized", "", Shown},
    {2, "mIncome_Report", "&Income Report", "", Shown},
    {3, "mIncomeDetailed", "Detailed", "", Shown},
    {3, "mIncomeSummarized", "Summarized", "", Shown},
    {2, "mRep_DoctorsContribution", "Doctors &Contribution", "Ctrl+T", Shown},
    {2, "mnuReportDoctorsCommision", "Doctor's Commision", "", Shown},
    {3, "mnuReportDoctorsCommisionTDate", "Report based on the Transaction Date", "", Shown},
    {3, "mnuReportDoctorsCommisionPDate", "Report based on the Payment Date", "", Shown},
    {2, "mRep_AuditReport", "Audit Report", "", Shown},
    {2, "mRep_SendOuts", "Laboratory Send Outs", "", Hidden | Disabled},
    {2, "mRep_PriceList", "Laboratory Price List", "", Shown},
    {2, "mRep_AssessmentReport", "Daily Assessment Report", "", Shown},
    {2, "mnuReport_PaidAssessment", "Paid Assessment Report", "", Shown},
    {2, "mnuReport_UnpaidAssessment", "Unpaid Assessment Report", "", Shown},
    {2, "mRep_ProfFeeReport", "Summary of Professional Fees", "", Shown},
    {2, "mRep_RFSharing", "Reader's Fee Sharing Report", "", Hidden},
    {1, "mRep_ListOfAssessment", "List of &Assessment", "Ctrl+F3", Hidden},
    {1, "mRep_CensusReport", "Census Report", "", Hidden},
    {2, "mRepCensus_Stat", "STAT Procedures", "Shift+F1", Shown},
    {2, "mRepCensus_Routine", "ROUTINE Procedures", "Shift+F2", Shown},
    {1, "mnuGraphCategory", "Microbiology - Graph per Category", "", Hidden},
    {1, "mnuStatisticAntibiotics", "Microbiology - Statistics Report of Antibiotics Used", "", Hidden},
    {1, "mnuMonthlyReport", "Monthly Laboratory Report", "", Hidden},
    {2, "mnuReportPerSectionLab", "Per Section", "", Shown},
    {2, "mnuReportAllSectionLab", "All Sections", "", Shown},
    {1, "mnuMonthlyStatReport", "Monthly Stat Report", "", Hidden},
    {2, "mnuReportStatperSection", "Per Section", "", Shown},
    {2, "mnuReportStatAll", "All Sections", "", Shown},
    {1, "mnuOtherReports", "Others", "", Shown},
    {2, "mnuAntibiogram", "Antibiogram Report", "", Hidden},
    {2, "mnuLabLogbook", "Laboratory Logbook", "", Shown},
    {2, "mRep_ViewDischargeNotice", "View Discharge Notices", "", Shown},
    {2, "mRep_TestReport", "Laboratory Test Report", "", Shown},
    {2, "mRep_SummaryReport", "Laboratory Summary Report", "", Shown},
    {0, "mnuLabreports", "Laboratory Report", "", Hidden},
    {1, "mRep_Comparative", "Comparative Report On Workload and Income", "", Shown},
    {2, "mRep_ComparativeMonth", "Grouped by Month", "", Shown},
    {2, "mRep_ComparativeMonthPatient", "Grouped by Month, Patient Type", "", Shown},
    {2, "mRep_ComparativeSectionMonth", "Grouped by Section, Month", "", Shown},
    {2, "mRep_ComparativeSectionPatient", "Grouped by Section, Patient Type", "", Shown},
    {1, "mRep_ComparativeStat", "Comparative Statistics", "", Shown},
    {1, "mRep_IncomeReport", "Income Report", "", Shown},
    {1, "mRep_WorkloadReport", "Workload Report", "", Shown},
    {1, "mRep_Professional", "Statistical Report On Professional Services", "", Shown},
    {2, "mRep_ProfessionalSectionExam", "Grouped by Section, Examination", "", Shown},
    {2, "mRep_ProfessionalSectionPatient", "Grouped by Section, Patient Type", "", Shown},
    {1, "mRep_PerformMeasure", "Performance Measurement", "", Shown},
    {2, "mRep_PerformMeasureDeptAnnual", "Department - Annual", "", Shown},
    {2, "mRep_PerformMeasureDivAnnual", "Division - Annual", "", Shown},
    {2, "mRep_PerformMeasureDeptSem", "Department - Semester", "", Shown},
    {2, "mRep_PerformMeasureDivSem", "Division - Semester", "", Shown},
    {3, "mRep_PerformMeasureDivSem1", "First Semester", "", Shown},
    {3, "mRep_PerformMeasureDivSem2", "Second Semester", "", Shown},
    {1, "mRep_PerformTarget", "Performance Target", "", Shown},
    {1, "mRep_GraphAnnualExams", "Graph - Annual Examinations", "", Shown},
    {2, "mRep_GraphAnnualExamsDept", "Department", "", Shown},
    {2, "mRep_GraphAnnualExamsDiv", "Division", "", Shown},
    {1, "mRep_GraphAnnualIncome", "Graph - Annual Income", "", Shown},
    {1, "mRep_GraphPerformTarget", "Graph - Performance Target", "", Shown},
    {2, "mRep_GraphPerformTargetExam", "Examinations", "", Shown},
    {2, "mRep_GraphPerformTargetIncome", "Income", "", Shown},
    {1, "mRep_GraphIncomeReport", "Graph - Income Report", "", Shown},
    {1, "mRep_GraphWorkloadReport", "Graph - Workload Report", "", Shown},
    {1, "mRep_Sample", "Sample Report", "", Shown},
    {0, "mnuLogbook", "Laboratory Result Logbook", "", Hidden},
    {1, "mLog_ABG", "ABG Logbook", "", Hidden},
    {1, "mLog_Crossmatch", "Crossmatching Result Logbook", "", Hidden},
    {1, "mLog_Fecalysis", "Fecalysis Logbook", "", Hidden},
    {1, "mLog_NValues", "Normal Values Logbook", "", Shown},
    {1, "mLob_ShortForm", "Short Form (Free Typing logbook)", "", Shown},
    {1, "mLog_Urinalysis", "Urinalysis Logbook", "", Hidden},
    {0, "mnuFile", "F&ile", "", Shown},
    {1, "mnuPatientInfo", "Print Patient's Information", "F3", Shown},
    {1, "mnuSeparator", "-", "", Hidden},
    {1, "mnuSelectMachine", "Select Machine", "", Hidden},
    {1, "mnuWorklist", "&Worklist", "Shift+Ctrl+F12", Hidden},
    {1, "mnuSeparator2", "-", "", Shown},
    {1, "fChargeslip", "&Change Charge Slip", "F1", Hidden},
    {1, "fAbout", "&About", "Ctrl+A", Hidden},
    {1, "mnuLock", "Lock", "Ctrl+L", Shown},
    {1, "mnuUsersetting", "User Settings", "", Shown},
    {1, "mnuSetup", "Module Settings", "", Shown},
    {1, "mnuUserLog", "User Logs", "", Shown},
    {1, "mnuDeleteResult", "--", "Alt+Bksp", Hidden},
};

// Translates a table key into a Qt sequence. Portable text is parsed the same way whatever the
// user's language, so the table need not change with the locale.
QKeySequence keyOf(const QString& key)
{
    // The table's short spelling of Backspace is matched by hand and built from key codes instead
    // of being parsed.
    if (key == QLatin1String("Alt+Bksp"))
        return QKeySequence(Qt::ALT | Qt::Key_Backspace);
    return QKeySequence::fromString(key, QKeySequence::PortableText);
}

} // namespace

// Runs in two passes, items first and handlers second. The order matters because the first pass
// inserts fresh entries with empty handlers, which would wipe out any handler set earlier.
// Handlers are attached through the hash's subscript, which creates missing entries, so a name
// given to set must match a table row exactly; otherwise an entry with a null action appears and
// the real item stays without a handler.
void frmLABMain::buildMenuBar()
{
    // QMainWindow creates the bar on first request and owns it; the menus and actions added below
    // belong to it in turn.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuLABMain"));
    // Taken from the array itself, so rows can be added or removed without touching a count.
    const int n = int(sizeof(kTree) / sizeof(kTree[0]));
    QList<QMenu*> parents;  // parents[d] is the menu holding items of depth d+1
    for (int i = 0; i < n; ++i) {
        const Item& it = kTree[i];
        const QString name = QLatin1String(it.name);
        // Looks one row ahead: an item is a submenu when the next row is deeper. mDE_Package at
        // depth 1 is followed by mDER_Package at depth 2, so it becomes a menu. The bounds test
        // comes first, which makes the last row a leaf.
        const bool hasChildren = i + 1 < n && kTree[i + 1].depth > it.depth;
        // Closes the menus that ended before this row. After mRep_RoutineRequests at depth 4 four
        // menus are open; mRep_Profile at depth 2 trims them to two, leaving mnuLabreport last as
        // its parent.
        while (parents.size() > it.depth)
            parents.removeLast();
        QAction* action = nullptr;
        const QString caption = QString::fromUtf8(it.caption);
        if (hasChildren) {
            // The new menu's Qt parent is the bar or the enclosing menu. menuItemClick climbs this
            // same parent chain to find disabled headings.
            QMenu* menu = it.depth == 0 ? bar->addMenu(caption) : parents.last()->addMenu(caption);
            // menuItemClick looks a heading up by its menu's object name, so this must be the same
            // string that keys m_items.
            menu->setObjectName(name);
            // A menu is shown, hidden and greyed through its menu action, so recording that action
            // lets headings use the same setters as leaf items.
            action = menu->menuAction();
            m_menus.insert(name, menu);
            parents.append(menu);
        } else if (caption == QLatin1String("-")) {
            // Separators are registered like other items, so they can be shown and hidden by name;
            // they get no click connection.
            action = parents.last()->addSeparator();
        } else {
            const QString key = QLatin1String(it.key);
            // Qt draws the text after a tab in the menu's shortcut column. The key is only written
            // there, not assigned to this action, because the separate action below already owns
            // it and two enabled owners of one key in a window would make it ambiguous for Qt,
            // which then triggers neither.
            action = parents.last()->addAction(key.isEmpty() ? caption : caption + QLatin1Char('\t') + keyOf(key).toString(QKeySequence::NativeText));
            // Captures the name, not the handler, which is still empty at this point. The lookup
            // happens at each click, and the enabled checks in menuItemClick apply to it.
            connect(action, &QAction::triggered, this, [this, name] { menuItemClick(name); });
        }
        action->setObjectName(name);
        // Visibility is set before the enabled state because Qt keeps a hidden action disabled
        // whatever it is told.
        action->setVisible(!(it.flags & Hidden));
        action->setEnabled(!(it.flags & Disabled));
        MenuItemInfo info;
        info.action = action;
        // Kept apart from the QAction's own flag. An item that starts Hidden but not Disabled is
        // recorded as enabled here although its action reads as disabled.
        info.enabled = !(it.flags & Disabled);
        // The key belongs to an action of the window itself, so that it still
        // answers while the item (or its heading) is hidden; a disabled item
        // does not answer it.
        if (*it.key) {
            auto* shortcut = new QAction(this);
            shortcut->setObjectName(name + QStringLiteral("_key"));
            shortcut->setShortcut(keyOf(QLatin1String(it.key)));
            // The key answers while this window, or a child widget inside it, is in the active
            // window, not when another top-level window is in front.
            shortcut->setShortcutContext(Qt::WindowShortcut);
            shortcut->setEnabled(info.enabled);
            // Creating the action with this window as parent is not enough; Qt only listens for
            // the shortcut of an action that has been added to a widget.
            addAction(shortcut);
            // Same route as a click on the item, so key and menu cannot differ in what they check
            // or run.
            connect(shortcut, &QAction::triggered, this, [this, name] { menuItemClick(name); });
            info.shortcut = shortcut;
        }
        // The entry is copied into the hash, so action, shortcut and state must all be filled in
        // by now.
        m_items.insert(name, info);
        // QHash keeps no order, so the table's order is remembered separately for menuItemNames.
        m_itemOrder << name;
    }
    // Only the menu's action becomes checkable. Choosing the item makes Qt toggle the tick before
    // the handler runs, while Ctrl+L triggers a different action and leaves the tick to the
    // handler.
    if (QAction* lock = menuItem(QStringLiteral("mnuLock")))
        lock->setCheckable(true);

    // What the items do.
    auto set = [this](const char* name, std::function<void()> f) { m_items[QLatin1String(name)].handler = std::move(f); };
    // Makes a handler that acts as a click on a panel group followed by one of its items.
    // DispatchMenu is given the item number alone, so the group has to be selected first. For
    // mFM_ListOfItemsExams this is cmdMainMenu_Click(1), then DispatchMenu(3).
    auto dispatch = [this](int group, int item) {
        return [this, group, item] {
            cmdMainMenu_Click(group);
            DispatchMenu(item);
        };
    };
    // Like dispatch for group 4, but with a stop between the two steps: selecting the group can
    // leave a mark that cancels the item.
    auto build = [this](int item) {
        return [this, item] {
            cmdMainMenu_Click(4);
            // The mark must be tested after the group click and before the dispatch. It is cleared
            // when found, so one refusal does not block the next attempt.
            if (BuildAccessMark == QLatin1String("X")) {
                BuildAccessMark.clear();
                return;
            }
            DispatchMenu(item);
        };
    };
    // Makes a handler that opens a launcher or window by name. Name and argument are copied into
    // it, since it runs long after this function has returned. The argument keeps its type: the
    // PhilHealth logbook gets the number 1, the LRA logbook the text "0".
    auto launch = [this](const char* launcher, const QVariant& arg = QVariant()) {
        const QString name = QLatin1String(launcher);
        return [this, name, arg] {
            // A launcher the user's letters do not open is not opened at
            // all (the launcher itself asks the same, whichever way it is
            // reached).
            if (const reports::Row* r = reports::findLauncher(name); r && !reports::mayRun(*r))
                return;
            QVariantMap p;
            // Only a default QVariant is invalid, so launchers set up without an argument receive
            // an empty map, while a text of "0" still counts as an argument and is passed on.
            if (arg.isValid())
                p.insert(QStringLiteral("arg"), arg);
            openWindow(name, p);
        };
    };
    // True as soon as the user holds one of the given letters; it does not ask for all of them.
    auto anyOf = [this](const QString& letters) {
        for (QChar c : letters)
            if (hasRight(c))
                return true;
        return false;
    };
    // Chooses how a refused supervisor check is reported. Both show "Access denied!"; Unauthorized
    // adds the text "Unauthorized user" and uses the information icon instead of the exclamation
    // one.
    enum class Refusal { Warning, Unauthorized };
    // Makes a handler that opens a window only after supervisorGrants agrees. The closure keeps
    // the bare char pointers, so callers must pass string literals or other text that outlives the
    // window; a temporary's buffer would be gone by the time of the click.
    auto guarded = [this](const char* dept, const char* right, const char* title, const char* window, Refusal refusal) {
        return [=, this] {
            // Asked again on each click, so an earlier grant is not remembered here.
            if (supervisorGrants(QLatin1String(dept), QLatin1String(right), QLatin1String(title)))
                openWindow(QLatin1String(window));
            else if (refusal == Refusal::Warning)
                ui::message(QStringLiteral("Access denied!"), QString(), ui::Icon::Exclamation, this);
            else
                ui::message(QStringLiteral("Access denied!"), QStringLiteral("Unauthorized user"), ui::Icon::Information, this);
        };
    };

    // Items that repeat an entry of the menu groups.
    set("mDER_InPatients", dispatch(0, 0));
    set("mDER_Package", dispatch(0, 0));
    set("mDER_Charge", dispatch(0, 1));
    set("mDer_Cash", dispatch(0, 2));
    set("mDER_CashPaid", dispatch(0, 3));
    set("mDE_RequestForm", dispatch(0, 4));
    set("mDEE_Batch", dispatch(0, 5));
    set("mDEE_PerExam", dispatch(0, 6));
    // The position in this array is the item number within group 1, so the order must follow the
    // panel's numbering and not be rearranged to suit the menu.
    const char* fm[] = {"mFM_Editing", "mFM_CSDuplicate", "mFM_Verification", "mFM_ListOfItemsExams", "mFM_PatientsLedger",
                        "mFM_RequestCancellation", "mFM_InPatientCensus", "mB_ChangeSpecimen", "mB_WalkinMasterFile"};
    // The count is written out and has to equal the array's length; a name added to the array
    // without raising it would get no handler. Number 9 of the group is set separately below.
    for (int i = 0; i < 9; ++i)
        set(fm[i], dispatch(1, i));
    // The refund window, which the panel's File Maintenance group opens,
    // is in its menu too.
    set("mFM_CreditMemo", dispatch(1, 9));
    // Positions are item numbers of group 2: mR_MachineInterface is last and runs as item 4.
    const char* results[] = {"mR_Inquiry", "mR_Verification", "mR_UrinalysisDailyReport", "mR_CommunicationFile", "mR_MachineInterface"};
    for (int i = 0; i < 5; ++i)
        set(results[i], dispatch(2, i));
    set("mRep_DailyTransaction", dispatch(3, 0));
    set("mRepStat_Daily", dispatch(3, 2));
    set("mRep_DoctorsContribution", dispatch(3, 3));
    set("mRepStat_Monthly", dispatch(3, 8));
    set("mRep_Profile", dispatch(3, 9));
    set("mRep_ListOfAssessment", dispatch(3, 10));
    set("mRep_ProcessedRequests", dispatch(3, 11));
    set("mnuDohLabExam", dispatch(3, 12));
    // Positions are item numbers of group 4. mb_BuildLabSection stands at index 8, so choosing it
    // selects group 4 and, unless marked, dispatches item 8.
    const char* buildItems[] = {"mB_NormalValues", "mB_ProfileEntry", "mB_CodeBuildFile", "mB_BuildSpecimen", "mB_BuildExams",
                                "mB_BuildReagent", "mb_BuildAgeNValues", "mb_BuildInstrumentValues", "mb_BuildLabSection",
                                "mb_BuildExamReagents", "mb_BuildBacklogEntry", "mb_BuildListofMedtech", "mb_BuildTurnAroundTime"};
    // These go through build rather than dispatch so that the access mark is honoured. Other items
    // of the same menu, such as mnuBuildBacteria, have their own checks further down.
    for (int i = 0; i < 13; ++i)
        set(buildItems[i], build(i));

    // Report launchers.
    set("mRep_ListOfExamsSpecimen", launch("PrintExamsWithSpecimen"));
    set("mRep_PendingResults", launch("PrintPendingResults"));
    set("mRep_FinishedResults", launch("PrintFinishedResults"));
    set("mRepNursing_Pending", launch("PrintCommRequest", QStringLiteral("U")));
    set("mRep_AllCommRequest", launch("PrintCommRequest", QStringLiteral("A")));
    set("mRep_CommRequest", launch("PrintCommRequest", QStringLiteral("P")));
    set("mRep_StatRequests", launch("PrintCommRequest", QStringLiteral("S")));
    set("mRep_RoutineRequests", launch("PrintCommRequest", QStringLiteral("R")));
    set("mnuTAT_Routine", [this] { ReportStatFlag = false; PickResultSection(3); });
    set("mnuTAT_STAT", [this] { ReportStatFlag = true; PickResultSection(3); });
    set("mRepCensus_Routine", [this] { ReportStatFlag = false; PickResultSection(4); });
    set("mRepCensus_Stat", [this] { ReportStatFlag = true; PickResultSection(4); });
    set("mnuAdjustmentReport", launch("PrintAdjustmentReport"));
    set("mnuAdjustmentReportDetailed", launch("PrintCancellationReport"));
    set("mRep_ResultEntryProfiles", launch("PrintResultEntryProfile"));
    set("mRep_NormalValuesReport", launch("PrintResultNormalValues"));
    set("MnuReagentReportperSection", launch("PrintReagentPerSection"));
    set("MnuReagentReportperItem", launch("PrintReagentPerItem"));
    set("mnuPhilhealthin", launch("PrintPhilHealthLogbook", 1));
    set("mnuPhilhealthout", launch("PrintPhilHealthLogbook", 2));
    set("mnuPhilhealthall", launch("PrintPhilHealthLogbook", 3));
    set("mRep_Electrolytes", launch("PrintElectrolytes"));
    set("mRep_LRAIn", launch("PrintLRALogbook", QStringLiteral("0")));
    set("mRep_LRAOut", launch("PrintLRALogbook", QStringLiteral("1")));
    set("mRep_SummaryIn", launch("PrintLRASummary", QStringLiteral("0")));
    set("mRep_SummaryOut", launch("PrintLRASummary", QStringLiteral("1")));
    set("mIncomeDetailed", launch("PrintIncomeReport"));
    set("mIncomeSummarized", launch("PrintProcedureCount"));
    set("mRepStat_Monthly_Sum", launch("PrintMonthlySummarized"));
    set("mnuReportDoctorsCommisionTDate", launch("PrintDoctorsCommission", QStringLiteral("A")));
    set("mnuReportDoctorsCommisionPDate", launch("PrintDoctorsCommission", QStringLiteral("B")));
    set("mRep_AuditReport", launch("PrintAudit"));
    set("mRep_SendOuts", launch("PrintSendOuts"));
    set("mRep_AssessmentReport", launch("PrintAssessReport"));
    set("mRep_ProfFeeReport", launch("PrintProfessionalFee"));
    set("mRep_RFSharing", launch("PrintReadersFee"));
    set("mnuGraphCategory", launch("PrintMicroBarGraph"));
    set("mnuStatisticAntibiotics", launch("PrintMicroByAntibiotics"));
    set("mnuReportAllSectionLab", launch("PrintIncomeBySection", QStringLiteral("A")));
    set("mnuReportPerSectionLab", launch("PrintIncomeBySection", QStringLiteral("B")));
    set("mnuReportStatAll", launch("PrintStatisticalCount", QStringLiteral("A")));
    set("mnuReportStatperSection", launch("PrintStatisticalCount", QStringLiteral("B")));
    set("mnuAntibiogram", launch("PrintAntibiogramGramDistribution"));
    set("mnuLabLogbook", launch("PrintLogbookReport"));
    set("mRep_ComparativeMonth", launch("PrintComparativeMonth"));
    set("mRep_ComparativeMonthPatient", launch("PrintComparativeMonthPatientType"));
    set("mRep_ComparativeSectionMonth", launch("PrintComparativeSectionMonth"));
    set("mRep_ComparativeSectionPatient", launch("PrintComparativeSectionPatientType"));
    set("mRep_ComparativeStat", launch("PrintComparativeStatistics"));
    set("mRep_IncomeReport", launch("PrintIncomeReport10Years"));
    set("mRep_WorkloadReport", launch("PrintWorkLoadReport10Years"));
    set("mRep_ProfessionalSectionPatient", launch("PrintProfServicesSectionPatientType"));
    set("mRep_PerformMeasureDeptAnnual", launch("PrintPerformanceAnnualDept"));
    set("mRep_PerformMeasureDivAnnual", launch("PrintPerformanceAnnualDivision"));
    set("mRep_PerformMeasureDivSem1", launch("PrintPerformanceSemester1Division"));
    set("mRep_PerformMeasureDivSem2", launch("PrintPerformanceSemester2Division"));
    set("mRep_PerformTarget", launch("PrintPerformanceTargetDivision"));
    set("mRep_GraphAnnualExamsDept", launch("PrintGraphAnnualExamsDept"));
    set("mRep_GraphAnnualExamsDiv", launch("PrintGraphAnnualExamsDivision"));
    set("mRep_GraphAnnualIncome", launch("PrintGraphAnnualIncome"));
    set("mRep_GraphPerformTargetExam", launch("PrintGraphExamPerformanceTarget"));
    set("mRep_GraphPerformTargetIncome", launch("PrintGraphIncomePerformanceTarget"));
    set("mRep_GraphIncomeReport", launch("PrintGraphIncomeReport10Years"));
    set("mRep_GraphWorkloadReport", launch("PrintGraphWorkLoadReport10Years"));
    set("mRep_Sample", launch("PrintSampleReport"));
    set("mLog_ABG", launch("PickLogbookSection", 1));
    set("mLog_Fecalysis", launch("PickLogbookSection", 2));
    set("mLog_NValues", launch("PickLogbookSection", 3));
    set("mLob_ShortForm", launch("PickLogbookSection", 4));
    set("mLog_Urinalysis", launch("PickLogbookSection", 5));
    // Items that are report launchers of their own.
    set("mRepTurnAround_Routine", launch("mRepTurnAround_Routine_Click"));
    set("mnuCensusDetailed", launch("mnuCensusDetailed_Click"));
    set("mnuCensusSummary", launch("mnuCensusSummary_Click"));
    set("mRep_PriceList", launch("PrintPriceList"));
    set("mnuReport_PaidAssessment", launch("mnuReport_PaidAssessment_Click"));
    set("mnuReport_UnpaidAssessment", launch("mnuReport_UnpaidAssessment_Click"));
    set("mRep_TestReport", launch("mRep_TestReport_Click"));
    set("mRep_SummaryReport", launch("mRep_SummaryReport_Click"));

    // Windows opened directly.
    set("mRep_Antibiogram", launch("frmAntiBiogram"));
    set("mnuPatientInfo", launch("frmPatientInfo"));
    set("mb_BuildDefaultPatho", [=, this] {
        // The handler holds its own copy of anyOf, because the local one is gone once the menu is
        // built. A user with neither A nor J gets no message; nothing opens.
        if (anyOf(QStringLiteral("AJ")))
            openWindow(QStringLiteral("frmDefaultPatho"));
    });
    set("mRep_LRAPerPatient", [this] {
        // mLog_Crossmatch opens this same window. Only SearchType and the caption tell the two
        // uses apart, A here and B there, so a change to the window affects both.
        openWindow(QStringLiteral("frmPatientResultInquiry"),
                   {{QStringLiteral("SearchType"), QStringLiteral("A")},
                    {QStringLiteral("caption"), QStringLiteral("Patient's Laboratory Requests Inquiry (LRA Logbook)")}});
    });
    set("mLog_Crossmatch", [this] {
        openWindow(QStringLiteral("frmPatientResultInquiry"),
                   {{QStringLiteral("SearchType"), QStringLiteral("B")},
                    {QStringLiteral("caption"), QStringLiteral("Patient's Crossmatching Results Logbook")}});
    });
    set("mRep_ViewDischargeNotice", [this] { openDischargeNotices(); });
    set("fChargeslip", [this] { openWindow(QStringLiteral("frmChargeSlipVerification")); });

    // Items behind the supervisor check.
    set("mb_BuildInterpretation", guarded("3", "6", "Build File Access Check", "frmBuildInterpretation", Refusal::Warning));
    set("mnuBuildBacteria", guarded("3", "6", "Build File Access Check", "frmBuildBacteria", Refusal::Warning));
    // Built once as an ordinary handler and then wrapped, so that the letter test can come before
    // the supervisor check.
    auto receivable = guarded("3", "10", "Receivable Entry", "frmReceivableEntry", Refusal::Unauthorized);
    set("mDER_Receivable", [=, this] {
        // Without letter A the click ends silently and the supervisor check is not reached. With
        // it, the check still has to pass, and a refusal there does show a message.
        if (hasRight(QLatin1Char('A')))
            receivable();
    });
    set("mnuDeleteResult", guarded("00", "5", "Administrator Rights Only", "frmRequestNumEntry", Refusal::Unauthorized));
    set("mnuSetup", guarded("00", "8", "Laboratory Set-up", "frmSetup", Refusal::Unauthorized));
    set("mnuUsersetting", guarded("00", "7", "Add Laboratory Rights", "frmAddLabUser", Refusal::Unauthorized));
    set("mnuUserLog", guarded("3", "8", "View User Logs", "frmUserLogs", Refusal::Warning));

    set("mnuLock", [this] { mnuLock_Click(); });
    set("mnuSelectMachine", [this] { mnuSelectMachine_Click(); });
    set("mnuWorklist", [this] { mnuWorklist_Click(); });
}

// Answers null for an unknown name. Headings and separators are found as well as leaf items.
// Calling setEnabled directly on the result would bypass the recorded state and the key, so
// setMenuItemEnabled is the way to change it.
QAction* frmLABMain::menuItem(const QString& name) const
{
    auto it = m_items.constFind(name);
    return it == m_items.constEnd() ? nullptr : it->action;
}

// Null has two meanings here: the name is unknown, or the item has no key in the table.
QAction* frmLABMain::shortcutAction(const QString& name) const
{
    auto it = m_items.constFind(name);
    return it == m_items.constEnd() ? nullptr : it->shortcut;
}

// Updates the record, the menu action and the key action together. For a hidden item Qt leaves the
// menu action disabled, but the record and the key change at once, and setMenuItemVisible applies
// the record when the item is shown. Unknown names are ignored.
void frmLABMain::setMenuItemEnabled(const QString& name, bool enabled)
{
    auto it = m_items.find(name);
    if (it == m_items.end())
        return;
    it->enabled = enabled;
    it->action->setEnabled(enabled);
    // Items without a key, headings and separators among them, have no second action.
    if (it->shortcut)
        it->shortcut->setEnabled(enabled);
}

// Reads the record, not the QAction, so a hidden item whose key works answers true. A disabled
// heading above the item is not considered: the item may answer true here and still be refused by
// menuItemClick. Unknown names answer false.
bool frmLABMain::menuItemEnabled(const QString& name) const
{
    auto it = m_items.constFind(name);
    return it != m_items.constEnd() && it->enabled;
}

// Affects the menu entry only. The key action is left alone, so hiding an item does not take its
// shortcut away; disabling it does.
void frmLABMain::setMenuItemVisible(const QString& name, bool visible)
{
    auto it = m_items.find(name);
    if (it == m_items.end())
        return;
    // Qt greys out a hidden action; the item's own state comes back with it.
    it->action->setVisible(visible);
    // Has to follow setVisible, since enabling an action that is still hidden has no effect in Qt.
    // When the call hides the item, Qt keeps it greyed whatever the record says.
    it->action->setEnabled(it->enabled);
}

// Headings and separators are included, in table order.
QStringList frmLABMain::menuItemNames() const { return m_itemOrder; }

// The common gate for menu clicks, keys and calls from code. It refuses silently when the name is
// unknown, the item is disabled or it has no handler, as with a heading. Visibility is
// deliberately not tested: fChargeslip starts hidden, yet F1 still opens its window.
void frmLABMain::menuItemClick(const QString& name)
{
    auto it = m_items.constFind(name);
    if (it == m_items.constEnd() || !it->enabled || !it->handler)
        return;
    // A disabled heading disables what lies under it too.
    for (QMenu* m = qobject_cast<QMenu*>(it->action->parent()); m; m = qobject_cast<QMenu*>(m->parent())) {
        // The climb ends at the menu bar, which is not a QMenu. For mRepStat_Monthly it checks
        // mRep_Statistical, mnuFinReports and mnuReports. Keys need this test most: a disabled
        // heading cannot be opened with the mouse, but the key actions of the items below it stay
        // enabled.
        auto heading = m_items.constFind(m->objectName());
        // Uses the heading's recorded state because Qt also reports a hidden heading as disabled.
        // mRep_LRALogbook starts hidden but enabled, so Shift+F3 still reaches mRep_LRAIn.
        if (heading != m_items.constEnd() && !heading->enabled)
            return;
    }
    // A database error raised anywhere below the handler is shown to the user here instead of
    // escaping into Qt's event loop, which does not support exceptions passing through it. Other
    // exception types are not caught.
    try {
        // The handler runs from inside its entry in m_items. Code it reaches may change an item's
        // state, but must not insert or remove entries, as that could move or destroy the function
        // while it is running.
        it->handler();
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

} // namespace lab
