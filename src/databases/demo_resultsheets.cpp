// The demo hospital's result sheets as its history uses them: the items the
// urinalysis, the fecalysis and the arterial blood gas are reported on (each
// a result-entry profile of result-only items, with units and normal
// values), the units and limits of the other exams, and values that read
// like a laboratory's for every exam the history charges. Electrolyte panels
// (sodium, potassium, chloride, ionised calcium of one patient, resulted
// together) and more urinalyses, fecalyses and blood gases are charged on
// their own slips, so that the logbooks that lay these items side by side
// have a month's worth to show.
//
// The base demo keeps its single-item urinalysis: the windows' tests read
// it. These items come with the history (./lab demo).
#include "databases/databases.h"
#include "databases/postingwrites.h"
#include "platform/core/money.h"

#include <QHash>
#include <QRandomGenerator>

namespace lab::databases {

using namespace lab::db;

namespace {

// Shortens the many literals below. It reads bytes as Latin-1, so the tables must not hold UTF-8
// text beyond plain ASCII.
QString L(const char* s) { return QString::fromLatin1(s); }

// One result line of a sheet. The catalogue loader writes its description, unit and limits, while
// itemValues draws from its choices, so both sides read the same entry.
struct SheetItem {
    // Becomes the LabExamID of the item and the ExamID of its profile line, so it must not clash
    // with a code already in the catalogue.
    const char* code;
    const char* name;
    const char* unit;
    const char* low;     // numeric limits ("" none)
    const char* high;
    const char* normal;  // the normal value of a text item ("" none)
    // Repeating a choice is how it is made likelier: "NEGATIVE|NEGATIVE|NEGATIVE|TRACE" gives
    // NEGATIVE three times in four. A trailing bar adds an empty choice, so "FEW|MODERATE||"
    // leaves the item blank half the time.
    const char* values;  // what the history draws from, "|" separated; "" may leave the item blank
};

// A profile exam with the items it is reported on, in the order they are numbered and resulted.
// The initializer_list only refers to its items; they last because kSheets is initialised in place
// at namespace scope, whereas a Sheet built inside a function and returned would refer to items
// already gone.
struct Sheet {
    const char* exam;
    const char* section;
    std::initializer_list<SheetItem> items;
};

// clang-format off
const Sheet kSheets[] = {
    {"57", "3", {
        {"UA01", "COLOR", "", "", "", "YELLOW", "YELLOW|YELLOW|LIGHT YELLOW|DARK YELLOW|STRAW|AMBER"},
        {"UA02", "TRANSPARENCY", "", "", "", "CLEAR", "CLEAR|CLEAR|SLIGHTLY TURBID|TURBID"},
        {"UA03", "PH", "", "5", "8", "", "5.0|5.5|6.0|6.0|6.5|7.0|7.5|8.5"},
        {"UA04", "SPECIFIC GRAVITY", "", "1.005", "1.030", "", "1.010|1.015|1.020|1.020|1.025|1.030|1.035"},
        {"UA05", "PROTEIN", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|TRACE|1+|2+"},
        {"UA06", "GLUCOSE", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|NEGATIVE|TRACE|2+"},
        {"UA07", "KETONES", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|TRACE"},
        {"UA08", "BILIRUBIN", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|NEGATIVE|1+"},
        {"UA09", "UROBILINOGEN", "mg/dL", "0.2", "1", "", "0.2|0.2|1.0|2.0"},
        {"UA10", "BLOOD", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|TRACE|1+"},
        {"UA11", "NITRITE", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|NEGATIVE|POSITIVE"},
        {"UA12", "LEUKOCYTES", "", "", "", "NEGATIVE", "NEGATIVE|NEGATIVE|TRACE|1+|2+"},
        {"UA13", "RBC", "/hpf", "", "", "0 - 2", "0-1|0-2|0-2|2-5|5-10|10-15"},
        {"UA14", "PUS CELLS", "/hpf", "", "", "0 - 5", "0-2|0-2|2-5|2-5|5-10|15-20|TNTC"},
        {"UA15", "EPITHELIAL CELLS", "", "", "", "", "RARE|FEW|FEW|MODERATE|MANY"},
        {"UA16", "BACTERIA", "", "", "", "", "RARE|FEW|FEW|MODERATE|MANY"},
        {"UA17", "MUCUS THREADS", "", "", "", "", "RARE|FEW|MODERATE|"},
        {"UA18", "AMORPHOUS URATES", "", "", "", "", "FEW|MODERATE||"},
        {"UA19", "CASTS", "/lpf", "", "", "", "NONE SEEN|NONE SEEN|HYALINE 0-1|GRANULAR 1-2|"},
        {"UA20", "CRYSTALS", "", "", "", "", "NONE SEEN|NONE SEEN|CALCIUM OXALATE FEW|URIC ACID FEW|"},
    }},
    {"58", "3", {
        {"FA01", "COLOR", "", "", "", "BROWN", "BROWN|BROWN|BROWN|YELLOW|GREEN|BLACK"},
        {"FA02", "CONSISTENCY", "", "", "", "FORMED", "FORMED|FORMED|SOFT|MUSHY|WATERY"},
        {"FA03", "MUCUS", "", "", "", "NONE", "NONE|NONE|FEW|MODERATE"},
        {"FA04", "RBC", "/hpf", "", "", "0 - 1", "0-1|0-1|0-2|2-4|5-10"},
        {"FA05", "PUS CELLS", "/hpf", "", "", "0 - 2", "0-2|0-2|3-5|10-15"},
        {"FA06", "FAT GLOBULES", "", "", "", "NONE", "NONE|NONE|FEW|MODERATE"},
        {"FA07", "YEAST CELLS", "", "", "", "NONE", "NONE|NONE|NONE|FEW|"},
        {"FA08", "BACTERIA", "", "", "", "", "FEW|MODERATE|MODERATE|MANY"},
        {"FA09", "PARASITES", "", "", "", "NO OVA OR PARASITE SEEN",
         "NO OVA OR PARASITE SEEN|NO OVA OR PARASITE SEEN|NO OVA OR PARASITE SEEN|NO OVA OR PARASITE SEEN|ASCARIS LUMBRICOIDES OVA|"
         "TRICHURIS TRICHIURA OVA|ENTAMOEBA HISTOLYTICA CYST|GIARDIA LAMBLIA TROPHOZOITE"},
    }},
    {"54", "2", {
        {"BG01", "PH", "", "7.35", "7.45", "", "7.22|7.31|7.36|7.38|7.40|7.40|7.42|7.44|7.51"},
        {"BG02", "PCO2", "mmHg", "35", "45", "", "28|33|36|38|40|42|44|49|58"},
        {"BG03", "PO2", "mmHg", "80", "100", "", "55|68|82|88|92|95|98|110|145"},
        {"BG04", "HCO3", "mmol/L", "22", "26", "", "17.5|20.1|22.4|23.8|24.5|25.2|27.9|30.6"},
        {"BG05", "BASE EXCESS", "mmol/L", "-2", "2", "", "-7.1|-3.4|-1.5|-0.4|0.3|1.1|1.8|4.6"},
        {"BG06", "O2 SATURATION", "%", "95", "100", "", "88|92|95|96|97|98|99"},
        {"BG07", "FIO2", "%", "", "", "", "21|21|21|28|40|60|"},
    }},
};
// clang-format on

// What every other exam of the catalogue reads like: a number in the exam's
// unit, mostly within its limits and now and then above or below them, or a
// text from the answers its bench gives. The exams whose result format sets
// their unit and limits are drawn within those; the others are given theirs
// here, so that the logbooks print a unit and a normal range beside each
// value.
struct Plausible {
    // Catalogue code, compared as text. The exams with a sheet (54, 57, 58) are not listed here,
    // and neither is the blood count "1", whose values come from the entries of its members.
    const char* exam;
    const char* unit;
    const char* low;      // male (and female, unless given) limits; "" a text result
    const char* high;
    // Blank means that the male limit serves for both. These two go only into the catalogue;
    // plausibleValue draws from low and high.
    const char* femaleLow;
    const char* femaleHigh;
    // Digits after the point in a drawn number; text results do not use it.
    int decimals;
    const char* normal;   // a text result's normal value ("" none)
    const char* answers;  // a text result's answers, "|" separated, the usual ones repeated
};

// clang-format off
const Plausible kPlausible[] = {
    // Blood count and haematology
    {"2", "g/dL", "13.5", "17.5", "12", "15.5", 1, "", ""},
    {"3", "L/L", "0.40", "0.54", "0.37", "0.47", 2, "", ""},
    {"4", "x10^9/L", "4.5", "11", "", "", 1, "", ""},
    {"5", "x10^9/L", "150", "400", "", "", 0, "", ""},
    {"6", "", "0.20", "0.40", "", "", 2, "", ""},
    {"7", "", "0.02", "0.08", "", "", 2, "", ""},
    {"8", "", "0.50", "0.70", "", "", 2, "", ""},
    {"9", "", "0.01", "0.04", "", "", 2, "", ""},
    {"10", "", "0", "0.01", "", "", 2, "", ""},
    {"11", "%", "0.5", "2.5", "", "", 1, "", ""},
    {"12", "mm/hr", "0", "15", "0", "20", 0, "", ""},
    {"13", "", "", "", "", "", 0, "NORMOCYTIC, NORMOCHROMIC",
     "NORMOCYTIC, NORMOCHROMIC|NORMOCYTIC, NORMOCHROMIC|MICROCYTIC, HYPOCHROMIC|MACROCYTIC|NORMOCYTIC, NORMOCHROMIC; TOXIC GRANULES SEEN"},
    {"14", "min", "1", "3", "", "", 1, "", ""},
    {"15", "min", "2", "8", "", "", 1, "", ""},
    {"16", "sec", "11", "13.5", "", "", 1, "", ""},
    {"17", "sec", "25", "35", "", "", 1, "", ""},
    {"18", "g/L", "2", "4", "", "", 2, "", ""},
    {"19", "ug/mL FEU", "0", "0.5", "", "", 2, "", ""},
    {"20", "", "", "", "", "", 0, "NO MALARIAL PARASITE SEEN",
     "NO MALARIAL PARASITE SEEN|NO MALARIAL PARASITE SEEN|NO MALARIAL PARASITE SEEN|PLASMODIUM FALCIPARUM RING FORMS SEEN|PLASMODIUM VIVAX SEEN"},
    {"21", "fL", "80", "100", "", "", 0, "", ""},
    // Clinical chemistry
    {"22", "mmol/L", "3.9", "6.1", "", "", 1, "", ""},
    {"23", "mmol/L", "3.9", "7.8", "", "", 1, "", ""},
    {"24", "%", "4.0", "5.6", "", "", 1, "", ""},
    {"25", "mmol/L", "3.9", "7.8", "", "", 1, "", ""},
    {"26", "mmol/L", "2.5", "7.1", "", "", 1, "", ""},
    {"27", "umol/L", "53", "115", "", "", 0, "", ""},
    {"28", "mg/dL", "3.4", "7.0", "2.4", "6.0", 1, "", ""},
    {"29", "mmol/L", "3.0", "5.2", "", "", 2, "", ""},
    {"30", "mmol/L", "0.4", "1.7", "", "", 2, "", ""},
    {"31", "mmol/L", "1.04", "1.55", "", "", 2, "", ""},
    {"32", "mmol/L", "1.5", "3.4", "", "", 2, "", ""},
    {"34", "U/L", "0", "40", "", "", 0, "", ""},
    {"35", "U/L", "0", "41", "", "", 0, "", ""},
    {"36", "U/L", "40", "129", "", "", 0, "", ""},
    {"37", "umol/L", "3.4", "20.5", "", "", 1, "", ""},
    {"38", "umol/L", "0", "5.1", "", "", 1, "", ""},
    {"39", "g/L", "66", "87", "", "", 0, "", ""},
    {"40", "g/L", "35", "52", "", "", 0, "", ""},
    {"42", "mmol/L", "135", "145", "", "", 0, "", ""},
    {"43", "mmol/L", "3.5", "5.1", "", "", 1, "", ""},
    {"44", "mmol/L", "98", "107", "", "", 0, "", ""},
    {"46", "mmol/L", "1.12", "1.32", "", "", 2, "", ""},
    {"47", "mmol/L", "0.66", "1.07", "", "", 2, "", ""},
    {"48", "mmol/L", "0.81", "1.45", "", "", 2, "", ""},
    {"49", "U/L", "28", "100", "", "", 0, "", ""},
    {"50", "U/L", "13", "60", "", "", 0, "", ""},
    {"51", "U/L", "0", "24", "", "", 0, "", ""},
    {"52", "ng/mL", "0", "0.04", "", "", 3, "", ""},
    {"53", "U/L", "135", "225", "", "", 0, "", ""},
    {"55", "umol/L", "10.7", "32.2", "9.0", "30.4", 1, "", ""},
    {"56", "ng/mL", "30", "400", "13", "150", 0, "", ""},
    // Clinical microscopy
    {"59", "", "", "", "", "", 0, "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|POSITIVE"},
    {"60", "", "", "", "", "", 0, "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|NEGATIVE|POSITIVE"},
    {"61", "", "", "", "", "", 0, "", "NORMOZOOSPERMIA|NORMOZOOSPERMIA|OLIGOZOOSPERMIA|ASTHENOZOOSPERMIA"},
    {"62", "g/24 h", "0", "0.15", "", "", 2, "", ""},
    {"63", "mg/L", "0", "20", "", "", 1, "", ""},
    {"64", "", "", "", "", "", 0, "", "COLORLESS, CLEAR, 2 /uL|COLORLESS, CLEAR, 0 /uL|SLIGHTLY TURBID, 45 /uL"},
    // Serology and immunology
    {"65", "", "0", "0.9", "", "", 2, "", ""},  // a signal over cut-off, reactive at 1.0
    {"66", "", "", "", "", "", 0, "", "REACTIVE|REACTIVE|NON-REACTIVE"},
    {"67", "", "", "", "", "", 0, "NON-REACTIVE", "NON-REACTIVE|NON-REACTIVE|NON-REACTIVE|NON-REACTIVE|REACTIVE"},
    {"68", "", "", "", "", "", 0, "", "NON-REACTIVE|NON-REACTIVE|NON-REACTIVE|NON-REACTIVE|NON-REACTIVE|REACTIVE"},
    {"69", "", "", "", "", "", 0, "", "NON-REACTIVE|NON-REACTIVE|NON-REACTIVE|NON-REACTIVE|REACTIVE 1:8|REACTIVE 1:32"},
    {"70", "", "", "", "", "", 0, "", "IGM NEGATIVE, IGG NEGATIVE|IGM NEGATIVE, IGG NEGATIVE|IGM POSITIVE, IGG NEGATIVE|IGM NEGATIVE, IGG POSITIVE"},
    {"71", "", "", "", "", "", 0, "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|POSITIVE"},
    {"72", "", "", "", "", "", 0, "IGG NEGATIVE, IGM NEGATIVE",
     "IGG NEGATIVE, IGM NEGATIVE|IGG NEGATIVE, IGM NEGATIVE|IGG NEGATIVE, IGM POSITIVE|IGG POSITIVE, IGM POSITIVE|IGG POSITIVE, IGM NEGATIVE"},
    {"73", "IU/mL", "0", "200", "", "", 0, "", ""},
    {"74", "mg/L", "0", "5", "", "", 1, "", ""},
    {"75", "IU/mL", "0", "14", "", "", 0, "", ""},
    {"76", "uIU/mL", "0.27", "4.2", "", "", 2, "", ""},
    {"77", "pmol/L", "12", "22", "", "", 1, "", ""},
    {"78", "pmol/L", "3.1", "6.8", "", "", 2, "", ""},
    {"79", "ng/mL", "0", "4", "", "", 2, "", ""},
    {"80", "ng/mL", "0", "5", "", "", 2, "", ""},
    {"81", "ng/mL", "0", "10", "", "", 1, "", ""},
    {"82", "mIU/mL", "0", "5", "", "", 1, "", ""},
    // Microbiology
    {"83", "", "", "", "", "", 0, "", "NO ORGANISM SEEN|NO ORGANISM SEEN|GRAM-POSITIVE COCCI IN CLUSTERS|GRAM-NEGATIVE BACILLI|GRAM-POSITIVE COCCI IN CHAINS"},
    {"84", "", "", "", "", "", 0, "NO ACID-FAST BACILLI SEEN", "NO ACID-FAST BACILLI SEEN|NO ACID-FAST BACILLI SEEN|NO ACID-FAST BACILLI SEEN|1+ (10-99 AFB/100 FIELDS)"},
    {"85", "", "", "", "", "", 0, "", "NO GROWTH AFTER 5 DAYS|NO GROWTH AFTER 5 DAYS|NO GROWTH AFTER 5 DAYS|STAPHYLOCOCCUS AUREUS ISOLATED|ESCHERICHIA COLI ISOLATED"},
    {"86", "", "", "", "", "", 0, "NO GROWTH", "NO GROWTH AFTER 48 HOURS|NO GROWTH AFTER 48 HOURS|ESCHERICHIA COLI ISOLATED|KLEBSIELLA PNEUMONIAE ISOLATED"},
    {"87", "", "", "", "", "", 0, "NORMAL FLORA", "NORMAL RESPIRATORY FLORA|NORMAL RESPIRATORY FLORA|KLEBSIELLA PNEUMONIAE ISOLATED|PSEUDOMONAS AERUGINOSA ISOLATED"},
    {"88", "", "", "", "", "", 0, "NO GROWTH", "NO GROWTH AFTER 48 HOURS|STAPHYLOCOCCUS AUREUS ISOLATED|STAPHYLOCOCCUS AUREUS ISOLATED|PROTEUS MIRABILIS ISOLATED"},
    {"89", "", "", "", "", "", 0, "NO FUNGAL ELEMENTS SEEN", "NO FUNGAL ELEMENTS SEEN|NO FUNGAL ELEMENTS SEEN|FUNGAL HYPHAE SEEN|BUDDING YEAST CELLS SEEN"},
    {"90", "", "", "", "", "", 0, "NO PATHOGEN ISOLATED", "NO SALMONELLA OR SHIGELLA ISOLATED|NO SALMONELLA OR SHIGELLA ISOLATED|SALMONELLA SPECIES ISOLATED"},
    // Blood bank
    {"91", "", "", "", "", "", 0, "", "O RH POSITIVE|O RH POSITIVE|A RH POSITIVE|B RH POSITIVE|B RH POSITIVE|AB RH POSITIVE|O RH NEGATIVE"},
    {"92", "", "", "", "", "", 0, "", "COMPATIBLE|COMPATIBLE|COMPATIBLE|COMPATIBLE|INCOMPATIBLE"},
    {"93", "", "", "", "", "", 0, "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|POSITIVE (1+)"},
    {"94", "", "", "", "", "", 0, "NEGATIVE", "NEGATIVE|NEGATIVE|NEGATIVE|POSITIVE (1+)"},
    {"95", "", "", "", "", "", 0, "NO UNEXPECTED ANTIBODY DETECTED", "NO UNEXPECTED ANTIBODY DETECTED|NO UNEXPECTED ANTIBODY DETECTED|ANTI-E DETECTED"},
    {"96", "", "", "", "", "", 0, "", "1 UNIT PACKED RED CELLS PROCESSED|1 UNIT WHOLE BLOOD PROCESSED|2 UNITS FRESH FROZEN PLASMA PROCESSED"},
    // Histopathology
    {"97", "", "", "", "", "", 0, "", "CHRONIC CHOLECYSTITIS|BENIGN SKIN TAG|LIPOMA|CHRONIC NONSPECIFIC INFLAMMATION"},
    {"98", "", "", "", "", "", 0, "", "LEIOMYOMA UTERI|CHRONIC CHOLECYSTITIS WITH CHOLELITHIASIS|ACUTE SUPPURATIVE APPENDICITIS"},
    {"99", "", "", "", "", "", 0, "NEGATIVE FOR INTRAEPITHELIAL LESION",
     "NEGATIVE FOR INTRAEPITHELIAL LESION OR MALIGNANCY|NEGATIVE FOR INTRAEPITHELIAL LESION OR MALIGNANCY|ASC-US|LSIL"},
    {"100", "", "", "", "", "", 0, "", "BENIGN FOLLICULAR NODULE|BENIGN FOLLICULAR NODULE|FIBROADENOMA|SUSPICIOUS FOR MALIGNANCY"},
    {"101", "", "", "", "", "", 0, "", "BENIGN|BENIGN|MALIGNANT, FINAL REPORT TO FOLLOW"},
    {"102", "", "", "", "", "", 0, "NO MALIGNANT CELLS SEEN", "NO MALIGNANT CELLS SEEN|NO MALIGNANT CELLS SEEN|ATYPICAL CELLS SEEN"},
};
// clang-format on

const Plausible* plausibleOf(const QString& exam)
{
    // A linear search in which the first match wins, so a second entry for the same code would
    // never be drawn from.
    for (const Plausible& p : kPlausible)
        if (exam == QLatin1String(p.exam))
            return &p;
    // Callers must expect null for a code without an entry, such as "33"; only the member list in
    // itemValues relies on its codes being present.
    return nullptr;
}

// Clamps at zero before rounding, since no quantity drawn here may read as negative, and keeps
// trailing zeros: 0.04 in three decimals prints as "0.040".
QString inDecimals(double v, int decimals) { return QString::number(qMax(0.0, v), 'f', decimals); }

// One value of the exam: four in five within its limits, the rest a little
// below or above them; or one of its answers. One draw of the history's
// sequence each, whatever the exam.
QString plausibleValue(QRandomGenerator& rng, const Plausible& p)
{
    // The shared generator gives up one number as a seed and the rest is drawn from a private one.
    // A numeric exam draws twice and a text exam once, yet the shared sequence moves on equally,
    // so changing an entry from one kind to the other leaves the later values of the history as
    // they were.
    QRandomGenerator own(rng.generate());
    // Both limits blank marks a text result. Splitting always gives at least one part, even for
    // blank answers, so the bound of the draw is never zero.
    if (!*p.low && !*p.high) {
        const QStringList answers = L(p.answers).split(QLatin1Char('|'));
        return answers.at(int(own.bounded(quint32(answers.size()))));
    }
    const double low = QString::fromLatin1(p.low).toDouble(), high = QString::fromLatin1(p.high).toDouble();
    const double width = high - low;
    const double u = own.generateDouble();
    const quint32 where = own.bounded(10u);
    // One draw in ten falls below the range, by up to 30 per cent of its width, but only if there
    // is room under the lower limit. For potassium (3.5 to 5.1, width 1.6) with u = 0.5 this gives
    // 3.5 - 0.24 = 3.26, printed as "3.3".
    if (where == 0 && low > 0)
        return inDecimals(low - width * 0.3 * u, p.decimals);
    // Normally only where == 1 arrives here, one in ten. When the lower limit is 0, where == 0
    // falls through as well, so two in ten lie above the range and none below. Potassium with u =
    // 0.5 gives 5.1 + 0.48 = 5.58, printed as "5.6".
    if (where <= 1)
        return inDecimals(high + width * 0.6 * u, p.decimals);
    // The remaining eight in ten are spread evenly over the range; potassium with u = 0.5 gives
    // "4.3".
    return inDecimals(low + width * u, p.decimals);
}

// Finds the sheet of a profile exam, or null for an exam reported as a single value or through
// other entries. The pointer goes into the static table and stays valid.
const Sheet* sheetOf(const QString& exam)
{
    for (const Sheet& s : kSheets)
        if (exam == L(s.exam))
            return &s;
    return nullptr;
}

// Draws a full set of results for one exam: 20 values for the urinalysis "57", nine for the blood
// count "1", one for a single exam such as "42", and none for a code in neither table. Sheets are
// looked up first, so a code added to both tables would follow its sheet.
QStringList itemValues(QRandomGenerator& rng, const QString& exam)
{
    QStringList out;
    if (const Sheet* s = sheetOf(exam)) {
        for (const SheetItem& it : s->items) {
            // split keeps empty parts, which is what lets an item come out blank. The blank still
            // takes its place in the list, so the values after it stay in step with their items.
            const QStringList choices = L(it.values).split(QLatin1Char('|'));
            out << choices.at(int(rng.bounded(quint32(choices.size()))));
        }
        return out;
    }
    if (exam == QLatin1String("1")) {  // the blood count's members
        // The result of plausibleOf is dereferenced unchecked, so each of these nine codes must
        // keep its entry in kPlausible. Their order here is the order in which the values are
        // handed over.
        for (const char* member : {"2", "3", "4", "5", "6", "7", "8", "9", "10"})
            out << plausibleValue(rng, *plausibleOf(L(member)));
        return out;
    }
    if (const Plausible* p = plausibleOf(exam))
        return {plausibleValue(rng, *p)};
    // An empty list tells demoResultValues that there is nothing to draw from, which differs from
    // a list holding a blank value.
    return out;
}

// A result-only item: numeric limits give it the numeric layout; a text
// item keeps no format, so that its normal value prints as its range.
void addResultOnlyExam(Connection& c, const SheetItem& it, const char* section)
{
    // One limit is enough to make the item numeric. FIO2 has none, so it is stored as a text item
    // although its choices are numbers.
    const bool numeric = *it.low || *it.high;
    // All eight rates of the item take this one default amount; the charge is made on the profile
    // exam, not on its items.
    const QVariant zero = QVariant::fromValue(Money());
    // A numeric item gets FormType P, ValueType 1 and the same limits for both sexes; a text item
    // gets null limits and only its normal value. The short name is the first ten characters, so
    // "SPECIFIC GRAVITY" becomes "SPECIFIC G". As the values are bound by position, the eight
    // rates must stay together between the section and the form type.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, DivisionCode, RateA, RateB, RateC, RateD, "
                "RateE, RateF, RateG, RateI, Status, Classification, FormType, ValueType, cuUnit, MaleMinValue, MaleMaxValue, "
                "FeMaleMinValue, FeMaleMaxValue, DescriptiveMinValue, ResultName, UpdatedBy, UpdatedOn) "
                "VALUES (?, ?, ?, ?, '01', ?, ?, ?, ?, ?, ?, ?, ?, 'A', 'R', ?, ?, ?, ?, ?, ?, ?, ?, ?, '1001', getdate())"),
              {L(it.code), L(it.name), L(it.name).left(10), L(section), zero, zero, zero, zero, zero, zero, zero, zero,
               numeric ? L("P") : QString(), numeric ? L("1") : QString(), L(it.unit),
               numeric ? QVariant(L(it.low)) : QVariant(), numeric ? QVariant(L(it.high)) : QVariant(),
               numeric ? QVariant(L(it.low)) : QVariant(), numeric ? QVariant(L(it.high)) : QVariant(), L(it.normal), L(it.name)});
}

} // namespace

// Inserts the sheets' items and profiles, then fills in units, limits and normal values by UPDATE.
// The updates touch only rows that exist, so the base catalogue has to be loaded beforehand, and
// the inserts do not look for earlier copies.
void loadResultSheetDemoCatalogue(Connection& c)
{
    for (const Sheet& s : kSheets) {
        // Makes the exam itself a profile; the detail rows below hang on the same code.
        c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfile (ExamId, SpecimenID, Classification, Active, UpdatedOn) VALUES (?, '', 'P', '1', getdate())"),
                  {L(s.exam)});
        // Starts again for each sheet, so Counter runs from 1 in the order of kSheets. itemValues
        // walks the same list, which is why the drawn values line up with the profile's lines;
        // reordering the items moves both together.
        int counter = 0;
        for (const SheetItem& it : s.items) {
            addResultOnlyExam(c, it, s.section);
            c.execute(L("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID, SpecimenID, EmployeeCode, FixedSpecimen, UpdatedOn) "
                        "VALUES (?, ?, ?, '', '1001', 0, getdate())"),
                      {L(s.exam), ++counter, L(it.code)});
        }
    }
    // The blood gas logbook lists the exams of this report group.
    c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET ReportGroup = 'BLOOD GAS' WHERE LabExamID = '54'"));
    // Units and limits of the numeric exams, normal values of the text ones;
    // an exam whose result format gives its own keeps them.
    for (const Plausible& p : kPlausible) {
        // The same test as in plausibleValue, so an exam drawn as a number is also catalogued as
        // one.
        if (*p.low || *p.high) {
            // The test looks at the first character, so a limit of "0" counts as given.
            // Haemoglobin gets 12 to 15.5 for women, while the white cell count, with no female
            // limits, gets 4.5 to 11 for both.
            const QString femaleLow = *p.femaleLow ? L(p.femaleLow) : L(p.low), femaleHigh = *p.femaleHigh ? L(p.femaleHigh) : L(p.high);
            // COALESCE makes a null format count as blank. Rows with any other FormType or
            // ValueType are left untouched; a row that is already P and 1 matches too and takes
            // the unit and limits given here.
            c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET FormType = 'P', ValueType = '1', cuUnit = ?, "
                        "MaleMinValue = ?, MaleMaxValue = ?, FeMaleMinValue = ?, FeMaleMaxValue = ? WHERE LabExamID = ? "
                        "AND COALESCE(FormType, '') IN ('', 'P') AND COALESCE(ValueType, '') IN ('', '1')"),
                      {L(p.unit), L(p.low), L(p.high), femaleLow, femaleHigh, L(p.exam)});
        } else if (*p.normal) {
            // Only a text exam without a form type takes the normal value. Entries with neither
            // limits nor a normal value, such as "61", reach neither branch and cause no update.
            c.execute(L("UPDATE BUILD_FILE..tbCoLabExam SET DescriptiveMinValue = ? WHERE LabExamID = ? AND COALESCE(FormType, '') = ''"),
                      {L(p.normal), L(p.exam)});
        }
    }
}

// Gives the values in the form the result-entry call takes them, ready to be appended after the
// request number and the user. For an exam without an entry the list holds just the caller's
// fallback, so it is never empty.
QVariantList demoResultValues(QRandomGenerator& rng, const QString& exam, const QString& otherwise)
{
    const QStringList values = itemValues(rng, exam);
    if (values.isEmpty())
        return {otherwise};
    QVariantList out;
    for (const QString& v : values)
        out << v;
    return out;
}

// Charges and results slips for each day from first up to, but not including, today; with first on
// or after today nothing is written. Each line is charged, billed, resulted and verified in that
// order, with the server's clock pinned to the time of each step. Nothing here sets the clock back
// afterwards, so a caller that needs the current time must see to it.
void loadResultSheetDemoHistory(Connection& c, const QDate& first, const QDate& today)
{
    // The fixed seed makes the draws repeat from one load to the next, as long as the dates and
    // the patients read below are the same. An added or removed draw shifts all that follow.
    QRandomGenerator rng(4949);
    // Taken before the loop pins the clock for the first time; a result due at or after this
    // moment is not entered.
    const QDateTime now = c.serverNow();
    // Counts across all days, not per day, to keep the registration numbers made below apart.
    int registrations = 0;
    for (QDate d = first; d < today; d = d.addDays(1)) {
        // Days since the start decide the mix: day 0 has a urinalysis, a fecalysis and a panel,
        // day 1 a urinalysis and a blood gas, day 3 a urinalysis and a fecalysis. Blood gases fall
        // on odd days and panels on even ones, so the two never share a day.
        const int n = int(first.daysTo(d));
        QStringList exams{L("57")};
        if (n % 3 == 0)
            exams << L("58");
        if (n % 4 == 1)
            exams << L("54");
        if (n % 2 == 0)
            exams << L("ELECTROLYTES");
        // Takes patients admitted by 08:00 and not discharged before 18:00, so the charging hours,
        // 07:00 to 17:00, lie almost wholly within the stay. A null DcrDate does not satisfy the
        // comparison and leaves the patient out. The ordering matters, because a patient is picked
        // by position and the draws would otherwise not repeat.
        const Recordset ward = c.query(L("SELECT p.IdNum, p.HospNum, p.RoomID, p.DoctorID FROM PATIENT_DATA..tbPatient p "
                                         "WHERE p.AdmDate <= ? AND p.DcrDate >= ? ORDER BY p.IdNum"),
                                       {QDateTime(d, QTime(8, 0)), QDateTime(d, QTime(18, 0))});
        const Recordset people = c.query(L("SELECT HospNum FROM PATIENT_DATA..tbMaster ORDER BY HospNum"));
        // Without patients on file there is nobody to register as an out-patient, so the whole
        // history ends here, not just this day.
        if (people.isEmpty())
            return;
        // Numbers the slips within the day; together with the date it makes the reference number.
        int slip = 0;
        for (const QString& what : exams) {
            // The blood gas and most panels are the wards'; urinalyses and
            // fecalyses come as much from the emergency room and clinics.
            const bool inPatient = !ward.isEmpty() && rng.bounded(100u) < (what == L("57") || what == L("58") ? 40u : 75u);
            QString idNum, hospNum, room, doctor, type;
            if (inPatient) {
                // Reached only when the ward has at least one row, so the bound is not zero.
                const Row p = ward.row(int(rng.bounded(quint32(ward.rowCount()))));
                idNum = p.text(L("IdNum"));
                hospNum = p.text(L("HospNum"));
                room = p.text(L("RoomID"));
                doctor = p.text(L("DoctorID"));
                type = L("I");
            } else {
                hospNum = people.row(int(rng.bounded(quint32(people.rowCount())))).text(L("HospNum"));
                const bool er = rng.bounded(2u) == 0;
                // The remainder is taken before the sum, so the numbers stay within 60000 to
                // 69999: the first registration of 2025 is "25-60001E". They would repeat only
                // after 10,000 registrations in the same year.
                idNum = QStringLiteral("%1-%2E").arg(d.toString(QStringLiteral("yy"))).arg(60000 + ++registrations % 10000);
                doctor = L("D003");
                // The registration is written before the charges that carry its IdNum. It stores
                // patient type P, whereas the laboratory and bill rows use O.
                c.execute(L("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, DcrDate, PatientType, ER, DoctorID) "
                            "VALUES (?, ?, ?, ?, 'P', ?, ?)"),
                          {idNum, hospNum, QDateTime(d, QTime(7, 0)), QDateTime(d, QTime(15, 0)), er ? 1 : 0, doctor});
                room = er ? L("ER") : L("OPD");
                type = L("O");
            }
            // One number for the whole slip, shared by all lines of a panel: the first slip of 9
            // March 2025 is "H250309E1L". The lookup of the request number further down depends on
            // it.
            const QString refNum = QStringLiteral("H%1E%2L").arg(d.toString(QStringLiteral("yyMMdd"))).arg(++slip);
            // Any second from 07:00:00 to 16:59:59.
            const QDateTime charged(d, QTime(7, 0).addSecs(int(rng.bounded(10u * 3600u))));
            // "ELECTROLYTES" is only a marker in the exam list, not a catalogue code, and is
            // replaced here by real exams. One panel in three goes without the ionised calcium,
            // "46".
            const QStringList lines = what == L("ELECTROLYTES")
                                          ? (rng.bounded(3u) == 0 ? QStringList{L("42"), L("43"), L("44")} : QStringList{L("42"), L("43"), L("44"), L("46")})
                                          : QStringList{what};
            // Drawn once per slip, 45 to 164 minutes after the charge, so that a panel's lines
            // share one result time. A slip charged at 10:00 with a draw of 30 is resulted at
            // 11:15.
            const QDateTime resulted = charged.addSecs(60 * (45 + int(rng.bounded(120u))));
            for (const QString& exam : lines) {
                // MIN settles on one specimen when the exam allows several; an exam with none gets
                // an empty text.
                const QString specimen =
                    c.scalar(L("SELECT MIN(SpecimenID) FROM BUILD_FILE..tbCoLabExamSpecimen WHERE LabExamID = ?"), {exam}).toString();
                // In-patients are charged RateA and out-patients RateE. A column name cannot be
                // bound as a parameter, so one of two fixed names is joined into the statement.
                const Money rate = Money::fromVariant(
                    c.scalar(L("SELECT ") + (type == L("I") ? L("RateA") : L("RateE")) + L(" FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {exam}));
                // Set again for every line, because the previous line of a panel may have left the
                // clock at its verification time.
                c.pinClock(charged);
                MasterRow master;
                master.hospNum = hospNum;
                master.idNum = idNum;
                master.itemId = exam;
                master.amount = rate;
                master.userId = L("1002");
                master.patientType = type;
                master.roomId = room;
                master.doctorId = doctor;
                master.stat = L("N");
                master.refNum = refNum;
                master.requestDate = charged;
                master.specimenId = specimen;
                writeMaster(c, master);
                // Repeats the patient, exam, slip, amount and time of the laboratory row; the two
                // must agree for the line to be found on its bill.
                BillRow bill;
                bill.hospNum = hospNum;
                bill.idNum = idNum;
                bill.transDate = charged;
                bill.revenueId = L("LB");
                bill.itemId = exam;
                bill.refNum = refNum;
                bill.amount = rate;
                bill.userId = L("1002");
                bill.roomId = room;
                bill.patientType = type;
                bill.doctorId = doctor;
                // A text value, not a boolean.
                bill.specialFlag = L("False");
                writeBillLines(c, {bill});
                // A panel's results are entered together; the last days'
                // results may still wait.
                if (resulted >= now || (d.daysTo(today) <= 1 && rng.bounded(2u) == 0))
                    continue;
                // The number is not taken from writeMaster but looked up by slip and exam, which
                // identify the line because an exam occurs once on a slip. Lines left waiting have
                // already been skipped, so they stay charged and billed without a result.
                const qint64 requestNum =
                    c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"), {refNum, exam}).toLongLong();
                c.pinClock(resulted);
                // The values follow the request number and the user in sheet order, 20 of them for
                // a urinalysis. The blank fallback is not used here, since each exam charged above
                // has an entry in one of the tables.
                c.call(L("Laboratory..Lab_ResultEntry_Save"), QVariantList{requestNum, L("1002")} + demoResultValues(rng, exam, QString()));
                // Moves the clock on by twenty minutes, so that the verification by user 1001 is
                // dated after the entry by 1002.
                c.pinClock(resulted.addSecs(60 * 20));
                c.call(L("Laboratory..Lab_ResultEntry_Verify"), {requestNum, L("1001")});
            }
        }
    }
}

} // namespace lab::databases
