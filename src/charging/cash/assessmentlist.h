#pragma once

// What the assessment list does besides showing rows: telling a paid or
// revoked assessment from its status text, revoking an unpaid one, and
// preparing the reprint of its slip.

#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace lab::cash {

// Positions of the list's columns that the window relies on.
inline constexpr int kListNameColumn = 0;
inline constexpr int kListPatientColumn = 1;
inline constexpr int kListNumberColumn = 3;
inline constexpr int kListStatusColumn = 5;

enum class PaymentState { Open, Paid, Revoked };

// "OR …" (in any letter case) is paid, "REVOKED" in any letter case is
// revoked, anything else is open.
PaymentState paymentStateOf(const QString& status);

enum class RevokeOutcome { Revoked, AlreadyPaid, AlreadyRevoked };

// Revokes the assessment in a transaction of its own. The status the list
// showed may be stale: the database decides, so an assessment paid or
// revoked elsewhere since the listing answers AlreadyPaid or AlreadyRevoked
// and nothing changes. Other failures throw DbError.
RevokeOutcome revokeAssessment(db::Connection& c, const QString& number, const QString& patientNumber);

// Replaces the employee's charge-slip work rows by the assessment's lines,
// in one transaction, and answers the package of its last line ("" without).
QString fillReprintWorkRows(db::Connection& c, const QString& number, const QString& employeeCode);

// The 17 values of the assessment slip's reprint, in the template's order.
struct AssessSlipValues {
    QString patientName;  // column 0 of the list
    QString number;
    QString medTechName;
    QDateTime serverNow;
    QString hospitalTitle;
    QString hospitalAddress;
    QString package;
    QString employeeCode;
    QString hospitalTin;
};
QVariantList assessSlipParameters(const AssessSlipValues& v);

} // namespace lab::cash
