#pragma once

// The upgrade of existing databases to this program (./lab upgrade; the
// schema of new ones is made the same way).

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lab::databases {

// What an upgrade did to data an older program wrote.
struct Upgraded {
    int linkedReversals = 0;   // reversal lines linked to the line they reverse
    int markedRefunds = 0;     // reversal lines marked as the refunds they were
};

// Creates what is missing of the schema, brings data an older program wrote
// up to this one (every step may run again and changes nothing then) and
// stamps the databases, in one transaction, the stamp last: an upgrade cut
// short leaves the stamp it found, so that the databases are refused until
// an upgrade runs whole. The stamp names the schema and the steps, so that
// data stamped before a step was added is upgraded again. Keeps existing
// data. afterStep, when given, is called after each step with its name
// (upgradeSteps()); what it throws ends the upgrade with nothing written.
// createSchema is this without afterStep.
Upgraded upgradeDatabases(db::Connection& c, const std::function<void(const QString& step)>& afterStep = {});

// The steps of an upgrade, in order; the stamp follows the last.
QStringList upgradeSteps();

} // namespace lab::databases
