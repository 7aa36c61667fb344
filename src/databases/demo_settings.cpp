// The demo hospital's module settings: its set-up switches, mark-up options,
// the named mark-ups, the laboratory's numbered rights and its analysers.
#include "databases/databases.h"

#include <QDateTime>

namespace lab::databases {

using namespace lab::db;

// The first statement changes a row that must already exist, while the rest insert new rows
// without looking for old ones. It therefore belongs after loadSessionDemoData and runs once per
// database.
void loadSettingsDemoData(Connection& c)
{
    // There is no WHERE, so every row of tbLabSetUp is changed. On an empty table the statement
    // changes nothing and reports no error.
    c.execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET CashBasis = '2', PrintRequestonPostCharge = 1, ChargePersonal = 0, "
                             "NewResultEntry = 1, PrintChargeSlip = 1, VerifyLISres = 0, MarkUpforER = 1, PrintCashRequestForm = 1, "
                             "EnableSendForPAyment = 1, ChargeSlipSetup = 0"));

    // The values bind by position, in pairs of rate and operator: holiday, STAT, ER, limit, beyond
    // regular hours. The last rate, 0.2, makes 100.00 into 120.00. Its window runs from 5 PM to 7
    // AM and so crosses midnight.
    c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabMarkUpOptions (HolidayRate, HolidayOperator, StatRate, StatOperator, ERRate, EROperator, "
                             "MarkUpLimitRate, MarkUpLimitOperator, BeyondRegHrsRate, BeyondRegHrsOperator, BRHStartTime, BRHEndTime, "
                             "ExStat, ExBeyond, ExER, ExHoliday) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              // "*" multiplies the price by the rate and adds it: a STAT
              // request costs half again, an ER patient or a holiday 30 %
              // more, and two or more together 60 % more.
              {QStringLiteral("0.3"), QStringLiteral("*"), QStringLiteral("0.5"), QStringLiteral("*"), QStringLiteral("0.3"), QStringLiteral("*"),
               QStringLiteral("0.6"), QStringLiteral("*"), QStringLiteral("0.2"), QStringLiteral("*"), QStringLiteral("05:00:00 PM"),
               QStringLiteral("07:00:00 AM"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")});

    // from and to are whole hours of the day, and they carry meaning only where timed is "1".
    struct MarkUp { const char* name; const char* rate; const char* op; const char* timed; int from; int to; };
    const MarkUp markUps[] = {
        {"STAT REQUEST", "0.5", "*", "0", 0, 0},
        {"EMERGENCY ROOM", "0.3", "*", "0", 0, 0},
        {"NIGHT DIFFERENTIAL", "0.2", "*", "1", 22, 6},
    };
    // Counted up before use, so the rows are numbered 1, 2, 3 in the order of the list.
    int rowNo = 0;
    for (const MarkUp& m : markUps) {
        // The time columns take a full date and time, so both hours are set on one arbitrary day.
        // The night row thus runs from 22:00 to 06:00 of the same date: its end lies before its
        // start, and only the times of day count.
        const QDate day(2000, 1, 1);
        c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabMarkUps (RowNo, MarkUpName, Rate, Operator, TimeEnabled, startTime, EndTime) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {++rowNo, QLatin1String(m.name), QLatin1String(m.rate), QLatin1String(m.op), QLatin1String(m.timed),
                   QDateTime(day, QTime(m.from, 0)), QDateTime(day, QTime(m.to, 0))});
    }

    // loadSessionDemoData grants these codes by number, 1 to 14 to account 1001 and 11 to account
    // 1002. Giving a code another meaning changes what those accounts may do.
    struct Right { int code; const char* text; };
    const Right rights[] = {
        {1, "Charge ward requests"},
        {2, "Charge in-patient requests"},
        {3, "Charge out-patient requests"},
        {4, "Cash assessment"},
        {5, "Cancel requests"},
        {6, "Build files"},
        {7, "Late charges"},
        {8, "Refunds and credit memos"},
        {9, "Release results"},
        {10, "Edit verified results"},
        {11, "Result entry and verification"},
        {12, "Financial reports"},
        {13, "Statistical reports"},
        {14, "Module settings"},
    };
    // The sort order comes from the position in the list, not from the code. The two agree now,
    // but moving a line changes only its place.
    int order = 0;
    for (const Right& r : rights)
        c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabRights (Code, Rights, SortOrder) VALUES (?, ?, ?)"),
                  {r.code, QLatin1String(r.text), ++order});

    // section holds a LabSectionID from loadSessionDemoData, so "2" puts an analyser under
    // clinical chemistry.
    struct Machine { const char* code; const char* name; const char* kind; const char* section; };
    const Machine machines[] = {
        {"HM01", "HEMATOLOGY ANALYZER 5-PART", "HEMATOLOGY", "1"},
        {"HM02", "COAGULATION ANALYZER", "HEMATOLOGY", "1"},
        {"CC01", "CHEMISTRY ANALYZER", "CHEMISTRY", "2"},
        {"CC02", "ELECTROLYTE ANALYZER", "CHEMISTRY", "2"},
        {"CM01", "URINE CHEMISTRY READER", "URINALYSIS", "3"},
    };
    for (const Machine& m : machines)
        c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabMachine (Code, Description, Classification, SectionID, Active) VALUES (?, ?, ?, ?, '1')"),
                  {QLatin1String(m.code), QLatin1String(m.name), QLatin1String(m.kind), QLatin1String(m.section)});
}

} // namespace lab::databases
