// Every multi-line box a person can type in, in every window the main
// window opens and those other windows open: the box is held to a column
// that keeps what it takes, and a paste past that stops at the limit with
// words about it that stay until the text next changes. The windows are found through the openers, so a box added
// later is checked without touching this test.
#include "app/wiring.h"
#include "mainwindow/openers.h"
#include "platform/db/textlimits.h"
#include "platform/ui/boxlimit.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "results/pathology/frmcytology.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/signedin.h"
#include "support/testsupport.h"
#include "windowtable.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QClipboard>
#include <QLabel>

using namespace lab;

namespace {

using test::nameOf;

// The windows beside the openers' and the shared table's: the histopathology
// request form, which no window opens yet.
QMap<QString, std::function<QWidget*()>> windowsBesideTheOpeners()
{
    auto made = test::madeWindows();
    made.insert(QStringLiteral("frmCytology"), [] {
        auto* w = new frmCytology;
        w->Form_Load();
        return static_cast<QWidget*>(w);
    });
    return made;
}

// The boxes of a window that do not keep to a column, or do not stop at it.
QStringList boxesPastTheirColumn(QWidget* w)
{
    QStringList found;
    for (QTextEdit* box : w->findChildren<QTextEdit*>())
        if (!box->isReadOnly())
            found << QStringLiteral("%1: %2 is held to no column").arg(nameOf(w), nameOf(box));
    for (QPlainTextEdit* box : w->findChildren<QPlainTextEdit*>()) {
        if (box->isReadOnly())
            continue;
        const QString held = ui::heldColumn(box);
        const int dot = int(held.lastIndexOf(QLatin1Char('.')));
        const int columnLimit = dot > 0 ? db::textLimit(held.left(dot), held.mid(dot + 1)) : 0;
        const int limit = ui::heldLength(box);
        if (columnLimit <= 0 || limit <= 0 || limit > columnLimit) {
            found << QStringLiteral("%1: %2 takes %3 characters into \"%4\", which keeps %5")
                         .arg(nameOf(w), nameOf(box))
                         .arg(limit)
                         .arg(held)
                         .arg(columnLimit);
            continue;
        }
        // Typed up to the limit, then three more letters pasted.
        const QString before = box->toPlainText();
        box->setPlainText(QString(limit - 1, QLatin1Char('A')));
        box->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(QStringLiteral("BCD"));
        box->paste();
        const QString after = box->toPlainText();
        const auto* note = box->findChild<QLabel*>(QStringLiteral("lblBoxFull"));
        const auto says = [&] { return note && !note->isHidden() && note->text() == ui::boxFullText(limit); };
        if (after != QString(limit - 1, QLatin1Char('A')) + QLatin1Char('B')) {
            found << QStringLiteral("%1: %2 took %3 characters past its %4").arg(nameOf(w), nameOf(box)).arg(after.size() - limit).arg(limit);
        } else if (!says()) {
            found << QStringLiteral("%1: %2 stopped at %3 without a word that stays").arg(nameOf(w), nameOf(box)).arg(limit);
        } else {
            // The words stay until the user changes the text again.
            box->textCursor().deletePreviousChar();
            if (says())
                found << QStringLiteral("%1: %2 still says it is full after a letter was taken out").arg(nameOf(w), nameOf(box));
        }
        box->setPlainText(before);
    }
    return found;
}

} // namespace

class TestBoxLimits : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::shared_ptr<test::FakeCurrentUser> m_user;

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void cleanupTestCase() { m_db.reset(); }

    void init() { m_user = test::signIn(*m_db); }
    void cleanup() { test::signOut(); }

    void everyBoxKeepsToItsColumn_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("window");
        for (const QString& name : openerNames())
            QTest::newRow(qPrintable(name)) << name << QString();
        for (const QString& name : windowsBesideTheOpeners().keys())
            QTest::newRow(qPrintable(name)) << QString() << name;
    }
    void everyBoxKeepsToItsColumn()
    {
        QFETCH(QString, opener);
        QFETCH(QString, window);
        QStringList found;
        if (!opener.isEmpty()) {
            int seen = 0;
            found = test::visitOpener(opener, boxesPastTheirColumn, seen);
        } else {
            ui::ScopedScriptedPrompts prompts;
            ui::ScopedModalHandler closeOthers([](QWidget*) { return int(QDialog::Rejected); });
            std::unique_ptr<QWidget> w(windowsBesideTheOpeners().value(window)());
            found = boxesPastTheirColumn(w.get());
            w->close();
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

LAB_TEST_MAIN(TestBoxLimits)
#include "tst_boxlimits.moc"
