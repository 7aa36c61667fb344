/*
 * Turns a rendered report into files and strings without painting it. The text listing and the
 * rich-text file walk the report's bands directly, while CSV and Excel share toTable, which first
 * sorts the cells into the columns of the detail band. That table holds pointers to the report's
 * own cells, so the report must outlive it. Text, CSV and RTF are built whole in memory and saved
 * through writeAll; the Excel library writes its own file, after the same check of the path.
 */
#include "platform/reporting/output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <xlsxwriter.h>

namespace lab::reporting {

namespace {

QString kindName(const BandRecord& b)
{
    switch (b.kind) {
    case BandKind::ReportHeader: return QStringLiteral("REPORT HEADER");
    case BandKind::PageHeader: return QStringLiteral("PAGE HEADER");
    // The two-argument arg() fills both places in one pass, so a group name that itself holds "%2"
    // is not expanded. Group "ward" with value "ICU" gives "GROUP HEADER ward=ICU".
    case BandKind::GroupHeader: return QStringLiteral("GROUP HEADER %1=%2").arg(b.group, b.groupValue);
    case BandKind::Detail: return QStringLiteral("DETAIL");
    case BandKind::GroupFooter: return QStringLiteral("GROUP FOOTER %1").arg(b.group);
    case BandKind::PageFooter: return QStringLiteral("PAGE FOOTER");
    case BandKind::ReportFooter: return QStringLiteral("REPORT FOOTER");
    }
    return QString();
}

} // namespace

// Tries the path by really opening it, since permissions alone do not tell whether a write will
// succeed. Append mode leaves the content of an existing file untouched.
void ensureWritable(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty())
        throw ReportError(QStringLiteral("No file name was given for the export."));
    // A bare file name is resolved against the current folder, so that is the folder tested for
    // it.
    if (!QFileInfo(fi.absolutePath()).isDir())
        throw ReportError(QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(fi.absolutePath())));
    QFile f(path);
    // Asked before the open, which creates a missing file; afterwards the answer would be yes in
    // both cases, and the empty trial file would stay behind.
    const bool existed = f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path), f.errorString()));
    f.close();
    if (!existed)
        f.remove();
}

namespace {

void checkWritable(const QString& path) { ensureWritable(path); }

// QSaveFile collects the bytes in a temporary file and puts it in place at commit(), so a failed
// open or a short write leaves an earlier file of that name as it was.
void writeAll(const QString& path, const QByteArray& bytes)
{
    checkWritable(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ReportError(QStringLiteral("The file %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path), f.errorString()));
}

// Leaves the detail bands, group headers and footers and the report footer of the main report.
// Repeated headers are dropped because they would put the same row in the table once per page.
bool included(const BandRecord& b)
{
    return b.depth == 0 && !b.repeated && b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter
           && b.kind != BandKind::ReportHeader;
}

// Length shared by two spans, or minus the gap between them: 0-30 and 20-50 give 10, 0-10 and
// 15-20 give -5.
double overlap(double a0, double a1, double b0, double b1) { return qMin(a1, b1) - qMax(a0, b0); }

// A barcode's cell in a table holds its data.
QString tableText(const Cell& c) { return c.kind == Cell::Kind::Barcode ? c.value.toText() : c.text; }

} // namespace

QString toText(const RenderedReport& r, bool withPageBands)
{
    QString out;
    QTextStream s(&out);
    for (const BandRecord& b : r.bands) {
        if (!withPageBands && (b.repeated || b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter))
            continue;
        // Two blanks per level of nesting, so a detail band of subreport "sub" at depth 1 starts "
        // [sub] DETAIL".
        QString indent(b.depth * 2, QLatin1Char(' '));
        if (b.depth > 0)
            indent += QStringLiteral("[%1] ").arg(b.subreport);
        QStringList texts;
        // simplified() also turns line breaks into blanks, which keeps a band on one line. Empty
        // cells stay as empty places between the bars.
        for (const Cell& c : b.cells)
            texts << c.text.simplified();
        s << indent << kindName(b);
        if (!texts.isEmpty())
            s << ": " << texts.join(QStringLiteral(" | "));
        s << '\n';
    }
    return out;
}

// First derives the columns and their headings from the template's detail band, then lays the
// cells of the included bands into them by horizontal position. The report must carry its
// template.
Table toTable(const RenderedReport& r)
{
    Table t;
    struct Col {
        double x0, x1;
    };
    std::vector<Col> cols;
    const Template& tp = *r.tmpl;
    const double width = tp.contentWidth();
    std::vector<const ItemDef*> items;
    for (const ItemDef& it : tp.detail.items)
        if (it.kind == ItemKind::Text || it.kind == ItemKind::Field || it.kind == ItemKind::Barcode)
            items.push_back(&it);
    // Stable, so items that start at the same x keep their order in the template.
    std::stable_sort(items.begin(), items.end(), [](const ItemDef* a, const ItemDef* b) { return a->x < b->x; });
    // Headings: the item's own, else the page-header text standing over it.
    const BandRecord* pageHeader = nullptr;
    for (const BandRecord& b : r.bands)
        if (b.kind == BandKind::PageHeader && b.depth == 0) {
            pageHeader = &b;
            break;
        }
    for (const ItemDef* it : items) {
        const double x0 = it->x;
        // A negative width stands for "up to the right edge of the content": x 150 in a content
        // width of 190 covers 150-190.
        const double x1 = it->x + (it->w >= 0 ? it->w : width - it->x);
        cols.push_back({x0, x1});
        QString heading = it->heading;
        if (heading.isEmpty() && pageHeader) {
            // Starting at 0 rules out texts that merely touch the column. For a column at 40-70,
            // header texts at 0-45 and 45-80 overlap it by 5 and 25, so the second becomes the
            // heading.
            double best = 0;
            for (const Cell& c : pageHeader->cells) {
                const double o = overlap(x0, x1, c.x, c.x + c.w);
                if (o > best && !c.isField) {
                    best = o;
                    heading = c.text;
                }
            }
        }
        // The column has already been added, so the numbering of unnamed columns starts at 1.
        if (heading.isEmpty())
            heading = it->name.isEmpty() ? QStringLiteral("Column %1").arg(cols.size()) : it->name;
        t.headings << heading;
    }
    if (cols.empty())
        return t;
    for (const BandRecord& b : r.bands) {
        if (!included(b))
            continue;
        // A header or footer of several lines gives one row per line; a
        // detail band is one row, its items being the columns.
        std::vector<std::vector<const Cell*>> lines;
        double lineY = -1e9;
        for (const Cell& c : b.cells) {
            if (!c.inTable())
                continue;
            // Compared with the y of the line's first cell, not the previous one: cells at 10.0,
            // 10.3 and 10.6 give two lines, as the third is 0.6 away from the first.
            if (lines.empty() || (b.kind != BandKind::Detail && qAbs(c.y - lineY) >= 0.5)) {
                lines.emplace_back();
                lineY = c.y;
            }
            lines.back().push_back(&c);
        }
        for (const auto& line : lines) {
            Table::Row row;
            row.kind = b.kind;
            row.cells.assign(cols.size(), nullptr);
            for (const Cell* c : line) {
                size_t best = 0;
                double bestO = -1e9;
                for (size_t k = 0; k < cols.size(); ++k) {
                    double o = overlap(cols[k].x0, cols[k].x1, c->x, c->x + c->w);
                    // The extra 1000 keeps columns without overlap behind those with some,
                    // whatever their distance. For a cell at 95 and columns starting at 0 and 60
                    // the scores are -1095 and -1035, so the second is nearest.
                    if (o <= 0)
                        o = -qAbs(cols[k].x0 - c->x) - 1000;  // none overlaps: the nearest column
                    if (o > bestO) {
                        bestO = o;
                        best = k;
                    }
                }
                // Two texts over one column: the later one takes the next free column.
                while (best < cols.size() && row.cells[best])
                    ++best;
                // When no column from the best one rightwards is free, the text is left out of the
                // row.
                if (best < cols.size())
                    row.cells[best] = c;
            }
            t.rows.push_back(std::move(row));
        }
    }
    return t;
}

QString toCsv(const RenderedReport& r)
{
    const Table t = toTable(r);
    // Quotes a field only where a separator, quote or line break would split it, doubling inner
    // quotes: 5" tube, red becomes "5"" tube, red".
    auto quote = [](const QString& s) {
        if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')))
            return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        return s;
    };
    QString out;
    QStringList line;
    for (const QString& h : t.headings)
        line << quote(h);
    out += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const Table::Row& row : t.rows) {
        line.clear();
        // A null cell still adds an empty field, so rows have as many fields as there are
        // headings.
        for (const Cell* c : row.cells)
            line << (c ? quote(tableText(*c)) : QString());
        out += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

void writeCsv(const RenderedReport& r, const QString& path) { writeAll(path, toCsv(r).toUtf8()); }
void writeText(const RenderedReport& r, const QString& path) { writeAll(path, toText(r).toUtf8()); }

void writeXlsx(const RenderedReport& r, const QString& path)
{
    checkWritable(path);
    const Table t = toTable(r);
    lxw_workbook_options options{};
    // In this mode the library flushes a row once a later one is begun, so cells must be written
    // row by row from the top, as the loops below do.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb)
        throw ReportError(QStringLiteral("The workbook %1 cannot be made.").arg(QDir::toNativeSeparators(path)));
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Report");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    QHash<QString, lxw_format*> numberFormats;
    // Gives the workbook format for a cell, creating it once per pattern and weight instead of
    // once per cell. "number" becomes #,##0, while "percent" and an empty format become General.
    auto numberFormat = [&](const QString& fmt, bool isBold) {
        QString f = fmt.trimmed().toLower() == QLatin1String("money") ? QStringLiteral("#,##0.00") : fmt;
        if (f.isEmpty() || !isNumberFormat(f) || f.toLower() == QLatin1String("percent") || f.toLower() == QLatin1String("number"))
            f = f.toLower() == QLatin1String("number") ? QStringLiteral("#,##0") : QStringLiteral("General");
        const QString key = f + (isBold ? QStringLiteral("|b") : QString());
        auto it = numberFormats.find(key);
        if (it == numberFormats.end()) {
            lxw_format* x = workbook_add_format(wb);
            format_set_num_format(x, f.toUtf8().constData());
            if (isBold)
                format_set_bold(x);
            it = numberFormats.insert(key, x);
        }
        return it.value();
    };
    for (int c = 0; c < t.headings.size(); ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), t.headings[c].toUtf8().constData(), bold);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
    }
    lxw_row_t rowNo = 1;
    for (const Table::Row& row : t.rows) {
        // Group and report rows are set in bold to stand apart from the detail rows.
        const bool isTotal = row.kind != BandKind::Detail;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const Cell* cell = row.cells[c];
            if (!cell || tableText(*cell).isEmpty())
                continue;
            qint64 u = 0;
            // A real number is written only for a field whose value reads as one and whose format
            // is empty or numeric; others go in as their printed text. asNumber() fills u in units
            // of 1/kScale, hence the division below.
            const bool numeric = cell->isField && (cell->value.isNumber() || (cell->value.isText() && isNumberFormat(cell->format)))
                                 && cell->value.asNumber(&u) && (cell->format.isEmpty() || isNumberFormat(cell->format));
            if (numeric)
                worksheet_write_number(ws, rowNo, lxw_col_t(c), double(u) / double(Value::kScale), numberFormat(cell->format, isTotal));
            else
                worksheet_write_string(ws, rowNo, lxw_col_t(c), tableText(*cell).toUtf8().constData(), isTotal ? bold : nullptr);
        }
        // Also counts rows whose cells were skipped as empty, so the sheet keeps the table's row
        // positions.
        ++rowNo;
    }
    // The file is written here and the workbook freed with its sheet and formats, so none of them
    // may be used afterwards, even on an error.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("The workbook %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path), QString::fromLatin1(lxw_strerror(err))));
}

namespace {
QString rtfEscape(const QString& s)
{
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\line ");
        else if (u < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}
} // namespace

void writeRtf(const RenderedReport& r, const QString& path)
{
    // RTF measures in twips, 1440 to the inch, so a width of 210 mm becomes 11906.
    const double twipsPerMm = 1440.0 / 25.4;
    const Template& tp = *r.tmpl;
    QString s;
    s += QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n");
    s += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6\\fs18\n")
             .arg(qRound(tp.pageSize.width() * twipsPerMm))
             .arg(qRound(tp.pageSize.height() * twipsPerMm))
             .arg(qRound(tp.margins.left() * twipsPerMm))
             .arg(qRound(tp.margins.right() * twipsPerMm))
             .arg(qRound(tp.margins.top() * twipsPerMm))
             .arg(qRound(tp.margins.bottom() * twipsPerMm));
    int page = 0;
    for (const BandRecord& b : r.bands) {
        // Done before bands without cells are skipped, so that such a band can still bring the
        // page break.
        if (b.page != page) {
            s += QStringLiteral("\\page\n");
            page = b.page;
        }
        if (b.cells.empty())
            continue;
        // Clears the tab stops of the paragraph before. The stops must stand ahead of the text, so
        // they go straight into s while the text is gathered apart: cells at 0 and 50 mm give
        // \pard\tx2835 name\tab value\par.
        s += QStringLiteral("\\pard");
        QString text;
        bool first = true;
        for (const Cell& c : b.cells) {
            const int tab = qRound(c.x * twipsPerMm);
            if (first && tab <= 0) {
                text += rtfEscape(c.text);
            } else {
                s += QStringLiteral("\\tx%1").arg(qMax(1, tab));
                text += QStringLiteral("\\tab ") + rtfEscape(c.text);
            }
            first = false;
        }
        const bool bold = b.kind != BandKind::Detail;
        s += bold ? QStringLiteral(" \\b ") : QStringLiteral(" ");
        s += text;
        s += bold ? QStringLiteral("\\b0\\par\n") : QStringLiteral("\\par\n");
    }
    s += QStringLiteral("}\n");
    writeAll(path, s.toLatin1());
}

} // namespace lab::reporting
