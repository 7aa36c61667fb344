#include "platform/ui/fit.h"
#include "platform/settings/settingsstore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace lab::ui {

namespace {

// Asks for the room its fields need, up to what a small screen leaves
// beside a window's heading and commands; scrolls below that.
class FieldsArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const QSize body = widget() ? widget()->sizeHint() : QSize();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return QSize(body.width() + bar + 4, body.height() + 4).boundedTo(QSize(kSmallScreen.width() - 40, kSmallScreen.height() - 220));
    }
    QSize minimumSizeHint() const override
    {
        const QSize body = widget() ? widget()->minimumSizeHint() : QSize();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return QSize(std::min(body.width() + bar + 4, kSmallScreen.width() - 40), std::min(body.height() + 4, 160));
    }
};

} // namespace

QScrollArea* scrollable(QWidget* body, QWidget* parent)
{
    auto* area = new FieldsArea(parent);
    area->setObjectName(body->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(body);
    return area;
}

namespace {

QRect available(const QWidget* w)
{
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(QPoint(0, 0), kSmallScreen);
}

} // namespace

QSize smallestSize(const QWidget* window)
{
    QSize min = window->minimumSize();
    if (window->layout())
        min = min.expandedTo(window->minimumSizeHint());
    return min;
}

QSize fittedSize(QSize size, QSize minimum, const QRect& screen)
{
    const QSize room(std::max(200, screen.width() - kWindowFrame.left() - kWindowFrame.right()),
                     std::max(200, screen.height() - kWindowFrame.top() - kWindowFrame.bottom()));
    return size.boundedTo(room).expandedTo(minimum);
}

QRect framedPlace(QSize size, const QRect& around, const QRect& screen, const QMargins& frame)
{
    QRect r(QPoint(0, 0), size.grownBy(frame));
    r.moveCenter(around.center());
    // Never off the screen: the title bar stays reachable.
    r.moveLeft(std::clamp(r.left(), screen.left(), std::max(screen.left(), screen.right() - r.width() + 1)));
    r.moveTop(std::clamp(r.top(), screen.top(), std::max(screen.top(), screen.bottom() - r.height() + 1)));
    return r;
}

void fitToScreen(QWidget* window)
{
    // A window never sized by its code takes the size its layout asks for
    // when shown; take it now, so that it is bounded and centred as shown.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QSize size = fittedSize(window->size(), smallestSize(window), available(window));
    if (size != window->size())
        window->resize(size);
}

void centreOnParent(QWidget* window)
{
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    if (parent == window)
        parent = nullptr;
    const QRect screen = available(window);
    const QRect around = parent && parent->isVisible() ? parent->frameGeometry() : screen;
    // A window shown before has its real frame; a new one the usual one.
    QMargins frame = kWindowFrame;
    if (window->isVisible()) {
        const QRect outer = window->frameGeometry(), inner = window->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    window->move(framedPlace(window->size(), around, screen, frame).topLeft());
}

void restoreWindowPlace(QWidget* window, const QString& key, QSize preferred)
{
    const QRect screen = available(window);
    const QByteArray saved = QByteArray::fromBase64(
        settings::GetSetting(QStringLiteral("LABORATORY"), QStringLiteral("Windows"), key).toLatin1());
    QRect around = screen;
    if (!saved.isEmpty() && window->restoreGeometry(saved)) {
        around = QRect(window->pos(), window->size().grownBy(kWindowFrame));
    } else if (screen.width() < preferred.width() || screen.height() < preferred.height() + kWindowFrame.top()) {
        // Maximised: where no window manager maximises it, the window takes
        // the screen itself.
        window->resize(screen.size());
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    } else {
        window->resize(preferred);
    }
    // Whatever its size was (saved on a larger screen, or too large for
    // this one), the whole frame stays on the screen: its status bar and
    // commands in view, with or without a window manager to move it.
    const QSize size = fittedSize(window->size(), smallestSize(window), screen);
    if (size != window->size())
        window->resize(size);
    window->move(framedPlace(size, around, screen).topLeft());
}

void saveWindowPlace(const QWidget* window, const QString& key)
{
    settings::SaveSetting(QStringLiteral("LABORATORY"), QStringLiteral("Windows"), key,
                          QString::fromLatin1(window->saveGeometry().toBase64()));
}

QString plainHeading(const QString& field)
{
    QString f = field.trimmed();
    if (f.isEmpty())
        return f;
    // The laboratory's own short names for its numbers.
    static const QHash<QString, QString> known{
        {QStringLiteral("hospnum"), QStringLiteral("Hospital #")},   {QStringLiteral("idnum"), QStringLiteral("Adm. #")},
        {QStringLiteral("refnum"), QStringLiteral("Charge Slip #")}, {QStringLiteral("requestnum"), QStringLiteral("Request #")},
        {QStringLiteral("ornum"), QStringLiteral("OR #")},           {QStringLiteral("ornumber"), QStringLiteral("OR #")},
        {QStringLiteral("csnum"), QStringLiteral("CS #")},           {QStringLiteral("labexam"), QStringLiteral("Exam")},
    };
    if (const auto it = known.constFind(f.toLower()); it != known.cend())
        return *it;
    QStringList words;
    if (f.contains(QLatin1Char('_')) || f == f.toUpper()) {
        for (const QString& w : f.split(QLatin1Char('_'), Qt::SkipEmptyParts))
            words << (w.size() <= 2 ? w.toUpper() : w.left(1).toUpper() + w.mid(1).toLower());
        return words.join(QLatin1Char(' '));
    }
    // Words begin at a capital after a small letter or digit, and at the last
    // capital of a run followed by a small letter ("LabExamID", "ORNumber").
    static const QRegularExpression split(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])"));
    words = f.split(split, Qt::SkipEmptyParts);
    if (!words.isEmpty())
        words.first()[0] = words.first()[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QStringList plainHeadings(const QStringList& fields)
{
    QStringList words;
    for (const QString& f : fields)
        words << plainHeading(f);
    return words;
}

void fitColumns(QAbstractItemView* grid)
{
    auto* table = qobject_cast<QTableView*>(grid);
    auto* tree = qobject_cast<QTreeView*>(grid);
    QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    if (!header)
        return;
    const int widest = kSmallScreen.width() / 3;
    for (int c = 0; c < header->count(); ++c) {
        const int before = header->sectionSize(c);
        if (header->isSectionHidden(c) || before == 0)
            continue;  // a column kept out of sight on purpose
        if (table)
            table->resizeColumnToContents(c);
        else
            tree->resizeColumnToContents(c);
        const int width = std::max({before, header->sectionSizeHint(c), std::min(header->sectionSize(c), widest)});
        header->resizeSection(c, width);
    }
}

namespace {

class FromStart : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::Polish && t != QEvent::FocusOut && t != QEvent::KeyPress && t != QEvent::KeyRelease)
            return false;
        auto* box = qobject_cast<QLineEdit*>(o);
        if (!box)
            return false;
        if (t == QEvent::KeyPress) {
            m_typingIn = box;  // what a key's own handler writes stays as typed
            return false;
        }
        if (t == QEvent::KeyRelease) {
            m_typingIn = nullptr;
            return false;
        }
        if (t == QEvent::Polish && !box->property("labFromStart").toBool()) {
            box->setProperty("labFromStart", true);
            // A text set by the program shows from its first letter.
            QObject::connect(box, &QLineEdit::textChanged, box, [this, box] {
                if (m_typingIn != box)
                    fromStart(box);
            });
        }
        fromStart(box);
        return false;
    }

    // Only a text longer than its box moves: a short one keeps the cursor
    // at its end, where the next key adds to it.
    static void fromStart(QLineEdit* box)
    {
        if ((box->hasFocus() && !box->isReadOnly()) || box->cursorPosition() == 0)
            return;
        const int room = box->contentsRect().width() - 8;
        if (box->fontMetrics().horizontalAdvance(box->displayText()) > room)
            box->setCursorPosition(0);
    }

private:
    QPointer<QLineEdit> m_typingIn;
};

} // namespace

void showTextsFromStart(QApplication* app)
{
    static FromStart* filter = nullptr;
    if (filter)
        return;
    filter = new FromStart(app);
    app->installEventFilter(filter);
}

} // namespace lab::ui
