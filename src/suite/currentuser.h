#pragma once

#include "suite/components.h"
#include "suite/userdirectory.h"

namespace lab::suite {

// The suite's current-user component: signs the user in with its own dialog
// ("Laboratory Sign-In") and opens the module's connection to the configured
// databases.
class clsCurrentUser : public ICurrentUser {
public:
    void ShowMain() override;
    bool Connected() const override { return m_connected; }
    db::ConnectionPtr SQLConnection() const override { return m_connection; }
    QString Employeecode() const override { return m_account.code; }
    QString EmployeeName() const override { return m_account.name; }
    QString Initial() const override { return m_account.initial; }
    QString UserID() const override;
    QString servername() const override;
    QString serverpassword() const override;
    QString station() const override { return m_account.station; }
    bool Have_Rights(const QString& letter) const override;

private:
    bool m_connected = false;
    db::ConnectionPtr m_connection;
    EmployeeAccount m_account;
};

} // namespace lab::suite
