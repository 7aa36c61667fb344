// The main window's widget-free logic: elapsed time and the idle test, the
// rights expressions, the workstation and set-up reads, the polls' calls and
// the announcement strip.
#include "databases/databases.h"
#include "mainwindow/elapsetimer.h"
#include "mainwindow/mainwindowcore.h"
#include "mainwindow/menutable.h"
#include "platform/db/procedures.h"
#include "support/testsupport.h"

#include <QApplication>

using namespace lab;

namespace {

// A stand-in procedure that records its arguments and answers fixed rows.
struct Recorder {
    // Holds one entry for each call, with the arguments in the order they were sent, so a test can
    // check both how often a routine ran and with what.
    QList<QVariantList> calls;
    // Read at the moment of each call, so a test can change it between two polls without building
    // the procedure again.
    db::Recordset answer;
    db::Procedure proc(const char* name, int maxArgs)
    {
        // The lambda keeps a pointer to this Recorder, so the Recorder must outlive the procedure.
        // The tests declare it before the ScopedProcedure, which is therefore destroyed first.
        return {QLatin1String(name), 0, maxArgs, false, [this](db::Connection&, const db::ProcArgs& a) {
                    calls << a.all();
                    return answer;
                }};
    }
};

// Builds the one-row answer of a request poll. Both columns are present even when a count is 0, so
// counts(0, 2) means no ordinary requests but two STAT ones.
db::Recordset counts(qint64 total, qint64 stat)
{
    db::Recordset rs({QStringLiteral("TotalRequests"), QStringLiteral("TotalStat")});
    rs.appendRow({total, stat});
    return rs;
}

} // namespace

// Each private slot is run by Qt Test as a test of its own. A slot whose name ends in _data fills
// the table for the slot of the same name without the suffix, which then runs once per row and
// reads its columns with QFETCH. The column names and types in the two must agree. Tests that need
// tables create their own TestDatabase, so the rows one inserts are not shared through a member.
class TestMainWindowCore : public QObject {
    Q_OBJECT

private slots:
    // Modes 1 to 3 give one unit each (seconds, minutes, hours) and mode 4 the long form. Units
    // are cut down, not rounded, and the seconds have two digits.
    void formatElapsed_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        // 125 s is 2 minutes and 5 seconds; mode 1 keeps only the remainder, 125 % 60 = 5, padded
        // to "05".
        QTest::newRow("seconds within the minute") << qint64(125) << 1 << "05";
        QTest::newRow("seconds below a minute") << qint64(7) << 1 << "07";
        QTest::newRow("59 seconds are 0 minutes") << qint64(59) << 2 << "0";
        QTest::newRow("59 minutes") << qint64(59 * 60 + 30) << 2 << "59";
        // Exactly one hour is a special case in mode 2: it reads "00" and not "60", while 61
        // minutes goes on counting as "61".
        QTest::newRow("one hour reads 00") << qint64(3600) << 2 << "00";
        QTest::newRow("61 minutes") << qint64(61 * 60) << 2 << "61";
        QTest::newRow("125 minutes") << qint64(125 * 60) << 2 << "125";
        // 7199 s is one second short of two hours, so the hour count is still 1.
        QTest::newRow("hours") << qint64(7199) << 3 << "1";
        QTest::newRow("long form, seconds") << qint64(9) << 4 << "09";
        QTest::newRow("long form, minutes") << qint64(307) << 4 << "5 min 07";
        // Once there is an hour the minutes are written even when they are 0; below an hour the
        // leading units are left out, as in "5 min 07".
        QTest::newRow("long form, an hour") << qint64(3605) << 4 << "1 hr 0 min 05";
        QTest::newRow("long form, hours and minutes") << qint64(3725) << 4 << "1 hr 2 min 05";
        // A mode outside 1 to 4 gives an empty text, not an error.
        QTest::newRow("unknown mode") << qint64(3725) << 5 << "";
    }
    void formatElapsed()
    {
        QFETCH(qint64, seconds);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QCOMPARE(ElapseTimer::FormatElapsed(seconds, mode), text);
    }

    void elapsedCountsAgainstTheServerClock()
    {
        QDateTime now(QDate(2026, 3, 2), QTime(10, 15, 30));
        // The timer takes its clock as a function, so the test can fix the present time and the
        // result does not depend on when it runs.
        ElapseTimer t([&] { return now; });
        // From 09:13:25 to 10:15:30 is 1 h 2 min 5 s, or 3725 s, the same value as in the long
        // form table above.
        QCOMPARE(t.Elapsed(QDateTime(QDate(2026, 3, 2), QTime(9, 13, 25)), 4), QStringLiteral("1 hr 2 min 05"));
        QCOMPARE(t.Elapsed(QVariant(), 2), QString());
        QCOMPARE(t.Elapsed(QStringLiteral("not a date"), 2), QString());
        // A missing stamp counts as -1 second, the value for which IdleLockDue never locks; the
        // text form of the same case is empty.
        QCOMPARE(t.ElapsedSeconds(QVariant()), qint64(-1));
    }

    void serverClockCarriesTheReadingForward()
    {
        // The ticker starts at 1000 and not at 0, so the clock has to count from the reading it
        // had at sync. Adding the raw ticker value would put it one second ahead.
        qint64 ms = 1000;
        ServerClock clock;
        clock.setTicker([&] { return ms; });
        // Until the first sync there is no server time to carry forward, and callers get an
        // invalid QDateTime.
        QVERIFY(!clock.now().isValid());
        const QDateTime server(QDate(2026, 3, 2), QTime(8, 0));
        clock.sync(server);
        ms += 90500;
        // 90500 ms after the sync the clock reads 08:01:30.5; the milliseconds are kept.
        QCOMPARE(clock.now(), server.addMSecs(90500));
    }

    void idleLockComparesWholeMinutes_data()
    {
        QTest::addColumn<qint64>("idleSeconds");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("lock");
        QTest::newRow("2 of 10 minutes") << qint64(120) << "10" << false;
        // 599 / 60 is 9 whole minutes, which is below 10; one second more makes it 10 and locks.
        QTest::newRow("just under 10") << qint64(599) << "10" << false;
        QTest::newRow("10 of 10") << qint64(600) << "10" << true;
        QTest::newRow("5 of 5") << qint64(300) << "5" << true;
        QTest::newRow("59 of 60") << qint64(3599) << "60" << false;
        QTest::newRow("60 of 60") << qint64(3600) << "60" << true;
        // 30 s is 0 whole minutes, and 0 has already reached a limit of 0. An empty or non-numeric
        // setting has the same outcome, so a bad setting locks and does not switch the lock off.
        QTest::newRow("zero locks at once") << qint64(30) << "0" << true;
        QTest::newRow("empty locks at once") << qint64(30) << "" << true;
        QTest::newRow("not a number locks at once") << qint64(30) << "abc" << true;
        // -1 needs a test of its own: in C++ integer division -1 / 60 is also 0, which would meet
        // the limit of 0 and lock.
        QTest::newRow("no stamp never locks") << qint64(-1) << "0" << false;
    }
    void idleLockComparesWholeMinutes()
    {
        QFETCH(qint64, idleSeconds);
        QFETCH(QString, setting);
        QFETCH(bool, lock);
        QCOMPARE(IdleLockDue(idleSeconds, setting), lock);
    }

    void rightsExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<bool>("granted");
        // An empty expression asks for no right, so it is granted even to a user who holds none.
        QTest::newRow("no test") << "" << "" << true;
        QTest::newRow("any of, one held") << "A|E|J" << "E" << true;
        QTest::newRow("any of, none held") << "A|E|J" << "BFG" << false;
        // F takes away what A, E or D give, but J stands outside the bracket and grants by itself.
        // With "AF" the bracket is true & !true = false and J is false, so it is refused; with
        // "FJ" the bracket is false too, yet J grants it.
        const QString verify = QStringLiteral("((A|E|D)&!F)|J");
        QTest::newRow("verification, J only") << verify << "J" << true;
        QTest::newRow("verification, A and F") << verify << "AF" << false;
        QTest::newRow("verification, D") << verify << "D" << true;
        QTest::newRow("verification, F and J") << verify << "FJ" << true;
        QTest::newRow("verification, F alone") << verify << "F" << false;
    }
    void rightsExpressions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, letters);
        QFETCH(bool, granted);
        // Keeps what the evaluator asks for, so the loop at the end can show that the letters of
        // an expression are looked up singly and not as a group such as "A|E".
        QStringList asked;
        const bool v = EvaluateRights(expression, [&](QChar c) {
            asked << QString(c);
            return letters.contains(c);
        });
        QCOMPARE(v, granted);
        for (const QString& a : asked)  // one letter at a time
            QCOMPARE(a.size(), 1);
    }

    void groupListsMatchTheirLabels()
    {
        QCOMPARE(GroupCaptions(0).size(), 7);
        // Group 1 has 10 captions but 11 shortcuts, so an index taken from one list is not sure to
        // be valid in the other.
        QCOMPARE(GroupCaptions(1).size(), 10);
        QCOMPARE(GroupShortcuts(1).size(), 11);
        QCOMPARE(GroupCaptions(3).size(), 8);
        QCOMPARE(GroupCaptions(4).size(), 12);
        // An empty string holds the place of an entry without a shortcut. Leaving it out would
        // move the later keys up to the wrong captions.
        QCOMPARE(GroupShortcuts(0), (QStringList{"F4", "F5", "F6", "", "F7", "Ctrl + H", "F11"}));
        QCOMPARE(GroupShortcuts(3), (QStringList{"Ctrl + O", "", "Ctrl + R", "Ctrl + T", "", "", "", ""}));
        QCOMPARE(ProperCase(QStringLiteral("INPATIENT Request Entry")), QStringLiteral("Inpatient Request Entry"));
        // A position without an entry gives a result that tests as false, so callers must check it
        // before use.
        QVERIFY(!FindMenuEntry(2, 4));
        QVERIFY(!FindMenuEntry(5, 0));
    }

    void userLoginAndSaying()
    {
        test::TestDatabase db;
        db::Connection& c = db.conn();
        c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabUserLogin (WindowsUser, Reception, AllowWalkIn) VALUES ('bbk01', 'B', 1)"));
        // The row was stored as 'bbk01' and is asked for as "BBK01": the Windows user is matched
        // without regard to case.
        UserLogin login = ReadUserLogin(c, QStringLiteral("BBK01"));
        QVERIFY(login.found);
        QCOMPARE(login.reception, QStringLiteral("B"));
        QVERIFY(login.allowWalkIn);
        QVERIFY(!ReadUserLogin(c, QStringLiteral("nobody")).found);

        // The saying is keyed by month and day without a year. The text holds a carriage return,
        // which must come back as a space, and the character U+00EC, which must be dropped from
        // both saying and verse.
        c.execute(QStringLiteral("INSERT INTO Build_File..tbCosaying (mday, saying, verse) VALUES ('03/02', ?, ?)"),
                  {QString::fromUtf8("Line one\rline two\xc3\xac"), QString::fromUtf8("Ver\xc3\xacse")});
        c.execute(QStringLiteral("INSERT INTO Build_File..tbCosaying (mday, saying) VALUES ('03/03', 'no verse')"));
        DailySaying d = ReadDailySaying(c, QDate(2026, 3, 2));
        QVERIFY(d.found);
        QCOMPARE(d.saying, QStringLiteral("Line one line two"));
        QCOMPARE(d.verse, QStringLiteral("Verse"));
        // Asked for in 2027, the 03/03 row is still found because its key has no year. Its verse
        // is NULL and reads as an empty string.
        d = ReadDailySaying(c, QDate(2027, 3, 3));
        QCOMPARE(d.verse, QString());
        QVERIFY(!ReadDailySaying(c, QDate(2026, 3, 4)).found);
    }

    // The minutes stay text, in the form IdleLockDue takes. A limit of "0" would lock at once
    // there, so `enabled` has to be looked at as well as the minutes.
    void autoLockSettings_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("no row") << "" << false << "0";
        QTest::newRow("on, 10 minutes") << "INSERT INTO Laboratory..tbLabSetUp (AutoLock, AutoLockTime) VALUES (1, '10')" << true << "10";
        // Without minutes the lock counts as off even though AutoLock is 1, and the minutes read
        // "0" as they do with no row.
        QTest::newRow("null minutes") << "INSERT INTO Laboratory..tbLabSetUp (AutoLock, AutoLockTime) VALUES (1, NULL)" << false << "0";
        // Switched off, the stored minutes are still returned.
        QTest::newRow("off") << "INSERT INTO Laboratory..tbLabSetUp (AutoLock, AutoLockTime) VALUES (0, '5')" << false << "5";
    }
    void autoLockSettings()
    {
        QFETCH(QString, insert);
        QFETCH(bool, enabled);
        QFETCH(QString, minutes);
        test::TestDatabase db;
        if (!insert.isEmpty())
            db.conn().execute(insert);
        const AutoLockSettings s = LoadAutoLockSettings(db.conn());
        QCOMPARE(s.enabled, enabled);
        QCOMPARE(s.minutes, minutes);
    }

    // An ordinary station sends "LB", the user id and the Windows user; a blood bank station sends
    // "BBK" and an empty second argument. The section is the fourth argument and is sent only when
    // there is one.
    void pollsSendTheirForms_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("bloodBank");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("in-patient") << int(RequestPoll::InPatient) << false << "" << "LABORATORY.Lab_CheckCommRequestsIPD"
                                    << QStringList{"LB", "lab1001", "labtester"};
        QTest::newRow("in-patient, blood bank") << int(RequestPoll::InPatient) << true << "" << "LABORATORY.Lab_CheckCommRequestsIPD"
                                                << QStringList{"BBK", ""};
        // The emergency room poll sends the fixed text "Administrator" where the in-patient poll
        // sends the Windows user.
        QTest::newRow("emergency room as administrator") << int(RequestPoll::EmergencyRoom) << false << ""
                                                         << "LABORATORY.Lab_CheckCommRequestsER"
                                                         << QStringList{"LB", "lab1001", "Administrator"};
        QTest::newRow("out-patient, blood bank") << int(RequestPoll::OutPatient) << true << "" << "LABORATORY.Lab_CheckCommRequestsOPD"
                                                 << QStringList{"BBK", ""};
        // A section filter narrows the count as it narrows the list.
        QTest::newRow("in-patient of one section") << int(RequestPoll::InPatient) << false << " 2 " << "LABORATORY.Lab_CheckCommRequestsIPD"
                                                   << QStringList{"LB", "lab1001", "labtester", "2"};
        // The blood bank form normally ends after two arguments. With a section an empty third one
        // is put in, so that the section stays in fourth place.
        QTest::newRow("in-patient of one section, blood bank") << int(RequestPoll::InPatient) << true << "6"
                                                               << "LABORATORY.Lab_CheckCommRequestsIPD" << QStringList{"BBK", "", "", "6"};
    }
    void pollsSendTheirForms()
    {
        QFETCH(int, kind);
        QFETCH(bool, bloodBank);
        QFETCH(QString, section);
        QFETCH(QString, routine);
        QFETCH(QStringList, args);
        test::TestDatabase db;
        Recorder r;
        // No ordinary requests and two STAT ones: if the poll looked at TotalRequests alone it
        // would report nothing to do.
        r.answer = counts(0, 2);
        db::ScopedProcedure p(r.proc(routine.toLatin1().constData(), 4));
        PollContext ctx;
        ctx.bloodBankStation = bloodBank;
        ctx.userId = QStringLiteral("lab1001");
        ctx.windowsUser = QStringLiteral("labtester");
        ctx.section = section;
        // Pending STAT requests alone are work.
        QVERIFY(PollRequests(db.conn(), RequestPoll(kind), ctx));
        // Must come before calls.first(), which may not be used on an empty list; a failed
        // QCOMPARE leaves the test here.
        QCOMPARE(r.calls.size(), 1);
        // The arguments are compared as text, so a number and its string form count as equal here.
        QStringList sent;
        for (const QVariant& v : r.calls.first())
            sent << v.toString();
        QCOMPARE(sent, args);
    }

    void pollsDecideOnTheirCounts()
    {
        test::TestDatabase db;
        // The recorders stand before the three ScopedProcedure objects because those call back
        // into them and must be destroyed first.
        Recorder ipd, pkg, cash;
        db::ScopedProcedure p1(ipd.proc("LABORATORY.Lab_CheckCommRequestsIPD", 3));
        db::ScopedProcedure p2(pkg.proc("LABORATORY.Lab_CheckCommPackages", 0));
        db::ScopedProcedure p3(cash.proc("LABORATORY.Lab_CashCommunication", 3));
        PollContext ctx;
        ipd.answer = counts(4, 0);
        QVERIFY(PollRequests(db.conn(), RequestPoll::InPatient, ctx));
        ctx.notifyIPD = false;  // the workstation does not take in-patient requests
        QVERIFY(!PollRequests(db.conn(), RequestPoll::InPatient, ctx));
        // The notify flag is set back to true in the next line, so that this time the zero counts
        // decide the result and not the flag.
        ipd.answer = counts(0, 0);
        ctx.notifyIPD = true;
        QVERIFY(!PollRequests(db.conn(), RequestPoll::InPatient, ctx));
        pkg.answer = counts(0, 3);  // packages count only TotalRequests
        QVERIFY(!PollRequests(db.conn(), RequestPoll::Package, ctx));
        // The cash routine answers with a single column named Count, not with the two totals, and
        // the poll must read that form as well.
        cash.answer = db::Recordset({QStringLiteral("Count")}, {{2}});
        QVERIFY(PollRequests(db.conn(), RequestPoll::PaidWalkIn, ctx));
        // The third argument must be 1 for paid walk-ins. QList::value gives an invalid QVariant
        // for a missing argument, which converts to 0, so leaving it out fails the comparison too.
        QCOMPARE(cash.calls.first().value(2).toInt(), 1);
    }

    // No row and a NULL section both read as an empty string, so a caller cannot tell them apart.
    // A stored section loses its surrounding blanks: ' 2 ' becomes "2".
    void medTechSectionIsTheFirstRows()
    {
        test::TestDatabase db;
        db::Connection& c = db.conn();
        QCOMPARE(MedTechSection(c, QStringLiteral("1001")), QString());
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, SectionID) VALUES ('1002', NULL)"));
        QCOMPARE(MedTechSection(c, QStringLiteral("1002")), QString());
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, SectionID) VALUES ('1001', ' 2 ')"));
        QCOMPARE(MedTechSection(c, QStringLiteral("1001")), QStringLiteral("2"));
    }

    // The first argument is the kind: 1 for an ordinary station and 2 for a blood bank, but 3 for
    // the out-patient file, here asked from a blood bank. The second is empty in these rows, the
    // third is the Windows user, and a section is added as a fourth only when it is not empty.
    void pendingListsSendKindAndSection_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<bool>("bloodBank");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("communication file") << int(PendingList::Communication) << false << "" << "LABORATORY.LAB_Get_NursingRequests"
                                            << QStringList{"1", "", "labtester"};
        QTest::newRow("communication file, blood bank") << int(PendingList::Communication) << true << "" << "LABORATORY.LAB_Get_NursingRequests"
                                                        << QStringList{"2", "", "labtester"};
        QTest::newRow("out-patient file, blood bank") << int(PendingList::OPDCommunication) << true << "" << "LABORATORY.LAB_Get_NursingRequests"
                                                      << QStringList{"3", "", "labtester"};
        QTest::newRow("emergency room with section") << int(PendingList::EmergencyRoom) << false << "2" << "LABORATORY.LAB_Get_NursingRequestsER"
                                                     << QStringList{"1", "", "labtester", "2"};
        QTest::newRow("in-patient without section") << int(PendingList::InPatient) << true << "" << "LABORATORY.LAB_Get_NursingRequestsIPD"
                                                    << QStringList{"2", "", "labtester"};
    }
    void pendingListsSendKindAndSection()
    {
        QFETCH(int, list);
        QFETCH(bool, bloodBank);
        QFETCH(QString, section);
        QFETCH(QString, routine);
        QFETCH(QStringList, args);
        test::TestDatabase db;
        Recorder r;
        db::ScopedProcedure p(r.proc(routine.toLatin1().constData(), 4));
        FetchPendingRequests(db.conn(), PendingList(list), bloodBank, QStringLiteral("labtester"), section);
        QStringList sent;
        // Without a recorded call, value(0) gives an empty list, so the comparison below fails
        // cleanly where first() would not be allowed.
        for (const QVariant& v : r.calls.value(0))
            sent << v.toString();
        QCOMPARE(sent, args);
    }

    void resultsToVerifyOfOneSectionAndPeriod()
    {
        test::TestDatabase db;
        db::Connection& c = db.conn();
        struct Line { const char* ref; const char* item; const char* status; const char* section; const char* when; };
        // Only CS1 and CS2 meet every condition for section 1 from 03/01 to 03/02. Each of the
        // others misses exactly one, so a dropped condition shows up as a count of 3.
        const Line lines[] = {
            {"CS1", "HB", "W", "1", "2026-03-01 08:00:00"},
            {"CS2", "PLT", "W", "1", "2026-03-02 23:59:00"},   // last minute of the end date
            {"CS3", "WBC", "V", "1", "2026-03-01 09:00:00"},   // already verified
            {"CS4", "FBS", "W", "2", "2026-03-01 09:00:00"},   // another section
            {"CS5", "ESR", "W", "1", "2026-03-03 00:00:00"},   // after the period
        };
        for (const Line& l : lines) {
            // The master row has to go in first: the log book insert below takes MAX(RequestNum)
            // from this table to tie its row to the request just added.
            c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabMaster (ItemID, RefNum, RequestDate, RequestStatus) VALUES (?, ?, ?, ?)"),
                      {QLatin1String(l.item), QLatin1String(l.ref), QDateTime::fromString(QLatin1String(l.when), QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                       QLatin1String(l.status)});
            c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabBarcode (RefNum, Barcode, ItemID, SectionID) VALUES (?, ?, ?, ?)"),
                      {QLatin1String(l.ref), QLatin1String(l.ref), QLatin1String(l.item), QLatin1String(l.section)});
            // The result store's row of the line: its section and when the
            // result was entered.
            c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabLogBook (RequestNum, LabExamID, RefNum, SectionID, ResultDate) "
                                     "SELECT MAX(RequestNum), ?, ?, ?, ? FROM Laboratory..tbLabMaster"),
                      {QLatin1String(l.item), QLatin1String(l.ref), QLatin1String(l.section),
                       QDateTime::fromString(QLatin1String(l.when), QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
        }
        // The end date covers its whole day: 23:59 on 03/02 counts, while midnight at the start of
        // 03/03 does not.
        QCOMPARE(CountResultsToVerify(c, QStringLiteral("03/01/2026"), QStringLiteral("03/02/2026"), QStringLiteral("1")), 2);
        QCOMPARE(CountResultsToVerify(c, QStringLiteral("03/04/2026"), QStringLiteral("03/05/2026"), QStringLiteral("1")), 0);
        // A text that is no date raises a DbError and does not give 0, so callers must handle it
        // apart from an empty period.
        QVERIFY_THROWS_EXCEPTION(db::DbError, CountResultsToVerify(c, QStringLiteral("CANCEL"), QString(), QStringLiteral("1")));
    }

    void greetingFillsTheStrip()
    {
        const QString plain = BuildGreeting(QStringLiteral("CRUZ, ROWENA"), false, QString(), 400);
        // The text is filled up to exactly the width asked for, 400 characters here, whatever the
        // length of the name.
        QCOMPARE(plain.size(), 400);
        QVERIFY(plain.startsWith(QStringLiteral("Signed in as CRUZ, ROWENA.") + QString(50, QLatin1Char(' ')) + QStringLiteral(" ")));
        const QString holiday = BuildGreeting(QStringLiteral("A"), true, QStringLiteral("Merry Christmas!"), 400);
        // On a holiday the notice and the greeting take the place of the plain filling after the
        // 50 blanks, with two blanks between them.
        QVERIFY(holiday.startsWith(QStringLiteral("Signed in as A.") + QString(50, QLatin1Char(' '))
                                   + QStringLiteral("Today is marked as holiday. Holiday Mark Up will be automatically applied.  Merry Christmas! ")));
        QCOMPARE(holiday.size(), 400);
        // A name of 400 characters leaves no room for the words around it, and the result is then
        // empty, not cut off.
        QCOMPARE(BuildGreeting(QString(400, QLatin1Char('X')), false, QString(), 400), QString());
    }

    // The strip first grows from the right by one character a tick, starting empty: "", "c", "bc".
    // At full length it moves its last character to the front each time, so "abc" gives "cab",
    // "bca" and then "abc" again. The first full strip is already rotated.
    void marqueeGrowsThenRotates()
    {
        Marquee m;
        QStringList shown;
        // Nine ticks cover three of growth and two full turns of three, which shows that the
        // rotation repeats. The marquee keeps its position between calls, so the order of the
        // ticks matters.
        for (int i = 0; i < 9; ++i)
            shown << m.tick(QStringLiteral("abc"));
        QCOMPARE(shown, (QStringList{"", "c", "bc", "cab", "bca", "abc", "cab", "bca", "abc"}));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it, as
// the last line does; without it the class would not link.
LAB_TEST_MAIN(TestMainWindowCore)
#include "tst_mainwindowcore.moc"
