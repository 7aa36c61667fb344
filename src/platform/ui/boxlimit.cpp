#include "platform/ui/boxlimit.h"

#include "platform/db/textlimits.h"

#include <QApplication>
#include <algorithm>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

namespace lab::ui {

namespace {

const char* const kColumnProperty = "labHeldColumn";
const char* const kLengthProperty = "labHeldLength";

// Characters as a column counts them: the document's, less the closing
// paragraph mark it always holds.
int charactersIn(const QTextDocument* d) { return d->characterCount() - 1; }

} // namespace

QString boxFullText(int characters)
{
    return QStringLiteral("This box keeps at most %1 characters; what was typed past that was not taken.")
        .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(characters));
}

void holdToColumn(QPlainTextEdit* box, const QString& table, const QString& column, int atMost)
{
    int limit = db::textLimit(table, column);
    if (atMost > 0 && (limit <= 0 || atMost < limit))
        limit = atMost;
    box->setProperty(kColumnProperty, table + QLatin1Char('.') + column);
    box->setProperty(kLengthProperty, limit);
    if (limit <= 0)
        return;
    QTextDocument* doc = box->document();
    // What went in past the limit is taken out where it went in: the text
    // before and after it stays as it was.
    QObject::connect(doc, &QTextDocument::contentsChange, box, [box, doc, limit](int position, int, int added) {
        const int excess = charactersIn(doc) - limit;
        if (excess <= 0 || added <= 0)
            return;
        QTextCursor cut(doc);
        const int end = std::min(position + added, charactersIn(doc));
        cut.setPosition(std::max(position, end - excess));
        cut.setPosition(end, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        QApplication::beep();
        const QRect caret = box->cursorRect();
        QToolTip::showText(box->viewport()->mapToGlobal(caret.bottomLeft()), boxFullText(limit), box);
    });
}

QString heldColumn(const QWidget* box) { return box ? box->property(kColumnProperty).toString() : QString(); }

int heldLength(const QWidget* box) { return box ? box->property(kLengthProperty).toInt() : 0; }

} // namespace lab::ui
