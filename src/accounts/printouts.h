#pragma once

// The two print-outs of one admission or consultation, shown in the report
// viewer captioned "Patient Ledger": the laboratory ledger and the
// statement of account by department (with its bill and medical-fee
// subreports).

#include <QString>
#include <optional>

namespace lab::accounts {

void PrintLedger(const QString& hospNum, const QString& idNum, const QString& patientName);

// hospNumValue replaces the header's hospital number on the statement.
// A failure is shown with its description; nothing is printed then.
void PrintStatementOfAccount(const QString& hospNum, const QString& idNum,
                             const std::optional<QString>& hospNumValue = std::nullopt);

} // namespace lab::accounts
