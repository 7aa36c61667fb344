/*
 * Carries one report from its template to paper or screen, with the shared pointer in ModMain as
 * the only link between the steps. OpenReport fills that pointer, OpenSubReport works on the
 * report it holds, and ShowReport prints or displays it. A failure while opening or preparing
 * empties the pointer, so later steps find nothing to work on. A finished print or a closed viewer
 * empties it too, while a cancelled or failed direct print leaves it held.
 */
#include "session/reportengine.h"
#include "session/windowhooks.h"

#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

#include <QDir>

namespace lab {

namespace {

QString employeeCode() { return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(); }

// Who printed a page is named as the money reports name their preparer; the
// code stands in only for a user without a name on file.
QString employeeName()
{
    if (!modMain().CurrentUser)
        return QString();
    const QString name = modMain().CurrentUser->EmployeeName().trimmed();
    return name.isEmpty() ? employeeCode() : name;
}

// Serves the main report and its subreports alike, so both get the same names and employee code.
// It catches nothing itself: callers must handle ReportError. An empty list leaves the parameters
// untouched.
void prepare(reporting::Report& r, const QString& databaseName, const QVariantList& values)
{
    r.setHospitalName(modMain().HospitalName);
    // Per-user work tables are read by the signed-in employee's code.
    r.setBuiltin(QStringLiteral("EmployeeCode"), employeeCode());
    r.setBuiltin(QStringLiteral("EmployeeName"), employeeName());
    r.setDatabase(databaseName);
    if (!values.isEmpty())
        r.setParameterValues(values);
}

} // namespace

// Returns a reference to the module's own pointer, so a reset or assignment through it changes the
// report held for every caller.
std::shared_ptr<reporting::Report>& CurrentReport() { return modMain().CurrentReport; }

// Without a separator both searches give -1, and mid(0) returns the whole text. In
// "C:\Reports\Daily.rpt" the last one is at 10, so mid(11) gives "Daily.rpt". A path that ends in
// a separator gives an empty name.
QString reportFileName(const QString& templatePath)
{
    const int cut = int(qMax(templatePath.lastIndexOf(QLatin1Char('\\')), templatePath.lastIndexOf(QLatin1Char('/'))));
    return templatePath.mid(cut + 1);
}

void OpenReport(const QString& templatePath, const QString& databaseName, const QVariantList& parameterValues)
{
    const QString fileName = reportFileName(templatePath);
    const QString folder = reporting::reportsFolder();
    const QString fullPath = QDir(folder).filePath(fileName);
    // An empty name is not searched for; it ends in the same message as a missing template.
    const QString found = fileName.isEmpty() ? QString() : reporting::findFileIgnoringCase(folder, fileName);
    if (found.isEmpty()) {
        ui::message(QLatin1Char('"') + QDir::toNativeSeparators(fullPath) + QStringLiteral("\" is missing or has been deleted."),
                    QString(), ui::Icon::Exclamation);
        return;
    }
    // Stands after the search, so that a missing template does not cost the caller the report
    // already held.
    CurrentReport().reset();
    try {
        std::shared_ptr<reporting::Report> r = reporting::Report::open(found);
        // Held from here on, so that a failure below leaves nothing half-prepared behind.
        CurrentReport() = r;
        prepare(*r, databaseName, parameterValues);
    } catch (const reporting::ReportError& e) {
        CurrentReport().reset();
        ui::message(e.description(), QString(), ui::Icon::Exclamation);
        return;
    }
    // Reached only when the report was both opened and prepared.
    LogUserUpdate(employeeCode(), QStringLiteral("OPENED REPORT ") + fileName);
}

void OpenSubReport(const QString& subReportName, const QString& databaseName, const QVariantList& parameterValues)
{
    if (!CurrentReport())
        return;
    try {
        reporting::Report* sub = CurrentReport()->subreport(subReportName);
        prepare(*sub, databaseName, parameterValues);
    } catch (const reporting::ReportError& e) {
        CurrentReport().reset();
        ui::message(e.description(), QString(), ui::Icon::Exclamation);
    }
}

QString PrintReportDirectly(const QString& caption)
{
    // Takes a share of its own, so the report outlives the rendering even if CurrentReport is
    // changed meanwhile.
    std::shared_ptr<reporting::Report> r = CurrentReport();
    if (!r)
        return QString();
    QString path;
    try {
        // Thrown as a ReportError so that a missing connection is shown by the same handler as a
        // failed rendering.
        if (!modMain().Connection)
            throw reporting::ReportError(QStringLiteral("The module is not connected to the databases."));
        const auto rendered = reporting::renderWithProgress(*r, *modMain().Connection, nullptr, caption);
        QString where;
        path = reporting::printDirect(*rendered, r->fileName(), &where);
        // A direct print is otherwise silent: say where it went.
        hooks::showStatus(where);
    } catch (const reporting::RenderCancelled&) {
        return QString();
    } catch (const reporting::ReportError& e) {
        // The report stays held; the next OpenReport releases it.
        ui::message(e.description(), QString(), ui::Icon::Exclamation);
        return QString();
    }
    CurrentReport().reset();
    return path;
}

// The viewer's tree setting and title are set before Form_Load, and the modal loop is skipped if
// the viewer closed itself while loading. A direct print returns early and drops the path it is
// given.
void ShowReport(bool showGroupTree, const QString& caption, bool printDirectly)
{
    if (printDirectly) {
        PrintReportDirectly(caption);
        return;
    }
    frmReportViewer viewer;
    viewer.ShowGroupTree = showGroupTree;
    viewer.setWindowTitle(caption);
    viewer.Form_Load();
    if (viewer.closedOnLoad())
        return;
    viewer.DirectPrint = printDirectly;
    viewer.crViewer1->setZoom(1.0);
    ui::runModal(&viewer);
    // However the window went, the report lives no longer than it.
    CurrentReport().reset();
}

} // namespace lab
