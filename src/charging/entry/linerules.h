#pragma once

// Rules of a typed cell of an exam line that every entry window with an
// exam table applies the same way: the quantity against the line's own
// maximum, and the specimens of the line's exam.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>

namespace lab::entry {

enum class QuantityFault {
    None,
    NotNumeric,    // becomes 1 without a message
    Invalid,       // decimals, zero, negative: "Invalid quantity value!"
    AboveMaximum,  // the three-line message
};
struct QuantityCheck {
    qint64 quantity = 1;
    QuantityFault fault = QuantityFault::None;
    bool corrected() const { return fault == QuantityFault::Invalid || fault == QuantityFault::AboveMaximum; }
};
// The Qty cell's check against the line's own maximum (0: none).
QuantityCheck checkQuantity(const QString& typed, qint64 maxQty);
QString invalidQuantityMessage();
QString aboveMaximumMessage();
QString aboveMaximumTitle();

// The specimens of an exam that match the typed text (Lab_Get_Specimen,
// columns Code and Specimen); without a match, all of the exam's specimens
// are offered; without any, the one row Code "0", Specimen "None". single:
// the first row is taken at once (one match, or none at all), else the rows
// are offered in the specimen list.
struct SpecimenChoice {
    db::Recordset rows;
    bool single = false;
};
SpecimenChoice examSpecimens(db::Connection& c, const QString& examCode, const QString& typed);

} // namespace lab::entry
