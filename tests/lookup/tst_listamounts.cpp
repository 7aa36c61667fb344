// Amounts in list grids read "#,##0.00", right-aligned, however the engine
// delivered them (a whole number, a double, a decimal text), while numbers of
// columns that are not money stay as delivered.
#include "databases/databases.h"
#include "lookup/frmprintopdrequest.h"
#include "platform/core/text.h"
#include "platform/db/schema.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QTableWidget>

using namespace lab;
using namespace lab::db;

// Checks how amounts and dates are turned into cell text, first on small hand-made grids and then
// in a real list window. showAmounts and listText go by the column's name as well as the value, so
// initTestCase declares the money columns before the other tests run. The grid tests need no
// database; listWindowShowsAmounts loads the demo data and goes through the shared modMain state,
// which it resets before and after.
class TestListAmounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { db::declareMoneyColumns(databases::allTables()); }

    void showAmounts_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("right");
        QTest::newRow("double") << "Amount" << QVariant(2854.8) << "2,854.80" << true;
        QTest::newRow("decimal text") << "Amount" << QVariant(QStringLiteral("2854.80")) << "2,854.80" << true;
        QTest::newRow("whole number") << "Amount" << QVariant(qlonglong(120)) << "120.00" << true;
        // A decimal text may come without its leading zero, which the shown amount must supply.
        QTest::newRow("bare cents") << "Amount" << QVariant(QStringLiteral(".00")) << "0.00" << true;
        QTest::newRow("negative") << "Refund" << QVariant(-1248.0) << "-1,248.00" << true;
        QTest::newRow("money value") << "ReaderFee" << QVariant::fromValue(Money::fromCents(100000)) << "1,000.00" << true;
        // The column name is matched without regard to case.
        QTest::newRow("any case") << "amount" << QVariant(QStringLiteral("12")) << "12.00" << true;
        // A missing amount stays blank instead of reading 0.00, and the cell keeps its alignment.
        QTest::newRow("no amount") << "Amount" << QVariant() << "" << false;
        // Text that does not parse as a number is left as it is, even in a money column.
        QTest::newRow("not a number") << "Amount" << QVariant(QStringLiteral("N/A")) << "N/A" << false;
        QTest::newRow("quantity") << "Quantity" << QVariant(2.0) << "2" << false;
        // The same digits under Amount would read 120.00, so here the column name decides.
        QTest::newRow("code") << "ItemID" << QVariant(QStringLiteral("120")) << "120" << false;
    }
    void showAmounts()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QFETCH(bool, right);
        const Recordset rs({QStringLiteral("Name"), column}, {{QStringLiteral("DELA CRUZ, JUAN"), value}});
        // One column more than the record has: grid column 0 stays without an item, and the
        // record's columns start at grid column 1.
        QTableWidget grid(1, 3);
        grid.setItem(0, 1, new QTableWidgetItem(rs.row(0).text(0)));
        grid.setItem(0, 2, new QTableWidgetItem(rs.row(0).text(1)));
        // The last argument is that shift, so record column 1 lands in grid column 2. The cells
        // already hold plain text, and only the amount is rewritten.
        ui::showAmounts(&grid, rs, 1);
        QCOMPARE(grid.item(0, 2)->text(), shown);
        QCOMPARE(bool(grid.item(0, 2)->textAlignment() & Qt::AlignRight), right);
        QCOMPARE(grid.item(0, 1)->text(), QStringLiteral("DELA CRUZ, JUAN"));
    }

    // One money format and one date-time format on every grid: an amount
    // written to an entry grid reads "#,##0.00", right-aligned, whatever its
    // column; a list shows a moment as "MM/dd/yyyy hh:mm AM".
    void oneFormatOnEveryGrid()
    {
        ui::EntryGrid g;
        g.setColumnCount(3);
        g.setRows(3);
        // SetCellText and Get_CellText count rows from 1 while item() counts from 0, so row 1 here
        // is item row 0 below. Column numbers are the same in both.
        g.SetCellText(1, 1, QVariant::fromValue(Money::fromCents(500000)));
        // A zero amount is written out as 0.00, not left blank.
        g.SetCellText(1, 2, QVariant::fromValue(Money()));
        QCOMPARE(g.Get_CellText(1, 1), QStringLiteral("5,000.00"));
        QCOMPARE(g.Get_CellText(1, 2), QStringLiteral("0.00"));
        QVERIFY(g.item(0, 1)->textAlignment() & Qt::AlignRight);
        QVERIFY(g.item(0, 2)->textAlignment() & Qt::AlignRight);

        QTableWidget list(1, 1);
        ui::setAmountCell(&list, 0, 0, Money::fromCents(53500));
        QCOMPARE(list.item(0, 0)->text(), QStringLiteral("535.00"));
        QVERIFY(list.item(0, 0)->textAlignment() & Qt::AlignRight);

        // The 26 seconds are there to show that they are dropped: 07:05:26 reads 07:05 AM.
        const QDateTime when(QDate(2026, 12, 13), QTime(7, 5, 26));
        QCOMPARE(text::dateTimeText(when), QStringLiteral("12/13/2026 07:05 AM"));
        QCOMPARE(text::dateText(when.date()), QStringLiteral("12/13/2026"));
        QCOMPARE(text::momentText(when), text::dateTimeText(when));
        // A time of exactly midnight counts as a day without a time, so only the date is shown.
        QCOMPARE(text::momentText(QDateTime(QDate(1952, 1, 30), QTime(0, 0))), QStringLiteral("01/30/1952"));
        QCOMPARE(text::dateText(QDate()), QString());
        QCOMPARE(text::momentText(QDateTime()), QString());
        QCOMPARE(ui::listText(QStringLiteral("TransDate"), when), text::dateTimeText(when));
        // A bound list: the moment as above, a day without a time as the day.
        const Recordset rs({QStringLiteral("TransDate"), QStringLiteral("BirthDate"), QStringLiteral("Amount")},
                           {{when, QDateTime(QDate(1952, 1, 30), QTime(0, 0)), QVariant(5000.0)}});
        QTableWidget bound(1, 3);
        for (int c = 0; c < 3; ++c)
            bound.setItem(0, c, new QTableWidgetItem(rs.row(0).text(c)));
        // With no shift given, record column 0 goes to grid column 0. The same call rewrites dates
        // as well as amounts.
        ui::showAmounts(&bound, rs);
        QCOMPARE(bound.item(0, 0)->text(), QStringLiteral("12/13/2026 07:05 AM"));
        QCOMPARE(bound.item(0, 1)->text(), QStringLiteral("01/30/1952"));
        QCOMPARE(bound.item(0, 2)->text(), QStringLiteral("5,000.00"));
        // Starts as false, so the check below proves that listText set it.
        bool amount = false;
        QCOMPARE(ui::listText(QStringLiteral("Amount"), QVariant(qlonglong(250)), &amount), QStringLiteral("250.00"));
        QVERIFY(amount);
    }

    // The out-patient print list binds its search straight to its grid.
    void listWindowShowsAmounts()
    {
        resetModMain();
        test::TestDatabase db;
        // The connection and user must be in place before the window is created, since its grid is
        // read straight after construction.
        modMain().Connection = db.connection();
        modMain().CurrentUser = std::make_shared<test::FakeCurrentUser>();
        db.conn().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        db.loadDemo();
        // Gives one item a value with a thousands separator and cents: 285480 cents must read
        // 2,854.80. The other two amounts checked come from the demo data.
        db.conn().execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET Amount = ? WHERE RefNum = 'LB2600104' AND ItemID = '1'"),
                          {QVariant::fromValue(Money::fromCents(285480))});
        ui::ScopedScriptedPrompts prompts;
        {
            // The inner block destroys the window before modMain is reset.
            frmPrintOPDRequest w;
            QMap<QString, QString> amounts;
            for (int r = 0; r < w.grdList->rowCount(); ++r) {
                // A request can have several items, so the key joins column 8 and column 4, as in
                // LB2600104/1 and LB2600104/57.
                const QString key = w.grdList->item(r, 8)->text() + QLatin1Char('/') + w.grdList->item(r, 4)->text();
                amounts[key] = w.grdList->item(r, 7)->text();
                QVERIFY(w.grdList->item(r, 7)->textAlignment() & Qt::AlignRight);
            }
            // value() gives an empty text for a key that is not there, so a row missing from the
            // list fails the comparison.
            QCOMPARE(amounts.value(QStringLiteral("LB2600104/1")), QStringLiteral("2,854.80"));
            QCOMPARE(amounts.value(QStringLiteral("LB2600104/57")), QStringLiteral("80.00"));
            QCOMPARE(amounts.value(QStringLiteral("LB2600105/22")), QStringLiteral("120.00"));
        }
        resetModMain();
    }
};

LAB_TEST_MAIN(TestListAmounts)
#include "tst_listamounts.moc"
