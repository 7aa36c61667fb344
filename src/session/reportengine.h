#pragma once

// The report engine: every print-out of the module goes through these three
// calls, in this order: OpenReport once, OpenSubReport for each subreport
// that needs its own database or parameter values, then ShowReport, which
// prints the report at once or shows it in a new modal viewer window. One
// report is open at a time (CurrentReport).

#include <QString>
#include <QVariantList>
#include <memory>

namespace lab {

namespace reporting { class Report; }

// Opens the template of that file name from the Reports folder (only the
// part of templatePath after its last "\" or "/" counts; letter case is
// ignored), points its data at databaseName, gives it HospitalName and hands
// value k of parameterValues to its parameter k+1. A missing template says
// so (the looked-up path, then " is missing or has been deleted.") and
// leaves CurrentReport as it was; any other failure shows its description
// and leaves no report open. Logs "OPENED REPORT " and the file name.
void OpenReport(const QString& templatePath, const QString& databaseName, const QVariantList& parameterValues);

// Prepares the named subreport of CurrentReport: its database, HospitalName
// and its own parameter values. Does nothing with no report open. A name the
// template lacks, or a value that does not suit, shows its description and
// releases CurrentReport, so that the ShowReport that follows shows nothing
// half-prepared.
void OpenSubReport(const QString& subReportName, const QString& databaseName, const QVariantList& parameterValues);

// Prints CurrentReport at once without a print dialog (printDirectly) and
// releases it, or shows it in a new modal report viewer with that caption
// and returns when the viewer is closed. Nothing happens with no report
// open. A report whose data cannot be read, or a print that fails, shows
// the failure's description and prints nothing.
void ShowReport(bool showGroupTree, const QString& caption, bool printDirectly);
// ShowReport's direct print: answers the PDF's path when the workstation
// prints into a folder, else the empty text (also when nothing printed).
// Tells the status bar where the print went.
QString PrintReportDirectly(const QString& caption);

// The open report, or null.
std::shared_ptr<reporting::Report>& CurrentReport();

// The file name part of a template path: after its last "\" or "/".
QString reportFileName(const QString& templatePath);

} // namespace lab
