// Ward request processing without widgets: the patient's VIP mark.
#include "charging/ward/patientvip.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::db;

class TestWardCore : public QObject {
    Q_OBJECT

private slots:
    void vipMark_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QVariant>("vip");
        QTest::addColumn<int>("expected");  // -1 no row, 0 not a VIP, 1 VIP
        QTest::newRow("no row") << false << QVariant() << -1;
        QTest::newRow("VIP") << true << QVariant(1) << 1;
        QTest::newRow("not a VIP") << true << QVariant(0) << 0;
        QTest::newRow("never set") << true << QVariant() << 0;
    }
    void vipMark()
    {
        QFETCH(bool, hasRow);
        QFETCH(QVariant, vip);
        QFETCH(int, expected);
        test::TestDatabase db;
        // Another patient's VIP row must not answer for this one.
        db.conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, VIP) VALUES ('2026000777', 1)"));
        const QString idNum = QStringLiteral("2026'00 1%_");
        if (hasRow)
            db.conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, VIP, AdmissionTypeID) VALUES (?, ?, '1')"),
                              {idNum, vip});
        const std::optional<bool> mark = isVIP(db.conn(), idNum);
        QCOMPARE(mark.has_value() ? int(*mark) : -1, expected);
    }
};

LAB_TEST_MAIN(TestWardCore)
#include "tst_wardcore.moc"
