/*
 * Describes the exam table's layout as plain data, which applyGridSetup puts on a grid, and works
 * out the surcharge flag a window starts with. Headings and widths are matched to columns by
 * position, so both must keep the order of the Column enum.
 */
#include "charging/common/entrysetup.h"
#include "rules/chargingrules.h"

namespace lab::entry {

GridSetup gridSetup(charging::ChargingWindow counter)
{
    GridSetup s;
    const bool out = counter == charging::ChargingWindow::CounterOutpatient;
    s.columns = out ? 17 : 15;
    s.headings = {QString(), QStringLiteral("Code"), QStringLiteral("Exam Description"), QStringLiteral("Type"),
                  QStringLiteral("Sp.ID"), QStringLiteral("Specimen"), QStringLiteral("Qty"), QStringLiteral("Item Price"),
                  QStringLiteral("Price"), QStringLiteral("Amount"), QString(), QStringLiteral("Reader Name"),
                  QStringLiteral("Fee"), QString(), QString()};
    s.widths = {100, 700, 4700, 1250, 10, 1500, 510, 1150, 10, 1150, 10, 4700, 1150, 10, 10};
    s.hidden = {colSpecimenId, colPrice, colReaderCode, colSection, colEditablePrice};
    s.numberFormat = out ? QList<int>{colQty, colAmount} : QList<int>{colQty, colAmount, colFee};
    s.locked = {colDescription, colSpecimenId, colQty, colItemPrice, colPrice, colAmount, colReaderCode, colReaderName, colFee,
                colSection, colEditablePrice};
    // The two extra out-patient columns bring headings to 17 entries, matching columns; widths
    // stays at 15 and covers columns 0 to 14 only.
    if (out) {
        s.headings << QString() << QString();
        s.hidden << 15 << 16;
        s.locked << 15 << 16;
    }
    s.typeList = QStringLiteral("ROUTINE\r\nSTAT\r\n");
    return s;
}

bool surchargeAtSetUp(charging::ChargingWindow window, const QString& greeting, const QString& serverHour)
{
    // Only whether the greeting is empty counts, not its wording.
    return charging::isAfterHours(window, !greeting.isEmpty(), serverHour);
}

} // namespace lab::entry
