// The code lists' keys typed live and at once with the program slowed leave
// the same: Save, Enter and text; the clearance, then Add and a name; a
// name refused (its refusal answered by Enter or Space), then Add and
// another name.
#include "app/windowtable.h"
#include "mastertables/frmbuildcodelist.h"
#include "session/modmain.h"
#include "suite/supervisorcheck.h"
#include "xkeys/speedharness.h"

using namespace lab;
using namespace lab::test::xkeys;

namespace {

// Builds four scripts for the antibiotics list and runs each through SpeedHarness against one
// shared demo database. onTheAntibiotics() fills in what the scripts have in common, and each
// script then adds its own way in, keys and expected rows. Scripts that store a name delete it in
// their reset, since the database outlives a single row of the test. The test body rebuilds the
// list and picks by index, so the order of the scripts must not vary between calls.
const QString kAntibiotics = QStringLiteral("SELECT Description, Status FROM Build_File..tbCoAntibiotic");

void forget(db::Connection& c, const QStringList& names)
{
    // Deletes by exact Description; a name that is not there deletes nothing, so this also works
    // before the first run.
    for (const QString& n : names)
        c.execute(QStringLiteral("DELETE FROM Build_File..tbCoAntibiotic WHERE Description = ?"), {n});
}

// Leaves setup, reset, reach, keys and expected to the caller. The table held is the same one that
// writes reads, so the lists' own reads and saves are what gets slowed.
Script onTheAntibiotics(const QString& name)
{
    Script s;
    s.name = name;
    s.writes = {kAntibiotics};
    s.heldFile = "BUILD_FILE.db";
    s.heldTable = QStringLiteral("Build_File..tbCoAntibiotic");
    return s;
}

void toTheAntibiotics(Typist& t)
{
    // Waits for the window to be active, not just for the key to be sent, so that the keys after
    // it start from the list. The text names the step being waited for.
    t.key(QStringLiteral("Ctrl+B")).until([] { return activeWindowIs<frmBuildAntibiotic>(); }, QStringLiteral("the antibiotics list"));
}

QList<Script> scripts()
{
    QList<Script> s;

    Script save = onTheAntibiotics(QStringLiteral("Save, Enter, text"));
    // NEXT 12 is typed after the save and is not expected in the table, yet it is removed too, so
    // that a run that did store it cannot affect the next.
    save.reset = [](db::Connection& c) { forget(c, {QStringLiteral("CEFTAZIDIME X"), QStringLiteral("NEXT 12")}); };
    save.reach = [](Typist& t) {
        toTheAntibiotics(t);
        t.key(QStringLiteral("Alt+A")).text(QStringLiteral("CEFTAZIDIME X"));
    };
    save.keys = [](Typist& t) { t.key(QStringLiteral("Alt+S")).key(QStringLiteral("Return")).text(QStringLiteral("NEXT 12")); };
    // Description and Status, in the order of kAntibiotics: the saved name with status A.
    save.expected = {QStringLiteral("+ CEFTAZIDIME X|A")};
    s << save;

    Script clearance = onTheAntibiotics(QStringLiteral("the clearance, Add, a name"));
    clearance.setup = [] { modMain().SupervisorCheck = std::make_shared<suite::clsSupervisorCheck>(); };
    // Ctrl+B is among the keys here instead of in reach, because the clearance comes between it
    // and the list. There is no Alt+S after the last name, so the script needs no reset.
    clearance.keys = [](Typist& t) {
        t.key(QStringLiteral("Ctrl+B"))
            .text(QStringLiteral("1001"))
            .key(QStringLiteral("Tab"))
            .text(QStringLiteral("lab1001"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("CEFTRIAXONE"));
    };
    s << clearance;

    Script refused = onTheAntibiotics(QStringLiteral("a refusal, then Add"));
    refused.reset = [](db::Connection& c) { forget(c, {QStringLiteral("LINEZOLID")}); };
    refused.reach = &toTheAntibiotics;
    // The first Return answers the refusal of AMIKACIN; Alt+A then starts a new entry for
    // LINEZOLID. If the refusal missed that Return, the keys behind it would go astray and the
    // expected row would be absent.
    refused.keys = [](Typist& t) {
        t.key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("AMIKACIN"))
            .key(QStringLiteral("Alt+S"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("LINEZOLID"))
            .key(QStringLiteral("Alt+S"))
            .key(QStringLiteral("Return"));
    };
    // One line for two Alt+S: AMIKACIN adds no row, LINEZOLID adds one.
    refused.expected = {QStringLiteral("+ LINEZOLID|A")};
    s << refused;

    // The refusal answered by Space, typed at once while the list's table
    // is held: the refusal takes the Space however late it shows, and the
    // next name is stored.
    Script bySpace = onTheAntibiotics(QStringLiteral("a refusal answered by Space, then Add"));
    bySpace.reset = [](db::Connection& c) { forget(c, {QStringLiteral("TEICOPLANIN")}); };
    bySpace.reach = &toTheAntibiotics;
    bySpace.keys = [](Typist& t) {
        t.key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("AMIKACIN"))
            .key(QStringLiteral("Alt+S"))
            .key(QStringLiteral("space"))
            .key(QStringLiteral("Alt+A"))
            .text(QStringLiteral("TEICOPLANIN"))
            .key(QStringLiteral("Alt+S"));
    };
    bySpace.expected = {QStringLiteral("+ TEICOPLANIN|A")};
    s << bySpace;
    return s;
}

} // namespace

class tst_XKeysSpeedLists : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

private slots:
    void initTestCase() { m_db = test::wiredDemoDatabase(); }
    void cleanupTestCase() { m_db.reset(); }

    void typedLiveAndAtOnceLeaveTheSame_data() { addScriptRounds(scripts()); }
    void typedLiveAndAtOnceLeaveTheSame()
    {
        QFETCH(int, script);
        QFETCH(int, round);
        // The list returned by scripts() is a temporary that lives until the whole statement ends,
        // so the script stays valid throughout compare().
        SpeedHarness(*m_db).compare(scripts().at(script), round);
    }
};

LAB_TEST_MAIN(tst_XKeysSpeedLists)
#include "tst_xkeys_speed_lists.moc"
