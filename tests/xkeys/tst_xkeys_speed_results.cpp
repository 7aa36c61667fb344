// The result entry's keys typed live and at once with the program slowed
// leave the same: Accept Results, then a value.
#include "session/modmain.h"
#include "xkeys/reach.h"
#include "xkeys/speedharness.h"

#include <QHash>

using namespace lab;
using namespace lab::test::xkeys;

class tst_XKeysSpeedResults : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    ResultLine m_line;
    // Every stored result and request status as the demo has them: Accept
    // stores the results of the analyser's requests under their own numbers.
    db::Recordset m_values;
    db::Recordset m_statuses;

    void restoreResults(db::Connection& c) const
    {
        c.execute(QStringLiteral("DELETE FROM LABORATORY..tbLabResultValues"));
        for (const db::Row r : m_values) {
            QVariantList values;
            for (const QString& column : m_values.columns())
                values << r.value(column);
            c.execute(QStringLiteral("INSERT INTO LABORATORY..tbLabResultValues (%1) VALUES (%2)")
                          .arg(m_values.columns().join(u','), QStringList(values.size(), QStringLiteral("?")).join(u',')),
                      values);
        }
        QHash<qlonglong, QString> now;
        for (const db::Row r : c.query(QStringLiteral("SELECT RequestNum, RequestStatus FROM LABORATORY..tbLabMaster")))
            now.insert(r.value(0).toLongLong(), r.text(1));
        for (const db::Row r : m_statuses)
            if (now.value(r.value(0).toLongLong()) != r.text(1))
                c.execute(QStringLiteral("UPDATE LABORATORY..tbLabMaster SET RequestStatus = ? WHERE RequestNum = ?"), {r.value(1), r.value(0)});
    }

    QList<Script> scripts() const
    {
        Script accept;
        accept.name = QStringLiteral("Accept, then a value");
        const ResultLine* line = &m_line;
        accept.reset = [this](db::Connection& c) { restoreResults(c); };
        accept.reach = [line](Typist& t) { line->toTheLastResult(t); };
        accept.keys = [](Typist& t) {
            t.key(QStringLiteral("Alt+A"))
                .text(QStringLiteral("0.06"))
                .key(QStringLiteral("Return"))
                .text(QStringLiteral("0.07"))
                .key(QStringLiteral("Tab"));
        };
        // The results typed on the way are stored by Accept; the value typed
        // after it is not.
        accept.writes = {QStringLiteral("SELECT ItemNo, ItemID, Result FROM LABORATORY..tbLabResultValues")};
        for (int item = 1; item <= 8; ++item)
            accept.expected << QStringLiteral("+ %1|%2|5.%3").arg(item).arg(item + 1).arg(item - 1);
        accept.expected << QStringLiteral("+ 9|10|");
        // The entries behind: the time of the save and who saved, read again
        // when the list is shown again.
        accept.ignored = {QStringLiteral("lab::frmRandomEntry/grdEntries")};
        accept.heldFile = "LABORATORY.db";
        accept.heldTable = QStringLiteral("LABORATORY..tbLabResultValues");
        return {accept};
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        QVERIFY(m_line.load(m_db->conn()));
        m_values = m_db->conn().query(QStringLiteral("SELECT * FROM LABORATORY..tbLabResultValues"));
        m_statuses = m_db->conn().query(QStringLiteral("SELECT RequestNum, RequestStatus FROM LABORATORY..tbLabMaster"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void typedLiveAndAtOnceLeaveTheSame_data() { addScriptRounds(scripts()); }
    void typedLiveAndAtOnceLeaveTheSame()
    {
        QFETCH(int, script);
        QFETCH(int, round);
        SpeedHarness(*m_db).compare(scripts().at(script), round);
    }
};

LAB_TEST_MAIN(tst_XKeysSpeedResults)
#include "tst_xkeys_speed_results.moc"
