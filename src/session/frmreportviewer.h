#pragma once

// The report viewer window: shows the open report (CurrentReport) in the
// viewer control, prints it, exports it to Excel, rich text or PDF, and
// releases the report when it closes. ShowReport makes a new one for every
// report.

#include "platform/reporting/reportview.h"

#include <QDialog>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;

namespace lab {

class frmReportViewer : public QDialog {
    Q_OBJECT
public:
    explicit frmReportViewer(QWidget* parent = nullptr);
    ~frmReportViewer() override;

    // Set by the opener before the window loads.
    bool ShowGroupTree = false;
    bool DirectPrint = false;

    reporting::ReportView* crViewer1 = nullptr;
    QWidget* pctTips = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblStatus = nullptr;  // where the last print or export went
    QPushButton* cmdMore = nullptr;
    QWidget* pctMore = nullptr;
    QToolButton* imgRTF = nullptr;
    QToolButton* imgExcel = nullptr;
    QToolButton* imgPDF = nullptr;
    QToolButton* imgPrint = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExit = nullptr;
    // The save dialog of the exports; made on first use.
    QFileDialog* dlgOpen = nullptr;

    // Hands the open report to the viewer (laid out once, with progress),
    // or closes the window at once when there is none.
    void Form_Load();
    bool closedOnLoad() const { return m_closedOnLoad; }

    void mnuPrint_Click();   // print, then close
    void mnuExit_Click();
    void cmdMore_Click();
    void imgPrint_Click();   // print; the window stays open
    void imgExcel_Click();
    void imgRTF_Click();
    void imgPDF_Click();
    void crViewer1_PrintButtonClicked(int copies);

    // The name an export suggests: the caption and the date, in the folder
    // the signed-in user exported to last (the documents folder at first).
    QString suggestedExportPath(const QString& suffix) const;
    // Shows where a print or export went.
    void tellWhere(const QString& text);

    enum class ExportKind { Excel, RichText, Pdf };
    // Asks for the file and writes it; a cancelled dialog writes nothing and
    // a failed write says why. Answers the file written, or "".
    QString exportReport(ExportKind kind);

public slots:
    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void printReport();
    void releaseReport();
    bool m_closedOnLoad = false;
};

} // namespace lab
