#pragma once

// Revoking nursing-station request lines the laboratory will not do: each
// line's status becomes "R" through lab_updatenurse_Revoke, which takes only
// a pending line. The ward window revokes the line under its cursor (or, at
// BORU, every loaded line), send for payment revokes the lines it sends
// ("FOR PAYMENT"), the blood-bank window revokes one request. The date is the
// server's.

#include "platform/db/connection.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lab::posting {

struct RevokeLine {
    QString examCode;
    QString stationRequestNum;  // empty: a line added at the laboratory, nothing to revoke
};

// One station line revoked, inside the caller's transaction. A line taken or
// revoked meanwhile raises "This request has been PROCESSED!" or "...
// CANCELLED!" (DbError); a line without a station request number is skipped.
void revokeStationLine(db::Connection& c, const QString& idNum, const RevokeLine& line, const QDateTime& when,
                       const QString& employeeCode, const QString& remark = QString());

struct RevokeOptions {
    QString remark;            // the eighth value ("FOR PAYMENT"); empty sends seven
    bool logEachLine = false;  // "Revoked Nurse Request: " + the station request number, per line
};

// Revokes the lines in one transaction: all of them or, after a refusal or a
// failure (DbError, rolled back), none. Lines without a station request
// number are left out; refuses with "No order to revoke." (DbError) when
// none is left.
void RevokeRequests(db::Connection& c, const QString& idNum, const QList<RevokeLine>& lines, const QString& employeeCode,
                    const RevokeOptions& options = {});

QString noOrderToRevokeMessage();
QString revokeLogText(const QString& stationRequestNum);

} // namespace lab::posting
