#include "charging/cash/assessmententry.h"
#include "catalogue/pricing.h"
#include "charging/common/chargingrules.h"
#include "charging/pricing/linecompletion.h"

#include <QRegularExpression>

namespace lab::cash {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

bool isStat(const QString& type) { return type.trimmed().compare(L("STAT"), Qt::CaseInsensitive) == 0; }


} // namespace

bool readSurchargeTime(bool holidayGreeting)
{
    return charging::isAfterHours(charging::ChargingWindow::CashAssessment, holidayGreeting,
                                  holidayGreeting ? QString() : SharedDateSettings().GetDatePart(5));
}

pricing::AddOptions assessmentPricing(const QString& idNumber, const QString& cashBasis, bool surchargeTime, bool statBox,
                                      bool amPickup, const std::optional<Money>& classRate)
{
    pricing::AddOptions o = pricing::AddOptions::assessment(idNumber.trimmed(), cashBasis, surchargeTime);
    o.statBox = statBox;
    o.amPickup = amPickup;
    if (classRate) {
        o.base = pricing::BaseSource::Given;
        o.givenBase = *classRate;
        o.checkChargeable = false;
    }
    return o;
}

AssessmentLine assessmentLine(const pricing::AddedExam& a)
{
    AssessmentLine l;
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
    l.feeRate = a.fee;
    return l;
}

Money readerFee(const AssessmentLine& line)
{
    if (!line.settings.withReader || line.readerCode.trimmed().isEmpty())
        return Money();
    return line.feeRate * line.quantity;
}

QString invalidPriceMessage() { return L("Invalid price value!"); }

AssessmentEntry::AssessmentEntry()
    : engine(markups::HostSettings::assessment())
{
    m_result.totalCaption = engine.totalCaption(Money());
}

int AssessmentEntry::indexOf(const QString& code, int except) const
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < lines.size(); ++i)
        if (i != except && lines.at(i).code.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int AssessmentEntry::append(const AssessmentLine& line)
{
    lines.append(line);
    AssessmentLine& l = lines.last();
    if (!l.feeTyped)
        l.fee = readerFee(l);
    recompute();
    return int(lines.size()) - 1;
}

void AssessmentEntry::remove(int index)
{
    if (index < 0 || index >= lines.size())
        return;
    lines.removeAt(index);
    recompute();
}

EntryMessage AssessmentEntry::setQuantity(int index, const QString& typed)
{
    AssessmentLine& l = lines[index];
    EntryMessage m;
    const pricing::QuantityCheck q = pricing::checkQuantity(typed, l.settings.maxQuantity, {.textReadsOne = true});
    if (q.problem == pricing::QuantityProblem::Invalid)
        m = {pricing::invalidQuantityMessage(), QString(), false};
    else if (q.problem == pricing::QuantityProblem::AboveMaximum)
        m = {pricing::aboveMaximumMessage(), pricing::aboveMaximumTitle(), true};
    l.quantity = q.quantity;
    if (!l.feeTyped)
        l.fee = readerFee(l);
    recompute();
    return m;
}

EntryMessage AssessmentEntry::setItemPrice(int index, const QString& typed)
{
    AssessmentLine& l = lines[index];
    if (!l.editablePrice())
        return {};
    static const QRegularExpression shape(L("^[0-9]*(\\.[0-9]{0,2})?$"));
    const QString t = typed.trimmed();
    Money v;
    if (t.isEmpty() || t == L(".") || !shape.match(t).hasMatch() || !Money::fromInput(t, L("price"), v) || v < Money())
        return {invalidPriceMessage(), QString(), false};
    l.itemPrice = v;
    l.price = isStat(l.type) ? ApplyExamMarkup(v, l.code) : v;
    recompute();
    return {};
}

EntryMessage AssessmentEntry::setFee(int index, const QString& typed)
{
    AssessmentLine& l = lines[index];
    if (!l.settings.openFee)
        return {};
    static const QRegularExpression shape(L("^[0-9]*(\\.[0-9]{0,2})?$"));
    const QString t = typed.trimmed();
    Money v;
    if (t.isEmpty() || !shape.match(t).hasMatch() || !Money::fromInput(t, L("fee"), v) || v < Money())
        return {invalidPriceMessage(), QString(), false};
    l.fee = v;
    l.feeTyped = true;
    recompute();
    return {};
}

void AssessmentEntry::repriceByType(AssessmentLine& line)
{
    if (line.code.trimmed().isEmpty())
        return;
    pricing::LineForType t;
    t.type = line.type;
    t.code = line.code;
    t.itemPrice = line.itemPrice;
    t.price = line.price;
    t.surchargeApplied = line.surchargeApplied;
    t.offHours = surchargeTime;
    const pricing::RepricedLine r = pricing::repriceForType(t, pricing::TypeRules::counter());
    line.type = r.type;
    line.price = r.price;
    line.priceSurcharged = line.price != line.itemPrice;
}

void AssessmentEntry::setType(int index, const QString& type)
{
    AssessmentLine& l = lines[index];
    l.type = isStat(type) ? L("STAT") : L("ROUTINE");
    if (engine.options.stat.isZero())
        repriceByType(l);
    recompute();
}

void AssessmentEntry::setAllTypes(bool stat)
{
    for (AssessmentLine& l : lines)
        if (!l.code.trimmed().isEmpty())
            l.type = stat ? L("STAT") : L("ROUTINE");
    recompute();
}

void AssessmentEntry::setInAmPickup(bool ticked)
{
    for (AssessmentLine& l : lines) {
        if (l.code.trimmed().isEmpty())
            continue;
        l.type = L("ROUTINE");
        l.surchargeApplied = !ticked && SharedDateSettings().WithSurcharge(l.code, L("O"));
        repriceByType(l);
    }
    recompute();
}

void AssessmentEntry::setReader(int index, const QString& code, const QString& name)
{
    AssessmentLine& l = lines[index];
    l.readerCode = code.trimmed();
    l.readerName = name;
    if (!l.feeTyped)
        l.fee = readerFee(l);
    recompute();
}

markups::MarkupEngine::Result AssessmentEntry::recompute()
{
    QList<markups::MarkupLine> ml;
    ml.reserve(lines.size());
    for (const AssessmentLine& l : lines)
        ml.append(markups::markupLineOf(l, l.priceSurcharged));
    m_result = engine.InitMarkUps(ml);
    for (int i = 0; i < lines.size(); ++i)
        lines[i].amount = ml.at(i).amount;
    return m_result;
}

SpecimenLookup lookUpSpecimens(db::Connection& c, const QString& examCode, const QString& filter)
{
    SpecimenLookup out;
    const QString proc = L("Lab_Get_Specimen");
    db::Recordset rs = c.call(proc, {examCode.trimmed(), filter});
    if (rs.rowCount() == 1) {
        const db::Row r = rs.first();
        const QString name = r.isNull(L("Specimen")) ? L("NONE") : r.text(L("Specimen"));
        out.direct = true;
        out.choices.append({r.text(L("Code")), name});
        return out;
    }
    if (rs.isEmpty()) {
        rs = c.call(proc, {examCode.trimmed(), QString()});
        if (rs.isEmpty()) {
            out.direct = true;
            out.choices.append({L("0"), L("None")});
            return out;
        }
    }
    for (const db::Row r : rs)
        out.choices.append({r.text(L("Code")), r.text(L("Specimen"))});
    return out;
}

} // namespace lab::cash
