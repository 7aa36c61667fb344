#pragma once

#include <QString>
#include <stdexcept>

namespace lab::db {

// A failure of a statement, a procedure or the connection. description() is
// the text that a window shows to the user (for a failed save under the title
// "Save Error"); statement() is the statement that failed, for the log.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description, const QString& statement = QString())
        : std::runtime_error(describe(description).toStdString()), m_description(describe(description)), m_statement(statement) {}
    const QString& description() const { return m_description; }
    const QString& statement() const { return m_statement; }

private:
    // Every error shown has a description, even when the engine gave none.
    static QString describe(const QString& d)
    {
        return d.trimmed().isEmpty() ? QStringLiteral("The database reported an error without a description.") : d;
    }
    QString m_description;
    QString m_statement;
};

} // namespace lab::db
