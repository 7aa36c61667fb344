/*
 * Turns the values of a database result into the text a list shows, and rewrites grid cells to
 * match. Money is recognised by the column's name, a moment by the value's own type or its stored
 * text form. listText settles one value, with a moment winning over an amount; showAmounts goes
 * through a whole result and touches just the cells that hold one or the other, so other cells
 * keep the text the window gave them.
 */
#include "platform/ui/listgrid.h"

#include "platform/core/text.h"
#include "platform/db/schema.h"

#include <QRegularExpression>
#include <QTableWidget>

namespace lab::ui {

QString amountText(const QString& column, const QVariant& value, bool* isAmount)
{
    // Cleared before any return, so the caller can rely on it even when the value comes back as
    // delivered.
    if (isAmount)
        *isAmount = false;
    const QString delivered = db::variantToText(value);
    if (!db::isMoneyColumn(column) || value.isNull() || delivered.trimmed().isEmpty())
        return delivered;
    // Text in a money column that does not parse as a number is shown as it came, not as zero.
    bool ok = false;
    const Money m = Money::fromVariant(value, &ok);
    if (!ok)
        return delivered;
    if (isAmount)
        *isAmount = true;
    return m.toDisplay();
}

namespace {

// A moment as a list shows it: a day without a time of day (a birth date)
// as the day alone.
bool momentText(const QVariant& value, QString& out)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QDate) {
        out = text::dateText(value.toDate());
        return true;
    }
    // An engine that keeps moments as text hands them over in its stored
    // form ("2026-12-13 07:05:26"): read as the moment it is.
    static const QRegularExpression stored(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    // The pattern is anchored at both ends: "2026-12-13" and "2026-12-13 07:05" match, while a
    // remark that merely begins with a date stays text.
    const bool storedText = value.typeId() == QMetaType::QString && stored.match(value.toString().trimmed()).hasMatch();
    if (value.typeId() != QMetaType::QDateTime && !storedText)
        return false;
    const QDateTime when = storedText ? db::variantToDateTime(value.toString().trimmed()) : value.toDateTime();
    if (!when.isValid())
        return false;
    out = text::momentText(when);
    return true;
}

} // namespace

QString listText(const QString& column, const QVariant& value, bool* isAmount)
{
    // Runs even when a moment wins below, because it also sets isAmount.
    const QString text = amountText(column, value, isAmount);
    QString moment;
    return momentText(value, moment) ? moment : text;
}

void setAmountCell(QTableWidget* grid, int row, int column, Money amount)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(amount.toDisplay());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void showAmounts(QTableWidget* grid, const db::Recordset& rs, int firstColumn, int firstRow)
{
    // With firstColumn 2, result column 1 lands in grid column 3. Result columns and rows beyond
    // the grid's edge are passed over; the grid is never enlarged.
    for (int c = 0; c < rs.columnCount(); ++c) {
        const int gridColumn = firstColumn + c;
        if (gridColumn >= grid->columnCount())
            continue;
        // Moments read one way in every list.
        for (int r = 0; r < rs.rowCount() && firstRow + r < grid->rowCount(); ++r) {
            QString moment;
            if (QTableWidgetItem* item = grid->item(firstRow + r, gridColumn); item && momentText(rs.rawRow(r).value(c), moment))
                item->setText(moment);
        }
        if (!db::isMoneyColumn(rs.columnName(c)))
            continue;
        for (int r = 0; r < rs.rowCount() && firstRow + r < grid->rowCount(); ++r) {
            bool isAmount = false;
            const QString text = amountText(rs.columnName(c), rs.rawRow(r).value(c), &isAmount);
            if (!isAmount)
                continue;
            QTableWidgetItem* item = grid->item(firstRow + r, gridColumn);
            // A cell without an item gets one here, unlike in the moments' pass; setItem hands it
            // to the grid, which then owns it.
            if (!item) {
                item = new QTableWidgetItem;
                grid->setItem(firstRow + r, gridColumn, item);
            }
            item->setText(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

} // namespace lab::ui
