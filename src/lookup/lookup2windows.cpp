/*
 * Opens the windows for the main window's calls: the modal ones live on the stack and end with
 * their call, while the census is created on the heap and outlives it.
 */
#include "lookup/lookup2windows.h"

#include "lookup/frmchangespecimen.h"
#include "lookup/frminpatientcensus.h"
#include "lookup/frmpatientinfo.h"
#include "lookup/frmsearchrequestform.h"
#include "platform/ui/modalrunner.h"

namespace lab::lookup {

void openPatientInfo()
{
    frmPatientInfo w;
    ui::runModal(&w);
}

void openRequestFormSearch()
{
    frmSearchRequestForm w;
    ui::runModal(&w);
}

QWidget* openInPatientCensus()
{
    auto* w = new frmInPatientCensus;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void openChangeSpecimen()
{
    frmChangeSpecimen w;
    ui::runModal(&w);
}

} // namespace lab::lookup
