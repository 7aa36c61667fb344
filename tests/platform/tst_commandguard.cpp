// A command reads what the cell being edited shows, however it is given: a
// mnemonic, a function key the window or its entry grid takes, a shortcut,
// a menu item by key or by mouse, a button that takes no focus. A text the
// cell's editor does not accept stops the command; so does a date typed that
// the calendar does not hold, in words.
#include "platform/ui/calendarrange.h"
#include "platform/ui/commandguard.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitbox.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QEventLoop>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <QVBoxLayout>

using lab::ui::EntryGrid;

namespace {

// Cells of the "Count" column take 10 to 99 and nothing else.
class CountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QLineEdit(parent);
        box->setValidator(new QIntValidator(10, 99, box));
        return box;
    }
};

enum Trigger { Mnemonic, WindowKey, Shortcut, MenuKey, MenuMouse, NoFocusButton, EntryGridKey };

// A window with a plain grid, an entry grid and one command by each way;
// every command notes the cells as it reads them.
class Window : public QDialog {
public:
    QTableWidget* grid = new QTableWidget(1, 2, this);
    EntryGrid* entry = new EntryGrid(this);
    QMenu* menu = nullptr;
    QAction* menuItem = nullptr;
    QToolButton* tool = new QToolButton(this);
    QDateEdit* date = new QDateEdit(QDate(2026, 3, 2), this);
    QStringList ran;
    QStringList dates;  // the date box's date at each command

    Window()
    {
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QMenuBar(this);
        menu = bar->addMenu(QStringLiteral("&File"));
        menuItem = menu->addAction(QStringLiteral("&Post"), QKeySequence(Qt::CTRL | Qt::Key_P), this, [this] { note(); });
        layout->setMenuBar(bar);
        grid->setObjectName(QStringLiteral("grid"));
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("old")));
        grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("50")));
        grid->setItemDelegateForColumn(1, new CountDelegate(grid));
        layout->addWidget(grid);
        entry->setObjectName(QStringLiteral("entry"));
        entry->setColumnCount(1);
        entry->SetHeadings({QStringLiteral("Code")});
        connect(entry, &EntryGrid::KeyPressed, this, [this](int& key) {
            if (key == Qt::Key_F6) {
                note();
                key = 0;
            }
        });
        layout->addWidget(entry);
        date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        date->setAccessibleName(QStringLiteral("Due Date"));
        lab::ui::holdToCalendar(date);
        layout->addWidget(date);
        auto* save = new QPushButton(QStringLiteral("&Save"), this);
        connect(save, &QPushButton::clicked, this, [this] { note(); });
        layout->addWidget(save);
        tool->setText(QStringLiteral("Post"));
        tool->setFocusPolicy(Qt::NoFocus);
        connect(tool, &QToolButton::clicked, this, [this] { note(); });
        layout->addWidget(tool);
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
        connect(f5, &QShortcut::activated, this, [this] { note(); });
        resize(500, 400);
    }

    void note()
    {
        ran << grid->item(0, 0)->text() + QLatin1Char('|') + grid->item(0, 1)->text() + QLatin1Char('|') + entry->Get_CellText(1, 0);
        dates << date->date().toString(QStringLiteral("MM/dd/yyyy"));
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_F10) {
            note();
            return;
        }
        QDialog::keyPressEvent(e);
    }
};

// Gives the command; the focus is in the cell editor.
void give(Window& w, Trigger trigger, QWidget* editor)
{
    switch (trigger) {
    case Mnemonic: QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier); break;
    case WindowKey: QTest::keyClick(editor, Qt::Key_F10); break;
    case Shortcut: QTest::keyClick(editor, Qt::Key_F5); break;
    case MenuKey: QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier); break;
    case MenuMouse:
        w.menu->popup(w.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(w.menu));
        QTest::mouseClick(w.menu, Qt::LeftButton, {}, w.menu->actionGeometry(w.menuItem).center());
        break;
    case NoFocusButton: QTest::mouseClick(w.tool, Qt::LeftButton); break;
    case EntryGridKey: QTest::keyClick(editor, Qt::Key_F6); break;
    }
}

// Opens the editor of a cell by keyboard and types the text into it.
QWidget* typeInto(QAbstractItemView* view, int row, int column, const QString& text)
{
    view->setCurrentIndex(view->model()->index(row, column));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == view)
        return nullptr;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    return editor;
}

// A window whose Accept runs a while, letting the window's events run as a
// wait for the database does (a loop of its own, or pending events run in
// steps), and may then open a window that asks the user something.
class SlowCommand : public QDialog {
public:
    QLineEdit* box = new QLineEdit(this);
    QPushButton* accept = new QPushButton(QStringLiteral("&Accept"), this);
    QStringList seen;  // the box's text as each run of the command read it
    bool opensAWindow = false;
    bool inSteps = false;
    int depth = 0;
    int deepest = 0;  // runs of the command inside one another

    SlowCommand()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(accept);
        accept->setAutoDefault(false);
        accept->setFocusPolicy(Qt::NoFocus);  // the typing stays in the box, however Accept is given
        connect(accept, &QPushButton::clicked, this, [this] { run(); });
        resize(400, 200);
    }

private:
    void run()
    {
        deepest = std::max(deepest, ++depth);
        seen << box->text();
        QElapsedTimer clock;
        clock.start();
        if (inSteps) {
            while (clock.elapsed() < 400)
                lab::ui::runPendingEvents();
        } else {
            QEventLoop loop;
            QTimer::singleShot(400, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (opensAWindow) {
            // A window of the command's own that asks for a remark.
            QDialog note(this);
            note.setWindowTitle(QStringLiteral("Remark"));
            (new QVBoxLayout(&note))->addWidget(new QLineEdit(&note));
            lab::ui::runModal(&note);
        }
        --depth;
    }
};


// The window a command brings up: a message, a question, or a picker of its
// own (a code box, OK the default, Cancel).
enum Brings { Message, Question, Picker };

// A window whose Save (Alt+S; a button that takes no focus, the typing
// stays in the box) brings up a window that asks the user. A slow save
// holds the queue a while first, as a save waiting for the database does;
// a fast one brings it up at once.
class SavingWindow : public QWidget {
public:
    QLineEdit* box = new QLineEdit(this);
    QPushButton* save = new QPushButton(QStringLiteral("&Save"), this);
    Brings brings = Message;
    bool slow = false;
    QStringList answers;  // how each window it brought up was answered
    QTimer rescue;        // a window left open ends the round (the test fails on it)

    SavingWindow()
    {
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [this] { closeLeftOpen(); });
        setWindowTitle(QStringLiteral("List"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(save);
        save->setFocusPolicy(Qt::NoFocus);
        connect(save, &QPushButton::clicked, this, [this] { run(); });
        resize(400, 150);
    }

    // Shown and active, the keys in the box.
    bool open()
    {
        show();
        QApplication::setActiveWindow(this);
        if (!QTest::qWaitForWindowActive(this))
            return false;
        box->setFocus();
        rescue.start(6000);
        return true;
    }

    void closeLeftOpen()
    {
        for (QWidget* up = QApplication::activeModalWidget(); up && up != this && up->isVisible(); up = QApplication::activeModalWidget())
            up->hide();
    }

private:
    void run()
    {
        if (slow) {
            QEventLoop loop;
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
            loop.exec();
        }
        switch (brings) {
        case Message:
            lab::ui::message(QStringLiteral("Data successfully saved!"), QStringLiteral("List"), lab::ui::Icon::Information, this);
            answers << QStringLiteral("answered");
            break;
        case Question:
            answers << (lab::ui::ask(QStringLiteral("Save the next one too?"), QStringLiteral("List"), true, this) ? QStringLiteral("Yes")
                                                                                                                  : QStringLiteral("No"));
            break;
        case Picker: {
            QDialog picker(this);
            picker.setWindowTitle(QStringLiteral("Pick"));
            auto* layout = new QVBoxLayout(&picker);
            auto* code = new QLineEdit(&picker);
            layout->addWidget(code);
            auto* ok = new QPushButton(QStringLiteral("OK"), &picker);
            ok->setObjectName(QStringLiteral("ok"));
            ok->setDefault(true);
            auto* cancel = new QPushButton(QStringLiteral("Cancel"), &picker);
            layout->addWidget(ok);
            layout->addWidget(cancel);
            connect(ok, &QPushButton::clicked, &picker, &QDialog::accept);
            connect(cancel, &QPushButton::clicked, &picker, &QDialog::reject);
            const int r = lab::ui::runModal(&picker);
            answers << (r == QDialog::Accepted ? QStringLiteral("picked ") : QStringLiteral("left ")) + code->text();
            break;
        }
        }
    }
};

// The window the command brought up, while it shows.
QWidget* broughtUp(const SavingWindow& w)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != &w && modal->isVisible() ? modal : nullptr;
}

// The button of the window brought up that a click answers with: OK, or Yes.
QAbstractButton* buttonToClick(QWidget* up)
{
    if (auto* box = qobject_cast<QMessageBox*>(up))
        return box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::Yes);
    return up ? up->findChild<QAbstractButton*>(QStringLiteral("ok")) : nullptr;
}

// One thing the user gives: a character, a named key, or a click on the
// button of the window brought up (`up`, else the one open).
void giveStep(const SavingWindow& w, const QString& step, QWidget* up = nullptr)
{
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!to)
        to = const_cast<SavingWindow*>(&w);
    if (step == QLatin1String("click")) {
        if (QAbstractButton* b = buttonToClick(up ? up : broughtUp(w)))
            QTest::mouseClick(b, Qt::LeftButton);
    } else if (step == QLatin1String("Enter")) {
        QTest::keyClick(to, Qt::Key_Return);
    } else if (step == QLatin1String("Space")) {
        QTest::keyClick(to, Qt::Key_Space);
    } else if (step == QLatin1String("Esc")) {
        QTest::keyClick(to, Qt::Key_Escape);
    } else if (step == QLatin1String("Tab")) {
        QTest::keyClick(to, Qt::Key_Tab);
    } else {
        QTest::keyClick(to, step.at(0).toLatin1());
    }
}

// Calls `then` once, as the first window of the kind shows (before any of
// the program's own filters hear of it).
class AtShow : public QObject {
public:
    std::function<void(QWidget*)> then;
    explicit AtShow(std::function<void(QWidget*)> f) : then(std::move(f)) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && then && qobject_cast<QDialog*>(o) && static_cast<QWidget*>(o)->isWindow())
            std::exchange(then, nullptr)(static_cast<QWidget*>(o));
        return false;
    }
};
} // namespace

class TestCommandGuard : public QObject {
    Q_OBJECT

    // Every way of giving a command; the entry grid's own keys where a cell
    // of the entry grid is typed into.
    static void triggers(bool withEntryGrid)
    {
        QTest::addColumn<int>("trigger");
        QTest::newRow("mnemonic Alt+S") << int(Mnemonic);
        QTest::newRow("window's function key") << int(WindowKey);
        QTest::newRow("shortcut F5") << int(Shortcut);
        QTest::newRow("menu item by key") << int(MenuKey);
        QTest::newRow("menu item by mouse") << int(MenuMouse);
        QTest::newRow("button that takes no focus") << int(NoFocusButton);
        if (withEntryGrid)
            QTest::newRow("entry grid's key") << int(EntryGridKey);
    }

    static void activate(Window& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private slots:
    // What is typed right after a command, however it was given, waits
    // from the moment it is given until the command has answered: then it
    // is given whole, to the box that has the keys then (the command's own
    // window's first box when it opened one); never a part of it before
    // the command and the rest after.
    void typedRightAfterACommandIsKeptWhole_data()
    {
        QTest::addColumn<bool>("byMnemonic");
        QTest::addColumn<bool>("opensAWindow");
        QTest::newRow("Alt+A, nothing opens") << true << false;
        QTest::newRow("Alt+A, a window of its own opens") << true << true;
        QTest::newRow("a click, nothing opens") << false << false;
        QTest::newRow("a click, a window of its own opens") << false << true;
    }
    void typedRightAfterACommandIsKeptWhole()
    {
        QFETCH(bool, byMnemonic);
        QFETCH(bool, opensAWindow);
        SlowCommand w;
        w.opensAWindow = opensAWindow;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.box->setFocus();
        // The window it opens is closed once the typing has reached it.
        QString remark;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            auto* note = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!note || note == &w || lab::ui::inputQueued())
                return;
            if (auto* box = note->findChild<QLineEdit*>())
                remark = box->text();
            note->reject();
        });
        closer.start(50);
        // Typed at once: before a mnemonic's click has come, or while the
        // clicked command runs.
        const auto type = [] { QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.06")); };
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (w.seen.isEmpty())
                return;
            during.stop();
            type();
        });
        if (byMnemonic) {
            QTest::keyClick(w.box, Qt::Key_A, Qt::AltModifier);
            type();
        } else {
            during.start(10);
            QTest::mouseClick(w.accept, Qt::LeftButton);
        }
        QTRY_VERIFY(!w.seen.isEmpty() && !lab::ui::commandRunning() && !lab::ui::inputQueued() && w.depth == 0);
        QCOMPARE(w.seen, QStringList{QString()});
        QCOMPARE(w.box->text(), opensAWindow ? QString() : QStringLiteral("0.06"));
        QCOMPARE(remark, opensAWindow ? QStringLiteral("0.06") : QString());
    }

    // Alt+S brings up a window that asks the user (a message, a question,
    // a picker of the command's own); keys typed after Alt+S, its answer
    // (Enter, Space, Esc or a click) and then "XY". The keys after Alt+S are
    // the window's whatever the timing: given at once while a slow save
    // holds them (the click as soon as the window shows, the keys before it
    // still waiting), or typed live once each has acted after a fast save,
    // the result is the same. The window always closes with its answer,
    // nothing stays held, and "XY" reaches the box beneath; no key typed
    // after Alt+S ever reaches the box before the answer.
    void aWindowBroughtUpByAKeyTakesTheKeysAfterIt_data()
    {
        QTest::addColumn<int>("brings");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("answered");
        const auto keys = [](const QString& early, const QString& answer) {
            QStringList steps;
            for (const QChar c : early)
                steps << QString(c);
            steps << answer << QStringLiteral("X") << QStringLiteral("Y");
            return steps;
        };
        QTest::newRow("message, Enter at once") << int(Message) << keys(QString(), QStringLiteral("Enter")) << QStringLiteral("answered");
        QTest::newRow("message, 0.06 Tab then Enter") << int(Message) << QStringList{QStringLiteral("0"), QStringLiteral("."), QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("Tab"), QStringLiteral("Enter"), QStringLiteral("X"), QStringLiteral("Y")} << QStringLiteral("answered");
        QTest::newRow("message, NEXT then Space") << int(Message) << keys(QStringLiteral("NEXT"), QStringLiteral("Space")) << QStringLiteral("answered");
        QTest::newRow("message, AB then Esc") << int(Message) << keys(QStringLiteral("AB"), QStringLiteral("Esc")) << QStringLiteral("answered");
        QTest::newRow("message, AB then a click") << int(Message) << keys(QStringLiteral("AB"), QStringLiteral("click")) << QStringLiteral("answered");
        QTest::newRow("question, AB then Enter") << int(Question) << keys(QStringLiteral("AB"), QStringLiteral("Enter")) << QStringLiteral("No");
        QTest::newRow("question, AB then Space") << int(Question) << keys(QStringLiteral("AB"), QStringLiteral("Space")) << QStringLiteral("No");
        QTest::newRow("question, AB then Esc") << int(Question) << keys(QStringLiteral("AB"), QStringLiteral("Esc")) << QStringLiteral("No");
        QTest::newRow("question, AB then a click on Yes") << int(Question) << keys(QStringLiteral("AB"), QStringLiteral("click")) << QStringLiteral("Yes");
        QTest::newRow("picker, AB then Enter") << int(Picker) << keys(QStringLiteral("AB"), QStringLiteral("Enter")) << QStringLiteral("picked AB");
        QTest::newRow("picker, AB then Esc") << int(Picker) << keys(QStringLiteral("AB"), QStringLiteral("Esc")) << QStringLiteral("left AB");
        QTest::newRow("picker, AB then a click on OK") << int(Picker) << keys(QStringLiteral("AB"), QStringLiteral("click")) << QStringLiteral("picked AB");
    }
    void aWindowBroughtUpByAKeyTakesTheKeysAfterIt()
    {
        QFETCH(int, brings);
        QFETCH(QStringList, steps);
        QFETCH(QString, answered);
        const qsizetype answer = steps.size() - 3;  // the answer, then "X" and "Y"
        QStringList outcomes;
        for (const bool atOnce : {true, false}) {
            SavingWindow w;
            w.brings = Brings(brings);
            w.slow = atOnce;
            QVERIFY(w.open());
            const qsizetype clickAt = steps.indexOf(QStringLiteral("click"));
            bool queuedAtClick = false;
            AtShow atShow([&](QWidget* up) {
                // The click given as the window shows: what was typed before
                // it still waits in the queue.
                if (!atOnce || clickAt < 0)
                    return;
                queuedAtClick = lab::ui::inputQueued();
                for (qsizetype i = clickAt; i < steps.size(); ++i)
                    giveStep(w, steps.at(i), up);
            });
            // Live: each step once the one before has acted and the window
            // it is for has the keys.
            qsizetype next = 0;
            QTimer live;
            connect(&live, &QTimer::timeout, [&] {
                if (next >= steps.size() || lab::ui::inputQueued() || lab::ui::commandRunning())
                    return;
                QWidget* up = broughtUp(w);
                QWidget* wanted = next <= answer ? up : static_cast<QWidget*>(&w);
                if (!wanted || QApplication::activeWindow() != wanted || (next > answer && up))
                    return;
                giveStep(w, steps.at(next++));
            });
            QTest::keyClick(w.box, Qt::Key_S, Qt::AltModifier);
            if (atOnce) {
                for (qsizetype i = 0; i < (clickAt < 0 ? steps.size() : clickAt); ++i)
                    giveStep(w, steps.at(i));
            } else {
                live.start(20);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!w.answers.isEmpty() && !lab::ui::inputQueued() && !lab::ui::commandRunning() && !broughtUp(w)
                                         && (atOnce || next == steps.size()),
                                     8000);
            QTest::qWait(50);
            live.stop();
            QVERIFY2(w.rescue.isActive(), "a window was left open");
            if (atOnce && clickAt >= 0)
                QVERIFY2(queuedAtClick, "the keys before the click had been given before it");
            outcomes << w.answers.join(u',') + QStringLiteral(" | box: ") + w.box->text();
            w.closeLeftOpen();
        }
        QCOMPARE(outcomes.at(0), outcomes.at(1));
        QCOMPARE(outcomes.at(0), answered + QStringLiteral(" | box: XY"));
    }

    // Space held down on the saved message's OK while a letter is typed,
    // all given at once while the save holds the queue: the press puts OK
    // down, the letter goes to the message meanwhile, and the release
    // clicks OK; the message closes and "XY" reaches the box. Nothing stays
    // held behind the button.
    void aButtonPutDownFromTheQueueNeverHoldsItsRelease()
    {
        SavingWindow w;
        w.slow = true;
        QVERIFY(w.open());
        QTest::keyClick(w.box, Qt::Key_S, Qt::AltModifier);
        QTest::keyPress(w.box, Qt::Key_Space);
        QTest::keyClick(w.box, 'a');
        QTest::keyRelease(w.box, Qt::Key_Space);
        QTest::keyClicks(w.box, QStringLiteral("XY"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.answers.isEmpty() && !lab::ui::inputQueued() && !lab::ui::commandRunning() && !broughtUp(w), 8000);
        QVERIFY(w.rescue.isActive());
        QCOMPARE(w.answers, QStringList{QStringLiteral("answered")});
        QCOMPARE(w.box->text(), QStringLiteral("XY"));
    }

    // Esc in a box whose window asks before it leaves (the question waits
    // for its answer while "X" is typed ahead): the box leaves the key to
    // its parents once it is done with it, and they take that same key
    // then, once. It is never held as a new Esc to be given again (which
    // asked the question a second time and left it open).
    void aKeyLeftByTheBoxGoesOnToItsParentsOnce()
    {
        struct Window : QWidget {
            int escapes = 0;
            void keyPressEvent(QKeyEvent* e) override
            {
                if (e->key() == Qt::Key_Escape)
                    ++escapes;
                QWidget::keyPressEvent(e);
            }
        } w;
        auto* frame = new QFrame(&w);
        auto* box = new QLineEdit(frame);
        auto* layout = new QVBoxLayout(frame);
        layout->addWidget(box);
        w.resize(300, 100);
        int asked = 0;
        int escapesAfterAsking = -1;
        struct Asks : QObject {
            std::function<void()> ask;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                    ask();
                return false;
            }
        } asks;
        asks.ask = [&] {
            ++asked;
            QTimer::singleShot(100, box, [box] { QTest::keyClick(box, 'X'); });
            QEventLoop answer;
            QTimer::singleShot(300, &answer, &QEventLoop::quit);
            answer.exec();
            QTimer::singleShot(0, &w, [&] { escapesAfterAsking = w.escapes; });
        };
        box->installEventFilter(&asks);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!lab::ui::inputQueued() && !lab::ui::commandRunning() && box->text() == QLatin1String("X"), 5000);
        QTest::qWait(100);
        QCOMPARE(asked, 1);
        QCOMPARE(w.escapes, 1);
        QCOMPARE(escapesAfterAsking, 1);
        QCOMPARE(box->text(), QStringLiteral("X"));
    }

    // A key given with no time, in an event at the very place of one let
    // through before (test keys and the program's own are made on the stack,
    // one after another at one place): once that key's window has gone it
    // is a new key, held while a command runs like any other and given after
    // it, never taken for the old one still on its way to its parents.
    void aKeyAtThePlaceOfOneLetThroughBeforeIsANewKey()
    {
        lab::ui::queueUserInput();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        {
            QWidget gone;
            auto* box = new QLineEdit(&gone);
            gone.show();
            QApplication::setActiveWindow(&gone);
            QVERIFY(QTest::qWaitForWindowActive(&gone));
            box->setFocus();
            QCoreApplication::sendEvent(box, &key);
        }
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* box = new QLineEdit(&w);
        auto* hold = new QPushButton(QStringLiteral("Hold"), &w);
        layout->addWidget(box);
        layout->addWidget(hold);
        int returns = 0;
        connect(box, &QLineEdit::returnPressed, [&returns] { ++returns; });
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        box->setFocus();
        // A command runs while its button is held down.
        hold->setDown(true);
        lab::ui::beginCommand(hold);
        QVERIFY(lab::ui::commandRunning());
        key.setAccepted(true);  // as a new key comes
        QCoreApplication::sendEvent(box, &key);
        QCOMPARE(returns, 0);
        QVERIFY(lab::ui::inputQueued());
        hold->setDown(false);
        QTRY_VERIFY_WITH_TIMEOUT(!lab::ui::inputQueued() && !lab::ui::commandRunning(), 5000);
        QCOMPARE(returns, 1);
    }

    // A key read while the window it was typed in was still up (the user
    // clicked Yes, then pressed F6 for the window behind, before the program
    // had answered the click) is the window behind's once the click has
    // closed that window, as typed after the close: a command key of the
    // main window acts there, never refused for the window that went.
    void aKeyWhoseWindowClosedBeforeItsTurnGoesToTheNextWindow()
    {
        lab::ui::queueUserInput();
        lab::ui::ScopedScriptedPrompts prompts;
        QWidget main;
        auto* mainBox = new QLineEdit(&main);
        (new QVBoxLayout(&main))->addWidget(mainBox);
        int f6 = 0;
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F6), &main);
        connect(shortcut, &QShortcut::activated, [&f6] { ++f6; });
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QDialog question(&main);
        auto* yes = new QPushButton(QStringLiteral("Yes"), &question);
        (new QVBoxLayout(&question))->addWidget(yes);
        question.show();
        QApplication::setActiveWindow(&question);
        QVERIFY(QTest::qWaitForWindowActive(&question));
        yes->setFocus();
        // The click on Yes runs; F6 comes to the question meanwhile.
        yes->setDown(true);
        lab::ui::beginCommand(yes);
        QVERIFY(lab::ui::commandRunning());
        QTest::keyClick(yes, Qt::Key_F6);
        QVERIFY(lab::ui::inputQueued());
        question.hide();
        yes->setDown(false);
        QTRY_VERIFY_WITH_TIMEOUT(!lab::ui::inputQueued() && !lab::ui::commandRunning(), 5000);
        QCOMPARE(f6, 1);
        QCOMPARE(prompts->texts(), QStringList{});
    }

    // A command given again while it runs (inside its loop, or inside the
    // window events it lets run) is carried out once it has answered, never
    // inside itself.
    void aCommandGivenAgainRunsAfterIt_data()
    {
        QTest::addColumn<bool>("byMnemonic");
        QTest::addColumn<bool>("inSteps");
        QTest::newRow("a click during its loop") << false << false;
        QTest::newRow("a click during its steps") << false << true;
        QTest::newRow("Alt+A during its loop") << true << false;
        QTest::newRow("Alt+A during its steps") << true << true;
    }
    void aCommandGivenAgainRunsAfterIt()
    {
        QFETCH(bool, byMnemonic);
        QFETCH(bool, inSteps);
        SlowCommand w;
        w.inSteps = inSteps;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.box->setFocus();
        bool again = false;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (again || w.seen.isEmpty())
                return;
            again = true;
            if (byMnemonic)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            else
                QTest::mouseClick(w.accept, Qt::LeftButton);
        });
        during.start(20);
        QTest::mouseClick(w.accept, Qt::LeftButton);
        QTRY_VERIFY(again && w.seen.size() == 2 && w.depth == 0 && !lab::ui::commandRunning() && !lab::ui::inputQueued());
        QTest::qWait(200);
        during.stop();
        QCOMPARE(w.seen.size(), 2);
        QCOMPARE(w.deepest, 1);
    }

    // A key read in the very turn that closes a command's window (the X
    // server had sent it with the key that closed it) waits until the
    // command has taken the window's answer: a letter is typed after it, a
    // mnemonic acts after it. The exam picked is on the slip before Save.
    void aKeyReadAsTheCommandsWindowClosesWaitsForIt_data()
    {
        QTest::addColumn<bool>("mnemonic");
        QTest::newRow("a letter") << false;
        QTest::newRow("Alt+S") << true;
    }
    void aKeyReadAsTheCommandsWindowClosesWaitsForIt()
    {
        QFETCH(bool, mnemonic);
        QDialog w;
        w.setWindowTitle(QStringLiteral("Slip"));
        auto* layout = new QVBoxLayout(&w);
        auto* box = new QLineEdit(&w);
        layout->addWidget(box);
        auto* pick = new QPushButton(QStringLiteral("&Pick"), &w);
        auto* save = new QPushButton(QStringLiteral("&Save"), &w);
        for (QPushButton* b : {pick, save}) {
            b->setAutoDefault(false);
            b->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(b);
        }
        QStringList lines;
        QStringList saved{QStringLiteral("not saved")};
        QString boxWhenPicked;
        connect(pick, &QPushButton::clicked, &w, [&] {
            QDialog search(&w);
            search.setWindowTitle(QStringLiteral("Search"));
            (new QVBoxLayout(&search))->addWidget(new QLineEdit(&search));
            connect(&search, &QDialog::finished, &search, [&] {
                if (mnemonic)
                    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
                else
                    QTest::keyClick(box, Qt::Key_X);
            });
            lab::ui::runModal(&search);
            boxWhenPicked = box->text();
            lines << QStringLiteral("27");
        });
        connect(save, &QPushButton::clicked, &w, [&] { saved = lines; });
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            auto* search = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (search && search != &w && QApplication::activeWindow() == search)
                search->accept();
        });
        closer.start(20);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        box->setFocus();
        QTest::mouseClick(pick, Qt::LeftButton);
        QTRY_VERIFY(!lines.isEmpty() && !lab::ui::commandRunning() && !lab::ui::inputQueued());
        closer.stop();
        QCOMPARE(boxWhenPicked, QString());
        if (mnemonic) {
            QTRY_COMPARE(saved, QStringList{QStringLiteral("27")});
            QCOMPARE(box->text(), QString());
        } else {
            QTRY_COMPARE(box->text(), QStringLiteral("x"));
        }
    }

    // A click given while a command runs, on a button the command disables
    // (a Save that is done once the entry is saved), is said in words not to
    // have been carried out, and the keys typed after it are not given
    // either: never a later key without the click before it.
    void aClickOnAButtonDisabledMeanwhileIsSaid()
    {
        SlowCommand w;
        auto* save = new QPushButton(QStringLiteral("&Save"), &w);
        w.layout()->addWidget(save);
        int saved = 0;
        connect(save, &QPushButton::clicked, &w, [&] { ++saved; });
        connect(w.accept, &QPushButton::clicked, save, [save] { save->setEnabled(false); });
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.box->setFocus();
        lab::ui::ScopedScriptedPrompts prompts;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (w.seen.isEmpty())
                return;
            during.stop();
            QTest::mouseClick(save, Qt::LeftButton);
            QTest::keyClicks(w.box, QStringLiteral("AFTER"));
        });
        during.start(10);
        QTest::mouseClick(w.accept, Qt::LeftButton);
        QTRY_VERIFY(!lab::ui::commandRunning() && !lab::ui::inputQueued() && !prompts->texts().isEmpty());
        QCOMPARE(saved, 0);
        QCOMPARE(w.box->text(), QString());
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("The click on \"Save\" was not carried out: it is not available now.\n\n"
                                                              "What was typed or clicked after it was not carried out either.")});
    }

    // The window behind a window that closes takes the keys again at once,
    // without a click: a shortcut that opened a list opens it again.
    void aClosedWindowGivesTheKeysBack_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Esc") << 0;
        QTest::newRow("Close button") << 1;
        QTest::newRow("close box") << 2;
        QTest::newRow("a message answered with Enter") << 3;
        QTest::newRow("a check closed just before the list it lets open") << 4;
    }
    void aClosedWindowGivesTheKeysBack()
    {
        QFETCH(int, how);
        QWidget behind;
        behind.setWindowTitle(QStringLiteral("Behind"));
        auto* field = new QLineEdit(&behind);
        field->setObjectName(QStringLiteral("field"));
        int opened = 0;
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+U")), &behind);
        QObject::connect(shortcut, &QShortcut::activated, &behind, [&] {
            ++opened;
            if (how == 3) {
                lab::ui::message(QStringLiteral("No Pending Request!"), QStringLiteral("Nursing Communication"), lab::ui::Icon::Exclamation,
                                 &behind);
                return;
            }
            if (how == 4) {
                // A supervisor's check, answered, lets the list open at once.
                QDialog check;
                check.setWindowTitle(QStringLiteral("Access Check"));
                (new QVBoxLayout(&check))->addWidget(new QLineEdit(&check));
                lab::ui::runModal(&check);
            }
            QDialog list;
            list.setWindowTitle(QStringLiteral("Pending Requests"));
            auto* layout = new QVBoxLayout(&list);
            layout->addWidget(new QLineEdit(&list));
            auto* close = new QPushButton(QStringLiteral("E&xit"), &list);
            close->setAutoDefault(false);
            layout->addWidget(close);
            QObject::connect(close, &QPushButton::clicked, &list, &QDialog::reject);
            lab::ui::runModal(&list);
        });
        // The window on top is closed as a person would, once it has the
        // keys, with one key or click.
        QTimer closer;
        QElapsedTimer lastClose;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || !top->isVisible() || QApplication::activeWindow() != top || (lastClose.isValid() && lastClose.elapsed() < 300))
                return;
            lastClose.start();
            switch (how) {
            case 0:
            case 4: QTest::keyClick(top, Qt::Key_Escape); break;
            case 1: QTest::keyClick(top, Qt::Key_X, Qt::AltModifier); break;
            case 2: top->windowHandle()->close(); break;
            case 3: QTest::keyClick(top->focusWidget() ? top->focusWidget() : top, Qt::Key_Return); break;
            }
        });
        closer.start(50);
        behind.show();
        QApplication::setActiveWindow(&behind);
        QVERIFY(QTest::qWaitForWindowActive(&behind));
        for (int time = 1; time <= 3; ++time) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &behind, Qt::Key_U, Qt::ControlModifier);
            QCOMPARE(opened, time);
            QVERIFY(!QApplication::activeModalWidget());
            QTRY_COMPARE(QApplication::activeWindow(), &behind);
        }
    }

    // Alt and a letter typed in a box never types the letter: when the
    // window over the box's window has just closed, before the keys are
    // back, it acts as the mnemonic of the window behind; when the letter's
    // button is disabled, it does nothing.
    void aMnemonicNeverTypesItsLetter_data()
    {
        QTest::addColumn<bool>("overClosed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::newRow("the window over it has just closed") << true << true << 1;
        QTest::newRow("its button is disabled") << false << false << 0;
        QTest::newRow("its button is disabled, the window over it has just closed") << true << false << 0;
    }
    void aMnemonicNeverTypesItsLetter()
    {
        QFETCH(bool, overClosed);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        QWidget behind;
        behind.setWindowTitle(QStringLiteral("Search"));
        auto* layout = new QVBoxLayout(&behind);
        auto* search = new QLineEdit(QStringLiteral("ANGELES"), &behind);
        layout->addWidget(search);
        auto* edit = new QPushButton(QStringLiteral("&Edit"), &behind);
        edit->setEnabled(enabled);
        layout->addWidget(edit);
        int clicked = 0;
        connect(edit, &QPushButton::clicked, &behind, [&] { ++clicked; });
        behind.show();
        QApplication::setActiveWindow(&behind);
        QVERIFY(QTest::qWaitForWindowActive(&behind));
        search->setFocus();
        search->selectAll();
        QWidget elsewhere;
        if (overClosed) {
            QDialog over(&behind);
            over.setWindowTitle(QStringLiteral("Result Entry"));
            (new QVBoxLayout(&over))->addWidget(new QLineEdit(&over));
            over.show();
            QApplication::setActiveWindow(&over);
            QVERIFY(QTest::qWaitForWindowActive(&over));
            over.hide();
            // The keys not back yet: a window of no concern has them when
            // the key reaches the box (a key held during a wait, given to
            // the window it was typed in).
            elsewhere.show();
            QApplication::setActiveWindow(&elsewhere);
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
            QCOMPARE(behind.focusWidget(), search);
        }
        QTest::keyClick(search, Qt::Key_E, Qt::AltModifier);
        QTest::qWait(300);  // a mnemonic clicks its button after a moment
        QCOMPARE(search->text(), QStringLiteral("ANGELES"));
        QCOMPARE(clicked, clicks);
    }

    void commandReadsTheTextBeingTyped_data() { triggers(true); }
    void commandReadsTheTextBeingTyped()
    {
        QFETCH(int, trigger);
        Window w;
        activate(w);
        const bool inEntryGrid = trigger == EntryGridKey;
        QWidget* editor = inEntryGrid ? typeInto(w.entry, 0, 0, QStringLiteral("CBC")) : typeInto(w.grid, 0, 0, QStringLiteral("RED CLOUDY"));
        QVERIFY(editor);
        give(w, Trigger(trigger), editor);
        QTRY_COMPARE(w.ran.size(), 1);
        QCOMPARE(w.ran.first(), inEntryGrid ? QStringLiteral("old|50|CBC") : QStringLiteral("RED CLOUDY|50|"));
    }

    // Enter in an entry grid's cell that opens a window (the ward window's
    // Code cell opens the exam search): the typed code is committed once,
    // and no view is later offered the closed editor to commit or close.
    void enterThatOpensAWindowCommitsTheCellOnce()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("editor that does not belong to this view")));
        QDialog w;
        auto* layout = new QVBoxLayout(&w);
        auto* entry = new EntryGrid(&w);
        entry->setColumnCount(1);
        entry->SetHeadings({QStringLiteral("Code")});
        layout->addWidget(entry);
        QStringList searched;
        connect(entry, &EntryGrid::KeyPressed, &w, [&](int& key) {
            if (key != 13)
                return;
            searched << entry->Get_CellText(1, 0);
            QDialog search(&w);
            QTimer::singleShot(200, &search, &QDialog::reject);
            lab::ui::runModal(&search);
        });
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* editor = typeInto(entry, 0, 0, QStringLiteral("22"));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(300);
        QCOMPARE(searched, QStringList{QStringLiteral("22")});
        QCOMPARE(entry->Get_CellText(1, 0), QStringLiteral("22"));
    }

    void refusedTextStopsTheCommand_data() { triggers(false); }  // entry grid cells take any text
    void refusedTextStopsTheCommand()
    {
        QFETCH(int, trigger);
        Window w;
        activate(w);
        QWidget* editor = typeInto(w.grid, 0, 1, QStringLiteral("7"));  // incomplete: 10 to 99
        QVERIFY(editor);
        give(w, Trigger(trigger), editor);
        QTest::qWait(200);  // a mnemonic clicks its button after a moment
        QCOMPARE(w.ran, QStringList());
        QCOMPARE(w.grid->item(0, 1)->text(), QStringLiteral("50"));
        if (trigger == MenuMouse)
            w.menu->close();
        // Completed, the same command runs with it.
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClicks(editor, QStringLiteral("5"));
        give(w, Trigger(trigger), editor);
        QTRY_COMPARE(w.ran, QStringList{QStringLiteral("old|75|")});
    }

    // Every way of giving a command, and Enter (the default button): a date
    // the calendar does not hold is refused in words, stays as typed with
    // the focus in its box, and nothing runs; mended, the command runs.
    void refusedDateStopsTheCommand_data()
    {
        triggers(false);
        QTest::newRow("Enter") << -1;
    }
    void refusedDateStopsTheCommand()
    {
        QFETCH(int, trigger);
        Window w;
        auto* ok = new QPushButton(QStringLiteral("OK"), &w);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, &w, [&w] { w.note(); });
        activate(w);
        lab::ui::ScopedScriptedPrompts prompts;
        const auto command = [&] {
            if (trigger < 0)
                QTest::keyClick(w.date, Qt::Key_Return);
            else
                give(w, Trigger(trigger), w.date);
        };
        w.date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.date, QStringLiteral("02/30/2026"));
        command();
        QTest::qWait(200);  // a mnemonic clicks its button after a moment
        QCOMPARE(w.ran, QStringList());
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("The Due Date \"02/30/2026\" is not a day of the calendar.")});
        if (trigger == MenuMouse)
            w.menu->close();
        QTRY_COMPARE(QApplication::focusWidget(), w.date);
        QCOMPARE(w.date->text(), QStringLiteral("02/30/2026"));
        QCOMPARE(w.date->date(), QDate(2026, 3, 2));
        w.date->selectAll();
        QTest::keyClicks(w.date, QStringLiteral("3/1/2026"));
        command();
        QTRY_COMPARE(w.dates, QStringList{QStringLiteral("03/01/2026")});
        QCOMPARE(prompts->texts().size(), 1);
    }
};

LAB_TEST_MAIN(TestCommandGuard)
#include "tst_commandguard.moc"
