#pragma once

// One charge posting for every charging window: a charge-slip number, then in
// one transaction per line the laboratory master line (a charging profile one
// line per member), the specimen barcode and its label, the exam's bill line
// and the reader's, the station line claimed; every line verified against the
// master and the bill; the log line under its savepoint; commit. Nothing of
// a refused or failed posting stays, and the drawn number is never given back.
//
// What the windows keep apart goes in PostingOptions:
//
//   option           | ward request window
//   -----------------|----------------------------------------------
//   scheme           | from the charge-slip set-up
//   logText          | "ACK COMM REQUEST " + the number
//   stationUpdate    | Claim: each station line claimed by the posting
//   readerRevenue    | the doctor's ChargeRevenueID, "MD" when none
//
// Widget-free; runs on the connection it is given, outside any transaction
// (the number is drawn before the posting's own transaction begins).

#include "charging/posting/chargeslipnumbers.h"
#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <stdexcept>

namespace lab::posting {

struct PostingHeader {
    QString hospNum;
    QString idNum;
    QString patientType;
    QString room;
    QString doctorId;
    int transplant = 0;
    int dialysis = 0;
    QString remarks;            // the window's remarks box (master value 26)
    QString userCode;           // the signed-in user: master lines, station claim, numbering series
    QString chargingEmployee;   // bill lines and the log line (the clearing supervisor or the user)
};

struct PostingLine {
    QString code;
    bool stat = false;
    QString specimenId;
    qint64 quantity = 1;
    Money amount;               // quantity × price plus the markups, from the line model
    QString remarks;
    QString readerId;
    Money fee;
    QString stationRequestNum;  // the station line this line charges; empty for a line added at the counter
    bool delayed = false;       // left for a later charge slip
};

struct PostingOptions {
    ChargeSlipScheme scheme = ChargeSlipScheme::PlainCounter;
    QString logText = QStringLiteral("ACK COMM REQUEST ");
    enum class StationUpdate { Claim, None };
    StationUpdate stationUpdate = StationUpdate::Claim;
};

struct PostingResult {
    QString refNum;
    QDateTime requestDate;
    int postedLines = 0;
};

// A posting refused for a reason the user can act on: nothing was written.
class PostingRefused : public std::runtime_error {
public:
    PostingRefused(const QString& message, const QString& title)
        : std::runtime_error(message.toStdString()), m_message(message), m_title(title) {}
    const QString& message() const { return m_message; }
    const QString& title() const { return m_title; }

private:
    QString m_message, m_title;
};

// Throws PostingRefused (empty work, a bad quantity or amount, an exam or
// member not in the catalogue, a station line already taken, a line that did
// not reach the master or the bill) or DbError (any other failure).
PostingResult ChargeSlipPosting(const db::ConnectionPtr& connection, const PostingHeader& header, const QList<PostingLine>& lines,
                                const PostingOptions& options);

// The reader's revenue code: the doctor's ChargeRevenueID, "MD" when the
// doctor has none or is not on file.
QString readerRevenueCode(db::Connection& c, const QString& readerId);

} // namespace lab::posting
