/*
 * Turns stored patient values into the words and date texts the look-ups hand on. The functions
 * keep no state, so they can be called in any order. CivilStatusText leans on CivilStatusCode for
 * its empty case, and the date and time texts both go through db::variantToDateTime.
 */
#include "lookup/patientrecord.h"
#include "platform/db/recordset.h"
#include "platform/core/text.h"

namespace lab::lookup {

QString PatientCategory(const QString& idNum)
{
    const QString t = idNum.trimmed();
    // Tested before the leading T, so "T0012" is an in-patient number while "T0012C" goes on to
    // the T and C tests.
    if (EndsWithDigits(t))
        return QStringLiteral("IN-PATIENT");
    const bool startsT = t.startsWith(QLatin1Char('T'));
    if (startsT && t.endsWith(QLatin1Char('C')))
        return QStringLiteral("REGULAR-PATIENT CASH BASIS");
    if (startsT)
        return QStringLiteral("CASH BASIS");
    return QStringLiteral("REGULAR-PATIENT");
}

QString CivilStatusCode(const QString& code)
{
    return code.trimmed().isEmpty() ? QStringLiteral("1") : code;
}

QString CivilStatusText(const QString& code)
{
    static const char* const texts[] = {"Child", "Single", "Married", "Widow", "Separated", "Divorced"};
    const QString c = CivilStatusCode(code).trimmed();
    // The check keeps the index inside the six texts: " 2 " trims to "2", and '2' - '0' = 2 gives
    // "Married", while "7" or "12" comes back as given.
    if (c.size() == 1 && c.at(0) >= QLatin1Char('0') && c.at(0) <= QLatin1Char('5'))
        return QLatin1String(texts[c.at(0).unicode() - '0']);
    return code;
}

bool IsPayPatient(const QString& patientType) { return patientType == QLatin1String("P"); }

QString PatientTypeCaption(const QString& patientType)
{
    return IsPayPatient(patientType) ? QStringLiteral("PAY  PATIENT") : QStringLiteral("SERVICE PATIENT");
}

QString dateText(const QVariant& value)
{
    return text::dateText(db::variantToDateTime(value).date());
}

QString timeText(const QVariant& value)
{
    const QDateTime d = db::variantToDateTime(value);
    return d.isValid() ? d.toString(QStringLiteral("hh:mmAP")) : QString();
}

QString generalDateText(const QDateTime& value)
{
    if (!value.isValid())
        return QStringLiteral("12:00:00 AM");
    if (value.time() == QTime(0, 0))
        return value.toString(QStringLiteral("MM/dd/yyyy"));
    return value.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

} // namespace lab::lookup
