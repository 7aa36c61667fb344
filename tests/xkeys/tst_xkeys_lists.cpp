// The code lists (antibiotics, bacteria) opened from the main window, keys
// given through the X server: Add and a name typed at once is the whole
// name in the Description box; Add, the name and Save while another
// workstation holds the database saves the name.
#include "mastertables/frmbuildcodelist.h"
#include "session/modmain.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "app/windowtable.h"
#include "xkeys/xkeys.h"

#include <QLineEdit>

using namespace lab;
using namespace lab::test::xkeys;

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
};

LAB_TEST_MAIN(tst_XKeysLists)
#include "tst_xkeys_lists.moc"
