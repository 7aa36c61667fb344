// The road of a result from the main window, with the suite's own result
// components: a technologist lists a section's lines and enters a result,
// the result is verified from the verification list, shown by the result
// viewer and marked verified in the editing list. Every save path of the
// components keeps a result saved as it stands, and a change of a verified,
// released result is told, logged, sent back for verification and
// withdrawn from the ward.
#include "mainwindow/frmlabmain.h"
#include "platform/core/text.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/frmdateentry.h"
#include "results/frmeditresult.h"
#include "results/frmpatientresultinquiry.h"
#include "results/frmrandomentry.h"
#include "results/frmresultentry.h"
#include "results/frmresultverification.h"
#include "session/modmain.h"
#include "suite/resultcomponents.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace lab;

namespace {

class SectionPicker : public suite::ICodeSearch {
public:
    void Initialize_Classes() override {}
    bool SearchListing(const QString&, int kind) override
    {
        if (kind != 19)
            return false;
        LABSectionRecord = db::Recordset({QStringLiteral("ResultCode"), QStringLiteral("LabSection")},
                                         {{QStringLiteral("3"), QStringLiteral("CLINICAL MICROSCOPY")}});
        return true;
    }
};

QTreeWidgetItem* itemWithText(QTreeWidget* list, int column, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text)
            return list->topLevelItem(i);
    return nullptr;
}

// Every row of the tables a result save may write, in a fixed order: equal
// before and after a save when it wrote nothing.
QStringList resultTables(db::Connection& c)
{
    QStringList out;
    for (const char* table : {"LABORATORY..tbLabMaster", "LABORATORY..tbLabLogBook", "LABORATORY..tbLabResultValues",
                              "LABORATORY..tbLabCultureResults", "LABORATORY..tbLabCultureSensitivity", "STATION..tbNurseCommunicationFile",
                              "BUILD_FILE..tbBuild_LogUserUpdate"}) {
        QStringList rows;
        const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        for (const db::Row r : rs) {
            QStringList cells;
            for (int i = 0; i < rs.columnCount(); ++i)
                cells << r.text(i);
            rows << QLatin1String(table) + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out << rows;
    }
    return out;
}

QString lineOf(db::Connection& c, const char* refNum, const char* exam)
{
    return c.scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"),
                    {QLatin1String(refNum), QLatin1String(exam)})
        .toString();
}

// The demo hospital signed in as a supervisor who may verify, with the
// older launcher.
struct ResultDesk {
    test::TestDatabase db;
    ResultDesk()
    {
        resetModMain();
        db.conn().pinClock(QDateTime(QDate::currentDate(), QTime(10, 0)));
        db.loadDemo();
        db.conn().execute(QStringLiteral("UPDATE LABORATORY..tbLabSetUp SET NewResultEntry = 0"));
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->code = QStringLiteral("1001");
        user->connection = db.connect();
        ModMain& m = modMain();
        m.Connection = db.connection();
        m.CurrentUser = user;
        m.SupervisorCheck = std::make_shared<test::FakeSupervisorCheck>();
        // Later saves come later on the clock: a date written anew shows.
        db.conn().pinClock(QDateTime(QDate::currentDate(), QTime(11, 0)));
    }
    ~ResultDesk() { resetModMain(); }
    db::Connection& c() { return db.conn(); }
};

// Opens a line's result component the way a path reaches it.
void openByPath(const QString& path, const QString& line, const QString& hospNum)
{
    if (path == QLatin1String("editing")) {
        frmEditResult editing;
        editing.txtHospNum->setText(hospNum);
        editing.Form_Activate();
        editing.grdResults->setCurrentItem(itemWithText(editing.grdResults, 5, line));
        editing.cmdEdit_Click();
    } else if (path == QLatin1String("verification")) {
        ModMain& m = modMain();
        m.ReportStartDate = QDate::currentDate().addDays(-2).toString(QStringLiteral("MM/dd/yyyy"));
        m.ReportEndDate = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        m.CurrentSection = QStringLiteral("2");
        frmResultVerification verification;
        verification.Form_Load();
        if (verification.Form_Activate()) {
            verification.grdResults->setCurrentItem(itemWithText(verification.grdResults, 5, line));
            verification.grdResults_DblClick();
        }
    } else {
        frmResultEntry::openFor(line, false, 0, nullptr);
    }
}


} // namespace

class TestResultRoad : public QObject {
    Q_OBJECT

private slots:
    void fromListToVerifiedResult()
    {
        resetModMain();
        test::TestDatabase db;
        db.conn().pinClock(QDateTime(QDate::currentDate(), QTime(10, 0)));
        db.loadDemo();
        db.conn().execute(QStringLiteral("UPDATE LABORATORY..tbLabSetUp SET NewResultEntry = 0"));
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->code = QStringLiteral("1001");  // a supervisor with the right to verify
        user->connection = db.connect();
        ModMain& m = modMain();
        m.Connection = db.connection();
        m.CurrentUser = user;
        m.SupervisorCheck = std::make_shared<test::FakeSupervisorCheck>();
        m.CodeSearch = std::make_shared<SectionPicker>();
        const QString line = db.conn()
                                 .scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = 'LB2600103' AND ItemID = '58'"))
                                 .toString();
        ui::ScopedScriptedPrompts prompts;
        QStringList seen;
        QString shownResult;
        bool verifiedRed = false;
        ui::ScopedModalHandler h([&](QWidget* w) {
            seen << w->objectName();
            if (auto* list = qobject_cast<frmRandomEntry*>(w)) {
                list->Form_Activate();
                list->txtLastName->setText(QStringLiteral("26001203"));
                list->cmdSearch_Click();
                for (int r = 0; r < list->grdEntries->rowCount(); ++r)
                    if (list->grdEntries->item(r, 19)->text() == line)
                        list->grdEntries->setCurrentCell(r, 0);
                list->cmdSelect_Click();
            } else if (auto* launcher = qobject_cast<frmResultEntry*>(w)) {
                launcher->cmdEnterExam_Click();
            } else if (auto* entry = qobject_cast<suite::ResultEntryDialog*>(w)) {
                if (entry->cmdVerify->isHidden()) {
                    entry->grdItems->item(0, 1)->setText(QStringLiteral("NO OVA SEEN"));
                    entry->cmdSave_Click();
                } else {
                    entry->cmdVerify_Click();
                }
            } else if (auto* dates = qobject_cast<frmDateEntry*>(w)) {
                dates->cmdDate_Click(0);
            } else if (auto* verification = qobject_cast<frmResultVerification*>(w)) {
                verification->Form_Load();
                if (verification->Form_Activate()) {
                    verification->grdResults->setCurrentItem(itemWithText(verification->grdResults, 5, line));
                    verification->grdResults_DblClick();
                }
            } else if (auto* inquiry = qobject_cast<frmPatientResultInquiry*>(w)) {
                inquiry->Form_Load();
                inquiry->txtSearchCategory[2]->setText(QStringLiteral("26001203"));
                inquiry->StartSearch();
                inquiry->lvwLookUp_KeyPress();
            } else if (auto* editing = qobject_cast<frmEditResult*>(w)) {
                editing->Form_Activate();
                QTreeWidgetItem* item = itemWithText(editing->grdResults, 5, line);
                verifiedRed = item && item->data(0, Qt::UserRole).toString() == QLatin1String("Red");
            } else if (w->objectName() == QLatin1String("ResultViewerDialog")) {
                auto* grid = w->findChild<QTableWidget*>(QStringLiteral("grdResults"));
                for (int r = 0; r < grid->rowCount(); ++r)
                    if (grid->item(r, 2)->text() == QLatin1String("FECALYSIS"))
                        shownResult = grid->item(r, 4)->text() + QLatin1Char('/') + grid->item(r, 7)->text();
            }
            return int(QDialog::Rejected);
        });
        frmLABMain main;
        main.Form_Load();
        main.Form_Activate();

        // Ctrl+H: the section's lines, a result entered and saved.
        main.cmdMainMenu_Click(0);
        main.DispatchMenu(5);
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {line.toLongLong()}).toString(),
                 QStringLiteral("W"));
        QVERIFY(prompts->texts().contains(QStringLiteral("The result has been saved.")));

        // Ctrl+V: verified from the list of the day.
        main.cmdMainMenu_Click(2);
        main.DispatchMenu(1);
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {line.toLongLong()}).toString(),
                 QStringLiteral("V"));
        QVERIFY(seen.contains(QStringLiteral("frmResultVerification")));

        // Results Inquiry: the viewer shows it verified.
        main.cmdMainMenu_Click(2);
        main.DispatchMenu(0);
        QCOMPARE(shownResult, QStringLiteral("NO OVA SEEN/Verified"));

        // Result Editing/Verification: a red ball.
        main.cmdMainMenu_Click(1);
        main.DispatchMenu(0);
        QVERIFY(verifiedRed);
        QVERIFY(!prompts->texts().contains(QStringLiteral("This function is not available yet.")));
        resetModMain();
    }

    // Every save path of the result components (entry, the analyser's
    // entry, verification, editing), each saved twice in one window and
    // once more in a window opened again, with nothing changed after the
    // first: no save after it writes a row. The editing path starts on a
    // verified result the ward holds as released, saved with nothing
    // changed at all: it stays verified, dated and released.
    void savedAsItStandsWritesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refNum");
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("typed");    // typed into the first result before the first save ("" none)
        QTest::addColumn<QString>("title");    // of the component's window
        QTest::addColumn<QString>("status");   // the line's status at the end
        QTest::addColumn<int>("windows");      // the verification list no longer lists a verified line
        QTest::newRow("entry") << "entry" << "LB2600103" << "58" << "NO OVA SEEN" << "Result Entry" << "W" << 2;
        QTest::newRow("analyser entry") << "entry" << "LB2600101" << "1" << "" << "Analyser Result Entry" << "W" << 2;
        QTest::newRow("verification") << "verification" << "LB2600301" << "43" << "" << "Result Entry" << "V" << 1;
        QTest::newRow("editing a released result") << "editing" << "LB2600301" << "22" << "" << "Result Entry" << "V" << 2;
        QTest::newRow("editing a culture") << "editing" << "LB2609101" << "86" << "" << "Result Entry" << "W" << 2;
    }
    void savedAsItStandsWritesNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, refNum);
        QFETCH(QString, exam);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, status);
        QFETCH(int, windows);
        ResultDesk desk;
        const QString line = lineOf(desk.c(), refNum.toLatin1().constData(), exam.toLatin1().constData());
        const QString hospNum = desk.c().scalar(QStringLiteral("SELECT HospNum FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {line.toLongLong()}).toString();
        const QStringList atStart = resultTables(desk.c());
        ui::ScopedScriptedPrompts prompts;
        QStringList faults;
        QStringList titles;
        int opened = 0;
        ui::ScopedModalHandler h([&](QWidget* w) {
            if (auto* launcher = qobject_cast<frmResultEntry*>(w)) {
                launcher->cmdEnterExam_Click();
            } else if (auto* d = qobject_cast<suite::ResultEntryDialog*>(w)) {
                titles << d->windowTitle();
                const bool first = opened++ == 0;
                const auto press = [&] {
                    if (path == QLatin1String("verification"))
                        d->cmdVerify_Click();
                    else
                        d->cmdSave_Click();
                };
                if (first && !typed.isEmpty())
                    d->grdItems->item(0, suite::ResultEntryDialog::kResultColumn)->setText(typed);
                for (int k = 0; k < 2; ++k) {
                    const QStringList before = resultTables(desk.c());
                    press();
                    // The first save of a line with something to store
                    // writes it; every other save writes nothing.
                    const bool writes = first && k == 0 && (path == QLatin1String("verification") || !typed.isEmpty() || refNum == QLatin1String("LB2600101"));
                    if (!writes && resultTables(desk.c()) != before)
                        faults << QStringLiteral("window %1, save %2 wrote rows").arg(opened).arg(k + 1);
                    if (writes && resultTables(desk.c()) == before)
                        faults << QStringLiteral("window %1, save %2 stored nothing").arg(opened).arg(k + 1);
                }
            }
            return int(QDialog::Rejected);
        });
        openByPath(path, line, hospNum);
        openByPath(path, line, hospNum);
        QCOMPARE(opened, windows);
        QCOMPARE(titles, QStringList(windows, title));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QCOMPARE(desk.c().scalar(QStringLiteral("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), {line.toLongLong()}).toString(),
                 status);
        if (path == QLatin1String("editing")) {
            // Nothing at all changed: the verification, its date, the
            // result date and the ward's release are the ones stored.
            QStringList atEnd = resultTables(desk.c());
            atEnd.removeIf([](const QString& r) { return r.startsWith(QLatin1String("BUILD_FILE")); });
            QStringList start = atStart;
            start.removeIf([](const QString& r) { return r.startsWith(QLatin1String("BUILD_FILE")); });
            QCOMPARE(atEnd, start);
            QVERIFY(prompts->texts().contains(QStringLiteral("Nothing has been changed: the result stays as it is stored.")));
        }
    }

    // A value changed on a verified result the ward holds as released: the
    // window says, before it saves, who verified it and when and that the
    // ward loses it; No writes nothing, Yes sends it back for verification,
    // withdraws it from the ward (in words after the save too) and logs
    // the change.
    void changingAVerifiedReleasedResult_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void changingAVerifiedReleasedResult()
    {
        QFETCH(bool, yes);
        ResultDesk desk;
        const QString line = lineOf(desk.c(), "LB2600301", "22");
        const db::Recordset verifiedRow = desk.c()
                                .query(QStringLiteral("SELECT g.VerifiedDate, e.EmployeeName FROM LABORATORY..tbLabLogBook g "
                                                      "JOIN PASSWORD..tbEmployee e ON e.EmployeeCode = g.VerifiedBy WHERE g.RequestNum = ?"),
                                       {line.toLongLong()});
        QVERIFY(!verifiedRow.isEmpty());
        const db::Row was = verifiedRow.first();
        const QString verifier = was.text(QStringLiteral("EmployeeName")).trimmed();
        const QString when = text::dateTimeText(was.dateTime(QStringLiteral("VerifiedDate")));
        QVERIFY(!verifier.isEmpty());
        const QStringList before = resultTables(desk.c());
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler h([&](QWidget* w) {
            if (auto* launcher = qobject_cast<frmResultEntry*>(w)) {
                launcher->cmdEnterExam_Click();
            } else if (auto* d = qobject_cast<suite::ResultEntryDialog*>(w)) {
                d->grdItems->item(0, suite::ResultEntryDialog::kResultColumn)->setText(QStringLiteral("5.9"));
                prompts->answer(yes ? ui::Answer::Yes : ui::Answer::No);
                d->cmdSave_Click();
                prompts->answer(ui::Answer::No);  // closing: the typed change is left
            }
            return int(QDialog::Rejected);
        });
        openByPath(QStringLiteral("editing"), line, QStringLiteral("100233"));
        const QString asked = QStringLiteral("This result was verified by %1 on %2.\n\nSaving the change sends it back for verification. "
                                             "It has been released to the ward, and is withdrawn from it until it is verified and released again."
                                             "\n\nSave the change?")
                                  .arg(verifier, when);
        QVERIFY2(prompts->texts().contains(asked), qPrintable(prompts->texts().join(QStringLiteral(" / "))));
        const auto one = [&](const char* sql) { return desk.c().scalar(QLatin1String(sql), {line.toLongLong()}).toString(); };
        if (!yes) {
            QStringList after = resultTables(desk.c());
            QStringList start = before;
            // Opening the result for entry is logged; the answer No is not a save.
            after.removeIf([](const QString& r) { return r.startsWith(QLatin1String("BUILD_FILE")); });
            start.removeIf([](const QString& r) { return r.startsWith(QLatin1String("BUILD_FILE")); });
            QCOMPARE(after, start);
            return;
        }
        QCOMPARE(one("SELECT RequestStatus FROM LABORATORY..tbLabMaster WHERE RequestNum = ?"), QStringLiteral("W"));
        QCOMPARE(one("SELECT COALESCE(VerifiedBy, '') FROM LABORATORY..tbLabLogBook WHERE RequestNum = ?"), QString());
        QCOMPARE(one("SELECT Result FROM LABORATORY..tbLabResultValues WHERE RequestNum = ? ORDER BY ItemNo LIMIT 1"), QStringLiteral("5.9"));
        QCOMPARE(one("SELECT COALESCE(n.forLabRelease, 0) FROM STATION..tbNurseCommunicationFile n JOIN LABORATORY..tbLabMaster l "
                     "ON l.NurseRequestNum = n.RequestNum AND l.RefNum = n.ReferenceNum AND l.IdNum = n.IdNum WHERE l.RequestNum = ?").toInt() == 0,
                 true);
        QVERIFY(prompts->texts().contains(QStringLiteral("The result has been saved.\n\nIt is no longer verified: it waits for verification again."
                                                         "\n\nIt has been withdrawn from the ward until it is verified and released again.")));
        QCOMPARE(test::countRows(desk.c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = ?"),
                                 {QStringLiteral("CHANGED VERIFIED RESULT LB2600301-%1, verified by %2 on %3").arg(line, verifier, when)}),
                 1);
        QCOMPARE(test::countRows(desk.c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks LIKE ?"),
                                 {QStringLiteral("Withdrew changed result from release LB2600301/%")}),
                 1);
    }
};

LAB_TEST_MAIN(TestResultRoad)
#include "tst_resultroad.moc"
