// Every window the main window can open, and those that only other windows
// open: each closes by Esc and by the close box (and, where it has date
// boxes, by Cancel or Exit too with a day typed that the calendar lacks,
// by click, mnemonic, Esc and close box alike), no two of its enabled
// commands (nor two items of one menu) answer to one Alt letter, Tab follows
// its rows and frames, stops in a grid only on cells the user can type in
// and leaves every grid, its grids are headed with words rather than column
// names, its days, moments and amounts read one way, and it opens the second
// time as it did the first, whatever was left undone in it. The windows are
// found through the openers, so a window wired in later is checked without
// touching this test.
#include "app/wiring.h"
#include "corrections/frmresultsreports.h"
#include "mainwindow/openers.h"
#include "platform/ui/commandguard.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/signedin.h"
#include "support/testsupport.h"
#include "windowtable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

using namespace lab;

namespace {

using test::nameOf;

// The windows that other windows open, beside those of the shared table.
QMap<QString, std::function<QWidget*()>> windowsOpenedFromWindows()
{
    auto made = test::madeWindows();
    made.insert(QStringLiteral("frmResultsReports"), [] { return static_cast<QWidget*>(new frmResultsReports); });
    return made;
}

// The lock screen is left by signing in again, never closed.
bool closedOnlyBySigningIn(const QString& window) { return window == QLatin1String("frmStandBy"); }

// Windows that cannot be closed yet; their fix is on its way.
void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w, 2000);
}

enum Way { ByEscape, ByCloseBox };

// Asks the window to close as the user would; answers the window's name when
// it stayed open (it is then hidden so that the walk goes on).
QString closeFails(QWidget* w, Way way)
{
    showActive(w);
    // The user who closes the window answers its question ("exit?") yes.
    ui::ScopedScriptedPrompts yes;
    for (int i = 0; i < 8; ++i)
        yes->onNext([](const ui::PromptRequest& r) {
            return r.buttons == ui::Buttons::YesNo || r.buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes : ui::Answer::Ok;
        });
    // A window that deletes itself on closing is gone once closed.
    QPointer<QWidget> window(w);
    const QString name = nameOf(w);
    if (way == ByEscape) {
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(target, Qt::Key_Escape);
    } else {
        w->close();
    }
    QApplication::processEvents();
    if (!window || !window->isVisible())
        return QString();
    window->hide();
    return name;
}

// How the user leaves a window with a date typed wrong.
enum class Leaving { ByItsButton, ByItsMnemonic, ByEscape, ByCloseBox };

QString leavingName(Leaving way)
{
    switch (way) {
    case Leaving::ByItsButton: return QStringLiteral("a click on its Cancel or Exit");
    case Leaving::ByItsMnemonic: return QStringLiteral("the mnemonic of its Cancel or Exit");
    case Leaving::ByEscape: return QStringLiteral("Esc");
    case Leaving::ByCloseBox: return QStringLiteral("the close box");
    }
    return QString();
}

// The first date box of the window the user can type a day into: shown,
// and on (a box a check box turns on is turned on first).
QDateTimeEdit* typableDateBox(QWidget* w)
{
    QList<QDateTimeEdit*> boxes;
    for (QDateTimeEdit* d : w->findChildren<QDateTimeEdit*>())
        if (d->window() == w && d->isVisible() && !d->isReadOnly() && d->displayFormat().startsWith(QLatin1String("MM/dd/yyyy")))
            boxes << d;
    for (QDateTimeEdit* d : boxes)
        if (d->isEnabled())
            return d;
    for (QCheckBox* c : w->findChildren<QCheckBox*>()) {
        if (c->window() != w || !c->isVisible() || !c->isEnabled() || c->isChecked())
            continue;
        c->click();
        for (QDateTimeEdit* d : boxes)
            if (d->isEnabled())
                return d;
    }
    return nullptr;
}

// The window's command that leaves it: its Cancel, Exit or Close.
QAbstractButton* leavingButton(QWidget* w)
{
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        const QString first = QString(b->text()).remove(QLatin1Char('&')).trimmed().section(QLatin1Char(' '), 0, 0).toLower();
        if (b->window() == w && b->isVisible() && b->isEnabled()
            && (first == QLatin1String("cancel") || first == QLatin1String("exit") || first == QLatin1String("close")))
            return b;
    }
    return nullptr;
}

// Types a day the calendar lacks into the window's first date box and
// leaves the window the given way, answering its "exit?" yes: answers what
// kept the user in (the window still open, the words said about the date).
// `dated` counts the windows that had a date box to type into.
QStringList leavingBesideAnImpossibleDay(QWidget* w, Leaving way, int& dated)
{
    showActive(w);
    QApplication::processEvents();
    QDateTimeEdit* box = w->isVisible() ? typableDateBox(w) : nullptr;
    if (!box) {
        w->hide();
        return {};
    }
    ++dated;
    const QString name = nameOf(w) + QStringLiteral(" left by ") + leavingName(way);
    ui::ScopedScriptedPrompts yes;
    for (int i = 0; i < 8; ++i)
        yes->onNext([](const ui::PromptRequest& r) {
            return r.buttons == ui::Buttons::YesNo || r.buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes : ui::Answer::Ok;
        });
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, QStringLiteral("02312026"));
    QStringList found;
    if (!box->text().startsWith(QLatin1String("02/31/2026")))
        found << QStringLiteral("%1: the box %2 shows \"%3\" after 02312026").arg(name, nameOf(box), box->text());
    QAbstractButton* leave = leavingButton(w);
    if (!leave && (way == Leaving::ByItsButton || way == Leaving::ByItsMnemonic)) {
        w->hide();
        return found << QStringLiteral("%1: the window has date boxes and no Cancel, Exit or Close").arg(name);
    }
    QPointer<QWidget> window(w);
    switch (way) {
    case Leaving::ByItsButton:
        QTest::mouseClick(leave, Qt::LeftButton);
        break;
    case Leaving::ByItsMnemonic: {
        const QKeySequence mnemonic = QKeySequence::mnemonic(leave->text());
        if (mnemonic.isEmpty()) {
            w->hide();
            return found;  // a Cancel without a letter is left by the other ways
        }
        QTest::keyClick(box, mnemonic[0].key(), Qt::AltModifier);
        break;
    }
    case Leaving::ByEscape:
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
        break;
    case Leaving::ByCloseBox:
        w->close();
        break;
    }
    (void)QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 500);
    for (const ui::PromptRequest& r : yes->shown())
        if (r.text.contains(QLatin1String("02/31/2026")))
            found << QStringLiteral("%1: said \"%2\"").arg(name, r.text);
    if (window && window->isVisible()) {
        found << QStringLiteral("%1: stays open").arg(name);
        window->hide();
    }
    return found;
}

// The Alt letter of a caption ("&Save" is S), or nothing.
QChar mnemonicOf(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return QChar();
}

// Alt letters that two or more enabled commands of one place answer to: the
// window's buttons, boxes' labels, frames and tabs, its menu bar, and each
// of its menus (a menu's letters are its own).
QStringList mnemonicClashes(QWidget* w)
{
    showActive(w);
    QStringList clashes;
    auto check = [&](const QMap<QChar, QStringList>& owners, const QString& place) {
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            if (it.value().size() > 1)
                clashes << QStringLiteral("%1: Alt+%2 is %3").arg(place, QString(it.key()), it.value().join(QStringLiteral(", ")));
    };
    QMap<QChar, QStringList> owners;
    auto note = [](QMap<QChar, QStringList>& in, const QString& text, const QString& who) {
        const QChar m = mnemonicOf(text);
        if (!m.isNull())
            in[m] << QStringLiteral("%1 \"%2\"").arg(who, text);
    };
    auto live = [w](QWidget* c) { return c->isVisibleTo(w) && c->isEnabled() && c->window() == w; };
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (live(b))
            note(owners, b->text(), b->objectName());
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
        if (live(g))
            note(owners, g->title(), g->objectName());
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->buddy() && live(l) && l->buddy()->isEnabled())
            note(owners, l->text(), l->objectName());
    for (QTabBar* t : w->findChildren<QTabBar*>())
        if (live(t))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabEnabled(i))
                    note(owners, t->tabText(i), t->objectName());
    std::function<void(QMenu*, const QString&)> checkMenu = [&](QMenu* menu, const QString& path) {
        QMap<QChar, QStringList> items;
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || !a->isEnabled() || a->isSeparator())
                continue;
            note(items, a->text(), QStringLiteral("item"));
            if (a->menu())
                checkMenu(a->menu(), path + QStringLiteral(" > ") + QString(a->text()).remove(QLatin1Char('&')));
        }
        check(items, path);
    };
    for (QMenuBar* bar : w->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled()) {
                note(owners, a->text(), QStringLiteral("menu"));
                if (a->menu())
                    checkMenu(a->menu(), nameOf(w) + QStringLiteral(" menu ") + QString(a->text()).remove(QLatin1Char('&')));
            }
    check(owners, nameOf(w));
    w->hide();
    return clashes;
}

// The fields and commands Tab visits, in its order; with the disabled ones
// too where asked (the fields of a frame that opens shut and is opened by a
// command).
QList<QWidget*> tabChain(QWidget* w, bool evenDisabled = false)
{
    QList<QWidget*> chain;
    QWidget* c = w;
    for (int i = 0; i < 5000; ++i) {
        c = c->nextInFocusChain();
        if (!c || c == w)
            break;
        if (c->window() == w && c->isVisibleTo(w) && (evenDisabled || c->isEnabled()) && (c->focusPolicy() & Qt::TabFocus)
            && !chain.contains(c))
            chain << c;
    }
    return chain;
}

// The fields and commands of the chain that stand in one item of a layout:
// the item's widget (or its focus proxy) and all inside it, or all inside
// its inner layout.
QList<QWidget*> membersOf(QLayoutItem* item, const QList<QWidget*>& chain)
{
    QList<QWidget*> members;
    if (QWidget* c = item ? item->widget() : nullptr) {
        for (QWidget* x : chain)
            if (x == c || x == c->focusProxy() || c->isAncestorOf(x))
                members << x;
    } else if (QLayout* inner = item ? item->layout() : nullptr) {
        for (int i = 0; i < inner->count(); ++i)
            members << membersOf(inner->itemAt(i), chain);
    }
    return members;
}

// The items of a layout, each as the fields and commands it holds, in the
// orders a reader may take them: a box's items in turn; a form's rows, label
// before field; a grid's rows from the top, each from the left, or, where
// the grid is columns of fields (two columns or more holding two fields or
// more), its columns from the left, each from the top. A frame or a nested
// layout is one item: its fields go together.
QList<QList<QList<QWidget*>>> readingOrders(QLayout* layout, const QList<QWidget*>& chain)
{
    struct Placed {
        int row, column;
        QList<QWidget*> members;
    };
    QList<Placed> placed;
    auto take = [&](int row, int column, QLayoutItem* item) {
        const QList<QWidget*> members = membersOf(item, chain);
        if (!members.isEmpty())
            placed.append({row, column, members});
    };
    const auto grid = qobject_cast<QGridLayout*>(layout);
    if (grid) {
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            take(row, column, grid->itemAt(i));
        }
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int i = 0; i < form->count(); ++i) {
            int row = 0;
            QFormLayout::ItemRole role{};
            form->getItemPosition(i, &row, &role);
            take(row, int(role), form->itemAt(i));
        }
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        const bool reversed = box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop;
        for (int i = 0; i < box->count(); ++i)
            take(reversed ? -i : i, 0, box->itemAt(i));
    }
    auto ordered = [&](bool byColumns) {
        QList<Placed> p = placed;
        std::stable_sort(p.begin(), p.end(), [byColumns](const Placed& a, const Placed& b) {
            return byColumns ? std::pair(a.column, a.row) < std::pair(b.column, b.row) : std::pair(a.row, a.column) < std::pair(b.row, b.column);
        });
        QList<QList<QWidget*>> items;
        for (const Placed& x : p)
            items << x.members;
        return items;
    };
    QList<QList<QList<QWidget*>>> orders{ordered(false)};
    if (grid) {
        // Every field of a column counts, enabled or not yet.
        QMap<int, int> perColumn;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (QWidget* c = grid->itemAt(i)->widget(); c && !c->isHidden() && (c->focusPolicy() & Qt::TabFocus))
                ++perColumn[column];
        }
        int columnsOfTwo = 0;
        for (int n : perColumn)
            columnsOfTwo += n >= 2 ? 1 : 0;
        const bool columnsOfFields = columnsOfTwo >= 2;
        if (columnsOfFields)
            orders << ordered(true);
    }
    return orders;
}

// Places where Tab leaves the layout's reading order: of the items that
// stand side by side in one layout, Tab visits all of each (every field of
// a frame or a nested row) before any of the ones after it, so that it
// never goes back within a frame, nor leaves a frame and comes back to it.
QStringList tabOrderAgainstLayout(QWidget* w)
{
    showActive(w);
    const QList<QWidget*> chain = tabChain(w, true);
    QStringList found;
    for (QLayout* layout : w->findChildren<QLayout*>()) {
        if (!layout->parentWidget() || layout->parentWidget()->window() != w || !layout->parentWidget()->isVisibleTo(w))
            continue;
        QStringList faults;
        bool followed = false;
        for (const QList<QList<QWidget*>>& order : readingOrders(layout, chain)) {
            faults.clear();
            for (int i = 1; i < order.size(); ++i) {
                // The last visited of the item before, the first of this one.
                QWidget* last = nullptr;
                for (QWidget* x : order.at(i - 1))
                    if (!last || chain.indexOf(x) > chain.indexOf(last))
                        last = x;
                QWidget* first = nullptr;
                for (QWidget* x : order.at(i))
                    if (!first || chain.indexOf(x) < chain.indexOf(first))
                        first = x;
                if (chain.indexOf(first) < chain.indexOf(last))
                    faults << QStringLiteral("%1: Tab reaches %2 before %3, which comes first on screen")
                                  .arg(nameOf(w), nameOf(first), nameOf(last));
            }
            followed = followed || faults.isEmpty();
        }
        if (!followed)
            found << faults;
    }
    w->hide();
    return found;
}

// Grids that keep the Tab key: Tab from the last cell and Ctrl+Tab from the
// first must hand the focus on to the next field.
QStringList gridsThatKeepTab(QWidget* w)
{
    showActive(w);
    QStringList found;
    for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
        // A window that closed itself on opening (nothing to show) has no
        // focus to hand on.
        if (!w->isVisible())
            break;
        if (view->window() != w || !view->isVisibleTo(w) || !view->isEnabled() || !(view->focusPolicy() & Qt::TabFocus)
            || !view->model())
            continue;
        // Only a grid that has somewhere else to send the focus.
        const QList<QWidget*> chain = tabChain(w);
        bool elsewhere = false;
        for (QWidget* c : chain)
            elsewhere = elsewhere || (c != view && !view->isAncestorOf(c));
        if (!elsewhere)
            continue;
        const QAbstractItemModel* m = view->model();
        const int rows = m->rowCount(view->rootIndex()), columns = m->columnCount(view->rootIndex());
        auto tryLeaving = [&](const QModelIndex& from, Qt::KeyboardModifiers mods, const char* how) {
            view->setFocus(Qt::OtherFocusReason);
            if (from.isValid())
                view->setCurrentIndex(from);
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view, Qt::Key_Tab, mods);
            QApplication::processEvents();
            QWidget* now = QApplication::focusWidget();
            if (now == view || view->isAncestorOf(now))
                found << QStringLiteral("%1: %2 keeps the focus after %3").arg(nameOf(w), nameOf(view), QLatin1String(how));
        };
        int lastColumn = -1;
        if (auto* table = qobject_cast<QTableView*>(view))
            for (int c = 0; c < columns; ++c)
                if (!table->isColumnHidden(c) && table->columnWidth(c) > 0)
                    lastColumn = c;
        const QModelIndex last = rows > 0 && lastColumn >= 0 ? m->index(rows - 1, lastColumn, view->rootIndex()) : QModelIndex();
        if (last.isValid() || rows == 0)
            tryLeaving(last, Qt::NoModifier, "Tab on its last cell");
        // Where Tab moves from cell to cell, Ctrl+Tab leaves at once.
        if (view->tabKeyNavigation())
            tryLeaving(rows > 0 && columns > 0 ? m->index(0, 0, view->rootIndex()) : QModelIndex(), Qt::ControlModifier, "Ctrl+Tab");
    }
    w->hide();
    return found;
}

// Cells where Tab stops in a grid though nothing can be typed there: from
// the first cell the user can type in, Tab goes on through the grid (a few
// rows' worth) and must land only on such cells until it leaves.
QStringList tabStopsOnCellsThatOnlyShow(QWidget* w)
{
    showActive(w);
    QStringList found;
    const Qt::ItemFlags typable = Qt::ItemIsEditable | Qt::ItemIsEnabled;
    for (QTableView* table : w->findChildren<QTableView*>()) {
        if (!w->isVisible())
            break;
        if (table->window() != w || !table->isVisibleTo(w) || !table->isEnabled() || !table->model() || !table->tabKeyNavigation()
            || table->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        const QAbstractItemModel* m = table->model();
        QModelIndex start;
        for (int r = 0; r < m->rowCount(table->rootIndex()) && !start.isValid(); ++r)
            for (int c = 0; c < m->columnCount(table->rootIndex()) && !start.isValid(); ++c)
                if (const QModelIndex i = m->index(r, c, table->rootIndex());
                    !table->isRowHidden(r) && !table->isColumnHidden(c) && table->columnWidth(c) > 0 && (m->flags(i) & typable) == typable)
                    start = i;
        if (!start.isValid())
            continue;
        table->setFocus(Qt::OtherFocusReason);
        table->setCurrentIndex(start);
        QApplication::processEvents();
        for (int press = 0; press < 3 * m->columnCount(table->rootIndex()); ++press) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : table;
            QTest::keyClick(target, Qt::Key_Tab);
            QApplication::processEvents();
            QWidget* now = QApplication::focusWidget();
            if (now != table && !table->isAncestorOf(now))
                break;
            const QModelIndex at = table->currentIndex();
            if ((m->flags(at) & typable) != typable) {
                found << QStringLiteral("%1: Tab in %2 stops on row %3 column %4 (\"%5\"), where nothing can be typed")
                             .arg(nameOf(w), nameOf(table))
                             .arg(at.row())
                             .arg(at.column())
                             .arg(m->headerData(at.column(), Qt::Horizontal).toString());
                break;
            }
        }
    }
    w->hide();
    return found;
}

// A heading written as a column name: "LabExam", "HospNum", "ITEM_ID", or
// the grid's own column number where no heading was given.
bool looksLikeColumnName(const QString& heading)
{
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    if (number.match(heading.trimmed()).hasMatch())
        return true;
    static const QRegularExpression camel(QStringLiteral("\\b[A-Za-z]*[a-z][A-Z][A-Za-z]*\\b"));
    static const QRegularExpression underscore(QStringLiteral("\\w_\\w"));
    return camel.match(heading).hasMatch() || underscore.match(heading).hasMatch();
}

// Headings that the laboratory's forms name after their columns, kept as
// the staff know them.
bool formsOwnHeading(const QString& window, const QString& heading)
{
    static const QHash<QString, QStringList> own{
        {QStringLiteral("frmBuildAgeValues"),
         {QStringLiteral("AgeCode"), QStringLiteral("MinValue"), QStringLiteral("MaxValue"), QStringLiteral("RangeValue"),
          QStringLiteral("ConvMinValue"), QStringLiteral("ConvMaxValue"), QStringLiteral("ConvRangeValue"), QStringLiteral("ConversionFactor")}},
        {QStringLiteral("frmBuildReagentValues"),
         {QStringLiteral("MinValue"), QStringLiteral("MaxValue"), QStringLiteral("MaleMinValue"), QStringLiteral("MaleMaxValue"),
          QStringLiteral("FemaleMinValue"), QStringLiteral("FemaleMaxValue")}},
        {QStringLiteral("frmBuildReagents"), {QStringLiteral("SupplierID")}},
        {QStringLiteral("frmPrintOPDRequest"),
         {QStringLiteral("TransDate"), QStringLiteral("HospNum"), QStringLiteral("PatientName"), QStringLiteral("ItemID"),
          QStringLiteral("ExamName"), QStringLiteral("ChargeSlip"), QStringLiteral("OrNumber")}},
        {QStringLiteral("frmResultVerification"),
         {QStringLiteral("LabExam"), QStringLiteral("RequestNum"), QStringLiteral("ResultDate"), QStringLiteral("FormType")}},
    };
    return own.value(window).contains(heading);
}

QStringList columnNameHeadings(QWidget* w)
{
    showActive(w);  // some windows head their lists when they are activated
    QApplication::processEvents();
    QStringList found;
    auto check = [&](QAbstractItemView* view, QHeaderView* header) {
        if (!view->isVisibleTo(w) || header->isHidden() || !view->model())
            return;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString heading = view->model()->headerData(c, Qt::Horizontal).toString();
            if (looksLikeColumnName(heading) && !formsOwnHeading(nameOf(w), heading))
                found << QStringLiteral("%1: %2 is headed \"%3\"").arg(nameOf(w), view->objectName(), heading);
        }
    };
    for (QTableView* t : w->findChildren<QTableView*>())
        check(t, t->horizontalHeader());
    for (QTreeView* t : w->findChildren<QTreeView*>())
        check(t, t->header());
    w->hide();
    return found;
}

// Texts on screen that break the one form of a day, a moment or an amount:
// a day as the engine delivers it ("2026-12-13", "2026-12-13 07:05:26"), a
// moment with seconds or on a 24-hour clock, and, in a list column headed as
// money, an amount that does not read "#,##0.00" right-aligned, the entry
// grids' too.
QStringList datesAndAmountsOutOfForm(QWidget* w)
{
    showActive(w);
    QApplication::processEvents();
    static const QRegularExpression delivered(QStringLiteral("\\b\\d{4}-\\d{2}-\\d{2}\\b"));
    static const QRegularExpression seconds(QStringLiteral("\\b\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2}"));
    static const QRegularExpression clock24(QStringLiteral("\\b\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}(?![:\\d]| ?[AaPp][Mm])"));
    static const QRegularExpression moneyHeading(
        QStringLiteral("\\b(amount|price|total|balance|discount|payment|paid|debit|credit|net|fee)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression money(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d{2}$"));
    QStringList found;
    auto checkText = [&](const QString& text, const QString& where) {
        if (delivered.match(text).hasMatch() || seconds.match(text).hasMatch() || clock24.match(text).hasMatch())
            found << QStringLiteral("%1: %2 shows \"%3\"").arg(nameOf(w), where, text);
    };
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->window() == w && l->isVisibleTo(w))
            checkText(l->text(), nameOf(l));
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->window() == w && e->isVisibleTo(w))
            checkText(e->text(), nameOf(e));
    for (QTableView* t : w->findChildren<QTableView*>()) {
        if (t->window() != w || !t->isVisibleTo(w) || !t->model())
            continue;
        const QAbstractItemModel* m = t->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (t->isColumnHidden(c))
                continue;
            const bool amounts = moneyHeading.match(m->headerData(c, Qt::Horizontal).toString()).hasMatch();
            for (int r = 0; r < qMin(m->rowCount(), 200); ++r) {
                const QModelIndex i = m->index(r, c);
                const QString text = i.data().toString().trimmed();
                const QString where = QStringLiteral("%1 row %2 column %3").arg(nameOf(t)).arg(r).arg(c);
                checkText(text, where);
                if (!amounts || text.isEmpty())
                    continue;
                bool number = false;
                QString(text).remove(QLatin1Char(',')).toDouble(&number);
                if (!number)
                    continue;
                const bool right = i.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
                if (!money.match(text).hasMatch() || !right)
                    found << QStringLiteral("%1: %2 shows the amount \"%3\"%4").arg(nameOf(w), where, text,
                                                                                   right ? QString() : QStringLiteral(" left-aligned"));
            }
        }
    }
    w->hide();
    return found;
}

// Where the typing goes when the window opens: a field (a box, a list, a
// grid, an option), unless the window holds none.
QStringList focusNotInAField(QWidget* w)
{
    showActive(w);
    QApplication::processEvents();
    bool hasField = false;
    for (QWidget* c : w->findChildren<QWidget*>())
        hasField = hasField
                   || (c->window() == w && c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && ui::isField(c));
    QWidget* focus = w->focusWidget();
    const bool inField = ui::isField(focus) || (focus && ui::isField(focus->parentWidget()));
    QStringList found;
    if (hasField && !inField)
        found << QStringLiteral("%1 opens with the focus on %2")
                     .arg(nameOf(w), focus ? nameOf(focus) + QLatin1Char(' ') + QString::fromLatin1(focus->metaObject()->className())
                                           : QStringLiteral("nothing"));
    w->hide();
    return found;
}

// What a window shows of its state as it opens: each named control, enabled
// or not, shown or not, with the text of a box or command and whether an
// option is ticked. Days and moments are left out: they move on between
// two openings.
QStringList stateOf(QWidget* w)
{
    static const QRegularExpression moment(
        QStringLiteral("\\d{1,4}[/-]\\d{1,2}[/-]\\d{1,4}|\\d{1,2}:\\d{2}(:\\d{2})?( ?[AaPp][Mm])?"));
    auto text = [](QString t) { return QLatin1String(" \"") + t.replace(moment, QStringLiteral("<time>")) + QLatin1Char('"'); };
    QStringList state;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->window() != w || c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString line = nameOf(c) + (c->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"))
                       + (c->isVisibleTo(w) ? QString() : QStringLiteral(" hidden"));
        if (auto* e = qobject_cast<QLineEdit*>(c))
            line += text(e->text());
        else if (auto* t = qobject_cast<QTextEdit*>(c))
            line += text(t->toPlainText());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
            line += text(p->toPlainText());
        else if (auto* combo = qobject_cast<QComboBox*>(c))
            line += text(combo->currentText());
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            line += text(b->text()) + (!b->isCheckable() ? QString() : b->isChecked() ? QStringLiteral(" ticked") : QStringLiteral(" clear"));
        state << line;
    }
    return state;
}

// Notes the window's state as it opens, then leaves work in it as a user
// who gives up would: presses its Add (New) command, types into the box the
// keys are in (or the first box Tab reaches), and lets it go unsaved.
QStringList stateThenAbandon(QWidget* w)
{
    // A window the work opens (a file to pick) is not one the opener showed:
    // it is only given up.
    static bool abandoning = false;
    if (abandoning)
        return {};
    showActive(w);
    QApplication::processEvents();
    const QStringList state = stateOf(w);
    if (!w->isVisible())
        return state;
    QSet<QWidget*> before;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible())
            before.insert(t);
    const QScopedValueRollback<bool> giving(abandoning, true);
    static const QRegularExpression addLike(QStringLiteral("^(add|new)\\b"), QRegularExpression::CaseInsensitiveOption);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->window() == w && b->isVisibleTo(w) && b->isEnabled() && addLike.match(QString(b->text()).remove(QLatin1Char('&'))).hasMatch()) {
            b->click();
            QApplication::processEvents();
            break;
        }
    if (w->isVisible()) {
        auto typable = [w](QWidget* c) {
            auto* e = qobject_cast<QLineEdit*>(c);
            return e && e->window() == w && e->isVisible() && e->isEnabled() && !e->isReadOnly() ? e : nullptr;
        };
        QLineEdit* box = typable(QApplication::focusWidget());
        for (QWidget* c : tabChain(w))
            box = box ? box : typable(c);
        if (box)
            QTest::keyClicks(box, QStringLiteral("ZZ"));
        QApplication::processEvents();
    }
    // A window the command opened (a file to pick) is given up too.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t != w && t->isVisible() && !before.contains(t))
            t->close();
    w->hide();
    return state;
}

QStringList stateOnly(QWidget* w)
{
    showActive(w);
    QApplication::processEvents();
    const QStringList state = stateOf(w);
    w->hide();
    return state;
}

} // namespace

class TestWindowSweep : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::FakeCurrentUser> m_user;

    // The rows of a walk: every opener, then every window made by another.
    static void rows()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("window");
        for (const QString& name : openerNames())
            QTest::newRow(qPrintable(name)) << name << QString();
        for (const QString& name : windowsOpenedFromWindows().keys())
            QTest::newRow(qPrintable(name)) << QString() << name;
    }

    // Visits the row's windows; none seen when an opener showed nothing.
    QStringList visitRow(const std::function<QStringList(QWidget*)>& visit, int& seen)
    {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        if (!opener.isEmpty())
            return test::visitOpener(opener, visit, seen);
        ++seen;
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler closeOthers([](QWidget*) { return int(QDialog::Rejected); });
        std::unique_ptr<QWidget> w(windowsOpenedFromWindows().value(window)());
        return visit(w.get());
    }

    // Visits the row's windows; fails on whatever the visits found.
    void nothingFound(const std::function<QStringList(QWidget*)>& visit)
    {
        int seen = 0;
        const QStringList found = visitRow(visit, seen);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void closes(Way way)
    {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        if (closedOnlyBySigningIn(window))
            QSKIP("the lock screen closes when a user signs in again");
        int seen = 0;
        const QStringList stuck = visitRow(
            [way](QWidget* w) {
                const QString name = closeFails(w, way);
                return name.isEmpty() ? QStringList() : QStringList{name};
            },
            seen);
        if (seen == 0)
            QSKIP("the opener showed no window on the demo data");
        QVERIFY2(stuck.isEmpty(), qPrintable(QStringLiteral("stays open: ") + stuck.join(QStringLiteral(", "))));
    }

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void cleanupTestCase() { m_db.reset(); }

    void init() { m_user = test::signIn(*m_db); }
    void cleanup() { test::signOut(); }

    void everyWindowClosesByEscape_data() { rows(); }
    void everyWindowClosesByEscape() { closes(ByEscape); }

    void everyWindowClosesByTheCloseBox_data() { rows(); }
    void everyWindowClosesByTheCloseBox() { closes(ByCloseBox); }

    // A day the calendar lacks, typed into a date box, never keeps the user
    // in a window he leaves: Cancel and Exit (clicked or by their letter),
    // Esc and the close box close it without a word about the date.
    void leavingIsFreeBesideAnImpossibleDay_data() { rows(); }
    void leavingIsFreeBesideAnImpossibleDay()
    {
        QStringList found;
        int dated = 0;
        for (Leaving way : {Leaving::ByItsButton, Leaving::ByItsMnemonic, Leaving::ByEscape, Leaving::ByCloseBox}) {
            int seen = 0;
            found << visitRow([way, &dated](QWidget* w) { return leavingBesideAnImpossibleDay(w, way, dated); }, seen);
            if (dated == 0)
                QSKIP("no window of the row has a date box");
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void noTwoCommandsShareAnAltLetter_data() { rows(); }
    void noTwoCommandsShareAnAltLetter() { nothingFound(mnemonicClashes); }

    void tabFollowsTheLayout_data() { rows(); }
    void tabFollowsTheLayout() { nothingFound(tabOrderAgainstLayout); }

    void tabLeavesEveryGrid_data() { rows(); }
    void tabLeavesEveryGrid() { nothingFound(gridsThatKeepTab); }

    void tabInAGridStopsWhereTheUserTypes_data() { rows(); }
    void tabInAGridStopsWhereTheUserTypes() { nothingFound(tabStopsOnCellsThatOnlyShow); }

    // A window opens in its own first state each time, whatever was left
    // undone in it the time before.
    void everyWindowReopensAsItFirstOpened_data() { rows(); }
    void everyWindowReopensAsItFirstOpened()
    {
        int seen = 0;
        const QStringList first = visitRow(stateThenAbandon, seen);
        const QStringList again = visitRow(stateOnly, seen);
        if (seen == 0)
            QSKIP("the opener showed no window on the demo data");
        QStringList differences;
        for (int i = 0; i < std::max(first.size(), again.size()); ++i)
            if (first.value(i) != again.value(i))
                differences << QStringLiteral("first \"%1\", then \"%2\"").arg(first.value(i), again.value(i));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.mid(0, 12).join(QLatin1Char('\n'))));
    }

    void everyWindowOpensWithTheFocusInAField_data() { rows(); }
    void everyWindowOpensWithTheFocusInAField()
    {
        QFETCH(QString, window);
        if (window == QLatin1String("frmRequestForm"))
            QSKIP("the request form shows a request to print: its boxes are read-only and Print has the focus");
        nothingFound(focusNotInAField);
    }

    void datesAndAmountsReadOneWay_data() { rows(); }
    void datesAndAmountsReadOneWay() { nothingFound(datesAndAmountsOutOfForm); }

    void gridsAreHeadedWithWords_data() { rows(); }
    void gridsAreHeadedWithWords() { nothingFound(columnNameHeadings); }
};

LAB_TEST_MAIN(TestWindowSweep)
#include "tst_windowsweep.moc"
