// Statement rewriting, routine names, and the text comparisons of SQLite.
#include "platform/db/sqlite_ext.h"
#include "platform/db/sqlrewrite.h"
#include "support/testsupport.h"

using namespace lab::db;

// The functions under test are called directly with strings, and no database is opened. Each
// table-driven test takes its rows from the function of the same name ending in _data.
class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void rewrite_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        QTest::newRow("two dots") << "select * from Patient_Data..tbHospitalInfo"
                                  << "select * from Patient_Data.tbHospitalInfo"
                                  << "select * from Patient_Data.tbHospitalInfo";
        // The owner between the dots is dropped on both engines. Only SQLite also swaps the
        // database name for main; PostgreSQL keeps it in the letter case it was written in.
        QTest::newRow("dbo owner") << "SELECT Laboratory.dbo.fn_X(1)" << "SELECT main.fn_X(1)" << "SELECT Laboratory.fn_X(1)";
        QTest::newRow("laboratory is main on sqlite") << "DELETE FROM LABORATORY..tbLabSetUp"
                                                      << "DELETE FROM main.tbLabSetUp"
                                                      << "DELETE FROM LABORATORY.tbLabSetUp";
        QTest::newRow("literal untouched") << "SELECT 'Laboratory..x' FROM BILLING..t"
                                           << "SELECT 'Laboratory..x' FROM BILLING.t"
                                           << "SELECT 'Laboratory..x' FROM BILLING.t";
        // The doubled quote does not expose the rest of the literal: the A..B inside it stays,
        // while the one after the comma becomes A.B.
        QTest::newRow("doubled quote in literal") << "SELECT 'it''s A..B' , A..B"
                                                  << "SELECT 'it''s A..B' , A.B"
                                                  << "SELECT 'it''s A..B' , A.B";
        // A line comment ends at the line break, so the name on the next line is rewritten again.
        QTest::newRow("comment untouched") << "SELECT 1 -- Laboratory..x\nFROM STATION..t"
                                           << "SELECT 1 -- Laboratory..x\nFROM STATION.t"
                                           << "SELECT 1 -- Laboratory..x\nFROM STATION.t";
        // Here laboratory follows a dot and is a column, not a qualifier, so it must not become
        // main on SQLite.
        QTest::newRow("column of a table named like the database")
            << "SELECT t.laboratory FROM x t" << "SELECT t.laboratory FROM x t" << "SELECT t.laboratory FROM x t";
        // The function name is matched in any letter case, and the blank before the parenthesis
        // goes with it: ISNULL (y, 1) becomes COALESCE(y, 1).
        QTest::newRow("isnull is coalesce") << "Select Isnull(x,'0') as x, ISNULL (y, 1)"
                                            << "Select COALESCE(x,'0') as x, COALESCE(y, 1)"
                                            << "Select COALESCE(x,'0') as x, COALESCE(y, 1)";
        QTest::newRow("isnull in a literal") << "SELECT 'isnull(' AS t" << "SELECT 'isnull(' AS t" << "SELECT 'isnull(' AS t";
        QTest::newRow("decimal numbers") << "SELECT 1.5, a.b FROM c" << "SELECT 1.5, a.b FROM c" << "SELECT 1.5, a.b FROM c";
    }
    void rewrite()
    {
        QFETCH(QString, in);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QCOMPARE(rewriteSql(in, Engine::SQLite), sqlite);
        QCOMPARE(rewriteSql(in, Engine::PostgreSQL), postgres);
    }

    // The column names PostgreSQL answers (folded to lower case unless
    // quoted) take the spelling the statement gave them.
    void spelling_data()
    {
        // Both lists are in column order and are compared element by element, so a name that keeps
        // its spelling still has to appear in its place.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("answered");
        QTest::addColumn<QStringList>("spelled");
        QTest::newRow("column") << "SELECT Code, DiscPotency FROM BUILD_FILE..tbCoAntibiotic" << QStringList{"code", "discpotency"}
                                << QStringList{"Code", "DiscPotency"};
        // The statement holds three spellings of one name. The alias after AS wins over LABEXAM
        // before it and labexam after it.
        QTest::newRow("alias before a mention") << "SELECT e.LABEXAM AS LabExam FROM t e ORDER BY e.labexam" << QStringList{"labexam"}
                                                << QStringList{"LabExam"};
        // A quoted alias is already exact, so "code" stays in lower case although Code is written
        // twice elsewhere in the statement.
        QTest::newRow("quoted stays") << "SELECT Code AS \"code\", x AS \"Disc Potency\" FROM t WHERE Code = ?"
                                      << QStringList{"code", "Disc Potency"} << QStringList{"code", "Disc Potency"};
        // ExamName occurs only inside a literal and gives no spelling; examname keeps the form it
        // has as a column.
        QTest::newRow("literal is no name") << "SELECT 'ExamName' AS Label, examname FROM t" << QStringList{"label", "examname"}
                                            << QStringList{"Label", "examname"};
        // PostgreSQL answers ?column? for an expression without an alias. It passes through
        // unchanged, and LastName after the literal is still found.
        QTest::newRow("doubled quote in a literal") << "SELECT 'O''Neil', LastName FROM t" << QStringList{"?column?", "lastname"}
                                                    << QStringList{"?column?", "LastName"};
        QTest::newRow("unknown stays") << "SELECT * FROM t" << QStringList{"zzunknowncolumn"} << QStringList{"zzunknowncolumn"};
    }
    void spelling()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, answered);
        QFETCH(QStringList, spelled);
        QCOMPARE(spelledAsWritten(sql, answered), spelled);
    }

    // The different ways to write a routine come down to one upper-case key, database.routine,
    // without owner, brackets or stray blanks, so that they compare equal.
    void routineNames_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("two dots") << "Laboratory..Lab_GetUserRights" << "LABORATORY.LAB_GETUSERRIGHTS";
        QTest::newRow("dbo") << "Inventory.dbo.Drug_AddStockCard" << "INVENTORY.DRUG_ADDSTOCKCARD";
        QTest::newRow("unqualified is laboratory") << "Verifiy_Chargeslip" << "LABORATORY.VERIFIY_CHARGESLIP";
        QTest::newRow("blank after dots") << "Laboratory.. Lab_GetLabUsers" << "LABORATORY.LAB_GETLABUSERS";
        QTest::newRow("brackets") << "[BUILD_FILE].[dbo].[spBuild_LogUserUpdate]" << "BUILD_FILE.SPBUILD_LOGUSERUPDATE";
    }
    void routineNames()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(normalizeRoutineName(in), out);
    }

    // The pattern must cover the whole value, which is why ABC% does not match XABC. Letter case
    // is ignored beyond ASCII too, unlike in SQLite's built-in LIKE.
    void like_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("match");
        QTest::newRow("prefix") << "dela%" << "DELA CRUZ" << true;
        QTest::newRow("non-ascii case") << "peña%" << "PEÑA, JOSE" << true;
        QTest::newRow("underscore") << "C_C" << "CBC" << true;
        QTest::newRow("inner percent") << "%CRUZ%" << "DELA CRUZ JR" << true;
        QTest::newRow("no match") << "ABC%" << "XABC" << false;
        // In SQL Server a bracket opens a character set in LIKE; here it matches only itself.
        QTest::newRow("bracket is text") << "[%" << "[ABC" << true;
        QTest::newRow("empty pattern") << "" << "" << true;
        // After the first a, the b of the pattern fails on the second and third a. The second %
        // has to grow to take both before b fits the last letter.
        QTest::newRow("backtracking") << "%a%b" << "aaab" << true;
    }
    void like()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, value);
        QFETCH(bool, match);
        QCOMPARE(sqlLikeMatch(pattern, value), match);
    }

    // The escape character makes the percent sign after it plain text. 10!% therefore matches
    // exactly 10%, and 100 fails on its last character.
    void likeEscape()
    {
        QVERIFY(sqlLikeMatch(QStringLiteral("10!%"), QStringLiteral("10%"), QLatin1Char('!')));
        QVERIFY(!sqlLikeMatch(QStringLiteral("10!%"), QStringLiteral("100"), QLatin1Char('!')));
    }

    // Blanks at the end do not count but a leading blank does, and case is folded for ñ as well.
    // For unequal texts only the sign of the result or its being non-zero is checked, not its
    // size.
    void collation()
    {
        QCOMPARE(compareCaseInsensitiveRtrim(QStringLiteral("cbc  "), QStringLiteral("CBC")), 0);
        QCOMPARE(compareCaseInsensitiveRtrim(QStringLiteral("ñ"), QStringLiteral("Ñ")), 0);
        QVERIFY(compareCaseInsensitiveRtrim(QStringLiteral("A"), QStringLiteral("b")) < 0);
        QVERIFY(compareCaseInsensitiveRtrim(QStringLiteral(" A"), QStringLiteral("A")) != 0);
    }
};

LAB_TEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
