#pragma once

// Another workstation holding the database for a while, for tests of what
// the windows do meanwhile.

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace lab::test {

// Holds the database from elsewhere for a while, on a thread of its own:
// SQLite, the file locked by another process; PostgreSQL, the module's
// server process paused or, where a table is named, the writes to that table
// reads held by another connection's lock.
class HeldDatabase {
public:
    HeldDatabase(const TestDatabase& db, db::Connection& module, int ms, const char* file = "BILLING.db",
                 const QString& table = QString())
        : m_until(std::make_shared<Until>(ms))
    {
        if (module.engine() == db::Engine::PostgreSQL && !table.isEmpty()) {
            std::promise<void> locked;
            std::future<void> taken = locked.get_future();
            m_thread = std::thread([&db, &locked, table, until = m_until] {
                db::ConnectionPtr other = db.connect();
                db::Transaction tx(*other);
                other->execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
                locked.set_value();
                until->waitOut();
                tx.commit();
            });
            taken.wait();
            m_paused = true;
        } else if (module.engine() == db::Engine::SQLite) {
            const QString path = QDir(db.settings().dataDir).filePath(QLatin1String(file));
            if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
                || sqlite3_exec(m_handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                qFatal("the test could not lock BILLING");
            m_thread = std::thread([this, until = m_until] {
                until->waitOut();
                sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr);
            });
        } else {
            const pid_t pid = pid_t(module.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
            if (::kill(pid, SIGSTOP) != 0)
                return;
            m_paused = true;
            m_thread = std::thread([pid, until = m_until] {
                until->waitOut();
                ::kill(pid, SIGCONT);
            });
        }
    }
    ~HeldDatabase()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_handle)
            sqlite3_close(m_handle);
    }
    bool held() const { return m_handle || m_paused; }
    // Lets go this long from now, if that is sooner than it would have
    // (a hold meant to last until the program is seen waiting for it).
    void releaseAfter(int ms) { m_until->bringForward(ms); }

private:
    // When the hold ends; it may be brought forward.
    class Until {
    public:
        explicit Until(int ms) : m_at(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
        void waitOut()
        {
            std::unique_lock lock(m_mutex);
            while (std::chrono::steady_clock::now() < m_at)
                m_changed.wait_until(lock, m_at);
        }
        void bringForward(int ms)
        {
            {
                const std::lock_guard lock(m_mutex);
                m_at = std::min(m_at, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
            }
            m_changed.notify_all();
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        std::chrono::steady_clock::time_point m_at;
    };

    std::shared_ptr<Until> m_until;
    sqlite3* m_handle = nullptr;
    bool m_paused = false;
    std::thread m_thread;
};

} // namespace lab::test
