// The report engine (OpenReport, OpenSubReport, ShowReport), the report
// viewer window and the user-action log viewer with its print-out.
#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/frmreportviewer.h"
#include "session/frmuserlogs.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/windowhooks.h"
#include "session/sharedroutines.h"
#include "platform/db/procedures.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QDateEdit>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace lab;

namespace {

// The template behind the successful runs. A has no default and B falls back to 01/02/2026, so
// tests can pass zero, one or two values. The query filters on :EmployeeCode and the header prints
// {HospitalName}; neither is declared as a parameter, so both must come from the built-in values.
// The nested report has its own parameter X and prints the hospital name too, which shows whether
// built-ins reach a subreport.
const char* kLabTest = R"(<report>
  <parameters>
    <parameter name="A" type="text"/>
    <parameter name="B" type="date" default="01/02/2026"/>
  </parameters>
  <data>
    <query>SELECT Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate WHERE Userid = :EmployeeCode ORDER BY LogID</query>
  </data>
  <reportHeader height="5"><text>{HospitalName}|{A}|{format(B, "MM/dd/yyyy")}</text></reportHeader>
  <detail height="5"><field value="Remarks"/></detail>
  <reportFooter height="5">
    <subreport name="Sub">
      <report>
        <parameters><parameter name="X" type="number"/></parameters>
        <reportHeader height="5"><text>{X}|{HospitalName}</text></reportHeader>
      </report>
    </subreport>
  </reportFooter>
</report>
)";

// Well-formed XML whose query names a table that does not exist. It therefore opens normally and
// fails later, when the data is read.
const char* kBadQuery = R"(<report>
  <data><query>SELECT * FROM $DB..tbNoSuchTable</query></data>
  <detail height="5"><text>x</text></detail>
</report>
)";

// The detail element is left open, so the parser meets the wrong closing tag at </report>. That is
// the fourth line of the string, and openFailures expects the number 4 in the message; adding or
// removing a newline here changes it.
const char* kMalformed = "<report>\n<detail height=\"5\">\n<text>x</text>\n</report>\n";

// Joins the remarks of the whole log table in LogID order, with a semicolon between rows.
// Comparing the result with a single remark thus also proves that no other line was written, and
// an empty log gives an empty string.
QString logRemarks(db::Connection& c)
{
    QStringList out;
    for (const db::Row& r : c.query(QStringLiteral("SELECT Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate ORDER BY LogID")))
        out << r.text(QStringLiteral("Remarks"));
    return out.join(QLatin1Char(';'));
}

} // namespace

// QtTest calls init before and cleanup after each test function, and again for each data row, so a
// row starts with a new database and an empty print folder. The two temporary folders live as long
// as the object, which lets the templates be written once. Tests talk to the report engine through
// global state (modMain, the folders, CurrentReport), so they cannot run in parallel within one
// process.
class TestReportEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Kept as a member so that the fake user stays alive next to the shared pointer handed to
    // modMain. Tests that need someone else put their own user into modMain and leave this one
    // alone.
    std::shared_ptr<test::FakeCurrentUser> m_user;
    QTemporaryDir m_reports;
    QTemporaryDir m_prints;
    db::Connection& c() { return m_db->conn(); }

    // QVERIFY in a helper returns from the helper only: a failed open is recorded, but the caller
    // carries on. The file is flushed and closed when f goes out of scope, so it can be copied
    // right after the call.
    void writeTemplate(const QString& name, const char* text)
    {
        QFile f(QDir(m_reports.path()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Gives bare file names, not paths; callers that need the file itself join the name with the
    // print folder again.
    QStringList prints() const { return QDir(m_prints.path()).entryList(QDir::Files); }

private slots:
    // The extensions differ in case on purpose of the look-up: LabTest.RPT is stored in capitals
    // while templatePath also asks for it in small letters.
    void initTestCase()
    {
        writeTemplate(QStringLiteral("LabTest.RPT"), kLabTest);
        writeTemplate(QStringLiteral("BadQuery.rpt"), kBadQuery);
        writeTemplate(QStringLiteral("Malformed.rpt"), kMalformed);
        QDir(m_reports.path()).mkpath(QStringLiteral("Lab"));
        // Chargeslip.RPT exists in the Lab sub-folder and not in the Reports folder itself;
        // subFolderPath depends on that difference. The folder has to be made first, because
        // QFile::copy does not create it.
        QFile::copy(QDir(m_reports.path()).filePath(QStringLiteral("LabTest.RPT")),
                    QDir(m_reports.path()).filePath(QStringLiteral("Lab/Chargeslip.RPT")));
    }

    // The state is reset before the new values go in, so nothing set by an earlier test survives.
    // The connection comes from the database made just before it, hence the order of those two
    // lines.
    void init()
    {
        resetModMain();
        m_db = std::make_unique<test::TestDatabase>();
        modMain().Connection = m_db->connection();
        modMain().HospitalName = QStringLiteral("SAINT LUKE GENERAL HOSPITAL");
        modMain().HospitalAddress = QStringLiteral("12 RIZAL AVENUE, NAGA CITY");
        m_user = std::make_shared<test::FakeCurrentUser>();
        modMain().CurrentUser = m_user;
        reporting::setReportsFolder(m_reports.path());
        reporting::setDirectPrintFolder(m_prints.path());
        // The print folder is shared by the whole run, while the tests count its files from zero,
        // so leftovers of earlier prints are removed here.
        for (const QString& f : prints())
            QFile::remove(QDir(m_prints.path()).filePath(f));
    }
    void cleanup()
    {
        reporting::setReportsFolder(QString());
        reporting::setDirectPrintFolder(QString());
        // modMain holds a connection taken from m_db, so it is reset while the database object
        // still exists; m_db goes last.
        resetModMain();
        m_db.reset();
    }

    // Only the part after the last "\" or "/" names the file, found in the
    // Reports folder whatever its letter case; the log line carries that name.
    void templatePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logged");
        QTest::newRow("other folder") << "C:\\Other\\Folder\\LabTest.RPT" << "OPENED REPORT LabTest.RPT";
        QTest::newRow("no backslash") << "LabTest.RPT" << "OPENED REPORT LabTest.RPT";
        // Both separators occur here and the last one wins: after "C:\Lab/" the name is
        // LabTest.RPT. Splitting at the backslash alone would give "Lab/LabTest.RPT".
        QTest::newRow("forward slash") << "C:\\Lab/LabTest.RPT" << "OPENED REPORT LabTest.RPT";
        // The log keeps the letters as the caller typed them, labtest.rpt, while fileName() in the
        // test below still returns the name on disk, LabTest.RPT.
        QTest::newRow("letter case") << "/opt/lab\\labtest.rpt" << "OPENED REPORT labtest.rpt";
    }
    void templatePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, logged);
        // Messages are collected here instead of being shown, so no dialog can block the run and a
        // test can count and read them afterwards.
        ui::ScopedScriptedPrompts prompts;
        OpenReport(path, QStringLiteral("Laboratory"), {QStringLiteral("x")});
        // QVERIFY2 prints the collected message when the check fails, which tells why the report
        // did not open.
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->lastText()));
        QVERIFY(CurrentReport());
        QCOMPARE(CurrentReport()->fileName(), QStringLiteral("LabTest.RPT"));
        QCOMPARE(logRemarks(c()), logged);
    }

    // A missing template: one message with the looked-up path, no log line,
    // the report held before stays, and the following ShowReport shows
    // nothing... of the missing one (the old report is still the held one).
    void missingTemplate()
    {
        ui::ScopedScriptedPrompts prompts;
        OpenReport(QStringLiteral("C:\\Lab\\LabChargeSlip.RPT"), QStringLiteral("Laboratory"), {});
        QCOMPARE(prompts->shown().size(), 1);
        // The expected path is the Reports folder plus the last part of the name, so "C:\Lab\"
        // must not appear in the message.
        QCOMPARE(prompts->lastText(), QLatin1Char('"') + QDir(m_reports.path()).filePath(QStringLiteral("LabChargeSlip.RPT"))
                                          + QStringLiteral("\" is missing or has been deleted."));
        QCOMPARE(prompts->shown().last().icon, ui::Icon::Exclamation);
        QVERIFY(prompts->shown().last().title.isEmpty());
        QVERIFY(!CurrentReport());
        QCOMPARE(logRemarks(c()), QString());
        int modal = 0;
        // Takes the place of running a window modally; the counter would rise if either call below
        // tried to open the viewer. The first call asks for the viewer, the second for a direct
        // print.
        ui::ScopedModalHandler h([&](QWidget*) { ++modal; return 0; });
        ShowReport(false, QStringLiteral("Charge Slip"), false);
        ShowReport(false, QStringLiteral("Charge Slip"), true);
        QCOMPARE(modal, 0);
        QVERIFY(prints().isEmpty());

        // Comparing the pointers shows that the same report object is still held, not merely one
        // with the same name. This differs from the failures in openFailures, which drop the held
        // report.
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("Laboratory"), {});
        auto held = CurrentReport();
        OpenReport(QStringLiteral("Nope.RPT"), QStringLiteral("Laboratory"), {});
        QCOMPARE(CurrentReport(), held);
    }

    // A sub-folder joined with a forward slash is looked up under Reports.
    void subFolderPath()
    {
        ui::ScopedScriptedPrompts prompts;
        // Reports/Lab/Chargeslip.RPT does exist, put there by initTestCase, so the message shows
        // that the folder part of the path is dropped rather than searched.
        OpenReport(QStringLiteral("C:\\Lab/Lab/Chargeslip.RPT"), QStringLiteral("Laboratory"), {});
        // The last piece alone counts: Chargeslip.RPT is not in the Reports folder itself.
        QCOMPARE(prompts->shown().size(), 1);
        QVERIFY(prompts->lastText().endsWith(QLatin1String("Chargeslip.RPT\" is missing or has been deleted.")));
    }

    // Values are matched to parameters by position. With an empty list B keeps its default and A
    // stays without a value, which is no error. The database name is accepted in capitals as well
    // as in mixed case.
    void parameterLists()
    {
        ui::ScopedScriptedPrompts prompts;
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("LABORATORY"), {});
        QVERIFY(CurrentReport());
        QCOMPARE(CurrentReport()->parameter(QStringLiteral("B")).toText(), QStringLiteral("01/02/2026"));
        // Checked before the second open, which would add a line of its own to the log.
        QCOMPARE(logRemarks(c()), QStringLiteral("OPENED REPORT LabTest.RPT"));
        // Three values for two fields: the third is dropped.
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("Laboratory"), {QStringLiteral("a"), QStringLiteral("03/05/2024"), 99});
        QVERIFY(prompts->shown().isEmpty());
        QCOMPARE(CurrentReport()->parameter(QStringLiteral("B")).toText(), QStringLiteral("03/05/2024"));
        // HospitalName and the employee's code are offered to every report.
        QCOMPARE(CurrentReport()->builtin(QStringLiteral("HospitalName")).toText(), QStringLiteral("SAINT LUKE GENERAL HOSPITAL"));
        // 1001 is the code the fake user carries unless a test changes it. The same value feeds
        // :EmployeeCode in the query of the template.
        QCOMPARE(CurrentReport()->builtin(QStringLiteral("EmployeeCode")).toText(), QStringLiteral("1001"));
    }

    // Any failure after the template was found: its description, no report
    // held, no log line.
    void openFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("message");
        // Parameters are counted from 1 in the message: "a" is accepted for the text parameter A,
        // and "someday" fails as the second value, for the date B.
        QTest::newRow("wrong type") << "LabTest.RPT" << "Laboratory" << QVariantList{QStringLiteral("a"), QStringLiteral("someday")}
                                    << "The value \"someday\" given for parameter 2 (B) of LabTest.RPT is not a date.";
        QTest::newRow("database") << "LabTest.RPT" << "Payroll" << QVariantList{} << "There is no database named \"Payroll\" for the report LabTest.RPT.";
        QTest::newRow("malformed") << "Malformed.rpt" << "Laboratory" << QVariantList{}
                                   << "Malformed.rpt, line 4: the file is not well-formed XML: Opening and ending tag mismatch.";
    }
    void openFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, database);
        QFETCH(QVariantList, values);
        QFETCH(QString, message);
        ui::ScopedScriptedPrompts prompts;
        // A good report is opened first, so that finding none at the end proves the failed open
        // released it. Without this step the check would pass even if the old report were kept.
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("Laboratory"), {});
        QVERIFY(CurrentReport());
        // The successful open has just written its own log line. Clearing the table makes the
        // empty log at the end speak for the failed open alone.
        c().execute(QStringLiteral("DELETE FROM BUILD_FILE..tbBuild_LogUserUpdate"));
        OpenReport(file, database, values);
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->lastText(), message);
        QCOMPARE(prompts->shown().last().icon, ui::Icon::Exclamation);
        QVERIFY(!CurrentReport());
        QCOMPARE(logRemarks(c()), QString());
    }

    // A subreport is set up on the report already held, so OpenReport has to come first; without
    // it the call does nothing and gives no message.
    void subreports()
    {
        ui::ScopedScriptedPrompts prompts;
        OpenSubReport(QStringLiteral("Sub"), QStringLiteral("Laboratory"), {1});  // no report open: nothing
        QVERIFY(prompts->shown().isEmpty());
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("Laboratory"), {QStringLiteral("main")});
        // The template spells the name "Sub" and the call "sub", so the match ignores case. The
        // value 42 goes to the subreport's parameter X, and the database may differ from the one
        // of the main report.
        OpenSubReport(QStringLiteral("sub"), QStringLiteral("Build_File"), {42});
        QVERIFY(prompts->shown().isEmpty());
        const auto out = CurrentReport()->render(c());
        // The text output labels the band with the name from the template. The 42 comes from the
        // call above, and the hospital name shows that built-in values reach the nested report as
        // well.
        QVERIFY(reporting::toText(*out).contains(QLatin1String("[Sub] REPORT HEADER: 42|SAINT LUKE GENERAL HOSPITAL")));
        // A name the template lacks: one message, and nothing is shown after it.
        OpenSubReport(QStringLiteral("HospitalBill"), QStringLiteral("Laboratory"), {});
        QCOMPARE(prompts->lastText(), QStringLiteral("The report LabTest.RPT has no subreport named \"HospitalBill\"."));
        // One unknown subreport name costs the whole report: the main report, valid until then, is
        // released too, so a following ShowReport has nothing to show.
        QVERIFY(!CurrentReport());
    }

    // Direct printing prints without a dialog (here into the print folder)
    // and releases the report: a second ShowReport prints nothing.
    void directPrint()
    {
        ui::ScopedScriptedPrompts prompts;
        // Written for user 1001, the signed-in employee, so the query of the template finds this
        // row and the print has detail data.
        LogUserUpdate(QStringLiteral("1001"), QStringLiteral("FIRST LINE"));
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("Laboratory"), {QStringLiteral("p")});
        ShowReport(false, QStringLiteral("Charge Slip"), true);
        QVERIFY(!CurrentReport());
        QCOMPARE(prints().size(), 1);
        // The print file is named after the template without its extension, followed by a dash.
        // The rest of the name is left unchecked.
        QVERIFY(prints().first().startsWith(QLatin1String("LabTest-")));
        ShowReport(false, QStringLiteral("Charge Slip"), true);
        QCOMPARE(prints().size(), 1);
        QVERIFY(prompts->shown().isEmpty());
        // The user is told where it went.
        QCOMPARE(hooks::lastStatus(), QStringLiteral("Printed to ") + QDir::toNativeSeparators(QDir(m_prints.path()).filePath(prints().first())));
    }

    // A query that fails: one message, nothing printed, no viewer.
    void failingQuery()
    {
        // Opening does not run the query, so OpenReport succeeds and the report is held; the error
        // appears when ShowReport reads the data.
        ui::ScopedScriptedPrompts prompts;
        OpenReport(QStringLiteral("BadQuery.rpt"), QStringLiteral("Laboratory"), {});
        QVERIFY(CurrentReport());
        ShowReport(false, QStringLiteral("Bad"), true);
        QCOMPARE(prompts->shown().size(), 1);
        // Only the beginning is compared, since what follows the colon is the description of the
        // underlying error.
        QVERIFY(prompts->lastText().startsWith(QLatin1String("The data of the report BadQuery.rpt could not be read: ")));
        QVERIFY(prints().isEmpty());
        int modal = 0;
        ui::ScopedModalHandler h([&](QWidget*) { ++modal; return 0; });
        ShowReport(false, QStringLiteral("Bad"), false);
        QCOMPARE(modal, 0);
        // A second message means the failed direct print had left the report held, because
        // ShowReport without a report says nothing. The failed attempt to view it is what releases
        // it.
        QCOMPARE(prompts->shown().size(), 2);
        QVERIFY(!CurrentReport());
    }

    void viewerWindow_data()
    {
        QTest::addColumn<bool>("tree");
        QTest::newRow("group tree") << true;
        QTest::newRow("no group tree") << false;
    }
    void viewerWindow()
    {
        QFETCH(bool, tree);
        ui::ScopedScriptedPrompts prompts;
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("Laboratory"), {QStringLiteral("v")});
        // The checks sit inside the handler and would be skipped in silence if no viewer came up.
        // This flag turns that case into a failure.
        bool seen = false;
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* v = qobject_cast<frmReportViewer*>(w);
            if (!v)
                return 0;
            seen = true;
            // The QtTest macros leave with a plain return, which does not compile in a lambda that
            // returns int. The checks therefore sit in an inner lambda without a result; a failed
            // check ends that one, and the handler still returns its 0.
            [&] {
                QCOMPARE(v->windowTitle(), QStringLiteral("List of Requests With Results"));
                QCOMPARE(v->crViewer1->groupTreeVisible(), tree);
                QCOMPARE(v->crViewer1->groupTreeEnabled(), tree);
                QVERIFY(v->crViewer1->pageCount() >= 1);
                QVERIFY(!v->DirectPrint);
                // isHidden tells whether the panel itself was hidden. isVisible would also depend
                // on the window being on screen, which is not certain under the modal handler.
                QVERIFY(v->pctMore->isHidden());
                v->cmdMore_Click();
                QVERIFY(!v->pctMore->isHidden());
                QCOMPARE(v->Label4->text(), QStringLiteral("F5 - Print") + QString(40, QLatin1Char(' ')) + QStringLiteral("F9 - Close this window"));
                // Print from the panel keeps the window (and its report).
                v->imgPrint_Click();
                // The two ways of printing are told apart by what is left: this one adds a file
                // and keeps the report, while the menu entry below adds a second file and releases
                // it.
                QCOMPARE(prints().size(), 1);
                QVERIFY(CurrentReport());
                // File > Print prints, then closes and releases.
                v->mnuPrint_Click();
                QCOMPARE(prints().size(), 2);
                QVERIFY(!CurrentReport());
            }();
            return 0;
        });
        ShowReport(tree, QStringLiteral("List of Requests With Results"), false);
        QVERIFY(seen);
        QVERIFY(!CurrentReport());
    }

    // Export suggests the caption and the date as the name, in the user's
    // documents folder at first, then in the folder that user exported to
    // last; each user has their own. A print or export says where it went.
    void exportSuggestsANameAndRemembersTheFolder()
    {
        ui::ScopedScriptedPrompts prompts;
        // A user of its own, since the export folder is remembered per user. The code 1002
        // separates this test from exports made as the default user, 1001.
        auto user = std::make_shared<test::FakeCurrentUser>();
        user->code = QStringLiteral("1002");
        modMain().CurrentUser = user;
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("Laboratory"), {});
        QTemporaryDir out;
        QStringList suggested;
        ui::ScopedModalHandler h([&](QWidget* w) {
            // The file dialog runs through the same handler as the viewer, nested inside the click
            // on the PDF picture, so the handler has to tell the two windows apart. It notes the
            // suggested folder and name, then picks mine.pdf in the temporary folder instead.
            if (auto* fd = qobject_cast<QFileDialog*>(w)) {
                suggested << QDir(fd->directory().absolutePath()).filePath(fd->selectedFiles().value(0).section(QLatin1Char('/'), -1));
                fd->selectFile(QDir(out.path()).filePath(QStringLiteral("mine.pdf")));
                return int(QDialog::Accepted);
            }
            auto* v = qobject_cast<frmReportViewer*>(w);
            [&] {
                // The slash of the caption "Price List - A/B" cannot stand in a file name and
                // becomes a blank. With the blank before the date this gives, for example, "Price
                // List - A B 2026-03-05.pdf".
                QCOMPARE(QFileInfo(v->suggestedExportPath(QStringLiteral("pdf"))).fileName(), QStringLiteral("Price List - A B ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf"));
                // The added "/x" is a dummy file name: absolutePath strips the last part, so both
                // sides are reduced to a folder in the same way.
                QCOMPARE(QFileInfo(v->suggestedExportPath(QStringLiteral("pdf"))).absolutePath(),
                         QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/x")).absolutePath());
                v->imgPDF_Click();
                QCOMPARE(v->lblStatus->text(), QStringLiteral("Exported to ") + QDir::toNativeSeparators(QDir(out.path()).filePath(QStringLiteral("mine.pdf"))));
                QCOMPARE(hooks::lastStatus(), v->lblStatus->text());
                // The folder chosen in the dialog is now the suggested one, although the dialog
                // itself had started in the documents folder.
                QCOMPARE(QFileInfo(v->suggestedExportPath(QStringLiteral("pdf"))).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
                // Another user starts from the documents folder again.
                auto other = std::make_shared<test::FakeCurrentUser>();
                other->code = QStringLiteral("1003");
                modMain().CurrentUser = other;
                QVERIFY(QFileInfo(v->suggestedExportPath(QStringLiteral("pdf"))).absolutePath() != QFileInfo(out.path()).absoluteFilePath());
                // The first user is put back before the print, so the rest of the test runs as the
                // user who opened the report.
                modMain().CurrentUser = user;
                v->imgPrint_Click();
                QVERIFY(v->lblStatus->text().startsWith(QLatin1String("Printed to ")));
            }();
            v->close();
            return 0;
        });
        ShowReport(false, QStringLiteral("Price List - A/B"), false);
        // Exactly one file dialog appeared: the export asked for a name, and neither the path
        // suggestions nor the print did.
        QCOMPARE(suggested.size(), 1);
    }

    void viewerClosesAndReleases_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Escape") << 0;
        QTest::newRow("File Exit") << 1;
        QTest::newRow("close box") << 2;
    }
    void viewerClosesAndReleases()
    {
        QFETCH(int, how);
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("Laboratory"), {});
        ui::ScopedModalHandler h([&](QWidget* w) {
            auto* v = qobject_cast<frmReportViewer*>(w);
            // The key is sent to the viewer control, not to the window, so this row also shows
            // that Escape works while the control inside has the focus.
            if (how == 0)
                QTest::keyClick(v->crViewer1, Qt::Key_Escape);
            else if (how == 1)
                v->mnuExit_Click();
            else
                v->close();
            return 0;
        });
        ShowReport(false, QStringLiteral("x"), false);
        QVERIFY(!CurrentReport());
        // A viewer made with no report open closes during its load.
        frmReportViewer empty;
        // Form_Load is called directly, without showing the window. The loop above has released
        // its report, so the load finds none, and closedOnLoad records that the window gave up.
        empty.Form_Load();
        QVERIFY(empty.closedOnLoad());
    }

    // Export: the file named in the dialog, the window stays open and can
    // export again; a cancelled dialog writes nothing; a folder that cannot
    // be written says so.
    void viewerExports()
    {
        ui::ScopedScriptedPrompts prompts;
        OpenReport(QStringLiteral("LabTest.RPT"), QStringLiteral("Laboratory"), {});
        QTemporaryDir out;
        // Captured by reference, so the one handler can answer a different name for each export.
        // It has to be set before the click, because the dialog is answered while the click is
        // still running.
        QString next;  // the file the dialog answers; empty: cancel
        ui::ScopedModalHandler h([&](QWidget* w) {
            if (auto* fd = qobject_cast<QFileDialog*>(w)) {
                if (next.isEmpty())
                    return int(QDialog::Rejected);
                fd->selectFile(next);
                return int(QDialog::Accepted);
            }
            auto* v = qobject_cast<frmReportViewer*>(w);
            [&] {
                // The name is given without an extension, and the export adds ".xlsx" and returns
                // the full path. The names further down already carry theirs and are used as they
                // are.
                next = QDir(out.path()).filePath(QStringLiteral("logs"));
                QCOMPARE(v->exportReport(frmReportViewer::ExportKind::Excel), next + QStringLiteral(".xlsx"));
                QVERIFY(QFile::exists(next + QStringLiteral(".xlsx")));
                next = QDir(out.path()).filePath(QStringLiteral("logs.rtf"));
                v->imgRTF_Click();
                QVERIFY(QFile::exists(next));
                next = QDir(out.path()).filePath(QStringLiteral("again.xlsx"));
                v->imgExcel_Click();
                QVERIFY(QFile::exists(next));
                next = QDir(out.path()).filePath(QStringLiteral("logs.pdf"));
                v->imgPDF_Click();
                QVERIFY(QFile::exists(next));
                // The four files are logs.xlsx, logs.rtf, again.xlsx and logs.pdf. The same count
                // after the cancelled dialog shows that nothing was written then.
                QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 4);
                next.clear();
                QCOMPARE(v->exportReport(frmReportViewer::ExportKind::Excel), QString());
                QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 4);
                QVERIFY(prompts->shown().isEmpty());
                next = QStringLiteral("/nonexistent-folder/x.xlsx");
                v->imgExcel_Click();
                // The start and the end are compared separately, so the test does not depend on
                // how the platform writes the beginning of the path.
                QVERIFY(prompts->lastText().startsWith(QLatin1String("The folder ")));
                QVERIFY(prompts->lastText().endsWith(QLatin1String("nonexistent-folder does not exist.")));
                QVERIFY(CurrentReport());  // the window stays open
            }();
            v->close();
            return 0;
        });
        ShowReport(false, QStringLiteral("x"), false);
    }

    // --- the user-action log viewer -------------------------------------------------

    void userLogsLoadLogs()
    {
        // Creating the window is enough to write the log line and set both dates, but not to fill
        // the list; that happens when it is shown or searched.
        frmUserLogs w;
        QCOMPARE(logRemarks(c()), QStringLiteral("VIEWED USER LOGS"));
        // The dates come from the database server's clock, which may be on another day than the
        // workstation's.
        QCOMPARE(w.dtStartDate->date(), c().serverNow().date());
        QCOMPARE(w.DTEndDate->date(), c().serverNow().date());
        QCOMPARE(w.lvwLogs->topLevelItemCount(), 0);
        QVERIFY(w.cmdStopSearch->isHidden());
        QCOMPARE(w.windowTitle(), QStringLiteral("Logged User Actions"));
    }

    // Opened, the window lists the day's lines without a click on Search.
    void userLogsListTodayWhenShown()
    {
        frmUserLogs w;
        w.show();
        // The list may fill after show() has returned, so the check is repeated while events are
        // processed. The line it waits for is the one the window logged about itself when it was
        // created.
        QTRY_VERIFY(w.lvwLogs->topLevelItemCount() > 0);
        QCOMPARE(w.lvwLogs->topLevelItem(0)->text(2), QStringLiteral("VIEWED USER LOGS"));
        w.close();
    }

    void userLogsSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QStringList>("remarks");  // as listed, top first
        // Newest first: 23:59:59, then the window's own line at the pinned 17:00, then 9:00 and
        // 8:00. Three rows of the fixture are missing on purpose: the one without remarks, the one
        // of department BB and the one of the next day.
        QTest::newRow("everything of the day") << "" << "" << QStringList{"SAVED REQUEST 2", "VIEWED USER LOGS", "PRINTED 50%", "SAVED REQUEST 1"};
        // The search text is in small letters and the remarks are in capitals, so the match
        // ignores case.
        QTest::newRow("remarks") << "saved" << "" << QStringList{"SAVED REQUEST 2", "SAVED REQUEST 1"};
        // As a LIKE wildcard the underscore would stand for one character and find "REQUEST 1" and
        // "REQUEST 2". Taken as text it finds nothing.
        QTest::newRow("wildcards are text") << "REQUEST _" << "" << QStringList{};
        QTest::newRow("per cent sign") << "50%" << "" << QStringList{"PRINTED 50%"};
        // A quote put straight into an SQL string would end it early and make the query fail. Here
        // the search just finds nothing.
        QTest::newRow("quote") << "O'" << "" << QStringList{};
        QTest::newRow("user") << "" << "1002" << QStringList{"SAVED REQUEST 2"};
        QTest::newRow("user, trailing blank") << "" << "1002 " << QStringList{"SAVED REQUEST 2"};
        // A user field of blanks counts as no filter, so the result equals that of the first row.
        QTest::newRow("blank user") << "" << "   " << QStringList{"SAVED REQUEST 2", "VIEWED USER LOGS", "PRINTED 50%", "SAVED REQUEST 1"};
    }
    void userLogsSearch()
    {
        QFETCH(QString, search);
        QFETCH(QString, userId);
        QFETCH(QStringList, remarks);
        m_db->loadDemo();
        const QDate day(2026, 3, 5);
        c().pinClock(QDateTime(day, QTime(17, 0)));
        // Clears the log lines already there, so the expected lists hold nothing but the rows
        // added below and the line the window writes itself.
        c().execute(QStringLiteral("DELETE FROM BUILD_FILE..tbBuild_LogUserUpdate"));
        auto add = [&](const QString& user, const char* dept, const QDateTime& when, const QVariant& remark) {
            c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                                       "VALUES (?, ?, ?, ?, 'WS-01')"),
                        {user, QString::fromLatin1(dept), when, remark});
        };
        add(QStringLiteral("1001"), "LB", QDateTime(day, QTime(8, 0)), QStringLiteral("SAVED REQUEST 1"));
        add(QStringLiteral("1001"), "LB", QDateTime(day, QTime(9, 0)), QStringLiteral("PRINTED 50%"));
        // The last second of the day must still be listed, while the row at 0:00 of the next day,
        // added further down, must not. Together they fix the upper end of the date range.
        add(QStringLiteral("1002"), "LB", QDateTime(day, QTime(23, 59, 59)), QStringLiteral("SAVED REQUEST 2"));
        add(QStringLiteral("1001"), "LB", QDateTime(day, QTime(10, 0)), QVariant());               // no remarks
        add(QStringLiteral("1001"), "BB", QDateTime(day, QTime(11, 0)), QStringLiteral("SAVED REQUEST X"));  // another department
        add(QStringLiteral("1001"), "LB", QDateTime(day.addDays(1), QTime(0, 0)), QStringLiteral("SAVED REQUEST 3"));
        c().execute(QStringLiteral("UPDATE PASSWORD..tbEmployee SET EmployeeName = 'CRUZ, BEA (SGD.)' WHERE EmployeeCode = '1002'"));

        // Created after the clock is pinned and the table is filled: the window takes its two
        // dates from that clock, and its own log line gets the time 17:00 that the expected order
        // relies on.
        frmUserLogs w;
        w.txtSearch->setText(search);
        w.txtUserId->setText(userId);
        w.cmdSearch_Click();
        QStringList got;
        for (int i = 0; i < w.lvwLogs->topLevelItemCount(); ++i)
            got << w.lvwLogs->topLevelItem(i)->text(2);
        QCOMPARE(got, remarks);
        QVERIFY(w.cmdStopSearch->isHidden());
        // The column checks apply just to the rows whose top line is the entry of user 1002. A
        // time of 23:59:59 is shown as 11:59 PM, without the seconds.
        if (!remarks.isEmpty() && remarks.first() == QLatin1String("SAVED REQUEST 2")) {
            const QTreeWidgetItem* top = w.lvwLogs->topLevelItem(0);
            QCOMPARE(top->text(0), QStringLiteral("03/05/2026 11:59 PM"));
            QCOMPARE(top->text(1), QStringLiteral("1002"));
            QCOMPARE(top->text(3), QStringLiteral("WS-01"));
            QCOMPARE(top->text(4), QStringLiteral("CRUZ, BEA "));  // the mark goes, the space before it stays
        }
    }

    // "Stop Search" keeps the lines listed so far; the print-out then holds
    // exactly the lines on the screen, in the signed-in user's rows only.
    void userLogsStopAndPrint()
    {
        // Printing the log needs the real template from the source tree, which the temporary
        // folder lacks. The next init sets the temporary folder again.
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        m_db->loadDemo();
        const QDate day(2026, 3, 5);
        c().pinClock(QDateTime(day, QTime(17, 0)));
        for (int i = 0; i < 8; ++i)
            c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                                       "VALUES ('1002', 'LB', ?, ?, 'WS-02')"),
                        {QDateTime(day, QTime(8, i)), QStringLiteral("ACTION %1").arg(i)});
        // Another workstation's print work.
        c().execute(QStringLiteral("INSERT INTO tbTempUserLogs (OwnerID, LineNumber, UserID, Department, Remarks, HostName, TransDate, UserName) "
                                   "VALUES ('1002', 1, '1002', 'LB', 'NOT MINE', 'WS-09', '03/05/2026 07:00 AM', 'X')"));
        frmUserLogs w;
        // Presses Stop Search from inside the running search, as a click arriving between two rows
        // would. Stopping at row 3 leaves three lines.
        w.onSearchRow = [&](int row) {
            if (row == 3)
                w.cmdStopSearch_Click();
        };
        w.cmdSearch_Click();
        QCOMPARE(w.lvwLogs->topLevelItemCount(), 3);
        // The search reads oldest first and puts each new line on top. After ACTION 0, 1 and 2 the
        // top one is ACTION 2, and ACTION 3 to ACTION 7 are never listed.
        QCOMPARE(w.lvwLogs->topLevelItem(0)->text(2), QStringLiteral("ACTION 2"));
        QVERIFY(w.cmdStopSearch->isHidden());

        QString text;
        ui::ScopedModalHandler h([&](QWidget* win) {
            auto* v = qobject_cast<frmReportViewer*>(win);
            // The text is taken while the viewer is open, because the report is released once
            // ShowReport returns. If no viewer or no report appears, the text stays empty and the
            // check after the print fails.
            if (v && v->crViewer1->report())
                text = reporting::toText(*v->crViewer1->report());
            return 0;
        });
        w.cmdPrint_Click();
        QVERIFY(!text.isEmpty());
        QVERIFY(text.contains(QLatin1String("ACTION 2")));
        QVERIFY(!text.contains(QLatin1String("ACTION 3")));
        QVERIFY(!text.contains(QLatin1String("NOT MINE")));
        // The print-out goes through a work table shared by all users and kept apart by OwnerID.
        // The row of 1002 must survive the print made by 1001, whose own rows match the three
        // lines on the screen.
        QCOMPARE(test::countRows(c(), QStringLiteral("tbTempUserLogs"), QStringLiteral("OwnerID = '1002'")), 1);
        QCOMPARE(test::countRows(c(), QStringLiteral("tbTempUserLogs"), QStringLiteral("OwnerID = '1001'")), 3);
        QVERIFY(logRemarks(c()).contains(QLatin1String("OPENED REPORT LabReport_UserLogs.rpt")));
        QVERIFY(!CurrentReport());
    }

    // The golden file of LabReport_UserLogs.rpt on a small fixture.
    void userLogsTemplate()
    {
        reporting::setReportsFolder(QStringLiteral(LAB_SOURCE_REPORTS_DIR));
        // With the clock fixed, the output compared with the stored text cannot change with the
        // day of the run.
        c().pinClock(QDateTime(QDate(2026, 3, 6), QTime(9, 0)));
        // In order: user, remark, workstation, time and user name. The rows go straight into the
        // work table, so the test covers the template without the log window. The long remark is
        // there to show how a text too wide for its column is printed.
        const char* rows[][6] = {
            {"1001", "SAVED CHARGE SLIP 0001234", "WS-LAB-01", "03/05/2026 04:15 PM", "TESTER, ANNA"},
            {"1002", "PRINTED REQUEST FORM 0001234 FOR DELA CRUZ, JUAN (ROOM 301-B), A LONG REMARK THAT WRAPS ON PAPER", "WS-LAB-02",
             "03/05/2026 09:02 AM", "CRUZ, BEA "},
            {"1001", "LOGGED ON LAB MODULE", "WS-LAB-01", "03/05/2026 08:00 AM", "TESTER, ANNA"},
        };
        int n = 0;
        for (const auto& r : rows)
            c().execute(QStringLiteral("INSERT INTO tbTempUserLogs (OwnerID, LineNumber, UserID, Department, Remarks, HostName, TransDate, UserName) "
                                       "VALUES ('1001', ?, ?, 'LB', ?, ?, ?, ?)"),
                        {++n, QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2]), QString::fromLatin1(r[3]),
                         QString::fromLatin1(r[4])});
        // Belongs to another owner and must not appear in the output, since the stored text is
        // compared as a whole.
        c().execute(QStringLiteral("INSERT INTO tbTempUserLogs (OwnerID, LineNumber, UserID, Remarks) VALUES ('1002', 1, '1002', 'NOT MINE')"));
        ui::ScopedScriptedPrompts prompts;
        OpenReport(QStringLiteral("\\LabReport_UserLogs.rpt"), QStringLiteral("Laboratory"), {modMain().HospitalName, modMain().HospitalAddress});
        QVERIFY2(prompts->shown().isEmpty(), qPrintable(prompts->lastText()));
        const auto out = CurrentReport()->render(c());
        QFile golden(QStringLiteral(LAB_SESSION_TEST_DIR "/golden/LabReport_UserLogs.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QString expected = QString::fromUtf8(golden.readAll());
        // The whole text is compared, so an intended change to the template or to the text output
        // also needs a new golden file.
        QCOMPARE(reporting::toText(*out, true), expected);
        QCOMPARE(out->pageCount(), 1);
    }

    // A failure half-way through a search: its description, and the lines
    // listed so far stay.
    void userLogsSearchFailure()
    {
        const QDate day = c().serverNow().date();
        for (int i = 0; i < 4; ++i)
            c().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbBuild_LogUserUpdate (Userid, Department, transdate, Remarks, HostName) "
                                       "VALUES (?, 'LB', ?, ?, 'WS')"),
                        {QStringLiteral("U%1").arg(i), QDateTime(day, QTime(0, 10 + i)), QStringLiteral("LINE %1").arg(i)});
        int calls = 0;
        db::ScopedProcedure names({QStringLiteral("LABORATORY.fn_LabGetMedTech"), 1, 1, false, [&](db::Connection&, const db::ProcArgs&) {
                                       if (++calls == 3)
                                           throw db::DbError(QStringLiteral("The name look-up failed."));
                                       db::Recordset rs({QStringLiteral("MedTech")});
                                       rs.appendRow({QStringLiteral("SOMEONE")});
                                       return rs;
                                   }});
        ui::ScopedScriptedPrompts prompts;
        frmUserLogs w;
        // Keeps the window's own line, VIEWED USER LOGS, out of the result. It would otherwise use
        // up one of the counted look-ups.
        w.txtSearch->setText(QStringLiteral("LINE"));
        w.cmdSearch_Click();
        QCOMPARE(prompts->shown().size(), 1);
        QCOMPARE(prompts->lastText(), QStringLiteral("The name look-up failed."));
        QCOMPARE(prompts->shown().last().icon, ui::Icon::Exclamation);
        QCOMPARE(w.lvwLogs->topLevelItemCount(), 2);
        // The button must disappear after a failure as well, not just at the normal end of a
        // search.
        QVERIFY(w.cmdStopSearch->isHidden());
    }

    void userLogsEscapeCloses()
    {
        frmUserLogs w;
        w.show();
        // The key press needs a window that is really on screen, so the test waits for that first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

// The class with Q_OBJECT is declared in a source file rather than a header, so the generated moc
// code has to be included after it.
LAB_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
