#pragma once

// The per-user charge-slip series: where an employee's own "C…L" numbers go
// on. Widget-free: the series check of the charging windows and the series
// dialog read and store it through here; drawing a number stays
// drawChargeSlipNumber.

#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace lab::posting {

struct ChargeSlipSeriesState {
    bool hasSeries = false;  // the employee has a tbChargeslip row
    qint64 last = 0;         // the last number issued under the series
    bool nextUsed = false;   // the next number already stands somewhere
    qint64 next() const { return last + 1; }
    QString nextNumber() const;  // "C" + next + "L"
};

// The employee's series and whether its next number is already used.
ChargeSlipSeriesState chargeSlipSeriesState(db::Connection& c, const QString& employeeCode);

// The set-up's ChargeSlipSetup text (Sp_LabSetup '1'; a missing value reads
// as the empty text) and its truth: a number other than 0, or "True" in any
// letter case. "0", "False" and any other text (empty included) read off.
QString readChargeSlipSetup(db::Connection& c);
bool chargeSlipSetupOn(const QString& text);

// The number a user types as the start of a series: 1 to 8 digits, not 0.
// Letters, ".", "/" and longer numbers are refused.
std::optional<qint64> parseSeriesStart(const QString& typed);

// The first number from start on whose "C…L" form is not used anywhere;
// throws DbError when none turns up in a long run.
qint64 firstFreeSeriesNumber(db::Connection& c, qint64 start);

// Stores the series so that the employee's next charge slip takes number
// (Update_Chargeslip with number - 1), in one short transaction.
void storeSeries(db::Connection& c, const QString& employeeCode, qint64 number);

// The employee's name from PASSWORD..tbPAsswordMaster ("First Middle Last",
// a missing part dropping its blank), or no value when the code is unknown.
std::optional<QString> passwordMasterName(db::Connection& c, const QString& employeeCode);

} // namespace lab::posting
