#include "charging/posting/chargeslipposting.h"
#include "catalogue/clsloadexam.h"
#include "charging/posting/postingcheck.h"
#include "charging/posting/stationclaim.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

namespace lab::posting {

namespace {

const QString kIncomplete = QStringLiteral("Incomplete entry");

QString barcodePrefix(db::Connection& c, const QString& section)
{
    const db::Recordset rs = c.call(QStringLiteral("LABORATORY..Lab_Barcode_GetPrefix"), {section});
    return rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("BarcodeID")).trimmed();
}

struct Slip {
    db::Connection& c;
    const PostingHeader& h;
    QString refNum;
    QDateTime when;

    void masterLine(const QString& code, Money amount, bool stat, qint64 quantity, const QString& remarks, const QString& specimen,
                    const QString& stationRequestNum, const QString& profileCode, const QString& readerId, Money fee)
    {
        c.call(QStringLiteral("laboratory..lab_appendlabmaster"),
               {h.hospNum.trimmed(), h.idNum.trimmed(), code.trimmed(), QVariant::fromValue(amount), h.userCode, h.patientType.trimmed(),
                h.room.trimmed(), h.doctorId, stat ? QStringLiteral("Y") : QStringLiteral("N"), refNum, quantity, when, remarks,
                h.transplant, h.dialysis, specimen, stationRequestNum, profileCode, readerId.trimmed(), QVariant::fromValue(fee),
                QString(), QString(), QString(), QString(), QString(), h.remarks});
    }
    void barcode(const QString& code, const QString& specimen, const QString& section)
    {
        const QString text = barcodePrefix(c, section) + refNum + specimen;
        c.call(QStringLiteral("LABORATORY..Lab_Barcode_SaveMaster"), {refNum, h.idNum.trimmed(), h.hospNum.trimmed(), text, code, specimen, section});
        c.call(QStringLiteral("LABORATORY..Lab_Barcode_Update"), {text, refNum, specimen, section});
    }
    void billLine(const QString& revenue, const QString& item, const QVariant& quantity, Money amount, const QString& doctor)
    {
        c.call(QStringLiteral("laboratory..lab_appendbillingcharge_new"),
               {h.hospNum.trimmed(), h.idNum.trimmed(), when, revenue, item.trimmed(), quantity, refNum, QVariant::fromValue(amount),
                h.chargingEmployee, h.room.trimmed(), h.patientType.trimmed(), doctor, QStringLiteral("False"), QString()});
    }
};

void refuse(const QString& message, const QString& title = kIncomplete) { throw PostingRefused(message, title); }

} // namespace

QString readerRevenueCode(db::Connection& c, const QString& readerId)
{
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT ChargeRevenueID FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"), {readerId.trimmed()});
    const QString revenue = rs.isEmpty() ? QString() : rs.first().text(QStringLiteral("ChargeRevenueID")).trimmed();
    return revenue.isEmpty() ? QStringLiteral("MD") : revenue;
}

PostingResult ChargeSlipPosting(const db::ConnectionPtr& connection, const PostingHeader& header, const QList<PostingLine>& lines,
                                const PostingOptions& options)
{
    db::Connection& c = *connection;
    // Everything that can be refused is refused before a number is drawn.
    QList<PostingLine> work;
    for (const PostingLine& l : lines)
        if (!l.delayed && !l.code.trimmed().isEmpty())
            work << l;
    if (work.isEmpty())
        refuse(QStringLiteral("There are no entries to be charged."));
    for (const PostingLine& l : work) {
        if (l.quantity <= 0)
            refuse(QStringLiteral("The quantity of %1 must be 1 or more.").arg(l.code.trimmed()));
        if (l.amount < Money() || l.fee < Money())
            refuse(QStringLiteral("The amount of %1 cannot be negative.").arg(l.code.trimmed()));
    }

    clsLoadExam exam(connection);
    clsLoadExam member(connection);
    for (const PostingLine& l : work) {
        exam.LoadExam(l.code.trimmed());
        if (!exam.Found())
            refuse(QStringLiteral("Laboratory Exam does not exist! (%1)").arg(l.code.trimmed()), QStringLiteral("Invalid Exam"));
    }

    PostingResult result;
    result.refNum = drawChargeSlipNumber(c, options.scheme, header.userCode, header.idNum.trimmed());
    result.requestDate = c.serverNow();
    Slip slip{c, header, result.refNum, result.requestDate};

    db::Transaction tx(c);
    QStringList verify, profiles, memberCodes;
    for (const PostingLine& l : work) {
        const QString code = l.code.trimmed();
        if (options.stationUpdate == PostingOptions::StationUpdate::Claim && !l.stationRequestNum.trimmed().isEmpty()) {
            const ClaimOutcome claim =
                claimStationLine(c, l.stationRequestNum.trimmed(), header.idNum.trimmed(), result.refNum, header.userCode, result.requestDate);
            if (claim == ClaimOutcome::Processed || claim == ClaimOutcome::Cancelled)
                refuse(claimMessage(claim), QString());
            if (claim == ClaimOutcome::NotFound)
                refuse(QStringLiteral("The station request %1 no longer exists.").arg(l.stationRequestNum.trimmed()), QString());
        }
        exam.LoadExam(code);
        if (!exam.Found())
            refuse(QStringLiteral("Laboratory Exam does not exist! (%1)").arg(code), QStringLiteral("Invalid Exam"));
        if (exam.Form().trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
            // A charging profile: one master line and barcode per member.
            const db::Recordset members = c.call(QStringLiteral("laboratory..lab_getprofile"), {code});
            for (const db::Row m : members) {
                const QString memberCode = m.text(QStringLiteral("ExamID")).trimmed();
                if (memberCode.isEmpty())
                    break;
                member.LoadExam(memberCode);
                if (!member.Found())
                    refuse(QStringLiteral("Laboratory Exam does not exist! (%1, of %2)").arg(memberCode, code), QStringLiteral("Invalid Exam"));
                const QString specimen =
                    m.integer(QStringLiteral("FixedSpecimen")) == 1 ? m.text(QStringLiteral("SpecimenID")) : l.specimenId;
                slip.masterLine(member.ExamID(), Money::fromText(member.ProfFeeE()), l.stat, 1, l.remarks, specimen, l.stationRequestNum.trimmed(),
                                code, l.readerId, l.fee);
                slip.barcode(member.ExamID(), specimen, member.SectionID());
                memberCodes << member.ExamID();
            }
            profiles << code;
        } else {
            slip.masterLine(code, l.amount, l.stat, l.quantity, l.remarks, l.specimenId, l.stationRequestNum.trimmed(), QString(), l.readerId,
                            l.fee);
            slip.barcode(code, l.specimenId, exam.SectionID());
            verify << code;
        }
        slip.billLine(QStringLiteral("LB"), code, l.quantity, l.amount, header.doctorId);
        if (!l.readerId.trimmed().isEmpty())
            slip.billLine(readerRevenueCode(c, l.readerId), l.readerId, QStringLiteral("1"), l.fee, l.readerId.trimmed());
        ++result.postedLines;
    }
    // Every line reached the master and the bill, or nothing stays.
    QStringList missing = incompleteLines(c, header.idNum.trimmed(), result.refNum, verify);
    // A profile is billed under its own code and performed under its members'.
    for (const QString& p : profiles)
        if (countPostedLine(c, header.idNum, result.refNum, p).billLines == 0)
            missing << p;
    for (const QString& m : memberCodes)
        if (countPostedLine(c, header.idNum, result.refNum, m).masterLines == 0)
            missing << m;
    if (!missing.isEmpty())
        refuse(QStringLiteral("Saving of Request: %1 is not successful. Please try again.").arg(missing.join(QStringLiteral(", "))),
               QStringLiteral("Save Error"));
    LogUserUpdate(c, header.chargingEmployee, options.logText + result.refNum);
    tx.commit();
    return result;
}

} // namespace lab::posting
