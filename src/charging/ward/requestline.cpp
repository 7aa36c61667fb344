/*
 * Builds a grid line from a priced exam and turns lists of lines into posting lines, print lines
 * and a total, leaving the posting conversion to the shared charging code.
 */
#include "charging/ward/requestline.h"

namespace lab::ward {

RequestLine addedLine(const pricing::AddedExam& priced, const QString& description)
{
    RequestLine l = charging::chargeLine(priced);
    l.exam = description;
    // The Type cell shows only what the pricing decided.
    l.type = priced.type;
    return l;
}

QString unitPriceText(Money m)
{
    // Only a lone zero before the point goes: "0.50" becomes ".50" and "-0.50" becomes "-.50",
    // while "10.50" matches neither prefix.
    QString t = m.toString();
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

QList<posting::PostingLine> toPostingLines(const QList<RequestLine>& lines) { return charging::postingLines(lines); }

QList<posting::PrintLine> toPrintLines(const QList<RequestLine>& lines)
{
    const QList<posting::PostingLine> posting = toPostingLines(lines);
    QList<posting::PrintLine> out;
    out.reserve(lines.size());
    // Lines are paired by index, so the posting list must keep the order of the input.
    for (int i = 0; i < posting.size(); ++i)
        out << posting::PrintLine{posting.at(i), lines.at(i).sectionId, lines.at(i).type.trimmed().toUpper()};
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
