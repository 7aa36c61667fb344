#pragma once

// Stand-ins for the suite's components, registered under the real class
// names with suite::ScopedComponent.

#include "suite/components.h"
#include "suite/userdirectory.h"

#include <QHash>
#include <QStringList>
#include <functional>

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
    // A granted prompt's clearance is the real check's of supervisor and
    // password on this connection (none without one): what gives money or a
    // charge back asks for it.
    db::ConnectionPtr connection;
    QString password;

    void ShowMain() override
    {
        asked << PasswordDeptCode + QLatin1Char('|') + PasswordRightCode + QLatin1Char('|') + Passwordtitle;
        m_valid = grant;
        m_clearance = grant && connection
                          ? suite::checkSupervisor(*connection, supervisor, password, PasswordDeptCode, PasswordRightCode).clearance
                          : suite::SupervisorClearance();
    }
    bool Valid() const override { return m_valid; }
    QString Employeecode() const override { return m_valid ? supervisor : QString(); }
    suite::SupervisorClearance Clearance() const override { return m_clearance; }

private:
    bool m_valid = false;
    suite::SupervisorClearance m_clearance;
};

// The item list answers the queued picks in order ("" once they run out)
// and records each call as "title|text|location".
class FakeSuppliesList : public suite::ISuppliesList {
public:
    bool accept = true;
    int calls = 0;
    QStringList picks;
    QStringList shown;
    bool InitConnection(const db::ConnectionPtr&) override { ++calls; return accept; }
    QString ShowList(const QString& text, bool, const QString& location) override
    {
        shown << ListTitle + QLatin1Char('|') + text + QLatin1Char('|') + location;
        return picks.isEmpty() ? QString() : picks.takeFirst();
    }
};

// Knows the items of `items` (code to name) at every location.
class FakeSupplyRecord : public suite::ISupplyRecord, public suite::ISupplyDrug {
public:
    bool accept = true;
    int calls = 0;
    QHash<QString, QString> items;
    bool InitConnect(const db::ConnectionPtr&) override { ++calls; return accept; }
    suite::ISupplyDrug& Drug() override { return *this; }
    bool SearchDrug(const QString& code, const QString&) override
    {
        m_name = items.value(code.trimmed());
        return items.contains(code.trimmed());
    }
    QString DrugName() const override { return m_name; }

private:
    QString m_name;
};

// The result components record every member call in order, as
// "Member=value", so that a test reads what was handed over and in which
// order. onShow runs inside the showing method (the user's work there).
class FakeResultEntry : public suite::IResultEntry {
public:
    QStringList calls;
    std::function<void(const QString& requestNum)> onShow;

    void HalvixUser(suite::ICurrentUser& user) override { calls << QStringLiteral("HalvixUser=") + user.Employeecode(); }
    void Employeecode(const QString& v) override { calls << QStringLiteral("Employeecode=") + v; }
    void EmployeeName(const QString& v) override { calls << QStringLiteral("EmployeeName=") + v; }
    void EditMode(bool v) override { calls << QStringLiteral("EditMode=") + flagText(v); }
    void EntryMode(qint16 v) override { calls << QStringLiteral("EntryMode=") + QString::number(v); }
    void Clerk(bool v) override { calls << QStringLiteral("Clerk=") + flagText(v); }
    void get_ExamID(const QString& v) override { calls << QStringLiteral("get_ExamID=") + v; }
    void VerifyMode(bool v) override { calls << QStringLiteral("VerifyMode=") + flagText(v); }
    void CanVerify(bool v) override { calls << QStringLiteral("CanVerify=") + flagText(v); }
    void Show_ResultEntry(const QString& requestNum) override
    {
        calls << QStringLiteral("Show_ResultEntry=") + requestNum;
        if (onShow)
            onShow(requestNum);
    }
    void Show_ResultEntry(const QString& requestNum, qint16& layout) override
    {
        calls << QStringLiteral("Show_ResultEntry=") + requestNum + QLatin1Char(',') + QString::number(layout);
        if (onShow)
            onShow(requestNum);
    }
    static QString flagText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
};

class FakeAnalyserResultEntry : public suite::IAnalyserResultEntry {
public:
    QStringList calls;
    std::function<void(const QString& requestNum)> onShow;

    void SupervisorId(const QString& v) override { calls << QStringLiteral("SupervisorId=") + v; }
    void Employeecode(const QString& v) override { calls << QStringLiteral("Employeecode=") + v; }
    void EmployeeName(const QString& v) override { calls << QStringLiteral("EmployeeName=") + v; }
    void EditMode(bool v) override { calls << QStringLiteral("EditMode=") + FakeResultEntry::flagText(v); }
    void EntryMode(qint16 v) override { calls << QStringLiteral("EntryMode=") + QString::number(v); }
    void Clerk(bool v) override { calls << QStringLiteral("Clerk=") + FakeResultEntry::flagText(v); }
    void Show_ResultEntry(const QString& requestNum) override
    {
        calls << QStringLiteral("Show_ResultEntry=") + requestNum;
        if (onShow)
            onShow(requestNum);
    }
};

class FakeResultViewer : public suite::IResultViewer {
public:
    QStringList calls;

    void Idnumber(const QString& v) override { calls << QStringLiteral("Idnumber=") + v; }
    void UserID(const QString& v) override { calls << QStringLiteral("UserID=") + v; }
    void HospitalNumber(const QString& v) override { calls << QStringLiteral("HospitalNumber=") + v; }
    void CSNumber(const QString& v) override { calls << QStringLiteral("CSNumber=") + v; }
    void ViewMode(const QString& v) override { calls << QStringLiteral("ViewMode=") + v; }
    void Show_Results() override { calls << QStringLiteral("Show_Results"); }
};

// The code search: picks one doctor (kind 1) unless told to find nothing
// (cancelled or not), and the laboratory exams it knows (kind 18). Keeps
// every search text.
class FakeCodeSearch : public suite::ICodeSearch {
public:
    bool found = true;
    bool cancel = false;
    QStringList searched;
    QStringList doctor{QStringLiteral("D010"), QStringLiteral("MANALO"), QStringLiteral("JOSE")};  // code, last, first
    QHash<QString, QString> exams;  // code -> name

    void Initialize_Classes() override {}
    bool SearchListing(const QString& text, int kind) override
    {
        searched << text;
        Cancelled = cancel;
        if (kind == kLabExams) {
            if (!exams.contains(text.trimmed()))
                return false;
            LABExamRecord = db::Recordset({QStringLiteral("ResultCode"), QStringLiteral("LabExam")}, {{text.trimmed(), exams.value(text.trimmed())}});
            return true;
        }
        if (!found || kind != kDoctors)
            return false;
        DoctorRecord = db::Recordset({QStringLiteral("ResultCode"), QStringLiteral("LastName"), QStringLiteral("FirstName")},
                                     {{doctor.value(0), doctor.value(1), doctor.value(2)}});
        return true;
    }
};

// The exam-search dialog: answers the rows queued for a kind (none, as a
// cancel does, when the queue is empty) and keeps every call as
// "kind|search|second".
class QueuedExamSearch : public suite::IExamSearch {
public:
    QHash<int, QList<db::Recordset>> answers;
    QStringList calls;

    db::Recordset showSearchForm(int kind, const QString& searchText, const QString& secondText) override
    {
        calls << QStringLiteral("%1|%2|%3").arg(kind).arg(searchText, secondText);
        QList<db::Recordset>& q = answers[kind];
        return q.isEmpty() ? db::Recordset() : q.takeFirst();
    }
    // Queues one picked row of a kind.
    void pick(int kind, const QStringList& columns, const QVariantList& row) { answers[kind] << db::Recordset(columns, {row}); }
};

} // namespace lab::test
