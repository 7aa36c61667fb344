// The ward request window, keys given through the X server: Add Exam
// (Alt+A) and at once a code is the Code cell's whole code, searched and
// charged on Enter; Add Exam given again while the Code cell is being
// edited leaves neither a doubled code nor an empty row.
#include "charging/ward/frmcommunication.h"
#include "platform/ui/entrygrid.h"
#include "session/modmain.h"
#include "suite/examsearch.h"
#include "support/signedin.h"
#include "app/windowtable.h"
#include "xkeys/reach.h"

#include <QLineEdit>

using namespace lab;
using namespace lab::test::xkeys;

namespace {

constexpr int kCodeColumn = 1;

QStringList codes(const frmCommunication& w)
{
    QStringList c;
    for (const auto& l : w.lines)
        c << l.code;
    return c;
}

} // namespace

class tst_XKeysWard : public QObject {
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

    // Alt+A, "22" and Enter at once: the exam search opens on "22" and Enter
    // there charges FASTING BLOOD SUGAR (code 22), nothing else.
    void addExamThenTheCodeIsCharged_data() { addRounds(); }
    void addExamThenTheCodeIsCharged()
    {
        ui::ScopedWaitBox waitBox;
        std::unique_ptr<frmCommunication> w = wardWindow();
        QVERIFY(w);
        QVERIFY(showActive(w.get()));
        QStringList searched;
        QStringList before;
        Typist typist;
        typist.then([&] { before = codes(*w); })
            .key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("22"))
            .key(QStringLiteral("Return"))
            .until([] { return activeWindowIs<suite::frmExamSearch>() && settled(); }, QStringLiteral("the exam search"), 5000)
            .then([&] { searched << shownWindow<suite::frmExamSearch>()->txtSearch->text(); })
            .key(QStringLiteral("Return"))
            .until([&] { return !shownWindow<suite::frmExamSearch>() && settled() && codes(*w) != before; }, QStringLiteral("the charge"), 5000);
        typist.run();
        if (suite::frmExamSearch* left = shownWindow<suite::frmExamSearch>())
            left->hide();
        const QStringList now = codes(*w);
        w->hide();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        QCOMPARE(searched, QStringList{QStringLiteral("22")});
        QCOMPARE(now.size(), before.size() + 1);
        QCOMPARE(now.last(), QStringLiteral("22"));
    }

    // Alt+A, "22", and Alt+A again while the Code cell's editor is open:
    // the second Add starts afresh, its entry row empty and no row added;
    // "22" typed then is the entry row's code, never "2222".
    void addExamDuringAnEditLeavesNoDoubleCode_data() { addRounds(); }
    void addExamDuringAnEditLeavesNoDoubleCode()
    {
        ui::ScopedWaitBox waitBox;
        std::unique_ptr<frmCommunication> w = wardWindow();
        QVERIFY(w);
        QVERIFY(showActive(w.get()));
        ui::EntryGrid* g = w->grdNewInput;
        const auto codeCells = [g] {
            QStringList cells;
            for (int r = 1; r < g->Rows(); ++r)
                cells << g->Get_CellText(r, kCodeColumn);
            return cells;
        };
        // What the user sees in the entry row's Code cell: the open editor's
        // text, else the cell's.
        const auto entryCode = [g] {
            if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()); editor && g->isAncestorOf(editor))
                return editor->text();
            return g->Get_CellText(g->CurrentRow(), kCodeColumn);
        };
        QStringList afterSecondAdd;
        int linesAfterSecondAdd = -1;
        QString typedAfter;
        Typist typist;
        typist.key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("22"))
            .key(QStringLiteral("Alt+A"))
            .pause(200)
            .upTo([] { return settled(); }, 3000)
            .then([&] {
                afterSecondAdd = codeCells();
                linesAfterSecondAdd = int(w->lines.size());
            })
            .text(QStringLiteral("22"))
            .pause(200)
            .upTo([] { return settled(); }, 3000)
            .then([&] { typedAfter = entryCode(); });
        typist.run();
        w->hide();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));
        // The lines and one empty entry row.
        QCOMPARE(afterSecondAdd.size(), linesAfterSecondAdd + 1);
        QCOMPARE(afterSecondAdd.last(), QString());
        QCOMPARE(typedAfter, QStringLiteral("22"));
    }
};

LAB_TEST_MAIN(tst_XKeysWard)
#include "tst_xkeys_ward.moc"
