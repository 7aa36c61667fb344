#pragma once

// The module as the program runs it once a user has signed in, for tests
// that open its windows.

#include "session/modmain.h"
#include "support/fakes.h"
#include "support/testsupport.h"
#include "suite/factory.h"

#include <QApplication>
#include <QWidget>
#include <memory>

namespace lab::test {

// A fresh module state on the database's connection, signed in as the fake
// user (on a connection of their own) with a supervisor check that grants.
// Answers the user, for the test to change what it needs.
inline std::shared_ptr<FakeCurrentUser> signIn(TestDatabase& db, const QString& code = QStringLiteral("1001"),
                                               const QString& letters = QStringLiteral("ABCDEFGHIJS"))
{
    resetModMain();
    auto user = std::make_shared<FakeCurrentUser>();
    user->code = code;
    user->letters = letters;
    user->connection = db.connect();
    ModMain& m = modMain();
    m.Connection = db.connection();
    m.CurrentUser = user;
    m.SupervisorCheck = std::make_shared<FakeSupervisorCheck>();
    return user;
}

// The search components the program creates at sign-in (the code and exam
// searches), in place of none.
inline void useRealSearches()
{
    ModMain& m = modMain();
    m.UserDepartment = QStringLiteral("LB");
    m.CodeSearch = suite::ComponentFactory::create<suite::ICodeSearch>(suite::kCodeSearchClass);
    m.CodeSearch->Connection = m.Connection;
    m.CodeSearch->SearchMode = true;
    m.ExamSearch = suite::ComponentFactory::create<suite::IExamSearch>(suite::kExamSearchClass);
}

// Hides every window a test left open and clears the module state.
inline void signOut()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->hide();
    resetModMain();
}

} // namespace lab::test
