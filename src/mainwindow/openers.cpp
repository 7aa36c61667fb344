/*
 * Turns a window or launcher name into a function that opens it, so that callers need only a text
 * and a map of values. The built table is copied once, on first use, into a hash with lower-case
 * keys; the report launchers join it there, and later registrations change that same hash. A
 * lookup hands out a copy of the opener, which typically creates its window, fills it from the
 * map, shows it and reads back an answer before the window is destroyed. ScopedOpener replaces one
 * entry for a while and then puts the earlier state back.
 */
#include "mainwindow/openers.h"
#include "accounts/frmclearpatient.h"
#include "accounts/frmdischargenotice.h"
#include "accounts/frmreceivableentry.h"
#include "accounts/frmprocposted.h"
#include "catalogue/frmbuildlabexams.h"
#include "charging/cash/frmlistassessment.h"
#include "charging/cash/frmassessmententry.h"
#include "charging/cash/frmprepaidrequest.h"
#include "charging/cash/frmprintcashcomm.h"
#include "charging/cash/frmbacklogentry.h"
#include "catalogue/frmbuildlabprofile.h"
#include "catalogue/frmbuildspecimenexam.h"
#include "formats/frmbuildlabforms.h"
#include "formats/frmbuildagevalues.h"
#include "formats/frmbuildreagentvalues.h"
#include "formats/frmbuildinterpretation.h"
#include "formats/frmbuildinstrumentvalues.h"
#include "formats/frmbuildreagents.h"
#include "charging/common/frmchargeslipverification.h"
#include "charging/ward/frmpendinglist.h"
#include "mainwindow/mainwindowcore.h"
#include "session/modmain.h"
#include "charging/entry/frminpatientrequestentry.h"
#include "charging/entry/frmoutpatientrequestentry.h"
#include "corrections/frmcancellation.h"
#include "corrections/frmcashcancellationrequest.h"
#include "lookup/frmwalkinupdate.h"
#include "lookup/lookup2windows.h"
#include "mainwindow/frmanalyserworklist.h"
#include "mastertables/frmbuildcodelist.h"
#include "mastertables/frmbuildlabsection.h"
#include "mastertables/frmbuildmedtech.h"
#include "mastertables/frmbuildtat.h"
#include "mastertables/frmdefaultpatho.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/frmantibiogram.h"
#include "reports/frmdateentry.h"
#include "reports/frmitemsexams.h"
#include "results/frmpatientresultinquiry.h"
#include "results/frmrandomentry.h"
#include "results/frmrequestnumentry.h"
#include "results/frmrequeststatus.h"
#include "results/frmresultverification.h"
#include "session/modmain.h"
#include "reports/launchers.h"
#include "session/frmaddlabuser.h"
#include "session/frmautolock.h"
#include "session/frmselectmachine.h"
#include "session/frmsetup.h"
#include "session/frmuserlogs.h"

#include <QHash>
#include <QLabel>
#include <type_traits>
#include <QSet>
#include <QLabel>

namespace lab {

namespace {

// A window that is shown modally with nothing set on it first.
template <class W>
Opener modal()
{
    // The window is created inside the lambda, not when the table is built, so every opening
    // starts with a new object and keeps nothing from the last one.
    return [](const QVariantMap&) {
        W w;
        ui::runModal(&w);
        // An invalid QVariant tells the caller that this window has no answer to read.
        return QVariant();
    };
}

// A counter request-entry window: loaded (its series check first), then
// shown; it opens the windows of other subsystems through the openers.
template <class W>
Opener counterEntry()
{
    return [](const QVariantMap& p) {
        // Set through the class before the window exists, so the hook is already in place while
        // Form_Load runs. It is set again at each opening.
        CounterEntryWindow::setWindowOpener([](const QString& name) {
            // The name is looked up when the window asks, not when the hook is set, so an opener
            // registered in between is found. The opened window gets an empty map and therefore
            // its default values.
            if (const std::optional<Opener> o = findOpener(name))
                (*o)(QVariantMap());
            else
                ui::message(QStringLiteral("This function is not available yet."), QString(), ui::Icon::Information);
        });
        W w;
        // Decided at compile time, so the other window types need no setMode. A map without "mode"
        // gives 0.
        if constexpr (std::is_same_v<W, frmOutpatientRequestEntry>)
            w.setMode(p.value(QStringLiteral("mode")).toInt());
        // Loading comes after setMode, so that the load can already depend on the mode, and before
        // the window is shown.
        w.Form_Load();
        ui::runModal(&w);
        return QVariant();
    };
}

// The windows built so far, by the name the menus use. Wire a new window in
// with one line: {"frmName", modal<frmName>()} for a window shown as it
// comes, or an opener that sets the window's values from the map first.
const QList<QPair<QString, Opener>>& builtWindows()
{
    // Built at the first call and shared afterwards. The order of the lines is the order
    // openerNames reports. Names must differ by more than case: the registry lowers them, and of
    // two equal keys the later line would win.
    static const QList<QPair<QString, Opener>> table{
        {QStringLiteral("frmBuildLabExams"), modal<frmBuildLabExams>()},
        {QStringLiteral("frmItemsExams"), modal<frmItemsExams>()},
        {QStringLiteral("frmVerification"), modal<frmVerification>()},
        {QStringLiteral("frmDischargeNotice"), [](const QVariantMap&) {
             frmDischargeNotice w;
             ui::runModal(&w);
             // Read after runModal returns and while the window still exists; the QVariant carries
             // the value out of the lambda.
             return QVariant(w.Valid);
         }},
        {QStringLiteral("frmClearPatient"), [](const QVariantMap& p) {
             frmClearPatient w;
             // A map without "IdNum" sets an empty text here, not an error.
             w.IdNum = p.value(QStringLiteral("IdNum")).toString();
             ui::runModal(&w);
             return QVariant();
         }},
        {QStringLiteral("frmProcPosted"), [](const QVariantMap& p) {
             frmProcPosted w;
             w.ChargeSlipMode = p.value(QStringLiteral("ChargeSlipMode")).toBool();
             ui::runModal(&w);
             return QVariant();
         }},
        {QStringLiteral("frmBuildLabForms"), modal<frmBuildLabForms>()},
        {QStringLiteral("frmBuildAgeValues"), modal<frmBuildAgeValues>()},
        {QStringLiteral("frmBuildReagentValues"), modal<frmBuildReagentValues>()},
        {QStringLiteral("frmBuildInterpretation"), modal<frmBuildInterpretation>()},
        {QStringLiteral("frmBuildInstrumentValues"), modal<frmBuildInstrumentValues>()},
        {QStringLiteral("frmBuildReagents"), modal<frmBuildReagents>()},
        {QStringLiteral("frmListAssessment"), modal<frmListAssessment>()},
        {QStringLiteral("frmAssessmentEntry"), modal<frmAssessmentEntry>()},
        {QStringLiteral("frmPrintCashComm"), modal<frmPrintCashComm>()},
        {QStringLiteral("frmPrepaidRequest.LoadPrepaidRequests"), [](const QVariantMap&) {
             frmPrepaidRequest w;
             // This opener does not call runModal itself: it hands control to the loading method.
             // The part of the entry's name after the dot tells which of the two methods runs.
             w.LoadPrepaidRequests();
             return QVariant();
         }},
        {QStringLiteral("frmPrepaidRequest.LoadPackageRequests"), [](const QVariantMap&) {
             frmPrepaidRequest w;
             w.LoadPackageRequests();
             return QVariant();
         }},
        {QStringLiteral("frmBuildLabProfile"), modal<frmBuildLabProfile>()},
        {QStringLiteral("frmBuildSpecimenExam"), modal<frmBuildSpecimenExam>()},
        {QStringLiteral("frmBuildLabSection"), modal<frmBuildLabSection>()},
        {QStringLiteral("frmUserLogs"), modal<frmUserLogs>()},
        {QStringLiteral("frmWalkInUpdate"), modal<frmWalkInUpdate>()},
        {QStringLiteral("frmPatientInfo"), [](const QVariantMap&) { lookup::openPatientInfo(); return QVariant(); }},
        {QStringLiteral("frmSearchRequestForm"), [](const QVariantMap&) { lookup::openRequestFormSearch(); return QVariant(); }},
        {QStringLiteral("frmCancellation"), modal<frmCancellation>()},
        {QStringLiteral("frmCashCancellationRequest"), modal<frmCashCancellationRequest>()},
        {QStringLiteral("frmReceivableEntry"), modal<frmReceivableEntry>()},
        {QStringLiteral("frmChangeSpecimen"), [](const QVariantMap&) { lookup::openChangeSpecimen(); return QVariant(); }},
        {QStringLiteral("frmInPatientCensus"), [](const QVariantMap&) { lookup::openInPatientCensus(); return QVariant(); }},
        {QStringLiteral("frmSetup"), modal<frmSetup>()},
        {QStringLiteral("frmRequestStatus"), modal<frmRequestStatus>()},
        {QStringLiteral("frmRequestNumEntry"), modal<frmRequestNumEntry>()},
        {QStringLiteral("frmChargeSlipVerification"), modal<frmChargeSlipVerification>()},
        {QStringLiteral("frmPendingList"), [](const QVariantMap& p) {
             frmPendingList w;
             // When the key is missing or holds another type, value() gives a default-constructed
             // Recordset.
             w.rstPending = p.value(QStringLiteral("rstPending")).value<db::Recordset>();
             w.BBKPending = p.value(QStringLiteral("BBKPending")).toBool();
             w.RetrieveOPD = p.value(QStringLiteral("RetrieveOPD")).toBool();
             // The test keeps the label's own text when the caller sends none; reading the missing
             // key directly would blank it.
             if (p.contains(QStringLiteral("lblCommType")))
                 w.lblCommType->setText(p.value(QStringLiteral("lblCommType")).toString());
             // Only a caller that sends a kind gives the window a requery function and a section
             // filter. Without the key both stay as the window's constructor left them.
             if (p.contains(QStringLiteral("PendingKind"))) {
                 const auto kind = PendingList(p.value(QStringLiteral("PendingKind")).toInt());
                 // This and the next two values are copied into locals so that the requery
                 // function can own them. It is called after this block has ended, when references
                 // to the locals would no longer be valid.
                 const bool bbk = w.BBKPending;
                 const QString user = p.value(QStringLiteral("WindowsUser")).toString();
                 const QString section = p.value(QStringLiteral("Section")).toString();
                 // The connection is not captured: it is taken from modMain() at each call, so a
                 // requery uses the one that is current then.
                 w.requery = [kind, bbk, user, section] { return FetchPendingRequests(*modMain().Connection, kind, bbk, user, section); };
                 w.SectionFilter = section;
             }
             ui::runModal(&w);
             return QVariant();
         }},
        {QStringLiteral("frmInpatientRequestEntry"), counterEntry<frmInpatientRequestEntry>()},
        {QStringLiteral("frmOutpatientRequestEntry"), counterEntry<frmOutpatientRequestEntry>()},
        {QStringLiteral("frmBackLogEntry"), counterEntry<frmBackLogEntry>()},
        {QStringLiteral("frmAddLabUser"), modal<frmAddLabUser>()},
        {QStringLiteral("frmAutoLock"), modal<frmAutoLock>()},
        {QStringLiteral("frmSelectMachine"), [](const QVariantMap& p) {
             frmSelectMachine w;
             w.setWSectionID(p.value(QStringLiteral("wSectionID")).toString());
             ui::runModal(&w);
             // The dialog's OK state is read before the window goes out of scope, and becomes the
             // opener's answer.
             return QVariant(w.OK());
         }},
        {QStringLiteral("frmBuildMedTech"), modal<frmBuildMedTech>()},
        {QStringLiteral("frmBuildTAT"), modal<frmBuildTAT>()},
        {QStringLiteral("frmDefaultPatho"), modal<frmDefaultPatho>()},
        {QStringLiteral("frmBuildAntibiotic"), modal<frmBuildAntibiotic>()},
        {QStringLiteral("frmBuildBacteria"), modal<frmBuildBacteria>()},
        {QStringLiteral("frmAnalyserWorklist"), [](const QVariantMap& p) {
             frmAnalyserWorklist w;
             w.SupervisorId = p.value(QStringLiteral("SupervisorId")).toString();
             w.Employeecode = p.value(QStringLiteral("Employeecode")).toString();
             w.EmployeeName = p.value(QStringLiteral("EmployeeName")).toString();
             w.Clerk = p.value(QStringLiteral("Clerk")).toBool();
             w.SectionID = p.value(QStringLiteral("SectionID")).toString();
             // The worklist is started by its own method instead of runModal, so all the values
             // must be set above this call.
             w.Show_Worklist();
             return QVariant();
         }},
        {QStringLiteral("frmRandomEntry"), [](const QVariantMap& p) {
             frmRandomEntry w;
             w.SectionID = p.value(QStringLiteral("SectionID")).toString();
             // The member takes 16 bits, so a mode must lie between -32768 and 32767 to arrive
             // unchanged. A missing key gives 0.
             w.mode = qint16(p.value(QStringLiteral("mode")).toInt());
             // This switch comes from the session state, not from the map: while it is on, every
             // result entry label is renamed, whatever the caller passed.
             if (modMain().RequestCancellationMode)
                 for (QLabel* l : w.lblResultEntries)
                     l->setText(QStringLiteral("Request Cancellation"));
             w.SectionHeading = p.value(QStringLiteral("SectionHeading")).toString();
             ui::runModal(&w);
             return QVariant();
         }},
        {QStringLiteral("frmResultVerification"), modal<frmResultVerification>()},
        {QStringLiteral("frmPatientResultInquiry"), [](const QVariantMap& p) {
             frmPatientResultInquiry w;
             w.SearchType = p.value(QStringLiteral("SearchType")).toString();
             w.ExamMode = p.value(QStringLiteral("ExamMode")).toBool();
             if (p.contains(QStringLiteral("caption")))
                 w.setWindowTitle(p.value(QStringLiteral("caption")).toString());
             // Called by hand once the search type and the mode are set, so that loading can read
             // them; moving it up would load with the defaults.
             w.Form_Load();
             ui::runModal(&w);
             return QVariant();
         }},
        {QStringLiteral("frmAntiBiogram"), modal<frmAntiBiogram>()},
        {QStringLiteral("frmDateEntry"), [](const QVariantMap& p) {
             frmDateEntry d;
             // Without a caption in the map the title keeps the text the window came with.
             if (p.contains(QStringLiteral("caption")))
                 d.lblTitle->setText(p.value(QStringLiteral("caption")).toString());
             d.ShowModal();
             return QVariant();
         }},
    };
    return table;
}

// Returned as a changeable reference because registering and unregistering write to this one hash.
QHash<QString, Opener>& registry()
{
    // The lambda runs once, when the registry is first used. Later changes therefore last: the
    // built table is not copied in again.
    static QHash<QString, Opener> r = [] {
        QHash<QString, Opener> h;
        // The windows go in first and the launchers second, so a launcher with the same lower-case
        // name would replace the window.
        for (const auto& [name, opener] : builtWindows())
            h.insert(name.toLower(), opener);
        // The report launchers, by the names the menus use; "arg" is the kind.
        for (const QString& name : reports::launcherNames())
            h.insert(name.toLower(), [name](const QVariantMap& p) {
                // The captured copy of the name keeps the spelling launcherNames gave, while the
                // key is lower case. A missing "arg" is passed on as an invalid QVariant.
                reports::runLauncher(name, p.value(QStringLiteral("arg")));
                return QVariant();
            });
        return h;
    }();
    return r;
}

} // namespace

// The case of the name does not matter: "FRMSETUP" and "frmSetup" both look up "frmsetup". The
// result is a copy, so it stays callable even if the entry is replaced or removed while it runs.
std::optional<Opener> findOpener(const QString& name)
{
    auto it = registry().constFind(name.toLower());
    if (it == registry().constEnd())
        return std::nullopt;
    return *it;
}

// Works in two passes, because the hash has neither the table's order nor its spelling.
QStringList openerNames()
{
    QStringList names;
    QSet<QString> seen;
    for (const auto& entry : builtWindows()) {
        const QString key = entry.first.toLower();
        // A built window that was unregistered is left out, and a name that stands twice in the
        // table is listed once.
        if (registry().contains(key) && !seen.contains(key))
            names << entry.first;
        seen.insert(key);
    }
    // What remains are the launchers and later registrations. Only their keys are known here, so
    // they come out in lower case, "PrintDailyReport" as "printdailyreport", and in no fixed
    // order.
    for (auto it = registry().constBegin(); it != registry().constEnd(); ++it)
        if (!seen.contains(it.key()))
            names << it.key();
    return names;
}

// Replaces an opener of the same name without notice. Pass one that holds a function: an empty one
// would be stored too, and findOpener would report it as present.
void registerOpener(const QString& name, Opener opener) { registry().insert(name.toLower(), std::move(opener)); }
// An unknown name is ignored. A built window removed here stays away until someone registers it
// again.
void unregisterOpener(const QString& name) { registry().remove(name.toLower()); }

ScopedOpener::ScopedOpener(const QString& name, Opener opener)
    : m_name(name), m_previous(findOpener(name))
{
    // The earlier opener was already saved by the member initialisers; registering before that
    // would save the new one as its own predecessor.
    registerOpener(name, std::move(opener));
}

// Puts the saved opener back, or removes the name when it had none. Two objects for one name must
// end in reverse order, as nested scopes do, or the wrong opener stays behind.
ScopedOpener::~ScopedOpener()
{
    if (m_previous)
        registerOpener(m_name, *m_previous);
    else
        unregisterOpener(m_name);
}

} // namespace lab
