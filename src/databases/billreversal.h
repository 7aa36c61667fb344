#pragma once

// The one writer of reversal bill lines, and the one reader of what is still
// open on a bill line. A cancellation, a cash refund and a credit memo all
// take money back here, so that every way of taking it back counts every
// other.
//
// A charged bill line is a line of its own (ReversesLineID empty, positive
// quantity). A reversal line is written under the same charge slip with a
// negative quantity and amount and the id of the line it reverses in
// ReversesLineID. What is open on a charged line is its quantity and amount
// plus those of the reversals that name it.
//
// A line is claimed before it is read for a reversal: an update of its own
// row in the reversal's transaction, which on PostgreSQL holds the row lock
// until the commit and on SQLite takes the database's write lock, so that two
// workstations never both reverse what was open before either wrote.
//
// Exam lines are billed under "LB"; any other revenue code ("PF", "MD" or
// whatever the reader's doctor record says) marks a reader's fee line.
//
// A reversal's kind is written on the reversal line itself (SpecialFlag):
// "CM" a credit memo, "RF" a cash refund, anything else a cancellation.
//
// The lines of one reversal are claimed in one order, by bill line id, so
// that two reversals never wait on each other in a circle.

#include "platform/core/money.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace lab::databases {

enum class BillLineKind { Exam, Fee };

// The SpecialFlag of a credit memo's and of a cash refund's reversal line.
QString creditedFlag();   // "CM"
QString refundedFlag();   // "RF"
// CREDITED, REFUNDED or CANCELLED: the kind of a reversal line by its flag.
QString reversalEntry(const QString& specialFlag);

// Called where a reversal failed: true when the engine gave up one of two
// transactions that waited on each other (a deadlock or a serialization
// failure), so the whole reversal may be tried once more, after a pause of a
// tenth to a third of a second that this call makes before it answers. The
// workstation it lost to takes the rows it was waiting for meanwhile: a retry
// at once can take them back first on a busy server and meet the same
// deadlock.
bool retryAfterConflict(const db::DbError& e);

// The SQL condition that a bill line (of alias) is of the kind.
QString billLineKindCondition(BillLineKind kind, const QString& alias = QString());

// SQL expressions of what is open on a charged line of table under alias:
// its amount (quantity) plus its reversals' amounts (quantities).
QString openAmountSql(const QString& table, const QString& alias);
QString openQuantitySql(const QString& table, const QString& alias);

struct ChargedBillLine {
    qint64 id = 0;
    QString item;
    QString revenue;
    Money quantity;       // charged (quantities are held to two places, like money)
    Money amount;         // charged
    Money openQuantity;   // less every reversal naming the line
    Money openAmount;
    Money memoQuantity;   // what credit memos took of it (positive)
    Money memoAmount;
};

// The charged lines of an item of a charge slip, of a kind, in the order
// billed, with what is open on each. With claim, the lines are claimed first
// (call it inside the reversal's transaction).
QList<ChargedBillLine> chargedBillLines(db::Connection& c, const QString& idNum, const QString& refNum, const QString& item, BillLineKind kind,
                                        bool claim);

// The bill lines a slip's request lines were charged on, by request number.
// A line posted with the ids of its bill lines (ExamBillLineID,
// FeeBillLineID) takes those. A line posted before they were stored is
// matched once from what was posted: an exam to the slip's next line of its
// item (of its quantity and amount where two lines bill one exam), the
// members of a profile charged on one line (written one after another) to
// the profile's next line, and a reader's fee to the reader's fee line posted
// with its exam (of the request's fee where a reader has several lines; a
// profile's one fee for all its members). 0: not billed (a cash link), or no
// fee line.
//
// unit names what is taken back together: the request itself for an exam,
// the first member of the profile's charge for each of its members (the
// same profile charged twice on one slip is two units).
struct RequestBillLines {
    qint64 examLine = 0;
    qint64 feeLine = 0;
    qint64 unit = 0;
    // The request line as read for the match (so that what reads the slip
    // for its units reads the laboratory master lines once).
    QString idNum, item, profile, reader, receipt, status;
    Money amount, readerFee;
};
QHash<qint64, RequestBillLines> requestBillLines(db::Connection& c, const QString& refNum);

// The refusal of a request line that has a result ("W" or "V"), or whose
// unit has one (another member of the same charged profile: a profile is
// taken back whole or not at all), naming every exam of the unit that has
// one; empty when none has.
QString unitResultRefusal(db::Connection& c, const QString& refNum, qint64 requestNum);

// A request line paid on an official receipt (its receipt number is set),
// as a condition on the laboratory master line of alias (none: the table's
// own columns). Whatever posted it and whatever status it shows, the money
// of such a line went to the cashier: it is taken back only by a refund,
// which gives the money back, never by a cancellation, which would take
// the charge off the bill and keep the money.
QString paidOnReceiptCondition(const QString& alias = QString());
// The cancellation's answer for such a line: not here, by a refund.
QString paidOnReceiptRefusal(const QString& orNumber);

// A paid row of the cash assessment: an exam's or profile's (revenue
// "LB") or a reader's fee's (the reader's code under another revenue code).
struct PaidRow {
    qint64 id = 0;
    QString refNum;      // the assessment's number (or the slip's)
    QString orNumber;    // the receipt that paid it
    QString item;
    QString revenue;
    QString patientName;
    qint64 lineNo = 0;
    Money amount;
    bool marked = false;   // refunded ("F")
    bool fee() const;
};

// The paid rows of a slip's receipts: the rows that name the slip; the
// rows of each receipt that paid one of its requests that name no
// laboratory slip (a walk-in's assessment number); and the rows of those
// assessment numbers paid on another receipt (a unit paid on two). Read by
// their indexes (the slip's number, the receipt, the assessment number),
// never by a condition the engine would answer by reading the table.
QList<PaidRow> readSlipPaidRows(db::Connection& c, const QString& refNum, const QStringList& receipts);

// The paid rows one unit of a slip holds: each paid row of the slip's
// receipts belongs to exactly one unit. A unit's exam or profile row is a
// row of its item (the slip's own first, of the unit's own amount, on its
// receipt); a row of the item left over belongs to the unit of that item
// still short of what it was charged, else to the first taken back. Of
// like rows a unit given back already (taken back, its refund recorded,
// nothing of it billed) holds the marked ones, the others the unmarked.
// A reader's fee row belongs to the unit whose exam's row it was written
// beside (the same assessment number and line), else to a unit of that
// reader whose fee is the row's amount and that has no fee row of its
// own; a unit whose ReaderFee is 0 has none.
struct UnitPaidRows {
    QString item;
    QString reader;
    Money readerFee;
    bool takenBack = false;   // every request cancelled or refunded
    QList<PaidRow> rows;      // its exam's or profile's
    QList<PaidRow> fees;      // its reader's fee's
    Money amount() const;
    Money feeAmount() const;
    Money unmarkedFeeAmount() const;
    // The revenue code its fee was paid under (empty: no fee row).
    QString feeRevenue() const;
    // Every row of it, exam's and fee's.
    QList<PaidRow> all() const { return rows + fees; }
};
// By unit (the request its unit is named by, as requestBillLines names it),
// from the request lines as that match read them. givingBack names the
// units being given back now: they take their rows after every other unit
// took its own, unmarked ones first, so that a like unit given back long
// ago keeps the row its refund marked.
QHash<qint64, UnitPaidRows> slipPaidRows(db::Connection& c, const QString& refNum, const QHash<qint64, RequestBillLines>& posted,
                                         const QSet<qint64>& givingBack = {});
// The rows of the unit of a request (none: an empty one).
UnitPaidRows unitPaidRows(db::Connection& c, const QString& refNum, qint64 requestNum, bool givingBack);
// The paid rows of the units one refund of many lines gives back (the
// units of `requests`, all of them given back now), read once for all its
// lines, inside its transaction once its first line is claimed; what its
// lines mark is kept in it.
struct RefundPaidRows {
    QSet<qint64> requests;
    bool read = false;
    bool postedRead = false;   // posted given (as the refund matched the slip's lines for its claims)
    QHash<qint64, RequestBillLines> posted;
    QHash<qint64, UnitPaidRows> units;
};

// Marks the rows refunded ("F"), each by one conditional update.
void markPaidRows(db::Connection& c, const QList<PaidRow>& rows);

// Whether the request line is the first of its unit taken back: no other
// line of its unit is cancelled ("R") or refunded or credited ("C"). An
// exam line is a unit of its own; a profile's first member taken back is
// the one that takes back the profile's bill line and marks its one
// assessment item.
bool firstOfUnitTakenBack(db::Connection& c, const QString& refNum, qint64 requestNum, const QString& profile);

// Claims the charged lines (by id, of the admission's bill table) in
// ascending order of id; call it inside the reversal's transaction.
void claimBillLines(db::Connection& c, const QString& idNum, QList<qint64> ids);

// Writes one reversal line of a claimed charged line: quantity and amount
// given back (positive, never above what is open: a larger one throws),
// employee (empty: the charged line's user) and flag ("CM" for a credit
// memo; empty: the charged line's flag).
void writeReversal(db::Connection& c, const QString& idNum, const ChargedBillLine& line, const Money& quantity, const Money& amount,
                   const QString& employee, const QString& flag);

// What a reversal took back.
struct Reversed {
    Money quantity;
    Money amount;
    bool billed = false;   // the item has charged lines of the kind on the slip
    Money charged;         // the amount of the line reversed
    Money credited;        // what credit memos took of it
    QString revenue;       // the revenue code of the line reversed
    bool any() const { return !amount.isZero() || !quantity.isZero(); }
};

// Takes back whatever is still open of one charged line of a slip, named by
// its id (a line that is no charge of the item and kind on the slip is
// refused):
// a cancellation's or a refund's reversal, written with the flag (empty: the
// charged line's). Claims the line first. Answers what it took back; nothing
// when nothing is open (a profile's one line reversed with an earlier
// member, a line credited whole).
Reversed reverseLine(db::Connection& c, const QString& idNum, const QString& refNum, qint64 lineId, BillLineKind kind, const QString& item,
                     const QString& flag = QString());

// Takes back, for a request whose own line another request's reversal
// took, an open line of the same slip, item and kind that no standing
// request of another unit is charged on (claimed first). Answers what it
// took back: nothing when no such line is left.
Reversed reverseFreeLikeLine(db::Connection& c, const QString& idNum, const QString& refNum, qint64 requestNum, BillLineKind kind,
                             const QString& item, const QString& flag = QString());

// The request lines a cash refund takes back, read in one statement as the
// refund of one line (Lab_Cancel_ForRefund) reads its own: the line, its
// exam's and reader's names, and whether `supervisor` may clear a refund
// (Cleared). A refund of many lines reads them once, not once each.
db::Recordset readRefundLines(db::Connection& c, const QString& supervisor, const QList<qint64>& requestNums);
// Lab_Cancel_ForRefund on its line as readRefundLines read it (nullptr: the
// request was not found), with the procedure's arguments; runs inside the
// caller's transaction.
db::Recordset refundRequestLine(db::Connection& c, const db::Row* line, const db::ProcArgs& a, RefundPaidRows* shared = nullptr);
// Why the employee may not clear what takes money back (what: "a refund"),
// as the cancellation and the refund procedures refuse a supervisor: no
// employee, not active, or without the clearance right; empty when the
// employee may.
QString clearanceRefusal(db::Connection& c, const QString& code, const QString& what);
// The refund of a paid unit an older program cancelled as if unpaid (its
// bill lines already reversed): its requests (the first the one the unit
// was charged with) turn from "R" to "C" and the refund's records are
// written as the refund of a line writes them, of what the cancellation took
// off the bill, under the advice number and the employee, who also clears
// it. No second reversal. A profile whose line the cancellation of some
// members took off whole while the others stand (as the check lists it)
// goes back whole: its standing members turn refunded too and leave the
// station's work. Refuses a request neither "R" nor refunded (nor standing
// in such a profile), one with a result, and an employee who may not clear
// a refund. It gives back no more than the check
// counts the unit owed. supervisor (empty: the employee) clears it. With
// restOfRefund it is the rest of a refund of the unit's part still billed,
// written before it in the same transaction (its requests refunded, its
// paid row marked there): what the cancellation took off is added to that
// refund, and nothing when it took nothing. Answers the refund lines; runs
// inside the caller's transaction.
db::Recordset refundCancelledPaidUnit(db::Connection& c, const QString& refNum, const QList<qint64>& requests, const QString& employee,
                                      const QString& advice, const QString& supervisor = QString(), bool restOfRefund = false);

// The upgrade of existing data: links each unlinked reversal line to the
// charged line it answers where exactly one charged line of the same slip,
// item and kind can be meant, and answers the number linked.
int linkExistingReversals(db::Connection& c);
// Reversal lines that name no charged line, for the databases' check: one
// text per line ("table line id: slip, item, amount").
QStringList unlinkedReversals(db::Connection& c);

// The upgrade of refunds written before a reversal carried its kind: the
// reversal lines their refund records ("R" in LABORATORY..tbLabRefund) show
// beyond doubt to be refunds get the refund's flag; answers the number.
int markExistingRefunds(db::Connection& c);
// The reversal lines read as cancellations that the refund records leave
// in doubt (a slip's item both refunded and cancelled, or refunded fewer
// times than reversed), for the databases' check: one text per line.
QStringList undecidedRefunds(db::Connection& c);

} // namespace lab::databases
