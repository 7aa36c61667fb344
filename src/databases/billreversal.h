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

#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>

namespace lab::databases {

enum class BillLineKind { Exam, Fee };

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
    bool any() const { return !amount.isZero() || !quantity.isZero(); }
};

// Takes back whatever is still open of one charged line of an item of a slip
// (the first with anything open; a fee line of the given amount first, when
// one is named): a cancellation's or a refund's reversal. Answers what it
// took back; nothing when nothing is open (a profile's one line reversed with
// an earlier member, an item credited whole).
Reversed reverseWhatIsOpen(db::Connection& c, const QString& idNum, const QString& refNum, const QString& item, BillLineKind kind,
                           const Money& preferredAmount = Money());

// The upgrade of existing data: links each unlinked reversal line to the
// charged line it answers where exactly one charged line of the same slip,
// item and kind can be meant, and answers the number linked.
int linkExistingReversals(db::Connection& c);
// Reversal lines that name no charged line, for the databases' check: one
// text per line ("table line id: slip, item, amount").
QStringList unlinkedReversals(db::Connection& c);

} // namespace lab::databases
