#pragma once

// The rules of the results side without widgets: which result layout an exam
// gets, which component takes a line, when a supervisor's clearance is asked,
// which worklist statement a search text goes to, the column exchange of the
// worklist grid, and the icon of a patient row.

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lab::results {

// The result layout the older launcher hands to the result-entry component
// for an exam code (compared exactly; 0 for any other code or none).
qint16 resultLayout(const QString& examCode);

// The component that takes a line.
enum class Component { ResultEntry, AnalyserResultEntry };
// Analyser when the line's exam has an order on an analyser.
Component componentFor(db::Connection& c, const QString& requestNum);

// A line whose result is already verified is reopened only under a
// supervisor's clearance.
inline bool clearanceNeeded(bool verified) { return verified; }

// True when the newer launcher is switched on (tbLabSetUp.NewResultEntry).
bool useNewLauncher(db::Connection& c);

// A search text starting with a digit is an ID number; anything else a name.
bool searchesById(const QString& searchText);
// The worklist of a section for a search text: the by-ID or the by-name
// statement, with the cancellation flag "1" or "0".
db::Recordset resultEntries(db::Connection& c, const QString& section, bool cancellationMode, const QString& searchText);

// Worklist column positions.
constexpr int kRequestNumColumn = 5;
constexpr int kExamCodeColumn = 9;
constexpr int kTypeColumn = 19;
// The grid of a worklist: headings and rows of texts, with the contents of
// columns 5 and 19 exchanged and their headings "Type" and "Lab #", so that
// the request number ends in column 19.
struct Grid {
    QStringList headings;
    QList<QStringList> rows;
};
Grid worklistGrid(const db::Recordset& rs);

// The icon of a patient row: "In" for an admission number ending in two
// digits, else "Cash" when the hospital number holds a T, else "Out".
QString patientIcon(const QString& admissionNum, const QString& hospNum);

// The search procedure of the patient result inquiry's mode: "" results and
// editing, "A" the LRA logbook, "B" the crossmatch logbook.
db::Recordset searchPatients(db::Connection& c, const QString& searchType, const QString& lastName, const QString& hospNum,
                             const QString& admissionNum, int patientType, const QString& csNum, const QString& orNum);

} // namespace lab::results
