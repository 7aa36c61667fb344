#pragma once
// Every print-out of the module rendered on the connected databases, as a
// report author or a test looks them over: the report launchers and their
// kinds whose templates are in the Reports folder, the printing windows of
// File Maintenance, the antibiogram, and the format editor's sample sheets.
#include "platform/db/connection.h"
#include "platform/reporting/report.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace lab::reports {

// The dates the report dialogs are given: from `first` (invalid: the first of
// this month) to `last` (invalid: the dialog's own end date).
struct GalleryPeriod {
    QDate first;
    QDate last;
};

// The hospital's name the gallery prints every report with, in place of the
// demo hospital's short one: 70 letters, as long as a hospital's full name
// often is, so that every slip's and page's title is measured with it.
QString galleryHospitalName();

// The papers the gallery prints every report on: those the print-outs are
// laid out for (258 mm across landscape, 190 mm portrait), A4, Letter and
// Legal. Legal is Letter made longer: what fits Letter across fits it, but
// its pages end elsewhere, so it is read on its own.
QStringList galleryPapers();

// The names on the staff list (PASSWORD..tbEmployee): the people the
// print-outs name as having entered, verified, processed or encoded
// something.
QStringList staffNames(db::Connection& c);

// A problem for each text of the print-out that is one of `names` and does
// not print whole on one line at its type size (it wraps or shrinks): every
// column that names people is wide enough for the longest name on the list;
// and each that nameColumnProblems finds in the columns of people's names.
QStringList namesNotWhole(const reporting::RenderedReport& r, const QStringList& names);

using GalleryPrinted = std::function<void(const QString& name, const reporting::RenderedReport& report)>;
using GalleryFailed = std::function<void(const QString& name, const QString& error)>;

// Signs the gallery's user in on the connection, answers every dialog with
// fixed values and hands each report the viewer would show to `printed`
// under a name of its launcher and kind; a template that fails goes to
// `failed`. A sample sheet that prints directly goes to `directFolder` as a
// PDF. Answers the number of reports handed over. Every walk starts from the
// module state of a program just started, so that no answer of an earlier
// walk (a section picked) carries over into its reports.
int walkGallery(const db::ConnectionPtr& c, const GalleryPeriod& period, const QString& directFolder, const GalleryPrinted& printed,
                const GalleryFailed& failed = GalleryFailed());

using GalleryPaperPrinted = std::function<void(const QString& paper, const QString& name, const reporting::RenderedReport& report)>;
using GalleryPaperFailed = std::function<void(const QString& paper, const QString& name, const QString& error)>;

// walkGallery once on each of galleryPapers() in turn, in one process as
// ./lab gallery walks them, each print-out without a paper of its own on
// that paper; the direct prints of a paper go to directFolder(paper).
// Answers the number of reports handed over on each paper.
QList<int> walkGalleryPapers(const db::ConnectionPtr& c, const GalleryPeriod& period, const std::function<QString(const QString&)>& directFolder,
                             const GalleryPaperPrinted& printed, const GalleryPaperFailed& failed = GalleryPaperFailed());

} // namespace lab::reports
