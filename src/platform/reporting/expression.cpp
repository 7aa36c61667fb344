/*
 * Turns the expressions written in a report into trees of nodes and works out their values row by
 * row. Lexer cuts the text into tokens, Parser builds the nodes by recursive descent, and each
 * node's eval asks the EvalContext for names, rows and scopes. Aggregates and running totals move
 * the context's current row while they read and put it back afterwards, since the rest of the tree
 * reads the same context. Wrong syntax throws ReportError while parsing; values that do not suit
 * an operator or function mostly give a null Value, so that a page still prints. Numbers are whole
 * qint64 units, Value::kScale of them to one.
 */
#include "platform/reporting/expression.h"

#include "platform/core/text.h"

#include <QLocale>

#include <cmath>

namespace lab::reporting {

namespace {

// A line of 0 or less means that no line is known, and the message then names the file alone.
QString where(const QString& file, int line)
{
    return line > 0 ? QStringLiteral("%1, line %2").arg(file).arg(line) : file;
}

// --- tokens ---------------------------------------------------------------

enum class Tok { End, Number, String, Name, Op, LParen, RParen, Comma };

// pos counts from 0 and the messages add 1 to it. text stays empty for parentheses, commas and the
// end.
struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

// Keeps a reference to the text, not a copy, so the text must outlive the Lexer. Parser meets this
// by running a temporary Lexer inside its constructor.
class Lexer {
public:
    Lexer(const QString& s, const QString& file, int line) : m_s(s), m_file(file), m_line(line) {}

    std::vector<Token> run()
    {
        std::vector<Token> out;
        const int n = int(m_s.size());
        int i = 0;
        while (i < n) {
            const QChar c = m_s[i];
            if (c.isSpace()) { ++i; continue; }
            Token t;
            t.pos = i;
            // A sign is not part of the number: "-5" becomes an operator and a number, joined
            // again in parseUnary. ".5" starts a number, a lone point does not. A run such as
            // "1.2.3" is taken whole and left to parseUnits in parsePrimary to judge.
            if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && m_s[i + 1].isDigit())) {
                int j = i;
                while (j < n && (m_s[j].isDigit() || m_s[j] == QLatin1Char('.')))
                    ++j;
                t.kind = Tok::Number;
                t.text = m_s.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                int j = i + 1;
                QString v;
                bool closed = false;
                while (j < n) {
                    if (m_s[j] == c) {
                        // A doubled quote stands for one quote of that kind: 'it''s' gives it's.
                        // The other kind of quote needs no doubling inside.
                        if (j + 1 < n && m_s[j + 1] == c) { v += c; j += 2; continue; }
                        closed = true;
                        ++j;
                        break;
                    }
                    v += m_s[j++];
                }
                if (!closed)
                    fail(QStringLiteral("a text starting at column %1 has no closing quote").arg(i + 1));
                t.kind = Tok::String;
                t.text = v;
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i;
                while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_')))
                    ++j;
                t.kind = Tok::Name;
                t.text = m_s.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('[')) {
                // Brackets let a name hold spaces or signs, as in [Unit price]. The token keeps
                // the trimmed inside without the brackets, so the parser treats it like a plain
                // name.
                const int j = int(m_s.indexOf(QLatin1Char(']'), i));
                if (j < 0)
                    fail(QStringLiteral("a name starting with [ has no closing ]"));
                t.kind = Tok::Name;
                t.text = m_s.mid(i + 1, j - i - 1).trimmed();
                i = j + 1;
            } else if (c == QLatin1Char('(')) { t.kind = Tok::LParen; ++i; }
            else if (c == QLatin1Char(')')) { t.kind = Tok::RParen; ++i; }
            else if (c == QLatin1Char(',')) { t.kind = Tok::Comma; ++i; }
            else {
                static const QStringList two = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("!="),
                                                QStringLiteral("==")};
                // Pairs are tried before single signs, otherwise "<=" would become "<" and "=" and
                // the parser would refuse the second.
                const QString pair = m_s.mid(i, 2);
                if (two.contains(pair)) {
                    t.kind = Tok::Op;
                    t.text = pair;
                    i += 2;
                } else if (QStringLiteral("+-*/&=<>%").contains(c)) {
                    t.kind = Tok::Op;
                    t.text = c;
                    ++i;
                } else {
                    fail(QStringLiteral("unexpected character '%1' at column %2").arg(c).arg(i + 1));
                }
            }
            out.push_back(t);
        }
        // The closing End token lets the parser look ahead without a bounds check. Where the
        // parser consumes End it throws at once, so it does not read past the list.
        Token end;
        end.pos = n;
        out.push_back(end);
        return out;
    }

    // The texts go into the message in one arg call, which fills the places in a single pass. With
    // chained calls a "%2" inside the expression, where % is an operator, would be taken for a
    // place.
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(QStringLiteral("%1: error in the expression \"%2\": %3.").arg(where(m_file, m_line), m_s, what));
    }

private:
    const QString& m_s;
    QString m_file;
    int m_line;
};

// --- nodes ------------------------------------------------------------------

class Literal : public Expr {
public:
    explicit Literal(Value v) : m_v(std::move(v)) {}
    // Ignores the context, which is what lets scopeArg evaluate a literal with a dummy one while
    // parsing.
    Value eval(EvalContext&) const override { return m_v; }

private:
    Value m_v;
};

// The name is looked up when evaluated, not when parsed, so the same tree serves each row. The
// line goes along for the context's own messages. collectNames gives the names without evaluating
// anything, and a name used twice is listed twice.
class NameRef : public Expr {
public:
    explicit NameRef(QString n) : m_name(std::move(n)) {}
    Value eval(EvalContext& ctx) const override { return ctx.lookup(m_name, line); }
    void collectNames(QStringList& out) const override { out << m_name; }

private:
    QString m_name;
};

// Both factors carry the scale, so the product carries it twice and is divided by it once. The
// product needs 128 bits: at a million units to one, 5000 * 5000 is 2.5e19 before the division,
// more than a qint64 holds.
qint64 mulUnits(qint64 a, qint64 b) { return qint64(divRoundHalfAway(__int128(a) * b, Value::kScale)); }

// The order of the tests decides what an operator means: joining with &, then dates, then nulls,
// then texts that are no number, and plain numbers last. A text that asNumber accepts is therefore
// added as a number by +, while & joins it as text.
Value arith(const QString& op, const Value& a, const Value& b)
{
    if (op == QLatin1String("&"))
        return Value::text(a.toText() + b.toText());
    // Both start at 0 so that a null operand takes part as 0 further down: null + 3 is 3, and 3 /
    // null meets the zero test and gives null.
    qint64 x = 0, y = 0;
    const bool na = a.asNumber(&x), nb = b.asNumber(&y);
    QDateTime d;
    if (op == QLatin1String("+") || op == QLatin1String("-")) {
        // Only whole days are added: the fraction of y is cut off, so a date + 1.5 moves one day.
        // The time of day is kept. The date must stand on the left.
        if (a.isDate() && nb)
            return Value::date(a.dateValue().addDays((op == QLatin1String("+") ? 1 : -1) * (y / Value::kScale)));
        // Counts calendar days and leaves out the time: 3 March 08:00 minus 1 March 23:00 is 2.
        // The result is negative when the left date is the earlier one.
        if (op == QLatin1String("-") && a.isDate() && b.isDate())
            return Value::integer(b.dateValue().date().daysTo(a.dateValue().date()));
    }
    // A null beside a text under + is joined as text. What goes on past this block is null or a
    // number on both sides; a null beside a date gives null.
    if (a.isNull() || b.isNull()) {
        if (op == QLatin1String("+") && (a.isText() || b.isText()))
            return Value::text(a.toText() + b.toText());
        // A missing amount counts as nothing, as on a print-out.
        if (!((a.isNull() || na) && (b.isNull() || nb)))
            return Value();
    }
    // A text that is no number can be joined by + but not calculated with: "abc" * 2 is null.
    if ((!na && !a.isNull()) || (!nb && !b.isNull())) {
        if (op == QLatin1String("+"))
            return Value::text(a.toText() + b.toText());
        return Value();
    }
    if (op == QLatin1String("+")) return Value::units(x + y);
    if (op == QLatin1String("-")) return Value::units(x - y);
    if (op == QLatin1String("*")) return Value::units(mulUnits(x, y));
    // Stands before both / and %, since an integer division by 0 is undefined in C++ for either of
    // them.
    if (y == 0)
        return Value();  // nothing to show rather than a failed page
    // The left side is scaled once more before dividing, as the two scales cancel out: 1 / 3 gives
    // 333333 units at a million to one, which is 0.333333. The 128 bits keep that extra scaling
    // from overflowing.
    if (op == QLatin1String("/")) return Value::units(qint64(divRoundHalfAway(__int128(x) * Value::kScale, y)));
    // Both sides have the same scale, so the remainder has it too: 7.5 % 2 is 1.5. Its sign
    // follows the left side.
    if (op == QLatin1String("%")) return Value::units(x % y);
    return Value();
}

class Binary : public Expr {
public:
    Binary(QString op, ExprPtr a, ExprPtr b) : m_op(std::move(op)), m_a(std::move(a)), m_b(std::move(b)) {}
    Value eval(EvalContext& ctx) const override
    {
        const QString& op = m_op;
        // The right side of "and" is evaluated only when the left is true, and that of "or" only
        // when the left is false. Both answer a boolean, not the operand. The two words arrive in
        // lower case because the parser passes fixed texts.
        if (op == QLatin1String("and")) {
            if (!m_a->eval(ctx).truthy()) return Value::boolean(false);
            return Value::boolean(m_b->eval(ctx).truthy());
        }
        if (op == QLatin1String("or")) {
            if (m_a->eval(ctx).truthy()) return Value::boolean(true);
            return Value::boolean(m_b->eval(ctx).truthy());
        }
        const Value a = m_a->eval(ctx);
        const Value b = m_b->eval(ctx);
        // The six comparisons rest on the sign of Value::compare, so how nulls and mixed kinds are
        // ordered is decided there. "=" and "==" mean the same, as do "<>" and "!=".
        if (op == QLatin1String("=") || op == QLatin1String("==")) return Value::boolean(a.compare(b) == 0);
        if (op == QLatin1String("<>") || op == QLatin1String("!=")) return Value::boolean(a.compare(b) != 0);
        if (op == QLatin1String("<")) return Value::boolean(a.compare(b) < 0);
        if (op == QLatin1String(">")) return Value::boolean(a.compare(b) > 0);
        if (op == QLatin1String("<=")) return Value::boolean(a.compare(b) <= 0);
        if (op == QLatin1String(">=")) return Value::boolean(a.compare(b) >= 0);
        return arith(op, a, b);
    }
    void collectNames(QStringList& out) const override
    {
        m_a->collectNames(out);
        m_b->collectNames(out);
    }

private:
    QString m_op;
    ExprPtr m_a, m_b;
};

class Unary : public Expr {
public:
    Unary(QString op, ExprPtr a) : m_op(std::move(op)), m_a(std::move(a)) {}
    Value eval(EvalContext& ctx) const override
    {
        const Value v = m_a->eval(ctx);
        // The parser makes this node for "not" and "-" alone, so what is not "not" is a minus. A
        // minus before something that is no number gives null.
        if (m_op == QLatin1String("not"))
            return Value::boolean(!v.truthy());
        qint64 u = 0;
        return v.asNumber(&u) ? Value::units(-u) : Value();
    }
    void collectNames(QStringList& out) const override { m_a->collectNames(out); }

private:
    QString m_op;
    ExprPtr m_a;
};

class Concat : public Expr {
public:
    explicit Concat(std::vector<ExprPtr> parts) : m_parts(std::move(parts)) {}
    Value eval(EvalContext& ctx) const override
    {
        // A single part keeps its own kind, so a field written "{Amount}" still yields a number or
        // a date that can be formatted or compared. With two or more parts the result is text.
        if (m_parts.size() == 1)
            return m_parts.front()->eval(ctx);
        QString s;
        for (const auto& p : m_parts)
            s += p->eval(ctx).toText();
        return Value::text(s);
    }
    void collectNames(QStringList& out) const override
    {
        for (const auto& p : m_parts)
            p->collectNames(out);
    }

private:
    std::vector<ExprPtr> m_parts;
};

// sum, count, avg, min, max, sumIf, countIf, distinctCount over a scope.
class Aggregate : public Expr {
public:
    // fn is in lower case. Without arg the rows themselves are counted; without cond no row is
    // left out. An empty scope means that the expression named none.
    Aggregate(QString fn, ExprPtr arg, ExprPtr cond, QString scope)
        : m_fn(std::move(fn)), m_arg(std::move(arg)), m_cond(std::move(cond)), m_scope(std::move(scope)) {}

    Value eval(EvalContext& ctx) const override
    {
        // The range is half open: rows first to end - 1 are read, and an empty range skips the
        // loop.
        const RowRange r = ctx.scopeRange(m_scope, line);
        // Kept so that the row can be put back before the result is chosen; otherwise what is
        // evaluated next would read the last row of the scope.
        const int saved = ctx.currentRow();
        qint64 total = 0;
        qint64 count = 0;
        Value best;
        QStringList seen;
        for (int i = r.first; i < r.end; ++i) {
            ctx.setRow(i);
            // Tested before the argument is evaluated, so a row that fails counts for nothing, not
            // even in the divisor of avg.
            if (m_cond && !m_cond->eval(ctx).truthy())
                continue;
            if (!m_arg) {
                ++count;
                continue;
            }
            const Value v = m_arg->eval(ctx);
            // Nulls do not count: the avg of 10, null and 20 is 15, not 10.
            if (v.isNull())
                continue;
            ++count;
            if (m_fn == QLatin1String("min") || m_fn == QLatin1String("max")) {
                // The strict comparison keeps the first of equal values. When no row gives a
                // value, best stays null and so does the result.
                if (best.isNull() || (m_fn == QLatin1String("min") ? v.compare(best) < 0 : v.compare(best) > 0))
                    best = v;
            } else if (m_fn == QLatin1String("distinctcount")) {
                // Values are told apart by their text, so two that read alike count once. The list
                // is searched for each row, which grows slow with many distinct values.
                const QString k = v.toText();
                if (!seen.contains(k))
                    seen << k;
            } else {
                qint64 u = 0;
                if (v.asNumber(&u))
                    total += u;
            }
        }
        ctx.setRow(saved);
        if (m_fn == QLatin1String("count") || m_fn == QLatin1String("countif"))
            return Value::integer(count);
        if (m_fn == QLatin1String("distinctcount"))
            return Value::integer(seen.size());
        if (m_fn == QLatin1String("min") || m_fn == QLatin1String("max"))
            return best;
        // The total is in units and the count is a plain number, so the quotient is in units
        // without rescaling: 10 and 15 give 25 / 2 = 12.5. No values give null, whereas a sum over
        // nothing is 0.
        if (m_fn == QLatin1String("avg"))
            return count ? Value::units(qint64(divRoundHalfAway(total, count))) : Value();
        return Value::units(total);
    }
    void collectNames(QStringList& out) const override
    {
        if (m_arg) m_arg->collectNames(out);
        if (m_cond) m_cond->collectNames(out);
    }

private:
    QString m_fn;
    ExprPtr m_arg, m_cond;
    QString m_scope;
};

// runningSum and runningCount: from the start of the scope to the current
// row, kept incrementally so that a long detail section stays linear.
class Running : public Expr {
public:
    Running(QString fn, ExprPtr arg, QString scope) : m_fn(std::move(fn)), m_arg(std::move(arg)), m_scope(std::move(scope)) {}

    Value eval(EvalContext& ctx) const override
    {
        const int row = ctx.currentRow();
        // A negative row means there is no current row, so nothing has been added up yet.
        if (row < 0)
            return Value::integer(0);
        const int start = ctx.scopeStart(m_scope, line);
        // The kept total holds only for the same context, the same serial and the same start of
        // the scope, and only going forward. A step back to an earlier row starts the sum again,
        // as rows are not subtracted.
        if (m_cache.ctx != &ctx || m_cache.serial != ctx.serial || m_cache.start != start || m_cache.row > row) {
            // The row before the start marks that nothing is included yet. In a scope starting at
            // row 4, a first call at row 6 adds rows 4, 5 and 6; the next at row 7 adds row 7
            // alone. A second call on the same row adds nothing.
            m_cache = Cache{&ctx, ctx.serial, start, start - 1, 0};
        }
        if (m_cache.row < row) {
            for (int i = m_cache.row + 1; i <= row; ++i) {
                // Counting needs no argument, and m_arg is null for runningcount, so this branch
                // must come before the argument is evaluated.
                if (m_fn == QLatin1String("runningcount")) {
                    ++m_cache.total;
                    continue;
                }
                ctx.setRow(i);
                qint64 u = 0;
                if (m_arg->eval(ctx).asNumber(&u))
                    m_cache.total += u;
            }
            ctx.setRow(row);
            m_cache.row = row;
        }
        // The total is a plain count for runningcount and scaled units for runningsum, hence the
        // two ways of making the Value.
        return m_fn == QLatin1String("runningcount") ? Value::integer(m_cache.total) : Value::units(m_cache.total);
    }
    void collectNames(QStringList& out) const override
    {
        if (m_arg) m_arg->collectNames(out);
    }

private:
    struct Cache {
        const EvalContext* ctx = nullptr;
        quint64 serial = 0;
        int start = -1;
        int row = -1;
        qint64 total = 0;
    };
    QString m_fn;
    ExprPtr m_arg;
    QString m_scope;
    // Changed inside the const eval, so one tree must not be evaluated from two threads at once.
    // Switching between two contexts gives right totals but adds up from the start again each
    // time.
    mutable Cache m_cache;
};

// An argument that was not given reads as empty text, so optional ones need no test at the call.
QString textArg(const std::vector<Value>& a, size_t i) { return i < a.size() ? a[i].toText() : QString(); }
// Cuts the fraction off towards zero: 2.9 is 2 and -2.9 is -2. A missing argument or one that is
// no number is 0.
qint64 intArg(const std::vector<Value>& a, size_t i)
{
    qint64 u = 0;
    return i < a.size() && a[i].asNumber(&u) ? u / Value::kScale : 0;
}

// The normal values of one sex as the catalogue keeps them: the range when
// the high limit is above 0, otherwise the descriptive values beside it. The
// catalogue stores "no numeric limit" as 0 to 0, which must never print as
// "0 - 0".
QString sexRange(const Value& low, const Value& high, const QString& descriptive)
{
    // Stays 0 for a null high limit, which then takes the descriptive text. A null low limit goes
    // to rangeText as empty text rather than as 0.
    qint64 h = 0;
    if (high.asNumber(&h) && h > 0)
        return lab::text::rangeText(low.isNull() ? QString() : low.toText(), high.toText());
    return descriptive.trimmed();
}

// A limit in the other unit: times the factor, or divided by it with the
// operator "/", to one decimal.
QString converted(const Value& v, qint64 factor, bool divide)
{
    qint64 u = 0;
    if (!v.asNumber(&u))
        u = 0;
    // v and factor both carry the scale. In the division the scales cancel, in the product each is
    // taken out: 5.2 times 18.016 is 93.6832, which becomes 937 tenths, 93.7. The division needs a
    // factor other than 0, which the caller has checked.
    const double x = divide ? double(u) / double(factor) : double(u) / Value::kScale * (double(factor) / Value::kScale);
    const qint64 tenths = qint64(std::llround(x * 10));
    return unitsToText(tenths * (Value::kScale / 10));
}

// What each figure of an exam's normal values is, by its result layout: the
// heading it prints under, the figure and its unit, and the side it stands
// for ("SI", "CONVENTIONAL" or "" for a layout without two units). Layouts 8
// and 11 keep the SI unit in cuUnit and the conventional one in siUnit;
// layout 11 keeps its SI value in DescriptiveMinValue and its conventional
// value in DescriptiveMaxValue; layout 7 keeps descriptive values by sex;
// the cut-off layouts 5 and 45 keep a rate note in cuUnit beside the cut-off
// value (DefaultValue, the optional last value). A single descriptive value
// (or the same for both sexes) is the exam's "Normal value", never a male
// value with the female one blank.
struct NormalFigure {
    QString heading, value, unit, side;
};

// a holds the arguments of normalvalues after the part name, in the order listed below. The limits
// a[1] to a[4] are read without a size check, which relies on the 12 to 13 arguments kFunctions
// demands; the cut-off at index 11 may be absent.
QList<NormalFigure> normalFigures(const std::vector<Value>& a)
{
    // layout, MaleMin, MaleMax, FemaleMin, FemaleMax, DescMin, DescMax, cuUnit, siUnit, ConversionFactor, Operator[, CutOff]
    const qint64 layout = intArg(a, 0);
    const QString descMin = textArg(a, 5).trimmed(), descMax = textArg(a, 6).trimmed();
    const QString cuUnit = textArg(a, 7).trimmed(), siUnit = textArg(a, 8).trimmed();
    // A factor that is missing or no number becomes 0, which means no conversion.
    qint64 factor = 0;
    if (!(a.size() > 9 && a[9].asNumber(&factor)))
        factor = 0;
    const bool divide = textArg(a, 10).trimmed() == QLatin1String("/");
    QList<NormalFigure> out;
    // A layout that keeps values by sex prints each sex it has; one value
    // (or the same for both) where the layout does not, the exam's one
    // "Normal value".
    const auto bySex = [&](const QString& male, const QString& female, const QString& unit, const QString& side, const QString& suffix) {
        // Figures with a side keep their Male and Female headings even when both are the same, as
        // layout 1 does. Elsewhere "Negative" for both sexes becomes one "Normal value", while a
        // value for the female sex alone is still headed Female.
        const bool keepsSexes = layout == 1 || !side.isEmpty();
        if (!keepsSexes && !male.isEmpty() && (female.isEmpty() || female == male)) {
            out << NormalFigure{QStringLiteral("Normal value"), male, unit, side};
            return;
        }
        if (!male.isEmpty())
            out << NormalFigure{QStringLiteral("Male") + suffix, male, unit, side};
        if (!female.isEmpty())
            out << NormalFigure{QStringLiteral("Female") + suffix, female, unit, side};
    };
    // Limits by sex in the SI unit, and converted by the factor into the
    // conventional unit.
    const auto siAndConventional = [&] {
        // The descriptive text is passed as empty, so only numeric limits make figures here.
        bySex(sexRange(a[1], a[2], QString()), sexRange(a[3], a[4], QString()), cuUnit, QStringLiteral("SI"), QStringLiteral(", SI"));
        // Without a usable factor the SI figures stand alone.
        if (factor <= 0)
            return;
        qint64 h = 0;
        // The high limit is tested before converting, because converted turns a null into 0 and
        // would make a range out of nothing. Limits of 3.9 and 5.5 with a factor of 18 become 70.2
        // and 99.
        const QString male = a[2].asNumber(&h) && h > 0 ? lab::text::rangeText(converted(a[1], factor, divide), converted(a[2], factor, divide)) : QString();
        const QString female = a[4].asNumber(&h) && h > 0 ? lab::text::rangeText(converted(a[3], factor, divide), converted(a[4], factor, divide)) : QString();
        bySex(male, female, siUnit, QStringLiteral("CONVENTIONAL"), QStringLiteral(", conventional"));
    };
    switch (layout) {
    // The two values are independent: either may be missing, and neither the limits by sex nor the
    // factor is read.
    case 11:
        if (!descMin.isEmpty())
            out << NormalFigure{QStringLiteral("SI"), descMin, cuUnit, QStringLiteral("SI")};
        if (!descMax.isEmpty())
            out << NormalFigure{QStringLiteral("Conventional"), descMax, siUnit, QStringLiteral("CONVENTIONAL")};
        return out;
    case 8:
        siAndConventional();
        return out;
    case 7:
        // descMin is the male text here and descMax the female one.
        bySex(descMin, descMax, cuUnit, QString(), QString());
        return out;
    case 5:
    case 45: {
        // Limits where the exam has them (in no unit: cuUnit is the note),
        // then what a result is read against: the cut-off, and the note that
        // says how a result reads beside it.
        bySex(sexRange(a[1], a[2], descMin), sexRange(a[3], a[4], descMax), QString(), QString(), QString());
        const QString cutOff = textArg(a, 11).trimmed();
        if (!cutOff.isEmpty())
            out << NormalFigure{QStringLiteral("Cut-off value"), cutOff, QString(), QString()};
        if (!cuUnit.isEmpty())
            out << NormalFigure{QStringLiteral("Rate note"), cuUnit, QString(), QString()};
        return out;
    }
    default:
        break;
    }
    // An exam of no entry layout with limits and a conversion factor reads
    // as layout 8 does.
    qint64 h = 0;
    // At least one sex needs a high limit above 0. Otherwise siAndConventional would add nothing,
    // and the descriptive values read further down would be lost.
    if (layout != 1 && layout != 10 && layout != 13 && factor > 0 && ((a[2].asNumber(&h) && h > 0) || (a[4].asNumber(&h) && h > 0))) {
        siAndConventional();
        return out;
    }
    // Layout 1, the unit-only layouts, the others and an exam of no layout:
    // the limits by sex, else the descriptive values beside them.
    bySex(sexRange(a[1], a[2], descMin), sexRange(a[3], a[4], descMax), cuUnit, QString(), QString());
    // With no value to show, the unit still gets a line of its own.
    if (out.isEmpty() && !cuUnit.isEmpty())
        out << NormalFigure{QStringLiteral("Unit"), QString(), cuUnit, QString()};
    return out;
}

// One part of the figures: "headings", "values" or "units" of them all, one
// figure a line; or the figures of one side ("SI", "conventional"; "line":
// all but the conventional ones) on one line ("M: ...   F: ..." when the
// sexes differ), or that side's "unit"; or a "sample" result: the middle of
// the first range among the figures of the line (the male one where the
// sexes differ, as the sample patient is a man; else the one there is), at
// its precision, "" when no figure is a range.
QString normalValuesPart(const QString& part, const std::vector<Value>& a)
{
    // The figures are worked out in full for each part asked for, so that headings, values and
    // units come from the same list in the same order.
    const QList<NormalFigure> figures = normalFigures(a);
    const QString p = part.trimmed().toLower();
    if (p == QLatin1String("sample")) {
        // bySex adds the male figure before the female one, so the first range found is the male
        // one when both exist.
        for (const NormalFigure& f : figures)
            if (f.side != QLatin1String("CONVENTIONAL"))
                if (const QString middle = lab::text::rangeMiddle(f.value); !middle.isEmpty())
                    return middle;
        return QString();
    }
    QStringList lines;
    if (p == QLatin1String("headings") || p == QLatin1String("values") || p == QLatin1String("units")) {
        // A figure without a unit or value still takes its line, so that the three parts printed
        // side by side stay level with each other.
        for (const NormalFigure& f : figures)
            lines << (p == QLatin1String("headings") ? f.heading : p == QLatin1String("values") ? f.value : f.unit);
        const QString text = lines.join(QLatin1Char('\n'));
        // When no line holds anything the line breaks are dropped as well, so the result counts as
        // empty for isnull and coalesce.
        return text.trimmed().isEmpty() ? QString() : text;
    }
    // " unit" has five characters, the number chopped off below: "si unit" leaves "SI", which is
    // matched against the side.
    const bool unit = p.endsWith(QLatin1String(" unit"));
    const QString side = (unit ? p.chopped(5) : p).trimmed().toUpper();
    QList<NormalFigure> ofSide;
    for (const NormalFigure& f : figures)
        if (side == QLatin1String("LINE") ? f.side != QLatin1String("CONVENTIONAL") : f.side == side)
            ofSide << f;
    if (ofSide.isEmpty())
        return QString();
    // The first unit will do, because within a layout the figures of one side are given the same
    // unit.
    if (unit)
        return ofSide.first().unit;
    // Equal values are printed once without a letter, so a single figure has no "M: " before it.
    bool same = true;
    for (const NormalFigure& f : ofSide)
        same = same && f.value == ofSide.first().value;
    if (same)
        return ofSide.first().value;
    // The first letter of the heading tells the figures apart: Male "Negative" and Female "Trace"
    // give "M: Negative   F: Trace".
    for (const NormalFigure& f : ofSide)
        lines << f.heading.left(1) + QStringLiteral(": ") + f.value;
    return lines.join(QStringLiteral("   "));
}

// A call of a plain function, one that needs no scope. The name is in lower case and the number of
// arguments was checked against kFunctions while parsing, which is why eval reads a[0] and its
// required neighbours without testing the size.
class Call : public Expr {
public:
    Call(QString fn, std::vector<ExprPtr> args) : m_fn(std::move(fn)), m_args(std::move(args)) {}

    Value eval(EvalContext& ctx) const override
    {
        const QString& f = m_fn;
        // Only the chosen branch is evaluated. With two arguments a false condition gives null.
        if (f == QLatin1String("if") || f == QLatin1String("iif"))
            return m_args[0]->eval(ctx).truthy() ? m_args[1]->eval(ctx) : (m_args.size() > 2 ? m_args[2]->eval(ctx) : Value());
        // Stops at the first argument that holds something. Empty text counts as missing, 0 and
        // false do not.
        if (f == QLatin1String("coalesce")) {
            for (const auto& a : m_args) {
                Value v = a->eval(ctx);
                if (!v.isNull() && !(v.isText() && v.textValue().isEmpty()))
                    return v;
            }
            return Value();
        }
        // From here on the arguments are evaluated before the function is looked at, so a function
        // that must leave one unevaluated belongs above.
        std::vector<Value> a;
        a.reserve(m_args.size());
        for (const auto& e : m_args)
            a.push_back(e->eval(ctx));
        if (f == QLatin1String("isnull")) return Value::boolean(a[0].isNull() || (a[0].isText() && a[0].textValue().isEmpty()));
        if (f == QLatin1String("upper")) return Value::text(textArg(a, 0).toUpper());
        if (f == QLatin1String("lower")) return Value::text(textArg(a, 0).toLower());
        if (f == QLatin1String("trim")) return Value::text(textArg(a, 0).trimmed());
        if (f == QLatin1String("len")) return Value::integer(textArg(a, 0).size());
        if (f == QLatin1String("left")) return Value::text(textArg(a, 0).left(int(intArg(a, 1))));
        if (f == QLatin1String("right")) return Value::text(textArg(a, 0).right(int(intArg(a, 1))));
        // Positions count from 1, and a lower start is read as 1: mid("ABCDE", 2, 3) starts at
        // index 1 and gives "BCD". Without a length the rest of the text is taken.
        if (f == QLatin1String("mid")) {
            const int start = int(qMax<qint64>(1, intArg(a, 1))) - 1;
            return Value::text(a.size() > 2 ? textArg(a, 0).mid(start, int(intArg(a, 2))) : textArg(a, 0).mid(start));
        }
        // Upper and lower case are the same to both replace and contains: replace("Hb HB", "hb",
        // "x") gives "x x".
        if (f == QLatin1String("replace")) return Value::text(textArg(a, 0).replace(textArg(a, 1), textArg(a, 2), Qt::CaseInsensitive));
        if (f == QLatin1String("contains")) return Value::boolean(textArg(a, 0).contains(textArg(a, 1), Qt::CaseInsensitive));
        if (f == QLatin1String("format")) return Value::text(formatValue(a[0], textArg(a, 1)));
        if (f == QLatin1String("text")) return Value::text(a[0].toText());
        if (f == QLatin1String("number")) {
            qint64 u = 0;
            return a[0].asNumber(&u) ? Value::units(u) : Value();
        }
        if (f == QLatin1String("round")) {
            qint64 u = 0;
            if (!a[0].asNumber(&u))
                return Value();
            // Places are held between 0 and 6, the number of decimals a unit stands for here; no
            // second argument means 0. For round(2.345, 2) the step is 10000, 2345000 / 10000 is
            // 234.5, and half goes away from zero to 235, giving 2.35.
            const int d = int(qBound(qint64(0), intArg(a, 1), qint64(6)));
            qint64 step = 1;
            for (int i = d; i < 6; ++i)
                step *= 10;
            return Value::units(qint64(divRoundHalfAway(u, step)) * step);
        }
        if (f == QLatin1String("range"))
            return Value::text(lab::text::rangeText(a[0].isNull() ? QString() : a[0].toText(), a[1].isNull() ? QString() : a[1].toText()));
        if (f == QLatin1String("normalrange"))
            return Value::text(sexRange(a[0], a[1], textArg(a, 2)));
        // The part name is taken off the front, so that the layout is at index 0 as normalFigures
        // expects.
        if (f == QLatin1String("normalvalues"))
            return Value::text(normalValuesPart(textArg(a, 0), std::vector<Value>(a.begin() + 1, a.end())));
        if (f == QLatin1String("decimals")) {
            // The most digits after the point among the values as they are written,
            // so that a figure derived from a stored range keeps the range's precision
            // (a specific gravity of 1.005 - 1.030 has three, not one).
            qint64 most = 0;
            for (const Value& v : a) {
                qint64 u = 0;
                if (!v.asNumber(&u))
                    continue;
                // A text keeps the zeros it was written with ("1.030").
                const QString t = v.kind() == Value::Kind::Text ? v.toText().trimmed() : unitsToText(u);
                // For "1.030" the length is 5 and the point is at 1, so 5 - 1 - 1 gives 3. Without
                // a point the value adds nothing.
                const int dot = t.indexOf(QLatin1Char('.'));
                if (dot >= 0)
                    most = qMax<qint64>(most, t.size() - dot - 1);
            }
            return Value::units(most * Value::kScale);
        }
        if (f == QLatin1String("abs")) {
            qint64 u = 0;
            return a[0].asNumber(&u) ? Value::units(u < 0 ? -u : u) : Value();
        }
        // Sets the time to midnight, so that two moments of one day become equal when compared.
        if (f == QLatin1String("date")) {
            QDateTime d;
            return a[0].asDate(&d) ? Value::date(QDateTime(d.date(), QTime(0, 0))) : Value();
        }
        // Adds whole days and keeps the time; a negative number goes back.
        if (f == QLatin1String("adddays")) {
            QDateTime d;
            return a[0].asDate(&d) ? Value::date(d.addDays(intArg(a, 1))) : Value();
        }
        if (f == QLatin1String("year") || f == QLatin1String("month") || f == QLatin1String("day")) {
            QDateTime d;
            if (!a[0].asDate(&d))
                return Value();
            return Value::integer(f == QLatin1String("year") ? d.date().year() : f == QLatin1String("month") ? d.date().month() : d.date().day());
        }
        // Counts from the first date to the second, the other way round from the minus sign:
        // daysbetween(a, b) equals b - a.
        if (f == QLatin1String("daysbetween")) {
            QDateTime x, y;
            return a[0].asDate(&x) && a[1].asDate(&y) ? Value::integer(x.date().daysTo(y.date())) : Value();
        }
        return Value();
    }
    void collectNames(QStringList& out) const override
    {
        for (const auto& e : m_args)
            e->collectNames(out);
    }

private:
    QString m_fn;
    std::vector<ExprPtr> m_args;
};

struct FnSignature {
    const char* name;
    int minArgs;
    int maxArgs;
};

// The functions Call knows, in lower case since the parser lowers the name before looking. A new
// one needs a line here and a branch in Call::eval: without the line it is refused as unknown,
// without the branch it gives null. Functions over a scope are not listed, as parsePrimary builds
// other nodes for them.
const FnSignature kFunctions[] = {
    {"if", 2, 3}, {"iif", 2, 3}, {"coalesce", 1, 9}, {"isnull", 1, 1}, {"upper", 1, 1}, {"lower", 1, 1}, {"trim", 1, 1},
    {"len", 1, 1}, {"left", 2, 2}, {"right", 2, 2}, {"mid", 2, 3}, {"replace", 3, 3}, {"contains", 2, 2}, {"format", 2, 2},
    {"text", 1, 1}, {"number", 1, 1}, {"round", 1, 2}, {"decimals", 1, 9}, {"range", 2, 2}, {"normalrange", 3, 3}, {"normalvalues", 12, 13}, {"abs", 1, 1}, {"date", 1, 1}, {"adddays", 2, 2}, {"year", 1, 1},
    {"month", 1, 1}, {"day", 1, 1}, {"daysbetween", 2, 2},
};

// --- parser -----------------------------------------------------------------

class Parser {
public:
    // Cuts the text into tokens at once, so an unreadable character or an open quote throws from
    // the constructor, before parseAll is called.
    Parser(const QString& text, const QString& file, int line) : m_text(text), m_file(file), m_line(line)
    {
        m_toks = Lexer(text, file, line).run();
    }

    // One method for each level of binding, from the loosest: or, and, not, comparison, &, + and
    // -, * / and %, sign, single value. Each calls the next tighter one for its operands. A token
    // left over at the end is an error: "1 2" is refused at column 3.
    ExprPtr parseAll()
    {
        ExprPtr e = parseOr();
        if (peek().kind != Tok::End)
            fail(QStringLiteral("unexpected \"%1\" at column %2").arg(peek().text).arg(peek().pos + 1));
        return e;
    }

private:
    const Token& peek() const { return m_toks[m_i]; }
    Token next() { return m_toks[m_i++]; }
    // Words match in any case, so "AND" and "and" are the same.
    bool isWord(const char* w) const { return peek().kind == Tok::Name && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    bool isOp(const char* o) const { return peek().kind == Tok::Op && peek().text == QLatin1String(o); }

    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(QStringLiteral("%1: error in the expression \"%2\": %3.").arg(where(m_file, m_line), m_text, what));
    }

    template <class T, class... A>
    ExprPtr make(A&&... a)
    {
        // Each node made here gets the line of the expression, which names, aggregates and running
        // totals hand to the context.
        auto p = std::make_shared<T>(std::forward<A>(a)...);
        p->line = m_line;
        return p;
    }

    ExprPtr parseOr()
    {
        ExprPtr e = parseAnd();
        // The loop groups from the left, as do those of the other levels with two operands: a or b
        // or c is (a or b) or c.
        while (isWord("or")) {
            next();
            e = make<Binary>(QStringLiteral("or"), e, parseAnd());
        }
        return e;
    }
    ExprPtr parseAnd()
    {
        ExprPtr e = parseNot();
        while (isWord("and")) {
            next();
            e = make<Binary>(QStringLiteral("and"), e, parseNot());
        }
        return e;
    }
    // Binds looser than a comparison: not A = B means not (A = B). It calls itself, so "not not A"
    // is allowed.
    ExprPtr parseNot()
    {
        if (isWord("not")) {
            next();
            return make<Unary>(QStringLiteral("not"), parseNot());
        }
        return parseCompare();
    }
    ExprPtr parseCompare()
    {
        ExprPtr e = parseConcat();
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("=="), QStringLiteral("<>"), QStringLiteral("!="),
                                        QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        // An if, not a loop: comparisons do not chain. In a < b < c the second sign is left over
        // and refused.
        if (peek().kind == Tok::Op && ops.contains(peek().text)) {
            const QString op = next().text;
            e = make<Binary>(op, e, parseConcat());
        }
        return e;
    }
    // Binds looser than + and -, so "Total: " & 1 + 2 gives "Total: 3".
    ExprPtr parseConcat()
    {
        ExprPtr e = parseAdd();
        while (isOp("&")) {
            next();
            e = make<Binary>(QStringLiteral("&"), e, parseAdd());
        }
        return e;
    }
    ExprPtr parseAdd()
    {
        ExprPtr e = parseMul();
        // Grouping from the left matters for minus: 10 - 4 - 3 is 3, not 9.
        while (isOp("+") || isOp("-")) {
            const QString op = next().text;
            e = make<Binary>(op, e, parseMul());
        }
        return e;
    }
    ExprPtr parseMul()
    {
        ExprPtr e = parseUnary();
        while (isOp("*") || isOp("/") || isOp("%")) {
            const QString op = next().text;
            e = make<Binary>(op, e, parseUnary());
        }
        return e;
    }
    // Binds tighter than * and is called for both of its operands, so 2 * -3 needs no parentheses.
    // A plus sign leaves no node behind, so its operand keeps its kind.
    ExprPtr parseUnary()
    {
        if (isOp("-")) {
            next();
            return make<Unary>(QStringLiteral("-"), parseUnary());
        }
        if (isOp("+")) {
            next();
            return parseUnary();
        }
        return parsePrimary();
    }

    // Must be called with the opening parenthesis as the current token, and leaves the closing one
    // consumed. Each argument is a full expression. A comma just before the closing parenthesis is
    // refused, because parseOr then finds no value.
    std::vector<ExprPtr> parseArgs()
    {
        std::vector<ExprPtr> args;
        next();  // (
        if (peek().kind == Tok::RParen) {
            next();
            return args;
        }
        for (;;) {
            args.push_back(parseOr());
            if (peek().kind == Tok::Comma) {
                next();
                continue;
            }
            if (peek().kind != Tok::RParen)
                fail(QStringLiteral("a ) or a , is missing at column %1").arg(peek().pos + 1));
            next();
            return args;
        }
    }

    QString scopeArg(const std::vector<ExprPtr>& args, size_t i, const Token& fn)
    {
        // Without the argument the scope is empty text, which the context is left to interpret.
        if (args.size() <= i)
            return QString();
        // The scope is a literal: a group's name, "report" or "page".
        auto* lit = dynamic_cast<const Literal*>(args[i].get());
        // A scope must be known before a row is read, so a field name or a calculation is refused
        // here.
        if (!lit)
            fail(QStringLiteral("the last argument of %1 must be a group name in quotes, \"report\" or \"page\"").arg(fn.text));
        EvalContextDummy d;
        return lit->eval(d).toText();
    }

    // Only there because eval demands a context; the literal evaluated with it does not touch it.
    struct EvalContextDummy : EvalContext {
        Value lookup(const QString&, int) override { return Value(); }
        RowRange scopeRange(const QString&, int) override { return {}; }
        int currentRow() const override { return -1; }
        int scopeStart(const QString&, int) override { return 0; }
        void setRow(int) override {}
    };

    ExprPtr parsePrimary()
    {
        const Token t = next();
        switch (t.kind) {
        case Tok::Number: {
            // The number is turned into units once, while parsing, not again for each row.
            qint64 u = 0;
            if (!parseUnits(t.text, &u))
                fail(QStringLiteral("\"%1\" is not a number").arg(t.text));
            return make<Literal>(Value::units(u));
        }
        case Tok::String:
            return make<Literal>(Value::text(t.text));
        case Tok::LParen: {
            ExprPtr e = parseOr();
            if (next().kind != Tok::RParen)
                fail(QStringLiteral("a ) is missing"));
            return e;
        }
        case Tok::Name: {
            // Words and function names are compared in lower case, while NameRef and the messages
            // keep the name as it was written.
            const QString lower = t.text.toLower();
            if (lower == QLatin1String("true")) return make<Literal>(Value::boolean(true));
            if (lower == QLatin1String("false")) return make<Literal>(Value::boolean(false));
            if (lower == QLatin1String("null")) return make<Literal>(Value());
            // The parenthesis alone makes a function, so a field may be called sum or date as long
            // as no ( follows it.
            if (peek().kind != Tok::LParen)
                return make<NameRef>(t.text);
            std::vector<ExprPtr> args = parseArgs();
            const auto argc = args.size();
            auto need = [&](size_t lo, size_t hi) {
                if (argc < lo || argc > hi)
                    fail(QStringLiteral("%1 takes %2 argument(s), not %3").arg(t.text, lo == hi ? QString::number(lo) : QStringLiteral("%1 to %2").arg(lo).arg(hi)).arg(argc));
            };
            if (lower == QLatin1String("sum") || lower == QLatin1String("avg") || lower == QLatin1String("min")
                || lower == QLatin1String("max") || lower == QLatin1String("distinctcount")) {
                need(1, 2);
                return make<Aggregate>(lower, args[0], nullptr, scopeArg(args, 1, t));
            }
            if (lower == QLatin1String("count")) {
                need(0, 2);
                // count() counts the rows of the unnamed scope, nulls included.
                if (argc == 0)
                    return make<Aggregate>(lower, nullptr, nullptr, QString());
                // count("Group") counts the rows of a scope; count(x) the non-empty values.
                if (argc == 1 && dynamic_cast<const Literal*>(args[0].get()))
                    return make<Aggregate>(lower, nullptr, nullptr, scopeArg(args, 0, t));
                return make<Aggregate>(lower, args[0], nullptr, scopeArg(args, 1, t));
            }
            // Becomes a plain sum with a condition, so Aggregate needs no branch for sumif:
            // sumIf(Amount, Paid, "page") adds Amount where Paid is true.
            if (lower == QLatin1String("sumif")) {
                need(2, 3);
                return make<Aggregate>(QStringLiteral("sum"), args[0], args[1], scopeArg(args, 2, t));
            }
            // The one expression is the condition, not a value to count, so a row counts when it
            // holds.
            if (lower == QLatin1String("countif")) {
                need(1, 2);
                return make<Aggregate>(QStringLiteral("countif"), nullptr, args[0], scopeArg(args, 1, t));
            }
            if (lower == QLatin1String("runningsum")) {
                need(1, 2);
                return make<Running>(lower, args[0], scopeArg(args, 1, t));
            }
            if (lower == QLatin1String("runningcount")) {
                need(0, 1);
                return make<Running>(lower, nullptr, scopeArg(args, 0, t));
            }
            for (const FnSignature& s : kFunctions) {
                if (lower == QLatin1String(s.name)) {
                    // Uses argc, taken before args is moved into the node on the next line.
                    need(size_t(s.minArgs), size_t(s.maxArgs));
                    return make<Call>(lower, std::move(args));
                }
            }
            fail(QStringLiteral("there is no function %1").arg(t.text));
        }
        case Tok::End:
            fail(QStringLiteral("the expression ends too early"));
        default:
            fail(QStringLiteral("unexpected \"%1\" at column %2").arg(t.text).arg(t.pos + 1));
        }
    }

    QString m_text;
    QString m_file;
    int m_line;
    std::vector<Token> m_toks;
    size_t m_i = 0;
};

} // namespace

// Blank text gets its own message here; the parser would only say that the expression ends too
// early.
ExprPtr parseExpression(const QString& text, const QString& file, int line)
{
    if (text.trimmed().isEmpty())
        throw ReportError(QStringLiteral("%1: an expression is empty.").arg(where(file, line)));
    return Parser(text, file, line).parseAll();
}

// Splits text such as "Name: {Name}" into literals and expressions, in order, and joins them in a
// Concat. Doubled braces stand for single ones: "{{A}}" prints {A}. They are tested first, or the
// opening pair would start an expression. A single } outside an expression is ordinary text.
ExprPtr parseInterpolated(const QString& text, const QString& file, int line)
{
    std::vector<ExprPtr> parts;
    QString lit;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('{') && i + 1 < n && text[i + 1] == QLatin1Char('{')) {
            lit += c;
            ++i;
        } else if (c == QLatin1Char('}') && i + 1 < n && text[i + 1] == QLatin1Char('}')) {
            lit += c;
            ++i;
        } else if (c == QLatin1Char('{')) {
            // The first } ends the expression, quoted or not, so an expression in braces cannot
            // hold one.
            const int close = int(text.indexOf(QLatin1Char('}'), i + 1));
            if (close < 0)
                throw ReportError(QStringLiteral("%1: the text \"%2\" opens { without closing it.").arg(where(file, line), text));
            // The text gathered so far goes in before the expression, which keeps the parts in
            // reading order. An empty piece is left out, so "{A}" has one part and keeps the kind
            // of its value.
            if (!lit.isEmpty()) {
                auto l = std::make_shared<Literal>(Value::text(lit));
                parts.push_back(l);
                lit.clear();
            }
            parts.push_back(parseExpression(text.mid(i + 1, close - i - 1), file, line));
            // The loop's own step then moves past the closing brace.
            i = close;
        } else {
            lit += c;
        }
    }
    // Empty text still gives one empty literal, so a Concat made here has at least one part.
    if (!lit.isEmpty() || parts.empty())
        parts.push_back(std::make_shared<Literal>(Value::text(lit)));
    auto e = std::make_shared<Concat>(std::move(parts));
    e->line = line;
    return e;
}

// Answers a fixed marker, not a number. The control characters at both ends keep it apart from the
// plain word PAGECOUNT in a report's text.
QString pageCountMarker() { return QStringLiteral("\x01PAGECOUNT\x01"); }

} // namespace lab::reporting
