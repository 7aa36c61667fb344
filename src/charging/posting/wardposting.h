#pragma once

// What the ward request window does around the one charge posting, without
// its widgets: the rule of a loaded line's reader and fee, Charge & Print (clearance,
// package question, closed bill, posting, printing, success), and the print
// side (the user's work rows, the printed mark, the templates' values).
// The window maps its lines onto PostingLine and calls these.

#include "catalogue/clsloadexam.h"
#include "charging/posting/chargeslipposting.h"
#include "charging/posting/postingpresets.h"

#include <QDate>
#include <functional>
#include <optional>

namespace lab::posting {

// ---- The ward's line preparation -------------------------------------

// The site fee rule of the ward posting: at PAV the fee of the admission's
// room class (A to E), or the exam's RateF for an admission of type 9.
struct WardFeeSite {
    bool pav = false;
    bool admissionType9 = false;  // PATIENT_DATA..tbPatient2, AdmissionTypeID 9
    QString roomClass;            // the admission's room class letter
};

// The exam's professional fee of a room class, A to E; none for another
// class.
std::optional<Money> roomClassFee(const clsLoadExam& exam, const QString& roomClass);

struct WardReader {
    QString readerId;
    Money fee;
};

// A loaded ward line's reader and fee, from that line's own exam: with
// EditNurseRequest "Y" the reader and fee the line came with; otherwise the
// exam's ProfID1 with ProfFeeA. Then the PAV rule. A reader on a line whose
// exam names none is taken with the line's fee. No reader, no fee. The
// window's lines carry what this answers from their load on, so that what
// the window shows is what the posting charges.
WardReader wardReaderAndFee(const clsLoadExam& exam, const QString& lineReader, Money lineFee, const WardFeeSite& site);

// A blood-bank line's reader is its exam's ProfID1, its fee the exam's fee
// of the admission's room class (A to E); another class, or an
// out-patient, who has no room class, gets fee 0, as does a line without a
// reader.
WardReader bloodBankReaderAndFee(const clsLoadExam& exam, const QString& roomClass);

// The fee rule of this admission: at PAV, whether registration's second
// patient record gives it admission type 9. Reads nothing elsewhere.
WardFeeSite wardFeeSite(db::Connection& c, bool pav, const QString& idNum, const QString& roomClass);

// ---- Charge & Print --------------------------------------------------

enum class MessageIcon { Information, Exclamation, Critical };

// What the window supplies: the supervisor's clearance, the questions and
// messages, the set-up switches, the printing.
struct ChargeAndPrintSteps {
    bool chargingAuth = false;
    // The Charging Clearance prompt ("3", "13", "Charging Clearance"): the
    // employee code of the supervisor who answered, empty when refused.
    std::function<QString()> clearance;
    QString packageId;     // the admission's package; empty: no question
    QString patientName;
    QString packageName;
    QString userDepartment = QStringLiteral("LB");
    std::function<bool(const QString& question, const QString& title)> ask;  // Yes
    std::function<void(const QString& message, const QString& title, MessageIcon icon)> inform;
    // The per-user series check, just before the posting draws its number;
    // false (the user was told) posts nothing.
    std::function<bool()> seriesReady;
    std::function<bool()> printChargeSlipFlag;
    std::function<void(const PostingResult&)> print;  // FillPrintTables and the two print-outs
};

enum class ChargeAndPrintOutcome { AccessDenied, PackageDeclined, AccountClosed, NotPosted, Posted };

// The account of the admission is closed for the department (or for all).
bool accountClosed(db::Connection& c, const QString& idNum, const QString& department);
QString closedBillMessage();
QString closedBillTitle();

// Clearance, package question, closed bill, posting, printing when the
// set-up asks for it, success message. Every outcome but Posted leaves the
// window open with its lines; none of the refusals draws a number.
ChargeAndPrintOutcome PostWithClearanceCheck(db::Connection& c, PostingHeader header, const QList<PostingLine>& lines,
                                             const PostingOptions& options, const ChargeAndPrintSteps& steps,
                                             PostingResult* result = nullptr);

// ---- Printing --------------------------------------------------------

// One printed line: what the posting charged, with its section.
struct PrintLine {
    PostingLine line;
    QString sectionId;
    QString typeText;  // the grid's "Stat" column: "STAT", "ROUTINE", ...
};

// Replaces the user's charge-slip and request-form work rows by those of the
// charged lines (delayed lines left out), in one transaction: each line's
// request-form row is written by requestFormRow. Answers the section of the
// last line written.
QString replaceWorkRows(db::Connection& c, const QString& employeeCode, const QList<PrintLine>& lines,
                        const std::function<void(const PrintLine&)>& requestFormRow);

// The ward's work rows (Lab_SaveRequestForm under the charge slip).
QString FillPrintTables(db::Connection& c, const QString& employeeCode, const QString& refNum, const QString& requestingNurse,
                        const QList<PrintLine>& lines);

// Print Only: the request-form rows of every station line (delayed ones
// too), the patient id in place of a charge slip, in one transaction.
QString FillPrintOnlyRows(db::Connection& c, const QString& employeeCode, const QString& requestingNurse, const QString& accountNo,
                          const QString& patientId, const QList<PrintLine>& lines);

// Marks printed the station lines that Print Only printed, and only them.
void MarkRequestsPrinted(db::Connection& c, const QString& idNum, const QStringList& requestNums);

// The four values of LabChargeslip_NewFormat.rpt.
QVariantList chargeSlipValues(const QString& hospitalAddress, const QString& patientId, const QString& refNum);

// The ward's header of the request form.
struct WardRequestForm {
    QString hospitalAddress, formBlank;
    QString hospNum, patientId, patientName, age, sex, room, roomDescription;
    QString chargeSlip;  // printed in value 10 at TALUN and BORU; empty for Print Only
    bool siteShowsChargeSlip = false;
    QString requestType, transplant, dialysis, doctorName;
    QDate birthDate, admDate;
    QString admDiagnosis, civilStatus, employeeCode;
    QString sectionId, reference;  // values 21 and 22
};
// The 22 values of LabRequestForm.rpt, in order.
QVariantList wardRequestFormValues(const WardRequestForm& f);
// The blood bank's request form: the ward's values of the slip just posted,
// its charge slip in the "Charge Slip #" box only. A charged blood-bank slip
// has no receipt, so the "O.R. Number" stays empty at every site.
QVariantList bloodBankRequestFormValues(WardRequestForm f);

} // namespace lab::posting
