#pragma once

#include "suite/components.h"

namespace lab::suite {

// The suite's patient search: admissions by number or by last name (with
// its own list when several match), an admission by its number, and the
// patient master by hospital number. It works on the connection handed to
// InitConnection, or opens its own on the configured databases.
class clsPatientSearch : public IPatientSearch {
public:
    bool InitConnection(const db::ConnectionPtr& connection, const QString& serverName) override;
    bool ValidateAdmission(const QString& searchText) override;
    bool openadmission(const QString& idNum) override;
    bool LoadPatient(const QString& hospNum) override;

private:
    db::Connection& conn();
    db::ConnectionPtr m_connection;
    QString m_serverName;
};

} // namespace lab::suite
