/*
 * Keeps the exam lines of a charging window and works out their prices, quantities, readers' fees
 * and total. EntryPreset::of turns a window into a set of rules, and the operations of ChargeEntry
 * consult that preset instead of asking which window they serve. A change that can touch money
 * ends in recompute, which hands the lines to the markup engine and writes the amounts back.
 * m_result therefore describes the lines as of the last recompute or retotal, so code that edits
 * the public lines list directly must call one of them itself. At the end postingLines copies the
 * lines into the form the posting takes.
 */
#include "charging/common/chargeentry.h"
#include "catalogue/pricing.h"

#include <QRegularExpression>

namespace lab::charging {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

bool isStat(const QString& type) { return type.trimmed().compare(L("STAT"), Qt::CaseInsensitive) == 0; }

} // namespace

std::optional<Money> readTypedMoney(TypedMoney rule, const QString& typed, QString* why)
{
    // Digits, commas only where they group thousands (as the grid shows an
    // amount: "1,234.50"), at most two decimals.
    static const QRegularExpression shape(L("^([0-9]*|[0-9]{1,3}(,[0-9]{3})+)(\\.[0-9]{0,2})?$"));
    const QString t = typed.trimmed();
    // The pattern also matches an empty text and a lone point, because its digits are optional on
    // both sides, so these two are refused by name. "1,234.5" passes; "12,34" and "1.234" do not.
    if (rule == TypedMoney::PlainTwoDecimals && (t.isEmpty() || t == L(".") || !shape.match(t).hasMatch()))
        return std::nullopt;
    if (rule == TypedMoney::AnyNumberNotEmpty && t.isEmpty())
        return std::nullopt;
    Money v;
    // Negative numbers are refused here under every rule. A text refused by the checks above never
    // gets this far, so why stays untouched for it.
    if (!Money::fromInput(t, L("amount"), v, why) || v < Money())
        return std::nullopt;
    return v;
}

EntryPreset EntryPreset::of(ChargingWindow window)
{
    EntryPreset p;
    p.window = window;
    switch (window) {
    // The assessment windows run on the defaults declared in EntryPreset.
    case ChargingWindow::CashAssessment:
    case ChargingWindow::PackageAssessment:
        break;
    case ChargingWindow::CounterInpatient:
    case ChargingWindow::CounterOutpatient:
        p.host = markups::HostSettings::counterEntry();
        p.quantityRules = {.zeroMaximumIsNone = true};
        // The two counters differ only here. With a rate of 50.00 and a quantity of 3, picking a
        // reader gives a fee of 150.00 at the inpatient counter and 50.00 at the outpatient one.
        p.readerFee = window == ChargingWindow::CounterInpatient ? ReaderFeeRule::RateOnReader : ReaderFeeRule::RateOnce;
        p.feeOnAdd = true;
        p.typedMoney = TypedMoney::AnyNumber;
        break;
    case ChargingWindow::Ward:
    case ChargingWindow::WardEdited:
    case ChargingWindow::BloodBank:
    case ChargingWindow::SendForPayment:
        p.host = markups::HostSettings::ward();
        p.typeRules = pricing::TypeRules::ward();
        p.quantityRules = {};
        p.readerFee = ReaderFeeRule::PatientKey;
        p.typedMoney = TypedMoney::AnyNumber;
        break;
    case ChargingWindow::Backlog:
        p.host = markups::HostSettings::counterEntry();
        p.typeRules = pricing::TypeRules::backlog();
        p.quantityRules = {.zeroMaximumIsNone = true};
        p.readerFee = ReaderFeeRule::RateClass;
        p.feeOnAdd = true;
        p.typedMoney = TypedMoney::AnyNumber;
        p.quantityResetsOpenPrice = true;
        break;
    case ChargingWindow::LateCharge:
        p.host = markups::HostSettings::counterEntry();
        p.typeRules = pricing::TypeRules::lateCharge();
        p.quantityRules = {.zeroMaximumIsNone = true};
        p.readerFee = ReaderFeeRule::RateClass;
        p.typedMoney = TypedMoney::AnyNumberNotEmpty;
        break;
    }
    return p;
}

ChargeLine chargeLine(const pricing::AddedExam& a)
{
    ChargeLine l;
    l.code = a.code;
    l.exam = a.description;
    l.sectionId = a.section;
    if (!a.type.isEmpty())
        l.type = a.type;
    l.quantity = 1;
    l.itemPrice = a.itemPrice;
    l.price = a.price;
    l.surchargeApplied = a.surchargeApplied;
    l.priceSurcharged = a.priceSurcharged;
    l.settings = a.settings;
    // Only the rate is filled in. The fee stays zero until ChargeEntry::place decides whether the
    // line carries it at once or waits for a reader.
    l.feeRate = a.fee;
    return l;
}

QString invalidPriceMessage() { return L("Invalid price value!"); }

// engine is declared before m_preset and so is built first; that is why it takes its host from the
// parameter and not from the member.
ChargeEntry::ChargeEntry(const EntryPreset& preset)
    : engine(preset.host), m_preset(preset)
{
    m_result.totalCaption = engine.totalCaption(Money());
}

// Works from the line alone. Every rule but RateOnce multiplies by the quantity here, so RateClass
// and PatientKey must be dealt with before this is called, as the member function of the same name
// does.
Money readerFee(const ChargeLine& line, ReaderFeeRule rule)
{
    if (!line.settings.withReader || line.readerCode.trimmed().isEmpty())
        return Money();
    return rule == ReaderFeeRule::RateOnce ? line.feeRate : line.feeRate * line.quantity;
}

int firstInvalidCode(const QList<ChargeLine>& lines)
{
    // An empty code fails the conversion too, so a blank line is reported like a wrong code. The
    // answer counts from 0.
    for (int i = 0; i < lines.size(); ++i) {
        bool ok = false;
        lines.at(i).code.trimmed().toDouble(&ok);
        if (!ok)
            return i;
    }
    return -1;
}

std::optional<Money> ChargeEntry::readerFee(const ChargeLine& line) const
{
    // This rule looks at the reader alone and not at withReader. An empty optional means that
    // there is no fee to give; callers then fall back through value_or on the fee the line already
    // has.
    if (m_preset.readerFee == ReaderFeeRule::PatientKey)
        return line.readerCode.trimmed().isEmpty() ? std::optional<Money>(Money())
                                                   : pricing::readerFee(patientKey, line.code, line.quantity);
    // The namespace is spelled out because inside the class the plain name finds the member
    // function, which takes one argument.
    if (m_preset.readerFee != ReaderFeeRule::RateClass)
        return charging::readerFee(line, m_preset.readerFee);
    if (!line.settings.withReader || line.readerCode.trimmed().isEmpty())
        return Money();
    return pricing::rateClassFee(line.code, rateClass);
}

int ChargeEntry::indexOf(const QString& code, int except) const
{
    const QString wanted = code.trimmed();
    // Blank lines never count as duplicates of each other.
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < lines.size(); ++i)
        if (i != except && lines.at(i).code.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ChargeEntry::append(const ChargeLine& line) { return place(int(lines.size()), line); }

int ChargeEntry::place(int index, const ChargeLine& line)
{
    if (index < 0 || index > lines.size())
        index = int(lines.size());
    if (index == lines.size())
        lines.append(line);
    else
        lines[index] = line;
    // Taken after the append, which may move the list's storage and would leave an earlier
    // reference dangling.
    ChargeLine& l = lines[index];
    // With feeOnAdd the line carries the plain rate before it has a reader. Otherwise the preset's
    // rule decides, and a line without a reader gets zero.
    if (m_preset.feeOnAdd)
        l.fee = l.feeRate;
    else if (!l.feeTyped)
        l.fee = readerFee(l).value_or(l.fee);
    recompute();
    return index;
}

void ChargeEntry::remove(int index)
{
    if (index < 0 || index >= lines.size())
        return;
    lines.removeAt(index);
    recompute();
}

void ChargeEntry::clear()
{
    lines.clear();
    recompute();
}

EntryMessage ChargeEntry::setQuantity(int index, const QString& typed)
{
    // index is not checked here, so the caller must pass an existing line.
    ChargeLine& l = lines[index];
    EntryMessage m;
    const pricing::QuantityCheck q = pricing::checkQuantity(typed, l.settings.maxQuantity, m_preset.quantityRules);
    if (q.problem == pricing::QuantityProblem::AboveMaximum)
        m = {q.message, pricing::aboveMaximumTitle(), true, QString()};
    else if (q.problem != pricing::QuantityProblem::None)
        m = {q.message, QString(), false, QString()};
    // What is no number changes nothing: the line keeps its quantity and amount.
    if (q.keepsQuantity())
        return m;
    l.quantity = q.quantity;
    // Only this rule lets the fee follow the quantity: at a rate of 50.00, going from 2 to 3
    // raises the fee from 100.00 to 150.00. Under the other rules the line keeps the fee it has.
    if (m_preset.readerFee == ReaderFeeRule::RateTimesQuantity && !l.feeTyped)
        l.fee = readerFee(l).value_or(l.fee);
    if (m_preset.quantityResetsOpenPrice && l.editablePrice())
        l.itemPrice = l.price = Money();
    recompute();
    return m;
}

EntryMessage ChargeEntry::setItemPrice(int index, const QString& typed)
{
    ChargeLine& l = lines[index];
    // A locked price answers an empty message, just as an accepted one does, so the caller cannot
    // tell the two apart from the answer.
    if (!l.editablePrice())
        return {};
    QString why;
    const std::optional<Money> v = readTypedMoney(m_preset.typedMoney, typed, &why);
    if (!v)
        return {invalidPriceMessage(), QString(), false, why};
    // A base of 100.00 that the exam's markup raises to 130.00 stays 100.00 in itemPrice and
    // becomes 130.00 in price, and the flag below turns true. On a line that is not STAT both are
    // equal and the flag is cleared.
    l.itemPrice = *v;
    l.price = isStat(l.type) ? ApplyExamMarkup(*v, l.code) : *v;
    // A STAT price already carries its markup: the engine adds no STAT amount.
    l.priceSurcharged = l.price != l.itemPrice;
    recompute();
    return {};
}

EntryMessage ChargeEntry::setFee(int index, const QString& typed)
{
    ChargeLine& l = lines[index];
    if (!l.settings.openFee)
        return {};
    QString why;
    const std::optional<Money> v = readTypedMoney(m_preset.typedMoney, typed, &why);
    if (!v)
        return {invalidPriceMessage(), QString(), false, why};
    l.fee = *v;
    // Where the fee follows the quantity, a typed fee stays as typed.
    l.feeTyped = m_preset.readerFee == ReaderFeeRule::RateTimesQuantity;
    recompute();
    return {};
}

// Does not recompute, so that callers can re-price several lines and recompute once. itemPrice is
// left alone and remains the base with which the new price is compared.
void ChargeEntry::repriceByType(ChargeLine& line)
{
    if (!line.filled())
        return;
    pricing::LineForType t;
    t.type = line.type;
    t.code = line.code;
    t.itemPrice = line.itemPrice;
    t.price = line.price;
    t.surchargeApplied = line.surchargeApplied;
    t.offHours = surchargeTime;
    const pricing::RepricedLine r = pricing::repriceForType(t, m_preset.typeRules);
    line.type = r.type;
    line.price = r.price;
    line.priceSurcharged = line.price != line.itemPrice;
}

void ChargeEntry::setType(int index, const QString& type)
{
    ChargeLine& l = lines[index];
    if (m_preset.typeRules.unknownTypeIsRoutine)
        l.type = isStat(type) ? L("STAT") : L("ROUTINE");
    else
        l.type = type.trimmed();
    // STAT is charged in one of two ways. With a STAT rate in the options recompute adds it and
    // the unit price stays as it is; without one the unit price itself changes.
    if (engine.options.stat.isZero())
        repriceByType(l);
    recompute();
}

// Only the types change here; no line is re-priced, and the amounts move only as far as recompute
// reacts to the new types.
void ChargeEntry::setAllTypes(bool stat)
{
    for (ChargeLine& l : lines)
        if (l.filled())
            l.type = stat ? L("STAT") : L("ROUTINE");
    recompute();
}

void ChargeEntry::setInAmPickup(bool ticked)
{
    for (ChargeLine& l : lines) {
        if (!l.filled())
            continue;
        l.type = L("ROUTINE");
        // Must be settled before repriceByType, which passes the flag on to the pricing.
        l.surchargeApplied = !ticked && SharedDateSettings().WithSurcharge(l.code, L("O"));
        repriceByType(l);
    }
    recompute();
}

void ChargeEntry::setSpecimen(int index, const QString& id, const QString& name)
{
    // The window passes the row's line number unchecked, and that can be negative. Nothing is
    // recomputed, since no amount depends on the specimen.
    if (index < 0 || index >= lines.size())
        return;
    lines[index].specimenId = id;
    lines[index].specimen = name;
}

void ChargeEntry::setReader(int index, const QString& code, const QString& name)
{
    ChargeLine& l = lines[index];
    l.readerCode = code.trimmed();
    l.readerName = name;
    // A typed fee wins over the rule. When the reader code is empty the rule gives zero, so
    // removing a reader also removes the fee.
    if (!l.feeTyped && (l.settings.withReader || m_preset.readerFee == ReaderFeeRule::PatientKey))
        l.fee = readerFee(l).value_or(l.fee);
    recompute();
}

namespace {
// The issued text as a number of hundredths: nothing typed, no number or a
// number no quantity column holds reads 0.
Money issuedNumber(const QString& typed) { return pricing::readQuantity(typed).hundredths.value_or(Money()); }
} // namespace

// Quantities are compared in hundredths. With 3 requested, "3" reads as 300 and matches, "2.5"
// reads as 250 and is Other, and "0" is Nothing.
Issue issueOf(const QString& typed, qint64 requested)
{
    const pricing::TypedQuantity t = pricing::readQuantity(typed);
    if (t.kind == pricing::TypedQuantity::NotANumber)
        return typed.trimmed().isEmpty() ? Issue::Nothing : Issue::NotANumber;
    // A number without hundredths is one that no quantity column holds, so it cannot equal the
    // requested quantity.
    if (!t.hundredths)
        return Issue::Other;
    if (t.hundredths->isZero())
        return Issue::Nothing;
    return *t.hundredths == Money::fromCents(requested * 100) ? Issue::Requested : Issue::Other;
}

QString issueRefusedMessage() { return L("You cannot issue quantity greater than or less than the requested quantity."); }

// Call this once per load: a second call would take the zeroed quantity as the requested one and
// the zeroed fee as the rate.
void ChargeEntry::awaitIssue()
{
    for (ChargeLine& l : lines) {
        l.requested = l.quantity;
        l.quantity = 0;
        l.feeRate = l.fee;
        l.fee = Money();
    }
    recompute();
}

Issue ChargeEntry::setIssued(int index, const QString& typed)
{
    ChargeLine& l = lines[index];
    const Money q = issuedNumber(typed);
    // Only whole numbers are issued: 300 hundredths become 3, while 250 leave a remainder and
    // become 0.
    l.quantity = q.cents() % 100 == 0 ? q.cents() / 100 : 0;
    l.fee = l.quantity > 0 ? l.feeRate : Money();
    recompute();
    return issueOf(typed, l.requested);
}

bool ChargeEntry::anyIssued() const
{
    for (const ChargeLine& l : lines)
        if (!l.delayed && l.requested > 0 && l.quantity == l.requested)
            return true;
    return false;
}

markups::MarkupEngine::Result ChargeEntry::followMarkups(const markups::MarkupEngine& frame)
{
    // Compared before the boxes are overwritten below; afterwards the two would always be equal.
    const bool statChanged = engine.boxes.stat != frame.boxes.stat;
    engine.options = frame.options;
    engine.isBeyondRegHrs = frame.isBeyondRegHrs;
    engine.boxes = frame.boxes;
    if (statChanged && engine.host().statBoxSetsRowType)
        setAllTypes(frame.boxes.stat);
    return recompute();
}

markups::MarkupEngine::Result ChargeEntry::recompute()
{
    QList<markups::MarkupLine> ml;
    ml.reserve(lines.size());
    for (const ChargeLine& l : lines)
        ml.append(markups::markupLineOf(l, l.priceSurcharged));
    // InitMarkUps writes the amounts into ml, which holds one entry per line in the same order.
    // The loop below relies on that to carry them back by index.
    m_result = engine.InitMarkUps(ml);
    for (int i = 0; i < lines.size(); ++i)
        lines[i].amount = ml.at(i).amount;
    return m_result;
}

void ChargeEntry::retotal()
{
    Money total;
    for (const ChargeLine& l : lines)
        total += l.amount + l.fee;
    // Starting from an empty result drops the messages of the last recompute, so they are not
    // shown again. Amounts of 100.00 and 50.00 with one fee of 20.00 give 170.00.
    m_result = {};
    m_result.total = total;
    m_result.totalCaption = engine.totalCaption(total);
}

QList<posting::PostingLine> postingLines(const QList<ChargeLine>& lines)
{
    QList<posting::PostingLine> out;
    for (const ChargeLine& l : lines) {
        // The first blank line ends the posting; lines after it are not taken.
        if (!l.filled())
            break;
        posting::PostingLine p;
        p.examCode = l.code;
        p.description = l.exam;
        p.stat = l.type == L("STAT");
        p.specimenId = l.specimenId;
        p.quantity = l.quantity;
        if (l.requested > 0) {
            p.requestedQuantity = l.requested;
            // A line still waiting for its issue is posted as delayed with quantity 1. With 3
            // requested and nothing issued, the posting gets quantity 1, requestedQuantity 3 and
            // delayed set.
            if (l.quantity == 0) {
                p.quantity = 1;
                p.delayed = true;
            }
        }
        p.amount = l.amount;
        p.readerId = l.readerCode;
        p.readerFee = l.fee;
        p.remarks = l.remarks;
        p.stationRequestNum = l.stationRequestNum;
        p.delayed = p.delayed || l.delayed;
        out << p;
    }
    return out;
}

} // namespace lab::charging
