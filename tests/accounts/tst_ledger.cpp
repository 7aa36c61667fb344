// The values the ledger and the statement of account hand their templates:
// the ledger's type letter and value order, the statement's 18 values, and
// the admission header they are read from.
#include "accounts/ledgercore.h"
#include "platform/db/connection.h"
#include "support/golden.h"
#include "support/testsupport.h"

using namespace lab;
using namespace lab::accounts;

namespace {

// Builds the one header row that the value tests read. The values are matched to the column names
// by position, so a new column needs its value at the same place in both lists. The discharge and
// billing fields are null, as for a patient still admitted, which lets the tests see nulls come
// out as empty texts. Address2 is left to the caller because null and empty are treated
// differently.
db::Recordset header(const QVariant& address2)
{
    db::Recordset rs({QStringLiteral("AccountNum"), QStringLiteral("PatientName"), QStringLiteral("address1"), QStringLiteral("Address2"),
                      QStringLiteral("Company"), QStringLiteral("HospNum"), QStringLiteral("AdmDate"), QStringLiteral("DcrDate"),
                      QStringLiteral("RoomID"), QStringLiteral("RoomRate"), QStringLiteral("AdmTime"), QStringLiteral("DcrTime"),
                      QStringLiteral("BillDate"), QStringLiteral("Billtime"), QStringLiteral("Doctorname")});
    rs.appendRow({"AC-1", "CRUZ, JUAN", "1 RIZAL ST.", address2, "PHILHEALTH", "100231", "12/01/2026", QVariant(), "201", "3500.00",
                  "09:15 AM", QVariant(), QVariant(), QVariant(), "DR. JOSE SANTOS"});
    return rs;
}

} // namespace

// There is no init here: the value tests need no database, and each test that does creates its own
// with the demo data, so the lines one adds are not seen by another.
class TestLedger : public QObject {
    Q_OBJECT

private slots:
    void ledgerTypeLetter_data()
    {
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("letter");
        QTest::newRow("admission") << "2026000501" << true << "I";
        QTest::newRow("registration") << "260777P" << true << "O";
        // The letter need not be the last character: 26077P7 counts as a registration just as
        // 260777P does.
        QTest::newRow("letter second to last") << "26077P7" << true << "O";
        QTest::newRow("blanks around") << " 2026000501  " << true << "I";
        // The same number as the first row, but without a header row. The type then stays empty
        // instead of being guessed from the number.
        QTest::newRow("unknown") << "2026000501" << false << "";
    }
    void ledgerTypeLetter()
    {
        QFETCH(QString, idNum);
        QFETCH(bool, found);
        QFETCH(QString, letter);
        // The unknown patient is a recordset with the same columns and no rows, so what is tested
        // is a missing row and not a missing column.
        const db::Recordset h = found ? header(QVariant()) : db::Recordset(header(QVariant()).columns());
        const QVariantList v = LedgerValues(h, QStringLiteral(" 100231"), idNum, QStringLiteral("CRUZ, JUAN"), QStringLiteral("GENERAL HOSPITAL"),
                                            QStringLiteral("CABANATUAN CITY"), QStringLiteral("000-123-456"));
        QCOMPARE(v.size(), 15);
        QCOMPARE(v.at(0).toString(), letter);
        QCOMPARE(v.at(1).toString(), idNum);
        // The hospital number is the one passed in, leading blank included, and not the header's
        // 100231. The id number at position 1 is likewise handed on untrimmed.
        QCOMPARE(v.at(10).toString(), QStringLiteral(" 100231"));
        QCOMPARE(v.at(14).toString(), QStringLiteral("/"));
        if (found) {
            // The template takes its values by position, so the order is the contract. Positions
            // 8, 9, 11, 12 and 13 come from the header row, with the null discharge date as an
            // empty text at 12.
            const QStringList expected{letter, idNum, "GENERAL HOSPITAL", "CABANATUAN CITY", "000-123-456", "CRUZ, JUAN", "", "",
                                       "AC-1", "PHILHEALTH", " 100231", "12/01/2026", "", "201", "/"};
            for (int i = 0; i < 15; ++i)
                QCOMPARE(v.at(i).toString(), expected.at(i));
        } else {
            // These are the positions filled from the header. The others come from the arguments
            // or are fixed, such as the slash at 14.
            for (int i : {8, 9, 11, 12, 13})
                QVERIFY(v.at(i).toString().isEmpty());
        }
    }

    // Address2 null: the address is address1 alone; empty: one blank follows.
    void statementValues_data()
    {
        QTest::addColumn<QVariant>("address2");
        QTest::addColumn<QString>("address");
        QTest::newRow("null") << QVariant() << "1 RIZAL ST.";
        // Null and empty part ways here: an empty Address2 is still joined with a blank, so the
        // expected address ends in one. Trimming either side of the comparison would hide the
        // difference.
        QTest::newRow("empty") << QVariant(QString("")) << "1 RIZAL ST. ";
        QTest::newRow("town") << QVariant(QString("CABANATUAN")) << "1 RIZAL ST. CABANATUAN";
    }
    void statementValues()
    {
        QFETCH(QVariant, address2);
        QFETCH(QString, address);
        const QVariantList v = StatementOfAccountValues(header(address2), QStringLiteral(" 26001201 "), QStringLiteral("CABANATUAN CITY"),
                                                        QStringLiteral("TESTER, ANNA"));
        // The number is trimmed here, while the ledger hands it on with its blanks. The empty
        // texts at 8 and at 12 to 14 are the header's null discharge and billing fields.
        const QStringList expected{"26001201", "CABANATUAN CITY", "CRUZ, JUAN", address, "AC-1", "PHILHEALTH", "100231", "12/01/2026", "",
                                   "201", "3500.00", "09:15 AM", "", "", "", "TESTER, ANNA", "DR. JOSE SANTOS", "LB"};
        QCOMPARE(v.size(), 18);
        for (int i = 0; i < 18; ++i)
            QCOMPARE(v.at(i).toString(), expected.at(i));
        // The clearance window hands its own hospital number.
        QCOMPARE(StatementOfAccountValues(header(address2), QStringLiteral("X"), QString(), QString(), QStringLiteral("999")).at(6).toString(),
                 QStringLiteral("999"));
        // No header row: only the number, the address, the user and "LB".
        const QVariantList empty = StatementOfAccountValues(db::Recordset(header(address2).columns()), QStringLiteral("X"),
                                                            QStringLiteral("ADDR"), QStringLiteral("ME"));
        // Each of the 18 positions is checked in both directions, so a value that turns up where
        // none belongs fails just as a missing one does.
        const QList<int> filled{0, 1, 15, 17};
        for (int i = 0; i < 18; ++i)
            QCOMPARE(empty.at(i).toString().isEmpty(), !filled.contains(i));
    }

    // The charges of an admission as billed: an exam, its reader's fee, a
    // cancelled exam with its reversal line, and another patient's charge
    // left out; the total nets the reversal to zero.
    void patientChargesPrintOut()
    {
        test::TestDatabase db;
        // Pinned before the demo data is loaded, so data dated by this clock does not move with
        // the day of the run.
        db.conn().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        db.loadDemo();
        db::Connection& c = db.conn();
        const QDateTime at(QDate(2026, 12, 10), QTime(14, 5));
        struct Line { const char* id; const char* slip; const char* item; const char* qty; const char* amount; int minutes; };
        // For 26001204 these lines come to 250.00 + 150.00 + 120.00 - 120.00 = 400.00. The
        // reversal is a line of its own on the same slip, 95 minutes after 14:05, so at 15:40. The
        // 250.00 of 26001202 would show in the total if the report did not filter by admission.
        const Line lines[] = {
            {"26001204", "C100L", "1", "1", "250.00", 0},    {"26001204", "C100L", "D010", "1", "150.00", 0},
            {"26001204", "C101L", "22", "1", "120.00", 30},  {"26001204", "C101L", "22", "-1", "-120.00", 95},
            {"26001202", "C102L", "1", "1", "250.00", 40},
        };
        for (const Line& l : lines) {
            // The admission number is bound twice, first to look up the hospital number and then
            // as the line's own. Slip and item stand in another order in the struct than in the
            // statement, so the bind list must follow the columns.
            c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount) "
                                     "VALUES ((SELECT HospNum FROM PATIENT_DATA..tbPatient WHERE IdNum = ?), ?, ?, 'LB', ?, ?, ?, ?)"),
                      {QLatin1String(l.id), QLatin1String(l.id), at.addSecs(60 * l.minutes), QLatin1String(l.item), QLatin1String(l.qty),
                       QLatin1String(l.slip), QLatin1String(l.amount)});
            // A master row is written for each bill line, including the reader's fee and the
            // reversal, so slip C101L has exam 22 twice.
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabMaster (IdNum, RefNum, ItemID) VALUES (?, ?, ?)"),
                      {QLatin1String(l.id), QLatin1String(l.slip), QLatin1String(l.item)});
        }
        const auto out = test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("CommRequestPerPatient.rpt"),
                                              QStringLiteral("Laboratory"),
                                              {QStringLiteral("26001204"), QStringLiteral("SAINT LUKE GENERAL HOSPITAL"), QStringLiteral("CABANATUAN CITY")});
        test::compareGolden(QStringLiteral(LAB_ACCOUNTS_TEST_DIR "/golden"), QStringLiteral("CommRequestPerPatient.txt"), reporting::toText(*out));
    }

    // The ledger and the statement of account of the demo's billed
    // admission: its exams, a reader's fee, a cancelled exam with its
    // reversal line, a credit on another slip and a radiology charge. The
    // ledger keeps to the laboratory's lines; the statement shows every
    // department and the doctors' fees apart; both net the reversal and the
    // credit to the true balance.
    void accountPrintOuts_data()
    {
        QTest::addColumn<bool>("statement");
        QTest::newRow("ledger") << false;
        QTest::newRow("statement of account") << true;
    }
    void accountPrintOuts()
    {
        QFETCH(bool, statement);
        test::TestDatabase db;
        db.conn().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        db.loadDemo();
        db::Connection& c = db.conn();
        const QDateTime at(QDate(2026, 12, 11), QTime(16, 40));
        struct Line { const char* revenue; const char* item; const char* slip; const char* qty; const char* amount; };
        // The credit carries the laboratory's revenue code and the other line the code XR.
        // Together they add 570.00, of which -80.00 is the laboratory's, so a ledger that failed
        // to filter by department would be off by 650.00.
        const Line lines[] = {{"LB", "57", "CM26001", "-1", "-80.00"}, {"XR", "XR01", "XR2600411", "1", "650.00"}};
        for (const Line& l : lines)
            c.execute(QStringLiteral("INSERT INTO BILLING..tbBillDailyBill (HospNum, IdNum, TransDate, RevenueID, ItemID, Quantity, RefNum, Amount) "
                                     "VALUES ('100236', '26001204', ?, ?, ?, ?, ?, ?)"),
                      {at, QLatin1String(l.revenue), QLatin1String(l.item), QLatin1String(l.qty), QLatin1String(l.slip), QLatin1String(l.amount)});
        // This local hides the helper of the same name for the rest of the function: the values
        // come from the database here and not from the made-up row.
        const db::Recordset header = AdmissionHeader(c, QStringLiteral("100236"), QStringLiteral("26001204"));
        std::shared_ptr<const reporting::RenderedReport> out;
        if (statement) {
            // The statement has two subreports that take parameters of their own. Each is given
            // the admission number under its name, HospitalBill or MedicalFee, besides the 18
            // values of the main report.
            out = test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("StatementOfAccountPatientsLedgerByDepartment.rpt"),
                                       QStringLiteral("BILLING"),
                                       StatementOfAccountValues(header, QStringLiteral("26001204"), QStringLiteral("CABANATUAN CITY"),
                                                                QStringLiteral("REYES, ANNA")),
                                       {{QStringLiteral("HospitalBill"), {QStringLiteral("26001204")}},
                                        {QStringLiteral("MedicalFee"), {QStringLiteral("26001204")}}});
        } else {
            out = test::renderTemplate(c, QStringLiteral(LAB_SOURCE_REPORTS_DIR), QStringLiteral("PatientLedger.RPT"), QStringLiteral("Laboratory"),
                                       LedgerValues(header, QStringLiteral("100236"), QStringLiteral("26001204"), QStringLiteral("AQUINO, LIGAYA SORIANO"),
                                                    QStringLiteral("SAINT LUKE GENERAL HOSPITAL"), QStringLiteral("CABANATUAN CITY"),
                                                    QStringLiteral("000-123-456-000")));
        }
        test::compareGolden(QStringLiteral(LAB_ACCOUNTS_TEST_DIR "/golden"),
                            statement ? QStringLiteral("StatementOfAccount.txt") : QStringLiteral("PatientLedger.txt"), reporting::toText(*out));
    }

    // The header of a demo admission: patient, account, room with its rate,
    // doctor; Address2 null without a zip code on file.
    void admissionHeader()
    {
        test::TestDatabase db;
        db.conn().pinClock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        db.loadDemo();
        db::Recordset h = AdmissionHeader(db.conn(), QStringLiteral("100231"), QStringLiteral("26001201"));
        QCOMPARE(h.rowCount(), 1);
        db::Row r = h.first();
        QCOMPARE(r.text(QStringLiteral("RoomID")), QStringLiteral("201"));
        QCOMPARE(r.text(QStringLiteral("RoomRate")), QStringLiteral("3500.00"));
        QCOMPARE(r.text(QStringLiteral("Company")), QStringLiteral("PHILHEALTH"));
        QVERIFY(!r.text(QStringLiteral("PatientName")).isEmpty());
        QVERIFY(!r.text(QStringLiteral("Doctorname")).isEmpty());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(r.text(QStringLiteral("AdmDate"))).hasMatch());
        // The admission exists, but under another hospital number. Both must agree, otherwise no
        // header is returned.
        QVERIFY(AdmissionHeader(db.conn(), QStringLiteral("999999"), QStringLiteral("26001201")).isEmpty());
        // The null has to reach Address2 as a null and not as an empty text, because the statement
        // adds a trailing blank to the address for an empty one.
        db.conn().execute(QStringLiteral("UPDATE PATIENT_DATA..tbMaster SET ZipCode = NULL WHERE HospNum = '100231'"));
        h = AdmissionHeader(db.conn(), QStringLiteral(""), QStringLiteral("26001201"));
        QVERIFY(h.first().isNull(QStringLiteral("Address2")));
    }
};

LAB_TEST_MAIN(TestLedger)
#include "tst_ledger.moc"
