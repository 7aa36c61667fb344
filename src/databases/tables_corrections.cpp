// Tables of the cancellations: who took a charged request back and why, and
// the admissions whose billed charges may still be cancelled.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addCorrectionTables(QList<Table>& t)
{
    // One row per cancelled laboratory master line (its RequestNum), written
    // with the line's "R": when, under which supervisor's clearance, by whom,
    // the reason and "C" when the patient paid cash. The key lets a line be
    // cancelled once only, whichever workstation comes first.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabCancellation"),
               {text(QStringLiteral("RequestNum")), text(QStringLiteral("RefNum")), datetime(QStringLiteral("CancelledDate")),
                text(QStringLiteral("SupervisorID")), text(QStringLiteral("EmployeeCode")), text(QStringLiteral("Reason")),
                text(QStringLiteral("CashFlag"))},
               {QStringLiteral("RequestNum")},
               {Index{{QStringLiteral("RefNum")}}}};

    // Admissions the billing department allows to have charges cancelled
    // although their account is billed or closed.
    t << Table{QStringLiteral("BILLING"), QStringLiteral("tbBillCancelPermission"),
               {text(QStringLiteral("IdNum")), text(QStringLiteral("GrantedBy")), datetime(QStringLiteral("GrantedDate"))},
               {QStringLiteral("IdNum")}, {}};

    // The refund and credit-memo lines a user prints last (the refund form,
    // the credit memo), kept until the same user prints again.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabCreditMemo"),
               {identity(QStringLiteral("LineID")), text(QStringLiteral("UserID")), text(QStringLiteral("RefNum")),
                text(QStringLiteral("IdNum")), text(QStringLiteral("ItemID")), text(QStringLiteral("Description")),
                text(QStringLiteral("RevenueID")), decimal(QStringLiteral("Quantity"), 10, 2), money(QStringLiteral("Amount")),
                text(QStringLiteral("AdviceNum")), text(QStringLiteral("ORNumber")), datetime(QStringLiteral("TransDate"))},
               {},
               {Index{{QStringLiteral("UserID")}}}};

    // Every refund ("R") and credit-memo ("M") line for good: the charge
    // slip, the item and its revenue code, what was given back, under which
    // advice number, by whom, who cleared a refund and when.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabRefund"),
               {identity(QStringLiteral("LineID")), text(QStringLiteral("Kind")), text(QStringLiteral("RefNum")),
                text(QStringLiteral("RequestNum")), text(QStringLiteral("IdNum")), text(QStringLiteral("ItemID")),
                text(QStringLiteral("Description")), text(QStringLiteral("RevenueID")), decimal(QStringLiteral("Quantity"), 10, 2),
                money(QStringLiteral("Amount")), text(QStringLiteral("AdviceNum")), text(QStringLiteral("ORNumber")),
                text(QStringLiteral("EmployeeCode")), datetime(QStringLiteral("TransDate")), text(QStringLiteral("SupervisorID"))},
               {},
               {Index{{QStringLiteral("RefNum")}}, Index{{QStringLiteral("IdNum")}}}};

    // The credit-memo advice lines the laboratory sends to billing, one per
    // refunded request.
    t << Table{QStringLiteral("BILLING"), QStringLiteral("tbCashCMAdvice"),
               {identity(QStringLiteral("AdviceLineID")), text(QStringLiteral("Department")), text(QStringLiteral("AdviceNum")),
                text(QStringLiteral("ORNumber")), text(QStringLiteral("PatientName")), text(QStringLiteral("ItemID")),
                money(QStringLiteral("Amount")), decimal(QStringLiteral("Quantity"), 10, 2), money(QStringLiteral("Refund")),
                text(QStringLiteral("EmployeeCode")), datetime(QStringLiteral("AdviceDate"))},
               {},
               {Index{{QStringLiteral("AdviceNum")}}}};
}

} // namespace lab::databases
