#pragma once

// The texts that accompany an exam's result (LABORATORY..tbLab_BuildInterpretations):
// an interpretation, a comment, the normal values, the method, in any
// combination, and for microbiology the texts written for one part of the
// report (the criterion).

#include "platform/db/connection.h"

namespace lab::formats {

// The report part a text is written for; 0 is a text of the exam itself.
enum Criterion { CriterionNone = 0, CriterionSpecimen = 2, CriterionPreliminaryReport, CriterionFinalReport,
                 CriterionSite, CriterionColonyCount, CriterionRemarks };

// "Specimen", "Preliminary Report", "Final Report", "Site", "Colony Count",
// "Remarks" for 2 to 7; "" for any other code.
QString criterionName(int code);
// The code whose name is exactly the text (letters and case); 0 otherwise.
int criterionOfName(const QString& name);

struct InterpretationText {
    QString code;      // "" or the proposed code for a new text
    QString examCode;
    QString text;
    bool active = false;
    bool method = false;
    bool normalValue = false;
    bool comment = false;
    bool interpretation = false;
};

// The code the editor proposes for a new text: one more than the largest
// stored. Not reserved: the save takes its own inside its transaction.
QString nextInterpretationCode(db::Connection& c);

// An exam's texts (Lab_BF_SearchInterpretation): Code, ExamID,
// Interpretation, Active, isComment, isNormalValue, isMethod,
// isInterpretation, Criteria1.
db::Recordset listInterpretations(db::Connection& c, const QString& examCode);

// A listed row as an entry.
InterpretationText interpretationFromRow(const db::Row& listed);

// Why the text cannot be saved; empty when it may.
QString interpretationSaveProblem(const InterpretationText& t);

// Saves the text and its log line "SAVED INTERPRETATION <exam box>-<code>"
// in one transaction and answers the code. A new text takes the next free
// code, or the code typed over the proposed one when that is free; an
// existing text keeps its code, which must be a text of the same exam.
// Throws DbError, writing nothing.
QString saveInterpretation(db::Connection& c, const InterpretationText& t, bool isNew, const QString& proposedCode,
                           const QString& examBoxText, const QString& employeeCode);

// The coded editor's calls of LAB_ViewInterpretation. Lists and the look-up
// answer Code, Description, Interpretation, Exam, ExamID, Criteria1.
// The texts whose description or text holds the search text (literally),
// within the exam when one is given.
db::Recordset viewInterpretations(db::Connection& c, const QString& search, const QString& examCode);
// One text: by code (mode 1 while a search is typed, 3 otherwise).
db::Recordset lookUpInterpretation(db::Connection& c, const QString& search, const QString& examCode, const QString& code);
// Inserts (no code: the procedure numbers it) or updates the text, with its
// description and criterion; apostrophes are stored as back-quotes. An
// update of a text no longer on file throws DbError.
void saveCodedInterpretation(db::Connection& c, bool isNew, int criterion, const QString& examCode, const QString& code,
                             const QString& description, const QString& text);
void deleteCodedInterpretation(db::Connection& c, const QString& examCode, const QString& code);

// The stored text as the editor shows it: every character 236 followed by a
// line feed is removed, the pair together.
QString withoutStoredBreaks(const QString& stored);

} // namespace lab::formats
