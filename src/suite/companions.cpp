// The companion components that start-up creates. Their searches are filled
// in by the subsystems that use them; here they accept what start-up gives.
#include "suite/codesearch_component.h"
#include "suite/currentuser.h"
#include "suite/examsearch.h"
#include "suite/factory.h"
#include "suite/patientsearch.h"
#include "suite/resultcomponents.h"
#include "suite/supervisorcheck.h"

namespace lab::suite {

namespace {

class clsListDrugs : public ISuppliesList {
public:
    bool InitConnection(const db::ConnectionPtr& connection) override
    {
        m_connection = connection;
        return connection != nullptr;
    }

private:
    db::ConnectionPtr m_connection;
};

class clsDrug : public ISupplyRecord {
public:
    bool InitConnect(const db::ConnectionPtr& connection) override
    {
        m_connection = connection;
        return connection != nullptr;
    }

private:
    db::ConnectionPtr m_connection;
};

} // namespace

void registerSuiteComponents()
{
    ComponentFactory::registerClass(kCurrentUserClass, [] { return std::make_shared<clsCurrentUser>(); });
    ComponentFactory::registerClass(kSupervisorCheckClass, [] { return std::make_shared<clsSupervisorCheck>(); });
    ComponentFactory::registerClass(kCodeSearchClass, [] { return std::make_shared<clsCodeSearch>(); });
    ComponentFactory::registerClass(kExamSearchClass, [] { return std::make_shared<clslabexams>(); });
    registerStandardExamSearchKinds();
    ComponentFactory::registerClass(kPatientSearchClass, [] { return std::make_shared<clsPatientSearch>(); });
    ComponentFactory::registerClass(kSuppliesListClass, [] { return std::make_shared<clsListDrugs>(); });
    ComponentFactory::registerClass(kSupplyRecordClass, [] { return std::make_shared<clsDrug>(); });
    ComponentFactory::registerClass(kResultEntryClass, [] { return std::make_shared<clsResultEntry>(); });
    ComponentFactory::registerClass(kAnalyserResultEntryClass, [] { return std::make_shared<clsLISResultEntry>(); });
    ComponentFactory::registerClass(kResultViewerClass, [] { return std::make_shared<pellamor>(); });
}

} // namespace lab::suite
