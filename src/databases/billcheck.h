#pragma once

// What the databases' check finds of money left on the bill: a charged line
// still open whose every request was taken back. An older program cancelled
// all the members of a profile charged twice but reversed only one of its two
// charges; what it left stays billed, and the requests, being cancelled,
// cannot be cancelled again. A credit memo takes such a line back; a line
// paid on an official receipt goes back by a refund instead (or, where its
// refund was recorded, by the refund's reversal alone).
//
// A request marked "C" was either refunded or credited whole by a memo. A
// refund leaves a refund record of its own naming the request (a profile's
// once, for all the members charged with it) and takes the request's fee
// with it; a memo credits the one item the clerk chose and leaves the
// reader's fee billed until a memo of the fee credits it. So a memo's "C"
// is no request taken back for the check: what it left is left on purpose.
//
// The check also finds paid lines an older program cancelled as if unpaid:
// a request paid on an official receipt, cancelled ("R") with no refund, its
// paid assessment row left as paid. Its bill line was reversed, so the
// patient's money is neither billed nor given back: it is owed.

#include "databases/billreversal.h"
#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QHash>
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
    QString orNumber;     // the receipt its requests were paid on; empty: none
    bool refunded = false;// its requests were refunded (the money went back)
    // Refunded: what the line was paid (charged, less what memos credited)
    // and what its requests' refund records gave back of it. An older refund
    // of part leaves the rest owed once the line is off the bill.
    Money paid;
    Money givenBack;
    bool refundedInPart() const { return refunded && givenBack < paid; }
    // One line for the billing clerk: slip, item, amount and why; for a
    // paid line also its receipt and whether its refund was recorded.
    QString describe() const;
    // How the credit answers it. A charge not paid on a receipt is credited
    // by a memo. A paid one never refunded is given back as a paid line is:
    // a refund advice of what is still billed, its bill line(s) reversed
    // once by the refund. One whose refund was recorded while its bill line
    // stands gets the refund's reversal alone: the money went back already.
    enum class Answer { Memo, Refund, RefundReversal };
    Answer answer() const;
};

// Every charged line with money open all of whose requests are cancelled
// ("R") or refunded ("C" with a refund record), by slip and line. A line no
// request names (a late charge, a cash link) is not listed, nor one a memo
// left billed.
QList<OpenUnderCancelled> billedUnderCancelledRequests(db::Connection& c);

// The administrator's credit of a listed line: a credit memo of the line's
// item through the memo's own procedure, of the units still open on the
// line. It is offered only where that memo takes exactly what is listed,
// from that line alone (a memo takes an item's units from its lines in the
// order billed); else why names the reason and nothing may be written.
struct LineCredit {
    QString why;           // empty: the memo may be written
    qint64 quantity = 0;   // units the memo credits
    Money amount;          // what it credits
    bool possible() const { return why.isEmpty(); }
};
LineCredit planLineCredit(db::Connection& c, const OpenUnderCancelled& line);
// Writes the planned memo (the bill's reversal line, the memo's record
// under the employee) inside the caller's transaction; answers what the
// procedure credited. The item's lines are claimed first, then the line is
// listed and planned again: unless it is still listed exactly as shown (its
// amount and requests) and planned as shown, and unless the memo then took
// exactly that from that line alone, it throws, saying what changed, and
// the caller's rollback leaves nothing written. Throws the memo's refusal.
Money creditListedLine(db::Connection& c, const OpenUnderCancelled& line, const LineCredit& plan, const QString& employee);

// The refund of a paid line listed as billed under cancelled requests and
// never refunded: the requests of its unit go back together, each bill line
// they are charged on (the exam's or profile's and its reader's fee) is
// reversed of what is open on it, and the advice gives back the sum. It is
// offered only where every such line is listed at what is open on it (a
// reversal naming no line may have taken part of the item); else why names
// the reason and nothing may be written.
struct LineRefund {
    QString why;            // empty: the refund may be written
    Money amount;           // what the advice gives back: what is still billed, and what is owed
    Money owed;             // of it, what an older cancellation took off the unit's lines without a refund
    QStringList requests;   // the unit's requests, the listed line's
    QList<qint64> lines;    // the bill lines reversed, by id
    QString item;           // the unit's exam or profile, whichever line was listed
    QString fee;            // its reader's code, when a fee line goes back with it
    // "29 and its reader's fee D003": the unit as the question and the log name it.
    QString unitName() const;
    bool possible() const { return why.isEmpty(); }
};
LineRefund planLineRefund(db::Connection& c, const OpenUnderCancelled& line);
// Inside the refund's transaction, before it writes: claims the unit's
// request lines and bill lines, lists and plans the line again and throws,
// saying what changed, unless both are as shown.
void claimListedRefund(db::Connection& c, const OpenUnderCancelled& line, const LineRefund& plan);
// The paid requests of a slip that the refund window may take back although
// cancelled: those of each unit whose refund planLineRefund offers, each
// with every request of its unit, by request number.
QHash<qint64, QList<qint64>> leftBilledPaidUnits(db::Connection& c, const QString& refNum);

// The paid profiles of a slip whose line an older cancellation of some
// members took off the bill whole while others stand, owed as the check
// lists them: each standing member with every request of its unit, by
// request number. The refund window gives such a unit back whole, as the
// owed route does.
QHash<qint64, QList<qint64>> reversedWholeStandingUnits(db::Connection& c, const QString& refNum);

// The refund's reversal alone of a line whose requests were refunded while
// its bill line stands: of what is open on the line, offered only where that
// is what is listed (quantity: the units it reverses).
LineCredit planRefundReversal(db::Connection& c, const OpenUnderCancelled& line);
// Writes it inside the caller's transaction (a reversal line naming the
// line, as a refund's, under the employee) after the line is claimed and
// listed and planned again as shown (else it throws, saying what changed);
// answers what it reversed. No refund record, no advice.
Money reverseRefundedLine(db::Connection& c, const OpenUnderCancelled& line, const LineCredit& plan, const QString& employee);
// What the paid unit of lines whose refund was recorded (the unit's lines
// the check lists so, its exam's and its reader's fee's) is owed once the
// refund's reversals of those lines are written: what its older refund did
// not give back (0: the money went back already).
Money owedAfterReversal(db::Connection& c, const QList<OpenUnderCancelled>& lines);
// The unit owed after that reversal, as the check then lists it (read
// inside the writing transaction once the reversal is written): throws
// unless it owes exactly `shown`.
struct PaidLineCancelled;
PaidLineCancelled owedAfterReversalWritten(db::Connection& c, const OpenUnderCancelled& line, const Money& shown);

// How a request line came to stand no more.
enum class TakenBackBy { Standing, Cancellation, Refund, Memo };
TakenBackBy takenBackBy(db::Connection& c, qint64 requestNum);

// What a window answers for a request line it can no longer take back: a
// cancelled or refunded one "This request has been CANCELLED!", one
// credited whole by a memo that it was credited by a memo.
QString creditedByMemoMessage();
QString takenBackMessage(db::Connection& c, qint64 requestNum);
// The refund window's answer for a request line it may not tag that was
// taken back: takenBackMessage, and where the check lists the line (money
// still billed under it, or owed for it), a second sentence naming the
// administrator's credit that answers it and how.
QString takenBackRefusal(db::Connection& c, qint64 requestNum);

struct PaidLineCancelled {
    QString refNum;       // the charge slip
    QString idNum;
    QString orNumber;     // the receipt it was paid on
    QString item;         // the exam or profile
    QStringList requests; // the request and the members charged with it
    Money owed;           // what the patient paid for it and never got back
    Money billed;         // what is still billed under it: its refund gives that back too
    QList<qint64> billedLines;  // the bill lines that carry it
    Money paid;           // what the unit was paid (charged; never billed: its paid row)
    Money givenBack;      // what refund records of its requests gave back already
    QString fee;          // the reader whose fee was paid with it (empty: none)
    // A profile whose line an older cancellation of some members took off
    // the bill whole: the members that still stand (their refund takes them
    // back with the rest of the unit).
    QStringList standing;
    // "13 and its reader's fee D015": the unit as the question and the log name it.
    QString unitName() const;
    QString describe() const;
};

// Paid units that are owed money: for every unit paid on a receipt whose
// item has a paid row there (refunded "F" or not), its requests all
// cancelled (not as a cash patient's) or refunded (or a profile's line an
// older cancellation of some members reversed whole while others stand), what was paid (what its
// lines were charged; a unit never billed: its own paid row) is to equal
// what is still billed under it plus what was given back (memos crediting
// its lines, refund records of its requests). Each unit where they differ
// is listed with the amount missing, whatever older window took which part
// back. One per profile charge. What is still billed is read as the check
// reads it (a reversal naming no line counted against its item).
QList<PaidLineCancelled> paidLinesCancelledUnrefunded(db::Connection& c);
// Paid rows of units given back whole (every request taken back, nothing of
// them still billed, nothing owed) that are not marked refunded ("F"): the
// money went back, the row still reads as paid. One per row.
struct PaidRowUnmarked {
    QString refNum;
    QString idNum;
    QString item;          // the unit's exam or profile
    QStringList requests;
    PaidRow row;
    QString describe() const;
};
QList<PaidRowUnmarked> paidRowsLeftUnmarked(db::Connection& c);
// Marks a listed row inside the caller's transaction once the unit's
// request lines are claimed and the row is found still listed as shown;
// throws, saying what changed, otherwise.
void markListedPaidRow(db::Connection& c, const PaidRowUnmarked& row);

// What the paid unit of those requests is owed now (0: nothing missing).
Money owedForPaidUnit(db::Connection& c, const QString& refNum, const QList<qint64>& requests);

// Whether a line shown is still listed as it was shown (read now): empty
// when it is; else the words that say what changed since it was shown
// ("... changed since it was shown: ...; nothing was written for it."),
// the same words the write uses when it finds it changed.
QString changedSinceShown(db::Connection& c, const OpenUnderCancelled& line);
QString changedSinceShown(db::Connection& c, const PaidLineCancelled& line);

// Inside the refund of a listed paid line: claims its request lines and
// bill lines, reads the slip again and throws, saying what changed, unless
// the line is still owed exactly as shown.
void claimListedOwed(db::Connection& c, const PaidLineCancelled& line);

// What a cancellation took off each charged line of a slip, by bill line id,
// as the owed lines are counted: what is neither still billed nor given back
// by a memo or a refund naming the line. The refund of a listed paid line
// gives back exactly that.
QHash<qint64, Reversed> cancelledOffBill(db::Connection& c, const QString& refNum);

} // namespace lab::databases
