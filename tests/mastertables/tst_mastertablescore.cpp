// The saves, numbering and checks of the master files of sections, medical
// technologists, turnaround times, antibiotics, bacteria and the default
// pathologist, driven without their windows.
#include "mastertables/codelistcore.h"
#include "mastertables/defaultpathocore.h"
#include "mastertables/labsectioncore.h"
#include "mastertables/medtechcore.h"
#include "mastertables/turnaroundcore.h"
#include "platform/db/procedures.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QSet>

using namespace lab;
using namespace lab::mastertables;

using test::atOnce;

// Exercises the save, look-up and text functions of the master files on a database that init()
// builds anew and cleanup() drops around each test and each data row, so no test leans on rows
// left by another. Tests seed tables with plain SQL or through the save functions, call the
// function under test, then compare its result with what the tables and the user log hold. A slot
// whose name ends in _data supplies the rows for the slot of the same name. The concurrent tests
// hand atOnce() a lambda that works on the connection passed to it, and use c() only after that
// call has returned.
class TestMasterTablesCore : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Dereferences m_db, so it may be used only between init() and cleanup().
    db::Connection& c() { return m_db->conn(); }

    // Returns the remarks in LogID order, so comparing the whole list checks the number of log
    // lines, their text and their order in one go. An empty list proves that nothing was logged.
    QStringList logRemarks()
    {
        QStringList r;
        for (const db::Row row : c().query(QStringLiteral("SELECT Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate ORDER BY LogID")))
            r << row.text(QStringLiteral("Remarks"));
        return r;
    }

    // Inserts the row directly and not through saveSection(), so seeding writes no log line and a
    // test can still demand an empty log. The row is active and has no verifier mark, the reverse
    // of what sectionSaveChecksCodes() saves.
    void addSection(const QString& code, const QString& name)
    {
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection, Active, IncludeVerifier) VALUES (?, ?, '1', '0')"),
                    {code, name});
    }

private slots:
    // Qt Test calls this before every test and again before every data row, so counts and proposed
    // codes start from an empty state.
    void init() { m_db = std::make_unique<test::TestDatabase>(); }
    void cleanup() { m_db.reset(); }

    // --- sections ---

    void sectionCodesOfferDigitsThenCapitals()
    {
        const QStringList codes = sectionCodeList();
        // One blank, ten digits and 26 capitals make 37. Digit d therefore sits at 1 + d, and a
        // letter at 11 plus its distance from A, which puts Z at 11 + 25 = 36.
        QCOMPARE(codes.size(), 37);
        QCOMPARE(codes.at(0), QString());
        QCOMPARE(codes.at(1), QStringLiteral("0"));
        QCOMPARE(codes.at(10), QStringLiteral("9"));
        QCOMPARE(codes.at(11), QStringLiteral("A"));
        QCOMPARE(codes.at(36), QStringLiteral("Z"));
    }

    void sectionActiveColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("active");
        // An empty column means active, so a section stored without a flag is not taken for a
        // closed one.
        QTest::newRow("empty counts as active") << "" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("False") << "False" << false;
    }
    void sectionActiveColumn()
    {
        QFETCH(QString, text);
        QFETCH(bool, active);
        QCOMPARE(sectionActiveFromText(text), active);
    }

    // The expected result travels as an int and the test casts the returned enum the same way,
    // which keeps the data column a plain type.
    void sectionSaveChecksCodes_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("original");
        QTest::addColumn<int>("result");
        QTest::newRow("new code") << true << "8" << "" << int(SectionSaveResult::Saved);
        QTest::newRow("adding a code the table holds") << true << "5" << "" << int(SectionSaveResult::Duplicate);
        // The seeded code is a capital B; the small b must collide with it, so codes are compared
        // without regard to case.
        QTest::newRow("adding, other letter case") << true << "b" << "" << int(SectionSaveResult::Duplicate);
        // The code here is a single blank, which has to count as no code at all.
        QTest::newRow("adding without a code") << true << " " << "" << int(SectionSaveResult::EmptyCode);
        QTest::newRow("editing keeps its own code") << false << "5" << "5" << int(SectionSaveResult::Saved);
        QTest::newRow("editing into another section's code") << false << "B" << "5" << int(SectionSaveResult::Duplicate);
        QTest::newRow("editing into a free code") << false << "9" << "5" << int(SectionSaveResult::Saved);
    }
    void sectionSaveChecksCodes()
    {
        QFETCH(bool, adding);
        QFETCH(QString, code);
        QFETCH(QString, original);
        QFETCH(int, result);
        // Two sections are the starting point of every data row. A refused save or an edit in
        // place leaves two rows; a new code, or an edit from 5 to the free code 9, makes three.
        addSection(QStringLiteral("5"), QStringLiteral("MICROBIOLOGY"));
        addSection(QStringLiteral("B"), QStringLiteral("BLOOD BANK"));
        SectionValues v;
        v.code = code;
        v.name = QStringLiteral("Serology");
        v.head = QStringLiteral("R. CRUZ");
        // Both flags are the opposite of what addSection() stored, so the flag checks further down
        // can pass only if the save really wrote them.
        v.active = false;
        v.verifier = true;
        v.pathologistCode = QStringLiteral("D12");
        v.pathologistName = QStringLiteral("DR. ANA REYES");
        QCOMPARE(int(saveSection(c(), v, adding, original, QStringLiteral("1001"))), result);
        // A refusal must leave no trace. The row count alone would not notice an existing section
        // being overwritten, so the new name is searched for as well.
        if (result != int(SectionSaveResult::Saved)) {
            QVERIFY(logRemarks().isEmpty());
            QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoLabSection")), 2);
            QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoLabSection"), QStringLiteral("LabSection = 'Serology'")), 0);
            return;
        }
        // The result is read back through the list procedure, which also fixes the positions of
        // its columns for callers that read them by number.
        const db::Recordset list = c().call(QStringLiteral("Lab_BF_SearchLabSection"));
        // The row is found by its code because its place in the list is not assumed; -1 stays when
        // no row carries it, and the check after the loop then fails before row() is called.
        int at = -1;
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.row(i).text(0) == code)
                at = i;
        QVERIFY(at >= 0);
        const db::Row row = list.row(at);
        // An edit under a free code makes a new section; the old one stays.
        QCOMPARE(list.rowCount(), original == code ? 2 : 3);
        // Column 1 holds the name, 3 the active flag, 4 the verifier mark, 5 the pathologist's
        // name and 6 his code. The name comes before the code, the other way round from the fields
        // set above.
        QCOMPARE(row.text(1), QStringLiteral("Serology"));
        QCOMPARE(row.text(3), QStringLiteral("0"));
        QCOMPARE(row.text(4), QStringLiteral("1"));
        QCOMPARE(row.text(5), QStringLiteral("DR. ANA REYES"));
        QCOMPARE(row.text(6), QStringLiteral("D12"));
        // The name as typed, lower-case letters and all.
        QCOMPARE(logRemarks(), QStringList{(adding ? QStringLiteral("ADDED ") : QStringLiteral("UPDATED ")) + QStringLiteral("SECTION Serology")});
    }

    // --- antibiotics and bacteria ---

    void nextCodeIsNumericMaximumPlusOne()
    {
        // With no rows there is no maximum, and numbering starts at 1.
        QCOMPARE(nextCode(c(), antibioticList()), QStringLiteral("1"));
        for (int code = 1; code <= 10; ++code)
            c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description) VALUES (?, ?)"),
                        {QString::number(code), QStringLiteral("DRUG %1").arg(code)});
        // "9" is the largest text, 10 the largest number.
        QCOMPARE(nextCode(c(), antibioticList()), QStringLiteral("11"));
        // Each list is numbered from its own table: the ten antibiotics just added do not move the
        // first code for bacteria.
        QCOMPARE(nextCode(c(), bacteriaList()), QStringLiteral("1"));
        // Codes that are not whole numbers are passed over, on both engines.
        for (const char* code : {"A1", "HEMA", "99999999999999999999", "12X"})
            c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description) VALUES (?, 'OTHER')"), {QLatin1String(code)});
        // The twenty-digit code consists of digits only, yet is too large for a 64-bit integer and
        // must be passed over too. If the leading digits of "12X" counted, the answer here would
        // be 13.
        QCOMPARE(nextCode(c(), antibioticList()), QStringLiteral("11"));
        QString saved;
        // The code is passed in empty; the save assigns it and hands it back through the last
        // argument, which is how the caller learns the number its row received.
        QCOMPARE(saveCodeListRow(c(), antibioticList(), CodeListValues{.code = QString(), .description = QStringLiteral("NEW DRUG"), .discPotency = QString()}, true, QStringLiteral("1001"), &saved),
                 CodeListSaveResult::Saved);
        QCOMPARE(saved, QStringLiteral("11"));
    }

    // Workstations adding at the same moment each get a code of their own;
    // no row is overwritten and no save fails.
    void concurrentAddsNeverOverwrite_data()
    {
        QTest::addColumn<bool>("antibiotic");
        QTest::newRow("antibiotics") << true;
        QTest::newRow("bacteria") << false;
    }
    void concurrentAddsNeverOverwrite()
    {
        QFETCH(bool, antibiotic);
        const CodeListKind& kind = antibiotic ? antibioticList() : bacteriaList();
        // Three workstations with six adds each give 18 rows, all competing for the next number of
        // one table.
        constexpr int workstations = 3, adds = 6;
        // Each workstation appends only to the list at its own index, so the lambda needs no lock
        // around it.
        QStringList saved[workstations];
        const QStringList failures = atOnce(*m_db, workstations, [&](db::Connection& own, int w) {
            for (int i = 0; i < adds; ++i) {
                QString code;
                CodeListValues v;
                v.description = QStringLiteral("ORGANISM %1-%2").arg(w).arg(i);
                // Only adds reported as Saved are noted. A refused one leaves the total short and
                // shows up in the count of 18 below.
                if (saveCodeListRow(own, kind, v, true, QStringLiteral("1001"), &code) == CodeListSaveResult::Saved)
                    saved[w] << code + QLatin1Char('=') + v.description;
            }
        });
        // QStringList(workstations) is a list of three empty strings: one entry for each
        // workstation, empty when its lambda ran without an error.
        QCOMPARE(failures, QStringList(workstations));
        // Code and description are joined into one text, for example "4=ORGANISM 1-0", so the
        // comparison proves which code belongs to which row and not merely that the same codes
        // exist.
        QSet<QString> stored;
        for (const db::Row r : c().query(QStringLiteral("SELECT Code, Description FROM %1").arg(kind.table)))
            stored.insert(r.text(QStringLiteral("Code")) + QLatin1Char('=') + r.text(QStringLiteral("Description")));
        QSet<QString> told;
        for (const QStringList& s : saved)
            for (const QString& one : s)
                told.insert(one);
        // Every description is different, so the set cannot shrink through equal entries: 18
        // members mean that all 18 adds were reported as saved.
        QCOMPARE(told.size(), workstations * adds);
        // Equal sets mean each workstation was told exactly the code its own row is stored under.
        // An overwritten row would be told but not stored.
        QCOMPARE(stored, told);
    }

    // Eight workstations adding one name at the same moment (each typing
    // it its own way, letter case and a trailing blank aside): one row is
    // stored, the seven others are told it exists and write nothing.
    void concurrentAddsOfOneName_data()
    {
        QTest::addColumn<bool>("antibiotic");
        QTest::newRow("antibiotics") << true;
        QTest::newRow("bacteria") << false;
    }
    void concurrentAddsOfOneName()
    {
        QFETCH(bool, antibiotic);
        const CodeListKind& kind = antibiotic ? antibioticList() : bacteriaList();
        constexpr int workstations = 8;
        // One slot for each workstation, written only by that workstation and read after atOnce()
        // has returned.
        CodeListSaveResult results[workstations];
        const QStringList failures = atOnce(*m_db, workstations, [&](db::Connection& own, int w) {
            CodeListValues v;
            // Odd numbers send the mixed-case text with a trailing blank and even ones the
            // capitals, four of each, so the duplicate check must see through both differences
            // while the saves compete.
            v.description = w % 2 ? QStringLiteral("Vancomycin ") : QStringLiteral("VANCOMYCIN");
            results[w] = saveCodeListRow(own, kind, v, true, QStringLiteral("1001"));
        });
        QCOMPARE(failures, QStringList(workstations));
        int saved = 0, told = 0;
        for (CodeListSaveResult r : results) {
            // A comparison yields 0 or 1, so the sums count the results. Any third kind of result
            // would leave the two totals short of eight.
            saved += r == CodeListSaveResult::Saved;
            told += r == CodeListSaveResult::Duplicate;
        }
        QCOMPARE(saved, 1);
        QCOMPARE(told, workstations - 1);
        QCOMPARE(test::countRows(c(), kind.table), 1);
        // The single log line shows that the refused saves did not log either.
        QCOMPARE(logRemarks().size(), 1);
    }

    // Two workstations adding a section under the same typed code: one
    // saves, the other is told the code exists; the row is the first one's.
    void concurrentSectionAddsUnderOneCode()
    {
        // Both workstations try the codes A to H in the same order, so they meet at the same code
        // again and again: 16 saves for 8 rows.
        constexpr int workstations = 2, codes = 8;
        SectionSaveResult results[workstations][codes];
        const QStringList failures = atOnce(*m_db, workstations, [&](db::Connection& own, int w) {
            for (int i = 0; i < codes; ++i) {
                SectionValues v;
                v.code = QString(QLatin1Char('A' + i));
                // The name carries the number of the workstation, for example "SECTION C OF 1", so
                // the stored row later tells who wrote it.
                v.name = QStringLiteral("SECTION %1 OF %2").arg(v.code).arg(w);
                results[w][i] = saveSection(own, v, true, QString(), QStringLiteral("1001"));
            }
        });
        QCOMPARE(failures, QStringList(workstations));
        for (int i = 0; i < codes; ++i) {
            const QString code(QLatin1Char('A' + i));
            const bool firstSaved = results[0][i] == SectionSaveResult::Saved;
            // Comparing the two booleans with != holds only when exactly one of them is true; it
            // fails both when two saves succeed and when neither does.
            QVERIFY2(firstSaved != (results[1][i] == SectionSaveResult::Saved), qPrintable(code));
            // The index picks the loser: workstation 1 if the first one saved, otherwise
            // workstation 0.
            QCOMPARE(results[firstSaved ? 1 : 0][i], SectionSaveResult::Duplicate);
            // The stored name must carry the winner's number. A loser that was told Duplicate but
            // still overwrote the row would be caught here.
            QCOMPARE(c().scalar(QStringLiteral("SELECT LabSection FROM BUILD_FILE..tbCoLabSection WHERE LabSectionID = ?"), {code}).toString(),
                     QStringLiteral("SECTION %1 OF %2").arg(code).arg(firstSaved ? 0 : 1));
        }
    }

    // The same for a technologist's code.
    void concurrentTechnologistAddsUnderOneCode()
    {
        constexpr int workstations = 2, codes = 6;
        MedTechSaveResult results[workstations][codes];
        const QStringList failures = atOnce(*m_db, workstations, [&](db::Connection& own, int w) {
            for (int i = 0; i < codes; ++i) {
                MedTechValues v;
                v.code = QStringLiteral("T%1").arg(i);
                v.lastName = QStringLiteral("TECH%1").arg(w);
                // The initials differ for every workstation and code, such as I03 and I13, so a
                // refusal can come only from the shared code and never from initials already
                // taken.
                v.initials = QStringLiteral("I%1%2").arg(w).arg(i);
                results[w][i] = saveMedTech(own, true, v, std::nullopt);
            }
        });
        QCOMPARE(failures, QStringList(workstations));
        for (int i = 0; i < codes; ++i) {
            const bool firstSaved = results[0][i] == MedTechSaveResult::Saved;
            QVERIFY(firstSaved != (results[1][i] == MedTechSaveResult::Saved));
            QCOMPARE(results[firstSaved ? 1 : 0][i], MedTechSaveResult::Duplicate);
            // The stored last name ends in the winner's number, which proves the refused save did
            // not change the row.
            QCOMPARE(c().scalar(QStringLiteral("SELECT LastName FROM BUILD_FILE..tbCoMedTech WHERE MedTechID = ?"), {QStringLiteral("T%1").arg(i)})
                         .toString(),
                     QStringLiteral("TECH%1").arg(firstSaved ? 0 : 1));
        }
    }

    void codeListSave_data()
    {
        QTest::addColumn<bool>("antibiotic");
        QTest::newRow("antibiotics") << true;
        QTest::newRow("bacteria") << false;
    }
    void codeListSave()
    {
        QFETCH(bool, antibiotic);
        // The same steps run on both lists; the kind supplies the table and the list procedure, so
        // the test names neither.
        const CodeListKind& kind = antibiotic ? antibioticList() : bacteriaList();
        CodeListValues v;
        v.code = QStringLiteral("99");  // a stale proposal: the save numbers the row itself
        v.description = QStringLiteral("Amikacin");
        v.discPotency = QStringLiteral("30 ug");
        v.gramNegative = true;
        QString saved;
        QCOMPARE(saveCodeListRow(c(), kind, v, true, QStringLiteral("1001"), &saved), CodeListSaveResult::Saved);
        // The table is empty, so the row becomes 1 and the 99 passed in is ignored.
        QCOMPARE(saved, QStringLiteral("1"));

        // The same description again, in capitals and with a trailing blank:
        // refused, nothing written, no log line.
        v.description = QStringLiteral("AMIKACIN ");
        QCOMPARE(saveCodeListRow(c(), kind, v, true, QStringLiteral("1001"), &saved), CodeListSaveResult::Duplicate);
        QCOMPARE(test::countRows(c(), kind.table), 1);
        // The two lists log under differently written prefixes, one in capitals and one not, and
        // the comparison is exact.
        const QString prefix = antibiotic ? QStringLiteral("BUILD ANTIBIOTIC ") : QStringLiteral("BUILD Bacteria ");
        QCOMPARE(logRemarks(), QStringList{prefix + QStringLiteral("1")});

        // A changed row keeps its code; it may take another row's description
        // and lose its Active flag without leaving the list.
        v.code = QStringLiteral("1");
        v.description = QStringLiteral("AMIKACIN");
        v.active = false;
        v.gramPositive = true;
        // With adding set to false the code passed in names the row to change. No number is
        // assigned, so the call can leave out the argument that receives one.
        QCOMPARE(saveCodeListRow(c(), kind, v, false, QStringLiteral("1002")), CodeListSaveResult::Saved);
        const db::Recordset list = c().call(kind.listProcedure);
        QCOMPARE(list.rowCount(), 1);
        const db::Row row = list.first();
        QCOMPARE(row.text(0), QStringLiteral("1"));
        QCOMPARE(row.text(1), QStringLiteral("AMIKACIN"));
        QCOMPARE(row.text(2), QStringLiteral("I"));
        // The antibiotic list has the disc potency as an extra column 3, which moves the two gram
        // flags from columns 3 and 4 to columns 4 and 5.
        const int flags = antibiotic ? 4 : 3;
        if (antibiotic)
            QCOMPARE(row.text(3), QStringLiteral("30 ug"));
        // Both flags are expected to be set: the negative one has been in v since the first save,
        // and the positive one was added for the change.
        QCOMPARE(row.text(flags), QStringLiteral("1"));
        QCOMPARE(row.text(flags + 1), QStringLiteral("1"));
        QCOMPARE(logRemarks().size(), 2);
    }

    void codeListSaveFailureLeavesNothing()
    {
        // Replaces the save procedure, found by its name, with one that throws for as long as this
        // object lives, so the failure strikes in the middle of saveCodeListRow().
        db::ScopedProcedure broken({QStringLiteral("LABORATORY.Lab_BF_SaveAntibiotic"), 7, 7, true, [](db::Connection&, const db::ProcArgs&) -> db::Recordset {
                                        throw db::DbError(QStringLiteral("disk full"));
                                    }});
        CodeListValues v;
        v.description = QStringLiteral("CEFAZOLIN");
        // The database error has to reach the caller as an exception; turned into a result code,
        // it would hide the reason from the window that reports it.
        QVERIFY_THROWS_EXCEPTION(db::DbError, saveCodeListRow(c(), antibioticList(), v, true, QStringLiteral("1001")));
        // A transaction left open would swallow the next statements on this connection, so the
        // save must end it before the exception leaves.
        QVERIFY(!c().inTransaction());
        QVERIFY(logRemarks().isEmpty());
    }

    // --- medical technologists ---

    void namePattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix") << "ABBOTT, JOHN" << "AB*" << true;
        // The J may stand anywhere after the A. ABBOTT, JOHN has one in the first name, while
        // ADAMS, MARY in the next row has none.
        QTest::newRow("run then letter") << "ABBOTT, JOHN" << "A*J*" << true;
        QTest::newRow("no later J") << "ADAMS, MARY" << "A*J*" << false;
        QTest::newRow("any one") << "CRUZ, ANA" << "C?UZ*" << true;
        QTest::newRow("digit") << "ROOM 5" << "ROOM #*" << true;
        QTest::newRow("digit refuses letter") << "ROOM A" << "ROOM #*" << false;
        QTest::newRow("list") << "BAUTISTA" << "[ABC]A*" << true;
        // B is in the list, so the negated form refuses the very name that the plain list accepts.
        QTest::newRow("negated list") << "BAUTISTA" << "[!ABC]A*" << false;
        QTest::newRow("range") << "MENDOZA" << "[K-N]*" << true;
        // Without a closing bracket there is no list to read, so the bracket stands for itself: a
        // name that begins with one matches, and LAB, X does not.
        QTest::newRow("unclosed bracket is text") << "[LAB, X" << "[*" << true;
        QTest::newRow("unclosed bracket, no match") << "LAB, X" << "[*" << false;
        QTest::newRow("empty search") << "ANYONE" << "*" << true;
    }
    void namePattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(likeMatches(text, pattern), matches);
    }

    void nameSearchFindsFirstRow()
    {
        const QStringList names{QStringLiteral("ADAMS, MARY"), QStringLiteral("ABBOTT, JOHN"), QStringLiteral("abel, ruth")};
        // The search text works as a prefix without regard to case. Row 0 begins with AD; rows 1
        // and 2 both fit, and the first of them wins.
        QCOMPARE(findNameRow(names, QStringLiteral("ab")), 1);
        QCOMPARE(findNameRow(names, QStringLiteral("a*j")), 1);
        // One letter more rules out ABBOTT and leads to the row written in small letters.
        QCOMPARE(findNameRow(names, QStringLiteral("abe")), 2);
        // An empty search fits every name and so gives row 0, while -1 is kept for a search that
        // fits none.
        QCOMPARE(findNameRow(names, QString()), 0);
        QCOMPARE(findNameRow(names, QStringLiteral("[")), -1);
        QCOMPARE(findNameRow(names, QStringLiteral("Z")), -1);
    }

    void medTechSaveAndSignatureRoundTrip()
    {
        MedTechValues v;
        // The blanks around the code are dropped by the save; every later read in this test asks
        // for plain 1004.
        v.code = QStringLiteral(" 1004 ");
        v.lastName = QStringLiteral("DELA ROSA");
        v.firstName = QStringLiteral("KRISTINE");
        v.middleName = QStringLiteral("LIM");
        v.licenseNo = QStringLiteral("0061930");
        v.initials = QStringLiteral("KLD");
        v.sectionName = QStringLiteral("CLINICAL CHEMISTRY");
        v.sectionCode = QStringLiteral("2");
        // Bytes as they are on disk, NUL and high bytes included.
        const QByteArray picture = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, '\0') + QByteArray("\x01\xFF\xD9", 3);
        QCOMPARE(saveMedTech(c(), true, v, picture), MedTechSaveResult::Saved);
        // The picture has 4 + 300 + 3 = 307 bytes. A path that treated it as text and stopped at
        // the first NUL would return only four.
        QCOMPARE(medTechSignature(c(), QStringLiteral("1004")), picture);
        const db::Recordset list = c().call(QStringLiteral("LABORATORY..Lab_GetMedTech2"));
        const db::Row row = list.first();
        // These are the first seven columns of the list procedure in their order, compared by
        // position.
        const QStringList expected{QStringLiteral("1004"), QStringLiteral("DELA ROSA"), QStringLiteral("KRISTINE"), QStringLiteral("LIM"),
                                   QStringLiteral("0061930"), QStringLiteral("KLD"), QStringLiteral("CLINICAL CHEMISTRY")};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(row.text(i), expected.at(i));
        // The section's code is stored beside its name and is read from the table itself, as the
        // seven columns compared above do not include it.
        const db::Recordset section = c().query(QStringLiteral("SELECT SectionID FROM BUILD_FILE..tbCoMedTech"));
        QCOMPARE(section.first().text(0), QStringLiteral("2"));

        // Adding the code again is refused and leaves the stored picture.
        v.lastName = QStringLiteral("OTHER");
        QCOMPARE(saveMedTech(c(), true, v, QByteArray("new")), MedTechSaveResult::Duplicate);
        QCOMPARE(medTechSignature(c(), QStringLiteral("1004")), picture);
        // Changing without a new picture keeps the old one.
        v.lastName = QStringLiteral("DELA ROSA");
        v.licenseNo = QStringLiteral("0070000");
        // std::nullopt means that no picture was given, and the stored one then stays as it is.
        QCOMPARE(saveMedTech(c(), false, v, std::nullopt), MedTechSaveResult::Saved);
        QCOMPARE(medTechSignature(c(), QStringLiteral("1004")), picture);
        // Changing a code that is not on the list is refused.
        v.code = QStringLiteral("2000");
        // The result is Duplicate here too, although the trouble is a code that does not exist.
        // The caller has to know whether it was adding or changing to word its message.
        QCOMPARE(saveMedTech(c(), false, v, std::nullopt), MedTechSaveResult::Duplicate);
        v.code = QStringLiteral("  ");
        QCOMPARE(saveMedTech(c(), true, v, std::nullopt), MedTechSaveResult::EmptyCode);

        // The return value is the number of rows affected, so the 0 of the second call tells the
        // caller that the technologist was already gone.
        QCOMPARE(deactivateMedTech(c(), QStringLiteral("1004")), 1);
        QCOMPARE(deactivateMedTech(c(), QStringLiteral("1004")), 0);
        QVERIFY(medTechSignature(c(), QStringLiteral("1004")).isEmpty());
    }

    void initialsBelongToOneTechnologist_data()
    {
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("holder");
        QTest::newRow("free initials") << "ZZ" << "NEW" << "ONE" << "" << "";
        QTest::newRow("own initials") << "JSB" << "BAUTISTA" << "JOHN PAUL" << "SANTOS" << "";
        // The person is recognised by the three names without regard to case, and a trailing blank
        // in one of them does not make him someone else.
        QTest::newRow("own initials, other case") << "jsb" << "Bautista" << "John Paul" << "Santos " << "";
        QTest::newRow("another's initials") << "JSB" << "BONDOC" << "JOSE" << "SY" << "JOHN PAUL SANTOS BAUTISTA";
    }
    void initialsBelongToOneTechnologist()
    {
        QFETCH(QString, initials);
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, middle);
        QFETCH(QString, holder);
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoMedTech (MedTechID, Initial, LastName, FirstName, MiddleName) "
                                   "VALUES ('1002', 'JSB', 'BAUTISTA', 'JOHN PAUL', 'SANTOS')"));
        // No holder comes back as an empty optional, which value_or() turns into the empty text
        // that the data rows use for free initials.
        QCOMPARE(initialsHolder(c(), initials, last, first, middle).value_or(QString()), holder);
        // The save checks again, whatever the window let through.
        MedTechValues v{QStringLiteral("3000"), last, first, middle, QString(), initials, QString(), QString()};
        // Code 3000 is new in every data row, also where the names are those of technologist 1002.
        // Whose initials they are is decided by the names and not by the code.
        QCOMPARE(saveMedTech(c(), true, v, std::nullopt), holder.isEmpty() ? MedTechSaveResult::Saved : MedTechSaveResult::InitialsTaken);
    }

    void employeeLookUp()
    {
        c().execute(QStringLiteral("INSERT INTO PASSWORD..tbPAsswordMaster (EMPLOYEEID, LastName, FirstName, MiddleName) VALUES ('1005', 'ESPIRITU', 'MARK', NULL)"));
        // The blanks around the code are ignored in the search, and the NULL middle name comes
        // back as an empty text.
        const auto e = findEmployee(c(), QStringLiteral(" 1005 "));
        QVERIFY(e.has_value());
        QCOMPARE(e->lastName, QStringLiteral("ESPIRITU"));
        QCOMPARE(e->middleName, QString());
        QVERIFY(!findEmployee(c(), QStringLiteral("9999")).has_value());
    }

    // --- turnaround times ---

    void timeOfDayTexts_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("evening") << QTime(20, 30) << "08:30 PM";
        QTest::newRow("morning") << QTime(8, 5) << "08:05 AM";
        QTest::newRow("noon") << QTime(12, 0) << "12:00 PM";
        // Hour 0 is written as 12 with AM, and noon as 12 with PM: the two cases where taking 12
        // off the hour gives the wrong text.
        QTest::newRow("midnight") << QTime(0, 15) << "12:15 AM";
    }
    void timeOfDayTexts()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(timeOfDayText(time), text);
        QCOMPARE(parseTimeOfDay(text), time);
        // An empty text gives an invalid time and not midnight, so "no cut-off" stays apart from a
        // cut-off at 12:00 AM.
        QVERIFY(!parseTimeOfDay(QString()).isValid());
    }

    void tatSaveNeedsAKnownExam()
    {
        c().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS BUILD_FILE.tbCoLabExam (LabExamID TEXT, LabExam TEXT)"));
        c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabExam (LabExamID, LabExam) VALUES ('12', 'CBC')"));
        TatSetting s;
        s.inHours = QStringLiteral("2");
        s.inMinutes = QString();
        s.outHours = QStringLiteral("4");
        s.outMinutes = QStringLiteral("30");
        s.cutoff = QStringLiteral("10:00 AM");
        s.active = false;
        // Exam 77 is not in the exam table and the empty code names no exam. The two refusals have
        // results of their own, and neither writes a row.
        QCOMPARE(saveTat(c(), QStringLiteral("77"), s, QStringLiteral("1001")), TatSaveResult::UnknownExam);
        QCOMPARE(saveTat(c(), QString(), s, QStringLiteral("1001")), TatSaveResult::NoExam);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbBuildTAT")), 0);

        QCOMPARE(saveTat(c(), QStringLiteral("12"), s, QStringLiteral("1001")), TatSaveResult::Saved);
        s.outMinutes = QStringLiteral("45");
        // Saving the same exam again changes its row. The count of 1 and the 45 minutes read back
        // show that no second row was added.
        QCOMPARE(saveTat(c(), QStringLiteral("12"), s, QStringLiteral("1001")), TatSaveResult::Saved);
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbBuildTAT")), 1);
        const auto loaded = loadTat(c(), QStringLiteral("12"));
        QVERIFY(loaded.has_value());
        QCOMPARE(loaded->inHours, QStringLiteral("2"));
        // Minutes left empty come back empty and are not turned into 0.
        QCOMPARE(loaded->inMinutes, QString());
        QCOMPARE(loaded->outMinutes, QStringLiteral("45"));
        QCOMPARE(loaded->cutoff, QStringLiteral("10:00 AM"));
        QCOMPARE(loaded->resultCutoff, QString());
        QCOMPARE(loaded->active, false);
        QVERIFY(!loadTat(c(), QStringLiteral("13")).has_value());
    }

    // --- default pathologist ---

    void scheduleTextsFromMarks_data()
    {
        QTest::addColumn<QList<bool>>("marks");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("names");
        // Marks run from Sunday at index 0 and codes from 1, so Monday at index 1 becomes 2. The
        // bar stands before every entry, which is why no marks give an empty text.
        QTest::newRow("Monday, Wednesday, Friday") << QList<bool>{false, true, false, true, false, true, false} << "|2|4|6"
                                                   << "|Monday|Wednesday|Friday";
        QTest::newRow("no day") << QList<bool>(7, false) << "" << "";
        QTest::newRow("weekend") << QList<bool>{true, false, false, false, false, false, true} << "|1|7" << "|Sunday|Saturday";
    }
    void scheduleTextsFromMarks()
    {
        QFETCH(QList<bool>, marks);
        QFETCH(QString, codes);
        QFETCH(QString, names);
        const QStringList entries = weekdayEntries();
        // An entry is the day's name, 70 blanks and then the code in one string. Index 3 gives
        // Wednesday with code 4, and scheduleTexts() works from these strings.
        QCOMPARE(entries.at(3), QStringLiteral("Wednesday") + QString(70, QLatin1Char(' ')) + QStringLiteral("4"));
        const ScheduleTexts t = scheduleTexts(entries, marks);
        QCOMPARE(t.codes, codes);
        QCOMPARE(t.names, names);
    }

    void pathologistDaysAreNotShared()
    {
        const QStringList entries = weekdayEntries();
        const ScheduleTexts mwf = scheduleTexts(entries, {false, true, false, true, false, true, false});
        // Without a doctor the save is refused before any day is stored.
        QCOMPARE(saveDefaultPathologist(c(), QString(), mwf), PathoSaveResult::NoDoctor);
        QCOMPARE(saveDefaultPathologist(c(), QStringLiteral("D1"), mwf), PathoSaveResult::Saved);
        QCOMPARE(storedSchedule(c(), QStringLiteral("D1")), QStringLiteral("|2|4|6"));
        const db::Recordset names = c().query(QStringLiteral("SELECT DateName FROM LABORATORY..tbLab_DefaultPathologist"));
        QCOMPARE(names.first().text(0), QStringLiteral("|Monday|Wednesday|Friday"));
        // Another doctor cannot take Wednesday; the same doctor may save his
        // days again, changed.
        const ScheduleTexts wed = scheduleTexts(entries, {false, false, false, true, false, false, false});
        QCOMPARE(saveDefaultPathologist(c(), QStringLiteral("D2"), wed), PathoSaveResult::Taken);
        // Tuesday and Thursday are free, so D2 can take them although Wednesday was refused a
        // moment ago; the refusal left nothing behind.
        const ScheduleTexts tt = scheduleTexts(entries, {false, false, true, false, true, false, false});
        QCOMPARE(saveDefaultPathologist(c(), QStringLiteral("D2"), tt), PathoSaveResult::Saved);
        // D1 already holds Wednesday himself, which is no clash. The new text replaces his old
        // one, so Monday and Friday are given up and "|4" remains.
        QCOMPARE(saveDefaultPathologist(c(), QStringLiteral("D1"), wed), PathoSaveResult::Saved);
        QCOMPARE(storedSchedule(c(), QStringLiteral("D1")), QStringLiteral("|4"));
        // Each doctor has a single row however often he saves: four accepted or refused attempts
        // on D1 and D2 after the first still end at two.
        QCOMPARE(test::countRows(c(), QStringLiteral("LABORATORY..tbLab_DefaultPathologist")), 2);
        QCOMPARE(scheduleCodes(QStringLiteral("|1|3")), (QSet<QString>{QStringLiteral("1"), QStringLiteral("3")}));
        // Without a bar there is no entry, so "13" is read neither as one code nor as two.
        QVERIFY(scheduleCodes(QStringLiteral("13")).isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included here, after the class.
LAB_TEST_MAIN(TestMasterTablesCore)
#include "tst_mastertablescore.moc"
