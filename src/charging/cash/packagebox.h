#pragma once

// The package code box the assessment windows share.

#include "charging/cash/packageexpansion.h"

class QLineEdit;
class QWidget;

namespace lab::cash {

// Reads the package typed in the code box and its members (rated for
// roomClass when there is one). After a pick the boxes show the package's
// code and name (from its start) whatever the expansion answers; a refusal
// is told to the user, and a package without members empties the box.
// Database failures throw DbError.
PackageEntry enterPackage(QLineEdit* code, QLineEdit* name, const QString& roomClass, QWidget* parent);

} // namespace lab::cash
