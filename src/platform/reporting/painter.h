#pragma once

// Drawing the laid-out pages: on the viewer, a printer or a PDF file. Charts
// are drawn with Qt Charts, which needs the application's widgets.

#include "platform/reporting/report.h"

class QPainter;
class QWidget;

namespace lab::reporting {

// Draws one page at pxPerMm device pixels per millimetre, its top left corner
// at the painter's origin.
void paintPage(QPainter& p, const RenderedReport& r, int page, double pxPerMm);
// The page as a picture (the viewer, tests).
QImage pageImage(const RenderedReport& r, int page, double pxPerMm);

// Writes every page to a PDF file; ReportError when it cannot be written.
void writePdf(const RenderedReport& r, const QString& path);

// The workstation setting that sends direct prints to PDF files in a folder
// instead of a printer: application "LABORATORY", section "Printing", key
// "DirectPrintFolder" of the settings store (machines without a printer,
// tests). Empty: print on the printer.
QString directPrintFolder();
void setDirectPrintFolder(const QString& folder);

// Prints without a dialog: into the direct-print folder when the workstation
// names one (answering the PDF's path), else on the default printer
// (answering the empty text). ReportError when there is no printer or the
// file cannot be written; nothing is printed then.
// `where` (when given) receives what the user is told: the file's path or
// the printer's name.
QString printDirect(const RenderedReport& r, const QString& jobName, QString* where = nullptr);
// Asks for the printer first (the print dialog, through the modal runner);
// false when the user cancels. With a direct-print folder set it prints there
// without asking.
bool printWithDialog(const RenderedReport& r, const QString& jobName, QWidget* parent, QString* where = nullptr);
// The short notice shown after a print: "Printed to <file>" or "Sent to the
// printer <name>".
QString printedNotice(const QString& where, bool toFile);

// Renders the report, showing a progress window with a Cancel button when
// the work takes more than a moment. Throws RenderCancelled when the user
// cancels and ReportError on any other failure.
std::shared_ptr<const RenderedReport> renderWithProgress(Report& report, db::Connection& c, QWidget* parent,
                                                         const QString& label);

} // namespace lab::reporting
