// The in-patient and out-patient request-entry windows driven as a counter
// clerk would, on the demo hospital: opening from the main window with the
// series check, the patient look-ups with their refusals and the package
// question, the requesting doctor, the header keys, the markup boxes, Cancel
// and the exit question; the save commands with their clearance, checks,
// posting and print-outs.
#include "charging/entry/frminpatientrequestentry.h"
#include "charging/entry/frmoutpatientrequestentry.h"
#include "charging/markups/markupcontrols.h"
#include "charging/pricing/exampricing.h"
#include "databases/databases.h"
#include "mainwindow/openers.h"
#include "platform/db/procedures.h"
#include "platform/reporting/template.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTest>

using namespace lab;
using namespace lab::db;

namespace {

// A weekday at ten in the morning, between the surcharge hours that tst_entrycore.cpp checks, so
// the prices below do not change with the time at which the tests are run.
const QDateTime kNow(QDate(2026, 12, 9), QTime(10, 0));

using FakeCodeSearch = test::FakeCodeSearch;

// The key event is delivered directly, so the handler, with its prompts and look-ups, has finished
// when this returns. Answers and fakes must be in place before the call.
void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

// The exam search as a clerk uses it with a known code: the exam of that code.
class ExamByCode : public suite::IExamSearch {
public:
    // Keeps a reference to the test's connection. The session owns this object through ExamSearch
    // and drops it in cleanup() before the database goes.
    explicit ExamByCode(db::Connection& c) : m_c(c) {}
    // Opens no window and ignores the kind and the second filter. An unknown code gives an empty
    // recordset, which is what a search without a result looks like to the caller.
    Recordset showSearchForm(int, const QString& text, const QString&) override
    {
        return m_c.query(QStringLiteral("SELECT LabExamID, LabExam, SectionID, RateF FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"),
                         {text.trimmed()});
    }

private:
    db::Connection& m_c;
};

// Puts counter lines into the window's model as entered: code,
// description, type, specimen, quantity, amount, reader, fee.
void typeLines(CounterEntryWindow& w, const QList<QStringList>& lines)
{
    // Writes straight into the model and so skips the code check, the pricing and the prompts of
    // the grid. That is how saveCommands() gets a line with an invalid code as far as the save.
    w.Entry.lines.clear();
    // value() gives an empty text for an index past the end, so a short list leaves the later
    // fields empty instead of failing.
    for (const QStringList& r : lines) {
        charging::ChargeLine l;
        l.code = r.value(0);
        l.exam = r.value(1);
        l.type = r.value(2);
        l.specimenId = r.value(3);
        l.quantity = r.value(4).toLongLong();
        l.amount = Money::fromText(r.value(5));
        // The unit price is worked back from the amount in whole cents: 200.00 with quantity 2
        // gives 20000 / 2 = 100.00. The max() keeps a quantity of 0 from dividing by zero.
        l.price = l.itemPrice = Money::fromCents(l.amount.cents() / std::max<qint64>(1, l.quantity));
        l.readerCode = r.value(6);
        l.fee = Money::fromText(r.value(7));
        w.Entry.lines << l;
    }
    // The grid is filled from the model here; without this call the cells would still show what
    // was there before.
    w.showLines();
}

// A ROUTINE line of quantity 1 whose amount is left at its default. It suits tests that look at
// types or at clearing; those that check amounts enter their lines through the grid.
charging::ChargeLine line(const QString& code, Money price = Money())
{
    charging::ChargeLine l;
    l.code = code;
    l.type = QStringLiteral("ROUTINE");
    l.quantity = 1;
    l.itemPrice = l.price = price;
    return l;
}

} // namespace

// Each test builds its window with loaded() or inpatientOn(), drives it by keys and clicks, and
// reads back the widgets, the model in Entry.lines and the recorded prompts. The scoped prompts
// and modal handlers stand in for the dialogs, which would otherwise wait for a user.
class TestEntryWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Shared with the session's CodeSearch, so a test can change the outcome of the next doctor
    // search while the window is open and read afterwards what was searched.
    std::shared_ptr<FakeCodeSearch> m_doctors;
    Connection& c() { return m_db->conn(); }

    template <class W>
    std::unique_ptr<W> loaded()
    {
        // Form_Load() runs before show(), and the window has to be shown because Qt reports a
        // child as not visible as long as its parent is hidden. The caller owns the window.
        auto w = std::make_unique<W>();
        w->Form_Load();
        w->show();
        return w;
    }

    // The in-patient window on an admission, exams found by their code.
    std::unique_ptr<frmInpatientRequestEntry> inpatientOn(const QString& idNum)
    {
        // Whether the patient was accepted is not checked here. An admission under a package would
        // also raise a question, for which the caller must have queued an answer.
        modMain().ExamSearch = std::make_shared<ExamByCode>(c());
        auto w = loaded<frmInpatientRequestEntry>();
        QTest::keyClicks(w->txtRequestEntry[0], idNum);
        enter(w->txtRequestEntry[0]);
        return w;
    }
    // Types a code as the clerk does, so the duplicate check, the pricing and the prompts all run
    // before it returns. Rows count from 1, since row 0 holds the headings.
    static void typeCode(ui::EntryGrid* g, int row, const QString& code)
    {
        g->userMoveTo(row, entry::colCode);
        g->userSetText(row, entry::colCode, code);
        g->userKey(Qt::Key_Return);
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(kNow);
        m_db->loadDemo();
        auto user = std::make_shared<test::FakeCurrentUser>();
        // The user gets the connection before ShowMain() is called on it.
        user->connection = m_db->connection();
        user->ShowMain();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m.CurrentUser = user;
        m.UserDepartment = QStringLiteral("LB");
        m_doctors = std::make_shared<FakeCodeSearch>();
        m.CodeSearch = m_doctors;
        // All three switches start at off, so each test turns on just what it is about and is not
        // affected by the demo's own set-up.
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargeSlipSetup = '0', ChargePersonal = '0', AllowUnrestrictedCharging = '0'"));
    }
    void cleanup()
    {
        // Resetting the session releases the fakes and the exam search, which refer to the
        // connection, before the database itself is destroyed.
        resetModMain();
        m_db.reset();
    }

    void openedFromMainWindowAfterSeriesCheck_data()
    {
        // The name serves twice: as the key under which the opener is found and as the object name
        // of the window that must appear.
        QTest::addColumn<QString>("name");
        QTest::newRow("in-patient") << "frmInpatientRequestEntry";
        QTest::newRow("out-patient") << "frmOutpatientRequestEntry";
    }
    void openedFromMainWindowAfterSeriesCheck()
    {
        QFETCH(QString, name);
        // The series check is switched on and the user is left without a series, which is what
        // brings up the verification dialog ahead of the entry window.
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargeSlipSetup = '1'"));
        c().execute(QStringLiteral("DELETE FROM Laboratory..tbChargeslip WHERE EmployeeID = '1001'"));
        // Set to true beforehand so that the out-patient window can be seen to turn it off by the
        // time it is shown.
        modMain().CashLinkMode = true;
        ui::ScopedScriptedPrompts prompts;
        QStringList opened;
        bool cashLinkAtShow = true;
        QString number;
        // Takes the place of running the dialogs: each one is noted in order and closed at once as
        // rejected.
        ui::ScopedModalHandler h([&](QWidget* w) {
            opened << w->objectName();
            // The cast gives null for the series dialog, so the mode and the number are read from
            // the entry window alone, and while it is still up.
            if (auto* e = qobject_cast<CounterEntryWindow*>(w)) {
                cashLinkAtShow = modMain().CashLinkMode;
                number = e->ChargeSlipNo;
            }
            return int(QDialog::Rejected);
        });
        // An unknown name gives an empty optional, so it is checked before it is called.
        const std::optional<Opener> open = findOpener(name);
        QVERIFY(open);
        (*open)({{QStringLiteral("mode"), 1}});
        // The series dialog comes before the window; closed without a
        // series the window still opens, with no number to post under.
        QCOMPARE(opened, QStringList({QStringLiteral("frmChargeSlipVerification"), name}));
        QVERIFY(number.isEmpty());
        if (name == QLatin1String("frmOutpatientRequestEntry"))
            QVERIFY(!cashLinkAtShow);
    }

    void inpatientLookUp()
    {
        // The table is emptied so that the first patient has a VIP row and the second, looked up
        // at the end, has none.
        c().execute(QStringLiteral("DELETE FROM PATIENT_DATA..tbPatient2"));
        c().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, VIP) VALUES ('26001201', 1)"));
        auto w = loaded<frmInpatientRequestEntry>();
        QVERIFY(!w->grdInput->isVisible());
        QVERIFY(!w->cmdSaveNext->isEnabled());
        // One heading row and one blank row for the first exam.
        QCOMPARE(w->grdInput->Rows(), 2);
        QCOMPARE(w->grdInput->Get_CellText(0, 2), QStringLiteral("Exam Description"));
        QCOMPARE(w->cboDialysis->count(), 3);
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
        enter(w->txtRequestEntry[0]);
        QCOMPARE(w->lblRequestEntry[0]->text(), QStringLiteral("100231"));
        QCOMPARE(w->lblRequestEntry[5]->text(), QStringLiteral("DELA CRUZ, JUAN PASCUAL"));
        QCOMPARE(w->lblRequestEntry[3]->text(), QStringLiteral("Married"));
        QCOMPARE(w->lblRequestEntry[6]->text(), QStringLiteral("AC-0101"));
        QCOMPARE(w->txtPhilhealth->text(), QStringLiteral("MEMBER - EMPLOYED"));
        QCOMPARE(w->txtDoctorID->text(), QStringLiteral("D010"));
        QVERIFY(!w->txtRequestEntry[0]->isEnabled());
        QVERIFY(w->grdInput->isVisible());
        QVERIFY(w->fraTable->isEnabled());
        QVERIFY(w->cmdSavePrint->isEnabled());
        QVERIFY(w->txtDoctorID->isEnabled());
        // The cursor waits in the first exam row at the code column, so the clerk can go on typing
        // without the mouse.
        QCOMPARE(w->grdInput->CurrentRow(), 1);
        QCOMPARE(w->grdInput->CurrentColumn(), 1);
        QCOMPARE(w->Patient().roomClass, QStringLiteral("A"));
        QVERIFY(w->lblisVIP_1->isVisible());

        // Cancel drops the entry without a question and waits for the next
        // patient with the exam table hidden.
        ui::ScopedScriptedPrompts prompts;
        // An unsaved line is put in place first. Otherwise the missing question would prove
        // nothing, as an empty entry has nothing to ask about.
        w->Entry.lines = {line(QStringLiteral("101"))};
        w->showLines();
        w->cmdCancel->click();
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(w->Entry.lines.isEmpty());
        QCOMPARE(w->grdInput->Get_CellText(1, 1), QString());
        QVERIFY(w->lblRequestEntry[5]->text().isEmpty());
        QVERIFY(w->txtRequestEntry[0]->isEnabled());
        QVERIFY(!w->grdInput->isVisible());
        QCOMPARE(w->lblBatchTotal->text(), QStringLiteral("0.00"));

        // The next patient has no row of registration: no VIP mark.
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001202"));
        // The second look-up uses the same window, so the VIP mark of the first patient has to be
        // taken down by it or by Cancel.
        enter(w->txtRequestEntry[0]);
        QCOMPARE(w->lblRequestEntry[5]->text(), QStringLiteral("REYES, PEDRO GARCIA"));
        QVERIFY(!w->lblisVIP_1->isVisible());
    }

    // An empty title marks a row whose patient is accepted. The two cash basis rows, and the two
    // personal ones, differ in one switch each, which shows that the switch alone decides. The
    // billing date row is refused even with unrestricted charging on.
    void lookUpRefusals_data()
    {
        QTest::addColumn<bool>("inpatient");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("unrestricted");
        QTest::addColumn<QString>("personal");
        QTest::addColumn<QString>("title");
        QTest::newRow("closed account") << true << "26001209" << "0" << "0" << "Closed Bill";
        QTest::newRow("billing date") << true << "26001205" << "1" << "0" << "Closed Bill";
        QTest::newRow("cash basis") << true << "26001204" << "0" << "0" << "Message";
        QTest::newRow("cash basis, unrestricted charging") << true << "26001204" << "1" << "0" << "";
        QTest::newRow("personal") << false << "26-0501B" << "0" << "0" << "Personal Account";
        QTest::newRow("personal allowed") << false << "26-0501B" << "0" << "1" << "";
    }
    void lookUpRefusals()
    {
        QFETCH(bool, inpatient);
        QFETCH(QString, typed);
        QFETCH(QString, unrestricted);
        QFETCH(QString, personal);
        QFETCH(QString, title);
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET AllowUnrestrictedCharging = ?, ChargePersonal = ?"), {unrestricted, personal});
        ui::ScopedScriptedPrompts prompts;
        // The two windows have different widgets for the number and the name, so these are picked
        // out while the concrete type is known. Moving the unique_ptr hands over ownership and
        // leaves the window where it is, so both pointers stay valid.
        std::unique_ptr<CounterEntryWindow> w;
        QLineEdit* box = nullptr;
        QLabel* name = nullptr;
        if (inpatient) {
            auto in = loaded<frmInpatientRequestEntry>();
            box = in->txtRequestEntry[0];
            name = in->lblRequestEntry[5];
            w = std::move(in);
        } else {
            auto out = loaded<frmOutpatientRequestEntry>();
            box = out->txtRequestEntry_0;
            name = out->lblRequestEntry[3];
            w = std::move(out);
        }
        // Drops whatever loading the window has shown, so that the counts below belong to the
        // look-up.
        prompts->clear();
        // Typed in lower case on purpose: a registration number ending in a letter must still be
        // found, as the box turns it to upper case.
        QTest::keyClicks(box, typed.toLower());
        enter(box);
        if (title.isEmpty()) {
            QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->lastText()));
            QVERIFY(!name->text().isEmpty());
            QVERIFY(!box->isEnabled());
            return;
        }
        // Exactly one message, and then the window is as before the look-up: the number box open
        // for another try, no name shown, and neither the saves nor the exam table available.
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().title, title);
        QCOMPARE(prompts->shown().first().icon, ui::Icon::Exclamation);
        QVERIFY(prompts->lastText().contains(QStringLiteral("Please ")));
        QVERIFY(name->text().isEmpty());
        QVERIFY(box->isEnabled());
        QVERIFY(!w->cmdSaveNext->isEnabled());
        QVERIFY(!w->fraTable->isEnabled());
    }

    void lookUpFailureAndBrowse()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        {
            // A failing statement inside the look-up: shown with its
            // description, nothing of the patient filled, the window usable.
            db::ScopedProcedure broken({QStringLiteral("RADIOLOGY.spRadio_GetPHMembership"), 1, 1, false,
                                        [](Connection&, const db::ProcArgs&) -> Recordset { throw DbError(QStringLiteral("membership table offline")); }});
            // The membership is one of several values read for the header. As its failure must
            // leave the name empty, the labels may be filled only after the whole look-up has
            // succeeded.
            QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
            enter(w->txtRequestEntry[0]);
            QCOMPARE(prompts->lastText(), QStringLiteral("membership table offline"));
            QVERIFY(w->lblRequestEntry[5]->text().isEmpty());
            QVERIFY(w->txtRequestEntry[0]->isEnabled());
            QVERIFY(w->cmdCancel->isEnabled());
        }
        // The browse button: the search's own list, no package question.
        prompts->clear();
        // The box holds a number when the button is clicked. The search must still receive an
        // empty text, because browsing asks for the list and not for this number.
        w->txtRequestEntry[0]->setText(QStringLiteral("26001203"));
        class OnePatient : public suite::IPatientSearch {
        public:
            // The window's own search object, which does the real work behind this one.
            std::shared_ptr<suite::IPatientSearch> real;
            // A start value that no search passes on, so that "searched with an empty text" can be
            // told from "not called at all".
            QString searched = QStringLiteral("(none)");
            // Plays the clerk who picks one admission from the list: it notes the text it was
            // given, then validates a fixed number through the real search.
            bool ValidateAdmission(const QString& text) override
            {
                searched = text;
                const bool ok = real->ValidateAdmission(QStringLiteral("26001203"));
                // The window reads the patient from the search object it holds, which is now this
                // one, so the result has to be copied over from the real search.
                Admission = real->Admission;
                return ok;
            }
        };
        auto one = std::make_shared<OnePatient>();
        // Taken from the window before it is replaced; the shared pointer keeps the real search
        // alive, already set up by the window.
        one->real = w->PatientLookup;
        w->PatientLookup = one;
        w->cmdBrowse->click();
        QCOMPARE(one->searched, QString());
        QCOMPARE(w->lblRequestEntry[5]->text(), QStringLiteral("MENDOZA, RAFAEL TORRES"));
        // The same admission does raise the package question when its number is typed, as
        // packageQuestion() shows.
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(!w->lblPackage->isVisible());
        QVERIFY(w->grdInput->isVisible());
        // The typing goes on in the doctor's code or the exam table, never
        // in the account name shown.
        QWidget* focus = w->focusWidget();
        // focusWidget() names the child of this window that would receive the keys, and works even
        // when the window is not the active one on the desktop.
        QVERIFY2(focus == w->txtDoctorID || focus == w->grdInput, qPrintable(focus ? focus->objectName() : QStringLiteral("nothing")));
        QVERIFY(!(w->txtAccountName->focusPolicy() & Qt::TabFocus));
    }

    void packageQuestion()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        // A dialog that closes here emits rejected(), so the count of this signal tells how often
        // the window was closed.
        QSignalSpy closed(w.get(), &QDialog::rejected);
        // The answer is queued before Enter is sent, because the question comes up and is answered
        // within that key event.
        prompts->answer(ui::Answer::Yes);
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001203"));
        enter(w->txtRequestEntry[0]);
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Package"));
        QCOMPARE(prompts->lastText(), QStringLiteral("MENDOZA, RAFAEL TORRES is under LAPAROSCOPIC CHOLECYSTECTOMY PACKAGE.\n"
                                                     "Do you want to continue?"));
        QVERIFY(w->lblPackage->isVisible());
        QVERIFY(w->grdInput->isVisible());
        QCOMPARE(closed.count(), 0);

        // No closes the window at once, without the exit question.
        auto other = loaded<frmInpatientRequestEntry>();
        QSignalSpy otherClosed(other.get(), &QDialog::rejected);
        prompts->clear();
        prompts->answer(ui::Answer::No);
        QTest::keyClicks(other->txtRequestEntry[0], QStringLiteral("26001206"));
        enter(other->txtRequestEntry[0]);
        // One prompt in all: the package question. A second one would mean that closing had gone
        // through the exit question.
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(otherClosed.count(), 1);
    }

    // The exit question guards exams entered and not saved: a window left
    // untouched, or emptied by its save, closes without it.
    void exitQuestion()
    {
        modMain().ExamSearch = std::make_shared<ExamByCode>(c());
        ui::ScopedScriptedPrompts prompts;
        // Enters one exam by keys. It needs a patient in place, since the grid is hidden until
        // then. A failing QCOMPARE leaves only the lambda; the failure is recorded, but the test
        // goes on.
        const auto addExam = [](frmInpatientRequestEntry* w) {
            ui::EntryGrid* g = w->grdInput;
            g->userMoveTo(1, entry::colCode);
            g->userSetText(1, entry::colCode, QStringLiteral("2"));
            g->userKey(Qt::Key_Return);
            QCOMPARE(w->Entry.lines.size(), 1);
        };
        {
            auto untouched = loaded<frmInpatientRequestEntry>();
            QSignalSpy closed(untouched.get(), &QDialog::rejected);
            // Escape takes the same way out as the Exit button and has to follow the same rule.
            QTest::keyClick(untouched.get(), Qt::Key_Escape);
            QVERIFY(prompts->shown().isEmpty());
            QCOMPARE(closed.count(), 1);
        }
        auto w = loaded<frmInpatientRequestEntry>();
        QSignalSpy closed(w.get(), &QDialog::rejected);
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
        enter(w->txtRequestEntry[0]);
        QVERIFY(w->grdInput->isVisible());
        addExam(w.get());
        // Escape with an exam entered asks; No leaves it open and usable.
        prompts->answer(ui::Answer::No);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(prompts->lastText(), QStringLiteral("Are you sure you want to exit without saving?"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Message"));
        // No is the preselected answer, so an unthinking Enter keeps the exams.
        QCOMPARE(prompts->shown().last().defaultAnswer, ui::Answer::No);
        QCOMPARE(closed.count(), 0);
        QCOMPARE(w->Entry.lines.size(), 1);

        // After a posting the window closes without asking ...
        prompts->clear();
        // The exam is still in the entry, so the flag by itself must be what suppresses the
        // question. It is set by hand here in place of a real posting.
        w->SkipExitPrompt = true;
        // The session's LoadExam is emptied as well: the window has to close without such an
        // object.
        modMain().LoadExam = std::shared_ptr<clsLoadExam>();
        w->cmdExit->click();
        QVERIFY(prompts->shown().isEmpty());
        QCOMPARE(closed.count(), 1);

        // ... until the next patient is in place: exams typed for them are
        // not dropped without the question.
        auto next = loaded<frmInpatientRequestEntry>();
        QSignalSpy nextClosed(next.get(), &QDialog::rejected);
        // Starts with the flag still set, as after a posting. The accepted look-up has to clear
        // it, or the exams typed for the next patient could be lost without a word.
        next->SkipExitPrompt = true;
        QTest::keyClicks(next->txtRequestEntry[0], QStringLiteral("26001202"));
        enter(next->txtRequestEntry[0]);
        QVERIFY(!next->SkipExitPrompt);
        addExam(next.get());
        prompts->answer(ui::Answer::Yes);
        next->cmdExit->click();
        // One question, answered with Yes, and the window closes once.
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(nextClosed.count(), 1);

        // The out-patient window arms the question at every activation, yet
        // without an exam there is nothing to ask about.
        auto out = loaded<frmOutpatientRequestEntry>();
        QSignalSpy outClosed(out.get(), &QDialog::rejected);
        out->SkipExitPrompt = true;
        // Called directly so that the test does not depend on the desktop giving the window the
        // focus.
        out->Form_Activate();
        QVERIFY(!out->SkipExitPrompt);
        prompts->clear();
        out->cmdExit->click();
        QVERIFY(prompts->shown().isEmpty());
        QCOMPARE(outClosed.count(), 1);
    }

    void inpatientDoctorAndKeys()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
        enter(w->txtRequestEntry[0]);
        // Enter in the name box does nothing while the code box holds a code.
        enter(w->txtRequestEntry[1]);
        // The look-up has already filled the code box from the admission, so Enter in the name box
        // has no reason to search again.
        QVERIFY(m_doctors->searched.isEmpty());
        // Typed in lower case; the search result then replaces it with the code as it is on file.
        w->txtDoctorID->setText(QStringLiteral("d010"));
        w->txtDoctorID->setFocus();
        enter(w->txtDoctorID);
        QCOMPARE(w->txtRequestEntry[1]->text(), QStringLiteral("MANALO,JOSE"));
        QCOMPARE(w->txtDoctorID->text(), QStringLiteral("D010"));
        // A doctor not found is said so; a cancelled search calls the code
        // invalid.
        m_doctors->found = false;
        // The message quotes the code from the box. The two failures share a title and differ in
        // their text.
        w->cmdBrowseDoctor->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("No doctor was found for \"D010\"."));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Invalid Code"));
        // found is still false here, so the cancelled search has to be recognised ahead of the one
        // without a result.
        m_doctors->cancel = true;
        w->cmdBrowseDoctor->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid Doctor!"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Invalid Code"));
        // Neither failure touches the name found before.
        QCOMPARE(w->txtRequestEntry[1]->text(), QStringLiteral("MANALO,JOSE"));

        // Header keys: back-quotes for apostrophes, upper case; remarks keep
        // their case.
        w->txtRequestEntry[1]->clear();
        // The keys are sent one by one because the conversion happens as they are typed; setText()
        // would send no key events.
        QTest::keyClicks(w->txtRequestEntry[1], QStringLiteral("o'brien"));
        QCOMPARE(w->txtRequestEntry[1]->text(), QStringLiteral("O`BRIEN"));
        QTest::keyClicks(w->txtRemarks, QStringLiteral("pt's own"));
        QCOMPARE(w->txtRemarks->text(), QStringLiteral("pt`s own"));
    }

    void markupBoxes()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        // isHidden() is asked instead of isVisible() because it reports the state of the frame
        // itself, whether or not the window around it is on show.
        QVERIFY(w->fraMarkups->isHidden());
        w->cmdMarkUpOption->click();
        QVERIFY(!w->fraMarkups->isHidden());
        w->cmdMarkUpOption->click();
        QVERIFY(w->fraMarkups->isHidden());
        w->cmdMarkUpOption->click();
        // A double click on the frame is a second way to put it away, next to the button that
        // opens and closes it.
        QTest::mouseDClick(w->fraMarkups, Qt::LeftButton);
        QVERIFY(w->fraMarkups->isHidden());

        // STAT on the coded lines only; clearing it writes ROUTINE back.
        w->Entry.lines = {line(QStringLiteral("101"), Money::fromCents(12000)), line(QStringLiteral("102"), Money::fromCents(12000)),
                    charging::ChargeLine()};
        // The third line has no code and stands for the blank row at the end of the table. It must
        // not get a type, or it would look like an exam.
        w->showLines();
        // Ticking the box runs its handler at once, so the cells can be compared on the next line.
        w->chkStat->setChecked(true);
        QCOMPARE(w->grdInput->Get_CellText(1, 3), QStringLiteral("STAT"));
        QCOMPARE(w->grdInput->Get_CellText(2, 3), QStringLiteral("STAT"));
        QCOMPARE(w->grdInput->Get_CellText(3, 3), QString());
        // The total is written with a leading "P " once there are lines to add up, unlike the
        // plain "0.00" after Cancel.
        QVERIFY(w->lblBatchTotal->text().startsWith(QStringLiteral("P ")));
        w->chkStat->setChecked(false);
        QCOMPARE(w->grdInput->Get_CellText(1, 3), QStringLiteral("ROUTINE"));
        QCOMPARE(w->grdInput->Get_CellText(2, 3), QStringLiteral("ROUTINE"));
    }

    void outpatientLookUpAndDoctor()
    {
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmOutpatientRequestEntry>();
        // The doctor is closed until a patient is in place, and the exam table until a doctor has
        // been dealt with: patient, doctor, exams is the order this window enforces.
        QVERIFY(!w->txtDoctorID->isEnabled() && !w->cmdDoctor->isEnabled());
        QTest::keyClicks(w->txtRequestEntry_0, QStringLiteral("26-0502b"));
        QCOMPARE(w->txtRequestEntry_0->text(), QStringLiteral("26-0502B"));
        enter(w->txtRequestEntry_0);
        QVERIFY(prompts->shown().isEmpty());
        QCOMPARE(w->lblRequestEntry[0]->text(), QStringLiteral("AC-0101"));
        QCOMPARE(w->lblRequestEntry[3]->text(), QStringLiteral("TORRES, ELENA BAUTISTA"));
        QCOMPARE(w->lblRequestEntry[4]->text(), QStringLiteral("100238"));
        QCOMPARE(w->lblPatientType->text(), QStringLiteral("PAY  PATIENT"));
        QCOMPARE(w->Patient().civilStatus, QStringLiteral("Single"));
        QVERIFY(w->txtDoctorID->isEnabled() && w->cmdDoctor->isEnabled() && w->cboDialysis->isEnabled());
        // The exam table opens only with the doctor.
        QVERIFY(!w->fraTable->isEnabled());

        // Code "0": a doctor not on the list, typed by name.
        w->txtDoctorName->setText(QStringLiteral("X"));
        w->txtDoctorID->setText(QStringLiteral("0"));
        QVERIFY(w->txtDoctorName->isEnabled());
        QVERIFY(w->txtDoctorName->text().isEmpty());
        // With an empty name the check fails and says why. A doctor without a code on the list
        // must at least have a name, as nothing else would identify them.
        QVERIFY(!w->txtDoctorName_Validate());
        QCOMPARE(prompts->lastText(), QStringLiteral("You have to fill-up doctor name first."));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Incomplete data"));
        QTest::keyClicks(w->txtDoctorName, QStringLiteral("dr. cruz"));
        QCOMPARE(w->txtDoctorName->text(), QStringLiteral("DR. CRUZ"));
        // Enter on the typed name opens the exam table without any doctor search, since code "0"
        // has nothing to look up.
        enter(w->txtDoctorName);
        QVERIFY(w->fraTable->isEnabled());
        QVERIFY(m_doctors->searched.isEmpty());

        // Another code closes the name box and empties it: the name was the
        // other code's. A code not found is said so and still opens the exam
        // table, but no save takes it until a doctor is found.
        w->txtDoctorID->setText(QStringLiteral("D999"));
        QVERIFY(!w->txtDoctorName->isEnabled());
        QVERIFY(w->txtDoctorName->text().isEmpty());
        // The table was opened by the typed name, so it is closed by hand to show that the failed
        // search opens it again.
        w->fraTable->setEnabled(false);
        m_doctors->found = false;
        prompts->clear();
        w->cmdDoctor->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("No doctor was found for \"D999\"."));
        QVERIFY(w->txtDoctorName->text().isEmpty());
        QVERIFY(w->fraTable->isEnabled());
        // The open table lets the clerk go on with the exams, while the save still refuses the
        // code. Its message adds a second line to that of the search, telling the clerk what to
        // do.
        w->SaveAndNext();
        QCOMPARE(prompts->lastText(), QStringLiteral("No doctor was found for \"D999\".\nLook the doctor up before saving."));
        m_doctors->found = true;
        // The code in the box was the unknown one; the search result replaces both the code and
        // the name.
        w->cmdDoctor->click();
        QCOMPARE(w->txtDoctorName->text(), QStringLiteral("DR. JOSE MANALO"));
        QCOMPARE(w->txtDoctorID->text(), QStringLiteral("D010"));
        // The doctor found, the exam codes are typed next.
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->grdInput));

        // F1 in the registration box opens the walk-in registration and
        // leaves the header as it is.
        QStringList opened;
        // Stands in for running the registration window and closes it as rejected, so no new
        // registration comes back to fill the header.
        ui::ScopedModalHandler h([&](QWidget* win) {
            opened << win->objectName();
            return int(QDialog::Rejected);
        });
        w->txtRequestEntry_KeyDown(Qt::Key_F1);
        QCOMPARE(opened, QStringList{QStringLiteral("frmRegisterOPD")});
        QCOMPARE(w->lblRequestEntry[3]->text(), QStringLiteral("TORRES, ELENA BAUTISTA"));

        // Cancel empties the header and the doctor for the next patient.
        w->cmdCancel->click();
        QVERIFY(w->lblRequestEntry[3]->text().isEmpty());
        QVERIFY(w->txtDoctorID->text().isEmpty());
        QVERIFY(w->txtRequestEntry_0->isEnabled());
        QVERIFY(!w->fraTable->isEnabled());
    }

    void studyAccountSearch()
    {
        // The hidden study frame: kind 3 with the filter "V", research
        // studies only.
        const Recordset all = databases::searchAccounts(c(), QString(), QString());
        // The filter is the third argument. The comparison with the unfiltered list shows that it
        // leaves accounts out, and not merely that two rows exist.
        const Recordset studies = databases::searchAccounts(c(), QString(), QStringLiteral("V"));
        QVERIFY(all.rowCount() > studies.rowCount());
        QCOMPARE(studies.rowCount(), 2);
        // A percent sign is taken as a plain character. If it worked as a wildcard, both studies
        // would be listed.
        QVERIFY(databases::searchAccounts(c(), QStringLiteral("%"), QStringLiteral("V")).isEmpty());
        auto w = loaded<frmInpatientRequestEntry>();
        // The frame stays hidden and its key handler is called directly, as no key could reach the
        // box.
        QVERIFY(w->fraStudy->isHidden());
        class FakeExamSearch : public suite::IExamSearch {
        public:
            QString kind;
            // Notes the kind and the filter it is asked with and answers with one study, whose two
            // columns have to end up in the two study boxes.
            Recordset showSearchForm(int k, const QString&, const QString& second) override
            {
                kind = QStringLiteral("%1 %2").arg(k).arg(second);
                return Recordset({QStringLiteral("AccountNum"), QStringLiteral("Company")},
                                 {{QStringLiteral("AC-0201"), QStringLiteral("DENGUE VACCINE RESEARCH STUDY")}});
            }
        };
        auto search = std::make_shared<FakeExamSearch>();
        modMain().ExamSearch = search;
        w->txtStudyId_KeyDown(13);
        QCOMPARE(search->kind, QStringLiteral("3 V"));
        QCOMPARE(w->txtStudyId->text(), QStringLiteral("AC-0201"));
        QCOMPARE(w->txtStudyName->text(), QStringLiteral("DENGUE VACCINE RESEARCH STUDY"));
    }

    // The save commands as the clerk meets them: each refusal keeps the
    // window open with its lines and the save buttons usable, draws no
    // number; a posting clears for the next patient, or closes (printing
    // first as the set-up says).
    void saveCommands_data()
    {
        // The command names the button to press, and the situation is a word that saveCommands()
        // turns into switches, lines and faults. The titles list the prompts in their order, and
        // printed lists the titles of the print-out windows in theirs.
        QTest::addColumn<bool>("inpatient");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("printed");
        const QStringList none;
        QTest::newRow("in-patient Save/Print, empty: no clearance asked") << true << "print" << "empty" << QStringList{"NOTIFICATION"} << false
                                                                         << false << none;
        // For the out-patient window the clearance does come before the look at the lines, so here
        // it is asked and granted, and the message about the empty entry follows.
        QTest::newRow("out-patient Save/Exit, empty") << false << "exit" << "empty" << QStringList{"NOTIFICATION"} << false << false << none;
        QTest::newRow("clearance refused") << true << "next" << "refused" << QStringList{"Unauthorized user"} << false << false << none;
        QTest::newRow("study not confirmed") << true << "next" << "studyNo" << QStringList{"Laboratory Research Study Entry"} << false << false
                                             << none;
        // Save/Exit closes after a posting and not after a refusal; otherwise the clerk would lose
        // the lines together with the window.
        QTest::newRow("out-patient Save/Exit, invalid code stays open") << false << "exit" << "badCode" << QStringList{"Invalid Exam Code"} << false
                                                                        << false << none;
        QTest::newRow("Save/Print, invalid code stays open") << true << "print" << "badCode" << QStringList{"Invalid Exam Code"} << false << false
                                                             << none;
        // A failed posting shows two messages under the same title.
        QTest::newRow("posting fails: lines kept") << true << "next" << "fails" << QStringList{"Save Error", "Save Error"} << false << false << none;
        QTest::newRow("Save/Next clears for the next patient") << true << "next" << "" << none << true << false << none;
        QTest::newRow("cleared by a supervisor, Save/Exit closes") << false << "exit" << "cleared" << none << true << true << none;
        QTest::newRow("Save/Print, switches off") << true << "print" << "" << none << true << true << none;
        QTest::newRow("Save/Print, request form only") << false << "print" << "formOnly" << none << true << true
                                                        << QStringList{"LABORATORY REQUEST FORM"};
        // The charge slip is printed before the request form.
        QTest::newRow("Save/Print, both print-outs") << true << "print" << "bothPrints" << none << true << true
                                                     << QStringList{"In-Patient Charge Slip", "LABORATORY REQUEST FORM"};
    }
    void saveCommands()
    {
        QFETCH(bool, inpatient);
        QFETCH(QString, command);
        QFETCH(QString, situation);
        QFETCH(QStringList, titles);
        QFETCH(bool, posted);
        QFETCH(bool, closed);
        QFETCH(QStringList, printed);
        // The print-outs load their templates from this folder, so it is set before any save can
        // print.
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        auto supervisor = std::make_shared<test::FakeSupervisorCheck>();
        // The check refuses in one situation only. When it grants, it names the supervisor whose
        // number must appear in the log below.
        supervisor->grant = situation != QLatin1String("refused");
        supervisor->supervisor = QStringLiteral("1009");
        modMain().SupervisorCheck = supervisor;
        // The clearance is also switched on for the empty entry, to show which window asks for it
        // before it notices that there are no lines.
        const bool auth = situation == QLatin1String("refused") || situation == QLatin1String("cleared") || situation == QLatin1String("empty");
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargingAuth = ?, PrintChargeSlip = ?, PrintRequestonPostCharge = ?"),
                    {auth ? QStringLiteral("1") : QStringLiteral("0"), situation == QLatin1String("bothPrints") ? QStringLiteral("1") : QStringLiteral("0"),
                     situation.endsWith(QLatin1String("Prints")) || situation == QLatin1String("formOnly") ? QStringLiteral("1") : QStringLiteral("0")});
        // Read before the save, so that a refusal can be shown to have used no number.
        const int counterBefore = c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toInt();

        ui::ScopedScriptedPrompts prompts;
        std::unique_ptr<CounterEntryWindow> w;
        if (inpatient) {
            auto in = loaded<frmInpatientRequestEntry>();
            QTest::keyClicks(in->txtRequestEntry[0], QStringLiteral("26001201"));
            enter(in->txtRequestEntry[0]);
            w = std::move(in);
        } else {
            auto out = loaded<frmOutpatientRequestEntry>();
            QTest::keyClicks(out->txtRequestEntry_0, QStringLiteral("26-0502B"));
            enter(out->txtRequestEntry_0);
            // The code goes in before the name, because changing the code empties the name box.
            out->txtDoctorID->setText(QStringLiteral("0"));
            // setText() goes past the key conversion, so a real apostrophe reaches the save and
            // has to be stored without breaking a statement.
            out->txtDoctorName->setText(QStringLiteral("DR. ANA O'HARA"));
            out->EnableEntry();
            w = std::move(out);
        }
        QVERIFY(w->cmdSavePrint->isEnabled());
        // The second line carries the cases worth checking after the posting: a quantity of 2 and
        // a fee with three decimals. For the invalid code, "2X" takes the place of its code, while
        // the first line stays valid.
        if (situation != QLatin1String("empty"))
            typeLines(*w, {{"2", "HEMOGLOBIN", "STAT", "01", "1", "90.00", "", ""},
                           {situation == QLatin1String("badCode") ? "2X" : "4", "WHITE BLOOD CELL COUNT", "ROUTINE", "01", "2", "200.00", "D003", "150.456"}});
        // A study filled in makes the save ask for confirmation, and No has to stop it.
        if (situation == QLatin1String("studyNo")) {
            w->txtStudyId->setText(QStringLiteral("ST-9"));
            w->txtStudyName->setText(QStringLiteral("DENGUE STUDY"));
            prompts->answer(ui::Answer::No);
        }
        // Held in an optional so that the fault is set up for this situation alone and lasts until
        // the end of the test. It strikes at the logbook insert, and the count of master rows
        // further down shows that nothing of the posting remains.
        std::optional<test::ScopedInsertRefusal> broken;
        if (situation == QLatin1String("fails"))
            broken.emplace(c(), QStringLiteral("STATION..tbNurseLogbook"), QString(), QString(), QStringLiteral("logbook offline"));
        QSignalSpy closes(w.get(), &QDialog::rejected);
        QStringList shownWindows;
        // Print-outs would open as windows of their own; their titles are noted instead and they
        // return at once.
        ui::ScopedModalHandler h([&](QWidget* shown) {
            shownWindows << shown->windowTitle();
            return 0;
        });
        prompts->clear();
        // Queued after clear(), right before the click that raises the question.
        if (situation == QLatin1String("studyNo"))
            prompts->answer(ui::Answer::No);
        QPushButton* button = command == QLatin1String("next") ? w->cmdSaveNext : command == QLatin1String("exit") ? w->cmdSaveExit : w->cmdSavePrint;
        button->click();

        QStringList gotTitles;
        for (const ui::PromptRequest& p : prompts->shown())
            gotTitles << p.title;
        QCOMPARE(gotTitles, titles);
        QCOMPARE(w->Posted, posted);
        QCOMPARE(closes.count(), closed ? 1 : 0);
        QCOMPARE(shownWindows, printed);
        // The in-patient Save/Print looks at its lines before the clearance.
        const bool asked = auth && !(inpatient && command == QLatin1String("print") && situation == QLatin1String("empty"));
        // Asked at most once per save, also when it is refused.
        QCOMPARE(supervisor->asked.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(supervisor->asked.first(), QStringLiteral("3|13|Charging Clearance"));
        const int master = test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster"), QStringLiteral("RefNum = ?"), {w->ChargeSlipNo});
        if (!posted) {
            // Nothing written; the lines and the save buttons stay.
            QCOMPARE(master, 0);
            // A failed posting has already drawn its number and does not give it back, so the
            // counter is one higher. The refusals before the posting leave it as it was.
            QCOMPARE(c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toInt(),
                     counterBefore + (situation == QLatin1String("fails") ? 1 : 0));
            if (situation != QLatin1String("empty"))
                QCOMPARE(w->grdInput->Get_CellText(1, entry::colCode), QStringLiteral("2"));
            if (situation != QLatin1String("refused"))
                QVERIFY(w->cmdSaveNext->isEnabled() && w->cmdSaveExit->isEnabled() && w->cmdSavePrint->isEnabled());
            return;
        }
        // One row for each line, not for each unit: the line with quantity 2 counts once.
        QCOMPARE(master, 2);
        // The fee entered as 150.456 is stored to the cent, as 150.46.
        QCOMPARE(c().scalar(QStringLiteral("SELECT ReaderFee FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = '4'"), {w->ChargeSlipNo})
                     .toString()
                     .toDouble(),
                 150.46);
        // The log names the person who answers for the charge: the supervisor when a clearance was
        // given, otherwise the user at the window.
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = ? AND Userid = ?"),
                                 {(inpatient ? QStringLiteral("CHARGED IPD ") : QStringLiteral("CHARGED OPD ")) + w->ChargeSlipNo,
                                  situation == QLatin1String("cleared") ? QStringLiteral("1009") : QStringLiteral("1001")}),
                 1);
        if (command == QLatin1String("next")) {
            // The window waits for the next patient.
            QCOMPARE(w->grdInput->Get_CellText(1, entry::colCode), QString());
            // The saves stay off until another patient is in place, so the entry just posted
            // cannot be posted a second time.
            QVERIFY(!w->cmdSaveNext->isEnabled());
        }
    }

    // Three lines entered by keys: codes priced for the admission, a
    // duplicate refused, a quantity above the exam's maximum, a specimen
    // picked from the list; the cells and the one total (amounts and fees).
    void linesEnteredByKeys()
    {
        modMain().ExamSearch = std::make_shared<ExamByCode>(c());
        // OpenQuantity lets a quantity be typed for these exams, up to MaxQty.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET OpenQuantity = 1, MaxQty = 5 WHERE LabExamID IN ('2', '4')"));
        // The reader's fee is the same for all five classes, so the expected fee does not depend
        // on the class of the admission's room.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET WithPF = 1, ProfFeeA = 150, ProfFeeB = 150, ProfFeeC = 150, "
                                   "ProfFeeD = 150, ProfFeeE = 150 WHERE LabExamID = '5'"));
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
        enter(w->txtRequestEntry[0]);
        ui::EntryGrid* g = w->grdInput;
        const auto typeCode = [&](int row, const QString& code) {
            g->userMoveTo(row, entry::colCode);
            g->userSetText(row, entry::colCode, code);
            g->userKey(Qt::Key_Return);
        };
        typeCode(1, QStringLiteral("2"));
        typeCode(2, QStringLiteral("5"));
        QCOMPARE(g->Get_CellText(1, entry::colDescription), QStringLiteral("HEMOGLOBIN"));
        QCOMPARE(g->Get_CellText(2, entry::colDescription), QStringLiteral("PLATELET COUNT"));
        QCOMPARE(g->Get_CellText(1, entry::colQty), QStringLiteral("1"));
        QVERIFY(w->ExamAccepted);
        // Copied by value, as the lines change further down and one of them is removed.
        const Money price1 = w->Entry.lines.at(0).price;
        const Money price2 = w->Entry.lines.at(1).price;
        QVERIFY(price1 > Money());

        // The same code again: refused, the line as it was.
        typeCode(3, QStringLiteral("2"));
        QCOMPARE(prompts->lastText(), QStringLiteral("Item already exists!"));
        // The duplicate leaves no third line behind, so row 3 is free for the next code.
        QCOMPARE(w->Entry.lines.size(), 2);

        // Quantity 2 on line 1; then a quantity above the line's maximum.
        g->userMoveTo(1, entry::colQty);
        g->userSetText(1, entry::colQty, QStringLiteral("2"));
        g->userKey(Qt::Key_Return);
        QCOMPARE(g->Get_CellText(1, entry::colQty), QStringLiteral("2"));
        // The amount follows the quantity: the unit price taken twice.
        QCOMPARE(w->Entry.lines.at(0).amount, price1 + price1);
        // Lowered before the exam is added, so that its line carries a maximum of 3. The 9 typed
        // next is above it, and the quantity stays at 1.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET MaxQty = 3 WHERE LabExamID = '4'"));
        typeCode(3, QStringLiteral("4"));
        g->userMoveTo(3, entry::colQty);
        g->userSetText(3, entry::colQty, QStringLiteral("9"));
        g->userKey(Qt::Key_Return);
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Invalid Quantity Entry"));
        QCOMPARE(g->Get_CellText(3, entry::colQty), QStringLiteral("1"));
        g->userMoveTo(3, entry::colQty);
        // A fraction is refused by a different message than a quantity that is too high, and the
        // cursor still moves on to the specimen column.
        g->userSetText(3, entry::colQty, QStringLiteral("2.5"));
        g->userKey(Qt::Key_Return);
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid quantity value!"));
        QCOMPARE(g->CurrentColumn(), int(entry::colSpecimen));

        // A specimen key on a line of quantity 2 keeps its amount.
        g->userMoveTo(1, entry::colType);
        g->userKey(Qt::Key_Return);
        // The list opens only when there is a choice of specimens; with a single one the cell is
        // filled directly, and both ways have to end with a specimen in place.
        if (w->fraSpecimen->isVisible())
            QTest::keyClick(w->lvwSpecimen, Qt::Key_Return);
        QVERIFY(!g->Get_CellText(1, entry::colSpecimenId).isEmpty());
        // Choosing a specimen must not price the line anew for one unit; the amount stays at twice
        // the price.
        QCOMPARE(w->Entry.lines.at(0).amount, price1 + price1);

        // A reader typed on line 2: the doctor found, the fee for the
        // admission's class times the quantity.
        g->userMoveTo(2, entry::colReaderName);
        QVERIFY(g->userSetText(2, entry::colReaderName, QStringLiteral("manalo")));
        g->userKey(Qt::Key_Return);
        QCOMPARE(g->Get_CellText(2, entry::colReaderCode), QStringLiteral("D010"));
        QCOMPARE(g->Get_CellText(2, entry::colReaderName), QStringLiteral("MANALO,JOSE"));
        // The class fee of 150.00 times the quantity of 1, which is 15000 cents.
        QCOMPARE(w->Entry.lines.at(1).fee, Money::fromCents(15000));

        // The one total: every amount and fee.
        Money total;
        // Added up from the model independently of the window; the engine is used only to write
        // the sum the way the label does.
        for (const charging::ChargeLine& l : w->Entry.lines)
            total = total + l.amount + l.fee;
        QCOMPARE(w->lblBatchTotal->text(), w->markup->engine.totalCaption(total));
        QVERIFY(price2 > Money());

        // F3 on line 2 takes its amount and fee off the total.
        total = total - w->Entry.lines.at(1).amount - w->Entry.lines.at(1).fee;
        // The amounts were taken off before the key is sent, since F3 removes the line they are
        // read from.
        g->userMoveTo(2, entry::colCode);
        g->userKey(Qt::Key_F3);
        QCOMPARE(w->Entry.lines.size(), 2);
        // The line below moves up: exam 4, entered in row 3, now stands in row 2.
        QCOMPARE(g->Get_CellText(2, entry::colCode), QStringLiteral("4"));
        QCOMPARE(w->lblBatchTotal->text(), w->markup->engine.totalCaption(total));
    }

    // No line is charged at 0.00 for a missing rate: the demo prices every
    // chargeable exam for every admission's room class, and an exam whose
    // rate the patient's class lacks is refused when added, naming the exam
    // and the class, with no line left behind.
    void missingRateRefused()
    {
        // One admission of each room class the demo uses, with every exam it charges.
        const Recordset pairs = c().query(QStringLiteral(
            "SELECT a.IdNum, e.LabExamID FROM (SELECT MIN(p.IdNum) AS IdNum FROM PATIENT_DATA..tbPatient p "
            "JOIN BUILD_FILE..tbCoRoom rm ON rm.RoomID = p.RoomID GROUP BY rm.RoomClassID) a, BUILD_FILE..tbCoLabExam e "
            "WHERE UPPER(TRIM(COALESCE(e.Classification, 'A'))) <> 'R' AND UPPER(TRIM(COALESCE(e.Status, 'A'))) = 'A'"));
        // Guards the loop below: if the join found nothing, the loop would check nothing and the
        // test would still pass.
        QVERIFY(pairs.rowCount() > 300);
        // A failure names the admission and the exam, so the missing rate can be found in the demo
        // data.
        for (const Row r : pairs)
            QVERIFY2(pricing::priceForKey(r.text(QStringLiteral("IdNum")), r.text(QStringLiteral("LabExamID"))) > Money(),
                     qPrintable(r.text(QStringLiteral("IdNum")) + QLatin1Char(' ') + r.text(QStringLiteral("LabExamID"))));

        ui::ScopedScriptedPrompts prompts;
        // DIZON in the suite, room 301.
        auto w = inpatientOn(QStringLiteral("26001206"));
        ui::EntryGrid* g = w->grdInput;
        // An exam is accepted for this admission first, so the refusal that follows can only come
        // from the changed room class.
        typeCode(g, 1, QStringLiteral("92"));
        QCOMPARE(w->Entry.lines.size(), 1);
        QVERIFY(w->Entry.lines.at(0).price > Money());

        // A room class the exam table has no rate column for.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoRoom SET RoomClassID = 'S' WHERE RoomID = '301'"));
        // The class was changed with the window already open, and the message must name the new
        // one. The price therefore has to be worked out from the room as it is when the exam is
        // added.
        prompts->clear();
        g->userMoveTo(2, entry::colCode);
        g->userSetText(2, entry::colCode, QStringLiteral("91"));
        g->userKey(Qt::Key_Return);
        // The count is still that of the first exam; the refused one must not leave a line without
        // a price.
        QCOMPARE(w->Entry.lines.size(), 1);
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().last().title, QStringLiteral("No Price"));
        QVERIFY(prompts->lastText().contains(QStringLiteral("room class S")));
        QVERIFY(prompts->lastText().contains(c().scalar(QStringLiteral("SELECT LabExam FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = '91'"))
                                                 .toString()));
        // The first exam had been accepted, so the refusal has to reset this flag and not just
        // leave it alone.
        QVERIFY(!w->ExamAccepted);
    }

    // A quantity typed with a decimal comma is no quantity: the window says
    // so quoting it, and the line keeps its quantity, amount and the
    // total.
    void quantityTypedWithADecimalComma()
    {
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET OpenQuantity = 1, MaxQty = 5 WHERE LabExamID = '2'"));
        ui::ScopedScriptedPrompts prompts;
        auto w = inpatientOn(QStringLiteral("26001201"));
        ui::EntryGrid* g = w->grdInput;
        typeCode(g, 1, QStringLiteral("2"));
        QCOMPARE(w->Entry.lines.size(), 1);
        // Goes through real key events and the cell's editor, where typeCode() sets the text
        // directly. The text must have at least one character, as the first one is sent to the
        // grid to open the editor.
        const auto typeQuantity = [&](const QString& keys) {
            // The editor of the last edit goes first.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            g->userMoveTo(1, entry::colQty);
            g->setFocus();
            QTest::keyClick(g, keys.at(0).toLatin1());
            // The editor is found by the object name of its cell, which is why the one from the
            // last edit had to be gone: it carried the same name.
            auto* editor = g->findChild<QLineEdit*>(g->cellObjectName(1, entry::colQty));
            // A failure here leaves only the lambda, but it keeps the keys below from going to a
            // null pointer.
            QVERIFY(editor);
            QTest::keyClicks(editor, keys.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
        };
        // A valid quantity comes first, so that the line has an amount and a total that the
        // refused entry could damage.
        typeQuantity(QStringLiteral("2"));
        const Money amount = w->Entry.lines.at(0).price * 2;
        QCOMPARE(w->Entry.lines.at(0).amount, amount);
        const QString total = w->lblBatchTotal->text();
        prompts->clear();

        // "1" opens the editor and ",5" is typed into it. The line must stay at 2; reading the
        // text up to the comma would give 1, and dropping the comma 15.
        typeQuantity(QStringLiteral("1,5"));
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->lastText(), QStringLiteral("'1,5' is not a quantity: type a whole number"));
        QCOMPARE(w->Entry.lines.at(0).quantity, qint64(2));
        QCOMPARE(g->Get_CellText(1, entry::colQty), QStringLiteral("2"));
        QCOMPARE(w->Entry.lines.at(0).amount, amount);
        QCOMPARE(w->lblBatchTotal->text(), total);
    }

    // A rate the exam table sets to 0.00 for the admission's room class is
    // charged once the window has said so and the user agrees; a rate the
    // table leaves empty is refused as before, with no question.
    void zeroRateChargedOnConfirmation_data()
    {
        QTest::addColumn<QString>("rate");    // the exam table's rate for the class
        QTest::addColumn<bool>("yes");        // the answer to the question
        QTest::addColumn<QString>("title");   // of the one prompt shown
        QTest::addColumn<bool>("charged");
        QTest::newRow("0.00, yes") << "0" << true << "Rate of 0.00" << true;
        QTest::newRow("0.00, no") << "0" << false << "Rate of 0.00" << false;
        // Yes is queued here too, but no question is asked: the one prompt is the refusal. An
        // empty rate means that no price was set, while 0 is a price someone entered.
        QTest::newRow("empty") << "NULL" << true << "No Price" << false;
    }
    void zeroRateChargedOnConfirmation()
    {
        QFETCH(QString, rate);
        QFETCH(bool, yes);
        QFETCH(QString, title);
        QFETCH(bool, charged);
        // Trimmed and in upper case because it becomes part of a column name: class A, for
        // instance, has its rate in RateA.
        const QString roomClass =
            c().scalar(QStringLiteral("SELECT RoomClassID FROM BUILD_FILE..tbCoRoom WHERE RoomID = '301'")).toString().trimmed().toUpper();
        // A column name cannot be bound as a parameter, so the statement is put together as text;
        // this also lets the row pass the word NULL.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET Rate%1 = %2 WHERE LabExamID = '91'").arg(roomClass, rate));
        ui::ScopedScriptedPrompts prompts;
        // DIZON in the suite, room 301.
        auto w = inpatientOn(QStringLiteral("26001206"));
        // Cleared after the patient is in place, so the one prompt counted below comes from the
        // exam.
        prompts->clear();
        prompts->answer(yes ? ui::Answer::Yes : ui::Answer::No);
        typeCode(w->grdInput, 1, QStringLiteral("91"));
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().last().title, title);
        QVERIFY(prompts->lastText().contains(QStringLiteral("room class ") + roomClass));
        QCOMPARE(w->Entry.lines.size(), charged ? 1 : 0);
        // The flag follows the outcome: set when the user agrees, not set after No or a missing
        // rate.
        QCOMPARE(w->ExamAccepted, charged);
        if (charged) {
            QCOMPARE(w->Entry.lines.at(0).code, QStringLiteral("91"));
            QCOMPARE(w->Entry.lines.at(0).amount, Money());
        }
    }

    // Type re-pricing of a line without a STAT rate in the markup options:
    // the exam's own markup (50 %) on its item price, times its quantity;
    // back to ROUTINE at the item price.
    void typeRepricesTheLine()
    {
        // With a STAT rate of 0 in the options, the markup falls to the percentage of the exam
        // itself.
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabMarkUpOptions SET StatRate = '0'"));
        // All five classes get the same rate and the surcharge is off, so the prices below depend
        // on the markup alone.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET RateA = 200, RateB = 200, RateC = 200, RateD = 200, RateE = 200, "
                                   "MarkupPercentage = 50, OpenQuantity = 1, MaxQty = 5, WithSurcharge = 0 WHERE LabExamID = '2'"));
        modMain().ExamSearch = std::make_shared<ExamByCode>(c());
        ui::ScopedScriptedPrompts prompts;
        auto w = loaded<frmInpatientRequestEntry>();
        QTest::keyClicks(w->txtRequestEntry[0], QStringLiteral("26001201"));
        enter(w->txtRequestEntry[0]);
        ui::EntryGrid* g = w->grdInput;
        g->userMoveTo(1, entry::colCode);
        g->userSetText(1, entry::colCode, QStringLiteral("2"));
        g->userKey(Qt::Key_Return);
        QCOMPARE(w->Entry.lines.at(0).itemPrice, Money::fromCents(20000));
        g->userMoveTo(1, entry::colQty);
        g->userSetText(1, entry::colQty, QStringLiteral("2"));
        g->userKey(Qt::Key_Return);
        g->userMoveTo(1, entry::colType);
        // Setting the type is enough to price the line anew, without Enter. The markup of 50 %
        // makes 200.00 into 300.00, and the quantity of 2 brings the amount to 600.00.
        g->userSetText(1, entry::colType, QStringLiteral("STAT"));
        QCOMPARE(g->Get_CellText(1, entry::colPrice), QStringLiteral("300.00"));
        QCOMPARE(w->Entry.lines.at(0).amount, Money::fromCents(60000));
        QCOMPARE(g->Get_CellText(1, entry::colType), QStringLiteral("STAT"));
        // The way back starts from the item price, which the markup has left at 200.00, so
        // switching between the types does not pile one markup on another.
        g->userSetText(1, entry::colType, QStringLiteral("ROUTINE"));
        QCOMPARE(w->Entry.lines.at(0).price, Money::fromCents(20000));
        QCOMPARE(w->Entry.lines.at(0).amount, Money::fromCents(40000));

        // A typed Item Price: refused unless a number, else to the cent.
        g->userMoveTo(1, entry::colItemPrice);
        // The call returns true although the price is refused: the grid has taken the text, and it
        // is the window that rejects it with a message.
        QVERIFY(g->userSetText(1, entry::colItemPrice, QStringLiteral("abc")));
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid price value!"));
        QCOMPARE(w->Entry.lines.at(0).itemPrice, Money::fromCents(20000));
        // A comma that groups no thousands is refused, never read as 15.00.
        const int shown = prompts->shown().size();
        QVERIFY(g->userSetText(1, entry::colItemPrice, QStringLiteral("1,5")));
        QCOMPARE(prompts->shown().size(), shown + 1);
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid price value!"));
        QCOMPARE(w->Entry.lines.at(0).itemPrice, Money::fromCents(20000));
        // Here the comma does group thousands, so the text is read as 1234.50.
        QVERIFY(g->userSetText(1, entry::colItemPrice, QStringLiteral("1,234.50")));
        QCOMPARE(w->Entry.lines.at(0).itemPrice, Money::fromCents(123450));
        // Rounded to the cent before it is multiplied: 150.455 becomes 150.46, and twice that is
        // 300.92. Multiplying first would give 300.91.
        QVERIFY(g->userSetText(1, entry::colItemPrice, QStringLiteral("150.455")));
        QCOMPARE(w->Entry.lines.at(0).price, Money::fromCents(15046));
        QCOMPARE(w->Entry.lines.at(0).amount, Money::fromCents(30092));
    }
};

// As in tst_entrycore.cpp, the moc code for the class above has to follow it in this same file.
LAB_TEST_MAIN(TestEntryWindows)
#include "tst_entrywindows.moc"
