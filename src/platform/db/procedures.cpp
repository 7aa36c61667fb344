#include "platform/db/procedures.h"
#include "platform/db/sqlrewrite.h"

namespace lab::db {

QString ProcArgs::text(int i) const { return variantToText(value(i)); }

qint64 ProcArgs::integer(int i) const
{
    const QVariant v = value(i);
    if (v.isNull()) return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : qint64(v.toString().trimmed().toDouble());
}

Money ProcArgs::money(int i) const { return Money::fromVariant(value(i)); }
QDateTime ProcArgs::dateTime(int i) const { return variantToDateTime(value(i)); }
bool ProcArgs::flag(int i) const { return variantToFlag(value(i)); }

ProcedureRegistry& ProcedureRegistry::instance()
{
    static ProcedureRegistry r;
    return r;
}

void ProcedureRegistry::add(const Procedure& p) { m_procs.insert(normalizeRoutineName(p.name), p); }
void ProcedureRegistry::remove(const QString& name) { m_procs.remove(normalizeRoutineName(name)); }

const Procedure* ProcedureRegistry::find(const QString& name) const
{
    const auto it = m_procs.constFind(normalizeRoutineName(name));
    return it == m_procs.cend() ? nullptr : &it.value();
}

QStringList ProcedureRegistry::names() const
{
    QStringList n;
    for (const Procedure& p : m_procs)
        n << p.name;
    n.sort(Qt::CaseInsensitive);
    return n;
}

ScopedProcedure::ScopedProcedure(const Procedure& p)
    : m_name(p.name)
{
    if (const Procedure* old = ProcedureRegistry::instance().find(p.name))
        m_previous = *old;
    ProcedureRegistry::instance().add(p);
}

ScopedProcedure::~ScopedProcedure()
{
    if (m_previous)
        ProcedureRegistry::instance().add(*m_previous);
    else
        ProcedureRegistry::instance().remove(m_name);
}

} // namespace lab::db
