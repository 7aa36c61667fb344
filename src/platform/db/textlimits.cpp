/*
 * Works out how many characters each text column of the schema may keep, and tests the values
 * bound to an INSERT or UPDATE against that before the statement runs. A declaration builds a
 * fresh map of limits and swaps it into one registry for the process, under a write lock. A check
 * parses the SQL into a plan saying which placeholder lands in which column, keeps that plan per
 * thread, and reads the limits under a read lock. The registry's generation ties the two together:
 * a plan's pointer into the map may be followed while both generations agree. Until a declaration
 * has come, the map is empty and only the dates are tested.
 */
#include "platform/db/textlimits.h"
#include "platform/db/textcopies.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QSet>
#include <utility>

namespace lab::db {

namespace {

// What one text column keeps. The length counts whole characters, not UTF-16 units; an indexed
// column stays within kIndexedLength however the length was arrived at.
struct ColumnLimit {
    QString name;        // as declared
    int length = 0;
    bool isName = false;  // the table's name: never empty
    bool indexed = false;
};

// Holds text columns only: a column missing here is either of another type or unknown, and its
// values pass without a length test.
struct TableLimits {
    QHash<QString, ColumnLimit> columns;  // by lower-case name
};

// The lock guards both the map and the generation. They change together, so a reader that holds
// the lock can trust the generation to describe the map it sees.
struct Registry {
    QReadWriteLock lock;
    // Where two databases declare a table of the same name, the bare key leads to the first one
    // declared; the full key still reaches either.
    QHash<QString, TableLimits> tables;  // "db.table" and "table", lower case
    // Counts the declarations: a statement's plan keeps the table it found
    // for as long as no other declaration came.
    quint64 generation = 1;
};

Registry& registry()
{
    // Built on first use, which C++ guarantees happens once even when several threads arrive
    // together.
    static Registry r;
    return r;
}

// Words that mark a column holding free text: remarks, reports, results,
// histories and the like.
bool holdsLongText(const QString& lower)
{
    // Matched anywhere in the name, so a stem covers several forms: "diagnos" finds both diagnosis
    // and diagnostic.
    static const char* const words[] = {"remark", "report", "result", "finding", "history", "diagnos", "description",
                                        "comment", "interpret", "impression", "complaint", "question", "medication",
                                        "illness", "clinical", "data", "prompt", "reason", "title", "greeting", "saying",
                                        "verse", "value", "rights", "sections", "access", "address", "street", "otherlabs",
                                        "operation", "biops", "radiation", "tissue", "extra", "format", "formula", "note"};
    for (const char* w : words)
        if (lower.contains(QLatin1String(w)))
            return true;
    return false;
}

// Whether a name ends as a code's does. Digits at the end are dropped first, so "phoneno2" is read
// as "phoneno" and counts as a code by its "no". The ending is compared as bare letters, without
// regard to where a word starts.
bool holdsCode(const QString& lower)
{
    QString n = lower;
    while (!n.isEmpty() && n.back().isDigit())
        n.chop(1);
    static const char* const endings[] = {"id", "code", "num", "no", "number", "key"};
    for (const char* e : endings)
        if (n.endsWith(QLatin1String(e)))
            return true;
    return false;
}

// The length a name earns by itself, before any TextLength or TextCopy is applied. The code test
// comes first: "ResultCode" gets 60, not the 8000 that "result" would give. A table's name column
// skips the long-text test, so a column Title that names its table keeps 200.
int lengthOf(const Column& c, bool indexed, bool isName)
{
    const QString lower = c.name.toLower();
    int n = holdsCode(lower) ? kCodeLength : holdsLongText(lower) && !isName ? kLongTextLength : kNameLength;
    // In practice this lowers long text from 8000 to 600; codes and names already lie below the
    // cap.
    if (indexed)
        n = std::min(n, kIndexedLength);
    return n;
}

// The name of an entry of a code list (a "tbCo" table): the column named as
// the table without its prefix (tbCoLabSpecimen.Specimen),
// the Description of a code and description list (antibiotics, bacteria),
// the LastName of a person.
bool isNameOf(const Table& t, const Column& c)
{
    const QString table = t.name.toLower();
    const QString col = c.name.toLower();
    // A table outside the code lists has no name column, so an empty text is accepted in any of
    // its columns.
    if (!table.startsWith(QLatin1String("tbco")))
        return false;
    // A new exam is saved at once, inactive and unnamed, to hold its code
    // while its properties are typed.
    if (table == QLatin1String("tbcolabexam"))
        return false;
    if (col == QLatin1String("description") || col == QLatin1String("lastname"))
        return true;
    // Both cuts are tried because the lists carry either prefix: "tbcolabspecimen" gives
    // "specimen" by the first, and "tbcospecimen" gives it by the second.
    for (const char* prefix : {"tbcolab", "tbco"})
        if (table.mid(int(qstrlen(prefix))) == col)
            return true;
    return false;
}

// Brings the ways a table is written to one key: "[LABORATORY]..tbX" becomes "laboratory.tbx",
// since empty parts are skipped, and a schema between database and table is dropped. A name
// without a database stays bare, and empty text gives an empty key.
QString tableKey(const QString& written)
{
    QString t = written.trimmed().toLower();
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    const QStringList parts = t.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    if (parts.size() == 1)
        return parts.first();
    QString db = parts.first();
    // SQLite calls the database a connection was opened on "main"; the limits are declared under
    // the database's own name.
    if (db == QLatin1String("main"))
        db = QStringLiteral("laboratory");
    return db + QLatin1Char('.') + parts.last();
}

// The answer points into the map given, so it holds only until that map is changed or replaced.
const TableLimits* findTable(const QHash<QString, TableLimits>& tables, const QString& written)
{
    const QString key = tableKey(written);
    auto it = tables.constFind(key);
    // A prefix that is no declared database, such as a schema name, falls back to the bare table
    // name.
    if (it == tables.cend())
        it = tables.constFind(key.section(QLatin1Char('.'), -1));
    return it == tables.cend() ? nullptr : &it.value();
}

// ---- The values a statement writes into each column ----------------------

// A bound value written into a column of a table.
struct Target {
    // Position among the statement's placeholders, from 0, which is also the index into the bound
    // values.
    int param = 0;
    QString column;  // lower case
};

// What is remembered of one SQL text. No targets means there is nothing to measure, as for a
// statement that could not be read or one that binds no values to columns.
struct Plan {
    QString table;
    QList<Target> targets;
    // The table's limits as last found, and the declaration they came from
    // (0: not looked up yet); a plan is kept per thread.
    quint64 generation = 0;
    // Points into the registry's map, which the next declaration replaces. Compare the generations
    // under the registry's lock before following it. Null with a current generation means the
    // table is not declared, and saves looking again.
    const TableLimits* limits = nullptr;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#'); }

// Walks statement text outside quotes: counts placeholders and splits lists
// at top-level commas.
class Scanner {
public:
    // Keeps a reference to the text, not a copy: the string must outlive the scanner.
    explicit Scanner(const QString& sql) : s(sql) {}

    const QString& s;
    int pos = 0;
    int params = 0;  // placeholders passed so far

    bool atEnd() const { return pos >= s.size(); }
    void skipSpace()
    {
        while (!atEnd() && s[pos].isSpace())
            ++pos;
    }
    // Steps over the word if it comes next, in either case of letters. On failure no more than
    // spaces are passed, so callers can try one word after another at the same place.
    bool word(const char* w)
    {
        skipSpace();
        const int n = int(qstrlen(w));
        if (s.mid(pos, n).compare(QLatin1String(w), Qt::CaseInsensitive) != 0)
            return false;
        // The match must end where the word ends: "SETTINGS" is not taken for "SET".
        if (pos + n < s.size() && isWordChar(s[pos + n]))
            return false;
        pos += n;
        return true;
    }
    // Takes a dotted name as written, brackets and quotes included; tableKey removes them later.
    // Empty when no name comes next.
    QString name()
    {
        skipSpace();
        const int start = pos;
        while (!atEnd() && (isWordChar(s[pos]) || s[pos] == QLatin1Char('.') || s[pos] == QLatin1Char('[') || s[pos] == QLatin1Char(']')
                            || s[pos] == QLatin1Char('"')))
            ++pos;
        return s.mid(start, pos - start);
    }
    bool take(QChar c)
    {
        skipSpace();
        if (atEnd() || s[pos] != c)
            return false;
        ++pos;
        return true;
    }
    // One item of a list: up to a top-level comma, the closing parenthesis of
    // the list, or (at depth 0 of a list without parentheses) a stop word.
    // Answers the placeholders it holds (their numbers) and its text.
    QList<int> item(bool inParens, QString* text, bool* more)
    {
        QList<int> found;
        int depth = 0;
        const int start = pos;
        *more = false;
        while (!atEnd()) {
            const QChar c = s[pos];
            // Quoted text is stepped over whole, so a comma, parenthesis or question mark inside
            // it has no meaning here. A doubled quote, as in 'it''s', is part of the text and does
            // not end it.
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                ++pos;
                while (!atEnd()) {
                    if (s[pos] == c) {
                        if (pos + 1 < s.size() && s[pos + 1] == c) {
                            pos += 2;
                            continue;
                        }
                        break;
                    }
                    ++pos;
                }
                ++pos;
                continue;
            }
            if (c == QLatin1Char('?')) {
                // The count runs on from item to item and row to row, which keeps it level with
                // the list of bound values. Whatever skips over SQL without counting its
                // placeholders would shift those that follow.
                found << params++;
            } else if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')')) {
                // This parenthesis closes the list itself and is left unread for the caller's
                // take().
                if (depth == 0) {
                    if (inParens)
                        break;
                    return stop(start, found, text);
                }
                --depth;
            } else if (c == QLatin1Char(',') && depth == 0) {
                *text = s.mid(start, pos - start);
                ++pos;
                *more = true;
                return found;
            } else if (c == QLatin1Char(';') && depth == 0) {
                // The end of an item other than a comma leaves "more" false, which ends the
                // caller's loop.
                break;
            } else if (!inParens && depth == 0 && isWordChar(c) && (pos == 0 || !isWordChar(s[pos - 1]))) {
                // Tested only where a word starts and outside parentheses: the FROM of a subquery
                // in parentheses is passed over, and so is the end of a column named ValidFrom.
                // The \b keeps FromDate from matching.
                static const QRegularExpression stopWord(QStringLiteral("\\G(FROM|WHERE|RETURNING|UNION|ORDER|GROUP|ON)\\b"),
                                                         QRegularExpression::CaseInsensitiveOption);
                if (stopWord.match(s, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption).hasMatch())
                    return stop(start, found, text);
            }
            ++pos;
        }
        return stop(start, found, text);
    }

private:
    QList<int> stop(int start, const QList<int>& found, QString* text)
    {
        *text = s.mid(start, pos - start);
        return found;
    }
};

// Reduces a column as written to its key in TableLimits: "t.[Name]" becomes "name".
QString columnOf(QString written)
{
    written = written.trimmed();
    written.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    return written.section(QLatin1Char('.'), -1).trimmed().toLower();
}

// Reads just enough SQL to pair placeholders with columns. "INSERT INTO tbX (A, B) VALUES (?, ?),
// (?, ?)" gives 0 to a, 1 to b, 2 to a, 3 to b. Any other kind of statement, or one that departs
// from the expected form before its values, gives an empty plan.
Plan planOf(const QString& sql)
{
    Plan plan;
    Scanner sc(sql);
    if (sc.word("INSERT")) {
        if (!sc.word("INTO"))
            return plan;
        plan.table = sc.name();
        if (!sc.take(QLatin1Char('(')))
            return {};
        QStringList columns;
        bool more = true;
        while (more) {
            QString text;
            sc.item(true, &text, &more);
            columns << columnOf(text);
        }
        if (!sc.take(QLatin1Char(')')))
            return {};
        if (sc.word("VALUES")) {
            do {
                if (!sc.take(QLatin1Char('(')))
                    break;
                // The column position starts again with each row, while the placeholder count goes
                // on. An item with several placeholders, such as COALESCE(?, ?), yields a target
                // for each.
                for (int i = 0;; ++i) {
                    QString text;
                    const QList<int> ps = sc.item(true, &text, &more);
                    if (i < columns.size())
                        for (int p : ps)
                            plan.targets << Target{p, columns[i]};
                    if (!more)
                        break;
                }
                sc.take(QLatin1Char(')'));
            } while (sc.take(QLatin1Char(',')));
        } else if (sc.word("SELECT")) {
            sc.word("DISTINCT");
            for (int i = 0;; ++i) {
                QString text;
                // Without parentheses the list ends at a stop word such as FROM or WHERE, so
                // placeholders after it are not taken for column values.
                const QList<int> ps = sc.item(false, &text, &more);
                if (i < columns.size())
                    for (int p : ps)
                        plan.targets << Target{p, columns[i]};
                if (!more)
                    break;
            }
        }
        return plan;
    }
    if (sc.word("UPDATE")) {
        plan.table = sc.name();
        // SET is tried before an alias is read, or "SET" itself would be taken for the alias. This
        // accepts "UPDATE tbX SET", "UPDATE tbX t SET" and "UPDATE tbX AS t SET".
        if (!sc.word("SET")) {
            sc.word("AS");
            sc.name();  // the alias
            if (!sc.word("SET"))
                return {};
        }
        bool more = true;
        while (more) {
            QString text;
            const QList<int> ps = sc.item(false, &text, &more);
            // The first equals sign parts the column from its expression; later ones belong to
            // comparisons inside the expression. In "SET A = ? WHERE B = ?" the item ends before
            // WHERE, leaving placeholder 0 for a and none for b.
            const int eq = text.indexOf(QLatin1Char('='));
            if (eq > 0)
                for (int p : ps)
                    plan.targets << Target{p, columnOf(text.left(eq))};
        }
        return plan;
    }
    return {};
}

// Parses a statement once per thread and needs no lock for it. The reference is good until the
// next call on this thread, which may insert and move the entries or clear them. The key is the
// full SQL text, so statements that bind their values share a plan.
Plan& cachedPlan(const QString& sql)
{
    thread_local QHash<QString, Plan> plans;
    auto it = plans.find(sql);
    if (it == plans.end()) {
        // SQL with varying text, such as lists of differing length, would otherwise let the cache
        // grow without end. Dropping everything costs a new parse per statement and nothing else.
        if (plans.size() > 2000)
            plans.clear();
        it = plans.insert(sql, planOf(sql));
    }
    return it.value();
}

// A cheap look at the first letter that spares reads the plan lookup. A wrong yes does no harm, as
// planOf then finds no targets. A chain joined by writeTogether starts with WITH and gets a no
// here, which is why that function tests each write before joining them.
bool writes(const QString& sql)
{
    for (const QChar c : sql) {
        if (c.isSpace())
            continue;
        return c == QLatin1Char('I') || c == QLatin1Char('i') || c == QLatin1Char('U') || c == QLatin1Char('u');
    }
    return false;
}

// Groups digits the same way on every machine, whatever its locale: 8000 reads "8,000".
QString number(int n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

// Works on the map it is given and takes no lock, so it serves a map still being built as well as
// the registry's. Two columns of 200 written side by side bring 200 + 3 + 200 = 403.
int copiedLength(const QHash<QString, TableLimits>& all, const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    int n = kJoinLength * int(parts.size() - 1);
    for (const QString& part : parts) {
        const QString written = part.trimmed();
        const int dot = int(written.lastIndexOf(QLatin1Char('.')));
        const TableLimits* t = findTable(all, written.left(dot));
        // The empty iterator only fills the other branch; the test below looks at the table first
        // and so does not compare it.
        const auto c = t ? t->columns.constFind(written.mid(dot + 1).toLower()) : QHash<QString, ColumnLimit>::const_iterator();
        if (!t || c == t->columns.cend())
            return -1;
        n += c->length;
    }
    return n;
}

} // namespace

int copiedLength(const QString& entry)
{
    Registry& r = registry();
    QReadLocker l(&r.lock);
    return copiedLength(r.tables, entry);
}

namespace {

// Splits "DATABASE.table.Column" into the table and the column's key.
std::pair<QString, QString> columnPath(const QString& written)
{
    const QString w = written.trimmed();
    const int dot = int(w.lastIndexOf(QLatin1Char('.')));
    return {tableKey(w.left(dot)), w.mid(dot + 1).toLower()};
}

// The receiving columns keep at least what they receive; a copy may come
// from a column that receives copies itself, so this runs until nothing
// grows (a few rounds: copies in a circle would grow for ever).
void widenReceivers(const QList<TextCopy>& copies, QHash<QString, TableLimits>& all)
{
    bool grew = true;
    // Suppose C receives B, B receives A, listed in that order, with A at 8000 and the others at
    // 200. The first round raises B, the second raises C, and the third finds nothing to do and
    // ends the loop.
    for (int round = 0; grew && round < 8; ++round) {
        grew = false;
        for (const TextCopy& copy : copies) {
            const auto [table, column] = columnPath(copy.into);
            // Looks for the full key alone: the bare table names are not in the map yet, so a
            // receiver must be written with its database.
            auto t = all.find(table);
            if (t == all.end() || !t->columns.contains(column))
                continue;
            ColumnLimit& limit = t->columns[column];
            if (limit.indexed)
                continue;
            for (const QString& entry : copy.from) {
                const int n = copiedLength(all, entry);
                // Limits only grow here. The -1 for an undeclared source is below any length and
                // changes nothing.
                if (n > limit.length) {
                    limit.length = n;
                    grew = true;
                }
            }
        }
    }
}

} // namespace

void declareTextLimits(const QList<Table>& tables) { declareTextLimits(tables, {}, {}); }

// The order matters: lengths by name, then the set lengths, then the widening, which must see the
// set ones, then the bare names, which copy the finished limits. The registry's lock is taken only
// for the final swap, so checks on other threads do not wait for the building.
void declareTextLimits(const QList<Table>& tables, const QList<TextLength>& lengths, const QList<TextCopy>& copies)
{
    QHash<QString, TableLimits> all;
    for (const Table& t : tables) {
        // Primary key and index columns are gathered together, in lower case, because the schema
        // may spell a column differently in the two places.
        QSet<QString> indexed;
        for (const QString& k : t.primaryKey)
            indexed.insert(k.toLower());
        for (const Index& ix : t.indexes)
            for (const QString& k : ix.columns)
                indexed.insert(k.toLower());
        TableLimits limits;
        for (const Column& c : t.columns) {
            if (c.type != ColType::Text)
                continue;
            const bool isName = isNameOf(t, c);
            const bool inIndex = indexed.contains(c.name.toLower());
            limits.columns.insert(c.name.toLower(), ColumnLimit{c.name, lengthOf(c, inIndex, isName), isName, inIndex});
        }
        all.insert(t.database.toLower() + QLatin1Char('.') + t.name.toLower(), limits);
    }
    // A set length replaces the one the name gave, up or down, but an index still caps it: 8000
    // set on an indexed column becomes 600. An entry for an undeclared column is passed over.
    for (const TextLength& l : lengths) {
        const auto [table, column] = columnPath(l.column);
        auto t = all.find(table);
        if (t != all.end() && t->columns.contains(column))
            t->columns[column].length = t->columns[column].indexed ? std::min(l.length, kIndexedLength) : l.length;
    }
    widenReceivers(copies, all);
    // A table written without its database: the first declared holds.
    for (const Table& t : tables)
        if (!all.contains(t.name.toLower()))
            all.insert(t.name.toLower(), all.value(t.database.toLower() + QLatin1Char('.') + t.name.toLower()));
    Registry& r = registry();
    QWriteLocker l(&r.lock);
    // This frees the old map, and with it what the plans' pointers lead to. The generation must
    // rise under the same lock, or a plan would follow a pointer into the freed map.
    r.tables = all;
    ++r.generation;
}

int textLimit(const QString& table, const QString& column)
{
    Registry& r = registry();
    QReadLocker l(&r.lock);
    const TableLimits* t = findTable(r.tables, table);
    if (!t)
        return 0;
    const auto it = t->columns.constFind(column.trimmed().toLower());
    return it == t->columns.cend() ? 0 : it->length;
}

// Both end days belong to the calendar: 1 Jan 1900 and 31 Dec 2100 pass. An invalid date, which is
// how an empty one arrives, passes too.
QString refusedDate(const QDate& date, const QString& field)
{
    if (!date.isValid() || (date.year() >= kFirstYear && date.year() <= kLastYear))
        return QString();
    const QString what = field.trimmed().isEmpty() ? QStringLiteral("The date") : QStringLiteral("The %1").arg(field.trimmed());
    return QStringLiteral("%1 %2 lies outside the calendar this system keeps (1 Jan %3 to 31 Dec %4).")
        .arg(what, date.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(kFirstYear)
        .arg(kLastYear);
}

// Tests in order of cost: dates for any statement, reads included, then names and lengths for an
// INSERT or UPDATE. The first refusal found is the one returned.
QString refusedValues(const QString& sql, const QVariantList& params)
{
    for (const QVariant& v : params) {
        // A bound date may be a day past a date typed (the end of a period,
        // exclusive): a year either side is left to the bounds a statement
        // makes; what lies further is no date anyone typed.
        QDate d;
        if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        // With the year's margin 1 Jan 2101 passes, as the exclusive end of the year 2100, while 1
        // Jan 2102 is refused.
        if (d.isValid() && (d.year() < kFirstYear - 1 || d.year() > kLastYear + 1))
            return refusedDate(d);
    }
    if (!writes(sql))
        return QString();
    Plan& plan = cachedPlan(sql);
    if (plan.targets.isEmpty())
        return QString();
    Registry& r = registry();
    // Held to the end, since the limits are read through a pointer into the map. Nothing called
    // from here on may take this lock again, as textLimit and the public copiedLength do: a
    // QReadWriteLock is not recursive by default.
    QReadLocker l(&r.lock);
    if (plan.generation != r.generation) {
        plan.limits = findTable(r.tables, plan.table);
        plan.generation = r.generation;
    }
    const TableLimits* t = plan.limits;
    if (!t)
        return QString();
    for (const Target& target : plan.targets) {
        if (target.param >= params.size())
            continue;
        const auto c = t->columns.constFind(target.column);
        if (c == t->columns.cend())
            continue;
        const QVariant& v = params.at(target.param);
        const bool isText = v.typeId() == QMetaType::QString;
        // Null, empty and blank text all count as no name. A value of another type, such as a
        // number, passes.
        if (c->isName && (!v.isValid() || v.isNull() || (isText && v.toString().trimmed().isEmpty())))
            return QStringLiteral("The %1 cannot be empty: type a name.").arg(fieldLabel(c->name));
        if (!isText)
            continue;
        const QString text = v.toString();
        // Counted as the user counts them: a character outside the basic
        // plane is one (and takes no more than four bytes in an index).
        if (text.size() > c->length && text.toUcs4().size() > c->length) {
            // All four values go in through one arg() call, which fills the markers in a single
            // pass. With chained calls a "%3" in the typed text would itself be replaced.
            return QStringLiteral("The %1 \"%2\" is too long: it keeps at most %3 characters, and %4 were typed.")
                .arg(fieldLabel(c->name), quotedStart(text), number(c->length), number(int(text.toUcs4().size())));
        }
    }
    return QString();
}

// Recognises a clash by the wording of SQLite or by the code or wording of PostgreSQL, collects
// table and columns from the text, and labels them as the forms do. "UNIQUE constraint failed:
// tbX.SpecimenID, tbX.Code" becomes "the same specimen ID and code".
QString keyClashInWords(const QString& engineText, const QString& nativeCode)
{
    QStringList columns;
    QString table;
    static const QRegularExpression sqlite(QStringLiteral("UNIQUE constraint failed: ([^\\n]+)"));
    static const QRegularExpression pgKey(QStringLiteral("Key \\(([^)]*)\\)="));
    static const QRegularExpression pgName(QStringLiteral("unique constraint \"([^\"]+)\""));
    if (const auto m = sqlite.match(engineText); m.hasMatch()) {
        for (const QString& part : m.captured(1).split(QLatin1Char(','))) {
            // The pattern takes the rest of the line, so anything after a space that follows the
            // column name is cut off.
            const QString p = part.trimmed().section(QLatin1Char(' '), 0, 0);
            table = p.section(QLatin1Char('.'), 0, 0);
            columns << p.section(QLatin1Char('.'), 1);
        }
    } else if (nativeCode == QLatin1String("23505") || engineText.contains(QLatin1String("duplicate key value"))) {
        const QString constraint = pgName.match(engineText).captured(1);
        // PostgreSQL names no table in the key detail, so it is taken from the constraint:
        // "tbx_pkey" and "ix_tbx_code" both give "tbx". The table serves only to find the spelling
        // of the columns.
        if (constraint.endsWith(QLatin1String("_pkey")))
            table = constraint.chopped(5);
        else if (constraint.startsWith(QLatin1String("ix_")))
            table = constraint.mid(3).section(QLatin1Char('_'), 0, 0);
        if (const auto k = pgKey.match(engineText); k.hasMatch())
            for (const QString& c : k.captured(1).split(QLatin1Char(',')))
                columns << c.trimmed();
        if (columns.isEmpty())
            columns << QString();
    } else {
        return engineText;
    }
    // The columns as the schema spells them.
    QStringList labels;
    {
        Registry& r = registry();
        QReadLocker l(&r.lock);
        const TableLimits* t = table.isEmpty() ? nullptr : findTable(r.tables, table);
        for (const QString& c : columns) {
            if (c.isEmpty())
                continue;
            QString name = c;
            if (t) {
                // PostgreSQL folds unquoted names to small letters, and "specimenid" has no
                // capitals left to part its words. The declared "SpecimenID" gives "specimen ID".
                // A column not found keeps the engine's spelling.
                const auto it = t->columns.constFind(c.toLower());
                if (it != t->columns.cend())
                    name = it->name;
            }
            labels << fieldLabel(name);
        }
    }
    if (labels.isEmpty())
        return QStringLiteral("A record with the same key is already saved; nothing was saved.");
    return QStringLiteral("A record with the same %1 is already saved; nothing was saved.").arg(labels.join(QStringLiteral(" and ")));
}

QString quotedStart(const QString& text)
{
    constexpr int kShown = 40;
    const QString t = text.trimmed();
    if (t.size() <= kShown)
        return t;
    int n = kShown;
    // A character outside the basic plane takes two units. When the cut would fall between them,
    // the first half is dropped as well, so no broken character is shown.
    if (t[n - 1].isHighSurrogate())
        --n;
    return t.left(n) + QStringLiteral("…");
}

QString fieldLabel(const QString& column)
{
    // Words start at a capital after a small letter, or at the last capital
    // of a run followed by a small letter ("HMOName" -> "HMO name").
    const QString c = column.trimmed();
    QStringList words;
    QString word;
    for (int i = 0; i < c.size(); ++i) {
        const QChar ch = c[i];
        const bool upper = ch.isUpper();
        const bool prevLower = i > 0 && (c[i - 1].isLower() || c[i - 1].isDigit());
        const bool nextLower = i + 1 < c.size() && c[i + 1].isLower();
        const bool prevUpper = i > 0 && c[i - 1].isUpper();
        // A digit counts as a small letter here: "FreeT4Value" parts into "Free", "T4" and
        // "Value". In "SpecimenID" the D follows a capital with no small letter after it, so "ID"
        // stays together.
        if (!word.isEmpty() && upper && (prevLower || (prevUpper && nextLower))) {
            words << word;
            word.clear();
        }
        // An underscore parts words and is dropped; several in a row, or one at either end, add no
        // empty word.
        if (ch == QLatin1Char('_')) {
            if (!word.isEmpty())
                words << word;
            word.clear();
            continue;
        }
        word += ch;
    }
    if (!word.isEmpty())
        words << word;
    for (QString& w : words) {
        // An acronym stays as it is written; a word is written small.
        bool allUpper = w.size() > 1;
        for (const QChar ch : w)
            if (ch.isLower())
                allUpper = false;
        // A word of two or more characters without a small letter stays as it is, so "T4" and "ID"
        // keep their form. A single capital is written small.
        if (!allUpper)
            w = w.toLower();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace lab::db
