// The rows the one charge posting writes for each window's preset, worked
// out without a database: the golden file shows every preset's plan for one
// small slip (a station line with a reader, a profile with a fixed and a
// free specimen, a stat line added at the laboratory, a delayed line), so
// that what a window writes is read in one place and cannot go stale.
#include "charging/posting/postingplan.h"
#include "charging/posting/postingpresets.h"
#include "charging/posting/postingfixture.h"

#include <QTest>

using namespace lab;
using namespace lab::posting;

namespace {

using test::postingfixture::L;
using test::postingfixture::line;

// The fixture's header, with the values only some windows write.
PostingHeader header()
{
    PostingHeader h = test::postingfixture::header();
    h.transplant = 1;
    h.studyAccount = L("STUDY7");
    h.requestFormAccount = L("CRUZ, ANA");
    return h;
}

QList<PostingLine> slip()
{
    PostingLine cbc = line("CBC", "COMPLETE BLOOD COUNT", "NR1", "350.00");
    cbc.readerId = L("104");
    cbc.readerFee = Money::fromCents(15000);
    cbc.remarks = L("RUSH");
    cbc.requestedQuantity = 1;
    PostingLine lipid = line("LIPID", "LIPID PROFILE", "NR2", "900.00");
    lipid.quantity = 2;
    lipid.remarks = L("AM");
    lipid.requestedQuantity = 2;
    PostingLine fbs = line("FBS", "FASTING BLOOD SUGAR", "", "120.00");
    fbs.stat = true;
    fbs.readerId = L("105");  // no fee: the blood bank writes no reader line
    PostingLine later = line("UA", "URINALYSIS", "NR3", "80.00");
    later.delayed = true;
    return {cbc, lipid, fbs, later};
}

PostingFacts facts()
{
    PostingFacts f;
    f.exams.insert(L("CBC"), {L("CBC"), L("1"), false, Money(), Money::fromCents(30000)});
    f.exams.insert(L("FBS"), {L("FBS"), L("2"), false, Money(), Money::fromCents(10000)});
    f.exams.insert(L("UA"), {L("UA"), L("3"), false, Money(), Money()});
    f.exams.insert(L("LIPID"), {L("LIPID"), L("2"), true, Money(), Money::fromCents(90000)});
    f.exams.insert(L("CHOL"), {L("CHOL"), L("2"), false, Money::fromCents(40000), Money::fromCents(45000)});
    f.exams.insert(L("TRIG"), {L("TRIG"), L("5"), false, Money::fromCents(50000), Money::fromCents(55000)});
    f.profiles.insert(L("LIPID"), {{L("CHOL"), false, L("02")}, {L("TRIG"), true, L("07")}});
    f.barcodePrefixes = {{L("1"), L("H")}, {L("2"), L("C")}, {L("5"), L("S")}};
    f.readerRevenues.insert(L("104"), L("PF"));
    return f;
}

QString schemeText(const PostingOptions& o)
{
    if (!o.givenRefNum.isEmpty())
        return L("the number given");
    if (!o.scheme)
        return L("the set-up's");
    switch (*o.scheme) {
    case ChargeSlipScheme::PlainCounter: return L("plain counter");
    case ChargeSlipScheme::InvoiceFormat: return L("invoice format");
    case ChargeSlipScheme::PerUserSeries: return L("per-user series");
    case ChargeSlipScheme::AssessmentNumber: return L("assessment number");
    default: return L("other");
    }
}

} // namespace

class TestPostingPlan : public QObject {
    Q_OBJECT

private slots:
    // Every window's preset, planned for the same slip.
    void presetsGolden()
    {
        const QList<std::pair<QString, PostingOptions>> presets{
            {L("ward Charge & Print"), wardPostingOptions()},
            {L("ward edited grid"), editedWardPostingOptions()},
            {L("blood bank"), bloodBankPostingOptions()},
            {L("counter in-patient (request form on posting)"), counterPostingOptions(true, true)},
            {L("counter out-patient, forwarded to the service"), counterPostingOptions(false, false, true)},
            {L("backlog"), backlogPostingOptions(L("M5501L"), false, L("OR77"))},
            {L("paid cash assessment"), paidAssessmentPostingOptions(1, L(" OR88 "), {ChargeSlipScheme::AssessmentNumber, InvoiceSeries::ByPatientId}, L("taken"))},
            {L("late charge"), lateChargePostingOptions(L("RECEIVABLE ENTRY "), false)},
        };
        const QDateTime when(QDate(2026, 3, 14), QTime(9, 30));
        QString out;
        for (const auto& [name, o] : presets) {
            const QString refNum = o.givenRefNum.isEmpty() ? L("C900L") : o.givenRefNum;
            out += QStringLiteral("== %1\n  numbering: %2; a failure's description: %3\n")
                       .arg(name, schemeText(o), o.descriptionInMessage ? L("in the save error's message") : L("a second message"));
            out += describePlan(planPosting(header(), slip(), o, facts(), refNum, when));
        }
        test::compareGolden(QStringLiteral(LAB_POSTING_TEST_DIR "/golden"), L("posting_presets.txt"), out);
    }

    // A profile member the catalogue does not hold refuses the whole slip:
    // no row of any line is planned.
    void missingMemberRefusesTheSlip()
    {
        PostingFacts f = facts();
        f.exams.remove(L("TRIG"));
        const PostingPlan p = planPosting(header(), slip(), wardPostingOptions(), f, L("C900L"), QDateTime());
        QCOMPARE(p.refusal, L("Laboratory Exam does not exist!\nTRIG"));
        QCOMPARE(p.refusalTitle, L("Invalid Exam"));
    }
};

LAB_TEST_MAIN(TestPostingPlan)
#include "tst_postingplan.moc"
