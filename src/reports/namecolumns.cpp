/*
 * Checks a rendered report for names of people that do not fit their columns and returns readable
 * messages. nameColumnProblems takes the detail texts of each page, finds the heading above each,
 * asks namesPeople whether that heading stands for persons, and measures the box against
 * nameColumnMm. An empty list means nothing was found.
 */
#include "reports/namecolumns.h"

#include <QSet>

namespace lab::reports {

bool namesPeople(const QString& heading)
{
    static const QSet<QString> headings{
        QStringLiteral("by"),           QStringLiteral("entered by"),        QStringLiteral("processed by"),
        QStringLiteral("encoded by"),   QStringLiteral("cancelled by"),      QStringLiteral("assessed by"),
        QStringLiteral("verified by"),  QStringLiteral("requested by"),      QStringLiteral("supervisor"),
        QStringLiteral("med. tech."),   QStringLiteral("med. technologist"), QStringLiteral("medical technologist"),
        QStringLiteral("technologist"), QStringLiteral("verifier"),          QStringLiteral("user name"),
        QStringLiteral("nurse"),        QStringLiteral("requesting nurse"),  QStringLiteral("doctor"),
        QStringLiteral("physician"),    QStringLiteral("requesting doctor"), QStringLiteral("requesting physician"),
        QStringLiteral("attending doctor"),
    };
    // Brings the heading to the form the set is written in: "Entered  By:" with doubled blanks
    // becomes "entered by". New entries in the set must be lower case and without a final colon,
    // or they cannot match.
    QString h = heading.simplified().toLower();
    while (h.endsWith(QLatin1Char(':')))
        h.chop(1);
    return headings.contains(h);
}

double nameColumnMm(double points)
{
    // The floor of 36 mm holds up to 8 points, where 4.5 times the size reaches it; 10 points ask
    // for 45 mm.
    return qMax(36.0, 4.5 * points);
}

QStringList nameColumnProblems(const reporting::RenderedReport& r)
{
    using reporting::BandKind;
    QStringList out;
    QSet<QString> narrow;  // each column said once
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        // The rows of headings on the page, and its rows of lines.
        const auto within = [&](const reporting::Primitive& p, auto kindOk) {
            // A text belongs to the band holding its middle. The lower edge is excluded, so where
            // two bands touch, a middle exactly on the border counts for the second alone.
            const double mid = p.rect.center().y();
            for (const reporting::BandRecord& b : r.bands)
                if (b.page == pg && kindOk(b) && mid >= b.top && mid < b.top + b.height)
                    return true;
            return false;
        };
        const auto headingBand = [](const reporting::BandRecord& b) {
            return b.kind == BandKind::PageHeader || b.kind == BandKind::GroupHeader || (b.kind == BandKind::ReportHeader && b.depth > 0);
        };
        const auto rowBand = [](const reporting::BandRecord& b) { return b.kind == BandKind::Detail; };
        const std::vector<reporting::PrintedText> printed = reporting::printedTexts(r, pg);
        std::vector<const reporting::Primitive*> headings;
        for (const reporting::PrintedText& t : printed)
            if (!t.text->foot && within(*t.text, headingBand))
                headings.push_back(t.text);

        for (const reporting::PrintedText& t : printed) {
            const reporting::Primitive& p = *t.text;
            if (p.foot || !p.style || !within(p, rowBand))
                continue;
            // The column it prints in: the nearest heading above it whose box
            // holds its box's middle and lies over it for at least half its
            // width (a group's heading across the page heads no column).
            const reporting::Primitive* heading = nullptr;
            for (const reporting::Primitive* h : headings) {
                // A heading from 10 to 40 mm over a text from 12 to 50 mm overlaps by 28, more
                // than half of its 30, and the text's middle, 31, lies inside: it matches. A
                // heading 200 mm wide over a 30 mm text does not.
                const double over = qMin(h->rect.right(), p.rect.right()) - qMax(h->rect.left(), p.rect.left());
                if (h != &p && h->rect.bottom() <= p.rect.top() + 0.01 && h->rect.left() <= p.rect.center().x()
                    && p.rect.center().x() <= h->rect.right() && over >= h->rect.width() / 2
                    && (!heading || h->rect.bottom() > heading->rect.bottom()))
                    heading = h;
            }
            if (!heading || !namesPeople(heading->text))
                continue;
            const QString name = p.text.simplified();
            const QString column = heading->text.simplified();
            if (p.fit < 0.999f)
                out << QStringLiteral("page %1: \"%2\" shrinks to %3 % in the %4 column").arg(pg + 1).arg(name).arg(qRound(p.fit * 100)).arg(column);
            // Overruns up to 0.1 mm sideways and 0.3 mm below are tolerated. One message is enough
            // for a text, hence the break at its first line outside.
            for (const QRectF& line : t.lines)
                if (line.right() > p.rect.right() + 0.1 || line.left() < p.rect.left() - 0.1 || line.bottom() > p.rect.bottom() + 0.3) {
                    out << QStringLiteral("page %1: \"%2\" is cut by its %3 mm box in the %4 column").arg(pg + 1).arg(name).arg(p.rect.width(), 0, 'f', 1).arg(column);
                    break;
                }
            const double wanted = nameColumnMm(p.style->size);
            // Left edge and width are part of the key, so two columns sharing a heading text are
            // reported apart, while the same column on later pages is not repeated.
            const QString key = QStringLiteral("%1|%2|%3").arg(column).arg(p.rect.left(), 0, 'f', 1).arg(p.rect.width(), 0, 'f', 1);
            if (p.rect.width() < wanted - 0.05 && !narrow.contains(key)) {
                narrow.insert(key);
                out << QStringLiteral("page %1: the %2 column is %3 mm wide, under the %4 mm a column of names takes at %5 pt")
                           .arg(pg + 1)
                           .arg(column)
                           .arg(p.rect.width(), 0, 'f', 1)
                           .arg(wanted, 0, 'f', 1)
                           .arg(p.style->size);
            }
        }
    }
    return out;
}

} // namespace lab::reports
