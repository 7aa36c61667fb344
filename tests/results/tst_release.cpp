// The laboratory's control over existing results on the demo hospital:
// the request-status list and its release of results to the nursing
// stations, the deletion of a wrong result with its reagents given back,
// and the finished-results print-out (golden file).
#include "platform/db/procedures.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/frmdateentry.h"
#include "results/frmrequestnumentry.h"
#include "results/frmrequeststatus.h"
#include "results/releasecore.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;
using namespace lab::results;

namespace {
// This is the day the tests treat as today. The lists, the stock card date and the period of the
// print-out rest on it, so it cannot move without the demo data and the golden file.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));
const QString kGolden = QStringLiteral(LAB_RESULTS_TEST_DIR "/golden");

// Reads each byte as one Latin-1 character, so it suits plain ASCII literals; UTF-8 text beyond
// that would come out garbled.
QString L(const char* s) { return QLatin1String(s); }
} // namespace

class TestRelease : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Both fakes are kept here as well as in modMain. The pointers share one object, so a test can
    // change the grant or the user code after init and the windows see it at once.
    std::shared_ptr<test::FakeSupervisorCheck> m_supervisor;
    std::shared_ptr<test::FakeCurrentUser> m_user;
    Connection& c() { return m_db->conn(); }

    // The station line of a demo line, as the release keys it.
    ReleaseLine line(const char* stationNum)
    {
        // Only the laboratory's own table is read, so the keys can still be fetched when the
        // station line is missing.
        const Recordset rs = c().query(L("SELECT HospNum, IdNum, RefNum FROM LABORATORY..tbLabMaster WHERE NurseRequestNum = ?"), {L(stationNum)});
        const Row r = rs.first();
        // The order is that of the ReleaseLine members: hospital number, id number, slip
        // reference, station number.
        return {r.text(L("HospNum")), r.text(L("IdNum")), r.text(L("RefNum")), L(stationNum)};
    }
    // Translates a station number into the laboratory's request number, which the deletion works
    // with. The tests name demo lines by station number throughout.
    QString labNumber(const char* stationNum)
    {
        return c().scalar(L("SELECT RequestNum FROM LABORATORY..tbLabMaster WHERE NurseRequestNum = ?"), {L(stationNum)}).toString();
    }
    // The demo starts with one tagged line, NR260050, so each expected count in the tests is that
    // one plus what the test tagged.
    int tagged() { return test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("forLabRelease = 1")); }
    QStringList logs(const char* prefix)
    {
        QStringList out;
        // The pattern is anchored at the start of the remark, so "Tagged patient" does not pick up
        // "Untagged patient" or "Automatically untagged patient".
        for (const Row r : c().query(L("SELECT Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate WHERE Remarks LIKE ? ORDER BY transdate"),
                                     {L(prefix) + L("%")}))
            out << r.text(L("Remarks"));
        return out;
    }
    // Gives -1 when the line is not in the current list. Most callers use the result directly as a
    // row index, so the line must be listed at that moment, and a row found before a new search
    // must be looked up again.
    int row(frmRequestStatus& w, const char* stationNum)
    {
        for (int r = 0; r < w.grdRequest->rowCount(); ++r)
            if (w.grdRequest->item(r, status::kStationRequestNum)->text() == QLatin1String(stationNum))
                return r;
        return -1;
    }
    // Lines of today's demo slip that a test adds, all with a result and a
    // station line, so that the list holds the number it needs.
    void addResultedLines(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Padded to four digits, NRX0000, NRX0001 and so on, which keeps the station numbers
            // distinct from each other and from the demo's.
            const QString station = QStringLiteral("NRX%1").arg(i, 4, 10, QLatin1Char('0'));
            // The station line and the laboratory line below agree in patient, admission, slip and
            // station number. A release finds the station line by these keys, so a difference in
            // one would leave the line impossible to tag.
            c().execute(L("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, ItemID, SectionID, RecordStatus, ReferenceNum, "
                          "forLabRelease) VALUES (?, '26001202', '100233', '22', '2', 'X', 'LB2600399', 0)"),
                        {station});
            // Ten minutes before the pinned time is 09:50 on the same day, so the line falls into
            // today's list. Status W makes it a line with a result.
            c().execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, RefNum, NurseRequestNum, RequestStatus, TransDate) "
                          "VALUES ('100233', '26001202', '22', 'LB2600399', ?, 'W', ?)"),
                        {station, kNow.addSecs(-600)});
        }
    }

private slots:
    // Runs before each test and each data row, so deletions, tags and drawn numbers never carry
    // over from one to the next.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // The clock is pinned before the demo data is loaded, so anything the load stamps with the
        // current time gets the fixed one.
        c().pinClock(kNow);
        m_db->loadDemo();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m_user = std::make_shared<test::FakeCurrentUser>();
        // The signed-in user and the supervisor have different codes, so a stored code tells which
        // of the two was recorded.
        m_user->code = QStringLiteral("1002");
        m.CurrentUser = m_user;
        m_supervisor = std::make_shared<test::FakeSupervisorCheck>();
        m_supervisor->supervisor = QStringLiteral("1001");
        m.SupervisorCheck = m_supervisor;
        m.HospitalName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
    }
    void cleanup()
    {
        // The globals hold the connection and both fakes; they are cleared before the database
        // they refer to is destroyed.
        resetModMain();
        m_db.reset();
    }

    // The release engine: tag three, untag one; each line logged once,
    // after its station line was written.
    void releaseTagsAndUntags()
    {
        // The flag chooses between tagging (true) and untagging (false), and the last argument is
        // the user stored with the release.
        const ReleaseOutcome out = releaseLines(c(), {line("NR260051"), line("NR260052"), line("NR260061")}, true, nullptr, L("1001"));
        QCOMPARE(out.done, 3);
        QVERIFY(out.refused.isEmpty());
        // Three new tags and the one the demo starts with.
        QCOMPARE(tagged(), 4);
        // A log line names the slip and the station number, joined by a slash. Three entries for
        // three lines also rule out a second log of the same line.
        QCOMPARE(logs("Tagged patient for release "),
                 (QStringList{"Tagged patient for release LB2600301/NR260051", "Tagged patient for release LB2600301/NR260052",
                              "Tagged patient for release LB2600302/NR260061"}));
        QCOMPARE(c().scalar(L("SELECT LabReleaseUser FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR260052'")).toString(), L("1001"));

        QCOMPARE(releaseLines(c(), {line("NR260052")}, false, nullptr, L("1001")).done, 1);
        QCOMPARE(tagged(), 3);
        // Untagging also has to take back the release date; clearing the flag alone would leave a
        // line that looks released on a day.
        QCOMPARE(test::countRows(c(), L("STATION..tbNurseCommunicationFile"), L("RequestNum = 'NR260052' AND LabReleaseDate IS NULL")), 1);
        QCOMPARE(logs("Untagged patient for release "), QStringList{"Untagged patient for release LB2600301/NR260052"});
    }

    // Lines that cannot be tagged are refused and not logged; the others
    // of the same action are tagged.
    void untaggableLinesAreRefused_data()
    {
        QTest::addColumn<QString>("station");
        // Each of the three fails for its own reason: the status, the missing result, and a
        // station line that is no longer there.
        QTest::newRow("cancelled") << "NR260060";
        QTest::newRow("no result") << "NR260053";
        QTest::newRow("station line gone") << "NR260051";
    }
    void untaggableLinesAreRefused()
    {
        QFETCH(QString, station);
        // The temporary byte array lives until the end of this statement, which is long enough
        // because line() copies the text into strings before it returns.
        const ReleaseLine target = line(station.toLatin1().constData());
        // Only the station's copy goes. The laboratory line still has its result, so the refusal
        // has to come from the station line not being found.
        if (station == L("NR260051"))
            c().execute(L("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum = ?"), {station});
        // The bad line stands first, so the test would fail if a refusal ended the loop before the
        // good one.
        const ReleaseOutcome out = releaseLines(c(), {target, line("NR260052")}, true, nullptr, L("1001"));
        QCOMPARE(out.done, 1);
        QCOMPARE(out.refused, QStringList{target.refNum + L("/") + station});
        // The demo's own tag and NR260052.
        QCOMPARE(tagged(), 2);
        QCOMPARE(logs("Tagged patient for release ").size(), 1);
        // The rule is also asked directly: a cancelled line with a station number and no tag yet
        // is still not taggable.
        QVERIFY(!taggable(L("R"), station, L("False")));
    }

    // A failing third update undoes the first two: nothing tagged, nothing
    // logged.
    void failingThirdUpdateTagsNothing()
    {
        // The third line's keys name two station lines.
        c().execute(L("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, HospNum, ReferenceNum, forLabRelease) "
                      "VALUES ('NR260061', '26001202', '100233', 'LB2600302', 0)"));
        // The added row gives NR260061 two matching station lines, so its update would touch two
        // rows and is treated as an error. It is last in the list, after two updates that had
        // succeeded.
        QVERIFY_THROWS_EXCEPTION(DbError, releaseLines(c(), {line("NR260051"), line("NR260052"), line("NR260061")}, true, nullptr, L("1001")));
        // Only the demo's tag is left, which shows that all lines of one action share a single
        // transaction.
        QCOMPARE(tagged(), 1);
        QVERIFY(logs("Tagged patient").isEmpty());
    }

    // The deletion: result gone, line back to "X", reason, audit, one
    // credit memo for both reagent rows of the line, one log line.
    void deletionWritesItsRows()
    {
        const QString n = labNumber("NR260052");
        // The padding is trimmed by the look-up; requestNum below is compared with the bare
        // number.
        const WrongResultLine l = lookUpRequest(c(), L("  ") + n + L(" "));
        QVERIFY(l.found);
        QCOMPARE(l.requestNum, n);
        QCOMPARE(l.refNum, L("LB2600301"));
        QCOMPARE(l.exam, L("POTASSIUM"));
        const DeletionOutcome out = deleteWrongResult(c(), l, L("WRONG PATIENT"), L("1002"));
        // The demo counter stands at 700, so the first memo drawn is 701, written with the prefix
        // CR.
        QCOMPARE(out.creditMemo, L("CR701"));
        QCOMPARE(out.stockCards, 2);
        // "X" is the letter for a processed line, one that waits for its result, so a new one can
        // be entered.
        QCOMPARE(c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {n}).toString(), L("X"));
        // The result leaves the working tables and is kept in the table of deleted results,
        // together with the reason and the user.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabResultValues"), L("RequestNum = ?"), {n}), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabLogBook"), L("RequestNum = ?"), {n}), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabDeletedResults"), L("RequestNum = ? AND Remarks = 'WRONG PATIENT' AND DeletedBy = '1002'"), {n}), 1);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabAuditTrail"), L("RequestNum = ? AND Action = 'DeleteWrongResult'"), {n}), 1);
        // Both cards carry the same memo number, which is what ties the returned reagents to one
        // credit.
        QCOMPARE(test::countRows(c(), L("INVENTORY..tbInvStockCard"), L("Value23 = 'CR701' AND Value09 = 'LB2600301'")), 2);
        // Only the first ten characters, the date, are compared; it comes from the pinned clock.
        QCOMPARE(c().scalar(L("SELECT Value07 FROM INVENTORY..tbInvStockCard WHERE Value05 = 'RG-K-ISE'")).toString().left(10), L("2026-12-12"));
        QCOMPARE(c().scalar(L("SELECT CreditMemo FROM INVENTORY..tbinvchargeslip")).toLongLong(), 701);
        QCOMPARE(logs("DELETED RESULT "), QStringList{L("DELETED RESULT LB2600301-") + n});
        // A line without reagents draws no credit memo.
        QCOMPARE(deleteWrongResult(c(), lookUpRequest(c(), labNumber("NR260051")), L("Delete Wrong Result"), L("1002")).creditMemo, QString());
        // Still 701: the deletion just above found no reagents to give back and left the counter
        // alone.
        QCOMPARE(c().scalar(L("SELECT CreditMemo FROM INVENTORY..tbinvchargeslip")).toLongLong(), 701);
        // A deleted result the ward held as released is released no more.
        QCOMPARE(c().scalar(L("SELECT forLabRelease FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR260050'")).toInt(), 1);
        deleteWrongResult(c(), lookUpRequest(c(), labNumber("NR260050")), L("Delete Wrong Result"), L("1002"));
        // Null and 0 both count as not released, so the query folds them into one value.
        QCOMPARE(c().scalar(L("SELECT COALESCE(forLabRelease, 0) FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'NR260050'")).toInt(), 0);
    }

    // A failing stock card undoes the deletion; the drawn number stays used.
    void failedStockCardUndoesTheDeletion()
    {
        // The override fails the stock card step of the deletion. The checks below look at the
        // tables the deletion writes, so a write made before this step has to be rolled back for
        // them to hold.
        ScopedProcedure failing({L("INVENTORY.Drug_AddStockCard"), 33, 33, true, [](Connection&, const ProcArgs&) -> Recordset {
                                     throw DbError(QStringLiteral("stock card refused"));
                                 }});
        const QString n = labNumber("NR260052");
        QVERIFY_THROWS_EXCEPTION(DbError, deleteWrongResult(c(), lookUpRequest(c(), n), L("Delete Wrong Result"), L("1002")));
        // The line keeps its letter W, which goes with the value row that is still there in the
        // next check.
        QCOMPARE(c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {n}).toString(), L("W"));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabResultValues"), L("RequestNum = ?"), {n}), 1);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabDeletedResults")), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabAuditTrail")), 0);
        QVERIFY(logs("DELETED RESULT").isEmpty());
        // The number was drawn outside the work that was undone. The counter went from 700 to 701
        // and stays, so the next deletion with reagents would get 702.
        QCOMPARE(c().scalar(L("SELECT CreditMemo FROM INVENTORY..tbinvchargeslip")).toLongLong(), 701);
    }

    // Refusals write nothing.
    void deletionRefusals_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("remarks");
        QTest::newRow("no result") << "NR260053" << "Delete Wrong Result";
        // A reason of blanks counts as no reason.
        QTest::newRow("reason emptied") << "NR260052" << "   ";
        // An empty station number marks the case in which the test asks for a request number that
        // does not exist.
        QTest::newRow("not found") << "" << "Delete Wrong Result";
    }
    void deletionRefusals()
    {
        QFETCH(QString, station);
        QFETCH(QString, remarks);
        const WrongResultLine l = lookUpRequest(c(), station.isEmpty() ? L("99999999") : labNumber(station.toLatin1().constData()));
        // The line without a result is found all the same, so the look-up succeeds and it is the
        // deletion that refuses it.
        QCOMPARE(l.found, !station.isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, deleteWrongResult(c(), l, remarks, L("1002")));
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabDeletedResults")), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabAuditTrail")), 0);
        // Still the demo's 700: a refusal has to come before the memo number is drawn, since a
        // drawn number is not given back.
        QCOMPARE(c().scalar(L("SELECT CreditMemo FROM INVENTORY..tbinvchargeslip")).toLongLong(), 700);
        // Text that is not wholly digits is reported as not found; it neither raises an error nor
        // is read as 12.
        QVERIFY(!lookUpRequest(c(), L("12ab")).found);
    }

    // The letter is trimmed and its case ignored, so "R " and "x" are recognised. An empty status
    // has a word of its own, Unpaid, and an unknown letter is shown as it is so that it stays
    // visible.
    void statusNames_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("shown");
        QTest::newRow("paid") << "1" << "Paid";
        QTest::newRow("processed, lower case") << "x" << "Processed";
        QTest::newRow("with result") << "W" << "With Result";
        QTest::newRow("verified") << "V" << "Verified";
        QTest::newRow("cancelled, padded") << "R " << "Cancelled";
        QTest::newRow("credit memo") << "C" << "Credit Memo";
        QTest::newRow("reader's fee") << "P" << "Reader's Fee";
        QTest::newRow("unpaid") << "" << "Unpaid";
        QTest::newRow("unknown letter") << "Z" << "Z";
    }
    void statusNames()
    {
        QFETCH(QString, letter);
        QFETCH(QString, shown);
        QCOMPARE(requestStatusName(letter), shown);
    }

    // The grid shows each line's status as a word while its colours and
    // commands still follow the letter.
    void requestStatusShowsWords()
    {
        // Changed before the window is created, because the constructor already fills the list.
        c().execute(L("UPDATE LABORATORY..tbLabMaster SET RequestStatus = '1' WHERE NurseRequestNum = 'NR260053'"));
        frmRequestStatus w;
        // Without rows the loop below would pass without checking anything.
        QVERIFY(w.grdRequest->rowCount() > 2);
        for (int r = 0; r < w.grdRequest->rowCount(); ++r) {
            const QString shown = w.grdRequest->item(r, status::kStatus)->text();
            // A stored status is a single letter, so a longer text shows that the word is
            // displayed.
            QVERIFY2(shown.size() > 1, qPrintable(shown));
        }
        const int paid = row(w, "NR260053");
        QCOMPARE(w.grdRequest->item(paid, status::kStatus)->text(), L("Paid"));
        // The expected word is derived from the letter in the database, so this holds whichever
        // status the demo gives the line.
        QCOMPARE(w.grdRequest->item(row(w, "NR260050"), status::kStatus)->text(), requestStatusName(
            c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE NurseRequestNum = 'NR260050'")).toString()));
        // The colour is still chosen by the letter; a comparison with the displayed word would
        // have lost it.
        QCOMPARE(w.grdRequest->item(row(w, "NR260050"), 0)->background().color(), QColor(0x00, 0xC0, 0x00));
        // NR260060 belongs to yesterday's list. The grid is filled anew, so its row is looked up
        // after this call.
        w.cmdYesterday_Click();
        const int cancelled = row(w, "NR260060");
        QCOMPARE(w.grdRequest->item(cancelled, status::kStatus)->text(), L("Cancelled"));
        // Making the row current is enough to disable Print; no click is simulated.
        w.grdRequest->setCurrentCell(cancelled, 1);
        QVERIFY(!w.cmdPrint->isEnabled());
        w.close();
    }

    // The list: today's and yesterday's lines, by section and name, with
    // the status colours and the release mark.
    void requestStatusLists()
    {
        frmRequestStatus w;
        // The expected count is taken from the table, from midnight of the pinned day on, so it
        // follows the demo data when lines are added.
        QCOMPARE(w.grdRequest->rowCount(), test::countRows(c(), L("LABORATORY..tbLabMaster"), L("TransDate >= ?"), {QDateTime(kNow.date(), QTime(0, 0))}));
        QCOMPARE(w.cmbSection->itemText(0), L("All Sections"));
        const int fbs = row(w, "NR260050");
        QVERIFY(fbs >= 0);
        QCOMPARE(w.grdRequest->item(fbs, status::kTagged)->text(), L("True"));
        // A tagged line is marked twice, by the text "True" in its own column and by this light
        // green on the hospital number. The colour of column 0 is separate.
        QCOMPARE(w.grdRequest->item(fbs, status::kHospNum)->background().color(), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(w.grdRequest->item(fbs, 0)->background().color(), QColor(0x00, 0xC0, 0x00));
        // Blue is the line without a result; the green above and the red of the cancelled line
        // below are the other two colours checked.
        QCOMPARE(w.grdRequest->item(row(w, "NR260053"), 0)->background().color(), QColor(0x00, 0x00, 0xFF));

        w.cmdYesterday_Click();
        QCOMPARE(w.grdRequest->item(row(w, "NR260060"), 0)->background().color(), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(w.grdRequest->item(row(w, "NR260061"), status::kPatientName)->text(), L("REYES, PEDRO GARCIA"));
        // Kept before the filters narrow the list, for the comparison with the name search further
        // down.
        const int yesterday = w.grdRequest->rowCount();
        // The section is found by its number and full stop, so its name may change without
        // breaking the test.
        w.cmbSection->setCurrentIndex(w.cmbSection->findText(L("4."), Qt::MatchStartsWith));
        w.cmdSearch_Click();
        QCOMPARE(w.grdRequest->rowCount(), 1);
        // Back to all sections, or the name search would be limited to section 4.
        w.cmbSection->setCurrentIndex(0);
        w.txtSearch->setText(L("REY"));
        w.cmdSearch_Click();
        QCOMPARE(w.grdRequest->rowCount(), 3);
        QVERIFY(yesterday >= 3);
        // Typed key by key so that the box's own handling of input runs: the apostrophe arrives as
        // a backquote, giving "REY`S".
        QTest::keyClicks(w.txtSearch, L("'S"));
        QCOMPARE(w.txtSearch->text(), L("REY`S"));
        w.cmdSearch_Click();
        QCOMPARE(w.grdRequest->rowCount(), 0);
        // An empty result also disables the grid and hides the release box, so no command is left
        // to act on a row that does not exist.
        QVERIFY(!w.grdRequest->isEnabled());
        QVERIFY(w.TATcheck->isHidden());
        QVERIFY(w.Label1_22->isHidden());

        // From here on messages are recorded instead of shown; a real box would wait for an answer
        // and hold up the test.
        ui::ScopedScriptedPrompts prompts;
        // Start 12/12 and end 12/11, one day the wrong way round.
        w.dtStartDate->setDate(kNow.date());
        w.DTEndDate->setDate(kNow.date().addDays(-1));
        w.cmdSearch_Click();
        QCOMPARE(prompts->lastText(), L("The start date is after the end date."));
    }

    // The argument is the part before the full stop, so "3. Clinical Microscopy" gives "3". "All
    // Sections" has none and passes whole, blanks become empty, and with nothing selected the text
    // is ignored.
    void sectionArgument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("argument");
        QTest::newRow("all sections") << "All Sections" << true << "All Sections";
        QTest::newRow("one section") << "3. Clinical Microscopy" << true << "3";
        QTest::newRow("empty") << "  " << true << "";
        QTest::newRow("none selected") << "3. Clinical Microscopy" << false << "";
    }
    void sectionArgument()
    {
        QFETCH(QString, text);
        QFETCH(bool, selected);
        QFETCH(QString, argument);
        // The qualification is needed: inside the class the plain name means this test method,
        // which hides the function under test.
        QCOMPARE(results::sectionArgument(text, selected), argument);
    }

    // With the med-tech filter the box lists the technologist's section alone.
    void medTechFilter()
    {
        // The user's existing entries go first, so that section 4 is the only one left to him.
        c().execute(L("DELETE FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = '1002'"));
        c().execute(L("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, SectionID) VALUES ('1002', '4')"));
        // Set before the window is created, since the box is checked as the constructor left it.
        modMain().MedTechFilter = true;
        frmRequestStatus w;
        QCOMPARE(w.cmbSection->count(), 1);
        QVERIFY(w.cmbSection->itemText(0).startsWith(L("4. ")));
        QCOMPARE(w.grdRequest->rowCount(), 0);  // nothing of section 4 today
    }

    // The demo accounts with the med-tech filter on (the default): the
    // supervisor reaches every section, the technologist of section 3 only
    // Clinical Microscopy.
    void demoAccountsSections_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QStringList>("sections");  // empty: "All Sections" and every section
        // An empty list cannot be a real expectation here, so it serves as the mark for "all",
        // which the test expands from the section table.
        QTest::newRow("supervisor 1001") << "1001" << QStringList();
        QTest::newRow("technologist 1002") << "1002" << QStringList{L("3. Clinical Microscopy")};
    }
    void demoAccountsSections()
    {
        QFETCH(QString, employee);
        QFETCH(QStringList, sections);
        if (sections.isEmpty()) {
            sections << L("All Sections");
            // Read in id order because the box is compared entry by entry. Only the start of each
            // entry, such as "3. ", is built, so the names are not compared.
            for (const Row r : c().query(L("SELECT LabSectionID FROM BUILD_FILE..tbCoLabSection ORDER BY LabSectionID")))
                sections << r.text(L("LabSectionID")).trimmed() + L(". ");
            // "All Sections" and at least seven more; a nearly empty section table would otherwise
            // make the test pass with little checked.
            QVERIFY(sections.size() >= 8);
        }
        // The fake is shared with modMain, so changing the code here changes the user the window
        // sees.
        m_user->code = employee;
        modMain().MedTechFilter = true;
        frmRequestStatus w;
        QStringList shown;
        for (int i = 0; i < w.cmbSection->count(); ++i)
            shown << w.cmbSection->itemText(i);
        QCOMPARE(shown.size(), sections.size());
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(shown.at(i).startsWith(sections.at(i)), qPrintable(shown.join(L(", "))));
    }

    // "Select/Unselect All" shows for 1 to 39 lines and ticks only lines
    // that can be tagged; its unticking of the box runs nothing.
    void selectAll_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("shown");
        // The two rows sit on either side of the limit: 39 is the last count with the button, 40
        // the first without.
        QTest::newRow("39 lines") << 39 << true;
        QTest::newRow("40 lines") << 40 << false;
    }
    void selectAll()
    {
        QFETCH(int, lines);
        QFETCH(bool, shown);
        const int today = test::countRows(c(), L("LABORATORY..tbLabMaster"), L("TransDate >= ?"), {QDateTime(kNow.date(), QTime(0, 0))});
        // Only the difference is added. If the demo had 4 lines today, 35 more would make 39.
        const int added = lines - today;
        addResultedLines(added);
        frmRequestStatus w;
        QCOMPARE(w.grdRequest->rowCount(), lines);
        // isHidden asks whether this widget itself was hidden. The window is never shown here, so
        // isVisible would be false in both cases.
        QCOMPARE(!w.cmdSelectAll->isHidden(), shown);
        w.TATcheck->setChecked(true);
        // The handler is called directly, so the ticking is also checked at 40 lines, where the
        // button is hidden.
        w.cmdSelectAll_Click();
        QVERIFY(!w.TATcheck->isChecked());
        // The box was unticked by the code. No request for clearance means that this did not run
        // the release as a user's click would.
        QVERIFY(m_supervisor->asked.isEmpty());
        int ticked = 0;
        for (int r = 0; r < w.grdRequest->rowCount(); ++r)
            ticked += w.grdRequest->item(r, 0)->text() == L(" /");
        // The added lines and the demo's NR260051 and NR260052.
        QCOMPARE(ticked, added + 2);  // not the tagged nor the unresulted line
        // With ticks present the same command clears them all.
        w.cmdSelectAll_Click();
        for (int r = 0; r < w.grdRequest->rowCount(); ++r)
            QVERIFY(w.grdRequest->item(r, 0)->text().isEmpty());
    }

    // Ticking lines and checking the box tags them after the clearance; a
    // refused clearance writes nothing; clicking a tagged line and
    // unchecking untags it alone.
    void releaseFromTheWindow()
    {
        ui::ScopedScriptedPrompts prompts;
        frmRequestStatus w;
        w.grdRequest_Click(row(w, "NR260051"));
        w.grdRequest_Click(row(w, "NR260052"));
        w.grdRequest_Click(row(w, "NR260053"));  // no result: no tick
        QCOMPARE(w.grdRequest->item(row(w, "NR260053"), 0)->text(), QString());
        QVERIFY(w.TATcheck->isEnabled());
        m_supervisor->grant = false;
        // setChecked changes the box without sending a click, so the handler is called by hand
        // after it, here and in the later steps.
        w.TATcheck->setChecked(true);
        w.TATcheck_Click();
        QCOMPARE(prompts->lastText(), L("You don't have rights to tag or untag patient results."));
        // The clearance comes before the first write; only the demo's tag is there and nothing was
        // logged.
        QCOMPARE(tagged(), 1);
        QVERIFY(logs("Tagged").isEmpty());

        m_supervisor->grant = true;
        // No line is clicked again in between, so the two ticks must have survived the refusal.
        w.TATcheck_Click();
        // The fake keeps each request as one text joined by bars. These values decide which right
        // is asked for, so the window must pass exactly them.
        QCOMPARE(m_supervisor->asked.last(), L("3|14|Releasing of Result"));
        QCOMPARE(prompts->lastText(), L("Selected patients have been tagged for release."));
        // One tag from the demo and the two ticked lines; NR260053 was clicked but never ticked.
        QCOMPARE(tagged(), 3);
        QVERIFY(w.TATcheck->isHidden());

        // Clicking a tagged line checks the box to show its state, so that unchecking it means
        // untag.
        w.grdRequest_Click(row(w, "NR260050"));
        QVERIFY(w.TATcheck->isChecked());
        w.TATcheck->setChecked(false);
        w.TATcheck_Click();
        QCOMPARE(prompts->lastText(), L("Patient 100233 result has been untagged."));
        // Three tags less this one: the lines tagged a moment ago are not touched.
        QCOMPARE(tagged(), 2);
        // The window logs an untag with its own wording, different from the "Untagged patient for
        // release" of the direct call.
        QCOMPARE(logs("Automatically untagged patient "), QStringList{"Automatically untagged patient LB2600301/NR260050"});
    }

    // The header shows the admission's room; Print is ready for the row
    // however it became the current one (here by the arrow keys).
    void headerRoomAndPrintByKeyboard()
    {
        ui::ScopedScriptedPrompts prompts;
        frmRequestStatus w;
        const int r = row(w, "NR260051");
        QVERIFY(r >= 0);
        const QString idNum = w.grdRequest->item(r, status::kIdNum)->text();
        const QString room = c().scalar(L("SELECT RoomID FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"), {idNum}).toString();
        // An empty room would make the comparison below pass for a label that was never filled.
        QVERIFY(!room.isEmpty());
        w.grdRequest_Click(r);
        QCOMPARE(w.lblRoom->text(), room);
        QVERIFY(w.lblRoom->text() != w.grdRequest->item(r, status::kSection)->text());
        // Key events go to the focused widget of the active window, so the window has to be shown
        // and active before the arrow key is sent.
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grdRequest->setFocus();
        // Starts on a neighbour so that one key press reaches the row: for row 3 it begins at 2
        // and presses Down, for row 0 it begins at 1 and presses Up.
        w.grdRequest->setCurrentCell(r == 0 ? 1 : r - 1, 1);
        // Disabled by hand after the neighbour was made current, so only the move by key can have
        // enabled it again.
        w.cmdPrint->setEnabled(false);
        QTest::keyClick(w.grdRequest, r == 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(w.grdRequest->currentRow(), r);
        QVERIFY(w.cmdPrint->isEnabled());
        w.close();
    }

    // A cancelled line refuses the reprint; an "OR" number is searched as
    // a receipt.
    void printRules()
    {
        ui::ScopedScriptedPrompts prompts;
        frmRequestStatus w;
        w.cmdYesterday_Click();
        w.grdRequest->setCurrentCell(row(w, "NR260060"), 1);
        w.grdRequest_MouseDown(w.grdRequest->currentRow(), false);
        QVERIFY(!w.cmdPrint->isEnabled());
        // Called although the button is disabled, because the handler has to refuse by itself as
        // well.
        w.cmdPrint_Click();
        QCOMPARE(prompts->lastText(), L("Cannot print cancelled transaction!"));
        // The charge slip is a second way to print and checks the status for itself, with its own
        // wording.
        w.PrintChargeSlip();
        QCOMPARE(prompts->lastText(), L("Can't print cancelled transaction!"));
    }

    // The deletion window: a look-up enables Delete, a changed number
    // disables it, No sends nothing, Yes deletes and closes.
    void deletionWindow()
    {
        ui::ScopedScriptedPrompts prompts;
        frmRequestNumEntry w;
        const QString n = labNumber("NR260051");
        // Letters go the same way as an unknown number: the message repeats what was typed and
        // Delete stays off.
        w.txtRequestNum->setText(L("abc"));
        w.LoadRequest();
        QVERIFY(!w.cmdDelete->isEnabled());
        QCOMPARE(prompts->lastText(), L("Request number abc was not found."));
        w.txtRequestNum->setText(L(" ") + n);
        w.LoadRequest();
        QVERIFY(w.cmdDelete->isEnabled());
        QCOMPARE(w.txtExam->text(), L("CREATININE"));
        // The reason is filled in by the look-up, so a deletion can be confirmed without typing
        // one.
        QCOMPARE(w.txtRemarks->text(), L("Delete Wrong Result"));
        // Typing makes the loaded line out of date. Were Delete still enabled, it would act on a
        // request other than the number shown.
        QTest::keyClicks(w.txtRequestNum, L("9"));
        QVERIFY(!w.cmdDelete->isEnabled());
        QVERIFY(w.txtExam->text().isEmpty());
        // Taking the digit back restores the number but not the loaded line, so it has to be
        // looked up again.
        QTest::keyClick(w.txtRequestNum, Qt::Key_Backspace);
        w.LoadRequest();
        // The answer is set before the click, because the confirmation is asked for inside the
        // handler.
        prompts->answer(ui::Answer::No);
        w.cmdDelete_Click();
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabDeletedResults")), 0);
        w.txtRemarks->clear();
        prompts->answer(ui::Answer::Yes);
        // Even with Yes prepared, an empty reason stops the deletion with a message.
        w.cmdDelete_Click();
        QCOMPARE(prompts->lastText(), L("Please enter the reason for deleting the result."));
        w.txtRemarks->setText(L("Delete Wrong Result"));
        prompts->answer(ui::Answer::Yes);
        w.cmdDelete_Click();
        QCOMPARE(prompts->lastText(), L("Request already updated. You can now enter new result."));
        QCOMPARE(c().scalar(L("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {n}).toString(), L("X"));
    }

    // "View Reports" cancelled in the date dialog opens no report.
    void viewReportsCancelled()
    {
        int modals = 0;
        // Takes the place of running each modal window, so none of them waits for a user. It
        // captures by reference, and the counter is declared before it and so outlives it.
        ui::ScopedModalHandler h([&](QWidget* d) {
            ++modals;
            if (auto* dates = qobject_cast<frmDateEntry*>(d))
                dates->cmdDate_1->click();
            // The value handed back as the result of the dialog, the same as when a user closes it
            // without accepting.
            return int(QDialog::Rejected);
        });
        frmRequestNumEntry w;
        w.cmdViewReports_Click();
        // The cancel reaches the caller as this word in place of a start date, so code that reads
        // the date has to test for it first.
        QCOMPARE(modMain().ReportStartDate, L("CANCEL"));
        // One window was the date dialog; a report opened in spite of the cancel would have been
        // the second.
        QCOMPARE(modals, 1);
        QVERIFY(logs("OPENED REPORT").isEmpty());
    }

    // The print-out: today's finished results by section and a deleted one
    // with its reason.
    void finishedResultsGolden()
    {
        // The deletion runs before the print-out so that it appears there with its reason, which
        // is part of the golden text.
        deleteWrongResult(c(), lookUpRequest(c(), labNumber("NR260052")), L("RESULT ENTERED ON THE WRONG PATIENT"), L("1002"));
        // The values go by position: start and end of the period, then the hospital's name and
        // address.
        const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("FinishedResults.RPT"), QStringLiteral("Laboratory"),
                                              {QStringLiteral("12/11/2026"), QStringLiteral("12/12/2026"), QStringLiteral("SAINT LUKE GENERAL HOSPITAL"),
                                               QStringLiteral("MAHARLIKA HIGHWAY, CABANATUAN CITY")});
        test::compareGolden(kGolden, QStringLiteral("FinishedResults.txt"), reporting::toText(*out));
    }
};

// The moc output is included below because the class with its slots is declared in this source.
LAB_TEST_MAIN(TestRelease)
#include "tst_release.moc"
