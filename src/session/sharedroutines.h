#pragma once

// Small routines of the shared module that many windows call: the server
// clock, the holiday greeting, ages, the user-action log, checks on accounts
// and charge-slip numbers, readers of single set-up switches, and two builders
// of procedure calls whose argument lists are contracts with other modules.
// Each runs on the module's connection (modMain().Connection).

#include "platform/core/money.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace lab {

// --- server clock, greeting and age ---
QString GetDateToday();              // "MM/dd/yyyy" of the server's date
QDateTime GetServerDate();           // the server's date and time
bool IsSunday();
QString GetHolidayGreeting();        // sets modMain().HolidayFlag; never fails
QString ComputeAge(const QDate& birthDate);

// --- user-action log and shared calls ---
// Writes one log line with department "LB". Never fails the caller: inside a
// save it runs under a savepoint, so that its own failure cannot undo the save.
void LogUserUpdate(const QString& employeeCode, const QString& remark);
// The same on a connection a caller names (a widget-free save's own).
void LogUserUpdate(db::Connection& c, const QString& employeeCode, const QString& remark);
void LoadEnterExamRight(const QString& employeeCode);  // sets modMain().CanVerifyFlag
bool CheckClearance(const QString& idNum);             // the patient's bill is closed
bool CheckWithPending(const QString& idNum);           // laboratory requests still unprocessed
bool VerifyChargeslip(const QString& chargeSlipNumber);  // the number is already used
QString GetMedTechName();
QString GetClientName();                               // "" when unknown or on failure

// --- site and station tests ---
// Site codes and stations compare as codes do everywhere: without regard to
// letter case or the blanks around them, at start-up and in every window.
bool IsClientSite(const QString& siteCode);              // ClientName names this site
bool IsWholeLaboratoryStation(const QString& station);   // "ALL" or "3": not bound to one nursing station

bool GetStatOnSurcharge();            // true with no set-up row and on failure

// The set-up flag reader: one switch (a column name) of
// Laboratory..tbLabSetUp, read afresh at every call. On only when the first
// row's value is exactly "1": no row, a null, " 1" or "Y" read off. A column
// name that is not a plain name is refused with DbError.
bool GetSetupFlag(const QString& column);
bool isSetupFlagOn(const QString& value);
bool GetPrintChargeSlipFlag();             // PrintChargeSlip
bool GetMarkUpForERFlag();                 // MarkUpforER
bool GetSendForPaymentFlag();              // EnableSendForPAyment
bool GetPrintRequestOnPostChargeFlag();    // PrintRequestonPostCharge
bool GetChargePersonalFlag();              // ChargePersonal
bool GetUseBIRcsFormat();                  // UseBIRcsFormat
bool GetAllowUnrestrictedCharging();
bool GetChargingAuth();

// A procedure call built for a caller to run (conn.call(routine, args)).
struct ProcedureCall {
    QString routine;
    QVariantList args;
};

// One item line of a cash assessment, as LAB_AssessmentEntry takes it.
struct AssessmentEntryValues {
    QString lastName;        // 1
    QVariant examCode;       // 2 (trimmed text)
    Money amount;            // 3
    QString employeeCode;    // 4
    QVariant date;           // 5 (a date)
    int position = 0;        // 6, counted from 0
    qint64 quantity = 0;     // 7, whole units
    QString doctorCode;      // 8 (trimmed)
    QString specimenCode;    // 9
    QString stat;            // 10: "Y" / "N"
    QString transplant;      // 11
    QString dialysis;        // 12
    QString hospNum;         // 13 (trimmed)
    QString assessNum;       // 14
    QString idNum;           // 15 (trimmed)
    QString doctorName;      // 16
    QString readerCode;      // 17 (trimmed)
    Money readerFee;         // 18
    int serviceFlag = 0;     // 19
    QString barcode;         // 20
    QString remarks;         // 21
    QString packageCode;     // 22: the package deal the item belongs to, if any
    // The reader's fee row of the item instead (22 values): the reader's code
    // as the item, the fee as the amount, quantity 1, no specimen, the
    // reader's revenue code in value 18 and no fee of its own.
    bool readerFeeRow = false;
    QString revenueId;
};
ProcedureCall SaveAssessmentEntry(const AssessmentEntryValues& v);

// Writes one stock-card line through INVENTORY..Drug_AddStockCard. values
// holds the 33 values by position (values[0] is value 1).
void AddStockCard(const QVariantList& values);
// The same on a connection a caller names (a widget-free save's own).
void AddStockCard(db::Connection& c, const QVariantList& values);
// The order in which the 33 values go to the procedure (1-based positions).
const QList<int>& stockCardArgumentOrder();

} // namespace lab
