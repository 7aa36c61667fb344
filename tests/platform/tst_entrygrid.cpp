// The entry grid: the entry row, silent program moves and writes, editors,
// column locks, key codes by reference, F3 line deletion, Tab, and Escape
// given to the window first.
#include "platform/ui/entrygrid.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

using lab::Money;
using lab::ui::EntryGrid;

namespace {

// A window around a grid that closes on Escape, or asks and is answered No
// (it stays open), or leaves Escape to its controls.
class EscapeWindow : public QWidget {
public:
    enum Kind { Closes, StaysOpen, LeavesEscape };
    explicit EscapeWindow(Kind k) : kind(k)
    {
        auto* layout = new QVBoxLayout(this);
        grid = new EntryGrid(this);
        grid->setObjectName(QStringLiteral("grdInput"));
        grid->setColumnCount(2);
        command = new QPushButton(QStringLiteral("&Save"), this);
        layout->addWidget(grid);
        layout->addWidget(command);
        grid->setCommandButton(command);
        grid->setCurrentCellRC(1, 0);
    }
    Kind kind;
    EntryGrid* grid;
    QPushButton* command;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (kind != LeavesEscape && e->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (kind == StaysOpen)
            e->ignore();
    }
};

} // namespace

class TestEntryGrid : public QObject {
    Q_OBJECT

    // A three-column grid: Code (search button), Type (drop-down), Amount
    // (locked, amount format), with the entry row only.
    std::unique_ptr<EntryGrid> makeGrid()
    {
        auto g = std::make_unique<EntryGrid>();
        g->setObjectName(QStringLiteral("grdInput"));
        g->setColumnCount(3);
        g->SetHeadings({QStringLiteral("Code"), QStringLiteral("Type"), QStringLiteral("Amount")});
        g->SetColumnWidths({700, 1250, 1150});
        g->SetColumnEditor(1, 0, EntryGrid::EditorSearchButton);
        g->SetColumnEditor(1, 1, EntryGrid::EditorDropDown, QStringLiteral("ROUTINE\r\nSTAT\r\n"));
        g->SetColumnFormat(2, EntryGrid::FormatAmount);
        g->LockColumn(2);
        g->setRows(2);
        g->resize(600, 300);
        g->show();
        return g;
    }

private slots:
    void typingOnEntryRowAppendsBeforeEvents()
    {
        auto g = makeGrid();
        QCOMPARE(g->Rows(), 2);
        g->setCurrentCellRC(1, 0);
        int rowsSeenByHandler = 0;
        connect(g.get(), &EntryGrid::KeyPressed, g.get(), [&](int&) { rowsSeenByHandler = g->Rows(); });
        QSignalSpy edited(g.get(), &EntryGrid::CellEdited);
        g->setFocus();
        QTest::keyClick(g.get(), 'C');
        auto* editor = g->findChild<QLineEdit*>(g->cellObjectName(1, 0));
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("BC"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(rowsSeenByHandler, 3);  // the new entry row existed when the first key was raised
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->Get_CellText(1, 0), QStringLiteral("CBC"));
        QCOMPARE(edited.count(), 1);
        // Typing on a line that is not the entry row adds nothing.
        QVERIFY(g->userSetText(1, 0, QStringLiteral("FBS")));
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->Get_CellText(0, 0), QStringLiteral("Code"));
    }

    void programMovesAndWritesAreSilent()
    {
        auto g = makeGrid();
        QSignalSpy changed(g.get(), &EntryGrid::CellChanged);
        QSignalSpy edited(g.get(), &EntryGrid::CellEdited);
        g->SetCellText(1, 0, QStringLiteral("CBC"));
        g->SetCellText(1, 2, QVariant::fromValue(Money::fromCents(32000)));
        g->setCurrentCellRC(1, 1);
        g->setCurrentColumn(0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(g->Get_CellText(1, 2), QStringLiteral("320.00"));
        // A window that moves the cursor inside CellChanged does not loop.
        connect(g.get(), &EntryGrid::CellChanged, g.get(), [&] { g->setCurrentColumn(0); });
        g->userMoveTo(1, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(g->CurrentColumn(), 0);
    }

    void lockedColumnsRefuseKeysAndPaste()
    {
        auto g = makeGrid();
        g->SetCellText(1, 2, QStringLiteral("100.00"));
        g->setRows(3);
        g->setCurrentCellRC(1, 2);
        QSignalSpy edited(g.get(), &EntryGrid::CellEdited);
        int keys = 0;
        connect(g.get(), &EntryGrid::KeyPressed, g.get(), [&](int&) { ++keys; });
        g->setFocus();
        QTest::keyClicks(g.get(), QStringLiteral("9"));
        QTest::keyClick(g.get(), Qt::Key_Backspace);
        QApplication::clipboard()->setText(QStringLiteral("55"));
        QTest::keyClick(g.get(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!g->userSetText(1, 2, QStringLiteral("1")));
        QCOMPARE(g->Get_CellText(1, 2), QStringLiteral("100.00"));
        QCOMPARE(edited.count(), 0);
        QVERIFY(keys >= 2);  // keys on locked cells still reach the window
        // The program writes a locked cell; unlocking lets the user type.
        g->SetCellText(1, 2, QStringLiteral("7.00"));
        QCOMPARE(g->Get_CellText(1, 2), QStringLiteral("7.00"));
        g->UnlockColumn(2);
        QTest::keyClick(g.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(g->Get_CellText(1, 2), QStringLiteral("55"));
        QCOMPARE(edited.count(), 1);
    }

    void keyCodeIsByReference()
    {
        auto g = makeGrid();
        g->setCurrentCellRC(1, 0);
        QList<int> codes;
        connect(g.get(), &EntryGrid::KeyPressed, g.get(), [&](int& key) {
            codes << key;
            if (key == 'x')
                key = 0;  // swallowed: nothing reaches the cell
        });
        g->setFocus();
        QTest::keyClick(g.get(), Qt::Key_X);
        QCOMPARE(g->Get_CellText(1, 0), QString());
        QTest::keyClick(g.get(), Qt::Key_Return);
        QCOMPARE(codes, (QList<int>{'x', 13}));
    }

    void editors()
    {
        auto g = makeGrid();
        QSignalSpy search(g.get(), &EntryGrid::SearchRequested);
        g->setSearchKey(Qt::Key_F1);
        g->userMoveTo(1, 0);
        QToolButton* button = g->searchButton();
        QVERIFY(button->isVisible());
        QCOMPARE(button->objectName(), QStringLiteral("grdInput_search"));
        button->click();
        g->setFocus();
        QTest::keyClick(g.get(), Qt::Key_F1);
        QCOMPARE(search.count(), 2);
        // The drop-down set for row 1 serves its column in later rows too.
        g->SetCellText(1, 0, QStringLiteral("CBC"));
        g->setRows(3);
        g->userMoveTo(2, 1);
        QVERIFY(!g->searchButton()->isVisible());
        g->editItem(g->item(1, 1) ? g->item(1, 1) : (g->setItem(1, 1, new QTableWidgetItem), g->item(1, 1)));
        auto* combo = g->findChild<QComboBox*>(g->cellObjectName(2, 1));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("STAT"));
        QSignalSpy edited(g.get(), &EntryGrid::CellEdited);
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        QCOMPARE(g->Get_CellText(2, 1), QStringLiteral("STAT"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(g->Rows(), 4);  // a choice on the entry row opens the next one
    }

    void f3DeletesLineUnlessTaken()
    {
        auto g = makeGrid();
        g->setRows(4);
        for (int r = 1; r <= 2; ++r)
            g->SetCellText(r, 0, QStringLiteral("E%1").arg(r));
        QSignalSpy deleted(g.get(), &EntryGrid::LineDeleted);
        bool take = true;
        connect(g.get(), &EntryGrid::KeyPressed, g.get(), [&](int& key) {
            if (key == Qt::Key_F3 && take)
                key = 0;
        });
        g->setCurrentCellRC(1, 0);
        g->setFocus();
        QTest::keyClick(g.get(), Qt::Key_F3);
        QCOMPARE(g->Rows(), 4);  // the window took F3
        take = false;
        QTest::keyClick(g.get(), Qt::Key_F3);
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->Get_CellText(1, 0), QStringLiteral("E2"));
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.first().first().toInt(), 1);
        g->setCurrentCellRC(2, 0);  // the entry row is never deleted
        QTest::keyClick(g.get(), Qt::Key_F3);
        QCOMPARE(g->Rows(), 3);
        // A double click on a line's first column is the row command.
        QSignalSpy command(g.get(), &EntryGrid::RowCommand);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
        QCOMPARE(command.count(), 1);
    }

    // Tab walks the cells and leaves the grid from its last cell, Shift+Tab
    // from its first: the window's other fields stay in reach.
    void tabLeavesTheGrid()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* g = new EntryGrid(&window);
        auto* after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(g);
        layout->addWidget(after);
        g->setColumnCount(3);
        g->setColumnHidden(2, true);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        g->setCurrentCellRC(1, 0);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
        QCOMPARE(g->CurrentColumn(), 1);
        QTest::keyClick(g, Qt::Key_Tab);  // column 2 is hidden: column 1 is the last
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));
        g->setFocus();
        g->setCurrentCellRC(1, 0);
        QTest::keyClick(g, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(before));
    }

    // The ward's entry row: Tab in an open cell editor keeps the typed text
    // and goes on, out of the grid from its last cell; Ctrl+Tab leaves from
    // any cell; a window that puts the cursor back in its column does not
    // trap Tab.
    void tabLeavesFromEditorsAndByCtrlTab()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* g = new EntryGrid(&window);
        auto* after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(g);
        layout->addWidget(after);
        g->setColumnCount(2);
        g->setRows(2);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        g->setFocus();
        g->setCurrentCellRC(1, 1);
        QTest::keyClick(g, Qt::Key_A);  // opens the editor; the entry row grows
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        QCOMPARE(g->Rows(), 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(g->Get_CellText(1, 1), QStringLiteral("ab"));
        QCOMPARE(g->CurrentRow(), 2);  // on to the new entry row
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
        g->setCurrentCellRC(2, 1);
        QTest::keyClick(g, Qt::Key_C);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(g->CurrentRow(), 3);
        g->setCurrentCellRC(3, 1);
        QTest::keyClick(g, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));

        g->setFocus();
        g->setCurrentCellRC(1, 0);
        QTest::keyClick(g, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));
        g->setFocus();
        g->setCurrentCellRC(2, 1);
        QTest::keyClick(g, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(before));

        // The window keeps the cursor in column 1.
        connect(g, &EntryGrid::CellChanged, g, [g] {
            if (g->CurrentColumn() != 1)
                g->setCurrentColumn(1);
        });
        g->setFocus();
        g->setCurrentCellRC(1, 1);
        for (int i = 0; i < 4 && QApplication::focusWidget() == g; ++i)
            QTest::keyClick(g, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));
    }

    // One Escape, on a cell or in an open editor, reaches the window before
    // the grid: a window that closes on it closes at once. In an editor the
    // typed text is dropped first, whatever the window does; on a cell only
    // a window that leaves the key alone lets the grid hand the focus to the
    // command button.
    void escapeIsTheWindowsFirst_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("onCommand");
        QTest::newRow("closes, on a cell") << int(EscapeWindow::Closes) << false << false << false;
        QTest::newRow("closes, editing") << int(EscapeWindow::Closes) << true << false << false;
        QTest::newRow("stays open, on a cell") << int(EscapeWindow::StaysOpen) << false << true << false;
        QTest::newRow("stays open, editing") << int(EscapeWindow::StaysOpen) << true << true << false;
        QTest::newRow("leaves Escape, on a cell") << int(EscapeWindow::LeavesEscape) << false << true << true;
        QTest::newRow("leaves Escape, editing") << int(EscapeWindow::LeavesEscape) << true << true << false;
    }
    void escapeIsTheWindowsFirst()
    {
        QFETCH(int, kind);
        QFETCH(bool, editing);
        QFETCH(bool, open);
        QFETCH(bool, onCommand);
        EscapeWindow w{EscapeWindow::Kind(kind)};
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid->setFocus();
        QWidget* target = w.grid;
        if (editing) {
            QTest::keyClick(w.grid, 'C');
            target = w.grid->indexWidget(w.grid->model()->index(0, 0));
            QVERIFY(target);
            QTest::keyClick(target, 'B');
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(w.isVisible(), open);
        QVERIFY(!w.grid->indexWidget(w.grid->model()->index(0, 0)));
        QCOMPARE(w.grid->Get_CellText(1, 0), QString());
        QCOMPARE(w.focusWidget() == w.command, onCommand);
    }

    void columnSumAndCellNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("blank") << QString() << qint64(0);
        QTest::newRow("letters") << QStringLiteral("abc") << qint64(0);
        QTest::newRow("amount") << QStringLiteral("320.00") << qint64(32000);
        QTest::newRow("leading number") << QStringLiteral("12.5 pcs") << qint64(1250);
        QTest::newRow("negative") << QStringLiteral("-3") << qint64(-300);
    }
    void columnSumAndCellNumbers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QCOMPARE(EntryGrid::cellNumber(text).cents(), cents);
        auto g = makeGrid();
        g->setRows(4);
        g->SetCellText(1, 2, QStringLiteral("0.10"));
        g->SetCellText(2, 2, text);
        QCOMPARE(g->ColumnSum(2, 1, 3).cents(), cents + 10);
    }
};

LAB_TEST_MAIN(TestEntryGrid)
#include "tst_entrygrid.moc"
