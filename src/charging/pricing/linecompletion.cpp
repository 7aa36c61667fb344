/*
 * Turns the text typed on a charge line into values and verdicts that a window can show. A
 * quantity passes two stages: readQuantity classifies the text, then checkQuantity holds the
 * number against the limit and picks the refusal. Specimens and fees are looked up over the
 * session's connection, while the quantity functions need no database. Nothing is kept between
 * calls.
 */
#include "charging/pricing/linecompletion.h"
#include "catalogue/clsloadexam.h"
#include "charging/pricing/exampricing.h"
#include "session/modmain.h"

#include <QRegularExpression>
#include <limits>

namespace lab::pricing {

TypedQuantity readQuantity(const QString& typed)
{
    // Only plain blanks are dropped: a tab or another control character
    // makes the text no number, as it would in any other field.
    static const QRegularExpression shape(QStringLiteral(R"(^ *([+-]?)([0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)?(\.[0-9]*)? *$)"));
    TypedQuantity r;
    const QRegularExpressionMatch m = shape.match(typed);
    // Every part of the pattern is optional, so blanks alone, "+" or "." match too; this test asks
    // for at least one digit. ".5" passes because its third group holds two characters.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).size() < 2))
        return r;
    const QString digits = m.captured(1) + m.captured(2).remove(QLatin1Char(','));
    Money h;
    // The third group includes the point, so a size of 3 means two decimals: "1.25" can become
    // Money, "1.255" leaves hundredths empty.
    if (m.captured(3).size() <= 3 && Money::fromInput(digits + m.captured(3), QString(), h))
        r.hundredths = h;
    bool whole = false;
    // The point decides, not the decimals after it: "1,000" gives Whole 1000, while "5." and "5.0"
    // give Decimal with value 0.
    r.value = m.captured(3).isEmpty() ? digits.toLongLong(&whole) : 0;
    // A number too long for a whole number is still a number, never a quantity.
    r.kind = whole ? TypedQuantity::Whole : TypedQuantity::Decimal;
    return r;
}

QString notAQuantityMessage(const QString& typed)
{
    // What was typed, as typed: a control character shows as a mark.
    QString shown = typed.trimmed();
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    return QStringLiteral("'%1' is not a quantity: type a whole number").arg(shown);
}

QuantityCheck checkQuantity(const QString& typed, qint64 maxQuantity, QuantityRules rules)
{
    QuantityCheck r;
    const TypedQuantity t = readQuantity(typed);
    if (t.kind == TypedQuantity::NotANumber) {
        r.problem = QuantityProblem::Unreadable;
        r.message = notAQuantityMessage(typed);
        return r;
    }
    if (t.kind == TypedQuantity::Decimal || t.value <= 0) {
        r.problem = QuantityProblem::Invalid;
        r.message = invalidQuantityMessage();
        return r;
    }
    // By default a maximum of 0 still limits, so even 1 is above it; with zeroMaximumIsNone only
    // the int limit of 2147483647 remains.
    const bool limited = maxQuantity > 0 || !rules.zeroMaximumIsNone;
    if ((limited && t.value > maxQuantity) || t.value > std::numeric_limits<int>::max()) {
        r.problem = QuantityProblem::AboveMaximum;
        r.message = aboveMaximumMessage();
        return r;
    }
    r.quantity = t.value;
    return r;
}

QString invalidQuantityMessage() { return QStringLiteral("Invalid quantity value!"); }

QString aboveMaximumMessage()
{
    return QStringLiteral("Quantity entered exceeded maximum value!\r\nQuantity will be changed to 1.\r\nPlease double check quantity entry.");
}

QString aboveMaximumTitle() { return QStringLiteral("Invalid Quantity Entry"); }

namespace {

QList<Specimen> specimensOf(const QString& examCode, const QString& typed)
{
    const db::Recordset rs = moduleConnection().call(QStringLiteral("Lab_Get_Specimen"), {examCode, typed});
    QList<Specimen> out;
    for (const db::Row r : rs)
        out << Specimen{r.text(QStringLiteral("Code")), r.isNull(QStringLiteral("Specimen")) ? QStringLiteral("NONE") : r.text(QStringLiteral("Specimen"))};
    return out;
}

} // namespace

Specimen SpecimenChoice::taken() const
{
    // A List also answers "0" / "None", so look at kind before using this as the chosen specimen.
    return kind == Single && !specimens.isEmpty() ? specimens.first() : Specimen{QStringLiteral("0"), QStringLiteral("None")};
}

SpecimenChoice chooseSpecimens(const QString& examCode, const QString& typed, bool allOnly)
{
    SpecimenChoice c;
    if (!allOnly) {
        c.specimens = specimensOf(examCode, typed);
        if (c.specimens.size() == 1) {
            c.kind = SpecimenChoice::Single;
            return c;
        }
        if (!c.specimens.isEmpty()) {
            c.kind = SpecimenChoice::List;
            return c;
        }
    }
    // A lone specimen found here stays a List: no typed text matched it, so it is not taken
    // unasked.
    c.specimens = specimensOf(examCode, QString());
    c.kind = c.specimens.isEmpty() ? SpecimenChoice::NoneAllowed : SpecimenChoice::List;
    return c;
}

std::optional<Money> readerFee(const QString& patientKey, const QString& examCode, qint64 quantity)
{
    clsLoadExam exam(modMain().Connection);
    exam.LoadExam(examCode);
    // An empty result means that no fee applies, which is not the same as a fee of zero.
    if (!exam.Found() || !exam.WithPF())
        return std::nullopt;
    return profFeeForKey(patientKey, examCode) * quantity;
}

} // namespace lab::pricing
