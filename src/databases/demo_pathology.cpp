// The demo hospital's histopathology requests: a cytology request of an
// admitted patient, a surgical pathology request of the same admission and
// a renal biopsy request of a registered out-patient, stored through the
// procedures so that the counters follow.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

// Each control number is drawn while the argument list is being built, so the counter procedure
// runs before the save that uses its number. Arguments are positional, and their order is set by
// the stored procedures.
void loadPathologyDemoData(Connection& c)
{
    // The server's clock, not this machine's, so that the request dates agree with the database.
    const QDateTime now = c.serverNow();
    // Callers pass "0" for cytology, "1" for surgical and "2" for renal; the type must fit the
    // save procedure it feeds.
    const auto draw = [&](const char* type) {
        return c.call(QStringLiteral("LABORATORY..Lab_RequestForm_GenerateControlNumber"), {QLatin1String(type)}).first().text(QStringLiteral("CNumber"));
    };
    // Wrapping the text in a QVariant lets it share one list with numbers and dates. An empty
    // literal goes in as empty text.
    const auto L = [](const char* s) { return QVariant(QString::fromUtf8(s)); };

    c.call(QStringLiteral("LABORATORY..Lab_RequestForm_Cytology_SaveRequest"),
           {L("26001201"), L("100231"), draw("0"), L("201"), L("PLEURAL FLUID, 50 ML"),
            L("FEVER AND COUGH FOR 3 DAYS; RIGHT PLEURAL EFFUSION ON ADMISSION"), L("MODERATE RIGHT PLEURAL EFFUSION"),
            L("PARAPNEUMONIC EFFUSION, R/O MALIGNANCY"), L("FOR CELL BLOCK IF CELLULAR"), 1,
            QDateTime(now.date().addYears(-1), QTime(0, 0))});
    // Takes today's 08:30 or half an hour ago, whichever is earlier, so the date is never ahead of
    // the server: at 14:00 it is 08:30, at 07:00 it is 06:30.
    c.call(QStringLiteral("LABORATORY..Lab_RequestForm_Surgical_SaveRequest"),
           {L("26001203"), L("100235"), draw("1"), L("205"), L("GALLBLADDER"), L("LAPAROSCOPIC CHOLECYSTECTOMY"),
            L("DISTENDED GALLBLADDER WITH MULTIPLE STONES"), L("NONE"), L("NONE"), L("MENOPAUSE AT 50"),
            L("RIGHT UPPER QUADRANT PAIN FOR 2 WEEKS; HYPERTENSIVE FOR 5 YEARS"), L("CHOLELITHIASIS"),
            L("R/O GALLBLADDER CARCINOMA"), qMin(QDateTime(now.date(), QTime(8, 30)), now.addSecs(-30 * 60))});
    // "OPD" stands where the two ward requests give a room number. The dates are yesterday and
    // eighteen months back; Qt moves a day the target month lacks to that month's end, so 31
    // August leads to 28 or 29 February.
    c.call(QStringLiteral("LABORATORY..Lab_RequestForm_Renal_SaveRequest"),
           {L("26-0501B"), L("100234"), draw("2"), L("OPD"), L("45"), L("BROTHER"), L("180 NG/ML"),
            L("RISING CREATININE 6 MONTHS AFTER TRANSPLANT"), L("R/O ACUTE REJECTION"),
            QDateTime(now.date().addDays(-1), QTime(0, 0)), QDateTime(now.date().addYears(-1).addMonths(-6), QTime(0, 0)),
            L("ADEQUATE CORES OBTAINED"), L("PERCUTANEOUS RENAL BIOPSY"), L("RENAL TRANSPLANT"), L("TRANSPLANTED KIDNEY"),
            L("END-STAGE RENAL DISEASE SECONDARY TO IGA NEPHROPATHY; TRANSPLANTED"), L("ACUTE REJECTION VS. CNI TOXICITY"),
            L("YES"), L("10 YEARS"), L("NO"), L(""), L("NONE"), L("PROTEIN +2, RBC 5-10/HPF"), L("2.4 MG/DL"),
            L("1.2 G/24 H"), L("NORMAL"), L("NEGATIVE"), L("NONREACTIVE"), L("NONREACTIVE"), L(""),
            L("TACROLIMUS, MYCOPHENOLATE, PREDNISONE"), L("NONE"), L("JOSE A. REYES")});
}

} // namespace lab::databases
