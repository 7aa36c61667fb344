// Demo interpretation texts: an interpretation, a comment, the normal
// values and the method of creatinine, and for the urine culture the
// specimens and organisms the antibiogram lists, with a site, a colony
// count, a preliminary report and a remark.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

namespace {

struct DemoText {
    const char* code;
    const char* exam;
    const char* text;
    const char* description;
    const char* kind;  // Method, Normal value, Comment, Interpretation: "1" or "0" each
    int criterion;
};

const DemoText kTexts[] = {
    {"1", "27", "Raised creatinine suggests reduced kidney function; correlate with urea.", "", "0001", 0},
    {"2", "27", "Haemolysed specimen: result may be falsely raised.", "", "0010", 0},
    {"3", "27", "Adult: 53 - 115 umol/L.", "", "0100", 0},
    {"4", "27", "Enzymatic method on the chemistry analyser.", "", "1000", 0},
    {"5", "86", "Midstream urine", "MIDSTREAM", "0000", 2},
    {"6", "86", "Catheter urine", "CATHETER", "0000", 2},
    {"7", "86", "Escherichia coli", "E. COLI", "0000", 4},
    {"8", "86", "Klebsiella pneumoniae", "KLEBSIELLA", "0000", 4},
    {"9", "86", "No growth after 24 hours; final report to follow.", "NO GROWTH 24H", "0000", 3},
    {"10", "86", "Bladder", "BLADDER", "0000", 5},
    {"11", "86", "More than 100,000 CFU/mL", "100000 CFU", "0000", 6},
    {"12", "86", "Repeat with a fresh specimen if symptoms persist.", "REPEAT", "0000", 7},
};

} // namespace

void loadInterpretationDemoData(Connection& c)
{
    for (const DemoText& t : kTexts) {
        const QString kind = QString::fromLatin1(t.kind);
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLab_BuildInterpretations (Code, ExamID, Interpretation, Description, Active, "
                                 "isMethod, isNormalValue, isComment, isInterpretation, Criteria1, UpdatedOn) "
                                 "VALUES (?, ?, ?, ?, '1', ?, ?, ?, ?, ?, getdate())"),
                  {QLatin1String(t.code), QLatin1String(t.exam), QLatin1String(t.text), QLatin1String(t.description), kind.mid(0, 1),
                   kind.mid(1, 1), kind.mid(2, 1), kind.mid(3, 1), t.criterion});
    }
}

} // namespace lab::databases
