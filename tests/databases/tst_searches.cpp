// Every search of the module takes what the user typed as text: "%", "_"
// and a backslash find only the names that hold them, never every name.
#include "catalogue/cataloguesearch.h"
#include "platform/db/likepattern.h"
#include "session/userlogs.h"
#include "suite/examsearch.h"
#include "support/testsupport.h"

#include <functional>

using namespace lab;
using namespace lab::db;

namespace {

// The names written for every search: each begins with "Q" and differs in
// its second character, so that a prefix search for "Q%" or "Q_" finds one
// row only when the wildcard is read as text.
const QStringList kNames = {QStringLiteral("Q%NAME"), QStringLiteral("Q_NAME"), QStringLiteral("Q\\NAME"),
                            QStringLiteral("Q!NAME"), QStringLiteral("QXNAME")};

// Counts from 1, so key(0) is "K1". The exam specimen cases name "K1" literally, both when seeding
// and when searching, so the numbering cannot change here alone.
QString key(int i) { return QStringLiteral("K%1").arg(i + 1); }

// One search under test. The seed has to write the names unchanged to the tables that the search
// reads, and the search has to answer them in the same spelling, since the tests compare the two
// lists directly. The control character test runs the search without its seed, so it must also
// work on tables without these rows.
struct SearchCase {
    // Writes one row per name, keyed key(i).
    std::function<void(Connection&, const QStringList&)> seed;
    // Runs the search for the typed text and answers the names found.
    std::function<QStringList(Connection&, const QString&)> search;
};

// Keeps the order and any duplicates of the recordset and trims nothing, so a row found twice
// shows up as a second entry and fails the comparison with a list of one name. An empty recordset
// gives an empty list.
QStringList column(const Recordset& rs, const QString& field)
{
    QStringList out;
    for (const Row r : rs)
        out << r.text(field);
    return out;
}

// Writes the same names as exams and as specimens, so one seed serves the searches for either. The
// names are bound as parameters and reach the table exactly as given, with their "%", quote marks
// or backslash.
void seedExams(Connection& c, const QStringList& names)
{
    // This specimen has no link to an exam and does not begin with "Q", so a search for "Q" that
    // returned it would break the expected count.
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen, Class) VALUES ('S0', 'BLOOD', 'A')"));
    for (int i = 0; i < names.size(); ++i) {
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, ShortName, SectionID) VALUES (?, ?, ?, 'S1')"),
                  {key(i), names[i], names[i]});
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen, Class) VALUES (?, ?, 'A')"),
                  {key(i), names[i]});
        // The specimens are linked to the one exam K1, not each to its own exam, because the exam
        // specimen searches ask for K1 and must have five names to choose from.
        c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExamSpecimen (LabExamID, SpecimenID) VALUES ('K1', ?)"), {key(i)});
    }
}

// Files the names both as master patients with an out-patient visit and as cash patients, so one
// seed serves the different patient searches.
void seedPatients(Connection& c, const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i) {
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName) VALUES (?, ?, 'ANA')"), {key(i), names[i]});
        // The "W" keeps the cash patient's number apart from the master patient's: the first name
        // gets WK1 here and K1 above.
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName) VALUES (?, ?, 'ANA')"),
                  {QStringLiteral("W") + key(i), names[i]});
        // The visit is written without a name. It points to the master row through HospNum, so
        // visit OK1 leads to patient K1 and to the name stored there.
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate) VALUES (?, ?, getdate())"),
                  {QStringLiteral("O") + key(i), key(i)});
    }
}

// Builds the table of searches on the first call and hands out the same map afterwards. The label
// is both the key and the name of the test row, so it must be unique: inserting an equal label
// would replace the earlier case. As a QMap it is walked in the order of the labels, not in the
// order of the inserts below.
QMap<QString, SearchCase>& cases()
{
    static QMap<QString, SearchCase> m;
    if (!m.isEmpty())
        return m;
    m.insert(QStringLiteral("pending list (LAB_Get_NursingRequests)"),
             {[](Connection& c, const QStringList& names) {
                  for (int i = 0; i < names.size(); ++i)
                      c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, LastName, "
                                               "FirstName, PatientType, RevenueID, ItemID, Description, RequestDate) "
                                               "VALUES (?, ?, ?, ?, 'ANA', 'I', 'LB', 'K1', 'CBC', getdate())"),
                                {key(i), QStringLiteral("A") + key(i), key(i), names[i]});
              },
              [](Connection& c, const QString& t) {
                  // PatientName holds more than the last name, so the part before the first comma
                  // is taken: "Q%NAME, ANA" would give "Q%NAME". A seeded name must therefore not
                  // contain a comma itself.
                  QStringList names;
                  for (const QString& n : column(c.call(QStringLiteral("laboratory..LAB_Get_NursingRequests"), {QStringLiteral("1"), t}),
                                                 QStringLiteral("PatientName")))
                      names << n.section(QLatin1Char(','), 0, 0);
                  return names;
              }});
    // The number passed to SearchCatalogue selects what is searched, and the name of the result
    // column changes with it: 1 is read from LabExam, 2 from Specimen and 5 from ExamSpecimen.
    m.insert(QStringLiteral("exam catalogue (SearchCatalogue)"),
             {seedExams, [](Connection& c, const QString& t) { return column(SearchCatalogue(c, 1, t, QString()), QStringLiteral("LabExam")); }});
    m.insert(QStringLiteral("specimens (SearchCatalogue)"),
             {seedExams, [](Connection& c, const QString& t) { return column(SearchCatalogue(c, 2, t, QString()), QStringLiteral("Specimen")); }});
    // The last argument names the exam whose specimens are searched. It has to be K1, the one exam
    // that seedExams gives any specimens.
    m.insert(QStringLiteral("exam specimens (SearchCatalogue)"),
             {seedExams, [](Connection& c, const QString& t) {
                  return column(SearchCatalogue(c, 5, t, QStringLiteral("K1")), QStringLiteral("ExamSpecimen"));
              }});
    m.insert(QStringLiteral("exams (Lab_SearchLabExamNew)"),
             {seedExams, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("Laboratory..Lab_SearchLabExamNew"), {t, QString(), QStringLiteral("0")}), QStringLiteral("Exam"));
              }});
    // The same procedure as in the case before, with the text moved to the second argument and "2"
    // as the third. Specimen names come back in the column Exam here as well.
    m.insert(QStringLiteral("specimens (Lab_SearchLabExamNew)"),
             {seedExams, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("Laboratory..Lab_SearchLabExamNew"), {QString(), t, QStringLiteral("2")}), QStringLiteral("Exam"));
              }});
    // The last argument "A" is the Class that seedExams writes to its specimens. A change of one
    // needs a change of the other.
    m.insert(QStringLiteral("specimens (Lab_SearchSpecimen)"),
             {seedExams, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("Laboratory..Lab_SearchSpecimen"), {t, QString(), QStringLiteral("0"), QStringLiteral("A")}),
                                QStringLiteral("Specimen"));
              }});
    // The exam comes first and the typed text second, the reverse of the SearchCatalogue case for
    // exam specimens.
    m.insert(QStringLiteral("exam specimens (Lab_Get_Specimen)"),
             {seedExams, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("Laboratory..Lab_Get_Specimen"), {QStringLiteral("K1"), t}), QStringLiteral("Specimen"));
              }});
    m.insert(QStringLiteral("specimens (global_SearchSpecimen)"),
             {seedExams, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("BUILD_FILE..global_SearchSpecimen"), {t}), QStringLiteral("Specimen"));
              }});
    m.insert(QStringLiteral("ova (global_SearchOVA)"),
             {[](Connection& c, const QStringList& names) {
                  for (int i = 0; i < names.size(); ++i)
                      c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoova (ovaid, ova) VALUES (?, ?)"), {key(i), names[i]});
              },
              [](Connection& c, const QString& t) { return column(c.call(QStringLiteral("BUILD_FILE..global_SearchOVA"), {t}), QStringLiteral("ova")); }});
    m.insert(QStringLiteral("amoeba (global_SearchAmoeba)"),
             {[](Connection& c, const QStringList& names) {
                  for (int i = 0; i < names.size(); ++i)
                      c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoamoeba (amoebaid, amoeba) VALUES (?, ?)"), {key(i), names[i]});
              },
              [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("BUILD_FILE..global_SearchAmoeba"), {t}), QStringLiteral("amoeba"));
              }});
    // Two cases share this seed. The lambda captures nothing and is copied into each SearchCase,
    // so it stays usable in the static map after this function has returned. Its section S1 is the
    // one that the first of the two searches passes.
    const auto seedMachines = [](Connection& c, const QStringList& names) {
        for (int i = 0; i < names.size(); ++i)
            c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabMachine (Code, Description, SectionID) VALUES (?, ?, 'S1')"), {key(i), names[i]});
    };
    m.insert(QStringLiteral("analysers (sp_InstrumentGetMID)"),
             {seedMachines, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("Laboratory..sp_InstrumentGetMID"), {t, QStringLiteral("S1")}), QStringLiteral("MachineName"));
              }});
    m.insert(QStringLiteral("analysers (exam search dialog)"),
             {seedMachines, [](Connection& c, const QString& t) {
                  // The kinds have to be registered before the look-up, because the result for 27
                  // is dereferenced at once. This runs with each search, so registering must bear
                  // being repeated.
                  suite::registerStandardExamSearchKinds();
                  return column(suite::findExamSearchKind(27)->query(c, t, QString()), QStringLiteral("Description"));
              }});
    // The log has no name column in this search, so the names are written as Remarks and read back
    // from there.
    m.insert(QStringLiteral("user log"),
             {[](Connection& c, const QStringList& names) {
                  for (int i = 0; i < names.size(); ++i)
                      c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks) "
                                               "VALUES ('U1', 'LB', getdate(), ?)"),
                                {names[i]});
              },
              [](Connection& c, const QString& t) {
                  // The rows are stamped with getdate(), so the day is taken from the server as
                  // well. The clock of the machine running the test could be on another date. The
                  // same day serves as start and end of the period.
                  const QDate today = c.serverNow().date();
                  return column(searchUserLogs(c, {today, today, t, QString()}), QStringLiteral("Remarks"));
              }});
    m.insert(QStringLiteral("doctors (Lab_SearchDoctor)"),
             {[](Connection& c, const QStringList& names) {
                  for (int i = 0; i < names.size(); ++i)
                      c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName) VALUES (?, ?, 'ANA')"), {key(i), names[i]});
              },
              [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("Laboratory..Lab_SearchDoctor"), {QStringLiteral("1"), t}), QStringLiteral("LastName"));
              }});
    m.insert(QStringLiteral("regular patients (spGlobal_RegularPatients)"),
             {seedPatients, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("Laboratory..spGlobal_RegularPatients"), {QStringLiteral("0"), QStringLiteral("0"), t}),
                                QStringLiteral("LastName"));
              }});
    m.insert(QStringLiteral("cash patients (Lab_SearchCashPatients)"),
             {seedPatients, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("Laboratory..Lab_SearchCashPatients"), {QStringLiteral("0"), QStringLiteral("0"), t}),
                                QStringLiteral("LastName"));
              }});
    m.insert(QStringLiteral("registered out-patients (spGlobal_RegisteredOPD)"),
             {seedPatients, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("Laboratory..spGlobal_RegisteredOPD"), {QStringLiteral("0"), QStringLiteral("0"), t}),
                                QStringLiteral("LastName"));
              }});
    // This procedure takes two arguments, so the typed text is the second one here and not the
    // third as in the patient searches above.
    m.insert(QStringLiteral("walk-ins (spGlobal_ListWalkIn)"),
             {seedPatients, [](Connection& c, const QString& t) {
                  return column(c.call(QStringLiteral("PATIENT_DATA..spGlobal_ListWalkIn"), {QStringLiteral("0"), t}), QStringLiteral("LastName"));
              }});
    // This case and the next get a FullName back and cut it at the first comma, as the pending
    // list does, to compare bare last names.
    m.insert(QStringLiteral("out-patients (sp_Search_SubRegisteredOPD)"),
             {seedPatients, [](Connection& c, const QString& t) {
                  QStringList names;
                  for (const QString& n : column(c.call(QStringLiteral("Laboratory..sp_Search_SubRegisteredOPD"), {t}), QStringLiteral("FullName")))
                      names << n.section(QLatin1Char(','), 0, 0);
                  return names;
              }});
    m.insert(QStringLiteral("cash patients (sp_Search_CashPatient)"),
             {seedPatients, [](Connection& c, const QString& t) {
                  QStringList names;
                  for (const QString& n : column(c.call(QStringLiteral("Laboratory..sp_Search_CashPatient"), {t}), QStringLiteral("FullName")))
                      names << n.section(QLatin1Char(','), 0, 0);
                  return names;
              }});
    return m;
}

} // namespace

// Tests the pattern builders on their own first, then runs the searches from cases() against real
// tables. The tests named "_data" supply the rows, and Qt Test calls the matching function once
// for each row, so each of them starts with a new database.
class tst_Searches : public QObject {
    Q_OBJECT
private slots:
    void escapedPattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("startsWith");
        QTest::addColumn<QString>("contains");
        // The blanks around the text are dropped before the "%" is added. Otherwise " ab " would
        // look for names that begin with a blank.
        QTest::newRow("plain") << " ab " << "ab%" << "%ab%";
        QTest::newRow("wildcards") << "a%b_c" << "a!%b!_c%" << "%a!%b!_c%";
        // "!" is the escape character of the pattern, so a typed "!" has to be doubled. Left
        // single, it would act on the "b" behind it instead of standing for itself.
        QTest::newRow("escape itself") << "a!b" << "a!!b%" << "%a!!b%";
        // A backslash passes unchanged, since it has no special meaning once "!" is the escape
        // character.
        QTest::newRow("backslash") << "a\\b" << "a\\b%" << "%a\\b%";
        // Empty text leaves the bare wildcards, which match any name that is not NULL, so an empty
        // box does not narrow the list.
        QTest::newRow("empty") << "" << "%" << "%%";
    }
    void escapedPattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, startsWith);
        QFETCH(QString, contains);
        QCOMPARE(likeStartsWith(typed), startsWith);
        QCOMPARE(likeContains(typed), contains);
    }

    void wildcardsAreText_data()
    {
        QTest::addColumn<QString>("search");
        // Both calls to cases() in the loop head return the same map. If it were returned by
        // value, the two iterators would belong to different containers.
        for (auto it = cases().constBegin(); it != cases().constEnd(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
    // One database per search: the typed "Q%", "Q_", "Q\" and "Q!" find
    // their own name only; "Q" finds them all.
    void wildcardsAreText()
    {
        QFETCH(QString, search);
        const SearchCase& sc = cases()[search];
        test::TestDatabase db;
        sc.seed(db.conn(), kNames);
        for (const QString& name : kNames) {
            // The first two characters of each name are typed: "Q%NAME" gives "Q%". Read as a
            // wildcard, "Q%" or "Q_" would find all five names. "QX" holds no special character
            // and shows that a plain prefix still works.
            const QString typed = name.left(2);
            QCOMPARE(sc.search(db.conn(), typed), QStringList{name});
        }
        // Five hits for "Q" show that the seed wrote every name, so the single hits above do not
        // come from missing rows. The number is compared and not the list, as the searches may
        // sort differently.
        QCOMPARE(sc.search(db.conn(), QStringLiteral("Q")).size(), kNames.size());
    }

    void controlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // The short name that the error message must give for the refused character.
        QTest::addColumn<QString>("named");
        QTest::newRow("NUL") << QStringLiteral("Q") + QChar(0) + QStringLiteral("NAME") << "NUL";
        // This text has a length of 1 and is not empty, so it must be refused and not treated like
        // an empty box.
        QTest::newRow("NUL alone") << QString(QChar(0)) << "NUL";
        QTest::newRow("bell") << QStringLiteral("Q\aNAME") << "BEL";
        QTest::newRow("escape") << QStringLiteral("\x1b[2J") << "ESC";
        QTest::newRow("unit separator") << QStringLiteral("Q\x1f") << "US";
    }
    // Every search refuses a control character before the text reaches a
    // statement, with a message that says so, and the connection goes on.
    void controlCharactersAreRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, named);
        // One database without seeded names serves all the searches in turn, so each one also runs
        // on a connection that has just refused the text for the one before.
        test::TestDatabase db;
        for (auto it = cases().constBegin(); it != cases().constEnd(); ++it) {
            try {
                it->search(db.conn(), typed);
                QFAIL(qPrintable(it.key() + QStringLiteral(": the text went through")));
            } catch (const DbError& e) {
                // The pattern stops after the name, for instance "control character (NUL", so the
                // test does not depend on what the message says behind it. The label of the search
                // goes into the failure text, because one test row covers all the searches.
                QVERIFY2(e.description().contains(QStringLiteral("control character (%1").arg(named)), qPrintable(it.key() + QStringLiteral(": ") + e.description()));
            }
            // A tab is also a control character but must be let through. The call stands outside
            // the try block, so a refusal would end the test as an uncaught exception. The empty
            // answer shows as well that the connection still works.
            QVERIFY2(it->search(db.conn(), QStringLiteral("Q\tX")).isEmpty(), qPrintable(it.key()));
        }
    }

    // A name filed with an apostrophe is found when the box sent it with a
    // back-quote, and the other way round, by every search of patients and
    // doctors; the letters around the mark still count, and "_" stays text.
    void apostropheAndBackQuoteAreOneLetter_data()
    {
        QTest::addColumn<QString>("search");
        // These labels have to match the keys in cases() letter for letter.
        for (const char* k : {"pending list (LAB_Get_NursingRequests)", "doctors (Lab_SearchDoctor)", "regular patients (spGlobal_RegularPatients)",
                              "cash patients (Lab_SearchCashPatients)", "registered out-patients (spGlobal_RegisteredOPD)",
                              "walk-ins (spGlobal_ListWalkIn)", "out-patients (sp_Search_SubRegisteredOPD)", "cash patients (sp_Search_CashPatient)"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void apostropheAndBackQuoteAreOneLetter()
    {
        QFETCH(QString, search);
        // Stops a mistyped label here. The operator[] below would add an empty SearchCase under it
        // to the shared map, and calling its empty functions would throw.
        QVERIFY(cases().contains(search));
        const SearchCase& sc = cases()[search];
        test::TestDatabase db;
        // OXNEIL and O NEIL are there to be missed: they would turn up if the mark were treated as
        // a wildcard or as a blank. The name with two marks shows that each mark counts by itself.
        sc.seed(db.conn(), {QStringLiteral("O'NEIL"), QStringLiteral("D`ANGELO"), QStringLiteral("OXNEIL"), QStringLiteral("O NEIL"),
                            QStringLiteral("O''NEIL")});
        // Each typed text stands beside the names it must find. "O``NEIL" finds O''NEIL but not
        // O'NEIL. As a wildcard, "_" in "O_NEIL" would find O'NEIL, OXNEIL and O NEIL, and "%"
        // would find O''NEIL too, so the expected lists are empty.
        const QList<QPair<QString, QStringList>> typed{
            {QStringLiteral("O'NEIL"), {QStringLiteral("O'NEIL")}},     {QStringLiteral("O`NEIL"), {QStringLiteral("O'NEIL")}},
            {QStringLiteral("o`neil"), {QStringLiteral("O'NEIL")}},     {QStringLiteral("D'ANGELO"), {QStringLiteral("D`ANGELO")}},
            {QStringLiteral("D`ANG"), {QStringLiteral("D`ANGELO")}},    {QStringLiteral("O``NEIL"), {QStringLiteral("O''NEIL")}},
            {QStringLiteral("O_NEIL"), {}},                             {QStringLiteral("O%NEIL"), {}},
        };
        for (const auto& [text, found] : typed) {
            QStringList names = sc.search(db.conn(), text);
            names.sort();
            QVERIFY2(names == found, qPrintable(text + QStringLiteral(": ") + names.join(QLatin1Char(' '))));
        }
    }

    // The name searches find patients by a range of the name index beside
    // the LIKE: whatever follows the typed start, in whatever case, is found.
    void nameRangeFindsEveryFollowingCharacter()
    {
        test::TestDatabase db;
        // The first seven names begin with "DELA" in some case. The last three must stay out: DEL
        // is too short, while DELB and DEKA lie just after and before the range. A new matching
        // name belongs in front of DEL, and the 7 below must grow with it.
        const QStringList names = {QStringLiteral("DELA"), QStringLiteral("DELA CRUZ"), QStringLiteral("Dela Peña"), QStringLiteral("DELAÑO"),
                                   QStringLiteral("DELA-ROSA"), QStringLiteral("DELA9"), QStringLiteral("delaz"), QStringLiteral("DEL"),
                                   QStringLiteral("DELB"), QStringLiteral("DEKA")};
        for (int i = 0; i < names.size(); ++i)
            db.conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName) VALUES (?, ?, 'ANA')"),
                              {key(i), names[i]});
        // Typed in small letters with blanks around it, so the blanks must be dropped and the case
        // ignored before the range is formed.
        QStringList found = column(db.conn().call(QStringLiteral("Laboratory..Lab_SearchCashPatients"), {QStringLiteral("0"), QStringLiteral("0"),
                                                                                                         QStringLiteral(" dela ")}),
                                   QStringLiteral("LastName"));
        // Both lists are sorted the same way, so the order in which the procedure returns its rows
        // does not matter.
        found.sort();
        QStringList expected = names.mid(0, 7);
        expected.sort();
        QCOMPARE(found, expected);
    }
};

LAB_TEST_MAIN(tst_Searches)
#include "tst_searches.moc"
