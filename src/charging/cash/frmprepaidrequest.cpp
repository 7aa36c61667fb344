/*
 * Lists prepaid or package requests, shows the current one in a header panel and prints its charge
 * slip or request form. LoadPrepaidRequests and LoadPackageRequests fill the grid through LoadList
 * and run the window modally only when rows came back. Both printing commands take the charge slip
 * number from the current row and hand a printing callback to cash::acknowledgeRequest. Then
 * reload reads the same kind of list again, as remembered in m_list, and the window closes once
 * that list is empty.
 */
#include "charging/cash/frmprepaidrequest.h"
#include "charging/cash/acknowledgement.h"
#include "charging/cash/ackwindow.h"
#include "lookup/frmsearchrequestform.h"
#include "platform/ui/fit.h"
#include "platform/ui/forms.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/formutils.h"
#include "session/modmain.h"
#include "platform/ui/listgrid.h"
#include "platform/core/text.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }

// In twips, for grid columns 0 to 12. The 0 at column 8 hides that column. Columns past the table,
// such as ColPackage (14), stay visible and get no width from here.
const int kWidths[] = {1000, 1000, 2500, 2500, 2000, 800, 4000, 1500, 0, 1500, 800, 800, 1500};

void showError(const db::DbError& e, QWidget* parent) { ui::message(e.description(), QString(), ui::Icon::Exclamation, parent); }

QString heading(frmPrepaidRequest::List list)
{
    return list == frmPrepaidRequest::List::Prepaid ? L("Prepaid Requests") : L("Package Requests");
}
} // namespace

frmPrepaidRequest::frmPrepaidRequest(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmPrepaidRequest"));
    setWindowTitle(heading(m_list));
    auto* layout = new QVBoxLayout(this);
    lblHeader = new QLabel(heading(m_list), this);
    lblHeader->setObjectName(L("lblHeader_0"));
    layout->addWidget(lblHeader);
    EmbossHeader(this);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(L("frmICD"));
    auto* fg = new QGridLayout(frame);
    // Makes a bold value label and stores it in the member passed by reference, so that one
    // addWidget call can both create and place it. The captions in angle brackets stand until
    // ShowRequestHeader replaces them.
    const auto value = [&](QLabel*& l, const char* name, const char* caption) {
        l = new QLabel(L(caption), frame);
        l->setObjectName(L(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    txtBdate = new QLineEdit(L("<Bdate>"), frame);
    txtBdate->setObjectName(L("txtBdate"));
    txtBdate->setReadOnly(true);
    txtBdate->setMaximumWidth(ui::twips(1500));
    fg->addWidget(new QLabel(L("Hosp. No.:"), frame), 0, 0);
    fg->addWidget(value(lblHospnum, "lblHospnum", "<Hosp. No.>"), 0, 1);
    fg->addWidget(new QLabel(L("Adm. No.:"), frame), 0, 2);
    fg->addWidget(value(lblAdmNo, "lblAdmNo", "<Adm. No.>"), 0, 3);
    fg->addWidget(new QLabel(L("Charge Slip #:"), frame), 0, 4);
    fg->addWidget(value(lblRefnum, "lblRefnum", "<Charge Slip #>"), 0, 5);
    fg->addWidget(new QLabel(L("Name:"), frame), 1, 0);
    fg->addWidget(value(lblPatientName, "lblPatientName", "<Name>"), 1, 1, 1, 3);
    fg->addWidget(new QLabel(L("Room:"), frame), 1, 4);
    fg->addWidget(value(lblRoom, "lblRoom", "<Room>"), 1, 5);
    fg->addWidget(new QLabel(L("Birth Date:"), frame), 2, 0);
    fg->addWidget(txtBdate, 2, 1);
    fg->addWidget(new QLabel(L("Age:"), frame), 2, 2);
    fg->addWidget(value(lblAge, "lblAge", "<Age>"), 2, 3);
    fg->addWidget(new QLabel(L("Package"), frame), 3, 0);
    fg->addWidget(value(lblProcedure, "lblProcedure", "<Procedure>"), 3, 1, 1, 5);
    fg->setColumnStretch(1, 2);
    fg->setColumnStretch(3, 1);
    fg->setColumnStretch(5, 1);
    layout->addWidget(frame);

    grdPendingList = cash::addRequestList(this, layout, "grdPendingList");
    cash::addAcknowledgementNote(this, layout, "Label2");
    const cash::AckCommands commands = cash::addAckCommands(this, layout, "cmdPrintChargeSlip", "cmdPending", "Print R&equest Form");
    cmdPrintChargeSlip = commands.chargeSlip;
    cmdPending = commands.requestForm;
    cmdClose = commands.close;

    // A click on the cell that is already current does not change the current cell, and a move by
    // keyboard is no click, so both signals are connected. Where both fire, the second run only
    // writes the same text again.
    connect(grdPendingList, &QTableWidget::cellClicked, this, [this](int, int) { ShowRequestHeader(); });
    connect(grdPendingList, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { ShowRequestHeader(); });
    connect(grdPendingList, &QTableWidget::cellDoubleClicked, this, [this](int, int) { grdPendingList_DblClick(); });
    connect(cmdPending, &QPushButton::clicked, this, &frmPrepaidRequest::grdPendingList_DblClick);
    connect(cmdPrintChargeSlip, &QPushButton::clicked, this, &frmPrepaidRequest::PrintChargeSlip);
    resize(1300, 620);
}

void frmPrepaidRequest::LoadPrepaidRequests()
{
    if (!LoadList(List::Prepaid))
        return;
    ui::runModal(this);
}

void frmPrepaidRequest::LoadPackageRequests()
{
    LoadList(List::Package);
    // With List::Package, LoadList sets this flag on both of its paths: false after an error,
    // otherwise whether there were rows. It therefore equals the answer that is not used above.
    if (PackageRowsFound)
        ui::runModal(this);
}

bool frmPrepaidRequest::LoadList(List list)
{
    // Kept before the call, since reload passes m_list back in to get the same kind of list.
    m_list = list;
    lblHeader->setText(heading(list));
    setWindowTitle(heading(list));
    db::Recordset rs;
    try {
        rs = list == List::Prepaid ? modMain().Connection->call(L("laboratory..Lab_Prepaid_SearchRequest"), {L("LB")})
                                   : modMain().Connection->call(L("laboratory..Lab_Package_SearchRequest"), {QString()});
    } catch (const db::DbError& e) {
        PackageRowsFound = false;
        showError(e, this);
        // During a reload the window is on screen, and reject ends its modal run.
        reject();
        return false;
    }
    if (list == List::Package)
        PackageRowsFound = !rs.isEmpty();
    if (rs.isEmpty()) {
        ui::message(L("All requests have been processed."), list == List::Prepaid ? L("Prepaid Requests") : QString(),
                    ui::Icon::Information, this);
        reject();  // a window on screen closes
        return false;
    }
    // Filling the grid and moving its current cell would otherwise send currentCellChanged to
    // ShowRequestHeader while cells are still missing. The blocker holds to the end of the method,
    // which is why ShowRequestHeader is called by hand below.
    const QSignalBlocker quiet(grdPendingList);
    grdPendingList->clear();
    grdPendingList->setColumnCount(rs.columnCount());
    grdPendingList->setHorizontalHeaderLabels(ui::plainHeadings(rs.columns()));
    grdPendingList->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QVariant v = rs.row(r).value(c);
            // The birth date loses its time of day here, and the header panel later copies this
            // cell text as it stands.
            const QString shown = c == ColBirthDate ? text::dateText(db::variantToDateTime(v).date()) : rs.row(r).text(c);
            grdPendingList->setItem(r, c, new QTableWidgetItem(shown));
        }
    ui::showAmounts(grdPendingList, rs);
    for (int c = 0; c < rs.columnCount(); ++c) {
        if (c < int(std::size(kWidths)))
            grdPendingList->setColumnWidth(c, ui::twips(kWidths[c]));
        // The size test comes first, so a column past the table is never looked up in it.
        grdPendingList->setColumnHidden(c, c < int(std::size(kWidths)) && kWidths[c] == 0);
    }
    ui::fitColumns(grdPendingList);
    // Row 0 exists, since an empty list has already returned above.
    grdPendingList->setCurrentCell(0, 0);
    ShowRequestHeader();
    return true;
}

QString frmPrepaidRequest::cell(int column) const
{
    // Empty text stands for no current row as well as for a column the list does not have. The
    // printing commands rely on this: with no row chosen they find a blank charge slip and stop.
    const int row = grdPendingList->currentRow();
    const QTableWidgetItem* item = row >= 0 ? grdPendingList->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

void frmPrepaidRequest::ShowRequestHeader()
{
    if (grdPendingList->currentRow() < 0)
        return;
    lblHospnum->setText(cell(ColHospNum));
    lblPatientName->setText(cell(ColLastName) + L(", ") + cell(ColFirstName) + L(" ") + cell(ColMiddleName));
    lblRoom->setText(cell(ColRoom));
    txtBdate->setText(cell(ColBirthDate));
    lblRefnum->setText(cell(ColChargeSlip));
    lblAge->setText(cell(ColAge));
    // A blank package, or a list too short to have column 14, falls back to the procedure column.
    lblProcedure->setText(cell(ColPackage).trimmed().isEmpty() ? cell(ColProcedure) : cell(ColPackage));
    lblAdmNo->setText(cell(ColAdmNo));
}

void frmPrepaidRequest::reload()
{
    // The list the window shows, under its own heading.
    LoadList(m_list);
}

void frmPrepaidRequest::PrintChargeSlip()
{
    // Both numbers are copied out first, because cell follows the current row and the callback
    // runs only later, inside acknowledgeRequest.
    const QString chargeSlip = cell(ColChargeSlip).trimmed();
    const QString admNo = cell(ColAdmNo).trimmed();
    if (chargeSlip.isEmpty()) {
        ui::message(L("Request not valid for printing."), L("Message"), ui::Icon::Information, this);
        return;
    }
    try {
        // acknowledgeRequest gets the printing as a callback, together with the mark, the slip
        // number and the employee. The last argument ends in the slip number: slip 4711 gives ACK
        // PACKAGE-CS 4711, and the request form's command uses RF in place of CS.
        const bool printed = cash::acknowledgeRequest(
            *modMain().Connection,
            [&] { return cash::printNewFormatChargeSlip(admNo, chargeSlip, L("Outpatient Chargeslip")); },
            cash::AckMark::LogbookStamp, chargeSlip, cash::signedInEmployee(), L("ACK PACKAGE-CS ") + chargeSlip);
        // Nothing was printed, so the list is left as it is, with the same row current.
        if (!printed)
            return;
    } catch (const db::DbError& e) {
        showError(e, this);
        return;
    }
    reload();
}

void frmPrepaidRequest::grdPendingList_DblClick()
{
    const QString chargeSlip = cell(ColChargeSlip).trimmed();
    if (chargeSlip.isEmpty()) {
        ui::message(L("Request not valid for printing."), L("Message"), ui::Icon::Information, this);
        return;
    }
    try {
        // The answer is not used here: the list is read again whichever way it turns out, and only
        // an error skips the reload.
        cash::acknowledgeRequest(
            *modMain().Connection, [&] { return frmSearchRequestForm::SearchRequestForm(chargeSlip, QString()); },
            cash::AckMark::LogbookStamp, chargeSlip, cash::signedInEmployee(), L("ACK PACKAGE-RF ") + chargeSlip);
    } catch (const db::DbError& e) {
        showError(e, this);
        return;
    }
    reload();
}

} // namespace lab
