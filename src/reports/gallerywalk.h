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

// The papers the gallery prints every report on: those the print-outs are
// laid out for (258 mm across landscape, 190 mm portrait). Legal is Letter
// made longer, so what fits Letter fits it.
QStringList galleryPapers();

using GalleryPrinted = std::function<void(const QString& name, const reporting::RenderedReport& report)>;
using GalleryFailed = std::function<void(const QString& name, const QString& error)>;

// Signs the gallery's user in on the connection, answers every dialog with
// fixed values and hands each report the viewer would show to `printed`
// under a name of its launcher and kind; a template that fails goes to
// `failed`. A sample sheet that prints directly goes to `directFolder` as a
// PDF. Answers the number of reports handed over.
int walkGallery(const db::ConnectionPtr& c, const GalleryPeriod& period, const QString& directFolder, const GalleryPrinted& printed,
                const GalleryFailed& failed = GalleryFailed());

} // namespace lab::reports
