#pragma once

// The money of a credit memo line, kept in one place for the window that
// shows it and the procedure that records it. The unit price is the charged
// amount over the charged quantity, to the cent; a credit is the quantity
// times that price, except that the credit that uses up what is left of the
// item gets exactly the amount left, so that crediting an item whole always
// gives back exactly what was charged (100.00 for 3: 2 give 66.66, the last
// one 33.34).

#include "platform/core/money.h"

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

} // namespace lab::databases
