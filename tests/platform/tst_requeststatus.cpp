/*
 * Checks word(), which turns a stored status letter and a set of options into the text to show.
 * The data function fills one row per case with a code, its options and the expected text, and the
 * test function runs once for each row. The options are a default Words or come from one of the
 * static helpers, so the same letter can be compared under different settings.
 */
#include "platform/core/requeststatus.h"

#include <QtTest>

using namespace lab::requeststatus;

// Lets a Words value be stored in a QVariant, which the test table needs for its "words" column
// and QFETCH needs to read it back.
Q_DECLARE_METATYPE(lab::requeststatus::Words)

// One mapping of status letters to words, read four ways: the options must
// keep each window's words and leave each window's unnamed letters unnamed.
class TestRequestStatus : public QObject {
    Q_OBJECT

    static Words cancellation()
    {
        // Starts from the defaults, so only the differences are set. With trimming off, "X" gives
        // Pending but "X " stays unnamed.
        Words w;
        w.readersFee = QStringLiteral("PF");
        w.trimmed = false;
        return w;
    }
    static Words requestStatus()
    {
        Words w;
        w.charged = QStringLiteral("Processed");
        w.readersFee = QStringLiteral("Reader's Fee");
        w.verified = true;
        w.creditMemo = true;
        // Case is ignored here, so "x" gives Processed; trimming stays on, so "c " still gives
        // Credit Memo.
        w.anyCase = true;
        return w;
    }

private slots:
    void words_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Words>("words");
        QTest::addColumn<QString>("shown"); // "-" when the letter is left unnamed
        QTest::newRow("plain: charged") << "X" << Words{} << "Pending";
        QTest::newRow("plain: padded paid") << " 1 " << Words{} << "Paid";
        QTest::newRow("plain: blank is unpaid") << "  " << Words{} << "Unpaid";
        QTest::newRow("plain: with result") << "W" << Words{} << "With Result";
        QTest::newRow("plain: cancelled") << "R" << Words{} << "Cancelled";
        QTest::newRow("plain: reader's fee unnamed") << "P" << Words{} << "-";
        QTest::newRow("plain: verified unnamed") << "V" << Words{} << "-";
        QTest::newRow("plain: credit memo unnamed") << "C" << Words{} << "-";
        QTest::newRow("plain: lower case unnamed") << "x" << Words{} << "-";
        QTest::newRow("cancellation: PF") << "P" << cancellation() << "PF";
        QTest::newRow("cancellation: padded code as stored") << "X " << cancellation() << "-";
        QTest::newRow("cancellation: pending") << "X" << cancellation() << "Pending";
        QTest::newRow("request status: processed") << "X" << requestStatus() << "Processed";
        QTest::newRow("request status: lower case") << "x" << requestStatus() << "Processed";
        QTest::newRow("request status: reader's fee") << "P" << requestStatus() << "Reader's Fee";
        QTest::newRow("request status: verified") << "V" << requestStatus() << "Verified";
        QTest::newRow("request status: credit memo") << "c " << requestStatus() << "Credit Memo";
        QTest::newRow("request status: unknown") << "Z" << requestStatus() << "-";
    }
    void words()
    {
        QFETCH(QString, code);
        QFETCH(Words, words);
        QFETCH(QString, shown);
        QCOMPARE(word(code, words).value_or(QStringLiteral("-")), shown);
    }
};

QTEST_GUILESS_MAIN(TestRequestStatus)
#include "tst_requeststatus.moc"
