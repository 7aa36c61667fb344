// The road of a result from the main window, with the suite's own result
// components: a technologist lists a section's lines and enters a result,
// the result is verified from the verification list, shown by the result
// viewer and marked verified in the editing list.
#include "mainwindow/frmlabmain.h"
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
};

LAB_TEST_MAIN(TestResultRoad)
#include "tst_resultroad.moc"
