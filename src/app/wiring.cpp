/*
 * Fills the registries and callbacks that the subsystems consult later; main() runs it before
 * opening the databases or showing a window.
 */
#include "app/wiring.h"
#include "catalogue/searchkinds.h"
#include "charging/entry/entrysearchkinds.h"
#include "databases/databases.h"
#include "formats/formatsearch.h"
#include "lookup/frmrefnumsearch.h"
#include "lookup/lookupwindows.h"
#include "session/classrefnum.h"
#include "session/crypttext.h"
#include "suite/factory.h"

namespace lab {

void wireModule()
{
    installPasswordDecoder();
    databases::registerAllProcedures();
    suite::registerSuiteComponents();
    registerCatalogueSearchKinds();
    registerFormatSearchKinds();
    registerEntrySearchKinds();
    lookup::installLookupWindows();
    // The search window reaches ClassRefNum as a callback, with the three texts passed on
    // unchanged in the same order.
    ClassRefNum::setSearchRunner([](const QString& kind, const QString& value, const QString& section) {
        frmRefNumSearch::ShowForm(kind, value, section);
    });
}

} // namespace lab
