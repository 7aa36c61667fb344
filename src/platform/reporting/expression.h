#pragma once

// Formulas of the report templates: a small expression language over the
// row's fields, the report's parameters, named formulas and built-in values,
// with aggregates (sum, count, avg, min, max, running totals) over a group,
// the page or the whole report. reports/README.md describes the language.

#include "platform/reporting/value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace lab::reporting {

// Every failure of the runtime: a malformed template (with its file and
// line), a bad parameter value, a missing subreport, a failed query, an
// export that cannot be written. description() is the text shown.
class ReportError : public std::exception {
public:
    explicit ReportError(QString description) : m_description(std::move(description)), m_utf8(m_description.toUtf8()) {}
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// Thrown when the user cancels a long render.
class RenderCancelled : public ReportError {
public:
    RenderCancelled() : ReportError(QStringLiteral("The report was cancelled.")) {}
};

// A half-open range of row indexes.
struct RowRange {
    int first = 0;
    int end = 0;  // one past the last
};

class EvalContext;

class Expr {
public:
    virtual ~Expr() = default;
    virtual Value eval(EvalContext& ctx) const = 0;
    // The names the expression refers to (fields, parameters, formulas).
    virtual void collectNames(QStringList& out) const { Q_UNUSED(out); }
    int line = 0;
};
using ExprPtr = std::shared_ptr<const Expr>;

// What an expression needs of the renderer while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // A name: a formula, a field of the current row, a parameter or a
    // built-in value. Throws ReportError for an unknown name.
    virtual Value lookup(const QString& name, int line) = 0;
    // The rows an aggregate covers: scope is "" (the band's own scope),
    // "report", "page" or a group's name.
    virtual RowRange scopeRange(const QString& scope, int line) = 0;
    // The current row and the start of a running total's scope.
    virtual int currentRow() const = 0;
    virtual int scopeStart(const QString& scope, int line) = 0;
    // Moves the row that fields are read from (aggregates walk rows).
    virtual void setRow(int row) = 0;
    // Changes with every render, so that running totals never carry a
    // figure over from an earlier one.
    quint64 serial = 0;
};

// Parses an expression; throws ReportError naming file and line on a syntax
// error. line is the template line the expression stands on.
ExprPtr parseExpression(const QString& text, const QString& file, int line);

// A text with {expression} parts ("Page {PageNumber} of {PageCount}"); "{{"
// and "}}" stand for braces.
ExprPtr parseInterpolated(const QString& text, const QString& file, int line);

// The name of the built-in value that stands for the page count, which is
// known only when the last page is laid out: it evaluates to a marker that
// the layout replaces afterwards.
QString pageCountMarker();

} // namespace lab::reporting
