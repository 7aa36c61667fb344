#pragma once

// The one charge posting of every charging window: a charge-slip number,
// then in one transaction, line by line, the station claim, the laboratory
// master line (or the member lines of a charging profile), the specimen
// barcode and its label, the exam and reader bill lines, the nurse logbook
// row or the cash-link update; then the check that every line reached the
// master and the bill, the user-action log line and the commit. A refused or
// incomplete posting rolls everything back: nothing of it stays, the station
// lines stay pending. The number drawn is not given back.
//
// The windows differ only in the options below:
//
// | option            | ward Charge & Print | edited ward posting | blood bank   | counter entry | backlog / paid assessment | late charges |
// |-------------------|---------------------|---------------------|--------------|---------------|---------------------------|--------------|
// | logText           | "ACK COMM REQUEST " | "ACK COMM REQUEST " | ""  (no log) | its own       | its own                   | its own      |
// | station           | WardClaim           | WardClaim           | BloodBank    | None          | None                      | None         |
// | logbook           | Never               | AddedLines          | Never        | EveryLine (I), SingleExams (O) | Never     | EveryLine, count only |
// | readerRevenue     | DoctorChargeRevenue | DoctorChargeRevenue | AlwaysMD     | Doctor...     | Doctor...                 | AlwaysMD     |
// | readerLineDoctor  | Reader              | RequestingDoctor    | Reader       | RequestingDoctor | Reader                 | RequestingDoctor |
// | readerLine        | WhenReader          | WhenReader          | FeeAboveZero | WhenReader    | WhenReader                | WhenReader   |
// | billProcedure     | ..._new             | ..._new             | ..._Newer    | ..._new       | ..._new                   | ..._new      |
// | cashLinkRefNum    | ""                  | ""                  | ""           | ""            | paid assessment's number  | ""           |
// | barcodes          | yes                 | yes                 | no           | yes           | yes                       | no           |
// | requestFormRows   | no                  | no                  | no           | yes           | no                        | no           |
// | master 13/17/21/24| remarks/station/""/"" | ""/""/doctor/"0"  | as ward      | ""/""/(O: doctor/service) | as edited       | all empty    |
// | masterValueCount  | 26                  | 26                  | 21           | 26            | 26                        | 26           |
// | verify            | yes                 | yes                 | no           | yes           | yes                       | no           |
// | scheme            | set-up's            | set-up's            | PlainCounter | set-up's      | set-up's                  | invoice or plain counter |
// | memberLineRemarks | (remarks anyway)    | yes                 | (as ward)    | no            | no                        | no           |
// | descriptionInMsg  | no                  | yes                 | no           | no            | no                        | no           |
// | profile members   | ProfFeeE, 1, fixed else line's specimen (every window but the counter and late charges)  | counter I and late charges: ProfFeeE, 1, member's; O: RateE, line's quantity, fixed else line's |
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
    QString doctorName;   // master value 21 where the window sends it
    int transplant = 0;
    int dialysis = 0;
    QString generalRemarks;    // master value 26 (the window's remarks box)
    QString signedInEmployee;  // master lines, station claim, the per-user series
    QString chargingEmployee;  // bill lines and the log line; empty: the signed-in user
    QString studyAccount;      // the research-study account of the bill lines (value 14)
    QString requestFormAccount;  // value 8 of the request-form rows (an account name or number)
};

// One line to charge, with values the caller has already priced.
struct PostingLine {
    QString examCode;
    QString description;
    bool stat = false;
    QString specimenId;
    QString quantity = QStringLiteral("1");  // typed text, refused unless a number above zero
    Money amount;                            // quantity x price with its markups
    QString remarks;                         // the line's remarks (master value 13)
    QString readerId;
    Money readerFee;
    QString stationRequestNum;               // empty: a line added at the laboratory
    QString requestedQuantity;               // blood bank: the station's quantity, which the issued quantity must equal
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

struct PostingOptions {
    QString logText = QStringLiteral("ACK COMM REQUEST ");  // + the number; empty writes no log line
    StationUpdate station = StationUpdate::WardClaim;
    NurseLogbook logbook = NurseLogbook::Never;
    ReaderRevenue readerRevenue = ReaderRevenue::DoctorChargeRevenue;
    ReaderLineDoctor readerLineDoctor = ReaderLineDoctor::Reader;
    // When a line with a reader gets the reader's fee line: always, or only
    // with a fee above zero.
    ReaderLine readerLine = ReaderLine::WhenReader;
    QString billProcedure = QStringLiteral("laboratory..lab_appendbillingcharge_new");
    // Set: the lines of this paid cash assessment are taken up
    // (lab_updatecashcommunication) instead of being billed.
    QString cashLinkRefNum;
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
    // Master values 13, 17, 21 and 24.
    bool masterLineRemarks = true;      // 13: the line's remarks, else empty
    bool masterStationRequest = true;   // 17: the station request number, else empty
    bool masterDoctorName = false;      // 21: the requesting doctor's name, else empty
    QString masterValue24;              // 24: "" (ward) or "0" (edited posting)
    int masterValueCount = 26;          // the blood bank sends the first 21
    // Every line is counted back from the master and the bill before the
    // commit.
    bool verify = true;
    QString masterValue25;              // 25: "" or the paid assessment's OR number
    QString billValue13 = QStringLiteral("False");  // 13 of the bill lines ("0" for a paid assessment)
    // Set: every line marks the paid rows of this OR number posted
    // (Lab_UpdateCashCommunicationFile) and is billed as usual.
    QString cashCommunicationOr;
    // The invoice series when the scheme is the invoice format.
    InvoiceSeries invoiceSeries = InvoiceSeries::ByPatientId;
    // The member lines of a charging profile carry the line's remarks in
    // value 13 even where the master line of a single exam leaves it empty.
    bool memberLineRemarks = false;
    // A database failure's description follows the save error in its one
    // message ("Error encountered while saving data! " + description)
    // instead of coming as a second message.
    bool descriptionInMessage = false;
    // The numbering scheme; none: the set-up's (per-user series, invoice
    // format or plain counter).
    std::optional<ChargeSlipScheme> scheme;
    // Late charges: the logbook row only counts the exam (amount 0,
    // quantity 1, no revenue code or description).
    bool logbookCountOnly = false;
    // Set: the lines go under this number (one the user was given on
    // paper); none is drawn.
    QString givenRefNum;
    // False: no exam or reader bill lines (a backlog is never billed).
    bool bills = true;
};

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
QString noEntriesMessage();
QString noEntriesTitle();

} // namespace lab::posting
