#pragma once

// One line of the ward request window: a station request line as loaded and
// priced, or an exam the user added. The window shows it in its grid; the
// markup engine, the posting and the printing read it from here, never from
// the formatted cells.

#include "charging/common/chargeentry.h"
#include "charging/markups/markupengine.h"
#include "charging/pricing/exampricing.h"
#include "charging/posting/chargeslipposting.h"
#include "charging/posting/wardposting.h"
#include "platform/core/money.h"

#include <QList>
#include <QString>

namespace lab::ward {

// The one charge-entry line.
using RequestLine = charging::ChargeLine;

// A line for an exam the user added, priced by the exam pricing: quantity
// 1, its exam's name, section, prices, surcharge outcome and settings.
RequestLine addedLine(const pricing::AddedExam& priced, const QString& description);

// "#####.00": two decimals, no grouping, no digit before the point below 1.
QString unitPriceText(Money m);

// The lines as the charge posting takes them, in the same order.
QList<posting::PostingLine> toPostingLines(const QList<RequestLine>& lines);
// The lines as the print-outs take them: each with its section and the
// grid's type text.
QList<posting::PrintLine> toPrintLines(const QList<RequestLine>& lines);
// The sum of the lines' amounts.
Money sumOfAmounts(const QList<RequestLine>& lines);

} // namespace lab::ward
