#include "databases/reportsection.h"

namespace lab::databases {

namespace {
// Codes and names compare as the hospital's databases compared them.
QString key(const QString& s) { return s.trimmed().toUpper(); }
} // namespace

bool ReportSection::includes(const QString& sectionCode) const
{
    switch (kind) {
    case Kind::All: return true;
    case Kind::One: return key(sectionCode) == key(code);
    case Kind::NotFound: return false;
    }
    return false;
}

QString ReportSection::heading() const
{
    switch (kind) {
    case Kind::All: return QStringLiteral("ALL SECTIONS");
    case Kind::One: return name.trimmed().isEmpty() ? code.trimmed() : name.trimmed();
    case Kind::NotFound: return QStringLiteral("SECTION NOT FOUND");
    }
    return QString();
}

ReportSection reportSectionOf(db::Connection& c, const QString& value)
{
    ReportSection s;
    const QString wanted = key(value);
    if (wanted.isEmpty() || wanted == QLatin1String("%%"))
        return s;
    // The section list is short: read it whole and compare here, so that no
    // character of the text can act as a pattern on either engine.
    const db::Recordset rows = c.query(QStringLiteral("SELECT LabSectionID, LabSection FROM BUILD_FILE..tbCoLabSection"));
    for (const char* column : {"LabSectionID", "LabSection"}) {
        for (const db::Row r : rows) {
            if (key(r.text(QLatin1String(column))) == wanted) {
                s.kind = ReportSection::Kind::One;
                s.code = r.text(QStringLiteral("LabSectionID")).trimmed();
                s.name = r.text(QStringLiteral("LabSection")).trimmed();
                return s;
            }
        }
    }
    s.kind = ReportSection::Kind::NotFound;
    return s;
}

bool reportCodeLess(const QString& a, const QString& b)
{
    bool na = false, nb = false;
    const qlonglong x = a.trimmed().toLongLong(&na), y = b.trimmed().toLongLong(&nb);
    if (na && nb && x != y)
        return x < y;
    if (na != nb)
        return na;
    return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive) < 0;
}

} // namespace lab::databases
