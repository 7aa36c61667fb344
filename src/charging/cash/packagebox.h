#pragma once

// The package code box the assessment windows share.

class QLineEdit;
class QWidget;

namespace lab::cash {

// Reads the package typed in the code box: when it is a package, shows its
// code and name (from its start) and answers true; otherwise tells the user
// why and answers false. Database failures throw DbError.
bool enterPackageCode(QLineEdit* code, QLineEdit* name, QWidget* parent);

} // namespace lab::cash
