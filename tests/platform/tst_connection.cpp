// The database layer on the engine of this run: binding, NULLs, field names,
// text comparisons, the pinned clock, transactions across databases,
// savepoints, the procedure registry and counters under contention.
#include "platform/db/procedures.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/db/typedtext.h"
#include "platform/db/opentransactions.h"
#include "platform/ui/promptcheck.h"
#include "support/testsupport.h"

#include <QSet>
#include <optional>
#include <thread>

using namespace lab;
using namespace lab::db;

// Exercises the database layer through the running engine, on a database that init builds anew
// before each test and data row and cleanup drops afterwards. Tests therefore start from empty
// scratch tables and can compare exact row counts. Most statements go through the connection that
// c() lends; a second one is opened where a test must see what others see or compete for a number.
// A slot ending in _data fills the table from which QFETCH in the slot of the same name takes its
// values. Where a failure is expected, the exception leaves the try block first, so the
// Transaction in it has already ended when the checks after it run.
class TestConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

    // The reference is good only between init and cleanup, because m_db owns the connection. Don't
    // keep it across tests.
    Connection& c() { return m_db->conn(); }

private slots:
    // Qt Test calls this before every row of a data-driven test too, not just once per slot. That
    // is why a test may insert one row and then demand a count of exactly 1.
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        // The tables lie in two databases so that one transaction can span both. tbScratch has an
        // identity ID, which later gives the order of insertion, and tbScratchKeyed is keyed on
        // Code, so that storing a code twice fails. Columns are added here only with care: one
        // test compares the column count before and after adding its own.
        SchemaBuilder(c()).ensure({
            Table{QStringLiteral("LABORATORY"), QStringLiteral("tbScratch"),
                  {identity(QStringLiteral("ID")), text(QStringLiteral("Code")), text(QStringLiteral("Name")),
                   money(QStringLiteral("Amount")), datetime(QStringLiteral("Stamp")), flag(QStringLiteral("Done")),
                   integer(QStringLiteral("Qty"))},
                  {}, {}},
            Table{QStringLiteral("BILLING"), QStringLiteral("tbScratchBill"),
                  {text(QStringLiteral("Code")), money(QStringLiteral("Amount"))}, {}, {}},
            Table{QStringLiteral("BILLING"), QStringLiteral("tbScratchKeyed"),
                  {text(QStringLiteral("Code")), text(QStringLiteral("Name"))}, {QStringLiteral("Code")}, {}},
            Table{QStringLiteral("BILLING"), QStringLiteral("tbScratchCounter"),
                  {text(QStringLiteral("Name")), bigint(QStringLiteral("LastNum"))}, {}, {}},
        });
    }
    // Runs after a failed test as well. Connections a test opens itself are locals of that test,
    // so they are gone before the database is.
    void cleanup() { m_db.reset(); }

    // The literals reach the QString column as UTF-8, so this source has to stay saved in UTF-8
    // for the non-ascii row to mean what it shows.
    void bindsQuotesAndInjectionText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << "O'BRIEN, MA. TERESA";
        QTest::newRow("statement end") << "x'; DROP TABLE tbScratch; --";
        QTest::newRow("closing paren") << "Robert'); DELETE FROM tbScratch; --";
        QTest::newRow("backslash") << "C:\\Reports\\x.rpt";
        QTest::newRow("double quotes") << "\"quoted\" name";
        QTest::newRow("non-ascii") << "PEÑA, JOSÉ";
        // Signs that look like placeholders inside a value must stay plain text. Only the question
        // marks of the statement itself are matched with values.
        QTest::newRow("placeholder sign") << "what? $1 :name";
    }
    // The value is bound twice, once to store it and once to find it, so a change on either way
    // shows as no row or as a different text.
    void bindsQuotesAndInjectionText()
    {
        QFETCH(QString, value);
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Name) VALUES (?, ?)"), {QStringLiteral("K"), value});
        const Recordset rs = c().query(QStringLiteral("SELECT Name FROM Laboratory..tbScratch WHERE Name = ?"), {value});
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.first().text(QStringLiteral("Name")), value);
        // The count also shows that the table is still there and kept its one row, which neither
        // the DROP nor the DELETE text would leave true if it ran.
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch")), 1);
    }

    // A control character never reaches a statement: the save that meets
    // one keeps nothing; tab, line feed and carriage return are text.
    void controlCharactersInASave_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");
        // The NUL stands in the middle, so the text is five characters long and code that stops at
        // a NUL would see only AB.
        QTest::newRow("NUL") << QStringLiteral("AB") + QChar(0) + QStringLiteral("CD") << false;
        QTest::newRow("backspace") << QStringLiteral("AB\bCD") << false;
        QTest::newRow("form feed") << QStringLiteral("AB\fCD") << false;
        QTest::newRow("tab, line feed, return") << QStringLiteral("A\tB\r\nC") << true;
    }
    // The first insert is harmless and the second carries the value in question. When the value is
    // refused, commit is skipped and the Transaction undoes the first insert on its way out.
    void controlCharactersInASave()
    {
        QFETCH(QString, value);
        QFETCH(bool, kept);
        try {
            Transaction tx(c());
            c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Name) VALUES ('K1', 'FIRST')"));
            c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Name) VALUES (?, ?)"), {QStringLiteral("K2"), value});
            tx.commit();
            // Reached only if nothing was thrown, so a row that should be refused fails here
            // instead of passing unnoticed.
            QVERIFY(kept);
        } catch (const DbError& e) {
            QVERIFY2(!kept, qPrintable(e.description()));
            QVERIFY2(e.description().startsWith(QStringLiteral("The text typed holds a control character")), qPrintable(e.description()));
        }
        // A kept value leaves K1 and K2, hence 2. A refused one leaves 0 and not 1, since K1 goes
        // with it.
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch")), kept ? 2 : 0);
        if (kept)
            QCOMPARE(c().scalar(QStringLiteral("SELECT Name FROM Laboratory..tbScratch WHERE Code = 'K2'")).toString(), value);
        // refusedText has to agree with the statement layer about the same value: an empty answer
        // means the text is accepted, and a refusal starts with the label handed in.
        QCOMPARE(refusedText(value, QStringLiteral("Last Name")).isEmpty(), kept);
        QVERIFY(refusedText(value, QStringLiteral("Last Name")).isEmpty() || refusedText(value, QStringLiteral("Last Name")).startsWith(QStringLiteral("Last Name holds")));
    }

    // One row is filled except for Name, the other leaves columns out. Together they show what the
    // typed readers answer for a stored value, for an empty text and for a column that was never
    // given.
    void nullsAndTypes()
    {
        const QDateTime stamp(QDate(2026, 3, 5), QTime(14, 7, 9));
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Name, Amount, Stamp, Done, Qty) VALUES (?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("A1"), QVariant(), QVariant::fromValue(Money::fromText(QStringLiteral("1234.56"))), stamp, true, 3});
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Name, Amount) VALUES (?, ?, ?)"),
                    {QStringLiteral("A2"), QString(), QVariant::fromValue(Money::fromText(QStringLiteral("0.10")))});
        const Recordset rs = c().query(QStringLiteral("SELECT Code, Name, Amount, Stamp, Done, Qty FROM Laboratory..tbScratch ORDER BY Code"));
        QCOMPARE(rs.rowCount(), 2);
        const Row a1 = rs.row(0), a2 = rs.row(1);
        QVERIFY(a1.isNull(QStringLiteral("Name")));             // an invalid QVariant binds NULL
        QCOMPARE(a1.text(QStringLiteral("Name")), QString(""));  // and a NULL reads as the empty text
        QCOMPARE(a1.money(QStringLiteral("Amount")).cents(), qint64(123456));
        QCOMPARE(a1.dateTime(QStringLiteral("Stamp")), stamp);
        QCOMPARE(a1.text(QStringLiteral("Stamp")), QStringLiteral("2026-03-05 14:07:09"));
        QVERIFY(a1.flag(QStringLiteral("Done")));
        QCOMPARE(a1.integer(QStringLiteral("Qty")), qint64(3));
        QVERIFY(!a2.isNull(QStringLiteral("Name")));            // a null QString binds the empty text
        // Columns left out of the insert read as an invalid date and as 0. The value alone doesn't
        // tell a missing number from a stored 0; isNull is the call that tells NULL apart.
        QVERIFY(!a2.dateTime(QStringLiteral("Stamp")).isValid());
        QCOMPARE(a2.integer(QStringLiteral("Qty")), qint64(0));
        // A sum is a computed column and not the declared money column, yet it must still read to
        // the cent: 1234.56 + 0.10 = 1234.66, that is 123466 cents.
        const Recordset sum = c().query(QStringLiteral("SELECT SUM(Amount) AS Total FROM Laboratory..tbScratch"));
        QCOMPARE(sum.first().money(QStringLiteral("Total")).cents(), qint64(123466));
    }

    // Stored date texts read as a date and time and as a day: the usual
    // form, other forms, and texts that are no date.
    void dateTexts_data()
    {
        // An expected QDateTime() marks a text that must be refused as a whole.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("stamp");
        const QDateTime march(QDate(2026, 3, 1), QTime(8, 5, 9));
        QTest::newRow("stored form") << QStringLiteral("2026-03-01 08:05:09") << march;
        QTest::newRow("blanks around") << QStringLiteral(" 2026-03-01 08:05:09 ") << march;
        QTest::newRow("leap day") << QStringLiteral("2024-02-29 23:59:59") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
        QTest::newRow("with T") << QStringLiteral("2026-03-01T08:05:09") << march;
        // The fraction is zero, so the result equals the plain form; a fraction other than zero
        // isn't covered by this row.
        QTest::newRow("with milliseconds") << QStringLiteral("2026-03-01 08:05:09.000") << march;
        QTest::newRow("day alone") << QStringLiteral("2026-03-01") << QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        // The day must not roll over into March, nor the hour 24 of the next row into the
        // following midnight. Both read as no date.
        QTest::newRow("no such day") << QStringLiteral("2026-02-30 08:00:00") << QDateTime();
        QTest::newRow("no such hour") << QStringLiteral("2026-03-01 24:00:00") << QDateTime();
        QTest::newRow("letters in it") << QStringLiteral("2026-0a-01 08:05:09") << QDateTime();
    }

    // The Recordset is built in memory, so only the reading of the text is tested and no engine
    // takes part. An invalid QDateTime has an invalid date, so the same expected value serves the
    // check on the day.
    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, stamp);
        const Recordset rs({QStringLiteral("Stamp")}, {{text}});
        QCOMPARE(rs.first().dateTime(QStringLiteral("Stamp")), stamp);
        QCOMPARE(rs.first().date(QStringLiteral("Stamp")), stamp.date());
    }

    // An amount goes in and comes out to the cent on both engines, and a
    // bound amount compares with a money column as a number.
    void moneyRoundTrips_data()
    {
        // Amounts are given in whole cents, so no rounding takes place in the test itself and any
        // difference comes from storing, reading or comparing.
        QTest::addColumn<qint64>("cents");
        QTest::newRow("a cent") << qint64(1);
        QTest::newRow("ten cents") << qint64(10);
        QTest::newRow("whole") << qint64(15000);
        QTest::newRow("2.675") << qint64(268);
        // The two limits show that the extreme amounts the constant allows are still stored and
        // read exactly.
        QTest::newRow("column's largest") << qint64(Money::kMaxColumnCents);
        QTest::newRow("column's smallest") << qint64(-Money::kMaxColumnCents);
        QTest::newRow("many digits") << qint64(12345678901234);
    }
    // Each amount is stored alone, read back, and then compared in three ways. For 15000 cents the
    // column must equal 150.00, be above 149.99 and not be below it. The last two checks catch a
    // comparison that orders by type or by characters and not by value.
    void moneyRoundTrips()
    {
        QFETCH(qint64, cents);
        const Money m = Money::fromCents(cents);
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Amount) VALUES ('M', ?)"), {QVariant::fromValue(m)});
        QCOMPARE(c().query(QStringLiteral("SELECT Amount FROM Laboratory..tbScratch")).first().money(QStringLiteral("Amount")), m);
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch"), QStringLiteral("Amount = ?"), {QVariant::fromValue(m)}), 1);
        // On the row with the smallest amount this bound lies one cent under the column's limit.
        // It is only compared with and never stored, so it must still bind.
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch"), QStringLiteral("Amount > ?"),
                                 {QVariant::fromValue(m - Money::fromCents(1))}),
                 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch"), QStringLiteral("Amount < ?"),
                                 {QVariant::fromValue(m - Money::fromCents(1))}),
                 0);
    }

    // Engines differ in the case they give a column name back in; PostgreSQL folds unquoted names
    // to lower case. The lookup therefore has to find MyCode however it is written.
    void fieldNamesIgnoreCase()
    {
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Name) VALUES ('X', 'Y')"));
        const Recordset rs = c().query(QStringLiteral("SELECT Code AS MyCode, Name FROM Laboratory..tbScratch"));
        QCOMPARE(rs.first().text(QStringLiteral("MYCODE")), QStringLiteral("X"));
        QCOMPARE(rs.first().text(QStringLiteral("mycode")), QStringLiteral("X"));
        QVERIFY(rs.hasColumn(QStringLiteral("NAME")));
        // A name that isn't in the result throws, so a misspelt column can't pass for an empty
        // value. The same goes for asking an empty Recordset for its first row.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.first().text(QStringLiteral("Missing")));
        QVERIFY_THROWS_EXCEPTION(DbError, Recordset().first());
    }

    void textComparesWithoutCaseOrTrailingBlanks_data()
    {
        // The where column holds a piece of SQL that is pasted into the statement, while param is
        // bound to its question mark. Each clause here must therefore hold exactly one
        // placeholder.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("param");
        QTest::addColumn<bool>("found");
        QTest::newRow("case") << "CBC" << "Code = ?" << "cbc" << true;
        QTest::newRow("trailing blanks of the value") << "CBC" << "Code = ?" << "CBC   " << true;
        // Only blanks at the end are ignored. A blank in front makes a different code.
        QTest::newRow("leading blank matters") << "CBC" << "Code = ?" << " CBC" << false;
        QTest::newRow("like, ascii") << "DELA CRUZ, JUAN" << "Name LIKE ?" << "dela%" << true;
        // SQLite's own LIKE folds the case of ASCII letters only, so Ñ against ñ needs its own
        // row.
        QTest::newRow("like, non-ascii") << "PEÑA, JOSE" << "Name LIKE ?" << "peña%" << true;
        QTest::newRow("in list") << "FBS" << "Code IN (?, 'x')" << "fbs" << true;
    }
    void textComparesWithoutCaseOrTrailingBlanks()
    {
        QFETCH(QString, stored);
        QFETCH(QString, where);
        QFETCH(QString, param);
        QFETCH(bool, found);
        // The text goes into both columns, so a row's clause may test either Code or Name.
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Name) VALUES (?, ?)"), {stored, stored});
        const Recordset rs = c().query(QStringLiteral("SELECT ID FROM Laboratory..tbScratch WHERE ") + where, {param});
        QCOMPARE(!rs.isEmpty(), found);
    }

    // The pin has to hold in both places a time comes from: serverNow() in the program and
    // getdate() inside a statement.
    void pinnedClock()
    {
        // Half an hour before midnight, so a shift of one hour forward would already give another
        // date.
        const QDateTime christmasNight(QDate(2026, 12, 25), QTime(23, 30, 0));
        c().pinClock(christmasNight);
        QCOMPARE(c().serverNow(), christmasNight);
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Stamp) VALUES ('T', getdate())"));
        QCOMPARE(c().query(QStringLiteral("SELECT Stamp FROM Laboratory..tbScratch")).first().dateTime(QStringLiteral("Stamp")), christmasNight);
        // A pinned date compares with stored dates like a real one.
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch"), QStringLiteral("Stamp >= ?"), {QDateTime(QDate(2026, 12, 25), QTime(0, 0))}), 1);
        c().unpinClock();
        // Without the pin the engine's clock is compared with this machine's. The 5 seconds leave
        // room for the time between the two readings, not for clocks that really differ.
        const qint64 drift = qAbs(c().serverNow().secsTo(QDateTime::currentDateTime()));
        QVERIFY2(drift < 5, qPrintable(QString::number(drift)));
        // The pin belongs to its connection only.
        c().pinClock(christmasNight);
        ConnectionPtr other = m_db->connect();
        QVERIFY(other->serverNow() != christmasNight);
    }

    // Two inserts succeed, one in each database, before a third fails on a table that doesn't
    // exist. Neither of the first two may remain.
    void failedSaveRollsBackBothDatabases()
    {
        try {
            Transaction tx(c());
            c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code) VALUES ('L1')"));
            c().execute(QStringLiteral("INSERT INTO Billing..tbScratchBill (Code, Amount) VALUES ('L1', 10)"));
            c().execute(QStringLiteral("INSERT INTO Billing..tbNoSuchTable (Code) VALUES ('L1')"));
            tx.commit();
            QFAIL("the failing statement did not throw");
        } catch (const DbError& e) {
            QVERIFY(!e.description().isEmpty());
        }
        // The Transaction was destroyed while the exception left the try block, before the catch
        // ran, so the connection must already be out of it here.
        QVERIFY(!c().inTransaction());
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch")), 0);
        QCOMPARE(test::countRows(c(), QStringLiteral("Billing..tbScratchBill")), 0);

        // The connection is usable after the failure, and a commit lands in
        // both databases for every other connection to see.
        {
            Transaction tx(c());
            c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code) VALUES ('L2')"));
            c().execute(QStringLiteral("INSERT INTO Billing..tbScratchBill (Code, Amount) VALUES ('L2', 10)"));
            tx.commit();
        }
        // A connection sees its own uncommitted rows, so only a second connection can show that
        // the commit really took place in both databases.
        ConnectionPtr other = m_db->connect();
        QCOMPARE(test::countRows(*other, QStringLiteral("Laboratory..tbScratch")), 1);
        QCOMPARE(test::countRows(*other, QStringLiteral("Billing..tbScratchBill")), 1);
    }

    // A failure the engine reports is said in words; what the engine said
    // is kept beside it (the log, a message's Details), never in it.
    void engineFailuresAreSaidInWords_data()
    {
        // Each row pairs a statement that must fail with the full sentence a user gets for it. The
        // comparison is exact, so a change of wording has to be made here too.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("words");
        QTest::newRow("a key stored twice") << "INSERT INTO Billing..tbScratchKeyed (Code, Name) VALUES ('K1', 'again')"
                                            << "A record with the same code is already saved; nothing was saved.";
        QTest::newRow("no such table") << "SELECT * FROM Billing..tbNoSuchTable" << "The database could not carry out the request.";
    }
    void engineFailuresAreSaidInWords()
    {
        QFETCH(QString, sql);
        QFETCH(QString, words);
        // This row is what makes the first statement under test a duplicate: K1 is then stored
        // already. The other statement doesn't depend on it.
        c().execute(QStringLiteral("INSERT INTO Billing..tbScratchKeyed (Code, Name) VALUES ('K1', 'first')"));
        try {
            c().execute(sql);
            QFAIL("the statement went through");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), words);
            // This check has to come before the next one. A text contains the empty text, so an
            // empty detail would make the next line fail for a misleading reason.
            QVERIFY(!e.detail().isEmpty());
            QVERIFY(!words.contains(e.detail()));
            // A message that shows the description offers the engine's words as its details.
            QCOMPARE(DbError::detailShownWith(QStringLiteral("Data was not saved! Error: [%1]").arg(e.description())), e.detail());
        }
    }

    // A second Transaction on a connection that already has one becomes a savepoint. Its failure
    // undoes only what was done since it began.
    void savepointFailureKeepsTheSave()
    {
        Transaction tx(c());
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code) VALUES ('SAVE')"));
        try {
            // The throw skips sp.commit(), and the end of sp takes back the LOG row written just
            // before. The catch is empty on purpose: the outer save carries on without the inner
            // part.
            Transaction sp(c());
            QVERIFY(sp.isSavepoint());
            c().execute(QStringLiteral("INSERT INTO Billing..tbScratchBill (Code) VALUES ('LOG')"));
            c().execute(QStringLiteral("INSERT INTO Billing..tbNoSuchTable (Code) VALUES ('LOG')"));
            sp.commit();
        } catch (const DbError&) {
        }
        // The save goes on (on PostgreSQL too, where an error would otherwise
        // abort the whole transaction).
        c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code) VALUES ('SAVE2')"));
        tx.commit();
        // SAVE was written before the savepoint and SAVE2 after its failure; both count, while the
        // billing row is gone.
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch")), 2);
        QCOMPARE(test::countRows(c(), QStringLiteral("Billing..tbScratchBill")), 0);
    }

    // A transaction counts as open from its start to its end, however it
    // ends; a message shown meanwhile is reported, one shown after it is not.
    void messagesInsideATransactionAreReported_data()
    {
        QTest::addColumn<QString>("end");
        // The row's name is also its value, and the test branches on that text. A new word here
        // needs its own branch, or it falls into the last one and runs as a failed statement.
        for (const char* e : {"commit", "rollback", "scope", "savepoint then rollback", "failed statement"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }
    void messagesInsideATransactionAreReported()
    {
        QFETCH(QString, end);
        QStringList reported;
        // Setting a handler returns the one before it, and the destructor puts that back even when
        // a check returns early. The lambda refers to reported, which is declared first and so
        // outlives the handler.
        struct Handler {
            ui::PromptInTransactionHandler previous;
            ~Handler() { ui::setPromptInTransactionHandler(previous); }
        } handler{ui::setPromptInTransactionHandler([&](const ui::PromptRequest& r) { reported << r.text; })};
        // Messages are answered from a script and recorded, so the test doesn't wait for a user.
        ui::ScopedScriptedPrompts prompts;
        // The count is asked for without naming a connection, so the test compares with what it
        // found at the start and doesn't assume 0.
        const int before = openTransactions();
        {
            ConnectionPtr own = m_db->connect();
            // An optional lets one branch destroy the transaction early, as leaving a scope would.
            // The order of declaration matters: sp goes before tx, and tx before the connection
            // both use.
            std::optional<Transaction> tx(std::in_place, *own);
            own->execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code) VALUES ('A')"));
            std::optional<Transaction> sp;
            if (end == QLatin1String("savepoint then rollback"))
                sp.emplace(*own);
            // Still one more than before when a savepoint is open as well, because a savepoint
            // doesn't count as a transaction of its own.
            QCOMPARE(openTransactions(), before + 1);
            ui::message(QStringLiteral("inside"));
            if (end == QLatin1String("commit"))
                tx->commit();
            else if (end == QLatin1String("rollback"))
                tx->rollback();
            else if (end == QLatin1String("scope"))
                tx.reset();
            else if (end == QLatin1String("savepoint then rollback")) {
                // Ending the savepoint must leave the count alone; only the rollback of the outer
                // transaction brings it down.
                sp->commit();
                QCOMPARE(openTransactions(), before + 1);
                tx->rollback();
            } else {
                // The failing statement is swallowed here, and it is the reset after it that ends
                // the transaction.
                try {
                    own->execute(QStringLiteral("INSERT INTO Laboratory..tbNoSuchTable (Code) VALUES ('A')"));
                } catch (const DbError&) {
                }
                tx.reset();
            }
            // After commit or rollback the tx object still exists, so the count must follow the
            // end of the transaction and not the life of the object.
            QCOMPARE(openTransactions(), before);
            ui::message(QStringLiteral("after"));
        }
        // Both messages were shown, but only the one sent while the transaction was open reached
        // the handler.
        QCOMPARE(reported, QStringList{QStringLiteral("inside")});
        QCOMPARE(prompts->texts(), (QStringList{QStringLiteral("inside"), QStringLiteral("after")}));
    }

    // Nothing fails and nothing throws here. Leaving the scope without commit is enough to lose
    // the row.
    void uncommittedTransactionRollsBackAtScopeEnd()
    {
        {
            Transaction tx(c());
            c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code) VALUES ('GONE')"));
        }
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch")), 0);
    }

    void procedureArguments_data()
    {
        // An empty error means the call must succeed and give answer; otherwise error is a piece
        // of the message the call must throw with.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("answer");
        QTest::newRow("all arguments") << "Laboratory..tst_Echo" << QVariantList{"a", "b", "c"} << "" << "a|b|c";
        // The name may come without its database and in another case. Arguments not given read as
        // empty text, so one argument gives a||.
        QTest::newRow("trailing arguments optional") << "tst_echo" << QVariantList{"a"} << "" << "a||";
        QTest::newRow("dbo form") << "LABORATORY.dbo.TST_ECHO" << QVariantList{"a", "b"} << "" << "a|b|";
        QTest::newRow("too few") << "Laboratory..tst_Echo" << QVariantList{} << "expects parameter" << "";
        QTest::newRow("too many") << "Laboratory..tst_Echo" << QVariantList{"a", "b", "c", "d"} << "too many arguments" << "";
        QTest::newRow("unknown") << "Laboratory..tst_NoSuch" << QVariantList{} << "Could not find stored procedure 'Laboratory..tst_NoSuch'" << "";
        // The procedure is registered under LABORATORY only, so naming another database must not
        // find it.
        QTest::newRow("other database") << "Billing..tst_Echo" << QVariantList{"a"} << "Could not find stored procedure" << "";
    }
    void procedureArguments()
    {
        QFETCH(QString, name);
        QFETCH(QVariantList, args);
        QFETCH(QString, error);
        QFETCH(QString, answer);
        // The procedure is registered for the life of echo. It takes 1 to 3 arguments, so none and
        // four are both refused, and the body joins three places whatever number was given, which
        // makes a missing one visible.
        ScopedProcedure echo({QStringLiteral("LABORATORY.tst_Echo"), 1, 3, false, [](Connection&, const ProcArgs& a) {
                                  Recordset rs({QStringLiteral("Answer")});
                                  rs.appendRow({a.text(0) + QLatin1Char('|') + a.text(1) + QLatin1Char('|') + a.text(2)});
                                  return rs;
                              }});
        try {
            const Recordset rs = c().call(name, args);
            // Reached only when the call returned, so a row that expects an error fails here.
            QVERIFY2(error.isEmpty(), "the call should have failed");
            QCOMPARE(rs.first().text(QStringLiteral("answer")), answer);
        } catch (const DbError& e) {
            // An exception is right only if the row expects one and the message holds the expected
            // words.
            QVERIFY2(!error.isEmpty() && e.description().contains(error), qPrintable(e.description()));
        }
    }

    // Statements with values are prepared once and run again: a run that
    // failed, a change of the table and a commit between runs must all leave
    // the next run answering what the table holds.
    void preparedStatementsAreRunAgainSafely()
    {
        // SELECT * is chosen on purpose: its columns depend on the table at the time it runs, so a
        // prepared form that went stale would show.
        const QString select = QStringLiteral("SELECT * FROM Laboratory..tbScratch WHERE Code = ?");
        const QString insert = QStringLiteral("INSERT INTO Laboratory..tbScratch (ID, Code) VALUES (?, ?)");
        c().execute(insert, {100, QStringLiteral("A")});
        // The same statement text is run with a key already stored. The run just below, with 101,
        // shows that the failure left nothing behind that hinders the next one.
        QVERIFY_THROWS_EXCEPTION(DbError, c().execute(insert, {100, QStringLiteral("B")}));  // the key is taken
        {
            Transaction tx(c());
            c().execute(insert, {101, QStringLiteral("B")});
            QCOMPARE(c().query(select, {QStringLiteral("b")}).rowCount(), 1);
            tx.commit();
        }
        // A statement without values is prepared once it comes again: it
        // still answers what is there now, each time.
        const QString all = QStringLiteral("SELECT * FROM Laboratory..tbScratch ORDER BY ID");
        const QString clock = QStringLiteral("SELECT getdate() AS Now");
        // Taken before the table changes, to compare with after the ALTER.
        const int columns = c().query(select, {QStringLiteral("A")}).columnCount();
        // Each round counts first and then adds a row, so the counts are 2, 3 and 4. The pin moves
        // from 20 to 22 December while the text of the clock query stays the same, so an answer
        // kept from an earlier round would be a day behind.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(c().query(all).rowCount(), 2 + i);
            c().execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code) VALUES ('N')"));
            const QDateTime pinned(QDate(2026, 12, 20 + i), QTime(8, 0));
            c().pinClock(pinned);
            QCOMPARE(c().query(clock).first().dateTime(QStringLiteral("Now")), pinned);
        }
        c().unpinClock();
        // The table gains a column under statements that have already run. Both must now return
        // it, with and without bound values.
        c().execute(QStringLiteral("ALTER TABLE Laboratory..tbScratch ADD COLUMN Extra INTEGER"));
        const Recordset rs = c().query(select, {QStringLiteral("A")});
        QCOMPARE(rs.columnCount(), columns + 1);
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(c().query(all).columnCount(), columns + 1);
        // Rows 100 and 101 and the three from the loop; the refused duplicate added none.
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch")), 5);
    }

    // The caller opens no transaction, so undoing the first insert is up to call() itself.
    void writingProcedureIsAtomicOnItsOwn()
    {
        // The flag true marks a procedure that writes. Its first insert succeeds and its second
        // throws, so the return is never reached.
        ScopedProcedure half({QStringLiteral("LABORATORY.tst_HalfWrite"), 0, 0, true, [](Connection& cn, const ProcArgs&) {
                                  cn.execute(QStringLiteral("INSERT INTO Laboratory..tbScratch (Code) VALUES ('HALF')"));
                                  cn.execute(QStringLiteral("INSERT INTO Laboratory..tbNoSuchTable (Code) VALUES ('HALF')"));
                                  return Recordset();
                              }});
        QVERIFY_THROWS_EXCEPTION(DbError, c().call(QStringLiteral("tst_HalfWrite")));
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch")), 0);
        QVERIFY(!c().inTransaction());
    }

    // Two threads draw from one counter row at the same time. A read and a write that weren't one
    // step would let both take the same number.
    void twoConnectionsNeverDrawTheSameNumber()
    {
        c().execute(QStringLiteral("INSERT INTO Billing..tbScratchCounter (Name, LastNum) VALUES ('CS', 0)"));
        const int perWorker = 60;
        // Each worker writes only to its own place in the two arrays, and they are read after both
        // joins, so no lock is needed.
        QList<qint64> drawn[2];
        QString failure[2];
        auto worker = [&](int w) {
            // An exception that leaves a thread's function ends the whole program. The worker
            // keeps the message instead, and the test reports it once both threads are done.
            try {
                ConnectionPtr own = Connection::open(m_db->settings());
                for (int i = 0; i < perWorker; ++i)
                    drawn[w] << advanceCounter(*own, QStringLiteral("Billing..tbScratchCounter"), QStringLiteral("LastNum"),
                                               QStringLiteral("Name = ?"), {QStringLiteral("cs")});
            } catch (const DbError& e) {
                failure[w] = e.description();
            }
        };
        std::thread a(worker, 0), b(worker, 1);
        a.join();
        b.join();
        QVERIFY2(failure[0].isEmpty() && failure[1].isEmpty(), qPrintable(failure[0] + failure[1]));
        QSet<qint64> all;
        for (const auto& list : drawn)
            for (qint64 v : list)
                all.insert(v);
        // A number drawn twice would make the set smaller than 120. With 120 different numbers
        // counted up from 0 and a highest of 120, none was skipped either.
        QCOMPARE(all.size(), 2 * perWorker);
        QCOMPARE(*std::max_element(all.begin(), all.end()), qint64(2 * perWorker));
    }

    // Writes sent together land together, typed values and all. A text too
    // long for its column in any of them is refused in words before anything
    // is sent, and a failure of the last leaves nothing of the first.
    void writesTogether()
    {
        const QString scratch = QStringLiteral("INSERT INTO Laboratory..tbScratch (Code, Amount, Stamp) VALUES (?, ?, ?)");
        const QDateTime stamp(QDate(2026, 12, 1), QTime(8, 30));
        {
            Transaction tx(c());
            // One call carries two databases and several kinds of value: an amount, a date, a
            // negative amount and a NULL. The code with a blank at its end is looked up below as
            // T1, as comparisons ignore that blank.
            writeTogether(c(), {{scratch, {QStringLiteral("T1"), QVariant::fromValue(Money::fromCents(12345)), stamp}},
                                 {QStringLiteral("INSERT INTO Billing..tbScratchBill (Code, Amount) VALUES (?, ?)"),
                                  {QStringLiteral("T1 "), QVariant::fromValue(Money::fromCents(-5))}},
                                 {QStringLiteral("INSERT INTO Billing..tbScratchKeyed (Code, Name) VALUES (?, ?)"), {QStringLiteral("K1"), QVariant()}}});
            tx.commit();
        }
        const Recordset t1 = c().query(QStringLiteral("SELECT Amount, Stamp FROM Laboratory..tbScratch WHERE Code = 'T1'"));
        QCOMPARE(t1.rowCount(), 1);
        QCOMPARE(t1.first().money(QStringLiteral("Amount")).cents(), qint64(12345));
        QCOMPARE(t1.first().dateTime(QStringLiteral("Stamp")), stamp);
        const Recordset bill = c().query(QStringLiteral("SELECT Amount FROM Billing..tbScratchBill WHERE Code = 'T1'"));
        QCOMPARE(bill.rowCount(), 1);
        QCOMPARE(bill.first().money(QStringLiteral("Amount")).cents(), qint64(-5));
        const Recordset keyed = c().query(QStringLiteral("SELECT Name FROM Billing..tbScratchKeyed WHERE Code = 'K1'"));
        QCOMPARE(keyed.rowCount(), 1);
        QVERIFY(keyed.first().isNull(QStringLiteral("Name")));
        {
            Transaction tx(c());
            // Updates may be sent together as well as inserts; each finds its row by the code
            // stored above.
            writeTogether(c(), {{QStringLiteral("UPDATE Laboratory..tbScratch SET Qty = ? WHERE Code = ?"), {7, QStringLiteral("T1")}},
                                {QStringLiteral("UPDATE Billing..tbScratchKeyed SET Name = ? WHERE Code = ?"), {QStringLiteral("KEYED"), QStringLiteral("K1")}}});
            tx.commit();
        }
        QCOMPARE(c().scalar(QStringLiteral("SELECT Qty FROM Laboratory..tbScratch WHERE Code = 'T1'")).toInt(), 7);
        // Rows of one table keep the order they were given in.
        {
            const QString ordered = QStringLiteral("INSERT INTO Laboratory..tbScratch (Code) VALUES (?)");
            Transaction tx(c());
            // A billing row stands between O1 and O2, so the rows of one table aren't next to each
            // other in the list. Their IDs must still rise in the order O1, O2, O3.
            writeTogether(c(), {{ordered, {QStringLiteral("O1")}},
                                {QStringLiteral("INSERT INTO Billing..tbScratchBill (Code, Amount) VALUES (?, 1)"), {QStringLiteral("O")}},
                                {ordered, {QStringLiteral("O2")}}, {ordered, {QStringLiteral("O3")}}});
            tx.commit();
        }
        QStringList order;
        // The loop keeps the temporary Recordset alive until it ends, so the rows stay readable.
        for (const Row r : c().query(QStringLiteral("SELECT Code FROM Laboratory..tbScratch WHERE Code LIKE 'O%' ORDER BY ID")))
            order << r.text(QStringLiteral("Code"));
        QCOMPARE(order, (QStringList{QStringLiteral("O1"), QStringLiteral("O2"), QStringLiteral("O3")}));
        QCOMPARE(c().scalar(QStringLiteral("SELECT Name FROM Billing..tbScratchKeyed WHERE Code = 'K1'")).toString(), QStringLiteral("KEYED"));

        // The long text is in the second write, so a refusal that came only after the first was
        // sent could leave T2 to be undone. 300 characters are more than the Description column
        // takes.
        try {
            Transaction tx(c());
            writeTogether(c(), {{scratch, {QStringLiteral("T2"), QVariant::fromValue(Money::fromCents(100)), stamp}},
                                 {QStringLiteral("INSERT INTO BUILD_FILE..tbCoAntibiotic (Code, Description) VALUES (?, ?)"),
                                  {QStringLiteral("7"), QString(300, QLatin1Char('B'))}}});
            tx.commit();
            QFAIL("a text too long was taken");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("is too long")), qPrintable(e.description()));
        }
        // Here the lengths are fine and the engine itself refuses the second write, as K1 is
        // already stored. T3, given before it, must vanish with it.
        try {
            Transaction tx(c());
            writeTogether(c(), {{scratch, {QStringLiteral("T3"), QVariant::fromValue(Money::fromCents(100)), stamp}},
                                 {QStringLiteral("INSERT INTO Billing..tbScratchKeyed (Code, Name) VALUES (?, ?)"), {QStringLiteral("K1"), QStringLiteral("AGAIN")}}});
            tx.commit();
            QFAIL("a key taken twice was taken");
        } catch (const DbError&) {
        }
        QVERIFY(!c().inTransaction());
        // T1, O1, O2 and O3 make 4; T2 and T3 left nothing.
        QCOMPARE(test::countRows(c(), QStringLiteral("Laboratory..tbScratch")), 4);
        QCOMPARE(test::countRows(c(), QStringLiteral("BUILD_FILE..tbCoAntibiotic")), 0);
        QCOMPARE(test::countRows(c(), QStringLiteral("Billing..tbScratchKeyed")), 1);
    }

    void counterRefusesInsideASaveAndWithoutARow()
    {
        {
            Transaction tx(c());
            QVERIFY_THROWS_EXCEPTION(DbError, advanceCounter(c(), QStringLiteral("Billing..tbScratchCounter"), QStringLiteral("LastNum")));
        }
        // init creates the counter table without rows, so no row matches the name. The call has to
        // throw and not answer a number.
        QVERIFY_THROWS_EXCEPTION(DbError, advanceCounter(c(), QStringLiteral("Billing..tbScratchCounter"), QStringLiteral("LastNum"),
                                                         QStringLiteral("Name = ?"), {QStringLiteral("none")}));
    }

    // What can go wrong on opening differs by engine: SQLite needs a folder with its databases, a
    // server needs to answer. Each case checks for the words that tell the user which it was.
    void openFailuresSayWhatIsWrong()
    {
        // A copy, so the changes below don't touch the settings of the test's own database.
        ConnectionSettings s = m_db->settings();
        if (s.engine == Engine::SQLite) {
            s.dataDir = m_db->settings().dataDir + QStringLiteral("/missing");
            try {
                Connection::open(s);
                QFAIL("opened a missing folder");
            } catch (const DbError& e) {
                QVERIFY2(e.description().contains(QStringLiteral("does not exist")), qPrintable(e.description()));
            }
            QVERIFY(!QDir(s.dataDir).exists());  // nothing was created
            // The folder exists this time but holds no databases, and the message must name the
            // one that is missing. SQLite by default creates a file it is asked to open, hence the
            // check that the folder is still empty afterwards.
            QTemporaryDir empty;
            s.dataDir = empty.path();
            try {
                Connection::open(s);
                QFAIL("opened a folder without databases");
            } catch (const DbError& e) {
                QVERIFY2(e.description().contains(QStringLiteral("LABORATORY")), qPrintable(e.description()));
            }
            QVERIFY(QDir(empty.path()).isEmpty());
        } else {
            s.port = 1;  // nothing listens there
            try {
                Connection::open(s);
                QFAIL("opened a server that is not there");
            } catch (const DbError& e) {
                QVERIFY2(e.description().contains(QStringLiteral("cannot be reached")), qPrintable(e.description()));
            }
        }
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output has
// to be included here, after the class it refers to.
LAB_TEST_MAIN(TestConnection)
#include "tst_connection.moc"
