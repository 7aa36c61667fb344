/*
 * Looks for texts of a detail row that print too close side by side. Page by page it takes the
 * detail bands as rows, gathers the ink of the texts lying in each, pairs each piece of ink with
 * the nearest one to its right on the same line, and reports the pair when the gap is too small.
 * The ink comes from printedTexts, so a page without measured ink gives no problems.
 */
#include "platform/reporting/columngaps.h"

#include <algorithm>

namespace lab::reporting {

QStringList columnGapProblems(const RenderedReport& r)
{
    QStringList out;
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        std::vector<const BandRecord*> rows;
        for (const BandRecord& b : r.bands)
            if (b.page == pg && b.kind == BandKind::Detail)
                rows.push_back(&b);
        if (rows.empty())
            continue;
        struct Ink {
            QRectF rect;
            const Primitive* text;
        };
        const std::vector<PrintedText> printed = printedTexts(r, pg);
        for (const BandRecord* row : rows) {
            std::vector<Ink> inks;
            for (const PrintedText& t : printed) {
                // A text belongs to the row that holds its vertical middle. The range is half
                // open, so a middle on the edge shared by two stacked rows counts for the lower
                // one alone.
                const double mid = t.text->rect.center().y();
                if (t.text->foot || mid < row->top || mid >= row->top + row->height)
                    continue;
                for (const QRectF& line : t.lines)
                    inks.push_back({line, t.text});
            }
            std::sort(inks.begin(), inks.end(), [](const Ink& a, const Ink& b) { return a.rect.left() < b.rect.left(); });
            for (size_t i = 0; i < inks.size(); ++i) {
                // The nearest ink to the right of this one on its line.
                const Ink* next = nullptr;
                for (size_t j = 0; j < inks.size(); ++j) {
                    const Ink& o = inks[j];
                    // Lines of one wrapped text share the text pointer and are not compared.
                    // Centres are compared, not left edges, so that ink overlapping its neighbour
                    // still finds it and gives a negative gap.
                    if (o.text == inks[i].text || o.rect.center().x() <= inks[i].rect.center().x())
                        continue;
                    // Two inks are on one line when they share more than half the height of the
                    // lower one: for 4 mm and 3 mm, more than 1.5 mm.
                    const double shared = qMin(o.rect.bottom(), inks[i].rect.bottom()) - qMax(o.rect.top(), inks[i].rect.top());
                    if (shared <= 0.5 * qMin(o.rect.height(), inks[i].rect.height()))
                        continue;
                    if (!next || o.rect.left() < next->rect.left())
                        next = &o;
                }
                if (!next)
                    continue;
                const double gap = next->rect.left() - inks[i].rect.right();
                // The 0.005 mm absorbs rounding: 1.497 passes, 1.2 is reported.
                if (gap < kColumnGapMm - 0.005)
                    out << QStringLiteral("page %1: \"%2\" and \"%3\" print %4 mm apart, under the %5 mm between columns")
                               .arg(pg + 1)
                               .arg(inks[i].text->text.simplified(), next->text->text.simplified())
                               .arg(gap, 0, 'f', 1)
                               .arg(kColumnGapMm, 0, 'f', 1);
            }
        }
    }
    // Two wrapped lines of the same pair can give the same message.
    out.removeDuplicates();
    return out;
}

} // namespace lab::reporting
