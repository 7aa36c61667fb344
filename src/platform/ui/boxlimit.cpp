#include "platform/ui/boxlimit.h"

#include "platform/db/textlimits.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace lab::ui {

namespace {

const char* const kColumnProperty = "labHeldColumn";
const char* const kLengthProperty = "labHeldLength";

// Characters as a column counts them: the document's, less the closing
// paragraph mark it always holds.
int charactersIn(const QTextDocument* d) { return d->characterCount() - 1; }

// The room a box keeps along its frame (its own viewport margins; the
// setter is protected).
struct Margins : QPlainTextEdit {
    static void set(QPlainTextEdit* box, const QMargins& m)
    {
        void (QAbstractScrollArea::*setter)(const QMargins&) = &Margins::setViewportMargins;
        (box->*setter)(m);
    }
};

// The line under a held box's text that says what was left out. It stays
// until the box's text next changes without anything left out (the user
// took some out, or the window showed another record), whatever the time
// or the focus do meanwhile.
class FullNote : public QLabel {
public:
    FullNote(QPlainTextEdit* box, int limit) : QLabel(boxFullText(limit), box), m_box(box)
    {
        setObjectName(QStringLiteral("lblBoxFull"));
        setWordWrap(true);
        setAutoFillBackground(true);
        setFrameShape(QFrame::StyledPanel);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(255, 255, 225));
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
        hide();
        box->viewport()->installEventFilter(this);
    }

    void say()
    {
        if (isHidden()) {
            // The text keeps its whole width; the note takes a strip below it.
            const int height = heightForWidth(m_box->viewport()->width());
            Margins::set(m_box, QMargins(0, 0, 0, std::max(height, fontMetrics().height() + 4)));
            show();
        }
        place();
    }

    void clear()
    {
        if (isHidden())
            return;
        hide();
        Margins::set(m_box, QMargins());
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!isHidden() && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
            place();
        return false;
    }

private:
    void place()
    {
        const QRect text = m_box->viewport()->geometry();
        const int height = std::max(heightForWidth(text.width()), fontMetrics().height() + 4);
        setGeometry(text.left(), text.bottom() + 1, text.width(), height);
        raise();
    }

    QPlainTextEdit* m_box;
};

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
    auto* note = new FullNote(box, limit);
    // What went in past the limit is taken out where it went in: the text
    // before and after it stays as it was, and the box says so until the
    // user next changes it.
    auto cutting = std::make_shared<bool>(false);
    QObject::connect(doc, &QTextDocument::contentsChange, box, [box, doc, limit, note, cutting](int position, int removed, int added) {
        if (*cutting)
            return;
        const int excess = charactersIn(doc) - limit;
        if (excess <= 0 || added <= 0) {
            if (added > 0 || removed > 0)
                note->clear();
            return;
        }
        const int end = std::min(position + added, charactersIn(doc));
        int start = std::max(position, end - excess);
        // Never half of a character that takes two code units.
        if (start > position && doc->characterAt(start).isLowSurrogate())
            --start;
        *cutting = true;
        QTextCursor cut(doc);
        cut.setPosition(start);
        cut.setPosition(end, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        *cutting = false;
        QApplication::beep();
        note->say();
        box->ensureCursorVisible();
    });
}

QString heldColumn(const QWidget* box) { return box ? box->property(kColumnProperty).toString() : QString(); }

int heldLength(const QWidget* box) { return box ? box->property(kLengthProperty).toInt() : 0; }

} // namespace lab::ui
