#pragma once

// Culture results of microbiology request lines: what makes an exam a
// culture, and the six report texts in the order of the report parts.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace lab::databases {

// The report parts of a culture, as the interpretation texts number them
// (Criteria1), in this order: specimen 2, preliminary report 3, final report
// 4, site 5, colony count 6, remarks 7.
struct CulturePart {
    int criterion;
    const char* column;   // of LABORATORY..tbLabCultureResults
    const char* caption;  // as the result entry labels it
};
const QList<CulturePart>& cultureParts();

// An exam is a culture when its result format is culture and sensitivity
// (form type "J") or when it has microbiology report texts (criteria 2 to 7).
bool isCultureExam(db::Connection& c, const QString& examId);

// The share susceptible of the isolates tested, in per cent, rounded half
// away from zero to one decimal ("66.7"); "n/a" when none was tested.
QString percentSusceptible(qint64 susceptible, qint64 tested);

// The readings an antibiotic can have.
bool isCultureReading(const QString& reading);

} // namespace lab::databases
