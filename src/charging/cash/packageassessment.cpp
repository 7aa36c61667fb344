#include "charging/cash/packageassessment.h"
#include "charging/cash/assessmentwriter.h"
#include "charging/common/chargingrules.h"
#include "charging/posting/chargeslipnumbers.h"
#include "charging/posting/workslip.h"

namespace lab::cash {

Money packageRate(const db::Row& examRecord, const QString& roomClass)
{
    const QString column = charging::roomClassColumn(QStringLiteral("Rate"), roomClass, charging::kPackageRateClasses);
    return column.isEmpty() ? Money() : examRecord.money(column);
}

Money grossAmount(const QList<PackageMember>& members)
{
    Money total;
    for (const PackageMember& m : members)
        total += m.rate;
    return total;
}

PackageRefusal checkPackageSave(const PackageAssessment& a)
{
    if (a.hospNum.trimmed().isEmpty())
        return PackageRefusal::NoPatient;
    for (const PackageMember& m : a.members)
        if (!m.code.trimmed().isEmpty() && m.rate > Money())
            return PackageRefusal::None;
    return PackageRefusal::NoEntries;
}

QList<AssessmentEntryValues> packageRows(const PackageAssessment& a, const QString& number, const QString& employeeCode,
                                         const QDate& serverDate)
{
    QList<AssessmentEntryValues> rows;
    for (int i = 0; i < a.members.size(); ++i) {
        const PackageMember& m = a.members.at(i);
        if (m.code.trimmed().isEmpty())
            break;
        if (m.rate <= Money())
            continue;
        AssessmentEntryValues v;
        v.lastName = a.patientName.trimmed();
        v.examCode = m.code.trimmed();
        v.amount = m.rate;
        v.employeeCode = employeeCode;
        v.date = serverDate;
        v.position = i;
        v.quantity = 1;
        v.doctorCode = a.doctorCode.trimmed();
        v.transplant = QString::number(a.transplant);
        v.dialysis = QString::number(a.dialysis);
        v.hospNum = a.hospNum.trimmed();
        v.assessNum = number;
        v.idNum = a.idNum.trimmed();
        v.doctorName = a.doctorName;
        v.serviceFlag = a.service;
        v.packageCode = a.packageCode.trimmed();
        rows << v;
    }
    return rows;
}

QString savePackageAssessment(db::Connection& c, const PackageAssessment& a, const QString& employeeCode)
{
    if (checkPackageSave(a) != PackageRefusal::None)
        throw db::DbError(QStringLiteral("The package assessment has no patient or no item to save."));
    const QString number = posting::drawChargeSlipNumber(c, charging::numberingScheme(charging::ChargingWindow::PackageAssessment, {}).scheme);
    writeAssessment(c, packageRows(a, number, employeeCode, c.serverNow().date()), employeeCode,
                    QStringLiteral("SAVE ASSESSMENT PACKAGE ") + number);
    return number;
}

void fillPackageSlipWorkRows(db::Connection& c, const PackageAssessment& a, const QString& employeeCode)
{
    QList<posting::WorkSlipLine> lines;
    for (const PackageMember& m : a.members) {
        if (m.code.trimmed().isEmpty())
            break;
        posting::WorkSlipLine l;
        l.code = m.code.trimmed();
        l.description = m.exam;
        l.amount = m.rate;
        lines << l;
    }
    posting::writeChargeSlipWorkRows(c, employeeCode, lines);
}

QVariantList packageSlipParameters(const QString& number, const QString& idNum)
{
    return {QStringLiteral("LABORATORY ASSESSMENT SLIP ") + number.trimmed(), idNum.trimmed(), number.trimmed()};
}

} // namespace lab::cash
