#pragma once

// Who a charge is posted under. With the set-up's ChargingAuth on, a
// supervisor clears every charge through the module's supervisor check.

#include <QString>
#include <optional>

class QWidget;

namespace lab {

// The Charging Clearance prompt of the module's supervisor check ("3", "13",
// "Charging Clearance"): the employee code of the supervisor who answered,
// empty when refused or when there is no supervisor check.
QString askChargingClearance();

// The employee a charge is posted under: the signed-in user when the set-up
// asks no clearance; otherwise the supervisor who answered the Charging
// Clearance prompt, or nothing (after "Access denied!") when refused.
std::optional<QString> chargingEmployee(QWidget* parent);

} // namespace lab
