/*
 * Carries names between the SQL the program writes and what an engine accepts or answers.
 * rewriteSql() walks the statement once, copies literals, quoted names and comments unchanged and
 * sends the stretches between them to rewritePlain(), whose patterns would otherwise alter data.
 * normalizeRoutineName() works alone on a procedure name. For results, registerColumnSpellings()
 * fills a table shared by the whole process, and spelledAsWritten() combines it with the
 * statement's own words to restore capital letters, so registration belongs before the first
 * query.
 */
#include "platform/db/sqlrewrite.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace lab::db {

namespace {

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#'); }

// Rewrites one stretch of plain SQL (no literals or comments inside).
QString rewritePlain(const QString& part, Engine engine)
{
    // The second capture is just the first character of the next name, enough to show that a name
    // follows: "Laboratory..tbLabSetUp" matches up to the "t", and the rest is copied after it.
    static const QRegularExpression dotdot(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*(?:dbo\\s*)?\\.\\s*([A-Za-z_#\\[])"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString r = part;
    // isnull(a, b) is COALESCE(a, b) on both engines (SQLite reads ISNULL
    // as an operator and cannot take a function of that name).
    static const QRegularExpression isnullCall(QStringLiteral("\\bisnull\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    // The opening alone is exchanged, so the arguments and the closing bracket stay in place.
    // ISNULL without a bracket is left as an operator.
    r.replace(isnullCall, QStringLiteral("COALESCE("));
    // A..B and A.dbo.B -> A.B (only "dbo" or nothing may stand between the dots)
    QString out;
    out.reserve(r.size());
    int last = 0;
    auto it = dotdot.globalMatch(r);
    while (it.hasNext()) {
        const auto m = it.next();
        out += r.mid(last, m.capturedStart() - last);
        out += m.captured(1) + QLatin1Char('.') + m.captured(2);
        last = m.capturedEnd();
    }
    out += r.mid(last);
    r = out;

    if (engine == Engine::SQLite) {
        static const QRegularExpression lab(QStringLiteral("\\bLABORATORY\\s*\\."), QRegularExpression::CaseInsensitiveOption);
        // Only where LABORATORY is a qualifier, not the tail of a longer name
        // ("x.LABORATORY." cannot occur in our statements).
        QString o;
        int from = 0;
        auto li = lab.globalMatch(r);
        while (li.hasNext()) {
            const auto m = li.next();
            const int s = m.capturedStart();
            // This adds to the \b in the pattern, which also sees a word start after '.', '$' or
            // '#'. A skipped match leaves from where it was, so its text is copied with the next
            // piece.
            if (s > 0 && (isIdentChar(r[s - 1]) || r[s - 1] == QLatin1Char('.')))
                continue;
            o += r.mid(from, s - from);
            o += QStringLiteral("main.");
            from = m.capturedEnd();
        }
        o += r.mid(from);
        r = o;
    }
    return r;
}

} // namespace

QString rewriteSql(const QString& sql, Engine engine)
{
    QString result;
    result.reserve(sql.size() + 8);
    QString plain;
    const int n = int(sql.size());
    int i = 0;
    auto flushPlain = [&] {
        if (!plain.isEmpty()) {
            result += rewritePlain(plain, engine);
            plain.clear();
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            flushPlain();
            const QChar q = c;
            int j = i + 1;
            while (j < n) {
                if (sql[j] == q) {
                    // A doubled quote belongs to the literal: in 'it''s' the scan jumps over both
                    // and stops at the last quote. Without a closing quote j reaches n, and the
                    // rest of the statement is copied as it is.
                    if (j + 1 < n && sql[j + 1] == q) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            result += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            flushPlain();
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            result += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            flushPlain();
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            result += sql.mid(i, j - i);
            i = j;
        } else {
            plain += c;
            ++i;
        }
    }
    flushPlain();
    return result;
}

QString normalizeRoutineName(const QString& name)
{
    QString n = name.trimmed();
    n.remove(QLatin1Char('['));
    n.remove(QLatin1Char(']'));
    QStringList parts = n.split(QLatin1Char('.'));
    for (QString& p : parts)
        p = p.trimmed();
    // drop empty owner parts and "dbo"
    QStringList kept;
    for (int i = 0; i < parts.size(); ++i) {
        // The first and last parts stay whatever they hold, so kept has at least one entry and
        // first() and last() are valid. "Laboratory..Lab_GetUserRights" splits into three parts
        // and loses the empty middle one.
        if (i > 0 && i < parts.size() - 1 && (parts[i].isEmpty() || parts[i].compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0))
            continue;
        kept << parts[i];
    }
    if (kept.size() == 1)
        kept.prepend(QStringLiteral("LABORATORY"));
    return (kept.first() + QLatin1Char('.') + kept.last()).toUpper();
}

namespace {
// Built on first use and without a lock, so registration must be over before other threads read
// the table.
QHash<QString, QString>& declaredSpellings()
{
    static QHash<QString, QString> spellings;
    return spellings;
}
} // namespace

void registerColumnSpellings(const QStringList& columns)
{
    // Names already in lower case are not stored. Of two names that differ in letter case alone,
    // the later one wins.
    for (const QString& c : columns)
        if (c != c.toLower())
            declaredSpellings().insert(c.toLower(), c);
}

QStringList spelledAsWritten(const QString& sql, const QStringList& names)
{
    QHash<QString, QString> alias;    // after AS
    QHash<QString, QString> mention;  // anywhere else
    QSet<QString> quoted;
    const qsizetype n = sql.size();
    QString previous;
    for (qsizetype i = 0; i < n;) {
        const QChar ch = sql.at(i);
        if (ch == QLatin1Char('\'')) {  // a string literal, '' inside it
            for (++i; i < n; ++i)
                if (sql.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('\''))
                        ++i;
                    else
                        break;
                }
            ++i;
            previous.clear();
        } else if (ch == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(QLatin1Char('"'), i + 1);
            quoted.insert(sql.mid(i + 1, (end < 0 ? n : end) - i - 1));
            i = end < 0 ? n : end + 1;
            previous.clear();
        } else if (ch.isLetter() || ch == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            const QString word = sql.mid(i, j - i);
            const QString key = word.toLower();
            if (word != key) {
                // previous outlasts blanks but no other character, so a word counts as an alias
                // when AS stands directly before it. The first spelling found is kept.
                if (previous.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0 && !alias.contains(key))
                    alias.insert(key, word);
                else if (!mention.contains(key))
                    mention.insert(key, word);
            }
            previous = word;
            i = j;
        } else {
            if (!ch.isSpace())
                previous.clear();
            ++i;
        }
    }
    QStringList out;
    out.reserve(names.size());
    for (const QString& name : names) {
        // The order is alias, declared spelling, mention, then the name itself. With "SELECT
        // DiscPotency AS Potency" the answer "potency" becomes "Potency"; without the AS,
        // "discpotency" takes the declared spelling if there is one. A name that holds a capital
        // letter was not folded and stays.
        const QString key = name.toLower();
        if (name != key || quoted.contains(name))
            out << name;
        else
            out << alias.value(key, declaredSpellings().value(key, mention.value(key, name)));
    }
    return out;
}

} // namespace lab::db
