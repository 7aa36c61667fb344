// Procedures of the request path.
#include "databases/databases.h"
#include "platform/db/procedures.h"

namespace lab::databases {

void registerRequestProcedures()
{
}

} // namespace lab::databases
