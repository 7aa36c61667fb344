/*
 * Shows the request lines that a database search returns and prints from the selected one, either
 * a charge slip report or the request form. The constructor builds the window and loads the
 * unfiltered list at once; Enter in the search box reaches LoadList through eventFilter with the
 * typed text. Both print actions read the current row through selected(), so they depend on the
 * column order of LoadList: 2 is HospNum, 8 is ChargeSlip and 11 is Printed. cmdPrint_Click
 * reloads after printing, so the row colours come from the database and are not changed in place.
 */
#include "lookup/frmprintopdrequest.h"
#include "platform/ui/fit.h"

#include "lookup/frmsearchrequestform.h"
#include "lookup/lookupwindows.h"
#include "lookup/requestform.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/reportengine.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

namespace {
// Decodes byte by byte as Latin-1, so a literal with characters outside that set would come out
// garbled.
QString L(const char* s) { return QString::fromLatin1(s); }
// The legend's style sheet in the constructor repeats this colour as rgb(255, 192, 128); change
// both together.
const QColor kPrinted(255, 192, 128);
}

frmPrintOPDRequest::frmPrintOPDRequest(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(L("frmPrintOPDRequest"));
    setWindowTitle(L("Cash Assessment Printing"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(L("Out - Patient  Request"), this);
    QFont f = header->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    header->setFont(f);
    layout->addWidget(header);
    auto* sl = new QHBoxLayout;
    sl->addWidget(new QLabel(L("Search Text :"), this));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(L("txtSearch"));
    sl->addWidget(txtSearch, 1);
    layout->addLayout(sl);
    grdList = new QTableWidget(0, 12, this);
    grdList->setObjectName(L("grdList"));
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->verticalHeader()->hide();
    layout->addWidget(grdList, 1);
    auto* buttons = new QHBoxLayout;
    auto* legend = new QLabel(L("- Printed Request Form"), this);
    legend->setStyleSheet(L("QLabel { border-left: 24px solid rgb(255, 192, 128); padding-left: 4px; }"));
    buttons->addWidget(legend);
    buttons->addStretch();
    // Fills the member passed by reference and adds the button to the row, so the call order is
    // the order on screen. With autoDefault off, Enter in the dialog does not click one of them.
    const auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(cmdPrint, "cmdPrint", "&Print");
    button(cmdPrintRequest, "cmdPrintRequest", "Print RequestForm");
    button(cmdClose, "cmdClose", "&Close");
    layout->addLayout(buttons);
    resize(ui::twips(15000), ui::twips(7000));

    txtSearch->installEventFilter(this);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdPrintRequest, &QPushButton::clicked, this, [this] { cmdPrintRequest_Click(); });
    connect(grdList, &QTableWidget::cellDoubleClicked, this, [this] { cmdPrintRequest_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    LoadList(QString());
}

// Empties the grid before the query runs, so a failed search leaves the headings over an empty
// list instead of rows from the search before.
void frmPrintOPDRequest::LoadList(const QString& text)
{
    grdList->setRowCount(0);
    grdList->setColumnCount(12);
    // The headings stand over the columns the search answers.
    grdList->setHorizontalHeaderLabels({QString(), L("TransDate"), L("HospNum"), L("PatientName"), L("ItemID"), L("ExamName"),
                                        L("Quantity"), L("Amount"), L("ChargeSlip"), L("OrNumber"), L("Initial"), L("Printed")});
    const int widths[12] = {100, 2200, 1000, 3000, 800, 3500, 500, 1000, 1000, 1000, 1000, 1000};
    for (int i = 0; i < 12; ++i)
        grdList->setColumnWidth(i, ui::twips(widths[i]));
    db::Recordset rs;
    try {
        rs = modMain().Connection->call(L("Lab_SearchOPDRequest"), {text.trimmed()});
    } catch (const db::DbError& e) {
        ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        return;
    }
    lookup::fillGrid(grdList, rs, 0);
    ui::fitColumns(grdList);
    for (int row = 0; row < grdList->rowCount(); ++row) {
        // text() returns a copy, so stripping the spaces changes only the comparison and not the
        // cell: a padded "Y " still counts as printed.
        const QTableWidgetItem* flag = grdList->item(row, 11);
        if (flag && flag->text().remove(QLatin1Char(' ')) == L("Y"))
            for (int col = 0; col < grdList->columnCount(); ++col)
                if (QTableWidgetItem* it = grdList->item(row, col))
                    it->setBackground(kPrinted);
    }
    // Makes the first row current, because selected() reads the current row and the print buttons
    // do nothing without one.
    if (grdList->rowCount() > 0)
        grdList->setCurrentCell(0, 1);
}

// Answers an empty string when no row is current or the cell has no item; the print actions take
// an empty charge slip as nothing to print.
QString frmPrintOPDRequest::selected(int column) const
{
    const int row = grdList->currentRow();
    const QTableWidgetItem* it = row >= 0 ? grdList->item(row, column) : nullptr;
    return it ? it->text() : QString();
}

void frmPrintOPDRequest::cmdPrint_Click()
{
    // Removes inner spaces as well as outer ones: "C 1024 " becomes "C1024", and that form goes to
    // both the report and the printed mark.
    const QString chargeSlip = selected(8).remove(QLatin1Char(' '));
    if (chargeSlip.isEmpty())
        return;
    const QString hospNum = selected(2).remove(QLatin1Char(' '));
    if (hospNum == L("CASH")) {
        // Walk-in slips come from the cashier's assessment, not from here;
        // nothing was printed, so the slip is not marked.
        ui::message(L("Unable to print. Assessment Slip is not generated from Laboratory Department"), QString(), ui::Icon::None, this);
        return;
    }
    OpenReport(L("LabChargeslip_REQUESTFormat.rpt"), L("Laboratory"),
               {modMain().HospitalAddress, L("Original Copy"), hospNum, chargeSlip});
    // The slip is marked only when there is a report to show, and after it was shown. If marking
    // fails, the message appears and the list is still reloaded.
    if (CurrentReport()) {
        ShowReport(false, L("Out-Patient Charge Slip"), false);
        try {
            lookup::markChargeSlipPrinted(*modMain().Connection, chargeSlip);
        } catch (const db::DbError& e) {
            ui::message(e.description(), QString(), ui::Icon::Exclamation, this);
        }
    }
    LoadList(QString());
}

void frmPrintOPDRequest::cmdPrintRequest_Click()
{
    // Only the blank test uses a trimmed copy; the request form gets the cell text as it stands.
    const QString chargeSlip = selected(8);
    if (chargeSlip.trimmed().isEmpty())
        return;
    // The request form marks its slip printed once it has been printed.
    frmSearchRequestForm::SearchRequestForm(chargeSlip, QString());
}

bool frmPrintOPDRequest::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtSearch && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes the key, so the dialog does not handle the same Enter a
            // second time.
            LoadList(txtSearch->text());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace lab
