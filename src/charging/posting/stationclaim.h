#pragma once

// Claiming a nursing station's request line inside a posting: one
// conditional update that takes the line only while it is still pending, so
// that two workstations never charge, send for payment or revoke one line
// twice.

#include "databases/postingrows.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>

namespace lab::posting {

enum class ClaimOutcome {
    Claimed,    // the line was pending and is now this charge slip's
    Processed,  // another charge slip took it first ("W" or "X")
    Cancelled,  // the station or the laboratory revoked it ("R")
    NotFound,   // the station has no such line
};

// Takes the station line the claim names for its charge slip
// (databases::writeStationClaim, matched as the claim's match says): its
// status becomes processed, with the charge slip, the date and the
// employee. Runs inside the caller's transaction (it refuses to run outside
// one), so a rolled-back posting leaves the line pending. A line claimed by
// this charge slip may be marked again by lab_updatenurse.
ClaimOutcome claimStationLine(db::Connection& c, const databases::StationClaimRow& claim);
// The posting's claim of the pending line `requestNum` of patient `idNum`,
// whatever exam it names.
ClaimOutcome claimStationLine(db::Connection& c, const QString& requestNum, const QString& idNum, const QString& refNum,
                              const QString& employeeCode, const QDateTime& when);

// The message a refused claim shows: "This request has been PROCESSED!" or
// "This request has been CANCELLED!"; empty for Claimed and NotFound.
QString claimMessage(ClaimOutcome outcome);

} // namespace lab::posting
