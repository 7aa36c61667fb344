// Type-ahead through the X server acts as the same keys and clicks given
// live when their turn comes: a key pressed on a button or in a read-only
// box acts there, during a command's wait and a poll's; a click goes to the
// widget it was given on, or is said not to have been carried out; the
// main window's poll gives its wait box's Esc to Cancel; a message a key
// brings up takes the keys typed after that key, however late it shows; a
// drag over a grid, a list or a scroll bar acts after the command as live.
#include "lookup/frmchangespecimen.h"
#include "session/modmain.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "app/windowtable.h"
#include "platform/db/procedures.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/blockedkeys.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/xfocus.h"
#include "xkeys/xkeys.h"

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/xcb.h>

using namespace lab;
using namespace lab::test::xkeys;

namespace {

// A small form: a name, a read-only code, Save (the default) and Cancel,
// Keep and Delete side by side; F5 reads the database (what it does after
// the read is the test's).
class Form : public QDialog {
public:
    QLineEdit* name = new QLineEdit(this);
    QLineEdit* code = new QLineEdit(QStringLiteral("C-100"), this);
    QPushButton* save = new QPushButton(QStringLiteral("&Save"), this);
    QPushButton* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    QPushButton* keep = new QPushButton(QStringLiteral("&Keep"), this);
    QPushButton* remove = new QPushButton(QStringLiteral("&Delete"), this);
    QStringList done;
    std::function<void()> afterRead;

    Form()
    {
        setWindowTitle(QStringLiteral("Form"));
        name->setObjectName(QStringLiteral("name"));
        code->setObjectName(QStringLiteral("code"));
        code->setReadOnly(true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(name);
        layout->addWidget(code);
        auto* row = new QHBoxLayout;
        for (QPushButton* b : {save, cancel, keep, remove})
            row->addWidget(b);
        layout->addLayout(row);
        save->setDefault(true);
        connect(save, &QPushButton::clicked, this, [this] { done << QStringLiteral("saved"); });
        connect(cancel, &QPushButton::clicked, this, [this] { done << QStringLiteral("cancelled"); });
        connect(keep, &QPushButton::clicked, this, [this] { done << QStringLiteral("kept"); });
        connect(remove, &QPushButton::clicked, this, [this] { done << QStringLiteral("deleted"); });
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
        connect(f5, &QShortcut::activated, this, [this] {
            try {
                modMain().Connection->scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment"));
            } catch (const db::DbError&) {
                done << QStringLiteral("read given up");
                return;
            }
            if (afterRead)
                afterRead();
        });
        resize(420, 160);
        move(200, 200);
    }
};

QPoint centreOf(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

// A window with one widget to drag over at its left, clear of the wait box
// (shown in the middle): a grid, the entry grid, a list, a long grid's
// scroll bar, or a button (the drag slides off it). F5 reads the database.
// Its state in words: the rows selected and the current one, where the
// scroll bar stands, or the button's clicks.
class DragForm : public QDialog {
public:
    QAbstractItemView* view = nullptr;
    QScrollBar* bar = nullptr;  // the scroll bar dragged, if that is the case
    QPushButton* button = nullptr;
    int clicks = 0;
    QWidget* dragged = nullptr; // what the drag is given on
    int released = 0;           // releases that reached it
    int letGo = 0;              // the user's releases the window was given

    explicit DragForm(const QString& kind)
    {
        setWindowTitle(QStringLiteral("Drag"));
        auto* layout = new QHBoxLayout(this);
        if (kind == QLatin1String("button")) {
            button = new QPushButton(QStringLiteral("&Keep"), this);
            connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
            layout->addWidget(button, 0, Qt::AlignTop);
        } else if (kind == QLatin1String("list")) {
            auto* list = new QListWidget(this);
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            for (int i = 0; i < 12; ++i)
                list->addItem(QStringLiteral("Item %1").arg(i));
            view = list;
        } else {
            QTableWidget* grid = kind == QLatin1String("entry grid") ? new ui::EntryGrid(this) : new QTableWidget(this);
            grid->setColumnCount(1);
            grid->setRowCount(kind == QLatin1String("scroll bar") ? 300 : 12);
            if (kind == QLatin1String("grid"))
                grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            for (int r = 0; r < grid->rowCount(); ++r)
                grid->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Row %1").arg(r)));
            grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            view = grid;
        }
        if (view) {
            view->setFixedWidth(160);
            layout->addWidget(view);
        }
        layout->addStretch(1);
        if (kind == QLatin1String("scroll bar"))
            bar = view->verticalScrollBar();
        dragged = button ? static_cast<QWidget*>(button) : bar ? static_cast<QWidget*>(bar) : view->viewport();
        dragged->installEventFilter(this);
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
        connect(f5, &QShortcut::activated, this, [] {
            try {
                modMain().Connection->scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment"));
            } catch (const db::DbError&) {
            }
        });
        resize(760, 520);
        move(120, 120);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            ++(o == dragged ? released : letGo);
        return false;
    }
    void reset()
    {
        // The window hears of the user's release before the queue does.
        windowHandle()->installEventFilter(this);
        letGo = 0;
        released = 0;
        clicks = 0;
        if (!view)
            return;
        view->clearSelection();
        view->selectionModel()->clearCurrentIndex();
        view->verticalScrollBar()->setValue(0);
    }
    // The drag's places on the screen: from row 5 to row 8, or from the
    // middle of the scroll bar's thumb or the button 120 pixels down.
    QPoint from() const
    {
        if (button)
            return centreOf(button);
        if (!bar)
            return rowCentre(5);
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        return bar->mapToGlobal(thumb.center());
    }
    QPoint to() const { return view && !bar ? rowCentre(8) : from() + QPoint(0, 120); }
    QString state() const
    {
        if (button)
            return QStringLiteral("clicked %1 times").arg(clicks);
        if (bar)
            return QStringLiteral("scrolled to %1").arg(bar->value());
        QStringList rows;
        for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
            rows << QString::number(i.row());
        rows.sort();
        return QStringLiteral("rows %1 selected, row %2 current").arg(rows.join(u','), QString::number(view->currentIndex().row()));
    }

private:
    QPoint rowCentre(int row) const
    {
        return view->viewport()->mapToGlobal(view->visualRect(view->model()->index(row, 0)).center());
    }
};

// Reads the database as a poll does (background work, which the user's
// input ends).
void poll()
{
    db::Connection& c = *modMain().Connection;
    const db::Connection::Background background(c);
    try {
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment"));
    } catch (const db::DbError&) {
    }
}

// The windows' thread at work for a while, reading no input meanwhile.
void keepBusy(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
    }
}

// For the typist: the windows' thread busy 0.6 s from its next turn, so that
// what is typed meanwhile is read together afterwards.
std::function<void()> busyFromItsNextTurn(QWidget* context)
{
    return [context] { QTimer::singleShot(0, context, [] { keepBusy(600); }); };
}

QWidget* waitBoxShown()
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("WaitBox") && w->isVisible())
            return w;
    return nullptr;
}

// The presses of one key a widget gets, each marked as the key's repeat or
// not; and the key's strokes as the X server stamped them.
struct PressesSeen : QObject, QAbstractNativeEventFilter {
    int key;
    QList<bool> reached;                      // whether each press that reached it was a repeat
    QList<std::pair<bool, quint32>> strokes;  // press or release, the X server's time
    PressesSeen(QWidget* w, int k) : key(k)
    {
        w->installEventFilter(this);
        qApp->installNativeEventFilter(this);
    }
    ~PressesSeen() override { qApp->removeNativeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key)
            reached << static_cast<QKeyEvent*>(e)->isAutoRepeat();
        return false;
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<xcb_generic_event_t*>(message);
        const int kind = e->response_type & ~0x80;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE)
            strokes.append({kind == XCB_KEY_PRESS, static_cast<xcb_key_press_event_t*>(message)->time});
        return false;
    }
    // Whether a release and the press after it came with one time (what
    // the toolkit takes for a key repeating).
    bool strokesStampedAlike() const
    {
        for (qsizetype i = 1; i < strokes.size(); ++i)
            if (strokes.at(i).first && !strokes.at(i - 1).first && strokes.at(i).second == strokes.at(i - 1).second)
                return true;
        return false;
    }
};

// The windows and messages that showed over the main window, as they
// showed (one that a later key closed at once included).
struct ShownWindows : QObject {
    QStringList titles;
    QStringList texts;
    bool refuseToEnd = false;  // answers "Are you sure you want to exit?" No at once
    ShownWindows() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<QDialog*>(o); w && w->isWindow()) {
                titles << w->windowTitle();
                if (auto* box = qobject_cast<QMessageBox*>(w))
                    texts << box->text();
                if (refuseToEnd && texts.contains(QStringLiteral("Are you sure you want to exit?")))
                    QTimer::singleShot(0, w, &QDialog::reject);
            }
        return false;
    }
    void closeAll(const QWidget* main)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible() && (qobject_cast<QDialog*>(w) || w->isModal()))
                w->hide();
    }
};

} // namespace

class tst_XKeysTypeAhead : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

    std::unique_ptr<test::HeldDatabase> hold(int ms)
    {
        return std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, ms, "BILLING.db", QStringLiteral("BILLING..tbCashAssessment"));
    }

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void init() { test::signIn(*m_db); }
    void cleanup() { test::signOut(); }
    void cleanupTestCase() { m_db.reset(); }

    // A key typed during a wait acts on the widget that has the keys, as
    // it would live: Space on a focused Save saves, Enter on a focused
    // Cancel cancels (not the default Save), Tab and a letter in the
    // read-only box move on from it and type nothing in the name.
    void aKeyActsWhereTheKeysAre_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("duringPoll");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("focusAfter");
        const struct {
            const char* name;
            const char* on;
            const char* keys;
            const char* done;
            const char* focusAfter;
        } cases[] = {
            {"Space on Save", "save", "space", "saved", "save"},
            {"Enter on Cancel", "cancel", "Return", "cancelled", "cancel"},
            {"Tab in the read-only box", "code", "Tab", "", "save"},
        };
        for (const auto& c : cases)
            for (bool duringPoll : {false, true})
                for (int round = 1; round <= kRounds; ++round)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, round %3").arg(QLatin1String(c.name), duringPoll ? QStringLiteral("a poll's wait") : QStringLiteral("a command's wait")).arg(round)))
                        << QString::fromLatin1(c.on) << QString::fromLatin1(c.keys) << duringPoll << QString::fromLatin1(c.done)
                        << QString::fromLatin1(c.focusAfter);
    }
    void aKeyActsWhereTheKeysAre()
    {
        QFETCH(QString, on);
        QFETCH(QString, keys);
        QFETCH(bool, duringPoll);
        QFETCH(QString, done);
        QFETCH(QString, focusAfter);
        ui::ScopedWaitBox waitBox;
        Form form;
        QVERIFY(showActive(&form));
        form.name->setText(QStringLiteral("CRUZ"));
        if (on == QLatin1String("save"))
            form.save->setFocus();
        else if (on == QLatin1String("cancel"))
            form.cancel->setFocus();
        else
            form.code->setFocus();
        std::unique_ptr<test::HeldDatabase> other;
        QTimer poller;
        poller.setSingleShot(true);
        connect(&poller, &QTimer::timeout, &poll);
        QString focused;
        Typist typist;
        typist.then([&] { other = hold(1200); });
        if (duringPoll)
            typist.then([&] { poller.start(0); }).until([] { return ui::waitingForStatement(); }, QStringLiteral("the poll's wait"));
        else
            typist.key(QStringLiteral("F5"));
        typist.key(keys);
        if (on == QLatin1String("code"))
            typist.text(QStringLiteral("X"));
        typist.until([&] { return settled() && (done.isEmpty() || !form.done.isEmpty()); }, QStringLiteral("the key acted"))
            .pause(150)
            .then([&] {
                const QWidget* f = QApplication::focusWidget();
                focused = f == form.save ? QStringLiteral("save") : f == form.cancel ? QStringLiteral("cancel") : f ? f->objectName() : QString();
            });
        typist.run();
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(form.done.join(u','), done);
        QCOMPARE(form.name->text(), QStringLiteral("CRUZ"));
        QCOMPARE(form.code->text(), QStringLiteral("C-100"));
        QCOMPARE(focused, focusAfter);
    }

    // A message that a key brings up takes the keys typed after that key,
    // however late it shows: F7 (the program busy 0.6 s without a wait,
    // nothing reads the keys meanwhile) and at once Enter: that Enter
    // answers "Done." and nothing reaches the form beneath. Enter typed once
    // the message has closed saves the form.
    void aMessageTakesTheKeysTypedAfterTheKeyThatBroughtItUp_data() { addRounds(); }
    void aMessageTakesTheKeysTypedAfterTheKeyThatBroughtItUp()
    {
        ui::ScopedWaitBox waitBox;
        ui::queueUserInput();
        Form form;
        QVERIFY(showActive(&form));
        form.name->setFocus();
        QStringList shown;
        QStringList doneWhenAnswered{QStringLiteral("(not answered)")};
        QShortcut busy(QKeySequence(Qt::Key_F7), &form);
        connect(&busy, &QShortcut::activated, &form, [&] {
            keepBusy(600);
            ui::message(QStringLiteral("Done."), QStringLiteral("Form"), ui::Icon::Information, &form);
            shown << QStringLiteral("answered");
            doneWhenAnswered = form.done;
        });
        Typist typist;
        typist.key(QStringLiteral("F7"))
            .key(QStringLiteral("Return"))
            .until([&] { return !shown.isEmpty() && !openMessage() && settled(); }, QStringLiteral("the message answered by the early Enter"))
            .pause(200)
            .key(QStringLiteral("Return"))
            .until([&] { return settled() && !form.done.isEmpty(); }, QStringLiteral("the form saved"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(shown, QStringList{QStringLiteral("answered")});
        QCOMPARE(doneWhenAnswered, QStringList());
        QCOMPARE(form.done, QStringList{QStringLiteral("saved")});
    }

    // Keys read together with a command's key (typed while the windows'
    // thread was busy 0.6 s with other work) go to the window the command
    // opens, however long it works before the window shows: F7 works 0.3 s
    // or 1.5 s without a wait, then opens a picker; "ABC" typed at once
    // after F7 is whole in its box.
    void keysReadWithACommandsKeyReachItsWindowHoweverLongItWorks_data()
    {
        QTest::addColumn<int>("workMs");
        for (int ms : {300, 1500})
            for (int round = 1; round <= 3; ++round)
                QTest::newRow(qPrintable(QStringLiteral("working %1 ms, round %2").arg(ms).arg(round))) << ms;
    }
    void keysReadWithACommandsKeyReachItsWindowHoweverLongItWorks()
    {
        QFETCH(int, workMs);
        ui::ScopedWaitBox waitBox;
        ui::queueUserInput();
        Form form;
        QVERIFY(showActive(&form));
        form.name->setFocus();
        QString picked = QStringLiteral("(not opened)");
        QShortcut busy(QKeySequence(Qt::Key_F7), &form);
        connect(&busy, &QShortcut::activated, &form, [&] {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < workMs) {
            }
            QDialog picker(&form);
            picker.setWindowTitle(QStringLiteral("Pick"));
            auto* box = new QLineEdit(&picker);
            (new QVBoxLayout(&picker))->addWidget(box);
            QTimer closer;
            connect(&closer, &QTimer::timeout, &picker, [&] {
                if (box->text().size() >= 3 && settled())
                    picker.accept();
            });
            closer.start(50);
            QTimer::singleShot(5000, &picker, &QDialog::reject);
            ui::runModal(&picker);
            picked = box->text();
        });
        Typist typist;
        typist.then(busyFromItsNextTurn(&form))
            .pause(50)
            .key(QStringLiteral("F7"))
            .text(QStringLiteral("ABC"))
            .until([&] { return picked != QLatin1String("(not opened)") && settled(); }, QStringLiteral("the picker closed"), 10000);
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(picked, QStringLiteral("ABC"));
        QCOMPARE(form.name->text(), QString());
    }

    // A click given while a command runs goes to the button it was given
    // on when its turn comes: after the window moved, still that button;
    // after the button was hidden (the row closing up under the mouse),
    // nothing is clicked and the words say so.
    void aClickGoesToWhatItWasGivenOn_data()
    {
        QTest::addColumn<bool>("hides");
        for (bool hides : {false, true})
            for (int round = 1; round <= kRounds; ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1, round %2").arg(hides ? QStringLiteral("the button hidden") : QStringLiteral("the window moved")).arg(round)))
                    << hides;
    }
    void aClickGoesToWhatItWasGivenOn()
    {
        QFETCH(bool, hides);
        ui::ScopedWaitBox waitBox;
        Form form;
        QVERIFY(showActive(&form));
        form.name->setFocus();
        form.afterRead = [&] {
            if (hides)
                form.keep->hide();
            else
                form.move(form.pos() + QPoint(150, 120));
        };
        std::unique_ptr<test::HeldDatabase> other;
        QString said;
        Typist typist;
        typist.then([&] { other = hold(900); })
            .key(QStringLiteral("F5"))
            .click([&] { return centreOf(form.keep); })
            .until([&] { return settled() && (!form.done.isEmpty() || openMessage()); }, QStringLiteral("the click's turn"))
            .pause(200)
            .then([&] {
                said = openMessageText();
                if (QMessageBox* m = openMessage())
                    m->accept();
            })
            .until([] { return !openMessage() && settled(); }, QStringLiteral("the message answered"));
        typist.run();
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(form.done.join(u','), hides ? QString() : QStringLiteral("kept"));
        QCOMPARE(said, hides ? QStringLiteral("The click on \"Keep\" was not carried out: it is no longer shown.") : QString());
    }

    // A drag given while a command waits for the database (pressed on row
    // 5, moved to row 8, let go; a scroll bar's thumb pulled down) does
    // nothing meanwhile and acts after the command as the same drag given
    // live: rows 5 to 8 selected (the entry grid, which selects one cell,
    // on row 8), the grid scrolled as far, a button the drag slid off
    // unclicked. The same when the command ends halfway, the mouse button
    // still held: the rest of the drag follows.
    void aDragGivenDuringACommandActsAfterItAsLive_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("heldPastTheCommand");
        for (const char* kind : {"grid", "entry grid", "list", "scroll bar", "button"})
            for (bool held : {false, true})
                for (int round = 1; round <= 2; ++round)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, round %3")
                                                 .arg(QLatin1String(kind), held ? QStringLiteral("held past the command") : QStringLiteral("whole"))
                                                 .arg(round)))
                        << QString::fromLatin1(kind) << held;
    }
    void aDragGivenDuringACommandActsAfterItAsLive()
    {
        QFETCH(QString, kind);
        QFETCH(bool, heldPastTheCommand);
        ui::ScopedWaitBox waitBox;
        DragForm form(kind);
        QVERIFY(showActive(&form));
        form.reset();
        const QString before = form.state();
        Typist live;
        live.drag([&] { return form.from(); }, [&] { return form.to(); })
            .until([&] { return form.released > 0 && settled(); }, QStringLiteral("the live drag's release"));
        live.run();
        QVERIFY2(live.failures().isEmpty(), qPrintable(live.failures().join(u'\n')));
        const QString asLive = form.state();
        if (!form.button)  // slid off, a button is let up unclicked
            QVERIFY2(asLive != before, qPrintable(asLive));

        form.reset();
        std::unique_ptr<test::HeldDatabase> other;
        QString during;
        Typist typist;
        // A pause, so that the press is never taken for a double click.
        typist.pause(500)
            .then([&] { other = hold(20000); })
            .key(QStringLiteral("F5"))
            .until([] { return ui::waitingForStatement(); }, QStringLiteral("the read waiting"))
            .drag([&] { return form.from(); }, [&] { return form.to(); },
                  heldPastTheCommand ? std::function<bool()>([&] {
                      // Halfway, the command lets go: what was dragged so far is given.
                      if (during.isNull()) {
                          during = form.state();
                          other->releaseAfter(0);
                      }
                      return settled();
                  })
                                     : std::function<bool()>())
            .until([&] { return form.letGo > 0; }, QStringLiteral("the drag's release read"))
            .then([&] {
                if (during.isNull())
                    during = form.state();
                other->releaseAfter(0);
            })
            .until([&] { return form.released > 0 && settled(); }, QStringLiteral("the drag's turn"));
        typist.run();
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(during, before);
        QCOMPARE(form.state(), asLive);
        QVERIFY2(ui::typeAheadState().sound(), qPrintable(ui::typeAheadState().describe()));
    }

    // Esc while the main window's poll waits for the database (its wait
    // box shown) is the box's Cancel: the poll gives up, nothing asks to
    // end the program. Ctrl+U then Esc: Ctrl+U gives the poll up, and the
    // Esc behind it is the windows' key: the pending requests open, the Esc
    // closes them in its turn, and nothing asks to end the program.
    void escInAPollsWaitBoxIsCancel_data()
    {
        QTest::addColumn<bool>("ctrlUFirst");
        for (bool first : {false, true})
            for (int round = 1; round <= kRounds; ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1, round %2").arg(first ? QStringLiteral("Ctrl+U then Esc") : QStringLiteral("Esc")).arg(round)))
                    << first;
    }
    void escInAPollsWaitBoxIsCancel()
    {
        QFETCH(bool, ctrlUFirst);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        ShownWindows shown;
        shown.refuseToEnd = true;
        std::unique_ptr<test::HeldDatabase> other;
        QTimer poller;
        poller.setSingleShot(true);
        connect(&poller, &QTimer::timeout, &poll);
        QStringList leftOpen;
        Typist typist;
        typist.then([&] {
                  other = hold(2500);
                  poller.start(0);
              })
            .until([] { return waitBoxShown() != nullptr; }, QStringLiteral("the poll's wait box"));
        if (ctrlUFirst)
            typist.key(QStringLiteral("Ctrl+U"));
        typist.key(QStringLiteral("Escape"))
            .until([&] { return settled() && !waitBoxShown() && (!ctrlUFirst || !shown.titles.isEmpty()); }, QStringLiteral("the wait given up"))
            .pause(400)
            .then([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != &main.w && w->isVisible() && qobject_cast<QDialog*>(w))
                        leftOpen << w->windowTitle();
                shown.closeAll(&main.w);
            })
            .until([] { return settled(); }, QStringLiteral("the main window again"));
        typist.run();
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QVERIFY2(!shown.texts.contains(QStringLiteral("Are you sure you want to exit?")), "Esc asked to end the program");
        QVERIFY(main.w.isVisible());
        // The Esc typed behind Ctrl+U is the windows' key in its turn: it
        // closes what Ctrl+U opened, as typed live once the poll was over.
        QCOMPARE(leftOpen, QStringList());
        if (ctrlUFirst)
            QVERIFY2(!shown.titles.isEmpty(), "Ctrl+U opened nothing");
        else
            QCOMPARE(shown.titles, QStringList());
    }

    // Esc cancels a command's wait only when typed with its box on the
    // screen by a user who stopped to read it. One typed before the box
    // showed but read after it (the windows' thread busy, the machine
    // loaded), or typed over the box behind a key typed before it, was
    // typed ahead for the window: the read goes on, the key before it
    // reaches the name and the Esc closes the form once F5 has answered,
    // as they would typed when the answer had come at once. The keys are
    // given with the X server's time they were typed at.
    void escCancelsAWaitOnlyWhenTypedOverItsBox_data()
    {
        QTest::addColumn<bool>("overTheBox");
        QTest::addColumn<bool>("behindAKeyTypedBefore");
        QTest::newRow("typed before the box showed") << false << false;
        QTest::newRow("typed over the box behind a key typed before it") << true << true;
        QTest::newRow("typed over the box") << true << false;
    }
    void escCancelsAWaitOnlyWhenTypedOverItsBox()
    {
        QFETCH(bool, overTheBox);
        QFETCH(bool, behindAKeyTypedBefore);
        const bool cancels = overTheBox && !behindAKeyTypedBefore;
        ui::ScopedWaitBox waitBox;
        ui::queueUserInput();
        Form form;
        QVERIFY(showActive(&form));
        form.name->setFocus();
        form.afterRead = [&form] { form.done << QStringLiteral("read"); };
        std::unique_ptr<test::HeldDatabase> other;
        quint32 beforeTheBox = 0;
        const auto typeKey = [&](Qt::Key k, const QString& text, quint32 time) {
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, k, Qt::NoModifier, text);
                key.setTimestamp(time);
                QCoreApplication::sendEvent(form.name, &key);
            }
        };
        Typist typist;
        typist.then([&] {
                  other = hold(2500);
                  beforeTheBox = ui::xServerTime();
              })
            .key(QStringLiteral("F5"))
            .until([] { return waitBoxShown() != nullptr; }, QStringLiteral("the wait box"))
            .then([&] {
                if (behindAKeyTypedBefore)
                    typeKey(Qt::Key_A, QStringLiteral("a"), beforeTheBox);
                typeKey(Qt::Key_Escape, QString(), overTheBox ? ui::xServerTime() : beforeTheBox);
            })
            .until([] { return settled() && !waitBoxShown(); }, QStringLiteral("the wait over"), 8000)
            .pause(300)
            .then([] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<QMessageBox*>(w) && w->isVisible())
                        w->hide();
            });
        typist.run();
        other.reset();
        QVERIFY(beforeTheBox != 0);
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        if (cancels) {
            QCOMPARE(form.done, QStringList{QStringLiteral("read given up")});
            QVERIFY(form.isVisible());
        } else {
            QCOMPARE(form.done, QStringList{QStringLiteral("read")});
            QCOMPARE(form.name->text(), behindAKeyTypedBefore ? QStringLiteral("a") : QString());
            QVERIFY2(!form.isVisible(), "the Esc typed ahead did not reach the form");
        }
    }

    // Esc at the main window asks "Are you sure you want to exit?" while
    // the toolkit is still giving it the key; n answers No, and Ctrl+F9
    // and a slip number typed at once wait for the No's click. The Esc goes
    // on to the main window's parents only after the question has closed,
    // with keys still waiting: it is the same key, never queued again (it
    // would ask again, and the question would take the number).
    void aKeyWhoseQuestionWasAnsweredIsNotGivenAgain()
    {
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        ShownWindows shown;
        QPointer<QLineEdit> slip;
        QString typed;
        Typist typist;
        typist.key(QStringLiteral("Escape"))
            .text(QStringLiteral("n"))
            .key(QStringLiteral("Ctrl+F9"))
            .text(QStringLiteral("486"))
            .until(
                [&] {
                    auto* edit = shownWindow<frmChangeSpecimen>();
                    slip = edit ? edit->findChild<QLineEdit*>(QStringLiteral("txtCSNum")) : nullptr;
                    return settled() && slip && slip->text().size() >= 3;
                },
                QStringLiteral("the number in Edit Request Infomation"), 8000)
            .pause(300)
            .then([&] {
                typed = slip ? slip->text() : QString();
                shown.closeAll(&main.w);
            })
            .until([] { return settled(); }, QStringLiteral("the main window again"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n') + QStringLiteral("; shown: ") + shown.texts.join(QStringLiteral(" | "))));
        QCOMPARE(shown.texts.count(QStringLiteral("Are you sure you want to exit?")), 1);
        QCOMPARE(typed, QStringLiteral("486"));
    }

    // A key's release reaches the queue only when the toolkit gives it,
    // after the keys typed behind it may have been taken from the X
    // server's stream as they came (here no window of the program counts
    // as having the keys, and the windows' thread is busy as they are
    // typed). It is given in the order typed: Space on Keep, then F5, typed
    // at once, click Keep before F5 acts, as typed live.
    void aKeysReleaseKeepsItsPlaceInTheOrderTyped()
    {
        if (VirtualScreen::withWindowManager())
            QSKIP("a window manager gives the keys back to the window itself");
        ui::ScopedWaitBox waitBox;
        ui::queueUserInput();
        Form form;
        QVERIFY(showActive(&form));
        form.keep->setFocus();
        form.afterRead = [&form] { form.done << QStringLiteral("read"); };
        // Past the time a window manager's late fallback is answered in.
        QTest::qWait(3200);
        leaveKeysToThePointer(centreOf(form.code));
        QVERIFY(QTest::qWaitFor([] { return !QGuiApplication::focusWindow(); }, 3000));
        Typist typist;
        typist.then(busyFromItsNextTurn(&form))
            .pause(50)
            .key(QStringLiteral("space"))
            .key(QStringLiteral("F5"))
            .until([&] { return form.done.size() >= 2 && settled(); }, QStringLiteral("Keep clicked and F5 done"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n') + QStringLiteral("; done: ") + form.done.join(u',')));
        QCOMPARE(form.done, (QStringList{QStringLiteral("kept"), QStringLiteral("read")}));
    }

    // The X server stamps the keys with its time as it reads them: a key
    // struck twice in one of its reads (a loaded machine) comes with the
    // first release and the second press at one time, which the toolkit
    // takes for the key held down and repeating. Each stroke acts as a
    // stroke of its own, typed ahead or not (a command key ignores a
    // repeat: the second Esc of two was lost).
    void aKeyStruckTwiceInOneReadIsTwoStrokes_data()
    {
        QTest::addColumn<bool>("typedAhead");
        QTest::newRow("struck twice in one read") << false;
        QTest::newRow("struck twice in one read, typed ahead") << true;
    }
    void aKeyStruckTwiceInOneReadIsTwoStrokes()
    {
        QFETCH(bool, typedAhead);
        ui::ScopedWaitBox waitBox;
        ui::queueUserInput();
        Form form;
        QVERIFY(showActive(&form));
        form.name->setFocus();
        form.afterRead = [&form] { form.done << QStringLiteral("read"); };
        // The X server may read the two strokes across a tick of its clock:
        // tried until it stamps them alike.
        for (int attempt = 0; attempt < 10; ++attempt) {
            form.done.clear();
            form.name->clear();
            PressesSeen seen(form.name, Qt::Key_A);
            std::unique_ptr<test::HeldDatabase> other;
            Typist typist;
            if (typedAhead)
                typist.then([&] { other = hold(1500); }).key(QStringLiteral("F5"));
            typist.strokesInOneRead(QStringLiteral("a"), 2)
                .until([&] { return (!typedAhead || !form.done.isEmpty()) && settled(); }, QStringLiteral("the keys given"), 15000);
            typist.run();
            other.reset();
            QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
            if (typedAhead)
                QCOMPARE(form.done, QStringList{QStringLiteral("read")});
            if (!seen.strokesStampedAlike())
                continue;
            QCOMPARE(form.name->text(), QStringLiteral("aa"));
            QCOMPARE(seen.reached, (QList<bool>{false, false}));
            return;
        }
        QFAIL("the X server never stamped the two strokes with one time");
    }

    // The X server stamps the keys it reads in one go with one time (a
    // shifted letter and its Shift, on a loaded machine); the toolkit gives
    // them one by one. When one is given, those read after it are still on
    // their way, whatever their time: a window opened before they are given
    // takes them, in the order typed (the toolkit would drop them for the
    // window it blocks). Shift+W, 7 typed as a window opened reached it as
    // "7W".
    void keysReadAtOneTimeStayOnTheirWayUntilEachIsGiven_data()
    {
        QTest::addColumn<QList<int>>("given");
        QTest::addColumn<QString>("onTheirWay");
        QTest::newRow("none given") << QList<int>{} << QStringLiteral("W7");
        QTest::newRow("Shift given") << QList<int>{Qt::Key_Shift} << QStringLiteral("W7");
        QTest::newRow("Shift and W given") << QList<int>{Qt::Key_Shift, Qt::Key_W} << QStringLiteral("7");
        QTest::newRow("all given") << QList<int>{Qt::Key_Shift, Qt::Key_W, Qt::Key_7} << QString();
        QTest::newRow("a key named otherwise given: the first read at its time") << QList<int>{Qt::Key_Meta} << QStringLiteral("W7");
    }
    void keysReadAtOneTimeStayOnTheirWayUntilEachIsGiven()
    {
        QFETCH(QList<int>, given);
        QFETCH(QString, onTheirWay);
        ui::queueUserInput();
        Form form;
        QVERIFY(showActive(&form));
        const WId window = form.windowHandle()->winId();
        const unsigned time = ui::xServerTime();
        QVERIFY(time != 0);
        readFromTheXServer(window, "Shift_L", false, time);
        readFromTheXServer(window, "w", true, time);
        readFromTheXServer(window, "7", false, time + 40);
        const QHash<int, unsigned> times{{Qt::Key_Shift, time}, {Qt::Key_W, time}, {Qt::Key_7, time + 40}, {Qt::Key_Meta, time}};
        for (const int key : given)
            ui::keyArrived(key, times.value(key));
        QString left;
        for (const ui::TypedKey& k : ui::keysOnTheirWayTo([](const QWidget*) { return true; }))
            left += k.text;
        QCOMPARE(left, onTheirWay);
    }

    // A key the program takes from the X server's stream as it is read
    // (here one the X server gave a window that has gone: it is for the
    // window that takes the keys next) comes after the keys read before it
    // that the toolkit has not given yet, the program being busy: those are
    // taken first, in the order typed. Shift+W then 7 reached the box as
    // "7W" when the 7 was taken alone.
    void aKeyTakenAsItIsReadComesAfterTheKeysReadBeforeIt()
    {
        ui::ScopedWaitBox waitBox;
        ui::queueUserInput();
        Form form;
        QVERIFY(showActive(&form));
        form.name->setFocus();
        WId gone = 0;
        {
            QWidget closed;
            closed.show();
            QVERIFY(QTest::qWaitForWindowExposed(&closed));
            gone = closed.windowHandle()->winId();
        }
        QVERIFY(showActive(&form));
        const WId window = form.windowHandle()->winId();
        const unsigned time = ui::xServerTime();
        QVERIFY(time != 0);
        readFromTheXServer(window, "Shift_L", false, time);
        readFromTheXServer(window, "w", true, time);
        readFromTheXServer(gone, "7", false, time + 40);
        QTRY_COMPARE_WITH_TIMEOUT(form.name->text(), QStringLiteral("W7"), 3000);
        QVERIFY(ui::typeAheadState().queued.isEmpty());
    }

    // The toolkit left counting no window active while the X server gives
    // the keys to one of the program's (it heard them leave and not come
    // back): that window is made the active one again, for the widgets and
    // for the platform alike, so that its mnemonics and shortcuts act, and
    // a key typed now does.
    void theWindowTheXServerGivesTheKeysIsTheActiveOne()
    {
        ui::ScopedWaitBox waitBox;
        ui::queueUserInput();
        Form form;
        QVERIFY(showActive(&form));
        form.name->setFocus();
        bool keysLeft = false;
        const QMetaObject::Connection seen = connect(qApp, &QGuiApplication::focusWindowChanged, &form, [&keysLeft](QWindow* now) {
            if (!now)
                keysLeft = true;
        });
        sayTheKeysLeft(form.windowHandle()->winId());
        QVERIFY(QTest::qWaitFor([&keysLeft] { return keysLeft; }, 3000));
        disconnect(seen);
        QVERIFY(ui::hasXFocus(&form));
        QVERIFY(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 3000));
        QCOMPARE(QGuiApplication::focusWindow(), form.windowHandle());
        Typist typist;
        typist.key(QStringLiteral("Alt+K")).until([&] { return !form.done.isEmpty() && settled(); }, QStringLiteral("Keep clicked by its letter"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(form.done, QStringList{QStringLiteral("kept")});
    }

    // A window that has the keys hands the X focus to the window behind it
    // as it starts to go, before the X server takes it from the screen:
    // hidden (a dialog's Yes) as well as closed, and along a chain (a
    // question and the window it asked for, gone one after the other). A
    // window the X server took away with the keys would leave them to no
    // window of the program, and a key typed in that moment would be lost
    // unread. Checked as each window starts to go, and once all are gone.
    void aWindowThatGoesHandsTheXFocusOnFirst_data()
    {
        QTest::addColumn<bool>("withQuestion");
        QTest::addColumn<bool>("byClose");
        QTest::addColumn<bool>("modal");
        QTest::newRow("a window hidden") << false << false << true;
        QTest::newRow("a window closed") << false << true << true;
        QTest::newRow("a question and its window hidden") << true << false << true;
        QTest::newRow("a window that is not modal, closed") << false << true << false;
    }
    void aWindowThatGoesHandsTheXFocusOnFirst()
    {
        QFETCH(bool, withQuestion);
        QFETCH(bool, byClose);
        QFETCH(bool, modal);
        QWidget main;
        (new QVBoxLayout(&main))->addWidget(new QLineEdit(&main));
        main.resize(500, 300);
        QVERIFY(showActive(&main));
        QDialog window(&main);
        window.setModal(modal);
        (new QVBoxLayout(&window))->addWidget(new QLineEdit(&window));
        QVERIFY(showActive(&window));
        QDialog question(&window);
        QStringList wrong;
        // As the window starts to go (the X server has not yet been asked
        // to take it away), the window behind has the X focus.
        const auto watch = [&wrong](QWidget* going, QWidget* behind) {
            connect(going->windowHandle(), &QWindow::visibleChanged, going, [&wrong, going, behind](bool visible) {
                if (!visible && !ui::hasXFocus(behind))
                    wrong << going->objectName();
            });
        };
        window.setObjectName(QStringLiteral("window"));
        question.setObjectName(QStringLiteral("question"));
        watch(&window, &main);
        if (withQuestion) {
            question.setModal(true);
            (new QVBoxLayout(&question))->addWidget(new QPushButton(QStringLiteral("Yes"), &question));
            QVERIFY(showActive(&question));
            QTRY_VERIFY(ui::hasXFocus(&question));
            watch(&question, &window);
            question.hide();
        } else {
            QTRY_VERIFY(ui::hasXFocus(&window));
        }
        // No event read in between.
        if (byClose)
            window.close();
        else
            window.hide();
        QCOMPARE(wrong, QStringList{});
        QVERIFY(ui::hasXFocus(&main));
    }
};

LAB_TEST_MAIN(tst_XKeysTypeAhead)
#include "tst_xkeys_typeahead.moc"
