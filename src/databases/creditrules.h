#pragma once

// The money of a credit memo line, kept in one place for the window that
// shows it and the procedure that records it. The unit price is the charged
// amount over the charged quantity, to the cent; a credit is the quantity
// times that price, except that the credit that uses up what is left of the
// item gets exactly the amount left, so that crediting an item whole always
// gives back exactly what was charged (100.00 for 3: 2 give 66.66, the last
// one 33.34).

#include "platform/core/money.h"

#include <QList>
#include <algorithm>

namespace lab::databases {

inline Money creditPrice(const Money& chargedAmount, qint64 chargedQuantity)
{
    if (chargedQuantity <= 0)
        return Money();
    const qint64 cents = chargedAmount.cents();
    // Rounded half away from zero to the cent.
    const qint64 whole = (2 * (cents < 0 ? -cents : cents) + chargedQuantity) / (2 * chargedQuantity);
    return Money::fromCents(cents < 0 ? -whole : whole);
}

// Whether a quantity may be credited: whole, at least 1 and not above what
// earlier memos left of the charged quantity.
inline bool creditQuantityValid(qint64 chargedQuantity, qint64 creditedQuantity, qint64 quantity)
{
    return quantity >= 1 && quantity <= chargedQuantity - creditedQuantity;
}

inline Money creditAmount(const Money& chargedAmount, qint64 chargedQuantity, const Money& creditedAmount, qint64 creditedQuantity,
                          qint64 quantity)
{
    if (quantity == chargedQuantity - creditedQuantity)
        return Money::fromCents(chargedAmount.cents() - creditedAmount.cents());
    return Money::fromCents(creditPrice(chargedAmount, chargedQuantity).cents() * quantity);
}

// One charged line of an item as a memo sees it: what was charged on it and
// what is still open of it (less every reversal naming it).
struct CreditableLine {
    qint64 quantity = 0;
    Money amount;
    qint64 openQuantity = 0;
    Money openAmount;
};

struct CreditPart {
    qsizetype line = 0;   // its index in the lines given
    qint64 quantity = 0;
    Money amount;
};

// A memo of quantity units of an item whose lines differ (an exam charged
// twice at two prices, a reader's fee on two exams): the units are taken from
// the lines in the order billed, each line's part at its own price and the
// part that uses a line up at exactly what is left of it. One part per line
// (nothing from a line with nothing open); empty when the lines do not hold
// that many units.
inline QList<CreditPart> spreadCredit(const QList<CreditableLine>& lines, qint64 quantity)
{
    QList<CreditPart> out;
    qint64 left = quantity;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CreditableLine& l = lines.at(i);
        if (left <= 0)
            break;
        if (l.openQuantity <= 0 || l.openAmount < Money())
            continue;
        const qint64 q = std::min(l.openQuantity, left);
        Money part = creditAmount(l.amount, l.quantity, l.amount - l.openAmount, l.quantity - l.openQuantity, q);
        if (part > l.openAmount)
            part = l.openAmount;
        out << CreditPart{i, q, part};
        left -= q;
    }
    if (left > 0 || quantity <= 0)
        return {};
    return out;
}

inline Money spreadCreditAmount(const QList<CreditableLine>& lines, qint64 quantity)
{
    Money total;
    for (const CreditPart& p : spreadCredit(lines, quantity))
        total += p.amount;
    return total;
}

} // namespace lab::databases
