#include "app/wiring.h"
#include "catalogue/searchkinds.h"
#include "databases/databases.h"
#include "lookup/lookupwindows.h"
#include "session/crypttext.h"
#include "suite/factory.h"

namespace lab {

void wireModule()
{
    installPasswordDecoder();
    databases::registerAllProcedures();
    suite::registerSuiteComponents();
    registerCatalogueSearchKinds();
    lookup::installLookupWindows();
}

} // namespace lab
