// Procedures of the order in which an analyser (or the bench, "MANUAL")
// reports a profile's exams. They run inside the caller's transaction.
#include "databases/databases.h"
#include "platform/db/procedures.h"

namespace lab::databases {

using namespace lab::db;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
} // namespace

void registerInstrumentOrderProcedures()
{
    ProcedureRegistry& r = ProcedureRegistry::instance();

    // The stored order of a profile on an instrument, in sequence order, in
    // the columns of the profile's member list: Counter, ExamID, ExamName,
    // SpecimenID, Specimen, FixedSpecimen (the specimen the profile gives
    // the exam).
    r.add({L("LABORATORY.Lab_BF_SearchInstrumentValues"), 2, 2, false, [](Connection& c, const ProcArgs& a) {
               return c.query(L("SELECT v.Sequence AS Counter, v.ExamID AS ExamID, COALESCE(e.LabExam, '') AS ExamName, "
                                "COALESCE(d.SpecimenID, '') AS SpecimenID, COALESCE(s.Specimen, '') AS Specimen, "
                                "d.FixedSpecimen AS FixedSpecimen "
                                "FROM LABORATORY..tbLabInstrumentValues v "
                                "LEFT JOIN BUILD_FILE..tbCoLabExam e ON e.LabExamID = v.ExamID "
                                "LEFT JOIN BUILD_FILE..tbCoLabProfileDetail d ON d.ProfileID = v.ProfileID AND d.ExamID = v.ExamID "
                                "AND d.Counter = (SELECT MIN(d2.Counter) FROM BUILD_FILE..tbCoLabProfileDetail d2 "
                                "WHERE d2.ProfileID = v.ProfileID AND d2.ExamID = v.ExamID) "
                                "LEFT JOIN BUILD_FILE..tbCoLabSpecimen s ON s.SpecimenID = d.SpecimenID "
                                "WHERE v.ProfileID = ? AND v.InstrumentName = ? ORDER BY v.Sequence, v.ExamID"),
                              {a.text(0).trimmed(), a.text(1).trimmed()});
           }});

    // One exam of the order: profile, exam, sequence, instrument. An exam
    // already in the pair's order moves to the new sequence.
    r.add({L("LABORATORY.Lab_AddInstrumentValues"), 4, 4, true, [](Connection& c, const ProcArgs& a) {
               const QString profile = a.text(0).trimmed();
               const QString exam = a.text(1).trimmed();
               const QString instrument = a.text(3).trimmed();
               if (profile.isEmpty() || exam.isEmpty() || instrument.isEmpty())
                   throw DbError(L("An instrument order row needs its profile, exam and instrument."));
               bool whole = false;
               const int sequence = a.text(2).trimmed().toInt(&whole);
               if (!whole || sequence < 1)
                   throw DbError(QStringLiteral("The sequence '%1' is not a position.").arg(a.text(2)));
               c.execute(L("DELETE FROM LABORATORY..tbLabInstrumentValues WHERE ProfileID = ? AND ExamID = ? AND InstrumentName = ?"),
                         {profile, exam, instrument});
               c.execute(L("INSERT INTO LABORATORY..tbLabInstrumentValues (ProfileID, ExamID, Sequence, InstrumentName) VALUES (?, ?, ?, ?)"),
                         {profile, exam, sequence, instrument});
               return Recordset();
           }});
}

} // namespace lab::databases
