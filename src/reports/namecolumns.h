#pragma once
// Columns that name people: the staff who entered, verified, processed,
// cancelled or cleared something, the requesting nurse, the doctors. Each
// follows one rule whatever the print-out: 4.5 mm for each point of its
// type and never under 36 mm, its names growing onto more lines of their
// full size rather than shrinking, so that a name never prints small or
// cut, and a name of the staff list prints whole on one line.
#include "platform/reporting/report.h"

#include <QStringList>

namespace lab::reports {

// Is this printed column heading the heading of a column of people's
// names? The one list of them.
bool namesPeople(const QString& heading);

// The width a column of names takes at a type size of `points`.
double nameColumnMm(double points);

// A problem for each text printed under a heading of people's names (on
// the same page, within the heading's box) that shrinks, is cut, or stands
// in a column narrower than nameColumnMm; read from the printed pages.
QStringList nameColumnProblems(const reporting::RenderedReport& r);

} // namespace lab::reports
