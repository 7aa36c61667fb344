#pragma once

#include <functional>
#include <optional>

// What the launcher tests share: a database with a pinned clock, the
// module's values set to texts that tell their sources apart, a code search
// that picks a given doctor or section, a Reports folder of stub templates,
// and a modal handler that answers every report dialog and reads the
// viewer before closing it.

#include "platform/reporting/output.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "platform/ui/modalrunner.h"
#include "reports/frmdateentry.h"
#include "reports/launchers.h"
#include "reports/reportdialogs.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "support/fakes.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace lab::test {

class FakeLabCodeSearch : public suite::ICodeSearch {
public:
    bool pick = true;
    bool fail = false;  // the search itself fails
    bool cancelled = false;
    QString sectionCode = QStringLiteral("S9");
    QString sectionName = QStringLiteral("SEROLOGY");
    QStringList searches;  // "kind:text"

    void Initialize_Classes() override {}
    bool SearchListing(const QString& text, int kind) override
    {
        searches << QString::number(kind) + QLatin1Char(':') + text;
        if (fail)
            throw db::DbError(QStringLiteral("The section list could not be read."));
        Cancelled = cancelled;
        if (!pick)
            return false;
        if (kind == kLabSections) {
            LABSectionRecord = db::Recordset({QStringLiteral("ResultCode"), QStringLiteral("LabSection")}, {{sectionCode, sectionName}});
            return true;
        }
        if (kind == kDoctors) {
            DoctorRecord = db::Recordset({QStringLiteral("ResultCode"), QStringLiteral("LastName"), QStringLiteral("FirstName")},
                                         {{text.toUpper(), QStringLiteral("CRUZ"), QStringLiteral("JUAN")}});
            return true;
        }
        return false;
    }
};

// What one run of a launcher reached: the calls planned, what the viewer
// showed, and the dialogs that came up.
struct LauncherRun {
    QList<reports::ReportCalls> planned;
    QStringList viewerCaptions;
    QList<bool> groupTrees;
    QStringList viewerValues;      // the main report's values as the engine holds them, joined by "|"
    QStringList dialogs;           // object names, in order
    QStringList dialogTitles;      // lblTitle of each report dialog
};

// The main window the launchers run in front of, loaded and activated with a
// clock that stands still.
template <class MainWindow>
std::unique_ptr<MainWindow> loadedMainWindow()
{
    auto w = std::make_unique<MainWindow>();
    w->Clock.setTicker([] { return qint64(0); });
    w->resize(1180, 780);
    w->Form_Load();
    w->Form_Activate();
    return w;
}

class LauncherFixture {
public:
    std::unique_ptr<TestDatabase> db;
    std::shared_ptr<FakeCurrentUser> user;
    std::shared_ptr<FakeLabCodeSearch> codes;
    QTemporaryDir reportsDir;
    LauncherRun run;
    // Set to false to cancel the next report dialogs.
    bool answerOk = true;
    // The daily-report button pressed; the doctor code typed.
    int dailyOption = 3;
    QString doctorCode = QStringLiteral("d7");
    // How the section picker is left: "double", "down" or "close".
    QString gridAnswer = QStringLiteral("double");

    void start()
    {
        answerOk = true;
        dailyOption = 3;
        doctorCode = QStringLiteral("d7");
        gridAnswer = QStringLiteral("double");
        resetModMain();
        db = std::make_unique<TestDatabase>();
        db->conn().pinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tblabRFsections (Code, SectionName) VALUES ('1', 'Histopath'), ('2', 'Microbiology')"));
        db->conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoLabSection (LabSectionID, LabSection) VALUES ('H', 'HEMATOLOGY'), ('C', 'CHEMISTRY')"));
        user = std::make_shared<FakeCurrentUser>();
        codes = std::make_shared<FakeLabCodeSearch>();
        ModMain& m = modMain();
        m.Connection = db->connection();
        m.CurrentUser = user;
        m.CodeSearch = codes;
        m.HospitalName = QStringLiteral("HNAME");
        m.HospitalAddress = QStringLiteral("HADDR");
        m.HospitalTitle = QStringLiteral("HTITLE");
        m.CurrentSection = QStringLiteral("CSEC");
        m.CurrentSectionName = QStringLiteral("CNAME");
        m.SelectedSectionCode = QStringLiteral("SEL");
        reporting::setReportsFolder(reportsDir.path());
        run = {};
        reports::setLaunchObserver([this](const reports::ReportCalls& c) { run.planned << c; });
        m_handler = std::make_unique<ui::ScopedModalHandler>([this](QWidget* w) { return answer(w); });
    }
    // As start(), for launchers run from the main window: the user signed
    // in, with the numbered right that opens the financial reports.
    void startSignedIn()
    {
        start();
        user->connection = db->connect();
        modMain().SupervisorCheck = std::make_shared<FakeSupervisorCheck>();
        db->conn().execute(QStringLiteral("INSERT INTO Laboratory..tbLabPasswordMain (EmployeeID, RightCode, Active) VALUES ('1001', 12, 1)"));
    }
    void stop()
    {
        m_handler.reset();
        reports::setLaunchObserver({});
        reporting::setReportsFolder(QString());
        resetModMain();
        codes.reset();
        user.reset();
        db.reset();
    }

    // A template with seven text parameters and the named subreports (each
    // with four), so that every launcher's list reaches the engine.
    void writeStub(const QString& name, const QStringList& subreports = {}, int params = 7)
    {
        QString xml = QStringLiteral("<report>\n  <parameters>\n");
        for (int i = 1; i <= params; ++i)
            xml += QStringLiteral("    <parameter name=\"P%1\" type=\"text\"/>\n").arg(i);
        xml += QStringLiteral("  </parameters>\n  <reportHeader height=\"5\"><text>{P1}</text></reportHeader>\n");
        if (!subreports.isEmpty()) {
            xml += QStringLiteral("  <reportFooter height=\"5\">\n");
            for (const QString& s : subreports)
                xml += QStringLiteral("    <subreport name=\"%1\"><report><parameters>"
                                      "<parameter name=\"A\" type=\"text\"/><parameter name=\"B\" type=\"text\"/>"
                                      "<parameter name=\"C\" type=\"text\"/><parameter name=\"D\" type=\"text\"/>"
                                      "</parameters><reportHeader height=\"5\"><text>{A}</text></reportHeader></report></subreport>\n")
                           .arg(s.toHtmlEscaped());
            xml += QStringLiteral("  </reportFooter>\n");
        }
        xml += QStringLiteral("</report>\n");
        QFile f(QDir(reportsDir.path()).filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(xml.toUtf8());
    }

    QStringList logLines()
    {
        QStringList out;
        for (const db::Row& r : db->conn().query(QStringLiteral("SELECT Remarks FROM BUILD_FILE..tbBuild_LogUserUpdate ORDER BY LogID")))
            out << r.text(QStringLiteral("Remarks"));
        return out;
    }

private:
    std::unique_ptr<ui::ScopedModalHandler> m_handler;

    int answer(QWidget* w)
    {
        run.dialogs << w->objectName();
        if (auto* d = qobject_cast<frmDateEntry*>(w)) {
            run.dialogTitles << d->lblTitle->text();
            if (!answerOk) {
                d->cmdDate_1->click();
                return d->result();
            }
            d->dtStart->setDate(QDate(2024, 3, 1));
            if (d->dtEnd->isEnabled())
                d->dtEnd->setDate(QDate(2024, 3, 31));
            if (!d->cboSection->isHidden())
                d->cboSection->setCurrentIndex(1);
            d->dtYear->setDate(QDate(2023, 1, 1));
            if (!d->cboDivision->isHidden())
                d->cboDivision->setCurrentIndex(1);
            if (!d->cboSemester->isHidden())
                d->cboSemester->setCurrentIndex(1);
            d->cmdDate_0->click();
            return d->result();
        }
        if (auto* d = qobject_cast<frmDoctorDate*>(w)) {
            run.dialogTitles << d->lblTitle->text();
            if (!answerOk) {
                d->cmdDate_1->click();
                return d->result();
            }
            d->dtStart->setDate(QDate(2024, 3, 1));
            d->dtEnd->setDate(QDate(2024, 3, 31));
            d->txtDoctorID->setText(doctorCode);
            d->cmdDate_0->click();
            return d->result();
        }
        if (auto* d = qobject_cast<frmDailyReport*>(w)) {
            d->dtpReportDate->setDate(QDate(2024, 3, 1));
            d->dtpReportEndDate->setDate(QDate(2024, 3, 31));
            (answerOk ? d->findChild<QPushButton*>(QStringLiteral("cmdOptions_%1").arg(dailyOption)) : d->cmdOptions_4)->click();
            return d->result();
        }
        if (auto* d = qobject_cast<frmGridSelection*>(w)) {
            d->grdEntries->selectRow(1);
            d->grdEntries->setCurrentCell(1, 1);
            if (gridAnswer == QLatin1String("double"))
                d->grdEntries_DblClick();
            else if (gridAnswer == QLatin1String("down"))
                QTest::keyClick(d->grdEntries, Qt::Key_Down);
            else
                d->close();
            return d->result();
        }
        if (auto* v = qobject_cast<frmReportViewer*>(w)) {
            run.viewerCaptions << v->windowTitle();
            run.groupTrees << v->ShowGroupTree;
            QStringList values;
            if (CurrentReport())
                for (const reporting::Value& value : CurrentReport()->parameterValues())
                    values << value.toText();
            run.viewerValues << values.join(QLatin1Char('|'));
            return 0;
        }
        return 0;
    }
};

// What the viewer shows when real templates print: each report is rendered
// as its viewer opens, and the date dialog is answered with one period.
struct ViewerPrints {
    QStringList printed;  // caption | pages | first line(s) of each print-out
    QString lastText;     // the whole text of the last print-out
    int headLines = 1;    // how many first lines of a print-out `printed` keeps
    // Answers another dialog the run opens (its result), or nothing when the
    // dialog is not one it knows.
    std::function<std::optional<int>(QWidget*)> answer;

    template <class F>
    void run(db::Connection& c, const QDate& start, const QDate& end, F&& what)
    {
        ui::ScopedModalHandler h([&](QWidget* w) {
            if (answer)
                if (const std::optional<int> r = answer(w))
                    return *r;
            if (auto* d = qobject_cast<frmDateEntry*>(w)) {
                d->dtStart->setDate(start);
                d->dtEnd->setDate(end);
                d->cmdDate_0->click();
                return d->result();
            }
            if (qobject_cast<frmReportViewer*>(w) && CurrentReport()) {
                const auto out = CurrentReport()->render(c);
                lastText = reporting::toText(*out);
                printed << w->windowTitle() + QStringLiteral(" | ") + QString::number(out->pageCount()) + QStringLiteral(" | ")
                               + lastText.section(QLatin1Char('\n'), 0, headLines - 1);
            }
            return 0;
        });
        what();
    }
};

} // namespace lab::test
