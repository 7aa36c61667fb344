// The laboratory's numbered rights per employee: the look-up, the save that
// replaces an employee's rights in one transaction with its log line, and
// the window's editing states.
#include "platform/db/procedures.h"
#include "platform/ui/prompt.h"
#include "session/frmaddlabuser.h"
#include "session/labuserrights.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace lab;
using namespace lab::db;

// Checks the saving of an employee's numbered rights twice over: by calling saveEmployeeRights
// directly, and through the window that looks up, ticks and saves. init gives employee E100 a
// mixed set of rights in a new database, and each slot compares what is stored afterwards, as
// rightsOf writes it, together with the log lines. The window takes its connection and user from
// modMain(), so init fills that before a slot creates a window. Rights and log line must change
// together or not at all, which is why nearly every check on one is paired with a check on the
// other.
class TestUserRights : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

    // Writes the stored rights as one string, in numeric order, with an x after an inactive one.
    // The rows from init read "11,12x,20"; an employee without rows gives an empty string.
    QString rightsOf(const QString& id)
    {
        QStringList out;
        for (const Row& r : c().query(QStringLiteral("SELECT RightCode, Active FROM Laboratory..tbLabPasswordMain WHERE EmployeeID = ? ORDER BY RightCode"), {id}))
            out << r.text("RightCode") + (r.flag("Active") ? QString() : QStringLiteral("x"));
        return out.join(QLatin1Char(','));
    }
    int logLines(const QString& text)
    {
        return test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = ?"), {text});
    }
    // Counts every line whatever its text, for the slots where a refused or failed save must not
    // log anything.
    int allLogLines() { return test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate")); }
    // Finds a right by the code in column 0. It answers nullptr for a code that is not listed, so
    // callers may use just 11, 12, 3 and 7 without a check.
    QTreeWidgetItem* item(frmAddLabUser& w, const QString& code)
    {
        for (int i = 0; i < w.lvRights->topLevelItemCount(); ++i)
            if (w.lvRights->topLevelItem(i)->text(0) == code)
                return w.lvRights->topLevelItem(i);
        return nullptr;
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // Has to come before any window is made, as the window's constructor takes no arguments
        // and already fills its list of rights.
        modMain().Connection = m_db->connection();
        modMain().CurrentUser = std::make_shared<test::FakeCurrentUser>();
        c().execute(QStringLiteral("INSERT INTO PASSWORD..tbEmployee (EmployeeCode, EmployeeName, Initial, UserID, PasswordHash, Active) "
                                   "VALUES ('E100', 'SANTOS, MARIA', 'MS', 'msantos', '', 1)"));
        // SortOrder runs 1 to 4 in the order 11, 12, 3, 7, which is not the numeric order. That
        // lets the tests tell a list sorted by SortOrder from one sorted by code.
        int order = 0;
        for (int code : {11, 12, 3, 7})
            c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabRights (Code, Rights, SortOrder) VALUES (?, ?, ?)"),
                        {code, QStringLiteral("Right %1").arg(code), ++order});
        // 11 active, 12 inactive, 20 a right the list no longer offers.
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('E100', 11, 1), ('E100', 12, 0), ('E100', 20, 1)"));
    }
    void cleanup()
    {
        // modMain() still holds the connection, so it lets go before the database is destroyed.
        resetModMain();
        m_db.reset();
    }

    // The log text puts a comma after each code, the last one too: 3 and 12 give "(3,12,)", and no
    // codes give "()".
    void saveReplacesTheRightsAndLogsThem_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("log");
        QTest::newRow("two rights") << QStringList{QStringLiteral("3"), QStringLiteral("12")} << QStringLiteral("3,12")
                                    << QStringLiteral("USER RIGHTS E100 (3,12,)");
        QTest::newRow("none") << QStringList{} << QString() << QStringLiteral("USER RIGHTS E100 ()");
    }
    // The given codes replace the whole set. In the first row 11 and 20 go away and 12, inactive
    // before, is stored as active; an empty list takes all rights away and is still logged.
    void saveReplacesTheRightsAndLogsThem()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, stored);
        QFETCH(QString, log);
        saveEmployeeRights(c(), QStringLiteral("E100"), codes, QStringLiteral("1001"));
        QCOMPARE(rightsOf(QStringLiteral("E100")), stored);
        QCOMPARE(logLines(log), 1);
    }

    void anUnknownEmployeeIsRefused()
    {
        // The refusal comes as an exception and not as a silent return, and it leaves neither
        // rights nor a log line under the unknown id.
        QVERIFY_THROWS_EXCEPTION(DbError, saveEmployeeRights(c(), QStringLiteral("NOBODY"), {QStringLiteral("11")}, QStringLiteral("1001")));
        QCOMPARE(rightsOf(QStringLiteral("NOBODY")), QString());
        QCOMPARE(allLogLines(), 0);
    }

    void aFailedSaveKeepsTheOldRights()
    {
        // Takes the place of the save procedure while this slot runs: code 7 fails on a table that
        // does not exist, any other code is stored normally. The failure thus comes in the middle
        // of the save, after other work has been done.
        ScopedProcedure failing({QStringLiteral("LABORATORY.Lab_LabUserSave"), 3, 5, true, [](Connection& c, const ProcArgs& a) -> Recordset {
                                     if (a.text(1) == QLatin1String("7"))
                                         c.execute(QStringLiteral("INSERT INTO Laboratory..tbNoSuchTable (x) VALUES (1)"));
                                     c.execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES (?, ?, 1)"),
                                               {a.text(0), a.text(1).toInt()});
                                     return Recordset();
                                 }});
        ui::ScopedScriptedPrompts prompts;
        frmAddLabUser w;
        w.txtEmployeeCode->setText(QStringLiteral("E100"));
        // The look-up ticks 11, the one active right the list offers; together with 3 and 7 below
        // the save gets 11, 3 and 7.
        w.lookUp();
        item(w, QStringLiteral("3"))->setCheckState(0, Qt::Checked);
        item(w, QStringLiteral("7"))->setCheckState(0, Qt::Checked);
        w.cmdSave_Click();
        // Back to exactly what init stored, with the inactive 12 and the unlisted 20. This holds
        // only if the removal of the old rows and the rows already added are undone as one
        // transaction.
        QCOMPARE(rightsOf(QStringLiteral("E100")), QStringLiteral("11,12x,20"));
        QCOMPARE(allLogLines(), 0);
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Save Error"));
        // The operator's ticks are still there to try again.
        QVERIFY(w.cmdSave->isEnabled());
        // In list order, by SortOrder, which is why 11 stands before 3.
        QCOMPARE(w.checkedCodes(), (QStringList{QStringLiteral("11"), QStringLiteral("3"), QStringLiteral("7")}));
        QCOMPARE(w.txtEmployeeCode->text(), QStringLiteral("E100"));
    }

    void windowLooksUpEditsAndSaves()
    {
        ui::ScopedScriptedPrompts prompts;
        frmAddLabUser w;
        // The four rights are listed before an employee is chosen, but list, tick-all box and Save
        // stay disabled until a look-up succeeds.
        QCOMPARE(w.lvRights->topLevelItemCount(), 4);
        QCOMPARE(w.lvRights->topLevelItem(0)->text(0), QStringLiteral("11"));
        QVERIFY(!w.cmdSave->isEnabled() && !w.lvRights->isEnabled() && !w.chkCheckAll->isEnabled());

        // Typed in lower case, upper-cased as typed.
        w.show();
        // Key events need a window that is exposed and has the focus, or the typing below might
        // not reach the box.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        w.txtEmployeeCode->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(w.txtEmployeeCode, QStringLiteral("e100"));
        QCOMPARE(w.txtEmployeeCode->text(), QStringLiteral("E100"));
        // Enter in the id box runs the look-up; the slots that call lookUp() directly skip this
        // step.
        QTest::keyClick(w.txtEmployeeCode, Qt::Key_Return);
        QCOMPARE(w.txtEmployeeName->text(), QStringLiteral("SANTOS, MARIA"));
        // Only active rights show ticked; 20 is not listed at all.
        QCOMPARE(w.checkedCodes(), QStringList{QStringLiteral("11")});
        QVERIFY(w.cmdSave->isEnabled() && w.lvRights->isEnabled());

        // Typing in the id box drops the employee until the next look-up.
        QTest::keyClicks(w.txtEmployeeCode, QStringLiteral("X"));
        QVERIFY(!w.cmdSave->isEnabled());
        QVERIFY(w.checkedCodes().isEmpty() && w.txtEmployeeName->text().isEmpty());
        // Removing the X makes the id right again but does not bring the employee back; that takes
        // a new look-up.
        QTest::keyClick(w.txtEmployeeCode, Qt::Key_Backspace);
        w.lookUp();

        // The first click ticks all four listed rights, the second clears them, including 11,
        // which the look-up had ticked.
        w.chkCheckAll->click();
        QCOMPARE(w.checkedCodes().size(), 4);
        w.chkCheckAll->click();
        QVERIFY(w.checkedCodes().isEmpty());
        item(w, QStringLiteral("12"))->setCheckState(0, Qt::Checked);
        w.cmdSave->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("Rights have been successfully saved."));
        // 12 was inactive and is now active, so there is no x; 11 was unticked and 20 is not
        // listed, and both are gone. Saving drops rights the window cannot show.
        QCOMPARE(rightsOf(QStringLiteral("E100")), QStringLiteral("12"));
        QCOMPARE(logLines(QStringLiteral("USER RIGHTS E100 (12,)")), 1);
        // After a save the window is back in its starting state, so a second press cannot save the
        // same employee again.
        QVERIFY(w.txtEmployeeCode->text().isEmpty() && !w.cmdSave->isEnabled());
    }

    // The message repeats the id that was typed, and Save stays disabled, so no rights can be
    // saved for an id without an employee.
    void anUnknownIdIsSaid()
    {
        ui::ScopedScriptedPrompts prompts;
        frmAddLabUser w;
        w.txtEmployeeCode->setText(QStringLiteral("E999"));
        w.lookUp();
        QCOMPARE(prompts->lastText(), QStringLiteral("Employee ID E999 not found."));
        QVERIFY(!w.cmdSave->isEnabled());
    }

    // Tells what was typed apart: a name, even one with a blank in it, counts as a last name,
    // while an id with digits does not.
    void isLastName()
    {
        frmAddLabUser w;
        QVERIFY(w.IsLastName(QStringLiteral("DELA CRUZ")));
        QVERIFY(!w.IsLastName(QStringLiteral("E100")));
    }
};

LAB_TEST_MAIN(TestUserRights)
#include "tst_userrights.moc"
