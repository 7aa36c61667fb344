#pragma once

// Stand-ins for the suite's components, registered under the real class
// names with suite::ScopedComponent.

#include "suite/components.h"

#include <QStringList>

namespace lab::test {

class FakeCurrentUser : public suite::ICurrentUser {
public:
    bool connectOnShow = true;
    QString code = QStringLiteral("1001");
    QString name = QStringLiteral("TESTER, ANNA");
    QString initials = QStringLiteral("AT");
    QString stationCode = QStringLiteral("ALL");
    QString letters = QStringLiteral("ABCDEFGHIJS");
    db::ConnectionPtr connection;
    int shown = 0;
    QString deptAtShow;
    QWidget* ownerAtShow = nullptr;

    void ShowMain() override
    {
        ++shown;
        deptAtShow = PasswordDeptCode;
        ownerAtShow = hwndParentForm;
        m_connected = connectOnShow && connection;
    }
    bool Connected() const override { return m_connected; }
    db::ConnectionPtr SQLConnection() const override { return m_connected ? connection : nullptr; }
    QString Employeecode() const override { return code; }
    QString EmployeeName() const override { return name; }
    QString Initial() const override { return initials; }
    QString UserID() const override { return QStringLiteral("tester"); }
    QString servername() const override { return QStringLiteral("testserver"); }
    QString serverpassword() const override { return QString(); }
    QString station() const override { return stationCode; }
    bool Have_Rights(const QString& letter) const override { return letter.size() == 1 && letters.contains(letter, Qt::CaseInsensitive); }

private:
    bool m_connected = false;
};

class FakeSupervisorCheck : public suite::ISupervisorCheck {
public:
    bool grant = true;
    QString supervisor = QStringLiteral("1001");
    QStringList asked;  // "dept|right|title" per prompt

    void ShowMain() override
    {
        asked << PasswordDeptCode + QLatin1Char('|') + PasswordRightCode + QLatin1Char('|') + Passwordtitle;
        m_valid = grant;
    }
    bool Valid() const override { return m_valid; }
    QString Employeecode() const override { return m_valid ? supervisor : QString(); }

private:
    bool m_valid = false;
};

class FakeSuppliesList : public suite::ISuppliesList {
public:
    bool accept = true;
    int calls = 0;
    bool InitConnection(const db::ConnectionPtr&) override { ++calls; return accept; }
};

class FakeSupplyRecord : public suite::ISupplyRecord {
public:
    bool accept = true;
    int calls = 0;
    bool InitConnect(const db::ConnectionPtr&) override { ++calls; return accept; }
};

} // namespace lab::test
