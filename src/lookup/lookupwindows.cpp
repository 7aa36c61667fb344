#include "lookup/lookupwindows.h"
#include "lookup/frmpatientlist.h"
#include "lookup/frmregisteredopd.h"
#include "lookup/patientrecord.h"
#include "lookup/pickers.h"
#include "platform/db/recordset.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/prompt.h"

#include <QTableWidget>

namespace lab::lookup {

void installLookupWindows()
{
    Pickers& p = pickers();
    p.registeredOutpatients = [](const QString& patientRecord) {
        frmRegisteredOPD w;
        w.PatientRecord(patientRecord);
        w.Form_Load();  // a failure of the first list reaches the search
        ui::runModal(&w);
        return Pick{w.Valid(), w.ResultCode()};
    };
    p.patientList = [](const PatientListRequest& r) {
        frmPatientList* w = frmPatientList::instance();
        w->ListCaption = r.ListCaption;
        w->CurrentCaption = r.CurrentCaption;
        w->PatientRecord(r.PatientRecord);
        w->PatientQuery = r.PatientQuery;
        w->AddWalkInVisible = !r.hideAddWalkIn;
        w->Form_Load();
        ui::runModal(w);
        return Pick{w->Valid(), w->ResultCode()};
    };
    p.warn = [](const QString& text) { ui::message(text, ui::applicationTitle(), ui::Icon::Exclamation); };
}

QString cellText(const db::Recordset& rows, int row, int column)
{
    const QVariant v = rows.rawRow(row).value(column);
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return dateText(v);
    return db::variantToText(v);
}

void fillGrid(QTableWidget* grid, const db::Recordset& rows, int firstColumn)
{
    grid->clearContents();
    grid->setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount() && firstColumn + c < grid->columnCount(); ++c)
            grid->setItem(r, firstColumn + c, new QTableWidgetItem(cellText(rows, r, c)));
}

} // namespace lab::lookup
