#pragma once

// The rows the exam-search dialog offers for the catalogue's search kinds,
// so that the dialog lists what the callers of ShowCodeSearch expect:
//   kind 1 exams: LabExamID, LabExam, SectionID, LabSection, RateA to RateE;
//          second text "B" (the charging windows) leaves out inactive exams
//          and those kept for result entry only; "C" and any other text list
//          every exam (the catalogue's own editors);
//   kind 2 specimens: SpecimenID, Specimen, Class, Active;
//   kind 5 the active specimens of the exam whose code is the second text:
//          ExamSpecimenID, ExamSpecimen.
// The search text matches a code exactly, or the start of a name (kind 1
// also the start of the short name); an empty text lists all.

#include "platform/db/connection.h"

namespace lab {

db::Recordset SearchCatalogue(db::Connection& c, int kind, const QString& searchText, const QString& secondText);

} // namespace lab
