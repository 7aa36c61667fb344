#pragma once

#include <QString>

namespace lab::db {

// Text that may reach a statement holds no control character but tab, line
// feed and carriage return, and no half of a UTF-16 pair: a NUL cuts the
// text short on its way to the server, the others are never typed on
// purpose, and a half character is not text either engine can keep. Answers the message
// that refuses the text ("" when it may go), naming the field when one is
// given. Every bound value passes here (Connection refuses it before the
// statement runs); a window may ask first to name its field.
QString refusedText(const QString& text, const QString& field = QString());

} // namespace lab::db
