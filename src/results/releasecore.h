#pragma once

// The laboratory's control over existing results, without widgets: the
// request-status list, the release of results to the nursing stations (tag
// and untag in one transaction) and the deletion of a wrong result with its
// reason, audit row and reagents given back to stock.

#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace lab::results {

// Request-status grid columns (grid column = result column + 1; 0 is the
// tick column).
namespace status {
constexpr int kTick = 0;
constexpr int kHospNum = 1;
constexpr int kIdNum = 2;
constexpr int kPatientName = 3;
constexpr int kItemID = 4;
constexpr int kDescription = 5;
constexpr int kTransDate = 6;
constexpr int kStatus = 7;
constexpr int kSection = 8;
constexpr int kDoctor = 9;
constexpr int kBirthDate = 10;
constexpr int kAge = 11;
constexpr int kSex = 12;
constexpr int kRefNum = 13;
constexpr int kStationRequestNum = 15;
constexpr int kTagged = 16;
constexpr int kRoom = 17;
constexpr int kColumns = 18;
} // namespace status

// The section argument of the request-status search from the section box's
// text: empty for an empty box, else the text before its first full stop
// ("All Sections" stays whole).
QString sectionArgument(const QString& comboText, bool itemSelected);

// The lines processed from the first day to the last, as the request-status
// list shows them (Lab_RequestStatus). Opening is the window's first search.
db::Recordset requestStatus(db::Connection& c, const QDate& first, const QDate& last, const QString& lastName, const QString& section,
                            bool opening = false);

// The word the request-status grid shows for a line's status letter
// (compared after trimming, without regard to case); the letter itself for
// one the laboratory does not use.
QString requestStatusName(const QString& letter);

// A line can be tagged for release only with a result ("W" or "V"), a
// station request and not tagged yet; a cancelled line never.
bool taggable(const QString& status, const QString& stationRequestNum, const QString& tagged);

// One request line of the release, keyed as its station line is.
struct ReleaseLine {
    QString hospNum;
    QString idNum;
    QString refNum;
    QString stationRequestNum;
};

struct ReleaseOutcome {
    int done = 0;              // lines tagged or untagged (ticked lines)
    bool autoUntagged = false; // the selected line was untagged on its own
    QStringList refused;       // "charge slip/request" of lines not written
};

// Tags (tag true) or untags the ticked lines, then, when autoUntag is
// given, untags that line. All in one transaction: each line is one
// conditional update of its station line that must touch exactly one row
// (a tag also needs a result of the laboratory line that is not
// cancelled); a line that touches none is refused and not logged; any
// failure undoes every line. Each written line is logged ("Tagged patient
// for release ", "Untagged patient for release ", "Automatically untagged
// patient " with "charge slip/request") under a savepoint. employee is the
// clearing supervisor.
ReleaseOutcome releaseLines(db::Connection& c, const QList<ReleaseLine>& ticked, bool tag, const ReleaseLine* autoUntag,
                            const QString& employee);

// The line a wrong result is deleted from, as the look-up found it.
struct WrongResultLine {
    bool found = false;
    QString requestNum;  // trimmed
    QString transDate;   // MM/dd/yyyy
    QString exam;
    QString patientName;
    QString refNum;
    QString idNum;
    QString hospNum;
    QString labExamID;
    QString status;
};
// Looks a typed request number up (trimmed); found false when it names no
// line.
WrongResultLine lookUpRequest(db::Connection& c, const QString& typed);

struct DeletionOutcome {
    QString creditMemo;  // "CR" and the number; empty when no reagent went back
    int stockCards = 0;
};
// Deletes the result of the looked-up line: refuses a line not found, a
// line without a result and an empty reason before anything is written;
// draws one reagent credit memo when the line used reagents; then in one
// transaction deletes the result, writes the reason, the audit row and one
// stock card per reagent row of the line, and logs "DELETED RESULT ".
DeletionOutcome deleteWrongResult(db::Connection& c, const WrongResultLine& line, const QString& remarks, const QString& employee);

} // namespace lab::results
