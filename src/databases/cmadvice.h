#pragma once

// The credit-memo advice lines a cash refund sends to billing (BILLING
// tbCashCMAdvice). Billing's advice procedure writes one line; a refund of
// many lines writes them all in one statement, checked the same way.

#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QList>
#include <QVariantList>

namespace lab::databases {

// One advice line from the values billing's advice procedure takes:
// department, advice number, OR number, patient, item, amount, quantity, the
// refund (the line's amount) and the employee. Refuses a line without its
// advice number, and an amount or quantity that is not one, in words.
QVariantList cmAdviceRow(const db::ProcArgs& a);

// Advice lines in as few statements as the engine takes, in their order (the
// form lists them by their ids), inside the caller's transaction.
void writeCMAdviceRows(db::Connection& c, const QList<QVariantList>& rows);

} // namespace lab::databases
