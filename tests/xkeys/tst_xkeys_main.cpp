// The main window and the windows it opens, keys given through the X
// server: a search typed during its own wait in a window opened from the
// main window is given to that window after the wait; a command key given
// just after Esc closed a window, while another workstation keeps the
// database busy, opens its window every time. The requests frame of the
// request cancellation and refund windows: its underlined letter takes the
// keys to the loaded grid.
#include "corrections/cancellationpanel.h"
#include "corrections/frmcancellation.h"
#include "corrections/frmcashcancellationrequest.h"
#include "mainwindow/openers.h"
#include "platform/db/procedures.h"
#include "results/frmpatientresultinquiry.h"
#include "session/modmain.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "app/windowtable.h"
#include "xkeys/xkeys.h"

#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace lab;
using namespace lab::test::xkeys;

namespace {

// A window the main window opened (or a message it gave), if any is shown:
// anything but the main window and the wait box.
QWidget* openedWindow(const QWidget* main)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && (qobject_cast<QDialog*>(w) || w->isModal()) && w->objectName() != QLatin1String("WaitBox"))
            return w;
    return nullptr;
}

// Another workstation posting: the database held 0.7 s, again and again,
// from a thread of its own, until it ends. The main window's reads as it is
// activated again (a window closed) wait for it.
class OtherWorkstation {
public:
    OtherWorkstation(const test::TestDatabase& db, db::Connection& module)
        : m_thread([this, &db, &module] {
              while (!m_stop) {
                  { test::HeldDatabase posting(db, module, 700, "LABORATORY.db", QStringLiteral("LABORATORY..tbLabUserLogin")); }
                  std::this_thread::sleep_for(std::chrono::milliseconds(150));
              }
          })
    {
    }
    ~OtherWorkstation()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

class tst_XKeysMain : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void init()
    {
        test::signIn(*m_db);
        test::useRealSearches();
    }
    void cleanup() { test::signOut(); }
    void cleanupTestCase() { m_db.reset(); }

    // Ctrl+I (Patient's Result Inquiry), "ZZZ" in Charge Slip Number, the
    // database held 2.5 s by another workstation, Enter and "999" typed
    // during the wait: after the wait the box holds "ZZZ999", the window
    // still open, and the main window's in-patient poll runs its statement
    // and lights its notice while the window stays open.
    void aSearchTypedDuringItsWaitIsGivenToItsWindow_data() { addRounds(); }
    void aSearchTypedDuringItsWaitIsGivenToItsWindow()
    {
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        const auto inquiry = [] { return shownWindow<frmPatientResultInquiry>(); };
        QString box;
        std::unique_ptr<test::HeldDatabase> other;
        // The poll's check reads the database as the real one does and
        // answers a pending request; counted only when its read has run.
        int polled = 0, polledAtWaitEnd = -1;
        bool noticeWhileOpen = false;
        db::ScopedProcedure ipd({QStringLiteral("LABORATORY.Lab_CheckCommRequestsIPD"), 0, 4, false,
                                 [&polled](db::Connection& c, const db::ProcArgs&) {
                                     c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabMaster"));
                                     ++polled;
                                     db::Recordset rs({QStringLiteral("TotalRequests"), QStringLiteral("TotalStat")});
                                     rs.appendRow({1, 0});
                                     return rs;
                                 }});
        modMain().NotifyIPDRequest = true;
        Typist typist;
        typist.key(QStringLiteral("Ctrl+I"))
            .until([&] { return activeWindowIs<frmPatientResultInquiry>() && settled(); }, QStringLiteral("the inquiry"))
            .key(QStringLiteral("Alt+N"))
            .text(QStringLiteral("ZZZ"))
            .then([&] { other = std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, 2500, "LABORATORY.db"); })
            .key(QStringLiteral("Return"))
            .pause(400)
            .text(QStringLiteral("999"))
            .upTo([&] { return settled() && inquiry() && inquiry()->txtSearchCategory[3]->text().size() >= 6; }, 8000)
            .then([&] {
                box = inquiry() ? inquiry()->txtSearchCategory[3]->text() : QStringLiteral("(closed)");
                polledAtWaitEnd = polled;
                main.w.cmdCommunication->hide();
                main.w.tmrComm->start(150);
            })
            .upTo([&] { return polled > polledAtWaitEnd && main.w.cmdCommunication->isVisibleTo(&main.w); }, 5000)
            .then([&] {
                noticeWhileOpen = inquiry() && main.w.cmdCommunication->isVisibleTo(&main.w);
                main.w.tmrComm->stop();
                if (inquiry())
                    inquiry()->hide();
            })
            .until([&] { return !inquiry() && settled(); }, QStringLiteral("the inquiry closed"));
        typist.run();
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(box, QStringLiteral("ZZZ999"));
        QVERIFY2(polled > polledAtWaitEnd, "the in-patient poll read nothing while the inquiry stayed open");
        QVERIFY(noticeWhileOpen);
    }

    // F8 or Ctrl+U opens its window (or its message); Esc closes it and
    // 0.3 s later the key again, thirty times, while another workstation
    // keeps the database busy: the key is never lost.
    void aCommandKeyJustAfterEscIsNeverLost_data()
    {
        QTest::addColumn<QString>("chord");
        QTest::newRow("F8") << QStringLiteral("F8");
        QTest::newRow("Ctrl+U") << QStringLiteral("Ctrl+U");
    }
    void aCommandKeyJustAfterEscIsNeverLost()
    {
        QFETCH(QString, chord);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        constexpr int kTries = 30;
        int opened = 0;
        QStringList lost;
        Typist typist;
        for (int i = 1; i <= kTries; ++i) {
            typist.key(chord)
                .until([&main] { return openedWindow(&main.w) != nullptr; }, chord, 8000,
                       [&, i](bool met) {
                           if (met)
                               ++opened;
                           else
                               lost << QString::number(i);
                       })
                .pause(300)
                .key(QStringLiteral("Escape"))
                .until([&main] { return !openedWindow(&main.w); }, QStringLiteral("the window closed by Esc"), 8000, [](bool) {})
                .then([&main] {
                    while (QWidget* left = openedWindow(&main.w))
                        left->hide();
                })
                .pause(300);
        }
        {
            OtherWorkstation posting(*m_db, *modMain().Connection);
            typist.run(kTries * 20000);
        }
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("lost at tries %1").arg(lost.join(u','))));
        QCOMPARE(opened, kTries);
    }

    // The request cancellation (F8) and the refund window: a charge slip
    // typed and loaded, the requests frame's underlined letter with Alt
    // takes the keys to the grid, and Space tags the line the keys are on.
    // Before the slip is loaded the letter does nothing. In the request
    // cancellation "C&lose" keeps its letter.
    void requestsFrameLetterTakesTheKeysToTheGrid_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("slip");
        for (int round = 1; round <= 3; ++round) {
            QTest::newRow(qPrintable(QStringLiteral("request cancellation, round %1").arg(round))) << "frmCancellation" << "Q" << "LB2600901";
            // A slip paid against an official receipt.
            QTest::newRow(qPrintable(QStringLiteral("refund, round %1").arg(round))) << "frmCashCancellationRequest" << "L" << "LB2600906";
        }
    }
    void requestsFrameLetterTakesTheKeysToTheGrid()
    {
        QFETCH(QString, window);
        QFETCH(QString, letter);
        QFETCH(QString, slip);
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        const auto panel = [window]() -> corrections::CancellationPanel* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == window)
                    return w->findChild<corrections::CancellationPanel*>();
            return nullptr;
        };
        QString caption, before, after, close;
        bool tagged = false;
        Typist typist;
        typist.then([window] {
                  QTimer::singleShot(0, qApp, [window] {
                      if (const std::optional<Opener> o = findOpener(window))
                          (*o)(QVariantMap());
                  });
              })
            .until([panel] { return panel() && QApplication::focusWidget() == panel()->txtCSNum && settled(); }, QStringLiteral("the window"))
            .then([&, panel] {
                caption = panel()->fraRequests->title();
                if (QPushButton* b = panel()->window()->findChild<QPushButton*>(QStringLiteral("cmdClose")))
                    close = b->text();
            })
            .key(QStringLiteral("Alt+") + letter)
            .pause(200)
            .then([&, panel] { before = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); })
            .text(slip)
            .key(QStringLiteral("Return"))
            .until([panel] { return settled() && panel() && panel()->grdRequests->rowCount() > 0; }, QStringLiteral("the slip loaded"))
            .key(QStringLiteral("Alt+") + letter)
            .key(QStringLiteral("space"))
            .upTo([panel] { return settled() && panel() && panel()->HasTaggedRows(); }, 3000)
            .then([&, panel] {
                corrections::CancellationPanel* p = panel();
                if (!p)
                    return;
                after = QApplication::focusWidget() == p->grdRequests ? QStringLiteral("the grid") : whereTheKeysAre();
                tagged = p->HasTaggedRows();
                p->window()->hide();
            })
            .then([] { closeWhatTheScriptLeft(); })
            .until([panel] { return !panel() && settled(); }, QStringLiteral("the window closed"));
        typist.run();
        closeWhatTheScriptLeft();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(QKeySequence::mnemonic(caption), QKeySequence(Qt::ALT | QKeySequence(letter)[0].key()));
        QVERIFY2(QKeySequence::mnemonic(close) != QKeySequence::mnemonic(caption), qPrintable(close));
        QCOMPARE(before, QStringLiteral("txtCSNum"));
        QCOMPARE(after, QStringLiteral("the grid"));
        QVERIFY(tagged);
    }

    // F8, a slip number, another workstation holding the database, Return:
    // the slip look-up (on a connection of its own) waits, and Esc over its
    // wait box gives it up. It is said as a cancel, never as databases that
    // cannot be used; F8 stays open, and one wait box shows at a time.
    void aSlipLookUpGivenUpIsSaidAsACancel_data() { addRounds(2); }
    void aSlipLookUpGivenUpIsSaidAsACancel()
    {
        ui::ScopedWaitBox waitBox;
        MainWindow main;
        QVERIFY(main.show());
        const auto panel = []() -> corrections::CancellationPanel* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String("frmCancellation"))
                    return w->findChild<corrections::CancellationPanel*>();
            return nullptr;
        };
        const auto boxes = [] {
            int shown = 0;
            for (QWidget* b : QApplication::allWidgets())
                shown += b->objectName() == QLatin1String("WaitBox") && b->isVisible();
            return shown;
        };
        const auto message = [] { return openMessage(); };
        int mostBoxes = 0;
        QStringList said;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            mostBoxes = std::max(mostBoxes, boxes());
            if (QMessageBox* m = message(); m && (said.isEmpty() || said.last() != m->text()))
                said << m->text();
        });
        watch.start(10);
        std::unique_ptr<test::HeldDatabase> other;
        bool stayedOpen = false;
        Typist typist;
        typist.key(QStringLiteral("F8"))
            .until([panel] { return panel() && QApplication::focusWidget() == panel()->txtCSNum && settled(); }, QStringLiteral("F8"))
            .text(QStringLiteral("LB2600901"))
            .then([&] {
                other = std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, 30000, "LABORATORY.db",
                                                             QStringLiteral("LABORATORY..tbLabMaster"));
            })
            .key(QStringLiteral("Return"))
            .until([boxes] { return boxes() > 0; }, QStringLiteral("the look-up's wait box"), 15000)
            .pause(300)
            .key(QStringLiteral("Escape"))
            .until([message] { return message() && settled(); }, QStringLiteral("the look-up's answer"), 15000)
            .pause(1500)  // a second wait box would show meanwhile
            .then([&] { other->releaseAfter(0); })
            .key(QStringLiteral("Return"))
            .until([message] { return !message() && settled(); }, QStringLiteral("the answer closed"))
            .then([&] {
                stayedOpen = panel() != nullptr;
                if (panel())
                    panel()->window()->hide();
            })
            .then([] { closeWhatTheScriptLeft(); })
            .until([panel] { return !panel() && settled(); }, QStringLiteral("F8 closed"));
        typist.run();
        watch.stop();
        other.reset();
        closeWhatTheScriptLeft();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(mostBoxes, 1);
        QCOMPARE(said, QStringList{db::Connection::kCancelledRead});
        QVERIFY(stayedOpen);
    }
};

LAB_TEST_MAIN(tst_XKeysMain)
#include "tst_xkeys_main.moc"
