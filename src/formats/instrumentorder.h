#pragma once

// The order in which an instrument (an analyser's code, or "MANUAL" for the
// bench) reports a profile's exams: one row per exam with its position.

#include "platform/db/connection.h"

#include <QStringList>

namespace lab::formats {

// The analysers' codes (LABORATORY..tbLabInstrumentname), in stored order.
QStringList listInstruments(db::Connection& c);

// A profile's members (Lab_BF_SearchProfileExams) and its stored order on
// an instrument (Lab_BF_SearchInstrumentValues): Counter, ExamID, ExamName,
// SpecimenID, Specimen, FixedSpecimen.
db::Recordset listProfileMembers(db::Connection& c, const QString& profileCode);
db::Recordset listInstrumentOrder(db::Connection& c, const QString& profileCode, const QString& instrument);

// Whether the Fixed Specimen box shows ticked for a stored value: any value
// but empty and "0".
bool fixedSpecimenTicked(const QString& value);

// Why the order cannot be saved; empty when it may.
QString instrumentOrderProblem(const QString& profileCode, const QString& instrument);

// Replaces the pair's whole stored order by the exams given, numbered from
// 1 in the order given, in one transaction. Throws DbError, writing
// nothing.
void saveInstrumentOrder(db::Connection& c, const QString& profileCode, const QString& instrument, const QStringList& exams);

} // namespace lab::formats
