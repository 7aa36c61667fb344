#pragma once

// A supervisor's clearance: proof that the supervisor check accepted a
// supervisor's code and password and that the supervisor holds a right in a
// department. Only that check makes one (suite::checkSupervisor); what gives
// money back or takes a charge back asks for one, so that no caller can clear
// it with a bare code. A default clearance clears nothing.

#include "platform/db/connection.h"

#include <QString>

namespace lab::suite {

struct SupervisorOutcome;
SupervisorOutcome checkSupervisor(db::Connection& c, const QString& code, const QString& password, const QString& deptCode,
                                  const QString& rightCode);

class SupervisorClearance {
public:
    SupervisorClearance() = default;

    // Whether it clears what needs the right in the department.
    bool grants(const QString& deptCode, const QString& rightCode) const
    {
        return !m_supervisor.isEmpty() && m_deptCode == deptCode.trimmed() && m_rightCode == rightCode.trimmed();
    }
    // The supervisor it names (empty: none), recorded with what it cleared.
    const QString& supervisor() const { return m_supervisor; }

private:
    friend SupervisorOutcome checkSupervisor(db::Connection&, const QString&, const QString&, const QString&, const QString&);
    SupervisorClearance(QString supervisor, QString deptCode, QString rightCode)
        : m_supervisor(std::move(supervisor)), m_deptCode(std::move(deptCode)), m_rightCode(std::move(rightCode)) {}

    QString m_supervisor;
    QString m_deptCode;
    QString m_rightCode;
};

} // namespace lab::suite
