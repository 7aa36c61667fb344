// Start-up and sign-in, the section picker and the lock screen, with the
// suite's components replaced by fakes.
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/frmlabmenu.h"
#include "session/frmsplash.h"
#include "session/frmstandby.h"
#include "session/instanceguard.h"
#include "session/modmain.h"
#include "session/windowhooks.h"
#include "suite/factory.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLockFile>
#include <QPushButton>
#include <QTableWidget>

using namespace lab;

// Drives start-up, the section picker and the lock window over a database made anew for each slot.
// init registers fakes under the suite's class names, so the code under test receives the very
// objects whose fields a slot sets before startUp() and reads afterwards. modMain() is the state
// they share: start-up fills it, and the picker and lock window read and change it. The main
// window is replaced by a hook that counts its calls. cleanup takes back the hook, the instance
// lock, the registrations and modMain(), so no slot depends on the one before it.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Shared with the lambdas registered in init, so the test and the code under test look at one
    // object: a field set here is what start-up meets, and a call counter is read back here.
    std::shared_ptr<test::FakeCurrentUser> m_user;
    std::shared_ptr<test::FakeSuppliesList> m_supplies;
    std::shared_ptr<test::FakeSupplyRecord> m_supply;
    // Held by pointer so that cleanup can end the registrations at a chosen point, after the
    // windows are closed and before the database goes.
    std::unique_ptr<suite::ScopedComponent> m_regUser, m_regSupplies, m_regSupply;
    // A count and not a flag, so a main window shown twice fails as well as one not shown.
    int m_mainShown = 0;

    // Counts the log rows whose remark is exactly this text, whoever wrote them; slots that care
    // about the person add a Userid condition of their own.
    int logLines(const QString& remark)
    {
        return test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = ?"), {remark});
    }

    // Runs start-up to its end; answers whether the splash started the module.
    bool startUp()
    {
        // Form_Load is called directly and has finished by the time started() is read. The splash
        // is gone when this returns, so the checks rest on modMain(), the hook's count, the fakes
        // and the log.
        frmSplash splash;
        splash.Form_Load();
        return splash.started();
    }

    static void closeTopLevels()
    {
        // topLevelWidgets() returns a list of its own, so closing windows does not disturb the
        // loop. Hidden windows are left alone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        // Lets the events posted by the closing run now, while the database and modMain() still
        // exist.
        QApplication::processEvents();
    }

private slots:
    void init()
    {
        // Several slots check that a field stayed empty (StationCode, MenuSection, Connection),
        // which means something only if the state starts out empty.
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        // The single hospital row that start-up reads. IsAllowWalkInEntry is 'True' on purpose
        // although the site is PAV: the value must not reach modMain() for that site.
        m_db->conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbHospitalInfo (Company, address1, Title, TinNo, mtsservername, ClientName, IsAllowWalkInEntry) "
                                            "VALUES ('GENERAL HOSPITAL', '1 Main St', 'Laboratory', '123', 'MTS1', 'PAV', 'True')"));
        m_user = std::make_shared<test::FakeCurrentUser>();
        // Start-up has to take over this very connection object; the first-window test compares
        // pointers, not settings.
        m_user->connection = m_db->connect();
        m_supplies = std::make_shared<test::FakeSuppliesList>();
        m_supply = std::make_shared<test::FakeSupplyRecord>();
        // Local copies, because a lambda cannot capture a member by value. Each copy keeps its
        // fake alive as long as the registration, and every creation hands out the same object.
        auto user = m_user;
        auto supplies = m_supplies;
        auto supply = m_supply;
        m_regUser = std::make_unique<suite::ScopedComponent>(suite::kCurrentUserClass, [user] { return user; });
        m_regSupplies = std::make_unique<suite::ScopedComponent>(suite::kSuppliesListClass, [supplies] { return supplies; });
        m_regSupply = std::make_unique<suite::ScopedComponent>(suite::kSupplyRecordClass, [supply] { return supply; });
        m_mainShown = 0;
        // Counts instead of opening the main window. It captures this, and cleanup clears it
        // before the next slot sets its own.
        hooks::setShowMainWindow([this] { ++m_mainShown; });
    }
    void cleanup()
    {
        // Windows go first, while the connection and modMain() they may still use are in place.
        closeTopLevels();
        hooks::setShowMainWindow(nullptr);
        // A successful start-up leaves the lock with this process. Without the release the next
        // slot's start-up, or the QLockFile in the second-copy test, would find it taken.
        InstanceGuard::release();
        m_regUser.reset();
        m_regSupplies.reset();
        m_regSupply.reset();
        // modMain() and the fake user both hold connections to the test database, so both let go
        // before m_db is destroyed.
        resetModMain();
        m_user.reset();
        m_db.reset();
    }

    // "ALL" and the laboratory's own department "3" lead to the main window; a nursing station
    // such as "2W", and an empty station too, lead to the section picker.
    void stationDecidesTheFirstWindow_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<bool>("mainWindow");
        QTest::newRow("whole laboratory") << "ALL" << true;
        QTest::newRow("laboratory department") << "3" << true;
        QTest::newRow("nursing station") << "2W" << false;
        QTest::newRow("empty station") << "" << false;
    }
    // One start-up per row: first which window came up, then the module state, which must be the
    // same whichever window it was.
    void stationDecidesTheFirstWindow()
    {
        QFETCH(QString, station);
        QFETCH(bool, mainWindow);
        ui::ScopedScriptedPrompts prompts;
        m_user->stationCode = station;
        m_user->code = QStringLiteral("1002");
        // Right 11, active, is what turns CanVerifyFlag on for employee 1002 below. The lock test
        // signs on without such a row and expects the flag off.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1002', 11, 1)"));

        QVERIFY(startUp());
        // Exactly one of the two windows may appear: for "3" the hook ran once and no picker is
        // visible, for "2W" the hook did not run and the picker is.
        QCOMPARE(m_mainShown, mainWindow ? 1 : 0);
        QWidget* picker = ui::findTopLevel("frmLabMenu");
        QCOMPARE(picker != nullptr && picker->isVisible(), !mainWindow);
        // The station is kept just for the picker, which lists sections by it. "ALL" and "3" leave
        // StationCode empty, "2W" is carried over unchanged.
        QCOMPARE(modMain().StationCode, mainWindow ? QString() : station);
        QVERIFY(prompts->shown().isEmpty());

        const ModMain& m = modMain();
        // Compares what the fake noted while it was being shown: department and owner have to be
        // set before the sign-in opens, and setting them later would fail here.
        QCOMPARE(m_user->deptAtShow, QStringLiteral("3"));
        QVERIFY(m_user->ownerAtShow != nullptr);
        QCOMPARE(m.Connection, m_user->connection);
        // These settings are put on the connection the sign-in delivered, so start-up has to apply
        // them after the sign-in; unlocking must repeat the time-out for its new connection.
        QCOMPARE(m.Connection->defaultDatabase(), QStringLiteral("LABORATORY"));
        QCOMPARE(m.Connection->commandTimeout(), 120);
        QCOMPARE(m.Connection->cursorLocation(), 3);
        QCOMPARE(m.HospitalName, QStringLiteral("GENERAL HOSPITAL"));
        QCOMPARE(m.HospitalAddress, QStringLiteral("1 Main St"));
        QCOMPARE(m.HospitalTin, QStringLiteral("123"));
        QCOMPARE(m.ClientName, QStringLiteral("PAV"));
        QCOMPARE(m.AllowWalkInEntry, QString());  // read at site BORU only
        QVERIFY(m.CanVerifyFlag);
        QVERIFY(m.PatientSearch && m.CodeSearch && m.ExamSearch && m.SupervisorCheck && m.SuppliesList && m.SupplyRecord);
        // MTS1 and the company name come from the hospital row, so that row must be read before
        // the companion components are filled.
        QCOMPARE(m.CodeSearch->MTS_Server, QStringLiteral("MTS1"));
        QCOMPARE(m.CodeSearch->CompanyName, QStringLiteral("GENERAL HOSPITAL"));
        QVERIFY(m.CodeSearch->SearchMode);
        QCOMPARE(m.CodeSearch->Connection, m.Connection);
        QCOMPARE(logLines(QStringLiteral("LOGGED ON LAB MODULE")), 1);
        // Counts by user with any remark: signing on leaves this one line under the employee and
        // nothing else.
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Userid = '1002'")), 1);
    }

    // A sign-in that ends without a connection stops start-up at once: no message, no supplies
    // component asked, no log line, no window. The sign-in is shown once and not repeated.
    void cancelledSignInEndsQuietly()
    {
        ui::ScopedScriptedPrompts prompts;
        m_user->connectOnShow = false;
        QVERIFY(!startUp());
        QCOMPARE(m_user->shown, 1);
        QCOMPARE(m_mainShown, 0);
        QVERIFY(!ui::findTopLevel("frmLabMenu"));
        QVERIFY(prompts->shown().isEmpty());
        QVERIFY(!modMain().Connection);
        QCOMPARE(m_supplies->calls, 0);
        QCOMPARE(logLines(QStringLiteral("LOGGED ON LAB MODULE")), 0);
    }

    void secondCopyIsRefusedAfterTheSignIn()
    {
        // Plays the first copy. QLockFile refuses a second lock object on the same path even
        // within one process, so a single test can be both copies; tryLock(0) does not wait.
        QLockFile firstCopy(InstanceGuard::lockPath());
        QVERIFY(firstCopy.tryLock(0));
        ui::ScopedScriptedPrompts prompts;
        QVERIFY(!startUp());
        // The sign-in was shown although the copy is refused, which fixes the order: sign-in, then
        // the instance check, then the log line, which is missing here.
        QCOMPARE(m_user->shown, 1);
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->lastText(), QStringLiteral("Laboratory module already loaded!"));
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Laboratory Module"));
        QCOMPARE(prompts->shown().first().icon, ui::Icon::Information);
        QCOMPARE(m_mainShown, 0);
        QCOMPARE(logLines(QStringLiteral("LOGGED ON LAB MODULE")), 0);
        // The refused attempt must leave nothing behind that blocks a later one; the same process
        // starts up again below.
        firstCopy.unlock();
        QVERIFY(startUp());  // once the first copy has ended, the module starts
    }

    // Two people signed in to one machine each have a runtime folder of
    // their own: the copy of one never refuses the other's.
    void oneCopyPerUserNotPerMachine()
    {
        // Kept to be put back at the end, as other slots use the lock path these variables decide.
        const QByteArray keptLock = qgetenv("LAB_INSTANCE_LOCK");
        const QByteArray keptRuntime = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir first, second;
        // The XDG rules want a runtime folder that its owner alone can read, write and enter, so
        // both folders get mode 0700.
        QFile::setPermissions(first.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(second.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Taken away so that the lock path has to follow XDG_RUNTIME_DIR.
        qunsetenv("LAB_INSTANCE_LOCK");
        qputenv("XDG_RUNTIME_DIR", first.path().toUtf8());
        // lockPath() reads the environment on each call, which is how one process can ask first as
        // one user and then as the other.
        const QString firstPath = InstanceGuard::lockPath();
        qputenv("XDG_RUNTIME_DIR", second.path().toUtf8());
        const QString secondPath = InstanceGuard::lockPath();
        QVERIFY(firstPath.startsWith(first.path()));
        QVERIFY(secondPath.startsWith(second.path()));
        QLockFile firstUser(firstPath);
        QVERIFY(firstUser.tryLock(0));
        // Starts the guard with nothing held, so that acquire() has to take the lock at the second
        // user's path.
        InstanceGuard::release();
        QVERIFY(InstanceGuard::acquire());  // the second user, beside the first
        InstanceGuard::release();
        // Back to the first user's folder, where firstUser still holds the lock file: the same
        // call that just succeeded must now fail.
        qputenv("XDG_RUNTIME_DIR", first.path().toUtf8());
        QVERIFY(!InstanceGuard::acquire());  // the first user's second copy
        qputenv("LAB_INSTANCE_LOCK", keptLock);
        // qgetenv gives an empty value for a variable that is not set, so an empty one is removed
        // again and not set to nothing.
        if (keptRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", keptRuntime);
    }

    // Without a runtime folder each user's lock lies in the user's own home.
    void lockIsTheUsersWithoutRuntimeFolder()
    {
        const QByteArray keptLock = qgetenv("LAB_INSTANCE_LOCK");
        const QByteArray keptRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray keptHome = qgetenv("HOME");
        QTemporaryDir first, second;
        // With both variables gone, HOME is all that differs between the two calls below.
        qunsetenv("LAB_INSTANCE_LOCK");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", first.path().toUtf8());
        const QString firstPath = InstanceGuard::lockPath();
        qputenv("HOME", second.path().toUtf8());
        const QString secondPath = InstanceGuard::lockPath();
        // The environment is put back before the checks, because a failing QVERIFY2 leaves the
        // slot at once and would skip anything after it.
        qputenv("HOME", keptHome);
        qputenv("LAB_INSTANCE_LOCK", keptLock);
        if (!keptRuntime.isEmpty())
            qputenv("XDG_RUNTIME_DIR", keptRuntime);
        // The slash makes this a test for the folder itself: without it "/tmp/ab/lock" would also
        // pass as lying in "/tmp/a".
        QVERIFY2(firstPath.startsWith(first.path() + QLatin1Char('/')), qPrintable(firstPath));
        QVERIFY2(secondPath.startsWith(second.path() + QLatin1Char('/')), qPrintable(secondPath));
    }

    // QVariant() stores NULL, which must arrive as an empty string. The last row stores 'False' at
    // another site and still expects an empty string, since the column counts at BORU alone.
    void hospitalIdentity_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QVariant>("walkIn");
        QTest::addColumn<QString>("allowWalkInEntry");
        QTest::newRow("BORU, null column") << "BORU" << QVariant() << "";
        QTest::newRow("BORU, False") << "BORU" << QVariant(QStringLiteral("False")) << "False";
        QTest::newRow("other site") << "ZOV" << QVariant(QStringLiteral("False")) << "";
    }
    void hospitalIdentity()
    {
        QFETCH(QString, client);
        QFETCH(QVariant, walkIn);
        QFETCH(QString, allowWalkInEntry);
        // Needs no WHERE: init put exactly one row into the table.
        m_db->conn().execute(QStringLiteral("UPDATE PATIENT_DATA..tbHospitalInfo SET ClientName = ?, IsAllowWalkInEntry = ?"), {client, walkIn});
        ui::ScopedScriptedPrompts prompts;
        QVERIFY(startUp());
        QCOMPARE(modMain().ClientName, client);
        QCOMPARE(modMain().AllowWalkInEntry, allowWalkInEntry);
    }

    // With no hospital row start-up still succeeds: the names stay empty and the main window opens
    // once, without an error on reading the missing first row.
    void emptyHospitalTableIsNoFailure()
    {
        m_db->conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA..tbHospitalInfo"));
        ui::ScopedScriptedPrompts prompts;
        QVERIFY(startUp());
        QCOMPARE(modMain().HospitalName, QString());
        QCOMPARE(modMain().ClientName, QString());
        QCOMPARE(m_mainShown, 1);
    }

    // The count of record calls shows the order: a refusing list ends start-up before the supply
    // record is asked (0 calls), an accepting list lets it come to the record (1 call).
    void suppliesComponentsRefusing_data()
    {
        QTest::addColumn<bool>("listAccepts");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("recordCalls");
        QTest::newRow("supplies list") << false << "Cannot load supplies list." << 0;
        QTest::newRow("supply record") << true << "Cannot load supplies information." << 1;
    }
    void suppliesComponentsRefusing()
    {
        QFETCH(bool, listAccepts);
        QFETCH(QString, message);
        QFETCH(int, recordCalls);
        m_supplies->accept = listAccepts;
        // The record refuses in both rows; in the first it is not reached, so the message there
        // must be the list's.
        m_supply->accept = false;
        ui::ScopedScriptedPrompts prompts;
        QVERIFY(!startUp());
        QCOMPARE(prompts->lastText(), message);
        QCOMPARE(prompts->shown().last().icon, ui::Icon::Critical);
        QCOMPARE(m_supply->calls, recordCalls);
        QCOMPARE(m_mainShown, 0);
        // The sign-on line is written after the components have loaded, so a start-up that fails
        // on them leaves no trace of a sign-on.
        QCOMPARE(logLines(QStringLiteral("LOGGED ON LAB MODULE")), 0);
    }

    void componentThatCannotBeCreated()
    {
        // A factory that answers a null pointer. Being local, the registration ends with this
        // slot.
        suite::ScopedComponent missing(suite::kCodeSearchClass, [] { return std::shared_ptr<suite::Component>(); });
        ui::ScopedScriptedPrompts prompts;
        QVERIFY(!startUp());
        QCOMPARE(prompts->shown().size(), 1);
        // The single message has to name the class, so that the operator can report which
        // component is missing.
        QVERIFY(prompts->lastText().contains(suite::kCodeSearchClass));
        QCOMPARE(m_mainShown, 0);
        QCOMPARE(logLines(QStringLiteral("LOGGED ON LAB MODULE")), 0);
    }

    void sectionPicker()
    {
        m_db->loadDemo();
        // A section whose code was stored with a blank before it.
        m_db->conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection, Active) VALUES (' 9', 'POINT OF CARE', '1')"));
        m_db->conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection, Active) VALUES ('8', 'CLOSED BENCH', '0')"));
        // Both added sections are assigned to 2W, so what keeps '8' out of the grid is its Active
        // value of '0' and not a missing assignment.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabStationSection (StationCode, LabSectionID) VALUES ('2W', ' 9'), ('2W', '8')"));
        modMain().Connection = m_db->connection();
        // Lower case on purpose, while the assignments are stored under '2W': the picker must
        // match stations without regard to case.
        modMain().StationCode = QStringLiteral("2w");

        frmLabMenu picker;
        QCOMPARE(picker.grdLabSections->rowCount(), 5);  // four demo sections and the new one; not the closed bench
        // Column 0 holds the code and column 1 the name. The blank in ' 9' sorts before any digit,
        // so the new section takes row 0 and hematology comes second.
        QCOMPARE(picker.grdLabSections->item(1, 1)->text(), QStringLiteral("HEMATOLOGY"));
        QCOMPARE(picker.grdLabSections->columnWidth(0), ui::twips(1000));
        picker.show();
        picker.grdLabSections->selectRow(0);
        // Makes row 0 the current row, the one with ' 9'; Enter acts on it.
        picker.grdLabSections->setCurrentCell(0, 0);
        QTest::keyClick(picker.grdLabSections, Qt::Key_Return);
        // Stored as ' 9', handed on as "9": the picker trims the code before putting it in
        // MenuSection.
        QCOMPARE(modMain().MenuSection, QStringLiteral("9"));
        QCOMPARE(m_mainShown, 1);
        QVERIFY(!picker.isVisible());
    }

    // The picker's commands do what Enter and Escape do.
    void sectionPickerOKAndCancel()
    {
        m_db->loadDemo();
        modMain().Connection = m_db->connection();
        modMain().StationCode = QStringLiteral("2W");
        {
            // A block of its own, so the cancelled picker is destroyed before the next one is made
            // and modMain() is still untouched for it.
            frmLabMenu picker;
            picker.show();
            QVERIFY(picker.grdLabSections->rowCount() > 0);
            picker.cmdCancel->click();
            QVERIFY(!picker.isVisible());
            QCOMPARE(m_mainShown, 0);
            QCOMPARE(modMain().MenuSection, QString());
        }
        frmLabMenu picker;
        picker.show();
        picker.grdLabSections->setCurrentCell(0, 0);
        picker.cmdOK->click();
        // Takes the expected code from the grid, so the test does not depend on which demo section
        // comes first. It is trimmed because the picker trims as well.
        QCOMPARE(modMain().MenuSection, picker.grdLabSections->item(0, 0)->text().trimmed());
        QCOMPARE(m_mainShown, 1);
        QVERIFY(!picker.isVisible());
    }

    // A station without sections gives an empty grid and no error. Escape goes to the picker
    // itself, and must close it without opening the main window or choosing a section.
    void sectionPickerEscapeAndEmptyStation()
    {
        m_db->loadDemo();
        modMain().Connection = m_db->connection();
        modMain().StationCode = QStringLiteral("NO SUCH WARD");
        frmLabMenu picker;
        picker.show();
        QCOMPARE(picker.grdLabSections->rowCount(), 0);
        QTest::keyClick(&picker, Qt::Key_Escape);
        QVERIFY(!picker.isVisible());
        QCOMPARE(m_mainShown, 0);
        QCOMPARE(modMain().MenuSection, QString());
    }

    // Another employee may unlock: the user and connection change hands, while the rights flag and
    // the companion components stay as the first sign-on left them.
    void lockAndUnlockByAnotherEmployee()
    {
        ui::ScopedScriptedPrompts prompts;
        QVERIFY(startUp());
        QVERIFY(!modMain().CanVerifyFlag);
        // Given after the first sign-on. If unlocking worked the flag out again for 1002 it would
        // turn true, and the check below would catch it.
        m_db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1002', 11, 1)"));

        auto second = std::make_shared<test::FakeCurrentUser>();
        second->code = QStringLiteral("1002");
        second->connection = m_db->connect();
        // Registered over the one from init for the length of this slot, so the next sign-in
        // created is the second employee's.
        suite::ScopedComponent reg(suite::kCurrentUserClass, [second] { return second; });
        const auto firstComponents = modMain().CodeSearch;

        frmStandBy lock;
        // The lock line is written when the window is constructed, before it is shown, and under
        // the employee who was signed on until then (1001).
        QCOMPARE(logLines(QStringLiteral("LOCKED LAB MODULE")), 1);
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'LOCKED LAB MODULE' AND Userid = '1001'")), 1);
        lock.show();
        // The click runs the whole sign-in before it returns, so the result can be read on the
        // next line.
        lock.cmdUnlock->click();
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        // The cast is there for QCOMPARE, which needs the same type on both sides; it compares the
        // pointers.
        QCOMPARE(modMain().CurrentUser, std::static_pointer_cast<suite::ICurrentUser>(second));
        QCOMPARE(modMain().Connection, second->connection);
        QCOMPARE(modMain().Connection->commandTimeout(), 120);
        QVERIFY(!modMain().CanVerifyFlag);             // the first employee's right stays
        QCOMPARE(modMain().CodeSearch, firstComponents);  // companions are kept
        // The companions are kept, so the connection they hold must still answer after the change
        // of user; a real query shows that.
        QVERIFY(modMain().CodeSearch->Connection->query(QStringLiteral("SELECT 1 AS x")).rowCount() == 1);
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = 'LOGGED ON LAB MODULE' AND Userid = '1002'")), 1);
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate")), 3);  // sign-on, lock, unlock
    }

    void failedUnlockKeepsTheLock()
    {
        ui::ScopedScriptedPrompts prompts;
        QVERIFY(startUp());
        auto refused = std::make_shared<test::FakeCurrentUser>();
        refused->connectOnShow = false;
        suite::ScopedComponent reg(suite::kCurrentUserClass, [refused] { return refused; });
        // Taken before the lock window exists, so its lock line counts as the one row added.
        const int before = test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"));

        frmStandBy lock;
        lock.show();
        lock.cmdUnlock->click();
        QVERIFY(lock.isVisible());
        // A refused sign-in still replaces CurrentUser. Code that runs behind the lock must not
        // take that object for a connected user.
        QCOMPARE(modMain().CurrentUser, std::static_pointer_cast<suite::ICurrentUser>(refused));
        // Escape and close() are the two usual ways out of a dialog, and both must be ignored
        // here.
        QTest::keyClick(&lock, Qt::Key_Escape);
        lock.close();
        QVERIFY(lock.isVisible());  // only a sign-in unlocks
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate")), before + 1);  // the lock line only
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its generated moc code has to be included
// below, after the class is complete.
LAB_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
