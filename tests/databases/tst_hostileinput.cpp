// Every registered procedure, called with what a user can type by mistake or
// on purpose (control characters, a half character, very long text, SQL-like
// text, wildcards, bad numbers and dates), answers with a result or with a
// refusal in words: never the engine's own text, never a crash. The same
// text is kept whole or refused alike on both engines, and a period that
// ends far in the future is refused rather than read differently by each.
#include "platform/db/procedures.h"
#include "platform/db/textlimits.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace lab;
using namespace lab::db;

namespace {

struct Hostile {
    const char* name;
    QString value;
};

// `length` characters (some of them two UTF-16 units).
QString randomText(int length)
{
    // Letters of several scripts and characters outside the basic plane: a
    // text that compresses badly, as a pasted document does.
    QRandomGenerator g(67);
    QString t;
    for (int n = 0; n < length; ++n) {
        switch (g.bounded(4)) {
        case 0: t += QChar(char16_t(u'A' + g.bounded(26))); break;
        case 1: t += QChar(char16_t(0x0400 + g.bounded(0x100))); break;
        case 2: t += QChar(char16_t(0x4E00 + g.bounded(0x5000))); break;
        default: {
            const char32_t cp = 0x1F300 + g.bounded(0x200);
            t += QString::fromUcs4(&cp, 1);
        }
        }
    }
    return t;
}

const QList<Hostile>& hostileValues()
{
    static const QList<Hostile> v{
        {"NUL", QStringLiteral("AB") + QChar(0) + QStringLiteral("CD")},
        {"control characters", QStringLiteral("A\x01" "B\x1b" "C")},
        {"half character", QStringLiteral("AB") + QChar(char16_t(0xD800)) + QStringLiteral("CD")},
        {"10000 same", QString(10000, QLatin1Char('B'))},
        {"10000 random", randomText(10000)},
        {"SQL-like", QStringLiteral("1'; DROP TABLE tbLabMaster; --")},
        {"quotes", QStringLiteral("O'Brien \"Jr\" `x`")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("_")},
        {"empty", QString(QLatin1String(""))},
        {"spaces", QStringLiteral("   ")},
        {"comma decimal", QStringLiteral("1,5")},
        {"huge exponent", QStringLiteral("1e30")},
        {"minus one", QStringLiteral("-1")},
        {"letters", QStringLiteral("AB")},
        {"1900", QStringLiteral("1900-01-01")},
        {"2100", QStringLiteral("2100-12-31")},
        {"9999", QStringLiteral("9999-12-31")},
        {"30 February", QStringLiteral("2026-02-30")},
    };
    return v;
}

// What only an engine or a client library says.
const QRegularExpression& engineText()
{
    static const QRegularExpression re(
        QStringLiteral("constraint|ERROR:|syntax|violates|SQLITE|no such|numeric field|out of range for type|index row|Unable to|"
                       "datatype|QPSQL|relation \"|column \"|operator does not|does not exist|could not|near \"|Error converting|"
                       "Conversion failed|invalid input|malformed|mismatch|overflow|\\(\\d{5}\\)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The argument places tried: every one a procedure needs and a couple of
// optional ones, at most a dozen (the saves of many pairs repeat theirs).
int placesOf(const Procedure& p) { return std::min(std::max(p.minArgs, std::min(p.maxArgs, p.minArgs + 2)), 12); }

} // namespace

class tst_HostileInput : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    QStringList m_faults;
    int m_calls = 0;

    // Calls the procedure inside a save that is thrown away, so that every
    // call meets the same demo data. Answers the rows, or the refusal.
    std::optional<int> call(const QString& name, const QVariantList& args, QString* refusal)
    {
        Connection& c = m_db->conn();
        ++m_calls;
        try {
            Transaction tx(c);
            const Recordset rs = c.call(name, args);
            return rs.rowCount();
        } catch (const DbError& e) {
            *refusal = e.description();
        } catch (const std::exception& e) {
            *refusal = QStringLiteral("(exception) ") + QString::fromUtf8(e.what());
        }
        return std::nullopt;
    }

    void check(const QString& name, int place, const Hostile& h, const QVariantList& args)
    {
        QString refusal;
        const std::optional<int> rows = call(name, args, &refusal);
        const QString where = QStringLiteral("%1 argument %2 = %3").arg(name).arg(place + 1).arg(QLatin1String(h.name));
        if (!rows) {
            if (engineText().match(refusal).hasMatch() || refusal.startsWith(QLatin1String("(exception)")))
                m_faults << where + QStringLiteral(": ") + refusal.left(300);
            else if (refusal.size() > 700 || (h.value.size() > 100 && refusal.contains(h.value.mid(0, 100))))
                m_faults << where + QStringLiteral(": the refusal repeats what was typed (%1 characters)").arg(refusal.size());
            return;
        }
        // A far end of a period is read as the last day the calendar keeps,
        // or refused: never as a bound that finds nothing.
        if (h.value == QLatin1String("9999-12-31")) {
            QVariantList bounded = args;
            bounded[place] = QStringLiteral("2100-12-31");
            QString other;
            const std::optional<int> boundedRows = call(name, bounded, &other);
            if (boundedRows && *boundedRows != *rows)
                m_faults << where + QStringLiteral(": %1 rows, %2 with an end of 2100-12-31").arg(*rows).arg(*boundedRows);
        }
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        m_db->conn().pinClock(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
    }
    void cleanupTestCase() { m_db.reset(); }

    // Each argument of each procedure in turn takes the hostile values (a
    // share of them, different for each argument, so that every value meets
    // every kind of argument across the registry), the others empty or "1".
    void everyProcedureAnswersInWords()
    {
        const QStringList names = ProcedureRegistry::instance().names();
        QVERIFY(names.size() > 200);
        const QList<Hostile>& values = hostileValues();
        const bool all = qEnvironmentVariableIntValue("LAB_HOSTILE_ALL") != 0;
        int seed = 0;
        for (const QString& name : names) {
            const Procedure* p = ProcedureRegistry::instance().find(name);
            const int places = placesOf(*p);
            for (const QString& base : {QStringLiteral(""), QStringLiteral("1")}) {
                for (int place = 0; place < places; ++place) {
                    for (int k = 0; k < values.size(); ++k) {
                        if (!all && (k + seed++) % 3 != 0 && values[k].value != QLatin1String("9999-12-31"))
                            continue;
                        QVariantList args;
                        for (int i = 0; i < std::max(places, place + 1); ++i)
                            args << base;
                        args[place] = values[k].value;
                        check(name, place, values[k], args);
                    }
                }
            }
        }
        qInfo("%d calls", m_calls);
        for (const QString& f : m_faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(m_faults.isEmpty(), qPrintable(QStringLiteral("%1 answers not in words:\n").arg(m_faults.size()) + m_faults.join(QLatin1Char('\n'))));
    }

    // Text written into a column is read back as it was typed (but for its
    // trailing blanks, which codes never keep), or refused in words before
    // anything is written; the same on both engines.
    void textKeptWholeOrRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");
        const QString name = QStringLiteral("Specimen");  // the table's name, indexed
        const QString remark = QStringLiteral("ReportGroup");
        QTest::newRow("name of 200") << name << QString(200, QLatin1Char('N')) << true;
        QTest::newRow("name of 201") << name << QString(201, QLatin1Char('N')) << false;
        QTest::newRow("name of 10000 same") << name << QString(10000, QLatin1Char('B')) << false;
        QTest::newRow("name of 10000 random") << name << randomText(10000) << false;
        QTest::newRow("name of 200 random") << name << randomText(200) << true;
        QTest::newRow("empty name") << name << QString(QLatin1String("")) << false;
        QTest::newRow("blank name") << name << QStringLiteral("   ") << false;
        QTest::newRow("half character") << name << QStringLiteral("AB") + QChar(char16_t(0xD800)) + QStringLiteral("CD") << false;
        QTest::newRow("character outside the basic plane") << name << QStringLiteral("AB\U0001F600CD") << true;
        QTest::newRow("quotes and wildcards") << name << QStringLiteral("O'Brien \"%_\" ; --") << true;
        QTest::newRow("NUL") << remark << QStringLiteral("A") + QChar(0) + QStringLiteral("B") << false;
        QTest::newRow("long remark random") << remark << randomText(8000) << true;
        QTest::newRow("remark too long") << remark << randomText(8001) << false;
    }
    void textKeptWholeOrRefused()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, kept);
        test::TestDatabase db;
        Connection& c = db.conn();
        const QString sql = QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSpecimen (SpecimenID, Specimen, ReportGroup) VALUES ('S1', ?, ?)");
        QVariantList args{QStringLiteral("BLOOD"), QString()};
        args[column == QLatin1String("Specimen") ? 0 : 1] = value;
        try {
            c.execute(sql, args);
            QVERIFY2(kept, "the text was saved");
        } catch (const DbError& e) {
            QVERIFY2(!kept, qPrintable(e.description()));
            QVERIFY2(e.statement().isEmpty(), "refused by the engine, not before the statement");
            QVERIFY2(e.description().size() < 300, qPrintable(e.description()));
            QVERIFY2(!engineText().match(e.description()).hasMatch(), qPrintable(e.description()));
            QCOMPARE(test::countRows(c, QStringLiteral("BUILD_FILE..tbCoLabSpecimen")), 0);
            return;
        }
        const QString stored = c.scalar(QStringLiteral("SELECT %1 FROM BUILD_FILE..tbCoLabSpecimen WHERE SpecimenID = 'S1'").arg(column)).toString();
        QCOMPARE(stored, value);
    }

    // A report's period is refused with the date's name when a date cannot
    // be read or lies outside the calendar: never read as no limit, never a
    // far end that one engine compares differently.
    void periodRefusedInWords_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("30 February") << "2026-01-01" << "2026-02-30" << "The end date \"2026-02-30\" is not a date.";
        QTest::newRow("end 9999") << "2026-01-01" << "9999-12-31"
                                  << "The end date 9999-12-31 lies outside the calendar this system keeps (1 Jan 1900 to 31 Dec 2100).";
        QTest::newRow("start 1899") << "12/31/1899" << "2026-01-01"
                                    << "The start date 1899-12-31 lies outside the calendar this system keeps (1 Jan 1900 to 31 Dec 2100).";
        QTest::newRow("start letters") << "AB" << "2026-01-01" << "The start date \"AB\" is not a date.";
    }
    void periodRefusedInWords()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        try {
            m_db->conn().call(QStringLiteral("Laboratory..Lab_Report_DailyStatistics"), {from, to});
            QFAIL("the period was taken");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), message);
        }
        // The last day the calendar keeps is a period like any other.
        try {
            m_db->conn().call(QStringLiteral("Laboratory..Lab_Report_DailyStatistics"), {QStringLiteral("1900-01-01"), QStringLiteral("2100-12-31")});
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.description()));
        }
    }

    // A clash of keys is told in words naming the field, on both engines.
    void keyClashInWords()
    {
        test::TestDatabase db;
        Connection& c = db.conn();
        const auto save = [&](const QString& name) {
            c.call(QStringLiteral("Laboratory..Lab_SaveSpecimen"),
                   {QStringLiteral("1"), QString(), QStringLiteral("S1"), name, QStringLiteral("1"), QStringLiteral("A"), QString()});
        };
        save(QStringLiteral("BLOOD"));
        try {
            save(QStringLiteral("URINE"));
            QFAIL("the clash was saved");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), QStringLiteral("A record with the same specimen ID is already saved; nothing was saved."));
        }
        QCOMPARE(c.scalar(QStringLiteral("SELECT Specimen FROM BUILD_FILE..tbCoLabSpecimen WHERE SpecimenID = 'S1'")).toString(),
                 QStringLiteral("BLOOD"));
        // A clash of a unique index of several columns names them all.
        QCOMPARE(db::keyClashInWords(QStringLiteral("UNIQUE constraint failed: tbCoLabExamSpecimen.LabExamID, tbCoLabExamSpecimen.SpecimenID")),
                 QStringLiteral("A record with the same lab exam ID and specimen ID is already saved; nothing was saved."));
    }
};

LAB_TEST_MAIN(tst_HostileInput)
#include "tst_hostileinput.moc"
