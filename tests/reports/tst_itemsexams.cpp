// The exam-list and cost-center slip windows: the status code each option
// prints with, the labels' marking, the exit question (No by default) on
// Cancel, Esc and the close box, an unknown, empty or quoted document
// number, the typed number held in capitals, and both windows staying open
// between prints.
#include "launcherfixture.h"
#include "platform/db/procedures.h"
#include "platform/ui/prompt.h"
#include "reports/frmitemsexams.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace lab;

namespace {
bool marked(const QLabel* l)
{
    return l->font().underline() && l->palette().color(QPalette::WindowText) == QColor(Qt::blue);
}
bool plain(const QLabel* l)
{
    return !l->font().underline() && l->palette().color(QPalette::WindowText) != QColor(Qt::blue);
}
} // namespace

class TestItemsExams : public QObject {
    Q_OBJECT

    test::LauncherFixture f;

private slots:
    void init()
    {
        f.start();
        f.writeStub(QStringLiteral("ItemsExamsList.RPT"), {}, 3);
        f.writeStub(QStringLiteral("CostCenterNumber.RPT"), {}, 3);
        f.db->conn().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, UserID, RefNum, Quantity, "
                                            "RequestDate, RequestStatus) VALUES ('H1', '26001201', '10', 300, '1001', 'C100L', 1, ?, 'X')"),
                             {QDateTime(QDate(2024, 3, 5), QTime(9, 0))});
    }
    void cleanup() { f.stop(); }

    // "A" at once; "B" after "View All", whose label alone is then marked.
    void examListStatusCode()
    {
        ui::ScopedScriptedPrompts prompts;
        frmItemsExams w;
        QVERIFY(w.optItem_0->isChecked());
        QVERIFY(plain(w.lblLabExams_0) && plain(w.lblLabExams_1));  // nothing marked before a click
        w.cmdLabExams_0->click();
        w.optItem_1->click();
        QVERIFY(marked(w.lblLabExams_1));
        QVERIFY(plain(w.lblLabExams_0));
        w.cmdLabExams_0->click();
        QTest::mouseClick(w.lblLabExams_0, Qt::LeftButton);  // the label chooses its option too
        QVERIFY(w.optItem_0->isChecked());
        QVERIFY(marked(w.lblLabExams_0));
        QVERIFY(plain(w.lblLabExams_1));
        QCOMPARE(f.run.viewerCaptions, (QStringList{QStringLiteral("List of Laboratory Exams"), QStringLiteral("List of Laboratory Exams")}));
        QCOMPARE(f.run.viewerValues, (QStringList{QStringLiteral("A|HNAME|HADDR"), QStringLiteral("B|HNAME|HADDR")}));
        QVERIFY(w.result() == 0 && prompts->shown().isEmpty());  // still open, nothing asked
    }

    // Cancel, Esc and the close box ask first, No by default; No keeps the
    // window and what it holds, Yes closes it.
    void exitQuestion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("esc") << "esc";
        QTest::newRow("close box") << "close";
    }
    void exitQuestion()
    {
        QFETCH(QString, how);
        ui::ScopedScriptedPrompts prompts;
        frmItemsExams items;
        frmVerification verification;
        verification.txtDocNumber->setText(QStringLiteral("C100L"));
        items.optItem_1->click();
        for (QDialog* w : {static_cast<QDialog*>(&items), static_cast<QDialog*>(&verification)}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            const auto leave = [&] {
                if (how == QLatin1String("esc"))
                    QTest::keyClick(w, Qt::Key_Escape);
                else if (how == QLatin1String("close"))
                    w->close();
                else
                    (w == &items ? items.cmdLabExams_1 : verification.cmdView_1)->click();
            };
            prompts->answer(ui::Answer::No);
            leave();
            QVERIFY(w->isVisible());
            const ui::PromptRequest& q = prompts->shown().last();
            QCOMPARE(q.text, QStringLiteral("Are you sure you want to exit?"));
            QCOMPARE(q.title, QStringLiteral("Message"));
            QCOMPARE(q.icon, ui::Icon::Question);
            QCOMPARE(q.buttons, ui::Buttons::YesNo);
            QCOMPARE(q.defaultAnswer, ui::Answer::No);
            prompts->answer(ui::Answer::Yes);
            leave();
            QVERIFY(!w->isVisible());
        }
        QVERIFY(items.optItem_1->isChecked());
        QCOMPARE(verification.txtDocNumber->text(), QStringLiteral("C100L"));
    }

    // A slip prints with the number as typed, the hospital's title and
    // address, under the caption "Cost Center Nuber"; the window stays with
    // the number in its box.
    void costCenterSlipPrints()
    {
        ui::ScopedScriptedPrompts prompts;
        frmVerification w;
        QTest::keyClicks(w.txtDocNumber, QStringLiteral("c100l"));
        QCOMPARE(w.txtDocNumber->text(), QStringLiteral("C100L"));  // held in capitals while typed
        w.cmdView_0->click();
        w.cmdView_0->click();
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(f.run.viewerCaptions, (QStringList{QStringLiteral("Cost Center Nuber"), QStringLiteral("Cost Center Nuber")}));
        QCOMPARE(f.run.viewerValues.value(0), QStringLiteral("C100L|HTITLE|HADDR"));
        QCOMPARE(w.txtDocNumber->text(), QStringLiteral("C100L"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A number that is no laboratory slip (unknown, empty, or with an
    // apostrophe, which is bound as text) prints nothing; a failing check
    // shows its description. The pointer is restored each time.
    void invalidDocument_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "C999L" << false << "Invalid LAB Document!";
        QTest::newRow("empty") << "" << false << "Invalid LAB Document!";
        QTest::newRow("apostrophe") << "C100L' OR '1'='1" << false << "Invalid LAB Document!";
        QTest::newRow("check fails") << "C100L" << true << "The slip could not be read.";
    }
    void invalidDocument()
    {
        QFETCH(QString, number);
        QFETCH(bool, failing);
        QFETCH(QString, message);
        std::unique_ptr<db::ScopedProcedure> broken;
        if (failing)
            broken = std::make_unique<db::ScopedProcedure>(db::Procedure{
                QStringLiteral("LABORATORY.LAB_GET_COSTCENTERNUMBER"), 1, 1, false,
                [](db::Connection&, const db::ProcArgs&) -> db::Recordset { throw db::DbError(QStringLiteral("The slip could not be read.")); }});
        ui::ScopedScriptedPrompts prompts;
        frmVerification w;
        w.txtDocNumber->setText(number);
        w.cmdView_0->click();
        QCOMPARE(prompts->texts(), QStringList{message});
        QCOMPARE(prompts->shown().first().title, QStringLiteral("Cost Center Slip"));
        QCOMPARE(prompts->shown().first().icon, ui::Icon::Critical);
        QVERIFY(f.run.viewerCaptions.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(w.txtDocNumber->text(), number);
    }
};

LAB_TEST_MAIN(TestItemsExams)
#include "tst_itemsexams.moc"
