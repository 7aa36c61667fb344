#include "charging/posting/chargeslipposting.h"
#include "charging/posting/numberingscheme.h"
#include "charging/posting/postingplan.h"
#include "charging/posting/chargeslipseries.h"
#include "charging/posting/postingcheck.h"
#include "databases/postingwrites.h"
#include "databases/requestrules.h"
#include "charging/posting/stationclaim.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"


namespace lab::posting {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// A refusal inside the transaction: the posting rolls back and the window
// shows this message, not the save error.
struct Refusal {
    QString message, title;
};

// A line missing from the master or the bill after it was written.
struct Incomplete {
    QString description;
};

PostingResult refused(const QString& message, const QString& title, const QString& refNum = QString())
{
    PostingResult r;
    r.outcome = PostingResult::Refused;
    r.message = message;
    r.title = title;
    r.refNum = refNum;
    return r;
}

// Checks a line's typed values before any number is drawn.
std::optional<Refusal> badInput(const PostingLine& l)
{
    const QString name = l.description.trimmed().isEmpty() ? l.examCode.trimmed() : l.description.trimmed();
    if (l.quantity <= 0)
        return Refusal{L("The quantity of %1 must be a number above zero.").arg(name), L("Invalid Quantity")};
    if (l.quantity > kMaxQuantity)
        return Refusal{L("The quantity of %1 is too large: a line holds at most %2.").arg(name, QString::number(kMaxQuantity)),
                       L("Invalid Quantity")};
    if (l.amount < Money() || !l.amount.fitsColumn())
        return Refusal{L("The amount of %1 cannot be below zero.").arg(name), L("Invalid Amount")};
    if (l.readerFee < Money() || !l.readerFee.fitsColumn())
        return Refusal{L("The reader's fee of %1 cannot be below zero.").arg(name), L("Invalid Amount")};
    return std::nullopt;
}

Refusal examNotFound(const QString& code) { return Refusal{examNotFoundMessage(code), examNotFoundTitle()}; }

// A specimen's label from its section's prefix.
QString labelText(const QString& prefix, const QString& refNum, const QString& specimenId) { return prefix + refNum + specimenId; }

QString barcodePrefix(db::Connection& c, const QString& sectionId)
{
    const db::Recordset rs = c.call(L("Laboratory..Lab_Barcode_GetPrefix"), {sectionId});
    return rs.isEmpty() ? QString() : rs.first().text(L("BarcodeID"));
}

// The blood bank's station update; answers the request number the station
// gives the charged exam.
QString bloodBankStation(db::Connection& c, const BloodBankStationRow& row)
{
    try {
        c.call(L("laboratory..Lab_UpdateNurse_BloodBank"), {row.employee, row.requestNum, QVariant::fromValue(row.requestedQuantity),
                                                           QVariant::fromValue(row.quantity), row.refNum});
    } catch (const db::DbError& e) {
        if (e.description() == claimMessage(ClaimOutcome::Processed) || e.description() == claimMessage(ClaimOutcome::Cancelled))
            throw Refusal{e.description(), QString()};
        throw;
    }
    const db::Recordset rs = c.call(L("Laboratory..Lab_GetNewNurseRequestNum"), {row.refNum, row.examCode});
    return rs.isEmpty() ? QString() : rs.first().text(L("NurseRequestNum"));
}

// The bill procedures that write the plain bill line (the blood bank's
// hands its values on unchanged): their lines go in together.
bool plainBillProcedure(const QString& procedure)
{
    const QString name = procedure.section(QLatin1Char('.'), -1).trimmed().toLower();
    return name == L("lab_appendbillingcharge_new") || name == L("lab_appendbillingcharge_newer");
}

// Writes the rows of the slip: each line's claim first, then the bill lines
// of all lines together (a round trip per table, not per line), then each
// line's master lines naming the bill lines they were charged on; the
// barcodes together, the other rows line by line. Answers the station
// request numbers of the lines, by their place among the lines given.
void applyRows(db::Connection& c, const PostingPlan& plan, QStringList& requestNums, const QString& takenUpMessage)
{
    bool orClaimed = false;
    for (const LinePlan& lp : plan.lines) {
        if (!lp.claim)
            continue;
        const StationClaimRow& claim = *lp.claim;
        const ClaimOutcome outcome = claimStationLine(c, claim);
        if (outcome == ClaimOutcome::NotFound)
            throw Refusal{L("The request %1 (%2) no longer exists at the station.").arg(claim.requestNum.trimmed(), claim.examCode),
                          saveErrorTitle()};
        if (outcome != ClaimOutcome::Claimed)
            throw Refusal{claimMessage(outcome), QString()};
    }
    QList<BarcodeRow> barcodes;
    QList<BillRow> bills;
    bool plainBills = true;
    for (const LinePlan& lp : plan.lines) {
        barcodes << lp.barcodes;
        for (const BillRow& b : lp.bills) {
            bills << b;
            plainBills = plainBills && plainBillProcedure(b.procedure);
        }
    }
    // The ids of the bill lines, in the order of `bills`; none where a
    // window's own procedure writes them.
    QList<qint64> billIds;
    if (plainBills) {
        billIds = databases::writeBillLines(c, bills);
    } else {
        for (const BillRow& b : bills)
            c.call(b.procedure, databases::billProcedureArguments(b));
    }
    qsizetype billAt = 0;
    for (const LinePlan& lp : plan.lines) {
        qint64 examLine = 0, feeLine = 0;
        for (const BillRow& b : lp.bills) {
            const qint64 id = billIds.value(billAt++);
            (b.revenueId.trimmed() == L("LB") ? examLine : feeLine) = id;
        }
        for (MasterRow m : lp.masters) {
            m.examBillLineId = examLine;
            m.feeBillLineId = feeLine;
            databases::writeMaster(c, m);
        }
    }
    databases::writeBarcodes(c, barcodes);
    for (const LinePlan& lp : plan.lines) {
        if (lp.logbook)
            databases::writeLogbook(c, *lp.logbook);
        if (lp.requestForm)
            databases::writeRequestForm(c, *lp.requestForm);
        if (!lp.cashCommunicationOr.isEmpty()) {
            const db::Recordset marked = c.call(L("Lab_UpdateCashCommunicationFile"), {lp.cashCommunicationOr});
            // The first line takes the OR's rows up; finding none left then
            // means another workstation posted them since they were read
            // (its transaction went first).
            if (!orClaimed && !marked.isEmpty() && marked.first().integer(L("Changed")) == 0)
                throw Refusal{takenUpMessage, QString()};
            orClaimed = true;
        }
    }
    for (const LinePlan& lp : plan.lines)
        if (lp.bloodBank)
            requestNums[lp.index] = bloodBankStation(c, *lp.bloodBank);
}

// Counts the slip back: every master line of every line, its bill line and
// its reader's line must stand under the number. Throws Incomplete naming
// the first line, in slip order, that misses one.
void verifyPlan(db::Connection& c, const PostingPlan& plan, const QString& idNum)
{
    const PostedItems posted = postedItems(c, idNum, plan.refNum);
    for (const LinePlan& lp : plan.lines) {
        for (const QString& m : lp.expectedMasters)
            if (!posted.master.contains(m.trimmed()))
                throw Incomplete{lp.name};
        for (const QString& b : lp.expectedBills)
            if (!posted.bill.contains(b.trimmed()))
                throw Incomplete{lp.name};
    }
}

} // namespace

QString barcodeText(db::Connection& c, const QString& sectionId, const QString& refNum, const QString& specimenId)
{
    return labelText(barcodePrefix(c, sectionId), refNum, specimenId);
}

QString saveErrorMessage() { return L("Error encountered while saving data!"); }
QString saveErrorTitle() { return L("Save Error"); }
QString notSavedMessage(const QString& examDescription)
{
    return L("Saving of Request: ") + examDescription + L(" is not successful. Please try again.");
}
QString examNotFoundMessage(const QString& code) { return L("Laboratory Exam does not exist!\n%1").arg(code.trimmed()); }
QString examNotFoundTitle() { return L("Invalid Exam"); }
QString noEntriesMessage() { return L("There are no entries to be charged."); }
QString noEntriesTitle() { return L("Incomplete entry"); }

ChargeSlipScheme chargeSlipSchemeFromSetup(db::Connection& c)
{
    const bool series = chargeSlipSetupOn(readChargeSlipSetup(c));
    return numberingScheme(charging::ChargingWindow::CounterInpatient, {series, !series && useInvoiceFormat(c)}).scheme;
}

bool useInvoiceFormat(db::Connection& c)
{
    const db::Recordset rs = c.query(L("Select COALESCE(UseBIRcsFormat,'0') as UseBIRcsFormat from Laboratory..tbLabSetUp"));
    return !rs.isEmpty() && isSetupFlagOn(rs.first().text(L("UseBIRcsFormat")));
}

QString GetDoctorRevenueID(db::Connection& c, const QString& doctorId)
{
    return readerRevenueIds(c, {doctorId}).value(doctorId.trimmed(), L("MD"));
}

PostingResult ChargeSlipPosting(db::Connection& c, const PostingHeader& header, const QList<PostingLine>& lines, const PostingOptions& options)
{
    // Everything that can refuse the slip without writing is asked before
    // the number is drawn: no entries, a bad value, an exam not in the
    // catalogue. The catalogue is read once for the whole slip.
    const QList<int> work = postedLineIndexes(lines);
    if (work.isEmpty())
        return refused(noEntriesMessage(), noEntriesTitle());
    PostingFacts facts;
    try {
        facts = loadPostingFacts(c, lines, options);
    } catch (const db::DbError& e) {
        PostingResult r = refused(saveErrorMessage(), saveErrorTitle());
        r.outcome = PostingResult::Failed;
        r.detail = e.description();
        return r;
    }
    // The first line, in slip order, with a bad value or an unknown exam.
    for (int i : work) {
        if (const auto bad = badInput(lines.at(i)))
            return refused(bad->message, bad->title);
        if (!facts.exam(lines.at(i).examCode)) {
            const Refusal r = examNotFound(lines.at(i).examCode);
            return refused(r.message, r.title);
        }
    }

    PostingResult result;
    for (const PostingLine& l : lines)
        result.stationRequestNums << l.stationRequestNum;
    PostingPlan plan;
    try {
        QString refNum = options.givenRefNum;
        if (refNum.isEmpty()) {
            const ChargeSlipScheme scheme = options.scheme ? *options.scheme : chargeSlipSchemeFromSetup(c);
            refNum = drawChargeSlipNumber(c, scheme, header.signedInEmployee, header.idNum, options.invoiceSeries);
        }
        result.refNum = refNum;
        const QDateTime when = c.serverNow();
        result.requestDate = when;
        plan = planPosting(header, lines, options, facts, refNum, when);
        if (!plan.refusal.isEmpty())
            throw Refusal{plan.refusal, plan.refusalTitle};
        db::Transaction tx(c);
        if (!plan.requestFormCleanup.isEmpty())
            c.call(L("Laboratory..Lab_CleanUp_tbLabRequestForm"), {plan.requestFormCleanup});
        applyRows(c, plan, result.stationRequestNums, options.cashCommunicationTaken);
        for (const LabelRow& l : plan.labels)
            databases::writeLabel(c, l);
        if (plan.verify)
            verifyPlan(c, plan, header.idNum);
        if (!plan.logLine.isEmpty())
            LogUserUpdate(c, plan.chargingEmployee, plan.logLine);
        tx.commit();
    } catch (const Refusal& r) {
        result.outcome = PostingResult::Refused;
        result.message = r.message;
        result.title = r.title;
        return result;
    } catch (const Incomplete& i) {
        result.outcome = PostingResult::Failed;
        result.message = saveErrorMessage();
        result.title = saveErrorTitle();
        result.detail = notSavedMessage(i.description);
        return result;
    } catch (const db::DbError& e) {
        result.outcome = PostingResult::Failed;
        result.message = saveErrorMessage();
        result.title = saveErrorTitle();
        if (options.descriptionInMessage)
            result.message += QLatin1Char(' ') + e.description();
        else
            result.detail = e.description();
        return result;
    }
    result.outcome = PostingResult::Posted;
    result.postedExams = plan.postedExams;
    result.lastSection = plan.lastSection;
    return result;
}

} // namespace lab::posting
