// Cultures for the microbiology reports: saving a culture (what is refused),
// the per cent susceptible, the antibiogram on a small hospital (golden
// files), and the antibiogram dialog printing twice in a row.
#include "databases/cultures.h"
#include "mainwindow/openers.h"
#include "platform/db/transaction.h"
#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/frmantibiogram.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "suite/cultureentry.h"
#include "suite/resultcomponents.h"
#include "support/fakes.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace lab;

namespace {

// Makes a QString of a literal, read as Latin-1. A character outside ASCII in this source would
// need another conversion.
QString L(const char* s) { return QString::fromLatin1(s); }

const QString kGolden = QStringLiteral(LAB_REPORTS_TEST_DIR "/golden");

// A small microbiology bench: five antibiotics of each gram class (one
// inactive and never read, one active and never read), two bacteria, the
// urine culture with its specimen and organism texts (one inactive, one
// repeated under the sputum culture), and a chemistry exam.
void loadBench(db::Connection& c)
{
    // The two flags say which gram class an antibiotic is meant for, and both may be set:
    // ampicillin is the one that the culture source reports as POSITIVE AND NEGATIVE.
    struct Ab { const char* code; const char* name; const char* status; const char* pos; const char* neg; };
    const Ab abs[] = {{"1", "AMIKACIN", "A", "0", "1"},
                      {"2", "AMPICILLIN", "A", "1", "1"},
                      {"3", "OXACILLIN", "A", "1", "0"},
                      {"4", "TETRACYCLINE", "I", "0", "0"},
                      {"5", "VANCOMYCIN", "A", "1", "0"}};
    for (const Ab& a : abs)
        c.execute(L("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description, Status, GramPositive, GramNegative) VALUES (?, ?, ?, ?, ?)"),
                  {L(a.code), L(a.name), L(a.status), L(a.pos), L(a.neg)});
    // The gram class of an organism comes from the same pair of flags: code 1 is negative and code
    // 2 positive. The tests pass these codes to the save, not the names.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoBacteria (Code, Description, Status, GramPositive, GramNegative) VALUES "
                "('1', 'ESCHERICHIA COLI', 'A', '0', '1'), ('2', 'STAPHYLOCOCCUS AUREUS', 'A', '1', '0')"));
    // 27 is the exam the save must refuse as not a culture. 87 exists to hold the repeated
    // organism text.
    c.execute(L("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam, SectionID, FormType) VALUES "
                "('86', 'URINE CULTURE', '5', ''), ('87', 'SPUTUM CULTURE', '5', 'J'), ('27', 'CREATININE', '2', '')"));
    // The criterion decides which part of the culture entry offers a text: 2 fills the first list,
    // 4 the third and 5 the fourth. The chemistry text has 0 and belongs to none of them.
    struct Text { const char* code; const char* exam; const char* text; const char* active; int criterion; };
    // Proteus mirabilis is inactive: the result entry leaves it out, while the antibiogram dialog
    // still offers it. Escherichia coli is there once for each culture exam, which the dialog
    // shows as two entries.
    const Text texts[] = {{"1", "86", "Midstream urine", "1", 2},         {"2", "86", "Catheter urine", "1", 2},
                          {"3", "86", "Escherichia coli", "1", 4},        {"4", "86", "Staphylococcus aureus", "1", 4},
                          {"5", "86", "Proteus mirabilis", "0", 4},       {"6", "87", "Escherichia coli", "1", 4},
                          {"7", "86", "Bladder", "1", 5},                 {"8", "27", "Enzymatic method.", "1", 0}};
    for (const Text& t : texts)
        c.execute(L("INSERT INTO LABORATORY..tbLab_BuildInterpretations (Code, ExamID, Interpretation, Active, Criteria1) VALUES (?, ?, ?, ?, ?)"),
                  {L(t.code), L(t.exam), L(t.text), L(t.active), t.criterion});
}

// Adds a request line for one fixed patient and answers its number, read back as the highest one.
// That is right as long as the test is the only one inserting.
qint64 addLine(db::Connection& c, const char* exam, const QDateTime& when, const char* status = "X")
{
    c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, Quantity, RequestDate, RequestStatus, TransDate) "
                "VALUES ('100231', '26001201', ?, 'LB1', 1, ?, ?, ?)"),
              {L(exam), when, L(status), when});
    return c.scalar(L("SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster")).toLongLong();
}

// A culture saved on a new line: specimen, final report, organism code and
// readings "1S,2R".
qint64 addCulture(db::Connection& c, const QDateTime& when, const char* specimen, const char* organismText, const char* organism,
                  const char* readings, const char* status = "X")
{
    // The line starts as X because the save refuses a cancelled or refunded one. The wanted status
    // is written only after the culture is stored.
    const qint64 line = addLine(c, "86", when);
    // The save takes the line, the user, six texts in the order of the culture's parts and the
    // organism code, followed by code and reading in pairs. Leaving out an unused text would shift
    // everything after it.
    QVariantList args{line, L("1002"), L(specimen), QString(), L(organismText), QString(), QString(), QString(), L(organism)};
    // The last character is the reading and the rest the code, so "2I" becomes 2 and I. Skipping
    // empty parts lets an empty text mean no readings at all.
    for (const QString& p : L(readings).split(QLatin1Char(','), Qt::SkipEmptyParts))
        args << p.left(p.size() - 1) << p.right(1);
    c.call(L("Laboratory..Lab_CultureResult_Save"), args);
    c.execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = ? WHERE RequestNum = ?"), {L(status), line});
    return line;
}

// LAB_WRITE_SHOTS=<folder> keeps a picture of the window to look at.
void shot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("LAB_WRITE_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Times in March 2024, at nine in the morning unless told otherwise.
QDateTime at(int day, int h = 9, int m = 0, int s = 0) { return QDateTime(QDate(2024, 3, day), QTime(h, m, s)); }

// March 2024: three E. coli isolates from two specimens (ampicillin read S,
// I and R), one S. aureus, a culture that grew nothing, a cancelled and a
// refunded E. coli, one a second before the period and one just after it.
void loadCultures(db::Connection& c)
{
    loadBench(c);
    // Over the three isolates that count, amikacin is read S, S, R and ampicillin S, I, R. The
    // second therefore shows what a report does with an intermediate reading.
    addCulture(c, at(2), "Midstream urine", "Escherichia coli", "1", "1S,2S");
    addCulture(c, at(9), "Catheter urine", "Escherichia coli", "1", "1S,2I");
    // This one has two traps. The organism is typed in lower case with a trailing space but must
    // count with the others, and its time is 30 seconds past 23:59, so the last minute of the
    // period has to be taken whole.
    addCulture(c, at(31, 23, 59, 30), "Midstream urine", "escherichia coli ", "1", "1R,2R");
    addCulture(c, at(12), "Midstream urine", "Staphylococcus aureus", "2", "2R,3S,5S");
    // With no organism code and no readings, this culture must not add an isolate, yet the culture
    // source still lists it.
    addCulture(c, at(14), "Midstream urine", "No growth", "", "");
    // This and the refunded one below are resistant throughout, so counting either by mistake
    // lowers the percentages visibly.
    addCulture(c, at(15), "Midstream urine", "Escherichia coli", "1", "1R,2R,3R", "R");
    addCulture(c, at(16), "Catheter urine", "Escherichia coli", "1", "1R,2R,3R", "C");
    // The two cultures outside the period sit right at its edges: 23:59:59 on 29 February, the day
    // before 1 March in this leap year, and 00:00 on 1 April.
    addCulture(c, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), "Midstream urine", "Escherichia coli", "1", "1R");
    addCulture(c, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), "Midstream urine", "Escherichia coli", "1", "1R");
}

// The order is the one the report template expects. The dialog's reportValues uses it too, which
// is why the tests below look at the specimen and organism from position 4 on.
QVariantList values(const QString& start, const QString& end, const QString& specimen, const QString& organism)
{
    return {start, end, L("SAINT LUKE GENERAL HOSPITAL"), L("12 RIZAL AVENUE, NAGA CITY"), specimen, organism};
}

} // namespace

// Tests that need data build their own database, so no rows pass from one to the next. The dialog
// tests also use the shared modMain and reset it at the start as well as at the end, because a
// failed check leaves a test before its last lines.
class TestAntibiogram : public QObject {
    Q_OBJECT

private slots:
    void percentSusceptible_data()
    {
        QTest::addColumn<int>("susceptible");
        QTest::addColumn<int>("tested");
        QTest::addColumn<QString>("printed");
        // Nothing tested is not the same as nothing susceptible: 0 of 0 has no percentage and
        // prints n/a, while 0 of 4 prints 0.0.
        QTest::newRow("none tested") << 0 << 0 << L("n/a");
        QTest::newRow("two of three") << 2 << 3 << L("66.7");
        QTest::newRow("one of three") << 1 << 3 << L("33.3");
        // 1 of 16 is exactly 6.25, which rounding to the even digit would print as 6.2.
        QTest::newRow("half a tenth rounds away from zero") << 1 << 16 << L("6.3");
        QTest::newRow("exact") << 1 << 8 << L("12.5");
        QTest::newRow("all") << 7 << 7 << L("100.0");
        QTest::newRow("none susceptible") << 0 << 4 << L("0.0");
    }
    void percentSusceptible()
    {
        QFETCH(int, susceptible);
        QFETCH(int, tested);
        QFETCH(QString, printed);
        QCOMPARE(databases::percentSusceptible(susceptible, tested), printed);
    }

    // What a culture save refuses, leaving the stored culture as it was.
    void cultureSaveRefuses_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("organism");
        QTest::addColumn<QStringList>("readings");
        QTest::addColumn<QString>("message");
        // Readings are given as a flat list of code and reading in turn, the way the save takes
        // them. This row has a known code and a bad reading, the next one the reverse.
        QTest::newRow("not a reading") << L("86") << L("X") << L("1") << QStringList{L("1"), L("X")} << L("\"X\" is not a reading: give S, I or R.");
        QTest::newRow("unknown antibiotic") << L("86") << L("X") << L("1") << QStringList{L("99"), L("S")} << L("\"99\" is not an antibiotic code.");
        QTest::newRow("unknown organism") << L("86") << L("X") << L("9") << QStringList{} << L("\"9\" is not a bacteria code.");
        QTest::newRow("readings without organism") << L("86") << L("X") << L("") << QStringList{L("1"), L("S")}
                                                    << L("Antibiotic readings need the organism isolated.");
        // The two readings of antibiotic 1 disagree, so keeping either of them would be a guess.
        QTest::newRow("read twice") << L("86") << L("X") << L("1") << QStringList{L("1"), L("S"), L("1"), L("R")} << L("Antibiotic 1 is read twice.");
        QTest::newRow("cancelled line") << L("86") << L("R") << L("1") << QStringList{} << L("This request has been CANCELLED!");
        QTest::newRow("refunded line") << L("86") << L("C") << L("1") << QStringList{} << L("This request has been CANCELLED!");
        // Only the end of the message is given here, which is enough because the test compares
        // endings.
        QTest::newRow("not a culture") << L("27") << L("X") << L("1") << QStringList{} << L("is not a culture.");
    }
    // A good culture is stored first where the exam allows one, then a bad save is tried on the
    // same line. The checks are that it fails with the right message and that the first culture is
    // still there.
    void cultureSaveRefuses()
    {
        QFETCH(QString, exam);
        QFETCH(QString, status);
        QFETCH(QString, organism);
        QFETCH(QStringList, readings);
        QFETCH(QString, message);
        test::TestDatabase db;
        loadBench(db.conn());
        // The line is created as X even for the cancelled and refunded cases. Otherwise the first
        // save would be refused and there would be no stored culture to protect.
        const qint64 line = addLine(db.conn(), exam.toLatin1().constData(), at(1), "X");
        if (exam == L("86"))
            db.conn().call(L("Laboratory..Lab_CultureResult_Save"),
                           {line, L("1002"), L("Midstream urine"), L(""), L("Escherichia coli"), L(""), L(""), L(""), L("1"), L("2"), L("S")});
        db.conn().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = ? WHERE RequestNum = ?"), {status, line});
        // The specimen differs from the stored one, so a save that wrote its texts before it
        // failed would show up in the check below.
        QVariantList args{line, L("1002"), L("Catheter urine"), L(""), L("Escherichia coli"), L(""), L(""), L(""), organism};
        for (const QString& r : readings)
            args << r;
        try {
            db.conn().call(L("Laboratory..Lab_CultureResult_Save"), args);
            // Without this a save that goes through would pass unnoticed. Only a database error
            // counts as a refusal.
            QFAIL("saved");
        } catch (const db::DbError& e) {
            // The ending is compared, so text placed in front of the message does not matter. The
            // whole description is printed when the check fails.
            QVERIFY2(e.description().endsWith(message), qPrintable(e.description()));
        }
        // The left join keeps the culture's row even if its readings were lost, so the test can
        // tell a missing reading from a missing culture.
        const db::Recordset kept = db.conn().query(
            L("SELECT c.Specimen, s.AntibioticCode, s.Reading FROM LABORATORY..tbLabCultureResults c "
              "LEFT JOIN LABORATORY..tbLabCultureSensitivity s ON s.RequestNum = c.RequestNum WHERE c.RequestNum = ?"),
            {line});
        if (exam == L("86")) {
            // One culture with one reading gives one row. A reading added by the refused save
            // would make it two.
            QCOMPARE(kept.rowCount(), 1);
            QCOMPARE(kept.first().text(L("Specimen")), L("Midstream urine"));
            QCOMPARE(kept.first().text(L("Reading")), L("S"));
        } else {
            QVERIFY(kept.isEmpty());
        }
    }

    // A save replaces the whole culture; readings are stored upper-case and
    // an empty reading is left out.
    void cultureSaveReplaces()
    {
        test::TestDatabase db;
        loadBench(db.conn());
        const qint64 line = addCulture(db.conn(), at(1), "Midstream urine", "Escherichia coli", "1", "1S,2R,3S");
        // The second save gives antibiotic 5 as " i " and antibiotic 3 with an empty reading. Of
        // the old 1S, 2R and 3S nothing may stay, so 5I is the only reading expected.
        db.conn().call(L("Laboratory..Lab_CultureResult_Save"), {line, L("1001"), L("Catheter urine"), L("Gram-negative rods"),
                                                                 L("Staphylococcus aureus"), L("Bladder"), L("10,000 CFU/mL"), L("Repeat"),
                                                                 L("2"), L("5"), L(" i "), L("3"), L("")});
        const db::Recordset k = db.conn().call(L("Laboratory..Lab_CultureResult_Get"), {line});
        QCOMPARE(k.rowCount(), 1);
        QStringList texts;
        // The column names come from the program's own list of parts, so this also checks that the
        // list is in the order of the save's arguments.
        for (const databases::CulturePart& p : databases::cultureParts())
            texts << k.first().text(L(p.column));
        QCOMPARE(texts, (QStringList{L("Catheter urine"), L("Gram-negative rods"), L("Staphylococcus aureus"), L("Bladder"),
                                     L("10,000 CFU/mL"), L("Repeat")}));
        QCOMPARE(k.first().text(L("OrganismCode")), L("2"));
        const db::Recordset r = db.conn().query(L("SELECT AntibioticCode, Reading FROM LABORATORY..tbLabCultureSensitivity WHERE RequestNum = ?"),
                                                {line});
        // One row proves two things: the earlier readings were removed, and the empty reading of
        // antibiotic 3 was not stored as a blank.
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.first().text(L("AntibioticCode")) + r.first().text(L("Reading")), L("5I"));
    }

    // The result entry of a culture line shows the culture part (the exam's
    // active texts of each part, the bacteria, the antibiotics) and its Save
    // stores the culture with the result; another exam has no culture part.
    void resultEntrySavesTheCulture()
    {
        test::TestDatabase db;
        loadBench(db.conn());
        const qint64 culture = addLine(db.conn(), "86", at(4));
        const qint64 chemistry = addLine(db.conn(), "27", at(4));
        // Messages are answered by the script instead of waiting for a user, and the last one can
        // be read back afterwards.
        ui::ScopedScriptedPrompts prompts;
        {
            // The chemistry line comes first, in its own block, so that its dialog is gone before
            // the culture's is opened.
            suite::ResultEntryDialog other(db.connection(), QString::number(chemistry), L("1002"), L("TESTER"), false, false);
            QVERIFY(other.ready());
            QVERIFY(!other.findChild<suite::CultureEntry*>());
        }
        suite::ResultEntryDialog d(db.connection(), QString::number(culture), L("1002"), L("TESTER"), false, false);
        QVERIFY(d.ready());
        auto* k = d.findChild<suite::CultureEntry*>();
        QVERIFY(k);
        const auto items = [](QComboBox* b) {
            QStringList t;
            for (int i = 0; i < b->count(); ++i)
                t << b->itemText(i);
            return t;
        };
        QCOMPARE(k->cboParts.size(), 6);
        QCOMPARE(items(k->cboParts.at(0)), (QStringList{L("Midstream urine"), L("Catheter urine")}));
        // The inactive Proteus mirabilis is missing, and Escherichia coli is there once although
        // the sputum culture has it too: the texts are limited to the line's exam.
        QCOMPARE(items(k->cboParts.at(2)), (QStringList{L("Escherichia coli"), L("Staphylococcus aureus")}));
        QCOMPARE(items(k->cboParts.at(3)), QStringList{L("Bladder")});
        // The blank first entry stands for no organism, so the bacteria begin at index 1. The
        // later tests choose by this index.
        QCOMPARE(items(k->cboOrganism), (QStringList{L(""), L("ESCHERICHIA COLI"), L("STAPHYLOCOCCUS AUREUS")}));
        // Tetracycline is inactive, which leaves 4 of the 5 antibiotics.
        QCOMPARE(k->grdAntibiotics->rowCount(), 4);  // the active ones
        d.grdItems->item(0, 1)->setText(L("Growth"));
        k->cboParts.at(0)->setCurrentText(L("Catheter urine"));
        k->cboParts.at(2)->setCurrentIndex(0);
        k->cboParts.at(4)->setCurrentText(L("10,000 CFU/mL"));
        k->cboOrganism->setCurrentIndex(1);
        // Rows 0 and 1 are amikacin and ampicillin, codes 1 and 2. The small s is typed on
        // purpose, since it must be stored as S.
        k->grdAntibiotics->item(0, 1)->setText(L("s"));
        k->grdAntibiotics->item(1, 1)->setText(L("R"));
        QVERIFY(k->changed());
        shot(&d, L("CultureResultEntry"));
        d.cmdSave_Click();
        QCOMPARE(prompts->lastText(), L("The result has been saved."));
        // A successful save clears the mark of unsaved changes that was checked just before it.
        QVERIFY(!k->changed());
        const db::Recordset stored = db.conn().call(L("Laboratory..Lab_CultureResult_Get"), {culture});
        QCOMPARE(stored.rowCount(), 1);
        QCOMPARE(stored.first().text(L("Specimen")), L("Catheter urine"));
        QCOMPARE(stored.first().text(L("FinalReport")), L("Escherichia coli"));
        QCOMPARE(stored.first().text(L("ColonyCount")), L("10,000 CFU/mL"));
        QCOMPARE(stored.first().text(L("OrganismCode")), L("1"));
        QStringList readings;
        for (const db::Row r : db.conn().query(L("SELECT AntibioticCode, Reading FROM LABORATORY..tbLabCultureSensitivity WHERE RequestNum = ? "
                                                 "ORDER BY AntibioticCode"),
                                               {culture}))
            readings << r.text(L("AntibioticCode")) + r.text(L("Reading"));
        // The two antibiotics left blank in the grid have no stored reading.
        QCOMPARE(readings, (QStringList{L("1S"), L("2R")}));
        // The culture's save also carried the result itself, and that moved the line from X to W.
        QCOMPARE(db.conn().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {culture}).toString(), L("W"));
    }

    // A culture the database refuses (readings without an organism) takes the
    // result typed with it back too: the result and its culture are one save.
    void refusedCultureKeepsNoResult()
    {
        // The refusal comes from the database and not from the window, so the result may already
        // have been written inside the same transaction. The status and the empty culture show
        // that it was undone.
        test::TestDatabase db;
        loadBench(db.conn());
        const qint64 culture = addLine(db.conn(), "86", at(4));
        ui::ScopedScriptedPrompts prompts;
        suite::ResultEntryDialog d(db.connection(), QString::number(culture), L("1002"), L("TESTER"), false, false);
        QVERIFY(d.ready());
        auto* k = d.findChild<suite::CultureEntry*>();
        QVERIFY(k);
        d.grdItems->item(0, 1)->setText(L("Growth"));
        // Index 0 is the blank entry, so the reading typed next has no organism to belong to.
        k->cboOrganism->setCurrentIndex(0);
        k->grdAntibiotics->item(0, 1)->setText(L("S"));
        d.cmdSave_Click();
        QVERIFY(prompts->lastText() != L("The result has been saved."));
        QVERIFY(db.conn().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {culture}).toString() != L("W"));
        QCOMPARE(db.conn().call(L("Laboratory..Lab_CultureResult_Get"), {culture}).rowCount(), 0);
        // The window still counts its entries as unsaved, so the user can correct them and save
        // again.
        QVERIFY(k->changed());
    }

    // A refused culture is said once its save is rolled back: while the
    // message is open another workstation writes to the same line (a second
    // connection, its save bounded to a second so that a held lock fails it
    // rather than waiting).
    void refusedCultureHoldsNothingWhileSaid_data()
    {
        // This is the position in the organism list and not a bacteria code: 1 is Escherichia coli
        // and 0 the blank entry.
        QTest::addColumn<int>("organism");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("said");
        QTest::newRow("not a reading") << 1 << L("X") << L("\"X\" is not a reading: give S, I or R.");
        QTest::newRow("no organism") << 0 << L("S") << L("Antibiotic readings need the organism isolated.");
    }
    // The first connection's save is refused, and the message it causes runs the second
    // connection's update. If the rollback came after the message, the first would still hold its
    // locks and the update would time out.
    void refusedCultureHoldsNothingWhileSaid()
    {
        QFETCH(int, organism);
        QFETCH(QString, reading);
        QFETCH(QString, said);
        test::TestDatabase db;
        loadBench(db.conn());
        const qint64 culture = addLine(db.conn(), "86", at(4));
        ui::ScopedScriptedPrompts prompts;
        suite::ResultEntryDialog d(db.connection(), QString::number(culture), L("1002"), L("TESTER"), false, false);
        QVERIFY(d.ready());
        auto* k = d.findChild<suite::CultureEntry*>();
        QVERIFY(k);
        d.grdItems->item(0, 1)->setText(L("Growth"));
        k->cboOrganism->setCurrentIndex(organism);
        k->grdAntibiotics->item(0, 1)->setText(reading);
        // The starting text makes the test fail if the message never appears and the callback
        // below is not called.
        QString otherFailed = L("not run");
        // This runs in place of the open message, in the middle of cmdSave_Click, which is the
        // only moment when a held lock would matter.
        prompts->onNext([&](const ui::PromptRequest&) {
            db::ConnectionPtr other = db.connect();
            // One second is enough for a free row and keeps a failing test short.
            other->setCommandTimeout(1);
            try {
                db::Transaction t(*other);
                other->execute(L("UPDATE LABORATORY..tbLabMaster SET Remarks = 'checked' WHERE RequestNum = ?"), {culture});
                t.commit();
                // Cleared only after the commit, so an error in the update or in the commit leaves
                // a text that fails the check below.
                otherFailed.clear();
            } catch (const db::DbError& e) {
                otherFailed = e.description();
            }
            return ui::Answer::Ok;
        });
        d.cmdSave_Click();
        // The list must hold exactly this message: a second one, such as a report of the result
        // being saved, fails the test.
        QCOMPARE(prompts->texts(), QStringList{said});
        QCOMPARE(otherFailed, QString());
        // The other connection's remark has lasted and the status is back at X, so the rollback
        // took away the refused save and nothing else.
        QCOMPARE(db.conn().scalar(L("SELECT Remarks FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {culture}).toString(), L("checked"));
        QCOMPARE(db.conn().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {culture}).toString(), L("X"));
        QVERIFY(k->changed());
    }

    // The culture source: a row per reading, a culture without readings once,
    // cancelled and refunded lines and lines outside the period left out.
    void cultureSource()
    {
        test::TestDatabase db;
        loadCultures(db.conn());
        // The end is given as 23:59:00, but the culture of 23:59:30 is expected among the rows, so
        // the source has to include the whole last minute.
        const db::Recordset rows = db.conn().call(L("Laboratory..Lab_Report_CultureSource"),
                                                  {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59))});
        QStringList got;
        for (const db::Row r : rows)
            got << QStringList{r.text(L("Specimen")), r.text(L("Organism")), r.text(L("OrganismGram")), r.text(L("Antibiotic")),
                               r.text(L("AntibioticGram")), r.text(L("Reading"))}
                       .join(L("|"));
        // Ten rows: three E. coli cultures with 2 readings each, one S. aureus with 3, and one row
        // for the culture without growth. They are expected in the order saved, so the 31st stands
        // before the 12th. Organism names come from the bacteria table, not from the typed text.
        QCOMPARE(got, (QStringList{
                          L("Midstream urine|ESCHERICHIA COLI|NEGATIVE|AMIKACIN|NEGATIVE|S"),
                          L("Midstream urine|ESCHERICHIA COLI|NEGATIVE|AMPICILLIN|POSITIVE AND NEGATIVE|S"),
                          L("Catheter urine|ESCHERICHIA COLI|NEGATIVE|AMIKACIN|NEGATIVE|S"),
                          L("Catheter urine|ESCHERICHIA COLI|NEGATIVE|AMPICILLIN|POSITIVE AND NEGATIVE|I"),
                          L("Midstream urine|ESCHERICHIA COLI|NEGATIVE|AMIKACIN|NEGATIVE|R"),
                          L("Midstream urine|ESCHERICHIA COLI|NEGATIVE|AMPICILLIN|POSITIVE AND NEGATIVE|R"),
                          L("Midstream urine|STAPHYLOCOCCUS AUREUS|POSITIVE|AMPICILLIN|POSITIVE AND NEGATIVE|R"),
                          L("Midstream urine|STAPHYLOCOCCUS AUREUS|POSITIVE|OXACILLIN|POSITIVE|S"),
                          L("Midstream urine|STAPHYLOCOCCUS AUREUS|POSITIVE|VANCOMYCIN|POSITIVE|S"),
                          L("Midstream urine|||||"),
                      }));
    }

    // The antibiogram on the March cultures.
    void antibiogram_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("specimen");
        QTest::addColumn<QString>("organism");
        QTest::addColumn<QString>("golden");
        // The antibiogram takes its period as text with a time of day, while the statistics
        // further down are given dates alone.
        const QString s = L("03/01/2024 12:00 AM");
        const QString e = L("03/31/2024 11:59 PM");
        QTest::newRow("organism from two specimens, S I R on one antibiotic, cancelled and refunded left out")
            << s << e << L("") << L("Escherichia coli") << L("Antibiogram_Organism.txt");
        QTest::newRow("organism and specimen") << s << e << L("Catheter urine") << L("Escherichia coli") << L("Antibiogram_OrganismAndSample.txt");
        QTest::newRow("all organisms, gram classes") << s << e << L("") << L("") << L("Antibiogram_All.txt");
        // The organism is a known text but has no culture in March, which must give a report
        // without isolates and not an error.
        QTest::newRow("organism without isolates") << s << e << L("") << L("Proteus mirabilis") << L("Antibiogram_None.txt");
        // The two ends are swapped, so no culture can fall within the period.
        QTest::newRow("start after end") << e << s << L("") << L("") << L("Antibiogram_StartAfterEnd.txt");
    }
    void antibiogram()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, specimen);
        QFETCH(QString, organism);
        QFETCH(QString, golden);
        test::TestDatabase db;
        loadCultures(db.conn());
        // The values go straight to the template without the dialog, so a difference in the golden
        // file points to the report or its data.
        const auto out = test::renderTemplate(db.conn(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), L("LabReport_Antibiogram.rpt"), L("Laboratory"),
                                              values(start, end, specimen, organism));
        test::compareGolden(kGolden, golden, reporting::toText(*out));
    }

    // The statistics of the antibiotics used, the gram distribution and the
    // graph per category on the March cultures, as their launchers call them.
    void microbiologyStatistics_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("golden");
        const QString s = L("03/01/2024");
        const QString e = L("03/31/2024");
        QTest::newRow("antibiotics used") << L("LabPrint_MicroByAntibiotics.rpt") << s << e << L("MicroByAntibiotics.txt");
        QTest::newRow("antibiotics used, no isolates") << L("LabPrint_MicroByAntibiotics.rpt") << L("01/01/2024") << L("01/31/2024")
                                                        << L("MicroByAntibiotics_None.txt");
        QTest::newRow("gram distribution") << L("LabReport_Antibiogram_GramDistribution.rpt") << s << e << L("GramDistribution.txt");
        // Start and end are swapped to get an empty period. The antibiotics report above uses
        // January instead, a proper period without cultures.
        QTest::newRow("gram distribution, no isolates") << L("LabReport_Antibiogram_GramDistribution.rpt") << e << s
                                                         << L("GramDistribution_None.txt");
        QTest::newRow("graph per category") << L("LabPrint_MicroBarGraph.rpt") << s << e << L("MicroBarGraph.txt");
    }
    void microbiologyStatistics()
    {
        QFETCH(QString, file);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, golden);
        test::TestDatabase db;
        loadCultures(db.conn());
        // A gram-positive isolate besides, so that both classes show.
        addCulture(db.conn(), at(20), "Catheter urine", "Staphylococcus aureus", "2", "3R");
        // The third value depends on the report: the gram distribution takes the hospital's name,
        // the other two its address.
        const QString third = file.contains(L("GramDistribution")) ? L("SAINT LUKE GENERAL HOSPITAL") : L("12 RIZAL AVENUE, NAGA CITY");
        const auto out = test::renderTemplate(db.conn(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, L("Laboratory"), {start, end, third});
        test::compareGolden(kGolden, golden, reporting::toText(*out));
    }

    // The dialog: its lists as stored, the server's whole day, and two
    // prints in a row with different organisms before Cancel closes it.
    void dialogPrintsTwice()
    {
        test::TestDatabase db;
        loadCultures(db.conn());
        // The dialog proposes the server's day. With the clock pinned to 31 March at 15:20, the
        // expected 12:00 AM to 11:59 PM does not depend on when the test runs.
        db.conn().pinClock(QDateTime(QDate(2024, 3, 31), QTime(15, 20)));
        resetModMain();
        ModMain& m = modMain();
        m.Connection = db.connection();
        m.CurrentUser = std::make_shared<test::FakeCurrentUser>();
        m.HospitalName = L("SAINT LUKE GENERAL HOSPITAL");
        m.HospitalAddress = L("12 RIZAL AVENUE, NAGA CITY");
        QTemporaryDir prints;
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        // Prints go to files in a temporary folder instead of a printer, so they can be counted at
        // the end.
        reporting::setDirectPrintFolder(prints.path());
        ui::ScopedScriptedPrompts prompts;

        // The handler below returns an int, while QCOMPARE leaves a function with a plain return.
        // What it sees is therefore collected here and checked after the dialog has closed.
        QStringList organisms, specimens, captions, printed;
        QString title, caption, start, end;
        bool closed = false;
        bool stayedOpen = false;
        QVariantList chosenAtFirst;
        // The handler stands in for the user at each modal window. A click on print opens the
        // viewer while the dialog's own call is still running, so the handler is entered again
        // inside itself and has to tell the two windows apart.
        ui::ScopedModalHandler h([&](QWidget* w) -> int {
            if (auto* v = qobject_cast<frmReportViewer*>(w)) {
                captions << v->windowTitle();
                // The report is rendered a second time just to read its text. The click below
                // makes the actual print.
                printed << reporting::toText(*CurrentReport()->render(*modMain().Connection));
                v->mnuPrint_Click();
                return 0;
            }
            auto* d = qobject_cast<frmAntiBiogram*>(w);
            if (!d)
                return 0;
            title = d->windowTitle();
            caption = d->lblTitle->text();
            for (int i = 0; i < d->cmbOrganism->count(); ++i)
                organisms << d->cmbOrganism->itemText(i);
            for (int i = 0; i < d->cmbSpecimen->count(); ++i)
                specimens << d->cmbSpecimen->itemText(i);
            shot(d, L("frmAntiBiogram"));
            // Taken before anything is chosen, so it shows the specimen and organism the report
            // would get from an untouched dialog.
            chosenAtFirst = d->reportValues().mid(4);
            start = d->dtStart->text();
            end = d->dtEnd->text();
            // The proposed period is only the 31st, so the start moves back to midnight on the 1st
            // to take in the whole month.
            d->dtStart->setDateTime(at(1, 0, 0));
            d->cmbOrganism->setCurrentText(L("Escherichia coli"));
            // Index -1 leaves no specimen chosen, so isolates from both specimens count.
            d->cmbSpecimen->setCurrentIndex(-1);
            d->cmdDate_0->click();
            // Only the organism changes for the second print. If the dialog kept the first
            // report's values, the second text would name the wrong organism.
            d->cmbOrganism->setCurrentText(L("Staphylococcus aureus"));
            d->cmdDate_0->click();
            stayedOpen = d->result() == 0;
            d->cmdDate_1->click();
            closed = d->result() == QDialog::Rejected;
            return d->result();
        });
        // The dialog is reached by its name through the opener, so the test also covers that it is
        // registered.
        const auto opener = findOpener(L("frmAntiBiogram"));
        QVERIFY(opener.has_value());
        (*opener)(QVariantMap());

        QCOMPARE(title, L("Date Entry"));
        QCOMPARE(caption, L("AntiBiogram Generation Report"));
        // The inactive text and the repeated one both appear here, unlike in the result entry,
        // because the dialog shows the stored organism texts of both culture exams.
        QCOMPARE(organisms, (QStringList{L("Escherichia coli"), L("Staphylococcus aureus"), L("Proteus mirabilis"), L("Escherichia coli")}));
        QCOMPARE(specimens, (QStringList{L("Midstream urine"), L("Catheter urine")}));
        QCOMPARE(chosenAtFirst, (QVariantList{QString(), QString()}));
        QCOMPARE(start, L("03/31/2024 12:00 AM"));
        QCOMPARE(end, L("03/31/2024 11:59 PM"));
        QCOMPARE(captions, (QStringList{L("Laboratory Antibiogram Report"), L("Laboratory Antibiogram Report")}));
        QCOMPARE(printed.size(), 2);
        QVERIFY(printed.at(0).contains(L("Organism: | Escherichia coli")));
        // Three isolates: the one typed in lower case is counted, and the cancelled one, the
        // refunded one and the two outside March are not.
        QVERIFY(printed.at(0).contains(L("Isolates: 3")));
        QVERIFY(printed.at(1).contains(L("Organism: | Staphylococcus aureus")));
        QVERIFY(printed.at(1).contains(L("Isolates: 1")));
        QCOMPARE(QDir(prints.path()).entryList(QDir::Files).size(), 2);
        QVERIFY(stayedOpen);
        QVERIFY(closed);
        QVERIFY(prompts->shown().isEmpty());
        // Both folders are settings of the whole process. Left in place they would send a later
        // test's prints to a temporary folder that no longer exists.
        reporting::setDirectPrintFolder(QString());
        reporting::setReportsFolder(QString());
        resetModMain();
    }

    // A list whose query fails is said so and left empty; the dialog opens.
    void failingListIsToldAndEmpty()
    {
        test::TestDatabase db;
        loadBench(db.conn());
        resetModMain();
        modMain().Connection = db.connection();
        // Both lists of the dialog read this table, so dropping it makes each of their queries
        // fail.
        db.conn().execute(L("DROP TABLE LABORATORY..tbLab_BuildInterpretations"));
        ui::ScopedScriptedPrompts prompts;
        // The lists are filled while the dialog is being built, so the two messages have already
        // been given when the next line runs.
        frmAntiBiogram d;
        QCOMPARE(d.cmbOrganism->count(), 0);
        QCOMPARE(d.cmbSpecimen->count(), 0);
        // One message for each list: the failure of the first does not stop the second from being
        // tried.
        QCOMPARE(prompts->shown().size(), 2);
        QVERIFY(!prompts->shown().first().text.isEmpty());
        // Even with empty lists the dialog can give its values, with empty texts for specimen and
        // organism.
        QCOMPARE(d.reportValues().mid(4), (QVariantList{QString(), QString()}));
        resetModMain();
    }
};

LAB_TEST_MAIN(TestAntibiogram)
#include "tst_antibiogram.moc"
