/*
 * Computes line amounts with markups in 128-bit integers, so no binary fraction error enters an
 * amount. MarkupOptions::load fills the rates and the module-wide exemption switches that
 * computeLine reads. InitMarkUps runs computeLine on the lines with a code and sums amounts and
 * fees into the total and its caption. computeLine turns each active kind into an amount through
 * apply, lets one limit replace several non-exempt kinds, and rounds the sum at the end.
 */
#include "charging/markups/markupengine.h"
#include "session/modmain.h"
#include "session/modulesettings.h"

#include <QLocale>

namespace lab::markups {

namespace {

using I128 = __int128;

// Amounts are carried in units of 10^-12 cent until the line's one rounding.
constexpr int kFineDigits = 12;

// The product is not checked for overflow: 10^38 is the largest power that fits. An n of 0 or less
// gives 1.
I128 pow10(int n)
{
    I128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Throws instead of wrapping, since signed overflow is undefined and a wrapped product would
// become a wrong charge.
I128 mul(I128 a, I128 b)
{
    I128 r;
    if (__builtin_mul_overflow(a, b, &r))
        throw db::DbError(QStringLiteral("A markup is too large to compute; check the markup rates and the line's price and quantity."));
    return r;
}

// Rounds to the nearest whole, ties away from zero: 5/2 gives 3, -5/2 gives -3, 7/3 gives 2. The
// signs are taken off first so that the remainder test works on positive numbers. d must not be 0.
I128 divHalfAway(I128 n, I128 d)
{
    if (d < 0) { n = -n; d = -d; }
    const bool negative = n < 0;
    if (negative) n = -n;
    I128 q = n / d;
    if ((n % d) * 2 >= d)
        ++q;
    return negative ? -q : q;
}

I128 fine(Money m) { return mul(m.cents(), pow10(kFineDigits)); }

bool isStatType(const QString& type) { return type.trimmed().compare(QLatin1String("STAT"), Qt::CaseInsensitive) == 0; }

bool exempt(const QString& sw) { return sw == QLatin1String("1"); }

// rate R by operator, on price p and quantity q; false for an unknown operator.
bool apply(const MarkupRate& r, Money p, const Decimal& q, I128& out)
{
    const QString op = r.op.trimmed();
    // A Decimal is units divided by 10^scale, so the product of rate and quantity carries the sum
    // of both scales.
    const int scale = r.rate.scale + q.scale;
    if (op == QLatin1String("+") || op == QLatin1String("-")) {
        // q × R pesos, in cents.
        const I128 v = divHalfAway(mul(mul(mul(r.rate.units, q.units), 100), pow10(kFineDigits)), pow10(scale));
        // The price plays no part here: rate 1.5 (units 15, scale 1) and quantity 2 give 3.00, or
        // -3.00 under "-".
        out = op == QLatin1String("+") ? v : -v;
        return true;
    }
    if (op == QLatin1String("*")) {
        // Price 100.00, rate 0.2 and quantity 3 give 60.00.
        out = divHalfAway(mul(mul(fine(p), r.rate.units), q.units), pow10(scale));
        return true;
    }
    if (op == QLatin1String("/")) {
        // The rate's scale moves to the numerator because the rate divides: price 100.00 by 2.5 is
        // 100.00 × 10 / 25 = 40.00. A rate of 0 would divide by zero, so callers test isZero
        // first.
        out = divHalfAway(mul(mul(fine(p), pow10(r.rate.scale)), q.units), mul(r.rate.units, pow10(q.scale)));
        return true;
    }
    // out is left untouched; the callers start it at 0, so an unknown operator adds a message but
    // no amount.
    return false;
}

Money roundToCent(I128 v) { return Money::fromCents(int64_t(divHalfAway(v, pow10(kFineDigits)))); }

} // namespace

MarkupRate MarkupRate::of(const QString& rate, const QString& op)
{
    MarkupRate m;
    if (!Decimal::parse(rate, m.rate))
        m.rate = Decimal();
    m.op = op.trimmed();
    return m;
}

QString operatorMessage() { return QStringLiteral("Mark-up operator is not recognized. Check Radio Setup"); }

bool MarkupOptions::load(db::Connection& c)
{
    lab::MarkUpOptions row;
    if (!readMarkUpOptions(c, row))
        return false;
    MarkupOptions parsed = *this;
    auto rate = [](const char* name, const QString& text, const QString& op, MarkupRate& into) {
        Decimal d;
        if (!Decimal::parse(text, d))  // the empty text parses as 0
            throw db::DbError(QStringLiteral("The markup options hold a %1 rate that is not a number (\"%2\"). Correct it in the module settings.")
                                  .arg(QLatin1String(name), text));
        into.rate = d;
        into.op = op.trimmed();
    };
    rate("markup limit", row.limitRate, row.limitOperator, parsed.limit);
    rate("beyond regular hours", row.beyondRate, row.beyondOperator, parsed.beyond);
    rate("STAT", row.statRate, row.statOperator, parsed.stat);
    rate("ER patient", row.erRate, row.erOperator, parsed.er);
    rate("holiday", row.holidayRate, row.holidayOperator, parsed.holiday);
    parsed.regularFrom = row.beyondFrom;
    parsed.regularTo = row.beyondTo;
    *this = parsed;
    // exempt accepts exactly "1", so the switches must be stored in this form. They are written
    // only after every rate has parsed.
    auto text = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    modMain().MarkUpExStat = text(row.exStat);
    modMain().MarkUpExBeyond = text(row.exBeyond);
    modMain().MarkUpExER = text(row.exER);
    modMain().MarkUpExHoliday = text(row.exHoliday);
    return true;
}

// STAT depends on the box alone here, which makes it active for every line; under "*", "-" and "/"
// only rows typed "STAT" then get an amount, while "+" reaches them all.
HostSettings HostSettings::ward()
{
    HostSettings h;
    h.statFromRowType = false;
    h.statAmountOnlyOnStatRows = true;
    h.itemPriceForProducts = true;
    h.statBoxSetsRowType = false;
    h.stationLookups = true;
    h.totalFormat = TotalFormat::Grouped;
    return h;
}

HostSettings HostSettings::counterEntry()
{
    HostSettings h;
    h.totalFormat = TotalFormat::Regional;
    return h;
}

// Without station lookups, ValidateStat and ValidateER return without a query.
HostSettings HostSettings::assessment()
{
    HostSettings h;
    h.stationLookups = false;
    h.totalFormat = TotalFormat::Grouped;
    return h;
}

// Example without exemptions: price 100.00, quantity 1, STAT "*" 0.2 (20.00), ER "*" 0.1 (10.00)
// and limit "*" 0.25 (25.00) give 125.00, not 130.00. If STAT is exempt, ER is the only non-exempt
// kind, no limit applies, and the line is 130.00.
Money MarkupEngine::computeLine(const MarkupLine& line, QStringList& messages, KindAmounts* kinds) const
{
    // These values index ex, active, rates and amount, so the initializers below must keep this
    // order.
    enum { Beyond, ER, Holiday, Stat, KindCount };
    const ModMain& m = modMain();
    const bool ex[KindCount] = {exempt(m.MarkUpExBeyond), exempt(m.MarkUpExER), exempt(m.MarkUpExHoliday), exempt(m.MarkUpExStat)};
    const bool statRow = isStatType(line.type);
    const bool active[KindCount] = {isBeyondRegHrs, boxes.er, boxes.holiday, boxes.stat || (m_host.statFromRowType && statRow)};
    const MarkupRate* rates[KindCount] = {&options.beyond, &options.er, &options.holiday, &options.stat};
    I128 amount[KindCount] = {0, 0, 0, 0};
    I128 limit = 0;

    auto priceFor = [&](bool holiday) { return m_host.itemPriceForProducts && !holiday ? line.itemPrice : line.price; };
    auto computeKind = [&](int k) {
        const MarkupRate& r = *rates[k];
        if (r.isZero())
            return;
        if (k == Stat) {
            // The price already holds a surcharge, so a STAT amount would charge it twice.
            if (line.surcharged)
                return;
            const QString op = r.op.trimmed();
            if (m_host.statAmountOnlyOnStatRows && !statRow
                && (op == QLatin1String("*") || op == QLatin1String("-") || op == QLatin1String("/")))
                return;
        }
        I128 v = 0;
        if (!apply(r, priceFor(k == Holiday), line.quantity, v))
            messages << operatorMessage();
        // Assigned, not added: a kind computed in both loops below counts once, though its
        // operator message can appear twice.
        amount[k] = v;
    };
    auto computeLimit = [&] {
        I128 v = 0;
        if (!apply(options.limit, priceFor(false), line.quantity, v))
            messages << operatorMessage();
        limit = v;
    };
    auto otherNonExemptActive = [&](int k) {
        for (int j = 0; j < KindCount; ++j)
            if (j != k && active[j] && !ex[j])
                return true;
        return false;
    };

    // The limit first, kind by kind, then each kind's own amount; the order
    // decides when and how often an operator message shows.
    for (int k : {Beyond, ER, Holiday, Stat}) {
        // Exempt kinds get their amount only in this loop, and the limit is computed only when at
        // least two non-exempt kinds are active.
        const bool others = otherNonExemptActive(k);
        if (active[k] && !ex[k] && others && !options.limit.isZero())
            computeLimit();
        if (active[k] && (ex[k] || others))
            computeKind(k);
    }
    // A non-exempt kind that stands alone gets its amount only here.
    for (int k : {Stat, Beyond, ER, Holiday})
        if (active[k] && !ex[k])
            computeKind(k);

    const I128 base = divHalfAway(mul(fine(line.price), line.quantity.units), pow10(line.quantity.scale));
    I128 total = base;
    // A limit that comes out as 0, through a zero rate or an unknown operator, does not replace
    // anything: all the amounts are added instead.
    if (limit != 0) {
        total += limit;
        for (int k : {Stat, Beyond, ER, Holiday})
            if (active[k] && ex[k])
                total += amount[k];
    } else {
        for (int k = 0; k < KindCount; ++k)
            total += amount[k];
    }
    if (kinds) {
        // The kinds are reported even when the limit took their place, so they need not add up to
        // the line's amount.
        kinds->limit = roundToCent(limit);
        kinds->beyond = roundToCent(amount[Beyond]);
        kinds->stat = roundToCent(amount[Stat]);
        kinds->er = roundToCent(amount[ER]);
        kinds->holiday = roundToCent(amount[Holiday]);
    }
    return roundToCent(total);
}

MarkupEngine::Result MarkupEngine::InitMarkUps(QList<MarkupLine>& lines) const
{
    Result r;
    for (MarkupLine& line : lines) {
        if (!line.code.trimmed().isEmpty())
            line.amount = computeLine(line, r.messages);
        // A line without a code still counts in the total with the amount it came with.
        r.total += line.amount + line.fee;
    }
    r.totalCaption = totalCaption(r.total);
    return r;
}

QString MarkupEngine::groupedAmount(Money m)
{
    QString text = m.toDisplay();
    // "##,###.00" shows no digit before the point of an amount under one.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

QString MarkupEngine::totalCaption(Money total) const
{
    if (m_host.totalFormat == HostSettings::TotalFormat::Grouped)
        return QStringLiteral("P ") + groupedAmount(total);
    const QLocale locale;
    // The sign is taken off first because / and % keep it: -105 cents would otherwise split into
    // -1 and -5. The cents are padded, so 5 shows as "05".
    const int64_t cents = total.cents() < 0 ? -total.cents() : total.cents();
    QString text = locale.toString(qlonglong(cents / 100)) + locale.decimalPoint()
                   + QStringLiteral("%1").arg(int(cents % 100), 2, 10, QLatin1Char('0'));
    if (total.cents() < 0)
        text.prepend(locale.negativeSign());
    return QStringLiteral("P ") + text;
}

} // namespace lab::markups
