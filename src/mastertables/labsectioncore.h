#pragma once

#include "platform/db/connection.h"

#include <QStringList>

namespace lab::mastertables {

// The codes a section may take: the empty entry, "0" to "9", "A" to "Z".
QStringList sectionCodeList();

// The active column of the section list: empty counts as active; otherwise
// "1" or "True" (any case) is active and anything else is not.
bool sectionActiveFromText(const QString& text);

struct SectionValues {
    QString code;
    QString name;
    QString head;
    bool active = true;
    bool verifier = false;
    QString pathologistCode;
    QString pathologistName;
};

enum class SectionSaveResult { Saved, EmptyCode, Duplicate };

// Saves a section and its log line ("ADDED SECTION <name>" or "UPDATED
// SECTION <name>") in one transaction. A new section needs a code no other
// section holds; an edited section may keep its own code (originalCode) but
// never take another section's. Throws DbError when the database refuses.
SectionSaveResult saveSection(db::Connection& c, const SectionValues& v, bool adding, const QString& originalCode,
                              const QString& employeeCode);

} // namespace lab::mastertables
