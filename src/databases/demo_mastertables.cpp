// The demo hospital's medical technologists and the employees they come
// from, a few turnaround times, and the antibiotics and bacteria of its
// culture and sensitivity work.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

// Fills the employee, technologist, turnaround, antibiotic and bacteria tables in turn, with plain
// inserts that do not check for existing rows. Technologists repeat the code and names of
// employees inserted just before them, and the two organism-related lists describe themselves with
// the same pair of Gram flags. Those links exist only as matching values in the arrays, so a
// change to one list has to be carried to the other by hand.
void loadMasterTableDemoData(Connection& c)
{
    struct Employee { const char* code; const char* last; const char* first; const char* middle; };
    // 1003 and 1005 have no row among the technologists below, which leaves employees who are not
    // yet one.
    const Employee employees[] = {
        {"1001", "ANGELES", "MARICEL", "RAMOS"},
        {"1002", "BAUTISTA", "JOHN PAUL", "SANTOS"},
        {"1003", "CRUZ", "ROWENA", "DIAZ"},
        {"1004", "DELA ROSA", "KRISTINE", "LIM"},
        {"1005", "ESPIRITU", "MARK ANTHONY", "GO"},
    };
    for (const Employee& e : employees)
        c.execute(QStringLiteral("INSERT INTO PASSWORD..tbPAsswordMaster (EMPLOYEEID, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?)"),
                  {QLatin1String(e.code), QLatin1String(e.last), QLatin1String(e.first), QLatin1String(e.middle)});

    // code and the three names must equal those of an Employee row. section and sectionName go
    // together: both set, or both nullptr for someone tied to no section.
    struct MedTech { const char* code; const char* initial; const char* last; const char* first; const char* middle;
                     const char* licence; const char* section; const char* sectionName; };
    // The supervisor (station ALL) works in no one section: with the
    // section filter on she still reaches every section.
    const MedTech medtechs[] = {
        {"1001", "MRA", "ANGELES", "MARICEL", "RAMOS", "0045871", nullptr, nullptr},
        {"1002", "JSB", "BAUTISTA", "JOHN PAUL", "SANTOS", "0052214", "3", "CLINICAL MICROSCOPY"},
        {"1004", "KLD", "DELA ROSA", "KRISTINE", "LIM", "0061930", "2", "CLINICAL CHEMISTRY"},
    };
    // A nullptr section becomes an empty QVariant instead of a text value, which keeps "no
    // section" distinct from a section with a blank name. EmployeeCode is the literal '1001' on
    // every row, so it is not the technologist's own code: the row for 1002 still carries 1001.
    for (const MedTech& m : medtechs)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, Initial, LastName, FirstName, MiddleName, LicenseNo, "
                                 "SectionID, SectionName, EmployeeCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1001')"),
                  {QLatin1String(m.code), QLatin1String(m.initial), QLatin1String(m.last), QLatin1String(m.first),
                   QLatin1String(m.middle), QLatin1String(m.licence), m.section ? QVariant(QLatin1String(m.section)) : QVariant(),
                   m.sectionName ? QVariant(QLatin1String(m.sectionName)) : QVariant()});

    // Exams 1 and 2 of the catalogue: results within the day, a morning
    // cut-off for the routine run.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbBuildTAT (itemid, InHours, InMinutes, OutHours, OutMinutes, cutoff, resultcutoff, Active, EmployeeCode) "
                             "VALUES ('1', '2', '0', '4', '30', '10:00 AM', '03:00 PM', '1', '1001')"));
    // Exam 2 has no cut-off, and both columns get empty text, not NULL. Hours and minutes are
    // stored apart, so 90 minutes in is '1' and '30'.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbBuildTAT (itemid, InHours, InMinutes, OutHours, OutMinutes, cutoff, resultcutoff, Active, EmployeeCode) "
                             "VALUES ('2', '1', '30', '3', '0', '', '', '1', '1001')"));

    // pos and neg are independent "1" or "0" flags, so an antibiotic may carry both.
    struct Antibiotic { const char* code; const char* name; const char* potency; const char* pos; const char* neg; };
    // AMIKACIN is flagged for Gram-negative only, OXACILLIN and VANCOMYCIN for Gram-positive only,
    // and the other three for both, so the list covers each of these cases.
    const Antibiotic antibiotics[] = {
        {"1", "AMIKACIN", "30 ug", "0", "1"},
        {"2", "AMPICILLIN", "10 ug", "1", "1"},
        {"3", "CEFTRIAXONE", "30 ug", "1", "1"},
        {"4", "CIPROFLOXACIN", "5 ug", "1", "1"},
        {"5", "OXACILLIN", "1 ug", "1", "0"},
        {"6", "VANCOMYCIN", "30 ug", "1", "0"},
    };
    for (const Antibiotic& a : antibiotics)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description, DiscPotency, Status, GramPositive, GramNegative, EmployeeCode) "
                                 "VALUES (?, ?, ?, 'A', ?, ?, '1001')"),
                  {QLatin1String(a.code), QLatin1String(a.name), QLatin1String(a.potency), QLatin1String(a.pos), QLatin1String(a.neg)});

    // Same flags as Antibiotic, but here they describe the organism itself, so exactly one of the
    // two is "1" in each row.
    struct Bacterium { const char* code; const char* name; const char* pos; const char* neg; };
    // Compared flag by flag, ESCHERICHIA COLI (neg) shares its flag with antibiotics 1 to 4, and
    // STAPHYLOCOCCUS AUREUS (pos) with 2 to 6.
    const Bacterium bacteria[] = {
        {"1", "ESCHERICHIA COLI", "0", "1"},
        {"2", "KLEBSIELLA PNEUMONIAE", "0", "1"},
        {"3", "PSEUDOMONAS AERUGINOSA", "0", "1"},
        {"4", "STAPHYLOCOCCUS AUREUS", "1", "0"},
        {"5", "STREPTOCOCCUS PYOGENES", "1", "0"},
    };
    // Codes start again at 1 in this table, so a code identifies a bacterium only together with
    // its table: "1" is also AMIKACIN.
    for (const Bacterium& b : bacteria)
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoBacteria (Code, Description, Status, GramPositive, GramNegative, EmployeeCode) "
                                 "VALUES (?, ?, 'A', ?, ?, '1001')"),
                  {QLatin1String(b.code), QLatin1String(b.name), QLatin1String(b.pos), QLatin1String(b.neg)});
}

} // namespace lab::databases
