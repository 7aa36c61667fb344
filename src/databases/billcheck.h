#pragma once

// What the databases' check finds of money left on the bill: a charged line
// still open whose every request was taken back. An older program cancelled
// all the members of a profile charged twice but reversed only one of its two
// charges; what it left stays billed, and the requests, being cancelled,
// cannot be cancelled again. A credit memo takes such a line back.

#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lab::databases {

struct OpenUnderCancelled {
    QString table;        // the bill table, "BILLING..tbBillDailyBill"
    qint64 lineId = 0;
    QString idNum;        // the admission or registration
    QString refNum;       // the charge slip
    QString item;         // the exam or profile; a reader's fee: the reader's code
    bool fee = false;
    Money open;           // still billed
    QStringList requests; // charged on the line, each cancelled or refunded
    // One line for the billing clerk: slip, item, amount and why.
    QString describe() const;
};

// Every charged line with money open all of whose requests are cancelled
// ("R") or refunded or credited ("C"), by slip and line. A line no request
// names (a late charge, a cash link) is not listed.
QList<OpenUnderCancelled> billedUnderCancelledRequests(db::Connection& c);

} // namespace lab::databases
