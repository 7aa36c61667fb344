/*
 * Gives each test of the format editors a fresh demo database and a ModMain wired to fakes. A test
 * calls start() first and stop() last; between them it queues an answer on the search before it
 * triggers the code that asks for it.
 */
#pragma once

// The fixture of the format editors' tests: the demo databases, the
// signed-in user 1002 and an exam search that answers queued picks.

#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"

namespace lab::test {

class PickedExams : public QueuedExamSearch {
public:
    void exam(const QString& code)
    {
        pick(1, {QStringLiteral("LabExamID"), QStringLiteral("LabExam"), QStringLiteral("SectionID")},
             {code, QStringLiteral("EXAM %1").arg(code), QString()});
    }
    void machine(const QString& code, const QString& name, const QString& cls)
    {
        pick(27, {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Classification")}, {code, name, cls});
    }
};

struct FormatFixture {
    std::unique_ptr<TestDatabase> db;
    std::shared_ptr<PickedExams> search;

    db::Connection& c() { return db->conn(); }

    void start()
    {
        resetModMain();
        db = std::make_unique<TestDatabase>();
        db->loadDemo();
        ModMain& m = modMain();
        m.Connection = db->connection();
        auto user = std::make_shared<FakeCurrentUser>();
        user->connection = db->connection();
        user->code = QStringLiteral("1002");
        m.CurrentUser = user;
        search = std::make_shared<PickedExams>();
        m.ExamSearch = search;
    }
    void stop()
    {
        // ModMain was handed the connection and the search, so it is reset before the database
        // they rest on is released.
        resetModMain();
        search.reset();
        db.reset();
    }
};

} // namespace lab::test
