// The doctor look-ups of the request-entry windows typed as a clerk types
// them: an unknown code never keeps the name of the doctor found before it
// (said, and no save takes it), and once a look-up is done the exam codes
// typed next land in the exam table, not in the doctor's box.
#include "charging/cash/frmassessmentpackage.h"
#include "charging/cash/frmbacklogentry.h"
#include "charging/entry/frminpatientrequestentry.h"
#include "charging/entry/frmoutpatientrequestentry.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace lab;
using namespace lab::db;

namespace {

const QDateTime kNow(QDate(2026, 12, 9), QTime(10, 0));
const QString kKnown = QStringLiteral("D010");
const QString kUnknown = QStringLiteral("D01233");

// The doctor list of the hospital holds one doctor, D010.
class OneDoctor : public test::FakeCodeSearch {
public:
    bool SearchListing(const QString& text, int kind) override
    {
        found = text.trimmed().compare(kKnown, Qt::CaseInsensitive) == 0;
        return test::FakeCodeSearch::SearchListing(text, kind);
    }
};

QWidget* focused() { return QApplication::focusWidget(); }

// Types into whatever has the keyboard, a key at a time, as a user does.
void type(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* w = focused();
        QVERIFY(w);
        QTest::keyClick(w, ch.toLatin1());
    }
}
void press(Qt::Key key)
{
    QWidget* w = focused();
    QVERIFY(w);
    QTest::keyClick(w, key);
}

bool inside(const QWidget* w, const QWidget* parent)
{
    for (; w; w = w->parentWidget())
        if (w == parent)
            return true;
    return false;
}

// The exam search as a clerk uses it with a known code: the exam of that code.
class ExamByCode : public suite::IExamSearch {
public:
    explicit ExamByCode(db::Connection& c) : m_c(c) {}
    Recordset showSearchForm(int, const QString& text, const QString&) override
    {
        return m_c.query(QStringLiteral("SELECT LabExamID, LabExam, SectionID, RateF FROM BUILD_FILE..tbCoLabExam WHERE LabExamID = ?"),
                         {text.trimmed()});
    }

private:
    db::Connection& m_c;
};

// One request-entry window with its doctor boxes, ready for a doctor code.
struct Entry {
    std::unique_ptr<QDialog> window;
    QLineEdit* code = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* save = nullptr;
    QWidget* grid = nullptr;
};

Entry open(const QString& kind)
{
    Entry e;
    if (kind == QLatin1String("in-patient")) {
        auto* w = new frmInpatientRequestEntry;
        e.window.reset(w);
        w->Form_Load();
        e.code = w->txtDoctorID;
        e.name = w->txtRequestEntry[1];
        e.save = w->cmdSaveNext;
        e.grid = w->grdInput;
    } else if (kind == QLatin1String("out-patient")) {
        auto* w = new frmOutpatientRequestEntry;
        e.window.reset(w);
        w->Form_Load();
        e.code = w->txtDoctorID;
        e.name = w->txtDoctorName;
        e.save = w->cmdSaveNext;
        e.grid = w->grdInput;
    } else if (kind == QLatin1String("backlog")) {
        auto* w = new frmBackLogEntry;
        e.window.reset(w);
        w->Form_Load();
        e.code = w->txtDoctorID;
        e.name = w->txtDoctorName;
        e.save = w->cmdSaveNext;
        e.grid = w->grdInput;
    } else {
        auto* w = new frmAssessmentPackage;
        e.window.reset(w);
        w->SkipExitPrompt = true;
        e.code = w->txtDoctorID;
        e.name = w->txtDoctor;
        e.save = w->cmdRequestEntry[0];
    }
    e.window->show();
    QApplication::setActiveWindow(e.window.get());
    if (!QTest::qWaitForWindowActive(e.window.get()))
        qWarning("the window did not become active");
    return e;
}

// The patient looked up with keys from the window's first field.
void lookUpPatient(const QString& kind, Entry& e, const QString& number = QString())
{
    if (kind == QLatin1String("in-patient")) {
        auto* w = static_cast<frmInpatientRequestEntry*>(e.window.get());
        w->txtRequestEntry[0]->setFocus();
        w->txtRequestEntry[0]->selectAll();
        type(number.isEmpty() ? QStringLiteral("26001201") : number);
    } else if (kind == QLatin1String("out-patient")) {
        auto* w = static_cast<frmOutpatientRequestEntry*>(e.window.get());
        w->txtRequestEntry_0->setFocus();
        w->txtRequestEntry_0->selectAll();
        type(number.isEmpty() ? QStringLiteral("26-0502B") : number);
    } else if (kind == QLatin1String("backlog")) {
        auto* w = static_cast<frmBackLogEntry*>(e.window.get());
        w->optPatientType[0]->click();
        w->txtLName->setFocus();
        type(QStringLiteral("W7"));
    } else {
        auto* w = static_cast<frmAssessmentPackage*>(e.window.get());
        w->txtLName->setFocus();
        type(QStringLiteral("W5"));
    }
    press(Qt::Key_Return);
}

} // namespace

class TestLookupKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    Connection& c() { return m_db->conn(); }
    int lines()
    {
        return test::countRows(c(), QStringLiteral("LABORATORY..tbLabMaster")) + test::countRows(c(), QStringLiteral("BILLING..tbCashAssessment"));
    }

private slots:
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        c().pinClock(kNow);
        m_db->loadDemo();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->connection = m_db->connection();
        user->ShowMain();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        m.CurrentUser = user;
        m.UserDepartment = QStringLiteral("LB");
        m.CodeSearch = std::make_shared<OneDoctor>();
        c().execute(QStringLiteral("UPDATE Laboratory..tbLabSetUp SET ChargeSlipSetup = '0', ChargePersonal = '0', AllowUnrestrictedCharging = '0'"));
    }
    void cleanup()
    {
        resetModMain();
        m_db.reset();
    }

    void unknownDoctorKeepsNoName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("in-patient") << "in-patient";
        QTest::newRow("out-patient") << "out-patient";
        QTest::newRow("manual backlog") << "backlog";
        QTest::newRow("package assessment") << "package";
    }
    void unknownDoctorKeepsNoName()
    {
        QFETCH(QString, kind);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler h([](QWidget*) { return int(QDialog::Rejected); });
        Entry e = open(kind);
        lookUpPatient(kind, e);
        QVERIFY2(e.code->isEnabled(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        e.code->setFocus();
        e.code->selectAll();
        type(kKnown);
        press(Qt::Key_Return);
        QVERIFY2(e.name->text().contains(QStringLiteral("MANALO")), qPrintable(e.name->text()));

        // The clerk types another code over the found one.
        e.code->setFocus();
        e.code->selectAll();
        prompts->clear();
        type(kUnknown);
        QCOMPARE(e.code->text(), kUnknown);
        press(Qt::Key_Return);
        QCOMPARE(prompts->lastText(), QStringLiteral("No doctor was found for \"D01233\"."));
        QCOMPARE(e.name->text(), QString());

        const int before = lines();
        prompts->clear();
        e.save->setEnabled(true);
        e.save->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("No doctor was found for \"D01233\".\nLook the doctor up before saving."));
        QCOMPARE(lines(), before);
        e.window->close();
    }

    // A reader typed over the line's reader: not found, the line keeps no
    // reader's code and no save takes it until one is found.
    void unknownReaderKeepsNoCode()
    {
        modMain().ExamSearch = std::make_shared<ExamByCode>(c());
        c().execute(QStringLiteral("UPDATE BUILD_FILE..tbCoLabExam SET WithPF = 1, ProfFeeA = 150, ProfFeeB = 150, ProfFeeC = 150, "
                                   "ProfFeeD = 150, ProfFeeE = 150 WHERE LabExamID = '5'"));
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler h([](QWidget*) { return int(QDialog::Rejected); });
        Entry e = open(QStringLiteral("in-patient"));
        lookUpPatient(QStringLiteral("in-patient"), e);
        e.code->setFocus();
        e.code->selectAll();
        type(kKnown);
        press(Qt::Key_Return);
        auto* g = static_cast<ui::EntryGrid*>(e.grid);
        g->userMoveTo(1, entry::colCode);
        g->userSetText(1, entry::colCode, QStringLiteral("5"));
        g->userKey(Qt::Key_Return);
        QCOMPARE(g->Get_CellText(1, entry::colDescription), QStringLiteral("PLATELET COUNT"));
        const auto reader = [&](const QString& typed) {
            g->userMoveTo(1, entry::colReaderName);
            g->userSetText(1, entry::colReaderName, typed);
            g->userKey(Qt::Key_Return);
        };
        reader(kKnown);
        QCOMPARE(g->Get_CellText(1, entry::colReaderCode), kKnown);
        QCOMPARE(g->Get_CellText(1, entry::colReaderName), QStringLiteral("MANALO,JOSE"));

        prompts->clear();
        reader(kUnknown);
        QCOMPARE(prompts->lastText(), QStringLiteral("No doctor was found for \"D01233\"."));
        QCOMPARE(g->Get_CellText(1, entry::colReaderCode), QString());
        const int before = lines();
        e.save->click();
        QCOMPARE(prompts->lastText(), QStringLiteral("No doctor was found for \"D01233\".\nLook the reader up before saving."));
        QCOMPARE(lines(), before);
        QCOMPARE(g->CurrentColumn(), int(entry::colReaderName));

        reader(kKnown);
        QCOMPARE(g->Get_CellText(1, entry::colReaderCode), kKnown);
        e.window->close();
    }

    // The patient's number box is locked while the window shows a patient,
    // so that no other number can stand beside the patient's name: a new
    // number is typed only after Cancel.
    void patientNumberLockedWhileShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("in-patient admission") << "in-patient";
        QTest::newRow("out-patient registration") << "out-patient";
    }
    void patientNumberLockedWhileShown()
    {
        QFETCH(QString, kind);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler h([](QWidget*) { return int(QDialog::Rejected); });
        Entry e = open(kind);
        lookUpPatient(kind, e);
        const bool in = kind == QLatin1String("in-patient");
        auto* name = e.window->findChild<QLabel*>(in ? QStringLiteral("lblRequestEntry_5") : QStringLiteral("lblRequestEntry_3"));
        auto* number = e.window->findChild<QLineEdit*>(QStringLiteral("txtRequestEntry_0"));
        QVERIFY(name && number);
        QVERIFY(!name->text().isEmpty());
        QVERIFY(!number->isEnabled());
        e.window->close();
    }

    void examCodesAfterTheDoctorGoToTheTable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("in-patient") << "in-patient";
        QTest::newRow("out-patient") << "out-patient";
        QTest::newRow("manual backlog") << "backlog";
    }
    void examCodesAfterTheDoctorGoToTheTable()
    {
        QFETCH(QString, kind);
        ui::ScopedScriptedPrompts prompts;
        ui::ScopedModalHandler h([](QWidget*) { return int(QDialog::Rejected); });
        Entry e = open(kind);
        lookUpPatient(kind, e);
        if (kind == QLatin1String("backlog")) {
            // The manual entry opens its table with the slip's numbers (the
            // doctor's code box, empty, cannot be left for them: the table is
            // opened as Enter in the OR box opens it).
            auto* w = static_cast<frmBackLogEntry*>(e.window.get());
            w->txtCSNum->setText(QStringLiteral("LB2699001"));
            w->txtORNum->setText(QStringLiteral("OR1"));
            w->EnableEntry();
        }
        // The doctor looked up with Enter in the code box...
        e.code->setFocus();
        e.code->selectAll();
        type(kKnown);
        press(Qt::Key_Return);
        QVERIFY(e.name->text().contains(QStringLiteral("MANALO")));
        // ...the exam code and the next typing go to the exam table.
        type(QStringLiteral("22"));
        QVERIFY2(inside(focused(), e.grid), focused() ? focused()->metaObject()->className() : "none");
        QCOMPARE(e.code->text(), kKnown);
        QVERIFY(e.name->text().contains(QStringLiteral("MANALO")));
        e.window->close();
    }
};

LAB_TEST_MAIN(TestLookupKeys)
#include "tst_lookupkeys.moc"
