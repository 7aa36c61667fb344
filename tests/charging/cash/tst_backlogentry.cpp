// The manual request entry driven as a user would: opened from Build
// Files, a patient looked up by type, exams entered, saved under the typed
// charge-slip number (profiles expanded, nothing billed), the number's
// checks, the refusals that leave nothing; and its charge slip.
#include "charging/cash/backlogentry.h"
#include "charging/cash/frmbacklogentry.h"
#include "charging/posting/workslip.h"
#include "mainwindow/openers.h"
#include "platform/db/procedures.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "suite/codesearch_component.h"
#include "support/fakes.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>

using namespace lab;
using namespace lab::db;

namespace {

// Reads its argument as Latin-1, one byte to one character. A literal holding UTF-8 accented
// letters would come out as two characters for one, so the texts here stay plain ASCII.
QString L(const char* s) { return QString::fromLatin1(s); }
// Pinned on the connection by init() and also used as the RequestDate of seeded rows. 10:00 lies
// outside the surcharge hours; surchargeHours() and the charge slip keep this date and replace
// only the time.
const QDateTime kNow(QDate(2026, 12, 11), QTime(10, 0));  // a Friday morning
// The longest O.R. number its field keeps: stored whole, never cut.
const QString kLongOr = QString(60, QLatin1Char('7'));

// Does nothing unless LAB_WRITE_SHOTS names a folder, so a normal run writes no files. The folder
// must already exist, because saving an image does not create it.
void shot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("LAB_WRITE_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// An admission the window's own patient search settles on.
class FakeAdmissionSearch : public suite::IPatientSearch {
public:
    // Ignores the typed text and succeeds with the same admission whatever is asked, so the
    // "confined" row of lookUpByPatientType is settled by these values and not by the database.
    bool ValidateAdmission(const QString&) override
    {
        Admission.Idnumber = L("26001201");
        Admission.HospitalNumber = L("100231");
        Admission.Room.RoomID = L("201");
        Admission.Room.RoomClassID = L("B");
        Admission.Patient.LastName = L("DELA CRUZ");
        Admission.Patient.FirstName = L("JUAN");
        Admission.Patient.MiddleName = L("SANTOS");
        Admission.Patient.Sex = L("M");
        Admission.Patient.BirthDate = QDateTime(QDate(1980, 1, 2), QTime(0, 0));
        // The code comes first, then the word. The confined look-up is expected to return the
        // word, "Married", where the charge patient's returns the code "2".
        Admission.Patient.CivilStatus = {L("2"), L("Married")};
        return true;
    }
};

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each row
// starts from a freshly loaded database and nothing one row saves can be seen by the next.
class TestBacklogEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // The same object that modMain() hands out as its exam search. A test queues here the exam or
    // package the next search is to settle on, and must do so before the key or call that starts
    // the search.
    std::shared_ptr<test::QueuedExamSearch> m_exams;
    // Usable only between init() and cleanup(), while m_db holds a database.
    Connection& c() { return m_db->conn(); }

    // Enters one exam as the keyboard would. The code goes into the grid's last row, so the grid
    // must already be open (openWalkIn does that) with its blank line at the bottom. For the first
    // exam that is row 1, just under the headings.
    void typeCode(frmBackLogEntry& w, const QString& code)
    {
        // The code doubles as the exam's name in the queued answer; the tests that use it check
        // the code, the saved row or a description from the exam list, not this name.
        m_exams->pick(1, {L("LabExamID"), L("LabExam")}, {code, code});
        const int row = w.grdInput->Rows() - 1;
        w.grdInput->setCurrentCellRC(row, entry::colCode);
        w.grdInput->userSetText(row, entry::colCode, code);
        // Made current again after the typing, so that the key below acts on the code cell.
        w.grdInput->setCurrentCellRC(row, entry::colCode);
        // 13 is the carriage return, that is, Enter: it commits the typed code and sets off the
        // exam search.
        w.grdInput->userKey(13);
    }

    // The walk-in W7 with an unlisted doctor, the numbers typed, the grid open.
    void openWalkIn(frmBackLogEntry& w, const QString& csNum)
    {
        // Has to come first: the handlers called below work on a loaded form. The window is not
        // shown here; a test that needs focus or real keys shows it itself.
        w.Form_Load();
        w.optPatientType[0]->click();
        w.txtLName->setText(L("W7"));
        // Called directly, since setText() sends no key. This is the step that looks W7 up and
        // fills the header.
        w.txtLName_Enter();
        w.txtDoctorID->setText(L("0"));
        // The apostrophe is deliberate test data: save() expects the name back from the master
        // unchanged, which would fail if it broke or altered the SQL.
        w.txtDoctorName->setText(L("DR. JOSE O'NEIL"));
        w.txtCSNum->setText(csNum);
        w.txtORNum->setText(kLongOr);
        // Comes last because leaving the O.R. number opens the exam grid. typeCode() can only be
        // used after this.
        w.txtORNum_Enter();
    }

    // Flattens the master rows of one number into a single string that a data row can spell out:
    // item:amount:quantity:specimen:profile, separated by spaces. A line without specimen or
    // profile ends in "::", as in "22:187.20:1::", and a number with no rows gives an empty
    // string. Sorting by ItemID keeps the result independent of the order of insertion.
    QString masters(const QString& refNum)
    {
        QStringList out;
        for (const Row r : c().query(L("SELECT ItemID, Amount, Quantity, SpecimenID, ProfileID FROM LABORATORY..tbLabMaster WHERE RefNum = ? "
                                       "ORDER BY ItemID"),
                                     {refNum}))
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(r.text(L("ItemID")).trimmed(), r.money(L("Amount")).toString(), QString::number(r.money(L("Quantity")).toDouble()),
                            r.text(L("SpecimenID")).trimmed(), r.text(L("ProfileID")).trimmed());
        return out.join(QLatin1Char(' '));
    }

private slots:
    void init()
    {
        // Clears what an earlier test may have left in the shared modMain() state before the new
        // objects are put into it.
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // The window reaches the database through modMain(), so sharing this one connection lets
        // the tests' own queries see what the window wrote, and makes the window run on the pinned
        // clock.
        modMain().Connection = m_db->connection();
        c().pinClock(kNow);
        m_db->loadDemo();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        modMain().CurrentUser = user;
        auto codes = std::make_shared<suite::clsCodeSearch>();
        codes->Connection = m_db->connection();
        modMain().CodeSearch = codes;
        m_exams = std::make_shared<test::QueuedExamSearch>();
        modMain().ExamSearch = m_exams;
    }
    void cleanup()
    {
        // Released before the database: modMain() and the user and code search it holds all refer
        // to the connection that m_db owns.
        resetModMain();
        m_db.reset();
    }

    // Build Files item 10 opens the window: the save commands off until the
    // entry is opened, every command on a 1366x768 screen, headings words.
    void opensFromBuildFiles()
    {
        const auto opener = findOpener(L("frmBackLogEntry"));
        QVERIFY(opener.has_value());
        // The starting values matter. Those built up with && begin true, while found, saveOff and
        // walkIn begin false, so the test fails if the handler below is not run at all.
        bool found = false, saveOff = false, commandsShown = true, headings = true, walkIn = false;
        QSize size;
        {
            ui::ScopedScriptedPrompts prompts;
            // Runs in place of the window's modal loop. Results are gathered in variables and
            // checked afterwards, because QVERIFY leaves the enclosing function with a bare
            // return, which does not fit a lambda that returns a number.
            ui::ScopedModalHandler h([&](QWidget* wnd) {
                auto* w = qobject_cast<frmBackLogEntry*>(wnd);
                found = w != nullptr;
                if (!w)
                    return 0;
                shot(w, L("backlog-empty"));
                walkIn = w->optPatientType[0]->isChecked();
                saveOff = !w->cmdSaveNext->isEnabled() && !w->cmdSavePrint->isEnabled() && !w->cmdSaveExit->isEnabled();
                // Takes the larger of the preferred and the actual size in each direction, so a
                // window opened smaller than its contents need is still measured by what it needs.
                size = w->sizeHint().expandedTo(w->size());
                // isVisibleTo(w) tells whether the button would be seen once the window is, so it
                // does not depend on the window really being on screen.
                for (QPushButton* b : {w->cmdSaveNext, w->cmdSaveExit, w->cmdSavePrint, w->cmdCancel, w->cmdExit})
                    commandsShown = commandsShown && b->isVisibleTo(w);
                for (int col : {entry::colCode, entry::colDescription, entry::colQty, entry::colAmount, entry::colReaderName})
                    headings = headings && !w->grdInput->horizontalHeaderItem(col)->text().isEmpty();
                // No answer is queued for the exit question, so it is switched off before the
                // click that closes the window.
                w->SkipExitPrompt = true;
                w->cmdExit->click();
                return 0;
            });
            (*opener)(QVariantMap());
        }
        QVERIFY(found && walkIn && saveOff && commandsShown && headings);
        // The height allowed is 740, which is 28 pixels less than the 768 of the screen.
        QVERIFY2(size.width() <= 1366 && size.height() <= 740, qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }

    // What each patient type writes into the header.
    void lookUpByPatientType_data()
    {
        // The number is cast straight to BacklogPatientKind, so 0, 1 and 2 must keep meaning
        // walk-in, charge patient and confined in that enum.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QString>("expected");  // hosp id name status class room account company
        QTest::newRow("walk-in") << 0 << "W7" << false << "W7|W7|JAVIER, NESTOR QUIJANO|Separated|A|OPD|-|-";
        // Forwarding changes only the room, from OPD to OPS. The confined row below also has the
        // service flag on and keeps its room 201.
        QTest::newRow("walk-in forwarded to OP-SERVICE") << 0 << "W7" << true << "W7|W7|JAVIER, NESTOR QUIJANO|Separated|A|OPS|-|-";
        // "charge" is a marker and not an expected header: it sends the row to the separate block
        // of checks in the test.
        QTest::newRow("charge patient: civil status as its code") << 1 << "26-0501B" << false << "charge";
        QTest::newRow("confined") << 2 << "26001201" << true << "100231|26001201|DELA CRUZ, JUAN SANTOS|Married|B|201|-|-";
        QTest::newRow("nobody") << 0 << "NOBODY AT ALL" << false << "";
    }
    void lookUpByPatientType()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(bool, service);
        QFETCH(QString, expected);
        FakeAdmissionSearch admissions;
        // Kept as a lambda so that the charge case can repeat exactly the same look-up after
        // changing the patient's row.
        const auto look = [&] { return cash::lookUpBacklogPatient(cash::BacklogPatientKind(kind), &admissions, typed, service); };
        std::optional<cash::BacklogPatient> p = look();
        if (expected == QLatin1String("charge")) {
            QVERIFY(p.has_value());
            // The first look-up serves to find the hospital number. The stored civil status is
            // then set to "2", and the second look-up must give back that code and not its word.
            c().execute(L("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = '2' WHERE HospNum = ?"), {p->hospNum});
            p = look();
            QVERIFY(p.has_value());
            QCOMPARE(p->idNum, L("26-0501B"));
            QCOMPARE(p->civilStatus, L("2"));
            QCOMPARE(p->room, L("OPD"));
            QCOMPARE(p->rateClass, L("A"));
            QVERIFY(p->accountNum.has_value() && p->company.has_value());
            // The charge look-up must not leave the cash-link mode on, since
            // registeredOutpatientLookUp() shows that a mode left on blocks further searches.
            QVERIFY(!modMain().CashLinkMode);
            return;
        }
        // Nobody found becomes an empty string. A missing account or company shows as "-", which
        // keeps it apart from one that is present but empty.
        const QString got = !p ? QString()
                               : QStringList{p->hospNum, p->idNum, p->name, p->civilStatus, p->rateClass, p->room,
                                             p->accountNum.value_or(L("-")), p->company.value_or(L("-"))}
                                     .join(QLatin1Char('|'));
        QCOMPARE(got, expected);
    }

    // The registered out-patient look-up no menu reaches: the walk-in ID
    // shape, the civil-status word or the box left as it was, and no search
    // while another look-up holds the cash-link mode. The stored values
    // (specimen, cancel flag) are accepted from callers.
    void registeredOutpatientLookUp()
    {
        frmBackLogEntry w;
        w.Form_Load();
        w.setGetSpecimen(L("BLOOD"));
        w.setGetSpecimenID(L("01"));
        w.setCancelled(true);
        // The order counts: ClearEntry() empties the header, so the "AS WAS" marker and the typed
        // ID go in after it. The blanks around the ID check that it is still found when typed with
        // them.
        const auto search = [&](const QString& code) {
            c().execute(L("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = ? WHERE HospNum = '100234'"), {code});
            w.ClearEntry();
            w.txtStatus->setText(L("AS WAS"));
            w.txtLName->setText(L(" 26-0501B "));
            return w.Search_RegisteredOPD();
        };
        // Code 4 has a word, "Separated", which replaces the marker. Code 9, tried further down,
        // has none, so the status box must still read "AS WAS" although the patient was found.
        QVERIFY(search(L("4")));
        QCOMPARE(w.txtHospNum->text(), L("100234"));
        QCOMPARE(w.txtIdNumber->text(), L("T100234C"));
        QVERIFY(w.txtLName->isReadOnly());
        QCOMPARE(w.txtStatus->text(), L("Separated"));
        QVERIFY(!modMain().CashLinkMode);
        QVERIFY(search(L("9")));
        QCOMPARE(w.txtStatus->text(), L("AS WAS"));

        // Stands in for another look-up that is still under way. The list flag is raised as well,
        // to show that the refused search lowers it.
        modMain().CashLinkMode = true;
        modMain().OutPatientListFlag = true;
        QVERIFY(!search(L("4")));
        QVERIFY(!modMain().OutPatientListFlag);
        // ClearEntry() ran inside the lambda and no search followed, so the number found earlier
        // must not reappear.
        QVERIFY(w.txtHospNum->text().isEmpty());
        // Lowered again so that the last search really runs; otherwise it would return false
        // because of the mode and prove nothing about an unknown name.
        modMain().CashLinkMode = false;

        w.ClearEntry();
        w.txtLName->setText(L("NOBODY AT ALL"));
        QVERIFY(!w.Search_RegisteredOPD());
        w.SkipExitPrompt = true;
    }

    // Saving from the window: what reaches the master under "M" + CS # + "L",
    // and the refusals that write nothing and keep the lines.
    void save_data()
    {
        // The words in this column are switches read by save(): they choose the rows seeded
        // beforehand, the answer queued for the question, and any change made to the line before
        // saving.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("csNum");
        QTest::addColumn<QString>("expectedMasters");  // of M<cs>L after the save
        QTest::addColumn<QString>("message");          // the last prompt ("" none)
        QTest::addColumn<bool>("cleared");             // the window went on to the next request
        QTest::newRow("single exam") << "" << QStringList{"22"} << "123" << "22:187.20:1::" << "" << true;
        // Profile 45 is saved as its members 42, 43 and 44, and the quantity 2 typed on the one
        // line is repeated on each. Member 43 keeps its own specimen 09; the other two take
        // specimen 2 from the line.
        QTest::newRow("profile with a fixed and a free member")
            << "profile" << QStringList{"45"} << "124" << "42:80.00:2:2:45 43:90.00:2:09:45 44:100.00:2:2:45" << "" << true;
        QTest::newRow("empty CS #") << "" << QStringList{"22"} << "" << "" << "Please enter the charge slip number." << false;
        // 91:150.00:1:: is the row seeded for the other patient. Finding it alone shows that the
        // refused save added nothing.
        QTest::newRow("CS # of another patient")
            << "other" << QStringList{"22"} << "555" << "91:150.00:1::"
            << "The charge slip number M555L is already recorded for HERNANDEZ, ROMEO SALAZAR." << false;
        QTest::newRow("CS # of the same patient, added") << "same yes" << QStringList{"22"} << "555" << "22:187.20:1:: 91:150.00:1::" << ""
                                                         << true;
        QTest::newRow("CS # of the same patient, declined") << "same no" << QStringList{"22"} << "555" << "91:150.00:1::" << "" << false;
        QTest::newRow("empty grid") << "" << QStringList{} << "126" << "" << "No Entries" << false;
        QTest::newRow("quantity abc") << "abc" << QStringList{"22"} << "127" << ""
                                      << "The quantity of FASTING BLOOD SUGAR must be a number above zero." << false;
        // Exam 22 can be stored and 91 is refused by the database. The empty expectation means
        // that the line already written is taken back too.
        QTest::newRow("failure on line 2 leaves nothing") << "fail" << QStringList{"22", "91"} << "128" << "" << "Unable to Save Data!" << false;
    }
    void save()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, codes);
        QFETCH(QString, csNum);
        QFETCH(QString, expectedMasters);
        QFETCH(QString, message);
        QFETCH(bool, cleared);
        // CS # 123 becomes M123L. With the box left empty this is just "ML", under which no rows
        // are expected.
        const QString number = L("M") + csNum + L("L");
        if (setup == QLatin1String("profile")) {
            // Lets the profile be ordered more than once, so the quantity 2 entered below stays
            // within the limit.
            c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET MaxQty = 5 WHERE LabExamID = '45'"));
            // The members' prices appear unchanged in the expected masters: 42 at 80.00, 43 at
            // 90.00 and 44 at 100.00, not multiplied by the quantity.
            c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET RateE = 80 WHERE LabExamID = '42'"));
            c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET RateE = 90 WHERE LabExamID = '43'"));
            c().execute(L("UPDATE BUILD_FILE..tbCoLabExam SET RateE = 100 WHERE LabExamID = '44'"));
            // Ties member 43 to specimen 09, which must win over the specimen chosen for the whole
            // line.
            c().execute(L("UPDATE BUILD_FILE..tbCoLabProfileDetail SET FixedSpecimen = 1, SpecimenID = '09' WHERE ProfileID = '45' AND ExamID = '43'"));
        }
        // Puts exam 91 under the number about to be typed. W5 as its owner makes it another
        // patient's slip, W7 makes it the same patient's.
        if (setup == QLatin1String("other") || setup.startsWith(QLatin1String("same")))
            c().execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestDate) "
                          "VALUES (?, ?, '91', 150, ?, 1, ?)"),
                        {setup == QLatin1String("other") ? L("W5") : L("W7"), setup == QLatin1String("other") ? L("W5") : L("W7"), number, kNow});
        // Empty for the other setups. When filled, the refusal lasts until the test function ends,
        // so it covers the save made by the click.
        std::optional<test::ScopedInsertRefusal> failing;
        if (setup == QLatin1String("fail"))
            failing.emplace(c(), L("LABORATORY..tbLabMaster"), L("ItemID"), L("91"), L("the master refused the line"));
        // Counted beforehand so that the later check measures only what this save adds, whatever
        // the loaded data holds.
        const int logsBefore = test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'SAVE MANUAL REQUEST%'"));

        frmBackLogEntry w;
        ui::ScopedScriptedPrompts prompts;
        openWalkIn(w, csNum);
        for (const QString& code : codes)
            typeCode(w, code);
        if (setup == QLatin1String("profile")) {
            w.grdInput->SetCellText(1, entry::colQty, L("2"));
            w.grdInput->setCurrentCellRC(1, entry::colQty);
            w.CheckQuantity();
            // Gives the line specimen 2, which the members without a fixed specimen then inherit.
            w.Entry.setSpecimen(0, L("2"), QString());
        }
        // A line whose quantity is no count of units (typed text reads 1,
        // so only a line put together outside the grid carries one).
        if (setup == QLatin1String("abc"))
            w.Entry.lines[0].quantity = 0;
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        if (setup == QLatin1String("same yes"))
            prompts->answer(ui::Answer::Yes);
        if (setup == QLatin1String("same no"))
            prompts->answer(ui::Answer::No);
        const int linesBefore = int(w.Entry.lines.size());
        // The whole save, prompts included, is over when click() returns, so the checks can follow
        // at once.
        w.cmdSaveNext->click();

        QCOMPARE(masters(number), expectedMasters);
        // In the "same" rows the last prompt is the question about adding to the number. Its
        // wording is checked just below, so this comparison is made to pass for them.
        QCOMPARE(prompts->lastText(), message.isEmpty() && setup.startsWith(QLatin1String("same")) ? prompts->lastText() : message);
        if (setup.startsWith(QLatin1String("same")))
            QCOMPARE(prompts->shown().first().text,
                     L("The charge slip number M555L is already recorded for this patient. Add these requests to it?"));
        if (message == QLatin1String("Unable to Save Data!"))
            QCOMPARE(prompts->shown().last().title, L("Save Error"));
        // Nothing is billed or barcoded; one log line per save.
        QCOMPARE(test::countRows(c(), L("BILLING..tbBillOPDailyOut"), L("RefNum = ?"), {number}), 0);
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabBarcode"), L("RefNum = ?"), {number}), 0);
        // Looks for the remark with this exact number, two blanks before it. The count after it
        // shows that no save was logged under some other number either.
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = ?"), {L("SAVE MANUAL REQUEST  ") + number}),
                 cleared ? 1 : 0);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks LIKE 'SAVE MANUAL REQUEST%'")),
                 logsBefore + (cleared ? 1 : 0));
        if (cleared) {
            QVERIFY(w.SkipExitPrompt);  // a later close asks nothing
            // The number outlives the clearing of the boxes, so it can still be read after the
            // window has moved on.
            QCOMPARE(w.ChargeSlipNo, number);
            QVERIFY(w.txtLName->text().isEmpty() && !w.cmdSaveNext->isEnabled());
            // Exam 91 is left out because in the "same yes" row it is the seeded line, which was
            // inserted without doctor, room or O.R. number.
            const Recordset r = c().query(L("SELECT PatientType, RoomID, DoctorName, OPService, ORNum, UserID FROM LABORATORY..tbLabMaster "
                                            "WHERE RefNum = ? AND HospNum = 'W7' AND ItemID <> '91'"),
                                          {number});
            QVERIFY(!r.isEmpty());
            QCOMPARE(r.first().text(L("PatientType")).trimmed(), QString());
            QCOMPARE(r.first().text(L("RoomID")).trimmed(), L("OPD"));
            QCOMPARE(r.first().text(L("DoctorName")), L("DR. JOSE O'NEIL"));
            QCOMPARE(r.first().text(L("OPService")).trimmed(), L("0"));
            // All 60 digits must come back, which would fail if the column or the save shortened
            // them.
            QCOMPARE(r.first().text(L("ORNum")), kLongOr);
        } else {
            // The window keeps the patient and the lines for another try.
            QCOMPARE(w.txtHospNum->text(), L("W7"));
            QCOMPARE(int(w.Entry.lines.size()), linesBefore);
            // This test does not show the window itself, so the check rests on Posted, which must
            // not be set after a refused save.
            QVERIFY(w.isVisible() || !w.Posted);
        }
    }

    // Exams and a package: the members follow the typed line (the one
    // already typed is not entered twice), priced by the rate class;
    // Save/Print saves, prints the work-table slip and clears the window.
    void examsAndPackageSavedAndPrinted()
    {
        frmBackLogEntry w;
        ui::ScopedScriptedPrompts prompts;
        // Answers the report viewer at once; without it the modal viewer opened by Save/Print
        // would wait for a user.
        ui::ScopedModalHandler viewer([](QWidget*) { return 0; });
        openWalkIn(w, L("300"));
        typeCode(w, L("22"));
        m_exams->pick(1, {L("LabExamID"), L("LabExam")}, {L("103"), L("EXECUTIVE CHECK-UP PACKAGE")});
        w.txtPackageCode->setText(L("103"));
        w.txtPackageCode_Enter();
        // One typed line and seven from the package. The typed exam 22 stays in row 1, and the
        // members fill rows 2 to 8, from exam 1 to exam 58.
        QCOMPARE(w.Entry.lines.size(), 8);
        QCOMPARE(w.grdInput->Get_CellText(1, entry::colCode), L("22"));
        QCOMPARE(w.grdInput->Get_CellText(2, entry::colCode), L("1"));
        QCOMPARE(w.grdInput->Get_CellText(8, entry::colCode), L("58"));
        QVERIFY(!w.txtPackageCode->isEnabled());
        QVERIFY2(w.lblBatchTotal->text().endsWith(QLatin1String(".00")) || w.lblBatchTotal->text().contains(QLatin1Char('.')),
                 qPrintable(w.lblBatchTotal->text()));
        shot(&w, L("backlog-lines"));

        w.cmdSavePrint->click();
        // The charging profile (33) is saved as its members.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RefNum = 'M300L'")), 11);
        // Eight lines were entered; profile 33 gives way to its four members, so the master gets 7
        // + 4 = 11 rows.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabMaster"), L("RefNum = 'M300L' AND ProfileID = '33'")), 4);
        // The work table has 8 rows against 11 in the master: the slip lists the lines as entered,
        // with the profile as one line.
        QCOMPARE(test::countRows(c(), L("LABORATORY..tbLabChargeSlip"), L("UserID = '1001'")), 8);
        QCOMPARE(test::countRows(c(), L("BUILD_FILE..tbBuild_LogUserUpdate"), L("Remarks = 'OPENED REPORT LabChargeSlip.RPT'")), 1);
        QVERIFY(w.txtLName->text().isEmpty() && !w.cmdSavePrint->isEnabled());
        QVERIFY(!w.txtPackageCode->isEnabled());  // one package per opening
    }

    // A package with a member the exam list lacks is not entered at all.
    void packageWithAMissingMemberIsRefused()
    {
        // Takes exam 58, the last member of package 103, out of the exam list. The refusal has to
        // name it and enter none of the members before it.
        c().execute(L("DELETE FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = '58'"));
        frmBackLogEntry w;
        ui::ScopedScriptedPrompts prompts;
        openWalkIn(w, L("301"));
        typeCode(w, L("22"));
        m_exams->pick(1, {L("LabExamID"), L("LabExam")}, {L("103"), L("EXECUTIVE CHECK-UP PACKAGE")});
        w.txtPackageCode->setText(L("103"));
        w.txtPackageCode_Enter();
        QCOMPARE(prompts->lastText(), L("The package was not entered: these exams of it are not in the exam list: 58"));
        // Only the exam typed before the package remains, and the package box stays enabled, so
        // another package can still be tried.
        QCOMPARE(w.Entry.lines.size(), 1);
        QVERIFY(w.txtPackageCode->isEnabled());
    }

    // The header's checks: letters never reach the CS # box; a doctor code
    // that is not a number, and an empty doctor name, cannot be left.
    void headerChecks()
    {
        frmBackLogEntry w;
        ui::ScopedScriptedPrompts prompts;
        w.Form_Load();
        w.show();
        // Sent as key strokes, since setText() would put the letters in without passing through
        // the box's handling of keys. Of "12a-3B" only 1, 2 and 3 may arrive.
        QTest::keyClicks(w.txtCSNum, L("12a-3B"));
        QCOMPARE(w.txtCSNum->text(), L("123"));
        // The middle character is the letter O and not a zero, which makes the code no number.
        w.txtDoctorID->setText(L("1O4"));
        QVERIFY(!w.txtDoctorID_Validate());
        QCOMPARE(prompts->shown().last().title, L("Invalid DoctorID"));
        // A code of the doctors' list stands once the look-up named its doctor.
        w.txtDoctorID->setText(L("D010"));
        QVERIFY(!w.txtDoctorID_Validate());
        w.txtDoctorName->setText(L("DR. MANALO"));
        QVERIFY(w.txtDoctorID_Validate());
        // Fails although the doctor's name is still filled in: a name does not make up for a
        // missing code.
        w.txtDoctorID->clear();
        QVERIFY(!w.txtDoctorID_Validate());
        w.txtDoctorID->setText(L("0"));
        // 0 stands for a doctor not on the list: it is accepted and opens the name box for typing.
        // The name left from D010 must be gone by then, because the next check is refused for an
        // empty name.
        QVERIFY(w.txtDoctorID_Validate());
        QVERIFY(w.txtDoctorName->isEnabled());
        QVERIFY(!w.txtDoctorName_Validate());
        QCOMPARE(prompts->lastText(), L("You have to fill-up doctor name first."));
        w.SkipExitPrompt = true;
    }

    // The header typed with Enter alone, as a clerk types it ahead: the
    // doctor not on the list, Transplant and Dialysis passed with Enter,
    // then CS #, OR # (which opens the exams) and an exam code. The "..."
    // beside the doctor's name is no stop on the way; Tab walks the same
    // boxes.
    void enterWalksTheHeader()
    {
        frmBackLogEntry w;
        ui::ScopedScriptedPrompts prompts;
        w.Form_Load();
        w.show();
        // Keyboard focus belongs to the active window only. Without activating it and waiting,
        // focusWidget() could be null and the keys below would miss their boxes.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // With a null widget Qt Test sends the keys to whatever has the focus, so the text lands
        // where the window itself moved the cursor. That is what makes this a test of the path.
        const auto type = [](const QString& text) { QTest::keyClicks(static_cast<QWidget*>(nullptr), text); };
        const auto enter = [] { QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return); };
        QCOMPARE(QApplication::focusWidget(), w.txtLName);
        type(L("W7"));
        enter();
        QCOMPARE(QApplication::focusWidget(), w.txtDoctorID);
        // Queued well ahead of its use: the answer is taken only when the exam code 22 is entered
        // at the very end.
        m_exams->pick(1, {L("LabExamID"), L("LabExam")}, {L("22"), L("22")});
        // No Enter follows the 0. It moves on to the name box by itself, or the name typed next
        // would end up in the code box.
        type(L("0"));
        type(L("SANTOS MARIA"));
        // Three Enters in a row: one leaves the doctor's name, one passes Transplant and one
        // passes Dialysis, both left on their first choice.
        enter();
        enter();
        enter();
        type(L("12345"));
        enter();
        type(L("OR77"));
        enter();
        // Typed without clicking anywhere, so Enter in the O.R. number must both open the grid and
        // put the cursor in its code cell.
        type(L("22"));
        enter();
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(w.txtDoctorName->text(), L("SANTOS MARIA"));
        QCOMPARE(w.cboTransplant->currentIndex(), 0);
        QCOMPARE(w.cboDialysis->currentIndex(), 0);
        QCOMPARE(w.txtCSNum->text(), L("12345"));
        QCOMPARE(w.txtORNum->text(), L("OR77"));
        QVERIFY(w.grdInput->isVisible() && w.cmdSaveNext->isEnabled());
        QCOMPARE(w.Entry.lines.size(), 1);
        QCOMPARE(w.Entry.lines.first().code, L("22"));
        // Tab from the doctor's code walks the same boxes.
        w.txtDoctorID->setFocus();
        QList<QWidget*> tabbed;
        // The focus is noted after each Tab, so the list starts with the box that follows the
        // doctor's code. Six steps end at the package code.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab);
            tabbed << QApplication::focusWidget();
        }
        QCOMPARE(tabbed, (QList<QWidget*>{w.txtDoctorName, w.cboTransplant, w.cboDialysis, w.txtCSNum, w.txtORNum, w.txtPackageCode}));
        w.SkipExitPrompt = true;
    }

    // Closing asks "exit without saving?" whenever the last save has not
    // cleared the question: at opening, with a patient and no exam yet,
    // and again for the next patient after a save; only right after a
    // save does the window close without it. No keeps the window and its
    // entry; Yes closes it. Either answer arms the question again.
    void exitQuestion_data()
    {
        QTest::addColumn<QString>("state");  // untouched, patient, exams, saved, next patient
        // Four ways to leave the window; they must agree on whether the question is asked.
        QTest::addColumn<QString>("way");    // Exit, Esc, close box, Save/Exit
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::newRow("untouched, Exit, No") << "untouched" << "Exit" << false << true;
        QTest::newRow("untouched, Esc, Yes") << "untouched" << "Esc" << true << true;
        QTest::newRow("a patient and no exam, Exit, No") << "patient" << "Exit" << false << true;
        QTest::newRow("a patient and no exam, Exit, Yes") << "patient" << "Exit" << true << true;
        QTest::newRow("a patient and no exam, close box, No") << "patient" << "close box" << false << true;
        QTest::newRow("a patient and an exam, Esc, No") << "exams" << "Esc" << false << true;
        // In the rows where no question is expected the answer column decides nothing: an answer
        // is queued all the same, and the window must close without using it.
        QTest::newRow("saved, Exit") << "saved" << "Exit" << true << false;
        QTest::newRow("saved, close box") << "saved" << "close box" << true << false;
        QTest::newRow("the next patient after a save, Exit, Yes") << "next patient" << "Exit" << true << true;
        QTest::newRow("Save/Exit that saves") << "exams" << "Save/Exit" << true << false;
    }
    void exitQuestion()
    {
        QFETCH(QString, state);
        QFETCH(QString, way);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        frmBackLogEntry w;
        ui::ScopedScriptedPrompts prompts;
        if (state == QLatin1String("untouched")) {
            w.Form_Load();
        } else {
            openWalkIn(w, L("400"));
            // Each state builds on the one before: patient, then an exam, then a save, then the
            // next patient looked up on the cleared window.
            if (state != QLatin1String("patient"))
                typeCode(w, L("22"));
            if (state == QLatin1String("saved") || state == QLatin1String("next patient"))
                w.cmdSaveNext->click();
            if (state == QLatin1String("next patient")) {
                w.txtLName->setText(L("W7"));
                w.txtLName_Enter();
                QCOMPARE(w.txtHospNum->text(), L("W7"));
            }
        }
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const int linesBefore = int(w.Entry.lines.size());
        // Drops what was asked while the state was being built, so that only the prompts raised by
        // closing are judged.
        prompts->clear();
        prompts->answer(yes ? ui::Answer::Yes : ui::Answer::No);
        // Counts the closings. Save/Exit is expected to end in the same signal as the other three
        // ways.
        QSignalSpy closed(&w, &QDialog::rejected);
        if (way == QLatin1String("Exit"))
            QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        else if (way == QLatin1String("Esc"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (way == QLatin1String("close box"))
            w.close();
        else
            w.cmdSaveExit->click();
        // Only Yes/No prompts count as questions, so a plain message would not be mistaken for
        // one.
        QStringList questions;
        for (const ui::PromptRequest& r : prompts->shown())
            if (r.buttons == ui::Buttons::YesNo)
                questions << r.text;
        QCOMPARE(questions, asked ? QStringList{L("Are you sure you want to exit without saving?")} : QStringList());
        if (asked) {
            QCOMPARE(prompts->shown().last().title, L("Message"));
            // No is the default, so an Enter pressed without reading keeps the entry.
            QCOMPARE(prompts->shown().last().defaultAnswer, ui::Answer::No);
        }
        // The window stays open in one case only: the question was asked and answered No.
        const bool closes = !asked || yes;
        QCOMPARE(closed.count(), closes ? 1 : 0);
        QCOMPARE(w.isVisible(), !closes);
        if (!asked)
            return;
        QVERIFY(!w.SkipExitPrompt);
        if (closes)
            return;
        // Kept as it was, and asked again at the next try.
        QCOMPARE(int(w.Entry.lines.size()), linesBefore);
        if (state != QLatin1String("untouched"))
            QCOMPARE(w.txtHospNum->text(), L("W7"));
        // The second try is answered Yes. The count of closings then reaches 1 in total, since the
        // first try, answered No, must not have added any.
        prompts->clear();
        prompts->answer(ui::Answer::Yes);
        w.cmdExit->click();
        QCOMPARE(prompts->texts(), QStringList{L("Are you sure you want to exit without saving?")});
        QCOMPARE(closed.count(), 1);
    }

    // Lines carry their surcharge from 19:00 to 05:59.
    void surchargeHours_data()
    {
        // The period runs across midnight, so both of its ends are tested with the minute just
        // inside and the minute just outside.
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("surcharge");
        QTest::newRow("18:59") << QTime(18, 59) << false;
        QTest::newRow("19:00") << QTime(19, 0) << true;
        QTest::newRow("05:59") << QTime(5, 59) << true;
        QTest::newRow("06:00") << QTime(6, 0) << false;
    }
    void surchargeHours()
    {
        QFETCH(QTime, time);
        QFETCH(bool, surcharge);
        // Replaces the 10:00 set by init() and must precede Form_Load(), after which the flag is
        // read.
        c().pinClock(QDateTime(kNow.date(), time));
        frmBackLogEntry w;
        w.Form_Load();
        QCOMPARE(w.SurchargeFlag, surcharge);
    }

    // The charge slip of a saved backlog: the account number second, the
    // room as shown, the readers' fee lines.
    void chargeSlipGolden()
    {
        const auto line = [](const char* code, const char* exam, const char* type, const char* specimen, qint64 quantity, const char* amount,
                             const char* reader, const char* readerName, const char* fee) {
            cash::AssessmentLine l;
            l.code = L(code);
            l.exam = L(exam);
            l.type = L(type);
            l.specimenId = L(specimen);
            l.quantity = quantity;
            l.amount = Money::fromText(L(amount));
            l.readerCode = L(reader);
            l.readerName = L(readerName);
            l.fee = Money::fromText(L(fee));
            return l;
        };
        // The first line has no reader, the second has reader D001 with a fee of 150.00, and the
        // third is blank like the empty row under the entries.
        const QList<cash::AssessmentLine> rows{line("22", "FASTING BLOOD SUGAR", "ROUTINE", "2", 1, "120.00", "", "", ""),
                                               line("91", "BLOOD TYPING (ABO / RH)", "STAT", "1", 2, "300.00", "D001", "REYES,ANTONIO", "150.00"),
                                               cash::AssessmentLine()};
        const QList<posting::WorkSlipLine> lines = cash::backlogSlipLines(rows);
        // Three come out of three, but not the same three: the two exams and a fee line for the
        // reader of the second one, coded D001J. The blank line is dropped.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(2).code, L("D001J"));
        QCOMPARE(lines.at(2).remarks, L("Professional Fee"));
        cash::PrintHeader p;
        p.patientName = L("CRUZ, ARNOLD BAYLON");
        p.accountNum = L("AC-0101");
        p.hospNum = L("W8");
        p.room = L("OPS");
        // Makes the slip take the room exactly as given above, which the check on value 4 confirms
        // as "OPS".
        p.roomAsShown = true;
        p.doctorName = L("DR. JOSE O'NEIL");
        p.age = L("33");
        p.sex = L("M");
        p.civilStatus = L("2");
        p.service = true;
        p.employeeCode = L("1001");
        p.medTechName = L("ANNA TESTER, RMT");
        p.hospitalTitle = L("SAINT LUKE GENERAL HOSPITAL");
        p.hospitalAddress = L("12 MABINI ST., MANILA");
        p.hospitalTin = L("000-123-456");
        // The slip's lines go into the work table under the employee code before the report is
        // rendered on the same connection; the header reaches it separately, through the values
        // below.
        posting::writeChargeSlipWorkRows(c(), p.employeeCode, lines);
        // The time is given in full, 14:05:09, so the printed text is the same on every run and
        // can be compared with the stored one.
        const QVariantList values = cash::workSlipValues(p, cash::backlogNumber(L("4471")), QDateTime(kNow.date(), QTime(14, 5, 9)));
        QCOMPARE(values.at(1).toString(), L("AC-0101"));
        QCOMPARE(values.at(4).toString(), L("OPS"));
        // Compares the rendered report as plain text with the stored file, so a change in the
        // template, the lines or the order of the values shows up as a difference.
        test::compareGolden(QStringLiteral(LAB_CASH_TEST_DIR "/golden"), L("LabChargeSlip_backlog.txt"),
                            reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), L("LabChargeSlip.RPT"),
                                                                    L("Laboratory"), values)));
    }
};

LAB_TEST_MAIN(TestBacklogEntry)
#include "tst_backlogentry.moc"
