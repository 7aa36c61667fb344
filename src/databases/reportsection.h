// The section a statistical report is asked for. Launchers hand over what
// the user picked: "%%" for all sections, a section's code (the picker's
// double-click) or its name (the picker's Down-arrow key), or nothing when
// no section was picked. One rule reads all of them, for every report that
// takes a section.
#pragma once

#include "platform/db/connection.h"

#include <QString>

namespace lab::databases {

struct ReportSection {
    enum class Kind { All, One, NotFound };
    Kind kind = Kind::All;
    QString code;  // the section's code (Kind::One)
    QString name;  // the section's name (Kind::One)

    bool all() const { return kind == Kind::All; }
    bool found() const { return kind != Kind::NotFound; }
    // Whether a line of the section with this code belongs to the report.
    bool includes(const QString& sectionCode) const;
    // What the report's heading says: "ALL SECTIONS", the section's name,
    // or "SECTION NOT FOUND".
    QString heading() const;
};

// Reads a report's section value. Empty or "%%" means all sections; "%%"
// is only that mark, never a pattern. Any other text is a section's code,
// else its name, compared without regard to letter case or surrounding
// blanks; "%" and "_" in it are plain characters. A text that names no
// section gives Kind::NotFound, and the report prints no lines.
ReportSection reportSectionOf(db::Connection& c, const QString& value);

// Section and exam codes in the laboratory's own order: numbers by value
// ("2" before "10"), numbers before other codes, other codes by their text
// without regard to case.
bool reportCodeLess(const QString& a, const QString& b);

} // namespace lab::databases
