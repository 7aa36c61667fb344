// The finished program's connections between subsystems: what one subsystem
// offers another only through the wiring.
#include "app/wiring.h"
#include "windowtable.h"
#include "platform/ui/modalrunner.h"
#include "session/classrefnum.h"
#include "session/codesearch.h"
#include "session/modmain.h"
#include "suite/examsearch.h"
#include "suite/factory.h"
#include "support/testsupport.h"

#include <QTableWidget>

using namespace lab;

// Checks that, once the module is wired, a search started in one subsystem reaches the window of
// another through modMain(). One demo database serves the whole class, so each test puts its
// connection into a freshly reset modMain() and resets it again at its end.
class TestWiring : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void cleanupTestCase() { m_db.reset(); }

    void catalogueSearchesThroughTheExamSearchDialog_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("field");
        QTest::newRow("exam") << 1 << "" << "B" << "LabExamID";
        QTest::newRow("specimen") << 2 << "" << "A" << "SpecimenID";
    }
    void catalogueSearchesThroughTheExamSearchDialog()
    {
        QFETCH(int, kind);
        QFETCH(QString, search);
        QFETCH(QString, second);
        QFETCH(QString, field);
        resetModMain();
        modMain().Connection = m_db->connection();
        // Made through the factory rather than directly, so the test covers the class the program
        // gets under that name.
        modMain().ExamSearch = suite::ComponentFactory::create<suite::IExamSearch>(suite::kExamSearchClass);
        int listed = 0;
        // Runs while ShowCodeSearch waits on the dialog: notes the row count, then selects a row
        // before OK, since the pick is taken from the list.
        ui::ScopedModalHandler pickFirst([&](QWidget* w) {
            auto* d = qobject_cast<suite::frmExamSearch*>(w);
            listed = d->grdList->rowCount();
            d->grdList->setCurrentCell(0, 0);
            d->cmdOK_Click();
            return d->result();
        });
        const db::Recordset picked = ShowCodeSearch(kind, search, second);
        QVERIFY(listed > 0);
        QVERIFY(modMain().CodeFound);
        // An empty code here would mean that a row came back without the column callers read for
        // this kind.
        QVERIFY(!picked.first().text(field).isEmpty());
        resetModMain();
    }

    void chargeSlipNumberCheckThroughTheLookUpWindow()
    {
        // A typed number is checked without showing the search window.
        resetModMain();
        modMain().Connection = m_db->connection();
        bool shown = false;
        // The handler only records that some window asked to be shown modally.
        ui::ScopedModalHandler none([&](QWidget*) { shown = true; return 0; });
        QCOMPARE(RefNum().ShowForm(QStringLiteral("0"), QStringLiteral("99999999"), QString()), QStringLiteral("0"));
        QVERIFY(!shown);
        resetModMain();
    }
};

LAB_TEST_MAIN(TestWiring)
#include "tst_wiring.moc"
