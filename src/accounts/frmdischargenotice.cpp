/*
 * Lists discharge notices in a tree, each row with a red or green dot, and opens the clearance of
 * the one chosen. LoadNotices fills the list on the first show, when the window becomes active
 * again and after a clearance, and it resets Valid and IdNum each time. cmdSelect_Click therefore
 * sets both results after its own reload, then closes the dialog if no open notice is counted. Two
 * flags steer the event handlers: m_inSelect holds back the reload on activation while a clearance
 * runs, and m_titleBarClose tells the title-bar button from Escape.
 */
#include "accounts/frmdischargenotice.h"
#include "accounts/dischargecore.h"
#include "accounts/frmclearpatient.h"
#include "platform/db/connection.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lab {

namespace {

// Paints a circle 12 pixels wide in a 16-pixel square, which leaves 2 pixels free on each side;
// the rim is a darker shade of the fill.
QIcon dot(const QColor& colour)
{
    QPixmap p(16, 16);
    // A new pixmap starts with undefined content, so it is made transparent before the circle goes
    // on.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(colour);
    g.setPen(colour.darker(150));
    g.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

} // namespace

// The function sits in a static shared by all these windows. The reference returned lets a caller
// assign another one, which then serves every later selection.
std::function<void(const QString&)>& frmDischargeNotice::clearanceOpener()
{
    static std::function<void(const QString&)> open = [](const QString& idNum) {
        frmClearPatient w;
        w.IdNum = idNum;
        w.Load_DischargeInfo(idNum);
    };
    return open;
}

frmDischargeNotice::frmDischargeNotice(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDischargeNotice"));
    setWindowTitle(QStringLiteral("Discharge Notice"));
    imlStatus.insert(QStringLiteral("open"), dot(QColor(220, 40, 40)));
    imlStatus.insert(QStringLiteral("clear"), dot(QColor(40, 160, 60)));

    auto* layout = new QVBoxLayout(this);
    lblHeader = makeHeaderLabel(QStringLiteral("Discharge Notice"), this);
    layout->addWidget(lblHeader);

    lvwRequest = new QTreeWidget(this);
    lvwRequest->setObjectName(QStringLiteral("lvwRequest"));
    lvwRequest->setRootIsDecorated(false);
    lvwRequest->setUniformRowHeights(true);
    lvwRequest->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwRequest->installEventFilter(this);
    connect(lvwRequest, &QTreeWidget::itemDoubleClicked, this, [this] { cmdSelect_Click(); });
    layout->addWidget(lvwRequest, 1);

    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Legend:"), this));
    imgOpen = new QLabel(this);
    imgOpen->setObjectName(QStringLiteral("imgOpen"));
    legend->addWidget(imgOpen);
    legend->addWidget(new QLabel(QStringLiteral("Not Cleared"), this));
    imgClear = new QLabel(this);
    imgClear->setObjectName(QStringLiteral("imgClear"));
    legend->addWidget(imgClear);
    legend->addWidget(new QLabel(QStringLiteral("Cleared"), this));
    legend->addStretch(1);
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Neither button becomes the default merely by taking the focus, so Select keeps that role.
    cmdSelect->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    cmdSelect->setDefault(true);
    legend->addWidget(cmdSelect);
    legend->addWidget(cmdClose);
    layout->addLayout(legend);
    connect(cmdSelect, &QPushButton::clicked, this, &frmDischargeNotice::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDischargeNotice::cmdClose_Click);
    resize(820, 420);
}

void frmDischargeNotice::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events also come when a minimised window is restored; the flag limits this set-up to
    // the first one, and changeEvent does the later reloads.
    if (!m_loaded) {
        m_loaded = true;
        EmbossHeader(this);
        LoadNotices();
    }
}

void frmDischargeNotice::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Back from the clearance window: the notices may have changed.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded && !m_inSelect)
        LoadNotices();
}

void frmDischargeNotice::LoadNotices()
{
    // Reset before the query, so that a failed load leaves no earlier result behind either.
    IdNum.clear();
    Valid = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const db::Recordset rs = accounts::LoadDischargeNotices(*modMain().Connection, modMain().WindowsUser);
        // The old rows go only once the query has succeeded; after an error they stay on show.
        lvwRequest->clear();
        lvwRequest->setColumnCount(5);
        lvwRequest->setHeaderLabels({QStringLiteral("Patient"), QStringLiteral("Room"), QStringLiteral("Adm. #"),
                                     QStringLiteral("Discharge Nurse"), QStringLiteral("Notice Time")});
        lvwRequest->setColumnWidth(0, 240);
        lvwRequest->setColumnWidth(1, 90);
        lvwRequest->setColumnWidth(2, 100);
        lvwRequest->setColumnWidth(3, 170);
        lvwRequest->setColumnWidth(4, 150);
        for (const db::Row r : rs) {
            auto* item = new QTreeWidgetItem(lvwRequest);
            item->setText(0, r.text(QStringLiteral("PatientName")));
            item->setText(1, r.text(QStringLiteral("RoomID")));
            item->setText(2, r.text(QStringLiteral("IdNum")));
            item->setText(3, r.text(QStringLiteral("DischargeNurse")));
            item->setText(4, accounts::noticeDateText(r.dateTime(QStringLiteral("NoticeDate"))));
            // A notice without a ClearDate counts as open. The same key picks the icon and is kept
            // in the row's user data.
            const QString key = r.isNull(QStringLiteral("ClearDate")) ? QStringLiteral("open") : QStringLiteral("clear");
            item->setIcon(0, imlStatus.value(key));
            item->setData(0, Qt::UserRole, key);
        }
    } catch (const db::DbError& e) {
        // The pointer is restored first, so the message box does not appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
        return;
    }
    QApplication::restoreOverrideCursor();
    // Ready for the keyboard: the list takes the typing (Enter selects).
    lvwRequest->setFocus();
    imgClear->setPixmap(imlStatus.value(QStringLiteral("clear")).pixmap(16, 16));
    imgOpen->setPixmap(imlStatus.value(QStringLiteral("open")).pixmap(16, 16));
}

// Runs the clearance for the selected row, reloads, and only then publishes Valid and IdNum,
// because LoadNotices wipes both.
void frmDischargeNotice::cmdSelect_Click()
{
    QTreeWidgetItem* item = lvwRequest->currentItem();
    // A tree can have a current item that is not selected, so both are required.
    if (!item || !item->isSelected() || item->text(2).trimmed().isEmpty())
        return;
    // Copied out now, since the reload below deletes the row items.
    const QString idNum = item->text(2);
    // Closing the clearance window reactivates this one; the flag stops changeEvent from reloading
    // in the middle of the selection.
    m_inSelect = true;
    clearanceOpener()(idNum);
    m_inSelect = false;
    LoadNotices();
    Valid = true;
    IdNum = idNum;
    try {
        if (accounts::OpenDischargeNoticeCount(*modMain().Connection, modMain().WindowsUser) == 0) {
            ui::message(QStringLiteral("There are no discharge notice left."), QStringLiteral("No Discharge Notice"), ui::Icon::Information, this);
            done(QDialog::Accepted);
        }
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

void frmDischargeNotice::cmdClose_Click()
{
    IdNum.clear();
    Valid = false;
    done(QDialog::Rejected);
}

void frmDischargeNotice::reject()
{
    // Escape is Close; the title-bar button leaves the results as they are.
    if (m_titleBarClose)
        QDialog::reject();
    else
        cmdClose_Click();
}

void frmDischargeNotice::closeEvent(QCloseEvent* e)
{
    // QDialog::closeEvent calls the virtual reject on a visible dialog, and the flag must be up by
    // then to keep Valid and IdNum.
    m_titleBarClose = true;
    QDialog::closeEvent(e);
    m_titleBarClose = false;
}

bool frmDischargeNotice::eventFilter(QObject* o, QEvent* e)
{
    // Reached by the keyboard, the list picks its first notice, so that
    // Enter has one to select.
    if (o == lvwRequest && e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason
        && lvwRequest->selectedItems().isEmpty() && lvwRequest->topLevelItemCount() > 0) {
        // Made both current and selected, as cmdSelect_Click checks for each.
        lvwRequest->setCurrentItem(lvwRequest->topLevelItem(0));
        lvwRequest->topLevelItem(0)->setSelected(true);
    }
    if (o == lvwRequest && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSelect_Click();
            // Consumed here; passed on, Enter could also press the default Select button.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
