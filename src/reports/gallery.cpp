// labgallery FOLDER: renders every print-out (see reports/gallerywalk.h) on
// the configured (demo) databases, on each paper the print-outs are laid out
// for (reports::galleryPapers), to one PDF each in FOLDER/<paper>, and
// pictures of the first pages with LAB_GALLERY_PNG=1; what would not read
// right on paper is listed on the standard error under the paper's name.
// LAB_GALLERY_MONTH=yyyy-MM prints that whole month in place of this month's
// days.
// Report authors look at their print-outs here.
#include "databases/databases.h"
#include "platform/reporting/painter.h"
#include "platform/reporting/template.h"
#include "reports/gallerywalk.h"
#include "session/crypttext.h"
#include "session/modmain.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

using namespace lab;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1, QStringLiteral("gallery"));
    QDir().mkpath(out);
    installPasswordDecoder();
    databases::registerAllProcedures();
    db::ConnectionPtr c;
    try {
        c = databases::openChecked(db::ConnectionSettings::configured());
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "labgallery: %s\n", qPrintable(e.description()));
        return 1;
    }
    reports::GalleryPeriod period;
    if (const QDate month = QDate::fromString(qEnvironmentVariable("LAB_GALLERY_MONTH") + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        month.isValid())
        period = {month, month.addMonths(1).addDays(-1)};
    const QStringList staff = reports::staffNames(*c);
    const auto folderOf = [&](const QString& paper) {
        const QString folder = QDir(out).filePath(paper);
        QDir().mkpath(folder);
        return folder;
    };
    const QList<int> written = reports::walkGalleryPapers(
        c, period, folderOf,
        [&](const QString& paper, const QString& name, const reporting::RenderedReport& r) {
            const QString folder = folderOf(paper);
            const QString where = paper + QLatin1Char('/') + name;
            try {
                reporting::writePdf(r, QDir(folder).filePath(name + QStringLiteral(".pdf")));
                // LAB_GALLERY_PNG=1: the first two pages as pictures too, to
                // look at without a PDF viewer.
                if (qEnvironmentVariableIsSet("LAB_GALLERY_PNG"))
                    for (int p = 0; p < qMin(2, r.pageCount()); ++p)
                        reporting::pageImage(r, p, 3.0).save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name).arg(p + 1)));
            } catch (const reporting::ReportError& e) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(e.description()));
                return;
            }
            std::printf("%s.pdf\n", qPrintable(where));
            for (const QString& problem : reporting::layoutProblems(r) + reports::namesNotWhole(r, staff))
                std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(problem));
        },
        [&](const QString& paper, const QString& name, const QString& error) {
            std::fprintf(stderr, "%s/%s: %s\n", qPrintable(paper), qPrintable(name), qPrintable(error));
        });
    for (int i = 0; i < written.size(); ++i)
        std::printf("%d report(s) written to %s\n", written[i], qPrintable(QDir(folderOf(reports::galleryPapers()[i])).absolutePath()));
    // The connection goes before the application object does.
    resetModMain();
    return 0;
}
