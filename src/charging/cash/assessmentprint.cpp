#include "charging/cash/assessmentprint.h"

namespace lab::cash {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

QList<posting::WorkSlipLine> workSlipLines(const QList<AssessmentLine>& lines)
{
    QList<posting::WorkSlipLine> out;
    for (const AssessmentLine& l : lines) {
        if (l.code.trimmed().isEmpty())
            break;
        out << posting::WorkSlipLine{l.code.trimmed(), l.exam, QString::number(l.quantity), l.amount, QString()};
        if (!l.readerCode.trimmed().isEmpty())
            out << posting::WorkSlipLine{l.readerCode.trimmed() + L("J"), l.readerName, L("1"), l.fee, L("Professional Fee")};
    }
    return out;
}

QVariantList chargeSlipValues(const QString& hospitalAddress, const QString& idNum, const QString& number)
{
    return {hospitalAddress, L("Original Copy"), idNum.trimmed(), number.trimmed()};
}

QVariantList workSlipValues(const PrintHeader& h, const QString& number, const QDateTime& printedAt)
{
    return {h.patientName,
            QString(),
            h.hospNum,
            number,
            h.confined ? h.room : L("OPD-PAY"),
            h.doctorName,
            h.age,
            h.hospNum,
            h.medTechName,
            printedAt.toString(L("MM/dd/yyyy")),
            h.hospitalTitle,
            h.hospitalAddress,
            L("Original Copy"),
            h.sex,
            h.civilStatus,
            printedAt.toString(L("hh:mm:ss AP")),
            QString(),
            QString(),
            h.employeeCode,
            h.hospitalTin,
            h.service ? L("OP-SERVICE") : QString()};
}

QVariantList requestFormValues(const PrintHeader& h, const QString& surchargeCode, const QString& sectionId, const QString& number,
                               const QString& admittingDiagnosis)
{
    const auto date = [](const QDate& d) { return d.isValid() ? d.toString(L("MM/dd/yyyy")) : QString(); };
    return {h.hospitalAddress,
            QString(),
            h.hospNum.trimmed(),
            h.idNum.trimmed(),
            h.typedName.trimmed(),
            h.age.trimmed(),
            h.sex.trimmed(),
            QString(),
            QString(),
            QString(),
            surchargeCode,
            h.transplantText,
            h.dialysisText,
            h.doctorName,
            L("CASH BASIS"),
            date(h.birthDate),
            admittingDiagnosis,
            date(h.admissionDate),
            h.civilStatus,
            h.employeeCode,
            sectionId,
            number};
}

} // namespace lab::cash
