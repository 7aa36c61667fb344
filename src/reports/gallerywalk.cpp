// The walk through every print-out that ./lab gallery and the legibility
// test share.
#include "reports/gallerywalk.h"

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
#include "reports/namecolumns.h"
#include "reports/reportdialogs.h"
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

namespace lab::reports {

namespace {

// The gallery's signed-in user: the demo hospital's first employee.
class GalleryUser : public suite::ICurrentUser {
public:
    // Filled in by walkGallery before the user is installed, and handed on by SQLConnection.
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
    // Every right is granted, so mayRun turns down no row of the launcher table and each launcher
    // gets as far as its report.
    bool Have_Rights(const QString&) const override { return true; }
};

// Picks the first section and the first doctor the demo databases hold.
class GalleryCodeSearch : public suite::ICodeSearch {
public:
    void Initialize_Classes() override {}
    // Stands in for the search window: the row found is left in LABSectionRecord for the caller,
    // and the result tells whether there was one. A kind other than kLabSections leaves the
    // records alone and answers false.
    bool SearchListing(const QString& text, int kind) override
    {
        // The connection comes from the module state, so walkGallery has to set it before a
        // launcher can ask for a section.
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

// Makes a print-out's name fit for a file name by replacing each other character one for one: "ABG
// (all)" becomes "ABG__all_". Letters of any alphabet stay, and two names that differ only in
// punctuation end up the same.
QString safeName(QString s)
{
    for (QChar& ch : s)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_') && ch != QLatin1Char('-'))
            ch = QLatin1Char('_');
    return s;
}

} // namespace

QString galleryHospitalName() { return QStringLiteral("SAINT BRIGID OF KILDARE GENERAL HOSPITAL AND MEDICAL CENTER FOUNDATION"); }

// The order counts: walkGalleryPapers returns its numbers in this order, and the gallery program
// pairs the two lists by index.
QStringList galleryPapers()
{
    return {QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("Legal")};
}

// Blank names are left out and a name held by two employees is listed once. Runs of spaces are
// squeezed to one, the form namesNotWhole compares with.
QStringList staffNames(db::Connection& c)
{
    QStringList names;
    for (const db::Row& r : c.query(QStringLiteral("SELECT EmployeeName FROM PASSWORD..tbEmployee ORDER BY EmployeeCode"))) {
        const QString name = r.text(QStringLiteral("EmployeeName")).simplified();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QStringList namesNotWhole(const reporting::RenderedReport& r, const QStringList& names)
{
    QStringList problems;
    for (int page = 0; page < r.pageCount(); ++page)
        for (const reporting::Primitive& p : r.pages.at(size_t(page)).items) {
            // Passes over what is not text and text that stands on one line at full size. Without
            // wrap, a fit of 0.8 is reported as shrinking; with wrap set, the text is reported as
            // wrapping whatever its fit.
            if (p.kind != reporting::Primitive::Kind::Text || (!p.wrap && p.fit >= 1.0f))
                continue;
            const QString text = p.text.simplified();
            // The whole text must equal a name; a name inside a longer line is not matched here.
            if (names.contains(text))
                problems << QStringLiteral("page %1: \"%2\" %3 in its %4 mm column")
                                .arg(page + 1)
                                .arg(text, p.wrap ? QStringLiteral("wraps") : QStringLiteral("shrinks"))
                                .arg(p.rect.width(), 0, 'f', 1);
        }
    return problems + nameColumnProblems(r);
}

// Nobody sits at the screen: each launcher runs as it would from the menu, and the handler
// installed below fills in its dialogs and catches the viewer at the end. `printed` is called
// without a test and must be set, while `failed` may be empty.
int walkGallery(const db::ConnectionPtr& c, const GalleryPeriod& period, const QString& directFolder, const GalleryPrinted& printed,
                const GalleryFailed& failed)
{
    // Takes the message boxes and questions for the length of the walk and keeps them, so that
    // they can be reported at the end.
    ui::ScopedScriptedPrompts prompts;
    // The reset has to come before the fields below are filled, or it would wipe them.
    resetModMain();
    ModMain& m = modMain();
    m.Connection = c;
    // The hospital's own address and title, under a name as long as any.
    m.HospitalName = galleryHospitalName();
    const db::Recordset info = c->query(QStringLiteral("SELECT * FROM Patient_Data..tbHospitalInfo LIMIT 1"));
    // Without a hospital row the address and title stay as the reset left them.
    if (!info.isEmpty()) {
        m.HospitalAddress = info.first().text(QStringLiteral("address1"));
        m.HospitalTitle = info.first().text(QStringLiteral("Title"));
    }
    auto user = std::make_shared<GalleryUser>();
    user->connection = c;
    m.CurrentUser = user;
    m.CodeSearch = std::make_shared<GalleryCodeSearch>();

    // Fixed answers: the period; for a whole month the year before today's,
    // for this month's days the year in progress (the dialog's own, and the
    // one whose figures are the largest on the ten-year pages); the first
    // section and division, all doctors, all patients, all sections for
    // send-outs.
    const QDate today = c->serverNow().date();
    // With no period given, a walk on 17 May starts on 1 May.
    const QDate first = period.first.isValid() ? period.first : QDate(today.year(), today.month(), 1);
    // May stay invalid; each use below tests it, and the date dialogs then keep the end date they
    // opened with.
    const QDate last = period.last;
    // The handler reads this by reference when the viewer comes up, so it must be set before each
    // launcher or click that prints.
    QString current;  // the print-out being made
    int written = 0;
    // Called with each window that would run modally, and tells them apart by type. It can be
    // entered again from within itself, as when a click in the antibiogram dialog brings up the
    // viewer. A window of another type gets no input, just the answer 1.
    ui::ScopedModalHandler answers([&](QWidget* w) -> int {
        if (auto* d = qobject_cast<frmDateEntry*>(w)) {
            d->dtStart->setDate(first);
            if (last.isValid())
                d->dtEnd->setDate(last);
            d->dtYear->setDate(period.first.isValid() ? today.addYears(-1) : today);
            // isHidden tells whether the box itself was hidden; isVisible would also be false as
            // long as the dialog around it is not on screen.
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
            if (last.isValid())
                d->dtpReportEndDate->setDate(last);
            d->cmdOptions_3->click();
        } else if (auto* d = qobject_cast<frmAntiBiogram*>(w)) {
            // The demo cultures of the three months up to the period's end:
            // every organism, then the first one the list offers.
            const QDate end = last.isValid() ? last : today;
            // For a period ending on 10 April 2024 the cultures are read from 1 January, 00:00, to
            // 10 April, 23:59.
            d->dtStart->setDateTime(QDateTime(end.addDays(-100), QTime(0, 0)));
            d->dtEnd->setDateTime(QDateTime(end, QTime(23, 59)));
            // Index -1 leaves no organism chosen, which prints them all.
            d->cmbOrganism->setCurrentIndex(-1);
            d->cmdDate_0->click();
            // Renamed between the two clicks, or the second print would carry the first one's name
            // and overwrite its file.
            current = QStringLiteral("frmAntiBiogram_first_organism");
            d->cmbOrganism->setCurrentIndex(0);
            d->cmdDate_0->click();
            d->cmdDate_1->click();
        } else if (qobject_cast<frmReportViewer*>(w) && CurrentReport()) {
            // A report error is caught here so that one bad template does not end the walk. The
            // count goes up only after `printed` has returned, so a failed report is not in it.
            try {
                printed(current, *CurrentReport()->render(*modMain().Connection));
                ++written;
            } catch (const reporting::ReportError& e) {
                if (failed)
                    failed(current, e.description());
            }
        }
        return 1;
    });

    const QString folder = reporting::reportsFolder();
    for (const Row& row : launcherTable()) {
        QList<QVariant> kinds;
        for (const auto& k : row.kinds)
            kinds << k.first;
        // Adds a kind beyond the listed ones, so that the variant for an unlisted kind is printed
        // too. A row with kinds 1 and 2 runs as 1, 2 and "other", under names ending in _1, _2 and
        // _other; a row without kinds runs once with an invalid value and no ending.
        kinds << (row.kinds.isEmpty() ? QVariant() : QVariant(QStringLiteral("other")));
        for (const QVariant& kind : kinds) {
            const Variant& v = variantFor(row, kind);
            // A variant whose template is not in the folder is skipped before its dialogs run, and
            // does not count as a failure.
            if (reporting::findFileIgnoringCase(folder, v.templateName).isEmpty())
                continue;
            current = safeName(row.name + (kind.isValid() ? QLatin1Char('_') + kind.toString() : QString()));
            runLauncher(row.name, kind);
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
        // The slip is looked up by the RefNum of the highest RequestNum.
        slip.txtDocNumber->setText(modMain().Connection->scalar(QStringLiteral(
            "SELECT RefNum FROM LABORATORY..tbLabMaster WHERE RequestNum = (SELECT MAX(RequestNum) FROM LABORATORY..tbLabMaster)")).toString());
        current = QStringLiteral("frmVerification");
        slip.cmdView_0->click();
    }
    // The antibiogram prints from its own dialog, twice.
    if (!reporting::findFileIgnoringCase(folder, QStringLiteral("LabReport_Antibiogram.rpt")).isEmpty()) {
        // The name of the first of the two prints; the handler sets the second one itself.
        current = QStringLiteral("frmAntiBiogram_all");
        frmAntiBiogram d;
        ui::runModal(&d);
    }
    // The sample result sheets of the format editor; the one that prints
    // directly goes to the folder given as a PDF of its own.
    reporting::setDirectPrintFolder(directFolder);
    // These sheets need no launcher. Those that go through the viewer reach `printed` by the same
    // handler as above.
    for (const formats::SampleRoutine& r : formats::sampleRoutines()) {
        if (r.templateName.isEmpty() || reporting::findFileIgnoringCase(folder, r.templateName).isEmpty())
            continue;
        current = safeName(r.name);
        modPrintOut_Sample::RunSampleRoutine(r.name);
    }
    // Cleared again, since the setting outlives this function and later direct prints would still
    // land in the folder.
    reporting::setDirectPrintFolder(QString());
    // Messages shown during the walk come last, under the name "message" and not that of their
    // print-out. They do not change the count.
    for (const ui::PromptRequest& p : prompts->shown())
        if (failed)
            failed(QStringLiteral("message"), p.text);
    return written;
}

// The paper size is a setting of the reporting platform, not an argument, so the papers are walked
// one after the other. The callbacks are wrapped to put the paper's name in front.
QList<int> walkGalleryPapers(const db::ConnectionPtr& c, const GalleryPeriod& period, const std::function<QString(const QString&)>& directFolder,
                             const GalleryPaperPrinted& printed, const GalleryPaperFailed& failed)
{
    QList<int> written;
    for (const QString& paper : galleryPapers()) {
        reporting::setPaperSize(paper);
        written << walkGallery(
            c, period, directFolder(paper), [&](const QString& name, const reporting::RenderedReport& r) { printed(paper, name, r); },
            [&](const QString& name, const QString& error) {
                // walkGallery is handed this wrapper, which is never empty, so the caller's own
                // `failed` has to be tested here.
                if (failed)
                    failed(paper, name, error);
            });
    }
    // An empty size drops the last paper, so that it does not carry over to reports made after the
    // walk.
    reporting::setPaperSize(QString());
    return written;
}

} // namespace lab::reports
