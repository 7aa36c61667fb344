#pragma once

// How the two counter request-entry windows set up their exam table, and the
// surcharge flag each set-up computes. Widget-free: the windows apply the
// set-up to their EntryGrid.

#include "rules/chargingrules.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lab::entry {

// Columns of the exam table.
enum Column {
    colSelector = 0, colCode = 1, colDescription = 2, colType = 3, colSpecimenId = 4, colSpecimen = 5, colQty = 6,
    colItemPrice = 7, colPrice = 8, colAmount = 9, colReaderCode = 10, colReaderName = 11, colFee = 12, colSection = 13,
    colEditablePrice = 14
};

struct GridSetup {
    int columns = 15;            // 17 in the out-patient window
    QStringList headings;        // row 0, one per column ("" for none)
    QList<int> widths;           // twips, columns 0 to 14
    QList<int> hidden;           // columns that only carry values (no heading, a sliver of width)
    QList<int> numberFormat;     // right-aligned number columns
    QList<int> locked;           // read-only after set-up
    QString typeList;            // the Type column's drop-down, CR LF after each item
};
// The out-patient counter's grid has two more columns; every other window
// that shows this table (the in-patient counter, late charges) the plain one.
GridSetup gridSetup(charging::ChargingWindow counter);

// The surcharge flag of a set-up: on with a holiday or Sunday greeting,
// otherwise after the window's hours (charging::isAfterHours: from 17:00 in
// the in-patient window, 19:00 in the out-patient one, to 05:59). An hour
// that is not a number surcharges nothing.
bool surchargeAtSetUp(charging::ChargingWindow window, const QString& greeting, const QString& serverHour);

} // namespace lab::entry
