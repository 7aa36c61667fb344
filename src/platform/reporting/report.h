#pragma once

// An opened report: a template with the database it reads, its parameter
// values and its prepared subreports, and the rendered result that every
// output (viewer, printer, PDF, Excel, RTF, text) is made from. Rendering
// needs no widgets; painting the pages is in painter.h.

#include "platform/reporting/template.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lab::db { class Connection; }

namespace lab::reporting {

// The font a style prints in, scaled (the painter's zoom, a text shrunk to
// fit its box); the layout measures with it.
QFont reportFont(const Style& s, double scale = 1.0);

struct Primitive;

// Draws a text primitive in its box (in the device's units) with its font
// at this scale: on the lines the layout gave it, never wrapped again.
void paintText(QPainter& p, const Primitive& pr, const QRectF& rect, double fontScale);

// What a group's heading said again at the top of a page the group runs
// on to adds to its first text: the page goes on with that group.
QString continuedMark();

// The ten databases a template may read.
bool isKnownDatabase(const QString& name);

struct BarcodeShape {
    QString symbology;
    QString data;
    QString error;              // why the data could not be encoded (drawn instead of bars)
    QSizeF size;                // in the encoder's units
    std::vector<QRectF> bars;   // in the encoder's units
};

struct ChartData {
    QString type;  // bar, line, pie
    QString title;
    QStringList categories;
    std::vector<Value> values;  // one series: the sum per category
    QString format;
    // Several series: their names in order and, per series, a value per
    // category (null where the series has no row for it).
    QStringList series;
    std::vector<std::vector<Value>> seriesValues;
    bool legend = false;
    bool valueLabels = true;
    QString axisFormat;  // "", "money", "count"
};

// What few primitives carry beyond their text: a picture from the data, a
// barcode's bars, a chart's figures.
struct PrimitiveData {
    QImage image;
    std::shared_ptr<const BarcodeShape> barcode;
    std::shared_ptr<const ChartData> chart;
};

// One thing drawn on a page, in mm from the page's top left corner. Kept
// small: a long report holds tens of thousands of them.
struct Primitive {
    enum class Kind : quint8 { Text, Line, Box, Image, Barcode, Chart };
    Kind kind = Kind::Text;
    bool wrap = false;
    bool foot = false;  // drawn by the page footer, below the page's body
    bool cut = false;   // a text the layout could not fit in its box (said as such)
    float fit = 1.0f;  // the text's font scaled down so that it fits its box
    QRectF rect;
    QString text;
    const Style* style = nullptr;   // in the template the rendered report keeps
    const ItemDef* item = nullptr;  // lines' and boxes' pens and fills, pictures from files
    std::shared_ptr<const PrimitiveData> data;

    QColor pen() const { return item ? item->pen : QColor(Qt::black); }
    QColor fill() const { return item ? item->fill : QColor(); }
    double penWidth() const { return item ? item->penWidth : 0.25; }
    QImage image() const { return data && !data->image.isNull() ? data->image : (item ? item->image : QImage()); }
    const BarcodeShape* barcode() const { return data ? data->barcode.get() : nullptr; }
    const ChartData* chart() const { return data ? data->chart.get() : nullptr; }
};

struct Page {
    std::vector<Primitive> items;
};

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

// What one printed band showed, for the text, CSV and Excel outputs.
struct Cell {
    enum class Kind : quint8 { Text, Field, Picture, Barcode, Chart };
    Kind kind = Kind::Text;
    double x = 0;          // mm from the band's left, as the template places it
    double y = 0;          // mm from the band's top
    double w = 0;
    QString text;
    Value value;       // the field's value before formatting (numbers stay numbers in Excel)
    QString format;
    bool isField = false;
    bool cut = false;  // the text does not fit its box even at the smallest size it may shrink to
    // What the table outputs (CSV, Excel) hold: texts, fields and barcodes' data.
    bool inTable() const { return kind == Kind::Text || kind == Kind::Field || kind == Kind::Barcode; }
};

struct BandRecord {
    BandKind kind = BandKind::Detail;
    int level = -1;       // the group's level (0 outermost) for group bands
    QString group;        // the group's name
    QString groupValue;   // the group's value as text, for group headers
    QString subreport;    // the subreport that printed it ("" for the report itself)
    int depth = 0;        // subreport nesting
    int page = 0;         // 0-based
    bool repeated = false;  // a group header printed again at the top of a page
    bool startsPage = false;  // the template starts a page before it
    double top = 0;           // mm from the page's top
    double height = 0;        // mm
    bool grown = false;       // taller than its items as the template places them: a text took more lines
    std::vector<Cell> cells;
};

// One node of the group tree: a group's value and where it starts.
struct GroupNode {
    QString text;
    int level = 0;
    int page = 0;
    double y = 0;      // mm from the page's top
    int parent = -1;   // index in the tree, -1 for the top
};

class RenderedReport {
public:
    QString fileName;
    QString title;
    QSizeF pageSize;
    std::vector<Page> pages;
    std::vector<BandRecord> bands;
    std::vector<GroupNode> tree;
    int rowCount = 0;
    std::shared_ptr<const Template> tmpl;  // keeps the styles the primitives point to

    int pageCount() const { return int(pages.size()); }
};

// The progress of a long render: called now and then with the rows done and
// the rows in all; answering false cancels the render (RenderCancelled).
using Progress = std::function<bool(int done, int total)>;

class Report {
public:
    // Opens a template file (ReportError for a malformed one).
    static std::shared_ptr<Report> open(const QString& path);
    static std::shared_ptr<Report> fromTemplate(std::shared_ptr<const Template> t);

    const Template& tmpl() const { return *m_t; }
    std::shared_ptr<const Template> templatePtr() const { return m_t; }
    QString fileName() const { return m_t->fileName; }

    // The database whose tables the template reads ("Laboratory", "BILLING"...);
    // ReportError for a name that is none of the ten databases.
    void setDatabase(const QString& name);
    QString database() const { return m_database; }

    // Built-in values every template may use: HospitalName and whatever the
    // caller adds (EmployeeCode for per-user work tables, EmployeeName for
    // the line that says who printed the page).
    void setBuiltin(const QString& name, const QVariant& value);
    void setHospitalName(const QString& name) { setBuiltin(QStringLiteral("HospitalName"), name); }
    Value builtin(const QString& name) const;
    const QHash<QString, Value>& builtins() const { return m_builtins; }

    // Value k of the list goes to the template's parameter k+1; values past
    // the template's parameters are ignored, parameters past the list keep
    // their defaults. A value that does not suit its parameter's type throws
    // ReportError naming the parameter, and no value of the list is kept.
    void setParameterValues(const QVariantList& values);
    // By name (tests, the viewer's subreport links).
    void setParameter(const QString& name, const QVariant& value);
    const std::vector<Value>& parameterValues() const { return m_params; }
    Value parameter(const QString& name) const;

    // The subreport that the template names so (ignoring case); ReportError
    // when there is none.
    Report* subreport(const QString& name);
    QStringList subreportNames() const;

    // A switch of the caller's that templates may read as the built-in value
    // "Option" (one launcher turns it off before showing a report).
    void setOption(bool on) { setBuiltin(QStringLiteral("Option"), on); }

    // Lays the pages out (once; later calls answer the same result until a
    // parameter, the database or a built-in value changes).
    std::shared_ptr<const RenderedReport> render(db::Connection& c, const Progress& progress = Progress());
    std::shared_ptr<const RenderedReport> rendered() const { return m_rendered; }

private:
    explicit Report(std::shared_ptr<const Template> t);
    Value convertParameter(int index, const QVariant& v) const;
    void invalidate() { m_rendered.reset(); }

    friend class Renderer;
    std::shared_ptr<const Template> m_t;
    QString m_database;
    std::vector<Value> m_params;
    QHash<QString, Value> m_builtins;  // lower-case names
    std::map<QString, std::shared_ptr<Report>> m_subs;  // lower-case names
    std::shared_ptr<const RenderedReport> m_rendered;
};

// What a reader of the pages could not read right, one line each: a text cut
// by its box (a figure losing digits), two texts printed over each other or
// closer than a space, a page that holds nothing but totals or a heading (what
// prints under a total counts as the total), the last row of a run alone
// with the totals when the row before it could have gone with it (however
// it went over; not a group of one row); these two in the report's own
// rows and in each subreport's, read as a table of its own; a heading at the foot of a page
// without its first line (a subreport's title and column headings too), anything drawn outside the page's body (or
// its footer outside the paper's margins), a page that goes on with the rows
// of the page before without their column headings, or with a group without
// the heading it asks to be said again, a row grown taller than the lines
// printed in it (a blank line under it, measured where the painter puts the
// ink), two columns of a row closer than kColumnGapMm (columngaps.h), a page
// header's column headings over another table's on a page of none of its
// rows, a table's title said again without the continued mark, a centred
// title without a width of its own printed smaller though the body holds it,
// a page holding only what the foot of the page before had room for. Needs the
// fonts of a GUI application (with none, only the bands are looked at).
QStringList layoutProblems(const RenderedReport& r);

// A text of a page as the painter prints it: the box of each line it draws
// (from the ascent to the descent, as wide as the glyphs advance), in mm
// from the page's top left corner.
struct PrintedText {
    const Primitive* text;
    std::vector<QRectF> lines;
};
// The texts of a page that print something, in drawing order. Needs the
// fonts of a GUI application (with none: nothing).
std::vector<PrintedText> printedTexts(const RenderedReport& r, int page);

// Encodes a barcode with libzint (the shape is in the encoder's units).
std::shared_ptr<const BarcodeShape> encodeBarcode(const QString& symbology, const QString& data);

} // namespace lab::reporting
