// The companion components that start-up creates. Their searches are filled
// in by the subsystems that use them; here they accept what start-up gives.
#include "suite/codesearch_component.h"
#include "suite/currentuser.h"
#include "suite/examsearch.h"
#include "suite/factory.h"
#include "suite/patientsearch.h"
#include "suite/picklist.h"
#include "platform/db/likepattern.h"
#include "suite/resultcomponents.h"
#include "suite/supervisorcheck.h"

namespace lab::suite {

namespace {

// Lets the user pick an inventory item of one location. InitConnection must have supplied a
// connection first; until then ShowList answers an empty code without showing anything.
class clsListDrugs : public ISuppliesList {
public:
    bool InitConnection(const db::ConnectionPtr& connection) override
    {
        // A null connection is stored as well, which puts the component back into its unconnected
        // state.
        m_connection = connection;
        return connection != nullptr;
    }

    QString ShowList(const QString& searchText, bool showAll, const QString& location) override
    {
        if (!m_connection)
            return QString();
        const QString t = searchText.trimmed();
        // A blank text lists the whole location only when the caller asks for that with showAll.
        if (t.isEmpty() && !showAll)
            return QString();
        // The trimmed text is passed three times. When blank, the test against '' holds and every
        // item of the location is listed. For "GL" that test fails, and an item needs either the
        // code GL exactly or a name beginning with GL.
        const db::Recordset rows = m_connection->query(
            QStringLiteral("SELECT ItemID, ItemName, Unit, SupplierName FROM INVENTORY..tbInvItem WHERE Location = ? "
                           "AND (? = '' OR ItemID = ? OR ItemName LIKE ? ESCAPE '!') ORDER BY ItemName"),
            {location.trimmed(), t, t, db::likeStartsWith(t)});
        const int picked = frmPickList::choose(ListTitle, rows, {QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("Unit"),
                                                                 QStringLiteral("SupplierName")},
                                               {QStringLiteral("Code"), QStringLiteral("Item"), QStringLiteral("Unit"), QStringLiteral("Supplier")});
        // Column 0 is ItemID, so it must stay first in the SELECT above.
        return picked < 0 ? QString() : rows.row(picked).text(0);
    }

private:
    db::ConnectionPtr m_connection;
};

// Finds one item by code and location and remembers its name for DrugName. The connection is a
// public member because clsDrug sets it from its own InitConnect.
class clsDrugItem : public ISupplyDrug {
public:
    db::ConnectionPtr connection;

    bool SearchDrug(const QString& code, const QString& location) override
    {
        // Cleared first, so that after a failed search DrugName is empty instead of naming the
        // item found before.
        m_name.clear();
        if (!connection)
            return false;
        const QVariant name = connection->scalar(QStringLiteral("SELECT ItemName FROM INVENTORY..tbInvItem WHERE ItemID = ? AND Location = ?"),
                                                 {code.trimmed(), location.trimmed()});
        // An item whose name is null counts as not found.
        if (name.isNull())
            return false;
        m_name = name.toString();
        return true;
    }
    QString DrugName() const override { return m_name; }

private:
    QString m_name;
};

// Owns its single item object and passes the connection on to it. Drug returns a reference to that
// member, so it must not be used after the record is gone, and a new search through it replaces
// the name of the previous one.
class clsDrug : public ISupplyRecord {
public:
    bool InitConnect(const db::ConnectionPtr& connection) override
    {
        m_drug.connection = connection;
        return connection != nullptr;
    }
    ISupplyDrug& Drug() override { return m_drug; }

private:
    clsDrugItem m_drug;
};

} // namespace

// Ties the class names to functions that build the components. Each function makes a new object
// whenever it is called, so two components of the same class do not share a connection or a last
// result through their members. The registration itself needs no database connection; the supplies
// components get theirs later through InitConnection or InitConnect.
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
