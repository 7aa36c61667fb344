/*
 * Shows a rendered report one page at a time, with a tool bar, page keys and a group tree for
 * moving through it. Buttons, keys and tree clicks meet in setCurrentPage, which clamps the number
 * and calls updatePage. That method derives the label, the button states and the page image from
 * m_report, m_page and m_zoom, so a change to one of these shows once it has run. A zoom of 0
 * means fitting the width and is worked out again on a resize.
 */
#include "platform/reporting/reportview.h"

#include "platform/reporting/painter.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab::reporting {

// Shows one page, drawn once per page and zoom.
class PageWidget : public QWidget {
public:
    // With this attribute Qt no longer erases the background, so paintEvent must fill the whole
    // rectangle itself.
    explicit PageWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    void showPage(const RenderedReport* r, int page, double pxPerMm)
    {
        // A null report or a page out of range gives a null image, and the widget shrinks to 1 x 1
        // instead of keeping the old page.
        m_image = r && page >= 0 && page < r->pageCount() ? pageImage(*r, page, pxPerMm) : QImage();
        setFixedSize(m_image.isNull() ? QSize(1, 1) : m_image.size() + QSize(2 * kFrame, 2 * kFrame));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_image.isNull())
            p.drawImage(kFrame, kFrame, m_image);
    }

private:
    static constexpr int kFrame = 8;
    QImage m_image;
};

namespace {
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    return b;
}
} // namespace

ReportView::ReportView(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(4, 2, 4, 2);
    m_print = toolButton(this, QStringLiteral("btnPrint"), tr("Print"), QStyle::SP_DialogSaveButton);
    m_first = toolButton(this, QStringLiteral("btnFirst"), tr("First page"), QStyle::SP_MediaSkipBackward);
    m_prev = toolButton(this, QStringLiteral("btnPrevious"), tr("Previous page"), QStyle::SP_MediaSeekBackward);
    m_next = toolButton(this, QStringLiteral("btnNext"), tr("Next page"), QStyle::SP_MediaSeekForward);
    m_last = toolButton(this, QStringLiteral("btnLast"), tr("Last page"), QStyle::SP_MediaSkipForward);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    m_zoomBox->addItem(tr("Page width"), 0.0);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 3 is 100%, after page width, 50% and 75%; it has to agree with the initial m_zoom of
    // 1.0.
    m_zoomBox->setCurrentIndex(3);
    bl->addWidget(m_print);
    bl->addSpacing(12);
    bl->addWidget(m_first);
    bl->addWidget(m_prev);
    bl->addWidget(m_pageLabel);
    bl->addWidget(m_next);
    bl->addWidget(m_last);
    bl->addSpacing(12);
    bl->addWidget(m_zoomBox);
    bl->addStretch(1);
    outer->addWidget(bar);

    m_split = new QSplitter(this);
    m_tree = new QTreeWidget(m_split);
    m_tree->setObjectName(QStringLiteral("groupTree"));
    m_tree->setHeaderHidden(true);
    m_scroll = new QScrollArea(m_split);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageWidget = new PageWidget(m_scroll);
    m_scroll->setWidget(m_pageWidget);
    m_split->addWidget(m_tree);
    m_split->addWidget(m_scroll);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({180, 800});
    outer->addWidget(m_split, 1);
    m_tree->hide();
    m_tree->setEnabled(false);

    // Page keys page through the report wherever the focus is in the viewer.
    auto key = [this](QKeySequence k, auto fn) {
        auto* a = new QAction(this);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
    };
    key(QKeySequence(Qt::Key_PageDown), [this] { nextPage(); });
    key(QKeySequence(Qt::Key_PageUp), [this] { previousPage(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { firstPage(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { lastPage(); });
    connect(m_first, &QToolButton::clicked, this, [this] { firstPage(); });
    connect(m_prev, &QToolButton::clicked, this, [this] { previousPage(); });
    connect(m_next, &QToolButton::clicked, this, [this] { nextPage(); });
    connect(m_last, &QToolButton::clicked, this, [this] { lastPage(); });
    connect(m_print, &QToolButton::clicked, this, [this] { emit printButtonClicked(1); });
    // activated fires for a user's choice and not for setCurrentIndex, so setZoom can move the box
    // without being called again.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { onTreeItem(it); });
    updatePage();
}

ReportView::~ReportView() = default;

// Goes back to the first page without emitting pageChanged. The old number may lie past the end of
// the new report, so m_page is reset before updatePage.
void ReportView::setReport(std::shared_ptr<const RenderedReport> r)
{
    m_report = std::move(r);
    m_page = 0;
    fillTree();
    updatePage();
}

void ReportView::setGroupTreeVisible(bool on) { m_tree->setVisible(on); }
// isHidden looks at the tree's own state, so the answer holds even before the viewer is on screen.
bool ReportView::groupTreeVisible() const { return !m_tree->isHidden(); }
void ReportView::setGroupTreeEnabled(bool on) { m_tree->setEnabled(on); }
bool ReportView::groupTreeEnabled() const { return m_tree->isEnabled(); }

int ReportView::pageCount() const { return m_report ? m_report->pageCount() : 0; }

// Numbers off either end are accepted: with 5 pages, 7 becomes 4 and -1 becomes 0. nextPage on the
// last page thus returns early, without a redraw or a signal. The inner qMax keeps the upper bound
// at 0 when there are no pages.
void ReportView::setCurrentPage(int page)
{
    const int n = pageCount();
    page = qBound(0, page, qMax(0, n - 1));
    if (page == m_page && m_report)
        return;
    m_page = page;
    updatePage();
    emit pageChanged(m_page);
}

void ReportView::setZoom(double zoom)
{
    m_zoom = zoom;
    // qFuzzyCompare does not work against 0, so both sides are shifted by 1. A zoom missing from
    // the list is applied but leaves the box as it was.
    for (int i = 0; i < m_zoomBox->count(); ++i)
        if (qFuzzyCompare(m_zoomBox->itemData(i).toDouble() + 1, zoom + 1))
            m_zoomBox->setCurrentIndex(i);
    updatePage();
}

// At 96 dpi a 210 mm page is about 794 px wide; a viewport of 800 px offers 776, so the view
// switches to page width. The result depends on the viewport's width at the time of the call.
void ReportView::fitWidthWhenWider()
{
    if (!m_report || m_report->pageSize.width() <= 0)
        return;
    const double realWidth = m_report->pageSize.width() * logicalDpiX() / 25.4;
    if (realWidth > m_scroll->viewport()->width() - 24)
        setZoom(0);
}

void ReportView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_zoom == 0)
        updatePage();
}

void ReportView::updatePage()
{
    const int n = pageCount();
    m_pageLabel->setText(n ? tr("Page %1 of %2").arg(m_page + 1).arg(n) : tr("No pages"));
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < n);
    m_last->setEnabled(m_page + 1 < n);
    m_print->setEnabled(n > 0);
    double pxPerMm = logicalDpiX() / 25.4 * (m_zoom > 0 ? m_zoom : 1.0);
    // A viewport of 800 px and a page of 210 mm give 776 / 210, about 3.7 px per mm. The 24 px
    // cover the 8 px frame on both sides and 8 px to spare.
    if (m_zoom == 0 && m_report && m_report->pageSize.width() > 0)
        pxPerMm = qMax(1.0, (m_scroll->viewport()->width() - 24) / m_report->pageSize.width());
    m_pageWidget->showPage(m_report.get(), m_page, pxPerMm);
}

void ReportView::fillTree()
{
    m_tree->clear();
    if (!m_report)
        return;
    std::vector<QTreeWidgetItem*> items;
    items.reserve(m_report->tree.size());
    for (const GroupNode& g : m_report->tree) {
        // parent is an index into the same list, so a parent must come before its children: items
        // holds just the nodes created so far.
        QTreeWidgetItem* it = g.parent >= 0 ? new QTreeWidgetItem(items[size_t(g.parent)]) : new QTreeWidgetItem(m_tree);
        it->setText(0, g.text);
        it->setData(0, Qt::UserRole, g.page);
        it->setData(0, Qt::UserRole + 1, g.y);
        items.push_back(it);
    }
}

void ReportView::onTreeItem(QTreeWidgetItem* item)
{
    if (!item || !m_report)
        return;
    // The page changes first because the widget's height, read below, gives the scale. For a group
    // on the current page this returns early and the view still scrolls.
    setCurrentPage(item->data(0, Qt::UserRole).toInt());
    const double y = item->data(0, Qt::UserRole + 1).toDouble();
    // A 297 mm page shown 1139 px high gives about 3.8 px per mm, so a group at y 100 scrolls to
    // 383.
    const double pxPerMm = m_pageWidget->height() / qMax(1.0, m_report->pageSize.height());
    m_scroll->verticalScrollBar()->setValue(int(y * pxPerMm));
}

} // namespace lab::reporting
