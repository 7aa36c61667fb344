// Cash in the day's money reports, on the demo hospital: a paid walk-in
// posted as the laboratory's request lines, a refund of one of them, and
// the refund of a line the laboratory took up from a paid assessment
// without a bill (a cash link), read back from the daily transactions (cash
// and all patients) and the income report as printed.
#include "charging/cash/assessmententry.h"
#include "charging/cash/assessmentsave.h"
#include "charging/pricing/exampricing.h"
#include "session/modmain.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include "platform/core/money.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "platform/reporting/painter.h"

#include <QRegularExpression>

using namespace lab;
using namespace lab::cash;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

const QDateTime kNow(QDate(2026, 12, 14), QTime(16, 0));

} // namespace

class TestReportsCash : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    db::Connection& c() { return m_db->conn(); }

    QString render(const QString& file, const QStringList& values)
    {
        QVariantList v;
        for (const QString& s : values)
            v << s;
        return reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), file, L("LABORATORY"), v));
    }

    // The net income a money print-out states for the day, and its text.
    Money net(const QString& file, const QStringList& values, QString* text = nullptr)
    {
        const QString t = render(file, values);
        if (text)
            *text = t;
        static const QRegularExpression re(QStringLiteral("Net income of [^:\\n]+: (-?[0-9,]+\\.[0-9]{2})"));
        const auto m = re.match(t);
        return m.hasMatch() ? Money::fromText(m.captured(1).remove(QLatin1Char(','))) : Money::fromCents(-1);
    }

    struct Day {
        Money cash, all, income, groups;
        QString cashText;
    };
    Day day(const QDate& d)
    {
        const QString s = d.toString(QStringLiteral("MM/dd/yyyy"));
        Day out;
        out.cash = net(L("DailyReport.RPT"), {s, s, L("2"), L("HOSPITAL"), L("ADDRESS"), L("CASH-PATIENT TRANSACTIONS")}, &out.cashText);
        out.all = net(L("DailyReport.RPT"), {s, s, L("3"), L("HOSPITAL"), L("ADDRESS"), L("ALL-PATIENT TRANSACTIONS")});
        out.income = net(L("IncomeReport_Lab.rpt"), {s, s});
        for (const char* type : {"0", "1", "2"})
            out.groups += net(L("DailyReport.RPT"), {s, s, QLatin1String(type), L("HOSPITAL"), L("ADDRESS"), QString()});
        return out;
    }

    // The one line of a slip's exam.
    qint64 requestNum(const QString& refNum, const QString& item)
    {
        return c().scalar(L("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = ? AND ItemID = ?"), {refNum, item}).toLongLong();
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        c().pinClock(kNow);
        m_db->loadDemo();
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    // The walk-in paid today (CRUZ, receipt 778812, a CBC) is posted from
    // the paid assessments: its lines stand in the laboratory and its money
    // under CASH once, not again as the assessment; a refund of its line
    // takes the money back on the day. Every print-out states the same net
    // income, and the patient groups add up to ALL.
    void paidWalkInAndItsRefund()
    {
        try {
            paidWalkIn();
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.description()));
        }
    }
    void cashLinkAndItsRefund()
    {
        try {
            cashLink();
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.description()));
        }
    }

private:
    void paidWalkIn()
    {
        const QDate today = kNow.date();
        const Day before = day(today);
        QCOMPARE(before.all, before.income);
        QCOMPARE(before.groups, before.all);

        AssessmentHeader h;
        h.kind = PatientKind::WalkIn;
        h.patientName = L("CRUZ, ARNOLD DE LEON");
        h.hospNum = L("W2");
        h.idNum = L("TW2C");
        h.doctorCode = L("D015");
        h.doctorName = L("DR. MARIA SANTOS");
        h.signedInEmployee = L("1001");
        const pricing::AddedExam priced =
            pricing::priceAddedExam(L("1"), {}, assessmentPricing(h.idNum, L("2"), false, false, false, Money::fromText(L("250.00"))));
        AssessmentEntry entry;
        entry.append(assessmentLine(priced));
        const posting::PostingResult posted = postPaidAssessment(c(), h, entry.lines, L("778812"), false);
        QVERIFY2(posted.posted(), qPrintable(posted.message + posted.detail));
        const Money charged = Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbBillOPDailyOut WHERE RefNum = ?"), {posted.refNum}))
            + Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbBillDailyBill WHERE RefNum = ?"), {posted.refNum}));
        QVERIFY(charged > Money());

        const Day paid = day(today);
        QCOMPARE(paid.cash - before.cash, charged);
        QCOMPARE(paid.all - before.all, charged);
        QCOMPARE(paid.income, paid.all);
        QCOMPARE(paid.groups, paid.all);
        QVERIFY2(paid.cashText.contains(posted.refNum), qPrintable(paid.cashText));

        // The refund at the counter, on the same day.
        db::Transaction tx(c());
        c().call(L("Laboratory..Lab_Cancel_ForRefund"), {QString::number(requestNum(posted.refNum, L("1"))), L("1001"), L("LB58"), L("1001")});
        tx.commit();
        const Day refunded = day(today);
        QCOMPARE(refunded.cash, before.cash);
        QCOMPARE(refunded.all, before.all);
        QCOMPARE(refunded.income, refunded.all);
        QCOMPARE(refunded.groups, refunded.all);
    }

    // Yesterday's cash slip LB2600906 was taken up from its paid assessment
    // (receipt OR-7741) without a bill line: its 1,350.00 stand under CASH
    // on the day paid; a refund of its urinalysis (150.00) today, with no
    // bill line to reverse, is money given back today.
    void cashLink()
    {
        const QDate yesterday = kNow.date().addDays(-1);
        const Day paidDay = day(yesterday);
        QVERIFY2(paidDay.cashText.contains(L("LB2600906")), qPrintable(paidDay.cashText));
        QCOMPARE(paidDay.all, paidDay.income);
        QCOMPARE(paidDay.groups, paidDay.all);
        const Money slip = Money::fromVariant(c().scalar(L("SELECT SUM(Amount) FROM BILLING..tbCashAssessment WHERE RefNum = 'LB2600906'")));
        QCOMPARE(slip.toString(), L("1350.00"));
        QVERIFY(paidDay.cash >= slip);

        const Day before = day(kNow.date());
        db::Transaction tx(c());
        const db::Recordset given = c().call(L("Laboratory..Lab_Cancel_ForRefund"), {QString::number(requestNum(L("LB2600906"), L("26"))), L("1001"), L("LB57"), L("1001")});
        tx.commit();
        QCOMPARE(given.rowCount(), 1);
        QCOMPARE(given.first().money(L("Amount")).toString(), L("150.00"));
        const Day after = day(kNow.date());
        QCOMPARE((before.cash - after.cash).toString(), L("150.00"));
        QCOMPARE((before.all - after.all).toString(), L("150.00"));
        QCOMPARE(after.income, after.all);
        QCOMPARE(after.groups, after.all);
        // The day it was paid keeps its figures.
        QCOMPARE(day(yesterday).cash, paidDay.cash);
    }
};

LAB_TEST_MAIN(TestReportsCash)
#include "tst_reports_cash.moc"
