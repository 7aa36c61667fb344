#pragma once

// The charge posting in two steps. The plan is pure: from the slip's header,
// its lines, the window's preset and the catalogue facts read beforehand it
// works out every row the posting writes, as typed rows with named fields.
// The apply (ChargeSlipPosting) writes those rows and counts them back in
// one transaction. Keeping the decisions out of the database work lets the
// tests show each preset's rows without a server, and lets the apply read
// the catalogue once per slip instead of once per line.

#include "charging/posting/chargeslipposting.h"
#include "databases/postingrows.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace lab::posting {

// ---- What the plan needs to know of the catalogue -------------------------

struct ExamFacts {
    QString examId;     // the catalogue's own spelling of the code
    QString sectionId;
    bool profile = false;  // a charging profile (form "C"): posted as its members
    Money profFeeE;        // a member's amount by ProfFeeE (0 when the fee is no number)
    Money rateE;           // a member's amount by RateE
};

struct ProfileMember {
    QString code;
    bool fixedSpecimen = false;  // the profile fixes the member's specimen
    QString specimenId;
};

// Read once per slip before anything is written (loadPostingFacts).
struct PostingFacts {
    // Codes are keys trimmed and in capitals (compared as the databases
    // compare them); see exam().
    QHash<QString, ExamFacts> exams;                    // missing: not in the catalogue
    QHash<QString, QList<ProfileMember>> profiles;      // by profile code, in the profile's order
    QHash<QString, QString> barcodePrefixes;            // by section
    QHash<QString, QString> readerRevenues;             // by trimmed reader code (readerRevenueIds)

    const ExamFacts* exam(const QString& code) const;
};

// ---- The rows ---------------------------------------------------------------

// The rows, typed, as the writers take them (databases/postingwrites.h).
using databases::BarcodeRow;
using databases::BillRow;
using databases::BloodBankStationRow;
using databases::LabelRow;
using databases::LogbookRow;
using databases::MasterRow;
using databases::Quantity;
using databases::RequestFormRow;
using databases::StationClaimRow;

// The rows of one line of the slip.
struct LinePlan {
    int index = 0;  // the line's place among the lines given
    std::optional<StationClaimRow> claim;
    QList<MasterRow> masters;
    QList<BarcodeRow> barcodes;
    std::optional<LogbookRow> logbook;
    std::optional<RequestFormRow> requestForm;
    QString cashCommunicationOr;  // set: this OR number's paid rows are marked posted
    QList<BillRow> bills;
    std::optional<BloodBankStationRow> bloodBank;
    // What the verification must find under the number: the master codes
    // and the billed items; the name the save error gives the line.
    QString name;
    QStringList expectedMasters, expectedBills;
};

struct PostingPlan {
    QString refNum;
    QDateTime when;
    QString chargingEmployee;
    QString requestFormCleanup;  // set: this user's earlier request-form rows are cleared first
    QList<LinePlan> lines;
    QList<LabelRow> labels;      // each tube once, in the order first written
    bool verify = true;
    QString logLine;             // empty: no log line
    QStringList postedExams;     // master codes, profiles by their members
    QString lastSection;         // the section of the last master line
    // A member of a profile not in the catalogue: the slip is refused.
    QString refusal, refusalTitle;
};

// The lines a posting writes: not delayed and with a code.
QList<int> postedLineIndexes(const QList<PostingLine>& lines);

// The revenue code of each reader's fee line, in one read: the doctor's
// ChargeRevenueID, "MD" when the doctor is unknown or has none. Keyed by the
// trimmed codes asked.
QHash<QString, QString> readerRevenueIds(db::Connection& c, const QStringList& readerIds);

// Reads what planPosting needs of the catalogue for these lines: their
// exams with their sections' barcode prefixes in one read, every profile's
// members with their exams in one more, the readers' revenue codes in a third.
PostingFacts loadPostingFacts(db::Connection& c, const QList<PostingLine>& lines, const PostingOptions& options);

// The rows of a slip under the given number and date. Pure: it reads only
// its arguments. Every line's exam must be in the facts (ChargeSlipPosting
// refuses a slip otherwise before it draws a number).
PostingPlan planPosting(const PostingHeader& header, const QList<PostingLine>& lines, const PostingOptions& options,
                        const PostingFacts& facts, const QString& refNum, const QDateTime& when);

// The plan as text, one row a line with its named fields (the golden file of
// the presets).
QString describePlan(const PostingPlan& plan);

} // namespace lab::posting
