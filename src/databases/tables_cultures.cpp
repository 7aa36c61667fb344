// The culture results of microbiology request lines, kept beside the result
// store for the microbiology reports: per line the six report texts, the
// organism isolated and each antibiotic's reading.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addCultureTables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };

    // One row per culture line. The six texts are those of the report parts
    // (specimen, preliminary report, final report, site, colony count,
    // remarks), usually chosen from the exam's interpretation texts of that
    // part; OrganismCode is the bacterium isolated (BUILD_FILE..tbCoBacteria),
    // empty when nothing grew. RequestDate is the line's, copied when the
    // culture is saved, so that a period's cultures are found without
    // reading the request lines of other periods.
    t << Table{s("LABORATORY"), s("tbLabCultureResults"),
               {bigint(s("RequestNum")), text(s("Specimen")), text(s("PreliminaryReport")), text(s("FinalReport")), text(s("Site")),
                text(s("ColonyCount")), text(s("Remarks")), text(s("OrganismCode")), text(s("EnteredBy")), datetime(s("ResultDate")), datetime(s("RequestDate"))},
               {s("RequestNum")},
               {Index{{s("RequestDate")}}, Index{{s("OrganismCode")}}}};

    // The reading of each antibiotic tested on a culture line's isolate:
    // "S" susceptible, "I" intermediate, "R" resistant.
    t << Table{s("LABORATORY"), s("tbLabCultureSensitivity"),
               {bigint(s("RequestNum")), text(s("AntibioticCode")), text(s("Reading"))},
               {s("RequestNum"), s("AntibioticCode")},
               {Index{{s("AntibioticCode")}}}};
}

} // namespace lab::databases
