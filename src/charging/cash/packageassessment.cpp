/*
 * Turns the priced members of a package into assessment rows and into the work rows of a printed
 * slip. A save runs the entry check, draws a number, builds the rows with it and hands them to the
 * posting writer with the log text. The slip is filled by a separate call from the same member
 * list, and the drawn number reaches it only through its parameters.
 */
#include "charging/cash/packageassessment.h"
#include "charging/posting/numberingscheme.h"
#include "rules/chargingrules.h"
#include "charging/posting/assessmentwriter.h"
#include "charging/posting/chargeslipnumbers.h"
#include "charging/posting/workslip.h"

namespace lab::cash {

// An empty column name means the class has no package rate, so the record is read only when a
// column was built: class "B" reads RateB, class "E" gives 0.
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

// The patient is tested first, so an entry lacking both patient and items answers NoPatient. One
// member with a code and a rate above 0 is enough to pass.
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
    posting::AssessmentRowHeader h;
    h.patientName = a.patientName.trimmed();
    h.employeeCode = employeeCode;
    h.date = serverDate;
    h.doctorCode = a.doctorCode.trimmed();
    h.transplant = a.transplant;
    h.dialysis = a.dialysis;
    h.hospNum = a.hospNum.trimmed();
    h.number = number;
    h.idNum = a.idNum.trimmed();
    h.doctorName = a.doctorName;
    h.service = a.service;
    h.packageCode = a.packageCode.trimmed();
    // The list ends at the first member without a code; a member without a
    // rate is left out and keeps its number.
    QList<std::optional<posting::AssessmentItem>> items;
    for (const PackageMember& m : a.members) {
        if (m.code.trimmed().isEmpty())
            break;
        if (m.rate <= Money()) {
            // The empty slot holds the position: rates 500, 0 and 300 give item, empty, item, and
            // the third stays at index 2. Without the slot it would move to index 1.
            items << std::nullopt;
            continue;
        }
        posting::AssessmentItem item;
        item.code = m.code.trimmed();
        item.amount = m.rate;
        items << item;
    }
    return posting::assessmentRows(h, items);
}

QString savePackageAssessment(db::Connection& c, const PackageAssessment& a, const QString& employeeCode)
{
    // Checked ahead of the draw, so a refused entry uses up no number.
    if (checkPackageSave(a) != PackageRefusal::None)
        throw db::DbError(QStringLiteral("The package assessment has no patient or no item to save."));
    const QString number = posting::drawChargeSlipNumber(c, posting::numberingScheme(charging::ChargingWindow::PackageAssessment, {}).scheme);
    posting::writeAssessment(c, packageRows(a, number, employeeCode, c.serverNow().date()), employeeCode,
                    QStringLiteral("SAVE ASSESSMENT PACKAGE ") + number);
    return number;
}

void fillPackageSlipWorkRows(db::Connection& c, const PackageAssessment& a, const QString& employeeCode)
{
    QList<posting::WorkSlipLine> lines;
    for (const PackageMember& m : a.members) {
        // Ends at the same member as packageRows, but a rate of 0 does not skip the line here.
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
