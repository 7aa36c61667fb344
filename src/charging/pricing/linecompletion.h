#pragma once

// Completing a priced line in any charging window: the quantity typed on
// it, the specimen drawn for it and its reader's fee. Widget-free: the
// window shows the messages and the specimen list.

#include "platform/core/money.h"

#include <QList>
#include <QString>
#include <optional>

namespace lab::pricing {

// ---- quantity ----------------------------------------------------------

enum class QuantityProblem {
    None,
    Invalid,       // a number that is not a whole number above 0: "Invalid quantity value!"
    AboveMaximum,  // above the line's own maximum: the three-line message
    Unreadable,    // no number as it stands: refused in words, the line keeps its quantity
};

struct QuantityCheck {
    qint64 quantity = 1;  // the quantity the line takes (1 after Invalid or AboveMaximum)
    QuantityProblem problem = QuantityProblem::None;
    QString message;      // the words of a refusal ("" when the quantity passes)
    bool keepsQuantity() const { return problem == QuantityProblem::Unreadable; }
};

// How a window reads a quantity: by default a maximum of 0 takes no
// quantity at all (the exam's own settings).
struct QuantityRules {
    bool zeroMaximumIsNone = false;   // a maximum of 0 (none on file) puts no limit on the line
};

// What a typed quantity reads as it stands. Blanks around it are dropped;
// a comma only separates thousands ("1,000"); anything else (another
// character, a control character, "1,5", nothing at all) is no number.
struct TypedQuantity {
    enum Kind { Whole, Decimal, NotANumber } kind = NotANumber;
    qint64 value = 0;  // Whole: the number, 0 or negative included
    std::optional<Money> hundredths;  // Whole or Decimal: the number when it has at most two decimals and a money column holds it
};
TypedQuantity readQuantity(const QString& typed);
// The refusal of a text that is no quantity, quoting what was typed.
QString notAQuantityMessage(const QString& typed);

// A typed quantity against the line's maximum. Only a whole number above 0
// passes: a decimal, a number too long to read, 0 or a negative number is
// invalid and becomes 1; a quantity above the maximum, or above the largest
// whole number a line holds, is above the maximum and becomes 1. Text that
// is no number is refused in words and the line keeps its quantity.
QuantityCheck checkQuantity(const QString& typed, qint64 maxQuantity, QuantityRules rules = {});

QString invalidQuantityMessage();
QString aboveMaximumMessage();
QString aboveMaximumTitle();

// ---- specimen ----------------------------------------------------------

struct Specimen {
    QString code;
    QString name;
};

struct SpecimenChoice {
    enum Kind {
        Single,       // exactly one specimen matches the typed text: taken without a list
        List,         // the user picks from specimens (also a list of one)
        NoneAllowed,  // the exam has no specimen: "0" / "None"
    };
    Kind kind = NoneAllowed;
    QList<Specimen> specimens;
    // The specimen taken without a list: the one match, or "0" / "None".
    Specimen taken() const;
};

// The specimens of the exam that match the typed text (Lab_Get_Specimen);
// when none matches, every specimen of the exam. allOnly asks for every
// specimen at once. A specimen without a name reads "NONE".
// Database failures throw db::DbError.
SpecimenChoice chooseSpecimens(const QString& examCode, const QString& typed, bool allOnly = false);

// ---- reader's fee ------------------------------------------------------

// The reader's fee of quantity units of the exam for the patient key, when
// the exam carries one (WithPF); nothing otherwise.
std::optional<Money> readerFee(const QString& patientKey, const QString& examCode, qint64 quantity);

} // namespace lab::pricing
