#pragma once

// The rows of a charge posting that a slip writes many of: specimen barcodes
// and bill lines. Each argument list is the one the posting procedure takes
// (Lab_Barcode_SaveMaster, lab_appendbillingcharge_new), checked as the
// procedure checks it; the rows
// go in as few statements as the engines take, so that a slip of many lines
// pays a round trip per table instead of one per line. The procedures write
// their one row through these too.

#include "platform/db/connection.h"

#include <QList>
#include <QVariantList>

namespace lab::databases {

void appendBarcodes(db::Connection& c, const QList<QVariantList>& argumentLists);
void appendBillLines(db::Connection& c, const QList<QVariantList>& argumentLists);

} // namespace lab::databases
