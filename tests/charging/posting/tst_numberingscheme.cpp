// Which counter each charging window draws from under the numbering set-up.
#include "charging/posting/numberingscheme.h"
#include "support/testsupport.h"

#include <QTest>

using namespace lab;
using namespace lab::posting;
using charging::ChargingWindow;

// QFETCH and addColumn carry these enums through QVariant, so Qt must know them as metatypes
// before the test class uses them.
Q_DECLARE_METATYPE(lab::charging::ChargingWindow)
Q_DECLARE_METATYPE(lab::posting::CashPatient)
Q_DECLARE_METATYPE(lab::posting::ChargeSlipScheme)
Q_DECLARE_METATYPE(lab::posting::InvoiceSeries)

class TestNumberingScheme : public QObject {
    Q_OBJECT

private slots:
    void numbering_data()
    {
        // Values in the rows below are streamed in this column order, and their types have to
        // match the columns exactly.
        QTest::addColumn<ChargingWindow>("window");
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<CashPatient>("patient");
        QTest::addColumn<ChargeSlipScheme>("scheme");
        QTest::addColumn<InvoiceSeries>("invoiceSeries");
        using W = ChargingWindow;
        using S = ChargeSlipScheme;
        using P = CashPatient;
        using I = InvoiceSeries;
        // Both settings are on here, and the per-user series wins over the invoice format for a
        // ward window.
        QTest::newRow("ward, series first") << W::Ward << true << true << P::Outpatient << S::PerUserSeries << I::ByPatientId;
        QTest::newRow("ward, invoice") << W::Ward << false << true << P::Outpatient << S::InvoiceFormat << I::ByPatientId;
        QTest::newRow("ward, plain") << W::Ward << false << false << P::Outpatient << S::PlainCounter << I::ByPatientId;
        QTest::newRow("edited ward, series") << W::WardEdited << true << false << P::Outpatient << S::PerUserSeries << I::ByPatientId;
        QTest::newRow("counter, series") << W::CounterOutpatient << true << false << P::Outpatient << S::PerUserSeries << I::ByPatientId;
        QTest::newRow("backlog, plain") << W::Backlog << false << false << P::Outpatient << S::PlainCounter << I::ByPatientId;
        // With the series on and invoices off, this window still gets the plain counter, where a
        // ward gets its series.
        QTest::newRow("late charge ignores the series") << W::LateCharge << true << false << P::Outpatient << S::PlainCounter << I::ByPatientId;
        QTest::newRow("late charge, invoice") << W::LateCharge << true << true << P::Outpatient << S::InvoiceFormat << I::ByPatientId;
        // Both settings are on, yet the plain counter is expected; the package row below expects
        // the same.
        QTest::newRow("blood bank") << W::BloodBank << true << true << P::Outpatient << S::PlainCounter << I::ByPatientId;
        QTest::newRow("package") << W::PackageAssessment << true << true << P::Confined << S::PlainCounter << I::ByPatientId;
        QTest::newRow("assessment") << W::CashAssessment << true << false << P::Confined << S::AssessmentNumber << I::ByPatientId;
        // A walk-in keeps the assessment number even with invoices on, unlike the confined and
        // out-patient rows that follow.
        QTest::newRow("assessment, walk-in") << W::CashAssessment << false << true << P::WalkIn << S::AssessmentNumber << I::ByPatientId;
        // In this row and the next the patient picks the invoice series; the other rows expect
        // ByPatientId, including those that use no invoice at all.
        QTest::newRow("assessment, confined") << W::CashAssessment << false << true << P::Confined << S::InvoiceFormat << I::Confined;
        QTest::newRow("assessment, out-patient") << W::CashAssessment << false << true << P::Outpatient << S::InvoiceFormat << I::Outpatient;
        QTest::newRow("send for payment") << W::SendForPayment << true << false << P::Outpatient << S::AssessmentNumber << I::ByPatientId;
        // An out-patient gets ByPatientId here but I::Outpatient in a cash assessment, so the
        // window matters as well as the patient.
        QTest::newRow("send for payment, invoice") << W::SendForPayment << false << true << P::Outpatient << S::InvoiceFormat << I::ByPatientId;
    }
    void numbering()
    {
        QFETCH(ChargingWindow, window);
        QFETCH(bool, series);
        QFETCH(bool, invoice);
        QFETCH(CashPatient, patient);
        QFETCH(ChargeSlipScheme, scheme);
        QFETCH(InvoiceSeries, invoiceSeries);
        // The braces fill the settings by position, series before invoice. The parentheses around
        // Numbering keep the macro from splitting its argument at the comma.
        QCOMPARE(numberingScheme(window, {series, invoice}, patient), (Numbering{scheme, invoiceSeries}));
    }
};

// The Q_OBJECT class lives in this .cpp, so its moc file has to be included after it for the test
// to link.
LAB_TEST_MAIN(TestNumberingScheme)
#include "tst_numberingscheme.moc"
