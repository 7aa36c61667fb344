// The module settings: the save of the set-up row, the mark-up options and
// the workstation switches, its refusals and its rollback, and the window.
#include "platform/db/procedures.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/prompt.h"
#include "session/frmsetup.h"
#include "session/modmain.h"
#include "session/modulesettings.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimeEdit>

using namespace lab;
using namespace lab::db;

namespace {

// The workstation switches live in this file and not in the database, so a fresh test database
// alone would not reset them.
void clearSettings()
{
    QSettings s(settings::storePath(), QSettings::IniFormat);
    s.clear();
    s.sync();
}

// A valid set of settings that differs from the rows of insertSetupRow and insertOptions: cash
// basis 3 against 1, auto-lock 20 against 15, and a holiday rate of 1.25 against the 9 most tests
// store. The tests can thus tell a written value from an old one, and the refusal tests spoil just
// one field of it.
ModuleSettings sample()
{
    ModuleSettings s;
    s.setup.cashBasis = QStringLiteral("3");
    s.setup.autoLock = true;
    s.setup.autoLockTime = QStringLiteral("20");
    s.setup.printChargeSlip = true;
    s.setup.enableSendForPayment = true;
    s.setup.chargingAuth = true;
    s.setup.statOnSurcharge = false;
    MarkUpOptions& o = s.options;
    o.holidayRate = QStringLiteral("1.25");
    o.holidayOperator = QStringLiteral("*");
    o.statRate = QStringLiteral("50");
    o.statOperator = QStringLiteral("+");
    o.erRate = QStringLiteral("1.3");
    o.erOperator = QStringLiteral("*");
    o.limitRate = QStringLiteral("2");
    o.limitOperator = QStringLiteral("*");
    o.beyondRate = QStringLiteral("1.1");
    o.beyondOperator = QStringLiteral("*");
    // The span runs past midnight, so the end is earlier than the start and must not be refused
    // for that.
    o.beyondFrom = QTime(17, 30);
    o.beyondTo = QTime(6, 0);
    // exStat and exBeyond keep their defaults; the save test expects the four flags to read
    // "1100".
    o.exHoliday = true;
    o.exER = true;
    // Switches not named here keep the defaults of the structure. The save test relies on
    // ipdRequest being on and notifyCashCom being off.
    s.switches.agent = true;
    s.switches.notifyRequest = false;
    s.switches.medTechFilter = false;
    return s;
}

} // namespace

// A save reaches three places: the database (set-up row, mark-up options, log line), the settings
// file with the workstation switches, and the copies held by modMain. The tests call
// saveModuleSettings directly or go through the window, then read the places back. Each test gets
// its own database, while the file and the module state have to be cleaned by hand.
class TestModuleSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Valid only between init and cleanup, since the database is created in the one and destroyed
    // in the other.
    Connection& c() { return m_db->conn(); }
    // Counts the log lines by their remark: a completed save adds one, a refused or failed one
    // none.
    int logLines() { return test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'SAVED MODULE SETTINGS'")); }
    // The flags are mostly the opposite of those in sample(), so an unchanged column stands out.
    // ChargeSlipSetup is 1 because the save has to leave it alone, and a 0 could not be told from
    // a reset.
    void insertSetupRow()
    {
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabSetUp (StatOnSurcharge, UseBIRcsFormat, AllowUnrestrictedCharging, ChargingAuth, "
                                   "AutoLock, AutoLockTime, CashBasis, ChargeSlipSetup) VALUES (1, 0, 0, 0, 0, '15', '1', 1)"));
    }
    // The same procedure writes and reads: a first argument of "1" stores the 16 values that
    // follow, while "0" alone returns the record. The first of the four closing flags is the one
    // the window shows as chkExStat.
    void insertOptions(const QString& holidayRate)
    {
        c().call(QStringLiteral("Lab_MarkUpOptions_TALUN"),
                 {QStringLiteral("1"), holidayRate, QStringLiteral("*"), QStringLiteral("1"), QStringLiteral("*"), QStringLiteral("1"),
                  QStringLiteral("*"), QStringLiteral("1"), QStringLiteral("*"), QStringLiteral("1"), QStringLiteral("*"),
                  QStringLiteral("05:00:00 PM"), QStringLiteral("07:00:00 AM"), QStringLiteral("1"), QStringLiteral("0"),
                  QStringLiteral("0"), QStringLiteral("0")});
    }

private slots:
    void init()
    {
        resetModMain();
        clearSettings();
        m_db = std::make_unique<test::TestDatabase>();
        // The window is constructed without a connection argument, so it has to find the test
        // database through the module.
        modMain().Connection = m_db->connection();
        auto user = std::make_shared<test::FakeCurrentUser>();
        modMain().CurrentUser = user;
    }
    void cleanup()
    {
        // The module was given the database's connection in init, so it is reset before the
        // database goes away.
        resetModMain();
        m_db.reset();
        clearSettings();
    }

    // Both rows exist beforehand, so this is the path where the save replaces values and does not
    // insert a first row.
    void saveWritesEveryStoreAndRefreshesTheModule()
    {
        insertSetupRow();
        insertOptions(QStringLiteral("9"));
        saveModuleSettings(c(), sample(), QStringLiteral("1001"));

        const Recordset options = c().call(QStringLiteral("Lab_MarkUpOptions_TALUN"), {QStringLiteral("0")});
        // One record means that the old one with rate 9 was replaced and not joined by a second.
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbLabMarkUpOptions")), 1);
        const Row o = options.first();
        QCOMPARE(o.text("HolidayRate"), QStringLiteral("1.25"));
        QCOMPARE(o.text("StatOperator"), QStringLiteral("+"));
        // The times are stored as twelve-hour text, so 17:30 has to come back as "05:30:00 PM".
        QCOMPARE(o.text("BRHStartTime"), QStringLiteral("05:30:00 PM"));
        QCOMPARE(o.text("BRHEndTime"), QStringLiteral("06:00:00 AM"));
        // Joining the flags checks all four at once: holiday and ER are on, stat and beyond are
        // off.
        QCOMPARE(o.text("ExHoliday") + o.text("ExER") + o.text("ExStat") + o.text("ExBeyond"), QStringLiteral("1100"));

        const SetupRow setup = readSetupRow(c());
        QCOMPARE(setup.cashBasis, QStringLiteral("3"));
        QVERIFY(setup.autoLock);
        QCOMPARE(setup.autoLockTime, QStringLiteral("20"));
        QVERIFY(setup.printChargeSlip && setup.enableSendForPayment && setup.chargingAuth);
        QVERIFY(!setup.statOnSurcharge && !setup.markUpForER);
        QVERIFY(setup.chargeSlipSetup);  // not the window's to change
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbLabSetUp")), 1);
        QCOMPARE(logLines(), 1);

        const WorkstationSwitches w = readWorkstationSwitches();
        QVERIFY(w.agent && !w.notifyRequest && !w.medTechFilter && w.ipdRequest && !w.notifyCashCom);
        // A switch that is off is stored as "0". A missing entry would read as empty text, as the
        // refusal test shows for "Agent".
        QCOMPARE(settings::GetSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("NotifyRequest")), QStringLiteral("0"));
        // The running module must follow the save without reading the stores again; its exemption
        // flags are kept as the texts "1" and "0".
        const ModMain& m = modMain();
        QCOMPARE(m.MarkUpExHoliday + m.MarkUpExER + m.MarkUpExStat + m.MarkUpExBeyond, QStringLiteral("1100"));
        QVERIFY(m.ChargingAuth && !m.MedTechFilter && m.NotifyIPDRequest && m.NotifyOPDRequest && m.NotifyCashAssessment);
    }

    // An update alone would change nothing when the table is empty, so the save must insert the
    // row. chargeSlipSetup then starts off, whereas an existing row keeps its value.
    void saveInsertsTheSetupRowWhenThereIsNone()
    {
        saveModuleSettings(c(), sample(), QStringLiteral("1001"));
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbLabSetUp")), 1);
        const SetupRow setup = readSetupRow(c());
        QVERIFY(setup.exists && setup.autoLock && !setup.chargeSlipSetup);
        QCOMPARE(setup.cashBasis, QStringLiteral("3"));
    }

    // An empty rate and one of blanks alone are both stored as 0, and their operator is dropped
    // although sample() sets one. Without a beyond-hours rate the span is cleared as well: 17:30
    // and 6:00 both become midnight. The other rates stay as entered.
    void emptyRatesAreSavedAsZero()
    {
        ModuleSettings s = sample();
        s.options.statRate.clear();
        s.options.beyondRate = QStringLiteral("  ");
        saveModuleSettings(c(), s, QStringLiteral("1001"));
        const Recordset options = c().call(QStringLiteral("Lab_MarkUpOptions_TALUN"), {QStringLiteral("0")});
        const Row o = options.first();
        // The bar keeps the two columns apart: "0|" is a rate of 0 followed by an empty operator.
        QCOMPARE(o.text("StatRate") + QLatin1Char('|') + o.text("StatOperator"), QStringLiteral("0|"));
        QCOMPARE(o.text("BeyondRegHrsRate") + QLatin1Char('|') + o.text("BeyondRegHrsOperator"), QStringLiteral("0|"));
        QCOMPARE(o.text("BRHStartTime"), QStringLiteral("12:00:00 AM"));
        QCOMPARE(o.text("BRHEndTime"), QStringLiteral("12:00:00 AM"));
        QCOMPARE(o.text("HolidayRate"), QStringLiteral("1.25"));
    }

    // Each row spoils one field of an otherwise valid sample(), so the refusal can come only from
    // that field. The minutes are judged with auto-lock on, as sample() sets it; the accepted
    // range is 1 to 1440.
    void badInputIsRefusedAndNothingWritten_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("two points in a rate") << "holidayRate" << "1.2.3";
        QTest::newRow("letters in a rate") << "erRate" << "1x";
        QTest::newRow("two operators") << "statOperator" << "+-";
        QTest::newRow("a digit as operator") << "limitOperator" << "5";
        QTest::newRow("auto-lock on with 0 minutes") << "autoLockTime" << "0";
        QTest::newRow("auto-lock on without minutes") << "autoLockTime" << "";
        QTest::newRow("auto-lock beyond a day") << "autoLockTime" << "2000";
        QTest::newRow("no cash basis") << "cashBasis" << "";
    }
    void badInputIsRefusedAndNothingWritten()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        insertSetupRow();
        insertOptions(QStringLiteral("9"));
        ModuleSettings s = sample();
        // The row names the member to spoil. A name that matched none of these would leave the
        // sample valid and fail at the check of validateModuleSettings below.
        if (field == QLatin1String("holidayRate")) s.options.holidayRate = value;
        if (field == QLatin1String("erRate")) s.options.erRate = value;
        if (field == QLatin1String("statOperator")) s.options.statOperator = value;
        if (field == QLatin1String("limitOperator")) s.options.limitOperator = value;
        if (field == QLatin1String("autoLockTime")) s.setup.autoLockTime = value;
        if (field == QLatin1String("cashBasis")) s.setup.cashBasis = value;
        QVERIFY(!validateModuleSettings(s).isEmpty());
        // The save checks its input itself, so a caller that skips validateModuleSettings is
        // refused too.
        QVERIFY_THROWS_EXCEPTION(DbError, saveModuleSettings(c(), s, QStringLiteral("1001")));
        // The old rate, the old cash basis, the empty log and the missing switch together cover
        // the database and the settings file.
        QCOMPARE(c().call(QStringLiteral("Lab_MarkUpOptions_TALUN"), {QStringLiteral("0")}).first().text("HolidayRate"), QStringLiteral("9"));
        QCOMPARE(readSetupRow(c()).cashBasis, QStringLiteral("1"));
        QCOMPARE(logLines(), 0);
        QCOMPARE(settings::GetSetting(QStringLiteral("LABORATORY"), QStringLiteral("Settings"), QStringLiteral("Agent")), QString());
    }

    void aFailureRollsBackTheWholeSave()
    {
        insertSetupRow();
        insertOptions(QStringLiteral("9"));
        // The new record cannot be written after the old one was deleted.
        const Procedure* real = ProcedureRegistry::instance().find(QStringLiteral("LABORATORY.Lab_MarkUpOptions_TALUN"));
        // A copy and not the pointer, because the replacement is registered under the same name. A
        // call that went through the registry again would end up in the replacement itself.
        const Procedure original = *real;
        // When asked to write, the replacement first inserts into a table that does not exist, and
        // the resulting error ends the call before the original body runs. Calls that only read go
        // straight through to the original.
        ScopedProcedure failing({QStringLiteral("LABORATORY.Lab_MarkUpOptions_TALUN"), 1, 17, true, [original](Connection& c, const ProcArgs& a) {
                                     if (a.text(0) == QLatin1String("1"))
                                         c.execute(QStringLiteral("INSERT INTO Laboratory..tbNoSuchTable (x) VALUES (1)"));
                                     return original.body(c, a);
                                 }});
        QVERIFY_THROWS_EXCEPTION(DbError, saveModuleSettings(c(), sample(), QStringLiteral("1001")));
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbLabMarkUpOptions"), QStringLiteral("HolidayRate = '9'")), 1);
        QCOMPARE(readSetupRow(c()).cashBasis, QStringLiteral("1"));
        QCOMPARE(logLines(), 0);
        // The switches lie outside the database, so its rollback cannot take them back. A failed
        // save must leave them as they were, although sample() turns agent on.
        QVERIFY(!readWorkstationSwitches().agent);
        // A transaction left open would swallow whatever is next written on this connection.
        QVERIFY(!c().inTransaction());
    }

    // The expected value is the key code itself when the key is let through and 0 when it is
    // swallowed. Backspace (8) passes although no list names it, or the user could not correct an
    // entry.
    void filterKey_data()
    {
        QTest::addColumn<QString>("permitted");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        const QString rate = QStringLiteral("1234567890.");
        const QString op = QStringLiteral("+-/*");
        QTest::newRow("digit in a rate") << rate << int('7') << int('7');
        QTest::newRow("point in a rate") << rate << int('.') << int('.');
        QTest::newRow("letter in a rate") << rate << int('a') << 0;
        QTest::newRow("quote in a rate") << rate << int('\'') << 0;
        QTest::newRow("backspace") << rate << 8 << 8;
        QTest::newRow("operator") << op << int('*') << int('*');
        QTest::newRow("digit in an operator") << op << int('5') << 0;
        // Case is ignored in the comparison only: "B" matches the "b" in the list and is returned
        // as typed.
        QTest::newRow("case-insensitive") << QStringLiteral("abc") << int('B') << int('B');
    }
    void filterKey()
    {
        QFETCH(QString, permitted);
        QFETCH(int, key);
        QFETCH(int, expected);
        int k = key;
        // FilterKey returns the result and also writes it into its first argument, so a refused
        // key becomes 0 in the caller's variable as well.
        QCOMPARE(FilterKey(k, permitted, true), expected);
        QCOMPARE(k, expected);
    }

    void windowShowsTheStoresAndSaves()
    {
        insertSetupRow();
        insertOptions(QStringLiteral("1.4"));
        // The date is only a carrier, as the window shows the time part alone.
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabMarkUps (RowNo, MarkUpName, Rate, Operator, TimeEnabled, startTime, EndTime) "
                                   "VALUES (1, 'NIGHT', '1.2', '*', '1', ?, ?)"),
                    {QDateTime(QDate(2000, 1, 1), QTime(22, 0)), QDateTime(QDate(2000, 1, 1), QTime(6, 0))});
        // Takes the message boxes so that none waits for a user. It has to exist before the
        // window, whose constructor loads the settings and may already show a message.
        ui::ScopedScriptedPrompts prompts;
        frmSetup w;
        QVERIFY(w.loaded());
        QVERIFY(w.rbtnEnabled->isChecked());
        // Cash basis "1" from the inserted row selects this button; choosing rbtnSocRate further
        // down is saved as "3".
        QVERIFY(w.rbtnCashRate->isChecked());
        QCOMPARE(w.txtAutoLock->text(), QStringLiteral("15"));
        // The stored 15 minutes are shown even though auto-lock is off, but the box can be edited
        // only once auto-lock is checked.
        QVERIFY(!w.txtAutoLock->isEnabled());
        QCOMPARE(w.txtHoliday->text(), QStringLiteral("1.4"));
        QCOMPARE(w.dtRegFrom->time(), QTime(17, 0));
        QVERIFY(w.chkExStat->isChecked() && !w.chkExER->isChecked());
        QVERIFY(w.chkStatOnSurcharge->isChecked());
        QVERIFY(w.chkNotification->isChecked() && !w.chkBonzi->isChecked());  // defaults of a new workstation
        QCOMPARE(w.txtMarkUp[0]->text(), QStringLiteral("NIGHT"));
        QVERIFY(w.chkTimeEnable[0]->isChecked() && w.dtStartTime[0]->isEnabled());
        QCOMPARE(w.dtStartTime[0]->time(), QTime(22, 0));
        // The rows open one after the other: with row 0 filled, only the check box of row 1 can be
        // used, and row 2 has to wait for it.
        QVERIFY(!w.txtMarkUp[1]->isEnabled() && w.chkMUEnable[1]->isEnabled() && !w.chkMUEnable[2]->isEnabled());

        // Keys the boxes refuse.
        w.txtHoliday->clear();
        // The letters and the quote are swallowed one by one, so "a1b.5'" leaves "1.5".
        QTest::keyClicks(w.txtHoliday, QStringLiteral("a1b.5'"));
        QCOMPARE(w.txtHoliday->text(), QStringLiteral("1.5"));
        w.txtHolidayOperator->clear();
        // The 9 is not an operator, and the "+" finds the box already holding "*": one operator is
        // all it takes.
        QTest::keyClicks(w.txtHolidayOperator, QStringLiteral("9*+"));
        QCOMPARE(w.txtHolidayOperator->text(), QStringLiteral("*"));

        w.rbtnSocRate->setChecked(true);
        w.chkBonzi->setChecked(true);
        // Calls the handler directly instead of clicking the button, so it would run even if the
        // button were disabled.
        w.CommandButton2_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Settings have been successfully saved. \nRestart the program in order for changes to take effect."));
        QCOMPARE(readSetupRow(c()).cashBasis, QStringLiteral("3"));
        QCOMPARE(c().call(QStringLiteral("Lab_MarkUpOptions_TALUN"), {QStringLiteral("0")}).first().text("HolidayRate"), QStringLiteral("1.5"));
        // chkBonzi is the box behind the agent switch.
        QVERIFY(readWorkstationSwitches().agent);
        QCOMPARE(logLines(), 1);
    }

    void windowRefusesAutoLockWithoutMinutes()
    {
        insertSetupRow();
        ui::ScopedScriptedPrompts prompts;
        frmSetup w;
        // click() toggles the box as a user would, and that is what enables the minutes.
        w.chkAutoLock->click();
        QVERIFY(w.txtAutoLock->isEnabled());
        w.txtAutoLock->setText(QStringLiteral("0"));
        w.CommandButton2_Click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Enter the minutes of the Auto-Lock (1 to 1440)."));
        QVERIFY(!readSetupRow(c()).autoLock);
        // After a refusal the window stays usable and keeps the entry, so the user can correct it
        // and save again.
        QVERIFY(w.CommandButton2->isEnabled());
        QCOMPARE(w.txtAutoLock->text(), QStringLiteral("0"));
    }

    // A missing set-up row is an ordinary state and not a load error: the window picks its
    // defaults and shows no message.
    void windowWithoutSetupRowShowsDefaults()
    {
        ui::ScopedScriptedPrompts prompts;
        frmSetup w;
        QVERIFY(w.loaded());
        QVERIFY(w.rbtnDisabled->isChecked());
        QVERIFY(w.rbtnOPDRate->isChecked());
        QVERIFY(prompts->texts().isEmpty());
    }

    void failedLoadDisablesSave()
    {
        insertSetupRow();
        // Only the read of the named mark-ups fails here, which is enough to count the whole load
        // as failed. The exception must stay inside the constructor and appear as a message with
        // its own text.
        ScopedProcedure broken({QStringLiteral("LABORATORY.Lab_MarkUps"), 1, 1, false, [](Connection&, const ProcArgs&) -> Recordset {
                                    throw DbError(QStringLiteral("Invalid object name 'tbLabMarkUps'."));
                                }});
        ui::ScopedScriptedPrompts prompts;
        frmSetup w;
        QVERIFY(!w.loaded());
        QCOMPARE(prompts->lastText(), QStringLiteral("Invalid object name 'tbLabMarkUps'."));
        QCOMPARE(prompts->shown().last().icon, ui::Icon::Exclamation);
        QVERIFY(!w.CommandButton2->isEnabled());
        // The direct call gets past the disabled button, so the handler has to refuse by itself.
        // Otherwise values that were never loaded would overwrite the stored ones.
        w.CommandButton2_Click();
        QCOMPARE(logLines(), 0);
    }

    // The named mark-ups have no store to be saved in: the window shows them
    // and offers no edit that Save would throw away.
    void namedMarkUpsAreShownOnly()
    {
        insertSetupRow();
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabMarkUps (RowNo, MarkUpName, Rate, Operator, TimeEnabled, startTime, EndTime) "
                                   "VALUES (1, 'NIGHT', '1.2', '*', '0', NULL, NULL)"));
        ui::ScopedScriptedPrompts prompts;
        frmSetup w;
        // The window is shown so that the simulated mouse clicks land on boxes that are visible
        // and laid out.
        w.show();
        QVERIFY(w.loaded());
        // The keys are sent straight to the boxes, so the unchanged text shows that the boxes
        // themselves refuse input.
        QTest::keyClicks(w.txtMarkUp[0], QStringLiteral("X"));
        QTest::keyClicks(w.txtMUValue[0], QStringLiteral("9"));
        QCOMPARE(w.txtMarkUp[0]->text(), QStringLiteral("NIGHT"));
        QCOMPARE(w.txtMUValue[0]->text(), QStringLiteral("1.2"));
        // A click on a row's box changes nothing either.
        QTest::mouseClick(w.chkMUEnable[0], Qt::LeftButton);
        QTest::mouseClick(w.chkMUEnable[1], Qt::LeftButton);
        QVERIFY(w.chkMUEnable[0]->isChecked() && !w.chkMUEnable[1]->isChecked());
        QCOMPARE(w.txtMarkUp[0]->text(), QStringLiteral("NIGHT"));
        // The NULL start time is shown as 00:00. In an editable time box the Up key would step it
        // forward.
        QTest::keyClick(w.dtStartTime[0], Qt::Key_Up);
        QCOMPARE(w.dtStartTime[0]->time(), QTime(0, 0));
        w.CommandButton2_Click();
        QCOMPARE(readNamedMarkUps(c()).first().name, QStringLiteral("NIGHT"));
    }

    // Here click() toggles the boxes from code, unlike the mouse clicks in
    // namedMarkUpsAreShownOnly, so the rules that link the rows can be followed. Checking a row
    // opens its fields and the check box of the next row.
    void markUpRowsEnableInTurn()
    {
        ui::ScopedScriptedPrompts prompts;
        frmSetup w;
        w.chkMUEnable[0]->click();
        QVERIFY(w.txtMarkUp[0]->isEnabled() && w.chkMUEnable[1]->isEnabled());
        w.chkMUEnable[1]->click();
        w.txtMarkUp[1]->setText(QStringLiteral("X"));
        w.chkTimeEnable[1]->click();
        QVERIFY(w.dtStartTime[1]->isEnabled());
        w.chkMUEnable[1]->click();  // unchecked: row 1 disables itself and its check box
        QVERIFY(!w.chkMUEnable[1]->isEnabled());
        // Unchecking a row also clears it, so that no text or time flag stays behind in fields
        // that can no longer be edited.
        QVERIFY(w.txtMarkUp[1]->text().isEmpty() && !w.txtMarkUp[1]->isEnabled());
        QVERIFY(!w.chkTimeEnable[1]->isChecked() && !w.dtStartTime[1]->isEnabled());
        // Row 0 has no row before it that could open it again, so its own check box must stay
        // enabled when unchecked. If it did not, the second click would have no effect.
        w.chkMUEnable[0]->click();
        w.chkMUEnable[0]->click();  // checked again: row 1's box comes back
        QVERIFY(w.chkMUEnable[0]->isEnabled() && w.chkMUEnable[1]->isEnabled());
    }
};

LAB_TEST_MAIN(TestModuleSettings)
#include "tst_modulesettings.moc"
