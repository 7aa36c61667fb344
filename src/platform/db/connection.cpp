#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/db/sqlite_ext.h"
#include "platform/db/sqlrewrite.h"
#include "platform/db/statementwaiter.h"
#include "platform/db/textlimits.h"
#include "platform/db/transaction.h"
#include "platform/db/typedtext.h"
#include "platform/core/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace lab::db {

namespace {
std::atomic<int> g_connectionSerial{0};

// The last wait for another connection's lock that SQLite's busy handler
// gave up on this thread: how long it waited, and whether a cancel ended
// it. The failure it leads to tells the time it really waited.
struct BusyWait {
    bool valid = false;
    bool cancelled = false;
    qint64 ms = 0;
};
thread_local BusyWait t_busyGivenUp;
std::atomic<StatementWaiter*> g_waiter{nullptr};

// What the engine or its client library said, as it said it: for the log
// and a message's Details, never for the message itself.
QString engineText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// The failure in words a user can act on, whichever engine met it (SQLite's
// result codes, PostgreSQL's SQLSTATE).
QString failureWords(const QSqlError& e, const ConnectionSettings& settings, int timeoutSeconds)
{
    const QString code = e.nativeErrorCode();
    const QString t = engineText(e);
    const bool postgres = settings.engine == Engine::PostgreSQL;
    const auto has = [&t](const char* s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (code == QLatin1String("53100") || (!postgres && code == QLatin1String("13")) || has("database or disk is full"))
        return QStringLiteral("The disk is full: the database could not write; nothing was saved.");
    if (postgres) {
        if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
            || code == QLatin1String("57P03") || e.type() == QSqlError::ConnectionError || has("server closed the connection")
            || has("no connection to the server") || has("could not connect") || has("connection to server"))
            return QStringLiteral("The database server (%1) cannot be reached. Try again when it answers.").arg(settings.describe());
        if (code == QLatin1String("57014"))
            return QStringLiteral("The database server did not finish the request within %1 seconds; it was given up.").arg(timeoutSeconds);
        if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
            return QStringLiteral("Another workstation was changing the same records at the same time; nothing was changed. Try again.");
        if (code == QLatin1String("55P03"))
            return QStringLiteral("The records are in use by another workstation; try again.");
        if (code == QLatin1String("23505"))
            return keyClashInWords(t, code);
        if (code == QLatin1String("23502"))
            return QStringLiteral("A value the record needs is missing.");
        if (code == QLatin1String("23503"))
            return QStringLiteral("The record refers to one that is not stored, or others refer to it.");
        if (code == QLatin1String("23514"))
            return QStringLiteral("A value is outside what its field allows.");
        if (code == QLatin1String("22001") || code == QLatin1String("54000"))
            return QStringLiteral("A text is longer than its field can hold.");
        if (code == QLatin1String("22003"))
            return QStringLiteral("A number is larger than its field can hold.");
        if (code.startsWith(QLatin1String("22")))
            return QStringLiteral("A value is not in the form its field needs.");
        if (code == QLatin1String("42501"))
            return QStringLiteral("The database account of the program may not do this.");
    } else {
        if (code == QLatin1String("5") || code == QLatin1String("6") || has("database is locked") || has("database table is locked")) {
            // Refused without a wait (two saves that would wait for each other).
            if (timeoutSeconds < 0)
                return QStringLiteral("The database is in use by another workstation; try again.");
            return QStringLiteral("The database is in use by another workstation and did not become free within %1 seconds; try again.")
                .arg(timeoutSeconds);
        }
        if (has("UNIQUE constraint failed"))
            return keyClashInWords(t, code);
        if (has("NOT NULL constraint failed"))
            return QStringLiteral("A value the record needs is missing.");
        if (has("FOREIGN KEY constraint failed"))
            return QStringLiteral("The record refers to one that is not stored, or others refer to it.");
        if (has("CHECK constraint failed") || code == QLatin1String("19"))
            return QStringLiteral("A value is outside what its field allows.");
        if (code == QLatin1String("8") || has("readonly database"))
            return QStringLiteral("The database files in %1 cannot be written (they are read-only).").arg(settings.dataDir);
        if (code == QLatin1String("10") || code == QLatin1String("11") || code == QLatin1String("26") || code == QLatin1String("14")
            || has("disk I/O error") || has("malformed") || has("not a database") || has("unable to open"))
            return QStringLiteral("The database files in %1 cannot be read or written; ask the administrator to check them (./lab check).")
                .arg(settings.dataDir);
        if (code == QLatin1String("18") || has("too big"))
            return QStringLiteral("A text is longer than its field can hold.");
    }
    return QStringLiteral("The database could not carry out the request.");
}

// The kind of a failure by the engine's own code.
ErrorKind errorKind(const QSqlError& e, Engine engine)
{
    const QString code = e.nativeErrorCode();
    if (engine == Engine::PostgreSQL) {
        if (code == QLatin1String("40P01"))
            return ErrorKind::Deadlock;
        if (code == QLatin1String("40001"))
            return ErrorKind::SerializationFailure;
        return ErrorKind::Other;
    }
    bool isNumber = false;
    const int primary = code.toInt(&isNumber) & 0xff;  // an extended code carries the primary in its low byte
    return isNumber && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) ? ErrorKind::Busy : ErrorKind::Other;
}

// Statements that may run again on a new link when the old one dropped
// under them: they change nothing that could have been done twice.
bool safeToRepeat(const QString& sql)
{
    static const QRegularExpression read(QStringLiteral("^\\s*(SELECT|BEGIN|SET|SAVEPOINT)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression write(QStringLiteral("\\b(INSERT|UPDATE|DELETE|RETURNING)\\b"), QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch() && !write.match(sql).hasMatch();
}
} // namespace

void setStatementWaiter(StatementWaiter* waiter) { g_waiter = waiter; }
StatementWaiter* statementWaiter() { return g_waiter.load(std::memory_order_relaxed); }

const QString Connection::kCancelledSave = QStringLiteral("The save was cancelled; nothing of it was kept.");
const QString Connection::kCancelledRead = QStringLiteral("The request was cancelled before the database server answered.");
const QString Connection::kBusy =
    QStringLiteral("The connection is waiting for the database server to answer another request; try again when it has answered.");
const QString Connection::kCancelledAtServerSave =
    QStringLiteral("The database server cancelled a statement of the save before it was carried out; nothing of the save was kept. Try again.");
const QString Connection::kCancelledAtServerRead =
    QStringLiteral("The database server cancelled the request before it was carried out; nothing of it was done. Try again.");
const QString Connection::kSaving = QStringLiteral("Saving to the database");
const QString Connection::kReading = QStringLiteral("Reading from the database");

const QString Connection::kLostSave = QStringLiteral(
    "The connection to the database server was lost during the save; nothing of it was kept. Try again when the server answers.");

// Cuts the link of a statement that outlives the command time-out, so that a
// server that stops answering (a hung server, a network that drops packets
// without a word) ends in an error instead of an endless wait. The server's
// own statement_timeout ends a slow statement first; this is the bound when
// the server cannot end anything.
struct Connection::Watchdog {
    std::mutex m;
    std::condition_variable cv;
    std::chrono::steady_clock::time_point deadline;
    // When the thread wakes next by itself (never while it waits unarmed).
    std::chrono::steady_clock::time_point wakes = std::chrono::steady_clock::time_point::max();
    int fd = -1;
    bool armed = false;
    bool fired = false;
    bool quit = false;
    std::thread thread;

    Watchdog()
        : thread([this] { loop(); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> l(m);
            quit = true;
        }
        cv.notify_all();
        thread.join();
    }
    void loop()
    {
        std::unique_lock<std::mutex> l(m);
        while (!quit) {
            if (!armed) {
                wakes = std::chrono::steady_clock::time_point::max();
                cv.wait(l);
                continue;
            }
            wakes = deadline;
            if (cv.wait_until(l, wakes) == std::cv_status::timeout && armed && std::chrono::steady_clock::now() >= deadline) {
                ::shutdown(fd, SHUT_RDWR);
                fired = true;
                armed = false;
            }
        }
    }
    // Every statement arms the watchdog. The thread is woken only when it
    // would wake too late by itself: a thread waiting for an earlier
    // deadline finds the later one when it wakes and waits again, so a
    // stream of statements costs no thread switch per statement.
    void arm(int socket, int seconds)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> l(m);
            fd = socket;
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            armed = socket >= 0 && seconds > 0;
            fired = false;
            wake = armed && deadline < wakes;
        }
        if (wake)
            cv.notify_all();
    }
    // Answers whether it cut the link.
    bool disarm()
    {
        std::lock_guard<std::mutex> l(m);
        armed = false;
        return fired;
    }
};

struct Connection::Cancels {
    std::mutex m;
    std::condition_variable cv;
    int running = 0;        // the work waited for is on the link now
    QList<int> unanswered;  // the server processes whose cancel request has not been answered yet
};

namespace {
// "yyyy-MM-dd hh:mm:ss", written digit by digit: a posting binds a date on
// most of its statements, and the general formatter parses its pattern on
// every call.
QString dateTimeText(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (d.year() < 1000 || d.year() > 9999)
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    char16_t text[19];
    const auto put = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    text[4] = u'-';
    put(5, d.month(), 2);
    text[7] = u'-';
    put(8, d.day(), 2);
    text[10] = u' ';
    put(11, t.hour(), 2);
    text[13] = u':';
    put(14, t.minute(), 2);
    text[16] = u':';
    put(17, t.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

PGconn* pgHandle(QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.data());
}

// The server gets a tenth (at least two seconds) longer than its own
// statement time-out to end a statement itself.
int watchdogSeconds(int commandTimeout) { return commandTimeout > 0 ? commandTimeout + std::max(2, commandTimeout / 10) : 0; }
} // namespace

Connection::Connection(const ConnectionSettings& settings)
    : m_settings(settings)
    , m_name(QStringLiteral("lab-connection-%1").arg(++g_connectionSerial))
    , m_clock(std::make_unique<SqliteClock>())
    , m_cancels(std::make_shared<Cancels>())
{
}

namespace {

// While statements prepared on a dropped link are let go (on any thread),
// the driver's warning for each stays out of the log; every other message
// goes on to the handler that was there before.
std::mutex g_quietMutex;
int g_quietDepth = 0;
QtMessageHandler g_beforeQuiet = nullptr;

void quietFreeing(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Unable to free statement")))
        return;
    g_beforeQuiet(type, context, text);
}

struct QuietFreeing {
    QuietFreeing()
    {
        const std::lock_guard<std::mutex> l(g_quietMutex);
        if (g_quietDepth++ == 0)
            g_beforeQuiet = qInstallMessageHandler(quietFreeing);
    }
    ~QuietFreeing()
    {
        const std::lock_guard<std::mutex> l(g_quietMutex);
        if (--g_quietDepth == 0)
            qInstallMessageHandler(g_beforeQuiet);
    }
    QuietFreeing(const QuietFreeing&) = delete;
    QuietFreeing& operator=(const QuietFreeing&) = delete;
};

} // namespace

Connection::~Connection()
{
    m_watchdog.reset();
    {
        // A link that has dropped frees nothing on the server, as at a
        // reopening.
        std::optional<QuietFreeing> quiet;
        if (linkDown())
            quiet.emplace();
        m_prepared.clear();
    }
    if (m_db.isValid()) {
        if (m_depth > 0) {
            try { rawExecNow(QStringLiteral("ROLLBACK")); } catch (...) {}
        }
        m_db.close();
    }
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

std::shared_ptr<Connection> Connection::open(const ConnectionSettings& settings, OpenMode mode)
{
    std::shared_ptr<Connection> c(new Connection(settings));
    if (settings.engine == Engine::SQLite)
        c->openSqlite(mode);
    else
        c->openPostgres();
    return c;
}

void Connection::openSqlite(OpenMode mode)
{
    const QString dir = m_settings.dataDir;
    if (dir.trimmed().isEmpty())
        throw DbError(QStringLiteral("No data folder is configured for the laboratory databases."));
    QDir d(dir);
    if (mode == OpenMode::Create && !d.exists() && !QDir().mkpath(dir))
        throw DbError(QStringLiteral("The data folder %1 cannot be created.").arg(dir));
    if (!d.exists())
        throw DbError(QStringLiteral("The data folder %1 does not exist. Create the databases first (./lab demo).").arg(dir));
    // The files hold patients' data and password hashes: only the program's
    // own user may read them. An older folder is closed up when opened.
    ::chmod(QFile::encodeName(d.absolutePath()).constData(), 0700);
    // Every write makes a journal file beside the databases: a folder that
    // cannot be written to (a read-only mount, another owner) would let the
    // program start and then fail at the first save.
    if (!QFileInfo(d.absolutePath()).isWritable())
        throw DbError(QStringLiteral("The data folder %1 is read-only: the laboratory databases cannot be written there. "
                                     "Make the folder writable for this user, or set LAB_DATA_DIR to a writable folder.")
                          .arg(d.absolutePath()));
    for (const QString& name : hospitalDatabases()) {
        const QFileInfo fi(d.filePath(name + QStringLiteral(".db")));
        if (!fi.exists()) {
            if (mode == OpenMode::Create)
                continue;
            throw DbError(QStringLiteral("The data folder %1 holds no %2 database (%3). Create the databases first (./lab demo).")
                              .arg(dir, name, fi.fileName()));
        }
        if (!fi.isReadable() || !fi.isWritable())
            throw DbError(QStringLiteral("The database file %1 cannot be read and written.").arg(fi.filePath()));
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(d.filePath(QStringLiteral("LABORATORY.db")));
    if (!m_db.open())
        throw DbError(QStringLiteral("The laboratory database in %1 cannot be opened.").arg(dir), QString(), engineText(m_db.lastError()));
    setSqliteBusyWait(m_commandTimeout * 1000);

    auto* handle = *static_cast<sqlite3* const*>(m_db.driver()->handle().data());
    const QString err = registerSqliteExtensions(handle, m_clock.get());
    if (!err.isEmpty())
        throw DbError(QStringLiteral("The SQL functions cannot be registered: %1").arg(err));

    try {
        // A rollback journal, not WAL: only a rollback journal makes one
        // commit atomic across the attached files, and a posting writes
        // LABORATORY, BILLING and STATION together.
        rawExec(QStringLiteral("PRAGMA main.journal_mode=DELETE"));
        for (const QString& name : hospitalDatabases()) {
            if (name == QLatin1String("LABORATORY"))
                continue;
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name));
            q.addBindValue(d.filePath(name + QStringLiteral(".db")));
            if (!q.exec())
                throw DbError(QStringLiteral("The %1 database cannot be opened.").arg(name), QString(), engineText(q.lastError()));
            rawExec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(name));
        }
        rawExec(QStringLiteral("PRAGMA synchronous=FULL"));
        // SQLite makes new files 0644 and gives a file's journal the file's
        // own mode: made 0600 before anything is written, the files and
        // their journals stay the owner's.
        for (const QString& name : hospitalDatabases())
            ::chmod(QFile::encodeName(d.absoluteFilePath(name + QStringLiteral(".db"))).constData(), 0600);
        // A quick read proves the files are databases and not something else.
        rawExec(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
    } catch (const DbError& e) {
        // A wait the user gave up says so, as it does on any statement; it
        // tells nothing of the files.
        if (e.isCancel())
            throw;
        throw DbError(QStringLiteral("The laboratory databases in %1 cannot be used: %2").arg(dir, e.description()), QString(), e.detail());
    }
    removeStaleSuperJournals(d);
}

void Connection::removeStaleSuperJournals(const QDir& dir)
{
    // A commit that writes several files leaves a super-journal ("...-mj...")
    // beside them until it ends; a crash can leave it behind for good. One is
    // stale only when no other connection is inside a transaction: while this
    // one holds every file exclusively, the journals of a crashed commit have
    // been played back (taking their super-journal with them) and nothing
    // can be committing, so what is left belongs to nobody. When another
    // connection is busy, the files wait for the next start.
    const QStringList found = dir.entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden);
    if (found.isEmpty())
        return;
    setSqliteBusyWait(0);
    try {
        rawExec(QStringLiteral("BEGIN EXCLUSIVE"));
        // Reading each file takes its lock and plays back a hot journal.
        for (const QString& name : hospitalDatabases())
            rawExec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(name == QLatin1String("LABORATORY") ? QStringLiteral("main") : name));
        for (const QString& f : dir.entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(f));
        rawExec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        try { rawExec(QStringLiteral("ROLLBACK")); } catch (...) {}
    }
    setSqliteBusyWait(m_commandTimeout * 1000);
}

int Connection::sqliteBusy(void* connection, int count)
{
    auto* c = static_cast<Connection*>(connection);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        c->m_sqliteBusySince = now;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - c->m_sqliteBusySince).count();
    // Cancel gives the wait up at once; sqlite3_interrupt does not reach it.
    if (c->m_cancelRequested) {
        t_busyGivenUp = {true, true, waited};
        return 0;
    }
    const qint64 left = c->m_sqliteBusyWaitMs - waited;
    if (left <= 0) {
        t_busyGivenUp = {true, false, waited};
        return 0;
    }
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50};
    const int step = count < int(std::size(kSteps)) ? kSteps[count] : 50;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(step, left)));
    return 1;
}

void Connection::setSqliteBusyWait(int milliseconds)
{
    m_sqliteBusyWaitMs = std::max(0, milliseconds);
    if (m_settings.engine != Engine::SQLite || !m_db.isOpen())
        return;
    auto* handle = *static_cast<sqlite3* const*>(m_db.driver()->handle().data());
    sqlite3_busy_handler(handle, &Connection::sqliteBusy, this);
}

void Connection::endUncountedTransaction()
{
    if (m_depth > 0 || !m_db.isOpen())
        return;
    bool open = false;
    if (m_settings.engine == Engine::SQLite) {
        auto* handle = *static_cast<sqlite3* const*>(m_db.driver()->handle().data());
        open = handle && !sqlite3_get_autocommit(handle);
    } else if (PGconn* h = pgHandle(m_db)) {
        const PGTransactionStatusType t = PQtransactionStatus(h);
        open = t == PQTRANS_INTRANS || t == PQTRANS_INERROR;
    }
    if (open) {
        try { rawExecOnce(QStringLiteral("ROLLBACK")); } catch (...) {}
    }
}

void Connection::removeSuperJournalsAfterSave()
{
    if (m_settings.engine != Engine::SQLite || m_depth > 0 || !m_db.isOpen())
        return;
    const QDir dir(m_settings.dataDir);
    if (!dir.entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden).isEmpty())
        removeStaleSuperJournals(dir);
}

void Connection::openPostgres()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    // What is left empty comes from PostgreSQL's own files: the service
    // file for a named service, the password file (~/.pgpass) for the
    // password.
    if (!m_settings.host.isEmpty())
        m_db.setHostName(m_settings.host);
    if (m_settings.port > 0)
        m_db.setPort(m_settings.port);
    m_db.setDatabaseName(m_settings.database);
    m_db.setUserName(m_settings.user);
    m_db.setPassword(m_settings.password);
    static const QRegularExpression serviceName(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    if (!serviceName.match(m_settings.service).hasMatch())
        throw DbError(QStringLiteral("The PostgreSQL service name \"%1\" is not valid: letters, digits, '_', '.' and '-' only.").arg(m_settings.service));
    // Keepalives notice an idle link to a server that is gone; unanswered
    // data is given up after the command time-out (tcp_user_timeout).
    m_db.setConnectOptions((m_settings.service.isEmpty() ? QString() : QStringLiteral("service=%1;").arg(m_settings.service))
                           + QStringLiteral("connect_timeout=10;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
                                            "keepalives_count=3;tcp_user_timeout=%1")
                                 .arg(m_commandTimeout * 1000));
    if (!m_db.open())
        throw DbError(QStringLiteral("The database server (%1) cannot be reached. Try again when it answers.").arg(m_settings.describe()),
                      QString(), engineText(m_db.lastError()));
    m_watchdog = std::make_unique<Watchdog>();
    applySessionSettings();
}

void Connection::applySessionSettings()
{
    rawExecOnce(QStringLiteral("SET search_path TO %1, public").arg(m_defaultDatabase.toLower()));
    rawExecOnce(QStringLiteral("SET statement_timeout = %1").arg(m_commandTimeout * 1000));
    rawExecOnce(QStringLiteral("SET client_min_messages TO warning"));
    // The planner prices a report's per-line look-ups high enough to compile
    // the statement to machine code, which then costs seconds where running
    // it takes a fraction of one; no statement here is long enough to win it
    // back.
    rawExecOnce(QStringLiteral("SET jit = off"));
    if (!m_pinnedText.isEmpty()) {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT set_config('lab.now', ?, false)"));
        q.addBindValue(m_pinnedText);
        if (!q.exec())
            throw engineFailure(q.lastError(), QString());
    }
}

bool Connection::linkDown()
{
    if (m_settings.engine != Engine::PostgreSQL)
        return false;
    if (!m_db.isOpen())
        return true;  // a reopening that failed while the server was away
    PGconn* h = pgHandle(m_db);
    if (!h || PQstatus(h) == CONNECTION_BAD)
        return true;
    // An idle link has nothing to read; something to read is the server's
    // farewell (or a notice), which libpq takes in here.
    pollfd p{PQsocket(h), POLLIN, 0};
    if (p.fd < 0)
        return true;
    if (::poll(&p, 1, 0) > 0) {
        if (!PQconsumeInput(h))
            return true;
        while (PGnotify* n = PQnotifies(h))
            PQfreemem(n);
    }
    return PQstatus(h) == CONNECTION_BAD;
}

void Connection::reopen()
{
    // Statements prepared on the old link went with the server's session:
    // the driver's attempt to free each there fails, and its warning (one a
    // statement) says nothing the reopening does not.
    {
        const QuietFreeing quiet;
        m_prepared.clear();
    }
    m_db.close();
    if (!m_db.open())
        throw DbError(QStringLiteral("The connection to the database server (%1) was lost and cannot be opened again. Try again when the "
                                     "server answers.")
                          .arg(m_settings.describe()),
                      QString(), engineText(m_db.lastError()));
    applySessionSettings();
}

void Connection::checkLink(const QString& sql)
{
    if (m_depth > 0) {
        // Inside a save the socket is not probed before every statement (a
        // system call each, dozens in a posting): a statement on a link that
        // dropped fails by itself and ends the save the same way
        // (recoverFromDrop), and the COMMIT probes it first.
        if (m_lostSave.isEmpty() && m_settings.engine == Engine::PostgreSQL && (!m_db.isOpen() || PQstatus(pgHandle(m_db)) == CONNECTION_BAD))
            m_lostSave = kLostSave;
        if (!m_lostSave.isEmpty())
            throw m_lostSave == kCancelledSave ? cancelError(m_lostSave, sql) : DbError(m_lostSave, sql);
        return;
    }
    if (m_settings.engine == Engine::PostgreSQL && linkDown())
        reopen();
}

void Connection::noteFailure(const QString& error)
{
    // SQLite ends the whole transaction itself after some failures (a full
    // disk, an I/O error): the save's next statements would each commit on
    // their own, and its COMMIT would find nothing to commit. The save is
    // over; what ended it is what every later statement of it answers.
    if (m_depth == 0 || !m_lostSave.isEmpty() || m_settings.engine != Engine::SQLite || !m_db.isOpen())
        return;
    auto* handle = *static_cast<sqlite3* const*>(m_db.driver()->handle().data());
    if (handle && sqlite3_get_autocommit(handle))
        m_lostSave = error;
}

bool Connection::recoverFromDrop(const QString& sql, const QString& error)
{
    bool cut = false;
    if (m_watchdog)
        cut = m_watchdog->disarm();
    if (m_settings.engine != Engine::PostgreSQL || !(cut || linkDown()))
        return false;
    if (m_cancelRequested) {
        // Given up at the user's word: the link is opened again at the
        // next statement, not now.
        if (m_depth > 0)
            m_lostSave = kCancelledSave;
        throw cancelError(m_depth > 0 ? kCancelledSave : kCancelledRead, sql);
    }
    if (m_depth > 0) {
        m_lostSave = kLostSave;
        throw DbError(cut ? QStringLiteral("The database server did not answer within %1 seconds; the save was given up and nothing of it was kept.")
                                .arg(watchdogSeconds(m_commandTimeout))
                          : kLostSave,
                      sql);
    }
    reopen();
    if (cut)
        throw DbError(QStringLiteral("The database server did not answer within %1 seconds; the request was given up.").arg(watchdogSeconds(m_commandTimeout)), sql);
    if (safeToRepeat(sql))
        return true;
    throw DbError(QStringLiteral("The connection to the database server was lost and has been opened again; the change may not have "
                                 "been made. Check it and try again."),
                  sql, error);
}

DbError Connection::engineFailure(const QSqlError& e, const QString& sql) const
{
    const BusyWait busy = std::exchange(t_busyGivenUp, BusyWait());
    // A statement given up because its wait was cancelled (the user's Cancel,
    // or the user's command ending a poll's wait) failed for that reason
    // alone: it is no fault of the database, said or logged as one.
    if (m_cancelRequested || (busy.valid && busy.cancelled))
        return cancelError(m_depth > 0 ? kCancelledSave : kCancelledRead, sql);
    if (m_settings.engine == Engine::PostgreSQL && e.nativeErrorCode() == QLatin1String("57014")) {
        // The server measures its statement time-out from when the statement
        // reached it, after it was sent from here: one cancelled sooner was
        // cancelled at a request (one made for another statement, an
        // administrator's), never by the time-out.
        const auto ran = std::chrono::steady_clock::now() - m_statementStarted;
        if (m_commandTimeout <= 0 || ran < std::chrono::seconds(m_commandTimeout))
            return DbError(m_depth > 0 ? kCancelledAtServerSave : kCancelledAtServerRead, sql, engineText(e), ErrorKind::CancelledAtServer);
    }
    int seconds = m_commandTimeout;
    if (m_settings.engine == Engine::SQLite) {
        // The time the statement really waited for the other workstation,
        // whole seconds rounded; a statement refused at once says so.
        seconds = busy.valid ? int((busy.ms + 500) / 1000) : -1;
    }
    return DbError(failureWords(e, m_settings, seconds), sql, engineText(e), errorKind(e, m_settings.engine));
}

void Connection::rawExecOnce(const QString& sql)
{
    // Only a save's ROLLBACK (and a new link's settings, which no earlier
    // request can reach) come here, on the windows' thread: a cancel
    // request still on its way closes the link, which rolls back what it
    // held on the server.
    if (settleCancels(sql, false))
        return;
    m_statementStarted = std::chrono::steady_clock::now();
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        throw engineFailure(q.lastError(), sql);
}

bool Connection::waited(StatementWaiter& waiter, const QString& sql, const QString& what, const std::function<void()>& work)
{
    // A statement started while another waits (a poll's timer fired in the
    // meantime) skips its turn: the link carries one statement at a time.
    const bool background = m_background > 0 && m_depth == 0;
    if (waiter.waiting() || (background && waiter.userFirst()))
        throw DbError(kBusy, sql);
    StatementWaiter::Wait wait;
    wait.what = what;
    wait.background = background;
    m_cancelRequested = false;
    if (m_settings.engine == Engine::PostgreSQL) {
        PGconn* h = pgHandle(m_db);
        const bool linked = h && PQstatus(h) == CONNECTION_OK;
        std::shared_ptr<PGcancel> request(linked ? PQgetCancel(h) : nullptr, [](PGcancel* p) {
            if (p)
                PQfreeCancel(p);
        });
        const int backend = linked ? PQbackendPID(h) : 0;
        wait.cancel = [this, request, backend, cancels = m_cancels] {
            m_cancelRequested = true;
            const std::lock_guard<std::mutex> l(cancels->m);
            // A statement still waiting for an earlier request's answer
            // gives up at once.
            cancels->cv.notify_all();
            // Sent only while the work waited for is on the link: a work
            // that has ended needs no cancel, and a request that reached
            // the server later would end the next statement instead.
            if (!request || cancels->running == 0)
                return;
            cancels->unanswered.append(backend);
            // The request goes to the server's main process, which may be
            // slow to answer too: it is sent from a thread of its own, and
            // the link's next statement waits for its answer.
            std::thread([request, backend, cancels] {
                char error[256];
                PQcancel(request.get(), error, sizeof error);
                const std::lock_guard<std::mutex> l(cancels->m);
                cancels->unanswered.removeOne(backend);
                cancels->cv.notify_all();
            }).detach();
        };
        // A server that does not stop the statement (its process frozen)
        // loses the link, as at the command time-out.
        wait.cut = [this] {
            m_cancelRequested = true;
            PGconn* c = pgHandle(m_db);
            const int fd = c ? PQsocket(c) : -1;
            if (fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
        };
    } else {
        sqlite3* h = m_db.isOpen() ? *static_cast<sqlite3* const*>(m_db.driver()->handle().data()) : nullptr;
        wait.cancel = [this, h] {
            m_cancelRequested = true;
            if (h)
                sqlite3_interrupt(h);
        };
        wait.cut = wait.cancel;
    }
    // The work is known to run from when the link is free of earlier
    // cancel requests until it has ended.
    const auto onTheLink = [&] {
        settleCancels(sql, true);
        {
            std::unique_lock<std::mutex> l(m_cancels->m);
            // Given up before it started: nothing of it goes to the server.
            if (m_cancelRequested) {
                l.unlock();
                throwCancelled(sql);
            }
            ++m_cancels->running;
        }
        struct Ended {
            Cancels& c;
            ~Ended()
            {
                const std::lock_guard<std::mutex> l(c.m);
                --c.running;
            }
        } ended{*m_cancels};
        work();
    };
    std::exception_ptr failure;
    try {
        waiter.run(onTheLink, wait);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool cancelled = m_cancelRequested.exchange(false);
    if (failure) {
        if (cancelled)
            throwCancelled(sql);
        std::rethrow_exception(failure);
    }
    return cancelled;
}

void Connection::endSaveIfCancelled(bool cancelledAfterEnd, const QString& sql)
{
    // Outside a save a statement that went through is kept: it is reported
    // done, never "cancelled". Inside one the save is ended and rolled back.
    if (cancelledAfterEnd && m_depth > 0)
        throwCancelled(sql);
}

void Connection::throwCancelled(const QString& sql)
{
    if (m_depth > 0) {
        // The whole save is over, whatever part of it catches this.
        m_lostSave = kCancelledSave;
        throw cancelError(kCancelledSave, sql);
    }
    throw cancelError(kCancelledRead, sql);
}

DbError Connection::cancelError(const QString& text, const QString& sql) { return DbError(text, sql, QString(), ErrorKind::Cancelled); }

void Connection::armWatchdog()
{
    m_statementStarted = std::chrono::steady_clock::now();
    if (m_watchdog)
        m_watchdog->arm(PQsocket(pgHandle(m_db)), watchdogSeconds(m_commandTimeout));
}

void Connection::closeLink()
{
    // The server ends the session and everything it held (a save's
    // transaction is rolled back); the next statement opens a new link,
    // without a word in the log for the statements prepared on this one.
    {
        const QuietFreeing quiet;
        m_prepared.clear();
    }
    m_db.close();
}

bool Connection::settleCancels(const QString& sql, bool mayWait)
{
    if (m_settings.engine != Engine::PostgreSQL)
        return false;
    PGconn* h = pgHandle(m_db);
    // A link that has dropped is opened afresh: no request reaches that.
    if (!h || PQstatus(h) != CONNECTION_OK)
        return false;
    const int backend = PQbackendPID(h);
    std::unique_lock<std::mutex> l(m_cancels->m);
    if (!m_cancels->unanswered.contains(backend))
        return false;
    if (mayWait) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(watchdogSeconds(m_commandTimeout));
        while (m_cancels->unanswered.contains(backend)) {
            // The user gave this wait up: nothing of its work was sent.
            if (m_cancelRequested) {
                l.unlock();
                throwCancelled(sql);
            }
            // Without a command time-out the wait lasts until the answer
            // comes or the user gives it up.
            if (m_commandTimeout <= 0)
                m_cancels->cv.wait(l);
            else if (m_cancels->cv.wait_until(l, until) == std::cv_status::timeout && m_cancels->unanswered.contains(backend))
                break;
        }
        if (!m_cancels->unanswered.contains(backend))
            return false;
    }
    l.unlock();
    // Not answered within the command time-out, or asked for on the
    // windows' thread, which never waits on the server: a new link.
    if (m_depth > 0 && m_lostSave.isEmpty())
        m_lostSave = kLostSave;
    closeLink();
    return true;
}

void Connection::rawExec(const QString& sql)
{
    if (StatementWaiter* w = statementWaiter()) {
        static const QRegularExpression setting(QStringLiteral("^\\s*(SET|PRAGMA)\\b"), QRegularExpression::CaseInsensitiveOption);
        endSaveIfCancelled(waited(*w, sql, setting.match(sql).hasMatch() ? kReading : kSaving, [&] { rawExecNow(sql); }), sql);
        return;
    }
    rawExecNow(sql);
}

void Connection::rawExecNow(const QString& sql)
{
    checkLink(sql);
    for (int attempt = 0;; ++attempt) {
        armWatchdog();
        QSqlQuery q(m_db);
        const bool ok = q.exec(sql);
        if (m_watchdog)
            m_watchdog->disarm();
        if (ok)
            return;
        const DbError failure = engineFailure(q.lastError(), sql);
        if (attempt == 0 && recoverFromDrop(sql, failure.detail()))
            continue;
        noteFailure(failure.description());
        throw failure;
    }
}

QString Connection::rewrite(const QString& sql) const { return rewriteSql(sql, m_settings.engine); }

QVariant Connection::toBindable(const QVariant& v) const
{
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());  // a typed NULL
    if (v.userType() == qMetaTypeId<Money>()) {
        // The exact decimal text on both engines: the server converts it to
        // its NUMERIC, SQLite by the column's numeric affinity (the nearest
        // number it can hold, read back to the same cent). No binary double
        // is made on the way. Compare a bound amount with a money column,
        // whose affinity then applies, never with a bare expression.
        return v.value<Money>().toString();
    }
    switch (v.typeId()) {
    case QMetaType::QString: {
        // A NUL would cut the text short on its way to the server (and
        // leave a quote open in the statement it makes there).
        const QString refused = refusedText(v.toString());
        if (!refused.isEmpty())
            throw DbError(refused);
        const QString s = text::rtrim(v.toString());
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) return QVariant(QMetaType::fromType<QString>());
        return dateTimeText(dt);
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) return QVariant(QMetaType::fromType<QString>());
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QByteArray:
        return v;
    default:
        if (v.isNull())
            return QVariant(QMetaType::fromType<QString>());
        return v;
    }
}

std::shared_ptr<QSqlQuery> Connection::run(const QString& sql, const QVariantList& params, bool highPrecision)
{
    if (!m_db.isOpen() && m_settings.engine != Engine::PostgreSQL)
        throw DbError(QStringLiteral("The connection is closed."), sql);
    // Values are made ready (and refused) before anything reaches the server.
    if (const QString refused = refusedValues(sql, params); !refused.isEmpty())
        throw DbError(refused);
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant& p : params)
        bound << toBindable(p);
    checkLink(sql);
    try {
        return runOnce(sql, bound, highPrecision);
    } catch (const DbError& e) {
        // Cancelled at a request that was not made for it: a read outside
        // a save runs again, as after a drop of the link.
        const bool again = e.kind() == ErrorKind::CancelledAtServer && m_depth == 0 && !m_cancelRequested && safeToRepeat(sql);
        if (!again && !recoverFromDrop(sql, e.detail())) {
            noteFailure(e.description());
            throw;
        }
    }
    return runOnce(sql, bound, highPrecision);
}

std::shared_ptr<QSqlQuery> Connection::runOnce(const QString& sql, const QVariantList& params, bool highPrecision)
{
    struct Guard {
        Watchdog* w;
        ~Guard() { if (w) w->disarm(); }
    } guard{m_watchdog.get()};
    armWatchdog();
    const QString key = (highPrecision ? QStringLiteral("Q:") : QStringLiteral("E:")) + sql;
    // A statement without values that comes again (a clock read, a
    // counter's advance) is prepared like one with values, so that the
    // server parses and plans it once. One seen once is run as it is: a
    // statement with its values written in would cost a round trip more.
    bool prepared = !params.isEmpty() || m_prepared.contains(key);
    if (!prepared) {
        static const QRegularExpression preparable(QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|WITH)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
        if (m_seenOnce.remove(key)) {
            prepared = true;
        } else if (preparable.match(sql).hasMatch()) {
            if (m_seenOnce.size() >= kMaxPrepared)
                m_seenOnce.clear();
            m_seenOnce.insert(key);
        }
    }
    if (!prepared) {
        const QString text = rewrite(sql);
        // A change of the schema may change what a prepared statement
        // answers; the server refuses to run such a statement again.
        static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"), QRegularExpression::CaseInsensitiveOption);
        if (ddl.match(text).hasMatch())
            m_prepared.clear();
        auto q = std::make_shared<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        if (highPrecision)
            q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q->exec(text))
            throw engineFailure(q->lastError(), sql);
        return q;
    }
    // A statement with values is prepared once per connection and run again
    // with new values: preparing afresh costs round trips to a server of its
    // own on every call, which a posting of many lines multiplies. Kept by
    // the text the caller wrote, so that it is rewritten once too.
    std::shared_ptr<QSqlQuery> q = m_prepared.value(key);
    if (!q) {
        q = std::make_shared<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        if (highPrecision)
            q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q->prepare(rewrite(sql)))
            throw engineFailure(q->lastError(), sql);
        if (m_prepared.size() >= kMaxPrepared)
            m_prepared.clear();
        m_prepared.insert(key, q);
    }
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params[i]);
    if (!q->exec()) {
        const DbError failure = engineFailure(q->lastError(), sql);
        // On a link that dropped (or was cut) the statement went with the
        // server's session: the driver's attempt to free it there fails,
        // and its warning says nothing the failure does not.
        std::optional<QuietFreeing> quiet;
        if (linkDown())
            quiet.emplace();
        q->finish();
        m_prepared.remove(key);
        q.reset();
        throw failure;
    }
    return q;
}

Recordset Connection::query(const QString& sql, const QVariantList& params)
{
    if (StatementWaiter* w = statementWaiter()) {
        Recordset rs;
        endSaveIfCancelled(waited(*w, sql, m_depth > 0 ? kSaving : kReading, [&] { rs = queryNow(sql, params); }), sql);
        return rs;
    }
    return queryNow(sql, params);
}

Recordset Connection::queryNow(const QString& sql, const QVariantList& params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, true);
    Recordset rs;
    if (q->isSelect()) {
        const QSqlRecord rec = q->record();
        QStringList cols;
        for (int i = 0; i < rec.count(); ++i)
            cols << rec.fieldName(i);
        if (engine() == Engine::PostgreSQL)
            cols = spelledAsWritten(sql, cols);
        rs = Recordset(cols);
        while (q->next()) {
            QVariantList row;
            row.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i)
                row << q->value(i);
            rs.appendRow(row);
        }
        if (q->lastError().isValid()) {
            const DbError failure = engineFailure(q->lastError(), sql);
            q->finish();
            throw failure;
        }
    }
    // A prepared statement that is kept must not hold its result open.
    q->finish();
    return rs;
}

int Connection::execute(const QString& sql, const QVariantList& params)
{
    if (StatementWaiter* w = statementWaiter()) {
        int n = 0;
        endSaveIfCancelled(waited(*w, sql, m_depth > 0 ? kSaving : kReading, [&] { n = executeNow(sql, params); }), sql);
        return n;
    }
    return executeNow(sql, params);
}

int Connection::executeNow(const QString& sql, const QVariantList& params)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, params, false);
    const int n = q->numRowsAffected();
    q->finish();
    return n;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    const Recordset rs = query(sql, params);
    if (rs.isEmpty() || rs.columnCount() == 0)
        return QVariant();
    return rs.rawRow(0).at(0);
}

Recordset Connection::call(const QString& routine, const QVariantList& args)
{
    const Procedure* p = ProcedureRegistry::instance().find(routine);
    if (!p)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(routine.trimmed()));
    if (args.size() > p->maxArgs)
        throw DbError(QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(p->name));
    if (args.size() < p->minArgs)
        throw DbError(QStringLiteral("Procedure or function '%1' expects parameter %2, which was not supplied.")
                          .arg(p->name).arg(args.size() + 1));
    const ProcArgs a(args);
    try {
        if (p->writes && !inTransaction()) {
            Transaction tx(*this);
            Recordset rs = p->body(*this, a);
            tx.commit();
            return rs;
        }
        return p->body(*this, a);
    } catch (const DbError& e) {
        throw e.reworded(shortenedRefusal(e.description(), args));
    }
}

QDateTime Connection::serverNow()
{
    const QVariant v = scalar(QStringLiteral("SELECT getdate() AS serverdate"));
    const QDateTime dt = variantToDateTime(v);
    if (!dt.isValid())
        throw DbError(QStringLiteral("The server answered no date."));
    return dt;
}

void Connection::pinClock(const QDateTime& at)
{
    const QDateTime t = QDateTime(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()));
    if (m_settings.engine == Engine::SQLite)
        m_clock->pinned = t;
    else {
        query(QStringLiteral("SELECT set_config('lab.now', ?, false)"), {t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
        m_pinnedText = t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
}

void Connection::unpinClock()
{
    if (m_settings.engine == Engine::SQLite)
        m_clock->pinned.reset();
    else {
        query(QStringLiteral("SELECT set_config('lab.now', '', false)"));
        m_pinnedText.clear();
    }
}

void Connection::setDefaultDatabase(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    if (!hospitalDatabases().contains(n))
        throw DbError(QStringLiteral("Database '%1' does not exist.").arg(name));
    // Statements prepared before name their tables in the old default.
    m_prepared.clear();
    if (m_settings.engine == Engine::PostgreSQL)
        rawExec(QStringLiteral("SET search_path TO %1, public").arg(n.toLower()));
    else if (n != QLatin1String("LABORATORY"))
        throw DbError(QStringLiteral("On SQLite the default database is always LABORATORY."));
    m_defaultDatabase = n;
}

void Connection::setCommandTimeout(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    m_commandTimeout = seconds;
    if (m_settings.engine == Engine::PostgreSQL) {
        rawExec(QStringLiteral("SET statement_timeout = %1").arg(seconds * 1000));
    } else {
        setSqliteBusyWait(seconds * 1000);
    }
}

void Connection::begin()
{
    if (m_depth == 0) {
        const QString sql = m_settings.engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
        bool cancelledAfterEnd = false;
        try {
            if (StatementWaiter* w = statementWaiter())
                cancelledAfterEnd = waited(*w, sql, kSaving, [&] { rawExecNow(sql); });
            else
                rawExecNow(sql);
        } catch (const DbError& e) {
            // Whatever failed, the engine keeps no transaction of it.
            endUncountedTransaction();
            if (e.isCancel())
                throw cancelError(kCancelledSave, sql);
            throw;
        }
        if (cancelledAfterEnd) {
            // The BEGIN went through while the user cancelled (a lock that
            // freed meanwhile): undone before the cancel is said.
            endUncountedTransaction();
            throw cancelError(kCancelledSave, sql);
        }
    } else
        rawExec(QStringLiteral("SAVEPOINT lab_sp%1").arg(m_depth));
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("No transaction is open."));
    if (!m_lostSave.isEmpty()) {
        // Never a COMMIT on a new link (or with no transaction left): it
        // would answer success for nothing.
        const QString lost = m_lostSave;
        rollback();  // ends this level of the save that is over
        throw DbError(lost, QStringLiteral("COMMIT"));
    }
    --m_depth;
    if (m_depth == 0) {
        // Run on the save's own link only: a link opened again would take the
        // COMMIT for nothing and answer success.
        if (linkDown())
            throw DbError(kLostSave, QStringLiteral("COMMIT"));
        std::optional<DbError> error;
        bool ok = false;
        const auto commitNow = [&] {
            armWatchdog();
            QSqlQuery q(m_db);
            ok = q.exec(QStringLiteral("COMMIT"));
            if (m_watchdog)
                m_watchdog->disarm();
            if (!ok)
                error = engineFailure(q.lastError(), QStringLiteral("COMMIT"));
        };
        bool cancelled = false;
        if (StatementWaiter* w = statementWaiter()) {
            try {
                cancelled = waited(*w, QStringLiteral("COMMIT"), kSaving, commitNow);
            } catch (const DbError& e) {
                // Given up before the COMMIT was sent: the save is rolled
                // back below like one whose COMMIT failed.
                if (!e.isCancel())
                    throw;
                cancelled = true;
            }
        } else {
            commitNow();
        }
        // A COMMIT that went through is kept, whatever was asked meanwhile.
        if (ok)
            return;
        if (linkDown())
            throw DbError(QStringLiteral("The connection to the database server was lost while the save was being committed; "
                                         "check whether it was kept before saving again."),
                          QStringLiteral("COMMIT"));
        // The work is lost either way; leave the connection usable.
        try { rawExec(QStringLiteral("ROLLBACK")); } catch (...) {}
        if (cancelled || !error)
            throw cancelError(kCancelledSave, QStringLiteral("COMMIT"));
        throw *error;
    } else {
        rawExec(QStringLiteral("RELEASE SAVEPOINT lab_sp%1").arg(m_depth));
    }
}

void Connection::rollback()
{
    if (m_depth <= 0)
        return;
    if (!m_lostSave.isEmpty()) {
        // The server threw the work away with the link, or the engine ended
        // the transaction, or the user cancelled it: whatever is left of it
        // on a link that still works is rolled back.
        if (--m_depth == 0) {
            m_lostSave.clear();
            if (m_settings.engine == Engine::SQLite || !linkDown()) {
                try { rawExecOnce(QStringLiteral("ROLLBACK")); } catch (...) {}
            }
        }
        return;
    }
    --m_depth;
    if (m_depth == 0) {
        rawExec(QStringLiteral("ROLLBACK"));
    } else {
        rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT lab_sp%1").arg(m_depth));
        rawExec(QStringLiteral("RELEASE SAVEPOINT lab_sp%1").arg(m_depth));
    }
}

} // namespace lab::db
