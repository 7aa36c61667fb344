/*
 * Draws the pages of a rendered report and sends them to a picture, a PDF file or a printer.
 * paintPage is the common core: it scales a page's primitives from millimetres to device pixels
 * and draws them one by one, handing barcodes and charts to helpers of their own. Both print
 * functions first look for a direct-print folder in the settings and, if there is one, write a PDF
 * there instead of using a printer. On those paths the page size is set before the painter begins,
 * and a PDF's page boxes are corrected after it ends. renderWithProgress produces the report that
 * the others take.
 */
#include "platform/reporting/painter.h"

#include "platform/reporting/output.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/modalrunner.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QValueAxis>

#include <cmath>

namespace lab::reporting {

namespace {

// A primitive without a style is written in the default one.
QFont fontFor(const Style* s, double scale)
{
    return reportFont(s ? *s : Style(), scale);
}

// The readable text, if there is one, takes a strip at the bottom of the rectangle and the bars
// fill what is left. The caller makes sure that pr has a barcode.
void paintBarcode(QPainter& p, const Primitive& pr, const QRectF& rect, double fontScale)
{
    const BarcodeShape& b = *pr.barcode();
    QRectF area = rect;
    if (!pr.text.isEmpty()) {
        QFont f = fontFor(pr.style, fontScale);
        p.setFont(f);
        // Measured for the painter's device, so the height is in the same pixels as rect.
        const double th = QFontMetricsF(f, p.device()).height();
        const QRectF textRect(rect.left(), rect.bottom() - th, rect.width(), th);
        area.setBottom(textRect.top());
        p.setPen(Qt::black);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, pr.text);
    }
    // Must return before the scales below, which divide by the symbol's size. The error is printed
    // in the barcode's place, or its data when no error text is given.
    if (!b.error.isEmpty() || b.size.isEmpty()) {
        p.setPen(Qt::red);
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, b.error.isEmpty() ? b.data : b.error);
        return;
    }
    double sx = area.width() / b.size.width();
    double sy = area.height() / b.size.height();
    const bool twoD = b.symbology == QLatin1String("qr") || b.symbology == QLatin1String("datamatrix");
    QPointF origin = area.topLeft();
    // Linear codes may be stretched differently across and down, but the modules of a square code
    // must stay square. A 20 by 20 symbol in an area of 300 by 200 pixels is scaled by 10, not 15,
    // and moved 50 to the right to stand in the middle.
    if (twoD) {
        sx = sy = qMin(sx, sy);
        origin.rx() += (area.width() - b.size.width() * sx) / 2;
    }
    // An outline would widen the bars and narrow the gaps between them.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& bar : b.bars)
        p.drawRect(QRectF(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    // Otherwise the black brush would fill shapes drawn later with this painter.
    p.setBrush(Qt::NoBrush);
}

// Chart fonts in pixels of the chart's own plane, laid out in points.
QFont chartFont(const Style* s, double factor)
{
    Style base;
    const Style& st = s ? *s : base;
    QFont f(st.family);
    // Set in pixels because the chart is laid out on a plane where a pixel is a point; a size in
    // points would depend on the screen's resolution. Qt refuses a pixel size below 1.
    f.setPixelSize(qMax(1, qRound(st.size * factor)));
    f.setBold(st.bold);
    return f;
}

// A figure written beside a bar's end or a line's point, in the series' own
// coordinates.
struct Label {
    // Belongs to the chart and gives the coordinates that "at" is read in, so a label is usable
    // only while its chart exists.
    QAbstractSeries* series;
    QPointF at;
    QString text;
};

// The format of the figures written into the chart. "money" or "count" on the axis goes before the
// chart's own format, so that axis and figures agree; "count" is a word of the axis, and
// formatValue is given "number" for it.
QString labelFormat(const ChartData& d)
{
    if (d.axisFormat == QLatin1String("money"))
        return QStringLiteral("money");
    if (d.axisFormat == QLatin1String("count"))
        return QStringLiteral("number");
    return d.format;
}

// The value axis: plain numbers, or ticks written as money or counts. Its
// range always holds zero, so that a negative figure reads below the axis.
QAbstractAxis* valueAxis(const QString& format, double minV, double maxV, const QFont& font)
{
    // A tenth of headroom at either end that has figures. With none at all the range becomes 0 to
    // 1, so it is never empty and the logarithm below has a positive argument.
    double lo = minV < 0 ? minV * 1.1 : 0;
    double hi = maxV > 0 ? maxV * 1.1 : (minV < 0 ? 0 : 1);
    if (format.isEmpty()) {
        auto* axis = new QValueAxis();
        axis->setLabelsFont(font);
        axis->setRange(lo, hi);
        return axis;
    }
    // A step of 1, 2 or 5 times a power of ten, about five to the range; a
    // count never steps by a fraction.
    const double raw = (hi - lo) / 5;
    // The power of ten at or below the raw step. For a highest figure of 43, hi is 47.3, raw 9.46
    // and mag 1, so the step becomes 10 and the axis runs from 0 to 50.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag * (raw / mag <= 1 ? 1 : raw / mag <= 2 ? 2 : raw / mag <= 5 ? 5 : 10);
    // With a highest count of 1 the step would be 0.5; it is rounded to 1 and the axis ends at 2.
    if (format == QLatin1String("count"))
        step = qMax(1.0, std::round(step));
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    // A category axis can carry ready-made label texts at given values, which a plain value axis
    // cannot do for these formats.
    auto* axis = new QCategoryAxis();
    axis->setLabelsFont(font);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(lo);
    const QString f = format == QLatin1String("money") ? QStringLiteral("money") : QStringLiteral("number");
    // The half step of tolerance keeps the last tick when adding up steps has drifted a little.
    // The label is computed from the tick's number times the step in whole units, so that drift
    // does not show in the text.
    for (double t = lo; t <= hi + step / 2; t += step)
        axis->append(formatValue(Value::units(qint64(std::llround(t / step) * std::llround(step * Value::kScale))), f), t);
    axis->setRange(lo, hi);
    return axis;
}

// The chart is laid out at its size in points, its labels placed where the
// laid-out plot puts their figures, then scaled onto the page.
// Category names on the laid-out plot: flat when they fit their category;
// else a name of several words goes over two lines, and names that still do
// not fit stand upright (a slanted name at either end would stand beyond
// the axis and not print). A name is always whole.
void fitCategoryNames(QChart* chart, QBarCategoryAxis* axis)
{
    const QStringList names = axis->categories();
    if (names.isEmpty())
        return;
    const QFontMetricsF fm(axis->labelsFont());
    // Needs a chart that has been laid out already, since the plot's width is known only then.
    const double category = chart->plotArea().width() / double(names.size());
    double widest = 0;
    for (const QString& n : names)
        widest = qMax(widest, fm.horizontalAdvance(n));
    if (widest + 4 <= category)
        return;
    // Each name broken at the blank nearest its middle.
    QStringList wrapped;
    double widestLine = 0;
    int lines = 1;
    for (const QString& n : names) {
        const QString t = n.trimmed();
        // Of two blanks equally far from the middle the first is kept: "Blood culture set A" has
        // blanks at 5 and 13 around a middle of 9 and becomes "Blood" over "culture set A".
        qsizetype at = -1;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i] == QLatin1Char(' ') && (at < 0 || qAbs(i - t.size() / 2) < qAbs(at - t.size() / 2)))
                at = i;
        if (at < 0) {
            // The labels are read as HTML because of the <br>, so a "<" or "&" in a name has to be
            // escaped. The width is measured on the unescaped text.
            wrapped << t.toHtmlEscaped();
            widestLine = qMax(widestLine, fm.horizontalAdvance(t));
            continue;
        }
        lines = 2;
        wrapped << t.left(at).toHtmlEscaped() + QStringLiteral("<br>") + t.mid(at + 1).toHtmlEscaped();
        widestLine = qMax(widestLine, qMax(fm.horizontalAdvance(t.left(at)), fm.horizontalAdvance(t.mid(at + 1))));
    }
    const bool twoLinesFlat = widestLine + 4 <= category;
    // Upright, a name takes up its lines' height across the category. With 30 points per category,
    // a line height of 12 and a widest line of 50, flat fails (54) but two lines upright fit (26).
    const bool twoLinesUpright = lines * fm.height() + 2 <= category;
    if (twoLinesFlat || twoLinesUpright) {
        // Replaces the names in the same order; bars and points are placed by index, so they keep
        // their categories. If neither form fits, the unbroken names stay and are turned upright
        // below.
        axis->clear();
        axis->append(wrapped);
    }
    if (!twoLinesFlat)
        axis->setLabelsAngle(-90);
    // Changed labels change the room left for the plot, and renderChart places the figures on the
    // plot as it stands after this.
    chart->layout()->activate();
}

// Takes over the chart: the scene owns it once added and deletes it, with its series, axes and
// labels, on return. The order matters, as size, layout and category names must be settled before
// mapToPosition can tell where a figure belongs.
void renderChart(QPainter& p, const Primitive& pr, const QRectF& rect, QChart* chart, QBarCategoryAxis* names,
                 const std::vector<Label>& labels, const QFont& font, bool upright = false)
{
    // Points, 72 to the inch: a chart 100 mm wide is laid out 283.5 wide, whatever the resolution
    // of the page.
    const QSizeF logical(pr.rect.width() * 72.0 / 25.4, pr.rect.height() * 72.0 / 25.4);
    QGraphicsScene scene;
    scene.addItem(chart);
    chart->resize(logical);
    chart->layout()->activate();
    if (names)
        fitCategoryNames(chart, names);
    if (!labels.empty()) {
        const QFontMetricsF fm(font);
        for (const Label& l : labels) {
            const QPointF at = chart->mapToPosition(l.at, l.series);
            // On a white ground of its own: a grid line behind the figure
            // never runs through its digits.
            auto* ground = new QGraphicsRectItem(chart);
            ground->setPen(Qt::NoPen);
            ground->setBrush(Qt::white);
            ground->setZValue(10);
            // A child of its ground, so it is moved and turned along with it.
            auto* t = new QGraphicsSimpleTextItem(l.text, ground);
            t->setFont(font);
            const double w = fm.horizontalAdvance(l.text);
            ground->setRect(QRectF(-0.5, 0, w + 1, fm.height()));
            // Clear of a line's point marker; against a bar's end.
            const double gap = qobject_cast<QXYSeries*>(l.series) ? 4 : 1;
            if (upright) {
                // Read upwards from the bar's end, too wide to lie beside the next one.
                ground->setRotation(-90);
                // Turned by -90 degrees about its origin, the text runs upwards from the position
                // given. A figure below zero is therefore set lower by its own width, so that it
                // ends just under the bar.
                ground->setPos(at.x() - fm.height() / 2, l.at.y() < 0 ? at.y() + gap + w : at.y() - gap);
            } else {
                ground->setPos(at.x() - w / 2, l.at.y() < 0 ? at.y() + gap : at.y() - fm.height() - gap);
            }
        }
    }
    scene.setSceneRect(QRectF(QPointF(0, 0), logical));
    scene.render(&p, rect, scene.sceneRect());
}

// Builds a Qt chart from the data, with either pie slices or bars or lines on two axes, and leaves
// layout and drawing to renderChart. The caller makes sure that pr has a chart.
void paintChart(QPainter& p, const Primitive& pr, const QRectF& rect)
{
    const ChartData& d = *pr.chart();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Qt Charts needs the widgets' application; a frame keeps the place.
        p.setPen(Qt::gray);
        p.drawRect(rect);
        p.drawText(rect, Qt::AlignCenter, d.title);
        return;
    }
    auto* chart = new QChart();
    QBarCategoryAxis* names = nullptr;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(d.title);
    chart->setTitleFont(chartFont(pr.style, 1.1));
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    // A pie has no axes, so names stays null. Its slices carry their own name and figure, which
    // makes a legend needless. There must be a value for each category.
    if (d.type == QLatin1String("pie")) {
        auto* s = new QPieSeries();
        for (int i = 0; i < d.categories.size(); ++i) {
            auto* slice = s->append(d.categories[i], d.values[size_t(i)].toDouble());
            slice->setLabel(QStringLiteral("%1 (%2)").arg(d.categories[i], formatValue(d.values[size_t(i)], d.format)));
            slice->setLabelVisible(true);
            slice->setLabelFont(chartFont(pr.style, 0.8));
        }
        chart->addSeries(s);
        chart->legend()->hide();
    } else {
        // The sets drawn: a single series is named after the chart.
        struct Set {
            QString name;
            const std::vector<Value>* values;
        };
        std::vector<Set> sets;
        // The sets point into the chart's data instead of copying it. With named series,
        // seriesValues runs parallel to series.
        if (d.series.isEmpty())
            sets.push_back({d.title, &d.values});
        for (int i = 0; i < d.series.size(); ++i)
            sets.push_back({d.series[i], &d.seriesValues[size_t(i)]});
        // Starting both at 0 keeps zero within the range even when the figures all lie on one side
        // of it.
        double minV = 0, maxV = 0;
        bool whole = true;  // every figure a whole number: the axis counts
        for (const Set& set : sets)
            for (const Value& v : *set.values)
                if (!v.isNull()) {
                    minV = qMin(minV, v.toDouble());
                    maxV = qMax(maxV, v.toDouble());
                    qint64 u = 0;
                    // asNumber() must succeed before u is looked at; a figure that is no number
                    // counts as not whole.
                    whole = whole && v.asNumber(&u) && u % Value::kScale == 0;
                }
        auto* axisX = new QBarCategoryAxis();
        axisX->append(d.categories);
        axisX->setLabelsFont(chartFont(pr.style, 0.8));
        // Names are never cut ("KLEBSIELLA PNEUMO..."): whether they lie
        // flat is decided on the laid-out chart (fitCategoryNames).
        axisX->setTruncateLabels(false);
        chart->addAxis(axisX, Qt::AlignBottom);
        names = axisX;
        // A format named for the axis is kept; whole figures alone turn an axis without one into a
        // counting axis.
        const QString axisFormat = d.axisFormat.isEmpty() && whole ? QStringLiteral("count") : d.axisFormat;
        // Figures wider than the room between two bars (or points) stand
        // upright over them, the value axis made tall enough to hold them.
        const bool ownLabels = d.valueLabels && (d.type == QLatin1String("line") || !d.series.isEmpty() || !d.axisFormat.isEmpty());
        bool upright = false;
        if (ownLabels && !d.categories.isEmpty()) {
            const QFontMetricsF fm(chartFont(pr.style, 0.7));
            double widest = 0;
            for (const Set& set : sets)
                for (const Value& v : *set.values)
                    if (!v.isNull())
                        widest = qMax(widest, fm.horizontalAdvance(formatValue(v, labelFormat(d))));
            const QSizeF logical(pr.rect.width() * 72.0 / 25.4, pr.rect.height() * 72.0 / 25.4);
            // An estimate, because the chart is not laid out yet: 70 points are set aside for what
            // stands around the plot, and the lower limits keep very small charts from giving zero
            // or negative room.
            const double category = qMax(1.0, logical.width() - 70) / double(d.categories.size());
            // The bars of a group share half a category. A chart 370 points wide with 5 categories
            // has 60 for each, so three sets leave 10 per bar, and figures 18 wide are turned
            // upright.
            const double between = d.type == QLatin1String("line") || sets.size() < 2 ? category : category * 0.5 / double(sets.size());
            upright = widest + 2 > between;
            if (upright && maxV > 0) {
                const double plot = qMax(20.0, logical.height() - 70);
                // The part of the plot's height that an upright figure needs. With a plot of 200
                // and a widest figure of 34 it is 0.2, so a maximum of 80 is raised to 100 and the
                // highest bar leaves the top fifth free. The cap of 0.6 keeps the bars visible and
                // the divisor above zero.
                const double share = qMin(0.6, (widest + 6) / plot);
                maxV /= 1 - share;
            }
        }
        QAbstractAxis* axisY = valueAxis(axisFormat, minV, maxV, chartFont(pr.style, 0.8));
        chart->addAxis(axisY, Qt::AlignLeft);
        // Lines and the zero rule are placed on an axis of their own, a
        // category's width per unit, so that points sit over the bars' middles.
        const int n = int(d.categories.size());
        QValueAxis* hidden = nullptr;
        // Creates the hidden axis on first use. A series has to be in the chart before axes can be
        // attached to it.
        auto onHidden = [&](QXYSeries* s) {
            if (!hidden) {
                hidden = new QValueAxis();
                hidden->setRange(0, qMax(1, n));
                hidden->setVisible(false);
                chart->addAxis(hidden, Qt::AlignTop);
            }
            chart->addSeries(s);
            s->attachAxis(hidden);
            s->attachAxis(axisY);
        };
        std::vector<Label> labels;
        if (d.type == QLatin1String("line")) {
            static const Qt::PenStyle dashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
            for (size_t k = 0; k < sets.size(); ++k) {
                auto* s = new QLineSeries();
                s->setName(sets[k].name);
                for (size_t i = 0; i < sets[k].values->size(); ++i) {
                    const Value& v = (*sets[k].values)[i];
                    // A missing figure gives no point, so the line runs straight on to the next
                    // one; x comes from the index, so later points still stand over their own
                    // category.
                    if (!v.isNull())
                        s->append(double(i) + 0.5, v.toDouble());
                }
                onHidden(s);
                if (!d.series.isEmpty()) {
                    // Lines apart in black and white too (the theme's colour
                    // is set once the series is in the chart).
                    QPen pen = s->pen();
                    pen.setWidthF(2);
                    pen.setStyle(dashes[k % 4]);
                    s->setPen(pen);
                    s->setPointsVisible(true);
                }
                if (d.valueLabels)
                    for (const QPointF& pt : s->points())
                        labels.push_back({s, pt, formatValue(Value::units(qint64(std::llround(pt.y() * Value::kScale))), labelFormat(d))});
            }
        } else {
            auto* s = new QBarSeries();
            for (const Set& set : sets) {
                auto* bars = new QBarSet(set.name);
                // A bar set is read by position, so an empty value must hold its place, as a bar
                // of height 0, or the later bars would slip into the wrong category. The label
                // loop below leaves such a bar without a figure.
                for (const Value& v : *set.values)
                    *bars << (v.isNull() ? 0.0 : v.toDouble());
                bars->setLabelFont(chartFont(pr.style, 0.8));
                s->append(bars);
            }
            chart->addSeries(s);
            s->attachAxis(axisX);
            s->attachAxis(axisY);
            if (d.series.isEmpty() && d.axisFormat.isEmpty()) {
                s->setLabelsVisible(d.valueLabels);
            } else if (d.valueLabels) {
                // Figures in the chart's own format, over each bar's middle
                // (a group takes half a category, its bars side by side).
                const double width = s->barWidth() / double(sets.size());
                for (size_t k = 0; k < sets.size(); ++k)
                    for (size_t i = 0; i < sets[k].values->size(); ++i) {
                        const Value& v = (*sets[k].values)[i];
                        if (v.isNull())
                            continue;
                        // In a bar series category i is centred on i itself, not on i + 0.5 as on
                        // the hidden axis. With a bar width of 0.5 and two sets, the middles for
                        // category 0 are -0.125 and 0.125.
                        const double x = double(i) - s->barWidth() / 2 + width * (double(k) + 0.5);
                        labels.push_back({s, QPointF(x, v.toDouble()), formatValue(v, labelFormat(d))});
                    }
            }
        }
        if (minV < 0) {
            // A figure below zero hangs under this rule.
            auto* zero = new QLineSeries();
            zero->append(0, 0);
            zero->append(qMax(1, n), 0);
            zero->setPen(QPen(Qt::black, 1));
            onHidden(zero);
            // The rule is no data, so it gets no entry in the legend. Its marker exists only once
            // the series has been added.
            for (QLegendMarker* m : chart->legend()->markers(zero))
                m->setVisible(false);
        }
        chart->legend()->setVisible(d.legend);
        chart->legend()->setAlignment(Qt::AlignBottom);
        chart->legend()->setFont(chartFont(pr.style, 0.9));
        if (!labels.empty())
            return renderChart(p, pr, rect, chart, names, labels, chartFont(pr.style, 0.7), upright);
    }
    renderChart(p, pr, rect, chart, names, {}, QFont());
}

} // namespace

// Draws one page, counted from 0; a number out of range draws nothing. Positions are measured from
// the corner of the sheet, margins included, and the painter's state is put back at the end.
void paintPage(QPainter& p, const RenderedReport& r, int page, double pxPerMm)
{
    if (page < 0 || page >= r.pageCount())
        return;
    // Fonts are sized by the device's dots per inch, shapes by pxPerMm; this factor reconciles
    // them. It is 1 at 300 / 25.4 pixels per mm on a 300 dpi device, and 2 when the same page is
    // drawn twice as large.
    const double fontScale = pxPerMm * 25.4 / p.device()->logicalDpiY();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    auto mm = [&](const QRectF& r) { return QRectF(r.x() * pxPerMm, r.y() * pxPerMm, r.width() * pxPerMm, r.height() * pxPerMm); };
    for (const Primitive& pr : r.pages[size_t(page)].items) {
        const QRectF rect = mm(pr.rect);
        switch (pr.kind) {
        case Primitive::Kind::Text: {
            paintText(p, pr, rect, fontScale);
            break;
        }
        case Primitive::Kind::Line:
            // At least half a pixel, so that a hairline does not fade away at low resolution.
            p.setPen(QPen(pr.pen(), qMax(0.5, pr.penWidth() * pxPerMm)));
            p.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case Primitive::Kind::Box:
            // Unlike a line, a box with a pen width of 0 has no border, and an invalid colour
            // means no fill.
            p.setPen(pr.penWidth() > 0 ? QPen(pr.pen(), qMax(0.5, pr.penWidth() * pxPerMm)) : QPen(Qt::NoPen));
            p.setBrush(pr.fill().isValid() ? QBrush(pr.fill()) : QBrush(Qt::NoBrush));
            p.drawRect(rect);
            p.setBrush(Qt::NoBrush);
            break;
        case Primitive::Kind::Image:
            if (const QImage img = pr.image(); !img.isNull()) {
                // Fitted into the rectangle without distortion and placed at its top left: a
                // picture of 200 by 100 in a space of 60 by 60 is drawn 60 by 30.
                const QSizeF s = QSizeF(img.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(rect.topLeft(), s), img);
            }
            break;
        case Primitive::Kind::Barcode:
            if (pr.barcode())
                paintBarcode(p, pr, rect, fontScale);
            break;
        case Primitive::Kind::Chart:
            if (pr.chart())
                paintChart(p, pr, rect);
            break;
        }
    }
    p.restore();
}

QImage pageImage(const RenderedReport& r, int page, double pxPerMm)
{
    // Rounded up so that a fraction of a pixel at the right or bottom edge of the sheet is not cut
    // off.
    const QSize size(qCeil(r.pageSize.width() * pxPerMm), qCeil(r.pageSize.height() * pxPerMm));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    // 96 dots per inch, so that fonts and millimetres agree on the picture.
    img.setDotsPerMeterX(qRound(pxPerMm * 1000));
    img.setDotsPerMeterY(qRound(pxPerMm * 1000));
    // Begun after the resolution is set, because paintPage takes its font scale from the picture's
    // dots per inch.
    QPainter p(&img);
    paintPage(p, r, page, pxPerMm);
    return img;
}

namespace {
void paintAll(QPainter& p, QPagedPaintDevice& dev, const RenderedReport& r, double pxPerMm)
{
    for (int i = 0; i < r.pageCount(); ++i) {
        // The device already stands on its first page when painting begins, so a new one is
        // started only before the later pages.
        if (i > 0)
            dev.newPage();
        paintPage(p, r, i, pxPerMm);
    }
}

void setUpPage(QPagedPaintDevice& dev, const RenderedReport& r)
{
    // The size is passed as it is and called portrait even for a wide sheet, because landscape
    // would swap the sides again. Margins are zero since the primitives' positions already count
    // from the sheet's edge.
    const QPageSize size(r.pageSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    dev.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

// The PDF writer gives a page's box in whole points (A4, 595.28 by 841.89
// points, as 595 by 842: 0.1 mm narrower than the sheet, so that a text
// right-aligned at the body's edge would end past it on the file's page).
// Each box is written again at the paper's exact size, its top left corner
// where the pages were drawn from, and the file's table of object offsets
// moved by what that adds. A file not as expected is left as written.
void writeExactPageBoxes(const QString& path, const QSizeF& mm)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray pdf = f.readAll();
    f.close();
    const QByteArray key("/MediaBox [0 0 ");
    const double width = mm.width() * 72 / 25.4, height = mm.height() * 72 / 25.4;
    QByteArray out;
    out.reserve(pdf.size() + 1024);
    std::vector<std::pair<qsizetype, qsizetype>> moved;  // where in the file written, how far what follows moves
    qsizetype from = 0, shift = 0;
    for (qsizetype at = pdf.indexOf(key); at >= 0; at = pdf.indexOf(key, from)) {
        const qsizetype close = pdf.indexOf(']', at);
        const QList<QByteArray> figures = pdf.mid(at + key.size(), close - at - key.size()).simplified().split(' ');
        // The key ends after the first two zeros, so exactly the box's width and height must
        // remain.
        bool ok = figures.size() == 2;
        const double top = ok ? figures[1].toDouble(&ok) : 0;
        if (close < 0 || !ok)
            return;
        // The top edge stays where the writer put it and the bottom edge takes up the difference.
        // For A4, [0 0 595 842] becomes [0 0.1102 595.2756 842.0000].
        const QByteArray exact = "/MediaBox [0 " + QByteArray::number(top - height, 'f', 4) + ' ' + QByteArray::number(width, 'f', 4) + ' '
                                 + QByteArray::number(top, 'f', 4) + ']';
        out += pdf.mid(from, at - from) + exact;
        from = close + 1;
        // Adds up over the boxes; from already stands behind the old box, so from - at is its
        // length. The A4 box above grows from 23 to 38 bytes: what follows moves by 15, and after
        // a second such box by 30.
        shift += exact.size() - (from - at);
        moved.emplace_back(at, shift);
    }
    out += pdf.mid(from);
    if (moved.empty())
        return;
    // Takes an offset in the file as first written. The boxes were recorded in rising order, so
    // the last one before the offset holds the whole shift; an object that contains a box starts
    // before it and is not moved by it.
    const auto movedTo = [&](qsizetype offset) {
        qsizetype by = 0;
        for (const auto& m : moved)
            if (m.first < offset)
                by = m.second;
        return offset + by;
    };
    // The table: "xref", "0 n", then n entries "oooooooooo ggggg n " of 20
    // bytes; then "startxref" and the table's own offset.
    const qsizetype table = out.lastIndexOf("\nxref\n");
    const qsizetype start = out.lastIndexOf("startxref\n");
    if (table < 0 || start < table)
        return;
    // The start of the first entry, behind the "0 n" line that follows "xref".
    qsizetype line = out.indexOf('\n', table + 6) + 1;
    const QList<QByteArray> head = out.mid(table + 6, line - table - 7).split(' ');
    const int entries = head.size() == 2 ? head[1].toInt() : 0;
    for (int e = 0; e < entries; ++e, line += 20) {
        // Byte 17 of an entry is its type; free entries, marked "f", hold no position to correct.
        if (line + 20 > out.size() || out.at(line + 17) != 'n')
            continue;
        bool ok = false;
        const qsizetype offset = out.mid(line, 10).toLongLong(&ok);
        // Padded to ten digits, so the table keeps its length and the place of "startxref" found
        // above stays right.
        if (ok)
            out.replace(line, 10, QByteArray::number(movedTo(offset)).rightJustified(10, '0'));
    }
    const qsizetype number = start + 10;
    const qsizetype end = out.indexOf('\n', number);
    bool ok = false;
    const qsizetype xref = out.mid(number, end - number).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    out.replace(number, end - number, QByteArray::number(movedTo(xref)));
    // Opened for writing only now that every part has been found and read; each earlier return
    // leaves the file as it was.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(out);
}
} // namespace

// Checks the path first, so that a bad name or folder is reported in clear words before any page
// is drawn.
void writePdf(const RenderedReport& r, const QString& path)
{
    ensureWritable(path);
    QPdfWriter w(path);
    w.setResolution(300);
    w.setCreator(QStringLiteral("Laboratory module"));
    w.setTitle(r.title.isEmpty() ? r.fileName : r.title);
    setUpPage(w, r);
    QPainter p;
    if (!p.begin(&w))
        throw ReportError(QStringLiteral("The file %1 cannot be written.").arg(QDir::toNativeSeparators(path)));
    // The scale must match the resolution of 300 set above, or the pages would not fill the sheet.
    paintAll(p, w, r, 300 / 25.4);
    // Ending the painter completes the file with its offset table, which writeExactPageBoxes needs
    // to find there.
    if (!p.end())
        throw ReportError(QStringLiteral("The file %1 cannot be written.").arg(QDir::toNativeSeparators(path)));
    writeExactPageBoxes(path, r.pageSize);
}

// An empty result, also from a setting of blanks, means that printing goes to a printer.
QString directPrintFolder()
{
    return settings::GetSetting(QStringLiteral("LABORATORY"), QStringLiteral("Printing"), QStringLiteral("DirectPrintFolder")).trimmed();
}

void setDirectPrintFolder(const QString& folder)
{
    settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Printing"), QStringLiteral("DirectPrintFolder"), folder);
}

namespace {
QString printToFolder(const RenderedReport& r, const QString& folder, const QString& jobName)
{
    if (!QDir().mkpath(folder))
        throw ReportError(QStringLiteral("The print folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
    // Drops any folder and the last extension from the job name, so the PDF cannot land outside
    // the print folder.
    QString base = QFileInfo(jobName.isEmpty() ? r.fileName : jobName).completeBaseName();
    // A run of other characters becomes one underscore: "Blood count (May)" gives
    // "Blood_count_May_". No percent sign is left either, so the chained arg() below cannot
    // mistake part of the name for a place to fill.
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("report");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    QString path = QDir(folder).filePath(QStringLiteral("%1-%2.pdf").arg(base, stamp));
    // The stamp goes down to milliseconds; should the name exist all the same, -2, -3 and so on
    // are tried until one is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2-%3.pdf").arg(base, stamp).arg(n));
    writePdf(r, path);
    return path;
}

void printOn(QPrinter& printer, const RenderedReport& r, const QString& jobName)
{
    printer.setDocName(jobName.isEmpty() ? r.fileName : jobName);
    // Puts the origin at the corner of the sheet instead of the printable area, as the report's
    // positions require.
    printer.setFullPage(true);
    setUpPage(printer, r);
    QPainter p;
    if (!p.begin(&printer))
        throw ReportError(QStringLiteral("The report could not be sent to the printer %1.").arg(printer.printerName()));
    // The printer's own resolution decides the scale: 1200 dpi gives about 47.2 pixels per mm.
    const double pxPerMm = printer.resolution() / 25.4;
    paintAll(p, printer, r, pxPerMm);
    p.end();
}
} // namespace

QString printedNotice(const QString& where, bool toFile)
{
    return toFile ? QStringLiteral("Printed to %1").arg(QDir::toNativeSeparators(where))
                  : QStringLiteral("Sent to the printer %1").arg(where);
}

// Prints without asking. Returns the path of the PDF when a direct-print folder is set, and an
// empty string when the report went to the default printer. The notice for the user is put in
// where, which may be null.
QString printDirect(const RenderedReport& r, const QString& jobName, QString* where)
{
    const QString folder = directPrintFolder();
    if (!folder.isEmpty()) {
        const QString path = printToFolder(r, folder, jobName);
        if (where)
            *where = printedNotice(path, true);
        return path;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ReportError(QStringLiteral("No printer is set up on this workstation. Set up a printer, or name a folder for direct prints "
                                         "(settings LABORATORY / Printing / DirectPrintFolder)."));
    QPrinter printer(info, QPrinter::HighResolution);
    printOn(printer, r, jobName);
    if (where)
        *where = printedNotice(printer.printerName(), false);
    return QString();
}

// Returns false only when the user cancels the dialog; failures are thrown. With a direct-print
// folder set there is no dialog, and the whole report is written there.
bool printWithDialog(const RenderedReport& r, const QString& jobName, QWidget* parent, QString* where)
{
    const QString folder = directPrintFolder();
    if (!folder.isEmpty()) {
        const QString path = printToFolder(r, folder, jobName);
        if (where)
            *where = printedNotice(path, true);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, r.pageCount());
    if (ui::runModal(&dlg) != QDialog::Accepted)
        return false;
    if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
        // Print only the pages asked for.
        RenderedReport part = r;
        part.pages.clear();
        // The dialog counts pages from 1, the vector from 0: a range of 2 to 3 copies pages[1] and
        // pages[2]. The work is done on a copy, so the caller's report keeps its pages.
        for (int i = printer.fromPage(); i <= printer.toPage() && i <= r.pageCount(); ++i)
            part.pages.push_back(r.pages[size_t(i - 1)]);
        printOn(printer, part, jobName);
    } else {
        printOn(printer, r, jobName);
    }
    // An output file name is set when the user chose to print to a file; the notice then names
    // that file instead of the printer.
    if (where)
        *where = printer.outputFileName().isEmpty() ? printedNotice(printer.printerName(), false)
                                                    : printedNotice(printer.outputFileName(), true);
    return true;
}

// A report that is already rendered is handed back at once, without touching the database. The
// dialog and the clock are held by reference in the callback, which is valid because render() is
// called before they go out of scope.
std::shared_ptr<const RenderedReport> renderWithProgress(Report& report, db::Connection& c, QWidget* parent, const QString& label)
{
    if (report.rendered())
        return report.rendered();
    std::unique_ptr<QProgressDialog> dlg;
    QElapsedTimer clock;
    clock.start();
    auto progress = [&](int done, int total) {
        // Only a render that takes a while shows its progress.
        if (!dlg && clock.elapsed() > 400 && done < total) {
            dlg = std::make_unique<QProgressDialog>(label.isEmpty() ? QStringLiteral("Preparing the report...") : label,
                                                    QStringLiteral("Cancel"), 0, total, parent);
            dlg->setObjectName(QStringLiteral("dlgRenderProgress"));
            dlg->setWindowModality(Qt::ApplicationModal);
            dlg->setMinimumDuration(0);
        }
        if (dlg) {
            dlg->setMaximum(total);
            dlg->setValue(done);
            // Rendering keeps this thread busy, so events are handled here to repaint the dialog
            // and notice a click on Cancel. The dialog is application-modal, which keeps the user
            // out of the other windows meanwhile. Returning false tells the renderer to stop.
            QCoreApplication::processEvents();
            if (dlg->wasCanceled())
                return false;
        }
        return true;
    };
    return report.render(c, progress);
}

} // namespace lab::reporting
