// The code lists (antibiotics, bacteria) opened from the main window, keys
// given through the X server: Add and a name typed at once is the whole
// name in the Description box; Add, the name and Save while another
// workstation holds the database saves the name; a name refused as already
// there, then Add and another name, saves that name alone; text typed at
// once after Save goes to the saved message, as if it had shown at once
// (its space is OK); the clearance Ctrl+B
// asks, then Add and a name at once. And the patient
// finder of the results (Ctrl+I, F12) takes a charge-slip number typed at
// once after its key in its charge-slip box.
#include "mastertables/frmbuildcodelist.h"
#include "results/frmpatientresultinquiry.h"
#include "session/modmain.h"
#include "suite/supervisorcheck.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "app/windowtable.h"
#include "xkeys/xkeys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace lab;
using namespace lab::test::xkeys;

namespace {

// Keeps the text of every message box of the program as it shows (one a
// later key closes at once included).
class MessagesShown : public QObject {
public:
    explicit MessagesShown(QStringList* texts) : m_texts(texts) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(o); box && e->type() == QEvent::Show)
            *m_texts << box->text();
        return false;
    }

private:
    QStringList* m_texts;
};

} // namespace

class tst_XKeysLists : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void init() { test::signIn(*m_db); }
    void cleanup() { test::signOut(); }
    void cleanupTestCase() { m_db.reset(); }

    // Ctrl+B opens the antibiotics; Alt+A and at once the name.
    void antibioticAddThenTheNameIsWhole_data() { addRounds(); }
    void antibioticAddThenTheNameIsWhole()
    {
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        QString typed;
        Typist typist;
        typist.key(QStringLiteral("Ctrl+B"))
            .until([] { return activeWindowIs<frmBuildAntibiotic>(); }, QStringLiteral("the antibiotics list"))
            .key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("MEROPENEM"))
            .upTo([] { return settled() && shownWindow<frmBuildAntibiotic>()->txtDescription->text().size() >= 9; }, 3000)
            .then([&] {
                frmBuildAntibiotic* w = shownWindow<frmBuildAntibiotic>();
                typed = w->txtDescription->text();
                w->close();
            })
            .until([] { return !shownWindow<frmBuildAntibiotic>() && settled(); }, QStringLiteral("the list closed"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(typed, QStringLiteral("MEROPENEM"));
    }

    // Ctrl+B asks a supervisor's clearance first (the real check): the code,
    // Tab, the password, Enter, then at once Alt+A and the name (keys the X
    // server gave the clearance as it closed included). Add acts in the
    // list that opens and the name is whole in its Description box.
    void clearanceThenAddThenTheNameIsWhole_data() { addRounds(); }
    void clearanceThenAddThenTheNameIsWhole()
    {
        modMain().SupervisorCheck = std::make_shared<suite::clsSupervisorCheck>();
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        QString typed;
        bool adding = false;
        Typist typist;
        typist.key(QStringLiteral("Ctrl+B"))
            .text(QStringLiteral("1001"))
            .key(QStringLiteral("Tab"))
            .text(QStringLiteral("lab1001"))
            .key(QStringLiteral("Return"));
        // Under a window manager a key typed in the instant the clearance
        // closes and the list opens can still go to no window of the
        // program (see the README's limits): there Add waits for the list.
        if (VirtualScreen::withWindowManager())
            typist.until([] { return activeWindowIs<frmBuildAntibiotic>(); }, QStringLiteral("the antibiotics list"));
        typist.key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("CEFTRIAXONE"))
            .until([] { return activeWindowIs<frmBuildAntibiotic>(); }, QStringLiteral("the antibiotics list"))
            .upTo([] { return settled() && shownWindow<frmBuildAntibiotic>()->txtDescription->text().size() >= 11; }, 3000)
            .then([&] {
                frmBuildAntibiotic* w = shownWindow<frmBuildAntibiotic>();
                typed = w->txtDescription->text();
                adding = w->cmdSave->isVisible() && !w->cmdAdd->isVisible();
                w->close();
            })
            .until([] { return !shownWindow<frmBuildAntibiotic>() && settled(); }, QStringLiteral("the list closed"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(typed, QStringLiteral("CEFTRIAXONE"));
        QVERIFY(adding);
    }

    // The bacteria list from its menu item (Laboratory Build File, the third
    // item from the end); Alt+A and at once the name.
    void bacteriumAddThenTheNameIsWhole_data() { addRounds(); }
    void bacteriumAddThenTheNameIsWhole()
    {
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        QString typed;
        Typist typist;
        typist.key(QStringLiteral("Alt+U"))
            .key(QStringLiteral("Up"))
            .key(QStringLiteral("Up"))
            .key(QStringLiteral("Up"))
            .key(QStringLiteral("Return"))
            .until([] { return activeWindowIs<frmBuildBacteria>(); }, QStringLiteral("the bacteria list"))
            .key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("KLEBSIELLA"))
            .upTo([] { return settled() && shownWindow<frmBuildBacteria>()->txtDescription->text().size() >= 10; }, 3000)
            .then([&] {
                frmBuildBacteria* w = shownWindow<frmBuildBacteria>();
                typed = w->txtDescription->text();
                w->close();
            })
            .until([] { return !shownWindow<frmBuildBacteria>() && settled(); }, QStringLiteral("the list closed"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(typed, QStringLiteral("KLEBSIELLA"));
    }

    // Alt+A, the name and Alt+S at once while the database is held for
    // 1.5 s: the antibiotic is saved with its name, and said so.
    void antibioticAddNameSaveWhileBusyIsSavedWithTheName_data() { addRounds(); }
    void antibioticAddNameSaveWhileBusyIsSavedWithTheName()
    {
        QFETCH(int, round);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        const QString name = QStringLiteral("MEROPENEM R%1").arg(round);
        QString said;
        std::unique_ptr<test::HeldDatabase> other;
        Typist typist;
        typist.key(QStringLiteral("Ctrl+B"))
            .until([] { return activeWindowIs<frmBuildAntibiotic>(); }, QStringLiteral("the antibiotics list"))
            .then([&] {
                other = std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, 1500, "BUILD_FILE.db",
                                                             QStringLiteral("Build_File..tbCoAntibiotic"));
            })
            .key(QStringLiteral("Alt+A"))
            .text(name)
            .key(QStringLiteral("Alt+S"))
            .until([] { return openMessage() != nullptr; }, QStringLiteral("the save's message"))
            .then([&] { said = openMessageText(); })
            .key(QStringLiteral("Return"))
            .until([] { return !openMessage() && settled(); }, QStringLiteral("the message closed"))
            .then([] { shownWindow<frmBuildAntibiotic>()->close(); })
            .until([] { return !shownWindow<frmBuildAntibiotic>() && settled(); }, QStringLiteral("the list closed"));
        typist.run();
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(said, QStringLiteral("Data successfully saved!"));
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("Build_File..tbCoAntibiotic"), QStringLiteral("Description = ?"), {name}), 1);
    }

    // Alt+A, a name, Alt+S and at once "NEXT 12" while another workstation
    // holds the list's table: the saved message that Alt+S brings up takes
    // what was typed after it, as it would had it shown at once: "NEXT"
    // goes nowhere, the space is its OK, and the message closes without
    // another key. One row is stored, with the name alone.
    void saveThenTextGoesToTheMessage_data() { addRounds(); }
    void saveThenTextGoesToTheMessage()
    {
        QFETCH(int, round);
        db::Connection& c = m_db->conn();
        const QString table = QStringLiteral("Build_File..tbCoAntibiotic");
        const int before = test::countRows(c, table);
        const QString name = QStringLiteral("CEFTAZIDIME R%1").arg(round);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        QStringList said;
        MessagesShown shown(&said);
        std::unique_ptr<test::HeldDatabase> other;
        Typist typist;
        typist.key(QStringLiteral("Ctrl+B"))
            .until([] { return activeWindowIs<frmBuildAntibiotic>(); }, QStringLiteral("the antibiotics list"))
            .key(QStringLiteral("Alt+A"))
            .text(name)
            .then([&] { other = std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, 1500, "BUILD_FILE.db", table); })
            .key(QStringLiteral("Alt+S"))
            .text(QStringLiteral("NEXT 12"))
            .until([&] { return !said.isEmpty() && !openMessage() && settled(); }, QStringLiteral("the save's message answered by the space"))
            .pause(200)
            .then([] { shownWindow<frmBuildAntibiotic>()->close(); })
            .until([] { return !shownWindow<frmBuildAntibiotic>() && settled(); }, QStringLiteral("the list closed"));
        typist.run();
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(said, QStringList{QStringLiteral("Data successfully saved!")});
        QCOMPARE(test::countRows(c, table), before + 1);
        QCOMPARE(test::countRows(c, table, QStringLiteral("Description = ?"), {name}), 1);
    }

    // Alt+A, a name on the list, Alt+S: refused; Enter on the message, then
    // at once Alt+A, a new name, Alt+S: the new name alone is stored.
    void antibioticRefusedThenAddSavesTheNewNameAlone_data() { addRounds(); }
    void antibioticRefusedThenAddSavesTheNewNameAlone()
    {
        db::Connection& c = m_db->conn();
        const QString table = QStringLiteral("Build_File..tbCoAntibiotic");
        c.execute(QStringLiteral("DELETE FROM Build_File..tbCoAntibiotic WHERE Description LIKE ?"), {QStringLiteral("%LINEZOLID%")});
        QCOMPARE(test::countRows(c, table, QStringLiteral("Description = 'AMIKACIN'")), 1);
        const int before = test::countRows(c, table);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        QString refusal, saved;
        Typist typist;
        typist.key(QStringLiteral("Ctrl+B"))
            .until([] { return activeWindowIs<frmBuildAntibiotic>(); }, QStringLiteral("the antibiotics list"))
            .key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("AMIKACIN"))
            .key(QStringLiteral("Alt+S"))
            .until([] { return openMessage() != nullptr; }, QStringLiteral("the refusal"))
            .then([&] { refusal = openMessageText(); })
            .key(QStringLiteral("Return"));
        // Under a window manager a key typed in the instant the refusal
        // closes can still go to no window of the program (see the README's
        // limits): there Add waits for the list.
        if (VirtualScreen::withWindowManager())
            typist.until([] { return !openMessage() && activeWindowIs<frmBuildAntibiotic>(); }, QStringLiteral("the antibiotics list"));
        typist.key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("LINEZOLID"))
            .key(QStringLiteral("Alt+S"))
            .until([] { return openMessage() != nullptr && openMessageText() != QLatin1String("Antibiotic already exists.  Please double check items on the list. "); },
                   QStringLiteral("the save's message"))
            .then([&] { saved = openMessageText(); })
            .key(QStringLiteral("Return"))
            .until([] { return !openMessage() && settled(); }, QStringLiteral("the message closed"))
            .then([] { shownWindow<frmBuildAntibiotic>()->close(); })
            .until([] { return !shownWindow<frmBuildAntibiotic>() && settled(); }, QStringLiteral("the list closed"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(refusal, QStringLiteral("Antibiotic already exists.  Please double check items on the list. "));
        QCOMPARE(saved, QStringLiteral("Data successfully saved!"));
        QCOMPARE(test::countRows(c, table), before + 1);
        QCOMPARE(test::countRows(c, table, QStringLiteral("Description = 'LINEZOLID'")), 1);
    }

    // Ctrl+I (results) and F12 (result editing), then at once a charge-slip
    // number: it is whole in the charge-slip box, the patient type as it was.
    void inquiryTakesTheChargeSlipTypedAtOnce_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        for (int round = 1; round <= kRounds; ++round) {
            QTest::newRow(qPrintable(QStringLiteral("Ctrl+I round %1").arg(round))) << QStringLiteral("Ctrl+I") << QStringLiteral("Patient's Result Inquiry");
            QTest::newRow(qPrintable(QStringLiteral("F12 round %1").arg(round))) << QStringLiteral("F12") << QStringLiteral("Result Editing");
        }
    }
    void inquiryTakesTheChargeSlipTypedAtOnce()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        QString typed, opened;
        bool inPatient = false;
        Typist typist;
        typist.key(key)
            .text(QStringLiteral("LB2600102"))
            .until([] { return activeWindowIs<frmPatientResultInquiry>(); }, QStringLiteral("the inquiry"))
            .upTo([] { return settled() && shownWindow<frmPatientResultInquiry>()->txtSearchCategory[3]->text().size() >= 9; }, 3000)
            .then([&] {
                frmPatientResultInquiry* w = shownWindow<frmPatientResultInquiry>();
                typed = w->txtSearchCategory[3]->text();
                opened = w->windowTitle();
                inPatient = w->optPatientType[0]->isChecked();
                w->done(QDialog::Rejected);
            })
            .until([] { return !shownWindow<frmPatientResultInquiry>() && settled(); }, QStringLiteral("the inquiry closed"));
        typist.run();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(opened, title);
        QCOMPARE(typed, QStringLiteral("LB2600102"));
        QVERIFY(inPatient);
    }
};

LAB_TEST_MAIN(tst_XKeysLists)
#include "tst_xkeys_lists.moc"
