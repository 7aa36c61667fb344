// What the user gives while a command runs, through the real windows, with
// the database held by another workstation for a while (SQLite: a lock on
// a database file; PostgreSQL: a table locked by another connection). What
// is typed right after a command lands whole where the command put the
// keys; a command given again while it runs is carried out after it; a
// command key that ends a poll's wait is carried out, and the poll given up
// for it is no error.
#include "mainwindow/frmlabmain.h"
#include "platform/db/opentransactions.h"
#include "platform/db/transaction.h"
#include "platform/reporting/output.h"
#include "platform/reporting/template.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitbox.h"
#include "session/frmreportviewer.h"
#include "session/frmuserlogs.h"
#include "session/modmain.h"
#include "suite/resultcomponents.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>


using namespace lab;

namespace {

// Whether the input held during the last command or wait has been given.
bool inputGiven()
{
    return !ui::waitingForStatement() && !ui::commandRunning() && !db::statementWaiter()->userFirst();
}

// The log lines written while it lives.
class LogWatch {
public:
    LogWatch() { s_self = this, m_previous = qInstallMessageHandler(&LogWatch::handle); }
    ~LogWatch()
    {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_self) {
            s_self->lines << text;
            if (s_self->m_previous)
                s_self->m_previous(type, context, text);
        }
    }
    static inline LogWatch* s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class tst_CommandHold : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::FakeCurrentUser> m_user;

    static bool activate(QWidget& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_user = test::signIn(*m_db);
    }
    void cleanup()
    {
        test::signOut();
        m_user.reset();
        m_db.reset();
    }

    // Alt+A (Accept Results) and at once "0.06" and Tab in a result cell,
    // the save quick or waiting for the database: the saved message that
    // Alt+A brings up takes what was typed after it, whole, however late it
    // shows (as it would had it shown at once), and the cell keeps what was
    // saved; nothing is cut, nothing stored but whole values. Scripted (no
    // window asks), the typing reaches the cell whole once the save has
    // answered, and the close question saves it whole.
    void aResultTypedRightAfterAcceptIsNeverCut_data()
    {
        QTest::addColumn<bool>("realMessage");
        QTest::addColumn<int>("heldMs");
        QTest::newRow("the saved message a window of its own, the database held") << true << 1500;
        QTest::newRow("the saved message a window of its own, the database free") << true << 0;
        QTest::newRow("the saved message scripted, the database held") << false << 1500;
    }
    void aResultTypedRightAfterAcceptIsNeverCut()
    {
        QFETCH(bool, realMessage);
        QFETCH(int, heldMs);
        ui::ScopedWaitBox waitBox;
        m_db->loadDemo();
        const QString line = m_db->conn()
                                 .scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"),
                                         {QStringLiteral("LB2600103"), QStringLiteral("33")})
                                 .toString();
        suite::ResultEntryDialog d(modMain().Connection, line, QStringLiteral("1001"), QStringLiteral("ANGELES, MARICEL R."), false, true);
        QVERIFY(d.ready());
        QVERIFY(d.grdItems->rowCount() >= 2);
        QVERIFY(activate(d));
        // The results typed down to the last but one.
        for (int r = 0; r + 1 < d.grdItems->rowCount(); ++r)
            d.grdItems->item(r, suite::ResultEntryDialog::kResultColumn)->setText(QStringLiteral("5.%1").arg(r));
        const int row = d.grdItems->rowCount() - 1;
        const QString before = d.grdItems->item(row, suite::ResultEntryDialog::kResultColumn)->text();
        d.grdItems->setCurrentCell(row, suite::ResultEntryDialog::kResultColumn);
        d.grdItems->setFocus();

        std::unique_ptr<ui::ScopedScriptedPrompts> scripted;
        if (!realMessage)
            scripted = std::make_unique<ui::ScopedScriptedPrompts>();
        QStringList messages;
        const auto focus = [&d] { return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&d); };
        // The message is answered with Enter as soon as it shows, as the
        // user does: after what was typed before it.
        QPointer<QMessageBox> answered;
        QString underMessage;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(t); box && box->isVisible() && box != answered) {
                    answered = box;
                    messages << box->text();
                    underMessage = d.grdItems->item(row, suite::ResultEntryDialog::kResultColumn)->text();
                    QTest::keyClick(focus(), Qt::Key_Return);
                }
        });
        answer.start(20);
        {
            std::unique_ptr<test::HeldDatabase> other;
            if (heldMs > 0)
                other = std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, heldMs, "LABORATORY.db",
                                                             QStringLiteral("LABORATORY..tbLabResultValues"));
            QTest::keyClick(focus(), Qt::Key_A, Qt::AltModifier);
            QTest::keyClicks(focus(), QStringLiteral("0.06"));
            QTest::keyClick(focus(), Qt::Key_Tab);
            QTRY_VERIFY_WITH_TIMEOUT(inputGiven() && !ui::promptOpen() && (realMessage ? !messages.isEmpty() : !scripted->get().shown().isEmpty()),
                                     30000);
            QTest::qWait(200);
        }
        answer.stop();
        QVERIFY(!ui::promptOpen());
        if (scripted)
            messages = scripted->get().texts();
        QCOMPARE(messages, QStringList{QStringLiteral("The result has been saved.")});
        const QString shown = d.grdItems->item(row, suite::ResultEntryDialog::kResultColumn)->text();
        QVERIFY2(shown == before || shown == QLatin1String("0.06"), qPrintable(shown));
        QCOMPARE(shown, realMessage ? before : QStringLiteral("0.06"));
        if (realMessage)
            QCOMPARE(underMessage, before);

        // Close: a question only for a whole value typed, and Yes saves it whole.
        ui::ScopedScriptedPrompts prompts;
        prompts->answer(ui::Answer::Yes);
        d.reject();
        if (shown == before) {
            QCOMPARE(prompts->texts(), QStringList());
        } else {
            QCOMPARE(prompts->texts(), QStringList{QStringLiteral("The result has changes that are not saved.\n\nSave them before closing?")});
        }
        const QStringList stored = [&] {
            QStringList v;
            for (const db::Row r : m_db->conn().query(QStringLiteral("SELECT Result FROM LABORATORY..tbLabResultValues WHERE RequestNum = ?"),
                                                       {line.toLongLong()}))
                v << r.text(QStringLiteral("Result")).trimmed();
            return v;
        }();
        for (const QString& v : stored)
            QVERIFY2(v != QLatin1String("0.") && v != QLatin1String("0") && v != QLatin1String("0.0"), qPrintable(stored.join(u'|')));
        QCOMPARE(stored.count(QStringLiteral("0.06")), shown == before ? 0 : 1);
    }

    // Print in the user-action log, and Print given again (a click, its
    // mnemonic) while the first fills the print table: the second print
    // runs once the first has answered, never inside it; each print has
    // each line once, and no window opens while the fill's transaction is
    // open (the suite's check fails the test on any). With the database
    // held, the fill waits for it too.
    void aSecondPrintDuringTheFillRunsAfterIt_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("heldMs");
        QTest::newRow("a click, the database free") << false << 0;
        QTest::newRow("Alt+P, the database free") << true << 0;
        QTest::newRow("a click, the database held") << false << 1500;
        QTest::newRow("Alt+P, the database held") << true << 1500;
    }
    void aSecondPrintDuringTheFillRunsAfterIt()
    {
        QFETCH(bool, byKey);
        QFETCH(int, heldMs);
        ui::ScopedWaitBox waitBox;
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        m_db->loadDemo();
        // The log lists one day: its nine lines must not straddle midnight.
        m_db->conn().pinClock(QDateTime(m_db->conn().serverNow().date(), QTime(12, 0)));
        const QDateTime now = m_db->conn().serverNow();
        for (int i = 0; i < 9; ++i)
            m_db->conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                                                "VALUES ('1001', 'LB', ?, ?, 'WS-02')"),
                                 {now.addSecs(-60 * (i + 1)), QStringLiteral("LINE %1 OF NINE").arg(i + 1)});
        frmUserLogs w;
        QVERIFY(activate(w));
        QTRY_VERIFY_WITH_TIMEOUT(w.cmdPrint->isEnabled() && w.lvwLogs->topLevelItemCount() >= 9, 15000);
        const int listed = w.lvwLogs->topLevelItemCount();

        int viewers = 0;
        QStringList printed;
        ui::ScopedModalHandler viewer([&](QWidget* window) {
            if (auto* v = qobject_cast<frmReportViewer*>(window)) {
                ++viewers;
                if (v->crViewer1->report())
                    printed << reporting::toText(*v->crViewer1->report());
            }
            return 0;
        });
        ui::ScopedScriptedPrompts prompts;
        bool again = false;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (again || db::openTransactions() == 0)
                return;
            again = true;
            if (byKey)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_P, Qt::AltModifier);
            else
                QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
        });
        during.start(0);
        std::unique_ptr<test::HeldDatabase> other;
        if (heldMs > 0)
            other = std::make_unique<test::HeldDatabase>(*m_db, *modMain().Connection, heldMs, "LABORATORY.db",
                                                         QStringLiteral("LABORATORY..tbTempUserLogs"));
        QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(viewers == 2 && inputGiven(), 30000);
        QTest::qWait(300);
        during.stop();
        other.reset();
        QVERIFY(again);
        QCOMPARE(viewers, 2);
        QCOMPARE(prompts->texts(), QStringList());
        QCOMPARE(test::countRows(m_db->conn(), QStringLiteral("LABORATORY..tbTempUserLogs"), QStringLiteral("OwnerID = '1001'")), listed);
        for (const QString& print : printed)
            for (int i = 1; i <= 9; ++i)
                QCOMPARE(print.count(QStringLiteral("LINE %1 OF NINE").arg(i)), 1);
        QVERIFY(!m_db->conn().inTransaction());
    }

    // A window opened by a command is a window like any other: what is
    // typed in it during a wait of its own is given to it once that wait
    // is over, while it stays open, and the polls go on meanwhile.
    void typedInAWindowDuringItsOwnWaitIsGivenToIt()
    {
        ui::ScopedWaitBox waitBox;
        db::Connection& c = *modMain().Connection;
        QWidget main;
        main.setWindowTitle(QStringLiteral("Main"));
        auto* open = new QPushButton(QStringLiteral("&Inquiry"), &main);
        (new QVBoxLayout(&main))->addWidget(open);
        QVERIFY(activate(main));

        QPointer<QLineEdit> box;
        std::unique_ptr<test::HeldDatabase> other;
        int step = 0;
        QString afterWait;
        int pollsAfterWait = 0;
        QTimer script;
        connect(&script, &QTimer::timeout, [&] {
            auto* inquiry = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!inquiry || !box || QApplication::activeWindow() != inquiry)
                return;
            if (step == 0) {
                step = 1;
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ZZZ"));
                other = std::make_unique<test::HeldDatabase>(*m_db, c, 1500, "LABORATORY.db", QStringLiteral("LABORATORY..tbLabMaster"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);  // its Search, which waits
            } else if (step == 1 && ui::waitingForStatement()) {
                step = 2;
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("999"));
            } else if (step == 2 && !ui::waitingForStatement() && !ui::inputQueued() && !ui::commandRunning()) {
                step = 3;
                afterWait = box->text();
            } else if (step == 3 && pollsAfterWait >= 2) {
                inquiry->reject();
            }
        });
        // A poll of the program's own, every tenth of a second.
        QTimer polls;
        connect(&polls, &QTimer::timeout, [&] {
            try {
                db::Connection::Background background(c);
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoLabExam"));
                if (step == 3)
                    ++pollsAfterWait;
            } catch (const db::DbError&) {
                // skipped its turn
            }
        });
        int searched = 0;
        connect(open, &QPushButton::clicked, &main, [&] {
            QDialog inquiry(&main);
            inquiry.setWindowTitle(QStringLiteral("Patient's Result Inquiry"));
            auto* layout = new QVBoxLayout(&inquiry);
            box = new QLineEdit(&inquiry);
            layout->addWidget(box);
            auto* search = new QPushButton(QStringLiteral("&Search"), &inquiry);
            search->setAutoDefault(false);
            layout->addWidget(search);
            connect(search, &QPushButton::clicked, &inquiry, [&] {
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM LABORATORY..tbLabMaster"));
                ++searched;
            });
            ui::runModal(&inquiry);
        });
        script.start(30);
        polls.start(100);
        QTest::mouseClick(open, Qt::LeftButton);
        script.stop();
        polls.stop();
        other.reset();
        QCOMPARE(step, 3);
        QCOMPARE(searched, 1);
        QCOMPARE(afterWait, QStringLiteral("ZZZ999"));
        QVERIFY(pollsAfterWait >= 2);
    }

    // Ctrl+U while the in-patient poll waits for another workstation: the
    // poll gives way, the list's answer comes (its message: nothing
    // pending), and the poll given up is not logged as a database fault;
    // its statement is cancelled on the link it ran on, which stays open
    // (a PostgreSQL link cut and opened again would lose the session).
    void aCommandKeyEndingAPollsWaitIsCarriedOut()
    {
        ui::ScopedWaitBox waitBox;
        const bool postgres = modMain().Connection->engine() == db::Engine::PostgreSQL;
        const auto backend = [] { return modMain().Connection->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong(); };
        const qint64 before = postgres ? backend() : 0;
        frmLABMain w;
        w.resize(1180, 720);
        w.Form_Load();
        w.Form_Activate();
        QVERIFY(activate(w));
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler windows([](QWidget*) { return 0; });
        LogWatch log;
        QElapsedTimer clock;
        clock.start();
        bool given = false;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (!given && ui::waitingForStatement() && clock.elapsed() > 300) {
                given = true;
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_U, Qt::ControlModifier);
            }
        });
        during.start(20);
        {
            test::HeldDatabase other(*m_db, *modMain().Connection, 2500, "STATION.db", QStringLiteral("STATION..tbNurseCommunicationFile"));
            w.tmrComm_Timer();
            QVERIFY(given);
            QTRY_COMPARE_WITH_TIMEOUT(prompts->texts(), QStringList{QStringLiteral("No Pending Request!")}, 15000);
        }
        during.stop();
        QTRY_VERIFY(inputGiven());
        for (const QString& l : log.lines)
            QVERIFY2(!l.contains(QLatin1String("did not become free")) && !l.contains(QLatin1String("did not finish"))
                         && !l.contains(QLatin1String("no connection")) && !l.contains(QLatin1String("Unable to free")),
                     qPrintable(l));
        if (postgres)
            QCOMPARE(backend(), before);
        w.hide();
    }

    // A statement given up after the command time-out says the time it
    // waited, not another figure.
    void aStatementGivenUpSaysTheTrueTime()
    {
        db::ConnectionPtr c = m_db->connect();
        c->setCommandTimeout(2);
        QString said;
        qint64 waited = 0;
        {
            test::HeldDatabase other(*m_db, *c, 5000, "BUILD_FILE.db", QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"));
            QElapsedTimer clock;
            clock.start();
            try {
                c->execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks) "
                                          "VALUES ('1001', 'LB', getdate(), 'TIMED')"));
            } catch (const db::DbError& e) {
                said = e.description();
            }
            waited = clock.elapsed();
        }
        // The figure said is the time waited, in whole seconds: at least the
        // time-out, never more than the statement really waited.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("within (\\d+) seconds")).match(said);
        QVERIFY2(m.hasMatch(), qPrintable(said));
        const int figure = m.captured(1).toInt();
        QVERIFY2(figure >= 2 && qint64(figure) * 1000 <= waited + 500, qPrintable(QStringLiteral("%1 after %2 ms").arg(said).arg(waited)));
    }
};

LAB_TEST_MAIN(tst_CommandHold)
#include "tst_commandhold.moc"
