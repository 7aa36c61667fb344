#pragma once

#include <QString>

namespace lab::text {

// A doctor's name as screens and print-outs show it wherever a window keeps
// no form of its own: "DR. " with the first and the last name ("DR. JOSE
// MANALO"); empty for no name on file.
inline QString doctorName(const QString& firstName, const QString& lastName)
{
    const QString name = (firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed()).trimmed();
    return name.isEmpty() ? QString() : QStringLiteral("DR. ") + name;
}

} // namespace lab::text
