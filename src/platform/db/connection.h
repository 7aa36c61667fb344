#pragma once

#include "platform/db/connectionsettings.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QDir;

namespace lab::db {

struct SqliteClock;
class StatementWaiter;

// How Connection::open treats a SQLite data folder without database files.
enum class OpenMode {
    Existing,  // the ten files must exist (the program's own start)
    Create,    // missing files are created (schema creation, demo data, tests)
};

// The module's one connection to the hospital's ten databases. Every
// statement of the system goes through it:
//  - statement text keeps the names the windows use ("Laboratory..tbLabSetUp")
//    and is rewritten for the engine;
//  - values are bound to '?' placeholders, never pasted into the text; a text
//    value loses its trailing blanks (codes are stored and compared without
//    them), a null QString binds as the empty text, an invalid QVariant as
//    NULL, dates as "yyyy-MM-dd hh:mm:ss", Money exactly (as its decimal text);
//  - results are read whole into a Recordset;
//  - stored procedures are C++ routines registered by name (procedures.h) and
//    run on this connection inside the caller's transaction;
//  - getdate() in a statement and serverNow() read the server clock, which a
//    test may pin.
// Failures throw DbError in words, with the engine's own text as its detail.
//
// A PostgreSQL link that dropped (a server restart, a network fault) is opened
// again at the next statement outside a transaction, with the session's
// default database, time-out and pinned clock; a read that met the drop is
// run again on the new link. Inside a transaction the save is lost with the
// link: its statements fail with kLostSave and it keeps nothing. TCP
// keepalives and tcp_user_timeout notice a dead network; a server that stops
// answering is given up after the command time-out (the link is cut then).
class Connection : public std::enable_shared_from_this<Connection> {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static std::shared_ptr<Connection> open(const ConnectionSettings& settings, OpenMode mode = OpenMode::Existing);

    Engine engine() const { return m_settings.engine; }
    const ConnectionSettings& settings() const { return m_settings; }

    Recordset query(const QString& sql, const QVariantList& params = {});
    // Returns the number of rows the statement changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // The first column of the first row; an invalid QVariant when no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a registered stored procedure or function ("Laboratory..Lab_X").
    Recordset call(const QString& routine, const QVariantList& args = {});

    // The server's current date and time (seconds).
    QDateTime serverNow();
    void pinClock(const QDateTime& at);
    void unpinClock();

    // The connection set-up that start-up applies to the sign-in connection.
    void setDefaultDatabase(const QString& name);
    QString defaultDatabase() const { return m_defaultDatabase; }
    void setCommandTimeout(int seconds);
    int commandTimeout() const { return m_commandTimeout; }
    // Client-side cursors are the only kind this layer has; kept so that the
    // set-up reads as it is meant.
    void setCursorLocation(int location) { m_cursorLocation = location; }
    int cursorLocation() const { return m_cursorLocation; }

    bool inTransaction() const { return m_depth > 0; }

    // Marks the statements of a scope as the program's own background work
    // (a poll, a refresh nobody asked for): its wait gives way to the user's
    // first command, and it skips its turn while such a command is to run.
    class Background {
    public:
        explicit Background(Connection& c) : m_c(c) { ++m_c.m_background; }
        ~Background() { --m_c.m_background; }
        Background(const Background&) = delete;
        Background& operator=(const Background&) = delete;

    private:
        Connection& m_c;
    };

    // The description of a save whose link to the server dropped under it.
    static const QString kLostSave;
    // A statement the user cancelled while it waited for the server, in a
    // save and outside one; a statement started while another waits.
    static const QString kCancelledSave;
    static const QString kCancelledRead;
    static const QString kBusy;
    // PostgreSQL: a statement the server cancelled at a request made for
    // another (or by an administrator), in a save and outside one.
    static const QString kCancelledAtServerSave;
    static const QString kCancelledAtServerRead;
    int transactionDepth() const { return m_depth; }

    QString rewrite(const QString& sql) const;
    // The underlying Qt connection: for the schema builder and benchmarks only.
    QSqlDatabase& qt() { return m_db; }

private:
    friend class Transaction;
    explicit Connection(const ConnectionSettings& settings);
    void openSqlite(OpenMode mode);
    void removeStaleSuperJournals(const QDir& dir);
    // SQLite, once no save is open: removes the super-journal a failed
    // commit of several files left behind (a full disk), so that none stays
    // in the data folder until the next start.
    void removeSuperJournalsAfterSave();
    void openPostgres();
    // PostgreSQL only: the session settings that a reopened link needs again.
    void applySessionSettings();
    // Whether the link to the server is known dropped; probes the socket
    // for a close the server sent while the link was idle.
    bool linkDown();
    void reopen();
    // Before a statement: reopens a dropped link outside a transaction,
    // refuses the statements of a save whose link dropped.
    void checkLink(const QString& sql);
    // After a failed statement whose link dropped: throws the right error,
    // or reopens and answers true when the statement may run again.
    bool recoverFromDrop(const QString& sql, const QString& error);
    // After a failed statement: notes a transaction that the engine ended.
    void noteFailure(const QString& error);
    void rawExecOnce(const QString& sql);
    // A failed statement's error: words for the user, the engine's text as
    // its detail.
    DbError engineFailure(const QSqlError& e, const QString& sql) const;
    void begin();
    void commit();
    void rollback();
    QVariant toBindable(const QVariant& v) const;
    // Rewrites, binds and executes; throws DbError on failure.
    std::shared_ptr<QSqlQuery> run(const QString& sql, const QVariantList& params, bool highPrecision);
    // params are already made bindable (toBindable).
    std::shared_ptr<QSqlQuery> runOnce(const QString& sql, const QVariantList& params, bool highPrecision);
    // Statements with values, prepared once and run again (by statement
    // text and precision); emptied when the schema changes.
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    static constexpr int kMaxPrepared = 400;
    // Statements without values seen once and not prepared (yet).
    QSet<QString> m_seenOnce;
    void rawExec(const QString& sql);
    void rawExecNow(const QString& sql);
    Recordset queryNow(const QString& sql, const QVariantList& params);
    int executeNow(const QString& sql, const QVariantList& params);
    // Runs a statement's work through the installed waiter (see
    // statementwaiter.h). Answers whether the user cancelled although the
    // work ended; throws the cancel message when it failed after a cancel.
    bool waited(StatementWaiter& waiter, const QString& sql, const QString& what, const std::function<void()>& work);
    // Inside a save, a statement that went through after the user's Cancel
    // ends the save (its rollback undoes it); outside one it is done.
    void endSaveIfCancelled(bool cancelledAfterEnd, const QString& sql);
    // Rolls back a transaction the engine holds that this connection does
    // not count (a BEGIN that went through after it was given up).
    void endUncountedTransaction();
    // SQLite: how long a statement waits for another connection's lock, in
    // steps short enough that a cancel ends the wait at once.
    static int sqliteBusy(void* connection, int count);
    void setSqliteBusyWait(int milliseconds);
    int m_sqliteBusyWaitMs = 0;
    std::chrono::steady_clock::time_point m_sqliteBusySince;
    [[noreturn]] void throwCancelled(const QString& sql);
    static DbError cancelError(const QString& text, const QString& sql);
    // PostgreSQL: the cancel requests sent for this link's statements. A
    // request is sent only while the work waited for runs, and a request
    // still on its way (the server's main process slow to take it) would
    // end whatever the link runs when it arrives: the link's next statement
    // starts once it has been answered.
    struct Cancels;
    std::shared_ptr<Cancels> m_cancels;
    // Before a statement: waits for the answer to a cancel request still on
    // its way for this link (given up with the wait; past the command
    // time-out the link is opened afresh instead). Where the windows'
    // thread must not wait (mayWait false) the link is closed at once: no
    // request reaches a link opened after it. Answers whether it closed it.
    bool settleCancels(const QString& sql, bool mayWait);
    void closeLink();
    // When the statement running now started (the watchdog armed for it).
    void armWatchdog();
    std::chrono::steady_clock::time_point m_statementStarted;
    static const QString kSaving;
    static const QString kReading;
    std::atomic<bool> m_cancelRequested{false};

    ConnectionSettings m_settings;
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<SqliteClock> m_clock;
    QString m_defaultDatabase = QStringLiteral("LABORATORY");
    int m_commandTimeout = 120;
    int m_cursorLocation = 3;
    int m_depth = 0;
    int m_background = 0;  // open Background scopes
    // Why the open save is over on the engine's side (its link dropped, the
    // engine rolled it back); empty while it goes on.
    QString m_lostSave;
    QString m_pinnedText;  // PostgreSQL: the clock a test pinned, set again on a new link
    struct Watchdog;
    std::unique_ptr<Watchdog> m_watchdog;
};

using ConnectionPtr = std::shared_ptr<Connection>;

} // namespace lab::db
