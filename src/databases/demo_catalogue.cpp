// The demo hospital's exam catalogue: about a hundred exams over the seven
// sections with rates by room class, readers' fees, STAT and surcharge
// switches; specimens and the specimens of each exam; a few profiles and an
// executive package; the sections' barcode prefixes; one special HMO.
#include "databases/databases.h"
#include "platform/core/money.h"

namespace lab::databases {

using namespace lab::db;

namespace {

// One catalogue row, kept as text apart from the surcharge switch. loadCatalogueDemoData turns
// rate and fee into Money and derives the room-class rates, the division, the reader and several
// flags from section, form and code. The field order must match the rows of kExams: two text
// fields swapped there would still compile.
struct DemoExam {
    // The specimen links, profiles, special HMO rates and the electrolytes update all refer to an
    // exam by this code, so renumbering one means changing them too. A few flags also test it
    // directly: 68 is marked Confidential, 54, 91 and 92 Unrestricted, 26 and 27
    // HemoSurchargeExempted.
    const char* code;
    const char* name;
    const char* shortName;
    // More than a label, as the load branches on it: 1 and 2 set HolidayMarkUp, 2 sets Detail on
    // single exams, 5 and 7 set the Method, and 7 also sets PathoSelection and WholePage. It is
    // compared as text, so "07" would not count as "7".
    const char* section;
    // The result-entry exams 6 to 10 have "0" here, which makes all their rates zero and keeps
    // them from being marked Common.
    const char* rate;       // the out-patient rate (class E); the others follow from it
    const char* fee;        // the reader's fee of class E; "" none
    const char* stat;       // ProcedureType: "Y" STAT, "N" routine, "" either
    // For exams that head a profile this must agree with the class in the profiles list further
    // down: 1 is P, 33, 41 and 45 are C, and 103 is K. The two are written to different tables and
    // nothing compares them.
    const char* form;       // "" single exam, "C" charging profile, "P" result-entry profile, "K" package
    const char* cls;        // "C" charging, "R" result entry only, "L" laboratory charging only
    // In kExams this is true only on rows that leave stat empty, and those rows have a markup
    // above zero. Every row without it has markup "0". Keep the two in step when adding an exam,
    // because the load writes them independently.
    bool surcharge;
    const char* markup;     // stat-fee markup percentage
    // Split at the commas without trimming, so a space after a comma would become part of the
    // specimen code.
    const char* specimens;  // specimen codes, comma separated
};

// clang-format off
const DemoExam kExams[] = {
    // Hematology
    {"1", "COMPLETE BLOOD COUNT", "CBC", "1", "250", "", "", "P", "C", true, "20", "1"},
    {"2", "HEMOGLOBIN", "HGB", "1", "90", "", "", "", "C", true, "20", "1"},
    {"3", "HEMATOCRIT", "HCT", "1", "90", "", "", "", "C", true, "20", "1"},
    {"4", "WHITE BLOOD CELL COUNT", "WBC", "1", "100", "", "", "", "C", true, "20", "1"},
    {"5", "PLATELET COUNT", "PLT", "1", "150", "", "", "", "C", true, "20", "1"},
    {"6", "LYMPHOCYTES", "LYMPH", "1", "0", "", "", "", "R", false, "0", ""},
    {"7", "MONOCYTES", "MONO", "1", "0", "", "", "", "R", false, "0", ""},
    {"8", "NEUTROPHILS", "NEUTRO", "1", "0", "", "", "", "R", false, "0", ""},
    {"9", "EOSINOPHILS", "EOS", "1", "0", "", "", "", "R", false, "0", ""},
    {"10", "BASOPHILS", "BASO", "1", "0", "", "", "", "R", false, "0", ""},
    {"11", "RETICULOCYTE COUNT", "RETIC", "1", "180", "", "N", "", "C", false, "0", "1"},
    {"12", "ERYTHROCYTE SEDIMENTATION RATE", "ESR", "1", "120", "", "N", "", "C", false, "0", "1"},
    {"13", "PERIPHERAL BLOOD SMEAR", "PBS", "1", "350", "150", "N", "", "C", false, "0", "1"},
    {"14", "BLEEDING TIME", "BT", "1", "80", "", "", "", "C", true, "20", "1"},
    {"15", "CLOTTING TIME", "CT", "1", "80", "", "", "", "C", true, "20", "1"},
    {"16", "PROTHROMBIN TIME", "PT", "1", "450", "", "", "", "C", true, "25", "3"},
    {"17", "ACTIVATED PARTIAL THROMBOPLASTIN TIME", "APTT", "1", "500", "", "", "", "C", true, "25", "3"},
    {"18", "FIBRINOGEN", "FIBRINOGEN", "1", "850", "", "N", "", "C", false, "0", "3"},
    {"19", "D-DIMER", "D-DIMER", "1", "1800", "", "", "", "C", true, "25", "3"},
    {"20", "MALARIAL SMEAR", "MAL SMEAR", "1", "200", "", "", "", "C", true, "20", "1"},
    {"21", "BLOOD CELL INDICES", "INDICES", "1", "150", "", "N", "", "L", false, "0", "1"},
    // Clinical chemistry
    {"22", "FASTING BLOOD SUGAR", "FBS", "2", "120", "", "", "", "C", true, "20", "2"},
    {"23", "RANDOM BLOOD SUGAR", "RBS", "2", "120", "", "", "", "C", true, "20", "2"},
    {"24", "GLYCOSYLATED HEMOGLOBIN", "HBA1C", "2", "850", "", "N", "", "C", false, "0", "1"},
    {"25", "ORAL GLUCOSE TOLERANCE TEST", "OGTT", "2", "650", "", "N", "", "C", false, "0", "2"},
    {"26", "BLOOD UREA NITROGEN", "BUN", "2", "150", "", "", "", "C", true, "20", "2"},
    {"27", "CREATININE", "CREA", "2", "150", "", "", "", "C", true, "20", "2"},
    {"28", "BLOOD URIC ACID", "BUA", "2", "150", "", "", "", "C", true, "20", "2"},
    {"29", "TOTAL CHOLESTEROL", "CHOLE", "2", "180", "", "", "", "C", true, "20", "2"},
    {"30", "TRIGLYCERIDES", "TRIG", "2", "220", "", "", "", "C", true, "20", "2"},
    {"31", "HDL CHOLESTEROL", "HDL", "2", "250", "", "", "", "C", true, "20", "2"},
    {"32", "LDL CHOLESTEROL", "LDL", "2", "250", "", "", "", "C", true, "20", "2"},
    {"33", "LIPID PROFILE", "LIPID", "2", "800", "", "", "C", "C", true, "20", "2"},
    {"34", "SGOT / AST", "SGOT", "2", "200", "", "", "", "C", true, "20", "2"},
    {"35", "SGPT / ALT", "SGPT", "2", "200", "", "", "", "C", true, "20", "2"},
    {"36", "ALKALINE PHOSPHATASE", "ALP", "2", "220", "", "", "", "C", true, "20", "2"},
    {"37", "TOTAL BILIRUBIN", "TB", "2", "200", "", "", "", "C", true, "20", "2"},
    {"38", "DIRECT BILIRUBIN", "DB", "2", "200", "", "", "", "C", true, "20", "2"},
    {"39", "TOTAL PROTEIN", "TP", "2", "200", "", "", "", "C", true, "20", "2"},
    {"40", "ALBUMIN", "ALB", "2", "200", "", "", "", "C", true, "20", "2"},
    {"41", "LIVER FUNCTION TEST", "LFT", "2", "1200", "", "", "C", "C", true, "20", "2"},
    {"42", "SODIUM", "NA", "2", "220", "", "", "", "C", true, "20", "2"},
    {"43", "POTASSIUM", "K", "2", "220", "", "", "", "C", true, "20", "2"},
    {"44", "CHLORIDE", "CL", "2", "220", "", "", "", "C", true, "20", "2"},
    {"45", "SERUM ELECTROLYTES", "ELECTRO", "2", "600", "", "", "C", "C", true, "20", "2"},
    {"46", "IONIZED CALCIUM", "ICA", "2", "350", "", "", "", "C", true, "20", "2"},
    {"47", "MAGNESIUM", "MG", "2", "400", "", "", "", "C", true, "20", "2"},
    {"48", "INORGANIC PHOSPHORUS", "PHOS", "2", "300", "", "", "", "C", true, "20", "2"},
    {"49", "AMYLASE", "AMYL", "2", "450", "", "", "", "C", true, "20", "2"},
    {"50", "LIPASE", "LIPASE", "2", "550", "", "", "", "C", true, "20", "2"},
    {"51", "CK-MB", "CKMB", "2", "900", "", "Y", "", "C", false, "0", "2"},
    {"52", "TROPONIN I", "TROP I", "2", "1500", "", "Y", "", "C", false, "0", "2"},
    {"53", "LACTATE DEHYDROGENASE", "LDH", "2", "300", "", "", "", "C", true, "20", "2"},
    {"54", "ARTERIAL BLOOD GAS", "ABG", "2", "1200", "300", "Y", "", "C", false, "0", "10"},
    {"55", "SERUM IRON", "IRON", "2", "600", "", "N", "", "C", false, "0", "2"},
    {"56", "FERRITIN", "FERRITIN", "2", "1100", "", "N", "", "C", false, "0", "2"},
    // Clinical microscopy
    {"57", "URINALYSIS", "UA", "3", "80", "", "", "", "C", true, "20", "4"},
    {"58", "FECALYSIS", "FA", "3", "80", "", "", "", "C", true, "20", "5"},
    {"59", "PREGNANCY TEST (URINE)", "PT URINE", "3", "150", "", "", "", "C", true, "20", "4"},
    {"60", "FECAL OCCULT BLOOD", "FOBT", "3", "200", "", "N", "", "C", false, "0", "5"},
    {"61", "SEMEN ANALYSIS", "SEMENAL", "3", "450", "", "N", "", "C", false, "0", "11"},
    {"62", "24-HOUR URINE PROTEIN", "24H PROT", "3", "400", "", "N", "", "C", false, "0", "13"},
    {"63", "URINE MICROALBUMIN", "MICROALB", "3", "650", "", "N", "", "C", false, "0", "4"},
    {"64", "CEREBROSPINAL FLUID ANALYSIS", "CSF", "3", "700", "200", "", "", "C", true, "25", "7"},
    // Serology and immunology
    {"65", "HEPATITIS B SURFACE ANTIGEN", "HBSAG", "4", "300", "", "", "", "C", true, "20", "2"},
    {"66", "ANTI-HBS", "ANTI-HBS", "4", "450", "", "N", "", "C", false, "0", "2"},
    {"67", "ANTI-HCV", "ANTI-HCV", "4", "650", "", "N", "", "C", false, "0", "2"},
    {"68", "HIV SCREENING", "HIV", "4", "500", "", "N", "", "C", false, "0", "2"},
    {"69", "RAPID PLASMA REAGIN", "RPR", "4", "250", "", "N", "", "C", false, "0", "2"},
    {"70", "TYPHIDOT", "TYPHIDOT", "4", "900", "", "", "", "C", true, "20", "2"},
    {"71", "DENGUE NS1 ANTIGEN", "NS1", "4", "1200", "", "", "", "C", true, "20", "2"},
    {"72", "DENGUE IGG / IGM", "DENGUE AB", "4", "1100", "", "", "", "C", true, "20", "2"},
    {"73", "ANTISTREPTOLYSIN O TITER", "ASO", "4", "400", "", "N", "", "C", false, "0", "2"},
    {"74", "C-REACTIVE PROTEIN", "CRP", "4", "450", "", "", "", "C", true, "20", "2"},
    {"75", "RHEUMATOID FACTOR", "RF", "4", "400", "", "N", "", "C", false, "0", "2"},
    {"76", "THYROID STIMULATING HORMONE", "TSH", "4", "750", "", "N", "", "C", false, "0", "2"},
    {"77", "FREE T4", "FT4", "4", "750", "", "N", "", "C", false, "0", "2"},
    {"78", "FREE T3", "FT3", "4", "750", "", "N", "", "C", false, "0", "2"},
    {"79", "PROSTATE SPECIFIC ANTIGEN", "PSA", "4", "1100", "", "N", "", "C", false, "0", "2"},
    {"80", "CARCINOEMBRYONIC ANTIGEN", "CEA", "4", "1200", "", "N", "", "C", false, "0", "2"},
    {"81", "ALPHA-FETOPROTEIN", "AFP", "4", "1200", "", "N", "", "C", false, "0", "2"},
    {"82", "BETA HCG (QUANTITATIVE)", "BHCG", "4", "1300", "", "", "", "C", true, "20", "2"},
    // Microbiology
    {"83", "GRAM STAIN", "GS", "5", "200", "", "", "", "C", true, "20", "6,8,12"},
    {"84", "AFB SMEAR", "AFB", "5", "200", "", "N", "", "C", false, "0", "6"},
    {"85", "BLOOD CULTURE AND SENSITIVITY", "BLOOD CS", "5", "1800", "", "N", "", "C", false, "0", "1"},
    {"86", "URINE CULTURE AND SENSITIVITY", "URINE CS", "5", "1200", "", "N", "", "C", false, "0", "4"},
    {"87", "SPUTUM CULTURE AND SENSITIVITY", "SPUTUM CS", "5", "1200", "", "N", "", "C", false, "0", "6"},
    {"88", "WOUND CULTURE AND SENSITIVITY", "WOUND CS", "5", "1200", "", "N", "", "C", false, "0", "8"},
    {"89", "KOH MOUNT", "KOH", "5", "200", "", "N", "", "C", false, "0", "8"},
    {"90", "STOOL CULTURE", "STOOL CS", "5", "1200", "", "N", "", "C", false, "0", "5"},
    // Blood bank
    {"91", "BLOOD TYPING (ABO / RH)", "BT ABO", "6", "150", "", "", "", "C", true, "20", "1"},
    {"92", "CROSSMATCHING", "XMATCH", "6", "450", "", "Y", "", "C", false, "0", "1"},
    {"93", "DIRECT COOMBS TEST", "DCT", "6", "550", "", "", "", "C", true, "20", "1"},
    {"94", "INDIRECT COOMBS TEST", "ICT", "6", "550", "", "", "", "C", true, "20", "2"},
    {"95", "ANTIBODY SCREENING", "AB SCREEN", "6", "900", "", "N", "", "C", false, "0", "2"},
    {"96", "BLOOD UNIT PROCESSING FEE", "BLOOD PROC", "6", "1800", "", "", "", "L", false, "0", ""},
    // Histopathology
    {"97", "SURGICAL PATHOLOGY (SMALL SPECIMEN)", "SURG SMALL", "7", "1500", "800", "N", "", "C", false, "0", "9"},
    {"98", "SURGICAL PATHOLOGY (LARGE SPECIMEN)", "SURG LARGE", "7", "3000", "1500", "N", "", "C", false, "0", "9"},
    {"99", "PAP SMEAR", "PAP", "7", "500", "300", "N", "", "C", false, "0", "8"},
    {"100", "FINE NEEDLE ASPIRATION BIOPSY", "FNAB", "7", "2500", "1200", "N", "", "C", false, "0", "12"},
    {"101", "FROZEN SECTION", "FROZEN", "7", "3500", "1500", "Y", "", "C", false, "0", "9"},
    {"102", "CELL BLOCK", "CELL BLOCK", "7", "1800", "900", "N", "", "C", false, "0", "12"},
    // Executive package
    {"103", "EXECUTIVE CHECK-UP PACKAGE", "EXEC PKG", "2", "2500", "", "N", "K", "L", false, "0", ""},
};
// clang-format on

struct DemoSpecimen { const char* code; const char* name; const char* cls; const char* group; };
// The codes that DemoExam names in its specimens. The load does not check that a named code exists
// here, so removing one means looking through kExams first. Codes 14 and 15 stand outside class A,
// and no exam in the table uses them.
const DemoSpecimen kSpecimens[] = {
    {"1", "WHOLE BLOOD (EDTA)", "A", "BLOOD"},   {"2", "SERUM", "A", "BLOOD"},
    {"3", "PLASMA (CITRATE)", "A", "BLOOD"},     {"4", "URINE", "A", "URINE"},
    {"5", "STOOL", "A", "STOOL"},                {"6", "SPUTUM", "A", "RESPIRATORY"},
    {"7", "CEREBROSPINAL FLUID", "A", "FLUIDS"}, {"8", "SWAB", "A", "SWAB"},
    {"9", "TISSUE", "A", "TISSUE"},              {"10", "ARTERIAL BLOOD", "A", "BLOOD"},
    {"11", "SEMEN", "A", "FLUIDS"},              {"12", "BODY FLUID", "A", "FLUIDS"},
    {"13", "24-HOUR URINE", "A", "URINE"},       {"14", "DIALYSIS WATER", "B", "WATER"},
    {"15", "FOOD SAMPLE", "C", "FOOD"},
};

// The initializer_list only views its elements. That works for the local profiles array, whose
// lists live as long as the array does, but a copy of a DemoProfile kept beyond it would point at
// members that are gone.
struct DemoProfile { const char* code; const char* cls; std::initializer_list<const char*> members; };

// Reads one byte as one character, so the literals and table texts passed to it must stay within
// Latin-1. A name written in UTF-8 with accented letters would come out wrong.
QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace

// The order of the parts matters. Exams go in with their specimen links, the profiles then read
// those links back, and the HMO part reads back the stored RateE. Run ahead of the exam loop, the
// profile part would find no specimens and the HMO part no rate. The inserts do not look for
// earlier rows, so the tables are expected to be without these codes.
void loadCatalogueDemoData(Connection& c)
{
    // These three codes are repeated as literals in the exam loop, which picks one for each exam,
    // so a code changed here must be changed there as well.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabDivision (DivisionCode, Division) VALUES "
                "('01', 'CLINICAL PATHOLOGY'), ('02', 'ANATOMIC PATHOLOGY'), ('03', 'BLOOD BANK AND TRANSFUSION')"));

    for (const DemoSpecimen& s : kSpecimens)
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen, Class, ReportGroup, Active) VALUES (?, ?, ?, ?, 1)"),
                  {L(s.code), L(s.name), L(s.cls), L(s.group)});

    // Each pass writes one exam row and then one link row for each of its specimens.
    for (const DemoExam& e : kExams) {
        const QString section = L(e.section);
        // Only sections 7 and 6 have a division of their own. Sections 1 to 5 fall through to 01,
        // and so would a new section that is not added here.
        const QString division = section == L("7") ? L("02") : section == L("6") ? L("03") : L("01");
        // The out-patient rate is also stored unchanged as rates D, G and I. For the blood count
        // at 250.00 the others come to 325.00 for A, 300.00 for B, 275.00 for C and 225.00 for F.
        const Money base = Money::fromText(L(e.rate));
        // Private rooms (A) pay the most, the wards (F) the least.
        const Money rateA = base + base.percentOf(L("30"));
        // Each step is a percentage of the base and not of the rate before it, so the order of
        // these lines does not affect the amounts.
        const Money rateB = base + base.percentOf(L("20"));
        const Money rateC = base + base.percentOf(L("10"));
        const Money rateF = base - base.percentOf(L("10"));
        const Money fee = Money::fromText(L(e.fee));
        // The fee decides the reader as well: with a zero fee WithPF is 0 and no reader code is
        // given. An exam therefore gets a reader only by having a fee in kExams.
        const bool withFee = !fee.isZero();
        // Only classes A and B pay more for the reader, and C, D and E share the plain fee. For
        // exam 97 with a fee of 800.00 that makes 1200.00 for A and 1000.00 for B.
        const Money feeA = fee + fee.percentOf(L("50"));
        const Money feeB = fee + fee.percentOf(L("25"));
        // D001 reads section 7 and D003 the exams with a fee elsewhere, which are 13, 54 and 64.
        const QString reader = withFee ? (section == L("7") ? L("D001") : L("D003")) : QString();
        // Decides three columns together: OpenQuantity is 1, the group is BBK instead of LRA, and
        // MaxQty is 10 instead of 1.
        const bool bloodBank = section == L("6");
        // The bound values follow the column list, leaving out the columns that have a literal in
        // VALUES, such as Status, FixRate and MedicareType. A new column therefore means changing
        // the columns, the placeholders and the values in step. Common is Y for a single exam
        // priced above zero and up to 250.00, which is 25000 cents: exam 26 at 150.00 qualifies,
        // exam 24 at 850.00 does not, and exam 1 at exactly 250.00 does not because its form is P.
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, DivisionCode, "
                    "RateA, RateB, RateC, RateD, RateE, RateF, RateG, RateI, Status, Classification, "
                    "ProfFeeA, ProfFeeB, ProfFeeC, ProfFeeD, ProfFeeE, WithPF, OpenProfFee, OpenQuantity, FixRate, IsProcedure, ProfID1, "
                    "ProcedureType, AutoMarkUp, Form, LabGrp, Common, Confidential, MedicareType, ISOCode, HolidayMarkUp, "
                    "ResultName, EditNurseRequest, PathoSelection, WithReagent, Detail, MarkupPercentage, MaxQty, WholePage, Method, "
                    "Unrestricted, HemoSurchargeExempted, WithSurcharge, SurchargePatientTypes, UpdatedBy, UpdatedOn) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, ?, ?, ?, ?, ?, ?, 0, ?, 'N', 0, ?, ?, 'Y', ?, ?, ?, ?, '3', ?, ?, "
                    "?, 'N', ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1001', getdate())"),
                  {L(e.code), L(e.name), L(e.shortName), section, division,
                   QVariant::fromValue(rateA), QVariant::fromValue(rateB), QVariant::fromValue(rateC), QVariant::fromValue(base),
                   QVariant::fromValue(base), QVariant::fromValue(rateF), QVariant::fromValue(base), QVariant::fromValue(base),
                   L(e.cls), QVariant::fromValue(feeA), QVariant::fromValue(feeB), QVariant::fromValue(fee), QVariant::fromValue(fee),
                   QVariant::fromValue(fee), withFee ? 1 : 0,
                   bloodBank ? 1 : 0,  // blood units are charged by the unit
                   reader, L(e.stat), L(e.form), bloodBank ? L("BBK") : L("LRA"),
                   (L(e.form).isEmpty() && base.cents() > 0 && base.cents() <= 25000) ? L("Y") : L("N"),
                   section == L("4") && L(e.code) == L("68") ? L("Y") : L("N"),
                   QStringLiteral("LAB-%1").arg(L(e.section)), section == L("1") || section == L("2") ? 1 : 0,
                   L(e.name), section == L("7") ? L("Y") : L("N"), section == L("2") && L(e.form).isEmpty() ? 1 : 0,
                   L(e.markup), bloodBank ? 10 : 1, section == L("7") ? L("Y") : L("N"),
                   section == L("5") ? L("CULTURE") : section == L("7") ? L("H&E STAIN") : QString(),
                   (L(e.code) == L("91") || L(e.code) == L("92") || L(e.code) == L("54")) ? L("1") : L("0"),
                   L(e.code) == L("27") || L(e.code) == L("26") ? 1 : 0,
                   e.surcharge ? L("Y") : L("N"), e.surcharge ? QString() : QString()});
        // Exam 83 with "6,8,12" gets three link rows. SkipEmptyParts is what gives exams without
        // specimens, such as 6 to 10, no row at all instead of one with a blank code.
        for (const QString& sp : L(e.specimens).split(QLatin1Char(','), Qt::SkipEmptyParts))
            c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExamSpecimen (LabExamID, SpecimenID) VALUES (?, ?)"), {L(e.code), sp});
    }

    // Profiles: the CBC for result entry, three charging panels and the
    // executive package.
    const DemoProfile profiles[] = {
        {"1", "P", {"2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"33", "C", {"29", "30", "31", "32"}},
        {"41", "C", {"34", "35", "36", "37", "38", "39", "40"}},
        {"45", "C", {"42", "43", "44"}},
        {"103", "K", {"1", "22", "33", "27", "28", "35", "57", "58"}},
    };
    // Writes a header row and then one detail row for each member. The header leaves its specimen
    // blank, since the members carry their own. A member may itself be a profile: the package 103
    // contains 1 and 33, which are stored as single details and not opened up into their own
    // members.
    for (const DemoProfile& p : profiles) {
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfile (ExamId, SpecimenID, Classification, Active, UpdatedOn) VALUES (?, '', ?, '1', getdate())"),
                  {L(p.code), L(p.cls)});
        // Starts again for every profile, so Counter numbers the members from 1 in the order they
        // are listed. In profile 33, exam 29 gets 1 and exam 32 gets 4.
        int counter = 0;
        for (const char* m : p.members) {
            // Reads the links written by the exam loop and uses the first row alone. The members
            // listed above have one specimen at most, so nothing is lost. A member such as exam
            // 83, with three, would keep only the one that sorts first.
            const Recordset sp = c.query(L("SELECT SpecimenID FROM BUILD_FILE..tbCoLabExamSpecimen WHERE LabExamID = ? ORDER BY SpecimenID"), {L(m)});
            // Exams 6 to 10 in the blood count have no specimen, so the first row is asked for
            // only when there is one, and their detail rows go in without a specimen code.
            const QString specimen = sp.isEmpty() ? QString() : sp.first().text(L("SpecimenID"));
            // The package's urine and stool keep their own specimens.
            const bool fixed = L(p.cls) == L("K") && (L(m) == L("57") || L(m) == L("58"));
            // FixedSpecimen needs both the package class and one of the two codes. Of the 31
            // detail rows only exams 57 and 58 in profile 103 get 1, with specimens 4 and 5.
            c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID, SpecimenID, EmployeeCode, FixedSpecimen, UpdatedOn) "
                        "VALUES (?, ?, ?, ?, '1001', ?, getdate())"),
                      {L(p.code), ++counter, L(m), specimen, fixed ? 1 : 0});
        }
    }

    struct Prefix { const char* section; const char* prefix; };
    // One letter for each section used in kExams. The letters must stay different from each other
    // if a prefix is to lead back to one section, and a new section needs its own entry here.
    for (const Prefix& p : {Prefix{"1", "H"}, Prefix{"2", "C"}, Prefix{"3", "M"}, Prefix{"4", "S"}, Prefix{"5", "B"},
                            Prefix{"6", "X"}, Prefix{"7", "P"}})
        c.execute(L("INSERT INTO LABORATORY..tbLabBarcodePrefix (LabSectionID, BarcodeID) VALUES (?, ?)"), {L(p.section), L(p.prefix)});

    // The rate rows below repeat H07 as a literal, so the code has to be changed in both
    // statements.
    c.execute(L("INSERT INTO RADIOLOGY..tbRadioSpecialHMO (HMOCode, HMOName) VALUES ('H07', 'MEDIPLUS HEALTH CARE')"));
    for (const char* exam : {"1", "22", "57", "58"}) {
        // The rate is read back from the table instead of kExams, so the HMO rate rests on what
        // was stored for the out-patient class. After the 15 percent is taken off, exam 1 goes
        // from 250.00 to 212.50, exam 22 from 120.00 to 102.00, and exams 57 and 58 from 80.00 to
        // 68.00.
        const Money rate = Money::fromVariant(c.scalar(L("SELECT RateE FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {L(exam)}));
        c.execute(L("INSERT INTO RADIOLOGY..tbRadioSpecialHMORates (ItemID, RevenueID, HMOCode, Rate) VALUES (?, 'LB', 'H07', ?)"),
                  {L(exam), QVariant::fromValue(rate - rate.percentOf(L("15")))});
    }

    // This list and the next are numbered on their own. Their ids have nothing to do with exam or
    // specimen codes that happen to use the same numbers.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoova (ovaid, ova, class, status) VALUES "
                "('1', 'ASCARIS LUMBRICOIDES', 'HELMINTH', 'A'), ('2', 'TRICHURIS TRICHIURA', 'HELMINTH', 'A'), "
                "('3', 'HOOKWORM', 'HELMINTH', 'A'), ('4', 'GIARDIA LAMBLIA', 'PROTOZOA', 'A')"));
    c.execute(L("INSERT INTO BUILD_FILE..tbCoamoeba (amoebaid, amoeba, status) VALUES "
                "('1', 'ENTAMOEBA HISTOLYTICA CYST', 'A'), ('2', 'ENTAMOEBA HISTOLYTICA TROPHOZOITE', 'A'), ('3', 'ENTAMOEBA COLI', 'A')"));

    // The electrolytes the electrolytes report lists side by side.
    c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET ReportGroup = 'ELECTROLYTES' WHERE LabExamID IN ('42', '43', '44', '46')"));
}

} // namespace lab::databases
