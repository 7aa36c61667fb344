// The demo hospital's cultures: urine cultures charged over the last three
// months, each with its report texts (mostly the exam's interpretation texts,
// one typed), the organism isolated and the antibiotics read, resulted two
// days after the request; one grew nothing and one was cancelled after its
// result.
#include "databases/databases.h"
#include "databases/demo_billing.h"

namespace lab::databases {

using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// One row of the culture table, held as plain literals and turned into QString only when bound.
// Everything but the age and the cancelled flag is text, codes included, and an empty string
// stands for nothing to report.
struct DemoCulture {
    const char* refNum;
    const char* hospNum;
    const char* idNum;
    const char* exam;
    // Days before the server's date on which the request was made. Keep it at 3 or more: the
    // result falls two days later and the bill entry an hour after that, so a smaller number could
    // date them in the future.
    int daysAgo;
    const char* specimen;
    const char* finalReport;
    const char* site;
    const char* colonies;
    const char* organism;  // bacteria code
    // The last character of each part is the reading and all before it the code, so a two-digit
    // code also works: "12R" gives "12" and "R". Spaces are not trimmed.
    const char* readings;  // antibiotic code and reading, "1S,2R"
    bool cancelled;
};

// clang-format off
const DemoCulture kCultures[] = {
    {"LB2609101", "100231", "26009101", "86", 80, "Midstream urine", "Escherichia coli", "Bladder", "More than 100,000 CFU/mL", "1", "1S,2R,3S,4S", false},
    {"LB2609102", "100232", "26009102", "86", 62, "Catheter urine", "Escherichia coli", "Bladder", "More than 100,000 CFU/mL", "1", "1S,2R,3R,4I", false},
    {"LB2609103", "100234", "26009103", "86", 45, "Midstream urine", "Klebsiella pneumoniae", "", "More than 100,000 CFU/mL", "2", "1S,2R,3S,4S", false},
    {"LB2609104", "100233", "26009104", "86", 30, "Catheter urine", "Staphylococcus aureus", "", "", "4", "2R,3S,4S,5S,6S", false},
    {"LB2609105", "100237", "26009105", "86", 21, "Midstream urine", "Klebsiella pneumoniae", "Bladder", "More than 100,000 CFU/mL", "2", "1S,2R,3R,4S", false},
    {"LB2609106", "100235", "26009106", "86", 14, "Midstream urine", "Escherichia coli", "Bladder", "More than 100,000 CFU/mL", "1", "1S,2I,3S,4R", false},
    {"LB2609107", "100238", "26009107", "86", 9, "Midstream urine", "No growth after 24 hours; final report to follow.", "", "", "", "", false},
    {"LB2609108", "100240", "26009108", "86", 7, "Midstream urine", "Escherichia coli", "Bladder", "More than 100,000 CFU/mL", "1", "1S,2S,3S,4R", true},
    {"LB2609109", "100242", "26009109", "86", 6, "Catheter urine", "Escherichia coli", "Bladder", "More than 100,000 CFU/mL", "1", "1S,2R,3S,4S", false},
};
// clang-format on

} // namespace

// Opens no transaction of its own, so a failure midway leaves the earlier cultures written unless
// the caller holds one.
void loadCultureDemoData(Connection& c)
{
    // Read once, so that all rows count back from the same day.
    const QDate today = c.serverNow().date();
    for (const DemoCulture& k : kCultures) {
        const QDateTime when(today.addDays(-k.daysAgo), QTime(8, 30));
        // An exam missing from the build file gives a null amount; first() is not called on an
        // empty set.
        const Recordset rate = c.query(L("SELECT RateE FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"), {L(k.exam)});
        c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, DoctorID, Stat, RefNum, "
                    "Quantity, RequestDate, SpecimenID, RequestStatus, TransDate, PrintStatus, OPService) "
                    "VALUES (?, ?, ?, ?, '1001', 'I', '311', 'D012', 'N', ?, 1, ?, '4', 'X', ?, '', 'N')"),
                  {L(k.hospNum), L(k.idNum), L(k.exam), rate.isEmpty() ? QVariant() : rate.first().value(L("RateE")), L(k.refNum), when, when});
        // The insert does not name the request number, so it is read back by the slip number. This
        // needs one line per slip, hence a distinct refNum in each table row.
        const qint64 line = c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ?"), {L(k.refNum)}).toLongLong();
        c.call(L("Laboratory..Lab_ResultEntry_Save"), {line, L("1002"), L(k.finalReport).left(60)});
        // The procedure takes its arguments by position. The two empty strings hold the fourth and
        // eighth places, and the antibiotic pairs must follow these nine.
        QVariantList args{line, L("1002"), L(k.specimen), QString(), L(k.finalReport), L(k.site), L(k.colonies), QString(), L(k.organism)};
        // "1S,2R" appends 1, S, 2, R. Skipping empty parts matters for the culture without growth:
        // otherwise its empty text would add one blank pair.
        for (const QString& pair : L(k.readings).split(QLatin1Char(','), Qt::SkipEmptyParts))
            args << pair.left(pair.size() - 1) << pair.right(1);
        c.call(L("Laboratory..Lab_CultureResult_Save"), args);
        const QDateTime resulted = when.addDays(2);
        // Updates touch only rows that exist, so both dates are set after the saves.
        c.execute(L("UPDATE LABORATORY..tbLabLogBook SET ResultDate = ? WHERE RequestNum = ?"), {resulted, line});
        c.execute(L("UPDATE LABORATORY..tbLabCultureResults SET ResultDate = ? WHERE RequestNum = ?"), {resulted, line});
        if (k.cancelled)
            c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {line});
        // On the admission's bill; the cancelled one taken back an hour
        // after its result.
        billDemoSlip(c, L(k.refNum), resulted.addSecs(3600));
    }
}

} // namespace lab::databases
