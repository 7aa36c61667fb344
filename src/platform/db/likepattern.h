#pragma once

#include <QString>

namespace lab::db {

// Searches are literal: what the user types is text, never a wildcard. Every
// LIKE of the module that takes a typed text declares this escape character
// ("... LIKE ? ESCAPE '!'") and binds a pattern made by these helpers, which
// put the escape before '!', '%' and '_'. ('!' rather than the backslash,
// which PostgreSQL takes as its own escape when none is declared.)
inline constexpr char kLikeEscape = '!';

// The typed text with its wildcards escaped, to match itself exactly.
QString likeEscaped(const QString& typed);
// Matches a text that begins with the typed one (trimmed).
QString likeStartsWith(const QString& typed);
// Matches a text that holds the typed one (trimmed) anywhere.
QString likeContains(const QString& typed);

// The stretch of a column's values (in its own order: letter case and
// trailing blanks aside) that holds every value beginning with the typed
// text: "col >= from AND col < to" lets an index find them in a large table,
// which a LIKE with a bound pattern cannot; the LIKE stays beside it as the
// exact test. The bound after the text is U+FFFF, which sorts after every
// character on both engines (code-point order; the maximum in Unicode's
// collation).
struct PrefixRange {
    QString from;
    QString to;
};
PrefixRange prefixRange(const QString& typed);

// Names: an apostrophe and a back-quote are one letter. Some boxes turn a
// typed apostrophe into a back-quote, others file a name as typed, so a
// name search finds O'NEIL and O`NEIL alike from either spelling. A search
// compares nameFolded(column) (any text expression: a column, a COALESCE,
// a joined name) LIKE ? ESCAPE '!' with a pattern made by nameStartsWith or
// nameContains; letter case still does not count on either engine.
QString nameFolded(const QString& expression);
QString nameStartsWith(const QString& typed);
QString nameContains(const QString& typed);
// The index stretch of the names beginning with the typed one: the range of
// the text before its first apostrophe or back-quote, which holds both
// spellings; the LIKE stays the exact test.
PrefixRange namePrefixRange(const QString& typed);

} // namespace lab::db
