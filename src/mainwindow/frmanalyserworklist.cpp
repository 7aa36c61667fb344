/*
 * Shows a section's requests that wait for results in a read-only grid and lets the user read them
 * again. The caller fills in the public fields and then calls Show_Worklist, which sets the title,
 * loads the grid once and runs the window modally. LoadWorklist does the reading both there and
 * for the Refresh button, using SectionID for the query and the employee fields for the heading.
 */
#include "mainwindow/frmanalyserworklist.h"
#include "mainwindow/mainwindowcore.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "platform/core/text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lab {

frmAnalyserWorklist::frmAnalyserWorklist(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAnalyserWorklist"));
    setWindowTitle(QStringLiteral("Analyser Worklist"));
    auto* v = new QVBoxLayout(this);
    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    v->addWidget(lblHeading);
    grdWorklist = new QTableWidget(0, 6, this);
    grdWorklist->setObjectName(QStringLiteral("grdWorklist"));
    grdWorklist->setHorizontalHeaderLabels({QStringLiteral("Barcode"), QStringLiteral("Charge Slip"), QStringLiteral("Admission"),
                                            QStringLiteral("Hospital No."), QStringLiteral("Exam"), QStringLiteral("Requested")});
    grdWorklist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdWorklist->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdWorklist->verticalHeader()->hide();
    grdWorklist->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grdWorklist, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(cmdClose);
    v->addLayout(buttons);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmAnalyserWorklist::LoadWorklist);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 460);
}

void frmAnalyserWorklist::LoadWorklist()
{
    // Emptied before the read, so that a failing query leaves an empty grid behind its message
    // instead of rows from an earlier load. The module must be connected before this runs, since
    // the connection is used as it stands.
    grdWorklist->setRowCount(0);
    try {
        const db::Recordset rs = AnalyserWorklist(*modMain().Connection, SectionID);
        // The rows must exist before setItem fills them, because the table does not keep an item
        // set outside its range.
        grdWorklist->setRowCount(rs.rowCount());
        int i = 0;
        for (const db::Row r : rs) {
            // Spaces and case do not matter, so " y " counts as STAT too. Such a row gets the mark
            // in its Exam cell and red text in all six cells.
            const bool stat = r.text(QStringLiteral("Stat")).trimmed().toUpper() == QLatin1String("Y");
            const QStringList cells{r.text(QStringLiteral("Barcode")), r.text(QStringLiteral("RefNum")), r.text(QStringLiteral("IdNum")),
                                    r.text(QStringLiteral("HospNum")),
                                    r.text(QStringLiteral("ItemID")) + (stat ? QStringLiteral("  (STAT)") : QString()),
                                    text::dateTimeText(r.dateTime(QStringLiteral("RequestDate")))};
            for (int col = 0; col < cells.size(); ++col) {
                auto* item = new QTableWidgetItem(cells.at(col));
                if (stat)
                    item->setForeground(QColor(176, 24, 24));
                // The table takes ownership of the item and frees it when the rows are cleared.
                grdWorklist->setItem(i, col, item);
            }
            ++i;
        }
        // Written after the rows, so a failed read leaves the heading as it was. An employee
        // without a name is shown by code, and the section part drops out when no section is set.
        lblHeading->setText(QStringLiteral("%1 — %2 request(s) waiting for results%3")
                                .arg(EmployeeName.isEmpty() ? Employeecode : EmployeeName)
                                .arg(rs.rowCount())
                                .arg(SectionID.isEmpty() ? QString() : QStringLiteral(" in section ") + SectionID));
    } catch (const db::DbError& e) {
        ui::message(e.description(), windowTitle(), ui::Icon::Exclamation, this);
    }
}

void frmAnalyserWorklist::Show_Worklist()
{
    // A workstation without an instrument name in its settings keeps the plain title from the
    // constructor.
    const QString instrument = settings::GetSetting(QStringLiteral("HalvixInstrumentName"), QStringLiteral("Laboratory"),
                                                    QStringLiteral("LabMachineInterface"));
    if (!instrument.isEmpty())
        setWindowTitle(QStringLiteral("Analyser Worklist - ") + instrument);
    // Loaded before the modal loop starts, so the window opens with its rows in place.
    LoadWorklist();
    ui::runModal(this);
}

} // namespace lab
