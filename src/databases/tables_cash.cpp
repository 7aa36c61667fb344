// Tables of the cash side that only the discount look-up reads: the
// discount type a patient holds (senior citizen, social service, employee
// and dependant discounts) and the rate each type gives per revenue code,
// for social-service discounts also per MSS classification. The cash
// assessments themselves are request-path tables (tables_requests.cpp).
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addCashTables(QList<Table>& t)
{
    const auto s = [](const char* n) { return QString::fromLatin1(n); };

    // A patient's discount type; an empty IdNum holds it for every
    // registration of the patient, a registration's own row goes first.
    t << Table{s("RADIOLOGY"), s("tbRadioPatientDiscount"),
               {text(s("HospNum")), text(s("IdNum"), s("''")), text(s("DiscType")), datetime(s("UpdatedOn"))},
               {s("HospNum"), s("IdNum")}, {}};

    // The per cent a discount type takes off a revenue code's items; an
    // empty MSSClassification holds for every classification.
    t << Table{s("RADIOLOGY"), s("tbRadioDiscountRate"),
               {text(s("DiscType")), text(s("MSSClassification"), s("''")), text(s("RevenueID")),
                decimal(s("DiscountRate"), 9, 4, s("0")), text(s("Description"))},
               {s("DiscType"), s("MSSClassification"), s("RevenueID")}, {}};
}

} // namespace lab::databases
