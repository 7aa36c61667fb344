// The shared module's routines: server clock, holiday greeting, age, the
// user-action log, account and number checks, set-up readers and the two
// procedure-call builders.
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "support/fakes.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;

namespace {
// A procedure that answers one row with the given column and value, or none.
Procedure answering(const QString& name, const QString& column, const QVariant& value, QVariantList* seen = nullptr)
{
    // Name, value and the seen pointer are captured by copy, because the lambda runs long after
    // this function has returned. The variable behind seen must outlive the procedure.
    return {name, 0, 40, false, [=](Connection&, const ProcArgs& a) {
                if (seen)
                    *seen = a.all();
                // The column is there even without a row, so an invalid value gives an empty
                // recordset with the usual shape.
                Recordset rs({column});
                if (value.isValid())
                    rs.appendRow({value});
                return rs;
            }};
}
Procedure failing(const QString& name)
{
    // Fails inside the engine, as a real failure would (on PostgreSQL that
    // aborts the transaction unless a savepoint catches it).
    return {name, 0, 40, true, [](Connection& c, const ProcArgs&) -> Recordset {
                // The table doesn't exist, so execute() throws and the return below is never
                // reached.
                c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbNoSuchTable (x) VALUES (1)"));
                return Recordset();
            }};
}
} // namespace

// Each test has a fresh database and a reset modMain(). Time is controlled by pinning the
// connection's clock, and a database procedure is replaced with ScopedProcedure for the length of
// a block, using answering() for a chosen reply or failing() for an error.
class TestSharedRoutines : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
    }
    void cleanup()
    {
        // Lets go of the shared connection before the database is destroyed.
        resetModMain();
        m_db.reset();
    }

    void holidayGreeting_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<bool>("flag");
        // 2026-12-25 is a Friday, 2026-12-27 a Sunday.
        QTest::newRow("holiday with its greeting") << QDateTime(QDate(2026, 12, 25), QTime(9, 0)) << "Merry Christmas!" << true;
        // This holiday's greeting is NULL, so the text is built from its name.
        QTest::newRow("holiday without greeting") << QDateTime(QDate(2026, 12, 30), QTime(9, 0)) << "Today is Rizal Day." << true;
        // The holiday wins over the Sunday text, and an empty greeting is handled like a NULL one.
        QTest::newRow("holiday on a Sunday") << QDateTime(QDate(2026, 12, 27), QTime(9, 0)) << "Today is Hospital Day." << true;
        // A Sunday gets a text but doesn't count as a holiday, so the flag stays false.
        QTest::newRow("plain Sunday") << QDateTime(QDate(2026, 12, 13), QTime(9, 0)) << "Today is Sunday." << false;
        QTest::newRow("plain weekday") << QDateTime(QDate(2026, 12, 14), QTime(9, 0)) << "" << false;
        // The holiday is stored at midnight. One second before the day ends it must still match,
        // so the time of day can't take part in the comparison.
        QTest::newRow("late on a holiday") << QDateTime(QDate(2026, 12, 27), QTime(23, 59, 59)) << "Today is Hospital Day." << true;
    }
    void holidayGreeting()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, greeting);
        QFETCH(bool, flag);
        // Recurring holidays are matched by month and day, so these rows carry no year.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbHoliday (Recurring, MonthDay, HolidayName, HolidayGreeting) VALUES "
                                   "(1, '12/25', 'Christmas Day', 'Merry Christmas!'), (1, '12/30', 'Rizal Day', NULL)"));
        // A one-time holiday is matched by its full date, and its greeting is empty where the row
        // above has NULL.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbHoliday (HolidayDate, Recurring, HolidayName, HolidayGreeting) VALUES (?, 0, 'Hospital Day', '')"),
                    {QDateTime(QDate(2026, 12, 27), QTime(0, 0))});
        // Starts from the opposite value, so the call has to write the flag in both directions and
        // can't pass by leaving it alone.
        modMain().HolidayFlag = !flag;
        c().pinClock(now);
        QCOMPARE(GetHolidayGreeting(), greeting);
        QCOMPARE(modMain().HolidayFlag, flag);
    }

    void holidayGreetingSwallowsFailures()
    {
        ScopedProcedure broken(failing(QStringLiteral("BUILD_FILE.global_HolidayTagging")));
        // Set beforehand to show that a failed lookup clears the flag and doesn't leave the
        // earlier true in place.
        modMain().HolidayFlag = true;
        QCOMPARE(GetHolidayGreeting(), QString());
        QVERIFY(!modMain().HolidayFlag);
    }

    void serverDates()
    {
        c().pinClock(QDateTime(QDate(2027, 3, 5), QTime(8, 15, 0)));
        // 5 March tells the order apart: the month comes first, and both parts are padded to two
        // digits.
        QCOMPARE(GetDateToday(), QStringLiteral("03/05/2027"));
        QCOMPARE(GetServerDate(), QDateTime(QDate(2027, 3, 5), QTime(8, 15, 0)));
        QVERIFY(!IsSunday());
        // 7 March 2027 is a Sunday, and the time is one second after midnight, so the day must
        // change right at the start.
        c().pinClock(QDateTime(QDate(2027, 3, 7), QTime(0, 0, 1)));
        QVERIFY(IsSunday());
    }

    void computeAge_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QString>("age");
        // The server's date is pinned to 2026-12-12.
        QTest::newRow("adult, birthday passed") << QDate(1990, 3, 1) << "36";
        // 2026 minus 1990 is 36, but the birthday is a day away, so one year comes off.
        QTest::newRow("adult, birthday tomorrow") << QDate(1990, 12, 13) << "35";
        QTest::newRow("adult, birthday today") << QDate(1990, 12, 12) << "36";
        // 1 July to 12 December is five full months; the 11 days left over are dropped.
        QTest::newRow("infant in months") << QDate(2026, 7, 1) << "5 MOS";
        // Less than a full month old, so the age is counted in days: 30 November to 12 December is
        // 12.
        QTest::newRow("newborn in days") << QDate(2026, 11, 30) << "12 DAYS";
        // A birth date after the server's date gives 0, not a negative age.
        QTest::newRow("born in the future") << QDate(2027, 1, 1) << "0";
    }
    void computeAge()
    {
        QFETCH(QDate, birth);
        QFETCH(QString, age);
        c().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        QCOMPARE(ComputeAge(birth), age);
    }

    void computeAgeWithoutAnswer()
    {
        // An invalid value makes the function answer no row, and ComputeAge falls back to "0".
        ScopedProcedure none(answering(QStringLiteral("LABORATORY.fn_LabComputeAge"), QStringLiteral("Age"), QVariant()));
        QCOMPARE(ComputeAge(QDate(1990, 1, 1)), QStringLiteral("0"));
    }

    void logLineIsWrittenWhole()
    {
        c().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
        // The apostrophes show that the remark is stored exactly as given, neither cut off nor
        // doubled.
        LogUserUpdate(QStringLiteral("1001"), QStringLiteral("UPDATE LAB EXAMS O'NEIL'S TEST"));
        const Recordset rs = c().query(QStringLiteral("SELECT Userid, Department, transdate, Remarks, HostName FROM BUILD_FILE..tbBuild_LogUserUpdate"));
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.first().text(QStringLiteral("Remarks")), QStringLiteral("UPDATE LAB EXAMS O'NEIL'S TEST"));
        // The test sets no department; LB is filled in by the code itself.
        QCOMPARE(rs.first().text(QStringLiteral("Department")), QStringLiteral("LB"));
        QCOMPARE(rs.first().dateTime(QStringLiteral("transdate")), QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
        // The host name differs from one machine to the next, so only its presence can be checked.
        QVERIFY(!rs.first().text(QStringLiteral("HostName")).isEmpty());
    }

    void failedLogLineNeverUndoesTheSave()
    {
        // Inside a save: the save commits although its log line failed.
        {
            // Stays in force for the whole block, so the log call inside the transaction and the
            // one after the commit both fail.
            ScopedProcedure broken(failing(QStringLiteral("BUILD_FILE.spBuild_LogUserUpdate")));
            Transaction tx(c());
            c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbHospitalInfo (Company) VALUES ('SAVED')"));
            LogUserUpdate(QStringLiteral("1001"), QStringLiteral("SAVED SOMETHING"));
            // A second statement after the failed log line shows that the transaction is still
            // usable, not merely that the earlier insert survived.
            c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbHospitalInfo (Company) VALUES ('SAVED TOO')"));
            tx.commit();
            // Outside a save: the failure is swallowed too.
            LogUserUpdate(QStringLiteral("1001"), QStringLiteral("NOTHING"));
        }
        // Both inserts were committed, the one before the failed log line and the one after it.
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbHospitalInfo")), 2);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate")), 0);
        // A log line of a save that rolls back goes with it.
        {
            // No commit follows, so the transaction rolls back at the end of the block. The
            // failing procedure is out of scope by now, which means that the log line really is
            // written first.
            Transaction tx(c());
            LogUserUpdate(QStringLiteral("1001"), QStringLiteral("ROLLED BACK"));
        }
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate")), 0);
    }

    void resultEntryRight()
    {
        LoadEnterExamRight(QStringLiteral("1002"));
        QVERIFY(!modMain().CanVerifyFlag);
        // Neither row gives 1002 the right: the first has another code, 12, and the second has
        // code 11 for another employee.
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1002', 12, 1), ('1003', 11, 1)"));
        LoadEnterExamRight(QStringLiteral("1002"));
        QVERIFY(!modMain().CanVerifyFlag);
        // One active row with code 11 is enough, even beside an inactive one for the same
        // employee.
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1002', 11, 0), ('1002', 11, 1)"));
        LoadEnterExamRight(QStringLiteral("1002"));
        QVERIFY(modMain().CanVerifyFlag);
    }

    void setupReadersWithoutARow()
    {
        // With no set-up row the surcharge counts as on, while the other three settings count as
        // off.
        QVERIFY(GetStatOnSurcharge());
        QVERIFY(!GetUseBIRcsFormat());
        QVERIFY(!GetAllowUnrestrictedCharging());
        QVERIFY(!GetChargingAuth());
    }

    void setupReadersReadTheRow_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("on") << 1;
        QTest::newRow("off") << 0;
    }
    void setupReadersReadTheRow()
    {
        QFETCH(int, value);
        // All four columns get the same value. The 0 case matters most for the surcharge, whose
        // default without a row is true.
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (StatOnSurcharge, UseBIRcsFormat, AllowUnrestrictedCharging, ChargingAuth) VALUES (?, ?, ?, ?)"),
                    {value, value, value, value});
        QCOMPARE(GetStatOnSurcharge(), value == 1);
        QCOMPARE(GetUseBIRcsFormat(), value == 1);
        QCOMPARE(GetAllowUnrestrictedCharging(), value == 1);
        QCOMPARE(GetChargingAuth(), value == 1);
    }

    void setupReadersOnFailure()
    {
        // Affects only this test, since init() builds a new database. The surcharge reader falls
        // back to true on an error, while the two readers checked below pass the DbError on to
        // their caller.
        c().execute(QStringLiteral("DROP TABLE Laboratory..tbLabSetUp"));
        QVERIFY(GetStatOnSurcharge());
        QVERIFY_THROWS_EXCEPTION(DbError, GetUseBIRcsFormat());
        QVERIFY_THROWS_EXCEPTION(DbError, GetChargingAuth());
    }

    void clientName()
    {
        QCOMPARE(GetClientName(), QString());
        // Company and ClientName differ, so the check shows which of the two columns is read.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbHospitalInfo (Company, ClientName) VALUES ('H', 'TALUN')"));
        QCOMPARE(GetClientName(), QStringLiteral("TALUN"));
    }

    void accountChecks()
    {
        QVariantList seen;
        {
            // Each block removes its replacement at the end, so the next one can answer
            // differently under the same name. The account number must arrive trimmed and followed
            // by LB, and a total of 0 means nothing is pending.
            ScopedProcedure p(answering(QStringLiteral("LABORATORY.Lab_CheckWithPending"), QStringLiteral("Total"), 0, &seen));
            QVERIFY(!CheckWithPending(QStringLiteral("  123456 ")));
            QCOMPARE(seen, (QVariantList{QStringLiteral("123456"), QStringLiteral("LB")}));
        }
        {
            // No row at all is treated like a total of 0.
            ScopedProcedure p(answering(QStringLiteral("LABORATORY.Lab_CheckWithPending"), QStringLiteral("Total"), QVariant()));
            QVERIFY(!CheckWithPending(QStringLiteral("1")));
        }
        {
            ScopedProcedure p(answering(QStringLiteral("LABORATORY.Lab_CheckWithPending"), QStringLiteral("Total"), 2));
            QVERIFY(CheckWithPending(QStringLiteral("1")));
        }
        {
            modMain().UserDepartment = QStringLiteral("BBK");
            // Unlike the pending check above, this call passes the user's own department, BBK, and
            // not LB. The column is named x, so the answer can't depend on a column name.
            ScopedProcedure p(answering(QStringLiteral("LABORATORY.Lab_CheckClearance"), QStringLiteral("x"), 1, &seen));
            QVERIFY(CheckClearance(QStringLiteral("26000123")));
            QCOMPARE(seen, (QVariantList{QStringLiteral("26000123"), QStringLiteral("BBK")}));
        }
        {
            // No row means the charge slip was not found, and the number is trimmed before the
            // call.
            ScopedProcedure p(answering(QStringLiteral("LABORATORY.Verifiy_Chargeslip"), QStringLiteral("RefNum"), QVariant(), &seen));
            QVERIFY(!VerifyChargeslip(QStringLiteral(" CS-0001 ")));
            QCOMPARE(seen, (QVariantList{QStringLiteral("CS-0001")}));
        }
        // A routine whose procedure fails lets the failure reach the caller.
        {
            // Throws directly without touching the database, which is enough here because no
            // transaction is involved.
            ScopedProcedure p({QStringLiteral("LABORATORY.Verifiy_Chargeslip"), 0, 1, false, [](Connection&, const ProcArgs&) -> Recordset {
                                   throw DbError(QStringLiteral("Could not find stored procedure 'Verifiy_Chargeslip'."));
                               }});
            QVERIFY_THROWS_EXCEPTION(DbError, VerifyChargeslip(QStringLiteral("1")));
        }
    }

    void medTechName()
    {
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->code = QStringLiteral("1002");
        modMain().CurrentUser = user;
        QCOMPARE(GetMedTechName(), QString());  // not a technologist
        // The row is tied to the user by MedTechID, which equals the code set above.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, FirstName, MiddleName, LastName) "
                                   "VALUES ('1002', 'JOHN PAUL', 'SORIANO', 'BAUTISTA')"));
        // The middle name is cut to its initial and a full stop, SORIANO to "S.", while a first
        // name of two words stays whole.
        QCOMPARE(GetMedTechName(), QStringLiteral("JOHN PAUL S. BAUTISTA"));
    }

    void assessmentEntryArguments()
    {
        // SaveAssessmentEntry only builds the call and returns it; nothing is run against the
        // database. The spaces around some codes are there to show that the builder trims them.
        AssessmentEntryValues v;
        v.lastName = QStringLiteral("DELA CRUZ");
        v.examCode = QStringLiteral(" CBC ");
        v.amount = Money::fromText(QStringLiteral("350.50"));
        v.employeeCode = QStringLiteral("1001");
        v.date = QDate(2026, 12, 12);
        v.position = 2;
        v.quantity = 1;
        v.doctorCode = QString();
        v.stat = QStringLiteral("Y");
        v.hospNum = QStringLiteral(" 000123 ");
        v.idNum = QStringLiteral(" 26000123 ");
        v.readerCode = QStringLiteral(" D01 ");
        v.readerFee = Money::fromText(QStringLiteral("100"));
        v.serviceFlag = 1;
        const ProcedureCall call = SaveAssessmentEntry(v);
        QCOMPARE(call.routine, QStringLiteral("Laboratory..LAB_AssessmentEntry"));
        // The routine takes its arguments by position, so both the count of 24 and each index,
        // starting at 0, are part of the contract.
        QCOMPARE(call.args.size(), 24);
        QCOMPARE(call.args[1].toString(), QStringLiteral("CBC"));
        // The amount travels as Money and is compared in cents, 350.50 being 35050, which avoids
        // floating-point rounding.
        QCOMPARE(call.args[2].value<Money>().cents(), qint64(35050));
        // The date goes out as a date with time, so only the date part is compared.
        QCOMPARE(call.args[4].toDateTime().date(), QDate(2026, 12, 12));
        QCOMPARE(call.args[7].toString(), QString(""));
        QCOMPARE(call.args[8].toString(), QString(""));
        QCOMPARE(call.args[9].toString(), QString(""));
        QCOMPARE(call.args[11].toString(), QStringLiteral("Y"));
        QCOMPARE(call.args[14].toString(), QStringLiteral("000123"));
        QCOMPARE(call.args[16].toString(), QStringLiteral("26000123"));
        // No department was set in the values; the builder adds LB itself.
        QCOMPARE(call.args[17].toString(), QStringLiteral("LB"));
        QCOMPARE(call.args[19].toString(), QStringLiteral("D01"));
        QCOMPARE(call.args[21].toInt(), 1);
    }

    void stockCardArgumentOrder()
    {
        QVariantList seen;
        ScopedProcedure p(answering(QStringLiteral("INVENTORY.Drug_AddStockCard"), QStringLiteral("x"), QVariant(), &seen));
        QVariantList values;
        // Every value carries its own number, v1 to v33, so a value seen at any position shows
        // which input it came from.
        for (int i = 1; i <= 33; ++i)
            values << QStringLiteral("v%1").arg(i);
        AddStockCard(values);
        QCOMPARE(seen.size(), 33);
        // The procedure's order differs from the caller's: the 17th value goes first, the 16th to
        // index 5 and the 15th to index 28, while the last stays last.
        QCOMPARE(seen[0].toString(), QStringLiteral("v17"));
        QCOMPARE(seen[5].toString(), QStringLiteral("v16"));
        QCOMPARE(seen[12].toString(), QStringLiteral("v18"));
        QCOMPARE(seen[28].toString(), QStringLiteral("v15"));
        QCOMPARE(seen[32].toString(), QStringLiteral("v33"));
        // 33 different values in 33 places mean that none was repeated and so none was left out.
        // This covers the positions not checked one by one.
        QSet<QString> distinct;
        for (const QVariant& v : seen)
            distinct.insert(v.toString());
        QCOMPARE(distinct.size(), 33);  // every value goes exactly once
        // With 32 values the call is refused with a DbError, so a short list can't shift values
        // into the wrong columns.
        values.removeLast();
        QVERIFY_THROWS_EXCEPTION(DbError, AddStockCard(values));
    }
};

// The moc output is included after this because the test class, with its Q_OBJECT, is declared in
// this .cpp.
LAB_TEST_MAIN(TestSharedRoutines)
#include "tst_sharedroutines.moc"
