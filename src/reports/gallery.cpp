// labgallery FOLDER: renders every report launcher and kind whose template
// is in the Reports folder on the configured (demo) databases, answering
// each dialog with fixed values, to one PDF per launcher and kind in FOLDER
// (and pictures of the first pages with LAB_GALLERY_PNG=1), with what
// would not read right on paper listed on the standard error;
// then the sample result sheets of the format editor.
// Report authors look at their print-outs here.
#include "databases/databases.h"
#include "formats/modprintout_sample.h"
#include "formats/sampleprintouts.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/report.h"
#include "platform/reporting/template.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "reports/frmantibiogram.h"
#include "reports/frmdateentry.h"
#include "reports/frmitemsexams.h"
#include "reports/launchers.h"
#include "reports/reportdialogs.h"
#include "session/crypttext.h"
#include "session/frmreportviewer.h"
#include "session/modmain.h"
#include "session/reportengine.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdio>

using namespace lab;

namespace {

// The gallery's signed-in user: the demo hospital's first employee.
class GalleryUser : public suite::ICurrentUser {
public:
    db::ConnectionPtr connection;
    void ShowMain() override {}
    bool Connected() const override { return true; }
    db::ConnectionPtr SQLConnection() const override { return connection; }
    QString Employeecode() const override { return QStringLiteral("1001"); }
    QString EmployeeName() const override { return QStringLiteral("GALLERY, REPORT"); }
    QString Initial() const override { return QStringLiteral("GR"); }
    QString UserID() const override { return QStringLiteral("gallery"); }
    QString servername() const override { return QString(); }
    QString serverpassword() const override { return QString(); }
    QString station() const override { return QStringLiteral("ALL"); }
    bool Have_Rights(const QString&) const override { return true; }
};

// Picks the first section and the first doctor the demo databases hold.
class GalleryCodeSearch : public suite::ICodeSearch {
public:
    void Initialize_Classes() override {}
    bool SearchListing(const QString& text, int kind) override
    {
        db::Connection& c = *modMain().Connection;
        if (kind == kLabSections) {
            LABSectionRecord = c.query(QStringLiteral("SELECT LabSectionID AS ResultCode, LabSection FROM BUILD_FILE..tbCoLabSection "
                                                      "ORDER BY LabSectionID LIMIT 1"));
            return !LABSectionRecord.isEmpty();
        }
        (void)text;
        return false;
    }
};

QString safeName(QString s)
{
    for (QChar& ch : s)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_') && ch != QLatin1Char('-'))
            ch = QLatin1Char('_');
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1, QStringLiteral("gallery"));
    QDir().mkpath(out);
    installPasswordDecoder();
    databases::registerAllProcedures();
    ui::ScopedScriptedPrompts prompts;
    try {
        ModMain& m = modMain();
        m.Connection = databases::openChecked(db::ConnectionSettings::configured());
        const db::Recordset info = m.Connection->query(QStringLiteral("SELECT * FROM Patient_Data..tbHospitalInfo LIMIT 1"));
        if (!info.isEmpty()) {
            m.HospitalName = info.first().text(QStringLiteral("Company"));
            m.HospitalAddress = info.first().text(QStringLiteral("address1"));
            m.HospitalTitle = info.first().text(QStringLiteral("Title"));
        }
        auto user = std::make_shared<GalleryUser>();
        user->connection = m.Connection;
        m.CurrentUser = user;
        m.CodeSearch = std::make_shared<GalleryCodeSearch>();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "labgallery: %s\n", qPrintable(e.description()));
        return 1;
    }

    // Fixed answers: the current month, the year before, the first section
    // and division, all doctors, all patients, all sections for send-outs.
    const QDate today = modMain().Connection->serverNow().date();
    QDate first(today.year(), today.month(), 1);
    // LAB_GALLERY_MONTH=yyyy-MM: that whole month in place of this one's days.
    QDate last;
    if (const QDate month = QDate::fromString(qEnvironmentVariable("LAB_GALLERY_MONTH") + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        month.isValid()) {
        first = month;
        last = month.addMonths(1).addDays(-1);
    }
    QString current;  // the PDF being made
    int written = 0;
    ui::ScopedModalHandler answers([&](QWidget* w) -> int {
        if (auto* d = qobject_cast<frmDateEntry*>(w)) {
            d->dtStart->setDate(first);
            if (last.isValid())
                d->dtEnd->setDate(last);
            d->dtYear->setDate(today.addYears(-1));
            if (!d->cboSemester->isHidden())
                d->cboSemester->setCurrentIndex(0);
            d->cmdDate_0->click();
        } else if (auto* d = qobject_cast<frmDoctorDate*>(w)) {
            d->dtStart->setDate(first);
            if (last.isValid())
                d->dtEnd->setDate(last);
            d->cmdDate_0->click();
        } else if (auto* d = qobject_cast<frmDailyReport*>(w)) {
            d->dtpReportDate->setDate(first);
            d->cmdOptions_3->click();
        } else if (auto* d = qobject_cast<frmAntiBiogram*>(w)) {
            // The demo cultures of the last three months: every organism,
            // then the first one the list offers.
            d->dtStart->setDateTime(QDateTime(today.addDays(-100), QTime(0, 0)));
            d->cmbOrganism->setCurrentIndex(-1);
            d->cmdDate_0->click();
            current = QStringLiteral("frmAntiBiogram_first_organism");
            d->cmbOrganism->setCurrentIndex(0);
            d->cmdDate_0->click();
            d->cmdDate_1->click();
        } else if (qobject_cast<frmReportViewer*>(w) && CurrentReport()) {
            try {
                const auto rendered = CurrentReport()->render(*modMain().Connection);
                reporting::writePdf(*rendered, QDir(out).filePath(current + QStringLiteral(".pdf")));
                // LAB_GALLERY_PNG=1: the first two pages as pictures too, to
                // look at without a PDF viewer.
                if (qEnvironmentVariableIsSet("LAB_GALLERY_PNG"))
                    for (int p = 0; p < qMin(2, rendered->pageCount()); ++p)
                        reporting::pageImage(*rendered, p, 3.0)
                            .save(QDir(out).filePath(QStringLiteral("%1-%2.png").arg(current).arg(p + 1)));
                ++written;
                std::printf("%s.pdf\n", qPrintable(current));
                if (qEnvironmentVariable("LAB_GALLERY_DUMP") == current)
                    for (const auto& b : rendered->bands)
                        std::fprintf(stderr, "DUMP p%d k%d d%d %s\n", b.page, int(b.kind), b.depth,
                                     qPrintable(b.cells.empty() ? QString() : b.cells.front().text.left(40)));
                // What would not read right on paper.
                for (const QString& problem : reporting::layoutProblems(*rendered))
                    std::fprintf(stderr, "%s: %s\n", qPrintable(current), qPrintable(problem));
            } catch (const reporting::ReportError& e) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(current), qPrintable(e.description()));
            }
        }
        return 1;
    });

    const QString folder = reporting::reportsFolder();
    for (const reports::Row& row : reports::launcherTable()) {
        QList<QVariant> kinds;
        for (const auto& k : row.kinds)
            kinds << k.first;
        kinds << (row.kinds.isEmpty() ? QVariant() : QVariant(QStringLiteral("other")));
        for (const QVariant& kind : kinds) {
            const reports::Variant& v = reports::variantFor(row, kind);
            if (reporting::findFileIgnoringCase(folder, v.templateName).isEmpty())
                continue;
            current = safeName(row.name + (kind.isValid() ? QLatin1Char('_') + kind.toString() : QString()));
            reports::runLauncher(row.name, kind);
        }
    }
    // The two printing windows of File Maintenance: the exam list both ways,
    // and the cost-center slip of the latest charge slip.
    {
        frmItemsExams items;
        current = QStringLiteral("frmItemsExams_A");
        items.cmdLabExams_0->click();
        current = QStringLiteral("frmItemsExams_B");
        items.optItem_Click(1);
        items.cmdLabExams_0->click();
        frmVerification slip;
        slip.txtDocNumber->setText(modMain().Connection->scalar(QStringLiteral(
            "SELECT RefNum FROM LABORATORY..tbLabMaster WHERE RequestNum = (SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster)")).toString());
        current = QStringLiteral("frmVerification");
        slip.cmdView_0->click();
    }
    // The antibiogram prints from its own dialog, twice.
    if (!reporting::findFileIgnoringCase(folder, QStringLiteral("LabReport_Antibiogram.rpt")).isEmpty()) {
        current = QStringLiteral("frmAntiBiogram_all");
        frmAntiBiogram d;
        ui::runModal(&d);
    }
    // The sample result sheets of the format editor; the one that prints
    // directly goes to the gallery's folder as a PDF of its own.
    reporting::setDirectPrintFolder(out);
    for (const formats::SampleRoutine& r : formats::sampleRoutines()) {
        if (r.templateName.isEmpty() || reporting::findFileIgnoringCase(folder, r.templateName).isEmpty())
            continue;
        current = safeName(r.name);
        modPrintOut_Sample::RunSampleRoutine(r.name);
    }
    reporting::setDirectPrintFolder(QString());
    for (const ui::PromptRequest& p : prompts->shown())
        std::fprintf(stderr, "message: %s\n", qPrintable(p.text));
    std::printf("%d report(s) written to %s\n", written, qPrintable(QDir(out).absolutePath()));
    // The connection goes before the application object does.
    resetModMain();
    return 0;
}
