// The rules of the results side: the exam-to-layout table, the by-ID or
// by-name worklist, the exchange of the worklist's columns 5 and 19, and the
// icon of a patient row.
#include "results/resultscore.h"
#include "support/testsupport.h"

using namespace lab;

// Qt Test runs a slot such as layoutTable once for each row filled in by the slot of the same name
// ending in _data. The slots open no window and no database connection, since the rules take plain
// strings or a recordset built in memory.
class TestResultsCore : public QObject {
    Q_OBJECT

private slots:
    void layoutTable_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("layout");
        QTest::newRow("160 is its own layout") << "160" << 160;
        QTest::newRow("605 is its own layout") << "605" << 605;
        // 585 gives 13, so a layout number can't be taken to equal its exam code as it does for
        // 160 and 605.
        QTest::newRow("585 is the last group") << "585" << 13;
        QTest::newRow("first group") << "275" << 0;
        QTest::newRow("a group in between") << "380" << 2;
        // A code without a layout gives 0, the same number as the first group (275), so the number
        // alone doesn't tell the two apart.
        QTest::newRow("a code without a layout") << "73" << 0;
        QTest::newRow("no code") << "" << 0;
        QTest::newRow("compared exactly, not trimmed") << " 160" << 0;
    }
    void layoutTable()
    {
        QFETCH(QString, code);
        QFETCH(int, layout);
        // The cast is needed because QCOMPARE wants the same type on both sides.
        QCOMPARE(int(results::resultLayout(code)), layout);
    }

    void searchKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byId");
        QTest::newRow("digit") << "2600" << true;
        QTest::newRow("digit then letter") << "1A" << true;
        QTest::newRow("letter") << "DELA CRUZ" << false;
        // Only the first character decides: "1A" is an ID, while " 2600" is a name because it
        // starts with a blank.
        QTest::newRow("blank first") << " 2600" << false;
        QTest::newRow("back-quote") << "`NEIL" << false;
        QTest::newRow("empty") << "" << false;
    }
    void searchKind()
    {
        QFETCH(QString, text);
        QFETCH(bool, byId);
        QCOMPARE(results::searchesById(text), byId);
    }

    void columnExchange()
    {
        // Headings and cells spell out their own position, so a moved value shows where it came
        // from. Twenty columns are the least that have an index 19.
        QStringList cols;
        for (int i = 0; i < 20; ++i)
            cols << QStringLiteral("C%1").arg(i);
        QList<QVariantList> rows;
        for (int r = 0; r < 2; ++r) {
            QVariantList v;
            for (int i = 0; i < 20; ++i)
                v << QStringLiteral("r%1c%2").arg(r).arg(i);
            rows << v;
        }
        const results::Grid g = results::worklistGrid(db::Recordset(cols, rows));
        // The two headings become fixed captions instead of trading places, while the cells below
        // do trade: r0c19 lands in column 5 and r0c5 in column 19. Column 9 stands for the columns
        // left alone.
        QCOMPARE(g.headings.at(5), QStringLiteral("Type"));
        QCOMPARE(g.headings.at(19), QStringLiteral("Lab #"));
        QCOMPARE(g.headings.at(9), QStringLiteral("C9"));
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(g.rows.at(r).at(5), QStringLiteral("r%1c19").arg(r));
            QCOMPARE(g.rows.at(r).at(19), QStringLiteral("r%1c5").arg(r));
            QCOMPARE(g.rows.at(r).at(9), QStringLiteral("r%1c9").arg(r));
        }
        // No rows: nothing is exchanged.
        const results::Grid empty = results::worklistGrid(db::Recordset(cols));
        QCOMPARE(empty.headings.at(5), QStringLiteral("C5"));
    }

    void patientIcon_data()
    {
        QTest::addColumn<QString>("adm");
        QTest::addColumn<QString>("hosp");
        QTest::addColumn<QString>("icon");
        QTest::newRow("admission") << "26001201" << "100231" << "In";
        // The blanks around the admission number don't hinder the match, and it outranks a
        // hospital number starting with T.
        QTest::newRow("admission even with a T") << " 26001201 " << "T100" << "In";
        QTest::newRow("walk-in") << "TW1C" << "tw1" << "Cash";
        QTest::newRow("out-patient") << "26-0501B" << "100234" << "Out";
        QTest::newRow("one digit only") << "2605B1" << "100" << "Out";
    }
    void patientIcon()
    {
        QFETCH(QString, adm);
        QFETCH(QString, hosp);
        QFETCH(QString, icon);
        QCOMPARE(results::patientIcon(adm, hosp), icon);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it.
LAB_TEST_MAIN(TestResultsCore)
#include "tst_resultscore.moc"
