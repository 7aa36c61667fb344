/*
 * Shows a rendered report in a window and prints or exports it. The opener creates the window,
 * sets ShowGroupTree and DirectPrint and then calls Form_Load, since the constructor only builds
 * and connects the widgets. Form_Load renders CurrentReport into crViewer1, and from then on
 * printReport and exportReport work from that rendered copy without querying again. If there is
 * nothing to show, Form_Load closes the window and closedOnLoad answers true. Closing by either
 * route, done or closeEvent, releases CurrentReport.
 */
#include "session/frmreportviewer.h"

#include "platform/reporting/output.h"
#include "platform/reporting/painter.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/windowhooks.h"
#include "platform/settings/settingsstore.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace lab {

namespace {
// Each signed-in user has their own export folder.
QString exportFolderKey()
{
    // A user with code "A12" gets the key "Folder_A12"; with no user, or a blank code, it is
    // "Folder_Workstation". exportReport writes under this key and suggestedExportPath reads it,
    // so both must build it here.
    const QString user = modMain().CurrentUser ? modMain().CurrentUser->Employeecode().trimmed() : QString();
    return QStringLiteral("Folder_") + (user.isEmpty() ? QStringLiteral("Workstation") : user);
}

// The viewer's own line and the main window's status bar both say it.
void tellWhereIn(QLabel* label, const QString& text)
{
    label->setText(text);
    // The tooltip repeats the text so that a long path can be read in full.
    label->setToolTip(text);
    hooks::showStatus(text);
}

QToolButton* picture(QWidget* parent, const QString& name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}
} // namespace

frmReportViewer::frmReportViewer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportViewer"));
    setWindowTitle(QStringLiteral("View Report"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 760);

    menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuPrint = mnuFile->addAction(QStringLiteral("&Print"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrint->setShortcut(Qt::Key_F5);
    mnuPrint->setShortcutContext(Qt::WindowShortcut);
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    mnuExit->setShortcut(Qt::Key_F9);
    mnuExit->setShortcutContext(Qt::WindowShortcut);
    // The shortcuts answer wherever the focus is in the window.
    addAction(mnuPrint);
    addAction(mnuExit);

    auto* top = new QWidget(this);
    auto* tl = new QHBoxLayout(top);
    tl->setContentsMargins(4, 2, 4, 2);
    cmdMore = new QPushButton(QStringLiteral("More"), top);
    cmdMore->setObjectName(QStringLiteral("cmdMore"));
    cmdMore->setAutoDefault(false);
    pctTips = new QWidget(top);
    pctTips->setObjectName(QStringLiteral("pctTips"));
    auto* tipsLayout = new QHBoxLayout(pctTips);
    tipsLayout->setContentsMargins(0, 0, 0, 0);
    auto* tipIcon = new QLabel(pctTips);
    tipIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    Label4 = new QLabel(QStringLiteral("F5 - Print") + QString(40, QLatin1Char(' ')) + QStringLiteral("F9 - Close this window"), pctTips);
    Label4->setObjectName(QStringLiteral("Label4"));
    // Plain text keeps the run of 40 blanks between the two hints as it is.
    Label4->setTextFormat(Qt::PlainText);
    tipsLayout->addWidget(tipIcon);
    tipsLayout->addWidget(Label4);
    lblStatus = new QLabel(top);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    tl->addWidget(cmdMore);
    tl->addWidget(lblStatus);
    tl->addStretch(1);
    tl->addWidget(pctTips);

    pctMore = new QWidget(this);
    pctMore->setObjectName(QStringLiteral("pctMore"));
    auto* ml = new QHBoxLayout(pctMore);
    ml->setContentsMargins(4, 0, 4, 2);
    imgRTF = picture(pctMore, QStringLiteral("imgRTF"), QStringLiteral("Export Report to Rich Text Format"), QStyle::SP_FileIcon);
    imgExcel = picture(pctMore, QStringLiteral("imgExcel"), QStringLiteral("Export Report to Microsoft Excel Document"),
                       QStyle::SP_FileDialogDetailedView);
    imgPDF = picture(pctMore, QStringLiteral("imgPDF"), QStringLiteral("Export Report to PDF Document"), QStyle::SP_DialogSaveButton);
    imgPrint = picture(pctMore, QStringLiteral("imgPrint"), QStringLiteral("Print report without closing the report window"),
                       QStyle::SP_DialogApplyButton);
    ml->addWidget(imgRTF);
    ml->addWidget(imgExcel);
    ml->addWidget(imgPDF);
    ml->addWidget(imgPrint);
    ml->addStretch(1);
    // Starts hidden; cmdMore_Click shows and hides this row.
    pctMore->hide();

    crViewer1 = new reporting::ReportView(this);
    crViewer1->setObjectName(QStringLiteral("crViewer1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(top);
    layout->addWidget(pctMore);
    layout->addWidget(crViewer1, 1);

    connect(mnuPrint, &QAction::triggered, this, [this] { mnuPrint_Click(); });
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    connect(cmdMore, &QPushButton::clicked, this, [this] { cmdMore_Click(); });
    connect(imgPrint, &QToolButton::clicked, this, [this] { imgPrint_Click(); });
    connect(imgExcel, &QToolButton::clicked, this, [this] { imgExcel_Click(); });
    connect(imgRTF, &QToolButton::clicked, this, [this] { imgRTF_Click(); });
    connect(imgPDF, &QToolButton::clicked, this, [this] { imgPDF_Click(); });
    connect(crViewer1, &reporting::ReportView::printButtonClicked, this, [this](int c) { crViewer1_PrintButtonClicked(c); });
}

frmReportViewer::~frmReportViewer() = default;

void frmReportViewer::Form_Load()
{
    // This copy of the shared pointer keeps the report alive until the method returns, even though
    // close() makes the window release CurrentReport.
    std::shared_ptr<reporting::Report> r = CurrentReport();
    if (!r) {
        // Set before close() so the opener can tell, through closedOnLoad, that there is no window
        // to show.
        m_closedOnLoad = true;
        close();
        return;
    }
    try {
        if (!modMain().Connection)
            throw reporting::ReportError(QStringLiteral("The module is not connected to the databases."));
        // setReport gets its argument only once rendering has finished, so a cancelled or failed
        // rendering leaves the viewer without a report.
        crViewer1->setReport(reporting::renderWithProgress(*r, *modMain().Connection, this, windowTitle()));
    } catch (const reporting::RenderCancelled&) {
        m_closedOnLoad = true;
        close();
        return;
    } catch (const reporting::ReportError& e) {
        // Nothing half-rendered is shown.
        ui::message(e.description(), QString(), ui::Icon::Exclamation);
        m_closedOnLoad = true;
        close();
        return;
    }
    crViewer1->setZoom(1.0);
    crViewer1->setGroupTreeVisible(ShowGroupTree);
    crViewer1->setGroupTreeEnabled(ShowGroupTree);
    // Prints through printReport and not mnuPrint_Click, so the window stays open afterwards.
    if (DirectPrint)
        printReport();
}

// Shared by the menu, the toolbar picture and DirectPrint. It shows report errors itself and
// returns nothing, so callers carry on the same way whether or not anything was printed.
void frmReportViewer::printReport()
{
    const auto rendered = crViewer1->report();
    if (!rendered)
        return;
    try {
        QString where;
        // The caption names the print job, with the report's file name standing in when the
        // caption is empty. Only a true answer updates the status line.
        if (reporting::printWithDialog(*rendered, windowTitle().isEmpty() ? rendered->fileName : windowTitle(), this, &where))
            tellWhere(where);
    } catch (const reporting::ReportError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
    }
}

// The window closes whatever came of the printing, including a cancelled dialog.
void frmReportViewer::mnuPrint_Click()
{
    printReport();
    close();
}

void frmReportViewer::mnuExit_Click() { close(); }

// isHidden tells whether the row itself was hidden, while isVisible would also be false whenever
// the window is not on screen.
void frmReportViewer::cmdMore_Click() { pctMore->setVisible(pctMore->isHidden()); }

void frmReportViewer::tellWhere(const QString& text) { tellWhereIn(lblStatus, text); }

void frmReportViewer::imgPrint_Click() { printReport(); }
void frmReportViewer::imgExcel_Click() { exportReport(ExportKind::Excel); }
void frmReportViewer::imgRTF_Click() { exportReport(ExportKind::RichText); }
void frmReportViewer::imgPDF_Click() { exportReport(ExportKind::Pdf); }
// The viewer's own print button acts like the Print menu command, so it closes the window too. The
// number it passes is ignored.
void frmReportViewer::crViewer1_PrintButtonClicked(int) { mnuPrint_Click(); }

QString frmReportViewer::exportReport(ExportKind kind)
{
    const auto rendered = crViewer1->report();
    if (!rendered)
        return QString();
    QString filter, suffix;
    switch (kind) {
    case ExportKind::Excel:
        filter = QStringLiteral("Microsoft Excel (*.xlsx)");
        suffix = QStringLiteral("xlsx");
        break;
    case ExportKind::RichText:
        filter = QStringLiteral("Rich Text Format (*.rtf)");
        suffix = QStringLiteral("rtf");
        break;
    case ExportKind::Pdf:
        filter = QStringLiteral("PDF Document (*.pdf)");
        suffix = QStringLiteral("pdf");
        break;
    }
    // The dialog is kept and reused by later exports, so its filter, suffix, folder and file name
    // are set again on each call. It is a child of this window and is deleted with it.
    if (!dlgOpen) {
        dlgOpen = new QFileDialog(this);
        dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
        dlgOpen->setAcceptMode(QFileDialog::AcceptSave);
        dlgOpen->setFileMode(QFileDialog::AnyFile);
    }
    dlgOpen->setNameFilter(filter);
    dlgOpen->setDefaultSuffix(suffix);
    const QString suggested = suggestedExportPath(suffix);
    dlgOpen->setDirectory(QFileInfo(suggested).absolutePath());
    dlgOpen->selectFile(QFileInfo(suggested).fileName());
    // A cancelled dialog writes nothing.
    if (ui::runModal(dlgOpen) != QDialog::Accepted)
        return QString();
    QString path = dlgOpen->selectedFiles().value(0);
    if (path.isEmpty())
        return QString();
    // setDefaultSuffix helps only when the typed name has no suffix at all. For a PDF, "Results
    // 1.2" has the suffix "2" and becomes "Results 1.2.pdf", while "Results.PDF" is kept because
    // case is ignored.
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + suffix;
    try {
        switch (kind) {
        case ExportKind::Excel: reporting::writeXlsx(*rendered, path); break;
        case ExportKind::RichText: reporting::writeRtf(*rendered, path); break;
        case ExportKind::Pdf: reporting::writePdf(*rendered, path); break;
        }
    } catch (const reporting::ReportError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        // Leaves before the folder is remembered, so a failed write does not change the folder
        // suggested next time.
        return QString();
    }
    settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Export"), exportFolderKey(), QFileInfo(path).absolutePath());
    tellWhere(QStringLiteral("Exported to %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

QString frmReportViewer::suggestedExportPath(const QString& suffix) const
{
    QString folder = settings::GetSetting(QStringLiteral("LABORATORY"), QStringLiteral("Export"), exportFolderKey());
    // A remembered folder may have been removed or be on a drive that is gone. The documents
    // folder is used then, and the home folder if the system names no documents folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString name = windowTitle().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Report");
    // Characters a file name cannot hold become blanks.
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]+")), QStringLiteral(" "));
    // simplified() joins the blanks left by the replacement: "CBC / Diff" first becomes "CBC
    // Diff" and then "CBC Diff". The date and suffix follow, with the date in year-month-day order
    // so names of the same report sort by day.
    name = name.simplified() + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return QDir(folder).filePath(name + QLatin1Char('.') + suffix);
}

// Drops only the shared CurrentReport; the viewer keeps what it was given. Resetting an empty
// pointer does nothing, so it does no harm that one closing can come here twice.
void frmReportViewer::releaseReport()
{
    CurrentReport().reset();
}

// Escape, accept and reject end a dialog through done without needing a close event, so the
// release has to happen here as well as in closeEvent.
void frmReportViewer::done(int r)
{
    releaseReport();
    QDialog::done(r);
}

void frmReportViewer::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Laid out at its shown size first, then a page wider than the view fits.
    if (layout())
        layout()->activate();
    // Form_Load sets the zoom to 1.0 before the final width is known, so the fitting waits until
    // the window is shown.
    crViewer1->fitWidthWhenWider();
}

void frmReportViewer::closeEvent(QCloseEvent* e)
{
    // For a visible dialog the base class goes on to call reject, which reaches done. Releasing
    // here also covers a window closed before it was shown, as Form_Load may do.
    releaseReport();
    QDialog::closeEvent(e);
}

} // namespace lab
