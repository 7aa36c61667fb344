#pragma once

#include "suite/components.h"

namespace lab::suite {

// The suite's supervisor prompt: asks for a supervisor's code and password
// and grants when that employee holds the right code in the department code.
class clsSupervisorCheck : public ISupervisorCheck {
public:
    void ShowMain() override;
    bool Valid() const override { return m_valid; }
    QString Employeecode() const override { return m_employeeCode; }
    SupervisorClearance Clearance() const override { return m_clearance; }

private:
    bool m_valid = false;
    QString m_employeeCode;
    SupervisorClearance m_clearance;
};

} // namespace lab::suite
