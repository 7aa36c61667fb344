#pragma once

// One line of the ward request window: a station request line as loaded and
// priced, or an exam the user added. The window shows it in its grid; the
// markup engine, the posting and the printing read it from here, never from
// the formatted cells.

#include "charging/markups/markupengine.h"
#include "charging/pricing/exampricing.h"
#include "charging/posting/chargeslipposting.h"
#include "charging/posting/wardposting.h"
#include "platform/core/money.h"

#include <QList>
#include <QString>

namespace lab::ward {

struct RequestLine {
    QString code;             // exam code (ItemID)
    QString description;
    QString type;             // "ROUTINE", "STAT", "IN AM PICK UP"
    QString specimenId;
    QString specimen;
    qint64 quantity = 1;
    Money itemPrice;          // unit price before the rules
    Money price;              // unit price charged
    Money amount;             // quantity × price plus the markups
    QString remarks;
    QString reader;           // reader's name
    QString readerId;         // reader's doctor code
    Money fee;                // reader's professional fee
    QString section;          // laboratory section
    QString stationRequestNum;
    bool delayed = false;     // ">>>": left for a later charge slip
    bool surcharged = false;  // the line's own price carries the exam's surcharge
    bool examFound = true;    // the exam is in the catalogue; Charge & Print refuses a line whose exam is not
    // What the line takes from its own exam (which cells may be edited, its
    // maximum quantity, its pathologist choice) and its own surcharge outcome.
    pricing::LineSettings settings;
    bool surchargeApplied = false;

    Money baseAmount() const { return price.times(QString::number(quantity)); }
};

// A line for an exam the user added, priced by the exam pricing: quantity
// 1, its exam's name, section, prices, surcharge outcome and settings.
RequestLine addedLine(const pricing::AddedExam& priced, const QString& description);

// "#####.00": two decimals, no grouping, no digit before the point below 1.
QString unitPriceText(Money m);

// The lines as the markup engine takes them, in the same order.
QList<markups::MarkupLine> toMarkupLines(const QList<RequestLine>& lines);
// Takes the engine's amounts back into the lines.
void takeAmounts(QList<RequestLine>& lines, const QList<markups::MarkupLine>& computed);
// The lines as the charge posting takes them, in the same order.
QList<posting::PostingLine> toPostingLines(const QList<RequestLine>& lines);
// The lines as the print-outs take them: each with its section and the
// grid's type text.
QList<posting::PrintLine> toPrintLines(const QList<RequestLine>& lines);
// The sum of the lines' amounts.
Money sumOfAmounts(const QList<RequestLine>& lines);

} // namespace lab::ward
