// The divisions of the annual reports. The dialog's divisions (ACP, HTM,
// IMM) group sections their own way, apart from the catalogue's division
// codes, so a small table (LABORATORY..tbLabDivisionSection) maps each to
// its sections. A code the table does not know is every section ("ALL
// DIVISIONS"). Every report that takes such a division reads it here.
#pragma once

#include "platform/db/connection.h"

#include <QSet>
#include <QString>

namespace lab::databases {

struct ReportDivision {
    QString code, name;
    QSet<QString> sections;  // section codes, trimmed and upper case; empty: every section
    bool all() const { return sections.isEmpty(); }
    bool includes(const QString& section) const { return all() || sections.contains(section.trimmed().toUpper()); }
};

ReportDivision reportDivisionOf(db::Connection& c, const QString& value);

} // namespace lab::databases
