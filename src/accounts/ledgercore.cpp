/*
 * Reads one admission header and lays its fields out as the positional value lists of two report
 * templates. AdmissionHeader fetches the recordset, and the caller passes it on to LedgerValues or
 * StatementOfAccountValues, which do not query again. A header without rows still gives lists of
 * full length, with empty texts for its fields. Values are matched by place, so adding, dropping
 * or moving one shifts those after it.
 */
#include "accounts/ledgercore.h"
#include "platform/core/text.h"

namespace lab::accounts {

namespace {

QString col(const db::Recordset& header, const char* name)
{
    // The check comes first because an empty recordset has no first row to read; the empty text
    // keeps the value's place in the list.
    return header.isEmpty() ? QString() : header.first().text(QLatin1String(name));
}

} // namespace

db::Recordset AdmissionHeader(db::Connection& c, const QString& hospNum, const QString& idNum)
{
    return c.call(QStringLiteral("HEMODIALYSIS..sp_Hemo_PatientInfoForSOA"), {hospNum.trimmed(), idNum});
}

QString LedgerPatientType(const db::Recordset& header, const QString& idNum)
{
    if (header.isEmpty())
        return QString();
    return text::EndsWithDigits(idNum) ? QStringLiteral("I") : QStringLiteral("O");
}

// The patient's name comes from the caller here, whereas the statement of account takes it from
// the header.
QVariantList LedgerValues(const db::Recordset& header, const QString& hospNum, const QString& idNum, const QString& patientName,
                          const QString& hospitalName, const QString& hospitalAddress, const QString& hospitalTin)
{
    // The 15th value joins two texts that nothing fills: the template has
    // always received "/" there.
    return {LedgerPatientType(header, idNum), idNum, hospitalName, hospitalAddress, hospitalTin, patientName, QString(), QString(),
            col(header, "AccountNum"), col(header, "Company"), hospNum, col(header, "AdmDate"), col(header, "DcrDate"),
            col(header, "RoomID"), QStringLiteral("/")};
}

QVariantList StatementOfAccountValues(const db::Recordset& header, const QString& idNum, const QString& hospitalAddress,
                                      const QString& employeeName, const std::optional<QString>& hospNumValue)
{
    QString address = col(header, "address1");
    // A null second address line is skipped so that the address does not end in a lone blank.
    if (!header.isEmpty() && !header.first().isNull(QStringLiteral("Address2")))
        address += QLatin1Char(' ') + col(header, "Address2");
    // The optional is tested for presence, not content: an empty text handed in still replaces the
    // header's number.
    return {idNum.trimmed(), hospitalAddress, col(header, "PatientName"), address, col(header, "AccountNum"), col(header, "Company"),
            hospNumValue ? *hospNumValue : col(header, "HospNum"), col(header, "AdmDate"), col(header, "DcrDate"), col(header, "RoomID"),
            col(header, "RoomRate"), col(header, "AdmTime"), col(header, "DcrTime"), col(header, "BillDate"), col(header, "Billtime"),
            employeeName, col(header, "Doctorname"), QStringLiteral("LB")};
}

} // namespace lab::accounts
