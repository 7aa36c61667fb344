// Walk-in patients on the database: numbering from the walk-in counter,
// registration and its refusals, the older entry's one-transaction save, and
// the upkeep procedures.
#include "lookup/frmaddwalkin.h"
#include "lookup/patientsearch.h"
#include "lookup/walkin.h"
#include "platform/db/procedures.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace lab;
using namespace lab::db;

// Follows a walk-in from the number counter to the filed patient row, both through the
// registration functions and through the older entry window. Each test starts on an empty test
// database and files its own counter row where it needs one, because a new number is worked out
// from that row and from the numbers already in tbCashPatient. After a save or a refusal, the
// tests read the table and the counter again to see what was kept. Refused registrations leave the
// counter alone, while a save that fails in the older window still uses up its number.
class TestWalkIn : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }
    // The column name is pasted into the statement, so pass only fixed names. There is no WHERE:
    // the tests file a single counter row, and that is the one read.
    QVariant counter(const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM PATIENT_DATA..tbLastWalkInNum").arg(QLatin1String(column)));
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        // On this day someone born on 15 March 2000 is 26, the age that the older entry's test
        // expects.
        c().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    void drawSkipsNumbersInUse_data()
    {
        // lastopd is the last number as text with its prefix, and transnum is its numeric part.
        // Both are checked after the draw, since they have to move together.
        QTest::addColumn<QString>("lastopd");
        QTest::addColumn<QVariant>("transnum");
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<qint64>("counterAfter");
        QTest::newRow("next number") << "W8" << QVariant(8) << QStringList{} << "W9" << qint64(9);
        // The new number is not padded to the old width: W0012 is followed by W13, not W0013.
        QTest::newRow("leading zeros are dropped") << "W0012" << QVariant(12) << QStringList{} << "W13" << qint64(13);
        // From 8 the draw passes 9 and 10, which are taken, and stops at 11; the counter then
        // holds 11, not 9.
        QTest::newRow("numbers in use are skipped and stay used") << "W8" << QVariant(8) << QStringList{"W9", "W10"} << "W11" << qint64(11);
        // A bare prefix with a NULL transnum counts as zero, so the first number is 1.
        QTest::newRow("no number part yet") << "W" << QVariant() << QStringList{} << "W1" << qint64(1);
        // The prefix is taken from lastopd, not fixed to W.
        QTest::newRow("another prefix") << "C41" << QVariant(41) << QStringList{} << "C42" << qint64(42);
    }
    void drawSkipsNumbersInUse()
    {
        QFETCH(QString, lastopd);
        QFETCH(QVariant, transnum);
        QFETCH(QStringList, used);
        QFETCH(QString, drawn);
        QFETCH(qint64, counterAfter);
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbLastWalkInNum (lastopd, transnum) VALUES (?, ?)"), {lastopd, transnum});
        // A number counts as in use when a tbCashPatient row carries it as HospNum, so the taken
        // numbers are filed there.
        for (const QString& n : used)
            c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName) VALUES (?, 'TAKEN')"), {n});
        QCOMPARE(lookup::DrawWalkInNumber(c()), drawn);
        QCOMPARE(counter("transnum").toLongLong(), counterAfter);
        QCOMPARE(counter("lastopd").toString(), drawn);
    }

    void registrationFilesAWalkInTheSearchFinds()
    {
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbLastWalkInNum (lastopd, transnum) VALUES ('W8', 8)"));
        lookup::NewWalkIn w;
        // The apostrophe would break a statement that pasted the name in unescaped; it has to
        // survive the save, the read and the picker's search.
        w.LastName = QStringLiteral("O'NEIL");
        w.FirstName = QStringLiteral("ROSE");
        w.HouseStreet = QStringLiteral("8 ACACIA ST.");
        w.Purok = QStringLiteral("PUROK 2");
        w.ZipCode = QStringLiteral("3106");
        // The date is given as text and must come back in the same form.
        w.BirthDate = QStringLiteral("01/02/2003");
        w.Age = QStringLiteral("23");
        w.Sex = QStringLiteral("F");
        w.CivilStatus = 4;
        QCOMPARE(lookup::AddNewCashPatient(w), QStringLiteral("W9"));
        clsCashPatientSearch search;
        QVERIFY(search.ValidatePatient(QStringLiteral("W9"), false));
        QCOMPARE(search.LastName(), QStringLiteral("O'NEIL"));
        QCOMPARE(search.CivilStatus(), QStringLiteral("Separated"));
        QCOMPARE(search.Sex(), QStringLiteral("F"));
        QCOMPARE(search.BirthDate(), QStringLiteral("01/02/2003"));
        // What is entered as Purok is read back as Barangay.
        QCOMPARE(search.Barangay(), QStringLiteral("PUROK 2"));
        // The picker's list finds the name as it was typed.
        QCOMPARE(c().call(QStringLiteral("Lab_SearchCashPatients"), {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("O'NEIL")}).rowCount(), 1);
    }

    void registrationRefusals_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("birth");
        // Two spaces count as no last name, so the check cannot be for an empty string alone.
        QTest::newRow("no last name") << "  " << "";
        // 45 is neither a day nor a month, so the text is no date in either order.
        QTest::newRow("birth date that is not a date") << "REYES" << "13/45/2000";
    }
    void registrationRefusals()
    {
        QFETCH(QString, last);
        QFETCH(QString, birth);
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbLastWalkInNum (lastopd, transnum) VALUES ('W8', 8)"));
        lookup::NewWalkIn w;
        w.LastName = last;
        w.BirthDate = birth;
        QVERIFY_THROWS_EXCEPTION(DbError, lookup::AddNewCashPatient(w));
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbCashPatient")), 0);
        // The counter still stands at 8: a refused registration uses up no number.
        QCOMPARE(counter("transnum").toLongLong(), qint64(8));
    }

    void upkeepProcedures()
    {
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoZipCode (ZipCode, Town, Province) VALUES ('3106', 'SAN ISIDRO', 'NUEVA ECIJA')"));
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName, FirstName, MiddleName, ZipCode, Sex, CivilStatus) VALUES "
                                   "('W1', 'CRUZ', 'ARNOLD', NULL, '3106', 'M', NULL), ('W2', 'CRUZADO', 'BEA', '', '', 'F', '2')"));
        // The text is matched as the beginning of the last name, so CRUZ also finds CRUZADO.
        QCOMPARE(lookup::ListWalkIn(0, QStringLiteral("CRUZ")).rowCount(), 2);
        // After the comma comes the beginning of the first name: CRUZADO, BEA fits "CRUZ, B",
        // while CRUZ, ARNOLD does not.
        QCOMPARE(lookup::ListWalkIn(0, QStringLiteral("CRUZ, B")).rowCount(), 1);
        QCOMPARE(lookup::ListWalkIn(1, QStringLiteral("W1")).rowCount(), 1);
        const std::optional<lookup::WalkInFile> w = lookup::LoadWalkIn(QStringLiteral("W1"));
        // Stops the test before the empty optional would be dereferenced below.
        QVERIFY(w);
        // W1 was filed with NULL for the middle name and civil status and without a birth date;
        // these read as empty strings and an invalid date.
        QCOMPARE(w->MiddleName, QString());
        QVERIFY(!w->BirthDate.isValid());
        QCOMPARE(w->CivilStatusId, QString());
        // The walk-in row holds only the zip code; town and province come from the tbCoZipCode row
        // for 3106.
        QCOMPARE(w->Address3, QStringLiteral("SAN ISIDRO, NUEVA ECIJA"));
        // Loading an unknown number answers an empty optional, while updating one throws.
        QVERIFY(!lookup::LoadWalkIn(QStringLiteral("W77")));
        lookup::WalkInUpdate u;
        u.HospNum = QStringLiteral("W77");
        QVERIFY_THROWS_EXCEPTION(DbError, lookup::UpdateWalkIn(u));
    }

    void olderEntrySavesInOneTransaction()
    {
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbLastWalkInNum (lastopd, transnum) VALUES ('W0008', 8)"));
        // W9 is taken, so the first save has to draw W10 although the counter stands at 8.
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (HospNum, LastName) VALUES ('W9', 'TAKEN')"));
        ui::ScopedScriptedPrompts prompts;
        frmAddWalkIn w;
        // Save stays disabled until a last name is entered; that name alone is enough to enable
        // it.
        QVERIFY(!w.cmdSave->isEnabled());
        w.txtLastName->setText(QStringLiteral("  LIM  "));
        QVERIFY(w.cmdSave->isEnabled());
        w.txtFirstName->setText(QStringLiteral("ALMA"));
        w.optSex[1]->setChecked(true);
        w.chkBdate->setChecked(true);
        w.mskBdate->setDate(QDate(2000, 3, 15));
        // The handler is called directly, as no focus moves in this test; the age is compared
        // after it has run.
        w.mskBdate_Enter();
        QCOMPARE(w.txtAge->text(), QStringLiteral("26"));
        w.cmdSave->click();
        QVERIFY(w.NewEntry());
        QCOMPARE(w.NewHospNum(), QStringLiteral("W10"));
        QVERIFY(prompts->shown().isEmpty());  // saved: closes without the question
        const Recordset rs = c().query(QStringLiteral("SELECT LastName, Sex, CivilStatus, BirthDate, Age FROM PATIENT_DATA..tbCashPatient WHERE HospNum = 'W10'"));
        QCOMPARE(rs.first().text(QStringLiteral("LastName")), QStringLiteral("LIM"));
        QCOMPARE(rs.first().text(QStringLiteral("Sex")), QStringLiteral("F"));
        // No civil status was chosen in the window, so '1' is what it files by default.
        QCOMPARE(rs.first().text(QStringLiteral("CivilStatus")), QStringLiteral("1"));
        QCOMPARE(rs.first().date(QStringLiteral("BirthDate")), QDate(2000, 3, 15));
        QCOMPARE(rs.first().text(QStringLiteral("Age")), QStringLiteral("26"));

        // A failing save files nothing and keeps the window's entry; the
        // numbers drawn stay used.
        ScopedProcedure broken({QStringLiteral("LABORATORY.sp_LabAddcashpatient"), 12, 12, true, [](Connection&, const ProcArgs&) -> Recordset {
                                    // Until broken goes out of scope, the save fails inside the
                                    // procedure that files the patient.
                                    throw DbError(QStringLiteral("refused"));
                                }});
        frmAddWalkIn again;
        again.txtLastName->setText(QStringLiteral("REYES"));
        again.cmdSave->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Data Not Successfully Saved!"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Warning"));
        QVERIFY(!again.NewEntry());
        QCOMPARE(again.txtLastName->text(), QStringLiteral("REYES"));
        // The two rows are the seeded W9 and the saved W10; REYES was not filed.
        QCOMPARE(test::countRows(c(), QStringLiteral("PATIENT_DATA..tbCashPatient")), 2);
        // The first save left the counter at 10 and the failed one drew 11, which is not given
        // back.
        QCOMPARE(counter("transnum").toLongLong(), qint64(11));
    }
};

LAB_TEST_MAIN(TestWalkIn)
#include "tst_walkin.moc"
