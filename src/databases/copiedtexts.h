#pragma once

// The text columns of the schema whose limits their names do not tell:
// those that receive copies of other columns, and free text whose name
// reads short.

#include "platform/db/textcopies.h"

namespace lab::databases {

QList<db::TextLength> textLengths();
QList<db::TextCopy> textCopies();

} // namespace lab::databases
