// A command whose failure escapes it (a statement that failed, caught by no
// window) ends in words: the program goes on, its window stays open and
// usable, and what the user gives afterwards is carried out. What was typed
// while the failed command ran (meant to follow it) is given up in words.
// And a poll never starts its wait in the moment between a mnemonic and
// the click it gives: the command's statements would be refused inside it.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/ui/application.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitbox.h"
#include "support/helddatabase.h"
#include "support/testsupport.h"

#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

using namespace lab;

namespace {

// A window with a box and two commands: Save (Alt+S), which fails or reads
// the database, and Next (Alt+N), which takes its time.
class Entry : public QDialog {
public:
    QLineEdit* box = new QLineEdit(this);
    QPushButton* save = new QPushButton(QStringLiteral("&Save"), this);
    QPushButton* next = new QPushButton(QStringLiteral("&Next"), this);
    std::function<void()> saving;
    int nexts = 0;

    Entry()
    {
        setWindowTitle(QStringLiteral("Entry"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(save);
        layout->addWidget(next);
        for (QPushButton* b : {save, next}) {
            b->setAutoDefault(false);
            b->setFocusPolicy(Qt::NoFocus);  // the typing stays in the box
        }
        connect(save, &QPushButton::clicked, this, [this] { saving(); });
        connect(next, &QPushButton::clicked, this, [this] {
            QEventLoop loop;
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
            loop.exec();
            ++nexts;
        });
        resize(400, 200);
    }
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool settled() { return !ui::commandRunning() && !ui::inputQueued() && !ui::waitingForStatement(); }

} // namespace

class TestCommandFailure : public QObject {
    Q_OBJECT

private slots:
    // Save fails, given by a click or by its mnemonic, at once or after a
    // while in which the user typed on: a message says which command failed
    // and why; the window is open and has the keys; what was typed during
    // it is not typed into the window, and said; Next given afterwards, and
    // what is typed while it runs, are carried out.
    void aFailureThatEscapesACommandEndsInWords_data()
    {
        QTest::addColumn<bool>("byMnemonic");
        QTest::addColumn<bool>("typedDuringIt");
        QTest::addColumn<bool>("statementFailed");
        QTest::newRow("a click, a statement failed") << false << false << true;
        QTest::newRow("Alt+S, a statement failed") << true << false << true;
        QTest::newRow("Alt+S, typed on while it ran") << true << true << true;
        QTest::newRow("a click, another failure") << false << false << false;
    }
    void aFailureThatEscapesACommandEndsInWords()
    {
        QFETCH(bool, byMnemonic);
        QFETCH(bool, typedDuringIt);
        QFETCH(bool, statementFailed);
        ui::ScopedScriptedPrompts prompts;
        Entry w;
        w.saving = [&] {
            if (typedDuringIt) {
                QTimer::singleShot(50, w.box, [&] { QTest::keyClicks(w.box, QStringLiteral("XYZ")); });
                runFor(200);
            }
            if (statementFailed)
                throw db::DbError(QStringLiteral("The assessment could not be read."), QStringLiteral("SELECT RefNum FROM BILLING..tbCashAssessment"));
            throw std::runtime_error("no room for the lines");
        };
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.box->setFocus();
        if (byMnemonic)
            QTest::keyClick(w.box, Qt::Key_S, Qt::AltModifier);
        else
            QTest::mouseClick(w.save, Qt::LeftButton);
        QTRY_VERIFY(!prompts->texts().isEmpty() && settled());
        const QString why = statementFailed ? QStringLiteral("The assessment could not be read.") : QStringLiteral("no room for the lines");
        const QString rest = typedDuringIt ? QStringLiteral("\n\nWhat was typed or clicked after it was not carried out either.") : QString();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("The command \"Save\" in the window \"Entry\" was not completed.\n\n") + why + rest});
        QVERIFY(w.isVisible() && w.isEnabled());
        QCOMPARE(QApplication::activeWindow(), &w);
        QCOMPARE(w.box->text(), QString());
        QVERIFY(w.save->isEnabled() && !w.save->isDown());

        // The queue works: Next and what is typed while it runs.
        QTest::keyClick(w.box, Qt::Key_N, Qt::AltModifier);
        QTest::keyClicks(w.box, QStringLiteral("ABC"));
        QTRY_VERIFY(w.nexts == 1 && settled());
        QCOMPARE(w.box->text(), QStringLiteral("ABC"));
        QCOMPARE(prompts->texts().size(), 1);
    }

    // Alt+S and, before its click has come, a poll of the program's own,
    // while another workstation holds the table both read: the poll skips
    // its turn, and Save reads once the table is free, without a failure.
    void aPollNeverWaitsBetweenAMnemonicAndItsClick()
    {
        test::TestDatabase database;
        db::Connection& c = database.conn();
        ui::ScopedWaitBox waitBox;
        ui::ScopedScriptedPrompts prompts;
        Entry w;
        int saved = 0;
        const QString read = QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment");
        w.saving = [&] {
            c.scalar(read);
            ++saved;
        };
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.box->setFocus();
        test::HeldDatabase other(database, c, 600, "BILLING.db", QStringLiteral("BILLING..tbCashAssessment"));
        QVERIFY(other.held());
        QTest::keyClick(w.box, Qt::Key_S, Qt::AltModifier);
        bool skipped = false;
        try {
            db::Connection::Background poll(c);
            c.scalar(read);
        } catch (const db::DbError&) {
            skipped = true;
        }
        QTRY_VERIFY_WITH_TIMEOUT(saved == 1 && settled(), 10000);
        QVERIFY(skipped);
        QCOMPARE(prompts->texts(), QStringList());
    }
};

int main(int argc, char* argv[])
{
    // The program's own application object: what it does with a failure is
    // under test.
    lab::test::initTestEnvironment();
    lab::ui::Application app(argc, argv);
    lab::test::initTestRegistries();
    int rc;
    {
        TestCommandFailure tc;
        QTEST_SET_MAIN_SOURCE_PATH
        rc = QTest::qExec(&tc, argc, argv);
    }
    lab::test::cleanupTestProcess();
    return rc;
}
#include "tst_commandfailure.moc"
