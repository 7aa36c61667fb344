#pragma once

// The writers of the rows a charge posting writes: one function per row
// type, taking its typed row. The posting's apply, the demo data and the
// registered procedures of the same names (lab_appendlabmaster,
// Lab_Barcode_SaveMaster, Lab_Barcode_Update, lab_appendbillingcharge_new,
// lab_appendnurselogbook, Lab_SaveRequestForm, lab_updatenurse) all write
// through these, so a row is checked and stored one way whoever writes it.
// Each runs inside
// the caller's transaction and never commits; a row it refuses throws
// DbError, so that the caller rolls its whole save back.
//
// The rows a slip writes many of (barcodes, bill lines) go in as few
// statements as the engines take: a slip of many lines pays a round trip
// per table instead of one per line.

#include "databases/postingrows.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QList>
#include <QVariantList>

namespace lab::databases {

void writeMaster(db::Connection& c, const MasterRow& row);
void writeBarcodes(db::Connection& c, const QList<BarcodeRow>& rows);
// Brings the label of a tube up to the lines saved under it; running it
// again changes nothing. The label is added when it is new, counted again
// when it stands: `expected` says which to try first, a round trip saved
// when it is right (a posting writes each label once, after its tube's last
// line; a caller that brings the label up after every line finds it standing
// nine times in ten).
enum class LabelExpected { New, Standing };
void writeLabel(db::Connection& c, const LabelRow& row, LabelExpected expected = LabelExpected::New);
// The plain bill lines (BillRow::procedure is not read); answers the ids
// they were given, in the order of the rows.
QList<qint64> writeBillLines(db::Connection& c, const QList<BillRow>& rows);
void writeLogbook(db::Connection& c, const LogbookRow& row);
void writeRequestForm(db::Connection& c, const RequestFormRow& row);
// Takes the station line the claim matches (StationClaimRow::match) for
// its charge slip. Answers the lines taken: 1, or 0 when none matched (the
// caller tells the user why); a request number naming more than one line
// is refused.
int writeStationClaim(db::Connection& c, const StationClaimRow& row);

// A bill line as the 14 values a bill procedure takes, for a window whose
// bill procedure is not a plain one (lab_appendbillingcharge_new reads them
// back in the same order).
QVariantList billProcedureArguments(const BillRow& row);

// A request-form row as the 13 values of Lab_SaveRequestForm, for a save
// that hands its statements on as procedure calls (the cash assessment).
QVariantList requestFormArguments(const RequestFormRow& row);

// Refuses a quantity not above zero or too large for its column.
void checkQuantity(const Quantity& q);

// A procedure's quantity argument: a Quantity or a whole number handed on
// as it is, else the text a caller typed ("2", "1.5"), read exactly to the
// two places a
// quantity column keeps. Not a number, not above zero once rounded ("0.001")
// or too large is refused.
Quantity quantityArgument(const QVariant& v);

// Lets a Quantity handed to a procedure read as its text (messages that
// repeat an argument); run once with the procedures' registration.
void registerQuantityType();

} // namespace lab::databases
