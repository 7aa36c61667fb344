#pragma once

// What the painter puts on paper, read back as a reader finds it: where each
// line of text lands on a page of a given resolution, and the checks made on
// it. Used by layoutProblems (report.h); needs the fonts of a GUI
// application.

#include "platform/reporting/report.h"

#include <QPaintDevice>
#include <QPaintEngine>

namespace lab::reporting {

// One line of text as drawn: its box from the ascent to the descent, in the
// device's dots, and the primitive that drew it.
struct InkLine {
    QRectF rect;
    QString text;
    int primitive = -1;
};

// Records, instead of drawing, where the texts go (the painter's transform
// applied).
class InkEngine : public QPaintEngine {
public:
    std::vector<InkLine> lines;
    int primitive = -1;  // the primitive being drawn
    InkEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        if (!item.text().trimmed().isEmpty())
            lines.push_back({m_transform.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent())),
                             item.text(), primitive});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform m_transform;
};

// A page of `dpi` dots per inch on which nothing is drawn but the texts'
// places are kept.
class InkPage : public QPaintDevice {
public:
    InkPage(const QSizeF& mm, int dpi)
        : m_dpi(dpi), m_size(qCeil(mm.width() / 25.4 * dpi), qCeil(mm.height() / 25.4 * dpi))
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    InkEngine& engine() { return m_engine; }
    const std::vector<InkLine>& lines() const { return m_engine.lines; }
    double pxPerMm() const { return m_dpi / 25.4; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM: return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return m_dpi;
        }
    }

private:
    int m_dpi;
    QSize m_size;
    mutable InkEngine m_engine;
};

// The texts of a page drawn by the painter on a page of `dpi` dots per inch.
std::vector<InkLine> inkOfPage(const RenderedReport& r, int page, int dpi);

// The resolutions the pages print at: the PDF's (writePdf) and a printer's.
const std::vector<int>& printResolutions();

// What the pages print, read back at each of printResolutions(): each text
// whose drawn lines are not the lines it was laid out on, or reach past its
// box or the body's side; each rule (a horizontal line) that runs past the
// table it rules, further right than every other thing printed on its page
// (a text that has a width of its own by its box, one that runs to the
// margin by its ink).
QStringList printedProblems(const RenderedReport& r);

// Where a rule without ends of its own ends: the right edge of the farthest
// item the template gives a width (or ends) to, within `width`; `width`
// when none has one.
double ruleEnd(const Template& t, double width);

// The page's layout: from the body's left side to the right edge of the
// farthest item that the template or a subreport of it (at its place) gives
// a width to, within `width`; `width` when none has one. A centred text
// without a width of its own is centred over it.
double layoutEnd(const Template& t, double width);

} // namespace lab::reporting
