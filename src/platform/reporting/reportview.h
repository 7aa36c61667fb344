#pragma once

// The viewer control: the pages of a rendered report with page navigation,
// zoom and the group tree (each group's value, a click goes to its page).

#include "platform/reporting/report.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lab::reporting {

class PageWidget;

class ReportView : public QWidget {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);
    ~ReportView() override;

    void setReport(std::shared_ptr<const RenderedReport> r);
    std::shared_ptr<const RenderedReport> report() const { return m_report; }

    // The group tree beside the pages, and whether the user may work it.
    void setGroupTreeVisible(bool on);
    bool groupTreeVisible() const;
    void setGroupTreeEnabled(bool on);
    bool groupTreeEnabled() const;

    int pageCount() const;
    int currentPage() const { return m_page; }  // 0-based
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }

    // 1.0 is the page at its real size on the screen; 0 fits the width.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Page width when the page at its real size is wider than the view, so
    // that no column is off to the right when the report opens.
    void fitWidthWhenWider();

    QTreeWidget* groupTree() const { return m_tree; }

signals:
    // The print button of the viewer's tool bar.
    void printButtonClicked(int copies);
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void updatePage();
    void fillTree();
    void onTreeItem(QTreeWidgetItem* item);

    std::shared_ptr<const RenderedReport> m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QToolButton* m_first;
    QToolButton* m_prev;
    QToolButton* m_next;
    QToolButton* m_last;
    QToolButton* m_print;
    QLabel* m_pageLabel;
    QComboBox* m_zoomBox;
    QSplitter* m_split;
    QTreeWidget* m_tree;
    QScrollArea* m_scroll;
    PageWidget* m_pageWidget;
};

} // namespace lab::reporting
