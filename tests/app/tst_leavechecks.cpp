// Boxes that may not be left as they stand: every way the focus can leave
// such a box (Tab, Shift+Tab, a click on another box, a button's mnemonic,
// Enter where the window moves on with it) is refused in the window's own
// words, the focus stays in the box, what is typed next lands there, and
// the click or mnemonic is not carried out. A box filled as it should be,
// and leaving for Cancel or Exit, are let go without a word. Each window's
// boxes with such a check are all in the table.
#include "charging/cash/frmassessmententry.h"
#include "charging/cash/frmassessmentpackage.h"
#include "charging/cash/frmbacklogentry.h"
#include "charging/entry/frmoutpatientrequestentry.h"
#include "mastertables/frmbuildmedtech.h"
#include "platform/ui/leavecheck.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "support/signedin.h"
#include "windowtable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QSignalSpy>

using namespace lab;

namespace {

enum class Way { Tab, ShiftTab, Click, Mnemonic, Enter };

QString wayName(Way w)
{
    switch (w) {
    case Way::Tab: return QStringLiteral("Tab");
    case Way::ShiftTab: return QStringLiteral("Shift+Tab");
    case Way::Click: return QStringLiteral("a click");
    case Way::Mnemonic: return QStringLiteral("a mnemonic");
    case Way::Enter: return QStringLiteral("Enter");
    }
    return QString();
}

// A window made, shown and active, with the focus in the box to leave and
// the box as it may not be left.
struct Opened {
    std::unique_ptr<QWidget> window;
    QLineEdit* box = nullptr;
    // Puts in the box what lets it be left.
    std::function<void()> fill;
    // Drops the entry without a question when the window closes.
    std::function<void()> done;
};

bool activate(QWidget* w)
{
    w->show();
    w->raise();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w, 5000);
}

void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(static_cast<QWidget*>(nullptr), key, mods); }

// Another box of the window that a click gives the focus to.
QWidget* anotherBox(QWidget* window, QWidget* box)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w == box || w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus))
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            return w;
    }
    return nullptr;
}

bool dropsTheEntry(const QAbstractButton* b)
{
    const QString t = QString(b->text()).remove(QLatin1Char('&'));
    return t.contains(QLatin1String("Cancel")) || t.contains(QLatin1String("Exit"));
}

// A button of the window with a mnemonic that does not drop the entry.
QAbstractButton* mnemonicButton(QWidget* window)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window && b->isVisible() && b->isEnabled() && !QKeySequence::mnemonic(b->text()).isEmpty() && !dropsTheEntry(b))
            return b;
    return nullptr;
}

QAbstractButton* cancelButton(QWidget* window)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window && b->isVisible() && b->isEnabled() && QString(b->text()).remove(QLatin1Char('&')).contains(QLatin1String("Cancel")))
            return b;
    return nullptr;
}

using BoxOpener = std::function<Opened(test::TestDatabase&)>;

Opened cashAssessment(test::TestDatabase&)
{
    auto* w = new frmAssessmentEntry;
    Opened o{std::unique_ptr<QWidget>(w), w->txtDoctorName, [w] { w->txtDoctorName->setText(QStringLiteral("DR OUTSIDE")); },
             [w] { w->HasSaved = true; }};
    activate(w);
    w->txtDoctorID->setEnabled(true);
    w->txtDoctorID->setFocus();
    // A doctor not on the list: the name box opens and takes the keys.
    QTest::keyClicks(w->txtDoctorID, QStringLiteral("0"));
    return o;
}

Opened backlogName(test::TestDatabase&)
{
    auto* w = new frmBackLogEntry;
    w->Form_Load();
    Opened o{std::unique_ptr<QWidget>(w), w->txtDoctorName, [w] { w->txtDoctorName->setText(QStringLiteral("DR OUTSIDE")); },
             [w] { w->SkipExitPrompt = true; }};
    activate(w);
    w->txtDoctorID->setEnabled(true);
    w->txtDoctorID->setFocus();
    QTest::keyClicks(w->txtDoctorID, QStringLiteral("0"));
    return o;
}

Opened backlogCode(test::TestDatabase&)
{
    auto* w = new frmBackLogEntry;
    w->Form_Load();
    Opened o{std::unique_ptr<QWidget>(w), w->txtDoctorID, [w] { w->txtDoctorID->setText(QStringLiteral("15")); },
             [w] { w->SkipExitPrompt = true; }};
    activate(w);
    w->txtDoctorID->setEnabled(true);
    w->txtDoctorID->setFocus();
    w->txtDoctorID->setText(QStringLiteral("DR"));
    return o;
}

Opened outpatientEntry(test::TestDatabase&)
{
    auto* w = new frmOutpatientRequestEntry;
    w->Form_Load();
    Opened o{std::unique_ptr<QWidget>(w), w->txtDoctorName, [w] { w->txtDoctorName->setText(QStringLiteral("DR OUTSIDE")); },
             [w] { w->SkipExitPrompt = true; }};
    activate(w);
    // The commands open (their mnemonics are tried too).
    w->EnableEntry();
    w->txtDoctorID->setEnabled(true);
    w->txtDoctorID->setFocus();
    QTest::keyClicks(w->txtDoctorID, QStringLiteral("0"));
    return o;
}

Opened packageAssessment(test::TestDatabase&)
{
    auto* w = new frmAssessmentPackage;
    Opened o{std::unique_ptr<QWidget>(w), w->txtDoctor, [w] { w->txtDoctor->setText(QStringLiteral("DR OUTSIDE")); },
             [w] { w->SkipExitPrompt = true; }};
    activate(w);
    w->txtDoctorID->setEnabled(true);
    w->txtDoctorID->setFocus();
    // "0": the name box opens for a name typed by hand.
    QTest::keyClicks(w->txtDoctorID, QStringLiteral("0"));
    (void)QTest::qWaitFor([w] { return QApplication::focusWidget() == w->txtDoctor; });
    return o;
}

Opened medTechInitials(test::TestDatabase& db)
{
    auto* w = new frmBuildMedTech;
    const db::Recordset held = db.conn().query(QStringLiteral("SELECT Initial FROM BUILD_FILE..tbCoMedTech WHERE Initial <> '' LIMIT 1"));
    Opened o{std::unique_ptr<QWidget>(w), w->txtInitial, [w] { w->txtInitial->setText(QStringLiteral("QZX")); }, [] {}};
    activate(w);
    w->cmdAdd_Click();
    w->txtLastName->setText(QStringLiteral("NEWCOMER"));
    w->txtFirstName->setText(QStringLiteral("ANA"));
    w->txtInitial->setFocus();
    w->txtInitial->setText(held.isEmpty() ? QString() : held.first().text(QStringLiteral("Initial")).trimmed());
    return o;
}

struct Row {
    const char* window;
    BoxOpener open;
    const char* words;  // what the refusal begins with
    QList<Way> ways;
};

const QList<Way> kEveryWay{Way::Tab, Way::ShiftTab, Way::Click, Way::Mnemonic, Way::Enter};
const QList<Way> kNoEnter{Way::Tab, Way::ShiftTab, Way::Click, Way::Mnemonic};

const QList<Row>& rows()
{
    static const QList<Row> r{
        // Enter in these name boxes opens the entry and keeps the keys there
        // (enterInTheEmptyNameOpensTheEntry); in the backlog's it moves on.
        {"cash assessment doctor name", cashAssessment, "You have to fill-up doctor name first.", kNoEnter},
        {"backlog doctor name", backlogName, "You have to fill-up doctor name first.", kEveryWay},
        // Enter in the code box looks the doctor up.
        {"backlog doctor code", backlogCode, "DoctorID should only be numeric. \nTo input doctors", kNoEnter},
        {"out-patient request doctor name", outpatientEntry, "You have to fill-up doctor name first.", kNoEnter},
        {"package assessment doctor name", packageAssessment, "You have to fill-up doctor name first.", kEveryWay},
        // Enter in the initials box does nothing.
        {"medical technologist initials", medTechInitials, "LIS Initial already exist.\nInitial of ", kNoEnter},
    };
    return r;
}

} // namespace

Q_DECLARE_METATYPE(Way)

class TestLeaveChecks : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

    const Row& rowNamed(const QString& name)
    {
        for (const Row& r : rows())
            if (name == QLatin1String(r.window))
                return r;
        qFatal("no row");
    }

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { test::signIn(*m_db); }
    void cleanup() { test::signOut(); }

    void leavingIsRefusedEveryWay_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Way>("way");
        for (const Row& r : rows())
            for (Way w : r.ways)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(r.window), wayName(w)))) << QString::fromLatin1(r.window) << w;
    }
    void leavingIsRefusedEveryWay()
    {
        QFETCH(QString, window);
        QFETCH(Way, way);
        const Row& row = rowNamed(window);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler others([](QWidget*) { return int(QDialog::Rejected); });
        Opened o = row.open(*m_db);
        QWidget* w = o.window.get();
        QCOMPARE(QApplication::focusWidget(), o.box);
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        const QString before = o.box->text();

        QWidget* clicked = nullptr;
        QAbstractButton* button = nullptr;
        std::unique_ptr<QSignalSpy> buttonClicks;
        switch (way) {
        case Way::Tab:
            press(Qt::Key_Tab);
            break;
        case Way::ShiftTab:
            press(Qt::Key_Tab, Qt::ShiftModifier);
            break;
        case Way::Click:
            clicked = anotherBox(w, o.box);
            QVERIFY(clicked);
            QTest::mouseClick(clicked, Qt::LeftButton);
            break;
        case Way::Mnemonic: {
            button = mnemonicButton(w);
            QVERIFY(button);
            buttonClicks = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
            const QKeyCombination k = QKeySequence::mnemonic(button->text())[0];
            press(k.key(), Qt::AltModifier);
            break;
        }
        case Way::Enter:
            press(Qt::Key_Return);
            break;
        }
        // Typed at once after it: the box's.
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("7"));
        QTRY_COMPARE(prompts->shown().size(), 1);
        QVERIFY2(prompts->lastText().startsWith(QLatin1String(row.words)), qPrintable(prompts->lastText()));
        QCOMPARE(QApplication::focusWidget(), o.box);
        QCOMPARE(o.box->text(), before + QStringLiteral("7"));
        if (button) {
            QTest::qWait(300);  // a mnemonic presses its button a moment later
            QCOMPARE(buttonClicks->count(), 0);
        }
        QTest::qWait(20);
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(QApplication::focusWidget(), o.box);
        o.done();
    }

    // Filled as it should be, the box is left by Tab without a word; as it
    // stands, it is left for Cancel.
    void leavingFilledOrForCancelSaysNothing_data()
    {
        QTest::addColumn<QString>("window");
        for (const Row& r : rows())
            QTest::newRow(r.window) << QString::fromLatin1(r.window);
    }
    void leavingFilledOrForCancelSaysNothing()
    {
        QFETCH(QString, window);
        const Row& row = rowNamed(window);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler others([](QWidget*) { return int(QDialog::Rejected); });
        {
            Opened o = row.open(*m_db);
            QAbstractButton* cancel = cancelButton(o.window.get());
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            QTest::qWait(20);
            QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
            o.done();
        }
        Opened o = row.open(*m_db);
        o.fill();
        press(Qt::Key_Tab);
        QTest::qWait(20);
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QVERIFY(QApplication::focusWidget() != o.box);
        o.done();
    }

    // Enter in the empty name of a doctor not on the list, in the cash
    // assessment and the out-patient entry, opens the entry without a word
    // and leaves the keys in the box: what is typed next is the name.
    void enterInTheEmptyNameOpensTheEntry_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* w : {"cash assessment doctor name", "out-patient request doctor name"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void enterInTheEmptyNameOpensTheEntry()
    {
        QFETCH(QString, window);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler others([](QWidget*) { return int(QDialog::Rejected); });
        Opened o = rowNamed(window).open(*m_db);
        QCOMPARE(QApplication::focusWidget(), o.box);
        auto* table = o.window->findChild<QWidget*>(QStringLiteral("fraTable"));
        QVERIFY(table);
        press(Qt::Key_Return);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("santos maria"));
        QTest::qWait(20);
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(QApplication::focusWidget(), o.box);
        QCOMPARE(o.box->text(), QStringLiteral("SANTOS MARIA"));
        QVERIFY(table->isEnabled());
        o.done();
    }

    // Every box of these windows with a check is in the table.
    void everyCheckedBoxIsInTheTable()
    {
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler others([](QWidget*) { return int(QDialog::Rejected); });
        QStringList missing;
        QMultiMap<QString, QString> tested;  // window class → box
        QList<std::pair<QString, BoxOpener>> windows;
        for (const Row& r : rows()) {
            Opened o = r.open(*m_db);
            const QString cls = QString::fromLatin1(o.window->metaObject()->className());
            tested.insert(cls, o.box->objectName());
            if (!std::any_of(windows.cbegin(), windows.cend(), [&](const auto& p) { return p.first == cls; }))
                windows.append({cls, r.open});
            o.done();
        }
        for (const auto& [cls, open] : windows) {
            Opened o = open(*m_db);
            for (QWidget* c : o.window->findChildren<QWidget*>())
                if (ui::hasLeaveCheck(c) && !tested.contains(cls, c->objectName()))
                    missing << cls + QLatin1Char('.') + c->objectName();
            o.done();
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLeaveChecks)
#include "tst_leavechecks.moc"
