#pragma once

#include <QString>
#include <stdexcept>

namespace lab::db {

// What kind of failure the engine reported, read from its own code (the
// SQLSTATE on PostgreSQL, the result code on SQLite), never from its words.
enum class ErrorKind {
    Other,
    Deadlock,              // PostgreSQL 40P01: the engine gave this transaction up to end a deadlock
    SerializationFailure,  // PostgreSQL 40001
    Busy,                  // SQLite SQLITE_BUSY / SQLITE_LOCKED: another connection held the file too long
    Cancelled,             // the user gave up the wait for it (Cancel or Esc in the wait box)
    CancelledAtServer,     // PostgreSQL 57014 before the statement time-out: a cancel request nobody here made for it
};

// A failure of a statement, a procedure or the connection. description() is
// the text that a window shows to the user (for a failed save under the title
// "Save Error"), always in words; detail() is what the engine or its client
// library said, for the log and a message box's Details, never the message;
// statement() is the statement that failed, for the log.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description, const QString& statement = QString(), const QString& detail = QString(),
                     ErrorKind kind = ErrorKind::Other)
        : std::runtime_error(describe(description).toStdString())
        , m_description(describe(description))
        , m_statement(statement)
        , m_detail(detail.trimmed())
        , m_kind(kind)
    {
        if (!m_detail.isEmpty())
            remember(m_description, m_detail, true);
    }
    const QString& description() const { return m_description; }
    const QString& statement() const { return m_statement; }
    const QString& detail() const { return m_detail; }
    ErrorKind kind() const { return m_kind; }
    // Whether the engine gave the work up because another transaction was
    // changing the same records at the same moment: run again from its
    // start, it may well go through.
    bool isConflict() const { return m_kind == ErrorKind::Deadlock || m_kind == ErrorKind::SerializationFailure; }
    // Whether the user gave the wait for it up: a code that says what failed
    // ("the databases cannot be used") passes it on as it stands.
    bool isCancel() const { return m_kind == ErrorKind::Cancelled; }
    // The description under a lead that says what could not be done ("The
    // laboratory databases cannot be opened.\n\n%1"); a wait the user gave
    // up is said as it was, without it.
    QString describedUnder(const QString& lead) const { return isCancel() ? m_description : lead.arg(m_description); }
    // The same failure told in other words (a procedure's refusal made
    // shorter): the engine's words and the kind go along.
    DbError reworded(const QString& description) const;

    // The engine's words behind a message that shows a recent error's
    // description (empty when none): the message box offers them as its
    // Details, so that the windows' many "show the description" places need
    // not carry them along.
    static QString detailShownWith(const QString& message);

private:
    // Every error shown has a description, even when the engine gave none.
    static QString describe(const QString& d)
    {
        return d.trimmed().isEmpty() ? QStringLiteral("The database reported an error without a description.") : d;
    }
    static void remember(const QString& description, const QString& detail, bool log);
    QString m_description;
    QString m_statement;
    QString m_detail;
    ErrorKind m_kind = ErrorKind::Other;
};

} // namespace lab::db
