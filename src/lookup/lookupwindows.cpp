/*
 * Connects the pickers and listings that other parts of the module ask for with the real windows,
 * and fills list grids from recordsets. installLookupWindows must run before a caller uses one of
 * those slots. The two adapter classes hold no results themselves: they pass calls on to the
 * shared frmLabSearchPF window and to the module's code search.
 */
#include "lookup/lookupwindows.h"
#include "lookup/frmlabsearchpf.h"
#include "lookup/frmpatientlist.h"
#include "lookup/frmregisteredopd.h"
#include "lookup/patientrecord.h"
#include "lookup/pickers.h"
#include "platform/db/recordset.h"
#include "platform/ui/modalrunner.h"
#include "mastertables/doctorlisting.h"
#include "mastertables/doctorpicker.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "platform/ui/listgrid.h"

#include <QTableWidget>

namespace lab::lookup {

namespace {

// The doctor picker as the master-file windows open it.
class LabSearchPFPicker : public mastertables::IDoctorPicker {
public:
    // Criteria go straight into the one shared window, so they must be set before ShowModal, and
    // two pickers made by the maker below see the same values.
    void setIsPathologist(bool pathologist) override { frmLabSearchPF::instance()->IsPathologist = pathologist; }
    void setSearchText(const QString& text) override { frmLabSearchPF::instance()->SearchText = text; }
    int ShowModal() override { return frmLabSearchPF::instance()->ShowModal(); }
    QString ResultCode() const override { return frmLabSearchPF::instance()->ResultCode(); }
};

// The code search's doctor listing as the master-file windows use it.
class CodeSearchDoctorListing : public mastertables::IDoctorListing {
public:
    bool SearchListing(const QString& searchText, int kind) override
    {
        const auto& cs = modMain().CodeSearch;
        if (!cs)
            return false;
        // This object's own mode is copied to the shared search at each call, since another user
        // may have left a different one there.
        cs->SearchMode = SearchMode;
        return cs->SearchListing(searchText, kind);
    }
    mastertables::DoctorRecord doctorRecord() const override
    {
        const auto& cs = modMain().CodeSearch;
        // Without a search object or a chosen doctor the caller gets an empty record, so first()
        // is not asked of an empty recordset.
        if (!cs || cs->DoctorRecord.isEmpty())
            return {};
        const db::Row r = cs->DoctorRecord.first();
        return {r.text(QStringLiteral("ResultCode")), r.text(QStringLiteral("FirstName")), r.text(QStringLiteral("LastName"))};
    }
    bool Cancelled() const override { return modMain().CodeSearch && modMain().CodeSearch->Cancelled; }
};

} // namespace

void installLookupWindows()
{
    Pickers& p = pickers();
    p.registeredOutpatients = [](const QString& patientRecord) {
        // A new window for each request, so nothing from an earlier choice remains; the result is
        // copied into the Pick before the window goes.
        frmRegisteredOPD w;
        w.PatientRecord(patientRecord);
        w.Form_Load();  // a failure of the first list reaches the search
        ui::runModal(&w);
        return Pick{w.Valid(), w.ResultCode()};
    };
    p.patientList = [](const PatientListRequest& r) {
        // This window is a shared instance that keeps its values between uses, so the whole
        // request is written to it before Form_Load builds the list.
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
    mastertables::setDoctorPickerMaker([] { return std::make_shared<LabSearchPFPicker>(); });
    mastertables::setDoctorListingProvider([] { return std::make_shared<CodeSearchDoctorListing>(); });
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
    // Stops at whichever ends first, the recordset or the grid. With five grid columns and
    // firstColumn 1, recordset columns 0 to 3 are shown and a fifth would be left out.
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount() && firstColumn + c < grid->columnCount(); ++c)
            grid->setItem(r, firstColumn + c, new QTableWidgetItem(cellText(rows, r, c)));
    // Runs after the cells have been filled, as it works on the finished grid.
    ui::showAmounts(grid, rows, firstColumn);
}

} // namespace lab::lookup
