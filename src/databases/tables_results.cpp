// The result store: one logbook row per request line that has a result, the
// result values of the line (one per result item), and the order in which an
// analyser runs the exams of a profile. A line's tbLabMaster.RequestStatus
// follows the store: "W" once a result is saved, "V" once it is verified.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

namespace {
Column textCol(const char* n) { return text(QLatin1String(n)); }
Index ix(std::initializer_list<const char*> cols, bool unique = false)
{
    Index i;
    for (const char* c : cols)
        i.columns << QLatin1String(c);
    i.unique = unique;
    return i;
}
} // namespace

void addResultTables(QList<Table>& t)
{
    // One row per request line with a result. The patient, charge slip and
    // section are copied from the line when its first result is saved, so the
    // worklists and logbooks read the store without joining the posting
    // tables. VerifiedBy is empty until the result is verified; AccessionNum
    // is the section's code and the request number. The result logbooks and
    // the reagent use read a period of results of every section (ResultDate).
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabLogBook"),
               {bigint(QStringLiteral("RequestNum")), textCol("LabExamID"), textCol("RefNum"), textCol("HospNum"), textCol("IdNum"),
                textCol("SectionID"), datetime(QStringLiteral("ResultDate")), textCol("EnteredBy"), textCol("VerifiedBy"),
                datetime(QStringLiteral("VerifiedDate")), textCol("AccessionNum"), textCol("FormType")},
               {QStringLiteral("RequestNum")},
               {ix({"SectionID", "ResultDate"}), ix({"HospNum", "ResultDate"}), ix({"IdNum"}), ix({"RefNum"}), ix({"ResultDate"})}};

    // The values of one line's result, one row per result item (the exam
    // itself, or each member of a profile), with the units and normal range
    // the catalogue gave when the value was saved.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabResultValues"),
               {bigint(QStringLiteral("RequestNum")), integer(QStringLiteral("ItemNo")), textCol("ItemID"), textCol("ItemName"),
                textCol("Result"), textCol("Units"), textCol("NormalRange")},
               {QStringLiteral("RequestNum"), QStringLiteral("ItemNo")},
               {ix({"ItemID"})}};

    // Results an interfaced analyser sent for a request line, one row per
    // result item, waiting for the technologist to accept them.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabAnalyserResults"),
               {bigint(QStringLiteral("RequestNum")), textCol("ItemID"), textCol("Result"), textCol("InstrumentID"),
                datetime(QStringLiteral("ReceivedDate"))},
               {QStringLiteral("RequestNum"), QStringLiteral("ItemID")}, {}};

    // The physical examination of an admission (a package of the
    // registration office): the laboratory's findings and note.
    t << Table{QStringLiteral("REGISTER"), QStringLiteral("tbPhysicalExamination"),
               {textCol("IDNUM"), textCol("PackageName"), textCol("LabFindings"), textCol("LabFindingsNote")},
               {QStringLiteral("IDNUM")}, {}};

    // The analysers and the order of a profile's exams on each of them
    // (InstrumentName an analyser's code, or "MANUAL" for the bench).
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabInstrumentname"),
               {textCol("InstrumentID"), textCol("InstrumentName")},
               {QStringLiteral("InstrumentID")}, {}};
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabInstrumentValues"),
               {textCol("ProfileID"), textCol("ExamID"), integer(QStringLiteral("Sequence"), QStringLiteral("0")), textCol("InstrumentName")},
               {QStringLiteral("ProfileID"), QStringLiteral("ExamID"), QStringLiteral("InstrumentName")},
               {ix({"ExamID", "InstrumentName"})}};
}

} // namespace lab::databases
