/*
 * Runs a key script from a fixed start, takes a snapshot of what is on the screen and in the
 * database, and sets the snapshots of a live and a slowed run against each other. compare picks
 * the slowdown for a round and hands over to differences, which calls run twice; run queues steps
 * on a Typist, look reads the windows into an Outcome, and rows read before and after give what
 * was stored. t_other is shared: run sets it while a script has another program on the screen, and
 * idle and the type-ahead check read it to accept keys that are rightly elsewhere.
 */
#include "xkeys/speedharness.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace lab::test::xkeys {

namespace {

// The other program of the script being typed.
OtherProgram* t_other = nullptr;

// The user has turned to another program: it has the keys and none of the
// program's windows does.
bool keysElsewhere() { return t_other && !QGuiApplication::focusWindow() && t_other->hasKeys(); }

// The type-ahead at rest: as the program sees it, save that no window of
// its own has the keys where the user has turned to another program.
QStringList restFaults()
{
    const ui::TypeAheadState state = ui::typeAheadState();
    // A type-ahead still at work is reported whole. Its queued keys and faults are weighed one by
    // one only when it calls itself idle.
    if (!state.idle())
        return {state.describe()};
    QStringList faults = state.queued + state.faults;
    if (keysElsewhere())
        faults.removeIf([](const QString& f) { return f.startsWith(QLatin1String("no window has the keys")); });
    // The filtered list decides whether there is a fault at all; the words returned are the full
    // state, so a failure shows everything around it.
    return faults.isEmpty() ? QStringList() : QStringList{state.describe()};
}

// How long the other workstation holds the database in each round.
constexpr int kHoldMs[] = {1500, 400, 2000, 900, 300, 1200, 1700, 600, 1000, 2000};

// Decides which top-level windows belong in an Outcome. The wait box is left out by its object
// name, as it comes and goes with the program's speed, the very thing that differs between the two
// runs.
bool counted(const QWidget* w)
{
    if (!w->isVisible() || w->objectName() == QLatin1String("WaitBox"))
        return false;
    // The type is compared whole, not bit by bit: Qt's window types share bits (ToolTip contains
    // Popup, and both contain Window), so a mask test could match ordinary windows.
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip;
}

// Gives for example: QMessageBox "Entry": Saved. The class comes first because Script::top is
// matched against the start of this string.
QString titleOf(const QWidget* w)
{
    QString t = QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->windowTitle() + QLatin1Char('"');
    if (auto* box = qobject_cast<const QMessageBox*>(w))
        t += QStringLiteral(": ") + box->text();
    return t;
}

// A widget's name for the comparison: its window's class, then its object
// name (else its class) and, where that repeats in the window, its place.
class Names {
public:
    explicit Names(const QWidget* window) : m_window(QString::fromLatin1(window->metaObject()->className())) {}
    QString of(const QWidget* w)
    {
        const QString base = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        // The count before this widget is its place, so the first carries no suffix: two unnamed
        // line edits in window W become W/QLineEdit and W/QLineEdit#1. Each widget must be named
        // once per look, since asking again would advance the count.
        const int n = m_seen[base]++;
        return m_window + QLatin1Char('/') + base + (n ? QStringLiteral("#%1").arg(n) : QString());
    }

private:
    QString m_window;
    QHash<QString, int> m_seen;
};

// The texts of one window's boxes, cells and ticks, in the window's order.
void textsOf(const QWidget* window, QStringList& texts, QHash<const QWidget*, QString>& named)
{
    Names names(window);
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->window() != window)
            continue;  // a window of its own (a message over it): counted as such
        // Named before the visibility test, so a hidden widget still uses up its number and those
        // after it keep their names whether it shows or not. The name is kept for look, which
        // needs it for the focused widget.
        const QString name = names.of(w);
        named.insert(w, name);
        if (!w->isVisible())
            continue;
        // The line edit inside an editable combo box is passed over, because the combo box's own
        // branch records the same text.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!qobject_cast<QComboBox*>(e->parentWidget()))
                texts << name + QLatin1Char('=') + e->text();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            texts << name + QLatin1Char('=') + c->currentText();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            texts << name + QLatin1Char('=') + p->toPlainText();
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            texts << name + QLatin1Char('=') + t->toPlainText();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
            texts << name + QLatin1Char('=') + (b->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear"));
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() && !qobject_cast<QHeaderView*>(w)) {
            // Headers were kept out by the condition above: a QHeaderView is an item view too and
            // shares its table's model, so the cells would be listed again for each header.
            const QAbstractItemModel* m = v->model();
            // Reads at most 200 rows, to bound the work on a long list; a difference further down
            // is not seen here.
            const int rows = std::min(m->rowCount(), 200);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    // The display text of the cell. Empty cells give no line, so a cell filled in
                    // one run and empty in the other shows up as a line that one run lacks.
                    const QString cell = m->index(r, c).data().toString();
                    if (!cell.isEmpty())
                        texts << name + QStringLiteral("[%1,%2]=").arg(r).arg(c) + cell;
                }
        }
    }
}

// Matches on the part before the first '='. Ignoring W/grid also drops its cells, such as
// W/grid[0,1]=x, but not W/grid#1=x, which is another widget and must be listed by itself.
bool ignoredText(const QString& text, const QStringList& ignored)
{
    const QString name = text.section(QLatin1Char('='), 0, 0);
    for (const QString& i : ignored)
        if (name == i || name.startsWith(i + QLatin1Char('[')))
            return true;
    return false;
}

Outcome look(const QStringList& ignored)
{
    Outcome o;
    // Taken before the windows are read, so it tells the state the texts were read in.
    o.settled = settled();
    QHash<const QWidget*, QString> named;
    // Each window's texts together and sorted, the windows in the order of
    // their titles: the toolkit lists its windows in no fixed order, so a
    // correct program never differs by where a window stood in that list.
    QList<std::pair<QString, QStringList>> perWindow;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!counted(w))
            continue;
        QStringList texts;
        textsOf(w, texts, named);
        texts.sort();
        perWindow.append({titleOf(w), texts});
    }
    // Pairs sort by title and then by texts, so two windows with the same title also come out in a
    // stable order.
    std::sort(perWindow.begin(), perWindow.end());
    for (const auto& [title, texts] : std::as_const(perWindow)) {
        o.windows << title;
        o.texts << texts;
    }
    if (const QWidget* a = QApplication::activeWindow())
        o.active = titleOf(a);
    // The map holds the children of the counted windows. Focus on a window itself, or in one that
    // is not counted, falls back to the bare class name.
    if (const QWidget* f = QApplication::focusWidget())
        o.focus = named.value(f, QString::fromLatin1(f->metaObject()->className()));
    // The main window's notices come and go with its polls, whatever is typed.
    static const QStringList polls{QStringLiteral("lab::frmLABMain/txtPrepaid")};
    o.texts.removeIf([&ignored](const QString& t) { return ignoredText(t, ignored) || ignoredText(t, polls); });
    return o;
}

// The multiset difference of two lists of rows, in words.
QStringList difference(QStringList before, const QStringList& after)
{
    // before is a copy that is used up as rows are matched, so duplicates count: from a, a to a, b
    // gives "+ b" and "- a". Additions come first, then removals, and Script::expected has to
    // follow that order.
    QStringList added;
    for (const QString& row : after) {
        const qsizetype i = before.indexOf(row);
        if (i >= 0)
            before.removeAt(i);
        else
            added << QStringLiteral("+ ") + row;
    }
    for (const QString& row : before)
        added << QStringLiteral("- ") + row;
    return added;
}

// Lines only in one list or only in the other, for a failure's words.
QString listDifference(const QStringList& live, const QStringList& fast)
{
    QStringList words;
    for (const QString& l : live)
        if (!fast.contains(l))
            words << QStringLiteral("  live only: ") + l;
    for (const QString& f : fast)
        if (!live.contains(f))
            words << QStringLiteral("  at once only: ") + f;
    if (words.isEmpty())
        words << QStringLiteral("  the same lines in another order");
    return words.join(u'\n');
}

} // namespace

int speedRounds()
{
    // Unset, not a number, zero or negative all fall back to 2.
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("LAB_XKEYS_ROUNDS", &ok);
    return ok && n > 0 ? n : 2;
}

QString Outcome::describe() const
{
    // One arg call with all the strings replaces the places in a single pass, so a "%1" inside a
    // window's text is left as it stands.
    return QStringLiteral("settled %1\nwindows: %2\nactive: %3\nfocus: %4\nstored: %5%6\ntexts:\n  %7")
        .arg(settled ? QStringLiteral("yes") : QStringLiteral("no"), windows.join(QStringLiteral(" | ")), active, focus, stored.join(QStringLiteral(" | ")),
             elsewhere.isEmpty() ? QString() : QStringLiteral("\nelsewhere: ") + elsewhere, texts.join(QStringLiteral("\n  ")));
}

Slowdown Slowdown::ofRound(int round)
{
    // Rounds count from 1: round 1 holds 1500 ms with the thread busy, round 2 holds 400 ms
    // without, and round 11 starts over at 1500. The table has an even number of entries, so a
    // given place in it goes with the same busy value each time round.
    return {kHoldMs[(round - 1) % std::size(kHoldMs)], round % 2 == 1};
}

bool idle()
{
    if (!settled())
        return false;
    // No focus window is normally a moment between windows, hence not idle. It passes only when
    // the other program has the keys and no modal window is up waiting for them.
    const QWindow* keys = QGuiApplication::focusWindow();
    if (!keys)
        return keysElsewhere() && !QApplication::activeModalWidget();
    // With a modal window open, keys still on a window behind it mean the change of focus has not
    // finished, and a key typed now could go astray.
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal->windowHandle() == keys;
}

QString typeAheadFault()
{
    // Unlike idle, this also looks at keys left queued and at faults the type-ahead reports while
    // it calls itself idle.
    const QStringList faults = restFaults();
    if (faults.isEmpty())
        return QString();
    return QStringLiteral("once idle, the type-ahead is not at rest: ") + faults.join(u'\n');
}

// Null outside a run, and in a run whose script did not ask for another program.
OtherProgram* otherProgram() { return t_other; }

void closeAllBut(const QWidget* kept)
{
    // Hiding a QDialog ends its exec loop without a close event that the window could refuse.
    // Windows that are neither modal nor dialogs stay open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != kept && w->isVisible() && w->objectName() != QLatin1String("WaitBox") && (w->isModal() || qobject_cast<QDialog*>(w)))
            w->hide();
}

void addScriptRounds(const QList<Script>& scripts)
{
    QTest::addColumn<int>("script");
    QTest::addColumn<int>("round");
    for (int s = 0; s < scripts.size(); ++s)
        for (int round = 1; round <= speedRounds(); ++round)
            QTest::newRow(qPrintable(QStringLiteral("%1, round %2").arg(scripts[s].name).arg(round))) << s << round;
}

QStringList SpeedHarness::rows(const QStringList& selects)
{
    // One string per row, for example 01|HEMATOLOGY, trimmed so that padding in a column makes no
    // difference. Read on the test's own connection, apart from the one the program uses.
    QStringList all;
    for (const QString& select : selects) {
        const db::Recordset rs = m_db.conn().query(select);
        for (const db::Row r : rs) {
            QStringList cells;
            for (int c = 0; c < rs.columnCount(); ++c)
                cells << r.text(c).trimmed();
            all << cells.join(u'|');
        }
    }
    return all;
}

Outcome SpeedHarness::run(const Script& script, bool live, Slowdown slowdown, QStringList* failures)
{
    // The data goes back to its start before signing in, so nothing the program reads from then on
    // comes from the run before.
    if (script.reset)
        script.reset(m_db.conn());
    signIn(m_db);
    useRealSearches();
    if (script.setup)
        script.setup();
    Outcome outcome;
    {
        // The inner block ends before signOut, so the windows, the wait box and the other program
        // are gone by then.
        ui::ScopedWaitBox waitBox;
        // Shown first: a window manager gives it the keys as it shows, and
        // the script's window takes them after.
        std::unique_ptr<OtherProgram> elsewhere;
        if (script.otherProgram) {
            elsewhere = std::make_unique<OtherProgram>();
            if (!QTest::qWaitFor([&] { return elsewhere->viewable(); }, 5000))
                *failures << QStringLiteral("the other program's window did not show");
            QTest::qWait(300);
        }
        // Set before anything calls idle, which depends on it. Null when the script wants no other
        // program.
        t_other = elsewhere.get();
        std::unique_ptr<MainWindow> main;
        std::unique_ptr<QWidget> own;
        QWidget* start = nullptr;
        if (script.window) {
            own = script.window();
            start = own.get();
        } else {
            main = std::make_unique<MainWindow>();
            start = &main->w;
        }
        if (!start || !showActive(start)) {
            *failures << QStringLiteral("the window the script starts in did not get the keys");
            // Cleared before the return destroys the window it points to.
            t_other = nullptr;
            signOut();
            return outcome;
        }
        // Read once the starting window is up, so rows that opening it may write are not put down
        // to the script.
        const QStringList before = rows(script.writes);
        std::unique_ptr<HeldDatabase> other;
        QString unsound;
        Typist typist;
        // The way to the starting point is typed live in both runs, so the slowdown falls on the
        // compared keys alone.
        typist.live(&idle);
        if (script.reach)
            script.reach(typist);
        typist.until(&idle, QStringLiteral("the start of the script"), 15000);
        if (live) {
            typist.live(&idle);
        } else {
            // Copied into locals and captured by value: the step runs inside typist.run, after
            // this block has ended, when a reference to them would dangle.
            const bool busy = slowdown.busy;
            const int holdMs = slowdown.holdMs;
            typist.live({}).then([&, busy, holdMs] {
                // Made in a step, not here, so the hold starts when the script's own keys are due
                // and is not spent while reach is typed.
                other = std::make_unique<HeldDatabase>(m_db, *modMain().Connection, holdMs, script.heldFile, script.heldTable);
                // The zero timer puts the sleep after this step in the event loop. Sleeping in the
                // step itself would delay the keys instead of letting them arrive at a busy
                // thread.
                if (busy)
                    QTimer::singleShot(0, qApp, [] { QThread::msleep(400); });
            });
        }
        script.keys(typist);
        // Left to answer what was typed; then as the user would see it.
        typist.live({})
            .pause(200)
            .upTo(&idle, 30000)
            .pause(300)
            .upTo(&idle, 5000)
            .then([&] {
                // Must come before the windows are closed below, as they are what is being
                // compared.
                outcome = look(script.ignored);
                if (t_other)
                    outcome.elsewhere = QStringLiteral("another program, given %1 keys%2")
                                            .arg(t_other->keysGiven())
                                            .arg(t_other->hasKeys() ? QStringLiteral(", with the keys") : QString());
            })
            .upTo([] { return restFaults().isEmpty(); }, 5000)
            .then([&] { unsound = typeAheadFault(); })
            .until([start, calm = std::make_shared<int>(0)] {
                // Closed for a while: a message put off until the last
                // window closed (a refusal in words) comes a moment later.
                closeAllBut(start);
                // Needs an unbroken run of five calm checks: after three, one message sets the
                // count back to 0. The count sits behind a shared pointer so that copies of this
                // step share it.
                const bool closed = settled() && !openMessage() && QApplication::activeModalWidget() == nullptr;
                *calm = closed ? *calm + 1 : 0;
                return *calm >= 5;
            }, QStringLiteral("the windows the script left closed"), 20000);
        typist.run(180000);
        // Ends the hold before the rows are read again. In a live run there is none and this does
        // nothing.
        other.reset();
        *failures << typist.failures();
        if (!unsound.isEmpty())
            *failures << unsound;
        // Read after the closing steps, so a write made while the windows went away counts as
        // stored too.
        outcome.stored = difference(before, rows(script.writes));
        // The other program's window dies with this block, so the pointer must not outlive it.
        t_other = nullptr;
        if (main)
            main->w.hide();
        if (own)
            own->hide();
        closeWhatTheScriptLeft();
    }
    signOut();
    return outcome;
}

QStringList SpeedHarness::differences(const Script& script, Slowdown slowdown)
{
    QStringList failures;
    // A live run that failed is no measure for the other one, so the checks on it return at once.
    // Past them failures is still empty, and what it holds later comes from the slowed run alone.
    const Outcome live = run(script, true, slowdown, &failures);
    if (!failures.isEmpty())
        return {QStringLiteral("typed live: ") + failures.join(u'\n')};
    // Compared as a list, so the order counts as well as the rows.
    if (!script.expected.isEmpty() && live.stored != script.expected)
        return {QStringLiteral("typed live, the script did not do its work: stored %1, not %2\n%3")
                    .arg(live.stored.join(QStringLiteral(" | ")), script.expected.join(QStringLiteral(" | ")), live.describe())};
    // With none of the program's windows active, the keys are where the
    // other program says.
    const QString liveKeys = live.active.isEmpty() ? live.elsewhere : live.active;
    if (!script.top.isEmpty() && !liveKeys.startsWith(script.top))
        return {QStringLiteral("typed live, the script left the keys elsewhere than meant: %1, not %2\n%3")
                    .arg(liveKeys, script.top, live.describe())};
    const Outcome fast = run(script, false, slowdown, &failures);
    QStringList differences;
    if (!failures.isEmpty())
        differences << QStringLiteral("typed at once: ") + failures.join(u'\n');
    if (!fast.settled)
        differences << QStringLiteral("typed at once, the program never settled (%1)").arg(fast.windows.join(QStringLiteral(" | ")));
    // From here on each difference is added and none ends the comparison, so one failure names all
    // that went apart.
    if (fast.stored != live.stored)
        differences << QStringLiteral("stored:\n") + listDifference(live.stored, fast.stored);
    if (fast.windows != live.windows)
        differences << QStringLiteral("windows:\n") + listDifference(live.windows, fast.windows);
    if (fast.elsewhere != live.elsewhere)
        differences << QStringLiteral("the other program: live %1, at once %2").arg(live.elsewhere, fast.elsewhere);
    if (fast.active != live.active)
        differences << QStringLiteral("the window with the keys: live %1, at once %2").arg(live.active, fast.active);
    if (fast.focus != live.focus)
        differences << QStringLiteral("the focused box: live %1, at once %2").arg(live.focus, fast.focus);
    if (fast.texts != live.texts)
        differences << QStringLiteral("texts:\n") + listDifference(live.texts, fast.texts);
    // The whole of both, for the log; the failure names what differs.
    if (!differences.isEmpty())
        qWarning().noquote() << QStringLiteral("live:\n%1\nat once:\n%2").arg(live.describe(), fast.describe());
    return differences;
}

void SpeedHarness::compare(const Script& script, int round)
{
    // QFAIL returns from this function only. A test that does more after calling compare has to
    // check for itself whether it has already failed.
    const QStringList found = differences(script, Slowdown::ofRound(round));
    if (!found.isEmpty())
        QFAIL(qPrintable(QStringLiteral("typed live and at once, not the same: ") + found.join(u'\n')));
}

} // namespace lab::test::xkeys
