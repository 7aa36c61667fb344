// The upgrade of data an older program wrote: cut short at any step it
// leaves the databases refused until it runs whole, and the check lists the
// money an older program left billed for requests it had taken back.
#include "databases/billcheck.h"
#include "databases/databases.h"
#include "databases/upgrade.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

using namespace lab;
using namespace lab::db;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QString kBill = QStringLiteral("BILLING..tbBillDailyBill");

void setStamp(Connection& c, const QString& stamp)
{
    c.execute(L("UPDATE BUILD_FILE..tbSchemaInfo SET InfoValue = ? WHERE InfoKey = 'Fingerprint'"), {stamp});
}

// Whether the databases are refused as not fit for this program.
bool refused(const test::TestDatabase& db)
{
    try {
        databases::openChecked(db.settings());
        return false;
    } catch (const DbError& e) {
        return e.description().contains(L("another version"));
    }
}

// A refund as the program wrote it before a reversal named its line or
// carried its kind: the exam line negated, its request refunded ("C"), the
// refund record kept. Answers the reversal line.
qint64 writeOldRefund(Connection& c)
{
    c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, RequestStatus, ORNum, TransDate) "
                "VALUES ('H0501', '2026000501', 'CREA', 312, 'U1', 1, 'C', 'OR-1', getdate())"));
    c.execute(L("INSERT INTO ") + kBill
              + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES "
                  "('H0501', '2026000501', getdate(), 'LB', 'CREA', 1, 'U1', 312, '1002'), "
                  "('H0501', '2026000501', getdate(), 'LB', 'CREA', -1, 'U1', -312, '1002')"));
    c.execute(L("INSERT INTO LABORATORY..tbLabRefund (Kind, RefNum, RequestNum, IdNum, ItemID, RevenueID, Quantity, Amount, EmployeeCode, TransDate) "
                "VALUES ('R', 'U1', 1, '2026000501', 'CREA', 'LB', 1, 312, '1002', getdate())"));
    return c.scalar(L("SELECT MAX(BillLineID) FROM ") + kBill).toLongLong();
}

// How the reversal line stands: "<line it names>/<its flag>".
QString reversalOf(Connection& c, qint64 line)
{
    const Recordset rs = c.query(L("SELECT COALESCE(ReversesLineID, 0) AS Reverses, COALESCE(SpecialFlag, '') AS Flag FROM ") + kBill
                                     + L(" WHERE BillLineID = ?"),
                                 {line});
    return rs.first().text(L("Reverses")) + L("/") + rs.first().text(L("Flag")).trimmed();
}

struct AdminRun {
    int exit = -1;
    QString out;
};

// labadmin with the command on the fixture's databases, as an administrator
// runs it.
AdminRun labadmin(const test::TestDatabase& db, const QString& command)
{
    const ConnectionSettings& s = db.settings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (s.engine == Engine::SQLite) {
        env.insert(L("LAB_DB_ENGINE"), L("sqlite"));
        env.insert(L("LAB_DATA_DIR"), s.dataDir);
    } else {
        env.insert(L("LAB_DB_ENGINE"), L("postgres"));
        env.insert(L("LAB_PG_HOST"), s.host);
        env.insert(L("LAB_PG_PORT"), QString::number(s.port));
        env.insert(L("LAB_PG_DATABASE"), s.database);
        env.insert(L("LAB_PG_USER"), s.user);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LAB_ADMIN), {command});
    AdminRun r;
    if (!p.waitForStarted() || !p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exit = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private slots:
    // Cut short after any of its steps (as a kill between them would), the
    // upgrade writes nothing: the stamp stays the older one, the databases
    // are refused and the old refund is as it was. Run again, it finishes.
    // Data stamped by a program that wrote its stamp before its steps is
    // refused as well, and finished by the upgrade.
    void upgradeCutShortIsRefusedThenFinished_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("failAfter");   // empty: the upgrade is not run before the check
        for (const QString& step : databases::upgradeSteps())
            QTest::addRow("cut short after %s", qPrintable(step)) << L("older") << step;
        QTest::newRow("stamped before its steps") << db::SchemaBuilder::fingerprint(databases::allTables()) << QString();
    }
    void upgradeCutShortIsRefusedThenFinished()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, failAfter);
        test::TestDatabase db;
        const qint64 reversal = writeOldRefund(db.conn());
        setStamp(db.conn(), stamp);
        if (!failAfter.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, databases::upgradeDatabases(db.conn(), [&](const QString& step) {
                if (step == failAfter)
                    throw std::runtime_error("killed");
            }));
            QCOMPARE(db.conn().scalar(L("SELECT InfoValue FROM BUILD_FILE..tbSchemaInfo WHERE InfoKey = 'Fingerprint'")).toString(), stamp);
        }
        QVERIFY(refused(db));
        QCOMPARE(reversalOf(db.conn(), reversal), L("0/"));

        const databases::Upgraded done = databases::upgradeDatabases(db.conn());
        QCOMPARE(done.linkedReversals, 1);
        QCOMPARE(done.markedRefunds, 1);
        QVERIFY(!refused(db));
        QCOMPARE(reversalOf(db.conn(), reversal), QString::number(reversal - 1) + L("/RF"));
    }

    // The profile P1 of four members charged twice on one slip (1,650.00
    // each), written as the older program wrote it: its master lines name no
    // bill line, and cancelling the second charge cancelled all eight members
    // but reversed only the first charge. The administrator's upgrade and
    // check then list what is left billed, by slip, item and amount, once,
    // and end with a status of its own.
    void checkListsMoneyLeftUnderCancelledRequests_data()
    {
        QTest::addColumn<bool>("reversalNamesLine");
        QTest::addColumn<bool>("bothReversed");
        QTest::addColumn<QString>("secondStatus");   // of the second charge's members
        QTest::addColumn<int>("listed");
        QTest::newRow("first charge reversed, all cancelled") << true << false << "R" << 1;
        // Which of the two charges the reversal took cannot be told: the
        // slip's P1 nets one charge, listed once.
        QTest::newRow("reversal naming no line, all cancelled") << false << false << "R" << 1;
        QTest::newRow("both reversed") << true << true << "R" << 0;
        // The second charge stands: what P1 nets is its.
        QTest::newRow("reversal naming no line, second standing") << false << false << "X" << 0;
    }
    void checkListsMoneyLeftUnderCancelledRequests()
    {
        QFETCH(bool, reversalNamesLine);
        QFETCH(bool, bothReversed);
        QFETCH(QString, secondStatus);
        QFETCH(int, listed);
        test::TestDatabase db;
        Connection& c = db.conn();
        for (int charge = 0; charge < 2; ++charge)
            for (const char* member : {"M1", "M2", "M3", "M4"}) {
                const QString status = charge == 0 ? L("R") : secondStatus;
                c.execute(L("INSERT INTO LABORATORY..tbLabMaster (HospNum, IdNum, ItemID, Amount, RefNum, Quantity, ProfileID, RequestStatus, TransDate) "
                            "VALUES ('H0501', '2026000501', ?, 412.50, 'S1', 1, 'P1', ?, getdate())"),
                          {L(member), status});
                if (status == L("R"))
                    c.execute(L("INSERT INTO LABORATORY..tbLabCancellation (RequestNum, RefNum, CancelledDate, SupervisorID) "
                                "SELECT MAX(RequestNum), 'S1', getdate(), '1001' FROM LABORATORY..tbLabMaster"));
            }
        c.execute(L("INSERT INTO ") + kBill
                  + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID) VALUES "
                      "('H0501', '2026000501', getdate(), 'LB', 'P1', 1, 'S1', 1650, '1002'), "
                      "('H0501', '2026000501', getdate(), 'LB', 'P1', 1, 'S1', 1650, '1002')"));
        const qint64 first = c.scalar(L("SELECT MIN(BillLineID) FROM ") + kBill).toLongLong();
        for (qint64 line = first; line <= first + (bothReversed ? 1 : 0); ++line)
            c.execute(L("INSERT INTO ") + kBill
                          + L(" (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount, UserID, ReversesLineID) "
                              "VALUES ('H0501', '2026000501', getdate(), 'LB', 'P1', -1, 'S1', -1650, '1002', ?)"),
                      {reversalNamesLine ? QVariant(line) : QVariant()});
        setStamp(c, L("older"));

        const AdminRun before = labadmin(db, L("check"));
        QCOMPARE(before.exit, 1);
        QVERIFY2(before.out.contains(L("another version")), qPrintable(before.out));
        const AdminRun upgrade = labadmin(db, L("upgrade"));
        QVERIFY2(upgrade.exit == 0, qPrintable(upgrade.out));
        const AdminRun check = labadmin(db, L("check"));
        QVERIFY2(check.exit == (listed ? 3 : 0), qPrintable(check.out));
        QCOMPARE(check.out.count(L("charge slip S1, item P1 (admission 2026000501): 1,650.00 still billed")), listed);
        QCOMPARE(check.out.contains(L("Money still billed for requests that are all cancelled or refunded: 1 bill line(s), 1,650.00 in all.")),
                 listed == 1);

        // The line listed is the second charge, with its members, where the
        // reversal names the first.
        const QList<databases::OpenUnderCancelled> open = databases::billedUnderCancelledRequests(c);
        QCOMPARE(open.size(), listed);
        if (listed && reversalNamesLine) {
            QCOMPARE(open.first().lineId, first + 1);
            QCOMPARE(open.first().requests.size(), 4);
            QCOMPARE(open.first().requests.first(), c.scalar(L("SELECT MIN(RequestNum) + 4 FROM LABORATORY..tbLabMaster")).toString());
        }
    }
};

LAB_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
