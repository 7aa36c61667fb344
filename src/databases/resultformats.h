#pragma once

// The entry layouts of the result formats, shared by the result entry and
// the logbooks that select their lines by the kind of result sheet.

#include "platform/db/connection.h"

#include <QHash>
#include <QString>

namespace lab::databases {

// The key of a pair of format codes in formatLayouts().
QString formatLayoutKey(const QString& valueType, const QString& formType);

// The entry layout (format number) of each pair of format codes.
QHash<QString, int> formatLayouts(db::Connection& c);

} // namespace lab::databases
