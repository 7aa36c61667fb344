#pragma once

// The one charge posting of every charging window: the catalogue facts of
// the slip read once, a charge-slip number (its own short transaction),
// the plan of the rows (postingplan.h), then in one transaction the station
// claims, the laboratory master lines (a charging profile by its members),
// the specimen barcodes and their labels, the nurse logbook and request-form
// rows, the exam and reader bill lines, the blood bank's station update;
// then the check that every line reached the master and the bill, the
// user-action log line and the commit. A refused or
// incomplete posting rolls everything back: nothing of it stays, the station
// lines stay pending. The number drawn is not given back.
//
// The windows differ only in their preset of the options below (one
// function per window in postingpresets.h). What each preset writes for a
// small slip is kept as a golden file of the posting plans
// (tests/charging/posting/golden/posting_presets.txt): read it there, it is
// checked on every test run.
//
// The charging employee (the supervisor who cleared the charge, or the
// signed-in user) goes into the bill lines and the log line; the master line
// and the station claim carry the signed-in user.

#include "charging/posting/chargeslipnumbers.h"
#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace lab::posting {

// The patient and the people of one charge slip.
struct PostingHeader {
    QString idNum;        // admission or registration number
    QString hospNum;      // hospital number
    QString patientType;
    QString room;
    QString doctorId;     // requesting doctor
    QString doctorName;   // the master line's DoctorName where the window sends it
    int transplant = 0;
    int dialysis = 0;
    QString generalRemarks;    // the master line's GeneralRemarks (the window's remarks box)
    QString signedInEmployee;  // master lines, station claim, the per-user series
    QString chargingEmployee;  // bill lines and the log line; empty: the signed-in user
    QString studyAccount;      // the research-study account of the bill lines
    QString requestFormAccount;  // the request-form rows' AccountName (an account name or number)
};

// One line to charge, with values the caller has already priced.
struct PostingLine {
    QString examCode;
    QString description;
    bool stat = false;
    QString specimenId;
    qint64 quantity = 1;                     // refused unless above zero and at most kMaxQuantity
    Money amount;                            // quantity x price with its markups
    QString remarks;                         // the line's remarks (the master line's Remarks)
    QString readerId;
    Money readerFee;
    QString stationRequestNum;               // empty: a line added at the laboratory
    qint64 requestedQuantity = 0;            // blood bank: the station's quantity, which the issued quantity must equal
    bool delayed = false;                    // stays pending, not charged
};

enum class StationUpdate { WardClaim, BloodBank, None };
enum class NurseLogbook { Never, AddedLines, EveryLine, SingleExams };
// A charging profile's member lines: their amount (the member's ProfFeeE or
// RateE), their quantity ("1" or the profile line's) and their specimen (the
// member's own when the profile fixes it, else the line's; or always the
// member's own).
enum class MemberAmount { ProfFeeE, RateE };
enum class MemberQuantity { One, LineQuantity };
enum class MemberSpecimen { FixedElseLine, Member };
enum class ReaderRevenue { DoctorChargeRevenue, AlwaysMD };
enum class ReaderLineDoctor { Reader, RequestingDoctor };
enum class ReaderLine { WhenReader, FeeAboveZero };

// Which lines carry their remarks in the master line's Remarks.
enum class MasterRemarks {
    EveryLine,       // the line's remarks on every master line
    ProfileMembers,  // only on the member lines of a charging profile
    None,
};

// What a window puts in the master line's columns that not every window
// fills.
struct MasterColumns {
    MasterRemarks remarks = MasterRemarks::EveryLine;
    bool stationRequestNum = true;  // the line's station request number
    bool doctorName = false;        // the requesting doctor's name
    QString opService;              // "" (ward), "0" or "1" (forwarded to the service)
    QString orNumber;               // "" or the paid assessment's OR number
    bool generalRemarks = true;     // the window's remarks box (the header's)
};

struct PostingOptions {
    QString logText = QStringLiteral("ACK COMM REQUEST ");  // + the number; empty writes no log line
    StationUpdate station = StationUpdate::WardClaim;
    NurseLogbook logbook = NurseLogbook::Never;
    // Late charges: the logbook row only counts the exam (amount 0,
    // quantity 1, no revenue code or description).
    bool logbookCountOnly = false;
    ReaderRevenue readerRevenue = ReaderRevenue::DoctorChargeRevenue;
    ReaderLineDoctor readerLineDoctor = ReaderLineDoctor::Reader;
    // When a line with a reader gets the reader's fee line: always, or only
    // with a fee above zero.
    ReaderLine readerLine = ReaderLine::WhenReader;
    // False: no exam or reader bill lines (a backlog is never billed).
    bool bills = true;
    QString billProcedure = QStringLiteral("laboratory..lab_appendbillingcharge_new");
    QString billSpecialFlag = QStringLiteral("False");  // "0" for a paid assessment
    // Set: every line marks the paid rows of this OR number posted
    // (Lab_UpdateCashCommunicationFile) and is billed as usual.
    QString cashCommunicationOr;
    // What the posting answers when the OR's paid rows were taken up by
    // another workstation after they were read (set with the OR number): they
    // are claimed inside the posting's transaction, and the posting keeps
    // nothing then.
    QString cashCommunicationTaken;
    bool barcodes = true;
    // The signed-in user's request-form rows, written with the posting: the
    // user's earlier rows are cleared first, then one row per single exam
    // (the stored type "Y" or "N", the header's request-form account), and
    // one per profile when requestFormProfiles is set.
    bool requestFormRows = false;
    bool requestFormProfiles = true;
    MemberAmount memberAmount = MemberAmount::ProfFeeE;
    MemberQuantity memberQuantity = MemberQuantity::One;
    MemberSpecimen memberSpecimen = MemberSpecimen::FixedElseLine;
    MasterColumns master;
    // Every line is counted back from the master and the bill before the
    // commit.
    bool verify = true;
    // The numbering scheme; none: the set-up's (per-user series, invoice
    // format or plain counter).
    std::optional<ChargeSlipScheme> scheme;
    // The invoice series when the scheme is the invoice format.
    InvoiceSeries invoiceSeries = InvoiceSeries::ByPatientId;
    // Set: the lines go under this number (one the user was given on
    // paper); none is drawn.
    QString givenRefNum;
    // A database failure's description follows the save error in its one
    // message ("Error encountered while saving data! " + description)
    // instead of coming as a second message.
    bool descriptionInMessage = false;
};

// The largest quantity the quantity columns a line is written to hold
// (NUMERIC(12,2): ten whole digits).
inline constexpr qint64 kMaxQuantity = 9'999'999'999;

struct PostingResult {
    enum Outcome { Posted, Refused, Failed };
    Outcome outcome = Refused;
    QString refNum;            // the number drawn (also after a failure: a gap)
    QDateTime requestDate;
    QString message;           // what the window shows, empty after Posted
    QString title;
    QString detail;            // a second message, after "Save Error" ("Saving of Request: ...")
    QStringList postedExams;   // master codes written, profiles by their members
    // Per line given, its station request number after the posting: the
    // blood bank's station answers a new one for each line it charged.
    QStringList stationRequestNums;
    QString lastSection;       // the section of the last master line written
    bool posted() const { return outcome == Posted; }
};

// The scheme the set-up chooses on this connection for a window that
// follows the whole set-up (numberingScheme).
ChargeSlipScheme chargeSlipSchemeFromSetup(db::Connection& c);
// The set-up's UseBIRcsFormat: numbers in the invoice format.
bool useInvoiceFormat(db::Connection& c);

// The revenue code of a reader's fee line: the doctor's ChargeRevenueID,
// "MD" when the doctor is unknown or has none.
QString GetDoctorRevenueID(db::Connection& c, const QString& doctorId);

// Posts the lines under one new number. Outside any transaction. Database
// failures are caught and answered as Failed with "Error encountered while
// saving data!" ("Save Error") and the description in detail.
PostingResult ChargeSlipPosting(db::Connection& c, const PostingHeader& header, const QList<PostingLine>& lines,
                                const PostingOptions& options = {});

// A specimen's label: the section's barcode prefix, the charge slip, the
// specimen id.
QString barcodeText(db::Connection& c, const QString& sectionId, const QString& refNum, const QString& specimenId);

// The fixed texts of the posting's messages.
QString saveErrorMessage();
QString saveErrorTitle();
QString notSavedMessage(const QString& examDescription);
QString examNotFoundMessage(const QString& code);  // "Laboratory Exam does not exist!\n" + code
QString examNotFoundTitle();
QString noEntriesMessage();
QString noEntriesTitle();

} // namespace lab::posting
