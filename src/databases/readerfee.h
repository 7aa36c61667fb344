#pragma once

// How a reader's fee line is named on every slip and memo: "PROFESSIONAL
// FEE - " and the reader's name, or the reader's code when the reader is not
// on file (or on file without a name), so that a fee always says whose it is.

#include <QString>

namespace lab::databases {

inline QString readerFeeDescription(const QString& readerName, const QString& readerCode)
{
    const QString name = readerName.trimmed();
    return QStringLiteral("PROFESSIONAL FEE - ") + (name.isEmpty() ? readerCode.trimmed() : name);
}

} // namespace lab::databases
