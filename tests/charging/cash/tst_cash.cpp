// The cash side on the database: the list of assessments and its name
// search, the revoke against a status that may be stale, the reprint's work
// rows and slip, the package-deal save and slip, and the discount look-up.
#include "charging/cash/assessmentlist.h"
#include "charging/cash/clscomputediscount.h"
#include "charging/cash/packageassessment.h"
#include "platform/db/procedures.h"
#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "session/modmain.h"
#include "support/testsupport.h"

#include <QDir>

using namespace lab;
using namespace lab::db;
using namespace lab::cash;

namespace {

// A fixed moment, so that "today" in the assessment list and the date a save stores can be
// compared with exact values. init() pins the connection's clock to it.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// Flattens one column into a list in row order, so a whole result can be compared in one step,
// order and number of rows included. An empty recordset gives an empty list.
QStringList column(const Recordset& rs, int c)
{
    QStringList out;
    for (int i = 0; i < rs.rowCount(); ++i)
        out << rs.row(i).text(c);
    return out;
}

// The exam record of a member priced A 100, B 200, C 300, D 400.
Row memberRecord()
{
    // The rates are deliberately held in different forms: a double for A, a text for B, an integer
    // for C and NULL for D. packageRate() has to read them all, and rateByRoomClass expects 0.00
    // for the NULL. The recordset is static, so it stays alive after the Row is handed out.
    static const Recordset rs({QStringLiteral("ResultCode"), QStringLiteral("RateA"), QStringLiteral("RateB"), QStringLiteral("RateC"),
                               QStringLiteral("RateD")},
                              {QVariantList{QStringLiteral("22"), 100.0, QStringLiteral("200.00"), 300, QVariant()}});
    return rs.first();
}

} // namespace

// Each test works on a database of its own, built by init() and dropped by cleanup(), so the fixed
// numbers in the checks (a charge slip counter of 1200, for instance) hold whatever test ran
// before. The tests call the cash functions directly and then read the tables back, rather than
// trusting the answer alone.
class TestCash : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Dereferences m_db, so it can be used only between init() and cleanup().
    Connection& c() { return m_db->conn(); }

    // Opens the template by name in any letter case, fills in heading, database and parameters,
    // and renders it over the test's connection. The slips print rows from the work table, so a
    // test has to write these first, for the same user it passes as employee.
    std::shared_ptr<const reporting::RenderedReport> render(const QString& file, const QString& database, const QVariantList& values,
                                                            const QString& employee)
    {
        auto r = reporting::Report::open(reporting::findFileIgnoringCase(QStringLiteral(LAB_SOURCE_REPORTS_DIR), file));
        r->setHospitalName(QStringLiteral("SAINT LUKE GENERAL HOSPITAL"));
        r->setBuiltin(QStringLiteral("EmployeeCode"), employee);
        r->setDatabase(database);
        r->setParameterValues(values);
        auto out = r->render(c());
        // With LAB_WRITE_PDF naming a folder, each rendered slip is also saved there as a PDF and
        // a picture, to be looked at by eye; without it nothing is written. The file name comes
        // from the template alone, so two tests that render AssessSlip.RPT write to the same
        // files.
        const QString pdfDir = qEnvironmentVariable("LAB_WRITE_PDF");
        if (!pdfDir.isEmpty()) {
            const QString base = QDir(pdfDir).filePath(QFileInfo(file).completeBaseName());
            reporting::writePdf(*out, base + QStringLiteral(".pdf"));
            reporting::pageImage(*out, 0, 4).save(base + QStringLiteral(".png"));
        }
        return out;
    }

    // A package of four members priced for the class given, the third one free. For class B the
    // rates are 200, 200, 0 and 200; for class E, which has no rate, all four are 0. packageSave
    // builds its accepted and refused cases on this.
    PackageAssessment package(const QString& roomClass)
    {
        PackageAssessment a;
        // The blanks around the name are wanted: packageSave checks that the stored name has lost
        // them.
        a.patientName = QStringLiteral(" HERNANDEZ, ROMEO SALAZAR ");
        a.hospNum = QStringLiteral("W5");
        a.idNum = QStringLiteral("W5");
        a.doctorCode = QStringLiteral("D015");
        a.doctorName = QStringLiteral("DR. MARIA SANTOS");
        // Transplant and dialysis get different values, so that a save which swapped the two would
        // show up in packageSave.
        a.transplant = 1;
        a.dialysis = 2;
        a.service = 1;
        a.packageCode = QStringLiteral("103");
        const QStringList codes{QStringLiteral("1"), QStringLiteral("22"), QStringLiteral("33"), QStringLiteral("27")};
        for (int i = 0; i < codes.size(); ++i) {
            PackageMember m;
            m.code = codes[i];
            m.exam = QStringLiteral("EXAM ") + codes[i];
            // The third member is free in every class.
            m.rate = i == 2 ? Money() : packageRate(memberRecord(), roomClass);
            a.members << m;
        }
        return a;
    }

private slots:
    // The globals are cleared first, so nothing of an earlier test leaks in. The clock is pinned
    // before the demo data go in, so whatever the load takes from the server's clock already
    // agrees with kNow.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        c().pinClock(kNow);
        m_db->loadDemo();
    }
    // The globals were given this database's connection, so they are reset before the database
    // itself is let go.
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    // Today's assessments, one row per number, newest first; the columns
    // the window relies on; an older one only by name.
    void listsTodayAndByName()
    {
        // Called without arguments the procedure lists today's assessments. C1193L has three
        // items, as the reprint test shows, yet it appears here once.
        const Recordset today = c().call(QStringLiteral("Laboratory..lab_get_assessment"));
        QCOMPARE(column(today, kListNumberColumn), (QStringList{"C1193L", "C1192L", "C1191L", "C1190L"}));
        // Read beside the numbers: C1193L and C1190L are open, C1192L is revoked and C1191L is
        // paid. The revoke test relies on exactly these states.
        QCOMPARE(column(today, kListStatusColumn), (QStringList{"", "REVOKED", "OR 778812", ""}));
        QCOMPARE(column(today, kListPatientColumn), (QStringList{"W5", "W3", "W2", "W1"}));
        QCOMPARE(today.row(0).text(kListNameColumn), QStringLiteral("HERNANDEZ, ROMEO SALAZAR"));
        QCOMPARE(today.row(0).text(QStringLiteral("Amount")), QStringLiteral("520.00"));

        // Three small letters find a name stored in capitals, and the hit is an assessment that
        // today's list above does not hold, so the name search is not bound to the day.
        const Recordset javier = c().call(QStringLiteral("laboratory..lab_get_assessmentbyname"), {QStringLiteral("jav")});
        QCOMPARE(column(javier, kListNumberColumn), QStringList{"C1180L"});
        QCOMPARE(javier.row(0).text(kListStatusColumn), QStringLiteral("OR 776530"));
    }

    // In SQL's LIKE, "%" stands for any text and "_" for any one character, so unescaped they
    // would find every name or a name one letter off. Here they must match only themselves and so
    // find nothing. A blank search finds nothing either, rather than listing everybody.
    void nameSearchIsLiteral_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("prefix") << "CRUZ, A" << QStringList{"C1191L"};
        QTest::newRow("percent") << "%" << QStringList{};
        QTest::newRow("underscore") << "_RUZ" << QStringList{};
        QTest::newRow("apostrophe") << "O'BRIEN" << QStringList{"C1300L"};
        // A text of 200 characters has to come back as an empty list, not as an error about its
        // length.
        QTest::newRow("long") << QString(200, QLatin1Char('X')) << QStringList{};
        QTest::newRow("blank") << "  " << QStringList{};
    }
    void nameSearchIsLiteral()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, numbers);
        // The doubled apostrophe is SQL's way of writing a single one. The row is added in every
        // case, not just for the apostrophe search, so the "%" and blank cases also prove that
        // they do not pick it up.
        c().execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (PatientName, ItemID, Amount, TransDate, HospNum, RefNum) "
                                   "VALUES ('O''BRIEN, KATE', '22', 120, getdate(), 'W9', 'C1300L')"));
        QCOMPARE(column(c().call(QStringLiteral("laboratory..lab_get_assessmentbyname"), {typed}), kListNumberColumn), numbers);
    }

    // The status the list shows: paid from "OR", revoked in any letter case.
    void statusOfRow_data()
    {
        QTest::addColumn<QString>("status");
        // The state travels as an int, which QTest can store and print without the enum being
        // registered as a meta type.
        QTest::addColumn<int>("state");
        QTest::newRow("paid") << "OR 778812" << int(PaymentState::Paid);
        QTest::newRow("paid, small letters") << "or 1" << int(PaymentState::Paid);
        QTest::newRow("revoked") << "REVOKED" << int(PaymentState::Revoked);
        QTest::newRow("revoked, small letters") << "revoked" << int(PaymentState::Revoked);
        QTest::newRow("unpaid") << "" << int(PaymentState::Open);
    }
    void statusOfRow()
    {
        QFETCH(QString, status);
        QFETCH(int, state);
        QCOMPARE(int(paymentStateOf(status)), state);
    }

    // The database decides: an assessment paid or revoked since it was
    // listed is refused and left as it is.
    void revoke_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("patient");
        // True only for C1193L, which the list shows as unpaid. The test pays it just before the
        // revoke, so the refusal can come only from reading the database again.
        QTest::addColumn<bool>("paidMeanwhile");
        QTest::addColumn<int>("outcome");
        QTest::newRow("unpaid") << "C1190L" << "W1" << false << int(RevokeOutcome::Revoked);
        QTest::newRow("paid") << "C1191L" << "W2" << false << int(RevokeOutcome::AlreadyPaid);
        QTest::newRow("revoked") << "C1192L" << "W3" << false << int(RevokeOutcome::AlreadyRevoked);
        QTest::newRow("paid by another workstation") << "C1193L" << "W5" << true << int(RevokeOutcome::AlreadyPaid);
    }
    void revoke()
    {
        QFETCH(QString, number);
        QFETCH(QString, patient);
        QFETCH(bool, paidMeanwhile);
        QFETCH(int, outcome);
        if (paidMeanwhile) {
            // The payment goes over a second connection, as from another workstation, and touches
            // one line of the three. One paid line is enough for the whole assessment to be
            // refused.
            ConnectionPtr cashier = m_db->connect();
            cashier->execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET ORNumber = '779001' WHERE RefNum = ? AND LineNo = 1"), {number});
        }
        // Remembered because a refused assessment need not start at zero: C1192L already has a
        // revoked row, and a refusal must leave that count as it was.
        const QString before = c().scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = ? AND Status = 'R'"),
                                          {number}).toString();
        QCOMPARE(int(revokeAssessment(c(), number, patient)), outcome);
        // Holds for each outcome: a refusal, too, has to end the transaction it may have begun, or
        // later statements on this connection would run inside it.
        QVERIFY(!c().inTransaction());
        const int revoked = c().scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = ? AND Status = 'R'"),
                                       {number}).toInt();
        // A successful revoke marks every line of the assessment, so the revoked rows must equal
        // all its rows; one left over would still count as open.
        const int items = c().scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {number}).toInt();
        if (outcome == int(RevokeOutcome::Revoked))
            QCOMPARE(revoked, items);
        else
            QCOMPARE(QString::number(revoked), before);
    }

    // The number exists but belongs to patient W1, so asking with W2 pairs it with the wrong
    // patient. The call throws instead of answering an outcome, and the one revoked row counted
    // afterwards is the demo's own.
    void revokeOfUnknownAssessmentFails()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, revokeAssessment(c(), QStringLiteral("C1190L"), QStringLiteral("W2")));
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("Status = 'R'")), 1);
    }

    // The reprint replaces only the signed-in user's work rows and prints
    // the lines of the assessment with its package.
    void reprintWorkRowsAndSlip()
    {
        // One leftover row for user 1001 and one for user 1002. Filling the reprint for 1001 must
        // remove the first and leave the second, since users share this work table.
        c().call(QStringLiteral("laboratory..lab_savechargeslip2"), {"99", "OLD LINE", "1", "10", "", "1001"});
        c().call(QStringLiteral("laboratory..lab_savechargeslip2"), {"98", "OTHER USER", "1", "10", "", "1002"});
        const QString package = fillReprintWorkRows(c(), QStringLiteral("C1193L"), QStringLiteral("1001"));
        QCOMPARE(package, QStringLiteral("EXECUTIVE CHECK-UP PACKAGE"));
        QCOMPARE(column(c().query(QStringLiteral("SELECT ItemID FROM LABORATORY..tbLabChargeSlip WHERE UserID = '1001' ORDER BY LineID")), 0),
                 (QStringList{"1", "22", "27"}));
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLabChargeSlip"), QStringLiteral("UserID = '1002'")), 1);
        // An assessment without a package answers an empty name. This call also replaces user
        // 1001's rows with those of C1190L.
        QCOMPARE(fillReprintWorkRows(c(), QStringLiteral("C1190L"), QStringLiteral("1001")), QString());

        AssessSlipValues v;
        v.patientName = QStringLiteral("HERNANDEZ, ROMEO SALAZAR");
        v.number = QStringLiteral("C1193L");
        v.medTechName = QStringLiteral("JOHN PAUL S. BAUTISTA");
        v.serverNow = kNow;
        v.hospitalTitle = QStringLiteral("A TEACHING HOSPITAL");
        v.hospitalAddress = QStringLiteral("NAGA CITY");
        v.package = package;
        v.employeeCode = QStringLiteral("1001");
        v.hospitalTin = QStringLiteral("000-123-456");
        const QVariantList values = assessSlipParameters(v);
        // The template takes its parameters by position, so a value added or dropped would shift
        // those after it. The reprint's copy text sits at index 12.
        QCOMPARE(values.size(), 17);
        QCOMPARE(values[12].toString(), QStringLiteral("Duplicate Copy"));
        // Filled again because the call for C1190L replaced the rows; without it the slip would
        // show C1193L's heading over another assessment's lines.
        fillReprintWorkRows(c(), QStringLiteral("C1193L"), QStringLiteral("1001"));
        test::compareGolden(QStringLiteral(LAB_CASH_TEST_DIR "/golden"), QStringLiteral("AssessSlip.txt"), reporting::toText(*render(QStringLiteral("AssessSlip.RPT"), QStringLiteral("Laboratory"),
                                                                                   values, QStringLiteral("1001"))));
    }

    // A work row's amount is the line's: an exam assessed twice prints its
    // line amount once, and the slip's total is the lines' amounts.
    void assessSlipPrintsLineAmounts()
    {
        // Quantity 2 with a line amount of 500: multiplied once more it would print 1,000.00,
        // which the last check rules out. With the 120 of the second line the total is 620.00, not
        // 1,120.00.
        c().call(QStringLiteral("laboratory..lab_savechargeslip2"), {"1", "COMPLETE BLOOD COUNT", "2", "500", "", "1001"});
        c().call(QStringLiteral("laboratory..lab_savechargeslip2"), {"22", "FASTING BLOOD SUGAR", "1", "120", "", "1001"});
        AssessSlipValues v;
        v.number = QStringLiteral("C1193L");
        v.serverNow = kNow;
        v.employeeCode = QStringLiteral("1001");
        const QString text = reporting::toText(*render(QStringLiteral("AssessSlip.RPT"), QStringLiteral("Laboratory"), assessSlipParameters(v),
                                                       QStringLiteral("1001")));
        QVERIFY2(text.contains(QStringLiteral("DETAIL: 1 | COMPLETE BLOOD COUNT | 2 | 500.00\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("| P 620.00 |")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("1,000.00")), qPrintable(text));
    }

    // Small letters and blanks around the class are accepted, so " b " reads RateB. A class whose
    // rate is NULL (D) and one with no rate column (E, OPD) both give 0.00 rather than an error.
    void rateByRoomClass_data()
    {
        QTest::addColumn<QString>("roomClass");
        QTest::addColumn<QString>("rate");
        QTest::newRow("A") << "A" << "100.00";
        QTest::newRow("b, padded") << " b " << "200.00";
        QTest::newRow("C") << "C" << "300.00";
        QTest::newRow("D without a rate") << "D" << "0.00";
        QTest::newRow("E") << "E" << "0.00";
        QTest::newRow("OPD") << "OPD" << "0.00";
    }
    void rateByRoomClass()
    {
        QFETCH(QString, roomClass);
        QFETCH(QString, rate);
        QCOMPARE(packageRate(memberRecord(), roomClass).toString(), rate);
    }

    // The save: refused before any number is drawn without a patient or an
    // item; otherwise rows by grid position (gaps for free members), the
    // server's date, one log line, a new number each time.
    void packageSave_data()
    {
        QTest::addColumn<QString>("roomClass");
        QTest::addColumn<bool>("withPatient");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("amounts");
        // Three amounts for four members, because the free third one is not saved. Class E prices
        // every member at 0, so nothing is left to save and the refusal is NoEntries.
        QTest::newRow("class B") << "B" << true << int(PackageRefusal::None) << "200.00,200.00,200.00";
        QTest::newRow("class E") << "E" << true << int(PackageRefusal::NoEntries) << "";
        QTest::newRow("no patient") << "A" << false << int(PackageRefusal::NoPatient) << "";
    }
    void packageSave()
    {
        QFETCH(QString, roomClass);
        QFETCH(bool, withPatient);
        QFETCH(int, refusal);
        QFETCH(QString, amounts);
        PackageAssessment a = package(roomClass);
        if (!withPatient)
            a.hospNum.clear();
        // The refusal is checked twice: here as the answer a window can ask for beforehand, and
        // below in the save itself, which must throw even if nobody asked.
        QCOMPARE(int(checkPackageSave(a)), refusal);
        if (refusal != int(PackageRefusal::None)) {
            QVERIFY_THROWS_EXCEPTION(DbError, savePackageAssessment(c(), a, QStringLiteral("1001")));
            // The counter still stands at 1200, so a refused save uses up no number; the first
            // accepted one then gets C1201L.
            QCOMPARE(c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong(), qint64(1200));
            return;
        }
        const QString first = savePackageAssessment(c(), a, QStringLiteral("1001"));
        QCOMPARE(first, QStringLiteral("C1201L"));
        const Recordset rows = c().query(QStringLiteral("SELECT ItemID, Amount, LineNo, Quantity, TransDate, PatientName, DoctorID, DoctorName, "
                                                        "Transplant, Dialysis, Service, HospNum, IdNum, RevenueID, PackageID, UserID "
                                                        "FROM BILLING..tbCashAssessment WHERE RefNum = ? ORDER BY LineNo"),
                                         {first});
        QCOMPARE(column(rows, 0), (QStringList{"1", "22", "27"}));
        QStringList got;
        for (const Row r : rows)
            got << r.money(QStringLiteral("Amount")).toString();
        QCOMPARE(got.join(QLatin1Char(',')), amounts);
        // LineNo is the member's place in the grid counted from 0. The free member at place 2 is
        // left out without closing the gap, so the saved rows are 0, 1 and 3.
        QCOMPARE(column(rows, 2), (QStringList{"0", "1", "3"}));
        const Row r = rows.first();
        // Only the date is compared, and it is the pinned server date, not that of the machine
        // running the test.
        QCOMPARE(r.dateTime(QStringLiteral("TransDate")).date(), kNow.date());
        QCOMPARE(r.text(QStringLiteral("PatientName")), QStringLiteral("HERNANDEZ, ROMEO SALAZAR"));
        QCOMPARE(r.integer(QStringLiteral("Transplant")), 1);
        QCOMPARE(r.integer(QStringLiteral("Dialysis")), 2);
        QCOMPARE(r.integer(QStringLiteral("Service")), 1);
        QCOMPARE(r.text(QStringLiteral("RevenueID")), QStringLiteral("LB"));
        QCOMPARE(r.text(QStringLiteral("PackageID")), QStringLiteral("103"));
        QCOMPARE(r.number(QStringLiteral("Quantity")), 1.0);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbBuild_LogUserUpdate"), QStringLiteral("Remarks = ?"),
                                 {QStringLiteral("SAVE ASSESSMENT PACKAGE C1201L")}),
                 1);

        // Saved twice: a second number, a second set of rows.
        QCOMPARE(savePackageAssessment(c(), a, QStringLiteral("1001")), QStringLiteral("C1202L"));
        // Three rows of package 103 come with the demo data and each of the two saves adds three.
        // The second save must not replace the rows of the first.
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("PackageID = '103'")), 3 + 3 + 3);
    }

    // A save that fails half-way keeps nothing but its number.
    void packageSaveFailureKeepsNothing()
    {
        // Class A prices the members at 100, 100, 0 and 100, so codes 1, 22 and 27 are saved in
        // that order and the failure strikes at the last.
        PackageAssessment a = package(QStringLiteral("A"));
        a.members[3].code = QStringLiteral("27");
        // Stands in for the entry procedure while it is in scope. It really inserts the rows for
        // items 1 and 22 before it throws on 27, so there is something for the save to roll back;
        // a stub that failed at once would prove nothing.
        ScopedProcedure failing({QStringLiteral("LABORATORY.LAB_AssessmentEntry"), 17, 25, true, [](Connection& c, const ProcArgs& args) {
                                     if (args.text(1) == QLatin1String("27"))
                                         throw DbError(QStringLiteral("disk full"));
                                     c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (ItemID, RefNum) VALUES (?, ?)"),
                                               {args.text(1), args.text(15)});
                                     return Recordset();
                                 }});
        QVERIFY_THROWS_EXCEPTION(DbError, savePackageAssessment(c(), a, QStringLiteral("1001")));
        QCOMPARE(test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"), QStringLiteral("RefNum = 'C1201L'")), 0);
        // The counter has moved from 1200 to 1201 although the rows are gone. The number is spent,
        // and the next save has to take a new one.
        QCOMPARE(c().scalar(QStringLiteral("SELECT ChargeSlip FROM LABORATORY..tbLabSlip")).toLongLong(), qint64(1201));
    }

    // The slip prints every member, free ones too, from the user's rows.
    void packageSlip()
    {
        const PackageAssessment a = package(QStringLiteral("A"));
        // The work rows are written before the render, for the same user 1001 it runs under. The
        // free third member is among them, unlike in the saved assessment.
        fillPackageSlipWorkRows(c(), a, QStringLiteral("1001"));
        const QVariantList values = packageSlipParameters(QStringLiteral(" C1201L "), QStringLiteral(" W5 "));
        // The blanks around both arguments are gone, and the number appears twice: inside the
        // slip's heading and as a parameter of its own.
        QCOMPARE(values, (QVariantList{QStringLiteral("LABORATORY ASSESSMENT SLIP C1201L"), QStringLiteral("W5"), QStringLiteral("C1201L")}));
        test::compareGolden(QStringLiteral(LAB_CASH_TEST_DIR "/golden"), QStringLiteral("Chargeslip.txt"),
                      reporting::toText(*render(QStringLiteral("Chargeslip.RPT"), QStringLiteral("LABORATORY"), values, QStringLiteral("1001"))));
    }

    // An unknown code has an empty name but keeps its type: "XX" answers "" for the name and "XX"
    // for the type. No code at all gives empty text for both.
    void discountNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("SM") << "SM" << "Senior Citizen";
        QTest::newRow("QF") << "QF" << "Med.Social Service Discount";
        QTest::newRow("GE") << "GE" << "Gov`t Employees Discount";
        QTest::newRow("GD") << "GD" << "Gov`t Employees Dependent Discount";
        QTest::newRow("KE") << "KE" << "RUDA Employees Discount";
        QTest::newRow("KD") << "KD" << "RUDA Employees Dependent Discount";
        QTest::newRow("other") << "XX" << "";
        QTest::newRow("none") << "" << "";
    }
    void discountNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        // The row carries an empty IdNum because the test sets only the hospital number on the
        // object.
        c().execute(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioPatientDiscount (HospNum, IdNum, DiscType) VALUES ('P1', '', ?)"), {code});
        clsComputeDiscount d;
        d.setHospNum(QStringLiteral("P1"));
        QCOMPARE(d.DiscountName(), name);
        QCOMPARE(d.DiscountType(), code);
    }

    // One instance, several patients and items: each answer is the
    // look-up's own, never the previous call's.
    void discountLookupsOnOneInstance()
    {
        // The same object serves every look-up in this test, so an amount, type or class left over
        // from the previous patient would be seen in the next answer.
        clsComputeDiscount d;
        d.setHospNum(QStringLiteral("W1"));
        d.setIdNum(QStringLiteral("W1"));
        d.setRevenueID(QStringLiteral("LB"));
        // The cash price is the exam's class A rate, 156.00; seniors 20 %.
        QCOMPARE(d.NetAmount(QStringLiteral("22")).toString(), QStringLiteral("124.80"));
        // 20 percent of 156.00 is 31.20, which leaves the 124.80 checked above. The three amounts
        // are asked for separately and must agree with one another.
        QCOMPARE(d.DiscountAmount(QStringLiteral("22")).toString(), QStringLiteral("31.20"));
        QCOMPARE(d.ItemPrice(QStringLiteral("22")).toString(), QStringLiteral("156.00"));
        QCOMPARE(d.DiscountType(), QStringLiteral("SM"));

        // A social-service patient: the rate of the classification.
        d.setHospNum(QStringLiteral("100233"));
        d.setIdNum(QStringLiteral("26001202"));
        c().execute(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioPatientDiscount (HospNum, IdNum, DiscType) VALUES ('100233', '26001202', 'QF')"));
        // Half of the 156.00 price. The type QF alone does not give the rate; it comes with the
        // patient's classification, C2, which is checked next.
        QCOMPARE(d.DiscountAmount(QStringLiteral("22")).toString(), QStringLiteral("78.00"));
        QCOMPARE(d.MSSClassification(), QStringLiteral("C2"));

        // No discount-type row and no patient row: type and class cleared.
        d.setHospNum(QStringLiteral("NOBODY"));
        // Only the hospital number was changed, the IdNum is still the previous patient's. Without
        // a discount the net amount is the full price, 156.00.
        QCOMPARE(d.NetAmount(QStringLiteral("22")).toString(), QStringLiteral("156.00"));
        QCOMPARE(d.DiscountType(), QString());
        QCOMPARE(d.MSSClassification(), QString());

        // No price row: the amounts read 0, not the previous call's.
        QCOMPARE(d.NetAmount(QStringLiteral("NOEXAM")).toString(), QStringLiteral("0.00"));
        QCOMPARE(d.DiscountAmount(QStringLiteral("NOEXAM")).toString(), QStringLiteral("0.00"));
        QCOMPARE(d.ItemPrice(QStringLiteral("NOEXAM")).toString(), QStringLiteral("0.00"));
    }

    // NULL amounts read 0; the statements go in their order with the
    // hospital number untrimmed to the type and trimmed to the class.
    void discountNullsAndStatements()
    {
        // Both stubs append to this list, so it records the order of the statements as well as
        // what each was given. It is declared before them because they hold a reference to it.
        QStringList calls;
        // Answers one row whose type is NULL and notes the raw argument, so that the blanks around
        // the hospital number can be seen.
        ScopedProcedure type({QStringLiteral("RADIOLOGY.spRadio_GetDiscountType"), 2, 2, false, [&calls](Connection&, const ProcArgs& a) {
                                  calls << QStringLiteral("type|") + a.value(0).toString();
                                  return Recordset({QStringLiteral("DiscType")}, {QVariantList{QVariant()}});
                              }});
        // The amounts are all NULL and must be read as 0. The third and fourth arguments are noted
        // because they should both be empty here: no type was found, and no class.
        ScopedProcedure discount({QStringLiteral("RADIOLOGY.spRadio_GetDiscount"), 4, 4, false, [&calls](Connection&, const ProcArgs& a) {
                                      calls << QStringLiteral("discount|") + a.text(2) + QLatin1Char('|') + a.text(3);
                                      return Recordset({QStringLiteral("NetAmount"), QStringLiteral("Discount"), QStringLiteral("Price")},
                                                       {QVariantList{QVariant(), QVariant(), QVariant()}});
                                  }});
        clsComputeDiscount d;
        d.setHospNum(QStringLiteral(" W1 "));
        QCOMPARE(d.NetAmount(QStringLiteral("22")), Money());
        QCOMPARE(d.DiscountAmount(QStringLiteral("22")), Money());
        QCOMPARE(d.ItemPrice(QStringLiteral("22")), Money());
        // The type is asked for first, with " W1 " passed as it was set. The discount statement
        // follows with its two last arguments empty.
        QCOMPARE(calls.first(), QStringLiteral("type| W1 "));
        QCOMPARE(calls.at(1), QStringLiteral("discount||"));
        QCOMPARE(d.MSSClassification(), QString());
    }
};

// Supplies the program's main for this class. The moc file is included below it because a class
// with Q_OBJECT defined in a .cpp needs its generated code in the same unit.
LAB_TEST_MAIN(TestCash)
#include "tst_cash.moc"
