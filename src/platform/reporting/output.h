#pragma once

// Outputs of a rendered report that need no widgets: the plain-text listing
// that tests compare with golden files, the table of its rows (CSV and
// Excel) and a rich-text file.

#include "platform/reporting/report.h"

namespace lab::reporting {

// One line per printed band: its kind, then its texts left to right,
// separated by " | ". Group headers carry the group's name; subreport bands
// are indented. Page headers and footers, and group headers repeated at the
// top of a page, depend on pagination and are left out unless asked for.
QString toText(const RenderedReport& r, bool withPageBands = false);

// The report as a table: one column per item of the detail band (left to
// right, headed by the item's heading, else the page-header text above it,
// else its name), the detail rows, and the group and report header and
// footer rows with each text under the column it stands over.
struct Table {
    QStringList headings;
    struct Row {
        BandKind kind = BandKind::Detail;
        std::vector<const Cell*> cells;  // one per column, null where empty
    };
    std::vector<Row> rows;
};
Table toTable(const RenderedReport& r);

QString toCsv(const RenderedReport& r);

// Throws ReportError saying clearly why the file cannot be written (no
// name, a missing folder, no right to write there).
void ensureWritable(const QString& path);

// Write the file; ReportError with a clear message when it cannot be written.
void writeCsv(const RenderedReport& r, const QString& path);
void writeXlsx(const RenderedReport& r, const QString& path);
void writeRtf(const RenderedReport& r, const QString& path);
void writeText(const RenderedReport& r, const QString& path);

} // namespace lab::reporting
