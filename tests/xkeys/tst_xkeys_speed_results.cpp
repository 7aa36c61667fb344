// The result entry's keys typed live and at once with the program slowed
// leave the same: Accept Results, then a value.
#include "session/modmain.h"
#include "xkeys/reach.h"
#include "xkeys/speedharness.h"

using namespace lab;
using namespace lab::test::xkeys;

class tst_XKeysSpeedResults : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    ResultLine m_line;

    QList<Script> scripts() const
    {
        Script accept;
        accept.name = QStringLiteral("Accept, then a value");
        const ResultLine* line = &m_line;
        accept.reset = [line](db::Connection& c) { line->restore(c); };
        accept.reach = [line](Typist& t) { line->toTheLastResult(t); };
        accept.keys = [](Typist& t) {
            t.key(QStringLiteral("Alt+A"))
                .text(QStringLiteral("0.06"))
                .key(QStringLiteral("Return"))
                .text(QStringLiteral("0.07"))
                .key(QStringLiteral("Tab"));
        };
        accept.writes = {QStringLiteral("SELECT ItemNo, ItemID, Result FROM LABORATORY..tbLabResultValues WHERE RequestNum = %1").arg(m_line.line)};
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
