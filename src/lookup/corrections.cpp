/*
 * Runs the census and the slip corrections as stored procedure calls inside transactions, and
 * builds the texts that go with them. In both saves commit comes last, so an exception from an
 * earlier call leaves before reaching it.
 */
#include "lookup/corrections.h"

#include "platform/core/requeststatus.h"
#include "platform/db/transaction.h"
#include "session/sharedroutines.h"

namespace lab::lookup {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
}

QString censusDateText(const QDateTime& serverNow)
{
    return serverNow.date().toString(L("MM/dd/yyyy"));
}

QString censusTemplate(CensusKind kind)
{
    return kind == CensusKind::ByStation ? L("CensusByStation_VOS.RPT") : L("GrandCensus_VOS.RPT");
}

void prepareCensus(db::Connection& c, CensusKind kind, const QString& dateText)
{
    db::Transaction tx(c);
    // Both procedures take the same two arguments, so the kind changes nothing but the name.
    c.call(kind == CensusKind::ByStation ? L("Patient_Data..sp_adm_censusbystation") : L("Patient_Data..sp_adm_censusallpatient"),
           {dateText, QString()});
    tx.commit();
}

QString requestStatusText(const QString& letter, const QString& returned)
{
    // word gives an optional; when it holds nothing for the letter, the line's own text is used.
    return requeststatus::word(letter).value_or(returned);
}

void saveRequestCorrections(db::Connection& c, const QString& employeeCode, const QString& chargeSlip,
                            const QList<SpecimenChange>& changes, bool doctorChanged, const QString& doctorCode,
                            const QString& doctorName)
{
    db::Transaction tx(c);
    // With no changes and the doctor unchanged, both steps are skipped and an empty transaction is
    // committed.
    for (const SpecimenChange& ch : changes) {
        c.call(L("Lab_UpdateRequestSpecimen"), {ch.requestNum, ch.specimenCode.trimmed(), ch.examCode, chargeSlip.trimmed()});
        LogUserUpdate(employeeCode, L("UPDATE REQUEST SPECIMEN ") + ch.requestNum);
    }
    if (doctorChanged) {
        c.call(L("Laboratory..Lab_UpdateRequestingDoctor"), {chargeSlip.trimmed(), doctorCode.trimmed(), doctorName.trimmed()});
        LogUserUpdate(employeeCode, L("UPDATE Requesting Doctor ") + doctorCode.trimmed());
    }
    tx.commit();
}

} // namespace lab::lookup

namespace lab::lookup {

QString patientInfoPrintText(const QStringList& f, const QString& nameLabel)
{
    // value(i) gives an empty string for a missing index, so a short list prints blanks after its
    // labels.
    const auto at = [&](int i) { return f.value(i); };
    const QString b5(5, QLatin1Char(' '));
    const QString b10(10, QLatin1Char(' '));
    const QString b15(15, QLatin1Char(' '));
    const QString crlf = QStringLiteral("\r\n");
    // The name comes from the label, the rest from fields 3 to 8, 11 and 12. Gaps have a fixed
    // width, so longer values push later labels to the right.
    return b5 + QStringLiteral("NAME: ") + nameLabel + b10 + QStringLiteral("BLOOD TYPE : ") + at(8) + crlf + crlf
         + b5 + QStringLiteral("HOSP. # : ") + at(3) + b15 + QStringLiteral("ROOM : ") + at(11) + b15 + QStringLiteral("ADM. # : ") + at(4) + crlf
         + b5 + QStringLiteral("SEX : ") + at(6) + b15 + QStringLiteral("AGE : ") + at(5) + b15 + QStringLiteral("STATUS : ") + at(7) + crlf + crlf
         + b5 + QStringLiteral("DOCTOR : ") + at(12) + crlf;
}

} // namespace lab::lookup
