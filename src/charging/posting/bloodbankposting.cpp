#include "charging/posting/bloodbankposting.h"
#include "catalogue/clsloadexam.h"
#include "charging/posting/wardposting.h"
#include "charging/posting/workslip.h"
#include "platform/db/transaction.h"

namespace lab::posting {

void prepareBloodBankLines(db::Connection& c, QList<PostingLine>& lines, const QString& roomClass)
{
    clsLoadExam exam(c.shared_from_this());
    for (PostingLine& l : lines) {
        if (l.delayed || l.examCode.trimmed().isEmpty())
            continue;
        exam.LoadExam(l.examCode.trimmed());
        if (!exam.Found())
            continue;
        l.readerId = exam.ProfID1().trimmed();
        l.readerFee = roomClassFee(exam, roomClass).value_or(Money());
    }
}

PostingOptions bloodBankPostingOptions()
{
    PostingOptions o;
    o.logText.clear();
    o.station = StationUpdate::BloodBank;
    o.readerRevenue = ReaderRevenue::AlwaysMD;
    o.readerLine = ReaderLine::FeeAboveZero;
    o.billProcedure = QStringLiteral("laboratory..Lab_AppendBillingCharge_Newer");
    o.barcodes = false;
    o.masterValueCount = 21;
    o.verify = false;
    o.scheme = ChargeSlipScheme::PlainCounter;
    return o;
}

QString FillBloodBankPrintTables(db::Connection& c, const QString& employeeCode, const QString& requestingNurse,
                                 const QList<BloodBankPrintLine>& lines)
{
    QList<WorkSlipLine> slip;
    QString section;
    db::Transaction tx(c);
    c.call(QStringLiteral("Laboratory..Lab_CleanUp_tbLabRequestForm"), {employeeCode});
    for (const BloodBankPrintLine& p : lines) {
        const PostingLine& l = p.line;
        if (l.delayed || l.examCode.trimmed().isEmpty())
            continue;
        slip << WorkSlipLine{l.examCode.trimmed(), l.description, l.quantity.trimmed(), l.amount, l.remarks};
        c.call(QStringLiteral("Laboratory..Lab_SaveRequestForm_Communication_New"),
               {QStringLiteral("LB"), l.examCode.trimmed(), l.specimenId, employeeCode, p.sectionId, requestingNurse, p.typeText, QString(),
                l.stationRequestNum, l.remarks, l.stationRequestNum.trimmed()});
        section = p.sectionId;
    }
    writeChargeSlipWorkRows(c, employeeCode, slip);
    tx.commit();
    return section;
}

} // namespace lab::posting
