// Scripts made by a generator from a small model of the windows, each typed
// live and at once with the program slowed (speedharness.h): what is stored,
// the open windows, the focused box and every window's texts must be the
// same, and the program must be left idle with a window that takes the
// keys. The model knows commands that open a window, a message, a question
// or a picker; windows that close themselves after their message; refusals;
// text; keypad digits; answers by Enter, Space, Esc, a click and a button's
// letter. Half the scripts start at the main window and use its real
// windows (the antibiotics list with its refusal, F8 and its slip number
// looked up, Edit Request Information and its "Are you sure want to
// exit?", the cash assessment's exam search and its question on leaving,
// the manual backlog entry opened from the menu, the main window's own
// exit question); half start at a form of the test's own whose commands
// read the database first (an entry whose Save/Exit says "Saved." and
// closes, a picker whose Enter says "Picked ..." and closes, a printing
// window that closes itself while the user has turned to another program).
// At the main window the in-patient poll may wait for another workstation
// while Ctrl+U then Esc are typed. Typed live, a whole script must leave
// the keys in the window the model has on top (or with the other program).
//
// Each script comes from a seed: a fixed set in the suite, LAB_XKEYS_SCRIPTS
// scripts for a soak, LAB_XKEYS_SEED to start at (or replay) one. A script
// that differs is shrunk to the shortest that still differs and printed
// with its seed.
#include "mastertables/frmbuildcodelist.h"
#include "lookup/frmchangespecimen.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "suite/picklist.h"
#include "app/windowtable.h"
#include "xkeys/speedharness.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <random>

using namespace lab;
using namespace lab::test::xkeys;

namespace {

// Every name a script may store begins so, every backlog slip "M99"; each
// run starts without them.
const QString kStored = QStringLiteral("SELECT Description, Status FROM Build_File..tbCoAntibiotic");
const QString kForget = QStringLiteral("DELETE FROM Build_File..tbCoAntibiotic WHERE Description LIKE 'Z%'");
const QString kBacklogStored =
    QStringLiteral("SELECT RefNum, HospNum, ItemID, Quantity, DoctorName FROM LABORATORY..tbLabMaster WHERE RefNum LIKE 'M99%L'");
const QStringList kBacklogForget{QStringLiteral("DELETE FROM LABORATORY..tbLabMaster WHERE RefNum LIKE 'M99%L'"),
                                 QStringLiteral("DELETE FROM BUILD_FILE..tbBuild_LogUserUpdate WHERE Remarks LIKE 'SAVE MANUAL REQUEST%M99%L'")};
const QString kHeldTable = QStringLiteral("Build_File..tbCoAntibiotic");

// A command's first read: what the other workstation holds. Then the
// windows' thread is kept busy a little, as a run of quick statements does.
void read()
{
    modMain().Connection->scalar(QStringLiteral("SELECT COUNT(*) FROM Build_File..tbCoAntibiotic"));
    QThread::msleep(100);
}

// Stores a name once: false when it is there already.
bool store(const QString& name)
{
    db::Connection& c = *modMain().Connection;
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM Build_File..tbCoAntibiotic WHERE Description = ?"), {name}).toInt() > 0)
        return false;
    c.execute(QStringLiteral("INSERT INTO Build_File..tbCoAntibiotic (Code, Description) VALUES (?, ?)"), {name, name});
    return true;
}

QLineEdit* box(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    parent->layout()->addWidget(e);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    parent->layout()->addWidget(b);
    return b;
}

// A modal entry: its Save/Exit refuses an empty or stored code in words, or
// stores it, says "Saved." and closes itself.
class Entry : public QDialog {
public:
    explicit Entry(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("Entry"));
        setWindowTitle(QStringLiteral("Entry"));
        new QVBoxLayout(this);
        QLineEdit* code = box(this, "code");
        QPushButton* save = button(this, "cmdSave", QStringLiteral("&Save/Exit"));
        save->setAutoDefault(false);
        connect(save, &QPushButton::clicked, this, [this, code] {
            read();
            if (code->text().isEmpty())
                ui::message(QStringLiteral("Type a code first."), windowTitle(), ui::Icon::Exclamation, this);
            else if (!store(QStringLiteral("ZE ") + code->text()))
                ui::message(QStringLiteral("The code is on the list already."), windowTitle(), ui::Icon::Exclamation, this);
            else {
                ui::message(QStringLiteral("Saved."), windowTitle(), ui::Icon::Information, this);
                accept();
            }
        });
        resize(360, 120);
    }
};

// A picker whose Enter (its default button) says what was picked and
// closes itself.
class Chooser : public QDialog {
public:
    QString picked;
    explicit Chooser(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("Chooser"));
        setWindowTitle(QStringLiteral("Chooser"));
        new QVBoxLayout(this);
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("sections"));
        list->addItems({QStringLiteral("HEMATOLOGY"), QStringLiteral("CHEMISTRY"), QStringLiteral("SEROLOGY")});
        list->setCurrentRow(0);
        layout()->addWidget(list);
        QPushButton* pick = button(this, "cmdPick", QStringLiteral("&Pick"));
        pick->setDefault(true);
        button(this, "cmdCancel", QStringLiteral("Cancel"));
        connect(findChild<QPushButton*>(QStringLiteral("cmdCancel")), &QPushButton::clicked, this, &QDialog::reject);
        connect(pick, &QPushButton::clicked, this, [this, list] {
            read();
            picked = list->currentItem() ? list->currentItem()->text() : QString();
            ui::message(QStringLiteral("Picked %1.").arg(picked), windowTitle(), ui::Icon::Information, this);
            accept();
        });
        resize(360, 200);
    }
};

// A window that closes itself a while after it shows, its work done (as
// after a print). Where the script turns to another program while it is
// up, it closes only once that program has the keys (ten seconds at most):
// a loaded machine may hand the new window its keys late, and a window gone
// before the turn would leave nothing to turn from.
class Printing : public QDialog {
public:
    explicit Printing(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("Printing"));
        setWindowTitle(QStringLiteral("Printing"));
        new QVBoxLayout(this);
        box(this, "copies");
        resize(300, 100);
    }
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        m_shown.start();
        QTimer::singleShot(2000, this, &Printing::closeWhenDone);
    }

private:
    void closeWhenDone()
    {
        if (otherProgram() && !otherProgram()->hasKeys() && m_shown.elapsed() < 10000) {
            QTimer::singleShot(50, this, &Printing::closeWhenDone);
            return;
        }
        accept();
    }
    QElapsedTimer m_shown;
};

// The printing window shown now, if any.
QWidget* printingShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Printing") && w->isVisible())
            return w;
    return nullptr;
}

// The form the model's own scripts start in: a name box, what its commands
// answered, and its commands (F2 a message, F3 a question, F4 the suite's
// picker, F5 the entry, F6 the chooser, F7 Add: a refusal or "Added.", F8
// the printing window that closes itself).
class Form : public QDialog {
public:
    QLineEdit* name;
    QLineEdit* answers;

    Form()
    {
        setObjectName(QStringLiteral("Form"));
        setWindowTitle(QStringLiteral("Form"));
        new QVBoxLayout(this);
        name = box(this, "name");
        answers = box(this, "answers");
        answers->setReadOnly(true);
        answers->setFocusPolicy(Qt::NoFocus);
        command(Qt::Key_F2, [this] {
            ui::message(QStringLiteral("Done."), windowTitle(), ui::Icon::Information, this);
            return QStringLiteral("done");
        });
        command(Qt::Key_F3, [this] {
            return ui::ask(QStringLiteral("Go on?"), windowTitle(), true, this) ? QStringLiteral("yes") : QStringLiteral("no");
        });
        command(Qt::Key_F4, [] {
            db::Recordset rows({QStringLiteral("Code"), QStringLiteral("Name")});
            rows.appendRow({QStringLiteral("01"), QStringLiteral("HEMATOLOGY")});
            rows.appendRow({QStringLiteral("02"), QStringLiteral("CHEMISTRY")});
            rows.appendRow({QStringLiteral("03"), QStringLiteral("SEROLOGY")});
            const int picked = suite::frmPickList::choose(QStringLiteral("Sections"), rows, rows.columns(), rows.columns());
            return picked < 0 ? QStringLiteral("none") : QStringLiteral("row %1").arg(picked);
        });
        command(Qt::Key_F5, [this] {
            Entry entry(this);
            return entry.exec() == QDialog::Accepted ? QStringLiteral("saved") : QStringLiteral("left");
        });
        command(Qt::Key_F6, [this] {
            Chooser chooser(this);
            return chooser.exec() == QDialog::Accepted ? chooser.picked : QStringLiteral("none");
        });
        command(Qt::Key_F7, [this] {
            if (name->text().isEmpty()) {
                ui::message(QStringLiteral("Type a name first."), windowTitle(), ui::Icon::Exclamation, this);
                return QStringLiteral("refused");
            }
            if (!store(QStringLiteral("ZF ") + name->text())) {
                ui::message(QStringLiteral("The name is on the list already."), windowTitle(), ui::Icon::Exclamation, this);
                return QStringLiteral("refused");
            }
            name->clear();
            ui::message(QStringLiteral("Added."), windowTitle(), ui::Icon::Information, this);
            return QStringLiteral("added");
        });
        command(Qt::Key_F8, [this] {
            Printing printing(this);
            printing.exec();
            return QStringLiteral("printed");
        });
        resize(420, 140);
        move(200, 200);
        name->setFocus();
    }

private:
    void command(Qt::Key key, std::function<QString()> work)
    {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, work] {
            read();
            const QString answer = work();
            answers->setText(answers->text() + QLatin1Char(' ') + answer);
        });
    }
};

// One step of a script, as it is printed and given. Away: the user turns
// to another program while the printing window is up, and once it has
// closed itself types the letters there. Poll: the in-patient poll waits
// for another workstation holding its table, and the keys (Ctrl+U then
// Esc) are typed meanwhile.
struct Step {
    enum Op { Key, Text, Keypad, Click, Away, Poll } op;
    QString arg;
    QString describe() const
    {
        switch (op) {
        case Key: return arg;
        case Text: return QLatin1Char('"') + arg + QLatin1Char('"');
        case Keypad: return QStringLiteral("keypad ") + arg;
        case Click: return QStringLiteral("click ") + arg;
        case Away: return QStringLiteral("to another program, \"%1\" there").arg(arg);
        case Poll: return QStringLiteral("in the in-patient poll's wait: %1").arg(arg);
        }
        return arg;
    }
};

// The test's database, for the hold of a poll's table.
test::TestDatabase* g_db = nullptr;
// The other workstation holding the in-patient poll's table.
std::unique_ptr<test::HeldDatabase> g_pollHold;

// The other workstation lets go of the poll's table now (a script that
// ended before the poll was seen waiting).
void endPollHold()
{
    if (g_pollHold)
        g_pollHold->releaseAfter(0);
    g_pollHold.reset();
}

QString describe(const QList<Step>& steps)
{
    QStringList words;
    for (const Step& s : steps)
        words << s.describe();
    return words.join(QStringLiteral(", "));
}

// The button of that caption (mnemonic left out) on the window on top.
QAbstractButton* buttonOnTop(const QString& caption)
{
    QWidget* top = QApplication::activeModalWidget();
    if (!top || !top->isVisible())
        return nullptr;
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->window() == top && QString(b->text()).remove(u'&') == caption)
            return b;
    return nullptr;
}

// The button of that caption is up where the user sees it: what was typed
// before has been answered (a click goes where the user aims, at the
// window shown then, never at one a queued key is about to close) and its
// window has stayed in one place a while (a window manager places a window
// after it shows).
std::function<bool()> buttonInPlace(const QString& caption)
{
    auto last = std::make_shared<QPoint>();
    auto same = std::make_shared<int>(0);
    return [caption, last, same] {
        QAbstractButton* b = settled() ? buttonOnTop(caption) : nullptr;
        const QPoint at = b ? b->mapToGlobal(b->rect().center()) : QPoint();
        *same = at == *last && !at.isNull() ? *same + 1 : 0;
        *last = at;
        return *same >= 5;
    };
}

// The user turns to the other program by a click on it once the printing
// window has the keys (in both ways of typing: it is a turn the user takes
// on seeing it), and types there once it has closed itself, at once or
// live alike. Where a shortened script never opened the window, the
// letters go where the keys are.
void away(Typist& t, const QString& letters)
{
    t.upTo([] { QWidget* w = printingShown(); return w && w->windowHandle() == QGuiApplication::focusWindow(); }, 10000)
        .click([] { return printingShown() && otherProgram() ? otherProgram()->whereToClick() : QPoint(); })
        .upTo([] { return !printingShown() || (otherProgram() && otherProgram()->hasKeys() && !QGuiApplication::focusWindow()); }, 5000)
        .upTo([] { return !printingShown(); }, 10000)
        .text(letters);
}

// The in-patient poll, started once the program has answered what came
// before (a poll of its own timer's), waits for another workstation
// holding its table; the keys are typed at a clerk's pace meanwhile (live:
// each once the program is idle, the poll over). The other workstation
// lets go a while after the poll is seen waiting, not a set time after it
// took the table: a loaded machine may start the poll late.
constexpr int kPollHoldMs = 10000;
void poll(Typist& t, const QString& keys)
{
    t.upTo(&settled, 30000)
        .then([] {
            frmLABMain* main = shownWindow<frmLABMain>();
            if (!main || !g_db)
                return;
            endPollHold();
            g_pollHold = std::make_unique<test::HeldDatabase>(*g_db, *modMain().Connection, kPollHoldMs, "STATION.db",
                                                              QStringLiteral("STATION..tbNurseCommunicationFile"));
            QTimer::singleShot(0, main, [main] { main->tmrComm_Timer(); });
        })
        .until([] { return ui::waitingForStatement(); }, QStringLiteral("the in-patient poll's wait"), kPollHoldMs)
        .then([] {
            if (g_pollHold)
                g_pollHold->releaseAfter(1500);
        });
    for (const QString& k : keys.split(QStringLiteral(" then ")))
        t.key(k);
}

// Gives the steps: a click waits (in both ways of typing) until its window
// is up with the button in its place, then clicks it.
void give(Typist& t, const QList<Step>& steps)
{
    for (const Step& s : steps) {
        switch (s.op) {
        case Step::Key: t.key(s.arg); break;
        case Step::Text: t.text(s.arg); break;
        case Step::Keypad: t.keypad(s.arg); break;
        case Step::Click: {
            const QString caption = s.arg;
            t.upTo(buttonInPlace(caption), 8000).click([caption] {
                QAbstractButton* b = buttonOnTop(caption);
                return b ? b->mapToGlobal(b->rect().center()) : QPoint();
            });
            break;
        }
        case Step::Away: away(t, s.arg); break;
        case Step::Poll: poll(t, s.arg); break;
        }
    }
}

// The model: the windows up, the top last, as the program would have them
// had it answered every key at once.
class Model {
public:
    enum Frame {
        OnMain,
        OnList,
        OnCancellation,
        OnSpecimen,
        OnMenu,
        OnBacklog,
        OnCash,
        OnExamSearch,
        OnForm,
        OnEntry,
        OnChooser,
        OnPicker,
        OnMessage,
        OnQuestion,
        OnPrinting
    };
    struct Up {
        Frame frame;
        bool adding = false;      // List: Add pressed, a name may be typed; Cancellation: the number entered;
                                  // Exam search: the letters typed list nothing
        QString typed;            // List, Entry, Form, Cancellation: the box's text
        bool closesBelow = false; // Message: its window closes after it; Question: Yes closes it
        bool mayYes = true;       // Question: Yes may be answered (not the main window's exit)
        int stage = 0;            // Menu: the item highlighted; Backlog, Cash: how far the entry has come
    };

    // Seeds from 200000 on also type a stray Alt and a letter that no
    // control of the window carries (live it does nothing, and the keys
    // after it go on); the seeds below keep the scripts they always gave.
    // Seeds from 300000 on also turn to another program while a window
    // of the form's closes itself, and type Ctrl+U then Esc at the main
    // window during the in-patient poll's wait.
    Model(quint32 seed, bool program) : m_random(seed), m_program(program), m_strays(seed >= 200000), m_elsewhere(seed >= 300000)
    {
        m_up << Up{program ? OnMain : OnForm};
    }

    QList<Step> script()
    {
        QList<Step> steps;
        // The program's windows take more keys to reach their questions.
        const int length = m_program ? 8 + pick(23) : 6 + pick(9);
        // The printing window is always followed by the turn to another
        // program, and the script ends there: its keys go to that program.
        while ((steps.size() < length || up().frame == OnPrinting) && m_awayTyped.isEmpty())
            steps << next();
        return steps;
    }

    // The window the model has on top, as the comparison names it; empty
    // within a menu.
    QString top() const
    {
        if (!m_awayTyped.isEmpty())
            return QStringLiteral("another program, given %1 keys, with the keys").arg(m_awayTyped.size());
        switch (m_up.last().frame) {
        case OnMain: return QStringLiteral("lab::frmLABMain");
        case OnList: return QStringLiteral("lab::frmBuildAntibiotic");
        case OnCancellation: return QStringLiteral("lab::frmCancellation");
        case OnSpecimen: return QStringLiteral("lab::frmChangeSpecimen");
        case OnMenu: return QString();
        case OnBacklog: return QStringLiteral("lab::frmBackLogEntry");
        case OnCash: return QStringLiteral("lab::frmAssessmentEntry");
        case OnExamSearch: return QStringLiteral("lab::suite::frmExamSearch");
        case OnForm: return QStringLiteral("QDialog \"Form\"");
        case OnEntry: return QStringLiteral("QDialog \"Entry\"");
        case OnChooser: return QStringLiteral("QDialog \"Chooser\"");
        case OnPicker: return QStringLiteral("lab::suite::frmPickList");
        case OnMessage:
        case OnQuestion: return QStringLiteral("QMessageBox");
        case OnPrinting: return QStringLiteral("QDialog \"Printing\"");
        }
        return QString();
    }

private:
    int pick(int n) { return int(m_random() % quint32(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <typename T>
    T any(std::initializer_list<T> among) { return *(among.begin() + pick(int(among.size()))); }
    Up& up() { return m_up.last(); }
    Step push(Step s, Up up)
    {
        m_up << up;
        return s;
    }
    Step pop(Step s, int n = 1)
    {
        for (int i = 0; i < n && m_up.size() > 1; ++i)
            m_up.removeLast();
        return s;
    }
    QString letters(int n)
    {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QChar(u'A' + pick(26));
        return t;
    }
    // Text typed into the box of the window on top.
    static Step typed(Up& up, Step s)
    {
        up.typed += s.arg;
        return s;
    }
    // A name stored now: neither empty nor stored before.
    bool kept(const QString& name)
    {
        if (name.endsWith(u' ') || m_stored.contains(name))
            return false;
        m_stored << name;
        return true;
    }
    // A message for a refusal or a save; its window goes on, or closes
    // itself after it.
    Step said(Step s, bool closesBelow = false) { return push(s, Up{OnMessage, false, {}, closesBelow}); }

    Step next()
    {
        Up& up = this->up();
        switch (up.frame) {
        case OnMain:
            if (m_elsewhere && chance(12))
                return {Step::Poll, QStringLiteral("Ctrl+U then Escape")};
            switch (pick(7)) {
            case 0: return push({Step::Key, QStringLiteral("Ctrl+B")}, Up{OnList});
            case 1: return push({Step::Key, QStringLiteral("F8")}, Up{OnCancellation});
            case 2: return push({Step::Key, QStringLiteral("Ctrl+F9")}, Up{OnSpecimen});
            case 3:
            case 4: return push({Step::Key, QStringLiteral("F6")}, Up{OnCash});
            case 5: return push({Step::Key, QStringLiteral("Alt+U")}, Up{OnMenu});
            default: return push({Step::Key, QStringLiteral("Escape")}, Up{OnQuestion, false, {}, false, false});
            }
        case OnMenu:
            // The build files' menu opens on its first item; Up goes round
            // to the backlog, sixth from the end.
            if (up.stage < 6) {
                ++up.stage;
                return {Step::Key, QStringLiteral("Up")};
            }
            up = Up{OnBacklog};
            return {Step::Key, QStringLiteral("Return")};
        case OnBacklog: return backlog(up);
        case OnCash: return cash(up);
        case OnExamSearch:
            switch (pick(5)) {
            case 0:
                // Letters no exam has: the list empties, Enter picks nothing.
                up.adding = true;
                return {Step::Text, any({QStringLiteral("QX"), QStringLiteral("ZZQ")})};
            case 1: return searched(pop({Step::Key, QStringLiteral("Escape")}), false);
            case 2: return searched(pop({Step::Click, QStringLiteral("Cancel")}), false);
            default:
                // Enter takes the row the code chose; on an empty list it
                // takes nothing and the search stays.
                if (up.adding)
                    return {Step::Key, QStringLiteral("Return")};
                return searched(pop({Step::Key, QStringLiteral("Return")}), true);
            }
        case OnList:
            if (!up.adding) {
                if (chance(80)) {
                    up.adding = true;
                    up.typed.clear();
                    return {Step::Key, QStringLiteral("Alt+A")};
                }
                return pop({Step::Key, QStringLiteral("Alt+X")});
            }
            if (up.typed.isEmpty()) {
                // AMIKACIN is on the list: refused; a Z name is new once.
                up.typed = any({QStringLiteral("AMIKACIN"), QStringLiteral("ZOLOCIN"), QStringLiteral("ZEBRACIN")});
                return {Step::Text, up.typed};
            }
            up.adding = false;
            return said({Step::Key, QStringLiteral("Alt+S")});
        case OnCancellation:
            if (up.typed.isEmpty() && chance(70)) {
                // A slip of the demo data, or a number no slip has.
                up.typed = any({QStringLiteral("LB2600901"), QStringLiteral("LB2699999")});
                return {Step::Text, up.typed};
            }
            if (!up.typed.isEmpty() && chance(60)) {
                // Enter looks the number up: the slip's requests listed, or
                // "No Record Found!"; the window stays, the number in its box.
                up.adding = true;
                if (up.typed == QLatin1String("LB2699999"))
                    return said({Step::Key, QStringLiteral("Return")});
                return {Step::Key, QStringLiteral("Return")};
            }
            return pop({Step::Key, QStringLiteral("Escape")});
        case OnSpecimen:
            if (up.typed.isEmpty() && chance(50)) {
                up.typed = QString::number(100 + pick(900));
                return {Step::Text, up.typed};
            }
            return push({Step::Key, any({QStringLiteral("Escape"), QStringLiteral("Alt+X")})}, Up{OnQuestion, false, {}, true});
        case OnForm:
            if (m_strays && chance(10))
                return stray();
            if (m_elsewhere && chance(10))
                return push({Step::Key, QStringLiteral("F8")}, Up{OnPrinting});
            switch (pick(9)) {
            case 0: return typed(up, {Step::Text, letters(1 + pick(4))});
            case 1: return typed(up, {Step::Keypad, QString::number(pick(1000))});
            case 2: return said({Step::Key, QStringLiteral("F2")});
            case 3: return push({Step::Key, QStringLiteral("F3")}, Up{OnQuestion});
            case 4: return push({Step::Key, QStringLiteral("F4")}, Up{OnPicker});
            case 5: return push({Step::Key, QStringLiteral("F5")}, Up{OnEntry});
            case 6: return push({Step::Key, QStringLiteral("F6")}, Up{OnChooser});
            default: {
                // Added (the box cleared) or refused: a message either way.
                if (kept(QStringLiteral("ZF ") + up.typed))
                    up.typed.clear();
                return said({Step::Key, QStringLiteral("F7")});
            }
            }
        case OnEntry:
            if (m_strays && chance(10))
                return stray();
            switch (pick(4)) {
            case 0: return typed(up, {Step::Text, letters(1 + pick(3))});
            case 1: return typed(up, {Step::Keypad, QString::number(pick(100))});
            case 2: return pop({Step::Key, QStringLiteral("Escape")});
            default: return said({Step::Key, QStringLiteral("Alt+S")}, kept(QStringLiteral("ZE ") + up.typed));
            }
        case OnChooser:
            switch (pick(5)) {
            case 0: return {Step::Key, QStringLiteral("Down")};
            case 1: return pop({Step::Key, QStringLiteral("Escape")});
            case 2: return pop({Step::Click, QStringLiteral("Cancel")});
            default: return said({Step::Key, QStringLiteral("Return")}, true);
            }
        case OnPicker:
            // Text typed in the search box filters the list; Down goes to
            // the list (text typed there searches it, the filter stays).
            // Return picks the row shown, and does nothing where the
            // filter shows none.
            switch (pick(5)) {
            case 0:
                up.adding = true;
                return {Step::Key, QStringLiteral("Down")};
            case 1: {
                const QString text = any({QStringLiteral("CH"), QStringLiteral("S"), QStringLiteral("HEM")});
                if (!up.adding)
                    up.typed += text;
                return {Step::Text, text};
            }
            case 2: return pop({Step::Key, QStringLiteral("Escape")});
            case 3: return pop({Step::Click, QStringLiteral("Cancel")});
            default: {
                static const QStringList rows{QStringLiteral("01 HEMATOLOGY"), QStringLiteral("02 CHEMISTRY"), QStringLiteral("03 SEROLOGY")};
                const bool shown = std::any_of(rows.cbegin(), rows.cend(), [&up](const QString& row) {
                    return row.section(u' ', 0, 0).contains(up.typed, Qt::CaseInsensitive)
                           || row.section(u' ', 1, 1).contains(up.typed, Qt::CaseInsensitive);
                });
                if (!shown)
                    return {Step::Key, QStringLiteral("Return")};
                return pop({Step::Key, QStringLiteral("Return")});
            }
            }
        case OnPrinting: {
            // Lower case: a key each, no Shift.
            m_awayTyped = letters(1 + pick(3)).toLower();
            return pop({Step::Away, m_awayTyped});
        }
        case OnMessage: {
            if (chance(10))
                return {Step::Text, letters(1)};  // the bell: no button takes it
            const int closes = up.closesBelow ? 2 : 1;
            switch (pick(4)) {
            case 0: return pop({Step::Key, QStringLiteral("Return")}, closes);
            case 1: return pop({Step::Key, QStringLiteral("space")}, closes);
            case 2: return pop({Step::Key, QStringLiteral("Escape")}, closes);
            default: return pop({Step::Click, QStringLiteral("OK")}, closes);
            }
        }
        case OnQuestion: {
            const bool yes = up.mayYes && chance(40);
            const int closes = yes && up.closesBelow ? 2 : 1;
            if (yes)
                return pop(any({Step{Step::Key, QStringLiteral("y")}, Step{Step::Click, QStringLiteral("Yes")}}), closes);
            return pop(any({Step{Step::Key, QStringLiteral("n")}, Step{Step::Click, QStringLiteral("No")}, Step{Step::Key, QStringLiteral("Escape")},
                            Step{Step::Key, QStringLiteral("Return")}}));
        }
        }
        return {Step::Key, QStringLiteral("Escape")};
    }

    // The manual backlog entry, opened on its name box: a walk-in by number
    // (the look-up fills the patient and goes on to the doctor's code),
    // "0" for a doctor not on the list and the name typed, Tab on to the
    // charge slip's number, Enter through it and the OR number to the
    // exams' table, an exam code and its search. Save/Exit is disabled
    // before the table opens (not typed then: live its letter does nothing,
    // at once the program says the command is not available); then it
    // refuses in words an empty table ("No Entries") and a slip without its
    // number (and goes to the number's box), else saves and closes itself.
    // Cancel starts over from the name; Exit and Esc ask first, whatever was
    // entered (after No the keys may be on Exit: Cancel starts over).
    Step backlog(Up& up)
    {
        constexpr int kAsked = 100;
        const Step exit = any({Step{Step::Key, QStringLiteral("Alt+X")}, Step{Step::Click, QStringLiteral("Exit")}});
        const Step save = any({Step{Step::Key, QStringLiteral("Alt+V")}, Step{Step::Click, QStringLiteral("Save/Exit")}});
        const auto on = [&up](int stage, Step s) {
            up.stage = stage;
            return s;
        };
        const auto cancel = [&up] {
            up.stage = 0;
            up.typed.clear();
            return Step{Step::Key, QStringLiteral("Alt+C")};
        };
        const auto leave = [&](Step s) {
            if (up.stage < 12)
                up.stage = kAsked;
            return push(s, Up{OnQuestion, false, {}, true});
        };
        if (up.stage == kAsked)
            return chance(30) ? leave(exit) : cancel();
        // Now and then Cancel or Exit, whatever the stage (neither is
        // refused by a box left empty).
        if (chance(4))
            return up.stage >= 11 ? cancel() : leave(exit);
        if (chance(3) && up.stage < 11)
            return cancel();
        switch (up.stage) {
        case 0:
            if (chance(15))
                return push({Step::Key, QStringLiteral("Escape")}, Up{OnQuestion, false, {}, true});
            return on(1, {Step::Text, QStringLiteral("W7")});
        case 1: return on(2, {Step::Key, QStringLiteral("Return")});
        case 2: return on(3, {Step::Text, QStringLiteral("0")});
        case 3: return on(4, {Step::Text, QStringLiteral("DR OUTSIDE")});
        case 4: return on(6, {Step::Key, QStringLiteral("Return")});  // to Transplant
        case 6: return on(7, {Step::Key, QStringLiteral("Tab")});     // to Dialysis
        case 7: return on(8, {Step::Key, any({QStringLiteral("Tab"), QStringLiteral("Return")})});
        case 8:
            // The slip's number, or none (Save/Exit will ask for it).
            if (up.typed.isEmpty() && chance(60)) {
                up.typed = slip();
                return {Step::Text, up.typed};
            }
            return on(9, {Step::Key, QStringLiteral("Return")});
        case 9: return on(10, {Step::Key, QStringLiteral("Return")});  // the OR number: the table opens
        case 10:
            // "No Entries" by its letter: a click would leave the keys on
            // the button.
            if (chance(25))
                return said({Step::Key, QStringLiteral("Alt+V")});
            up.stage = 11;
            return {Step::Text, QStringLiteral("22")};
        case 11: return push({Step::Key, QStringLiteral("Return")}, Up{OnExamSearch});
        case 12:
            // An exam entered.
            if (chance(30))
                return leave(exit);
            if (!up.typed.isEmpty())
                return saved(save);
            up.stage = 13;  // "Please enter the charge slip number.", the number's box next
            return said(save);
        default:
            up.typed = slip();
            up.stage = 12;
            return {Step::Text, up.typed};
        }
    }

    // An Alt and a letter that no control of the form or the entry carries.
    Step stray() { return {Step::Key, any({QStringLiteral("Alt+Q"), QStringLiteral("Alt+J"), QStringLiteral("Alt+Z")})}; }

    // A charge slip number of the scripts' own, new in the script.
    QString slip() { return QStringLiteral("99%1").arg(++m_slips, 2, 10, QLatin1Char('0')); }

    // The backlog saved: it closes itself.
    Step saved(Step s) { return pop(s); }
    // The cash assessment, opened on its name box: Walk-In, a walk-in by
    // number, "0" and a doctor's name, then an exam code whose Enter opens
    // the exam search. Exit closes it at once while no exam is entered, and
    // asks "Are you sure you want to exit without saving?" after.
    Step cash(Up& up)
    {
        const auto exit = [this] {
            return pop(any({Step{Step::Key, QStringLiteral("Alt+X")}, Step{Step::Click, QStringLiteral("Exit")}}));
        };
        const auto on = [&up](int stage, Step s) {
            up.stage = stage;
            return s;
        };
        if (up.stage < 6 && chance(12))
            return up.stage == 4 || up.stage == 5 || chance(50) ? exit() : pop({Step::Key, QStringLiteral("Escape")});
        switch (up.stage) {
        case 0: return on(1, {Step::Key, QStringLiteral("Alt+W")});
        case 1: return on(2, {Step::Text, QStringLiteral("W7")});
        case 2: return on(3, {Step::Key, QStringLiteral("Return")});
        case 3: return on(4, {Step::Text, QStringLiteral("0")});
        case 4: return on(5, {Step::Text, QStringLiteral("DR OUTSIDE")});
        case 5: return on(6, {Step::Key, QStringLiteral("Return")});
        case 6:
            if (chance(20))
                return exit();
            return on(7, {Step::Text, QStringLiteral("22")});
        case 7: return push({Step::Key, QStringLiteral("Return")}, Up{OnExamSearch});
        default:
            // An exam entered: leaving asks first; Yes closes the window.
            return push(any({Step{Step::Key, QStringLiteral("Alt+X")}, Step{Step::Click, QStringLiteral("Exit")}}),
                        Up{OnQuestion, false, {}, true});
        }
    }

    // The exam search closed: the exam entered, or the code box emptied
    // for another.
    Step searched(Step s, bool picked)
    {
        Up& below = up();
        if (below.frame == OnCash)
            below.stage = picked ? 8 : 6;
        else
            below.stage = picked ? 12 : 10;
        return s;
    }

    std::mt19937 m_random;
    bool m_program;
    bool m_strays;
    bool m_elsewhere;
    QString m_awayTyped;  // the letters typed in the other program: the script ends there
    int m_slips = 0;
    QList<Up> m_up;
    QStringList m_stored;
};

// The suite's own seeds: among them scripts that reach each of the main
// window's windows (8 and 222 the backlog entry by the menu and its exam
// search; 542 its "Please enter the charge slip number." and its question
// on leaving; 580 a backlog saved; 106 the cash assessment's exam search
// and its question on leaving; 240 F8's look-ups, found and "No Record
// Found!"); 70012 Esc typed as the menu's Return opens the backlog entry,
// for the entry). Scripts that once differed under load: 110004 "No Record
// Found!" and 120082 "Antibiotic Exists" answered by a Space typed ahead
// (the OK held down for a release the toolkit had dropped); 130021 and
// 87006 a message closed, the keys to be handed back; 130035 a click on
// the OK of a window that closed itself after its message, F2 behind it;
// 87006 Esc then y on Edit Request Infomation, then F6 and the cash
// window's Alt+W; 407000 a click on the Yes of Edit Request Infomation's
// exit question, F6 typed at once behind it (the key, read while the
// question was still up, was refused for the window that had gone, or
// lost to no window as the question left the screen); 200044 and 140056 Alt and a
// letter given as a tap of Alt alone, which took the main window's menu bar
// into the keys. 200005 and 200007 type stray Alt keys at the form and in
// its entry. 300003 turns to another program as the printing window
// closes itself (300019, the same step, differed once under load: the
// letters reached no window at once; it is left to the soak until that is
// understood); 300010 and 300048 type Ctrl+U then Esc in the in-patient
// poll's wait. 626007 (n on a question, then F5) and 627038 (Space on
// "Antibiotic Exists", then Alt+A and a name) had the key's release read
// after the keys typed behind it, which were then given while its button
// was still down; 623021 left the keys with the form while the toolkit
// counted no window active. 634022 (Space on "Antibiotic Exists" read
// while the message blocked the list, its release dropped) held the OK down
// for the release of a later Space, and gave Alt+A to the message.
// 644040 types Esc twice, the X server (loaded) stamping the first release
// and the second press with one time, which the toolkit reads as the key
// repeating: the main window's Esc ignored it. 656027 clicks Cancel on a
// picker the window manager had not yet put on the screen. 717038 answers
// two messages on the cancellation window by Return and Space: a window
// manager may never give the second the keys, and the toolkit was left
// counting no window while the form had them. 741042 types "W7" as the
// manual backlog entry opens: the 7, taken from the X server's stream,
// went ahead of the W the toolkit still had on its way ("7W").
const QList<quint32> kFixedSeeds{1,      2,      3,      5,      6,      8,      106,    222,    240,    542,    580,    70012,
                                 87006,  110004, 120082, 130021, 130035, 140056, 200005, 200007, 200044, 300003, 300010, 300048,
                                 407000, 623021, 626007, 627038, 634022, 644040, 656027, 717038, 741042};

// The seeds run: LAB_XKEYS_SCRIPTS of them from LAB_XKEYS_SEED (else 1);
// LAB_XKEYS_SEED alone, that one; neither, the suite's own.
QList<quint32> seeds()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("LAB_XKEYS_SCRIPTS", &ok);
    bool given = false;
    const int first = qEnvironmentVariableIntValue("LAB_XKEYS_SEED", &given);
    if (!(ok && count > 0) && !given)
        return kFixedSeeds;
    const int n = ok && count > 0 ? count : 1;
    QList<quint32> s;
    for (int i = 0; i < n; ++i)
        s << quint32((given ? first : 1) + i);
    return s;
}

// The script of a seed: odd seeds start at the form, even at the main window.
struct Generated {
    quint32 seed;
    bool program;
    QList<Step> steps;
    QString top;  // the window the model leaves on top
    explicit Generated(quint32 s) : seed(s), program(s % 2 == 0)
    {
        Model model(s, program);
        steps = model.script();
        top = model.top();
    }
};

Script scriptOf(const Generated& g, const QList<Step>& steps)
{
    Script s;
    s.name = QStringLiteral("seed %1").arg(g.seed);
    s.reset = [](db::Connection& c) {
        endPollHold();
        c.execute(kForget);
        for (const QString& forget : kBacklogForget)
            c.execute(forget);
    };
    if (!g.program)
        s.window = [] { return std::unique_ptr<QWidget>(new Form); };
    // The cash window's Walk-In is the workstation's to allow.
    s.setup = [] { modMain().AllowWalkIn = true; };
    s.reach = [](Typist& t) { t.locks(true, false); };
    s.keys = [steps](Typist& t) { give(t, steps); };
    s.writes = {kStored, kBacklogStored};
    // Only the whole script is checked against the model: a shortened one
    // leaves its keys wherever it does.
    if (steps.size() == g.steps.size())
        s.top = g.top;
    s.heldFile = "BUILD_FILE.db";
    s.heldTable = kHeldTable;
    s.otherProgram = std::any_of(g.steps.cbegin(), g.steps.cend(), [](const Step& step) { return step.op == Step::Away; });
    return s;
}

// The program slowed as a seed says: a hold of 0.3-2 s, busy or not.
Slowdown slowdownOf(quint32 seed, int round)
{
    std::mt19937 r(seed * 7919u + quint32(round));
    return {300 + int(r() % 1701), r() % 2 == 0};
}

} // namespace

class tst_XKeysGenerated : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    QStringList m_failed;
    int m_scripts = 0;

private slots:
    void initTestCase()
    {
        m_db = test::wiredDemoDatabase();
        g_db = m_db.get();
    }
    void cleanupTestCase()
    {
        qInfo().noquote() << QStringLiteral("generated scripts typed both ways: %1; differing: %2%3")
                                 .arg(m_scripts)
                                 .arg(m_failed.size())
                                 .arg(m_failed.isEmpty() ? QString() : QStringLiteral(" (") + m_failed.join(QStringLiteral(", ")) + QLatin1Char(')'));
        endPollHold();
        g_db = nullptr;
        if (m_db) {
            m_db->conn().execute(kForget);
            for (const QString& forget : kBacklogForget)
                m_db->conn().execute(forget);
        }
        m_db.reset();
    }

    void typedLiveAndAtOnceLeaveTheSame_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("round");
        const int rounds = qEnvironmentVariableIsSet("LAB_XKEYS_ROUNDS") ? speedRounds() : 1;
        for (quint32 seed : seeds())
            for (int round = 1; round <= rounds; ++round)
                QTest::newRow(qPrintable(QStringLiteral("seed %1, round %2").arg(seed).arg(round))) << seed << round;
    }
    void typedLiveAndAtOnceLeaveTheSame()
    {
        QFETCH(quint32, seed);
        QFETCH(int, round);
        const Generated g(seed);
        SpeedHarness harness(*m_db);
        const Slowdown slowdown = slowdownOf(seed, round);
        qInfo().noquote() << QStringLiteral("seed %1 (%2, held %3 ms%4): %5")
                                 .arg(seed)
                                 .arg(g.program ? QStringLiteral("the main window") : QStringLiteral("the form"))
                                 .arg(slowdown.holdMs)
                                 .arg(slowdown.busy ? QStringLiteral(", busy") : QString(), describe(g.steps));
        ++m_scripts;
        const QStringList found = harness.differences(scriptOf(g, g.steps), slowdown);
        if (found.isEmpty())
            return;
        m_failed << QString::number(seed);
        if (found.first().startsWith(QLatin1String("typed live, the script left")))
            QFAIL(qPrintable(QStringLiteral("seed %1: the model of the windows is wrong: %2\nthe script: %3")
                                 .arg(seed)
                                 .arg(found.first(), describe(g.steps))));
        const QList<Step> shortest = shrink(harness, g, slowdown);
        QFAIL(qPrintable(QStringLiteral("seed %1 (LAB_XKEYS_SEED=%1 replays it), typed live and at once, not the same: %2\n"
                                        "the script: %3\nthe shortest that still differs: %4")
                             .arg(seed)
                             .arg(found.join(u'\n'), describe(g.steps), describe(shortest))));
    }

private:
    // Leaves out runs of steps, halving, then single steps, while what is
    // left still differs; within a few minutes.
    QList<Step> shrink(SpeedHarness& harness, const Generated& g, Slowdown slowdown)
    {
        QList<Step> steps = g.steps;
        QElapsedTimer clock;
        clock.start();
        for (int chunk = std::max<int>(1, int(steps.size()) / 2); chunk >= 1 && clock.elapsed() < 180000; chunk /= 2) {
            for (int at = 0; at + chunk <= steps.size() && clock.elapsed() < 180000;) {
                QList<Step> fewer = steps;
                fewer.remove(at, chunk);
                if (!fewer.isEmpty() && !harness.differences(scriptOf(g, fewer), slowdown).isEmpty()) {
                    steps = fewer;
                    qInfo().noquote() << QStringLiteral("seed %1 still differs with: %2").arg(g.seed).arg(describe(steps));
                } else {
                    at += chunk;
                }
            }
        }
        return steps;
    }
};

LAB_TEST_MAIN(tst_XKeysGenerated)
#include "tst_xkeys_generated.moc"
