// Around the ward's posting: the reader and fee of a line (PAV fees
// included), Charge & Print's refusals that keep the window open and draw
// nothing, printing only when the set-up asks, the user's work rows, Print
// Only's marks, and the two print-outs (golden files).
#include "charging/posting/wardposting.h"
#include "postingfixture.h"
#include "support/golden.h"

using namespace lab;
using namespace lab::db;
using namespace lab::posting;
using namespace lab::test::postingfixture;

namespace {
// Besides pinning the clock, this dates the reversal that printOuts() adds by hand.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));
QString goldenDir() { return QStringLiteral(LAB_POSTING_TEST_DIR "/golden"); }
} // namespace

// The tests go from the inside out: the fee of one line, then the whole Charge & Print dialogue
// with its posting, then the work tables and the print-outs made from them. Each data row gets its
// own database, so the slip counter starts at 41 every time and the first posting is number 42.
class TestWardPosting : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }

    // The steps of a window whose user answers as told, recording what it
    // was shown and whether it printed.
    struct Window {
        // Questions and notices go into the one list as "title:message", in the order shown, so
        // the last entry is what the user saw last.
        QStringList shown;
        int printed = 0;
        ChargeAndPrintSteps steps;
        // The lambdas for asking, informing and printing capture this, so a Window must stay where
        // it was built: a copy's steps would go on recording into the first object.
        Window(bool auth, const QString& supervisor, bool packageYes, bool printFlag)
        {
            steps.chargingAuth = auth;
            // The clearance step returns the code of the supervisor who cleared the charge; an
            // empty one means that nobody did.
            steps.clearance = [supervisor] { return supervisor; };
            steps.ask = [this, packageYes](const QString& q, const QString& t) {
                shown << t + QLatin1Char(':') + q;
                return packageYes;
            };
            steps.inform = [this](const QString& m, const QString& t, MessageIcon) { shown << t + QLatin1Char(':') + m; };
            steps.printChargeSlipFlag = [printFlag] { return printFlag; };
            // Counts the call and prints nothing, so that a test can tell one print from none or
            // two.
            steps.print = [this](const PostingResult&) { ++printed; };
        }
    };

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        fixture(c());
        c().pinClock(kNow);
    }
    void cleanup() { m_db.reset(); }

    // The fees are in cents, and each row also gets a typed fee of 25.00 from the test body. A
    // result of 2500 therefore means that the typed fee was used, and any other amount above zero
    // that the exam's own was.
    void readerAndFee_data()
    {
        QTest::addColumn<QString>("editNurse");
        QTest::addColumn<QString>("profId");
        QTest::addColumn<bool>("pav");
        QTest::addColumn<bool>("type9");
        QTest::addColumn<QString>("roomClass");
        QTest::addColumn<QString>("lineReader");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<qint64>("fee");
        // Exam fees: A 150, B 160, C 170, D 180, E 190, RateF 99.
        QTest::newRow("exam's reader and fee A") << "N" << "104" << false << false << "" << "" << "104" << qint64(15000);
        // With an editable exam the typed reader 105 replaces the exam's 104, and the typed fee
        // comes along with it in place of fee A.
        QTest::newRow("nurse's reader when editable") << "Y" << "104" << false << false << "" << "105" << "105" << qint64(2500);
        // The typed 25.00 is dropped here: a fee without a reader to receive it becomes zero.
        QTest::newRow("no reader, no fee") << "N" << "" << false << false << "" << "" << "" << qint64(0);
        // The exam is not editable, but it has no reader of its own to protect, so the typed
        // reader and fee are taken.
        QTest::newRow("typed reader of an exam without one") << "N" << "" << false << false << "" << "105" << "105" << qint64(2500);
        QTest::newRow("PAV room class C") << "N" << "104" << true << false << "C" << "" << "104" << qint64(17000);
        // The room class is typed in lower case on purpose: "e" must find fee E, 190.00, just as
        // "C" finds fee C above.
        QTest::newRow("PAV room class E") << "N" << "104" << true << false << "e" << "" << "104" << qint64(19000);
        // There is no fee F among the exam's fees, so a class beyond E falls back to fee A,
        // 150.00.
        QTest::newRow("PAV class F keeps the fee") << "N" << "104" << true << false << "F" << "" << "104" << qint64(15000);
        // The admission type is decided before the room class: class B alone would give 160.00,
        // but type 9 gives RateF, 99.00.
        QTest::newRow("PAV admission type 9: RateF") << "N" << "104" << true << true << "B" << "" << "104" << qint64(9900);
    }
    void readerAndFee()
    {
        QFETCH(QString, editNurse);
        QFETCH(QString, profId);
        QFETCH(bool, pav);
        QFETCH(bool, type9);
        QFETCH(QString, roomClass);
        QFETCH(QString, lineReader);
        QFETCH(QString, reader);
        QFETCH(qint64, fee);
        // Every fee gets a different amount, so the result names the column it was read from. The
        // update has to come before LoadExam(), which reads the exam's row.
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET EditNurseRequest = ?, ProfID1 = ?, ProfFeeA = 150, ProfFeeB = 160, "
                                   "ProfFeeC = 170, ProfFeeD = 180, ProfFeeE = 190, RateF = 99 WHERE LabExamID = 'FBS'"),
                    {editNurse, profId});
        clsLoadExam exam(c().shared_from_this());
        exam.LoadExam(QStringLiteral("FBS"));
        const WardReader r = wardReaderAndFee(exam, lineReader, Money::fromCents(2500), WardFeeSite{pav, type9, roomClass});
        QCOMPARE(r.readerId, reader);
        QCOMPARE(r.fee, Money::fromCents(fee));
    }

    // Refused clearance, a package answered No and a closed bill keep the
    // window open and draw no number; a posting prints only when the set-up
    // asks, and says so after the commit.
    void chargeAndPrint_data()
    {
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("supervisor");
        QTest::addColumn<bool>("packageYes");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("printFlag");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("lastShown");
        QTest::addColumn<int>("printed");
        // Charging needs clearance and the supervisor's code is empty. The package answer is Yes
        // and the bill open, so nothing else can cause the refusal.
        QTest::newRow("clearance refused") << true << "" << true << false << true << int(ChargeAndPrintOutcome::AccessDenied)
                                           << "Unauthorized user:Access denied!" << 0;
        QTest::newRow("package answered No") << false << "" << false << false << true << int(ChargeAndPrintOutcome::PackageDeclined)
                                             << "Package:SANTOS, MARIA is under GOLD PACKAGE.\nDo you want to continue?" << 0;
        // The package question has been answered Yes by then, so the closed bill is the last thing
        // shown.
        QTest::newRow("closed bill") << false << "" << true << true << true << int(ChargeAndPrintOutcome::AccountClosed)
                                     << "Closed Bill:Cannot post charges because the patient's account has already been closed. \n"
                                        "Please contact BILLING DEPARTMENT for further instructions."
                                     << 0;
        QTest::newRow("PrintChargeSlip off prints nothing") << false << "" << true << false << false << int(ChargeAndPrintOutcome::Posted)
                                                            << "Saving Successful:Your request/s have been successfully saved!" << 0;
        QTest::newRow("cleared by a supervisor, printed") << true << "1003" << true << false << true << int(ChargeAndPrintOutcome::Posted)
                                                          << "Saving Successful:Your request/s have been successfully saved!" << 1;
    }
    void chargeAndPrint()
    {
        QFETCH(bool, auth);
        QFETCH(QString, supervisor);
        QFETCH(bool, packageYes);
        QFETCH(bool, closed);
        QFETCH(bool, printFlag);
        QFETCH(int, outcome);
        QFETCH(QString, lastShown);
        QFETCH(int, printed);
        // The account is closed for department LB by the presence of this row; without it the same
        // patient can be charged.
        if (closed)
            c().execute(QStringLiteral("INSERT INTO BILLING..tbBillAccountClosed (IdNum, DepartmentID) VALUES (?, 'LB')"), {kId});
        Window w(auth, supervisor, packageYes, printFlag);
        // The package question needs a package on the steps; its text is put together from the two
        // names below.
        w.steps.packageId = QStringLiteral("P1");
        w.steps.patientName = QStringLiteral("SANTOS, MARIA");
        w.steps.packageName = QStringLiteral("GOLD PACKAGE");
        PostingHeader h = header();
        // Left empty so that the posting has to find the employee itself: the supervisor who
        // cleared it, or else the user. The bill lines are checked for this at the end.
        h.chargingEmployee.clear();
        const ChargeAndPrintOutcome got = PostWithClearanceCheck(c(), h, slip(), wardPostingOptions(), w.steps);
        QCOMPARE(int(got), outcome);
        QCOMPARE(w.shown.last(), lastShown);
        QCOMPARE(w.printed, printed);
        const bool posted = got == ChargeAndPrintOutcome::Posted;
        // The counter shows whether a number was drawn: a refusal leaves it at 41, so no gap
        // appears in the slip numbers.
        QCOMPARE(c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toInt(), posted ? 42 : 41);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster")), posted ? 5 : 0);
        // All five bill lines must carry the same user: 1003 after the supervisor's clearance,
        // 1002 when none was needed.
        if (posted)
            QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbBillDailyBill"), QStringLiteral("UserID = ?"),
                                     {supervisor.isEmpty() ? QStringLiteral("1002") : supervisor}),
                     5);
    }

    // The user's rows are replaced in one go, delayed lines left out; another
    // user's rows stay. Print Only writes every line and marks only those.
    void workRowsAndPrintOnly()
    {
        // OLD has to disappear with the user's earlier rows, while KEEP belongs to user 1009 and
        // must survive the replacement.
        c().execute(QStringLiteral("INSERT INTO LABORATORY..tbLabChargeSlip (UserID, ItemID, Description, Quantity, Amount) VALUES "
                                   "('1002', 'OLD', 'OLD LINE', 1, 5), ('1009', 'KEEP', 'OTHER USER', 1, 5)"));
        QList<PrintLine> print;
        for (const PostingLine& l : slip())
            print << PrintLine{l, QStringLiteral("2"), l.stat ? QStringLiteral("STAT") : QStringLiteral("ROUTINE")};
        // One of the four lines is delayed, which leaves three rows in each work table.
        print[1].line.delayed = true;
        print[3].sectionId = QStringLiteral("3");
        // The section returned is the last line's, "3", while the other lines have "2".
        QCOMPARE(FillPrintTables(c(), QStringLiteral("1002"), QStringLiteral("C42L"), QStringLiteral("NURSE ANA"), print), QStringLiteral("3"));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabChargeSlip"), QStringLiteral("UserID = '1002'")), 3);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabChargeSlip"), QStringLiteral("UserID = '1009'")), 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabRequestForm"),
                                 QStringLiteral("EmployeeCode = '1002' AND RefNum = 'C42L' AND RequestingNurse = 'NURSE ANA'")),
                 3);

        // Print Only on the three station lines: a fourth line of the
        // patient that was not printed keeps its mark empty.
        c().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IdNum, ItemID, RevenueID) VALUES ('NR9', ?, 'UA', 'BBK')"),
                    {kId});
        // Three lines remain, the delayed one among them. Three rows afterwards show that Print
        // Only, unlike the fill above, does not leave it out.
        print.removeLast();
        FillPrintOnlyRows(c(), QStringLiteral("1002"), QStringLiteral("NURSE ANA"), QStringLiteral("ACC1"), kId, print);
        // Nothing has been charged, so there is no slip number and the rows carry the admission's
        // IdNum as their reference.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabRequestForm"), QStringLiteral("EmployeeCode = '1002' AND RefNum = ?"), {kId}),
                 3);
        // Counted again without the reference: a total of three means that the C42L rows of the
        // first fill were replaced, not added to.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabRequestForm"), QStringLiteral("EmployeeCode = '1002'")), 3);
        MarkRequestsPrinted(c(), kId, {QStringLiteral("NR1"), QStringLiteral("NR2"), QStringLiteral("NR3")});
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("Printed = 'P'")), 3);
        QCOMPARE(test::countRows(c(), QStringLiteral("STATION..tbNurseCommunicationFile"), QStringLiteral("RequestNum = 'NR9' AND Printed IS NULL")), 1);
    }

    // The print-outs of a posted slip: the charge slip from its bill lines
    // (the profile once, the reader's fee, a reversed line netted out) and
    // the ward's request form from the user's rows.
    void printOuts()
    {
        const PostingResult r = ChargeSlipPosting(c(), header(), slip());
        QVERIFY(r.posted());
        // A reversal of the urinalysis nets it out of the slip.
        c().execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount) "
                                   "VALUES ('H0501', ?, ?, 'LB', 'UA', -1, 'C42L', -120)"),
                    {kId, kNow});
        const QVariantList slipValues = chargeSlipValues(QStringLiteral("12 MABINI ST., MANILA"), kId, r.refNum);
        QCOMPARE(slipValues.size(), 4);
        test::compareGolden(goldenDir(), QStringLiteral("LabChargeslip_NewFormat.txt"),
                            reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("LabChargeslip_NewFormat.rpt"),
                                                                    QStringLiteral("Laboratory"), slipValues)));

        // The form's rows hold section codes; these are the names belonging to them, and they must
        // be in place before the form is rendered.
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('1', 'HEMATOLOGY'), "
                                   "('2', 'CLINICAL CHEMISTRY')"));
        QList<PrintLine> print;
        for (const PostingLine& l : slip())
            print << PrintLine{l, l.examCode == QLatin1String("CBC") ? QStringLiteral("1") : QStringLiteral("2"),
                               l.stat ? QStringLiteral("STAT") : QStringLiteral("ROUTINE")};
        // Uses the number of the posting above, so the work rows and the request form refer to the
        // same slip.
        const QString section = FillPrintTables(c(), QStringLiteral("1002"), r.refNum, QStringLiteral("NURSE ANA"), print);
        WardRequestForm f = sampleRequestForm(r.refNum, section);
        const QVariantList values = wardRequestFormValues(f);
        // The values are passed to the report by position, so a value added or moved shifts those
        // after it. The size and the two positions checked next guard that order.
        QCOMPARE(values.size(), 22);
        QCOMPARE(values[9].toString(), r.refNum);
        QCOMPARE(values[14].toString(), QStringLiteral("IN-PATIENT"));
        // A site that does not show the slip number gets an empty value in the same position, not
        // a shorter list. The golden file still shows the number, since values was filled before
        // this switch.
        f.siteShowsChargeSlip = false;
        QCOMPARE(wardRequestFormValues(f)[9].toString(), QString());
        test::compareGolden(goldenDir(), QStringLiteral("LabRequestForm_ward.txt"),
                            reporting::toText(*test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("LabRequestForm.rpt"),
                                                                    QStringLiteral("LABORATORY"), values)));
    }
};

LAB_TEST_MAIN(TestWardPosting)
#include "tst_wardposting.moc"
