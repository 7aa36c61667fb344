#pragma once

// A report template as read from its file: parameters, data source, page
// set-up, styles, formulas, bands with their items, and subreports. The file
// format (XML) is described in reports/README.md; Template::load reads it and
// reports a malformed file with its name and line.

#include "platform/reporting/expression.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace lab::reporting {

// The paper a template without a page of its own prints on: the settings'
// LABORATORY / Printing / PaperSize (A4, A5, Letter or Legal), A4 unless set.
QString defaultPaperSize();
// Names the paper defaultPaperSize answers in place of the settings' (empty:
// the settings' again), so that one run can print every report on each
// paper in turn without writing the user's settings.
void setPaperSize(const QString& paper);

enum class ParamType { Text, Number, Date };

struct ParameterDef {
    QString name;
    ParamType type = ParamType::Text;
    QString defaultText;  // the value a field keeps when the caller gives none
    int line = 0;
};

struct Style {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
};

enum class ItemKind { Text, Field, Line, Box, Picture, Barcode, Chart, Subreport };

struct Template;

struct ItemDef {
    ItemKind kind = ItemKind::Text;
    int line = 0;
    QString name;          // optional; a field's column in exports
    double x = 0, y = 0;   // mm from the band's top left corner
    double w = -1, h = -1; // -1: to the right margin / to the band's bottom
    ExprPtr value;         // text, field, barcode data, picture bytes
    QString format;
    bool blankZero = false;
    bool grow = false;     // the text wraps and the band grows to hold it
    Style style;
    ExprPtr visible;       // shown only when true
    QString heading;       // the column heading in Excel and CSV
    bool continued = false;  // a group heading's text that the continued mark follows
    // Lines and boxes.
    double x2 = 0, y2 = 0;
    double penWidth = 0.25;  // mm
    QColor pen = Qt::black;
    QColor fill;             // invalid: not filled
    // Pictures from a file beside the template.
    QImage image;
    // Barcodes: "code128", "code39", "ean13", "qr", "datamatrix", "pdf417".
    QString symbology;
    bool showText = true;
    // Charts: "bar", "line" or "pie"; the categories and the value summed for
    // each, over the rows of scope ("" = the band's own scope).
    QString chartType;
    QString title;
    ExprPtr category;
    QString scope;
    // Several series: one bar group or line per distinct value of series, in
    // seriesOrder first and then as they come; a legend, value labels on the
    // bars or points, and the value axis's format ("money", "count").
    ExprPtr series;
    QStringList seriesOrder;
    bool legend = false;
    bool valueLabels = true;
    QString axisFormat;
    // Subreports: the template and the parameters taken from the parent row.
    std::shared_ptr<const Template> sub;
    std::vector<std::pair<QString, ExprPtr>> links;
};

struct BandDef {
    bool present = false;
    int line = 0;
    double height = 0;  // mm
    ExprPtr visible;
    bool newPageBefore = false;
    bool newPageAfter = false;
    // Page header only: false leaves it off the pages that a subreport of the
    // report footer (a summary) begins on or runs onto, whose rows are not
    // the ones its headings name.
    bool onFooterPages = true;
    // Group header only: said again on a page the group runs on to, it is
    // marked as continued; false for a heading of columns, which names no group.
    bool continuedMark = true;
    std::vector<ItemDef> items;
};

struct GroupDef {
    QString name;
    int line = 0;
    ExprPtr by;
    bool newPage = false;       // each group starts on a new page
    // The header is printed again, marked as continued, at the top of a page
    // the group runs into, so that every page names the groups its rows
    // belong to. headerOnlyAgain (repeatHeader="only"): the header prints
    // only there, for a group whose first row names it itself.
    bool repeatHeader = false;
    bool headerOnlyAgain = false;
    BandDef header;
    BandDef footer;
};

struct DataDef {
    enum class Kind { None, Query, Procedure };
    Kind kind = Kind::None;
    int line = 0;
    QString sql;        // with :Name placeholders and $DB.. for the caller's database
    QString procedure;  // run in the caller's database
    std::vector<ExprPtr> args;
    std::vector<std::pair<QString, ExprPtr>> binds;  // computed values the query binds by name
    ExprPtr keep;       // when set, the rows for which it is false are no rows of the report
};

struct Template {
    QString fileName;  // as found in the Reports folder
    QString path;
    QString title;
    QString defaultDatabase;
    QSizeF pageSize{210, 297};  // mm, after orientation
    QString ownPaper;  // the paper the template names ("A4"), empty: the paper set
    QMarginsF margins{10, 10, 10, 10};
    Style baseStyle;
    QHash<QString, Style> styles;
    std::vector<ParameterDef> params;
    DataDef data;
    std::vector<std::pair<QString, ExprPtr>> formulas;
    BandDef reportHeader, pageHeader, detail, pageFooter, reportFooter;
    std::vector<GroupDef> groups;

    double contentWidth() const { return pageSize.width() - margins.left() - margins.right(); }
    int paramIndex(const QString& name) const;
    // The subreport items of this template, outermost first.
    std::vector<const ItemDef*> subreports() const;

    // Reads a template file; throws ReportError ("File.rpt, line 12: ...").
    static std::shared_ptr<const Template> load(const QString& path);
    // Reads template text; folder is where pictures and subreport files are found.
    static std::shared_ptr<const Template> parse(const QByteArray& xml, const QString& fileName, const QString& folder);
};

// The items of t, its subreports' included, laid out past the right edge of
// its page's body, one line each ("Feature.rpt, line 12: reaches 277.0 mm,
// the body is 259.4 mm wide"): whatever its rows, the report runs off that paper there.
QStringList itemsPastBody(const Template& t);

// --- the Reports folder -----------------------------------------------------

// Where templates are found: $LAB_REPORTS_DIR when set, else the Reports
// folder beside the program when it exists, else the source tree's reports/
// folder (a program run from its build folder). setReportsFolder overrides
// all three (tests).
QString reportsFolder();
void setReportsFolder(const QString& folder);
// The file of that name in folder, ignoring letter case ("AssessReport.RPT"
// finds AssessReport.rpt); the empty text when there is none. name may hold
// sub-folders ("Lab/ChargeSlip.RPT").
QString findFileIgnoringCase(const QString& folder, const QString& name);

} // namespace lab::reporting
