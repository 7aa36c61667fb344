/*
 * Replays the texts of each laid-out page through the painter onto a recording device and compares
 * where they landed with the layout. The ink is taken once per print resolution and turned back
 * into millimetres, so one set of boxes serves them all. Texts are checked against their planned
 * lines, their box and the body's sides; horizontal rules against the right edge of the other
 * things on the page. Separately, the template's own item positions give the width at which rules
 * and the layout end, with no drawing involved.
 */
#include "platform/reporting/ink.h"

#include <QGuiApplication>

#include <map>

namespace lab::reporting {

namespace {

// Keeps a message on one line: line breaks and runs of spaces become single spaces, and a text
// over 60 characters is cut to 57 plus three dots, so 60 at most.
QString quoted(const Primitive& p)
{
    QString t = p.text.simplified();
    return t.size() > 60 ? t.left(57) + QStringLiteral("...") : t;
}

} // namespace

// The order matters: textProblems pairs its k-th set of ink with the k-th entry here, and the
// rules are checked on the first entry's ink alone.
const std::vector<int>& printResolutions()
{
    static const std::vector<int> dpis = {300, 600};
    return dpis;
}

// page counts from 0 and must exist, as it is not checked here. The lines come back in
// millimetres, in the order they were drawn.
std::vector<InkLine> inkOfPage(const RenderedReport& r, int page, int dpi)
{
    InkPage ink(r.pageSize, dpi);
    const double pxPerMm = ink.pxPerMm();
    QPainter p(&ink);
    const std::vector<Primitive>& items = r.pages[size_t(page)].items;
    for (size_t i = 0; i < items.size(); ++i) {
        const Primitive& pr = items[i];
        if (pr.kind != Primitive::Kind::Text)
            continue;
        // The engine stamps this number on each line it records, so it must be set before the text
        // is painted. It is the index among all the page's items, not just the texts, which lets
        // the checks look the primitive up directly.
        ink.engine().primitive = int(i);
        // The box goes from millimetres to dots: at 300 dots per inch a millimetre is about 11.81
        // dots, so a box 20 mm from the left starts at dot 236.2.
        paintText(p, pr, QRectF(pr.rect.x() * pxPerMm, pr.rect.y() * pxPerMm, pr.rect.width() * pxPerMm, pr.rect.height() * pxPerMm), 1.0);
    }
    p.end();
    std::vector<InkLine> out = ink.lines();
    for (InkLine& l : out)
        l.rect = QRectF(l.rect.x() / pxPerMm, l.rect.y() / pxPerMm, l.rect.width() / pxPerMm, l.rect.height() / pxPerMm);
    return out;
}

namespace {

// The texts of page pg whose drawn lines (inks[k] at printResolutions()[k])
// are not the lines laid out, or reach past the box or the body's side.
void textProblems(const RenderedReport& r, int pg, const std::vector<std::vector<InkLine>>& inks, QStringList& out)
{
    // A glyph's edge may stand a hair past the advance it is measured by.
    constexpr double kSlack = 0.05;
    // Without a template there are no margins to respect, and the body is the whole page width.
    double left = 0, right = r.pageSize.width();
    if (r.tmpl) {
        left = r.tmpl->margins.left();
        right = r.pageSize.width() - r.tmpl->margins.right();
    }
    const std::vector<Primitive>& items = r.pages[size_t(pg)].items;
    // Lives across the resolutions, so a text that fails at several is reported only at the first.
    std::vector<bool> told(items.size(), false);
    for (size_t k = 0; k < inks.size(); ++k) {
        // Per primitive: its drawn lines (their tops) and how far they reach.
        struct Drawn {
            std::vector<double> tops;
            double left = 1e9, right = -1e9;
            QString widest;
            double widestWidth = 0;
        };
        std::map<int, Drawn> drawn;
        for (const InkLine& l : inks[k]) {
            Drawn& d = drawn[l.primitive];
            // One line can reach the engine in several pieces. Tops less than 0.01 mm apart count
            // as one line: 20.000 and 20.004 are one, 24.200 is another.
            if (std::none_of(d.tops.begin(), d.tops.end(), [&](double t) { return qAbs(t - l.rect.top()) < 0.01; }))
                d.tops.push_back(l.rect.top());
            d.left = qMin(d.left, l.rect.left());
            d.right = qMax(d.right, l.rect.right());
            if (l.rect.width() > d.widestWidth) {
                d.widestWidth = l.rect.width();
                d.widest = l.text.simplified();
            }
        }
        for (const auto& [i, d] : drawn) {
            const Primitive& p = items[size_t(i)];
            if (told[size_t(i)] || p.cut)
                continue;
            const QRectF box = p.rect.normalized();
            // Blank lines are left out because the engine records no whitespace-only text: "A", an
            // empty line and "B" plan two lines, not three.
            qsizetype planned = 0;
            for (const QString& line : p.text.split(QLatin1Char('\n')))
                planned += line.trimmed().isEmpty() ? 0 : 1;
            // At most one problem per text and resolution: a wrong line count hides an overrun,
            // and leaving the box hides leaving the body.
            QString problem;
            if (qsizetype(d.tops.size()) != planned)
                problem = QStringLiteral("\"%1\" is drawn on %2 line(s), laid out on %3").arg(quoted(p)).arg(d.tops.size()).arg(planned);
            else if (d.left < box.left() - kSlack || d.right > box.right() + kSlack)
                problem = QStringLiteral("\"%1\" is drawn from %2 to %3 mm across, past its box (%4 to %5 mm)")
                              .arg(d.widest)
                              .arg(d.left, 0, 'f', 2)
                              .arg(d.right, 0, 'f', 2)
                              .arg(box.left(), 0, 'f', 2)
                              .arg(box.right(), 0, 'f', 2);
            else if (d.left < left - kSlack || d.right > right + kSlack)
                problem = QStringLiteral("\"%1\" is drawn from %2 to %3 mm across, past the body (%4 to %5 mm)")
                              .arg(d.widest)
                              .arg(d.left, 0, 'f', 2)
                              .arg(d.right, 0, 'f', 2)
                              .arg(left, 0, 'f', 2)
                              .arg(right, 0, 'f', 2);
            if (problem.isEmpty())
                continue;
            told[size_t(i)] = true;
            out << QStringLiteral("page %1: %2 at %3 dots per inch").arg(pg + 1).arg(problem).arg(printResolutions()[k]);
        }
    }
}

// The first rule of page pg that runs further right than the table it
// rules (ink: the page's texts as drawn).
void ruleProblems(const RenderedReport& r, int pg, const std::vector<InkLine>& ink, QStringList& out)
{
    constexpr double kSlack = 0.5;
    const std::vector<Primitive>& items = r.pages[size_t(pg)].items;
    // The width is compared by its absolute value, so a line drawn from right to left is a rule
    // too; a vertical line is not, and counts as part of the table.
    const auto isRule = [](const Primitive& p) { return p.kind == Primitive::Kind::Line && qAbs(p.rect.height()) < 0.01 && qAbs(p.rect.width()) > 0.01; };
    if (std::none_of(items.begin(), items.end(), isRule))
        return;
    // The table: everything else on the page. A text with a width of its
    // own stands for its box (a column); one that runs to the margin for
    // its ink.
    double right = -1e9;
    std::map<int, double> inkRight;
    for (const InkLine& l : ink) {
        auto [at, fresh] = inkRight.try_emplace(l.primitive, l.rect.right());
        if (!fresh)
            at->second = qMax(at->second, l.rect.right());
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const Primitive& p = items[i];
        if (isRule(p))
            continue;
        double end = p.rect.normalized().right();
        if (p.kind == Primitive::Kind::Text) {
            if (p.text.trimmed().isEmpty())
                continue;
            if (!p.item || p.item->w < 0) {
                const auto it = inkRight.find(int(i));
                // A text without a width that left no ink has no edge to offer.
                if (it == inkRight.end())
                    continue;
                end = it->second;
            }
        }
        right = qMax(right, end);
    }
    // Nothing but rules on the page, so there is no table to measure them by.
    if (right < 0)
        return;
    for (const Primitive& p : items) {
        if (!isRule(p))
            continue;
        const QRectF rc = p.rect.normalized();
        // With the table ending at 150 mm, a rule to 150.4 passes and one to 150.6 is told.
        if (rc.right() > right + kSlack) {
            out << QStringLiteral("page %1: a rule %2 mm down runs to %3 mm across, past its table (to %4 mm)")
                       .arg(pg + 1)
                       .arg(rc.top(), 0, 'f', 1)
                       .arg(rc.right(), 0, 'f', 1)
                       .arg(right, 0, 'f', 1);
            return;
        }
    }
}

} // namespace

QStringList printedProblems(const RenderedReport& r)
{
    QStringList out;
    // Without a GUI application there are no fonts to draw with, so an empty list can also mean
    // that nothing was checked.
    if (!qGuiApp)
        return out;
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        std::vector<std::vector<InkLine>> inks;
        for (int dpi : printResolutions())
            inks.push_back(inkOfPage(r, pg, dpi));
        textProblems(r, pg, inks, out);
        ruleProblems(r, pg, inks.front(), out);
    }
    return out;
}

namespace {

// The right edge of the farthest item of t given a width (or ends), -1
// when none is; with `subreports`, theirs too, each at its place.
double farthestItem(const Template& t, bool subreports, double offset = 0)
{
    double right = -1;
    const auto scan = [&](const BandDef& b) {
        for (const ItemDef& it : b.items) {
            if (it.kind == ItemKind::Subreport) {
                // Positions inside a subreport count from its own left side, hence the added
                // offset: an item at 10, 50 wide, in a subreport at 20 ends at 80. A subreport
                // without sized items returns -1, which leaves the maximum as it was.
                if (subreports && it.sub)
                    right = qMax(right, farthestItem(*it.sub, true, offset + it.x));
                continue;
            }
            // A negative x2 marks a line without ends of its own. It must not count, since its end
            // is what ruleEnd works out from the other items.
            if (it.kind == ItemKind::Line)
                right = it.x2 < 0 ? right : qMax(right, offset + qMax(it.x, it.x2));
            else if (it.w >= 0)
                right = qMax(right, offset + it.x + it.w);
        }
    };
    for (const BandDef* b : {&t.reportHeader, &t.pageHeader, &t.detail, &t.pageFooter, &t.reportFooter})
        scan(*b);
    for (const GroupDef& g : t.groups) {
        scan(g.header);
        scan(g.footer);
    }
    return right;
}

} // namespace

// Subreports are left out here, unlike in layoutEnd. With a width of 170, items ending at 120 and
// 150 give 150; one ending at 180 is held to 170.
double ruleEnd(const Template& t, double width)
{
    const double right = farthestItem(t, false);
    return right < 0 ? width : qMin(width, right);
}

double layoutEnd(const Template& t, double width)
{
    const double right = farthestItem(t, true);
    return right < 0 ? width : qMin(width, right);
}

} // namespace lab::reporting
