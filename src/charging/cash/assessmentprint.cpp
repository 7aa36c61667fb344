/*
 * Turns the assessment's lines and the window's values into what the print-outs take. One function
 * makes the work rows, and two make value lists for the templates. Nothing here opens a report or
 * touches the database, so the result depends only on the arguments.
 */
#include "charging/cash/assessmentprint.h"
#include "lookup/requestform.h"

namespace lab::cash {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

QList<posting::WorkSlipLine> workSlipLines(const QList<AssessmentLine>& lines)
{
    QList<posting::WorkSlipLine> out;
    for (const AssessmentLine& l : lines) {
        // The first line with a blank code ends the list: of codes A, blank, B only A is printed.
        if (l.code.trimmed().isEmpty())
            break;
        out << posting::WorkSlipLine{l.code.trimmed(), l.exam, databases::Quantity::whole(l.quantity), l.amount, QString()};
        // The fee row comes straight after its exam. Reader "12" gives code "12J" with quantity 1
        // and the line's whole fee, even if the exam's quantity is 3.
        if (!l.readerCode.trimmed().isEmpty())
            out << posting::WorkSlipLine{l.readerCode.trimmed() + L("J"), l.readerName, databases::Quantity::whole(1), l.fee, L("Professional Fee")};
    }
    return out;
}

QVariantList workSlipValues(const PrintHeader& h, const QString& number, const QDateTime& printedAt)
{
    // The template reads these by position, so the blanks have to stay. Date and time both come
    // from printedAt and cannot disagree; 14:05:09 prints as "02:05:09 PM".
    return {h.patientName,
            h.accountNum,
            h.hospNum,
            number,
            h.confined || h.roomAsShown ? h.room : L("OPD-PAY"),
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
    lookup::RequestFormPrint p;
    p.header.hospNum = h.hospNum.trimmed();
    p.header.admNum = h.idNum.trimmed();
    // The request form takes the name as it stands in the box now, unlike the charge slip, which
    // uses the one kept at the save.
    p.header.patientName = h.typedName.trimmed();
    p.header.age = h.age.trimmed();
    p.header.sex = h.sex.trimmed();
    p.header.physician = h.doctorName;
    p.header.birthDate = h.birthDate;
    p.header.admDate = h.admissionDate;
    p.header.civilStatus = h.civilStatus;
    p.hospitalAddress = h.hospitalAddress;
    p.requestType = surchargeCode;
    p.transplant = h.transplantText;
    p.dialysis = h.dialysisText;
    p.patientCategory = L("CASH BASIS");
    p.admDiagnosis = admittingDiagnosis;
    p.employeeCode = h.employeeCode;
    p.sectionCode = sectionId;
    p.chargeSlip = number;
    // The order of the values is settled by the shared request-form code, so fields are set here
    // by name.
    return lookup::requestFormParameters(p);
}

} // namespace lab::cash
