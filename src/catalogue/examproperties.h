#pragma once

// The exam master editor's save, and the numbering of new master codes.

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace lab {

// `master code numbering`: one more than the largest stored code read as a
// whole number; "1" for an empty table. Codes that are not whole numbers are
// passed over. Run it inside the save's transaction, so that the code is
// taken by the record that is written with it.
QString NextMasterCode(db::Connection& c, const QString& table, const QString& column);
QString NextExamCode(db::Connection& c);
// Gives a new record the next master code inside the caller's transaction:
// draws the code and runs insert(code) under a savepoint. Another
// workstation taking the same code at the same moment makes the insert fail
// on the key, and the next code is drawn. Answers the code taken.
QString TakeNextMasterCode(db::Connection& c, const QString& table, const QString& column,
                           const std::function<void(const QString& code)>& insert);

// Writes one user-action log line (department "LB") on this connection under
// a savepoint: its failure never undoes the caller's save.
void LogOn(db::Connection& c, const QString& employeeCode, const QString& remark);

// What the exam master editor shows of one exam, as its controls hold it.
struct ExamProperties {
    QString ExamID, ExamName, ShortName, SectionID;
    QString Rate[5];      // the boxes' texts, classes A to E
    QString ProfFee[5];
    bool FixRate = false, Active = false, Common = false, Confidential = false;
    bool OpenQuantity = false, OpenProfFee = false, IsProcedure = false, AutoMarkUp = false;
    bool HolidayMarkup = false, WithPF = false, WithReagent = false, Detail = false;
    bool EditNurseRequest = false, PFPatho = false, ResultWholePage = false;
    QString MedicareTypeText;   // the Medicare Type list's text ("1 = Room and Board")
    QString Classification;     // "C", "R", "L", or "" when no option is selected
    QString ISO;
    QString ProcedureTypeText;  // "Stat/Routine", "Routine", "Stat"
    QString Form;               // "P", "K", "C", or "" for a single exam
    QString ReaderID, LabGroupText, SupplementalID, ResultName;
    QString MarkupPercentage;   // per cent, as decimal text; empty is 0
    QString MaxQty;             // whole number; empty is 0
    QString Method;
};

class clsLoadExam;

// The items of the editor's lists, in order.
const QStringList& ProcedureTypeItems();  // "Stat/Routine", "Routine", "Stat"
const QStringList& LabGroupItems();       // "LRA", "BBK"
const QStringList& MedicareTypeItems();   // "1 = Room and Board" ... "N = Non-medicare"

// What the editor shows of a loaded exam (the method is read apart).
ExamProperties ExamPropertiesFromRecord(const clsLoadExam& exam);
// The exam's method, "" when it has none.
QString ExamMethod(db::Connection& c, const QString& examCode);

// The 42 values of Lab_BF_Save_ExamProperties, in order. Throws DbError
// ("Type mismatch", "Overflow") when the markup or the maximum quantity is
// not a number the exam can hold.
QVariantList examPropertyValues(const ExamProperties& p, const QString& employeeCode);

enum class ExamSaveMode {
    Existing,  // writes the exam under p.ExamID, which must be stored
    New,       // takes the next free exam code inside the transaction
};

// Saves the exam and its log line "UPDATE LAB EXAMS <code>" in one
// transaction and answers the exam's code. Throws DbError and writes nothing
// when it fails.
QString SaveExamProperties(db::Connection& c, const ExamProperties& p, const QString& employeeCode, ExamSaveMode mode);

} // namespace lab
