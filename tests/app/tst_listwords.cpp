// Lists say in words what the stored codes stand for: a result's format by
// its name, a format by the kind of sheet it prints, an exam's division by
// its name, the user who charged a line by the user's initials, the
// department that prints a statement by its name; and a doctor named one way
// wherever a window keeps no form of its own. Shown on the demo hospital, as
// a user opens them.
#include "charging/cash/frmprintcashcomm.h"
#include "formats/formatsearch.h"
#include "lookup/patientinfo.h"
#include "lookup/frmprintopdrequest.h"
#include "platform/reporting/output.h"
#include "platform/ui/prompt.h"
#include "results/frmresultverification.h"
#include "session/modmain.h"
#include "suite/examsearch.h"
#include "suite/factory.h"
#include "suite/patientsearch.h"
#include "support/fakes.h"
#include "support/golden.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

using namespace lab;

namespace {

// Each byte becomes one character, so literals passed here have to stay within Latin-1.
QString L(const char* s) { return QString::fromLatin1(s); }

// A list as the user reads it: its headings and the texts of its rows.
struct Shown {
    // A heading and its cells share one index: codesShownInWords finds a column here and reads the
    // same position in each row.
    QStringList headings;
    QList<QStringList> rows;
};

// A missing heading or cell gives an empty string instead of being left out, so later columns keep
// their index.
Shown shownOf(const QTableWidget* g)
{
    Shown s;
    for (int c = 0; c < g->columnCount(); ++c)
        s.headings << (g->horizontalHeaderItem(c) ? g->horizontalHeaderItem(c)->text() : QString());
    for (int r = 0; r < g->rowCount(); ++r) {
        // Filtered-out rows stay in the widget but the user does not see them, so a code left in
        // one does not count.
        if (g->isRowHidden(r))
            continue;
        QStringList row;
        for (int c = 0; c < g->columnCount(); ++c)
            row << (g->item(r, c) ? g->item(r, c)->text().trimmed() : QString());
        s.rows << row;
    }
    return s;
}

// Only top-level items are read; children of an item would not appear in the result.
Shown shownOf(const QTreeWidget* t)
{
    Shown s;
    for (int c = 0; c < t->columnCount(); ++c)
        s.headings << t->headerItem()->text(c);
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QStringList row;
        for (int c = 0; c < t->columnCount(); ++c)
            row << t->topLevelItem(r)->text(c).trimmed();
        s.rows << row;
    }
    return s;
}

// The lines of a print-out of one kind ("DETAIL", "REPORT FOOTER"), cut at
// the separators between its boxes.
QList<QStringList> printedLines(const reporting::RenderedReport& out, const QString& kind)
{
    QList<QStringList> lines;
    // With kind "DETAIL", a line "DETAIL: 01 | GLUCOSE" passes the prefix test, loses its first 7
    // characters (the kind and the colon) and yields the cells "01" and "GLUCOSE". The colon in
    // the test keeps out kinds whose names merely begin the same way.
    for (const QString& line : reporting::toText(out).split(QLatin1Char('\n'))) {
        if (!line.startsWith(kind + QLatin1Char(':')))
            continue;
        QStringList cells;
        for (const QString& c : line.mid(kind.size() + 1).split(QLatin1String(" | ")))
            cells << c.trimmed();
        lines << cells;
    }
    return lines;
}

} // namespace

// Two checks on a demo database loaded anew for every data row: codesShownInWords reads whole
// lists through shown(), doctorNamedOneWay reads one name through four different paths. Both
// depend on the global ModMain state that init() fills and cleanup() clears.
class TestListWords : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Held here as well as handed out by the factory below, so each request for the component
    // during a test gets this same object.
    std::shared_ptr<test::FakeResultEntry> m_entry;
    std::unique_ptr<suite::ScopedComponent> m_entryClass;
    db::Connection& c() { return m_db->conn(); }

    // Opens the named list and copies its texts out before the local window is destroyed. An
    // unknown name, or a window that does not open, returns no headings, which the caller reports
    // as a missing column.
    Shown shown(const QString& list)
    {
        ModMain& m = modMain();
        if (list == L("verification list")) {
            // Today is taken from the database server's clock, not this machine's, and serves as
            // both ends of the range, so the list covers that single day.
            const QString today = c().serverNow().date().toString(L("MM/dd/yyyy"));
            m.ReportStartDate = today;
            m.ReportEndDate = today;
            m.CurrentSection = L("3");
            frmResultVerification w;
            w.Form_Load();
            if (!w.Form_Activate())
                return {};
            return shownOf(w.grdResults);
        }
        if (list == L("format search")) {
            // The kinds are looked up in a registry, which initTestCase adds to before any row
            // runs.
            const suite::ExamSearchKind* kind = suite::findExamSearchKind(7);
            if (!kind)
                return {};
            suite::frmExamSearch w(*kind, m_db->connection(), QString(), QString());
            return shownOf(w.grdList);
        }
        if (list == L("out-patient requests")) {
            frmPrintOPDRequest w;
            return shownOf(w.grdList);
        }
        if (list == L("paid walk-in requests")) {
            frmPrintCashComm w;
            // click() emits the clicked signal as a user's click does, which setChecked() would
            // not. The guard is needed because clicking a box that is already clear would tick it.
            if (w.chkNotPrinted->isChecked())
                w.chkNotPrinted->click();
            return shownOf(w.grdList);
        }
        if (list == L("printed exam list")) {
            const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR), L("ItemsExamsList.RPT"), L("Laboratory"),
                                                  {L("B"), L("SAINT LUKE GENERAL HOSPITAL"), L("CABANATUAN CITY")});
            // DETAIL lines carry values only, so the headings are given by hand and must follow
            // the order of the template's boxes; "Division" is read from the fourth cell.
            return {{L("Code"), L("Examination"), L("Short Name"), L("Division"), L("Status")}, printedLines(*out, L("DETAIL"))};
        }
        if (list == L("statement of account")) {
            QVariantList values;
            // The values go by position: 17 empty ones, the first then replaced by the admission
            // number, and "LB" appended as the eighteenth.
            for (int i = 0; i < 17; ++i)
                values << QString();
            values[0] = L("26001204");
            values << L("LB");
            const auto out = test::renderTemplate(c(), QStringLiteral(LAB_SOURCE_REPORTS_DIR),
                                                  L("StatementOfAccountPatientsLedgerByDepartment.rpt"), L("BILLING"), values,
                                                  {{L("HospitalBill"), {L("26001204")}}, {L("MedicalFee"), {L("26001204")}}});
            // The foot names each value after its caption.
            Shown s;
            QStringList row;
            // Cells are taken in pairs, so "Department | LABORATORY" adds one heading and one
            // value. The bound i + 1 drops a last caption with no value after it. All foot lines
            // end up in one row, which keeps headings and values aligned.
            for (const QStringList& line : printedLines(*out, L("REPORT FOOTER")))
                for (int i = 0; i + 1 < line.size(); i += 2) {
                    s.headings << line.at(i);
                    row << line.at(i + 1);
                }
            s.rows << row;
            return s;
        }
        return {};
    }

private slots:
    void initTestCase() { registerFormatSearchKinds(); }
    // Runs before every data row. The global state is reset first, then given the new connection
    // and user, so nothing from the previous row carries over.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        m_db->loadDemo();
        ModMain& m = modMain();
        m.Connection = m_db->connection();
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->code = L("1001");
        m.CurrentUser = user;
        m_entry = std::make_shared<test::FakeResultEntry>();
        m_entryClass = std::make_unique<suite::ScopedComponent>(suite::kResultEntryClass, [this] { return m_entry; });
    }
    // Undone in reverse: the component registration and the global state, which holds the
    // connection, go before the database they were set up with.
    void cleanup()
    {
        m_entryClass.reset();
        resetModMain();
        m_db.reset();
    }

    void codesShownInWords_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("code");  // stored, never shown
        QTest::addColumn<QString>("word");  // shown in its place
        QTest::newRow("verification: form type") << "verification list" << "FormType" << "H" << "URINALYSIS";
        QTest::newRow("format search: form type") << "format search" << "Result Sheet" << "H" << "Urinalysis";
        QTest::newRow("format search: value type") << "format search" << "Result Sheet" << "U" << "Urinalysis";
        QTest::newRow("format search: no print-out") << "format search" << "Result Sheet" << "U" << "No print-out";
        QTest::newRow("exam list: division") << "printed exam list" << "Division" << "01" << "CLINICAL PATHOLOGY";
        QTest::newRow("out-patient requests: who charged") << "out-patient requests" << "Initial" << "1001" << "MRA";
        QTest::newRow("paid walk-ins: who assessed") << "paid walk-in requests" << "Initial" << "1001" << "MRA";
        QTest::newRow("statement: department") << "statement of account" << "Department" << "LB" << "LABORATORY";
    }
    void codesShownInWords()
    {
        QFETCH(QString, list);
        QFETCH(QString, column);
        QFETCH(QString, code);
        QFETCH(QString, word);
        // Messages are caught here instead of waiting for an answer, and the last check requires
        // that there were none.
        ui::ScopedScriptedPrompts prompts;
        const Shown s = shown(list);
        const int col = s.headings.indexOf(column);
        QVERIFY2(col >= 0, qPrintable(s.headings.join(L(", "))));
        QVERIFY2(!s.rows.isEmpty(), "the list shows nothing");
        QStringList under;
        for (const QStringList& row : s.rows) {
            // The comparison is with whole cells in any column: "H" fails a row only where a cell
            // is exactly "H", not where a word contains the letter.
            QVERIFY2(!row.contains(code), qPrintable(row.join(L(" | "))));
            under << row.value(col);
        }
        // One row with the word is enough, since other rows may rightly show other words, as
        // "Urinalysis" and "No print-out" do in the format search.
        QVERIFY2(under.contains(word), qPrintable(under.join(L(", "))));
        QVERIFY(prompts->texts().isEmpty());
    }

    // Demo admission 26001201 and its line LB2600102 are under JOSE PERALTA
    // MANALO: the headers that take the name from the admission or the line
    // say it as the others do, without the middle name and without turning
    // it round.
    void doctorNamedOneWay_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("patient information") << "patient information";
        QTest::newRow("admission picked") << "admission picked";
        QTest::newRow("request header") << "request header";
        QTest::newRow("discharge notice") << "discharge notice";
    }
    // Each branch loads the record by its own path and leaves the name in one variable, so a
    // single comparison holds all four to the same form.
    void doctorNamedOneWay()
    {
        QFETCH(QString, where);
        QString shown;
        if (where == L("patient information")) {
            QVERIFY(lookup::sharedPatientInfo().GetPatientInfo(L("26001201")));
            shown = lookup::sharedPatientInfo().Physician();
        } else if (where == L("admission picked")) {
            suite::clsPatientSearch search;
            QVERIFY(search.InitConnection(m_db->connection(), QString()));
            QVERIFY(search.openadmission(L("26001201")));
            shown = search.Admission.AttendingDoctor1.CompleteName;
        } else if (where == L("request header")) {
            // MIN makes the query return exactly one value even if the charge line has several
            // requests; with none it is null and becomes an empty string.
            const QVariant line = c().scalar(L("SELECT MIN(RequestNum) FROM LABORATORY..tbLabMaster WHERE RefNum = 'LB2600102'"));
            QVERIFY(lookup::sharedPXRequestInfo().GetPatientRequestInfo(line.toString()));
            shown = lookup::sharedPXRequestInfo().Physician();
        } else {
            const db::Recordset notice = c().call(L("Laboratory..Lab_LoadDischargeNoticePatient"), {L("26001201"), QString()});
            QVERIFY(!notice.isEmpty());
            shown = notice.first().text(L("Doctor"));
        }
        QCOMPARE(shown, L("DR. JOSE MANALO"));
    }
};

LAB_TEST_MAIN(TestListWords)
#include "tst_listwords.moc"
