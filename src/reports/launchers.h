#pragma once

// The one runner of the report launchers: every launcher of the table
// (reports/launchertable.h) runs its dialog, the cancel test, its list of
// values, OpenReport, OpenSubReport for each subreport and ShowReport, plus
// the few steps its row names. Beside them, the logbook section pick and the
// unfinished sample-report entry.

#include "reports/launchertable.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace lab::reports {

// Every name the menus run a launcher by (rows, their aliases,
// PickLogbookSection and PrintSampleReport).
QStringList launcherNames();

// Runs the launcher of that name with its kind argument; an unknown name
// does nothing and answers false. A launcher whose letter rights the
// signed-in user lacks does nothing, however it was reached.
bool runLauncher(const QString& name, const QVariant& kind = QVariant());

// Whether the signed-in user holds one of the row's letter rights.
bool mayRun(const Row& row);

// The logbooks of the result logbook menu: 1 ABG, 2 stool, 5 urinalysis on
// their fixed sections; 3 normal values and 4 short form after a section pick.
void PickLogbookSection(int kind);

// Asks its dates, a division and a section, and prints nothing.
void PrintSampleReport();

// Told the calls of each launcher right before they go to the report
// engine (tests).
using LaunchObserver = std::function<void(const ReportCalls&)>;
void setLaunchObserver(LaunchObserver observer);

} // namespace lab::reports
