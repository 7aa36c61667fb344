#pragma once

#include <QString>

namespace lab::text {

// The hospital's stored-data rule: an apostrophe typed into a name, search,
// remark or charge-slip field is saved as a back-quote (`). The other modules
// of the suite read the data that way, so it is kept even though every value
// is bound.
QString apostrophesToBackQuotes(const QString& s);

// "JUAN DELA CRUZ" -> "Juan Dela Cruz": first letter of every word upper case.
QString properCase(const QString& s);

// Right-trims blanks (spaces and tabs): codes are stored and compared without them.
QString rtrim(const QString& s);

// Codes compare without regard to letter case or trailing blanks.
bool sameCode(const QString& a, const QString& b);

// The typed text for a LIKE pattern with ESCAPE '!': "%", "_" and "!"
// stay literal (searches never take wildcards from the user).
QString likeLiteral(const QString& typed);

} // namespace lab::text
