#include "charging/posting/chargeslipposting.h"
#include "charging/posting/numberingscheme.h"
#include "catalogue/clsloadexam.h"
#include "charging/posting/chargeslipseries.h"
#include "charging/posting/postingcheck.h"
#include "databases/requestrules.h"
#include "charging/posting/stationclaim.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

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

// Whole digits of the quantity columns a line is written to (NUMERIC(12,2)).
constexpr int kQuantityDigits = 10;

// Checks a line's typed values before any number is drawn.
std::optional<Refusal> badInput(const PostingLine& l)
{
    const QString name = l.description.trimmed().isEmpty() ? l.examCode.trimmed() : l.description.trimmed();
    qint64 count = 0;
    switch (parseCount(l.quantity, kQuantityDigits, count)) {
    case CountText::Whole:
        break;
    case CountText::NotWhole:
        return Refusal{L("The quantity of %1 must be a whole number.").arg(name), L("Invalid Quantity")};
    case CountText::TooLarge:
        return Refusal{L("The quantity of %1 is too large: a line holds at most %2.").arg(name, QString(kQuantityDigits, QLatin1Char('9'))),
                       L("Invalid Quantity")};
    default:
        return Refusal{L("The quantity of %1 must be a number above zero.").arg(name), L("Invalid Quantity")};
    }
    if (l.amount < Money() || !l.amount.fitsColumn())
        return Refusal{L("The amount of %1 cannot be below zero.").arg(name), L("Invalid Amount")};
    if (l.readerFee < Money() || !l.readerFee.fitsColumn())
        return Refusal{L("The reader's fee of %1 cannot be below zero.").arg(name), L("Invalid Amount")};
    return std::nullopt;
}

Refusal examNotFound(const QString& code)
{
    return Refusal{L("Laboratory Exam does not exist!\n%1").arg(code.trimmed()), L("Invalid Exam")};
}

// A specimen's label from its section's prefix.
QString labelText(const QString& prefix, const QString& refNum, const QString& specimenId) { return prefix + refNum + specimenId; }

QString barcodePrefix(db::Connection& c, const QString& sectionId)
{
    const db::Recordset rs = c.call(L("Laboratory..Lab_Barcode_GetPrefix"), {sectionId});
    return rs.isEmpty() ? QString() : rs.first().text(L("BarcodeID"));
}

// The exam records a slip reads, each code once: the lines' exams in one
// read before the number is drawn, a profile's members in one read as it is
// expanded.
class ExamCache {
public:
    explicit ExamCache(db::Connection& c)
        : m_c(c)
    {
    }
    // Reads the records of the codes not read yet, a hundred at a time. A
    // code the read does not answer is left to load(), which asks for it
    // alone.
    void preload(const QStringList& codes)
    {
        QStringList wanted;
        for (const QString& code : codes) {
            const QString key = code.trimmed();
            if (!key.isEmpty() && m_exams.find(key) == m_exams.end() && !wanted.contains(key))
                wanted << key;
        }
        for (qsizetype i = 0; i < wanted.size(); i += 100) {
            const QHash<QString, clsLoadExam> read = clsLoadExam::LoadExams(m_c.shared_from_this(), wanted.mid(i, 100));
            for (auto it = read.cbegin(); it != read.cend(); ++it)
                m_exams.emplace(it.key(), it.value());
        }
    }
    const clsLoadExam& load(const QString& code)
    {
        const QString key = code.trimmed();
        auto it = m_exams.find(key);
        if (it == m_exams.end()) {
            clsLoadExam exam(m_c.shared_from_this());
            exam.LoadExam(key);
            it = m_exams.emplace(key, exam).first;
        }
        return it->second;
    }

private:
    db::Connection& m_c;
    std::map<QString, clsLoadExam> m_exams;  // a record stays where it is while others are added
};

// Posts the lines of one slip. Within the slip it asks the catalogue once
// per exam, section prefix and reader, and brings each tube's label up to
// its lines once, after the last line: a posting of many lines on a server
// of its own pays a round trip for every statement.
struct Poster {
    Poster(db::Connection& connection, const PostingHeader& header, const PostingOptions& options, ExamCache& catalogue)
        : c(connection)
        , h(header)
        , o(options)
        , exams(catalogue)
    {
    }
    db::Connection& c;
    const PostingHeader& h;
    const PostingOptions& o;
    ExamCache& exams;
    QString refNum;
    QDateTime when;
    QString charging;
    QStringList posted;
    QString lastSection;
    QHash<QString, QString> prefixes;   // by section
    QHash<QString, QString> revenues;   // by reader
    struct Label {
        QString text, specimen, section;
    };
    QList<Label> labels;                // each tube once, in the order first written
    QSet<QString> labelled;

    QString stat(const PostingLine& l) const { return l.stat ? L("Y") : L("N"); }

    // The 26 values of lab_appendlabmaster, by position.
    void masterLine(const PostingLine& l, const QString& code, const Money& amount, const QString& quantity, const QString& specimen,
                    const QString& profileCode)
    {
        const bool remarks = o.masterLineRemarks || (!profileCode.isEmpty() && o.memberLineRemarks);
        QVariantList values{h.hospNum.trimmed(), h.idNum.trimmed(), code, QVariant::fromValue(amount), h.signedInEmployee.trimmed(),
                h.patientType.trimmed(), h.room.trimmed(), h.doctorId.trimmed(), stat(l), refNum, quantity, when,
                remarks ? l.remarks : QString(), QString::number(h.transplant), QString::number(h.dialysis), specimen,
                o.masterStationRequest ? l.stationRequestNum.trimmed() : QString(), profileCode, l.readerId.trimmed(),
                QVariant::fromValue(l.readerFee), o.masterDoctorName ? h.doctorName : QString(), QString(), QString(), o.masterValue24,
                o.masterValue25, h.generalRemarks};
        values = values.mid(0, o.masterValueCount);
        c.call(L("laboratory..lab_appendlabmaster"), values);
        posted << code.trimmed();
    }

    void barcode(const QString& code, const QString& specimen, const QString& section)
    {
        if (!o.barcodes)
            return;
        auto prefix = prefixes.find(section);
        if (prefix == prefixes.end())
            prefix = prefixes.insert(section, barcodePrefix(c, section));
        const QString text = labelText(*prefix, refNum, specimen);
        c.call(L("LABORATORY..Lab_Barcode_SaveMaster"), {refNum, h.idNum.trimmed(), h.hospNum.trimmed(), text, code, specimen, section});
        if (!labelled.contains(text)) {
            labelled.insert(text);
            labels << Label{text, specimen, section};
        }
    }

    // The label of every tube the slip wrote, counting all its lines.
    void updateLabels()
    {
        for (const Label& l : labels)
            c.call(L("LABORATORY..Lab_Barcode_Update"), {l.text, refNum, l.specimen, l.section});
    }

    QString readerRevenue(const QString& reader)
    {
        auto it = revenues.find(reader);
        if (it == revenues.end())
            it = revenues.insert(reader, GetDoctorRevenueID(c, reader));
        return *it;
    }

    // Member lines of a charging profile: one master line and barcode per
    // member, the profile named in value 18, priced, counted and given their
    // specimen as the options say. Answers the member codes; `section` is
    // left at the last member's section.
    QStringList profile(const PostingLine& l, const QString& lineQuantity, QString& section)
    {
        QStringList members;
        const db::Recordset rs = c.call(L("laboratory..lab_getprofile"), {l.examCode.trimmed()});
        QStringList codes;
        for (const db::Row r : rs) {
            const QString code = r.text(L("ExamID")).trimmed();
            if (code.isEmpty())
                break;
            codes << code;
        }
        exams.preload(codes);
        for (const db::Row r : rs) {
            const QString code = r.text(L("ExamID")).trimmed();
            if (code.isEmpty())
                break;
            const clsLoadExam& member = exams.load(code);
            if (!member.Found())
                throw examNotFound(code);
            const bool ownSpecimen = o.memberSpecimen == MemberSpecimen::Member || r.integer(L("FixedSpecimen")) == 1;
            const QString specimen = ownSpecimen ? r.text(L("SpecimenID")).trimmed() : l.specimenId.trimmed();
            Money amount;
            if (o.memberAmount == MemberAmount::RateE) {
                amount = member.RateE();
            } else {
                bool ok = false;
                const Money fee = Money::fromText(member.ProfFeeE(), &ok);
                amount = ok ? fee : Money();
            }
            masterLine(l, member.ExamID(), amount, o.memberQuantity == MemberQuantity::One ? L("1") : lineQuantity, specimen, l.examCode);
            barcode(member.ExamID(), specimen, member.SectionID());
            section = member.SectionID();
            members << member.ExamID().trimmed();
        }
        return members;
    }

    void billLine(const QString& revenue, const QString& item, const QString& quantity, const Money& amount, const QString& doctor)
    {
        c.call(o.billProcedure, {h.hospNum.trimmed(), h.idNum.trimmed(), when, revenue, item, quantity, refNum, QVariant::fromValue(amount),
                                 charging, h.room.trimmed(), h.patientType.trimmed(), doctor, o.billValue13, h.studyAccount.trimmed()});
    }

    void logbook(const PostingLine& l, const QString& quantity)
    {
        const bool count = o.logbookCountOnly;
        c.call(L("laboratory..lab_appendnurselogbook"),
               {h.hospNum.trimmed(), h.idNum.trimmed(), l.examCode.trimmed(), QVariant::fromValue(count ? Money() : l.amount),
                count ? L("1") : quantity, when, count ? QString() : L("LB"), h.signedInEmployee.trimmed(), refNum,
                count ? QString() : l.description, h.patientType.trimmed(), stat(l), l.specimenId.trimmed(),
                QString::number(h.transplant), QString::number(h.dialysis)});
    }

    // The counter's request-form row: the type as stored there ("Y"/"N").
    void requestFormRow(const PostingLine& l, const QString& section)
    {
        c.call(L("Laboratory..Lab_SaveRequestForm"),
               {L("LB"), l.examCode.trimmed(), l.specimenId.trimmed(), h.signedInEmployee.trimmed(), section, QString(), stat(l),
                h.requestFormAccount, QString(), QString(), QString(), h.signedInEmployee.trimmed(), refNum});
    }

    // The blood bank's station update: the line taken with its issued
    // quantity, then the request number the station gives the charged exam.
    QString bloodBankStation(const PostingLine& l, const QString& quantity)
    {
        try {
            c.call(L("laboratory..Lab_UpdateNurse_BloodBank"),
                   {h.signedInEmployee.trimmed(), l.stationRequestNum.trimmed(), l.requestedQuantity.trimmed(), quantity, refNum});
        } catch (const db::DbError& e) {
            if (e.description() == claimMessage(ClaimOutcome::Processed) || e.description() == claimMessage(ClaimOutcome::Cancelled))
                throw Refusal{e.description(), QString()};
            throw;
        }
        const db::Recordset rs = c.call(L("Laboratory..Lab_GetNewNurseRequestNum"), {refNum, l.examCode.trimmed()});
        return rs.isEmpty() ? QString() : rs.first().text(L("NurseRequestNum"));
    }

    // Posts one line; answers its station request number afterwards.
    QString line(const PostingLine& l, const clsLoadExam& exam)
    {
        const bool stationLine = !l.stationRequestNum.trimmed().isEmpty();
        if (stationLine && o.station == StationUpdate::WardClaim) {
            const ClaimOutcome claim = claimStationLine(c, l.stationRequestNum, h.idNum, refNum, h.signedInEmployee, when);
            if (claim == ClaimOutcome::NotFound)
                throw Refusal{L("The request %1 (%2) no longer exists at the station.").arg(l.stationRequestNum.trimmed(), l.examCode.trimmed()),
                              saveErrorTitle()};
            if (claim != ClaimOutcome::Claimed)
                throw Refusal{claimMessage(claim), QString()};
        }
        // Bound as the whole number it is: never through a double, which
        // keeps six significant digits in its text.
        qint64 count = 0;
        parseCount(l.quantity, kQuantityDigits, count);
        const QString quantity = QString::number(count);
        const bool isProfile = exam.Form().trimmed().compare(L("C"), Qt::CaseInsensitive) == 0;
        QStringList masters;
        QString section = exam.SectionID();
        if (isProfile) {
            masters = profile(l, quantity, section);
        } else {
            masterLine(l, l.examCode.trimmed(), l.amount, quantity, l.specimenId.trimmed(), QString());
            barcode(l.examCode.trimmed(), l.specimenId.trimmed(), exam.SectionID());
            masters << l.examCode.trimmed();
        }
        lastSection = section;
        const bool noCashLink = o.cashLinkRefNum.trimmed().isEmpty();
        if (o.logbook == NurseLogbook::EveryLine || (o.logbook == NurseLogbook::AddedLines && !stationLine && noCashLink)
            || (o.logbook == NurseLogbook::SingleExams && !isProfile && noCashLink))
            logbook(l, quantity);
        if (o.requestFormRows && (!isProfile || o.requestFormProfiles))
            requestFormRow(l, section);
        const QString reader = l.readerId.trimmed();
        if (!o.cashCommunicationOr.trimmed().isEmpty())
            c.call(L("Lab_UpdateCashCommunicationFile"), {o.cashCommunicationOr.trimmed()});
        if (!o.cashLinkRefNum.trimmed().isEmpty()) {
            c.call(L("laboratory..lab_updatecashcommunication"), {l.examCode.trimmed(), o.cashLinkRefNum.trimmed()});
        } else if (o.bills) {
            billLine(L("LB"), l.examCode.trimmed(), quantity, l.amount, h.doctorId.trimmed());
            if (!reader.isEmpty() && (o.readerLine == ReaderLine::WhenReader || l.readerFee > Money()))
                billLine(o.readerRevenue == ReaderRevenue::AlwaysMD ? L("MD") : readerRevenue(reader), reader, L("1"), l.readerFee,
                         o.readerLineDoctor == ReaderLineDoctor::Reader ? reader : h.doctorId.trimmed());
        }
        QString requestNum = l.stationRequestNum;
        if (stationLine && o.station == StationUpdate::BloodBank)
            requestNum = bloodBankStation(l, quantity);
        if (o.verify)
            verify(l, masters, reader);
        return requestNum;
    }

    // Every master line of the line, its bill line and its reader's line
    // must stand under the number; a cash-link line was checked by its
    // update, which refuses when it takes up nothing. Noted per line and
    // counted once for the whole slip before the commit (verifyAll).
    struct Expected {
        QString name;
        QStringList masters, bills;
    };
    QList<Expected> expected;

    void verify(const PostingLine& l, const QStringList& masters, const QString& reader)
    {
        Expected e{l.description.isEmpty() ? l.examCode : l.description, masters, {}};
        if (o.cashLinkRefNum.trimmed().isEmpty() && o.bills) {
            e.bills << l.examCode.trimmed();
            if (!reader.isEmpty())
                e.bills << reader;
        }
        expected << e;
    }

    // Throws Incomplete naming the first line, in slip order, that misses a
    // master or bill line.
    void verifyAll()
    {
        const auto itemsOf = [&](const QString& table) {
            QSet<QString> items;
            for (const db::Row r : c.query(QStringLiteral("SELECT ItemID FROM %1 WHERE IdNum = ? AND RefNum = ? GROUP BY ItemID").arg(table),
                                           {h.idNum.trimmed(), refNum.trimmed()}))
                items.insert(r.text(L("ItemID")).trimmed());
            return items;
        };
        const QSet<QString> masterItems = itemsOf(L("LABORATORY..tbLabMaster"));
        const QSet<QString> billItems = itemsOf(databases::billTableFor(h.idNum));
        for (const Expected& e : expected) {
            for (const QString& m : e.masters)
                if (!masterItems.contains(m.trimmed()))
                    throw Incomplete{e.name};
            for (const QString& b : e.bills)
                if (!billItems.contains(b.trimmed()))
                    throw Incomplete{e.name};
        }
    }
};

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
    const db::Recordset rs = c.query(L("SELECT DoctorID, COALESCE(ChargeRevenueID, '') AS RevenueID FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"),
                                     {doctorId.trimmed()});
    const QString revenue = rs.isEmpty() ? QString() : rs.first().text(L("RevenueID")).trimmed();
    return revenue.isEmpty() ? L("MD") : revenue;
}

PostingResult ChargeSlipPosting(db::Connection& c, const PostingHeader& header, const QList<PostingLine>& lines, const PostingOptions& options)
{
    // Everything that can refuse the slip without writing is asked before
    // the number is drawn: no entries, a bad value, an exam not in the
    // catalogue.
    QList<PostingLine> work;
    QList<int> workIndex;  // each work line's place among the lines given
    for (int i = 0; i < lines.size(); ++i)
        if (!lines.at(i).delayed && !lines.at(i).examCode.trimmed().isEmpty()) {
            work << lines.at(i);
            workIndex << i;
        }
    if (work.isEmpty())
        return refused(noEntriesMessage(), noEntriesTitle());
    ExamCache catalogue(c);
    std::vector<clsLoadExam> exams;
    try {
        // One read for every line's exam; a slip refused for a typed value
        // reads as before, line by line up to the refused one.
        QStringList codes;
        for (const PostingLine& l : work)
            codes << l.examCode;
        if (std::none_of(work.cbegin(), work.cend(), [](const PostingLine& l) { return badInput(l).has_value(); }))
            catalogue.preload(codes);
        for (const PostingLine& l : work) {
            if (const auto bad = badInput(l))
                return refused(bad->message, bad->title);
            const clsLoadExam& exam = catalogue.load(l.examCode);
            if (!exam.Found()) {
                const Refusal r = examNotFound(l.examCode);
                return refused(r.message, r.title);
            }
            exams.push_back(exam);
        }
    } catch (const db::DbError& e) {
        PostingResult r = refused(saveErrorMessage(), saveErrorTitle());
        r.outcome = PostingResult::Failed;
        r.detail = e.description();
        return r;
    }

    PostingResult result;
    Poster p(c, header, options, catalogue);
    p.charging = header.chargingEmployee.trimmed().isEmpty() ? header.signedInEmployee.trimmed() : header.chargingEmployee.trimmed();
    try {
        if (options.givenRefNum.isEmpty()) {
            const ChargeSlipScheme scheme = options.scheme ? *options.scheme : chargeSlipSchemeFromSetup(c);
            p.refNum = drawChargeSlipNumber(c, scheme, header.signedInEmployee, header.idNum, options.invoiceSeries);
        } else {
            p.refNum = options.givenRefNum;
        }
        result.refNum = p.refNum;
        p.when = c.serverNow();
        result.requestDate = p.when;
        db::Transaction tx(c);
        for (const PostingLine& l : lines)
            result.stationRequestNums << l.stationRequestNum;
        if (options.requestFormRows)
            c.call(L("Laboratory..Lab_CleanUp_tbLabRequestForm"), {header.signedInEmployee.trimmed()});
        for (int i = 0; i < work.size(); ++i)
            result.stationRequestNums[workIndex.at(i)] = p.line(work[i], exams[size_t(i)]);
        p.updateLabels();
        if (options.verify)
            p.verifyAll();
        if (!options.logText.isEmpty())
            LogUserUpdate(c, p.charging, options.logText + p.refNum);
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
    result.postedExams = p.posted;
    result.lastSection = p.lastSection;
    return result;
}

} // namespace lab::posting
