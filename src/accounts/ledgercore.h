#pragma once

// The values of the patient's laboratory ledger and of the statement of
// account, without widgets: both read the admission header of
// HEMODIALYSIS..sp_Hemo_PatientInfoForSOA and hand it to their templates in
// a fixed order.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace lab::accounts {

// The admission header (at most one row is used).
db::Recordset AdmissionHeader(db::Connection& c, const QString& hospNum, const QString& idNum);

// The patient type letter of the ledger: "I" for a number that ends in two
// digits, "O" otherwise, "" when the header has no row.
QString LedgerPatientType(const db::Recordset& header, const QString& idNum);

// The 15 values of PatientLedger.RPT.
QVariantList LedgerValues(const db::Recordset& header, const QString& hospNum, const QString& idNum, const QString& patientName,
                          const QString& hospitalName, const QString& hospitalAddress, const QString& hospitalTin);

// The 18 values of StatementOfAccountPatientsLedgerByDepartment.rpt. The
// seventh is the header's HospNum, or hospNumValue when the caller hands
// one (the clearance window).
QVariantList StatementOfAccountValues(const db::Recordset& header, const QString& idNum, const QString& hospitalAddress,
                                      const QString& employeeName, const std::optional<QString>& hospNumValue = std::nullopt);

} // namespace lab::accounts
