// The counter's keys typed live and at once with the program slowed leave
// the same: a whole round with the exams on the keypad, and the outside
// doctor ("0", Enter, the name).
#include "app/windowtable.h"
#include "session/modmain.h"
#include "xkeys/speedharness.h"

using namespace lab;
using namespace lab::test::xkeys;

namespace {

// Builds two scripts of counter keystrokes and runs them through SpeedHarness against one demo
// database that lives for the whole class. The data rows carry a script index and a round, and the
// test body calls scripts() again to look the index up, so the list must come out in the same
// order on each call. This query's column order is also the field order of the expected lines.
const QString kAssessments = QStringLiteral(
    "SELECT PatientName, ItemID, DoctorID, DoctorName, Status FROM BILLING..tbCashAssessment");

QList<Script> scripts()
{
    QList<Script> s;

    Script round;
    round.name = QStringLiteral("a counter round with keypad digits");
    round.setup = [] { modMain().AllowWalkIn = true; };
    round.reach = [](Typist& t) { t.locks(true, false); };
    // The keypad 0 and the name give the doctor once; 27 and, after Down, 22 are the two exams.
    round.keys = [](Typist& t) {
        t.key(QStringLiteral("F6"))
            .key(QStringLiteral("Alt+W"))
            .text(QStringLiteral("W7"))
            .key(QStringLiteral("Return"))
            .keypad(QStringLiteral("0"))
            .text(QStringLiteral("DR OUTSIDE"))
            .key(QStringLiteral("Return"))
            .keypad(QStringLiteral("27"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Down"))
            .keypad(QStringLiteral("22"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Return"))
            .key(QStringLiteral("Alt+N"))
            .text(QStringLiteral("FERNANDEZ, LORNA"));
    };
    round.writes = {kAssessments};
    // Fields follow kAssessments: exam 27 gives the patient, 27, doctor 0, DR OUTSIDE, then an
    // empty Status after the last bar. The name typed after Alt+N is in neither line.
    round.expected = {QStringLiteral("+ JAVIER, NESTOR QUIJANO|27|0|DR OUTSIDE|"), QStringLiteral("+ JAVIER, NESTOR QUIJANO|22|0|DR OUTSIDE|")};
    round.heldTable = QStringLiteral("BILLING..tbCashAssessment");
    s << round;

    Script doctor;
    doctor.name = QStringLiteral("the outside doctor");
    doctor.setup = [] { modMain().AllowWalkIn = true; };
    // The four strokes that the round has in its keys are the way there in this script, leaving
    // the doctor's entry alone in keys.
    doctor.reach = [](Typist& t) {
        t.key(QStringLiteral("F6")).key(QStringLiteral("Alt+W")).text(QStringLiteral("W7")).key(QStringLiteral("Return"));
    };
    doctor.keys = [](Typist& t) {
        t.text(QStringLiteral("0")).key(QStringLiteral("Return")).text(QStringLiteral("DR OUTSIDE"));
    };
    doctor.writes = {kAssessments};
    // The table held is in another database than the rows in writes, so file and table are set as
    // a pair and must name the same one.
    doctor.heldFile = "BUILD_FILE.db";
    doctor.heldTable = QStringLiteral("BUILD_FILE..tbCoDoctor");
    s << doctor;
    return s;
}

} // namespace

class tst_XKeysSpeedCash : public QObject {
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
        SpeedHarness(*m_db).compare(scripts().at(script), round);
    }
};

LAB_TEST_MAIN(tst_XKeysSpeedCash)
#include "tst_xkeys_speed_cash.moc"
