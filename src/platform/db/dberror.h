#pragma once

#include <QString>
#include <stdexcept>

namespace lab::db {

// A failure of a statement, a procedure or the connection. description() is
// the text that a window shows to the user (for a failed save under the title
// "Save Error"), always in words; detail() is what the engine or its client
// library said, for the log and a message box's Details, never the message;
// statement() is the statement that failed, for the log.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description, const QString& statement = QString(), const QString& detail = QString())
        : std::runtime_error(describe(description).toStdString())
        , m_description(describe(description))
        , m_statement(statement)
        , m_detail(detail.trimmed())
    {
        if (!m_detail.isEmpty())
            remember(m_description, m_detail);
    }
    const QString& description() const { return m_description; }
    const QString& statement() const { return m_statement; }
    const QString& detail() const { return m_detail; }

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
    static void remember(const QString& description, const QString& detail);
    QString m_description;
    QString m_statement;
    QString m_detail;
};

} // namespace lab::db
