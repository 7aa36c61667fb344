#include "app/wiring.h"
#include "catalogue/searchkinds.h"
#include "databases/databases.h"
#include "session/crypttext.h"
#include "suite/factory.h"

namespace lab {

void wireModule()
{
    installPasswordDecoder();
    databases::registerAllProcedures();
    suite::registerSuiteComponents();
    registerCatalogueSearchKinds();
}

} // namespace lab
