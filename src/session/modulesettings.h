#pragma once

// The module settings without their window: the set-up row of
// Laboratory..tbLabSetUp, the mark-up options of Lab_MarkUpOptions_TALUN,
// the named mark-ups of Lab_MarkUps and the workstation's own switches in the
// per-user settings store. The settings window reads each store in turn and
// saves them all through saveModuleSettings.

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QTime>

namespace lab {

// What Sp_LabSetup '1' and the flag read of tbLabSetUp give the window.
struct SetupRow {
    bool exists = false;
    bool chargeSlipSetup = false;
    QString cashBasis = QStringLiteral("2");  // "1" cash, "2" OPD, "3" socialized
    bool autoLock = false;
    QString autoLockTime;
    bool printRequestOnPostCharge = false;
    bool chargePersonal = false;
    bool newResultEntry = false;
    bool printChargeSlip = false;
    bool useBIRcsFormat = false;
    bool verifyLISres = false;
    bool markUpForER = false;
    bool printCashRequestForm = false;
    bool enableSendForPayment = false;
    bool allowUnrestrictedCharging = false;
    bool statOnSurcharge = false;
    bool chargingAuth = false;
};

// The mark-up options record. Rates and operators are the texts typed;
// an empty rate is saved as "0" with an empty operator.
struct MarkUpOptions {
    QString holidayRate, holidayOperator;
    QString statRate, statOperator;
    QString erRate, erOperator;
    QString limitRate, limitOperator;
    QString beyondRate, beyondOperator;
    QTime beyondFrom = QTime(0, 0);
    QTime beyondTo = QTime(0, 0);
    bool exStat = false, exBeyond = false, exER = false, exHoliday = false;
};

// One row of the named mark-ups (shown, not saved).
struct NamedMarkUp {
    QString name, rate, op;
    bool timeEnabled = false;
    QTime start = QTime(0, 0), end = QTime(0, 0);
};

// The workstation's switches (application "LABORATORY", section "Settings").
struct WorkstationSwitches {
    bool agent = false;          // "Agent"
    bool notifyCashCom = false;  // "NotifyCashCom"
    bool notifyRequest = true;   // "NotifyRequest"
    bool ipdRequest = true;      // "IPDRequest"
    bool opdRequest = true;      // "OPDRequest"
    bool cashAssessment = true;  // "CashAssessment"
    bool medTechFilter = true;   // "MedTechFilter"
};

struct ModuleSettings {
    SetupRow setup;
    MarkUpOptions options;
    WorkstationSwitches switches;
};

// Loading, one store at a time (each throws DbError on a database failure).
SetupRow readSetupRow(db::Connection& c);
QList<NamedMarkUp> readNamedMarkUps(db::Connection& c);
// False when no record is stored (options left as given).
bool readMarkUpOptions(db::Connection& c, MarkUpOptions& options);
WorkstationSwitches readWorkstationSwitches();

// "hh:mm:ss AM" as the options record stores a time; parses what it wrote
// (and a few near forms); anything else reads as 12:00 AM.
QString markUpTimeText(const QTime& t);
QTime parseMarkUpTime(const QString& s);

// The first reason the settings cannot be saved, or the empty text.
QString validateModuleSettings(const ModuleSettings& s);

// Saves everything in one transaction on the module's connection (c is
// modMain().Connection): the mark-up options
// record replaced whole, the set-up row updated (inserted when there is
// none), and the log line "SAVED MODULE SETTINGS" for the employee; then,
// after the commit, the workstation switches and the module-wide copies
// (mark-up exceptions, notifications, MedTech filter, charging
// authentication). Refuses invalid settings with DbError before writing.
void saveModuleSettings(db::Connection& c, const ModuleSettings& s, const QString& employeeCode);

// The key filter of the settings' boxes: the key when its upper-case form
// occurs in the permitted characters (or it is Backspace and backspace is
// allowed), else 0.
int FilterKey(int& keyAscii, const QString& permitted, bool allowBackspace);

} // namespace lab
