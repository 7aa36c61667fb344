#include "charging/ward/requestline.h"

namespace lab::ward {

RequestLine addedLine(const pricing::AddedExam& priced, const QString& description)
{
    RequestLine l;
    l.code = priced.code;
    l.description = description;
    l.section = priced.section;
    l.quantity = 1;
    l.type = priced.type;
    l.itemPrice = priced.itemPrice;
    l.price = priced.price;
    l.surcharged = priced.priceSurcharged;
    l.surchargeApplied = priced.surchargeApplied;
    l.settings = priced.settings;
    return l;
}

QString unitPriceText(Money m)
{
    QString t = m.toString();
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

QList<markups::MarkupLine> toMarkupLines(const QList<RequestLine>& lines)
{
    QList<markups::MarkupLine> out;
    out.reserve(lines.size());
    for (const RequestLine& l : lines)
        out << markups::markupLineOf(l, l.surcharged, l.amount);
    return out;
}

void takeAmounts(QList<RequestLine>& lines, const QList<markups::MarkupLine>& computed)
{
    for (int i = 0; i < lines.size() && i < computed.size(); ++i)
        lines[i].amount = computed.at(i).amount;
}

QList<posting::PostingLine> toPostingLines(const QList<RequestLine>& lines)
{
    QList<posting::PostingLine> out;
    out.reserve(lines.size());
    for (const RequestLine& l : lines) {
        posting::PostingLine p;
        p.examCode = l.code;
        p.description = l.description;
        p.stat = l.type == QLatin1String("STAT");
        p.specimenId = l.specimenId;
        p.quantity = QString::number(l.quantity);
        p.amount = l.amount;
        p.remarks = l.remarks;
        p.readerId = l.readerId;
        p.readerFee = l.fee;
        p.stationRequestNum = l.stationRequestNum;
        p.delayed = l.delayed;
        out << p;
    }
    return out;
}

QList<posting::PrintLine> toPrintLines(const QList<RequestLine>& lines)
{
    const QList<posting::PostingLine> posting = toPostingLines(lines);
    QList<posting::PrintLine> out;
    out.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i)
        out << posting::PrintLine{posting.at(i), lines.at(i).section, lines.at(i).type.trimmed().toUpper()};
    return out;
}

Money sumOfAmounts(const QList<RequestLine>& lines)
{
    Money total;
    for (const RequestLine& l : lines)
        total += l.amount;
    return total;
}

} // namespace lab::ward
