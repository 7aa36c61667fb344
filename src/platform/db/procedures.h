#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <QVariantList>
#include <QHash>
#include <functional>
#include <optional>

namespace lab::db {

class Connection;

// The arguments a procedure was called with. Trailing arguments the caller
// left out read as absent: text() gives the empty text, value() an invalid
// QVariant (NULL).
class ProcArgs {
public:
    explicit ProcArgs(QVariantList values) : m_values(std::move(values)) {}
    int count() const { return int(m_values.size()); }
    bool has(int i) const { return i < m_values.size(); }
    QVariant value(int i) const { return has(i) ? m_values.at(i) : QVariant(); }
    QString text(int i) const;
    // A whole number; absent or empty is 0. Anything else ("AB", "1,5",
    // "1e30") is refused in words naming `field` (else the argument's place).
    qint64 integer(int i, const QString& field = QString()) const;
    Money money(int i) const;
    // An amount handed on (a Money) or typed (read by the one parser of
    // amounts: "1,234.50" but never "1,5"); absent or empty is zero. What is
    // not a number or does not fit a money column is refused in words
    // naming `field`.
    Money amount(int i, const QString& field) const;
    // A quantity for a NUMERIC(precision, scale) column, as the exact decimal
    // text to bind ("1.5"); absent or empty is `absent`. Refused in words
    // naming `field` when it is not a number ("1,5", "AB"), not above zero,
    // has more places than the column keeps or does not fit it ("1e30").
    QString quantity(int i, const QString& field, int precision, int scale, const QString& absent = QStringLiteral("0")) const;
    // A date, or a date and time; absent or empty is invalid (no date). A
    // text that is not a date ("2026-02-30") or a date outside the calendar
    // (1900 to 2100) is refused in words naming `field`, never read as no
    // date.
    QDateTime dateTime(int i, const QString& field = QString()) const;
    bool flag(int i) const;
    const QVariantList& all() const { return m_values; }

private:
    QVariantList m_values;
};

// The one wording of a typed value that is not a number: "The quantity
// "1,5" is not a number: a comma only separates thousands (1,234.50)."
QString notANumber(const QString& field, const QString& typed);

// A procedure's refusal as the user reads it: the arguments' long texts
// that it repeats are cut to their first few dozen characters.
QString shortenedRefusal(const QString& message, const QVariantList& args);

// A stored procedure or function of one of the hospital databases, written in
// C++ over portable SQL. It runs on the caller's connection, inside the
// caller's transaction when there is one, and never commits on its own.
struct Procedure {
    QString name;      // "LABORATORY.Lab_GetUserRights"
    int minArgs = 0;   // fewer arguments is an error, as on a server
    int maxArgs = 0;   // more arguments is an error; those in between are optional
    // A writing procedure called outside any transaction runs in one of its
    // own, so that its statements land together or not at all.
    bool writes = false;
    std::function<Recordset(Connection&, const ProcArgs&)> body;
};

// The registry of procedures, looked up by name without regard to case and
// with "A..B", "A.dbo.B" and an unqualified name (LABORATORY) meaning the same.
class ProcedureRegistry {
public:
    static ProcedureRegistry& instance();

    // Adds or replaces.
    void add(const Procedure& p);
    void remove(const QString& name);
    const Procedure* find(const QString& name) const;
    QStringList names() const;

private:
    QHash<QString, Procedure> m_procs;
};

// Registers a procedure for the lifetime of this object and restores what
// stood under that name before: tests use it to stand in for a procedure.
class ScopedProcedure {
public:
    explicit ScopedProcedure(const Procedure& p);
    ~ScopedProcedure();
    ScopedProcedure(const ScopedProcedure&) = delete;
    ScopedProcedure& operator=(const ScopedProcedure&) = delete;

private:
    QString m_name;
    std::optional<Procedure> m_previous;
};

} // namespace lab::db
