// Enter in a form: typed in a box it presses no command but the one the
// window names as its default, however the focus went before; on a command
// that has the keys it presses that command. Tab in a grid stops only on the
// cells the user can type in.
#include "platform/ui/forms.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// A code box with its look-up button beside it, a name box, and the
// commands below; OK is the window's default when asked for.
struct LookupForm {
    QDialog window;
    QLineEdit* code = new QLineEdit(&window);
    QPushButton* lookup = new QPushButton(QStringLiteral("..."), &window);
    QLineEdit* name = new QLineEdit(&window);
    QPushButton* ok = new QPushButton(QStringLiteral("&OK"), &window);
    QPushButton* cancel = new QPushButton(QStringLiteral("&Cancel"), &window);
    int lookups = 0, oks = 0, cancels = 0;

    explicit LookupForm(bool okIsDefault)
    {
        auto* layout = new QHBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{code, lookup, name, ok, cancel})
            layout->addWidget(w);
        QObject::connect(lookup, &QPushButton::clicked, [this] { ++lookups; });
        QObject::connect(ok, &QPushButton::clicked, [this] { ++oks; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancels; });
        if (okIsDefault)
            ok->setDefault(true);
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
    }
};

// A result grid: each row an exam's name, its result (the one cell typed
// in), its unit, its range and its flag; a box before it and one after.
struct ResultForm {
    QDialog window;
    QLineEdit* before = new QLineEdit(&window);
    QTableWidget* grid = new QTableWidget(3, 5, &window);
    QLineEdit* after = new QLineEdit(&window);

    ResultForm()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column) {
                auto* item = new QTableWidgetItem(QStringLiteral("r%1c%2").arg(row).arg(column));
                if (column != 1)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                grid->setItem(row, column, item);
            }
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class TestForms : public QObject {
    Q_OBJECT

private slots:
    void enterInABoxPressesOnlyTheDefault_data()
    {
        QTest::addColumn<bool>("okIsDefault");
        QTest::addColumn<QString>("focusPath");  // the boxes and buttons the focus passes, the last one last
        QTest::addColumn<int>("lookups");
        QTest::addColumn<int>("oks");
        QTest::newRow("the code box, as the window opens") << false << "code" << 0 << 0;
        QTest::newRow("the name box") << false << "name" << 0 << 0;
        QTest::newRow("the code box after the look-up had the focus") << false << "lookup code" << 0 << 0;
        QTest::newRow("the name box after Cancel had the focus") << false << "cancel name" << 0 << 0;
        QTest::newRow("a window's own default") << true << "lookup code" << 0 << 1;
        QTest::newRow("the focused look-up") << false << "code lookup" << 1 << 0;
        QTest::newRow("the focused look-up, a default beside it") << true << "lookup" << 1 << 0;
    }
    void enterInABoxPressesOnlyTheDefault()
    {
        QFETCH(bool, okIsDefault);
        QFETCH(QString, focusPath);
        QFETCH(int, lookups);
        QFETCH(int, oks);
        LookupForm f(okIsDefault);
        const QHash<QString, QWidget*> named{{QStringLiteral("code"), f.code},
                                             {QStringLiteral("lookup"), f.lookup},
                                             {QStringLiteral("name"), f.name},
                                             {QStringLiteral("cancel"), f.cancel}};
        for (const QString& step : focusPath.split(QLatin1Char(' '))) {
            named.value(step)->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(f.lookups, lookups);
        QCOMPARE(f.oks, oks);
        QCOMPARE(f.cancels, 0);
        QVERIFY(f.window.isVisible());
    }

    void tabInAGridStopsOnlyWhereTheUserTypes_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("toRow");  // -1: the focus left the grid
        QTest::newRow("Tab passes the unit, range, flag and next name") << 0 << false << false << 1;
        QTest::newRow("Tab from the last result leaves") << 2 << false << false << -1;
        QTest::newRow("Shift+Tab goes back to the result above") << 2 << true << false << 1;
        QTest::newRow("Shift+Tab from the first result leaves") << 0 << true << false << -1;
        QTest::newRow("Tab while typing keeps the value and types on below") << 0 << false << true << 1;
        QTest::newRow("Tab while typing the last result keeps it and leaves") << 2 << false << true << -1;
    }
    void tabInAGridStopsOnlyWhereTheUserTypes()
    {
        QFETCH(int, row);
        QFETCH(bool, back);
        QFETCH(bool, editing);
        QFETCH(int, toRow);
        ResultForm f;
        f.grid->setFocus(Qt::OtherFocusReason);
        f.grid->setCurrentCell(row, 1);
        if (editing) {
            f.grid->editItem(f.grid->item(row, 1));
            QTRY_VERIFY(f.grid->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.06"));
        }
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        if (toRow < 0) {
            QCOMPARE(now, back ? static_cast<QWidget*>(f.before) : static_cast<QWidget*>(f.after));
        } else {
            QVERIFY(now == f.grid || f.grid->isAncestorOf(now));
            QCOMPARE(f.grid->currentRow(), toRow);
            QCOMPARE(f.grid->currentColumn(), 1);
        }
        if (!editing)
            return;
        // What was typed stands whole in its cell; the typing goes on in the
        // next result.
        QCOMPARE(f.grid->item(row, 1)->text(), QStringLiteral("0.06"));
        if (toRow >= 0) {
            QTRY_VERIFY(QApplication::focusWidget() != f.grid && f.grid->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(f.grid->item(toRow, 1)->text(), QStringLiteral("7"));
        }
    }

    // A box that selects its text as the focus comes: the keys typed at once
    // behind the focus (no event handled between them) replace the old text
    // whole, whatever brought the focus; a click's late selection takes no
    // key already typed.
    void keysTypedAsTheFocusComesReplaceTheText_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("Tab") << int(Qt::TabFocusReason);
        QTest::newRow("window opening") << int(Qt::ActiveWindowFocusReason);
        QTest::newRow("click") << int(Qt::MouseFocusReason);
    }
    void keysTypedAsTheFocusComesReplaceTheText()
    {
        QFETCH(int, reason);
        LookupForm f(true);
        f.code->setText(QStringLiteral("LB2600901"));
        lab::ui::selectAllOnFocus(f.code);
        f.name->setFocus(Qt::TabFocusReason);
        f.code->setFocus(Qt::FocusReason(reason));
        QTest::keyClicks(f.code, QStringLiteral("415"));
        QCoreApplication::processEvents();
        QCOMPARE(f.code->text(), QStringLiteral("415"));
        QVERIFY(!f.code->hasSelectedText());
    }

    // Enter on the focused Cancel cancels, whatever the window's default.
    void enterOnACommandPressesIt()
    {
        LookupForm f(true);
        f.cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.cancel, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.cancels, 1);
        QCOMPARE(f.oks, 0);
    }
};

LAB_TEST_MAIN(TestForms)
#include "tst_forms.moc"
