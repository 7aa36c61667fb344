/*
 * Three loaders stack rows on one test database: loadReportFixture writes the catalogue, the
 * patients and the request lines, loadLogbookValues adds result values to lines it finds again by
 * reference number and item, and loadElectrolytePanels adds panels a month earlier. The small add
 * helpers do the inserts, and addMasterLine hands back the new request number so that addResult
 * can attach a result to it. The loaders neither check for nor remove earlier rows, so run them
 * once per database and in that order. The dates are fixed, so reports built on them do not change
 * with the day of the run.
 */
#pragma once

// A small hospital for the working lists and catalogue lists: two sections,
// a profile, a STAT line, a cancelled line, a line with a result and one
// verified, a cash line against an official receipt, station lines of two
// wards and the emergency room (one still pending, one cancellation notice),
// a patient with an apostrophe in the name and one with an 80-character
// name, an exam without a unit and a profile member without a specimen.

#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QDateTime>

namespace lab::test {

// The latest result of the loaders is at 09:00 on this day, so the whole fixture lies in the past
// of this moment. It is also the date that addBillLine gives its lines.
inline const QDateTime kReportNow(QDate(2026, 12, 12), QTime(10, 0));

// Adds one laboratory line and answers its RequestNum. The optional texts default to empty
// strings, which are stored as empty and not as NULL, and the one date serves as both request and
// transaction date.
inline qint64 addMasterLine(db::Connection& c, const char* hospNum, const char* idNum, const char* item, const char* refNum,
                            const char* amount, const QDateTime& when, const char* status, const char* stat = "N",
                            const char* stationNum = "", const char* profile = "", const char* specimen = "", const char* orNum = "",
                            const char* room = "")
{
    // The values are bound in column order, which is not the parameter order: room comes before
    // stat, and specimen before the station number. Keep list and columns in step, because nearly
    // all are texts and a swap would not fail by itself.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, PatientType, RoomID, DoctorID, Stat, "
                             "RefNum, Quantity, RequestDate, SpecimenID, NurseRequestNum, ProfileID, ORNum, RequestStatus, TransDate) "
                             "VALUES (?, ?, ?, ?, '1001', 'I', ?, 'D1', ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
              {QLatin1String(hospNum), QLatin1String(idNum), QLatin1String(item), QVariant::fromValue(Money::fromText(QLatin1String(amount))),
               QLatin1String(room), QLatin1String(stat), QLatin1String(refNum), when, QLatin1String(specimen), QLatin1String(stationNum),
               QLatin1String(profile), QLatin1String(orNum), QLatin1String(status), when});
    // The highest number is the line just inserted only while nobody else inserts in between and
    // the numbers rise, which holds for a test with its own database.
    return c.scalar(QStringLiteral("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toLongLong();
}

// Adds a ward's request. An empty status is stored as NULL, and without a valid processed time
// both ProcessedDate and ProcessedBy are NULL, so NR5 below has none of the three while NR1 has X,
// 09:00 and 1002.
inline void addStationLine(db::Connection& c, const char* requestNum, const char* station, const char* hospNum, const char* idNum,
                           const char* last, const char* first, const char* item, const char* stat, const QDateTime& when,
                           const char* status, const char* refNum = "", const QDateTime& processed = QDateTime(), const char* room = "")
{
    // The patient type is a fixed 'I' and the amount 0 whatever the station, so the out-patient's
    // request carries them too. Prices come from the master and bill lines.
    c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, FirstName, PatientType, "
                             "RoomID, StationID, RevenueID, RequestingNurse, RequestDate, ItemID, Stat, SpecimenID, Quantity, Amount, "
                             "RecordStatus, ProcessedDate, ProcessedBy, ReferenceNum) "
                             "VALUES (?, ?, ?, ?, ?, 'I', ?, ?, 'LB', 'NURSE JOY', ?, ?, ?, '', 1, 0, ?, ?, ?, ?)"),
              {QLatin1String(requestNum), QLatin1String(idNum), QLatin1String(hospNum), QLatin1String(last), QLatin1String(first),
               QLatin1String(room), QLatin1String(station), when, QLatin1String(item), QLatin1String(stat),
               *status ? QVariant(QLatin1String(status)) : QVariant(), processed.isValid() ? QVariant(processed) : QVariant(),
               processed.isValid() ? QVariant(QStringLiteral("1002")) : QVariant(), QLatin1String(refNum)});
}

// Records a result and moves the request line on with it: V when verified, W when only entered.
// This overwrites the status given to addMasterLine, so a caller who wants another one must set it
// afterwards.
inline void addResult(db::Connection& c, qint64 requestNum, const char* exam, const char* section, const QDateTime& at, bool verified)
{
    // Verification is put 1800 seconds after the result: one entered at 16:00 is verified at 16:30
    // by 1001. An unverified result has a null verifier and a NULL date.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabLogBook (RequestNum, LabExamID, SectionID, ResultDate, EnteredBy, VerifiedBy, VerifiedDate) "
                             "VALUES (?, ?, ?, ?, '1002', ?, ?)"),
              {requestNum, QLatin1String(exam), QLatin1String(section), at, verified ? QStringLiteral("1001") : QString(),
               verified ? QVariant(at.addSecs(1800)) : QVariant()});
    // The logbook row alone would leave the line looking unanswered to whatever reads
    // RequestStatus, so both writes belong together.
    c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = ? WHERE RequestNum = ?"),
              {verified ? QStringLiteral("V") : QStringLiteral("W"), requestNum});
}

// Adds one bill line with the sign the caller gives. A cancellation is a second line with quantity
// -1 and a negative amount, and the first line stays as it was.
inline void addBillLine(db::Connection& c, const char* table, const char* idNum, const char* refNum, const char* revenue, const char* item,
                        int quantity, const char* amount)
{
    // A placeholder cannot stand for a table name, so the name is put into the text itself. It
    // must come from the code, as it does in the calls below.
    c.execute(QStringLiteral("INSERT INTO BILLING..%1 (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) "
                             "VALUES ('', ?, ?, ?, ?, ?, ?, ?, '1001')")
                  .arg(QLatin1String(table)),
              {QLatin1String(idNum), kReportNow, QLatin1String(revenue), QLatin1String(item), quantity, QLatin1String(refNum),
               QVariant::fromValue(Money::fromText(QLatin1String(amount)))});
}

// Catalogue and patients go in first, then the request lines in an order that fixes their request
// numbers. Moving or adding a line shifts the numbers of those after it.
inline void loadReportFixture(db::Connection& c)
{
    // Times are given as day, hour and minute of December 2026: at(11, 8, 5) is the 11th at 08:05.
    const auto at = [](int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); };
    // 1001 is the user on the request and bill lines and the verifier, and 1002 enters results and
    // processes station requests. Both need a name here for a report that prints one.
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName) VALUES ('1001', 'REYES, ANA'), ('1002', 'LIM, BEN')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), ('2', 'CHEMISTRY')"));
    // The exams differ where a list could go wrong: 10 has other limits for men than for women, 31
    // has a maximum and no minimum, and 40 is the one with status I. For 20 the factor turns the
    // lower limit of 70 mg/dL into 70 * 0.0555 = 3.885 mmol/L.
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, Status, cuUnit, siUnit, "
                             "MaleMinValue, MaleMaxValue, FeMaleMinValue, FeMaleMaxValue, ConversionFactor, Operator) VALUES "
                             "('10', 'COMPLETE BLOOD COUNT', 'CBC', '1', 'A', NULL, NULL, 4.5, 11, 4, 10.5, NULL, NULL), "
                             "('20', 'FASTING BLOOD SUGAR', 'FBS', '2', 'A', 'mg/dL', 'mmol/L', 70, 110, 70, 110, 0.0555, '*'), "
                             "('30', 'LIPID PROFILE', 'LIPID', '2', 'A', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                             "('31', 'CHOLESTEROL', 'CHOL', '2', 'A', 'mg/dL', NULL, NULL, 200, NULL, 200, NULL, NULL), "
                             "('32', 'TRIGLYCERIDES', 'TRIG', '2', 'A', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                             "('40', 'BLEEDING TIME', 'BT', '1', 'I', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen) VALUES ('B', 'WHOLE BLOOD'), ('S', 'SERUM')"));
    // The sugar has two specimens, so a plain join of exams to this table gives exam 20 twice.
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExamSpecimen (LabExamID, SpecimenID) VALUES ('10', 'B'), ('20', 'S'), ('20', 'B')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabProfile (ExamId, SpecimenID) VALUES ('30', 'S')"));
    // Member 31 has a fixed specimen and 32 none. The two request lines of C101L below repeat
    // this, with S for the one and an empty specimen for the other.
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabProfileDetail (ProfileID, Counter, ExamID, SpecimenID, FixedSpecimen) VALUES "
                             "('30', 1, '31', 'S', 1), ('30', 2, '32', NULL, 0)"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentname (InstrumentID, InstrumentName) VALUES ('AU', 'AU480 CHEMISTRY ANALYSER')"));
    // InstrumentName holds the code AU here, whose full name is in the table above, while MANUAL
    // has no row there. An inner join between the two would drop the manual entries. Exam 32 also
    // stands second under MANUAL but first under AU.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabInstrumentValues (ProfileID, ExamID, Sequence, InstrumentName) VALUES "
                             "('30', '31', 1, 'MANUAL'), ('30', '32', 2, 'MANUAL'), ('30', '32', 1, 'AU')"));
    // The second age group has no unit, so a list has to cope with a NULL beside a filled one for
    // the same exam.
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLab_BuildAgeNValues (AgeCode, ExamID, Age, MinValue, MaxValue, Unit, SortOrder) VALUES "
                             "('1', '20', '0-12 YEARS', '60', '100', 'mg/dL', 1), ('2', '20', 'ADULT', '70', '110', NULL, 2)"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabReagents (ReagentCode, Reagent) VALUES ('R1', 'GLUCOSE OXIDASE KIT')"));
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabReagentValues (Code, ExamCode, ReagentCode, MinValue, MaxValue, SIUnit) VALUES "
                             "('1', '20', 'R1', '74', '106', NULL)"));

    // The doubled quote is SQL's way to write one apostrophe, so the stored name is O'BRIEN. The
    // empty middle name tests how names are joined.
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex) VALUES "
                             "('H1', 'DELA CRUZ', 'JUAN', 'SANTOS', 'M'), ('H2', 'O''BRIEN', 'MARY', '', 'F'), "
                             "('H3', 'VILLANUEVA-BUENAVENTURA DE LOS SANTOS Y MAGSAYSAY', 'MARIA CONCEPCION ESPERANZA', 'DIMAGUIBA', 'F')"));
    // The walk-in is known only here and not in tbMaster, so a name lookup that reads tbMaster
    // alone finds nothing for W1.
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, Sex) VALUES ('W1', 'SANTOS', 'ANA', 'F')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, RoomID) VALUES ('26001201', 'H1', '310')"));
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, ER) VALUES ('26-0505B', 'H2', 1), ('26-0600A', 'H3', 0)"));
    // Only room 310 is on file. The lines below also use ER and OPD as rooms, which have no
    // description to find.
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoRoom (RoomID, RoomDescription, StationID) VALUES ('310', 'ROOM 310', '3A')"));

    // Ward 3A: a STAT blood count still waiting, a sugar charged and then
    // cancelled, a cancellation notice (never listed).
    addStationLine(c, "NR1", "3A", "H1", "26001201", "DELA CRUZ", "JUAN", "10", "Y", at(11, 8), "X", "C100L", at(11, 9), "310");
    // NR1 ties this line to the ward's request, and C100L ties it to the bill. The next sugar
    // shares the reference number, so it takes the item as well to tell the two apart.
    addMasterLine(c, "H1", "26001201", "10", "C100L", "300.00", at(11, 9), "X", "Y", "NR1", "", "B", "", "310");
    addStationLine(c, "NR2", "3A", "H1", "26001201", "DELA CRUZ", "JUAN", "20", "N", at(11, 8, 5), "R", "C100L", at(11, 9), "310");
    addMasterLine(c, "H1", "26001201", "20", "C100L", "150.00", at(11, 9), "R", "N", "NR2", "", "S", "", "310");
    // With an empty status this notice gets a NULL RecordStatus, just like the pending NR5. The
    // item 00 is what sets it apart.
    addStationLine(c, "NR3", "3A", "H1", "26001201", "DELA CRUZ", "JUAN", "00", "N", at(11, 10), "");
    addBillLine(c, "tbBillDailyBill", "26001201", "C100L", "LB", "10", 1, "300.00");
    addBillLine(c, "tbBillDailyBill", "26001201", "C100L", "LB", "20", 1, "150.00");
    // The sugar nets to quantity 0 and 150.00 - 150.00 = 0.00, which leaves 300.00 open under
    // C100L for the blood count.
    addBillLine(c, "tbBillDailyBill", "26001201", "C100L", "LB", "20", -1, "-150.00");
    // The emergency room (another department): a lipid profile, one member
    // with a result, the other (no specimen) still waiting.
    addStationLine(c, "NR4", "ER", "H2", "26-0505B", "O'BRIEN", "MARY", "30", "N", at(12, 6), "X", "C101L", at(12, 6, 30), "ER");
    // The ward asked once for profile 30, but the laboratory holds one line per member at 0.00.
    // The number is kept because this member gets a result below.
    const qint64 chol = addMasterLine(c, "H2", "26-0505B", "31", "C101L", "0.00", at(12, 6, 30), "X", "N", "NR4", "30", "S", "", "ER");
    addMasterLine(c, "H2", "26-0505B", "32", "C101L", "0.00", at(12, 6, 30), "X", "N", "NR4", "30", "", "", "ER");
    addResult(c, chol, "31", "2", at(12, 8), false);
    // The price sits on the profile, so a search of the bill by member item 31 or 32 finds nothing
    // for C101L.
    addBillLine(c, "tbBillOPDailyOut", "26-0505B", "C101L", "LB", "30", 1, "900.00");
    // Ward 2W: an out-patient's request not yet charged.
    addStationLine(c, "NR5", "2W", "H3", "26-0600A", "VILLANUEVA-BUENAVENTURA DE LOS SANTOS Y MAGSAYSAY", "MARIA CONCEPCION ESPERANZA",
                   "20", "N", at(12, 7), "");
    // The same out-patient's count charged at the counter, still waiting.
    addMasterLine(c, "H3", "26-0600A", "10", "C102L", "300.00", at(12, 8), "X", "N", "", "", "B", "", "OPD");
    // A walk-in's sugar paid at the cashier, and an earlier count verified.
    addMasterLine(c, "W1", "T0001", "20", "A200", "120.00", at(12, 7, 15), "X", "N", "", "", "S", "OR555");
    // This is the oldest request but the last one inserted, so sorting by request number and
    // sorting by date give different orders.
    const qint64 cbc = addMasterLine(c, "H1", "26001201", "10", "C099L", "300.00", at(10, 14), "X", "N", "", "", "B", "", "310");
    addResult(c, cbc, "10", "1", at(10, 16), true);
}

// The result values the logbooks print, on top of the report fixture: the
// sections' pathologists; the verified count of the in-patient with a high
// white count, a low haemoglobin, a missing platelet count, a blood type
// without a range and a normal haematocrit; the emergency-room patient's
// cholesterol above its one-sided range and triglycerides reported in 400
// characters of text. The count and the cholesterol have numeric formats,
// the triglycerides a free-text one. The emergency-room patient and the
// out-patient are covered by the national insurer.
inline void loadLogbookValues(db::Connection& c)
{
    const auto at = [](int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); };
    // The pathologists are updates of the two section rows, which change nothing if
    // loadReportFixture has not run.
    c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabSection SET PathologistName = 'SORIANO, PEDRO MD' WHERE LabSectionID = '1'"));
    c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabSection SET PathologistName = 'DE'' LEON, RITA MD' WHERE LabSectionID = '2'"));
    c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLab_BuildFormFormats (FormCode, Description, FormType, ValueType, Active) VALUES "
                             "(1, 'NUMERIC WITH NORMAL VALUES BY SEX', 'P', '1', '1'), (4, 'TWO FREE COLUMNS', 'P', '4', '1')"));
    // The pair of FormType and ValueType links an exam to a format above: P with 1 is the numeric
    // one, P with 4 the two free columns.
    c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET FormType = 'P', ValueType = '1' WHERE LabExamID IN ('10', '31')"));
    c.execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET FormType = 'P', ValueType = '4' WHERE LabExamID = '32'"));
    // Finds a line again by reference number and item, since loadReportFixture does not hand its
    // numbers back. The lowest number is taken should there be several.
    const auto line = [&](const char* refNum, const char* item) {
        return c.scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"),
                        {QLatin1String(refNum), QLatin1String(item)})
            .toLongLong();
    };
    // A null range is stored as NULL, which differs from an empty text. Units have no such case
    // and are stored as given.
    const auto value = [&](qint64 requestNum, int no, const char* item, const char* name, const QString& result, const char* units,
                           const char* range) {
        c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabResultValues (RequestNum, ItemNo, ItemID, ItemName, Result, Units, NormalRange) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {requestNum, no, QLatin1String(item), QLatin1String(name), result, QLatin1String(units),
                   range ? QVariant(QLatin1String(range)) : QVariant()});
    };
    c.execute(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioPHMembership (IdNum, PHICDescription) VALUES ('26-0505B', 'SPONSORED'), "
                             "('26-0600A', 'MEMBER - EMPLOYED')"));
    const qint64 cbc = line("C099L", "10");
    // 12.5 is above the upper limit of 11, and the 11.9 on the next line is below 13.5, so both
    // directions of an abnormal value are present.
    value(cbc, 1, "10", "WHITE BLOOD CELLS", QStringLiteral("12.5"), "x10^9/L", "4.5 - 11");
    value(cbc, 2, "10", "HEMOGLOBIN", QStringLiteral("11.9"), "g/dL", "13.5 - 17.5");
    value(cbc, 3, "10", "PLATELET COUNT", QString(), "x10^9/L", "150 - 400");
    value(cbc, 4, "10", "BLOOD TYPE", QStringLiteral("O POSITIVE"), "", nullptr);
    value(cbc, 5, "10", "HEMATOCRIT", QStringLiteral("0.45"), "", "0.40 - 0.54");
    // The range has only an upper end, so 250 must be judged against 200 without a lower limit to
    // read.
    value(line("C101L", "31"), 1, "31", "CHOLESTEROL", QStringLiteral("250"), "mg/dL", "< 200");
    const qint64 trig = line("C101L", "32");
    // Entering this result moves the triglycerides from X to W, so a test that needs a waiting
    // profile member must stop at loadReportFixture.
    addResult(c, trig, "32", "2", at(12, 9), false);
    // The repeated sentence has 24 characters, so 16 * 24 = 384 and the closing 28 make 412, long
    // enough to force wrapping in a narrow column.
    value(trig, 1, "32", "TRIGLYCERIDES",
          QStringLiteral("SAMPLE GROSSLY LIPEMIC; ").repeated(16) + QStringLiteral("REPEAT AFTER A 12-HOUR FAST."), "", nullptr);
}

// Electrolyte panels of November, on top of the logbook values: the
// in-patient's with a high potassium and no chloride done, the
// emergency-room patient's with a low sodium and a cancelled potassium.
inline void loadElectrolytePanels(db::Connection& c)
{
    // The same helper as in the other loaders, but for November, which keeps the panels out of a
    // December period.
    const auto at = [](int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 11, day), QTime(hour, minute)); };
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID, Status, ReportGroup) VALUES "
                             "('51', 'SODIUM', 'NA', '2', 'A', 'ELECTROLYTES'), ('52', 'POTASSIUM', 'K', '2', 'A', 'ELECTROLYTES'), "
                             "('53', 'CHLORIDE', 'CL', '2', 'A', 'ELECTROLYTES'), ('54', 'IONIZED CALCIUM', 'ICA', '2', 'A', 'ELECTROLYTES')"));
    // An empty value means the test was not done. A status of R is applied after the result has
    // been stored.
    struct Item { const char* exam; const char* name; const char* value; const char* range; const char* status; };
    const auto panel = [&](const char* hospNum, const char* idNum, const char* refNum, int day, std::initializer_list<Item> items) {
        for (const Item& it : items) {
            const qint64 n = addMasterLine(c, hospNum, idNum, it.exam, refNum, "220.00", at(day, 7), it.status, "N", "", "", "S");
            // A test not done keeps its request line but gets neither a logbook row nor a value,
            // as the chloride of C090L.
            if (*it.value == 0)
                continue;
            addResult(c, n, it.exam, "2", at(day, 9, 30), true);
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabResultValues (RequestNum, ItemNo, ItemID, ItemName, Result, Units, NormalRange) "
                                     "VALUES (?, 1, ?, ?, ?, 'mmol/L', ?)"),
                      {n, QLatin1String(it.exam), QLatin1String(it.name), QLatin1String(it.value), QLatin1String(it.range)});
            // addResult has just set the line to V, so the cancellation has to be written again
            // here. Without it the cancelled potassium would count as verified.
            if (QLatin1String(it.status) == QLatin1String("R"))
                c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = 'R' WHERE RequestNum = ?"), {n});
        }
    };
    // 5.8 is above 5.1, while sodium and calcium are within range and chloride stays blank.
    panel("H1", "26001201", "C090L", 20, {{"51", "SODIUM", "140", "135 - 145", "X"}, {"52", "POTASSIUM", "5.8", "3.5 - 5.1", "X"},
                                          {"53", "CHLORIDE", "", "98 - 107", "X"}, {"54", "IONIZED CALCIUM", "1.18", "1.12 - 1.32", "X"}});
    // Sodium 128 is below 135. The cancelled potassium of 9.9 is far out of range, so a report
    // that forgets the status shows it plainly.
    panel("H2", "26-0505B", "C091L", 21, {{"51", "SODIUM", "128", "135 - 145", "X"}, {"52", "POTASSIUM", "9.9", "3.5 - 5.1", "R"},
                                          {"53", "CHLORIDE", "101", "98 - 107", "X"}, {"54", "IONIZED CALCIUM", "1.25", "1.12 - 1.32", "X"}});
}

} // namespace lab::test
