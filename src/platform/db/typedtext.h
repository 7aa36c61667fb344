#pragma once

#include <QString>

namespace lab::db {

// Text that may reach a statement holds no control character but tab, line
// feed and carriage return: a NUL cuts the text short on its way to the
// server, and the others are never typed on purpose. Answers the message
// that refuses the text ("" when it may go), naming the field when one is
// given. Every bound value passes here (Connection refuses it before the
// statement runs); a window may ask first to name its field.
QString refusedText(const QString& text, const QString& field = QString());

} // namespace lab::db
