// The per-user charge-slip series: the set-up switches, the series check of
// the charging windows and the series dialog.
#include "charging/posting/chargeslipnumbers.h"
#include "charging/posting/chargeslipseries.h"
#include "charging/common/chargeslipsetup.h"
#include "charging/common/frmchargeslipverification.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace lab;

// Tests the number series on a new, nearly empty database for each test. A row of tbChargeslip
// holds the last number used by an employee, so the next one is that value plus one, written with
// C in front and L behind; a number found in tbLabBarcode counts as taken. LoadChargeSlipSetup()
// checks this state and opens frmChargeSlipVerification when there is no usable number, the dialog
// stores a new start, and drawChargeSlipNumber() then has to give the number the dialog announced.
class TestChargeSlipSeries : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> m_db;
    // Kept as a member because dialogKeys() changes the department code after the session has been
    // set up; modMain() shares the same object and sees the change.
    std::shared_ptr<test::FakeCurrentUser> m_user;

    db::Connection& c() { return m_db->conn(); }
    // Marks a number as taken. It must be given in its full form, such as C1235L, since that is
    // how the stored numbers are compared.
    void useNumber(const QString& refNum)
    {
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabBarcode (RefNum) VALUES (?)"), {refNum});
    }
    // Stores the last number used, not the next one: setSeries("1001", 1234) makes C1235L the
    // next. It inserts a row, so it is meant for one call per employee in a test.
    void setSeries(const QString& employee, qint64 last)
    {
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbChargeslip (EmployeeID, ChargeSlip) VALUES (?, ?)"), {employee, last});
    }
    // Reads the table directly, so the tests see what was stored and not what the dialog or the
    // preview makes of it.
    QVariant storedSeries(const QString& employee)
    {
        return c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbChargeslip WHERE EmployeeID = ?"), {employee});
    }
    // Replaces the set-up row instead of updating it. This works on a database that has no such
    // row yet, and leaves exactly one after repeated calls.
    void seriesOn(bool on)
    {
        c().execute(QStringLiteral("DELETE FROM Laboratory..tbLabSetUp"));
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (ChargeSlipSetup, PrintChargeSlip) VALUES (?, 1)"), {on ? 1 : 0});
    }
    // Shows the dialog (as the real runner does), lets f act in it, closes it.
    static ui::ModalHandler acting(std::function<void(frmChargeSlipVerification*)> f, int* opened = nullptr)
    {
        // The caller's counter is held by pointer and must outlive the handler. Since f returns
        // void, the test macros can be used inside it; after a failed check there, the dialog is
        // still hidden and its result returned.
        return [f, opened](QWidget* w) {
            auto* d = qobject_cast<frmChargeSlipVerification*>(w);
            if (opened) ++*opened;
            d->show();
            f(d);
            const int r = d->result();
            d->hide();
            return r;
        };
    }

private slots:
    // Builds the database anew for each test, so series, used numbers and set-up rows need no
    // cleaning up. The fake user signs on as employee 1001 without being told to, which is why
    // that code is among the two inserted.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        m_user = std::make_shared<test::FakeCurrentUser>();
        m_user->connection = m_db->connection();
        modMain().CurrentUser = m_user;
        modMain().Connection = m_db->connection();
        // Employee 1002 has no middle name; the empty text is stored as null, so the name lookup
        // is also tried on a missing part.
        for (const auto& [code, first, middle, last] :
             {std::tuple{"1001", "ANNA", "B", "TESTER"}, std::tuple{"1002", "CARLO", "", "REYES"}})
            c().execute(QStringLiteral("INSERT INTO PASSWORD..tbPAsswordMaster (EMPLOYEEID, FirstName, MiddleName, LastName) VALUES (?, ?, ?, ?)"),
                        {QLatin1String(code), QLatin1String(first), *middle ? QVariant(QLatin1String(middle)) : QVariant(),
                         QLatin1String(last)});
    }
    // The session and the user both hold a connection from the database, so they are released
    // before it.
    void cleanup()
    {
        resetModMain();
        m_user.reset();
        m_db.reset();
    }

    // Two readers judge the same text differently. isSetupFlagOn() accepts exactly "1", whereas
    // chargeSlipSetupOn() also takes " 1", "true" and "-1" as on. Using one in place of the other
    // would change the result for such stored values.
    void setupSwitchTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flagOn");
        QTest::addColumn<bool>("seriesOn");
        QTest::newRow("1") << "1" << true << true;
        QTest::newRow("0") << "0" << false << false;
        QTest::newRow("empty (null)") << "" << false << false;
        QTest::newRow("leading blank") << " 1" << false << true;
        QTest::newRow("Y") << "Y" << false << false;
        QTest::newRow("True") << "true" << false << true;
        QTest::newRow("False") << "False" << false << false;
        QTest::newRow("other number") << "-1" << false << true;
    }
    void setupSwitchTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, flagOn);
        QFETCH(bool, seriesOn);
        QCOMPARE(isSetupFlagOn(text), flagOn);
        QCOMPARE(posting::chargeSlipSetupOn(text), seriesOn);
    }

    // Changes the set-up row between calls to prove that the flags are not remembered:
    // PrintChargeSlip reads on after the insert and off right after the update.
    void setupFlagsReadEveryCall()
    {
        QVERIFY(!GetPrintChargeSlipFlag());  // no set-up row
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (PrintChargeSlip, MarkUpforER) VALUES (1, NULL)"));
        QVERIFY(GetPrintChargeSlipFlag());
        QVERIFY(!GetMarkUpForERFlag());  // null reads '0'
        QVERIFY(!GetSendForPaymentFlag());
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET PrintChargeSlip = 0, ChargePersonal = 1, PrintRequestonPostCharge = 1"));
        QVERIFY(!GetPrintChargeSlipFlag());
        QVERIFY(GetChargePersonalFlag());
        QVERIFY(GetPrintRequestOnPostChargeFlag());
        // The argument must be a bare column name. Text that carries more SQL has to end in an
        // exception, not in a query.
        QVERIFY_THROWS_EXCEPTION(db::DbError, GetSetupFlag(QStringLiteral("PrintChargeSlip FROM x --")));
    }

    // Covers an employee's first use of the series. Typing 5000 stores 4999, because the table
    // keeps the last used number; the preview and the first draw then both give 4999 + 1.
    void seriesCheckWithoutSeriesOpensDialog()
    {
        seriesOn(true);
        ui::ScopedScriptedPrompts prompts;
        int opened = 0;
        ui::ScopedModalHandler h(acting(
            [](frmChargeSlipVerification* d) {
                // The dialog opens for the signed-on employee with the name already looked up, and
                // with no number, as there is no series to continue.
                QCOMPARE(d->txtEmployeeID->text(), QStringLiteral("1001"));
                QCOMPARE(d->lblEmployeeName_1->text(), QStringLiteral("TESTER, ANNA"));
                QCOMPARE(d->txtChargeSlip->text(), QString());
                d->txtChargeSlip->setText(QStringLiteral("5000"));
                // lblExit_1 is the button that saves. lblExit_0, used in the next test, leaves
                // without saving.
                d->lblExit_1->click();
            },
            &opened));
        // Returns only after the dialog has been handled, so the result already contains the
        // series entered in it.
        const ChargeSlipSetup s = LoadChargeSlipSetup();
        QCOMPARE(opened, 1);
        QVERIFY(s.seriesOn && s.hasSeries && s.canPost());
        QCOMPARE(s.chargeSlipNo, QStringLiteral("C5000L"));
        QCOMPARE(storedSeries(QStringLiteral("1001")).toLongLong(), 4999);
        QCOMPARE(prompts->lastText(), QStringLiteral("Available Charge Slip Number : 5000"));
        // The next posting draws the shown number.
        QCOMPARE(posting::drawChargeSlipNumber(c(), posting::ChargeSlipScheme::PerUserSeries, QStringLiteral("1001")),
                 QStringLiteral("C5000L"));
    }

    // Goes through the states in order on one database, and opened keeps counting across them: 0
    // with the series off, 1 without a series, still 1 with a free next number, 2 once that number
    // is taken.
    void seriesCheckStates()
    {
        ui::ScopedScriptedPrompts prompts;
        int opened = 0;
        // The handler leaves the dialog without saving each time, so any change to the series in
        // this test comes from the test itself.
        ui::ScopedModalHandler h(acting([](frmChargeSlipVerification* d) { d->lblExit_0->click(); }, &opened));
        // Series off: no check at all.
        seriesOn(false);
        ChargeSlipSetup s = LoadChargeSlipSetup();
        // With the switch off, posting is allowed although the employee has no series.
        QVERIFY(!s.seriesOn && s.canPost());
        QCOMPARE(opened, 0);
        // On, and the user leaves the dialog without a series: cannot post,
        // and is told so before any number is drawn.
        seriesOn(true);
        s = LoadChargeSlipSetup();
        QCOMPARE(opened, 1);
        QVERIFY(!s.canPost());
        // requireSeriesForPosting() both answers and tells the user. A caller has to stop on
        // false, or it would go on to draw from a series that does not exist.
        QVERIFY(!requireSeriesForPosting(s));
        QCOMPARE(prompts->lastText(), noSeriesMessage());
        // A stored 1234 previews C1235L; a used next number is named bare
        // and the dialog opens again.
        setSeries(QStringLiteral("1001"), 1234);
        s = LoadChargeSlipSetup();
        // Unchanged: a series with a free next number is accepted without showing the dialog.
        QCOMPARE(opened, 1);
        QCOMPARE(s.chargeSlipNo, QStringLiteral("C1235L"));
        QVERIFY(requireSeriesForPosting(s));
        useNumber(QStringLiteral("C1235L"));
        // Needed because the check below reads the first prompt, which must be the first of this
        // load.
        prompts->clear();
        s = LoadChargeSlipSetup();
        QCOMPARE(opened, 2);
        QCOMPARE(prompts->texts().value(0), QStringLiteral("Chargeslip No. : 1235 is already taken! Please enter a new series."));
        // The dialog was left without a new number, but the employee still has the old series, and
        // that is enough to post.
        QVERIFY(s.canPost());
        // The draw passes over the used number by itself: 1234 is stored, 1235 is taken, so 1236
        // is given.
        QCOMPARE(posting::drawChargeSlipNumber(c(), posting::ChargeSlipScheme::PerUserSeries, QStringLiteral("1001")),
                 QStringLiteral("C1236L"));
    }

    // Calls SaveSeries() directly, without the modal runner, to see where the search for a free
    // number ends and what it stores.
    void dialogStepsPastUsedNumbers()
    {
        setSeries(QStringLiteral("1001"), 1234);
        useNumber(QStringLiteral("C5000L"));
        useNumber(QStringLiteral("C5001L"));
        ui::ScopedScriptedPrompts prompts;
        frmChargeSlipVerification d;
        d.show();
        // The box is filled with the next number, 1234 + 1, and not with the stored one.
        QCOMPARE(d.txtChargeSlip->text(), QStringLiteral("1235"));
        d.txtChargeSlip->setText(QStringLiteral("5000"));
        QVERIFY(d.SaveSeries());
        QCOMPARE(d.txtChargeSlip->text(), QStringLiteral("5002"));
        // 5000 and 5001 are taken, so 5002 is the first free number, and the value stored is the
        // one below it.
        QCOMPARE(storedSeries(QStringLiteral("1001")).toLongLong(), 5001);
        QCOMPARE(prompts->lastText(), QStringLiteral("Available Charge Slip Number : 5002"));
        QCOMPARE(prompts->shown().last().title, QStringLiteral("Message"));
        // An employee without a row never loops: the free number is stored.
        d.txtEmployeeID->setText(QStringLiteral("1002"));
        d.txtChargeSlip->setText(QStringLiteral("5000"));
        QVERIFY(d.SaveSeries());
        // Used numbers count for all employees alike: 1002 has none of its own and still ends at
        // 5002, stored as 5001.
        QCOMPARE(storedSeries(QStringLiteral("1002")).toLongLong(), 5001);
    }

    void dialogRefusesBadInput_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("message");
        // One message serves for each kind of bad number. The row with the unknown employee has a
        // valid number, so that its message can come only from the code.
        const QString invalid = QStringLiteral("Invalid Chargeslip Number!");
        // The blank at the end belongs to the expected message, as the texts are compared exactly.
        const QString notFound = QStringLiteral("There is no employee number record that matched the code entered.\n"
                                                "Please check your code and try again. ");
        QTest::newRow("empty") << "" << "1001" << invalid;
        QTest::newRow("letters") << "12A" << "1001" << invalid;
        QTest::newRow("point") << "12.5" << "1001" << invalid;
        QTest::newRow("slash") << "1/2" << "1001" << invalid;
        QTest::newRow("zero") << "0" << "1001" << invalid;
        QTest::newRow("unknown employee") << "5000" << "9999" << notFound;
    }
    // Saves by the button, as a user would. A refusal must name the reason, keep the dialog open
    // with what was typed, and store nothing.
    void dialogRefusesBadInput()
    {
        QFETCH(QString, number);
        QFETCH(QString, employee);
        QFETCH(QString, message);
        ui::ScopedScriptedPrompts prompts;
        frmChargeSlipVerification d;
        d.show();
        d.txtEmployeeID->setText(employee);
        d.txtChargeSlip->setText(number);
        d.lblExit_1->click();
        QCOMPARE(prompts->lastText(), message);
        QVERIFY(d.isVisible());  // stays open with what was typed
        QCOMPARE(d.txtEmployeeID->text(), employee);
        // The table starts empty, so zero rows proves that not even the row with the unknown
        // employee was written.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbChargeslip")), 0);
        // Too long a number is refused by the parser itself. This check does not use the data row
        // and simply repeats with each.
        QVERIFY(!posting::parseSeriesStart(QStringLiteral("123456789")));
    }

    // Sends real key events to the two boxes. The steps build on each other, as the number box
    // keeps its text from one to the next.
    void dialogKeys()
    {
        ui::ScopedScriptedPrompts prompts;
        frmChargeSlipVerification d;
        m_user->PasswordDeptCode = QStringLiteral("5");
        d.show();
        QVERIFY(!d.imgSearch->isEnabled());
        // Another employee's series: Enter in the code box names the employee.
        d.txtEmployeeID->setText(QStringLiteral("1002"));
        QTest::keyClick(d.txtEmployeeID, Qt::Key_Return);
        // The name appears here with the first name first, unlike "TESTER, ANNA" when the dialog
        // opens. Both forms are compared exactly.
        QCOMPARE(d.lblEmployeeName_1->text(), QStringLiteral("CARLO REYES"));
        // A letter is swallowed and submits; digits pass; Enter saves and
        // the dialog stays open.
        QTest::keyClicks(d.txtChargeSlip, QStringLiteral("7x"));
        // The 7 stays in the box and the x does not, yet the x has already saved the series, as
        // the prompt for number 7 shows.
        QCOMPARE(d.txtChargeSlip->text(), QStringLiteral("7"));
        QCOMPARE(prompts->lastText(), QStringLiteral("Available Charge Slip Number : 7"));
        // The digits are added to the 7 that is still there, giving 700, so Enter stores 699.
        QTest::keyClicks(d.txtChargeSlip, QStringLiteral("00"));
        QTest::keyClick(d.txtChargeSlip, Qt::Key_Return);
        QCOMPARE(storedSeries(QStringLiteral("1002")).toLongLong(), 699);
        QVERIFY(d.isVisible());
        QTest::keyClick(d.txtChargeSlip, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        // The search picture is for departments 3 and 00.
        m_user->PasswordDeptCode = QStringLiteral("00");
        // A second dialog is built after the department has changed, so the state of its search
        // button is decided for the new code.
        frmChargeSlipVerification d2;
        d2.show();
        QVERIFY(d2.imgSearch->isEnabled());
    }
};

// Supplies the program's entry point for this class. The include after it brings in the
// meta-object code that Qt Test uses to find the private slots.
LAB_TEST_MAIN(TestChargeSlipSeries)
#include "tst_chargeslipseries.moc"
