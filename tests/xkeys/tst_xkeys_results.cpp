// A result typed through the X server at once after Accept Results in the
// analyser's result entry, while another workstation holds the database:
// the saved message that Accept brings up takes the value typed after it,
// whole, however late it opens: the cell keeps what was saved.
// Enter on the patient's line and Alt+E at once open the analyser's entry.
#include "platform/ui/waitbox.h"
#include "results/frmrandomentry.h"
#include "results/frmresultentry.h"
#include "results/resultscore.h"
#include "session/modmain.h"
#include "suite/picklist.h"
#include "suite/resultcomponents.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "xkeys/reach.h"

#include <QLineEdit>
#include <QTableWidget>

using namespace lab;
using namespace lab::test::xkeys;

class tst_XKeysResults : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    ResultLine m_line;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        QVERIFY(m_line.load(m_db->conn()));
    }
    void init() { test::signIn(*m_db); }
    // Each round starts from the line as the demo has it.
    void cleanup()
    {
        test::signOut();
        m_line.restore(m_db->conn());
    }
    void cleanupTestCase() { m_db.reset(); }

    // Enter on the patient's line opens the result entry's launcher; Alt+E
    // typed at once after it opens the analyser's result entry there.
    void enterThenAltEAtOnceOpensTheEntry_data() { addRounds(); }
    void enterThenAltEAtOnceOpensTheEntry()
    {
        ui::ScopedWaitBox waitBox;
        test::useRealSearches();
        MainWindow main;
        QVERIFY(main.show());
        Typist typist;
        m_line.toThePatientsLine(typist);
        typist.key(QStringLiteral("Return"))
            .key(QStringLiteral("Alt+E"))
            .until([] { return activeWindowIs<suite::ResultEntryDialog>() && settled(); }, QStringLiteral("the analyser's result entry"))
            .then([] {
                for (QDialog* w : {static_cast<QDialog*>(shownWindow<suite::ResultEntryDialog>()), static_cast<QDialog*>(shownWindow<frmResultEntry>()),
                                   static_cast<QDialog*>(shownWindow<frmRandomEntry>())})
                    if (w)
                        w->reject();
            })
            .until([] { return activeWindowIs<frmLABMain>() && settled(); }, QStringLiteral("the main window"));
        typist.run(60000);
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
    }

    // The typist itself: what it types reaches a plain box whole, upper
    // and lower case, with its punctuation.
    void theTypistTypesWhatItIsGiven()
    {
        QLineEdit box;
        box.resize(300, 30);
        QVERIFY(showActive(&box));
        Typist typist;
        typist.text(QStringLiteral("Cruz, Arnold 0.06-B")).until([&box] { return box.text().size() >= 19; }, QStringLiteral("the text"), 3000);
        typist.run();
        QCOMPARE(box.text(), QStringLiteral("Cruz, Arnold 0.06-B"));
    }

    // The clerk's road: Result Entry (F11), HEMATOLOGY, the patient's
    // complete blood count, Enter Result (the analyser's result entry);
    // results typed down to the last row (Monocytes); Alt+A and at once
    // "0.06" and Tab while the save waits 2.5 s for the database. The saved
    // message that Alt+A brings up takes what was typed after it, as it
    // would had it shown at once (it sounds the bell): the cell keeps what
    // was saved, before and after the message is answered with Enter, never
    // a part of "0.06"; Close then closes at once, nothing left to save.
    void aResultTypedRightAfterAcceptIsNeverCut_data() { addRounds(); }
    void aResultTypedRightAfterAcceptIsNeverCut()
    {
        ui::ScopedWaitBox waitBox;
        test::useRealSearches();
        MainWindow main;
        QVERIFY(main.show());
        using suite::ResultEntryDialog;
        const auto entry = [] { return shownWindow<ResultEntryDialog>(); };
        const auto cell = [entry] {
            ResultEntryDialog* d = entry();
            const int last = d ? d->grdItems->rowCount() - 1 : -1;
            return last >= 0 ? d->grdItems->item(last, ResultEntryDialog::kResultColumn)->text() : QStringLiteral("(closed)");
        };
        QString before, message, underMessage, afterMessage, question;
        std::unique_ptr<test::HeldDatabase> other;
        Typist typist;
        m_line.toTheLastResult(typist);
        typist.then([&] {
                before = cell();
                other = std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, 2500, "LABORATORY.db",
                                                             QStringLiteral("LABORATORY..tbLabResultValues"));
            })
            .key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("0.06"))
            .key(QStringLiteral("Tab"))
            .until([] { return openMessage() != nullptr; }, QStringLiteral("the saved message"))
            .then([&] {
                message = openMessageText();
                underMessage = cell();
            })
            .pause(300)
            .key(QStringLiteral("Return"))
            .until([] { return !openMessage() && settled(); }, QStringLiteral("the message closed"))
            .pause(200)
            .then([&] { afterMessage = cell(); })
            .key(QStringLiteral("Alt+C"))
            .until([entry] { return openMessage() || !entry(); }, QStringLiteral("the close"))
            .then([&] {
                question = openMessageText();
                // Answered No, so that each round starts from the stored line.
                if (QMessageBox* m = openMessage())
                    m->button(QMessageBox::No) ? m->button(QMessageBox::No)->click() : m->reject();
            })
            .until([entry] { return !openMessage() && !entry() && settled(); }, QStringLiteral("the entry closed"))
            .then([] {
                for (QDialog* w : {static_cast<QDialog*>(shownWindow<frmResultEntry>()), static_cast<QDialog*>(shownWindow<frmRandomEntry>())})
                    if (w)
                        w->reject();
            })
            .until([] { return activeWindowIs<frmLABMain>() && settled(); }, QStringLiteral("the main window"));
        typist.run(90000);
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));

        QVERIFY(before != QLatin1String("0.06"));
        QCOMPARE(message, QStringLiteral("The result has been saved."));
        QCOMPARE(underMessage, before);
        QCOMPARE(afterMessage, before);
        QCOMPARE(question, QString());
    }
};

LAB_TEST_MAIN(tst_XKeysResults)
#include "tst_xkeys_results.moc"
