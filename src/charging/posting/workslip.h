#pragma once

// The charge-slip print work table: the lines a user prints, kept in
// LABORATORY..tbLabChargeSlip under the user's employee code until the same
// user prints again. Every window that prints from it fills it here, so that
// the user's old rows are replaced by the new ones in one transaction and
// two workstations never mix their rows.

#include "databases/postingrows.h"
#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>

namespace lab::posting {

struct WorkSlipLine {
    QString code;
    QString description;
    databases::Quantity quantity = databases::Quantity::whole(1);
    Money amount;
    QString remarks;
};

// Deletes the employee's rows and writes the lines in order
// (lab_savechargeslip2), in one transaction (a savepoint inside the caller's).
void writeChargeSlipWorkRows(db::Connection& c, const QString& employeeCode, const QList<WorkSlipLine>& lines);

} // namespace lab::posting
