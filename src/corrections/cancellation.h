#pragma once

// Taking charged requests back, without widgets: the panel's status rules and
// command rule, and the one reversal run every cancel window uses.

#include "databases/billreversal.h"
#include "platform/db/connection.h"

#include "platform/core/money.h"
#include "suite/supervisorclearance.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace lab::corrections {

// The status text a cancellation grid shows for a line's status code
// (compared exactly); nullopt leaves the delivered text as it is.
std::optional<QString> statusText(const QString& code);

// What differs between the windows that carry the cancellation panel.
struct PanelRules {
    QStringList taggableCodes;   // status codes a user may tag
    bool reasonRequired = true;  // the command needs a reason as well as a tag
    bool apostropheToBackquote = true;
    bool cashFlag = true;        // the window tells cash patients apart
    bool creditMemoStatus = false;  // "C" shows as "Credit Memo"
    // The refund window's: a paid unit an older program cancelled but left
    // billed, never refunded, may be tagged although "Cancelled", and a row
    // that may not be tagged is refused in words.
    bool refundsLeftBilled = false;
    QString pickerKind = QStringLiteral("3");  // the charge-slip picker's transaction kind
};
// The request cancellation window: pending, reader's fee and unpaid lines.
PanelRules requestCancellationRules();
// The older cancellation window: the same lines, the tag alone enables the
// command, no back-quote rule, no cash flag.
PanelRules olderCancellationRules();

// The same, as the window of these rules shows it.
std::optional<QString> statusText(const PanelRules& rules, const QString& code);

bool isTaggable(const PanelRules& rules, const QString& code);

// The cancel command is enabled when a line is tagged and, where the window
// asks for one, the reason has more than four characters once trimmed.
bool cancelCommandEnabled(const PanelRules& rules, bool anyTagged, const QString& reason);

// A typed character of a reason or a charge-slip number: an apostrophe
// becomes a back-quote where the window says so, letters become capitals.
QString typedText(const PanelRules& rules, const QString& text);

// Only whole lines are cancelled: an entered quantity (empty: none entered)
// against the quantity charged. Empty answer: accepted; else the message.
struct QuantityCheck {
    QString message;
    QString title;
    bool ok() const { return message.isEmpty(); }
};
QuantityCheck checkCancelQuantity(const QString& entered, int charged);

// The patient-type caption names a cash patient for the statements.
bool isCashCaption(const QString& patientType);

// One tagged line of a charge slip, with the ids of the bill lines it was
// charged on as the panel read them when the user tagged it (0: none read;
// the reversal then takes the ones the slip's posting gives the line).
struct TaggedLine {
    QString requestNum;
    QString status;
    QString requestDate;   // handed on, not relied on
    qint64 billLineId = 0;
    qint64 feeLineId = 0;
};

// The department and right of the cancellations' and refunds' supervisor
// clearance ("3", "11").
QString clearanceDept();
QString clearanceRight();

struct CancelRun {
    QString chargeSlip;
    QString employee;      // the signed-in user
    suite::SupervisorClearance clearance;   // who cleared the cancellation
    QString reason;
    bool cash = false;     // mode "Y" and the reason's "C"
    QList<TaggedLine> lines;
    // The log line of each cancelled request: "CANCEL REQUESTS " + slip +
    // separator + request, under logUser (empty: employee-supervisor).
    QString logSeparator = QStringLiteral("-");
    QString logUser;
};

struct CancelOutcome {
    QStringList cancelled;      // request numbers cancelled, committed
    QStringList passedOver;     // messages of lines passed over, in order
    QString error;              // a failure: nothing of the run remains
};

// The tagged lines plus the other members of each tagged line's charged
// profile whose status is one of the window's taggable codes (the request
// cancellation's when none are given): a profile goes whole. The members
// are those charged on the same profile line (a profile charged twice on
// one slip is two), as `posted` (requestBillLines, read here when not
// given) matches them.
QList<TaggedLine> withProfileSiblings(db::Connection& c, const QString& chargeSlip, const QList<TaggedLine>& tagged,
                                      const QStringList& statuses = {},
                                      const QHash<qint64, databases::RequestBillLines>* posted = nullptr);

// The lines of one reversal in the order it claims them: each with the ids of
// its bill lines (a line tagged without them gets those the slip's posting
// gives it), sorted by bill line id, and every one of those bill lines
// claimed in that order (call it inside the reversal's transaction), so that
// two reversals of one slip never wait on each other in a circle.
// `posted`, when given, is the slip's posting as requestBillLines read it
// already in this transaction: it is not read again.
QList<TaggedLine> inClaimOrder(db::Connection& c, const QString& chargeSlip, QList<TaggedLine> lines,
                               const QHash<qint64, databases::RequestBillLines>* posted = nullptr);

// What the cancellation grids show of each request line of a slip, read
// from the bill as every reversal leaves it: a line shows what is still open
// on its own bill line (a memo's part taken off, nothing once taken back). A
// charged profile shows once, on its first member, at what its one bill line
// still carries (its members' list prices are not what was billed), and its
// members go together. Each carries the ids of its bill line and its
// reader's fee line, which go with the line when it is tagged. Keyed by
// request number; a line without a bill line (a cash link) is not keyed.
struct OpenRequest {
    QString profile;         // the profile a member belongs to, else empty
    bool first = false;      // the line that shows the amount
    Money openAmount;        // what its bill line still carries
    qint64 billLineId = 0;
    qint64 feeLineId = 0;
};
QHash<QString, OpenRequest> openRequests(db::Connection& c, const QString& chargeSlip);

// The request lines of a slip paid on an official receipt that are still
// to be taken back (paid, pending, reader's fee or unpaid), each with its
// receipt number, by request number. The grids show them as paid: a refund
// takes them back, a cancellation does not.
QHash<QString, QString> paidOnReceiptLines(db::Connection& c, const QString& chargeSlip);

// Cancels the lines in one transaction: a line with a result ("W") is passed
// over, the rest are reversed with their reason (a line paid on a receipt
// is passed over and told to go to the refund); each reason a line is
// passed over for is told once; a failure rolls everything back. The bill lines of the run are claimed first, in the order of their
// ids, and a run that the engine gave up for a deadlock or a serialization
// failure is tried once more before its failure is told. A run without the
// supervisor's clearance writes nothing. After the commit one log line per
// cancelled request.
CancelOutcome cancelRequests(db::Connection& c, const CancelRun& run);

// Sets the official-receipt number of a charge slip's laboratory lines and
// logs it, in one transaction; answers the number of lines changed (0: an
// unknown slip, nothing written).
int updateORNumber(db::Connection& c, const QString& chargeSlip, const QString& orNumber, const QString& employee);

} // namespace lab::corrections
