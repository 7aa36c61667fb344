#pragma once
// Columns read apart: what a detail row prints in one column keeps a clear
// gap from what its neighbour prints.
#include "platform/reporting/report.h"

#include <QStringList>

namespace lab::reporting {

// The least gap between the ink of two neighbouring columns of a row, in mm.
inline constexpr double kColumnGapMm = 1.5;

// A problem for each two texts of a detail row printed side by side on one
// line closer than kColumnGapMm, measured where the painter puts their ink
// (each line of a wrapped text on its own). Needs the fonts of a GUI
// application (with none: nothing).
QStringList columnGapProblems(const RenderedReport& r);

} // namespace lab::reporting
