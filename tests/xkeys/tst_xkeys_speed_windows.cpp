// Keys in the request cancellation and the ward request, typed live and at
// once with the program slowed, leave the same: F8, the question at the
// main window, F8 again; the ward's Add Exam and a code.
#include "app/windowtable.h"
#include "session/modmain.h"
#include "xkeys/reach.h"
#include "xkeys/speedharness.h"

using namespace lab;
using namespace lab::test::xkeys;

namespace {

QList<Script> scripts()
{
    QList<Script> s;

    // F8 (the request cancellation), a charge slip, Esc closes it; Esc at
    // the main window asks "Are you sure you want to exit?", Esc is its No;
    // F8 again and the charge slip.
    Script question;
    question.name = QStringLiteral("F8 and the question");
    question.keys = [](Typist& t) {
        t.key(QStringLiteral("F8"))
            .text(QStringLiteral("LB2600901"))
            .key(QStringLiteral("Escape"))
            .key(QStringLiteral("Escape"))
            .key(QStringLiteral("Escape"))
            .key(QStringLiteral("F8"))
            .text(QStringLiteral("LB2600901"));
    };
    question.heldFile = "LABORATORY.db";
    question.heldTable = QStringLiteral("LABORATORY..tbLabMaster");
    s << question;

    Script ward;
    ward.name = QStringLiteral("the ward's Add Exam and a code");
    ward.window = [] { return std::unique_ptr<QWidget>(wardWindow().release()); };
    ward.keys = [](Typist& t) {
        t.key(QStringLiteral("Alt+A")).text(QStringLiteral("22")).key(QStringLiteral("Return")).key(QStringLiteral("Return"));
    };
    ward.heldFile = "BUILD_FILE.db";
    ward.heldTable = QStringLiteral("BUILD_FILE..tbCoLabExam");
    s << ward;
    return s;
}

} // namespace

class tst_XKeysSpeedWindows : public QObject {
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

LAB_TEST_MAIN(tst_XKeysSpeedWindows)
#include "tst_xkeys_speed_windows.moc"
