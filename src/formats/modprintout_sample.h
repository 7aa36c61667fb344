#pragma once

// The sample print-outs of the result sheets (formats/sampleprintouts.h has
// the table): each opens its template on LABORATORY with its fixed values,
// prepares its subreports and shows or prints it.

#include <QString>

namespace lab::modPrintOut_Sample {

// Runs the routine of that name; the argument of the routines that take one
// changes nothing. An unknown name and PrintNoSample do nothing.
void RunSampleRoutine(const QString& name, const QString& argument = QString());

} // namespace lab::modPrintOut_Sample
