#include "platform/ui/calendarrange.h"
#include "platform/ui/prompt.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QValidator>

namespace lab::ui {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Moves the focus on from the window's focus widget as Tab does, past the
// box's own parts (the window's move is protected).
struct FocusMove : QWidget {
    static void on(QWidget* window, bool forward)
    {
        constexpr auto move = &FocusMove::focusNextPrevChild;
        (window->*move)(forward);
    }
};

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

// Takes what is typed into one date box: the parts typed since the typing
// began are read as a whole (readDateKeys), the parts not typed keep what the
// box showed, and the box shows exactly that. A date the calendar holds
// becomes the box's date as it is typed; any other stays shown as typed and
// is refused by the next command.
class DateTyping : public QObject {
public:
    DateTyping(QDateTimeEdit* edit, QLineEdit* line) : QObject(edit), m_edit(edit), m_line(line)
    {
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
            // A date set by the program, the arrows or the calendar ends the typing.
            if (!m_setting)
                m_typing = false;
        });
    }

    // Ends the typing: the box keeps the date typed, or shows it as typed
    // when the calendar does not hold it.
    void finish()
    {
        if (!m_typing)
            return;
        m_typing = false;
        QString parts[3];
        shownParts(parts);
        QDate date;
        if (read(parts, &date) == DateFault::None) {
            m_refused.clear();
            keep(date);
            // The box writes the date its own way (11/1/2026 as 11/01/2026),
            // with the part typed last as its current part.
            m_setting = true;
            m_edit->setDateTime(m_edit->dateTime());
            m_setting = false;
            static const QDateTimeEdit::Section sections[] = {QDateTimeEdit::MonthSection, QDateTimeEdit::DaySection, QDateTimeEdit::YearSection};
            m_edit->setCurrentSection(sections[readDateKeys(m_keys, m_first, Year).part]);
        } else {
            // The box keeps the date it had before the typing.
            m_setting = true;
            m_edit->setDateTime(m_before);
            m_setting = false;
            m_refused = compose(parts);
            show(m_refused);
        }
    }

    // Whether the box shows a date it does not keep.
    bool holdsRefused() const { return !m_refused.isEmpty() && m_line->text() == m_refused; }

    QString refusal() const
    {
        const QString date = m_refused.section(QLatin1Char(' '), 0, 0);
        QString parts[3];
        split(date, parts);
        return dateRefusal(read(parts, nullptr), date, fieldName(), yearOnly());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (m_edit->isReadOnly() || isModifierKey(k->key()) || !(yearOnly() || m_edit->displayFormat().startsWith(QLatin1String("MM/dd/yyyy"))))
                return false;
            const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            QString text = k->text();
            // A dash, a dot or a space between the parts reads as a "/".
            if (text.size() == 1 && QStringLiteral("-. ").contains(text.at(0)))
                text = QStringLiteral("/");
            const bool typed = plain && text.size() == 1 && (isDigit(text.at(0)) || text.at(0) == QLatin1Char('/'));
            const bool back = plain && k->key() == Qt::Key_Backspace;
            const bool tab = plain && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab);
            if (tab && (m_typing || holdsRefused())) {
                // Typed to its end, the date is left for the next box.
                finish();
                FocusMove::on(m_edit->window(), k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
                return true;
            }
            if (!typed && !back) {
                finish();
                return false;
            }
            if (!m_typing && !begin(back))
                return false;  // the time of a date and time box
            if (back)
                m_keys.chop(1);
            else
                m_keys += text;
            showTyping();
            return true;
        }
        case QEvent::FocusOut:
            finish();
            if (holdsRefused()) {
                // The box would go back to its earlier date: it keeps showing what was typed.
                watched->event(event);
                show(m_refused);
                return true;
            }
            return false;
        case QEvent::FocusIn:
            if (holdsRefused()) {
                watched->event(event);
                show(m_refused);
                m_line->selectAll();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    bool yearOnly() const { return m_edit->displayFormat() == QLatin1String("yyyy"); }

    // Starts the typing at the part under the cursor; false in the time.
    bool begin(bool backspace)
    {
        const QString text = m_line->text();
        const int at = m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
        const int space = text.indexOf(QLatin1Char(' '));
        if (space >= 0 && at > space)
            return false;
        const QString date = space >= 0 ? text.left(space) : text;
        m_rest = text.mid(date.size());
        split(date, m_base);
        const QString before = date.left(at);
        m_first = yearOnly() ? int(Year) : qMin(int(Year), int(before.count(QLatin1Char('/'))));
        m_keys.clear();
        if (backspace && !m_line->hasSelectedText())
            m_keys = before.mid(before.lastIndexOf(QLatin1Char('/')) + 1);  // Backspace takes back the part's last digit
        m_typing = true;
        m_refused.clear();
        m_before = m_edit->dateTime();
        return true;
    }

    void split(const QString& date, QString parts[3]) const
    {
        if (yearOnly()) {
            parts[Year] = date;
            return;
        }
        const QStringList p = date.split(QLatin1Char('/'));
        for (int i = 0; i < 3; ++i)
            parts[i] = p.value(i);
    }

    void shownParts(QString parts[3]) const
    {
        const TypedDate t = readDateKeys(m_keys, m_first, Year);
        for (int i = 0; i < 3; ++i)
            parts[i] = i >= m_first && !t.parts[i].isEmpty() ? t.parts[i] : m_base[i];
    }

    QString compose(const QString parts[3]) const
    {
        if (yearOnly())
            return parts[Year] + m_rest;
        return parts[Month] + QLatin1Char('/') + parts[Day] + QLatin1Char('/') + parts[Year] + m_rest;
    }

    DateFault read(const QString parts[3], QDate* date) const
    {
        if (!yearOnly())
            return readShownDate(parts[Month], parts[Day], parts[Year], date);
        // A year box keeps the month and the day it has.
        const QDate was = m_edit->date();
        QDate first;
        const DateFault fault = readShownDate(QStringLiteral("1"), QStringLiteral("1"), parts[Year], &first);
        if (fault == DateFault::None && date)
            *date = QDate(first.year(), was.month(), qMin(was.day(), QDate(first.year(), was.month(), 1).daysInMonth()));
        return fault;
    }

    void keep(const QDate& date)
    {
        if (date == m_edit->date())
            return;
        m_setting = true;
        m_edit->setDate(date);
        m_setting = false;
    }

    void show(const QString& text)
    {
        // Only the line shows it: the box itself neither reads it as a date
        // nor mends it (02/30 would become 02/28).
        const QSignalBlocker quiet(m_line);
        const QValidator* mender = m_line->validator();
        m_line->setValidator(nullptr);
        m_line->setText(text);
        m_line->setValidator(mender);
    }

    // Shows the typing, with the part the next key goes into selected (or
    // the cursor after what was typed into it).
    void showTyping()
    {
        QString parts[3];
        shownParts(parts);
        QDate date;
        const bool whole = read(parts, &date) == DateFault::None;
        if (whole)
            keep(date);
        const TypedDate t = readDateKeys(m_keys, m_first, Year);
        if (whole && !m_rest.isEmpty() && t.part == Year && t.parts[Year].size() == 4) {
            // The date is typed: the time after it is typed as before.
            finish();
            for (int i = 0; i + 1 < m_edit->sectionCount(); ++i)
                if (m_edit->sectionAt(i) == QDateTimeEdit::YearSection)
                    m_edit->setSelectedSection(m_edit->sectionAt(i + 1));
            return;
        }
        show(compose(parts));
        const QSignalBlocker quiet(m_line);
        int from = 0;
        if (!yearOnly())
            for (int i = Month; i < t.part; ++i)
                from += parts[i].size() + 1;
        if (t.parts[t.part].isEmpty())
            m_line->setSelection(from, parts[t.part].size());
        else
            m_line->setCursorPosition(from + t.parts[t.part].size());
    }

    // The box's name in a message: its accessible name, else the caption of
    // its label (the label's buddy, or the label left of it in a grid).
    QString fieldName() const
    {
        if (!m_edit->accessibleName().isEmpty())
            return m_edit->accessibleName();
        const auto caption = [](const QLabel* label) { return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed(); };
        for (const QLabel* label : m_edit->window()->findChildren<QLabel*>())
            if (label->buddy() == m_edit)
                return caption(label);
        auto* grid = m_edit->parentWidget() ? qobject_cast<QGridLayout*>(m_edit->parentWidget()->layout()) : nullptr;
        const int at = grid ? grid->indexOf(m_edit) : -1;
        if (at >= 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            const QLayoutItem* left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
            if (auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr)
                return caption(label);
        }
        return QString();
    }

    QDateTimeEdit* m_edit;
    QLineEdit* m_line;
    bool m_typing = false;
    bool m_setting = false;
    int m_first = Month;
    QString m_keys;
    QString m_base[3];
    QString m_rest;     // the time after the date, as shown
    QDateTime m_before;  // the box's date when the typing began
    QString m_refused;  // the text shown that the box does not keep
};

DateTyping* typingOf(const QDateTimeEdit* edit)
{
    for (QObject* child : edit->children())
        if (auto* t = dynamic_cast<DateTyping*>(child))
            return t;
    return nullptr;
}

} // namespace

TypedDate readDateKeys(const QString& keys, int firstPart, int lastPart)
{
    TypedDate t;
    t.part = firstPart;
    for (const QChar c : keys) {
        QString& p = t.parts[t.part];
        if (c == QLatin1Char('/')) {
            if (t.movedOn) {
                t.movedOn = false;  // the "/" the part's own move made needless
                continue;
            }
            if (t.part < lastPart) {
                if (p.size() == 1)
                    p.prepend(QLatin1Char('0'));
                ++t.part;
            }
            continue;
        }
        if (!isDigit(c))
            continue;
        t.movedOn = false;
        if (t.part == Year) {
            if (p.size() < 4)
                p += c;
            t.movedOn = p.size() == 4;
            continue;
        }
        p += c;
        // No month begins with 2 to 9, no day with 4 to 9.
        const QChar most = t.part == Month ? QLatin1Char('1') : QLatin1Char('3');
        if (p.size() == 2 || c > most) {
            if (p.size() == 1)
                p.prepend(QLatin1Char('0'));
            if (t.part < lastPart) {
                ++t.part;
                t.movedOn = true;
            }
        }
    }
    return t;
}

DateFault readShownDate(const QString& month, const QString& day, const QString& year, QDate* date)
{
    const auto digits = [](const QString& s) { return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), isDigit); };
    if (!digits(month) || !digits(day) || !digits(year) || year.size() != 4)
        return DateFault::NotWhole;
    const int y = year.toInt();
    if (y < db::kFirstYear || y > db::kLastYear)
        return DateFault::OutsideCalendar;
    const QDate d(y, month.toInt(), day.toInt());
    if (!d.isValid())
        return DateFault::NotOnCalendar;
    if (date)
        *date = d;
    return DateFault::None;
}

QString dateRefusal(DateFault fault, const QString& shown, const QString& field, bool yearOnly)
{
    const QString what = QStringLiteral("The %1 \"%2\"").arg(field.isEmpty() ? QStringLiteral("date") : field, shown);
    switch (fault) {
    case DateFault::None:
        return QString();
    case DateFault::NotWhole:
        return yearOnly ? QStringLiteral("%1 is not a whole year: type its four digits.").arg(what)
                        : QStringLiteral("%1 is not a whole date: type the month, the day and the four digits of the year, as in 11/30/2026.").arg(what);
    case DateFault::NotOnCalendar:
        return QStringLiteral("%1 is not a day of the calendar.").arg(what);
    case DateFault::OutsideCalendar:
        return QStringLiteral("%1 lies outside the calendar this system keeps (1 Jan %2 to 31 Dec %3).").arg(what).arg(db::kFirstYear).arg(db::kLastYear);
    }
    return QString();
}

void holdToCalendar(QDateTimeEdit* edit)
{
    edit->setDateTimeRange(QDateTime(QDate(db::kFirstYear, 1, 1), QTime(0, 0)), QDateTime(QDate(db::kLastYear, 12, 31), QTime(23, 59, 59)));
    auto* line = edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (typingOf(edit) || !line)
        return;
    edit->installEventFilter(new DateTyping(edit, line));
}

bool leavesTypedDates(const QObject* command)
{
    QString caption;
    if (const auto* button = qobject_cast<const QAbstractButton*>(command)) {
        if (const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget())) {
            const QDialogButtonBox::ButtonRole role = box->buttonRole(const_cast<QAbstractButton*>(button));
            if (role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::DestructiveRole)
                return true;
        }
        caption = button->text();
    } else if (const auto* menu = qobject_cast<const QMenu*>(command)) {
        caption = menu->activeAction() ? menu->activeAction()->text() : QString();
    } else if (const auto* action = qobject_cast<const QAction*>(command)) {
        caption = action->text();
    }
    caption.remove(QLatin1Char('&'));
    const QString first = caption.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char* word : {"Cancel", "Exit", "Close"})
        if (first.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool refuseTypedDates(QWidget* window, const QObject* command)
{
    if (!window || leavesTypedDates(command))
        return false;
    DateTyping* refused = nullptr;
    QDateTimeEdit* box = nullptr;
    for (QDateTimeEdit* edit : window->findChildren<QDateTimeEdit*>()) {
        DateTyping* t = edit->window() == window ? typingOf(edit) : nullptr;
        if (!t)
            continue;
        t->finish();
        if (!refused && t->holdsRefused() && edit->isVisible()) {
            refused = t;
            box = edit;
        }
    }
    if (!refused)
        return false;
    message(refused->refusal(), window->windowTitle(), Icon::Exclamation, window);
    box->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace lab::ui
