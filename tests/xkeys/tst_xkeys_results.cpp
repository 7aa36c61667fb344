// A result typed through the X server at once after Accept Results in the
// analyser's result entry, while another workstation holds the database:
// the cell ends as it was or with the whole value, never a part of it, and
// the close question never offers a cut value for saving.
#include "platform/ui/waitbox.h"
#include "session/modmain.h"
#include "suite/resultcomponents.h"
#include "support/helddatabase.h"
#include "support/signedin.h"
#include "xkeys/xkeys.h"

#include <QLineEdit>
#include <QTableWidget>

using namespace lab;
using namespace lab::test::xkeys;

class tst_XKeysResults : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    QString m_line;

    QStringList stored() const
    {
        QStringList v;
        for (const db::Row r : m_db->conn().query(QStringLiteral("SELECT Result FROM LABORATORY..tbLabResultValues WHERE RequestNum = ?"),
                                                   {m_line.toLongLong()}))
            v << r.text(QStringLiteral("Result")).trimmed();
        return v;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        m_line = m_db->conn()
                     .scalar(QStringLiteral("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"),
                             {QStringLiteral("LB2600103"), QStringLiteral("33")})
                     .toString();
        QVERIFY(!m_line.isEmpty());
    }
    void init() { test::signIn(*m_db); }
    void cleanup() { test::signOut(); }
    void cleanupTestCase() { m_db.reset(); }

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

    // Results typed down to the last row (Monocytes); Alt+A and at once
    // "0.06" and Tab while the save waits 2.5 s for the database. What the
    // saved message shows over, what the cell holds after it, what the close
    // question offers and what it stores: never "0", "0." or "0.0".
    void aResultTypedRightAfterAcceptIsNeverCut_data() { addRounds(); }
    void aResultTypedRightAfterAcceptIsNeverCut()
    {
        ui::ScopedWaitBox waitBox;
        suite::ResultEntryDialog d(modMain().Connection, m_line, QStringLiteral("1001"), QStringLiteral("ANGELES, MARICEL R."), false, true);
        QVERIFY(d.ready());
        QTableWidget* g = d.grdItems;
        QVERIFY(g->rowCount() >= 2);
        const int last = g->rowCount() - 1;
        for (int r = 0; r < last; ++r)
            g->item(r, suite::ResultEntryDialog::kResultColumn)->setText(QStringLiteral("5.%1").arg(r));
        const QString before = g->item(last, suite::ResultEntryDialog::kResultColumn)->text();
        QVERIFY(before != QLatin1String("0.06"));
        const QStringList storedBefore = stored();
        QVERIFY(showActive(&d));
        g->setCurrentCell(last, suite::ResultEntryDialog::kResultColumn);
        g->setFocus();

        const auto cell = [g, last] { return g->item(last, suite::ResultEntryDialog::kResultColumn)->text(); };
        QString underMessage, afterMessage, question, message;
        Typist typist;
        typist.key(QStringLiteral("Alt+A"))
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
            .until([&] { return openMessage() || !d.isVisible(); }, QStringLiteral("the close"))
            .then([&] { question = openMessageText(); })
            .key(QStringLiteral("Return"))
            .until([&] { return !openMessage() && !d.isVisible() && settled(); }, QStringLiteral("the window closed"));
        std::unique_ptr<test::HeldDatabase> other = std::make_unique<test::HeldDatabase>(
            *m_db, *modMain().Connection, 2500, "LABORATORY.db", QStringLiteral("LABORATORY..tbLabResultValues"));
        typist.run(60000);
        other.reset();
        QVERIFY2(typist.failures().isEmpty(), qPrintable(typist.failures().join(u'\n')));

        QCOMPARE(message, QStringLiteral("The result has been saved."));
        QVERIFY2(underMessage == before || underMessage == QLatin1String("0.06"), qPrintable(QStringLiteral("under the message: ") + underMessage));
        QVERIFY2(afterMessage == before || afterMessage == QLatin1String("0.06"), qPrintable(QStringLiteral("after the message: ") + afterMessage));
        if (afterMessage == before)
            QCOMPARE(question, QString());
        else
            QCOMPARE(question, QStringLiteral("The result has changes that are not saved.\n\nSave them before closing?"));
        const QStringList now = stored();
        for (const QString& v : now)
            QVERIFY2(v != QLatin1String("0.") && v != QLatin1String("0") && v != QLatin1String("0.0"), qPrintable(now.join(u'|')));
        if (afterMessage == before)
            QCOMPARE(now.count(QStringLiteral("0.06")), storedBefore.count(QStringLiteral("0.06")));
    }
};

LAB_TEST_MAIN(tst_XKeysResults)
#include "tst_xkeys_results.moc"
