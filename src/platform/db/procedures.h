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
    qint64 integer(int i) const;
    Money money(int i) const;
    QDateTime dateTime(int i) const;
    bool flag(int i) const;
    const QVariantList& all() const { return m_values; }

private:
    QVariantList m_values;
};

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
