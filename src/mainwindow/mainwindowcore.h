#pragma once

// What the main window reads from the database and works out without
// widgets: the workstation's login row, the saying of the day, the idle-lock
// settings, the next charge-slip number, the financial-reports right, the
// polls for pending work, the pending-request lists and the announcement
// strip. The window calls these; tests drive them directly.

#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <tuple>
#include <utility>

namespace lab {

// --- workstation login row (Lab_GetUserLogin) ---
struct UserLogin {
    bool found = false;
    QString reception;  // "N" receives no ward requests, "B" blood-bank reception
    bool allowWalkIn = false;
};
UserLogin ReadUserLogin(db::Connection& c, const QString& windowsUser);

// --- saying and verse of the day (BUILD_FILE..tbCosaying) ---
struct DailySaying {
    bool found = false;
    QString saying;  // cleaned for the label
    QString verse;
};
DailySaying ReadDailySaying(db::Connection& c, const QDate& today);
// Removes every "ì" and, for the saying, turns carriage returns into spaces.
QString CleanSaying(const QString& text);
QString CleanVerse(const QString& text);

// --- idle-lock settings (tbLabSetUp) ---
struct AutoLockSettings {
    bool enabled = false;
    QString minutes = QStringLiteral("0");
};
// Every failure reads as no auto-lock.
AutoLockSettings LoadAutoLockSettings(db::Connection& c);

// --- next charge-slip number of the per-user series ---
struct ChargeSlipLabel {
    enum class Show { Hide, Number, Keep };
    Show show = Show::Hide;
    QString number;  // for Show::Number
};
// Throws DbError on a failed read or a stored number that is not a number.
ChargeSlipLabel LoadChargeSlipLabel(db::Connection& c, const QString& employeeCode);

// --- numbered right 12: financial reports ---
bool HasFinancialReportsRight(db::Connection& c, const QString& employeeCode);

// --- polls ---
enum class RequestPoll { InPatient, EmergencyRoom, OutPatient, Package, PaidWalkIn };
struct PollContext {
    bool bloodBankStation = false;
    QString userId;       // CurrentUser.UserID
    QString windowsUser;  // the workstation's operating-system user
    bool notifyIPD = true;
    // The section filter of the in-patient, emergency-room and out-patient
    // lists (a technologist's section; empty for none): their polls count
    // only the lines the lists show.
    QString section;
};
// Runs one request poll's statement; answers whether work was found.
// Throws DbError when the statement fails.
bool PollRequests(db::Connection& c, RequestPoll kind, const PollContext& ctx);
// The sentence the assistant speaks when a poll finds work.
QString PollSentence(RequestPoll kind);
bool PollPrepaid(db::Connection& c);
int DischargeNoticeCount(db::Connection& c, const QString& windowsUser);
int DischargeNoticeRows(db::Connection& c, const QString& windowsUser);

// --- pending-request lists ---
enum class PendingList { Communication, OPDCommunication, InPatient, EmergencyRoom, OutPatient };
// The section filter of a medical technologist: the first row's SectionID,
// trimmed; empty without a row or with a null section.
QString MedTechSection(db::Connection& c, const QString& employeeCode);
// The pending requests of that list. section is sent to the per-kind forms
// only when it is not empty.
db::Recordset FetchPendingRequests(db::Connection& c, PendingList list, bool bloodBankStation,
                                   const QString& windowsUser, const QString& section);
// The heading that the per-kind lists give the list window; empty for the
// communication-file lists, which keep the window's own.
QString PendingHeading(PendingList list);

// --- the analyser worklist ---
// The section's charged lines still waiting for a result, STAT first, then
// oldest first: RefNum, Barcode, IdNum, HospNum, ItemID, Stat, RequestDate.
// An empty section lists every section.
db::Recordset AnalyserWorklist(db::Connection& c, const QString& section);

// --- result verification list ---
int CountResultsToVerify(db::Connection& c, const QString& startDate, const QString& endDate, const QString& section);

// --- keys the desktop takes ---
// Linux desktops keep Ctrl+Alt+F1...F12 for their text consoles, so those keys
// never reach the program. Each Ctrl+Alt function key of the main window
// also answers to a second key that desktops leave alone and no menu uses.
struct SecondKey {
    int key;                        // the second key...
    Qt::KeyboardModifiers modifiers;  // ...with these held
    int desktopKey;                 // the Ctrl+Alt key it stands for
    Qt::KeyboardModifiers desktopModifiers;
    const char* text;               // "Ctrl + Shift + F3 - User Rights"
};
const QList<SecondKey>& SecondKeys();
// The key a second key stands for; any other key as it came.
std::pair<int, Qt::KeyboardModifiers> DesktopKeyOf(int key, Qt::KeyboardModifiers modifiers);
// One line per second key, for the shortcut frame's tool tip.
QString SecondKeysText();

// --- announcement strip ---
// The strip's text: the sign-in line, 50 spaces, on a holiday the holiday
// sentences and greeting, then spaces up to fillLength characters. Answers
// the empty text when the text leaves no room for the filling spaces.
QString BuildGreeting(const QString& employeeName, bool holiday, const QString& holidayGreeting, int fillLength);

// The strip's scrolling: the text first grows in from its end one character
// a tick, then rotates by one character a tick without end.
class Marquee {
public:
    QString tick(const QString& text);
    bool rotating() const { return m_rotating; }
    int position() const { return m_position; }

private:
    bool m_rotating = false;
    int m_position = 0;
};

} // namespace lab

Q_DECLARE_METATYPE(lab::db::Recordset)
