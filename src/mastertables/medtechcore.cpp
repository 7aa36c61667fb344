/*
 * Matches names against wildcard patterns, and reads, saves and removes technologists' rows. A
 * pattern is first split into tokens, which are then matched recursively against the text; the
 * name search is built on that. Saving runs its checks, the stored procedure and the signature
 * update in one transaction, so a refusal or an error on the way commits nothing.
 */
#include "mastertables/medtechcore.h"
#include "platform/db/transaction.h"

namespace lab::mastertables {

namespace {

// Which fields count depends on kind: ch for Literal, set and negated for Set; the other kinds
// need neither.
struct Token {
    enum Kind { Literal, AnyOne, AnyRun, Digit, Set } kind = Literal;
    QChar ch;
    QString set;        // characters and "a-c" ranges of a list
    bool negated = false;
};

// Splits a pattern; answers false for an unclosed "[".
bool tokenize(const QString& pattern, QList<Token>& out)
{
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern.at(i);
        Token t;
        if (ch == QLatin1Char('?')) {
            t.kind = Token::AnyOne;
        } else if (ch == QLatin1Char('*')) {
            t.kind = Token::AnyRun;
        } else if (ch == QLatin1Char('#')) {
            t.kind = Token::Digit;
        } else if (ch == QLatin1Char('[')) {
            // The list ends at the first "]", so "[]" is an empty list that matches no character,
            // and "[!]" matches any one.
            const int close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return false;
            t.kind = Token::Set;
            QString body = pattern.mid(i + 1, close - i - 1);
            if (body.startsWith(QLatin1Char('!'))) {
                t.negated = true;
                body.remove(0, 1);
            }
            t.set = body;
            // Continues at the "]"; the loop's own step then moves past it.
            i = close;
        } else {
            t.ch = ch;
        }
        out << t;
    }
    return true;
}

bool inSet(const Token& t, QChar ch)
{
    bool found = false;
    for (int i = 0; i < t.set.size() && !found; ++i) {
        // A "-" makes a range only between two characters: "a-c" is read as one range, while the
        // "-" in "-a" or "a-" stands for itself.
        if (i + 2 < t.set.size() && t.set.at(i + 1) == QLatin1Char('-')) {
            found = ch >= t.set.at(i) && ch <= t.set.at(i + 2);
            i += 2;
        } else {
            found = t.set.at(i) == ch;
        }
    }
    // Turns the answer round for a negated list.
    return found != t.negated;
}

// Settles one token per call and recurses for the rest. When the tokens run out the text must be
// used up too, so a pattern has to cover the whole text.
bool matchFrom(const QString& text, int ti, const QList<Token>& tokens, int pi)
{
    if (pi == tokens.size())
        return ti == text.size();
    const Token& t = tokens.at(pi);
    if (t.kind == Token::AnyRun) {
        // Tries every length of the run, from none to the whole rest. "*B" on "AB": k = 0 compares
        // "B" with "A" and fails, k = 1 finds it.
        for (int k = ti; k <= text.size(); ++k)
            if (matchFrom(text, k, tokens, pi + 1))
                return true;
        return false;
    }
    // Tested after AnyRun, which may match nothing at the end of the text; the other kinds need a
    // character.
    if (ti >= text.size())
        return false;
    const QChar ch = text.at(ti);
    bool ok = false;
    switch (t.kind) {
    case Token::AnyOne: ok = true; break;
    case Token::Digit: ok = ch.isDigit(); break;
    case Token::Set: ok = inSet(t, ch); break;
    default: ok = ch == t.ch; break;
    }
    return ok && matchFrom(text, ti + 1, tokens, pi + 1);
}

bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

bool likeMatches(const QString& text, const QString& pattern)
{
    QList<Token> tokens;
    if (!tokenize(pattern, tokens)) {
        // Not a pattern: the text stands for itself, "*" and all.
        tokens.clear();
        for (QChar ch : pattern) {
            Token t;
            t.ch = ch;
            tokens << t;
        }
        // A closing "*" still counts as a run, because findNameRow appends one: a search for "A[B"
        // arrives as "A[B*" and still finds names beginning with "A[B". An unclosed "[" means the
        // pattern is not empty, so last() exists.
        if (pattern.endsWith(QLatin1Char('*'))) {
            tokens.last().kind = Token::AnyRun;
        }
    }
    return matchFrom(text, 0, tokens, 0);
}

// An empty search text becomes "*" and finds the first row, if there is one.
int findNameRow(const QStringList& nameTexts, const QString& searchText)
{
    const QString pattern = searchText.toUpper() + QLatin1Char('*');
    for (int i = 0; i < nameTexts.size(); ++i)
        if (likeMatches(nameTexts.at(i).toUpper(), pattern))
            return i;
    return -1;
}

std::optional<QString> initialsHolder(db::Connection& c, const QString& initials, const QString& lastName,
                                      const QString& firstName, const QString& middleName)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT FirstName, MiddleName, LastName FROM BUILD_FILE..tbCoMedTech WHERE Initial = ?"),
                                     {initials.trimmed()});
    // Goes through all rows with these initials, since the technologist's own row may come before
    // another's. Own is decided by the three names, not by the code.
    for (const db::Row row : rs) {
        const bool own = sameName(row.text(QStringLiteral("LastName")), lastName) && sameName(row.text(QStringLiteral("FirstName")), firstName)
            && sameName(row.text(QStringLiteral("MiddleName")), middleName);
        if (!own)
            return row.text(QStringLiteral("FirstName")) + QLatin1Char(' ') + row.text(QStringLiteral("MiddleName")) + QLatin1Char(' ')
                + row.text(QStringLiteral("LastName"));
    }
    return std::nullopt;
}

MedTechSaveResult saveMedTech(db::Connection& c, bool adding, const MedTechValues& v, const std::optional<QByteArray>& signature)
{
    const QString code = v.code.trimmed();
    if (code.isEmpty())
        return MedTechSaveResult::EmptyCode;
    db::Transaction tx(c);
    const bool exists = !c.query(QStringLiteral("SELECT MedTechID FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = ?"), {code}).isEmpty();
    // Covers both refusals: adding a code that exists (true, true) and changing one that does not
    // (false, false).
    if (exists == adding)
        return MedTechSaveResult::Duplicate;
    if (initialsHolder(c, v.initials, v.lastName, v.firstName, v.middleName))
        return MedTechSaveResult::InitialsTaken;
    {
        // Another workstation may add the same code after the test above:
        // the add then finds the code taken and says so like the test.
        db::Transaction sp(c);
        // The inner transaction limits a failed call to itself, so the outer one can still run the
        // query that tells a code taken meanwhile from any other error, which is thrown on.
        try {
            c.call(QStringLiteral("LABORATORY..Lab_SaveMedTech"),
                   {adding ? QStringLiteral("1") : QStringLiteral("2"), code, v.lastName, v.firstName, v.middleName, v.licenseNo,
                    v.initials.trimmed(), v.sectionName, v.sectionCode});
            sp.commit();
        } catch (const db::DbError&) {
            sp.rollback();
            if (adding && !c.query(QStringLiteral("SELECT MedTechID FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = ?"), {code}).isEmpty())
                return MedTechSaveResult::Duplicate;
            throw;
        }
    }
    // Comes after the procedure, because a new technologist has no row to update before it.
    // Without a signature argument the stored picture stays.
    if (signature)
        c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoMedTech SET Signature = ? WHERE MedTechID = ?"), {*signature, code});
    tx.commit();
    return MedTechSaveResult::Saved;
}

QByteArray medTechSignature(db::Connection& c, const QString& code)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT Signature FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = ?"), {code.trimmed()});
    if (rs.isEmpty() || rs.first().isNull(QStringLiteral("Signature")))
        return QByteArray();
    return rs.first().value(QStringLiteral("Signature")).toByteArray();
}

// An unknown code is no error; it answers 0.
int deactivateMedTech(db::Connection& c, const QString& code)
{
    return c.execute(QStringLiteral("DELETE FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = ?"), {code.trimmed()});
}

std::optional<EmployeeNames> findEmployee(db::Connection& c, const QString& code)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT LastName, FirstName, MiddleName FROM PASSWORD..tbPAsswordMaster WHERE EMPLOYEEID = ?"),
                                     {code.trimmed()});
    if (rs.isEmpty())
        return std::nullopt;
    const db::Row r = rs.first();
    return EmployeeNames{r.text(QStringLiteral("LastName")), r.text(QStringLiteral("FirstName")), r.text(QStringLiteral("MiddleName"))};
}

} // namespace lab::mastertables
