/*
 * Builds the option sets that tell the one charge posting which rows to write for each charging
 * window. Each preset starts from a default PostingOptions, which is the ward's own preset, and
 * overrides only the fields in which its window differs. A changed default therefore reaches each
 * preset that does not set that field. What depends on the site or the patient, such as the
 * invoice format or the numbering, comes in as an argument.
 */
#include "charging/posting/postingpresets.h"

namespace lab::posting {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// The master columns of the windows that type their lines at the
// laboratory: no line remarks or station request number.
MasterColumns typedLines(bool doctorName, const QString& opService, const QString& orNumber = QString())
{
    MasterColumns m;
    // Fields not set here, such as generalRemarks, keep the defaults of MasterColumns; a preset
    // that wants them otherwise changes them after this call.
    m.remarks = MasterRemarks::None;
    m.stationRequestNum = false;
    m.doctorName = doctorName;
    m.opService = opService;
    m.orNumber = orNumber;
    return m;
}
} // namespace

PostingOptions wardPostingOptions() { return PostingOptions{}; }

PostingOptions editedWardPostingOptions()
{
    PostingOptions o;
    o.logbook = NurseLogbook::AddedLines;
    o.readerLineDoctor = ReaderLineDoctor::RequestingDoctor;
    o.master = typedLines(true, L("0"));
    // Has to come after the assignment of master, which replaces the whole struct and sets remarks
    // to None.
    o.master.remarks = MasterRemarks::ProfileMembers;
    o.descriptionInMessage = true;
    return o;
}

PostingOptions bloodBankPostingOptions()
{
    PostingOptions o;
    // The default text has to be cleared explicitly, because an empty text is what leaves the log
    // line out.
    o.logText.clear();
    o.station = StationUpdate::BloodBank;
    o.readerRevenue = ReaderRevenue::AlwaysMD;
    o.readerLine = ReaderLine::FeeAboveZero;
    o.billProcedure = L("laboratory..Lab_AppendBillingCharge_Newer");
    o.barcodes = false;
    o.master.generalRemarks = false;
    o.verify = false;
    o.scheme = numberingScheme(charging::ChargingWindow::BloodBank, {}).scheme;
    return o;
}

PostingOptions counterPostingOptions(bool in, bool printRequestOnPostCharge, bool forwardToService)
{
    PostingOptions o;
    o.logText = in ? L("CHARGED IPD ") : L("CHARGED OPD ");
    o.station = StationUpdate::None;
    o.logbook = in ? NurseLogbook::EveryLine : NurseLogbook::SingleExams;
    o.readerLineDoctor = ReaderLineDoctor::RequestingDoctor;
    o.requestFormRows = true;
    o.requestFormProfiles = printRequestOnPostCharge;
    // The forward flag counts only for out-patients: with in false it gives "1" or "0", with in
    // true the service stays empty whatever forwardToService says.
    o.master = typedLines(!in, in ? QString() : (forwardToService ? L("1") : L("0")));
    o.memberAmount = in ? MemberAmount::ProfFeeE : MemberAmount::RateE;
    o.memberQuantity = in ? MemberQuantity::One : MemberQuantity::LineQuantity;
    o.memberSpecimen = in ? MemberSpecimen::Member : MemberSpecimen::FixedElseLine;
    return o;
}

PostingOptions backlogPostingOptions(const QString& number, bool forwardToService, const QString& orNumber)
{
    PostingOptions o;
    // The slip runs under the number handed in, so this preset chooses no numbering scheme.
    o.givenRefNum = number;
    o.logText = L("SAVE MANUAL REQUEST  ");
    o.station = StationUpdate::None;
    o.bills = false;
    o.barcodes = false;
    o.memberAmount = MemberAmount::RateE;
    o.memberQuantity = MemberQuantity::LineQuantity;
    o.master = typedLines(true, forwardToService ? L("1") : L("0"), orNumber);
    o.master.generalRemarks = false;
    o.verify = false;
    return o;
}

PostingOptions paidAssessmentPostingOptions(int service, const QString& orNumber, const Numbering& numbering, const QString& takenUpMessage)
{
    PostingOptions o;
    o.logText = L("SAVE ASSESSMENT ");
    o.station = StationUpdate::None;
    o.readerLineDoctor = ReaderLineDoctor::RequestingDoctor;
    // The OR number is trimmed here and again for cashCommunicationOr, so the master lines and the
    // marking of the paid rows carry the same text.
    o.master = typedLines(true, QString::number(service), orNumber.trimmed());
    o.billSpecialFlag = L("0");
    o.cashCommunicationOr = orNumber.trimmed();
    o.cashCommunicationTaken = takenUpMessage;
    // The request form printed with the take-up lists what was posted.
    o.requestFormRows = true;
    // Scheme and series come from the same Numbering and belong together; replace both or neither.
    o.scheme = numbering.scheme;
    o.invoiceSeries = numbering.series;
    return o;
}

PostingOptions lateChargePostingOptions(const QString& logText, bool invoiceFormat)
{
    PostingOptions o;
    o.logText = logText;
    o.station = StationUpdate::None;
    o.logbook = NurseLogbook::EveryLine;
    // Qualifies the logbook choice above, which still gives each line its row.
    o.logbookCountOnly = true;
    o.readerRevenue = ReaderRevenue::AlwaysMD;
    o.readerLineDoctor = ReaderLineDoctor::RequestingDoctor;
    o.barcodes = false;
    o.master = typedLines(false, QString());
    o.memberSpecimen = MemberSpecimen::Member;
    o.verify = false;
    o.scheme = numberingScheme(charging::ChargingWindow::LateCharge, {false, invoiceFormat}).scheme;
    return o;
}

} // namespace lab::posting
