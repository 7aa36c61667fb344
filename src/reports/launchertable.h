#pragma once

// The report launchers as one table. Every launcher of the report menus runs
// the same steps (a parameter dialog, the cancel test, an ordered list of
// values, the template through the report engine, the viewer); a row holds
// what differs: dialog and set-up, title, template (exactly as written,
// blanks included), database, the sources of the values in order, the
// subreports with their own lists, the viewer caption, the group tree and
// the few steps some launchers add. planReport turns a row's variant and the
// values read at that moment into the calls, without touching anything.

#include "reports/dateentrysetup.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace lab::reports {

// Where a value of a parameter list comes from.
enum class Source {
    ReportStartDate,
    ReportEndDate,
    ReportStartDateFormatted,  // rewritten as MM/dd/yyyy
    ReportEndDateFormatted,
    ReportSection,
    ReportYear,
    ReportDivision,
    ReportSemester,
    HospitalName,
    HospitalAddress,
    HospitalTitle,
    EmployeeName,    // the signed-in user's
    Employeecode,    // the signed-in user's
    CurrentSection,
    CurrentSectionName,
    SelectedSectionCode,
    DailyReportTitle,
    DailyReportPatientType,  // as text
    DoctorID,                // frmDoctorDate's
    KindText,                // the launcher's kind argument, as text
    KindNumber,              // the launcher's kind argument, as a whole number
    PickedSectionCode,       // the section picked by the launcher's own step
    Fixed,                   // the row's own value (a text or a number)
};

struct Param {
    Source source;
    QVariant fixed;  // Fixed only
};
inline Param from(Source s) { return {s, QVariant()}; }
inline Param text(const char* t) { return {Source::Fixed, QVariant(QString::fromUtf8(t))}; }
inline Param number(int n) { return {Source::Fixed, QVariant(n)}; }

enum class Dialog { None, DateEntry, DoctorDate, DailyReport };

// Steps a few launchers take before their dialog.
enum class Before {
    None,
    SendOutsSection,        // the section question, then frmGridSelection or "%%"
    PickSectionAsCurrent,   // a section pick that sets CurrentSection/CurrentSectionName
    PickSectionAsValue,     // a section pick whose code becomes a value
};

struct SubReport {
    QString name;
    QString database;
    QList<Param> params;
};

struct Variant {
    Dialog dialog = Dialog::DateEntry;
    QString dialogTitle;
    DateEntrySetup setup = DateEntrySetup::DateRange;
    QString templateName;
    QString database;
    QList<Param> params;
    QList<SubReport> subreports;
    QString caption;
    bool groupTree = false;
    bool optionOff = false;          // the opened report's option switched off
    Before before = Before::None;
    bool clearSelectedSection = false;  // SelectedSectionCode emptied once the viewer closes
};

struct Row {
    QString name;               // the launcher, as the menus call it
    QStringList aliases;        // further names the menus use (click handlers)
    QList<QPair<QVariant, Variant>> kinds;  // by kind argument, compared as text
    Variant other;              // every other kind, or the launcher without kinds
    // The letter rights any one of which opens it (empty: anyone), asked
    // by the runner itself, so that the menu groups, the menu bar and the
    // keys ask the same whichever way the launcher is reached.
    QString rights;
};

// Every launcher.
const QList<Row>& launcherTable();
// A row by its name or an alias, ignoring letter case; null when none.
const Row* findLauncher(const QString& name);

// The letters of the financial reports (those the Financial Reports group
// asks) and of the daily statistics.
inline constexpr const char* kFinancialRights = "AEBGJ";
inline constexpr const char* kDailyStatisticsRights = "S";
// The variant of a kind argument: the first listed kind whose text equals
// the argument's, else the row's "any other".
const Variant& variantFor(const Row& row, const QVariant& kind);

// The values a list is built from, read once the dialog has closed.
struct Inputs {
    QString ReportStartDate, ReportEndDate, ReportSection, ReportYear, ReportDivision, ReportSemester;
    QString HospitalName, HospitalAddress, HospitalTitle;
    QString EmployeeName, Employeecode;
    QString CurrentSection, CurrentSectionName, SelectedSectionCode;
    QString DailyReportTitle;
    int DailyReportPatientType = 0;
    QString DoctorID;
    QVariant kind;
    QString pickedSectionCode;
};

struct SubReportCall {
    QString name;
    QString database;
    QVariantList values;
};

// What the runner hands to OpenReport, OpenSubReport and ShowReport.
struct ReportCalls {
    QString templateName;
    QString database;
    QVariantList values;
    QList<SubReportCall> subreports;
    bool optionOff = false;
    bool groupTree = false;
    QString caption;
};

QVariant valueOf(const Param& p, const Inputs& in);
ReportCalls planReport(const Variant& v, const Inputs& in);

// A date text as the templates take it: MM/dd/yyyy. A text that reads as no
// date is handed over unchanged.
QString formattedReportDate(const QString& text);

} // namespace lab::reports
