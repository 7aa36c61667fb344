// The patient record's rules: the kind of patient a registration number
// names, civil-status codes, patient types and the text forms of dates.
#include "lookup/patientrecord.h"
#include "lookup/refnum.h"
#include "support/testsupport.h"

using namespace lab;

// Checks plain functions that need neither a database nor a session. Where a rule has many cases,
// the _data() method lists them and the method of the same name runs once per row.
class TestPatientRecord : public QObject {
    Q_OBJECT

private slots:
    void patientCategory_data()
    {
        // T12345 and T1234A differ only in the last character: the digit makes an in-patient in
        // spite of the T, the letter leaves it on cash basis. Whatever fits no other rule, even an
        // empty number, is a regular patient.
        QTest::addColumn<QString>("idNum");
        QTest::addColumn<QString>("category");
        QTest::newRow("admission number") << "123456" << "IN-PATIENT";
        QTest::newRow("one digit reads as a number too") << "5" << "IN-PATIENT";
        QTest::newRow("regular patient on cash basis") << "T12345C" << "REGULAR-PATIENT CASH BASIS";
        QTest::newRow("two digits come first") << "T12345" << "IN-PATIENT";
        QTest::newRow("cash basis") << "T1234A" << "CASH BASIS";
        QTest::newRow("regular patient") << "12345B" << "REGULAR-PATIENT";
        QTest::newRow("blanks around") << "  T12345C  " << "REGULAR-PATIENT CASH BASIS";
        QTest::newRow("out-patient registration") << "26-0501B" << "REGULAR-PATIENT";
        QTest::newRow("empty") << "" << "REGULAR-PATIENT";
        QTest::newRow("small t is not cash") << "t1234A" << "REGULAR-PATIENT";
    }
    void patientCategory()
    {
        QFETCH(QString, idNum);
        QFETCH(QString, category);
        QCOMPARE(lookup::PatientCategory(idNum), category);
    }

    void civilStatus_data()
    {
        // Each code is checked two ways: the text shown to the user and the code handed back for a
        // search. Empty and blank count as 1, Single, while a value outside 0 to 5 passes through
        // both functions unchanged.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("searchCode");
        QTest::newRow("0") << "0" << "Child" << "0";
        QTest::newRow("1") << "1" << "Single" << "1";
        QTest::newRow("2") << "2" << "Married" << "2";
        QTest::newRow("3") << "3" << "Widow" << "3";
        QTest::newRow("4") << "4" << "Separated" << "4";
        QTest::newRow("5") << "5" << "Divorced" << "5";
        QTest::newRow("empty") << "" << "Single" << "1";
        QTest::newRow("blank") << " " << "Single" << "1";
        QTest::newRow("outside the table") << "7" << "7" << "7";
        QTest::newRow("a word") << "Married" << "Married" << "Married";
    }
    void civilStatus()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, searchCode);
        QCOMPARE(lookup::CivilStatusText(code), text);
        QCOMPARE(lookup::CivilStatusCode(code), searchCode);
    }

    void patientType()
    {
        QCOMPARE(lookup::PatientTypeCaption(QStringLiteral("P")), QStringLiteral("PAY  PATIENT"));
        // Only a capital P pays. Everything else, including a small p and an empty type, falls to
        // service.
        QCOMPARE(lookup::PatientTypeCaption(QStringLiteral("p")), QStringLiteral("SERVICE PATIENT"));
        QCOMPARE(lookup::PatientTypeCaption(QStringLiteral("S")), QStringLiteral("SERVICE PATIENT"));
        QCOMPARE(lookup::PatientTypeCaption(QString()), QStringLiteral("SERVICE PATIENT"));
    }

    void dateTexts()
    {
        // Day and month are both below 13 and differ, so a swapped order would show. The one-digit
        // hour and minute check the leading zeros.
        const QDateTime morning(QDate(2026, 3, 4), QTime(9, 5));
        QCOMPARE(lookup::dateText(morning), QStringLiteral("03/04/2026"));
        QCOMPARE(lookup::timeText(morning), QStringLiteral("09:05AM"));
        QCOMPARE(lookup::timeText(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), QStringLiteral("12:00AM"));
        QCOMPARE(lookup::timeText(QDateTime(QDate(2026, 3, 4), QTime(13, 30))), QStringLiteral("01:30PM"));
        QCOMPARE(lookup::dateText(QVariant()), QString());
        QCOMPARE(lookup::timeText(QVariant()), QString());
        // A date held as text is accepted too and gives the same form as a real one.
        QCOMPARE(lookup::dateText(QStringLiteral("2026-03-04 09:05:00")), QStringLiteral("03/04/2026"));
        // Three forms: no date gives midnight alone, a date at midnight drops the time, and any
        // other moment shows both with seconds.
        QCOMPARE(lookup::generalDateText(QDateTime()), QStringLiteral("12:00:00 AM"));
        QCOMPARE(lookup::generalDateText(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), QStringLiteral("03/04/2026"));
        QCOMPARE(lookup::generalDateText(QDateTime(QDate(2026, 3, 4), QTime(14, 7, 9))), QStringLiteral("03/04/2026 02:07:09 PM"));
    }

    void refNumModes_data()
    {
        // One digit anywhere makes the text a number, as in "DELA CRUZ 2". Kinds 0 and 3 then
        // become mode 4, 5 becomes 7 and 6 becomes 8. Without a digit the kind itself is the mode.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mode");
        QTest::newRow("charge slip number") << "0" << "CS-000123" << "4";
        QTest::newRow("cancellation number") << "3" << "123" << "4";
        QTest::newRow("name with a digit is a number") << "3" << "DELA CRUZ 2" << "4";
        QTest::newRow("in-patient refund number") << "5" << "26001201" << "7";
        QTest::newRow("charge-patient refund number") << "6" << "O26-1" << "8";
        QTest::newRow("name") << "9" << "DELA CRUZ" << "9";
        QTest::newRow("refund by name") << "5" << "SANTOS" << "5";
        QTest::newRow("empty is a name") << "0" << "" << "0";
    }
    void refNumModes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, mode);
        QCOMPARE(lookup::refNumMode(kind, text), mode);
    }
};

LAB_TEST_MAIN(TestPatientRecord)
#include "tst_patientrecord.moc"
