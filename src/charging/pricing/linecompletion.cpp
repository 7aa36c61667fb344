#include "charging/pricing/linecompletion.h"
#include "catalogue/clsloadexam.h"
#include "charging/pricing/exampricing.h"
#include "session/modmain.h"

#include <limits>

namespace lab::pricing {

QuantityCheck checkQuantity(const QString& typed, qint64 maxQuantity, QuantityRules rules)
{
    QuantityCheck r;
    const QString t = typed.trimmed();
    bool whole = false;
    const qint64 q = t.toLongLong(&whole);
    if (!whole) {
        // A number that is not a plain whole number ("2.0", "1,000", "1e3",
        // twenty digits) is refused; other text is the window's to read.
        bool money = false, real = false;
        Money::fromText(t, &money);
        t.toDouble(&real);
        const bool number = (money && !t.isEmpty()) || real || t.contains(QLatin1Char('.'));
        if (number || !rules.textReadsOne)
            r.problem = QuantityProblem::Invalid;
        return r;
    }
    if (q <= 0) {
        r.problem = QuantityProblem::Invalid;
        return r;
    }
    const bool limited = maxQuantity > 0 || !rules.zeroMaximumIsNone;
    if ((limited && q > maxQuantity) || q > std::numeric_limits<int>::max()) {
        r.problem = QuantityProblem::AboveMaximum;
        return r;
    }
    r.quantity = q;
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
    c.specimens = specimensOf(examCode, QString());
    c.kind = c.specimens.isEmpty() ? SpecimenChoice::NoneAllowed : SpecimenChoice::List;
    return c;
}

std::optional<Money> readerFee(const QString& patientKey, const QString& examCode, qint64 quantity)
{
    clsLoadExam exam(modMain().Connection);
    exam.LoadExam(examCode);
    if (!exam.Found() || !exam.WithPF())
        return std::nullopt;
    return profFeeForKey(patientKey, examCode) * quantity;
}

} // namespace lab::pricing
