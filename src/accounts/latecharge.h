#pragma once

// Late charges without widgets: the lines of the late-charge window as it
// keeps them, their checks and total, the reader's fee by room class, the
// posting of a late charge on the one charge posting, the billed patient
// the window charges and the CDF amounts' text.

#include "catalogue/clsloadexam.h"
#include "charging/common/chargeentry.h"
#include "charging/posting/chargeslipposting.h"
#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <optional>

namespace lab::accounts {

// ---- Lines ----------------------------------------------------------------

// One line of the exam table: the one charge-entry line, kept by the window's
// model under the late-charge preset (its amount quantity × price, its fee
// by the admission's room class).
using LateChargeLine = charging::ChargeLine;

// "P 1,234.50".
QString totalText(Money total);

// The reader's fee of the room class (A to E) of the admission; another
// class, or a registration (no class), keeps the fee the line has.
Money readerFeeForRoom(const clsLoadExam& exam, const QString& roomClass, Money current);

// ---- Checks of typed cells (the quantity: pricing::checkQuantity) ----------------

// A typed price or fee: a number of at most the money column's size, not
// below zero; no value otherwise ("Invalid amount!", "Invalid Entry").
inline std::optional<Money> typedAmount(const QString& typed) { return charging::readTypedMoney(charging::TypedMoney::AnyNumberNotEmpty, typed); }
QString invalidAmountMessage();
QString invalidAmountTitle();

// The first line whose code or quantity the save refuses (-1: none), by the
// counter's check (entry::firstInvalidLine, message
// entry::invalidExamCodeMessage); a grid without a filled line is refused
// too: its answer is 0.
int firstInvalidLine(const QList<LateChargeLine>& lines);

// ---- Posting ----------------------------------------------------------------

struct LateChargeHeader {
    QString hospNum;
    QString idNum;
    QString room;
    QString doctorId;          // the requesting doctor
    QString studyAccount;      // the research-study account, empty when none
    int transplant = 0;
    int dialysis = 0;
    QString signedInEmployee;  // master and logbook lines
    QString chargingEmployee;  // bill lines and the log line (the clearing supervisor under ChargingAuth)
};

// "I" when the id ends in two digits (an admission), else "O".
QString lateChargePatientType(const QString& idNum);

QString lateChargeLogText();  // "RECEIVABLE ENTRY "

// Numbers and posts the filled lines (up to the first line without a code,
// with the amounts the model computed) under the invoice format or the
// plain counter. Outside any transaction.
posting::PostingResult postLateCharge(db::Connection& c, const LateChargeHeader& header, const QList<LateChargeLine>& lines,
                                      bool invoiceFormat);

// ---- Billed patients --------------------------------------------------------

// A billed patient picked from spGlobal_BilledPatients (result columns
// counted from 1, every value trimmed).
struct BilledPatient {
    QString HospNum, IdNum, LastName, FirstName, MiddleName, RoomID;
    QString CivilStatus, Sex, BirthDate, Age, Street, Barangay, Town, AccountNum, Company, CompanyClassID;
    // Not filled by a pick: the picker leaves them empty.
    QString AdmDate, DcrDate, BillingDate, Province, BloodType, Doctor, DoctorCode;
};

// The billed patients of the text.
db::Recordset searchBilledPatients(db::Connection& c, const QString& text);
// The patient of one result row; an age whose number is 0 (or none) is
// asked of Lab_GetAge with the birth date, "0" without an answer.
BilledPatient billedPatientFromRow(db::Connection& c, const db::Recordset& rs, int row);
// The header's name: "LAST, FIRST MIDDLE".
QString billedPatientName(const BilledPatient& p);

// ---- CDF ---------------------------------------------------------------------

// Two decimals, digit grouping, a negative in parentheses: "1,234.50",
// "(20.00)", "0.00".
QString cdfAmountText(Money amount);

} // namespace lab::accounts
