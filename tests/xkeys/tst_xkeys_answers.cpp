// Every kind of window a command opens closes, whatever answers it, and the
// keys typed meanwhile go on: a message, a question, a picker and the
// clearance answered by Enter, Space, Esc, a click (and a question by its
// button's letter), the answer typed at once after the command's key (or
// the click given as the keys queue), the saved message of a code list
// answered by Space or a click after text typed at once; an entry window
// that says "Saved." and closes itself leaves the keys typed after it to
// the form behind; keypad digits with NumLock on reach the box while the
// program is busy; a password typed with Caps Lock on at once after the
// sign-in opens is read as the keyboard gives it; a window that closes
// itself while the user has turned to another program leaves the keys
// with that program.
#include "app/windowtable.h"
#include "charging/cash/frmassessmententry.h"
#include "mastertables/frmbuildcodelist.h"
#include "platform/core/passwordhash.h"
#include "platform/ui/prompt.h"
#include "session/frmstandby.h"
#include "session/modmain.h"
#include "suite/credentialsdialog.h"
#include "suite/picklist.h"
#include "suite/supervisorcheck.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "xkeys/otherprogram.h"
#include "xkeys/speedharness.h"

#include <QDialog>
#include <QGuiApplication>
#include <QWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace lab;
using namespace lab::test::xkeys;

namespace {

// Each row is a case of its own: half the rounds of the speed scripts.
int rounds() { return std::max(1, speedRounds() / 2); }

// An entry window whose Save (its default button) works a while (a run of
// quick statements keeping the windows' thread busy), says "Saved." and
// closes itself.
class SavesAndCloses : public QDialog {
public:
    explicit SavesAndCloses(QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Entry"));
        setObjectName(QStringLiteral("entry"));
        auto* box = new QLineEdit(this);
        auto* save = new QPushButton(QStringLiteral("&Save"), this);
        save->setDefault(true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(save);
        connect(save, &QPushButton::clicked, this, [this] {
            QThread::msleep(400);
            ui::message(QStringLiteral("Saved."), QStringLiteral("Entry"), ui::Icon::Information, this);
            accept();
        });
        resize(300, 100);
        move(260, 240);
    }
};

// A form whose F5 reads the database, then opens the window of its kind
// and keeps the answer.
class Form : public QDialog {
public:
    QLineEdit* name = new QLineEdit(this);
    QString kind;
    QString answer;

    Form()
    {
        setWindowTitle(QStringLiteral("Form"));
        name->setObjectName(QStringLiteral("name"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(name);
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
        connect(f5, &QShortcut::activated, this, [this] {
            modMain().Connection->scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment"));
            open();
        });
        resize(420, 120);
        move(200, 200);
    }

private:
    void open()
    {
        if (kind == QLatin1String("message")) {
            ui::message(QStringLiteral("Done."), QStringLiteral("Form"), ui::Icon::Information, this);
            answer = QStringLiteral("answered");
        } else if (kind == QLatin1String("question")) {
            answer = ui::ask(QStringLiteral("Go on?"), QStringLiteral("Form"), true, this) ? QStringLiteral("yes") : QStringLiteral("no");
        } else if (kind == QLatin1String("picker")) {
            db::Recordset rows({QStringLiteral("Code"), QStringLiteral("Name")});
            rows.appendRow({QStringLiteral("01"), QStringLiteral("HEMATOLOGY")});
            rows.appendRow({QStringLiteral("02"), QStringLiteral("CHEMISTRY")});
            const int picked = suite::frmPickList::choose(QStringLiteral("Sections"), rows, rows.columns(), rows.columns());
            answer = picked < 0 ? QStringLiteral("none") : QStringLiteral("row %1").arg(picked);
        } else if (kind == QLatin1String("entry")) {
            SavesAndCloses entry(this);
            answer = entry.exec() == QDialog::Accepted ? QStringLiteral("saved") : QStringLiteral("left");
        } else {
            suite::clsSupervisorCheck check;
            check.PasswordDeptCode = QStringLiteral("3");
            check.PasswordRightCode = QStringLiteral("6");
            check.Passwordtitle = QStringLiteral("Clearance");
            check.ShowMain();
            answer = check.Valid() ? QStringLiteral("granted") : QStringLiteral("refused");
        }
    }
};

// The window a command opened over the form, if any.
QWidget* openedOver(const QWidget* form)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != form && w->isVisible() && w->objectName() != QLatin1String("WaitBox") && (w->isModal() || qobject_cast<QDialog*>(w)))
            return w;
    return nullptr;
}

// The button a click answers the window with: a message's OK, a question's
// No, the picker's and the clearance's Cancel.
QPoint answerButton(const QWidget* form)
{
    QWidget* w = openedOver(form);
    if (!w)
        return QPoint(5, 5);
    QAbstractButton* b = nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(w))
        b = box->button(QMessageBox::No) ? box->button(QMessageBox::No) : box->buttons().value(0);
    else if (auto* c = qobject_cast<suite::CredentialsDialog*>(w))
        b = c->cmdCancel;
    else
        b = w->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    return b ? b->mapToGlobal(b->rect().center()) : w->mapToGlobal(QPoint(5, 5));
}

// Where the X server sends the keys at the moment each window opened over
// the form is taken off the screen: the keys typed then must go to the form,
// never to no window (where they are lost until a window has them again).
class KeysAsWindowsGo : public QObject {
public:
    explicit KeysAsWindowsGo(const QWidget* form) : m_form(form) { qApp->installEventFilter(this); }
    QStringList elsewhere;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* window = qobject_cast<QWindow*>(o);
        if (e->type() != QEvent::Hide || !window || window == m_form->windowHandle() || window->modality() == Qt::NonModal)
            return false;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* link = x11 ? x11->connection() : nullptr;
        if (!link)
            return false;
        // Asked on the program's own connection: after all it has asked of
        // the X server as the window went.
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(link, xcb_get_input_focus(link), nullptr);
        const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        if (focus != xcb_window_t(m_form->windowHandle()->winId()))
            elsewhere << QStringLiteral("\"%1\" went with the keys on X window 0x%2").arg(window->title()).arg(focus, 0, 16);
        return false;
    }

private:
    const QWidget* m_form;
};

// A window that closes itself a while after it shows (its work done, as
// after a save or a print).
class ClosesItself : public QDialog {
public:
    explicit ClosesItself(QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Printing"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        resize(300, 100);
        move(240, 260);
    }
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        QTimer::singleShot(2500, this, &QDialog::accept);
    }
};

} // namespace

class tst_XKeysAnswers : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

    std::unique_ptr<test::HeldDatabase> hold(int ms, const char* file = "BILLING.db", const QString& table = QStringLiteral("BILLING..tbCashAssessment"))
    {
        return std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, ms, file, table);
    }

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void init() { test::signIn(*m_db); }
    void cleanup()
    {
        test::signOut();
        closeWhatTheScriptLeft();
    }
    void cleanupTestCase() { m_db.reset(); }

    // F5 opens the window after a read the other workstation holds; the
    // answer (a question's also by its button's letter, n or y) is typed at
    // once after F5 (before the window shows), then "ZQ":
    // the window closes with that answer and "ZQ" reaches the name box. A
    // click is given once the window shows, with "ZQ" at once after it,
    // while the program is busy: the click and the keys wait together. As
    // the window goes, the X server already gives the keys to the form.
    void everyWindowClosesWhateverAnswersIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("outcome");
        const struct {
            const char* kind;
            const char* answer;
            const char* outcome;
        } rows[] = {
            {"message", "Enter", "answered"},  {"message", "Space", "answered"}, {"message", "Esc", "answered"},
            {"message", "click", "answered"},  {"question", "Enter", "no"},      {"question", "Space", "no"},
            {"question", "Esc", "no"},         {"question", "click", "no"},      {"question", "n", "no"},
            {"question", "y", "yes"},          {"picker", "Enter", "row 0"},
            {"picker", "Esc", "none"},         {"picker", "click", "none"},      {"clearance", "Enter", "granted"},
            {"clearance", "Esc", "refused"},   {"clearance", "click", "refused"},
        };
        for (const auto& r : rows)
            for (int round = 1; round <= rounds(); ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1 by %2, round %3").arg(QLatin1String(r.kind), QLatin1String(r.answer)).arg(round)))
                    << QString::fromLatin1(r.kind) << QString::fromLatin1(r.answer) << QString::fromLatin1(r.outcome);
    }
    void everyWindowClosesWhateverAnswersIt()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QString, outcome);
        ui::ScopedWaitBox waitBox;
        Form form;
        form.kind = kind;
        QVERIFY(showActive(&form));
        form.name->setFocus();
        const KeysAsWindowsGo keys(&form);
        std::unique_ptr<test::HeldDatabase> other;
        QString left;
        Typist typist;
        typist.then([&] { other = hold(900); }).key(QStringLiteral("F5"));
        if (answer == QLatin1String("click")) {
            typist.until([&] { return openedOver(&form) && settled(); }, QStringLiteral("the window"))
                .pause(200)
                .then([] { QTimer::singleShot(0, qApp, [] { QThread::msleep(400); }); })
                .click([&] { return answerButton(&form); });
        } else if (answer == QLatin1String("Enter") && kind == QLatin1String("clearance")) {
            typist.text(QStringLiteral("1001")).key(QStringLiteral("Tab")).text(QStringLiteral("lab1001")).key(QStringLiteral("Return"));
        } else if (answer.size() == 1) {
            typist.text(answer);  // a button's letter
        } else {
            typist.key(answer == QLatin1String("Enter") ? QStringLiteral("Return") : answer == QLatin1String("Esc") ? QStringLiteral("Escape") : QStringLiteral("space"));
        }
        typist.text(QStringLiteral("ZQ"))
            .upTo([&] { return !openedOver(&form) && settled() && form.name->text().size() >= 2; }, 10000)
            .pause(200)
            .upTo([] { return typeAheadFault().isEmpty(); }, 5000)
            .then([&] {
                if (QWidget* w = openedOver(&form))
                    left = w->windowTitle() + QStringLiteral(" is still open; ") + whereTheKeysAre();
                else if (!settled())
                    left = QStringLiteral("the program never settled; ") + whereTheKeysAre();
                else if (const QString fault = typeAheadFault(); !fault.isEmpty())
                    left = fault;
                for (QWidget* w = openedOver(&form); w; w = openedOver(&form))
                    w->hide();
            })
            .until([] { return settled(); }, QStringLiteral("the program settled"), 5000);
        typist.run();
        other.reset();
        QVERIFY2(left.isEmpty(), qPrintable(left));
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(form.answer, outcome);
        QCOMPARE(form.name->text(), QStringLiteral("ZQ"));
        QVERIFY2(keys.elsewhere.isEmpty(), qPrintable(keys.elsewhere.join(u'\n')));
    }

    // An entry window over the form whose Save says "Saved." and closes the
    // window: Enter (Save), the message's answer (Enter, Space) and text for
    // the form typed at once while Save works. The keys typed into the
    // window and its message that reach the queue after both have gone and
    // before the form has the keys wait for the form: it gets the whole
    // text.
    void keysAfterAWindowThatClosesItselfReachTheFormBehind_data()
    {
        QTest::addColumn<QString>("answer");
        for (const char* a : {"Return", "space"})
            for (int round = 1; round <= rounds(); ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1, round %2").arg(QLatin1String(a)).arg(round))) << QString::fromLatin1(a);
    }
    void keysAfterAWindowThatClosesItselfReachTheFormBehind()
    {
        QFETCH(QString, answer);
        ui::ScopedWaitBox waitBox;
        Form form;
        form.kind = QStringLiteral("entry");
        QVERIFY(showActive(&form));
        form.name->setFocus();
        const QString text = QStringLiteral("cdefghijklmnopqrst");
        QString left;
        Typist typist;
        typist.key(QStringLiteral("F5"))
            .until([&] { return openedOver(&form) && openedOver(&form)->windowHandle() == QGuiApplication::focusWindow() && settled(); },
                   QStringLiteral("the entry window"))
            .pause(200)
            .key(QStringLiteral("Return"))
            .key(answer)
            .text(text)
            .upTo([&] { return !openedOver(&form) && settled() && form.name->text().size() >= text.size(); }, 10000)
            .pause(200)
            .upTo([] { return typeAheadFault().isEmpty(); }, 5000)
            .then([&] {
                if (QWidget* w = openedOver(&form))
                    left = w->windowTitle() + QStringLiteral(" is still open; ") + whereTheKeysAre();
                else if (const QString fault = typeAheadFault(); !fault.isEmpty())
                    left = fault;
                for (QWidget* w = openedOver(&form); w; w = openedOver(&form))
                    w->hide();
            })
            .until([] { return settled(); }, QStringLiteral("the program settled"), 5000);
        typist.run();
        QVERIFY2(left.isEmpty(), qPrintable(left));
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(form.answer, QStringLiteral("saved"));
        QCOMPARE(form.name->text(), text);
    }

    // A window over the form closes itself while the user has turned to
    // another program: the keys stay with that program, and what is typed
    // next reaches it, never the form.
    void keysStayWithTheProgramTheUserTurnedTo_data() { addRounds(3); }
    void keysStayWithTheProgramTheUserTurnedTo()
    {
        ui::ScopedWaitBox waitBox;
        OtherProgram other;
        QVERIFY(QTest::qWaitFor([&] { return other.viewable(); }, 5000));
        QTest::qWait(300);  // a window manager gives it the keys as it shows
        Form form;
        QVERIFY(showActive(&form));
        form.name->setFocus();
        bool closed = false;
        QShortcut f6(QKeySequence(Qt::Key_F6), &form);
        connect(&f6, &QShortcut::activated, &form, [&] {
            ClosesItself window(&form);
            window.exec();
            closed = true;
        });
        Typist typist;
        typist.key(QStringLiteral("F6"))
            .until([&] { return openedOver(&form) && openedOver(&form)->windowHandle() == QGuiApplication::focusWindow(); },
                   QStringLiteral("the window that closes itself"))
            .click([&] { return other.whereToClick(); })
            .until([&] { return other.hasKeys() && !QGuiApplication::focusWindow(); }, QStringLiteral("the other program with the keys"))
            .until([&] { return closed; }, QStringLiteral("the window closed itself"))
            .pause(1000)
            .text(QStringLiteral("abc"))
            .pause(300)
            .until([] { return settled(); }, QStringLiteral("the program settled"), 5000);
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(form.name->text(), QString());
        QVERIFY2(other.hasKeys(), "the keys were taken from the other program");
        QCOMPARE(other.keysGiven(), 3);
    }

    // The antibiotics list, another workstation holding its table: Alt+A,
    // a name, Alt+S and at once "NEXT12"; the saved message answered by
    // Enter, Space or a click on OK once it shows: it closes, nothing is
    // left waiting, and the name is stored once.
    void theSavedMessageClosesWhateverAnswersIt_data()
    {
        QTest::addColumn<QString>("answer");
        for (const char* a : {"Enter", "Space", "click"})
            for (int round = 1; round <= rounds(); ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1, round %2").arg(QLatin1String(a)).arg(round))) << QString::fromLatin1(a);
    }
    void theSavedMessageClosesWhateverAnswersIt()
    {
        QFETCH(QString, answer);
        db::Connection& c = m_db->conn();
        const QString table = QStringLiteral("Build_File..tbCoAntibiotic");
        const QString name = QStringLiteral("CEFOTAXIME S");
        c.execute(QStringLiteral("DELETE FROM Build_File..tbCoAntibiotic WHERE Description = ?"), {name});
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        QString left;
        std::unique_ptr<test::HeldDatabase> other;
        Typist typist;
        typist.key(QStringLiteral("Ctrl+B"))
            .until([] { return activeWindowIs<frmBuildAntibiotic>() && settled(); }, QStringLiteral("the antibiotics list"))
            .key(QStringLiteral("Alt+A"))
            .text(name)
            .then([&] { other = hold(1500, "BUILD_FILE.db", table); })
            .key(QStringLiteral("Alt+S"))
            .text(QStringLiteral("NEXT12"))
            .until([] { return openMessage() != nullptr; }, QStringLiteral("the saved message"))
            .pause(300);
        if (answer == QLatin1String("click"))
            typist.click([] {
                QMessageBox* box = openMessage();
                QAbstractButton* ok = box ? box->buttons().value(0) : nullptr;
                return ok ? ok->mapToGlobal(ok->rect().center()) : QPoint(5, 5);
            });
        else
            typist.key(answer == QLatin1String("Enter") ? QStringLiteral("Return") : QStringLiteral("space"));
        typist.upTo([] { return !openMessage() && settled(); }, 8000)
            .then([&] {
                if (openMessage())
                    left = QStringLiteral("\"%1\" is still open; %2").arg(openMessageText(), whereTheKeysAre());
                else if (!settled())
                    left = QStringLiteral("the program never settled; ") + whereTheKeysAre();
            })
            .then([&] {
                closeWhatTheScriptLeft();
                if (frmBuildAntibiotic* w = shownWindow<frmBuildAntibiotic>())
                    w->close();
            })
            .until([] { return !shownWindow<frmBuildAntibiotic>() && settled(); }, QStringLiteral("the list closed"), 5000);
        typist.run();
        other.reset();
        QVERIFY2(left.isEmpty(), qPrintable(left));
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(test::countRows(c, table, QStringLiteral("Description = ?"), {name}), 1);
    }

    // F6, Walk-In and 1 2 3 on the numeric keypad with NumLock on: "123"
    // in Patient, typed once the window has the keys, or all at once with
    // the windows' thread busy 0.4 s as they are typed (read together,
    // while the window F6 opens blocks the main window).
    void keypadDigitsWithNumLockReachTheBox_data()
    {
        QTest::addColumn<bool>("busy");
        for (bool busy : {false, true})
            for (int round = 1; round <= rounds(); ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1, round %2").arg(busy ? QStringLiteral("at once, busy") : QStringLiteral("live")).arg(round))) << busy;
    }
    void keypadDigitsWithNumLockReachTheBox()
    {
        QFETCH(bool, busy);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        modMain().AllowWalkIn = true;
        QVERIFY(main.show());
        QString typed;
        Typist typist;
        typist.locks(true, false);
        if (busy)
            typist.then([] { QTimer::singleShot(0, qApp, [] { QThread::msleep(400); }); }).key(QStringLiteral("F6"));
        else
            typist.key(QStringLiteral("F6")).until([] { return activeWindowIs<frmAssessmentEntry>() && settled(); }, QStringLiteral("the cash assessment"));
        typist.key(QStringLiteral("Alt+W"))
            .keypad(QStringLiteral("123"))
            .until([] { return activeWindowIs<frmAssessmentEntry>(); }, QStringLiteral("the cash assessment"))
            .upTo([] { return settled() && shownWindow<frmAssessmentEntry>()->txtLName->text().size() >= 3; }, 3000)
            .then([&] {
                typed = shownWindow<frmAssessmentEntry>()->txtLName->text();
                shownWindow<frmAssessmentEntry>()->hide();
            })
            .locks(false, false)
            .until([] { return !shownWindow<frmAssessmentEntry>() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(typed, QStringLiteral("123"));
    }

    // The lock screen's UNLOCK (Enter) and at once the code, Tab, the
    // password's keys with Caps Lock on and Enter, the windows' thread busy
    // as they are typed: the password reads "LAB1001" (the keys lower case,
    // Caps Lock on), which is 1001's password here: signed in.
    void aPasswordTypedWithCapsLockOnSignsIn_data()
    {
        QTest::addColumn<bool>("busy");
        for (bool busy : {false, true})
            for (int round = 1; round <= rounds(); ++round)
                QTest::newRow(qPrintable(QStringLiteral("%1, round %2").arg(busy ? QStringLiteral("busy") : QStringLiteral("idle")).arg(round))) << busy;
    }
    void aPasswordTypedWithCapsLockOnSignsIn()
    {
        QFETCH(bool, busy);
        db::Connection& c = m_db->conn();
        const QString code = QStringLiteral("1001");
        const QString kept = c.scalar(QStringLiteral("SELECT PasswordHash FROM PASSWORD..tbEmployee WHERE EmployeeCode = ?"), {code}).toString();
        c.execute(QStringLiteral("UPDATE PASSWORD..tbEmployee SET PasswordHash = ? WHERE EmployeeCode = ?"), {passwords::hash(QStringLiteral("LAB1001")), code});
        ui::ScopedWaitBox waitBox;
        frmStandBy standby;
        QVERIFY(showActive(&standby));
        QString said;
        Typist typist;
        typist.locks(false, true)
            .then([busy] {
                if (busy)
                    QTimer::singleShot(0, qApp, [] { QThread::msleep(400); });
            })
            .key(QStringLiteral("Return"))
            .text(code)
            .key(QStringLiteral("Tab"))
            .text(QStringLiteral("lab1001"))
            .key(QStringLiteral("Return"))
            .upTo([&] { return (!standby.isVisible() || openMessage()) && settled(); }, 8000)
            .pause(200)
            .then([&] {
                said = openMessageText();
                closeWhatTheScriptLeft();
            })
            .locks(false, false)
            .until([] { return settled() && !openMessage(); }, QStringLiteral("the sign-in closed"), 5000);
        typist.run();
        c.execute(QStringLiteral("UPDATE PASSWORD..tbEmployee SET PasswordHash = ? WHERE EmployeeCode = ?"), {kept, code});
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(said, QString());
        QVERIFY(modMain().CurrentUser && modMain().CurrentUser->Connected());
        QCOMPARE(modMain().CurrentUser->Employeecode(), code);
        QVERIFY(!standby.isVisible());
    }
};

LAB_TEST_MAIN(tst_XKeysAnswers)
#include "tst_xkeys_answers.moc"
