#include "platform/reporting/report.h"
#include "platform/reporting/columngaps.h"

#include "platform/db/connection.h"
#include "platform/reporting/ink.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QtMath>
#include <QRegularExpression>
#include <QTextLayout>
#include <QSet>
#include <zint.h>

#include <algorithm>
#include <optional>

namespace lab::reporting {

bool isKnownDatabase(const QString& name)
{
    static const QStringList names = {QStringLiteral("LABORATORY"), QStringLiteral("BUILD_FILE"), QStringLiteral("PATIENT_DATA"),
                                      QStringLiteral("STATION"), QStringLiteral("BILLING"), QStringLiteral("RADIOLOGY"),
                                      QStringLiteral("HEMODIALYSIS"), QStringLiteral("REGISTER"), QStringLiteral("INVENTORY"),
                                      QStringLiteral("PASSWORD")};
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

// --- barcodes -------------------------------------------------------------------

std::shared_ptr<const BarcodeShape> encodeBarcode(const QString& symbology, const QString& data)
{
    auto shape = std::make_shared<BarcodeShape>();
    shape->symbology = symbology;
    shape->data = data;
    if (data.isEmpty()) {
        shape->error = QStringLiteral("no data");
        return shape;
    }
    int code = BARCODE_CODE128;
    if (symbology == QLatin1String("code39")) code = BARCODE_CODE39;
    else if (symbology == QLatin1String("ean13")) code = BARCODE_EANX;
    else if (symbology == QLatin1String("qr")) code = BARCODE_QRCODE;
    else if (symbology == QLatin1String("datamatrix")) code = BARCODE_DATAMATRIX;
    else if (symbology == QLatin1String("pdf417")) code = BARCODE_PDF417;
    zint_symbol* sym = ZBarcode_Create();
    sym->symbology = code;
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = 0;  // the text under the bars is drawn by the report in its own font
    const QByteArray utf8 = data.toUtf8();
    int rc = ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(sym, 0);
    if (rc >= ZINT_ERROR) {
        shape->error = QString::fromLatin1(sym->errtxt);
    } else if (sym->vector) {
        shape->size = QSizeF(sym->vector->width, sym->vector->height);
        for (auto* r = sym->vector->rectangles; r; r = r->next)
            shape->bars.emplace_back(r->x, r->y, r->width, r->height);
    }
    ZBarcode_Delete(sym);
    return shape;
}

// --- the report object ------------------------------------------------------------

Report::Report(std::shared_ptr<const Template> t) : m_t(std::move(t))
{
    m_params.resize(m_t->params.size());
    for (size_t i = 0; i < m_t->params.size(); ++i) {
        const ParameterDef& p = m_t->params[i];
        if (!p.defaultText.isEmpty()) {
            try {
                m_params[i] = convertParameter(int(i), p.defaultText);
            } catch (const ReportError&) {
                m_params[i] = Value::text(p.defaultText);
            }
        } else if (p.type == ParamType::Text) {
            m_params[i] = Value::text(QString());
        }
    }
    for (const ItemDef* it : m_t->subreports()) {
        const QString key = it->name.toLower();
        if (!m_subs.count(key))
            m_subs[key] = std::shared_ptr<Report>(new Report(it->sub));
    }
}

std::shared_ptr<Report> Report::open(const QString& path) { return fromTemplate(Template::load(path)); }

std::shared_ptr<Report> Report::fromTemplate(std::shared_ptr<const Template> t) { return std::shared_ptr<Report>(new Report(std::move(t))); }

void Report::setDatabase(const QString& name)
{
    if (!isKnownDatabase(name))
        throw ReportError(QStringLiteral("There is no database named \"%1\" for the report %2.").arg(name, m_t->fileName));
    m_database = name.trimmed();
    invalidate();
}

void Report::setBuiltin(const QString& name, const QVariant& value)
{
    m_builtins.insert(name.toLower(), Value::fromVariant(value.isNull() && value.typeId() == QMetaType::QString ? QVariant(QString()) : value));
    invalidate();
}

Value Report::builtin(const QString& name) const { return m_builtins.value(name.toLower()); }

Value Report::convertParameter(int index, const QVariant& v) const
{
    const ParameterDef& p = m_t->params[size_t(index)];
    const Value raw = Value::fromVariant(v);
    auto refuse = [&](const char* kind) -> Value {
        throw ReportError(QStringLiteral("The value \"%1\" given for parameter %2 (%3) of %4 is not %5.")
                              .arg(raw.toText()).arg(index + 1).arg(p.name, m_t->fileName, QLatin1String(kind)));
    };
    switch (p.type) {
    case ParamType::Text:
        return Value::text(raw.toText());
    case ParamType::Number: {
        if (raw.isNull() || (raw.isText() && raw.textValue().trimmed().isEmpty()))
            return Value();
        qint64 u = 0;
        if (!raw.asNumber(&u))
            return refuse("a number");
        return Value::units(u);
    }
    case ParamType::Date: {
        if (raw.isNull() || (raw.isText() && raw.textValue().trimmed().isEmpty()))
            return Value();
        QDateTime d;
        if (!raw.asDate(&d))
            return refuse("a date");
        return Value::date(d);
    }
    }
    return raw;
}

void Report::setParameterValues(const QVariantList& values)
{
    std::vector<Value> next = m_params;
    const int n = int(qMin<qsizetype>(values.size(), qsizetype(m_t->params.size())));
    for (int k = 0; k < n; ++k)
        next[size_t(k)] = convertParameter(k, values.at(k));
    m_params = std::move(next);
    invalidate();
}

void Report::setParameter(const QString& name, const QVariant& value)
{
    const int i = m_t->paramIndex(name);
    if (i < 0)
        throw ReportError(QStringLiteral("The report %1 has no parameter %2.").arg(m_t->fileName, name));
    m_params[size_t(i)] = convertParameter(i, value);
    invalidate();
}

Value Report::parameter(const QString& name) const
{
    const int i = m_t->paramIndex(name);
    return i < 0 ? Value() : m_params[size_t(i)];
}

Report* Report::subreport(const QString& name)
{
    const auto it = m_subs.find(name.trimmed().toLower());
    if (it == m_subs.end())
        throw ReportError(QStringLiteral("The report %1 has no subreport named \"%2\".").arg(m_t->fileName, name));
    invalidate();  // the caller is about to prepare it
    return it->second.get();
}

QStringList Report::subreportNames() const
{
    QStringList out;
    for (const ItemDef* it : m_t->subreports())
        if (!out.contains(it->name, Qt::CaseInsensitive))
            out << it->name;
    return out;
}

// --- the renderer --------------------------------------------------------------------

namespace {

constexpr double kPtToMm = 25.4 / 72.0;

std::atomic<quint64> g_renderSerial{0};

} // namespace

QString continuedMark() { return QStringLiteral("(continued)"); }

QFont reportFont(const Style& s, double scale)
{
    QFont f(s.family);
    f.setPointSizeF(qMax(1.0, s.size * scale));
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

// Every text is measured, broken into lines and set on one device of 1200
// dots per inch, and every painter draws the glyphs where it set them,
// scaled to its own dots. A font's glyphs are not as wide at every
// resolution (its size is rounded to whole pixels: at 300 dots per inch a
// 9 pt line runs 1.3 % wider than at 1200), so a text laid out for its box
// at one resolution and drawn at another would run past the box.
constexpr double kTypeDpi = 1200;
constexpr double kTypeDotMm = 25.4 / kTypeDpi;  // one dot of the device

QImage& typeDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kTypeDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kTypeDpi / 0.0254));
        return i;
    }();
    return img;
}

} // namespace

void paintText(QPainter& p, const Primitive& pr, const QRectF& rect, double fontScale)
{
    if (pr.text.isEmpty())
        return;
    // The device's units per millimetre: fontScale is the page's zoom on it.
    const double pxPerMm = fontScale * p.device()->logicalDpiY() / 25.4;
    const QFont font = reportFont(pr.style ? *pr.style : Style(), pr.fit);
    const QFontMetricsF fm(font, &typeDevice());
    const Qt::Alignment a = pr.style ? pr.style->align : Qt::AlignLeft;
    const QRectF& box = rect;
    const double scale = pxPerMm * kTypeDotMm;  // the device's units per dot the text is set in
    const double width = box.width() / scale, height = box.height() / scale;
    // The lines the layout gave it, each set once, never broken again. A
    // text the layout wrapped is laid from the top of its box, any other
    // centred in its height.
    const QStringList lines = pr.text.split(QLatin1Char('\n'));
    const double block = double(lines.size() - 1) * fm.lineSpacing() + fm.height();
    double y = pr.wrap ? 0 : (height - block) / 2;
    double widest = 0;
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    std::vector<std::unique_ptr<QTextLayout>> set;
    set.reserve(size_t(lines.size()));
    for (const QString& line : lines) {
        auto layout = std::make_unique<QTextLayout>(line, font, &typeDevice());
        layout->setTextOption(option);
        layout->beginLayout();
        if (QTextLine l = layout->createLine(); l.isValid()) {
            l.setLineWidth(width);
            const double w = l.naturalTextWidth();
            widest = qMax(widest, w);
            double x = 0;
            if (a & Qt::AlignRight)
                x = width - w;
            else if (a & Qt::AlignHCenter)
                x = (width - w) / 2;
            l.setPosition(QPointF(x, y));
        }
        layout->endLayout();
        set.push_back(std::move(layout));
        y += fm.lineSpacing();
    }
    p.save();
    p.setPen(pr.style ? pr.style->color : QColor(Qt::black));
    // What does not fit its box stops at its edges (the layout check names it).
    if (widest > width + 0.5 || block > height + 0.5)
        p.setClipRect(box, Qt::IntersectClip);
    p.translate(box.topLeft());
    p.scale(scale, scale);
    for (const auto& layout : set)
        layout->draw(&p, QPointF(0, 0));
    p.restore();
}

namespace {

// The width a text may take in a box this wide: a little room to spare, as a
// printer's or a screen's font may run a little wider than the measuring one.
double roomAcross(double w) { return w * 0.96; }

// Text measurement on the device texts are set on (typeDevice), with the
// fonts they print in: widths are the printed widths at every resolution.
class Measurer {
public:
    // The lines a text is printed on in a box of this width, at its style's
    // size scaled by fit: broken where Qt's word wrap breaks them (at
    // spaces; a word wider than the box keeps its own line), each line of
    // the text's own on its own.
    QStringList lines(const Style& s, const QString& text, double widthMm, double fit = 1.0)
    {
        QStringList out;
        if (!qGuiApp) {
            const double charMm = s.size * fit * 0.5 * kPtToMm;
            const int perLine = qMax(1, int(widthMm / charMm));
            for (const QString& para : text.split(QLatin1Char('\n'))) {
                QString line;
                for (const QString& word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    if (!line.isEmpty() && line.size() + 1 + word.size() > perLine) {
                        out << line;
                        line.clear();
                    }
                    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
                }
                out << line;
            }
            return out;
        }
        const QFont& f = font(s, fit);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        for (const QString& para : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(para, f, &typeDevice());
            layout.setTextOption(option);
            layout.beginLayout();
            int lines = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(widthMm / kTypeDotMm);
                QString piece = para.mid(line.textStart(), line.textLength());
                while (piece.endsWith(QLatin1Char(' ')))
                    piece.chop(1);
                out << piece;
                ++lines;
            }
            layout.endLayout();
            if (lines == 0)
                out << QString();
        }
        return out;
    }

    double heightMm(const Style& s, const QString& text, double widthMm) { return lines(s, text, widthMm).size() * lineMm(s); }

    // The widest line of the text, or (words) its widest word, at the style's size scaled by fit.
    double widthMm(const Style& s, const QString& text, bool words = false, double fit = 1.0)
    {
        if (!qGuiApp) {
            qsizetype most = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                for (const QString& w : words ? line.split(QLatin1Char(' ')) : QStringList{line})
                    most = qMax(most, w.size());
            return most * s.size * fit * 0.5 * kPtToMm;
        }
        double most = 0;
        const QFontMetricsF& fm = metrics(s, fit);
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (words) {
                for (const QString& w : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    most = qMax(most, fm.horizontalAdvance(w));
            } else {
                most = qMax(most, fm.horizontalAdvance(line));
            }
        return most * kTypeDotMm;
    }

    double lineMm(const Style& s, double fit = 1.0)
    {
        return qGuiApp ? metrics(s, fit).lineSpacing() * kTypeDotMm : s.size * fit * 1.2 * kPtToMm;
    }

private:
    using Key = std::pair<const Style*, double>;

    const QFont& font(const Style& s, double fit)
    {
        auto it = m_fonts.find({&s, fit});
        if (it == m_fonts.end())
            it = m_fonts.emplace(Key{&s, fit}, reportFont(s, fit)).first;
        return it->second;
    }

    const QFontMetricsF& metrics(const Style& s, double fit)
    {
        auto it = m_metrics.find({&s, fit});
        if (it == m_metrics.end())
            it = m_metrics.emplace(Key{&s, fit}, std::make_unique<QFontMetricsF>(font(s, fit), &typeDevice())).first;
        return *it->second;
    }

    std::map<Key, QFont> m_fonts;
    std::map<Key, std::unique_ptr<QFontMetricsF>> m_metrics;
};

} // namespace

class Renderer : public EvalContext {
public:
    Renderer(Report& r, db::Connection& c, RenderedReport& out, Renderer* root, Renderer* parent, double xOffset, int depth,
             QString subName, Progress progress)
        : m_r(r), m_t(*r.m_t), m_paper(parent ? parent->m_paper : *r.m_t), m_c(c), m_out(out), m_root(root ? root : this), m_parent(parent), m_x0(xOffset), m_depth(depth),
          m_subName(std::move(subName)), m_progress(std::move(progress))
    {
        serial = ++g_renderSerial;
        m_now = m_root == this ? c.serverNow() : m_root->m_now;
        m_layoutRight = parent ? parent->m_root->m_layoutRight : layoutEnd(m_t, m_t.contentWidth());
    }

    void runRoot()
    {
        fetch();
        // The first page opens with the report header, then the page header.
        m_deferPageHeader = true;
        startPage();
        m_deferPageHeader = false;
        emitBand(m_t.reportHeader, BandKind::ReportHeader, -1);
        emitPageHeader();
        body();
        m_inReportFooter = true;
        emitBand(m_t.reportFooter, BandKind::ReportFooter, -1);
        m_inReportFooter = false;
        finishPage();
        const QString marker = pageCountMarker();
        const QString count = QString::number(m_out.pages.size());
        for (Page& p : m_out.pages)
            for (Primitive& pr : p.items)
                if (pr.kind == Primitive::Kind::Text && pr.text.contains(marker))
                    pr.text.replace(marker, count);
        for (BandRecord& b : m_out.bands)
            for (Cell& c : b.cells)
                if (c.text.contains(marker))
                    c.text.replace(marker, count);
        m_out.rowCount = int(m_values.size());
    }

    void runInline()
    {
        fetch();
        m_root->m_active.push_back(this);
        emitBand(m_t.reportHeader, BandKind::ReportHeader, -1);
        m_inBody = true;
        body();
        m_inBody = false;
        emitBand(m_t.reportFooter, BandKind::ReportFooter, -1);
        m_root->m_active.pop_back();
    }

    // --- EvalContext ---
    Value lookup(const QString& name, int line) override
    {
        const QString key = name.toLower();
        for (const auto& f : m_t.formulas) {
            if (f.first.compare(name, Qt::CaseInsensitive) == 0) {
                if (m_inFormula.contains(key))
                    throw ReportError(QStringLiteral("%1, line %2: the formula %3 refers to itself.").arg(m_t.fileName).arg(line).arg(name));
                m_inFormula.insert(key);
                Value v;
                try {
                    v = f.second->eval(*this);
                } catch (...) {
                    m_inFormula.remove(key);
                    throw;
                }
                m_inFormula.remove(key);
                return v;
            }
        }
        const auto col = m_cols.constFind(key);
        if (col != m_cols.constEnd())
            return m_row >= 0 && m_row < int(m_values.size()) ? m_values[size_t(m_row)][size_t(col.value())] : Value();
        const int p = m_t.paramIndex(name);
        if (p >= 0)
            return m_r.m_params[size_t(p)];
        if (m_inKeep && (key == QLatin1String("pagenumber") || key == QLatin1String("pagecount") || key == QLatin1String("groupvalue")))
            refuseInKeep(name, line);
        if (key == QLatin1String("pagenumber")) return Value::integer(m_root->m_page + 1);
        if (key == QLatin1String("pagecount")) return Value::text(pageCountMarker());
        if (key == QLatin1String("recordnumber")) return Value::integer(m_row + 1);
        if (key == QLatin1String("recordcount")) return Value::integer(qint64(m_values.size()));
        if (key == QLatin1String("printdate")) return Value::date(QDateTime(m_now.date(), QTime(0, 0)));
        if (key == QLatin1String("printtime")) return Value::text(QLocale::c().toString(m_now.time(), QStringLiteral("hh:mm AP")));
        if (key == QLatin1String("reporttitle")) return Value::text(m_t.title);
        if (key == QLatin1String("groupvalue")) return m_groupValue;
        for (const Renderer* r = this; r; r = r->m_parent) {
            const auto b = r->m_r.m_builtins.constFind(key);
            if (b != r->m_r.m_builtins.constEnd())
                return b.value();
        }
        if (key == QLatin1String("hospitalname") || key == QLatin1String("employeecode") || key == QLatin1String("employeename")
            || key == QLatin1String("option"))
            return key == QLatin1String("option") ? Value::boolean(true) : Value::text(QString());
        throw ReportError(QStringLiteral("%1, line %2: there is no field, parameter or formula named %3.").arg(m_t.fileName).arg(line).arg(name));
    }

    RowRange scopeRange(const QString& scope, int line) override
    {
        const int n = int(m_values.size());
        QString s = scope.toLower();
        if (s.isEmpty()) {
            if ((m_bandKind == BandKind::GroupHeader || m_bandKind == BandKind::GroupFooter) && m_bandLevel >= 0)
                return groupRange(m_bandLevel);
            if ((m_bandKind == BandKind::PageHeader || m_bandKind == BandKind::PageFooter) && m_root == this)
                s = QStringLiteral("page");
            else
                return {0, n};
        }
        if (s == QLatin1String("report"))
            return {0, n};
        if (s == QLatin1String("page")) {
            if (m_inKeep)
                refuseInKeep(QStringLiteral("the page's rows"), line);
            if (m_root != this || m_pageFirstRow < 0)
                return m_root != this ? RowRange{0, n} : RowRange{0, 0};
            return {m_pageFirstRow, m_lastRow + 1};
        }
        for (size_t g = 0; g < m_t.groups.size(); ++g)
            if (m_t.groups[g].name.compare(scope, Qt::CaseInsensitive) == 0)
                return groupRange(int(g));
        throw ReportError(QStringLiteral("%1, line %2: there is no group named \"%3\" (use a group's name, \"report\" or \"page\").")
                              .arg(m_t.fileName).arg(line).arg(scope));
    }
    int currentRow() const override { return m_row; }
    int scopeStart(const QString& scope, int line) override { return scopeRange(scope, line).first; }
    void setRow(int row) override { m_row = row; }

private:
    // The keep rule chooses the rows before any is laid out: what depends on
    // the layout (the pages, a group header's value) is not known to it.
    [[noreturn]] void refuseInKeep(const QString& what, int line) const
    {
        throw ReportError(QStringLiteral("%1, line %2: the keep rule of the data cannot use %3, which is known only once the rows "
                                         "it keeps are laid out.")
                              .arg(m_t.fileName)
                              .arg(line)
                              .arg(what));
    }

    RowRange groupRange(int level) const
    {
        if (m_row < 0 || m_row >= int(m_values.size()))
            return {0, 0};
        return m_segs[size_t(level)][size_t(m_segOf[size_t(level)][size_t(m_row)])];
    }

    // --- data ---
    QString databaseName() const
    {
        for (const Renderer* r = this; r; r = r->m_parent)
            if (!r->m_r.m_database.isEmpty())
                return r->m_r.m_database;
        return m_t.defaultDatabase;
    }

    Value bindValue(const QString& name, int line)
    {
        for (const auto& b : m_t.data.binds)
            if (b.first.compare(name, Qt::CaseInsensitive) == 0)
                return b.second->eval(*this);
        return lookup(name, line);
    }

    void fetch()
    {
        db::Recordset rs;
        const DataDef& d = m_t.data;
        const QString dbName = databaseName();
        try {
            if (d.kind == DataDef::Kind::Query) {
                QString sql = d.sql;
                static const QRegularExpression dbToken(QStringLiteral("\\$DB(?=\\s*\\.)"), QRegularExpression::CaseInsensitiveOption);
                sql.replace(dbToken, dbName);
                QVariantList params;
                QString out;
                out.reserve(sql.size());
                QChar quote;
                for (int i = 0; i < sql.size(); ++i) {
                    const QChar c = sql[i];
                    if (!quote.isNull()) {
                        out += c;
                        if (c == quote)
                            quote = QChar();
                        continue;
                    }
                    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                        quote = c;
                        out += c;
                        continue;
                    }
                    if (c == QLatin1Char(':') && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))
                        && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
                        int j = i + 1;
                        while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                            ++j;
                        const QString name = sql.mid(i + 1, j - i - 1);
                        Value v;
                        try {
                            v = bindValue(name, d.line);
                        } catch (const ReportError&) {
                            throw ReportError(QStringLiteral("%1, line %2: the query binds :%3, which is no parameter, <bind> or built-in value.")
                                                  .arg(m_t.fileName).arg(d.line).arg(name));
                        }
                        params << v.toVariant();
                        out += QLatin1Char('?');
                        i = j - 1;
                        continue;
                    }
                    out += c;
                }
                rs = m_c.query(out, params);
            } else if (d.kind == DataDef::Kind::Procedure) {
                QVariantList args;
                for (const ExprPtr& a : d.args)
                    args << a->eval(*this).toVariant();
                rs = m_c.call(dbName + QStringLiteral("..") + d.procedure, args);
            }
        } catch (const db::DbError& e) {
            throw ReportError(QStringLiteral("The data of the report %1 could not be read: %2").arg(m_t.fileName, e.description()));
        }
        for (int i = 0; i < rs.columnCount(); ++i)
            m_cols.insert(rs.columnName(i).toLower(), i);
        m_values.reserve(size_t(rs.rowCount()));
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QVariantList& raw = rs.rawRow(r);
            std::vector<Value> row;
            row.reserve(size_t(raw.size()));
            for (const QVariant& v : raw)
                row.push_back(Value::fromVariant(v));
            m_values.push_back(std::move(row));
        }
        buildGroups();
        // A row the template's keep rule turns down is no row of the report:
        // no band, group, total or RecordCount sees it. The rule is asked of
        // every row before any is left out, so that its aggregates (the
        // report's, a group's) are over the rows as the data gave them.
        if (d.keep) {
            std::vector<char> kept(m_values.size(), 0);
            m_bandKind = BandKind::Detail;
            m_bandLevel = -1;
            m_inKeep = true;
            try {
                for (int i = 0; i < int(m_values.size()); ++i) {
                    m_row = i;
                    kept[size_t(i)] = d.keep->eval(*this).truthy() ? 1 : 0;
                }
            } catch (...) {
                m_inKeep = false;
                m_row = -1;
                throw;
            }
            m_inKeep = false;
            std::vector<std::vector<Value>> rows;
            rows.reserve(m_values.size());
            for (size_t i = 0; i < m_values.size(); ++i)
                if (kept[i])
                    rows.push_back(std::move(m_values[i]));
            m_values = std::move(rows);
            buildGroups();
            // Running totals asked by the rule are of rows that are no more.
            serial = ++g_renderSerial;
        }
        m_row = -1;
    }

    // Group segments: a group breaks where its value or an outer group's changes.
    void buildGroups()
    {
        const int n = int(m_values.size());
        const size_t levels = m_t.groups.size();
        m_segs.assign(levels, {});
        m_segOf.assign(levels, std::vector<int>(size_t(n), 0));
        m_keys.assign(levels, std::vector<Value>(size_t(n)));
        for (int i = 0; i < n; ++i) {
            m_row = i;
            bool broke = i == 0;
            for (size_t g = 0; g < levels; ++g) {
                m_bandKind = BandKind::GroupHeader;
                m_bandLevel = int(g);
                const Value k = m_t.groups[g].by->eval(*this);
                m_keys[g][size_t(i)] = k;
                if (!broke && !k.sameAs(m_keys[g][size_t(i - 1)]))
                    broke = true;
                if (broke) {
                    if (!m_segs[g].empty())
                        m_segs[g].back().end = i;
                    m_segs[g].push_back({i, n});
                }
                m_segOf[g][size_t(i)] = int(m_segs[g].size()) - 1;
            }
        }
        m_row = -1;
    }

    // --- layout ---
    void body()
    {
        const int n = int(m_values.size());
        const int levels = int(m_t.groups.size());
        for (int i = 0; i < n; ++i) {
            int changed = levels;  // the outermost level that starts a new group at row i
            for (int g = 0; g < levels; ++g)
                if (m_segs[size_t(g)][size_t(m_segOf[size_t(g)][size_t(i)])].first == i) {
                    changed = g;
                    break;
                }
            if (i > 0) {
                m_row = i - 1;
                for (int g = levels - 1; g >= changed; --g)
                    emitBand(m_t.groups[size_t(g)].footer, BandKind::GroupFooter, g);
            }
            m_row = i;
            for (int g = changed; g < levels; ++g) {
                const GroupDef& gd = m_t.groups[size_t(g)];
                // Should the group start a page, only the groups it runs on
                // from are said again there; its own header prints once.
                m_openLevels = g;
                if (gd.newPage && m_root == this && m_root->m_bodyUsed)
                    breakPage();
                m_groupValue = m_keys[size_t(g)][size_t(i)];
                // The group tree points at where the header lands, after any page break.
                m_treeLevel = m_root == this && m_depth == 0 ? g : -1;
                if ((!gd.header.present || gd.headerOnlyAgain) && m_treeLevel >= 0) {
                    addTreeNode(g, m_groupValue.toText());
                    m_treeLevel = -1;
                }
                if (!gd.headerOnlyAgain)
                    emitBand(gd.header, BandKind::GroupHeader, g);
                if (m_treeLevel >= 0)  // a header hidden by its condition
                    addTreeNode(g, m_groupValue.toText());
                m_treeLevel = -1;
                m_openLevels = g + 1;
            }
            m_openLevels = levels;
            emitBand(m_t.detail, BandKind::Detail, -1);
            if (m_progress && (i % 200 == 199)) {
                if (!m_progress(i + 1, n))
                    throw RenderCancelled();
            }
        }
        if (n > 0) {
            m_row = n - 1;
            for (int g = levels - 1; g >= 0; --g)
                emitBand(m_t.groups[size_t(g)].footer, BandKind::GroupFooter, g);
        }
        m_openLevels = 0;
        m_row = n > 0 ? n - 1 : -1;
        if (m_progress && !m_progress(n, n))
            throw RenderCancelled();
    }

    void addTreeNode(int level, const QString& text)
    {
        GroupNode node;
        node.text = text.isEmpty() ? QStringLiteral("(blank)") : text;
        node.level = level;
        node.page = m_page;
        node.y = m_y;
        node.parent = level > 0 ? m_lastNode[size_t(level - 1)] : -1;
        m_out.tree.push_back(node);
        if (m_lastNode.size() <= size_t(level))
            m_lastNode.resize(size_t(level) + 1, -1);
        m_lastNode[size_t(level)] = int(m_out.tree.size()) - 1;
    }

    double pageBottom() const
    {
        const double footer = m_t.pageFooter.present ? m_t.pageFooter.height : 0;
        return m_t.pageSize.height() - m_t.margins.bottom() - footer;
    }

    void startPage()
    {
        m_out.pages.emplace_back();
        m_page = int(m_out.pages.size()) - 1;
        m_y = m_t.margins.top();
        m_pageFirstRow = -1;
        m_bodyUsed = false;
        m_marks.clear();
        for (Renderer* r : m_active)
            r->m_marks.clear();
        if (!m_deferPageHeader && !(m_subreportBreak && !m_t.pageHeader.onFooterPages))
            emitPageHeader();
        // Groups that run on from the page before say so again, and a
        // subreport whose rows run on says its column headings again.
        repeatHeadings(false);
        for (Renderer* r : m_active)
            if (r->m_inBody)
                r->repeatHeadings(true);
        m_bodyUsed = false;
        m_bodyItem = m_out.pages.back().items.size();
    }

    // The headings of a table that runs on to a new page: a subreport's
    // report header (its title and column headings) and the headers of
    // the open groups that ask to be said again.
    void repeatHeadings(bool reportHeader) { headingsAgain(reportHeader, m_openLevels, m_headingsRow >= 0 ? m_headingsRow : m_row, true); }

    // Says those headings again at the top of the page (print), or answers
    // the room they take there: the report header when asked, then the
    // headers of the outer `levels` groups that are said again at `row`.
    double headingsAgain(bool reportHeader, int levels, int row, bool print)
    {
        const BandKind k = m_bandKind;
        const int lvl = m_bandLevel;
        const Value saved = m_groupValue;
        const int savedRow = m_row;
        const bool repeating = m_repeating;
        m_row = row;
        m_repeating = true;  // measured as they print there, marked as continued
        double h = 0;
        const auto say = [&](const BandDef& b, BandKind kind, int level) {
            if (print)
                emitBand(b, kind, level, true);
            else
                h += bandHeight(b, kind, level);
        };
        if (reportHeader)
            say(m_t.reportHeader, BandKind::ReportHeader, -1);
        for (int g = 0; g < levels && m_row >= 0 && m_row < int(m_values.size()); ++g) {
            if (!saidAgain(g, m_row))
                continue;
            m_groupValue = m_keys[size_t(g)][size_t(m_row)];
            say(m_t.groups[size_t(g)].header, BandKind::GroupHeader, g);
        }
        m_repeating = repeating;
        m_row = savedRow;
        m_groupValue = saved;
        m_bandKind = k;
        m_bandLevel = lvl;
        return h;
    }

    void emitPageHeader()
    {
        if (!m_t.pageHeader.present)
            return;
        const BandKind k = m_bandKind;
        const int lvl = m_bandLevel;
        emitBand(m_t.pageHeader, BandKind::PageHeader, -1, true);
        m_bandKind = k;
        m_bandLevel = lvl;
    }

    void finishPage()
    {
        if (!m_t.pageFooter.present)
            return;
        const BandKind k = m_bandKind;
        const int lvl = m_bandLevel;
        m_y = m_t.pageSize.height() - m_t.margins.bottom() - m_t.pageFooter.height;
        emitBand(m_t.pageFooter, BandKind::PageFooter, -1, true);
        m_bandKind = k;
        m_bandLevel = lvl;
    }

    void breakPage()
    {
        if (m_measuring) {
            if (!m_measureBroke)
                m_measureEnd = m_y;
            m_measureBroke = true;
            return;
        }
        finishPage();
        startPage();
    }

    struct Laid {
        const ItemDef* def;
        QRectF rect;  // relative to the band
        Value value;
        QString text;
        bool wrapped = false;  // the text needed more than its one line
        float fit = 1.0f;      // the font's scale that makes the text fit its box
        bool cut = false;      // even so, it does not
        QStringList lines;     // the lines it prints on, when it takes more than one
    };

    // --- where each band goes ---------------------------------------------
    //
    // Every band of the body is placed here before it is painted, measured
    // as it will print: grown texts, a heading with the first line under
    // it, a total with the short subreports that print under it (a
    // subreport that starts a page of its own is not kept with anything).
    // The rules, in this one place:
    //  1. Nothing is drawn outside the page's body: a band that does not
    //     fit below what the page holds starts the next page.
    //  2. A heading goes with its first line (its need includes the line).
    //  3. A total does not start a page alone: the last row before it goes
    //     over with it, with the headings it opens under (in a report of
    //     totals only, the last total of a group inside it; a group that
    //     printed no rows goes whole), and nothing more, whatever began
    //     the page (rows carried over to it are rows of it). The last row of a
    //     run does not start a page alone after rows of its run: the row
    //     before it goes with it. What goes over must fit the next page
    //     together with the band below that page's headings, else the band
    //     goes alone; never all that the page holds. A table printed inside
    //     the report (a subreport) is held to this by its own rows, groups
    //     and totals, as the report is by its own: its title and column
    //     headings go over with its rows when they would be left alone.
    //  4. A page continued from the one before repeats its headings: the
    //     page header, the groups that ask for it, and the column headings
    //     of a subreport that runs on (startPage). Rows that a total takes
    //     over are continued rows too, the report footer's included: they
    //     go under the headings of every group they belong to.
    struct Need {
        double height = 0;       // the band and what must print below it on the same page
        std::vector<int> carry;  // marks from which the page's end may go over with it, the preferred first
        BandKind kind = BandKind::Detail;
        int level = -1;
        bool row = false;        // the last row of its run
    };

    // Asked of the renderer that prints the band: the marks it may carry
    // over from are its own. What goes over is chosen so that the totals
    // printed right after the band go with it: rows carried to a page that
    // those totals then carry on again would leave that page holding what
    // the foot of the page before had room for.
    void place(const Need& need)
    {
        Renderer& root = *m_root;
        if (root.m_measuring || root.m_y + need.height <= root.pageBottom() + 0.001 || !root.m_bodyUsed)
            return;
        if (!need.carry.empty()) {
            if (const double after = trailingHeight(need.kind, need.level); after > 0) {
                for (int k : need.carry)
                    if (leavesBody(k) && fitsNextPage(k, need.height + after)) {
                        carryOver(k);
                        return;
                    }
                // The last row goes on alone, its totals after it.
                if (need.row && need.height + after <= root.pageBottom() - root.continuationTop(*this, m_openLevels, m_row, false) + 0.001) {
                    root.breakPage();
                    return;
                }
            }
        }
        for (int k : need.carry)
            if (leavesBody(k) && fitsNextPage(k, need.height)) {
                carryOver(k);
                return;
            }
        root.breakPage();
    }

    // The totals that print right after a band at the current row, before
    // any other row can: the footers of the groups that end with the row
    // (outside the band's own, for a footer) and, after the last row, the
    // report's footer with what is kept below it.
    double trailingHeight(BandKind kind, int level)
    {
        const int n = int(m_values.size());
        if (m_row < 0 || m_row >= n || kind == BandKind::ReportFooter)
            return 0;
        double h = 0;
        int g = kind == BandKind::GroupFooter ? level - 1 : int(m_t.groups.size()) - 1;
        for (; g >= 0; --g) {
            if (m_segs[size_t(g)][size_t(m_segOf[size_t(g)][size_t(m_row)])].end != m_row + 1)
                return h;
            h += bandHeight(m_t.groups[size_t(g)].footer, BandKind::GroupFooter, g, true);
        }
        if (m_row + 1 == n)
            h += bandHeight(m_t.reportFooter, BandKind::ReportFooter, -1, true);
        return h;
    }

    // Does the page keep something of its body above mark k?
    bool leavesBody(int k) const { return m_marks[size_t(k)].item > m_root->m_bodyItem; }

    // What a band needs, asked of the renderer that prints it.
    Need needOf(BandKind kind, int level, double height, const std::vector<Laid>& laid)
    {
        Need n;
        n.height = height;
        n.kind = kind;
        n.level = level;
        if (m_root->m_measuring || m_repeating)
            return n;
        if (kind == BandKind::GroupHeader)
            n.height += followingHeight(level);
        else if (kind == BandKind::ReportHeader && m_depth > 0 && !m_values.empty()) {
            // A table printed inside the report: its title and column
            // headings go with its first line.
            const int saved = m_row;
            m_row = 0;
            n.height += followingHeight(-1);
            m_row = saved;
        }
        else if (isRowBand(kind, level) && lastOfRun(kind)) {
            n.carry = rowCarry(kind, level);
            n.row = true;
        }
        else if (kind == BandKind::GroupFooter || kind == BandKind::ReportFooter) {
            n.height += keptBelow(laid, height);
            n.carry = footerCarry(level);
        }
        return n;
    }

    // The heading marks just above mark i that it opens under go with it:
    // those of the groups around it, each outside the one below it (a
    // heading of the same group level above a heading is a group of its own
    // that printed no rows), and a subreport's title and column headings
    // right above them.
    int withHeadings(int i) const
    {
        int inside = m_marks[size_t(i)].kind == BandKind::GroupHeader ? m_marks[size_t(i)].level : int(m_t.groups.size());
        while (i > 0 && m_marks[size_t(i - 1)].kind == BandKind::GroupHeader && m_marks[size_t(i - 1)].level < inside)
            inside = m_marks[size_t(--i)].level;
        if (i > 0 && m_depth > 0 && m_marks[size_t(i - 1)].kind == BandKind::ReportHeader)
            --i;
        return i;
    }

    // The last row of a run takes the row before it, of the same run.
    std::vector<int> rowCarry(BandKind kind, int level) const
    {
        const int k = int(m_marks.size()) - 1;
        if (k > 0 && m_marks[size_t(k)].kind == kind && m_marks[size_t(k)].level == level && sameRun(m_marks[size_t(k)].row, m_row, runLevel(kind)))
            return {withHeadings(k)};
        return {};
    }

    // A total takes the last rows printed before it, with the headings they
    // open under: the last detail, or in a report of totals only the last
    // total of a group inside it, and the row before it when it is of the
    // same run, so that the total never has one row alone on its page; a
    // group inside it (or the total's own) that printed no rows after that
    // row is the last row itself, whole. The two rows are preferred, then
    // the last one alone when the two do not fit the next page.
    std::vector<int> footerCarry(int level) const
    {
        int last = -1;
        for (int i = int(m_marks.size()) - 1; i >= 0 && last < 0; --i)
            if (m_marks[size_t(i)].kind == BandKind::Detail)
                last = i;
        int deepest = level;
        for (const Mark& mk : m_marks)
            if (mk.kind == BandKind::GroupFooter)
                deepest = qMax(deepest, mk.level);
        for (int i = int(m_marks.size()) - 1; i >= 0 && last < 0 && deepest > level; --i)
            if (m_marks[size_t(i)].kind == BandKind::GroupFooter && m_marks[size_t(i)].level == deepest)
                last = i;
        for (int i = int(m_marks.size()) - 1; i > last; --i)
            if (m_marks[size_t(i)].kind == BandKind::GroupHeader && m_marks[size_t(i)].level >= qMax(level, 0)) {
                last = i;
                break;
            }
        if (last <= 0)
            return {};
        std::vector<int> carry{withHeadings(last)};
        const Mark& lastMark = m_marks[size_t(last)];
        if (isRowBand(lastMark.kind, lastMark.level))
            for (int i = last - 1; i >= 0; --i) {
                const Mark& mk = m_marks[size_t(i)];
                if (mk.kind == BandKind::GroupHeader && mk.level <= runLevel(lastMark.kind))
                    break;  // the run began on this page with the last row
                if (mk.kind == lastMark.kind && mk.level == lastMark.level) {
                    if (sameRun(mk.row, lastMark.row, runLevel(lastMark.kind)))
                        carry.insert(carry.begin(), withHeadings(i));
                    break;
                }
            }
        return carry;
    }

    // The headings a page continued from mark k on says again: those of
    // the groups that the first band from k belongs to, outer to inner, up
    // to the first group whose own header goes over (it is not said again
    // above itself), at that band's row.
    int carriedLevels(int k) const
    {
        int levels = int(m_t.groups.size());
        for (size_t i = size_t(k); i < m_marks.size(); ++i)
            if (m_marks[i].kind == BandKind::GroupHeader)
                levels = qMin(levels, m_marks[i].level);
        return levels;
    }
    int carriedRow(int k) const
    {
        const int row = m_marks[size_t(k)].row;
        return row >= 0 && row < int(m_values.size()) ? row : m_row;
    }

    // Do the page's bands from mark k on, and a band of this need after
    // them, fit the next page below the headings it will repeat?
    bool fitsNextPage(int k, double need)
    {
        Renderer& root = *m_root;
        const double block = root.m_y - m_marks[size_t(k)].top;
        return block + need <= root.pageBottom() - root.continuationTop(*this, carriedLevels(k), carriedRow(k), carriesTitle(k)) + 0.001;
    }
    // Does what goes over from mark k hold a subreport's own title and
    // column headings (which then are not said again above them)?
    bool carriesTitle(int k) const
    {
        return m_depth > 0 && std::any_of(m_marks.begin() + k, m_marks.end(), [](const Mark& mk) { return mk.kind == BandKind::ReportHeader; });
    }

    // Where the body of a page continued from this one begins, asked of the
    // root for what `carrier` takes over: below the page header, the
    // headings the report and the subreports printing say again (startPage),
    // and the carrier's: its title and column headings unless they go over
    // themselves (`title`), and the headings of its outer `levels` groups
    // said again at the row `row`. Rows carried over are the body's, never a
    // summary's, so their page has the page header, the report footer's too;
    // a subreport's under the report footer as the page header asks.
    double continuationTop(Renderer& carrier, int levels, int row, bool title)
    {
        double y = m_t.margins.top();
        if (m_t.pageHeader.present && !(m_subreportBreak && !m_t.pageHeader.onFooterPages))
            y += bandHeight(m_t.pageHeader, BandKind::PageHeader, -1);
        if (&carrier == this)
            return y + headingsAgain(false, levels, row, false);
        y += headingsAgain(false, m_openLevels, m_headingsRow >= 0 ? m_headingsRow : m_row, false);
        for (Renderer* r : m_active) {
            if (r == &carrier)
                return y + (title ? 0 : r->headingsAgain(true, levels, row, false));
            if (r->m_inBody)
                y += r->headingsAgain(true, r->m_openLevels, r->m_headingsRow >= 0 ? r->m_headingsRow : r->m_row, false);
        }
        return y;
    }

    // The room a group header needs below it: the headers of the groups
    // inside it and the group's first row as they will print, grown texts
    // and all, so that a heading goes over to the next page with its first
    // line rather than end a page alone. Where the details print nothing,
    // the first row is the first total of the innermost group.
    double followingHeight(int level)
    {
        const int levels = int(m_t.groups.size());
        const int row = m_row;
        if (row < 0 || row >= int(m_values.size()))
            return 0;
        const Value savedValue = m_groupValue;
        double h = 0;
        for (int g = level + 1; g < levels; ++g) {
            if (m_t.groups[size_t(g)].headerOnlyAgain)
                continue;
            m_groupValue = m_keys[size_t(g)][size_t(row)];
            h += bandHeight(m_t.groups[size_t(g)].header, BandKind::GroupHeader, g);
        }
        m_groupValue = savedValue;
        double first = bandHeight(m_t.detail, BandKind::Detail, -1);
        for (int g = levels - 1; first <= 0 && g > level; --g) {
            if (!m_t.groups[size_t(g)].footer.present)
                continue;
            m_row = m_segs[size_t(g)][size_t(m_segOf[size_t(g)][size_t(row)])].end - 1;
            first = bandHeight(m_t.groups[size_t(g)].footer, BandKind::GroupFooter, g);
            m_row = row;
        }
        return h + first;
    }

    // The rows of a run are the details, or in a report of totals only, the
    // totals of its innermost group (the details print nothing: no band, no
    // items, or no height, its items kept for the table outputs' columns); a
    // run ends where the group around its rows does (runLevel, -1 for the
    // whole data).
    bool totalsOnly() const
    {
        return !m_t.groups.empty() && (!m_t.detail.present || m_t.detail.items.empty() || m_t.detail.height <= 0);
    }
    int runLevel(BandKind kind) const
    {
        return kind == BandKind::Detail ? innermostLevel() : innermostLevel() - 1;
    }
    bool isRowBand(BandKind kind, int level) const
    {
        return kind == BandKind::Detail || (kind == BandKind::GroupFooter && totalsOnly() && level == innermostLevel());
    }
    // The innermost group that heads or totals its rows where it starts or
    // ends; a group that only names itself again on a page it runs on to
    // (its rows say where it starts) makes no run of rows of its own.
    int innermostLevel() const
    {
        int g = int(m_t.groups.size()) - 1;
        while (g >= 0 && m_t.groups[size_t(g)].headerOnlyAgain && !m_t.groups[size_t(g)].footer.present)
            --g;
        return g;
    }

    // Is the heading of group g said again above row `row` on a page the
    // group runs on to? When it asks for it; a heading printed only there,
    // only when the row is not the group's first (which names it itself).
    bool saidAgain(int g, int row) const
    {
        const GroupDef& gd = m_t.groups[size_t(g)];
        if (!gd.repeatHeader)
            return false;
        return !gd.headerOnlyAgain || m_segs[size_t(g)][size_t(m_segOf[size_t(g)][size_t(row)])].first != row;
    }
    bool sameRun(int a, int b, int g) const { return a >= 0 && b >= 0 && (g < 0 || m_segOf[size_t(g)][size_t(a)] == m_segOf[size_t(g)][size_t(b)]); }

    // Is the current row the last of its run?
    bool lastOfRun(BandKind kind) const
    {
        if (m_row < 0 || m_row >= int(m_values.size()))
            return false;
        const int g = runLevel(kind);
        if (g < 0)
            return m_row + 1 == int(m_values.size());
        return m_segs[size_t(g)][size_t(m_segOf[size_t(g)][size_t(m_row)])].end == m_row + 1;
    }

    // Moves what the page holds from mark k of this renderer's on to the
    // top of the next page.
    void carryOver(int k)
    {
        Renderer& root = *m_root;
        const Mark from = m_marks[size_t(k)];
        const std::vector<Mark> carried(m_marks.begin() + k, m_marks.end());
        int firstRow = -1;
        for (size_t i = size_t(k); i < m_marks.size(); ++i)
            if (m_marks[i].kind == BandKind::Detail && firstRow < 0)
                firstRow = m_marks[i].row;
        const int levels = carriedLevels(k);
        const int headingsRow = carriedRow(k);
        const bool title = carriesTitle(k);
        RenderedReport& out = root.m_out;
        Page& page = out.pages.back();
        std::vector<Primitive> items(std::make_move_iterator(page.items.begin() + long(from.item)),
                                     std::make_move_iterator(page.items.end()));
        page.items.erase(page.items.begin() + long(from.item), page.items.end());
        std::vector<BandRecord> bands(std::make_move_iterator(out.bands.begin() + long(from.band)),
                                      std::make_move_iterator(out.bands.end()));
        out.bands.erase(out.bands.begin() + long(from.band), out.bands.end());
        const double moved = root.m_y - from.top;
        const int oldPage = root.m_page;
        const int lastRow = root.m_lastRow;
        const bool top = &root == this;
        if (top && firstRow >= 0)
            root.m_lastRow = firstRow - 1;
        // What goes over is said again under the headings of its groups,
        // the report footer's rows too (no group is open around the footer
        // itself), and a subreport's under its title and column headings
        // unless they go over with them.
        const int open = m_openLevels;
        const bool inBody = m_inBody;
        m_openLevels = levels;
        m_headingsRow = headingsRow;
        if (!top)
            m_inBody = !title;
        root.m_y = from.top;
        root.breakPage();
        m_headingsRow = -1;
        m_openLevels = open;
        m_inBody = inBody;
        const double dy = root.m_y - from.top;
        Page& next = out.pages.back();
        // The bands that went over keep their marks on their new page, so
        // that a total later on it can take the last of them with it.
        for (Mark mk : carried) {
            mk.item = next.items.size() + (mk.item - from.item);
            mk.band = out.bands.size() + (mk.band - from.band);
            mk.top += dy;
            m_marks.push_back(mk);
        }
        for (Primitive& pr : items) {
            pr.rect.translate(0, dy);
            next.items.push_back(std::move(pr));
        }
        for (BandRecord& b : bands) {
            b.page = root.m_page;
            b.top += dy;
            out.bands.push_back(std::move(b));
        }
        for (GroupNode& n : out.tree)
            if (n.page == oldPage && n.y >= from.top - 0.001) {
                n.page = root.m_page;
                n.y += dy;
            }
        root.m_y += moved;
        if (top) {
            root.m_pageFirstRow = firstRow;
            root.m_lastRow = lastRow;
        }
        root.m_bodyUsed = true;
    }

    // Where a band's subreports begin, from the band's top: below the
    // band's own items (and each below the one before it), at the place
    // the band gives it when that is lower.
    static double subreportsStart(const std::vector<Laid>& laid)
    {
        double y = 0;
        for (const Laid& l : laid) {
            if (l.def->kind == ItemKind::Subreport)
                continue;
            y = qMax(y, l.def->kind == ItemKind::Line ? qMax(l.def->y, l.def->y2) : l.rect.bottom());
        }
        return y;
    }

    // How far the subreports of a band print below the band's foot, laid on
    // a page of their own that does not break, up to where one of them
    // starts a page by itself (a summary, which nothing is kept with).
    double subreportsHeight(const std::vector<Laid>& laid, double height)
    {
        double y = subreportsStart(laid);
        for (const Laid& l : laid) {
            if (l.def->kind != ItemKind::Subreport)
                continue;
            y = qMax(y, l.rect.top());
            Report* sub = m_r.subreport(l.def->name);
            for (const auto& link : l.def->links)
                sub->setParameter(link.first, link.second->eval(*this).toVariant());
            RenderedReport scratch;
            scratch.pages.emplace_back();
            Renderer child(*sub, m_c, scratch, nullptr, this, m_x0 + l.def->x, m_depth + 1, l.def->name, Progress());
            child.m_now = m_root->m_now;
            child.m_measuring = true;
            child.m_page = 0;
            child.m_y = 0;
            child.runInline();
            if (child.m_measureBroke) {
                y += child.m_measureEnd;
                break;
            }
            y += child.m_y;
        }
        return qMax(0.0, y - height);
    }

    // What prints under a footer band and goes with it: its subreports (who
    // prepared the page, what was left out), when they are short enough to
    // move to the next page whole.
    double keptBelow(const std::vector<Laid>& laid, double height)
    {
        if (std::none_of(laid.begin(), laid.end(), [](const Laid& l) { return l.def->kind == ItemKind::Subreport; }))
            return 0;
        const double below = subreportsHeight(laid, height);
        const double room = m_root->pageBottom() - m_root->m_t.margins.top();
        return below > 0 && height + below <= room / 2 ? below : 0;
    }

    // The smallest a text shrinks to, to fit its box, before it wraps or is cut.
    static constexpr double kMinFit = 0.7;

    // A text wider than its box shrinks to fit it (a figure keeps all its
    // digits); one that would have to shrink below kMinFit wraps within the
    // box when the box is tall enough for its lines, else it is cut. A
    // growing text wraps at spaces; a word wider than its box shrinks. The
    // lines a text takes are decided here, once, and printed as they stand.
    void fitText(Laid& l, double w, double h)
    {
        if (!qGuiApp || l.text.isEmpty() || w <= 0) {
            if (l.def->grow && !l.text.isEmpty())
                l.lines = m_root->m_measure.lines(l.def->style, l.text, qMax(w, 0.1));
            return;
        }
        Measurer& m = m_root->m_measure;
        const Style& st = l.def->style;
        const double spare = roomAcross(w);
        if (l.def->grow) {
            const double word = m.widthMm(st, l.text, true);
            if (word > spare + 0.01) {
                l.fit = float(qMax(kMinFit, spare / word));
                l.cut = spare / word < kMinFit;
            }
            l.lines = m.lines(st, l.text, w, l.fit);
            return;
        }
        const double natural = m.widthMm(st, l.text);
        if (natural <= spare + 0.01)
            return;
        if (spare / natural >= kMinFit) {
            l.fit = float(spare / natural);
            return;
        }
        for (double f = 1.0; f >= kMinFit - 0.001; f -= 0.1) {
            if (m.widthMm(st, l.text, true) * f > spare + 0.01)
                continue;
            const QStringList lines = m.lines(st, l.text, w, f);
            if (lines.size() * m.lineMm(st, f) <= h + 0.01) {
                l.fit = float(f);
                l.wrapped = true;
                l.lines = lines;
                return;
            }
        }
        l.fit = float(kMinFit);
        l.cut = true;
    }

    // Lays a band's items out at the current row: their boxes relative to
    // the band, their texts, and the height the band takes: as the template
    // places its items, or as tall as its tallest printed text where one
    // takes more lines than its box holds (base: the height without them).
    double layBand(const BandDef& b, std::vector<Laid>& laid, double* base = nullptr)
    {
        const double width = m_paper.contentWidth() - m_x0;
        laid.reserve(b.items.size());
        double height = b.height;
        double placed = b.height;
        const ItemDef* marked = !m_repeating                                               ? nullptr
                                : m_bandKind == BandKind::GroupHeader && b.continuedMark        ? continuedItem(b)
                                : m_bandKind == BandKind::ReportHeader && m_depth > 0          ? titleItem(b)
                                                                                                : nullptr;
        for (const ItemDef& it : b.items) {
            if (it.visible && !it.visible->eval(*this).truthy())
                continue;
            Laid l{&it, {}, {}, {}, false, 1.0f, false, {}};
            double w = it.w >= 0 ? it.w : qMax(0.0, width - it.x);
            // A centred text the template gives no width of its own runs to
            // the right end of the page's layout (its farthest column), not
            // to the sheet's margin: on wide paper a title stands centred
            // over its table. One the layout is too narrow for (a long
            // hospital name over a slip's table) is centred over the body,
            // never shrunk or cut while the body holds it.
            const bool overLayout = it.w < 0 && (it.kind == ItemKind::Text || it.kind == ItemKind::Field) && (it.style.align & Qt::AlignHCenter)
                                    && m_layoutRight - m_x0 - it.x > 0 && m_layoutRight - m_x0 - it.x < w;
            if (overLayout)
                w = m_layoutRight - m_x0 - it.x;
            double h = it.h >= 0 ? it.h : qMax(0.0, b.height - it.y);
            if (it.kind != ItemKind::Line && it.kind != ItemKind::Subreport)
                placed = qMax(placed, it.y + h);
            if (it.kind == ItemKind::Text || it.kind == ItemKind::Field) {
                l.value = it.value->eval(*this);
                l.text = it.kind == ItemKind::Field ? formatValue(l.value, it.format, it.blankZero) : l.value.toText();
                if (&it == marked)
                    l.text += QStringLiteral(" ") + continuedMark();
                if (overLayout && m_root->m_measure.widthMm(it.style, l.text) > roomAcross(w) + 0.01)
                    w = qMax(0.0, width - it.x);
                double drop = 0;
                fitText(l, w, h);
                if (it.grow && !l.text.isEmpty()) {
                    // As tall as the lines it prints on, at the size it prints.
                    const double line = m_root->m_measure.lineMm(it.style, l.fit);
                    const double needed = l.lines.size() * line;
                    l.wrapped = needed > h + 0.01;
                    // Wrapped text is laid from the top of its box: its first
                    // line goes down to where the single lines beside it are
                    // centred, so that it reads on its row, not above it.
                    if (l.wrapped)
                        drop = qMax(0.0, (h - line) / 2);
                    h = qMax(h, needed + drop);
                }
                if (l.lines.size() < 2)
                    l.lines.clear();
                l.rect = QRectF(it.x, it.y + drop, w, h - drop);
                height = qMax(height, it.y + h);
                laid.push_back(std::move(l));
                continue;
            } else if (it.kind == ItemKind::Barcode || it.kind == ItemKind::Picture) {
                if (it.value)
                    l.value = it.value->eval(*this);
            }
            if (it.kind == ItemKind::Subreport)
                h = 0;
            l.rect = QRectF(it.x, it.y, w, h);
            if (it.kind != ItemKind::Line)
                height = qMax(height, it.y + h);
            laid.push_back(std::move(l));
        }
        if (base)
            *base = placed;
        return height;
    }

    // The text of a group's heading said again on a page the group runs on
    // to that carries the continued mark: the one the template names
    // (continued="true"), else its first text that prints something, in
    // reading order (line by line, left to right).
    const ItemDef* continuedItem(const BandDef& b)
    {
        const ItemDef* first = nullptr;
        const bool named = std::any_of(b.items.begin(), b.items.end(), [](const ItemDef& it) { return it.continued; });
        for (const ItemDef& it : b.items) {
            if ((it.kind != ItemKind::Text && it.kind != ItemKind::Field) || (named && !it.continued))
                continue;
            if (first && (it.y > first->y + 0.5 || (qAbs(it.y - first->y) < 0.5 && it.x >= first->x)))
                continue;
            if (it.visible && !it.visible->eval(*this).truthy())
                continue;
            const Value v = it.value->eval(*this);
            const QString text = it.kind == ItemKind::Field ? formatValue(v, it.format, it.blankZero) : v.toText();
            if (!text.trimmed().isEmpty())
                first = &it;
        }
        return first;
    }

    // The title of a table printed inside the report, said again with its
    // column headings on a page the table runs on to, where it is marked as
    // continued: the text the template names, else the band's first text
    // when it stands on a line of its own (a band of column headings alone
    // has no title).
    const ItemDef* titleItem(const BandDef& b)
    {
        const ItemDef* first = continuedItem(b);
        if (!first || first->continued)
            return first;
        for (const ItemDef& it : b.items) {
            if (&it == first || (it.kind != ItemKind::Text && it.kind != ItemKind::Field) || qAbs(it.y - first->y) >= 0.5)
                continue;
            if (it.visible && !it.visible->eval(*this).truthy())
                continue;
            const Value v = it.value->eval(*this);
            if (!(it.kind == ItemKind::Field ? formatValue(v, it.format, it.blankZero) : v.toText()).trimmed().isEmpty())
                return nullptr;
        }
        return first;
    }

    // The height a band would take at the current row (0 when it is hidden),
    // without printing it; with `kept`, a footer's with what prints under it
    // and goes with it (keptBelow).
    double bandHeight(const BandDef& b, BandKind kind, int level, bool kept = false)
    {
        if (!b.present)
            return 0;
        const BandKind savedKind = m_bandKind;
        const int savedLevel = m_bandLevel;
        m_bandKind = kind;
        m_bandLevel = level;
        double h = 0;
        if (!b.visible || b.visible->eval(*this).truthy()) {
            std::vector<Laid> laid;
            h = layBand(b, laid);
            if (emptyHeading(kind, laid))
                h = 0;
            else if (kept)
                h += keptBelow(laid, h);
        }
        m_bandKind = savedKind;
        m_bandLevel = savedLevel;
        return h;
    }

    // A group's heading whose every text prints empty (a part of the
    // report without the value its heading names) is not printed: an empty
    // band under the part's title reads as something missing. A heading
    // with nothing but room in it is the template's spacing and stays.
    static bool emptyHeading(BandKind kind, const std::vector<Laid>& laid)
    {
        if (kind != BandKind::GroupHeader || laid.empty())
            return false;
        return std::all_of(laid.begin(), laid.end(), [](const Laid& l) {
            return (l.def->kind == ItemKind::Text || l.def->kind == ItemKind::Field) && l.text.trimmed().isEmpty();
        });
    }

    void emitBand(const BandDef& b, BandKind kind, int level, bool pageBand = false)
    {
        if (!b.present)
            return;
        m_bandKind = kind;
        m_bandLevel = level;
        if (b.visible && !b.visible->eval(*this).truthy())
            return;
        const double width = m_paper.contentWidth() - m_x0;
        std::vector<Laid> laid;
        double base = 0;
        const double height = layBand(b, laid, &base);
        if (emptyHeading(kind, laid))
            return;
        Renderer& root = *m_root;
        if (!pageBand) {
            const bool top = m_root == this && m_depth == 0;
            // A page that a summary under the report footer opens holds
            // only the summary's rows.
            root.m_subreportBreak = !top && root.m_inReportFooter;
            // While measuring, a band that starts a page ends what is measured.
            if (b.newPageBefore && (root.m_bodyUsed || root.m_measuring))
                root.breakPage();
            if (!root.m_measuring)
                place(needOf(kind, level, height, laid));
            root.m_subreportBreak = false;
            if (!root.m_measuring)
                m_marks.push_back({root.m_out.pages.back().items.size(), root.m_out.bands.size(), root.m_y, kind, level, m_row});
            m_bandKind = kind;
            m_bandLevel = level;
            if (kind == BandKind::GroupHeader && m_treeLevel == level && !m_repeating) {
                addTreeNode(level, m_groupValue.toText());
                m_treeLevel = -1;
            }
            if (kind == BandKind::Detail && m_root == this) {
                if (m_pageFirstRow < 0)
                    m_pageFirstRow = m_row;
                m_lastRow = m_row;
            }
        }
        const double top = root.m_y;
        const double left = m_paper.margins.left() + m_x0;
        Page& page = root.m_out.pages.back();
        BandRecord rec;
        rec.kind = kind;
        rec.level = level;
        rec.group = level >= 0 ? m_t.groups[size_t(level)].name : QString();
        rec.groupValue = kind == BandKind::GroupHeader ? m_groupValue.toText() : QString();
        rec.subreport = m_subName;
        rec.depth = m_depth;
        rec.page = root.m_page;
        rec.repeated = m_repeating;
        rec.startsPage = b.newPageBefore;
        rec.top = top;
        rec.height = height;
        rec.grown = height > base + 0.01;
        std::vector<const Laid*> subs;
        for (const Laid& l : laid) {
            const ItemDef& it = *l.def;
            const QRectF r = l.rect.translated(left, top);
            Primitive p;
            p.rect = r;
            p.foot = pageBand && kind == BandKind::PageFooter;
            p.style = &it.style;
            p.item = &it;
            switch (it.kind) {
            case ItemKind::Text:
            case ItemKind::Field: {
                p.kind = Primitive::Kind::Text;
                p.text = l.lines.isEmpty() ? l.text : l.lines.join(QLatin1Char('\n'));
                p.wrap = l.wrapped;
                p.fit = l.fit;
                p.cut = l.cut;
                Cell c;
                c.cut = l.cut;
                c.x = it.x + m_x0;
                c.w = r.width();
                c.text = l.text;
                c.value = l.value;
                c.format = it.format;
                c.isField = it.kind == ItemKind::Field;
                c.kind = c.isField ? Cell::Kind::Field : Cell::Kind::Text;
                c.y = it.y;
                rec.cells.push_back(std::move(c));
                break;
            }
            case ItemKind::Line: {
                p.kind = Primitive::Kind::Line;
                // A rule without ends of its own is as wide as the columns it rules.
                const double x2 = it.x2 < 0 ? ruleEnd(m_t, width) : it.x2;
                p.rect = QRectF(QPointF(left + it.x, top + it.y), QPointF(left + x2, top + it.y2));
                break;
            }
            case ItemKind::Box:
                p.kind = Primitive::Kind::Box;
                break;
            case ItemKind::Picture: {
                p.kind = Primitive::Kind::Image;
                if (it.image.isNull() && l.value.kind() == Value::Kind::Bytes) {
                    auto d = std::make_shared<PrimitiveData>();
                    d->image = QImage::fromData(l.value.bytesValue());
                    p.data = d;
                }
                Cell c;
                c.x = it.x + m_x0;
                c.w = r.width();
                c.text = QStringLiteral("[picture]");
                c.kind = Cell::Kind::Picture;
                c.y = it.y;
                rec.cells.push_back(std::move(c));
                break;
            }
            case ItemKind::Barcode: {
                p.kind = Primitive::Kind::Barcode;
                auto d = std::make_shared<PrimitiveData>();
                d->barcode = encodeBarcode(it.symbology, l.value.toText());
                p.data = d;
                p.text = it.showText ? l.value.toText() : QString();
                Cell c;
                c.x = it.x + m_x0;
                c.w = r.width();
                c.text = p.barcode()->error.isEmpty()
                             ? QStringLiteral("[barcode %1 %2]").arg(it.symbology, l.value.toText())
                             : QStringLiteral("[barcode %1 %2: %3]").arg(it.symbology, l.value.toText(), p.barcode()->error);
                c.kind = Cell::Kind::Barcode;
                c.value = l.value;
                c.y = it.y;
                rec.cells.push_back(std::move(c));
                break;
            }
            case ItemKind::Chart: {
                p.kind = Primitive::Kind::Chart;
                auto d = std::make_shared<PrimitiveData>();
                d->chart = chartData(it);
                p.data = d;
                Cell c;
                c.x = it.x + m_x0;
                c.w = r.width();
                const ChartData& cd = *p.chart();
                QStringList parts;
                if (cd.series.isEmpty()) {
                    for (int k = 0; k < cd.categories.size(); ++k)
                        parts << QStringLiteral("%1=%2").arg(cd.categories[k], formatValue(cd.values[size_t(k)], it.format));
                    c.text = QStringLiteral("[chart %1 \"%2\": %3]").arg(it.chartType, it.title, parts.join(QStringLiteral("; ")));
                } else {
                    // Each series with its figures as the chart writes them;
                    // "-" where it has none.
                    QString fmt = it.format;
                    if (fmt.isEmpty() && !it.axisFormat.isEmpty())
                        fmt = it.axisFormat == QLatin1String("money") ? QStringLiteral("money") : QStringLiteral("number");
                    for (int s = 0; s < cd.series.size(); ++s) {
                        QStringList figures;
                        for (int k = 0; k < cd.categories.size(); ++k) {
                            const Value& v = cd.seriesValues[size_t(s)][size_t(k)];
                            figures << QStringLiteral("%1=%2").arg(cd.categories[k], v.isNull() ? QStringLiteral("-") : formatValue(v, fmt));
                        }
                        parts << QStringLiteral("%1: %2").arg(cd.series[s], figures.join(QStringLiteral("; ")));
                    }
                    c.text = QStringLiteral("[chart %1 \"%2\" by series: %3]").arg(it.chartType, it.title, parts.join(QStringLiteral(" | ")));
                }
                c.kind = Cell::Kind::Chart;
                c.y = it.y;
                rec.cells.push_back(std::move(c));
                break;
            }
            case ItemKind::Subreport:
                subs.push_back(&l);
                continue;
            }
            page.items.push_back(std::move(p));
        }
        // Reading order: line by line, left to right.
        std::stable_sort(rec.cells.begin(), rec.cells.end(), [](const Cell& a, const Cell& b) {
            if (qAbs(a.y - b.y) >= 0.5)
                return a.y < b.y;
            return a.x < b.x;
        });
        root.m_out.bands.push_back(std::move(rec));
        if (!pageBand)
            root.m_bodyUsed = true;
        // The subreports print at their places in the band, below its items;
        // the band ends below both (unless they ran on to another page).
        const int bandPage = root.m_page;
        root.m_y = top + (subs.empty() || m_repeating ? height : subreportsStart(laid));
        if (!m_repeating)
            for (const Laid* l : subs) {
                if (root.m_page == bandPage)
                    root.m_y = qMax(root.m_y, top + l->rect.top());
                runSubreport(*l->def);
            }
        if (root.m_page == bandPage)
            root.m_y = qMax(root.m_y, top + height);
        if (!pageBand && b.newPageAfter)
            root.breakPage();
    }

    std::shared_ptr<const ChartData> chartData(const ItemDef& it)
    {
        auto data = std::make_shared<ChartData>();
        data->type = it.chartType;
        data->title = it.title;
        data->format = it.format;
        data->legend = it.legend;
        data->valueLabels = it.valueLabels;
        data->axisFormat = it.axisFormat;
        if (it.series)
            return seriesChartData(it, data);
        const RowRange r = scopeRange(it.scope, it.line);
        const int saved = m_row;
        QHash<QString, int> index;
        std::vector<qint64> sums;
        for (int i = r.first; i < r.end; ++i) {
            m_row = i;
            const QString cat = it.category->eval(*this).toText();
            qint64 u = Value::kScale;
            if (it.value && !it.value->eval(*this).asNumber(&u))
                u = 0;
            auto f = index.constFind(cat);
            if (f == index.constEnd()) {
                index.insert(cat, int(sums.size()));
                data->categories << cat;
                sums.push_back(u);
            } else {
                sums[size_t(f.value())] += u;
            }
        }
        m_row = saved;
        for (qint64 s : sums)
            data->values.push_back(Value::units(s));
        return data;
    }

    // Sums per series and category; a category a series has no row for stays
    // null, so that a missing target is not drawn as a target of zero.
    std::shared_ptr<const ChartData> seriesChartData(const ItemDef& it, std::shared_ptr<ChartData> data)
    {
        const RowRange r = scopeRange(it.scope, it.line);
        const int saved = m_row;
        QHash<QString, int> catIndex;
        QHash<QString, int> seriesIndex;
        for (const QString& s : it.seriesOrder) {
            if (seriesIndex.contains(s))
                continue;
            seriesIndex.insert(s, int(data->series.size()));
            data->series << s;
        }
        std::vector<std::vector<std::optional<qint64>>> sums(size_t(data->series.size()));
        for (int i = r.first; i < r.end; ++i) {
            m_row = i;
            const QString cat = it.category->eval(*this).toText();
            const QString ser = it.series->eval(*this).toText();
            qint64 u = Value::kScale;
            if (it.value && !it.value->eval(*this).asNumber(&u))
                u = 0;
            int c = catIndex.value(cat, -1);
            if (c < 0) {
                c = int(data->categories.size());
                catIndex.insert(cat, c);
                data->categories << cat;
            }
            int sIdx = seriesIndex.value(ser, -1);
            if (sIdx < 0) {
                sIdx = int(data->series.size());
                seriesIndex.insert(ser, sIdx);
                data->series << ser;
                sums.emplace_back();
            }
            auto& row = sums[size_t(sIdx)];
            if (row.size() <= size_t(c))
                row.resize(size_t(c) + 1);
            row[size_t(c)] = row[size_t(c)].value_or(0) + u;
        }
        m_row = saved;
        for (auto& row : sums) {
            std::vector<Value> values;
            for (int c = 0; c < data->categories.size(); ++c)
                values.push_back(size_t(c) < row.size() && row[size_t(c)] ? Value::units(*row[size_t(c)]) : Value());
            data->seriesValues.push_back(std::move(values));
        }
        return data;
    }

    void runSubreport(const ItemDef& it)
    {
        Report* sub = m_r.subreport(it.name);
        for (const auto& link : it.links)
            sub->setParameter(link.first, link.second->eval(*this).toVariant());
        Renderer child(*sub, m_c, m_out, m_root, this, m_x0 + it.x, m_depth + 1, it.name, Progress());
        child.runInline();
        m_bandKind = BandKind::Detail;
    }

    Report& m_r;
    const Template& m_t;
    // The page a subreport prints on is its report's: its margins and width.
    const Template& m_paper;
    db::Connection& m_c;
    RenderedReport& m_out;
    Renderer* m_root;
    Renderer* m_parent;
    double m_x0;
    int m_depth;
    QString m_subName;
    Progress m_progress;
    QDateTime m_now;
    double m_layoutRight = 0;  // where the page's layout ends, from the body's left side

    QHash<QString, int> m_cols;
    std::vector<std::vector<Value>> m_values;
    std::vector<std::vector<RowRange>> m_segs;
    std::vector<std::vector<int>> m_segOf;
    std::vector<std::vector<Value>> m_keys;
    int m_row = -1;
    BandKind m_bandKind = BandKind::ReportHeader;
    int m_bandLevel = -1;
    int m_openLevels = 0;
    int m_headingsRow = -1;  // the row whose groups' headings a page said again under rows carried over
    int m_treeLevel = -1;  // the group whose header is about to add its tree node
    Value m_groupValue;
    bool m_repeating = false;
    bool m_inKeep = false;  // the data's keep rule is being asked
    QSet<QString> m_inFormula;
    std::vector<int> m_lastNode;

    // Page state, kept by the root renderer.
    int m_page = -1;
    double m_y = 0;
    bool m_bodyUsed = false;
    bool m_deferPageHeader = false;
    bool m_inReportFooter = false;  // the root is printing its report footer
    bool m_subreportBreak = false;  // a band of a subreport under it may start a page
    bool m_measuring = false;       // lays bands out only to learn their height: no page breaks
    bool m_measureBroke = false;    // while measuring, a band asked for a page of its own
    double m_measureEnd = 0;        // where, while measuring, the first band that asked for a page began
    int m_pageFirstRow = -1;
    int m_lastRow = -1;
    size_t m_bodyItem = 0;  // the first primitive of the page's body, below its headings
    // Where each band this renderer prints starts on the current page (the
    // root's: its own body's; a subreport's: its own table's).
    struct Mark {
        size_t item;  // index of its first primitive on the page
        size_t band;  // index of its record
        double top;
        BandKind kind;
        int level;
        int row;
    };
    std::vector<Mark> m_marks;
    std::vector<Renderer*> m_active;  // the subreports printing, outermost first
    bool m_inBody = false;            // between its report header and footer
    Measurer m_measure;
};

namespace {

QString primitiveName(const Primitive& p)
{
    if (!p.text.trimmed().isEmpty())
        return QStringLiteral("\"%1\"").arg(p.text.simplified());
    switch (p.kind) {
    case Primitive::Kind::Line: return QStringLiteral("a line");
    case Primitive::Kind::Box: return QStringLiteral("a box");
    case Primitive::Kind::Image: return QStringLiteral("a picture");
    case Primitive::Kind::Barcode: return QStringLiteral("a barcode");
    case Primitive::Kind::Chart: return QStringLiteral("a chart");
    case Primitive::Kind::Text: break;
    }
    return QStringLiteral("a blank text");
}

// Everything of the body lies between the top margin and the page footer's
// top, and between the side margins; the page footer lies between its top
// and the bottom margin. The first thing out of place on a page is named.
QStringList bodyProblems(const RenderedReport& r, const Template& t)
{
    QStringList out;
    constexpr double kSlack = 0.05;
    const double left = t.margins.left(), right = t.pageSize.width() - t.margins.right();
    const double paperFoot = t.pageSize.height() - t.margins.bottom();
    const double bodyFoot = paperFoot - (t.pageFooter.present ? t.pageFooter.height : 0);
    std::optional<Measurer> m;
    if (qGuiApp)
        m.emplace();
    for (int pg = 0; pg < r.pageCount(); ++pg)
        for (const Primitive& p : r.pages[size_t(pg)].items) {
            QRectF rc = p.rect.normalized();
            // Across, a text on one line is drawn where its ink is: its box
            // may reach into the margin on the side it is not aligned to.
            if (m && p.kind == Primitive::Kind::Text && !p.wrap && p.style && !p.text.contains(QLatin1Char('\n'))) {
                const double w = qMin(rc.width(), m->widthMm(*p.style, p.text) * p.fit);
                double x = rc.left();
                if (p.style->align & Qt::AlignRight)
                    x = rc.right() - w;
                else if (p.style->align & Qt::AlignHCenter)
                    x = rc.left() + (rc.width() - w) / 2;
                rc.setLeft(x);
                rc.setWidth(w);
            }
            const double top = p.foot ? bodyFoot : t.margins.top();
            const double foot = p.foot ? paperFoot : bodyFoot;
            if (rc.top() < top - kSlack || rc.bottom() > foot + kSlack || rc.left() < left - kSlack || rc.right() > right + kSlack) {
                out << QStringLiteral("page %1: %2 is drawn outside the page's %3 (%4 to %5 mm down, %6 to %7 mm across)")
                           .arg(pg + 1)
                           .arg(primitiveName(p), p.foot ? QStringLiteral("footer") : QStringLiteral("body"))
                           .arg(rc.top(), 0, 'f', 1)
                           .arg(rc.bottom(), 0, 'f', 1)
                           .arg(rc.left(), 0, 'f', 1)
                           .arg(rc.right(), 0, 'f', 1);
                break;
            }
        }
    return out;
}

// A page that opens with rows or a total of a table begun on the page
// before (the report's own, or a subreport's) says the table's headings
// again: the page header or a heading said again for the report's own
// rows, the subreport's headings said again for its rows (when it printed
// headings at all).
QStringList continuationProblems(const RenderedReport& r)
{
    QStringList out;
    const auto own = [](const BandRecord& b) { return !b.repeated && b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter; };
    const auto headed = [](const BandRecord& b) {
        return std::any_of(b.cells.begin(), b.cells.end(), [](const Cell& c) { return !c.text.trimmed().isEmpty(); });
    };
    for (size_t i = 0; i < r.bands.size(); ++i) {
        const BandRecord& b = r.bands[i];
        if (!own(b) || b.page == 0)
            continue;
        // The first band of its page's body?
        bool first = true;
        for (size_t j = i; j-- > 0 && r.bands[j].page == b.page;)
            first = first && !own(r.bands[j]);
        if (!first || (b.kind != BandKind::Detail && b.kind != BandKind::GroupFooter))
            continue;
        // The table's band before it, on the page before: the table runs on.
        // A subreport's table had headings if it printed its report header.
        // The report's own rows had headings if a page header or the
        // report header printed any.
        bool runsOn = false, hadHeadings = false;
        if (b.depth == 0)
            hadHeadings = std::any_of(r.bands.begin(), r.bands.end(), [&](const BandRecord& a) {
                return a.depth == 0 && (a.kind == BandKind::PageHeader || a.kind == BandKind::ReportHeader) && headed(a);
            });
        for (size_t j = i; j-- > 0;) {
            const BandRecord& a = r.bands[j];
            if (a.depth < b.depth)
                break;
            if (a.depth != b.depth || a.subreport != b.subreport || !own(a))
                continue;
            if (!runsOn)
                runsOn = a.page == b.page - 1 && a.kind != BandKind::ReportFooter;
            if (a.kind == BandKind::ReportHeader) {
                hadHeadings = hadHeadings || headed(a);
                break;
            }
        }
        if (!runsOn || !hadHeadings)
            continue;
        bool heads = false;
        for (const BandRecord& a : r.bands)
            if (a.page == b.page && headed(a)
                && ((a.repeated && a.depth == b.depth && a.subreport == b.subreport) || (b.depth == 0 && a.kind == BandKind::PageHeader)))
                heads = true;
        if (!heads)
            out << QStringLiteral("page %1 goes on with the rows of the page before without their headings").arg(b.page + 1);
    }
    return out;
}

// Does one line of the band (its cells are in reading order) hold two texts
// or more: column headings?
bool holdsColumnHeadings(const BandRecord& b)
{
    for (size_t i = 0; i < b.cells.size(); ++i)
        for (size_t j = i + 1; j < b.cells.size() && !b.cells[i].text.trimmed().isEmpty(); ++j)
            if (qAbs(b.cells[j].y - b.cells[i].y) < 0.5 && !b.cells[j].text.trimmed().isEmpty())
                return true;
    return false;
}

// The first text of a band when it stands on a line of its own (a title);
// null when the band has none.
const Cell* titleOf(const BandRecord& b)
{
    const auto first = std::find_if(b.cells.begin(), b.cells.end(), [](const Cell& c) { return !c.text.trimmed().isEmpty(); });
    if (first == b.cells.end())
        return nullptr;
    for (const Cell& c : b.cells)
        if (&c != &*first && qAbs(c.y - first->y) < 0.5 && !c.text.trimmed().isEmpty())
            return nullptr;
    return &*first;
}

// The column headings of the page header head the report's own rows: they
// never stand on a page that holds none of them, over the column headings of
// a table printed inside the report (a summary under the report footer,
// which onFooterPages="false" keeps to its own headings). A table printed
// inside the report says its title again, marked as continued, on a page it
// runs on to.
QStringList tableHeadingProblems(const RenderedReport& r)
{
    QStringList out;
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        bool header = false, own = false;
        const BandRecord* other = nullptr;
        for (const BandRecord& b : r.bands) {
            if (b.page != pg)
                continue;
            if (b.depth == 0 && b.kind == BandKind::PageHeader)
                header = header || holdsColumnHeadings(b);
            else if (b.depth == 0 && !b.repeated && b.kind != BandKind::PageFooter && b.kind != BandKind::ReportHeader)
                own = true;
            else if (b.depth > 0 && b.kind == BandKind::ReportHeader && !other && holdsColumnHeadings(b))
                other = &b;
        }
        if (header && other && !own)
            out << QStringLiteral("page %1 prints the page header's column headings over those of the table \"%2\"").arg(pg + 1).arg(other->subreport);
    }
    for (const BandRecord& b : r.bands)
        if (b.repeated && b.depth > 0 && b.kind == BandKind::ReportHeader)
            if (const Cell* title = titleOf(b); title && !title->text.trimmed().endsWith(continuedMark()))
                out << QStringLiteral("page %1 says the title \"%2\" again without \"%3\"").arg(b.page + 1).arg(title->text.simplified(), continuedMark());
    return out;
}

// No page holds only what the foot of the page before had room for: its
// bands would have printed there, under the rows before them, unless the
// template starts a page before them (a band's newPageBefore, a group's
// newPage) or after the bands above (newPageAfter).
QStringList roomLeftProblems(const RenderedReport& r, const Template& t)
{
    QStringList out;
    // Bands told without their places on the page cannot be measured.
    if (std::all_of(r.bands.begin(), r.bands.end(), [](const BandRecord& b) { return b.top <= 0; }))
        return out;
    const double foot = t.pageSize.height() - t.margins.bottom() - (t.pageFooter.present ? t.pageFooter.height : 0);
    const auto own = [](const BandRecord& b) { return !b.repeated && b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter; };
    const auto bandOf = [&](const BandRecord& b) -> const BandDef* {
        if (b.depth != 0)
            return nullptr;
        switch (b.kind) {
        case BandKind::ReportHeader: return &t.reportHeader;
        case BandKind::Detail: return &t.detail;
        case BandKind::ReportFooter: return &t.reportFooter;
        case BandKind::GroupHeader: return b.level >= 0 && b.level < int(t.groups.size()) ? &t.groups[size_t(b.level)].header : nullptr;
        case BandKind::GroupFooter: return b.level >= 0 && b.level < int(t.groups.size()) ? &t.groups[size_t(b.level)].footer : nullptr;
        default: return nullptr;
        }
    };
    std::vector<double> bottom(size_t(r.pageCount()), t.margins.top()), top(size_t(r.pageCount()), 1e9), end(size_t(r.pageCount()), 0);
    std::vector<char> starts(size_t(r.pageCount()), 0), breaksAfter(size_t(r.pageCount()), 0);
    std::vector<const BandRecord*> lastOwn(size_t(r.pageCount()), nullptr);
    for (const BandRecord& b : r.bands) {
        if (b.page < 0 || b.page >= r.pageCount() || b.kind == BandKind::PageFooter)
            continue;
        const size_t pg = size_t(b.page);
        bottom[pg] = qMax(bottom[pg], b.top + b.height);
        if (!own(b))
            continue;
        top[pg] = qMin(top[pg], b.top);
        end[pg] = qMax(end[pg], b.top + b.height);
        const BandDef* def = bandOf(b);
        if (b.startsPage || (b.depth == 0 && b.kind == BandKind::GroupHeader && bandOf(b) && t.groups[size_t(b.level)].newPage))
            starts[pg] = 1;
        lastOwn[pg] = &b;
        breaksAfter[pg] = def && def->newPageAfter;
    }
    for (int pg = 1; pg < r.pageCount(); ++pg) {
        const size_t p = size_t(pg);
        if (!lastOwn[p] || starts[p] || breaksAfter[p - 1])
            continue;
        const double held = end[p] - top[p], room = foot - bottom[p - 1];
        if (held <= room - 0.01)
            out << QStringLiteral("page %1 holds only what the foot of page %2 had room for (%3 mm of %4 mm)")
                       .arg(pg + 1)
                       .arg(pg)
                       .arg(held, 0, 'f', 1)
                       .arg(room, 0, 'f', 1);
    }
    return out;
}

// A page that goes on with a group begun on a page before (its rows, its
// total, or a group inside it) names the group: its heading said again,
// outer groups first, on the last page too, under the rows a total took
// over. Every group whose heading printed a text is asked, whatever its
// template asks for: a page is read alone.
QStringList groupHeadingProblems(const RenderedReport& r, const Template& t)
{
    QStringList out;
    const auto own = [](const BandRecord& b) { return !b.repeated && b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter; };
    std::vector<int> open(t.groups.size(), -1);  // per group, the band of the heading that opened it
    int page = -1;
    for (size_t i = 0; i < r.bands.size(); ++i) {
        const BandRecord& b = r.bands[i];
        if (!own(b))
            continue;
        const bool first = b.page != page;
        page = b.page;
        if (b.depth != 0 || b.level >= int(t.groups.size()))
            continue;
        if (first && b.page > 0) {
            // The groups the band belongs to: every one for a row, the
            // outer ones and its own for a total, the outer ones for a heading.
            int inside = 0;
            if (b.kind == BandKind::Detail)
                inside = int(t.groups.size());
            else if (b.kind == BandKind::GroupFooter)
                inside = b.level + 1;
            else if (b.kind == BandKind::GroupHeader)
                inside = b.level;
            for (int g = 0; g < inside; ++g) {
                if (open[size_t(g)] < 0 || r.bands[size_t(open[size_t(g)])].page >= b.page)
                    continue;
                QStringList texts;
                for (const Cell& c : r.bands[size_t(open[size_t(g)])].cells)
                    if (!c.text.trimmed().isEmpty())
                        texts << c.text.simplified();
                if (texts.isEmpty())
                    continue;
                const bool said = std::any_of(r.bands.begin(), r.bands.end(), [&](const BandRecord& a) {
                    return a.page == b.page && a.repeated && a.depth == 0 && a.kind == BandKind::GroupHeader && a.level == g;
                });
                if (said)
                    continue;
                out << QStringLiteral("page %1 goes on with the rows under \"%2\" without that heading").arg(b.page + 1).arg(texts.join(QLatin1Char(' ')));
            }
        }
        if (b.kind == BandKind::GroupHeader && b.level >= 0) {
            open[size_t(b.level)] = int(i);
            std::fill(open.begin() + b.level + 1, open.end(), -1);
        } else if (b.kind == BandKind::GroupFooter && b.level >= 0) {
            std::fill(open.begin() + b.level, open.end(), -1);
        }
    }
    return out;
}

} // namespace

std::vector<PrintedText> printedTexts(const RenderedReport& r, int page)
{
    std::vector<PrintedText> out;
    if (!qGuiApp || page < 0 || page >= r.pageCount())
        return out;
    const std::vector<Primitive>& items = r.pages[size_t(page)].items;
    // The pieces the painter draws of one text on one baseline make one line.
    for (const InkLine& ink : inkOfPage(r, page, 300)) {
        if (ink.primitive < 0)
            continue;
        const Primitive* pr = &items[size_t(ink.primitive)];
        if (out.empty() || out.back().text != pr)
            out.push_back(PrintedText{pr, {}});
        auto& lines = out.back().lines;
        auto same = std::find_if(lines.begin(), lines.end(), [&](const QRectF& l) { return qAbs(l.bottom() - ink.rect.bottom()) < 0.05; });
        if (same != lines.end())
            *same = same->united(ink.rect);
        else
            lines.push_back(ink.rect);
    }
    return out;
}

namespace {

// A band that grew for a text's lines ends right under the last line
// printed in it: a band that grew with no more ink than a line and a blank
// under it reads as a missing row. The texts are drawn as the painter draws
// them and the ink is measured where it lands.
QStringList blankLineProblems(const RenderedReport& r)
{
    QStringList out;
    if (!qGuiApp)
        return out;
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        std::vector<const BandRecord*> grown;
        for (const BandRecord& b : r.bands)
            if (b.page == pg && b.grown)
                grown.push_back(&b);
        if (grown.empty())
            continue;
        const std::vector<InkLine> inks = inkOfPage(r, pg, printResolutions().front());
        for (const BandRecord* b : grown) {
            const double foot = b->top + b->height;
            double lowest = -1, line = 0;
            for (const InkLine& l : inks) {
                const QRectF& ink = l.rect;
                const double mid = ink.center().y();
                if (mid < b->top || mid > foot)
                    continue;
                if (ink.bottom() > lowest) {
                    lowest = ink.bottom();
                    line = ink.height();
                }
            }
            if (lowest < 0 || foot - lowest <= line / 2)
                continue;
            QStringList texts;
            for (const Cell& c : b->cells)
                if (!c.text.trimmed().isEmpty())
                    texts << c.text.simplified();
            out << QStringLiteral("page %1: a blank line under the row \"%2\" (%3 mm below its last line)")
                       .arg(pg + 1)
                       .arg(texts.join(QLatin1Char(' ')))
                       .arg(foot - lowest, 0, 'f', 1);
        }
    }
    return out;
}

} // namespace

QStringList layoutProblems(const RenderedReport& r)
{
    // What the painter draws, read back at every resolution the pages
    // print at: no glyph past its box or the body, no rule past its table.
    QStringList out = printedProblems(r);
    // Text cut by its box.
    for (const BandRecord& b : r.bands)
        for (const Cell& c : b.cells)
            if (c.cut)
                out << QStringLiteral("page %1: \"%2\" does not fit its box").arg(b.page + 1).arg(c.text.simplified());
    // Texts over each other: the ink of each single-line text as its
    // alignment places it in its box, on the same line as another's.
    if (qGuiApp) {
        Measurer m;
        // A centred text without a width of its own (a title, the
        // hospital's name) is printed whole at its size wherever the body
        // holds it.
        for (int pg = 0; pg < r.pageCount() && r.tmpl; ++pg)
            for (const Primitive& p : r.pages[size_t(pg)].items) {
                if (p.kind != Primitive::Kind::Text || !p.item || p.item->w >= 0 || !p.style || !(p.style->align & Qt::AlignHCenter)
                    || (p.fit >= 1.0f && !p.cut) || p.text.contains(QLatin1Char('\n')))
                    continue;
                const double body = r.tmpl->pageSize.width() - r.tmpl->margins.right() - p.rect.left();
                if (m.widthMm(*p.style, p.text) <= roomAcross(body) + 0.01)
                    out << QStringLiteral("page %1: \"%2\" is printed at %3% of its size, though the body holds it whole")
                               .arg(pg + 1)
                               .arg(p.text.simplified())
                               .arg(qRound(p.fit * 100));
            }
        for (int pg = 0; pg < r.pageCount(); ++pg) {
            struct Ink {
                QRectF rect;
                QString text;
            };
            std::vector<Ink> inks;
            for (const Primitive& p : r.pages[size_t(pg)].items) {
                if (p.kind != Primitive::Kind::Text || p.wrap || p.text.trimmed().isEmpty() || !p.style || p.text.contains(QLatin1Char('\n')))
                    continue;
                const double w = qMin(p.rect.width(), m.widthMm(*p.style, p.text) * p.fit);
                const double h = qMin(p.rect.height(), m.lineMm(*p.style) * p.fit);
                double x = p.rect.left();
                if (p.style->align & Qt::AlignRight)
                    x = p.rect.right() - w;
                else if (p.style->align & Qt::AlignHCenter)
                    x = p.rect.left() + (p.rect.width() - w) / 2;
                const double y = p.rect.top() + (p.rect.height() - h) / 2;
                inks.push_back({QRectF(x, y, w, h), p.text.simplified()});
            }
            // Two texts closer than a wide space read as one.
            constexpr double kGap = 1.2;
            for (size_t i = 0; i < inks.size(); ++i)
                for (size_t j = i + 1; j < inks.size(); ++j) {
                    const QRectF both = inks[i].rect.adjusted(-kGap / 2, 0, kGap / 2, 0).intersected(inks[j].rect.adjusted(-kGap / 2, 0, kGap / 2, 0));
                    if (both.width() > 0.01 && both.height() > 0.5 * qMin(inks[i].rect.height(), inks[j].rect.height()))
                        out << QStringLiteral("page %1: \"%2\" runs into \"%3\"").arg(pg + 1).arg(inks[i].text, inks[j].text);
                }
        }
    }
    // A page of nothing but totals or a heading, after a page of the body;
    // one row alone with the totals. Asked of each table the print-out
    // holds: the report's own body, and each subreport each time it prints
    // (its own bands). The rows of a table are its details, or in a table
    // of totals only, the totals of its innermost group; the heading of a
    // group with nothing printed under it, no row and no group inside (a
    // request without results), is a row of its own.
    const auto ownBand = [](const BandRecord& b) {
        return !b.repeated && b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter;
    };
    std::vector<int> tableOf(r.bands.size(), -1);
    int tables = 1;
    {
        // The subreport printing at each depth below the report.
        std::vector<std::pair<QString, int>> printing;
        for (size_t i = 0; i < r.bands.size(); ++i) {
            const BandRecord& b = r.bands[i];
            if (!ownBand(b))
                continue;
            const size_t d = size_t(qMax(b.depth, 0));
            if (d == 0) {
                tableOf[i] = 0;
                printing.clear();
                continue;
            }
            if (printing.size() < d || printing[d - 1].first != b.subreport) {
                printing.resize(d);
                printing[d - 1] = {b.subreport, tables++};
            }
            printing.resize(d);
            tableOf[i] = printing[d - 1].second;
        }
    }
    std::vector<char> details(size_t(tables), 0);
    std::vector<int> innermost(size_t(tables), -1);
    for (size_t i = 0; i < r.bands.size(); ++i)
        if (const int t = tableOf[i]; t >= 0) {
            details[size_t(t)] = details[size_t(t)] || r.bands[i].kind == BandKind::Detail;
            if (r.bands[i].kind == BandKind::GroupFooter)
                innermost[size_t(t)] = qMax(innermost[size_t(t)], r.bands[i].level);
        }
    const auto isRow = [&](size_t at) {
        const BandRecord& b = r.bands[at];
        const int t = tableOf[at];
        if (t < 0)
            return false;
        if (b.kind == BandKind::Detail || (!details[size_t(t)] && b.kind == BandKind::GroupFooter && b.level == innermost[size_t(t)]))
            return true;
        if (!details[size_t(t)] || b.kind != BandKind::GroupHeader)
            return false;
        for (size_t i = at + 1; i < r.bands.size(); ++i)
            if (tableOf[i] == t) {
                const BandRecord& next = r.bands[i];
                return next.kind != BandKind::Detail && !(next.kind == BandKind::GroupHeader && next.level > b.level);
            }
        return true;
    };
    // What each band is to a reader of its table: a row, a total or a
    // heading, another band of the body, or none of it. What subreports
    // print under a total of the report (who prepared it, what it left out)
    // belongs to that total when it is short enough to go with it (half a
    // page); else, or on a page it starts by itself, it is a table of its
    // own, whose details and totals are the body.
    double half = 1e9;
    if (r.tmpl) {
        const Template& t = *r.tmpl;
        half = (t.pageSize.height() - t.margins.top() - t.margins.bottom() - (t.pageFooter.present ? t.pageFooter.height : 0)) / 2;
    }
    enum class Role { None, Row, Lone, Other };
    const auto roleIn = [&](size_t i) {
        const BandRecord& b = r.bands[i];
        const bool totalOrHeading = b.kind == BandKind::GroupFooter || b.kind == BandKind::ReportFooter || b.kind == BandKind::GroupHeader;
        return isRow(i) ? Role::Row : totalOrHeading ? Role::Lone : Role::Other;
    };
    std::vector<Role> role(r.bands.size(), Role::None);  // in the report's own body
    int owner = -1;
    bool ownPage = false, keptWhole = false;
    for (size_t i = 0; i < r.bands.size(); ++i) {
        const BandRecord& b = r.bands[i];
        if (!ownBand(b))
            continue;
        if (b.depth == 0) {
            owner = int(i);
            ownPage = false;
            double whole = b.height;
            for (size_t j = i + 1; j < r.bands.size() && (r.bands[j].depth > 0 || !ownBand(r.bands[j])); ++j)
                whole += r.bands[j].depth > 0 ? r.bands[j].height : 0;
            keptWhole = whole <= half + 0.001;
            role[i] = roleIn(i);
            continue;
        }
        ownPage = ownPage || b.startsPage;
        const bool underTotal = owner >= 0 && role[size_t(owner)] == Role::Lone && r.bands[size_t(owner)].kind != BandKind::GroupHeader;
        if (underTotal && keptWhole && !ownPage)
            role[i] = Role::Lone;
        else if (b.kind == BandKind::Detail || b.kind == BandKind::GroupFooter)
            role[i] = Role::Other;
    }
    struct PageCount {
        int body = 0, lone = 0, rows = 0;
        bool opensGroup = false;  // a group of the table begins on the page
        int firstRow = -1, lastRow = -1;
        double loneHeight = 0;    // of the totals and headings
    };
    std::map<std::pair<int, int>, PageCount> count;  // per table and page
    std::vector<int> last(size_t(r.pageCount()), -1);  // the last band of the body on each page
    const auto add = [&](int table, size_t i, Role rl) {
        const BandRecord& b = r.bands[i];
        PageCount& pc = count[{table, b.page}];
        if (tableOf[i] == table && b.kind == BandKind::GroupHeader)
            pc.opensGroup = true;
        if (rl == Role::None)
            return;
        ++pc.body;
        pc.lone += rl == Role::Lone ? 1 : 0;
        pc.loneHeight += rl == Role::Lone ? b.height : 0;
        pc.rows += rl == Role::Row ? 1 : 0;
        if (rl == Role::Row) {
            pc.firstRow = pc.firstRow < 0 ? int(i) : pc.firstRow;
            pc.lastRow = int(i);
        }
    };
    for (size_t i = 0; i < r.bands.size(); ++i) {
        const BandRecord& b = r.bands[i];
        if (b.page < 0 || b.page >= r.pageCount() || !ownBand(b))
            continue;
        last[size_t(b.page)] = int(i);
        add(0, i, role[i]);
        if (tableOf[i] > 0)
            add(tableOf[i], i, roleIn(i));
    }
    // Do two rows of a table belong to one run: no heading or total of a
    // group around the rows between them (a group of one row with its
    // total is a run of its own)?
    const auto sameRun = [&](int table, int a, int b) {
        for (int i = a + 1; i < b; ++i) {
            const BandRecord& x = r.bands[size_t(i)];
            if (tableOf[size_t(i)] == table && (x.kind == BandKind::GroupHeader || x.kind == BandKind::GroupFooter)
                && (details[size_t(table)] || x.level < innermost[size_t(table)]))
                return false;
        }
        return true;
    };
    // What stands above each page's body: its page header and the headings
    // said again there.
    std::vector<double> headingsHeight(size_t(r.pageCount()), 0);
    for (const BandRecord& b : r.bands)
        if (b.page >= 0 && b.page < r.pageCount() && (b.kind == BandKind::PageHeader || b.repeated))
            headingsHeight[size_t(b.page)] += b.height;
    for (const auto& [at, pc] : count) {
        const auto [table, pg] = at;
        const auto before = count.find({table, pg - 1});
        const bool rowsBefore = before != count.end() && before->second.rows > 0;
        if (pc.body > 0 && pc.body == pc.lone && rowsBefore)
            out << QStringLiteral("page %1 holds only totals or a heading").arg(pg + 1);
        // The totals after one row alone, the last of a run of rows begun
        // on the page before, whether it went over because it did not fit
        // there or with a total that did not: the row before it should have
        // gone with it, unless the two could not go together.
        // Measured as the planner measures the page: under its page header
        // and the headings it says again.
        const int previous = rowsBefore ? before->second.lastRow : -1;
        const bool together = previous >= 0 && pc.firstRow >= 0
                              && headingsHeight[size_t(pg)] + r.bands[size_t(previous)].height + r.bands[size_t(pc.firstRow)].height + pc.loneHeight
                                     <= 2 * half + 0.001;
        if (pc.rows == 1 && pc.lone > 0 && pc.body == pc.lone + 1 && !pc.opensGroup && together && sameRun(table, previous, pc.firstRow))
            out << QStringLiteral("page %1 holds a single row with the totals").arg(pg + 1);
    }
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        // A heading whose first line went on to the next page.
        // A heading whose group prints nothing under it (a request's row
        // with no results shown) is a row of its own, not a heading alone.
        const auto hasLines = [&](size_t h) {
            const BandRecord& head = r.bands[h];
            for (size_t j = h + 1; j < r.bands.size(); ++j) {
                const BandRecord& b = r.bands[j];
                if (!ownBand(b))
                    continue;
                if (b.depth != head.depth)
                    return b.depth > head.depth;
                return b.kind == BandKind::Detail || (b.kind == BandKind::GroupHeader && b.level > head.level)
                       || (b.kind == BandKind::GroupFooter && b.level >= head.level);
            }
            return false;
        };
        // A table printed inside the report (a subreport) heads its lines
        // with its title and column headings: a heading too.
        const auto heading = [&](size_t h) {
            const BandRecord& b = r.bands[h];
            return b.kind == BandKind::GroupHeader || (b.kind == BandKind::ReportHeader && b.depth > 0);
        };
        const int end = last[size_t(pg)];
        if (end >= 0 && pg + 1 < r.pageCount() && heading(size_t(end))
            && (role[size_t(end)] == Role::Lone || r.bands[size_t(end)].depth > 0) && hasLines(size_t(end))) {
            const BandRecord& h = r.bands[size_t(end)];
            QStringList texts;
            for (const Cell& c : h.cells)
                if (!c.text.trimmed().isEmpty())
                    texts << c.text.simplified();
            out << QStringLiteral("page %1 ends with the heading \"%2\"").arg(pg + 1).arg(texts.join(QLatin1Char(' ')));
        }
    }
    if (r.tmpl) {
        out << bodyProblems(r, *r.tmpl);
        out << continuationProblems(r);
        out << tableHeadingProblems(r);
        out << roomLeftProblems(r, *r.tmpl);
        out << groupHeadingProblems(r, *r.tmpl);
    }
    out << blankLineProblems(r);
    out << columnGapProblems(r);
    return out;
}

std::shared_ptr<const RenderedReport> Report::render(db::Connection& c, const Progress& progress)
{
    if (m_rendered)
        return m_rendered;
    auto out = std::make_shared<RenderedReport>();
    out->fileName = m_t->fileName;
    out->title = m_t->title;
    out->pageSize = m_t->pageSize;
    out->tmpl = m_t;
    Renderer r(*this, c, *out, nullptr, nullptr, 0, 0, QString(), progress);
    r.runRoot();
    m_rendered = out;
    return out;
}

} // namespace lab::reporting
