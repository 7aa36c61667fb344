#pragma once

// The bill of the demo's hand-made charge slips: each request line the demo
// writes straight into the laboratory gets its bill line as the posting
// writes it, and a line the demo marks cancelled or refunded has that charge
// reversed by the one reversal writer, so that the census and the income
// count the same lines.

#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>

namespace lab::databases {

// Bills every request line of the charge slip as it stands in the
// laboratory (its exam, quantity, amount, patient, room, doctor and charge
// time; a line paid against a receipt flagged so), each on its own exam
// line under revenue "LB" in the bill table of its admission or
// registration. A line marked cancelled or refunded (R or C) is then taken
// back whole, on reversedAt (invalid: an hour after its charge). For slips
// without profiles.
void billDemoSlip(db::Connection& c, const QString& refNum, const QDateTime& reversedAt = QDateTime());

} // namespace lab::databases
