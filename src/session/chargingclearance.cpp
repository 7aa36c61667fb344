/*
 * Decides whose employee code a charge carries. Where clearance is on, chargingEmployee runs the
 * prompt through askChargingClearance and then reads the verdict from the same shared supervisor
 * check.
 */
#include "session/chargingclearance.h"
#include "platform/ui/prompt.h"
#include "session/modmain.h"
#include "session/sharedroutines.h"

namespace lab {

QString askChargingClearance()
{
    const auto& check = modMain().SupervisorCheck;
    if (!check)
        return QString();
    check->PasswordDeptCode = QStringLiteral("3");
    check->PasswordRightCode = QStringLiteral("13");
    check->Passwordtitle = QStringLiteral("Charging Clearance");
    check->ShowMain();
    return check->Valid() ? check->Employeecode() : QString();
}

std::optional<QString> chargingEmployee(QWidget* parent)
{
    // With nobody signed in this gives an empty code, which differs from the nullopt of a refusal.
    if (!GetChargingAuth())
        return modMain().CurrentUser ? modMain().CurrentUser->Employeecode() : QString();
    const auto& check = modMain().SupervisorCheck;
    const QString supervisor = askChargingClearance();
    if (!check || !check->Valid()) {
        ui::message(QStringLiteral("Access denied!"), QStringLiteral("Unauthorized user"), ui::Icon::Information, parent);
        return std::nullopt;
    }
    return supervisor;
}

} // namespace lab
