// The demo hospital's results: lines of the charged demo slips with saved
// results, some verified; the complete blood count runs on an analyser,
// whose results wait to be accepted; a crossmatch of the blood bank with
// its result; every line on its bill.
#include "databases/databases.h"
#include "databases/demo_billing.h"
#include "platform/core/money.h"

namespace lab::databases {

using namespace lab::db;

namespace {

qint64 lineOf(Connection& c, const char* refNum, const char* exam)
{
    return c.scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"),
                    {QLatin1String(refNum), QLatin1String(exam)})
        .toLongLong();
}

} // namespace

void loadResultDemoData(Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentname (InstrumentID, InstrumentName) VALUES ('SYSMEX', 'SYSMEX XN-350')"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentname (InstrumentID, InstrumentName) VALUES ('COBAS', 'COBAS C111')"));
    // The blood count's members run on the haematology analyser; the lipid
    // profile is done by hand.
    int seq = 0;
    for (const char* exam : {"2", "3", "4", "5"})
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentValues (ProfileID, ExamID, Sequence, InstrumentName) VALUES ('1', ?, ?, 'SYSMEX')"),
                  {QLatin1String(exam), ++seq});
    seq = 0;
    for (const char* exam : {"29", "30", "31", "32"})
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentValues (ProfileID, ExamID, Sequence, InstrumentName) VALUES ('33', ?, ?, 'MANUAL')"),
                  {QLatin1String(exam), ++seq});

    // A crossmatch for the blood bank and a chemistry slip, charged
    // yesterday to an in-patient of the third floor.
    const QDateTime when(c.serverNow().date().addDays(-1), QTime(10, 5));
    struct Line { const char* refNum; const char* exam; const char* amount; const char* stat; };
    const Line lines[] = {{"LB2600201", "92", "450.00", "Y"}, {"LB2600202", "26", "150.00", "N"}, {"LB2600202", "28", "150.00", "N"}};
    for (const Line& l : lines)
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, DoctorID, Stat, RefNum, "
                                 "Quantity, RequestDate, SpecimenID, RequestStatus, TransDate, PrintStatus, OPService) "
                                 "VALUES ('100245', '26001207', ?, ?, '1001', 'I', '311', 'D012', ?, ?, 1, ?, '1', 'X', ?, '', 'N')"),
                  {QLatin1String(l.exam), QVariant::fromValue(Money::fromText(QLatin1String(l.amount))), QLatin1String(l.stat),
                   QLatin1String(l.refNum), when, when});
    for (const char* slip : {"LB2600201", "LB2600202"})
        billDemoSlip(c, QLatin1String(slip));

    // The analyser has sent the blood count of the second slip's patient.
    const qint64 cbc = lineOf(c, "LB2600101", "1");
    int i = 0;
    for (const char* value : {"13.8", "0.41", "9.6", "310"}) {
        static const char* const items[] = {"2", "3", "4", "5"};
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabAnalyserResults (RequestNum, ItemID, Result, InstrumentID, ReceivedDate) "
                                 "VALUES (?, ?, ?, 'SYSMEX', getdate())"),
                  {cbc, QLatin1String(items[i++]), QLatin1String(value)});
    }

    // Saved results: the urinalysis and the uric acid wait for
    // verification, the urea nitrogen and the crossmatch are verified.
    const auto save = [&](const char* refNum, const char* exam, const char* value) {
        c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Save"), {lineOf(c, refNum, exam), QStringLiteral("1002"), QLatin1String(value)});
    };
    const auto verify = [&](const char* refNum, const char* exam) {
        c.call(QStringLiteral("Laboratory..Lab_ResultEntry_Verify"), {lineOf(c, refNum, exam), QStringLiteral("1001")});
    };
    save("LB2600102", "57", "YELLOW");
    save("LB2600201", "92", "COMPATIBLE");
    verify("LB2600201", "92");
    save("LB2600202", "26", "4.8");
    verify("LB2600202", "26");
    save("LB2600202", "28", "5.2");
}

} // namespace lab::databases
