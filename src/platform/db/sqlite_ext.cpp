/*
 * Gives a SQLite connection its own getdate(), LIKE and text collation, built on Qt strings.
 * registerSqliteExtensions() has to run on a handle before statements that need them; from then on
 * SQLite calls the callbacks itself. fnLike() hands its work to sqlLikeMatch(), while
 * collateLabCi() settles plain ASCII on the bytes and leaves the rest to
 * compareCaseInsensitiveRtrim(). The SqliteClock is held by pointer, so it must live as long as
 * the connection can call getdate().
 */
#include "platform/db/sqlite_ext.h"

// Built twice: into the program, and into the loadable extension that lets
// the standard sqlite3 shell read the data files (sqlite_loadable.cpp),
// where the SQLite calls go through the table the shell hands over.
#ifdef LAB_SQLITE_LOADABLE
#include <sqlite3ext.h>
// Declares the API pointer that SQLITE_EXTENSION_INIT1 defines in sqlite_loadable.cpp;
// SQLITE_EXTENSION_INIT2 must fill it there before any SQLite call is made here.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <cstring>

namespace lab::db {

namespace {

QString fromSqliteText(const unsigned char* t, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(t), bytes);
}

void fnGetdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* clock = static_cast<SqliteClock*>(sqlite3_user_data(ctx));
    const QDateTime now = (clock && clock->pinned) ? *clock->pinned : QDateTime::currentDateTime();
    const QByteArray text = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is gone when this function returns.
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // like(pattern, value [, escape]) as SQLite calls it for "value LIKE pattern"
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString pattern = fromSqliteText(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    const QString value = fromSqliteText(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    QChar escape;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = fromSqliteText(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]));
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    sqlite3_result_int(ctx, sqlLikeMatch(pattern, value, escape) ? 1 : 0);
}

int collateLabCi(void*, int lenA, const void* a, int lenB, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    while (lenA > 0 && (pa[lenA - 1] == ' ' || pa[lenA - 1] == '\t')) --lenA;
    while (lenB > 0 && (pb[lenB - 1] == ' ' || pb[lenB - 1] == '\t')) --lenB;
    // The ASCII path folds to lower case and must order text as the Qt path does, or an index
    // holding both kinds would lose its order. Indexes in the data files are sorted by this
    // function, so a change of order calls for a REINDEX. "Abc  " is cut to three bytes and equals
    // "abc".
    bool ascii = true;
    for (int i = 0; i < lenA && ascii; ++i) ascii = pa[i] < 0x80;
    for (int i = 0; i < lenB && ascii; ++i) ascii = pb[i] < 0x80;
    if (ascii) {
        const int n = lenA < lenB ? lenA : lenB;
        for (int i = 0; i < n; ++i) {
            int ca = pa[i], cb = pb[i];
            if (ca >= 'A' && ca <= 'Z') ca += 32;
            if (cb >= 'A' && cb <= 'Z') cb += 32;
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        return lenA == lenB ? 0 : (lenA < lenB ? -1 : 1);
    }
    return compareCaseInsensitiveRtrim(fromSqliteText(pa, lenA), fromSqliteText(pb, lenB));
}

} // namespace

int compareCaseInsensitiveRtrim(const QString& a, const QString& b)
{
    auto trimmed = [](const QString& s) {
        int n = int(s.size());
        while (n > 0 && (s[n - 1] == QLatin1Char(' ') || s[n - 1] == QLatin1Char('\t'))) --n;
        return QStringView(s).left(n);
    };
    const int c = trimmed(a).compare(trimmed(b), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sqlLikeMatch(const QString& patternIn, const QString& valueIn, QChar escape)
{
    // Iterative wildcard match with one backtrack point for the last '%'.
    const QString pattern = patternIn.toCaseFolded();
    const QString value = valueIn.toCaseFolded();
    // Folded like the pattern, or ESCAPE 'X' would not be found where the pattern now holds 'x'.
    const QChar esc = escape.isNull() ? QChar() : escape.toCaseFolded();
    int p = 0, v = 0;
    int starP = -1, starV = 0;
    const int np = int(pattern.size()), nv = int(value.size());
    while (v < nv) {
        if (p < np) {
            QChar pc = pattern[p];
            if (!esc.isNull() && pc == esc && p + 1 < np) {
                if (pattern[p + 1] == value[v]) { p += 2; ++v; continue; }
            } else if (pc == QLatin1Char('%')) {
                starP = p++;
                starV = v;
                continue;
            } else if (pc == QLatin1Char('_') || pc == value[v]) {
                ++p; ++v;
                continue;
            }
        }
        // On a mismatch the last '%' takes in one more character and matching resumes behind it.
        // For "a%c" on "abcc" it takes "b", then "bc", and the final "c" fits the end. An earlier
        // '%' needs no retry, as the later one can take up the difference.
        if (starP >= 0) {
            p = starP + 1;
            v = ++starV;
            continue;
        }
        return false;
    }
    // The value is used up, so what is left of the pattern may be nothing but '%', which also
    // matches no characters.
    while (p < np && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == np;
}

QString registerSqliteExtensions(sqlite3* db, SqliteClock* clock)
{
    // getdate() is not marked deterministic because its clock moves. Registering "like" with two
    // and three arguments replaces the built-in operator without and with ESCAPE. The first
    // failure skips the remaining steps, so sqlite3_errmsg() still tells of it.
    int rc = sqlite3_create_function_v2(db, "getdate", 0, SQLITE_UTF8, clock, fnGetdate, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, "LABCI", SQLITE_UTF8, nullptr, collateLabCi, nullptr);
    if (rc != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString();
}

} // namespace lab::db
