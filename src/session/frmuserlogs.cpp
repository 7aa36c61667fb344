/*
 * Lists log lines by date range, remarks text and user id, and prints what the list shows.
 * Construction builds the widgets and sets both dates; the first showing queues a search. That
 * search works on the GUI thread and pumps events between rows, so a click on Stop Search can set
 * StopRequested, which the row loop tests. Printing takes its lines from the list itself, not from
 * a new query, so it matches the screen even after a stopped search.
 */
#include "session/frmuserlogs.h"

#include "platform/db/dberror.h"
#include "platform/reporting/expression.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"
#include "session/sharedroutines.h"
#include "session/userlogs.h"
#include "platform/ui/calendarrange.h"
#include "platform/ui/waitbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

frmUserLogs::frmUserLogs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserLogs"));
    // No title of its own: the title bar shows the heading, never blank.
    setWindowTitle(QStringLiteral("Logged User Actions"));
    resize(900, 600);

    lblHeader = new QLabel(QStringLiteral("Logged User Actions"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont hf = lblHeader->font();
    // Scales whatever the default font is: 10 points become 16.
    hf.setPointSizeF(hf.pointSizeF() * 1.6);
    hf.setBold(true);
    lblHeader->setFont(hf);

    fraSearch = new QGroupBox(QStringLiteral("Refine your search..."), this);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    auto* g = new QGridLayout(fraSearch);
    auto date = [this](const QString& name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(name);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        d->setCalendarPopup(true);
        ui::holdToCalendar(d);
        return d;
    };
    dtStartDate = date(QStringLiteral("dtStartDate"));
    DTEndDate = date(QStringLiteral("DTEndDate"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtUserId = new QLineEdit(this);
    txtUserId->setObjectName(QStringLiteral("txtUserId"));
    cmdSearch = new QPushButton(QStringLiteral("Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdStopSearch = new QPushButton(QStringLiteral("Stop Search"), this);
    cmdStopSearch->setObjectName(QStringLiteral("cmdStopSearch"));
    // The one button that acts while a search runs: it stops it.
    cmdStopSearch->setProperty(ui::kGivenDuringCommands, true);
    g->addWidget(new QLabel(QStringLiteral("Show all logs from..."), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("to"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Search criteria"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("User Id"), this), 0, 3);
    g->addWidget(dtStartDate, 1, 0);
    g->addWidget(DTEndDate, 1, 1);
    g->addWidget(txtSearch, 1, 2);
    g->addWidget(txtUserId, 1, 3);
    g->addWidget(cmdSearch, 1, 4);
    g->addWidget(cmdStopSearch, 1, 5);
    g->setColumnStretch(2, 1);

    lvwLogs = new QTreeWidget(this);
    lvwLogs->setObjectName(QStringLiteral("lvwLogs"));
    lvwLogs->setRootIsDecorated(false);
    lvwLogs->setUniformRowHeights(true);
    lvwLogs->setAlternatingRowColors(true);
    lvwLogs->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("User Id"), QStringLiteral("Remarks"), QStringLiteral("Host Name"),
                              QStringLiteral("User Name")});
    lvwLogs->setColumnWidth(0, 150);
    lvwLogs->setColumnWidth(1, 70);
    lvwLogs->setColumnWidth(2, 360);
    lvwLogs->setColumnWidth(3, 120);

    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCancel = new QPushButton(QStringLiteral("E&xit"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // In a QDialog, Enter in a text box also clicks an auto-default button. The boxes already
    // search through returnPressed, so without this one Enter could trigger a second action.
    for (QPushButton* b : {cmdSearch, cmdStopSearch, cmdPrint, cmdCancel})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addWidget(fraSearch);
    layout->addWidget(lvwLogs, 1);
    layout->addLayout(buttons);
    cmdStopSearch->hide();

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { cmdSearch_Click(); });
    connect(txtUserId, &QLineEdit::returnPressed, this, [this] { cmdSearch_Click(); });
    connect(cmdStopSearch, &QPushButton::clicked, this, [this] { cmdStopSearch_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Comes last because it writes to the date pickers created above.
    Form_Load();
}

void frmUserLogs::Form_Load()
{
    QDate today = QDate::currentDate();
    try {
        today = GetServerDate().date();
    } catch (const db::DbError&) {
        // The pickers start on the workstation's date; the search reports the fault.
    }
    // Both ends get the same day, so the first search covers today only.
    dtStartDate->setDate(today);
    DTEndDate->setDate(today);
    // Opening the viewer is itself logged, before the first search is queued; with no current user
    // the id is empty.
    LogUserUpdate(modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString(), QStringLiteral("VIEWED USER LOGS"));
}

void frmUserLogs::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Later showings keep the list as it stands; only the first one searches.
    if (m_listedOnOpen)
        return;
    m_listedOnOpen = true;
    // After the window is up, so that Stop Search can be seen and clicked.
    QTimer::singleShot(0, this, [this] { cmdSearch_Click(); });
}

void frmUserLogs::cmdSearch_Click()
{
    // Clears the stop of an earlier search; otherwise this one would end before its first row.
    StopRequested = false;
    cmdStopSearch->show();
    lvwLogs->clear();
    // A search or a print started while this one lists would run inside it
    // (the first showing's search is no command the guard holds input for).
    cmdSearch->setEnabled(false);
    cmdPrint->setEnabled(false);
    try {
        db::Connection& c = moduleConnection();
        // The fields are read once, so edits made while rows are being added count only for the
        // next search.
        UserLogCriteria criteria{dtStartDate->date(), DTEndDate->date(), txtSearch->text(), txtUserId->text()};
        // The query completes before the first row is listed, so Stop Search can cut short only
        // the loop below, not the query.
        const db::Recordset rs = searchUserLogs(c, criteria);
        QHash<QString, QString> names;
        for (int i = 0; i < rs.rowCount() && !StopRequested; ++i) {
            // Let "Stop Search" be clicked.
            ui::runPendingEvents();
            if (onSearchRow)
                onSearchRow(i);
            // Tested again because the event pump or the hook may just have set it. The current
            // row is then dropped: a stop seen at i = 10 leaves the ten lines of rows 0 to 9.
            if (StopRequested)
                break;
            const UserLogLine l = userLogLine(c, rs.row(i), names);
            auto* item = new QTreeWidgetItem({l.date, l.userId, l.remarks, l.hostName, l.userName});
            // Each line goes to the top: the newest action first.
            lvwLogs->insertTopLevelItem(0, item);
        }
    } catch (const db::DbError& e) {
        // The buttons are restored before the message appears, as the return skips the code after
        // the try block. Rows listed before the error stay in the list.
        cmdSearch->setEnabled(true);
        cmdPrint->setEnabled(true);
        cmdStopSearch->hide();
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    cmdSearch->setEnabled(true);
    cmdPrint->setEnabled(true);
    cmdStopSearch->hide();
}

// Only raises the flag; the loop in cmdSearch_Click ends when control returns to it from the event
// pump.
void frmUserLogs::cmdStopSearch_Click() { StopRequested = true; }

void frmUserLogs::cmdPrint_Click()
{
    QList<UserLogLine> lines;
    for (int i = 0; i < lvwLogs->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lvwLogs->topLevelItem(i);
        // The columns are copied by position, so the order here, the header labels and the item
        // built in cmdSearch_Click must stay the same: date, user id, remarks, host name, user
        // name.
        lines << UserLogLine{it->text(0), it->text(1), it->text(2), it->text(3), it->text(4)};
    }
    try {
        const QString owner = modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
        // The window stays painted while the table fills, but no input of
        // the user's is processed inside its transaction.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Its destructor runs when the try block is left, normally or by an exception, and before
        // the catch body. The error message therefore appears with the normal cursor.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        fillUserLogPrintTable(moduleConnection(), owner, lines, [] { ui::runPendingEvents(QEventLoop::ExcludeUserInputEvents); });
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::None, this);
        // Leaves before OpenReport, so no report is opened on a print table whose filling failed.
        return;
    }
    // OpenReport puts the report into ModMain's CurrentReport, so it has to come before
    // ShowReport.
    OpenReport(QCoreApplication::applicationDirPath() + QStringLiteral("\\LabReport_UserLogs.rpt"), QStringLiteral("Laboratory"),
               {modMain().HospitalName, modMain().HospitalAddress});
    ShowReport(false, QStringLiteral("Logged User Actions"), false);
}

void frmUserLogs::cmdCancel_Click() { close(); }

} // namespace lab
