// The out-patient displayer: its lists by mode, the keys that move through
// them, and what a pick writes into the controls of the window that opened
// it (stand-in windows carrying those controls' names).
#include "lookup/frmdisplayoutpatient.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace lab;
using namespace lab::db;

namespace {

const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// A window with the named boxes and labels a pick writes into.
std::unique_ptr<QWidget> target(const char* name, const QStringList& boxes, int labels)
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(w.get());
    for (const QString& b : boxes) {
        auto* e = new QLineEdit(w.get());
        e->setObjectName(b);
        l->addWidget(e);
    }
    for (int i = 0; i < labels; ++i) {
        auto* label = new QLabel(w.get());
        label->setObjectName(QStringLiteral("lblRequestEntry_%1").arg(i));
        l->addWidget(label);
    }
    return w;
}

QString text(QWidget* w, const QString& name)
{
    if (auto* e = w->findChild<QLineEdit*>(name))
        return e->text();
    return w->findChild<QLabel*>(name)->text();
}

} // namespace

class TestDisplayOutPatient : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        m_db->conn().pinClock(kNow);
        m_db->loadDemo();
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    // Walk-in patients: typing searches (in capitals), Down lands on the
    // second row, and a pick writes the walk-in into the out-patient entry.
    void cashPatientPick()
    {
        auto entry = target("frmOutpatientRequestEntry", {QStringLiteral("txtRequestEntry_0"), QStringLiteral("txtRequestEntry_1")}, 5);
        frmDisplayOutPatient w;
        ShowSelectedItems(&w, 0, 0, 3, 2, 0, 1, QStringLiteral("  FullName       |  HospNum  |  IDNum  "),
                          QStringLiteral("Up,Down,PgUp & PgDown Keys to Scroll"), QStringLiteral("3500,1000,1000,1000"),
                          QStringLiteral("600,,,"), QStringLiteral("Cash Basis List"));
        w.setMode(3);
        w.txtSearchStr->setText(QStringLiteral(" "));
        QTest::keyClicks(w.txtSearchStr, QStringLiteral("cruz"));
        QCOMPARE(w.txtSearchStr->text(), QStringLiteral(" CRUZ"));
        QCOMPARE(w.grdDispWindow->rowCount(), 3);
        QCOMPARE(w.lblTotal->text(), QStringLiteral("3"));
        QTest::keyClick(w.txtSearchStr, Qt::Key_Down);
        QCOMPARE(w.grdDispWindow->currentRow(), 1);
        QVERIFY(w.txtSearchStr->text().startsWith(QLatin1String("CRUZ, ARNOLD")));
        // Copying the row into the box starts no search.
        QCOMPARE(w.grdDispWindow->rowCount(), 3);
        QTest::keyClick(w.grdDispWindow, Qt::Key_Return);
        QVERIFY(modMain().PatientPicked);
        QCOMPARE(text(entry.get(), QStringLiteral("txtRequestEntry_0")), QStringLiteral("W8"));
        QCOMPARE(text(entry.get(), QStringLiteral("lblRequestEntry_3")), QStringLiteral("CRUZ, ARNOLD"));
        QCOMPARE(text(entry.get(), QStringLiteral("lblRequestEntry_4")), QStringLiteral("W8"));
        QCOMPARE(text(entry.get(), QStringLiteral("lblRequestEntry_2")), QStringLiteral("33"));
        QVERIFY(!entry->findChild<QLineEdit*>(QStringLiteral("txtRequestEntry_0"))->isEnabled());
    }

    // Registered out-patients for the ledger: the dates go as
    // MM/dd/yyyy hh:mm:ss AM/PM; a cancel after moving writes nothing.
    void ledgerPickAndCancel()
    {
        auto ledger = target("frmProcPosted", {QStringLiteral("txtRequestEntry")}, 4);
        {
            frmDisplayOutPatient w;
            w.setMode(4);
            w.setPrintMode(false);
            w.txtSearchStr->setText(QStringLiteral("GARCIA"));
            QCOMPARE(w.grdDispWindow->rowCount(), 2);
            QTest::keyClick(w.txtSearchStr, Qt::Key_Down);
            w.close();
            QVERIFY(!modMain().PatientPicked);
            QCOMPARE(text(ledger.get(), QStringLiteral("txtRequestEntry")), QString());
        }
        frmDisplayOutPatient w;
        w.setMode(4);
        w.txtSearchStr->setText(QStringLiteral("GARCIA"));
        int discharged = -1;
        for (int r = 0; r < w.grdDispWindow->rowCount(); ++r)
            if (w.grdDispWindow->item(r, 1)->text() == QLatin1String("26-0409B"))
                discharged = r;
        QVERIFY(discharged >= 0);
        w.grdDispWindow->setCurrentCell(discharged, 0);
        w.Pick();
        QCOMPARE(text(ledger.get(), QStringLiteral("txtRequestEntry")), QStringLiteral("26-0409B"));
        QCOMPARE(text(ledger.get(), QStringLiteral("lblRequestEntry_0")), QStringLiteral("100234"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d (AM|PM)$"))
                    .match(text(ledger.get(), QStringLiteral("lblRequestEntry_2"))).hasMatch());
    }

    // A mode without a list shows nothing and a pick writes nothing.
    void modeWithoutList()
    {
        auto entry = target("frmOutpatientRequestEntry", {QStringLiteral("txtRequestEntry_0")}, 5);
        frmDisplayOutPatient w;
        w.setMode(2);
        w.txtSearchStr->setText(QStringLiteral("CRUZ"));
        QCOMPARE(w.grdDispWindow->rowCount(), 0);
        w.HitSelect();
        QVERIFY(!modMain().PatientPicked);
        QCOMPARE(text(entry.get(), QStringLiteral("txtRequestEntry_0")), QString());
    }
};

LAB_TEST_MAIN(TestDisplayOutPatient)
#include "tst_displayoutpatient.moc"
